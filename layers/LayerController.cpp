/*
 * Runs the layers panel: a title bar with add, delete and duplicate buttons sits above a scroller,
 * and the scroller's container holds one LayerItem row per layer the LayerManager reports past
 * index 0. The items array keeps rows bottom-first, so items[k] shows manager layer k + 1 and the
 * last entry is drawn at the top of the list; every layout loop therefore walks the array
 * backwards. The mouse handlers turn a held press, or a press in a grip zone, into a drag that
 * reorders rows; restackFromRows then rewrites the manager's stack to match. Timers fade rows in
 * and delay re-rendering and undo. Button clicks arrive in controlChanged and popover choices in
 * popoverItemChosen, and each stack edit ends in pushUndo and a notice to the registered
 * listeners.
 */
#include "layers/LayerController.h"

#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "layers/EffectRegistry.h"
#include "layers/Layer.h"
#include "layers/LayerItem.h"
#include "layers/LayerManager.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxButtons.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxComboBoxes.h"
#include "widgets/SxLabel.h"
#include "widgets/SxScroller.h"

#include <map>

namespace
{
    // Prefix of every sub-layer entry button's name; the digits after it are the entry's index in
    // the sub-layer effect registry, read back by addSubLayerFromEntry.
    const juce::String subLayerEntryPrefix = "gSubLayerEffectRegistry";

    // Builds an unparented image button whose normal and hover states share one image and whose
    // pressed state uses the down image; the caller takes ownership.
    juce::ImageButton* makeTitleButton (const juce::String& name, const juce::String& normal, const juce::String& down,
                                        bool keepProportions, const juce::String& tooltip)
    {
        auto* button = new juce::ImageButton (name);
        const auto normalImage = getInterfaceImage (normal);
        button->setImages (false, true, keepProportions, normalImage, 1.0f, juce::Colours::transparentBlack, normalImage,
                           1.0f, juce::Colours::transparentBlack, getInterfaceImage (down), 1.0f,
                           juce::Colours::transparentBlack, 0.0f);
        button->setTooltip (tooltip);
        return button;
    }

    // Most handlers below return early unless the host has a working copy of the photo, so the
    // panel ignores input before one is open.
    bool hasWorkingImage()
    {
        auto* app = getAppComponent();
        return app != nullptr && app->getSourceImage() != nullptr;
    }

    /** Stack changes wait for a running preview render (and its completion pass). */
    void waitForRender()
    {
        if (auto* app = getAppComponent())
            app->waitForPreviewRender();
    }

    // Moves row to index within rows, clamping the target to the list's size after removal; for
    // example, index 9 in a list of 4 rows puts it last.
    void moveRow (juce::Array<LayerItem*>& rows, LayerItem* row, int index)
    {
        rows.removeFirstMatchingValue (row);
        rows.insert (juce::jlimit (0, rows.size(), index), row);
    }
}

//==============================================================================
LayerController::LayerController()
    : maxLayerCount (getAppComponent() != nullptr ? getAppComponent()->getMaxLayerCount() : -1)
{
    setColor (packColour (255, 65, 65, 65));
    setOpaque (true);
    setWantsKeyboardFocus (true);

    // The confirmation prompt is a replaceable function; this default shows an OK/Cancel box, and
    // its result decides whether "Reset Layers" goes ahead.
    askToConfirm = [] (const juce::String& title, const juce::String& message)
    {
        return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, "OK",
                                                   "Cancel", nullptr, nullptr);
    };
}

LayerController::~LayerController()
{
    // Every timer is stopped and every animation cancelled first, so no callback touches rows
    // while they are being destroyed.
    stopTimer (100);
    stopTimer (150);
    stopTimer (1000);
    animator.cancelAllAnimations (false);
    dismissSubLayerCallOut();
    // The popover and the drag shadow are held by unique pointers; the shadow is a child of the
    // container and must go before deleteAllChildren deletes the container.
    popover.reset();
    dragShadow.reset();
    // The kit's destructor deletes the rows, buttons and the scroller with its container.
    deleteAllChildren();
}

// Undo is recorded by the host; with no app component the call does nothing.
void LayerController::pushUndo()
{
    if (auto* app = getAppComponent())
        app->pushUndoSnapshot();
}

void LayerController::tellListeners (Layer* layer)
{
    for (auto* listener : listeners)
        listener->layerPanelChanged (layer);
}

bool LayerController::limitReached() const
{
    // A negative maxLayerCount (no app component at construction) means no limit; otherwise the
    // limit is reached once the row count equals it, e.g. 8 rows with a maximum of 8.
    return maxLayerCount >= 0 && items.size() >= maxLayerCount;
}

void LayerController::updateLimitButtons (bool enableBelowLimit)
{
    // With enableBelowLimit false this can only disable the add and duplicate buttons; re-enabling
    // them below the limit is left to callers that pass true or, as removeSelected does, enable
    // them directly.
    if (addLayerButton == nullptr || duplicateButton == nullptr || maxLayerCount < 0)
        return;

    if (limitReached())
    {
        addLayerButton->setEnabled (false);
        duplicateButton->setEnabled (false);
    }
    else if (enableBelowLimit)
    {
        addLayerButton->setEnabled (true);
        duplicateButton->setEnabled (true);
    }
}

void LayerController::refreshRows()
{
    for (auto* row : items)
        row->update();
}

//==============================================================================
void LayerController::buildInterface()
{
    auto* titleBar = new SxColorComponent();
    // The component ID lets the bounds expressions below refer to titleBar.bottom.
    titleBar->setComponentID ("titleBar");
    titleBar->setColor (packColour (255, 65, 65, 65));
    addAndMakeVisible (titleBar);
    setBoundsExpression (*titleBar, "0,0,parent.width,30");

    auto* title = new SxLabel ({}, "LAYERS");
    title->setFont (juce::Font (15.0f, juce::Font::plain));
    title->setJustificationType (juce::Justification::centredLeft);
    title->setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (title);
    setBoundsExpression (*title, "4, 1, 95, top + 30");

    // Made like the others but never added, so it is not shown.
    addSubLayerButton.reset (makeTitleButton ("addSubLayerButton", "tool_M_layer_fx", "tool_M_layer_fx_down", false, {}));
    addSubLayerButton->addListener (this);

    // The three title buttons sit 35 pixels apart from the right edge and reach 6 pixels above the
    // panel's top; their clicks come back through this panel's listener interface into
    // controlChanged.
    addLayerButton = makeTitleButton ("addLayerButton", "tool_M_add", "tool_M_add_down", false,
                                      "Add a layer using one of the included layer styles");
    addAndMakeVisible (addLayerButton);
    setBoundsExpression (*addLayerButton, "parent.width - 115, -6, left + 35, top + 44");
    addLayerButton->addListener (this);

    removeButton = makeTitleButton ("removeLayerButton", "tool_M_delete", "tool_M_delete_down", true,
                                    "Delete the selected layer");
    addAndMakeVisible (removeButton);
    setBoundsExpression (*removeButton, "parent.width - 80, -6, left + 35, top + 44");
    removeButton->addListener (this);

    duplicateButton = makeTitleButton ("duplicateLayerButton", "tool_M_layer_duplicate", "tool_M_layer_duplicate_down",
                                       true, "Duplicate the chosen layer or reset layers to default");
    addAndMakeVisible (duplicateButton);
    setBoundsExpression (*duplicateButton, "parent.width - 45, -6, left + 35, top + 44");
    duplicateButton->addListener (this);

    auto* listBackground = new SxColorComponent();
    listBackground->setName ("layerColorComponent");
    listBackground->setColor (packColour (255, 77, 77, 77));
    addAndMakeVisible (listBackground);
    setBoundsExpression (*listBackground, "1, titleBar.bottom, parent.width-1, parent.height-1");

    container = new SxComponent ("layerContainer");
    container->setComponentID ("layerContainer");
    // The height of 1000 is only a starting value; resized later replaces it with the rows' summed
    // height or binds the container to the scroller.
    container->setSize (getWidth(), 1000);

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->horizontalDrag = false;
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->setViewedComponent (container, true);
    addAndMakeVisible (scroller);
    setBoundsExpression (*scroller, "1, titleBar.bottom, parent.width-1, parent.height-1");
    // Listening to the scroller and all its nested children routes every row's mouse events into
    // this panel's mouseDown, mouseDrag and mouseUp.
    scroller->addMouseListener (this, true);
}

void LayerController::update()
{
    // The interface is built lazily on the first update, so the buttons, scroller and container
    // exist only after update has run once.
    if (scroller == nullptr)
        buildInterface();
    rebuildItems();
}

void LayerController::rebuildItems()
{
    // A drag held while the rows are rebuilt (an undo) ends here: its shadow is a child of
    // the container and goes before the container deletes its children.
    dragShadow.reset();
    // Clearing the drag flags and the hold timer keeps a later mouse event from treating the new
    // rows as part of the old drag.
    dragging = false;
    dragMode = false;
    stopTimer (100);

    // Deleting the container's children destroys every row, so items and pressedRow are cleared at
    // once to drop the dangling pointers.
    if (container != nullptr)
        container->deleteAllChildren();
    items.clear();
    pressedRow = nullptr;

    if (layerManager == nullptr || scroller == nullptr)
        return;

    const int n = layerManager->getLayerCount();
    int y = 0;
    // Rows are created from the topmost layer down, each placed one pixel below the previous, and
    // manager layer 0 gets no row; with 4 layers, rows come from layers 3, 2 and 1 at increasing
    // y.
    for (int i = n - 2; i >= 0; --i)
    {
        auto* layer = layerManager->getLayer (i + 1);
        auto* row = layer != nullptr ? layer->createLayerItem() : nullptr;
        if (row == nullptr)
            continue;

        row->panel = this;
        row->setName (juce::String::formatted ("Layer%d", i));
        container->addAndMakeVisible (row);
        setBoundsExpression (*row, "0, " + juce::String (y) + ", left + parent.width, top + "
                                       + juce::String (row->getTotalHeight()));
        row->buildComponents();
        row->update();
        items.add (row);
        y += row->getTotalHeight() + 1;
    }

    // After the reversal items[0] is the row of layer 1, matching the bottom-first order used
    // everywhere else.
    std::reverse (items.begin(), items.end());

    resized();
    // After resized, a container taller than the viewport gets the panel's width while keeping its
    // height; the view then returns to the top.
    if (getWidth() > 0 && container->getHeight() > scroller->getHeight())
        container->setSize (getWidth(), container->getHeight());
    scroller->setViewPosition (0, 0);
}

void LayerController::resized()
{
    if (scroller == nullptr)
        return;

    // The content height counts one separating pixel per row; three rows of 40 pixels give 123.
    int sum = 0;
    for (auto* row : items)
        sum += row->getTotalHeight() + 1;

    // Content shorter than the viewport is bound to the viewport's size so the background fills
    // it; taller content gets a fixed size and scrolls.
    if (sum < scroller->getHeight())
        setBoundsExpression (*container, "0, 0, left + parent.width, top + parent.height");
    else
    {
        dropBoundsExpression (*container);
        container->setSize (scroller->getWidth(), sum);
    }
}

void LayerController::layoutItems()
{
    int y = 0;
    // Rows are laid out from the last entry, which goes to y 0, down to items[0]; rows of 40 and
    // 60 pixels from the top land at 0 and 41.
    for (int i = items.size(); --i >= 0;)
    {
        auto* row = items[i];
        row->layoutSubItems();
        // The bounds expression is dropped so it does not override the animator's moves, and each
        // row keeps its current alpha, so hidden rows stay invisible until the fade.
        dropBoundsExpression (*row);
        animator.animateComponent (row, { 0, y, row->getWidth(), row->getTotalHeight() }, row->getAlpha(), 150, false,
                                   0.5, 0.5, 0);
        y += row->getTotalHeight() + 1;
    }
    // Timer 150 fires 175 ms later, just after the 150 ms slide, and fades every row in.
    startTimer (150, 175);
}

LayerItem* LayerController::findItem (Layer* layer)
{
    for (auto* row : items)
        if (row->layer == layer)
            return row;
    return nullptr;
}

LayerItem* LayerController::getSelectedItem()
{
    for (auto* row : items)
    {
        // Sub-rows are checked before their parent, so a selected sub-layer is returned ahead of
        // its selected owner; rows are searched bottom-first.
        for (auto* sub : row->subItems)
            if (sub->layer != nullptr && sub->layer->isSelected())
                return sub;
        if (row->layer != nullptr && row->layer->isSelected())
            return row;
    }
    return nullptr;
}

void LayerController::addLayerListener (LayerControllerListener* listener)
{
    // Removing first keeps a listener from being registered twice.
    listeners.removeFirstMatchingValue (listener);
    listeners.add (listener);
}

void LayerController::removeLayerListener (LayerControllerListener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

//==============================================================================
LayerItem* LayerController::makeHiddenRow (Layer* layer)
{
    // New rows start one pixel from the top at their own row height and fully transparent;
    // layoutItems slides them into place and timer 150 fades them in.
    auto* row = layer->createLayerItem();
    if (row == nullptr)
        return nullptr;

    row->panel = this;
    row->setName (juce::String::formatted ("Layer%d", items.size() - 1));
    container->addAndMakeVisible (row);
    setBoundsExpression (*row, "0, 1, left + parent.width, top + " + juce::String (row->getRowHeight()));
    row->buildComponents();
    row->setAlpha (0.0f);
    return row;
}

LayerItem* LayerController::addLayerItem (Layer* layer, int position)
{
    if (layer == nullptr || layerManager == nullptr || container == nullptr)
        return nullptr;

    waitForRender();

    auto* row = makeHiddenRow (layer);
    if (row == nullptr)
        return nullptr;

    // Any position other than -1 appends the layer to the top of the stack and the row to the top
    // of the list; the value itself is not used as an index.
    if (position != -1)
    {
        layerManager->appendLayer (layer);
        items.add (row);
    }
    else
    {
        layerManager->addLayer (layer);

        // With -1 the row goes directly above the first selected row in bottom-first order,
        // starting from that row's y so the slide begins there; with nothing selected it goes to
        // the top.
        LayerItem* selectedRow = nullptr;
        for (auto* candidate : items)
            if (candidate->layer != nullptr && candidate->layer->isSelected())
            {
                selectedRow = candidate;
                break;
            }

        if (selectedRow != nullptr)
        {
            setBoundsExpression (*row, formatBounds ("0, %d, left + parent.width, top + %d", selectedRow->getY(),
                                                     row->getRowHeight()));
            items.insert (items.indexOf (selectedRow) + 1, row);
        }
        else
        {
            items.add (row);
        }
    }

    // toFront is called from the top row down, so items[0] ends up frontmost and lower rows
    // overlap higher ones while they slide.
    for (int i = items.size(); --i >= 0;)
        items[i]->toFront (false);
    layoutItems();
    selectItem (row, false, false);
    resized();

    tellListeners (layer);
    updateLimitButtons (false);
    pushUndo();
    return row;
}

void LayerController::selectAllLayers()
{
    if (layerManager == nullptr)
        return;

    for (auto* row : items)
        layerManager->selectLayer (row->layer, false);
    if (delegate != nullptr)
        delegate->showAdjustPanel (nullptr);
    refreshRows();
    // Listeners are told once, naming the bottom row's layer.
    if (! items.isEmpty())
        tellListeners (items.getFirst()->layer);
}

void LayerController::selectLayer (Layer* layer, bool extend)
{
    // A null layer clears the selection; a layer with no row in this panel is ignored.
    if (layer == nullptr)
    {
        selectItem (nullptr, extend, false);
        return;
    }
    if (auto* row = findItem (layer))
        selectItem (row, extend, false);
}

void LayerController::selectItem (LayerItem* row, bool extend, bool keepScroll)
{
    if (layerManager == nullptr)
        return;

    // A null row clears the selection through the manager and hides the adjust panel, without
    // telling listeners or scrolling.
    if (row == nullptr)
    {
        layerManager->selectLayer (nullptr, true);
        if (delegate != nullptr)
            delegate->showAdjustPanel (nullptr);
        refreshRows();
        return;
    }

    auto* layer = row->layer;

    if (extend)
    {
        // Extending toggles the row: a selected layer is deselected and an unselected one joins
        // the selection. The adjust panel shows only when exactly one layer stays selected: this
        // row's layer if it is the one, otherwise the remaining one.
        if (layer->isSelected())
            layerManager->setLayerSelected (layer, false);
        else
            layerManager->selectLayer (layer, false);

        const auto selection = layerManager->getSelectedLayers();
        if (delegate != nullptr)
        {
            if (selection.size() != 1)
                delegate->showAdjustPanel (nullptr);
            else
                delegate->showAdjustPanel (layer->isSelected() ? layer : selection.getFirst());
        }
        refreshRows();
    }
    else
    {
        // The count includes the sub-layers of every layer; if the requested layer is already the
        // only selected one, the call returns before telling listeners or scrolling.
        int selectedCount = 0;
        Layer* onlySelected = nullptr;
        for (auto* candidate : layerManager->getLayers())
        {
            if (candidate->isSelected())
                ++selectedCount, onlySelected = candidate;
            for (auto* sub : candidate->getSubLayers())
                if (sub->isSelected())
                    ++selectedCount, onlySelected = sub;
        }
        if (selectedCount == 1 && onlySelected == layer)
            return;

        layerManager->selectLayer (layer, true);
        if (delegate != nullptr)
            delegate->showAdjustPanel (layer);
        refreshRows();

        // Locked layers cannot be duplicated or deleted from the title bar while they are the sole
        // selection.
        if (duplicateButton != nullptr && removeButton != nullptr)
        {
            duplicateButton->setEnabled (! layer->isLocked());
            removeButton->setEnabled (! layer->isLocked());
        }
    }

    tellListeners (layer);
    if (! keepScroll)
        scrollToSelection();
}

void LayerController::scrollToSelection()
{
    if (scroller == nullptr)
        return;

    int top = 0, height = 0;
    // The target is the first selected row in bottom-first order; with no selected row the target
    // top stays 0.
    for (auto* row : items)
        if (row->layer != nullptr && row->layer->isSelected())
        {
            top = row->getY();
            height = row->getHeight();
            break;
        }

    const auto view = scroller->getViewArea();
    // A target whose top already lies inside the visible area leaves the view alone.
    if (top >= view.getY() && top <= view.getBottom())
        return;

    // Otherwise the row's middle is centred in the panel: top 400, height 40 and a panel 300 high
    // give a view position of 270.
    scroller->setViewPosition (0, height / 2 + top - getHeight() / 2);
}

//==============================================================================
void LayerController::deleteRow (LayerItem* row)
{
    // Clearing pressedRow and cancelling the row's animation keep later mouse events and the
    // animator from using the deleted row.
    if (pressedRow == row)
        pressedRow = nullptr;
    animator.cancelAnimation (row, false);
    delete row;
}

void LayerController::removeRowWithLayer (LayerItem* row)
{
    // The layer's controls go before the manager deletes the layer, and the row leaves items
    // before it is deleted.
    auto* layer = row->layer;
    layer->deleteControls();
    layerManager->deleteLayer (layer);
    items.removeFirstMatchingValue (row);
    deleteRow (row);
}

void LayerController::removeItem (LayerItem* row)
{
    if (row == nullptr || layerManager == nullptr)
        return;

    waitForRender();

    // A sub-row leaves its parent's list and the next selection is chosen before anything is
    // deleted: removing index 2 of three sub-rows selects the new index 1, and removing the last
    // one selects the parent row.
    if (auto* sub = dynamic_cast<SubLayerItem*> (row))
    {
        auto* parentRow = sub->parentRow;
        auto* parentLayer = parentRow != nullptr ? parentRow->layer : nullptr;
        auto* subLayer = sub->subLayer;

        if (parentRow != nullptr)
        {
            const int j = parentRow->subItems.indexOf (sub);
            parentRow->subItems.removeFirstMatchingValue (sub);
            const int remaining = parentRow->subItems.size();
            if (remaining > 0)
                selectItem (parentRow->subItems[juce::jmax (0, juce::jmin (j, remaining - 1))], false, false);
            else
                selectItem (parentRow, false, false);
        }

        if (parentLayer != nullptr)
            parentLayer->removeSubLayer (subLayer);
        delete sub;
        // The list no longer holds it, so nothing else destroys it.
        delete subLayer;

        // Layers are invalidated from the parent upward, since the parent's result changed.
        if (parentLayer != nullptr)
            layerManager->invalidateFrom (parentLayer, true);
    }
    else
    {
        // A row not in items is ignored. Otherwise the row below takes the selection, clamped:
        // removing items[3] selects items[2], and removing items[0] selects the new items[0].
        const int k = items.indexOf (row);
        if (k < 0)
            return;

        removeRowWithLayer (row);

        if (! items.isEmpty())
            selectItem (items[juce::jmax (0, juce::jmin (k - 1, items.size() - 1))], false, false);
        layerManager->requestRender();
    }

    // Both branches end by rebuilding every row from the manager, so no LayerItem pointer held
    // before this call stays valid.
    update();
    tellListeners (nullptr);
}

void LayerController::removeItemAt (int index)
{
    // Out-of-range indices, including negative ones, are ignored.
    if (juce::isPositiveAndBelow (index, items.size()))
        removeItem (items[index]);
}

void LayerController::removeLayer (Layer* layer)
{
    if (layer != nullptr)
        if (auto* row = findItem (layer))
            removeItem (row);
}

//==============================================================================
LayerItem* LayerController::findPressedRow (juce::Component* component) const
{
    if (component == nullptr)
        return nullptr;

    // A press may land on a row's centre item or on one of its children; both map to the centre
    // item's owner row. Other hits are resolved one level up to a LayerItem, then the component
    // itself; deeper nesting is not searched.
    auto* centre = dynamic_cast<LayerCenterItem*> (component->getParentComponent());
    if (centre == nullptr)
        centre = dynamic_cast<LayerCenterItem*> (component);
    if (centre != nullptr)
        return centre->ownerRow;

    if (auto* row = dynamic_cast<LayerItem*> (component->getParentComponent()))
        return row;
    return dynamic_cast<LayerItem*> (component);
}

int LayerController::findDropIndex (LayerItem* row, const juce::MouseEvent&)
{
    // A null row returns -1 from indexOf.
    int answer = items.indexOf (row);
    if (row == nullptr)
        return answer;

    // Walks the slots from the top of the list, each slot's centre one pixel below the middle of
    // its row, and returns the index whose slot centre lies closest to the dragged row's centre.
    // With rows 40 high, the top two slot centres are 21 and 62, so a row centred at 50 maps to
    // the second from the top.
    int best = 10000;
    int y = 0;
    const int centre = row->getY() + row->getHeight() / 2;
    for (int k = items.size(); --k >= 0;)
    {
        const int slot = y + items[k]->getTotalHeight() / 2 + 1;
        const int distance = std::abs (slot - centre);
        if (distance < best)
        {
            best = distance;
            answer = k;
        }
        y += items[k]->getTotalHeight() + 1;
    }
    return answer;
}

juce::Array<LayerItem*> LayerController::collectSelectedAbove()
{
    juce::Array<LayerItem*> above;
    const int p = items.indexOf (pressedRow);
    // Collects the selected rows above the pressed row, topmost first; if pressedRow is not in
    // items (index -1), every selected row is collected.
    for (int k = items.size(); --k > p;)
        if (items[k]->layer->isSelected())
            above.add (items[k]);
    return above;
}

juce::Array<LayerItem*> LayerController::collectSelectedBelow()
{
    juce::Array<LayerItem*> below;
    const int p = items.indexOf (pressedRow);
    // Collects the selected rows below, nearest the pressed row first; with index -1 nothing is
    // collected.
    for (int k = p; --k >= 0;)
        if (items[k]->layer->isSelected())
            below.add (items[k]);
    return below;
}

void LayerController::restackFromRows()
{
    if (layerManager == nullptr)
        return;

    waitForRender();

    // Ownership is recorded for each layer before the stack is emptied, so each layer is
    // re-appended in items order with the same ownership.
    std::map<Layer*, bool> owned;
    for (auto* row : items)
        owned[row->layer] = layerManager->ownsLayer (row->layer);

    layerManager->removeLayers (false, false);
    for (auto* row : items)
        layerManager->appendLayer (row->layer, owned[row->layer] ? LayerOwnership::owned : LayerOwnership::borrowed);
}

void LayerController::regroupSelection (const juce::Array<LayerItem*>& block, LayerItem* pressed)
{
    juce::ignoreUnused (block);
    if (pressed == nullptr)
        return;

    // pressedRow is switched for a moment to measure the selected rows above pressed, then
    // restored.
    auto* previousPressed = pressedRow;
    pressedRow = pressed;
    const auto above = collectSelectedAbove();
    pressedRow = previousPressed;

    const int H = pressed->getTotalHeight();
    // T estimates where the top of the selected block lies, assuming the rows above share the
    // first one's height; n rounds T to a row count: H 40 and T 100 give (20 + 100) / 40 = 3.
    const int T = above.isEmpty() ? pressed->getY() : pressed->getY() - above.size() * above.getFirst()->getTotalHeight();
    const int n = H > 0 ? (int) ((float) (H / 2 + T) / (float) H) : 0;

    juce::Array<LayerItem*> unselected, selected;
    // Both lists are filled top-first. The new order keeps n unselected rows above, then all
    // selected rows together, then the other unselected rows, and it is reversed back into
    // bottom-first items before the stack is rewritten.
    for (int k = items.size(); --k >= 0;)
        (items[k]->layer->isSelected() ? selected : unselected).add (items[k]);

    juce::Array<LayerItem*> fromTop;
    const int leading = juce::jlimit (0, unselected.size(), n);
    for (int i = 0; i < leading; ++i)
        fromTop.add (unselected[i]);
    fromTop.addArray (selected);
    for (int i = leading; i < unselected.size(); ++i)
        fromTop.add (unselected[i]);

    items.clear();
    for (int i = fromTop.size(); --i >= 0;)
        items.add (fromTop[i]);

    restackFromRows();
}

void LayerController::animateRowsExcept (LayerItem* skipped)
{
    // Slides every row except skipped to its slot from the top at full alpha; skipped stays where
    // the mouse put it.
    int y = 0;
    for (int i = items.size(); --i >= 0;)
    {
        auto* row = items[i];
        if (row != skipped)
            animator.animateComponent (row, { 0, y, row->getWidth(), row->getTotalHeight() }, 1.0f, 150, false,
                                       0.5, 0.5, 0);
        y += row->getTotalHeight() + 1;
    }
}

void LayerController::applyDragStep (int c, const juce::Array<LayerItem*>& block, LayerItem* pressed)
{
    if (layerManager == nullptr || pressed == nullptr)
        return;

    // A single row moves from p to c directly, in both items and the manager; negative or
    // unchanged targets are ignored.
    if (block.size() <= 1)
    {
        auto* q = block.isEmpty() ? pressed : block.getFirst();
        const int p = items.indexOf (q);
        if (p < 0 || c == p || c < 0)
            return;

        waitForRender();

        auto* layer = q->layer;
        const auto ownership = layerManager->ownsLayer (layer) ? LayerOwnership::owned : LayerOwnership::borrowed;
        // The layer leaves the stack with its ownership kept, then goes in before the layer now at
        // index c, or on top when c is past the end.
        layerManager->detachLayer (layer);

        // The row now at index c is read with q taken out of the vector, so the stack
        // stays equal to the rows for upward and downward moves alike.
        items.remove (p);
        if (c < items.size())
        {
            layerManager->insertLayerBefore (layer, items[c]->layer, ownership);
            items.insert (c, q);
        }
        else
        {
            layerManager->appendLayer (layer, ownership);
            items.add (q);
        }

        animateRowsExcept (q);
        return;
    }

    // For a block only the pressed row carries the ID "draggingLayer", so the other selected rows'
    // bounds expressions can follow its top as it moves.
    for (auto* row : items)
        row->setComponentID ({});
    pressed->setComponentID ("draggingLayer");

    regroupSelection (block, pressed);

    auto* previousPressed = pressedRow;
    pressedRow = pressed;
    // s counts the selected rows above the pressed one after regrouping; the first of them is
    // placed s * (H + 1) pixels above the pressed row's top. With s 2 and rows 40 high, they sit
    // at draggingLayer.top - 82 and - 41, and selected rows below at + 41, + 82 and so on.
    const int s = collectSelectedAbove().size();
    pressedRow = previousPressed;

    const int H = pressed->getTotalHeight();
    int a = s * (H + 1);
    int b = 0;
    int y = 0;
    bool belowPressed = false;

    for (int i = items.size(); --i >= 0;)
    {
        auto* row = items[i];
        // Unselected rows slide to their slots, while selected rows are bound to the pressed row
        // instead of being animated.
        if (! row->layer->isSelected())
        {
            animator.animateComponent (row, { 0, y, row->getWidth(), row->getTotalHeight() }, 1.0f, 150, false,
                                       0.5, 0.5, 0);
        }
        else if (row == pressed)
        {
            belowPressed = true;
        }
        else if (! belowPressed)
        {
            setBoundsExpression (*row, "0, draggingLayer.top - " + juce::String (a) + ", left + width, top + "
                                           + juce::String (row->getHeight()));
            a -= row->getTotalHeight() + 1;
        }
        else
        {
            b += row->getTotalHeight() + 1;
            setBoundsExpression (*row, "0, draggingLayer.top + " + juce::String (b) + ", left + width, top + "
                                           + juce::String (row->getHeight()));
        }
        y += row->getTotalHeight() + 1;
    }
}

//==============================================================================
void LayerController::mouseDown (const juce::MouseEvent& e)
{
    // Any shadow left from an earlier drag is removed first.
    dragShadow.reset();
    if (! hasWorkingImage())
        return;

    // 1000 means no row has moved yet; mouseDrag lowers it to the lowest index changed.
    lowestChangedIndex = 1000;
    for (auto* row : items)
        if (row->centerItem != nullptr)
            row->centerItem->dragMark = false;

    pressedRow = findPressedRow (e.eventComponent);
    dragging = false;

    if (pressedRow != nullptr && container != nullptr)
    {
        pressedRow->clickSuppressed = false;
        dragMode = false;
        const auto position = e.getEventRelativeTo (container).getPosition();
        mouseDownX = position.x;
        mouseDownY = position.y;
        // Timer 100 turns on drag mode once the button has been held for 400 ms; until then,
        // movement scrolls the list.
        startTimer (100, 400);
        // The press is passed on so the scroller can drag-scroll.
        scroller->mouseDown (e.getEventRelativeTo (scroller));
    }
}

void LayerController::mouseDrag (const juce::MouseEvent& e)
{
    if (! hasWorkingImage() || container == nullptr)
        return;

    const auto position = e.getEventRelativeTo (container).getPosition();
    bool zoneFound = false;

    if (! dragging && ! dragMode)
    {
        // A drag that begins inside container x 88 to 163 and y 2 to 10 enters drag mode at once,
        // without the hold.
        dragMode = position.x >= 88 && position.x <= 163 && position.y >= 2 && position.y <= 10;
        zoneFound = dragMode;
    }

    // Nothing happens until the pointer has moved more than 8 pixels from a row press, unless a
    // drag or the zone is already active.
    if (! ((pressedRow != nullptr && e.getDistanceFromDragStart() > 8) || dragging || zoneFound))
        return;

    // Sub-rows move with their row; a drag starting on one is refused.
    const bool onSubRow = dynamic_cast<SubLayerItem*> (pressedRow) != nullptr
                       || (e.eventComponent != nullptr && e.eventComponent->findParentComponentOfClass<SubLayerItem>() != nullptr);
    if (pressedRow == nullptr || onSubRow)
        return;

    // Each handled drag event starts the hold timer again.
    startTimer (100, 400);

    // Without drag mode the movement scrolls the list, and the row ignores the click that follows.
    if (! dragMode)
    {
        pressedRow->clickSuppressed = true;
        scroller->mouseDrag (e.getEventRelativeTo (scroller));
        return;
    }

    juce::Array<LayerItem*> block;
    // The block is gathered from the top down: every selected row, unless the pressed row is
    // unselected, in which case it is dragged alone. The block's last entry is the lowest selected
    // row.
    for (int k = items.size(); --k >= 0;)
    {
        auto* row = items[k];
        if (row == pressedRow && ! row->layer->isSelected())
        {
            block.clearQuick();
            block.add (row);
            break;
        }
        if (row->layer->isSelected())
            block.add (row);
    }
    if (block.isEmpty())
        block.add (pressedRow);

    for (auto* row : block)
    {
        row->clickSuppressed = true;
        if (row->centerItem != nullptr)
            row->centerItem->dragMark = true;
    }

    // The shadow is made once per drag: a panel-owned component one row high plus 15 pixels, with
    // the shadow image along its bottom 15 pixels, added to the container and moved with the
    // pressed row.
    if (dragShadow == nullptr)
    {
        auto shadow = std::make_unique<SxComponent> (juce::String());
        shadow->setInterceptsMouseClicks (false, false);
        shadow->setSize (pressedRow->getWidth(), pressedRow->getHeight() + 15);
        auto* image = new juce::ImageComponent();
        image->setComponentID ("topBarShadow");
        image->setImage (getInterfaceImage ("bar_top-shadow"), juce::RectanglePlacement::stretchToFit);
        shadow->addAndMakeVisible (image);
        setBoundsExpression (*image, "0, parent.height - 15, left + parent.width, top + 15");
        container->addAndMakeVisible (shadow.get());
        dragShadow = std::move (shadow);
    }

    dragging = true;
    int c = findDropIndex (pressedRow, e);
    // dy is measured from the previous event, because mouseDownY is reset to the current position
    // after each step, so the row moves in increments.
    const int dy = position.y - mouseDownY;

    if (block.size() == 1)
    {
        dropBoundsExpression (*pressedRow);
        animator.cancelAnimation (pressedRow, false);
        pressedRow->setTopLeftPosition (pressedRow->getX(), pressedRow->getY() + dy);
        dragShadow->toFront (false);
        pressedRow->toFront (false);
        dragShadow->setTopLeftPosition (pressedRow->getPosition());
        // The drop index is recomputed after the move; lowestChangedIndex keeps the smallest old
        // or new index seen during the whole drag.
        c = findDropIndex (pressedRow, e);
        const int n = items.indexOf (pressedRow);
        if (n != c)
            lowestChangedIndex = juce::jmin (lowestChangedIndex, n, c);
    }
    else
    {
        for (auto* row : block)
            row->toFront (false);
        dropBoundsExpression (*pressedRow);
        animator.cancelAnimation (pressedRow, false);
        pressedRow->setTopLeftPosition (pressedRow->getX(), pressedRow->getY() + dy);
        dragShadow->toFront (false);
        dragShadow->setTopLeftPosition (pressedRow->getPosition());
        auto* lowest = block.getLast();
        const int n = items.indexOf (lowest);
        // For a block, the drop index follows the lowest selected row rather than the pressed one.
        c = findDropIndex (lowest, e);
        if (n != c)
            lowestChangedIndex = juce::jmin (lowestChangedIndex, n, c);
    }

    mouseDownY = position.y;
    applyDragStep (c, block, pressedRow);

    const auto inScroller = e.getEventRelativeTo (scroller).getPosition();
    // Near the scroller's edges the list scrolls, and the drag repeats every 50 ms so it goes on
    // without mouse movement.
    if (scroller->autoScroll (inScroller.x, inScroller.y, 15, 30))
        beginDragAutoRepeat (50);
}

void LayerController::mouseUp (const juce::MouseEvent& e)
{
    dragShadow.reset();
    if (scroller == nullptr || ! hasWorkingImage())
        return;

    // Clicks are no longer suppressed once the button is released.
    for (auto* row : items)
        row->clickSuppressed = false;
    scroller->mouseUp (e.getEventRelativeTo (scroller));

    auto* released = e.eventComponent;
    auto* releasedParent = released != nullptr ? released->getParentComponent() : nullptr;

    if (dragging && pressedRow != nullptr)
    {
        // A finished drag rewrites the manager's stack from the rows' final order; the re-render
        // and undo wait 160 ms for timer 1000, and only if some index changed.
        restackFromRows();
        if (lowestChangedIndex < 1000)
            startTimer (1000, 160);

        if (auto* sub = dynamic_cast<SubLayerItem*> (releasedParent))
        {
            // A release on a sub-row with no parent row returns here, skipping the forwarded
            // mouse-up below.
            if (sub->parentRow == nullptr)
                return;
            sub->parentRow->layoutSubItems();
        }
        else
        {
            layoutItems();
        }
    }

    // A release on an image inside a sub-row is forwarded to that sub-row, in its own coordinates.
    if (dynamic_cast<juce::ImageComponent*> (released) != nullptr)
        if (auto* sub = dynamic_cast<SubLayerItem*> (releasedParent))
            sub->mouseUp (e.getEventRelativeTo (sub));
}

void LayerController::timerCallback (int timerId)
{
    // Every timer fires once, since each is stopped before its work.
    stopTimer (timerId);

    if (timerId == 100)
    {
        dragMode = true;
    }
    else if (timerId == 150)
    {
        for (auto* row : items)
            animator.fadeIn (row, 150);
    }
    else if (timerId == 500)
    {
        dragging = true;
    }
    else if (timerId == 1000 && layerManager != nullptr)
    {
        const int k = lowestChangedIndex;
        // A changed index k means rows from items[k] upward moved, and items[k] shows layer k + 1,
        // so everything from that layer up is invalidated: k = 2 starts from layer 3. When the
        // bottom row changed, all layers are invalidated and a render is requested.
        if (k > 0)
        {
            if (auto* layer = layerManager->getLayer (k + 1))
                layerManager->invalidateFrom (layer, true);
        }
        else
        {
            layerManager->invalidateAll();
            layerManager->requestRender();
        }
        pushUndo();
    }
}

//==============================================================================
void LayerController::dismissSubLayerCallOut()
{
    if (subLayerCallOut == nullptr)
        return;
    // The app is told the modal call-out went away before the call-out and its list are destroyed.
    if (auto* app = getAppComponent())
        app->modalDismissed (subLayerCallOut.get());
    subLayerCallOut.reset();
    subLayerList.reset();
}

void LayerController::controlChanged (juce::Component* component)
{
    if (component == nullptr || ! hasWorkingImage())
        return;

    // The name is copied, so it stays usable after the clicked entry is scheduled for deletion
    // below.
    const auto name = component->getName();

    if (name.startsWith (subLayerEntryPrefix))
    {
        // The entry belongs to the call-out's list: both go once the click has been handled.
        auto* list = subLayerList.release();
        auto* box = subLayerCallOut.release();
        if (box != nullptr)
        {
            if (auto* app = getAppComponent())
                app->modalDismissed (box);
            box->setVisible (false);
            deleteComponentLater (box);
        }
        if (list != nullptr)
            deleteComponentLater (list);

        addSubLayerFromEntry (name);
    }
    else if (name == "addLayerButton")
    {
        // The delegate fills the effect list; the choice comes back through popoverItemChosen
        // under the box's name.
        popover = std::make_unique<SxPopoverComboBox> ("addLayerButtonComboBox", 125, 200, true);
        popover->callback = this;
        if (delegate != nullptr)
            delegate->listEffects (popover.get());
        popover->showPopover (addLayerButton);
    }
    else if (name == "addSubLayerButton")
    {
        showSubLayerCallOut();
    }
    else if (name == "removeLayerButton")
    {
        removeSelected();
    }
    else if (name == "duplicateLayerButton")
    {
        // The choice comes back through popoverItemChosen, where item 0 duplicates and any other
        // index resets the project.
        popover = std::make_unique<SxPopoverComboBox> ("duplicateLayerPopoverBox", 100, 150, false);
        popover->callback = this;
        popover->addItem ("Duplicate Layer");
        popover->addItem ("Reset Layers");
        popover->showPopover (duplicateButton);
    }
}

void LayerController::addSubLayerFromEntry (const juce::String& name)
{
    if (items.isEmpty())
        return;

    // The entry index follows the prefix, so a button named with the prefix and 3 picks registry
    // entry 3; out-of-range and null entries are ignored.
    const int index = name.substring (subLayerEntryPrefix.length()).getIntValue();
    const auto& registry = getSubLayerEffectRegistry();
    if (! juce::isPositiveAndBelow (index, (int) registry.size()) || registry[(size_t) index] == nullptr)
        return;

    // The new layer stays in a unique pointer until it is known to be a SubLayer and a target row
    // exists, so it is freed if either check fails.
    std::unique_ptr<Layer> created (registry[(size_t) index]->createInstance());
    auto* subLayer = dynamic_cast<SubLayer*> (created.get());
    if (subLayer == nullptr)
        return;

    // The target is the first row, bottom-first, whose layer or one of whose sub-layers is
    // selected.
    LayerItem* target = nullptr;
    for (auto* row : items)
        if (row->layer->isSelected() || row->hasSelectedSubLayer())
        {
            target = row;
            break;
        }
    if (target == nullptr)
        return;

    waitForRender();
    // The manager is set before the row takes ownership through release, and subLayerChanged runs
    // after the sub-row is selected.
    subLayer->layerManager = layerManager;
    auto* subRow = target->addSubLayer (created.release(), -1);
    selectItem (subRow, false, false);
    subLayer->subLayerChanged();
    resized();
    pushUndo();
}

void LayerController::showSubLayerCallOut()
{
    // Any open call-out is closed first, so at most one exists.
    dismissSubLayerCallOut();

    const auto& registry = getSubLayerEffectRegistry();
    const int entries = (int) registry.size();
    auto list = std::make_unique<SxComponent> (juce::String());
    // The list is 150 wide and at least 50 high; entries are 32-pixel buttons stacked every 37
    // pixels, each followed by a separator 5 pixels below it.
    list->setSize (150, juce::jmax (35 * entries, 50));

    int y = 0;
    for (int e = 0; e < entries; ++e)
    {
        auto* button = new SxImageButton (subLayerEntryPrefix + juce::String (e));
        const auto image = getInterfaceImage ("ShareTableButton_Down");
        button->setImages (false, true, false, image, 0.0f, juce::Colours::transparentBlack, image, 0.9f,
                           juce::Colours::transparentBlack, image, 1.0f, juce::Colours::transparentBlack, 0.0f);
        button->setBounds (0, y, list->getWidth(), 32);
        button->addListener (this);
        button->setEnabled (true);
        list->addAndMakeVisible (button);

        auto* label = new SxLabel ("gSubLayerEffectRegistryLabel" + juce::String (e),
                                   registry[(size_t) e] != nullptr ? registry[(size_t) e]->getEffectName() : juce::String());
        label->setFont (juce::Font (14.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        button->addAndMakeVisible (label);
        setBoundsExpression (*label, "0, 0, left + parent.width, top + parent.height");

        const auto bar = getInterfaceImage ("breaker-bar_share");
        auto* separator = new SxImageComponent ({});
        separator->setImage (bar, juce::RectanglePlacement::stretchToFit);
        separator->setBounds (3, 32 + y + 5, list->getWidth(), bar.getHeight() / 2);
        separator->setInterceptsMouseClicks (false, false);
        list->addAndMakeVisible (separator);
        y += 37;
    }

    // The entry buttons' labels are children of plain buttons: the list deletes the
    // buttons, each label goes with its button through the list's last-first deletion.
    auto* parent = getTopLevelComponent();
    // The call-out points at the sub-layer button's area in top-level coordinates, or at a 1-by-1
    // area at the origin when the button or the top-level component is missing.
    const auto area = addSubLayerButton != nullptr && parent != nullptr
                          ? parent->getLocalArea (this, addSubLayerButton->getBounds())
                          : juce::Rectangle<int> (0, 0, 1, 1);
    // The box takes the list by reference, so the list is kept in subLayerList until
    // dismissSubLayerCallOut or controlChanged disposes of both.
    subLayerCallOut = std::make_unique<SxCallOutBox> (*list, area, parent, false);
    subLayerCallOut->owner = this;
    subLayerList = std::move (list);
    if (auto* app = getAppComponent())
        app->modalShown (subLayerCallOut.get(), false);
    resized();
}

void LayerController::removeSelected()
{
    waitForRender();

    // Sub-rows come first: the first selected sub-row found is removed and nothing else. Otherwise
    // a single selected row goes through removeItem, which picks the next selection itself.
    bool removedSub = false;
    for (auto* row : items)
    {
        for (auto* sub : row->subItems)
            if (sub->layer->isSelected())
            {
                removeItem (sub);
                removedSub = true;
                break;
            }
        if (removedSub)
            break;
    }

    if (! removedSub)
    {
        juce::Array<LayerItem*> selectedRows;
        for (auto* row : items)
            if (row->layer->isSelected())
                selectedRows.add (row);

        if (selectedRows.size() == 1)
        {
            removeItem (selectedRows.getFirst());
        }
        else if (selectedRows.size() > 1)
        {
            // Several rows are removed directly; then the top row is selected and the rows are
            // rebuilt once.
            for (auto* row : selectedRows)
                removeRowWithLayer (row);
            if (! items.isEmpty())
                selectItem (items.getLast(), false, false);
            layerManager->requestRender();
            update();
            tellListeners (nullptr);
        }
    }

    resized();
    // Freeing room below the limit enables adding and duplicating again.
    if (maxLayerCount >= 0 && items.size() < maxLayerCount && addLayerButton != nullptr && duplicateButton != nullptr)
    {
        addLayerButton->setEnabled (true);
        duplicateButton->setEnabled (true);
    }
    pushUndo();
}

Layer* LayerController::cloneLayer (Layer* source)
{
    // The clone comes from the source's own createInstance, copies its settings and takes the
    // display name with " copy" added; null comes back if no instance could be made.
    auto* clone = source->createInstance();
    if (clone == nullptr)
        return nullptr;
    clone->copyFrom (*source);
    clone->name = source->getDisplayName() + " copy";
    return clone;
}

void LayerController::duplicateSelected()
{
    auto* selectedItem = getSelectedItem();
    if (selectedItem == nullptr || selectedItem->layer->isLocked() || limitReached())
        return;

    waitForRender();

    // Only the first selected row, bottom-first, is duplicated; the loop breaks after it or on any
    // failure.
    for (int index = 0; index < items.size(); ++index)
    {
        auto* source = items[index]->layer;
        if (! source->isSelected())
            continue;

        auto* clone = cloneLayer (source);
        if (clone == nullptr)
            break;

        layerManager->insertLayerAt (clone, index + 1);

        auto* row = makeHiddenRow (clone);
        if (row == nullptr)
            break;
        items.add (row);
        // The new row is placed at index + 1, directly above its source in the list.
        moveRow (items, row, index + 1);

        for (auto* each : items)
            each->toFront (false);
        layoutItems();
        selectItem (row, false, false);
        resized();
        // The clone requests its own rerender, and the canvas is repainted after undo is recorded.
        clone->requestRerender();
        break;
    }

    updateLimitButtons (false);
    pushUndo();
    if (auto* app = getAppComponent(); app != nullptr && app->getCanvas() != nullptr)
        app->getCanvas()->repaint();
}

void LayerController::duplicateSeveral()
{
    juce::Array<LayerItem*> selectedRows;
    for (auto* row : items)
        if (row->layer->isSelected())
            selectedRows.add (row);

    // Deselecting first lets each addLayerItem call place its row: the first clone goes to the top
    // of the list, and each later clone goes directly above the previous one, which addLayerItem
    // has just selected.
    for (auto* row : selectedRows)
        layerManager->setLayerSelected (row->layer, false);

    for (auto* row : selectedRows)
    {
        // Cloning stops at the panel's limit.
        if (limitReached())
            break;
        if (auto* clone = cloneLayer (row->layer))
            addLayerItem (clone, -1);
    }

    layoutItems();
    resized();
    updateLimitButtons (false);
    pushUndo();
    if (auto* app = getAppComponent(); app != nullptr && app->getCanvas() != nullptr)
        app->getCanvas()->repaint();
}

void LayerController::popoverItemChosen (SxPopoverComboBox* box, int index)
{
    if (box == nullptr || ! hasWorkingImage() || layerManager == nullptr)
        return;

    const auto name = box->getName();

    if (name == "addLayerButtonComboBox")
    {
        // The chosen index is handed to the delegate along with the box.
        if (delegate != nullptr)
            delegate->addEffectFromList (box, index);
    }
    else if (name == "duplicateLayerPopoverBox")
    {
        // Index 0 duplicates the selected layer or layers; any other index asks for confirmation
        // and then resets the project.
        if (index != 0)
        {
            if (askToConfirm != nullptr && askToConfirm ("Reset Layers?", "This will clear your layers and set them to the defaults"))
                if (auto* app = getAppComponent())
                    app->resetProject (true);
        }
        else if (layerManager->getSelectedLayers().size() <= 1)
        {
            duplicateSelected();
        }
        else
        {
            duplicateSeveral();
        }
    }
}
