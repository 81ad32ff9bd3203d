#pragma once

#include "widgets/SxComponent.h"

#include <cstdint>

class GenericImageList;
class SxColorPickerImageList;
class SxLabel;

/* A caption beside one or two closed-button thumbnail pickers in a row 60 pixels high. Each
   compound owns its labels and pickers as children; the owner sets each picker's callback
   and tells the pickers apart by their component names. */

/** One picker, named with the compound's name, at the right. */
class SxLabelImageList : public SxComponent
{
public:
    SxLabelImageList (const juce::String& name, const juce::String& caption, int imageCount, const uint8_t* const* imageData,
                      const char* const* names, const int* imageSizes, const juce::String& title, bool fullWindowPanel,
                      bool popoverMode, const juce::String& contentBounds, bool numbersShown, bool markerShown);

    virtual void setSelectedIndex (int index);
    virtual void selectByName (const juce::String& name);
    void update() override {}

    juce::Label* label;
    GenericImageList* picker;
};

/** One picker with a colour picker above its grid (it keeps the name
    "ImageListMainComponent"). */
class SxLabelImageListWithColorPickerInImageList : public SxComponent
{
public:
    SxLabelImageListWithColorPickerInImageList (const juce::String& name, const juce::String& caption,
                                                const juce::String& colourCaption, uint32_t* colour, int imageCount,
                                                const uint8_t* const* imageData, const char* const* names,
                                                const int* imageSizes, const juce::String& title, bool fullWindowPanel,
                                                bool popoverMode, const juce::String& contentBounds);

    /** Shows or hides the alpha control of the picker's colour picker. */
    virtual void setAlphaShown (bool shown);
    virtual void setSelectedIndex (int index);
    virtual void selectByName (const juce::String& name);
    void update() override {}

    juce::Label* label;
    SxColorPickerImageList* picker;
    bool alphaShown = false;
};

/** Two pickers: the first named with the compound's name, the second with the first title
    (showing the second title). */
class SxLabelDualImageList : public SxComponent
{
public:
    SxLabelDualImageList (const juce::String& name,
                          const juce::String& caption1, int count1, const uint8_t* const* data1, const char* const* names1,
                          const int* sizes1, const juce::String& title1,
                          const juce::String& caption2, int count2, const uint8_t* const* data2, const char* const* names2,
                          const int* sizes2, const juce::String& title2,
                          bool fullWindowPanel, bool popoverMode, const juce::String& contentBounds);

    virtual void selectFirstByName (const juce::String& name);
    virtual void selectSecondByName (const juce::String& name);
    void update() override {}

    SxLabel* firstLabel;
    SxLabel* secondLabel;
    GenericImageList* firstPicker;
    GenericImageList* secondPicker;
};

/** A picker and a picker with a colour picker (named with the second title). */
class SxMobileLabelDualImageListColorPicker : public SxComponent
{
public:
    SxMobileLabelDualImageListColorPicker (const juce::String& name,
                                           const juce::String& caption1, int count1, const uint8_t* const* data1,
                                           const char* const* names1, const int* sizes1, const juce::String& title1,
                                           const juce::String& caption2, int count2, const uint8_t* const* data2,
                                           const char* const* names2, const int* sizes2, const juce::String& title2,
                                           const juce::String& colourCaption, uint32_t* colour,
                                           bool fullWindowPanel, bool popoverMode, const juce::String& contentBounds);

    virtual void selectFirstByName (const juce::String& name);
    virtual void selectSecondByName (const juce::String& name);
    /** The second picker's colour picker re-reads its colour. */
    void update() override;

    SxLabel* firstLabel;
    SxLabel* secondLabel;
    GenericImageList* firstPicker;
    SxColorPickerImageList* secondPicker;
};
