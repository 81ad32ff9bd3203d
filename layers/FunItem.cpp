/*
 * Implements a placed image's lifetime, copying, control panel, call-out and stored state. The
 * item owns its image when ownsImage is set, and always owns its panel; the registered controls
 * point into that panel. showCallOut runs a modal loop during which the item may be deleted. In
 * that case the destructor tears down the box and clears the shared alive flag, which showCallOut
 * checks after the loop before touching the item again. Stored geometry is kept with the working
 * copy's size, so loadState can map it onto a copy of another size.
 */
#include "FunItem.h"

#include "foundation/PropertySet.h"
#include "layers/FunItemHost.h"
#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "widgets/SxBounds.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxComponent.h"
#include "widgets/SxDialogs.h"

//==============================================================================
SxFunItem::SxFunItem()
    : SxPlacement ({ 0.0f, 0.0f }, 0.0, { 1.0f, 1.0f })
{
}

// The alive flag is cleared first, so a showCallOut waiting on this item returns without using it.
SxFunItem::~SxFunItem()
{
    *alive = false;

    // A call-out still up (the object went while its panel was shown) ends with the object:
    // its modal state and the main component's record of it first, then the box, then the
    // panel it showed.
    if (auto* box = callOutBox.get())
    {
        box->dismissed = true;
        box->owner = nullptr;
        if (auto* app = getAppComponent())
            app->modalDismissed (box);
        // A box still modal is taken out of its modal state before it is deleted, which ends the
        // loop showCallOut waits in.
        if (box->isCurrentlyModal (false))
            box->exitModalState (0);
        callOutBox.reset();
    }
    // The controls list points into the panel, so it is emptied before the panel is deleted.
    controls.clear();
    controlPanel.reset();

    if (ownsImage)
        delete image;
}

void SxFunItem::setImage (SxImageRgbaBytes* newImage)
{
    // Comparing pointers keeps setImage (image) from deleting the image it is about to keep.
    if (ownsImage && image != newImage)
        delete image;
    image = newImage;
    // Ownership is taken whatever it was before, so a shared image passed here will be deleted
    // with the item.
    ownsImage = true;
}

FloatPoint SxFunItem::getWorkingCopySize()
{
    if (auto* copy = getHostWorkingCopy())
        return { (float) copy->getWidth(), (float) copy->getHeight() };
    return {};
}

//==============================================================================
void SxFunItem::copyFrom (const SxFunItem& other)
{
    // Assigns only the SxPlacement base part; the item's own fields follow one by one.
    static_cast<SxPlacement&> (*this) = other;
    delegate = other.delegate;
    canvas = other.canvas;
    hasControlPanel = other.hasControlPanel;
    canShowPanel = other.canShowPanel;
    canLock = other.canLock;
    canDelete = other.canDelete;
    canDuplicate = other.canDuplicate;
    canCustomAction = other.canCustomAction;
    isCurrentlyLocked = other.isCurrentlyLocked;
    isPanelTitled = other.isPanelTitled;
    isFreeFormAspect = other.isFreeFormAspect;

    // The panel and its controls belong to the other object: this one builds its own.
    controlPanel.reset();
    controls.clear();
    callOutBox = nullptr;

    SxImageRgbaBytes* newImage = other.image;
    // An owned image is cloned so each item deletes its own; a shared one stays shared and
    // unowned, since ownsImage copies other's.
    if (other.ownsImage && other.image != nullptr)
        newImage = cloneRgbaImage (*other.image);
    if (ownsImage && image != newImage)
        delete image;
    image = newImage;
    ownsImage = other.ownsImage;

    placementImageFileName = other.placementImageFileName;
    createControlPanel();
}

SxFunItem* SxFunItem::createInstance()
{
    return new SxFunItem();
}

void SxFunItem::restoreState (SxPropertySet& set)
{
    loadState (set, false);
}

void SxFunItem::createControlPanel()
{
    updateCorners();
    const auto size = getControlPanelSize();
    // Returns after emptying the list when a call-out is up, so the panel on screen is not
    // replaced under it.
    controls.clear();
    // A panel shown in a call-out stays there until the call-out ends.
    if (callOutBox != nullptr)
        return;

    // Kit containers delete their children, so the panel takes its content with it.
    controlPanel = std::make_unique<SxPanelComponent> (! isPanelTitled, false);
    controlPanel->setSize (size.x, size.y);
    if (isPanelTitled)
        controlPanel->setTitle ({});
    controlPanel->buildPanel();

    auto* content = new SxComponent (juce::String());
    controlPanel->addAndMakeVisible (content);
    // The titled layout starts the content at 10, 30 inside the panel; the untitled one starts it
    // at 0, 0 and spans the parent.
    setBoundsExpression (*content, isPanelTitled ? "10, 30, left + parent.width - 20, top + parent.height - top - 14"
                                                 : "0, 0, left + parent.width, top + parent.height");
    buildControls (content);

    // The panel's own controls are the ones updateControls refreshes; the panel owns them,
    // so they live exactly as long as this list can reach them.
    for (auto* child : content->getChildren())
        if (auto* control = dynamic_cast<SxUpdateComponent*> (child))
            controls.add (control);

    hasControlPanel = true;
    updateControls();
}

FloatPoint SxFunItem::getDefaultSize()
{
    // A missing image or a zero height gives (0, 0) rather than dividing by zero.
    if (image == nullptr || image->getHeight() <= 0)
        return {};
    const float h = getCanvasImageScale() * 150.0f;
    // E.g. a 300 x 200 image at canvas image scale 1 gives height 150 and width 300 / 200 x 150 =
    // 225.
    return { (float) image->getWidth() / (float) image->getHeight() * h, h };
}

void SxFunItem::showCallOut()
{
    if (! hasControlPanel || controlPanel == nullptr || callOutBox != nullptr)
        return;

    auto* app = getAppComponent();
    // The call-out hangs off the canvas when there is one, else off the main component.
    juce::Component* parent = canvas;
    if (parent == nullptr)
        parent = app;

    FloatRect bounds;
    getCornerBounds (bounds);
    juce::Rectangle<int> area ((int) bounds.left, (int) bounds.top, (int) (bounds.right - bounds.left),
                               (int) (bounds.bottom - bounds.top));
    // The corner bounds are in image pixels; with a canvas they are mapped into its view,
    // otherwise they are used as they are.
    if (canvas != nullptr)
    {
        const auto topLeft = canvas->imageToView ({ bounds.left, bounds.top });
        const auto bottomRight = canvas->imageToView ({ bounds.right, bounds.bottom });
        area = juce::Rectangle<int>::leftTopRightBottom ((int) topLeft.x, (int) topLeft.y, (int) bottomRight.x,
                                                         (int) bottomRight.y);
    }

    updateControls();
    callOutBox = std::make_unique<SxCallOutBox> (*controlPanel, area, parent);
    if (app != nullptr)
        app->modalShown (callOutBox.get(), false);

    // This copy of the shared flag outlives the item, so it can still be read after the loop even
    // if the item was deleted.
    const auto stillHere = alive;
    callOutBox->runModalLoop();
    if (! *stillHere)
        return;   // deleted while the box was up: the destructor took the box

    // A fresh lookup of the main component, told of the dismissal only if the box was not already
    // marked dismissed.
    if (auto* app2 = getAppComponent(); app2 != nullptr && ! callOutBox->dismissed)
        app2->modalDismissed (callOutBox.get());
    callOutBox.reset();
    callOutClosed();
}

bool SxFunItem::toggleLocked()
{
    isCurrentlyLocked = ! isCurrentlyLocked;
    return isCurrentlyLocked;
}

void SxFunItem::updateControls()
{
    for (auto* control : controls)
        updateBoundControl (control);
}

//==============================================================================
void SxFunItem::loadState (SxPropertySet& set, bool)
{
    placementImageFileName = set.getValue ("placementImageFileName", "");

    const FloatPoint stored { (float) set.getDoubleValue ("imageSize.x", 0.0),
                              (float) set.getDoubleValue ("imageSize.y", 0.0) };
    const FloatPoint current = getWorkingCopySize();
    // Without both sizes there is nothing to map between: the stored geometry stands.
    const bool canMap = stored.x > 0.0f && stored.y > 0.0f && current.x > 0.0f && current.y > 0.0f;

    scale = { (float) set.getDoubleValue ("scaleX", 0.0), (float) set.getDoubleValue ("scaleY", 0.0) };
    if (canMap)
        rescalePoint (scale, current, stored, 3);

    centre = { (float) set.getDoubleValue ("centerX", 0.0), (float) set.getDoubleValue ("centerY", 0.0) };
    if (canMap)
        rescalePoint (centre, current, stored, 4);

    orientation = set.getDoubleValue ("orientation", 0.0);
    isCurrentlyLocked = set.getIntValue ("isCurrentlyLocked", 0) != 0;
    isFreeFormAspect = set.getIntValue ("isFreeFormAspect", 1) != 0;
}

void SxFunItem::saveState (SxPropertySet& set, bool)
{
    if (placementImageFileName.isNotEmpty())
        set.setStringValue ("placementImageFileName", placementImageFileName);
    const FloatPoint size = getWorkingCopySize();
    set.setIntValue ("imageSize.x", (int) size.x);
    set.setIntValue ("imageSize.y", (int) size.y);
    set.setDoubleValue ("scaleX", scale.x);
    set.setDoubleValue ("scaleY", scale.y);
    set.setDoubleValue ("centerX", centre.x);
    set.setDoubleValue ("centerY", centre.y);
    set.setDoubleValue ("orientation", (float) orientation);
    set.setBoolValue ("isCurrentlyLocked", isCurrentlyLocked);
    set.setIntValue ("isFreeFormAspect", isFreeFormAspect ? 1 : 0);
}
