#pragma once

#include "widgets/KitCallbacks.h"
#include "widgets/SxSlider.h"

#include <memory>
#include <type_traits>

class SxColorButton;
class SxHueSelectSliderLookAndFeel;

/* Slider compounds: a kit slider with a title caption and, in some variants, further
   sliders, captions, a centre mark or colour buttons, laid out by bounds texts so that the
   compound fills one row of a control page. */

/** A caption of the compounds: font height 12 plain, text (250, 250, 250), 190 x 23 at
    (0, 0), left-justified, ignoring clicks, added on top of parent. */
juce::Label* addTitleLabel (juce::Component& parent, const juce::String& name, const juce::String& text);

/** A further slider of a compound: added on top of parent at parent's size, range 0..1 in
    steps of 0.01 at 0.5, no value box, the value pop-up in popupParent (a window of its own
    when null), notification on release. */
SxSliderBase* addFurtherSlider (juce::Component& parent, const juce::String& name, juce::Component* popupParent);

/** The base of compounds with more than one slider: the layer overload of addSliderListener
    registers a listener with every slider the compound has, in the compound's order. */
class SxMultiSliderCompound : public SxSlider
{
public:
    using SxSlider::SxSlider;
    using SxSlider::addSliderListener;

    /** The layer overload: a layer (any slider listener other than the bare interface) is
        registered with every slider of the compound; null registers nothing. */
    template <typename LayerType,
              typename = std::enable_if_t<std::is_base_of_v<juce::Slider::Listener, LayerType>
                                          && ! std::is_same_v<LayerType, juce::Slider::Listener>>>
    void addSliderListener (LayerType* layer)
    {
        addListenerToAllSliders (layer);
    }

    /** The sliders that exist, in the compound's order. */
    juce::Array<juce::Slider*> getSliders() const;

protected:
    void addListenerToAllSliders (juce::Slider::Listener* listener);
    juce::Array<SxSliderBase*> listenerOrder;   // the hosted slider first unless a compound says otherwise
};

//==============================================================================
/** A title over a slider; compact puts them on one line. */
class SxLabelSlider : public SxSlider
{
public:
    SxLabelSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title, bool compact);
    SxLabel* label;
};

class SxLabelRoundSlider : public SxSlider
{
public:
    SxLabelRoundSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title);
};

/** A slider from -1 to 1 with a centre mark and a second caption at the right. */
class SxNegativeToOneLabelSlider : public SxSlider
{
public:
    SxNegativeToOneLabelSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                const juce::String& secondText);
};

class SxLabelTwoSliders : public SxMultiSliderCompound
{
public:
    SxLabelTwoSliders (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                       const juce::String& secondTitle);
    void setSliderEnabled (bool enabled) override;
    void update() override;
    void setSecondValuePointer (float* value) { secondSlider->setValuePointer (value); }

    SxSliderBase* secondSlider;
    juce::Label* label;
    juce::Label* secondLabel;
};

class SxLabelThreeSliders : public SxMultiSliderCompound
{
public:
    SxLabelThreeSliders (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                         const juce::String& secondTitle, const juce::String& thirdTitle);
    void setSliderEnabled (bool enabled) override;
    void update() override;
    void setSecondValuePointer (float* value) { secondSlider->setValuePointer (value); }
    void setThirdValuePointer (float* value)  { thirdSlider->setValuePointer (value); }

    SxSliderBase* secondSlider;
    SxSliderBase* thirdSlider;
    juce::Label* label;
    juce::Label* secondLabel;
    juce::Label* thirdLabel;
};

/** A slider drawn with the hue look, which the compound owns. */
class SxHueSelectionSlider : public SxSlider,
                             public juce::Button::Listener,
                             public SxControlChangedCallback
{
public:
    SxHueSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title);
    ~SxHueSelectionSlider() override;

    void paint (juce::Graphics&) override {}
    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component*) override {}

    SxControlChangedCallback* controlCallback = nullptr;

private:
    std::unique_ptr<SxHueSelectSliderLookAndFeel> hueLook;
};

/** A slider with a white and a black swatch button; clicks go to controlCallback. */
class SxBlackAndWhiteButtonSlider : public SxSlider,
                                    public juce::Button::Listener
{
public:
    SxBlackAndWhiteButtonSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title);
    void buttonClicked (juce::Button* button) override;

    SxColorButton* whiteButton = nullptr;
    SxColorButton* blackButton = nullptr;
    SxControlChangedCallback* controlCallback = nullptr;
};

/** Red, green and blue strength sliders side by side (red is the hosted slider). */
class SxRGBSlider : public SxMultiSliderCompound
{
public:
    SxRGBSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title);
    void update() override;
    void setRedValuePointer (float* value)   { slider->setValuePointer (value); }
    void setBlueValuePointer (float* value)  { if (blueSlider != nullptr) blueSlider->setValuePointer (value); }
    void setGreenValuePointer (float* value) { if (greenSlider != nullptr) greenSlider->setValuePointer (value); }

    SxSliderBase* blueSlider = nullptr;
    SxSliderBase* greenSlider = nullptr;
};
