/*
 * Builds compound slider rows that pair a slider with colour chips, image-list pickers or a second
 * slider, placing every child with bounds expressions of the form "left, top, right, bottom"
 * measured against its parent. Each chip is bound by index to a caller-owned packed colour:
 * colorChanged writes the picked colour there, tells the control callback, then update pulls every
 * slider and chip back from those values. Pickers take all their settings before rebuild is called
 * and before they are added as children. Each constructor sets listenerOrder to the sliders it
 * ends up with.
 */
#include "widgets/SxChipSliders.h"

#include "widgets/GenericImageList.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"

// Copies the table into the picker and fixes the closed-button layout (3 columns, 65-pixel tiles);
// the 50 x 50 size matches the picker bounds set by the callers below.
void configureCompoundPicker (GenericImageList& picker, const SxImageTable& table)
{
    picker.imageCount = table.count;
    picker.imageData = table.data;
    picker.names = table.names;
    picker.imageSizes = table.sizes;
    picker.columns = 3;
    picker.tileSize = 65;
    picker.closedButtonMode = true;
    picker.title = table.listTitle;
    picker.setSize (50, 50);
}

// Settings go in before rebuild, and the picker is added to parent only once it is built; the
// returned pointer is what callers use to place and select it.
GenericImageList* addCompoundPicker (juce::Component& parent, const SxImageTable& table, bool fullWindowPanel,
                                     bool popoverMode, const juce::String& contentBounds)
{
    auto* picker = new GenericImageList (fullWindowPanel, popoverMode, contentBounds, false);
    configureCompoundPicker (*picker, table);
    picker->rebuild();
    parent.addAndMakeVisible (picker);
    return picker;
}

namespace
{
    // Content bounds covering the whole parent: right edge at left + parent.width, bottom at top +
    // parent.height.
    const juce::String wholeParent ("0, 0, left + parent.width, top + parent.height");
}

//==============================================================================
SxColorPicker* SxColorChipCompound::addChip (const juce::String& suffix, bool useDialogPanel, uint32_t* boundColour)
{
    // The chip is given an initial packed colour; update later replaces it with the bound value
    // when that pointer is not null.
    auto* chip = new SxColorPicker (getName() + suffix, juce::Colours::white, juce::Colours::white, false, useDialogPanel);
    addAndMakeVisible (chip);
    chip->callback = this;
    chip->setColor (packColour (255, 135, 206, 250));
    // chips and chipColours are parallel: the chip at index i writes to the pointer at index i,
    // which may be null.
    chips.add (chip);
    chipColours.add (boundColour);
    return chip;
}

void SxColorChipCompound::colorChanged (juce::Component* source, uint32_t colour)
{
    // A source that is not one of this compound's chips gives index -1, and a chip bound to null
    // gives a null pointer; both end the call without writing or notifying.
    auto* chip = dynamic_cast<SxColorPicker*> (source);
    const int index = chips.indexOf (chip);
    uint32_t* bound = index >= 0 ? chipColours[index] : nullptr;
    if (bound == nullptr)
        return;

    *bound = colour;   // stored even when it is the colour already held
    // The callback hears the control reportedControl gives for the chip, not necessarily the chip
    // itself.
    if (controlCallback != nullptr)
        controlCallback->controlChanged (reportedControl (chip));
    update();
}

void SxColorChipCompound::update()
{
    // Every slider that is an SxSliderBase reloads from the model, then every chip with a bound
    // pointer shows that colour and repaints.
    for (auto* s : getSliders())
        if (auto* base = dynamic_cast<SxSliderBase*> (s))
            base->updateFromModel();
    for (int i = 0; i < chips.size(); ++i)
        if (auto* bound = chipColours[i])
        {
            chips[i]->setColor (*bound);
            chips[i]->repaint();
        }
}

//==============================================================================
SxColorChipSelectionSlider::SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& title, uint32_t* colourPointer, bool useDialogPanel)
    : SxColorChipCompound (name, popupParent)
{
    listenerOrder = { slider };
    // The row is 44 tall and full width; the chip expression puts it at x = width - 45, y 16, 44 x
    // 23, and the slider stops 50 pixels short of the right edge for it.
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 44");
    label = addTitleLabel (*this, "SxLabelSliderLabel", title);
    setBoundsExpression (*slider, "5, 10, left + parent.width - 5 - 50, top + 34");
    chip = addChip ("Color", useDialogPanel, colourPointer);
    setBoundsExpression (*chip, "parent.width - 1 - 44, 16, left + 44, top + 23");
}

SxColorChipDualSelectionSlider::SxColorChipDualSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                                                const juce::String& title, const juce::String& secondTitle,
                                                                uint32_t* colourPointer, bool useDialogPanel)
    : SxColorChipCompound (name, popupParent)
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 44");
    addTitleLabel (*this, "SxLabelSliderLabel", title);
    secondLabel = addTitleLabel (*this, "SxLabelTwoSlidersLabelSecondary", secondTitle);
    // With a compound width of 300: half = (300 - 50) / 2 = 125, so the first slider spans 5 to
    // 125, the second 130 to 245, the chip 250 to 294.
    setBoundsExpression (*secondLabel, "((parent.width - 5 - 45) / 2), 0, left + 190, top + 23");
    setBoundsExpression (*slider, "5, 10, left + ((parent.width - 5 - 45) / 2) - 5, top + 34");
    secondSlider = addFurtherSlider (*this, name, popupParent);
    setBoundsExpression (*secondSlider, "((parent.width - 5 - 45) / 2) + 5, 10, left + ((parent.width - 5 - 45) / 2) - 10, top + 34");
    chip = addChip ("Color", useDialogPanel, colourPointer);
    setBoundsExpression (*chip, "parent.width - 5 - 45, 16, left + 44, top + 23");
    // Set last, once secondSlider exists, so both sliders are listed in order.
    listenerOrder = { slider, secondSlider };
}

// Both sliders are enabled or disabled together; the chip is left as it is.
void SxColorChipDualSelectionSlider::setSliderEnabled (bool enabled)
{
    slider->setEnabledAndRestyle (enabled);
    secondSlider->setEnabledAndRestyle (enabled);
}

SxTwoColorChipSelectionSlider::SxTwoColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                                              const juce::String& title, uint32_t* colourPointer,
                                                              uint32_t* secondColourPointer, bool useDialogPanel)
    : SxColorChipCompound (name, popupParent)
{
    listenerOrder = { slider };
    setBoundsExpression (*this, "0, 0, left + parent.width - 5, top + 44");
    addTitleLabel (*this, "SxLabelSliderLabel", title);
    // With a row width of 300, the slider spans 5 to 190, the first chip 197 to 241 and the second
    // 251 to 295.
    setBoundsExpression (*slider, "5, 10, left + parent.width - 5 - 110, top + 34");
    chip = addChip ("Color", useDialogPanel, colourPointer);
    setBoundsExpression (*chip, "parent.width - 5 - 98, 12, left + 44, top + 23");
    secondChip = addChip ("Color2", useDialogPanel, secondColourPointer);
    setBoundsExpression (*secondChip, "parent.width - 5 - 44, 12, left + 44, top + 23");
}

SxColorChipImageListSlider::SxColorChipImageListSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& title, uint32_t* colourPointer,
                                                        const SxImageTable& table, bool useDialogPanel)
    : SxColorChipCompound (name, popupParent)
{
    listenerOrder = { slider };
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 60");
    // Title label moved to y 10 to sit above the slider, which starts at y 20 in this 60-tall row.
    addTitleLabel (*this, "SxLabelSliderLabel", title)->setTopLeftPosition (0, 10);
    setBoundsExpression (*slider, "5, 20, left + parent.width - 10 - 50 - 60 - 2, top + 34");
    chip = addChip ("Color", useDialogPanel, colourPointer);
    setBoundsExpression (*chip, "parent.width - 50 - 55, 25, left + 44, top + 23");
    // useDialogPanel is passed through as the picker's full-window-panel flag; the popover mode is
    // off.
    picker = addCompoundPicker (*this, table, useDialogPanel, false, wholeParent);
    setBoundsExpression (*picker, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

void SxColorChipImageListSlider::selectByName (const juce::String& name)
{
    // No null check: the constructor always creates picker.
    picker->selectByName (name);
}

//==============================================================================
SxLabelImageListSlider::SxLabelImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                                int imageCount, const uint8_t* const* imageData, const char* const* names,
                                                const int* imageSizes, const juce::String& listTitle, bool fullWindowPanel,
                                                bool popoverMode, const juce::String& contentBounds, bool numbersShown,
                                                bool markerShown)
    : SxMultiSliderCompound (name, popupParent)
{
    listenerOrder = { slider };
    // With an empty title the row gets no bounds, label or picker; selectByName and update check
    // picker for null because of this path.
    if (title.isEmpty())
        return;

    setBoundsExpression (*this, "0, 0, left + parent.width, top + 60");
    label = addTitleLabel (*this, "SxLabelImageListSliderLabel", title);
    label->setTopLeftPosition (0, 5);

    // The picker takes its settings before it is built.
    picker = new GenericImageList (fullWindowPanel, popoverMode, contentBounds, false);
    picker->imageCount = imageCount;
    picker->imageData = imageData;
    picker->names = names;
    picker->imageSizes = imageSizes;
    picker->columns = 3;
    picker->tileSize = 65;
    picker->closedButtonMode = true;
    picker->title = listTitle;
    picker->setName (name);
    picker->numbersShown = numbersShown;
    picker->markerShown = markerShown;
    picker->setSize (50, 50);
    picker->rebuild();
    addAndMakeVisible (picker);
    // Picker 50 x 50 at x = width - 51; the slider stops at width - 55, leaving a 4-pixel gap.
    setBoundsExpression (*picker, "parent.width - 50 - 1, 10, left + 50, top + 50");
    setBoundsExpression (*slider, "5, 18, left + parent.width - 50 - 10, top + 34");
}

void SxLabelImageListSlider::selectByName (const juce::String& name)
{
    if (picker != nullptr)
        picker->selectByName (name);
}

void SxLabelImageListSlider::update()
{
    if (picker != nullptr)
        picker->update();
    slider->updateFromModel();
    // Re-selects the picker entry whose name the pointer currently holds, after the slider has
    // reloaded.
    if (selectedNamePointer != nullptr)
        selectByName (juce::String (*selectedNamePointer));
}

SxLabelDualImageListSlider::SxLabelDualImageListSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& title, const SxImageTable& first,
                                                        const SxImageTable& second, bool fullWindowPanel)
    : SxMultiSliderCompound (name, popupParent)
{
    listenerOrder = { slider };
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 60");
    label = addTitleLabel (*this, "SxLabelSliderLabel", title);
    label->setTopLeftPosition (0, 10);
    // The slider ends at width - 127; the first picker takes width - 115 to width - 65 and the
    // second width - 55 to width - 5.
    setBoundsExpression (*slider, "5, 20, left + parent.width - 10 - 60 - 60 - 2, top + 34");
    firstPicker = addCompoundPicker (*this, first, fullWindowPanel, false, wholeParent);
    setBoundsExpression (*firstPicker, "parent.width - 50 - 65, 10, left + 50, top + 50");
    secondPicker = addCompoundPicker (*this, second, fullWindowPanel, false, wholeParent);
    setBoundsExpression (*secondPicker, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

// No null checks: the constructor always creates both pickers.
void SxLabelDualImageListSlider::selectFirstByName (const juce::String& name)  { firstPicker->selectByName (name); }
void SxLabelDualImageListSlider::selectSecondByName (const juce::String& name) { secondPicker->selectByName (name); }

SxLabelImageListTwoSliders::SxLabelImageListTwoSliders (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& title, const juce::String& secondTitle,
                                                        const SxImageTable& table, bool fullWindowPanel)
    : SxMultiSliderCompound (name, popupParent)
{
    listenerOrder = { slider };
    // An empty title skips the second slider and the picker, which is why the later methods test
    // them for null.
    if (title.isEmpty())
        return;

    setBoundsExpression (*this, "0, 0, left + parent.width - 5, top + 60");
    addTitleLabel (*this, "SxLabelImageListTwoSlidersLabel", title)->setTopLeftPosition (0, 5);
    auto* second = addTitleLabel (*this, "SxLabelImageListTwoSlidersLabelSecondary", secondTitle);
    // For a compound width of 300: second title at x 115; first slider 5 to 124, second slider 124
    // to 248, picker 249 to 299.
    setBoundsExpression (*second, "(parent.width / 2) - 30 - 5, 5, left + 190, top + 23");
    secondSlider = addFurtherSlider (*this, name, popupParent);
    picker = addCompoundPicker (*this, table, fullWindowPanel, false, wholeParent);
    picker->setName (name);
    setBoundsExpression (*picker, "parent.width - 50 - 1, 7, left + 50, top + 50");
    setBoundsExpression (*slider, "5, 22, left + (parent.width / 2) - 26 - 5, top + 30");
    setBoundsExpression (*secondSlider, "(parent.width / 2) - 26, 22, left + (parent.width/2) - 26, top + 30");
    // Replaces the one-slider order set above once the second slider exists.
    listenerOrder = { slider, secondSlider };
}

void SxLabelImageListTwoSliders::setSliderEnabled (bool enabled)
{
    slider->setEnabledAndRestyle (enabled);
    if (secondSlider != nullptr)
        secondSlider->setEnabledAndRestyle (enabled);
}

void SxLabelImageListTwoSliders::selectByName (const juce::String& name)
{
    if (picker != nullptr)
        picker->selectByName (name);
}

// Only the sliders reload from the model; the picker's selection is left unchanged.
void SxLabelImageListTwoSliders::update()
{
    slider->updateFromModel();
    if (secondSlider != nullptr)
        secondSlider->updateFromModel();
}
