#pragma once

#include "widgets/SxColorPickers.h"
#include "widgets/SxSliderCompounds.h"

#include <cstdint>

class GenericImageList;

/* Strength sliders beside what they set the strength of: a colour chip bound to a packed
   colour (bytes alpha, red, green, blue), a closed-button thumbnail picker, or both. */

/** The arguments of a compound's thumbnail picker: an embedded table and the picker's title. */
struct SxImageTable
{
    int count = 0;
    const uint8_t* const* data = nullptr;
    const char* const* names = nullptr;
    const int* sizes = nullptr;
    juce::String listTitle;
};

/** The settings of a compound's picker, before it is built: the table, 3 columns, tile size
    65, closed-button mode, 50 x 50. */
void configureCompoundPicker (GenericImageList& picker, const SxImageTable& table);

/** A closed-button picker of the table: 3 columns, 50 x 50, built and added to parent. */
GenericImageList* addCompoundPicker (juce::Component& parent, const SxImageTable& table, bool fullWindowPanel,
                                     bool popoverMode, const juce::String& contentBounds);

/** The colour-chip side of the compounds: chips, their bound colours and the callback. */
class SxColorChipCompound : public SxMultiSliderCompound,
                            public SxColorPickerCallback
{
public:
    SxColorChipCompound (const juce::String& name, juce::Component* popupParent) : SxMultiSliderCompound (name, popupParent) {}

    /** Stores the reported colour at the chip's bound colour (a chip without one stores
        nothing and tells nobody), tells controlCallback, then shows every bound value again. */
    void colorChanged (juce::Component* source, uint32_t colour) override;

    /** Sliders, then every chip that has a bound colour. */
    void update() override;

    SxControlChangedCallback* controlCallback = nullptr;

protected:
    /** A chip named name + suffix, white, showing (135, 206, 250) until the first update. */
    SxColorPicker* addChip (const juce::String& suffix, bool useDialogPanel, uint32_t* boundColour);
    void setChipColour (int index, uint32_t* boundColour) { chipColours.set (index, boundColour); }
    /** Who controlCallback hears: the compound, unless a compound passes the chip. */
    virtual juce::Component* reportedControl (SxColorPicker* chip) { juce::ignoreUnused (chip); return this; }

    juce::Array<SxColorPicker*> chips;
    juce::Array<uint32_t*> chipColours;
};

/** "Tone": a strength slider and a colour chip. */
class SxColorChipSelectionSlider : public SxColorChipCompound
{
public:
    SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                uint32_t* colourPointer, bool useDialogPanel);
    void setColorPointer (uint32_t* colour) { setChipColour (0, colour); }

    SxColorPicker* chip;
    juce::Label* label;
};

class SxColorChipDualSelectionSlider : public SxColorChipCompound
{
public:
    SxColorChipDualSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                    const juce::String& secondTitle, uint32_t* colourPointer, bool useDialogPanel);
    void setSliderEnabled (bool enabled) override;
    void setColorPointer (uint32_t* colour) { setChipColour (0, colour); }
    void setSecondValuePointer (float* value) { secondSlider->setValuePointer (value); }

    SxColorPicker* chip;
    SxSliderBase* secondSlider;
    juce::Label* secondLabel;
};

class SxTwoColorChipSelectionSlider : public SxColorChipCompound
{
public:
    SxTwoColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                   uint32_t* colourPointer, uint32_t* secondColourPointer, bool useDialogPanel);
    void setColorPointer (uint32_t* colour)       { setChipColour (0, colour); }
    void setSecondColorPointer (uint32_t* colour) { setChipColour (1, colour); }

    SxColorPicker* chip;
    SxColorPicker* secondChip;
};

class SxColorChipImageListSlider : public SxColorChipCompound
{
public:
    SxColorChipImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                uint32_t* colourPointer, const SxImageTable& table, bool useDialogPanel);
    virtual void selectByName (const juce::String& name);
    void setColorPointer (uint32_t* colour) { setChipColour (0, colour); }

    GenericImageList* picker;
    SxColorPicker* chip;

protected:
    juce::Component* reportedControl (SxColorPicker* reporting) override { return reporting; }
};

//==============================================================================
/** "Cloud Strength": a strength slider and a closed-button thumbnail picker named like the
    compound. With an empty title only the slider is built. */
class SxLabelImageListSlider : public SxMultiSliderCompound
{
public:
    SxLabelImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                            int imageCount, const uint8_t* const* imageData, const char* const* names, const int* imageSizes,
                            const juce::String& listTitle, bool fullWindowPanel, bool popoverMode,
                            const juce::String& contentBounds, bool numbersShown, bool markerShown);
    virtual void selectByName (const juce::String& name);

    /** The picker's update (nothing), the slider, then the selection by selectedNamePointer. */
    void update() override;

    GenericImageList* picker = nullptr;
    const juce::String* selectedNamePointer = nullptr;
    juce::Label* label = nullptr;
};

class SxLabelDualImageListSlider : public SxMultiSliderCompound,
                                   public SxColorPickerCallback
{
public:
    SxLabelDualImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                const SxImageTable& first, const SxImageTable& second, bool fullWindowPanel);
    virtual void selectFirstByName (const juce::String& name);
    virtual void selectSecondByName (const juce::String& name);
    void colorChanged (juce::Component*, uint32_t) override {}

    GenericImageList* firstPicker;
    GenericImageList* secondPicker;
    juce::Label* label;
};

class SxLabelImageListTwoSliders : public SxMultiSliderCompound
{
public:
    SxLabelImageListTwoSliders (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                const juce::String& secondTitle, const SxImageTable& table, bool fullWindowPanel);
    void setSliderEnabled (bool enabled) override;
    virtual void selectByName (const juce::String& name);
    void update() override;
    void setSecondValuePointer (float* value) { if (secondSlider != nullptr) secondSlider->setValuePointer (value); }

    GenericImageList* picker = nullptr;
    SxSliderBase* secondSlider = nullptr;
};
