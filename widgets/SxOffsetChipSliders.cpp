/*
 * Builds four compound controls, each pairing a strength slider with an offset knob, colour chips
 * or an image-list picker. Each constructor places its children with bounds expressions, relative
 * to the compound or to siblings named by component ID. Each update() refreshes the compound's own
 * extra parts, either after the base update or in place of it. The dual-chip variant sends each
 * chip's colour to one of two bound colours, chosen by the chip's name.
 */
#include "widgets/SxOffsetChipSliders.h"

#include "widgets/SxBounds.h"
#include "widgets/SxImageListVariants.h"
#include "widgets/SxOffsetControl.h"

namespace
{
    /** The offset knob of a compound: named name + "Blue", sized to the compound, its angle
        bubble shown in popupParent. */
    SxOffsetControl* addOffsetControl (juce::Component& compound, juce::Component* popupParent)
    {
        auto* control = new SxOffsetControl (compound.getName() + "Blue");
        // This is only a starting size; both callers then give the knob a bounds expression.
        control->setSize (compound.getWidth(), compound.getHeight());
        control->showPopup = true;
        control->popupParent = popupParent;
        compound.addAndMakeVisible (control);
        return control;
    }
}

//==============================================================================
SxLabelSliderColorPickerRoundSlider::SxLabelSliderColorPickerRoundSlider (const juce::String& name, juce::Component* popupParent,
                                                                          const juce::String& title, uint32_t* colourPointer,
                                                                          bool useDialogPanel)
    : SxColorChipCompound (name, popupParent)
{
    listenerOrder = { slider };
    // For a 300-pixel parent, the compound is 295 wide and 51 tall.
    setBoundsExpression (*this, "0, 0, left + parent.width - 5, top + 51");
    label = addTitleLabel (*this, "SxLabelSliderLabel", title);
    offsetControl = addOffsetControl (*this, popupParent);
    // With the compound 295 wide, the knob covers x 186 to 240 and the chip 245 to 289. The
    // slider's right edge is 5 + 295 - 115 = 185, just left of the knob.
    setBoundsExpression (*offsetControl, "parent.width - 54 - 55, 0, left + 54, top + 54");
    setBoundsExpression (*slider, "5, 21, left + parent.width - 10 - 50 - 55, top + 20");
    chip = addChip ("Color", useDialogPanel, colourPointer);
    setBoundsExpression (*chip, "parent.width - 50, 17, left + 44, top + 23");
}

void SxLabelSliderColorPickerRoundSlider::update()
{
    SxColorChipCompound::update();
    offsetControl->update();
}

//==============================================================================
SxLabelSliderDualColorPickerRoundSlider::SxLabelSliderDualColorPickerRoundSlider (const juce::String& name, juce::Component* popupParent,
                                                                                  const juce::String& title, uint32_t* colourPointer,
                                                                                  uint32_t* secondColourPointer, bool useDialogPanel)
    : SxColorChipCompound (name, popupParent)
{
    listenerOrder = { slider };
    setBoundsExpression (*this, "0, 0, left + parent.width - 5, top + 51");
    label = addTitleLabel (*this, "SxLabelSliderLabel", title);
    // Each ID is set before a sibling's expression names it (slider, rotarySlider, colorPicker),
    // so the reference can be resolved when that expression is applied.
    slider->setComponentID ("slider");
    // With the compound 295 wide, the row is: slider 5 to 137, knob 142 to 196, first chip 201 to
    // 245, second chip 250 to 294.
    setBoundsExpression (*slider, "5, 21, left + parent.width - 163, top + 20");
    offsetControl = addOffsetControl (*this, popupParent);
    offsetControl->setComponentID ("rotarySlider");
    setBoundsExpression (*offsetControl, "slider.right + 5, 0, left + 54, top + 54");
    chip = addChip ("Color", useDialogPanel, colourPointer);
    chip->setComponentID ("colorPicker");
    setBoundsExpression (*chip, "rotarySlider.right + 5, 17, left + 44, top + 23");
    secondChip = addChip ("Color2", useDialogPanel, secondColourPointer);
    setBoundsExpression (*secondChip, "colorPicker.right + 5, 17, left + 44, top + 23");
}

void SxLabelSliderDualColorPickerRoundSlider::colorChanged (juce::Component* source, uint32_t colour)
{
    const auto name = source != nullptr ? source->getName() : juce::String();
    // "color2" is tested first because a name containing it also contains "color". A null source
    // gives an empty name, which matches neither, so nothing is written.
    uint32_t* bound = name.containsIgnoreCase ("color2") ? chipColours[1]
                    : name.containsIgnoreCase ("color")  ? chipColours[0] : nullptr;
    if (bound == nullptr)
        return;
    *bound = colour;
    // The bound colour is written before the callback, so a callback that reads it sees the new
    // value.
    if (controlCallback != nullptr)
        controlCallback->controlChanged (source);
    // Refreshes the slider, both chips and the knob from their bound variables.
    update();
}

void SxLabelSliderDualColorPickerRoundSlider::update()
{
    SxColorChipCompound::update();
    offsetControl->update();
}

//==============================================================================
SxLabelMultiSelectionImageListSlider::SxLabelMultiSelectionImageListSlider (
    const juce::String& name, juce::Component* popupParent, const juce::String& title, int imageCount,
    const uint8_t* const* imageData, const char* const* names, const int* imageSizes, const juce::String& listTitle,
    bool fullWindowPanel, bool popoverMode, const juce::String& contentBounds, bool numbersShown, bool markerShown)
    : SxMultiSliderCompound (name, popupParent)
{
    listenerOrder = { slider };
    // With an empty title, label and picker stay null, which is why selectByName and update check
    // the picker.
    if (title.isEmpty())
        return;

    setBoundsExpression (*this, "0, 0, left + parent.width, top + 60");
    label = addTitleLabel (*this, "SxLabelImageListSliderLabel", title);
    label->setTopLeftPosition (0, 5);
    picker = new MultiSelectionImageList (name, fullWindowPanel, popoverMode, contentBounds);
    configureCompoundPicker (*picker, { imageCount, imageData, names, imageSizes, listTitle });
    picker->setName (name);
    picker->numbersShown = numbersShown;
    picker->markerShown = markerShown;
    picker->rebuild();
    addAndMakeVisible (picker);
    // For a 300-pixel parent, the picker covers x 249 to 299 and the slider x 5 to 245.
    setBoundsExpression (*picker, "parent.width - 50 - 1, 10, left + 50, top + 50");
    setBoundsExpression (*slider, "5, 18, left + parent.width - 50 - 10, top + 34");
}

void SxLabelMultiSelectionImageListSlider::selectByName (const juce::String& name)
{
    if (picker != nullptr)
        picker->selectByName (name);
}

void SxLabelMultiSelectionImageListSlider::update()
{
    if (picker != nullptr)
        picker->update();
    // The base update is not called here; the picker is refreshed first, then the slider re-reads
    // the model.
    slider->updateFromModel();
}

//==============================================================================
SxLabelImageListSliderWithColorPickerInImageList::SxLabelImageListSliderWithColorPickerInImageList (
    const juce::String& name, juce::Component* popupParent, const juce::String& title, const juce::String& colourText,
    uint32_t* colourPointer, int imageCount, const uint8_t* const* imageData, const char* const* names, const int* imageSizes,
    const juce::String& listTitle, bool fullWindowPanel, bool popoverMode, const juce::String& contentBounds)
    : SxMultiSliderCompound (name, popupParent)
{
    listenerOrder = { slider };
    if (title.isEmpty())
        return;

    setBoundsExpression (*this, "0, 0, left + parent.width-5, top + 60");
    label = addTitleLabel (*this, "SxLabelImageListSliderWithColorPickerInImageListLabel", title);
    label->setTopLeftPosition (0, 5);
    // The picker is constructed with the list title as its name and is renamed to the compound's
    // name below.
    picker = new SxColorPickerImageList (listTitle, colourText, colourPointer, fullWindowPanel, popoverMode, contentBounds);
    configureCompoundPicker (*picker, { imageCount, imageData, names, imageSizes, listTitle });
    picker->setName (name);
    picker->rebuild();
    addAndMakeVisible (picker);
    // For a 300-pixel parent, the compound is 295 wide, the picker covers x 240 to 290 and the
    // slider x 5 to 235.
    setBoundsExpression (*picker, "parent.width - 50 - 5, 10, left + 50, top + 50");
    setBoundsExpression (*slider, "5, 18, left + parent.width - 50 - 15, top + 34");
}

void SxLabelImageListSliderWithColorPickerInImageList::selectByName (const juce::String& name)
{
    if (picker != nullptr)
        picker->selectByName (name);
}

void SxLabelImageListSliderWithColorPickerInImageList::update()
{
    if (picker != nullptr)
        picker->update();
    // As in the multi-selection variant, the picker is refreshed before the slider, with no base
    // update.
    slider->updateFromModel();
}
