#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The kit's slider look: a thin two-pixel track, light grey with a cyan fill up to a round
    thumb image, a flat fill for the bar styles, and an 11-pixel value box. */
class SxSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxSliderLookAndFeel();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
};

/** The hue slider's look: a rainbow track and two white triangle markers. */
class SxHueSelectSliderLookAndFeel : public SxSliderLookAndFeel
{
public:
    SxHueSelectSliderLookAndFeel() = default;

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override { return 10; }
};

/** A slider's value box: a label on which the mouse wheel does nothing. */
class SxSliderLabelComp : public juce::Label
{
public:
    SxSliderLabelComp() = default;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};

/** The one slider look of the program, made on first use. It is deleted when the framework
    shuts down, after every slider (each lets go of it when it is destroyed). */
SxSliderLookAndFeel* getSxSliderLookAndFeel();
