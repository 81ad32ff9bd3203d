/*
 * Builds and runs the rows of the layer panel. A LayerItem shows one layer as a background, an
 * editable name, an optional opacity slider, a lock mark and an eye button, plus a container of
 * SubLayerItem rows for the layer's sub-layers, last sub-layer on top. Clicks on any part of a row
 * end in the panel's selectItem. Eye clicks first wait for a running preview render, then flip the
 * layer's visibility and ask for a new render. Rows are placed by bounds expressions: setOwnHeight
 * rewrites a row's height from getTotalHeight. Sub-rows are moved by the animator, and a 150 timer
 * fades them in once the move is done.
 */
#include "layers/LayerItem.h"

#include "app/GenericAppComponent.h"
#include "layers/Layer.h"
#include "layers/LayerController.h"
#include "layers/LayerManager.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxButtons.h"
#include "widgets/SxLabel.h"
#include "widgets/SxSlider.h"

namespace
{
    /** An image button setting with transparent overlays, rescaled, proportions kept. */
    void setButtonImages (SxImageButton& button, const juce::String& normal, const juce::String& down)
    {
        // The normal image also serves as the hover image, and all three overlays are transparent
        // so the images show unchanged. The final 0.0f is the hit-test alpha threshold, so even
        // transparent pixels of the button take clicks.
        const auto normalImage = getInterfaceImage (normal);
        button.setImages (false, true, true, normalImage, 1.0f, juce::Colours::transparentBlack, normalImage, 1.0f,
                          juce::Colours::transparentBlack, getInterfaceImage (down), 1.0f,
                          juce::Colours::transparentBlack, 0.0f);
    }

    /** The eye of a row whose own layer alone decides. */
    void eyeForVisibility (bool visible, juce::String& normal, juce::String& down)
    {
        // The normal image shows the current state and the pressed image shows the state a click
        // will produce; for example, a visible layer shows "layer_show" and shows "layer_hide"
        // while pressed.
        normal = visible ? "layer_show" : "layer_hide";
        down = visible ? "layer_hide" : "layer_show";
    }

    // Blocks until a running preview render finishes, so the render never reads flags that are
    // half changed. Does nothing when there is no app component.
    void waitForStackChange()
    {
        if (auto* app = getAppComponent())
            app->waitForPreviewRender();
    }
}

namespace
{
    /** Rows are made by their layers once the row code is part of the program. */
    const bool rowFactoryInstalled = []
    {
        // Runs once during static initialisation; the bool exists only to force the lambda to run.
        // Each row the factory makes is allocated with new.
        setLayerItemFactory ([] (Layer* layer) -> LayerItem* { return new LayerItem (layer); });
        return true;
    }();
}

// With the positioner and the stored expression both removed, bounds that are then set directly
// (by a drag or an animation) are not overridden by the expression.
void dropBoundsExpression (juce::Component& component)
{
    component.setPositioner (nullptr);
    component.getProperties().remove (kBoundsExpressionProperty);
}

//==============================================================================
LayerCenterItem::LayerCenterItem (const juce::String& text, LayerCenterItemCallback* callback)
    : SxComponent (juce::String()), renameCallback (callback), nameText (text)
{
}

void LayerCenterItem::buildComponents()
{
    // The background ignores clicks so they reach the label on top of it; its expression makes it
    // fill the item's whole width and height.
    auto* backgroundImage = new SxImageComponent ({});
    backgroundImage->setImage (getInterfaceImage ("layer_name_bkgnd"), juce::RectanglePlacement::stretchToFit);
    backgroundImage->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (backgroundImage);
    setBoundsExpression (*backgroundImage, "0, 0, left + parent.width, top + parent.height");

    nameLabel = new SxLabel ({}, nameText);
    addAndMakeVisible (nameLabel);
    // Expressions read as x, y, right, bottom, so this makes the label 95 wide and 22 high, placed
    // at (3, -1).
    setBoundsExpression (*nameLabel, "3, -1, left + 95, top + 22");
    // Text edits go to labelTextChanged, which passes the new name to the row through
    // renameCallback.
    nameLabel->addListener (this);
    nameLabel->setFont (juce::Font (12.0f, juce::Font::plain));
    nameLabel->setJustificationType (juce::Justification::centred);
    // The label's mouse events also reach this item, so mouseUp below still runs when the name
    // itself is clicked.
    nameLabel->addMouseListener (this, true);
    // Edits start on a single click and are kept when focus is lost. LayerItem::update later
    // limits editing to rows whose layer is selected.
    nameLabel->setEditable (true, false, false);
    nameLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    nameLabel->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    nameLabel->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    nameLabel->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    nameLabel->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    nameLabel->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    nameLabel->setColour (juce::TextEditor::highlightColourId, juce::Colour (142, 210, 219));
    nameLabel->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    nameLabel->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    nameLabel->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
}

void LayerCenterItem::labelTextChanged (juce::Label* label)
{
    if (label != nullptr && renameCallback != nullptr)
        renameCallback->layerNameChanged (label->getText());
}

// Does nothing while dragMark is set. A click on a row whose layer is already selected also leaves
// the selection alone; otherwise selectItem would reduce a multiple selection to this one row.
void LayerCenterItem::mouseUp (const juce::MouseEvent&)
{
    if (dragMark || ownerRow == nullptr || ownerRow->panel == nullptr)
        return;
    if (ownerRow->layer != nullptr && ownerRow->layer->isSelected())
        return;
    ownerRow->panel->selectItem (ownerRow, false, false);
}

// Unlike the row's name, the sub-row's name has no background, no rename listener and is not
// editable.
void SubLayerCenterItem::buildComponents()
{
    nameLabel = new SxLabel ({}, nameText);
    addAndMakeVisible (nameLabel);
    setBoundsExpression (*nameLabel, "0, 0, left + 95, top + 20");
    nameLabel->setFont (juce::Font (12.0f, juce::Font::plain));
    nameLabel->setJustificationType (juce::Justification::centred);
    nameLabel->setColour (juce::Label::textColourId, juce::Colour (52, 52, 52));
    nameLabel->addMouseListener (this, true);
}

void SubLayerCenterItem::mouseUp (const juce::MouseEvent&)
{
    if (ownerRow == nullptr || ownerRow->panel == nullptr)
        return;
    if (ownerRow->layer != nullptr && ownerRow->layer->isSelected())
        return;
    ownerRow->panel->selectItem (ownerRow, false, false);
}

//==============================================================================
LayerItem::LayerItem (Layer* l)
    : SxComponent (juce::String()), layer (l), locked (l != nullptr && l->isLocked())
{
    setWantsKeyboardFocus (true);
}

// Stops the fade timer and cancels running animations, so neither a timer callback nor the
// animator touches the row after it is destroyed.
LayerItem::~LayerItem()
{
    stopTimer (150);
    animator.cancelAllAnimations (false);
}

// The sub-rows count toward the height only while they are expanded. For example, three sub-layers
// expanded give rowHeight + 3 * subRowHeight; collapsed, the height is rowHeight however many
// sub-layers there are.
int LayerItem::getTotalHeight() const
{
    if (layer != nullptr && layer->subLayersExpanded)
        return rowHeight + subRowHeight * getSubLayerCount();
    return rowHeight;
}

bool LayerItem::hasSelectedSubLayer() const
{
    for (auto* sub : subItems)
        if (sub->layer != nullptr && sub->layer->isSelected())
            return true;
    return false;
}

int LayerItem::getSubLayerCount() const
{
    return layer != nullptr ? layer->getSubLayers().size() : 0;
}

juce::Image LayerItem::getBackgroundImage (bool selected)
{
    return getInterfaceImage (selected ? "layer_layer_selected" : "layer_layer_inactive");
}

void LayerItem::setEyeImages (const juce::String& normal, const juce::String& down)
{
    if (visibilityButton != nullptr)
        setButtonImages (*visibilityButton, normal, down);
}

// Keeps the x and right terms and replaces the y term only when top >= 0. For example, with top -1
// and a total height of 92, "0, 80, left + parent.width, top + 40" becomes "0, 80, left +
// parent.width, top + 92". It does nothing unless the expression splits into exactly four terms.
void LayerItem::setOwnHeight (int top)
{
    auto terms = splitBoundsExpression (getBoundsExpression (*this));
    if (terms.size() != 4)
        return;
    const auto second = top >= 0 ? juce::String (top) : terms[1];
    setBoundsExpression (*this, terms[0] + ", " + second + ", " + terms[2] + ", top + " + juce::String (getTotalHeight()));
}

// Dereferences layer throughout, so layer must be non-null. panel must be set before this runs,
// because the sub-rows copy it here.
void LayerItem::buildComponents()
{
    background = new SxImageComponent ({});
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top + " + juce::String (getRowHeight()));
    background->addMouseListener (this, true);

    centerItem = new LayerCenterItem (layer->getDisplayName(), this);
    centerItem->buildComponents();
    centerItem->setSize (100, 20);
    addAndMakeVisible (centerItem);
    // A 100 x 20 item centred at (130, 22) spans x 80 to 180 and y 12 to 32.
    centerItem->setCentrePosition (130, 22);
    centerItem->ownerRow = this;

    background->setImage (getBackgroundImage (layer->isSelected()), juce::RectanglePlacement::stretchToFit);
    background->setInterceptsMouseClicks (false, false);

    if (layer->hasOpacityControl())
    {
        opacitySlider = new SxSliderBase ("layerOpacitySlider");
        // The change is reported only when the mouse is released, so the layer's controlChanged
        // runs once per drag rather than at every step.
        opacitySlider->setChangeNotificationOnlyOnRelease (true);
        addAndMakeVisible (opacitySlider);
        opacitySlider->setBounds (192, 15, 33, 14);
        opacitySlider->setRange (0.0, 1.0, 0.01);
        opacitySlider->setScrollWheelEnabled (false);
        // Setting the value without a notification keeps the build from firing controlChanged.
        opacitySlider->setValue (layer->opacity, juce::dontSendNotification);
        opacitySlider->addListener (this);
        opacitySlider->setPopupDisplayEnabled (false, false, nullptr);
        opacitySlider->setSliderStyle (juce::Slider::LinearBar);
        opacitySlider->setTextValueSuffix ("%");
        opacitySlider->setColour (juce::Slider::thumbColourId, juce::Colour (65, 65, 65));
        opacitySlider->setColour (juce::Slider::backgroundColourId, juce::Colour (109, 109, 109));
        opacitySlider->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        opacitySlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (109, 109, 109));
        opacitySlider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
        opacitySlider->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (142, 210, 219));
        opacitySlider->setTooltip ("Change the layers opacity click then drag left or right or click in the box then type the number.");
        opacitySlider->setValuePointer (&layer->opacity);
        opacitySlider->updateFromModel();
    }

    // locked was taken from the layer when the row was constructed, so a later lock change shows
    // only after the rows are rebuilt.
    if (locked)
    {
        auto lockImage = getInterfaceImage ("layer_lock");
        auto* lockMark = new SxImageComponent ({});
        lockMark->setImage (lockImage);
        lockMark->setBounds (190, 10, lockImage.getWidth() / 2, lockImage.getHeight() / 2);
        lockMark->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (lockMark);
    }

    visibilityButton = new SxImageButton ("layerVisibleCheckbox");
    addAndMakeVisible (visibilityButton);
    setBoundsExpression (*visibilityButton, "6, 11, left + 20, top + 20");
    juce::String normal, down;
    eyeForVisibility (layer->isVisible(), normal, down);
    setEyeImages (normal, down);
    visibilityButton->addListener (this);

    // Passing -1 keeps the y term and sets the height to include the sub-rows; this needs the
    // expression the panel gave the row.
    setOwnHeight (-1);

    subContainer = new SxComponent ("ItemLayerContainer");
    addAndMakeVisible (subContainer);
    setBoundsExpression (*subContainer, formatBounds ("0, %d, left + parent.width, top + %d", getRowHeight() - 1,
                                                      subRowHeight * getSubLayerCount()));

    const auto& subs = layer->getSubLayers();
    juce::Array<SubLayerItem*> built;
    int y = 0;
    // Walks from the last sub-layer to the first, so sub-layer count-1 sits at y 0. Inserting each
    // row at the front keeps subItems[k] matched to subs[k]. For example, with three sub-layers:
    // sub 2 is at 0, sub 1 at subRowHeight and sub 0 at 2 * subRowHeight.
    for (int k = subs.size(); --k >= 0;)
    {
        auto* sub = new SubLayerItem (subs[k], this);
        sub->panel = panel;
        sub->setName (juce::String::formatted ("SubLayer%d", k));
        subContainer->addAndMakeVisible (sub);
        setBoundsExpression (*sub, "0, " + juce::String (y) + ", left + parent.width, top + 26");
        sub->buildComponents();
        built.insert (0, sub);
        y += subRowHeight;
    }
    subItems = built;

    layoutSubItems();
}

// Refreshes the eye, the background and every sub-row. The name is editable only while the layer
// is selected.
void LayerItem::update()
{
    juce::String normal, down;
    eyeForVisibility (layer->isVisible(), normal, down);
    setEyeImages (normal, down);

    if (background != nullptr)
        background->setImage (getBackgroundImage (layer->isSelected()), juce::RectanglePlacement::stretchToFit);

    for (auto* sub : subItems)
        sub->update();

    if (centerItem != nullptr && centerItem->nameLabel != nullptr)
        centerItem->nameLabel->setEditable (layer->isSelected(), false, false);
}

void LayerItem::mouseUp (const juce::MouseEvent& e)
{
    if (clickSuppressed || panel == nullptr)
        return;
    // Ctrl extends the selection. clickSuppressed lets other code swallow the release that ends a
    // drag.
    panel->selectItem (this, e.mods.isCtrlDown(), true);
}

void LayerItem::controlChanged (juce::Component* component)
{
    if (component == nullptr || layer == nullptr)
        return;

    const auto name = component->getName();

    if (name == "layerVisibleCheckbox")
    {
        // The render reads the flag; a running one finishes first.
        waitForStackChange();

        layer->setVisible (! layer->isVisible());
        auto* manager = layer->layerManager;
        // If no layer above needs a new render, and the layer was just hidden or is clean, the
        // app's first-run flag is set.
        const bool aboveNeedsRender = manager != nullptr && manager->invalidateAbove (layer, false);

        if (! aboveNeedsRender && (! layer->isVisible() || ! layer->isDirty()))
            if (auto* app = getAppComponent())
                app->setFirstRunFlag();

        if (panel != nullptr && panel->layerManager != nullptr)
            panel->layerManager->requestRender();
        update();

        // A visibility change gets its own undo snapshot, and the return keeps it from reaching
        // the layer's controlChanged.
        if (auto* app = getAppComponent())
            app->pushUndoSnapshot();
        return;
    }

    // The slider's value is written into layer->opacity before the layer is told, so the layer
    // sees the new value. Every other control goes straight to the layer.
    if (name == "layerOpacitySlider")
        if (auto* slider = dynamic_cast<juce::Slider*> (component))
            layer->opacity = (float) slider->getValue();

    layer->controlChanged (component);
}

void LayerItem::layerNameChanged (juce::String newName)
{
    if (layer != nullptr)
        layer->name = newName;
}

void LayerItem::timerCallback (int timerId)
{
    // Every timer is one-shot: it is stopped before it is handled. Timers 100 and 500 only set
    // flags, and timer 1000 invalidates the stack from this layer upward.
    stopTimer (timerId);

    if (timerId == 150)
    {
        for (auto* sub : subItems)
            animator.fadeIn (sub, 150);
    }
    else if (timerId == 100)
    {
        timerFlag100 = true;
    }
    else if (timerId == 500)
    {
        timerFlag500 = true;
    }
    else if (timerId == 1000 && layer != nullptr && layer->layerManager != nullptr)
    {
        layer->layerManager->invalidateFrom (layer, true);
    }
}

//==============================================================================
void LayerItem::layoutSubItems()
{
    // Places the last sub-row on top, starting at y 1 and stepping by subRowHeight, over 150 ms
    // and keeping each row's alpha. Timer 150 fires after 175 ms, when the move is done, and fades
    // the rows in.
    int y = 1;
    for (int i = subItems.size(); --i >= 0;)
    {
        auto* sub = subItems[i];
        animator.animateComponent (sub, { 0, y, sub->getWidth(), sub->getHeight() }, sub->getAlpha(), 150, false,
                                   0.5, 0.5, 0);
        y += subRowHeight;
    }

    if (! subItems.isEmpty())
        startTimer (150, 175);
}

SubLayerItem* LayerItem::addSubLayer (Layer* subLayer, int index)
{
    if (subLayer == nullptr || layer == nullptr)
        return nullptr;

    // Index -1 appends the sub-layer; any other index inserts it there. The parent and host are
    // set after either path.
    if (index != -1)
        layer->insertSubLayer (subLayer, index);
    else
        layer->addSubLayer (subLayer);
    subLayer->parentLayer = layer;
    subLayer->host = layer->host;

    // Pins y to the row's current position and grows the height by the new sub-row.
    setOwnHeight (getY());

    auto* sub = new SubLayerItem (subLayer, this);
    sub->panel = panel;
    sub->setName (juce::String::formatted ("SubLayer%d", getSubLayerCount() - 1));
    subContainer->addAndMakeVisible (sub);
    setBoundsExpression (*sub, "0, 0, left + parent.width, top + 26");
    sub->buildComponents();

    if (index != -1)
        subItems.insert (index + 1, sub);
    else
        subItems.add (sub);

    setBoundsExpression (*subContainer, formatBounds ("0, %d, left + parent.width, top + %d", 40,
                                                      subRowHeight * getSubLayerCount()));
    layoutSubItems();
    // The panel lays out the rows again so the rows below move down by the added height.
    if (panel != nullptr)
        panel->layoutItems();
    return sub;
}

// index counts positions after the row is removed. The sub-layer order and subItems are changed in
// step. For example, with [a, b, c], moving a to 2 leaves [b, c]; 2 is the size, so a is appended,
// giving [b, c, a]. Moving c to 0 inserts it before a, giving [c, a, b].
void LayerItem::moveSubItem (int index, SubLayerItem* subRow)
{
    const int current = subItems.indexOf (subRow);
    if (subRow == nullptr || current < 0 || current == index)
        return;

    layer->removeSubLayer (subRow->layer);
    subItems.remove (current);

    if (index < subItems.size())
    {
        layer->insertSubLayerBefore (subRow->layer, subItems[index]->layer);
        subItems.insert (index, subRow);
    }
    else
    {
        layer->addSubLayer (subRow->layer);
        subItems.add (subRow);
    }

    int y = 1;
    for (int i = subItems.size(); --i >= 0;)
    {
        auto* sub = subItems[i];
        // The moved row is skipped, so it stays where the drag put it.
        if (sub != subRow)
            animator.animateComponent (sub, { 0, y, sub->getWidth(), sub->getHeight() }, 1.0f, 150, false, 0.5, 0.5, 0);
        y += subRowHeight;
    }
}

// Compares the dragged row's centre with slot centres taken top-down. A strict < keeps the first
// match, the higher index, on ties. A null row returns -1. For example, with rows and steps of 26:
// the slots are 14 (k 2), 40 (k 1) and 66 (k 0), so a centre at 45 gives 1.
int LayerItem::findSubDropIndex (SubLayerItem* subRow, const juce::MouseEvent&)
{
    int answer = subItems.indexOf (subRow);
    if (subRow == nullptr)
        return answer;

    int best = 10000;
    int y = 0;
    const int centre = subRow->getY() + subRow->getHeight() / 2;
    for (int k = subItems.size(); --k >= 0;)
    {
        const int slot = y + subItems[k]->getTotalHeight() / 2 + 1;
        const int distance = std::abs (slot - centre);
        if (distance < best)
        {
            best = distance;
            answer = k;
        }
        y += subRowHeight;
    }
    return answer;
}

//==============================================================================
SubLayerItem::SubLayerItem (Layer* sub, LayerItem* parent)
    : LayerItem (sub), subLayer (sub), parentRow (parent)
{
}

// A sub-row is 26 high and uses its own selected and inactive images.
void SubLayerItem::buildComponents()
{
    background = new SxImageComponent ({});
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top + 26");
    background->setImage (getInterfaceImage (subLayer->isSelected() ? "sublayer_fx_selected" : "sublayer_fx_inactive"),
                          juce::RectanglePlacement::stretchToFit);
    background->setInterceptsMouseClicks (false, false);

    centerItem = new SubLayerCenterItem (subLayer->getDisplayName(), this);
    centerItem->buildComponents();
    centerItem->setSize (100, 20);
    addAndMakeVisible (centerItem);
    centerItem->setCentrePosition (130, 14);
    centerItem->ownerRow = this;

    visibilityButton = new SxImageButton ("layerVisibleCheckbox");
    addAndMakeVisible (visibilityButton);
    // The eye is indented to x 43, against x 6 on a main row.
    setBoundsExpression (*visibilityButton, "43, 3, left + 20, top + 20");
    visibilityButton->setTooltip ("Click to hide or show the chosen layer");
    juce::String normal, down;
    eyeForVisibility (subLayer->isVisible(), normal, down);
    setEyeImages (normal, down);
    visibilityButton->addListener (this);
}

void SubLayerItem::update()
{
    // When the parent layer is hidden, a visible sub-layer shows the dimmed eye instead of the
    // open one.
    const bool parentVisible = parentRow == nullptr || parentRow->layer == nullptr || parentRow->layer->isVisible();
    const bool visible = subLayer->isVisible();
    juce::String normal, down;
    if (parentVisible)
        eyeForVisibility (visible, normal, down);
    else
    {
        normal = visible ? "layer_dim" : "layer_hide";
        down = visible ? "layer_hide" : "layer_dim";
    }
    setEyeImages (normal, down);

    if (background != nullptr)
        background->setImage (getInterfaceImage (subLayer->isSelected() ? "sublayer_fx_selected" : "sublayer_fx_inactive"),
                              juce::RectanglePlacement::stretchToFit);
}

void SubLayerItem::controlChanged (juce::Component* component)
{
    if (component != nullptr && component->getName() == "layerVisibleCheckbox")
    {
        // Unlike the main row's eye, this path asks for no render and pushes no undo snapshot; a
        // SubLayer is only told through subLayerChanged. Other controls fall through to LayerItem.
        waitForStackChange();
        subLayer->setVisible (! subLayer->isVisible());
        if (auto* sub = dynamic_cast<SubLayer*> (subLayer))
            sub->subLayerChanged();
        update();
        return;
    }
    LayerItem::controlChanged (component);
}

void SubLayerItem::mouseDown (const juce::MouseEvent& e)
{
    // Selects on the press, and the release selects the same row again.
    mouseUp (e);
}

void SubLayerItem::mouseUp (const juce::MouseEvent&)
{
    if (clickSuppressed || panel == nullptr)
        return;
    panel->selectItem (this, false, false);
}
