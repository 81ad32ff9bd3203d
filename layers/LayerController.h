#pragma once

#include "layers/LayerControllerDelegate.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxPanels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class Layer;
class LayerItem;
class LayerManager;
class SxCallOutBox;
class SxPopoverComboBox;
class SxScroller;

/** Told when the panel's current layer changes (null: none). */
class LayerControllerListener
{
public:
    virtual ~LayerControllerListener() = default;
    virtual void layerPanelChanged (Layer* layer) = 0;
};

//==============================================================================
/** The layer panel: the effect layers of the stack as a scrolling list of rows (topmost
    first) under a "LAYERS" title bar with add, delete and duplicate-or-reset buttons;
    selection by click and Ctrl-click, reordering by dragging (after a 400 ms hold or
    through the zone at the top of the list), and the pop-over lists of the buttons.

    Every change goes to the LayerManager and, for what only the host can do, to the
    delegate. Each change of the stack's order or membership waits for a running preview
    render first. The interface is built by the first update; every update rebuilds the
    rows. Message thread only. */
class LayerController : public SxColorComponent,
                        public juce::Button::Listener,
                        public SxControlChangedCallback,
                        public juce::MultiTimer,
                        public SxPopoverComboBoxCallback
{
public:
    LayerController();
    ~LayerController() override;

    //==============================================================================
    /** The first selected row in row order, a selected sub-row preferred to its row. */
    virtual LayerItem* getSelectedItem();

    /** Adds layer with a row: position -1 above the selected layer (the end when none),
        otherwise at the top of the stack. Selects it and asks for an undo step. */
    virtual LayerItem* addLayerItem (Layer* layer, int position);
    virtual void selectAllLayers();
    virtual void selectLayer (Layer* layer, bool extend);
    virtual void selectItem (LayerItem* row, bool extend, bool keepScroll);

    /** Removes a row with its layer (destroyed when the stack owns it) or a sub-row with
        its sub-layer (destroyed), selects a neighbour and rebuilds the rows. */
    virtual void removeItem (LayerItem* row);
    virtual void removeItemAt (int index);
    virtual void removeLayer (Layer* layer);
    virtual void layoutItems();
    virtual LayerItem* findItem (Layer* layer);

    /** The row index whose slot is nearest to row's current place (ties keep the higher). */
    virtual int findDropIndex (LayerItem* row, const juce::MouseEvent& e);
    virtual void addLayerListener (LayerControllerListener* listener);
    virtual void removeLayerListener (LayerControllerListener* listener);
    virtual void scrollToSelection();
    virtual void rebuildItems();
    virtual void buildInterface();

    //==============================================================================
    /** The selected rows above / below the pressed row, topmost first. */
    juce::Array<LayerItem*> collectSelectedAbove();
    juce::Array<LayerItem*> collectSelectedBelow();

    /** Gathers the selected rows into one block where the block's top now lies and sets
        the stack from the rows. */
    void regroupSelection (const juce::Array<LayerItem*>& block, LayerItem* pressed);

    /** One reorder step to drop index c (a block of one row), or a regrouping. */
    void applyDragStep (int c, const juce::Array<LayerItem*>& block, LayerItem* pressed);

    /** Sets the stack above the base from the rows, element 0 lowest. */
    void restackFromRows();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void update() override;
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void controlChanged (juce::Component* component) override;
    void popoverItemChosen (SxPopoverComboBox* box, int index) override;
    void timerCallback (int timerId) override;

    //==============================================================================
    const juce::Array<LayerItem*>& getItems() const noexcept { return items; }
    juce::Button* getAddLayerButton() const noexcept        { return addLayerButton; }
    juce::Button* getRemoveButton() const noexcept          { return removeButton; }
    juce::Button* getDuplicateButton() const noexcept       { return duplicateButton; }
    juce::Button* getAddSubLayerButton() const noexcept     { return addSubLayerButton.get(); }
    SxScroller* getScroller() const noexcept                { return scroller; }
    juce::Component* getContainer() const noexcept          { return container; }
    SxPopoverComboBox* getLastPopover() const noexcept      { return popover.get(); }
    int getMaxLayerCount() const noexcept                   { return maxLayerCount; }
    int getLowestChangedIndex() const noexcept              { return lowestChangedIndex; }
    bool isDragging() const noexcept                        { return dragging; }
    bool isInDragMode() const noexcept                      { return dragMode; }

    /** Asks the "Reset Layers?" question; true for OK. A JUCE OK/Cancel box unless a test
        replaces it. */
    std::function<bool (const juce::String& title, const juce::String& message)> askToConfirm;

    EaseComponentAnimator animator;
    LayerControllerDelegate* delegate = nullptr;
    LayerManager* layerManager = nullptr;

private:
    void duplicateSelected();
    void duplicateSeveral();
    void removeSelected();
    void showSubLayerCallOut();
    void addSubLayerFromEntry (const juce::String& name);
    void refreshRows();
    void tellListeners (Layer* layer);
    void updateLimitButtons (bool enableBelowLimit);
    bool limitReached() const;
    void dismissSubLayerCallOut();
    Layer* cloneLayer (Layer* source);
    LayerItem* findPressedRow (juce::Component* component) const;
    void animateRowsExcept (LayerItem* skipped);
    void deleteRow (LayerItem* row);
    void removeRowWithLayer (LayerItem* row);

    /** A new row for layer in the container, built, named after the row count and
        transparent (it fades in after the next layout). */
    LayerItem* makeHiddenRow (Layer* layer);
    void pushUndo();

    std::unique_ptr<juce::Component> dragShadow;
    int maxLayerCount;
    juce::Array<LayerItem*> items;
    juce::Array<LayerControllerListener*> listeners;
    std::unique_ptr<SxCallOutBox> subLayerCallOut;
    std::unique_ptr<juce::Component> subLayerList;
    std::unique_ptr<juce::ImageButton> addSubLayerButton;
    juce::ImageButton* addLayerButton = nullptr;
    bool dragging = false;
    bool dragMode = false;
    int mouseDownX = 0, mouseDownY = 0;
    LayerItem* pressedRow = nullptr;
    int lowestChangedIndex = -1;
    juce::ImageButton* duplicateButton = nullptr;
    juce::ImageButton* removeButton = nullptr;
    SxScroller* scroller = nullptr;
    SxComponent* container = nullptr;
    std::unique_ptr<SxPopoverComboBox> popover;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerController)
};
