#pragma once

#include "widgets/EaseComponentAnimator.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;
class LayerController;
class LayerItem;
class SxImageButton;
class SxImageComponent;
class SxLabel;
class SxSliderBase;
class SubLayerItem;

//==============================================================================
/** How a row's name field reports a rename. */
class LayerCenterItemCallback
{
public:
    virtual ~LayerCenterItemCallback() = default;
    virtual void layerNameChanged (juce::String name) = 0;
};

//==============================================================================
/** The centre of a layer row: the layer's name in a field that the selected row edits
    on a single click. */
class LayerCenterItem : public SxComponent,
                        public juce::Button::Listener,
                        public juce::Label::Listener
{
public:
    LayerCenterItem (const juce::String& nameText, LayerCenterItemCallback* renameCallback);

    /** Does nothing; what buttonClicked calls. */
    virtual void centerButtonClicked() {}

    /** The name background and the editable name label. */
    virtual void buildComponents();

    void buttonClicked (juce::Button*) override { centerButtonClicked(); }
    void labelTextChanged (juce::Label* label) override;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}

    /** Selects the owner row unless the row is being dragged or is selected already (the
        label then takes the click to start editing). */
    void mouseUp (const juce::MouseEvent& e) override;

    SxLabel* getNameLabel() const noexcept { return nameLabel; }

    SxLabel* nameLabel = nullptr;
    LayerCenterItemCallback* renameCallback;
    juce::String nameText;

    /** Set while the owner row is dragged; cleared at the next press in the panel. */
    bool dragMark = false;
    LayerItem* ownerRow = nullptr;
};

/** The centre of a sub-row: a plain, not editable name. */
class SubLayerCenterItem : public LayerCenterItem
{
public:
    using LayerCenterItem::LayerCenterItem;
    void buildComponents() override;
    void mouseUp (const juce::MouseEvent& e) override;
};

//==============================================================================
/** One row of the layer panel: the layer's selection as background, an eye that toggles
    its visibility, its name, optionally an opacity slider and a lock mark, and one
    sub-row per sub-layer. The panel creates, places and deletes rows. */
class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public SxControlChangedCallback,
                  public juce::MultiTimer,
                  public LayerCenterItemCallback,
                  public juce::Slider::Listener,
                  public juce::ComboBox::Listener
{
public:
    explicit LayerItem (Layer* layer);
    ~LayerItem() override;

    static constexpr int rowHeight = 41, subRowHeight = 26;

    virtual int getRowHeight() const { return rowHeight; }

    /** 41, plus 26 per sub-layer while the layer shows its sub-layers. */
    virtual int getTotalHeight() const;
    virtual bool hasSelectedSubLayer() const;
    virtual void buildComponents();
    virtual juce::Image getBackgroundImage (bool selected);
    virtual int getSubLayerCount() const;

    /** Adds subLayer to the layer (after index, or at the end for -1) with its sub-row;
        returns the sub-row. */
    virtual SubLayerItem* addSubLayer (Layer* subLayer, int index);
    virtual void moveSubItem (int index, SubLayerItem* subRow);
    virtual void layoutSubItems();
    virtual int findSubDropIndex (SubLayerItem* subRow, const juce::MouseEvent& e);

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}

    /** Unless the click was suppressed: the panel selects this row (Ctrl extends). */
    void mouseUp (const juce::MouseEvent& e) override;

    /** Re-reads the layer's visible and selected flags into the row and its sub-rows. */
    void update() override;

    void buttonClicked (juce::Button* button) override          { controlChanged (button); }
    void sliderValueChanged (juce::Slider* slider) override     { controlChanged (slider); }
    void comboBoxChanged (juce::ComboBox* box) override         { controlChanged (box); }

    /** The eye toggles the layer's visibility, the opacity slider sets its opacity; both
        and every other control then go to the layer. */
    void controlChanged (juce::Component* component) override;

    /** Stores the name as the layer's own name; no undo step, no render. */
    void layerNameChanged (juce::String name) override;

    void timerCallback (int timerId) override;

    //==============================================================================
    Layer* getLayer() const noexcept                        { return layer; }
    LayerCenterItem* getCenterItem() const noexcept         { return centerItem; }
    SxImageButton* getVisibilityButton() const noexcept     { return visibilityButton; }
    SxImageComponent* getBackground() const noexcept        { return background; }
    const juce::Array<SubLayerItem*>& getSubItems() const noexcept { return subItems; }
    juce::Component* getSubContainer() const noexcept       { return subContainer; }

    Layer* layer;
    LayerController* panel = nullptr;
    EaseComponentAnimator animator;
    LayerCenterItem* centerItem = nullptr;
    SxSliderBase* opacitySlider = nullptr;
    juce::Array<SubLayerItem*> subItems;
    bool clickSuppressed = false;
    bool locked;
    SxImageComponent* background = nullptr;
    SxImageButton* visibilityButton = nullptr;
    SxComponent* subContainer = nullptr;

protected:
    /** The eye's images for the layer's visible flag. */
    void setEyeImages (const juce::String& normal, const juce::String& down);
    void setOwnHeight (int top);

    bool timerFlag100 = false, timerFlag500 = false;
};

//==============================================================================
/** The row of a sub-layer inside its parent row. */
class SubLayerItem : public LayerItem
{
public:
    SubLayerItem (Layer* subLayer, LayerItem* parentRow);

    void buildComponents() override;
    void update() override;
    void controlChanged (juce::Component* component) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    Layer* subLayer;
    LayerItem* parentRow;
};

/** A bounds text without its stored expression: the component keeps its place and no
    positioner moves it any more. */
void dropBoundsExpression (juce::Component& component);
