#pragma once

#include "widgets/SxChipSliders.h"

class MultiSelectionImageList;
class SxColorPickerImageList;
class SxOffsetControl;

/* Strength sliders with an offset knob and colour chips, and with the picker variants. */

/** A strength slider, an offset knob with its angle bubble, and a colour chip. */
class SxLabelSliderColorPickerRoundSlider : public SxColorChipCompound
{
public:
    SxLabelSliderColorPickerRoundSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                         uint32_t* colourPointer, bool useDialogPanel);
    void setColorPointer (uint32_t* colour) { setChipColour (0, colour); }

    /** Slider, chip, then the offset knob. */
    void update() override;

    SxOffsetControl* offsetControl;
    SxColorPicker* chip;
    juce::Label* label;
};

/** As above with two chips; a chip's report goes to the colour its name points at ("color2",
    else "color", ignoring case) and the reporting chip is what controlCallback hears. */
class SxLabelSliderDualColorPickerRoundSlider : public SxColorChipCompound
{
public:
    SxLabelSliderDualColorPickerRoundSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                             uint32_t* colourPointer, uint32_t* secondColourPointer, bool useDialogPanel);
    void setColorPointer (uint32_t* colour)       { setChipColour (0, colour); }
    void setSecondColorPointer (uint32_t* colour) { setChipColour (1, colour); }

    void colorChanged (juce::Component* source, uint32_t colour) override;
    /** Slider, both chips, then the offset knob. */
    void update() override;

    SxOffsetControl* offsetControl;
    SxColorPicker* chip;
    SxColorPicker* secondChip;
    juce::Label* label;

protected:
    juce::Component* reportedControl (SxColorPicker* reporting) override { return reporting; }
};

/** A strength slider and a multi-selection picker named like the compound. With an empty
    title only the slider is built. */
class SxLabelMultiSelectionImageListSlider : public SxMultiSliderCompound
{
public:
    SxLabelMultiSelectionImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                          int imageCount, const uint8_t* const* imageData, const char* const* names,
                                          const int* imageSizes, const juce::String& listTitle, bool fullWindowPanel,
                                          bool popoverMode, const juce::String& contentBounds, bool numbersShown,
                                          bool markerShown);
    virtual void selectByName (const juce::String& name);
    void update() override;

    MultiSelectionImageList* picker = nullptr;
    juce::Label* label = nullptr;
};

/** A strength slider and a picker with a colour picker above its grid, named like the
    compound. With an empty title only the slider is built. */
class SxLabelImageListSliderWithColorPickerInImageList : public SxMultiSliderCompound
{
public:
    SxLabelImageListSliderWithColorPickerInImageList (const juce::String& name, juce::Component* popupParent,
                                                      const juce::String& title, const juce::String& colourText,
                                                      uint32_t* colourPointer, int imageCount, const uint8_t* const* imageData,
                                                      const char* const* names, const int* imageSizes,
                                                      const juce::String& listTitle, bool fullWindowPanel, bool popoverMode,
                                                      const juce::String& contentBounds);
    virtual void selectByName (const juce::String& name);
    void update() override;

    SxColorPickerImageList* picker = nullptr;
    juce::Label* label = nullptr;
};
