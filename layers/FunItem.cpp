#include "FunItem.h"

#include "foundation/PropertySet.h"
#include "layers/FunItemHost.h"
#include "widgets/SxComponent.h"

//==============================================================================
SxFunItem::SxFunItem()
    : SxPlacement ({ 0.0f, 0.0f }, 0.0, { 1.0f, 1.0f })
{
}

SxFunItem::~SxFunItem()
{
    if (ownsImage)
        delete image;
}

void SxFunItem::setImage (SxImageRgbaBytes* newImage)
{
    if (ownsImage && image != newImage)
        delete image;
    image = newImage;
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
    controls.clear();
    // Kit containers delete their children, so the panel takes its content with it.
    controlPanel = std::make_unique<SxComponent> (juce::String());
    controlPanel->setSize (size.x, size.y);

    auto* content = new SxComponent (juce::String());
    if (isPanelTitled)
        content->setBounds (10, 30, size.x - 20, size.y - 30 - 14);
    else
        content->setBounds (0, 0, size.x, size.y);
    controlPanel->addAndMakeVisible (content);
    buildControls (content);
    hasControlPanel = true;
    updateControls();
}

FloatPoint SxFunItem::getDefaultSize()
{
    if (image == nullptr || image->getHeight() <= 0)
        return {};
    const float h = getCanvasImageScale() * 150.0f;
    return { (float) image->getWidth() / (float) image->getHeight() * h, h };
}

void SxFunItem::showCallOut()
{
    // The call-out box comes with the widget kit; until then the panel is only kept.
    if (! hasControlPanel)
        return;
    updateControls();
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
