/*
 * Builds the caption-and-thumbnail-picker rows as children of each compound, placing every child
 * with a bounds expression relative to its parent. Each constructor first sets its own bounds to
 * the parent's full width and 60 pixels high, then adds its captions through addCaption and its
 * pickers through addPicker, which configures, rebuilds and shows each picker. The dual rows share
 * their first caption, second caption and first picker through addDualRow, so only the second
 * picker differs between them. The select and update methods only forward to the pickers built
 * here, so the constructors must have run first.
 */
#include "widgets/SxImageListCompounds.h"

#include "widgets/GenericImageList.h"
#include "widgets/SxBounds.h"
#include "widgets/SxChipSliders.h"
#include "widgets/SxColorPickerCompounds.h"
#include "widgets/SxColorPickers.h"
#include "widgets/SxImageListVariants.h"
#include "widgets/SxLabel.h"

namespace
{
    // Creates a caption of the given label type with the shared 12-point near-white style and adds
    // it to parent; the caller keeps the returned pointer, while parent holds it as a child.
    template <typename LabelType>
    LabelType* addCaption (juce::Component& parent, const juce::String& text, juce::Justification justification,
                           const juce::String& bounds)
    {
        auto* label = new LabelType ("SxLabelSliderLabel", text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        // The caption takes no mouse clicks, either for itself or for its children, so clicks on
        // its area go to whatever lies beneath it.
        label->setInterceptsMouseClicks (false, false);
        label->setJustificationType (justification);
        parent.addAndMakeVisible (label);
        // Bounds are set after the label is added, so that expressions naming parent resolve
        // against the row.
        setBoundsExpression (*label, bounds);
        return label;
    }

    /** Configures, builds and adds a compound's picker (3 columns, 50 x 50, closed button). */
    template <typename PickerType>
    PickerType* addPicker (juce::Component& parent, PickerType* picker, int count, const uint8_t* const* data,
                           const char* const* names, const int* sizes, const juce::String& title)
    {
        configureCompoundPicker (*picker, { count, data, names, sizes, title });
        // rebuild follows configureCompoundPicker so that it builds from the count, data, names,
        // sizes and title just set.
        picker->rebuild();
        parent.addAndMakeVisible (picker);
        return picker;
    }

    // With a 400 by 60 row, the caption spans x 180 to 330 and y 25 to 48, which leaves 15 pixels
    // before rightPicker's left edge at 345.
    const char* const singleCaption = "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23";
    const char* const rightPicker = "parent.width - 50 - 5, 10, left + 50, top + 50";
    const char* const firstDualCaption = "2, (parent.height / 2) - 5, left + 190, top + 23";
    // With a width of 400, this caption spans x 270 to 338, right-justified just left of a picker
    // at 345.
    const char* const secondDualCaption = "parent.width - 50 - 80, (parent.height / 2) - 5, left + 68, top + 23";

    /** The two captions of a dual row and its first picker, named name, placed after the
        first caption's text. */
    GenericImageList* addDualRow (juce::Component& row, SxLabel*& firstLabel, SxLabel*& secondLabel,
                                  const juce::String& name, const juce::String& caption1, const juce::String& caption2,
                                  int count, const uint8_t* const* data, const char* const* names, const int* sizes,
                                  const juce::String& title, bool fullWindowPanel, bool popoverMode,
                                  const juce::String& contentBounds)
    {
        // Sets the row to the full width and 60 pixels high, the same as the single-picker
        // compounds.
        setBoundsExpression (row, "0, 0, left + parent.width, top + 60");
        firstLabel = addCaption<SxLabel> (row, caption1, juce::Justification::left, firstDualCaption);
        secondLabel = addCaption<SxLabel> (row, caption2, juce::Justification::right, secondDualCaption);
        auto* first = new GenericImageList (fullWindowPanel, popoverMode, contentBounds, false);
        first->setName (name);
        addPicker (row, first, count, data, names, sizes, title);
        // Placed after the caption exists, because its text width sets x; a text width of 100
        // gives "100 + 20, 10, left + 50, top + 50", so the picker starts 20 pixels after the
        // caption's text.
        setBoundsExpression (*first, formatBounds ("%d + 20, 10, left + 50, top + 50", firstLabel->getTextWidth()));
        return first;
    }
}

//==============================================================================
SxLabelImageList::SxLabelImageList (const juce::String& name, const juce::String& caption, int imageCount,
                                    const uint8_t* const* imageData, const char* const* names, const int* imageSizes,
                                    const juce::String& title, bool fullWindowPanel, bool popoverMode,
                                    const juce::String& contentBounds, bool numbersShown, bool markerShown)
    : SxComponent ({})
{
    // Sizes the compound before any child is added, so the children's parent-relative expressions
    // have a row to measure.
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 60");
    label = addCaption<juce::Label> (*this, caption, juce::Justification::right, singleCaption);
    auto* list = new GenericImageList (fullWindowPanel, popoverMode, contentBounds, false);
    list->setName (name);
    // Both flags are set on the list before addPicker configures and rebuilds it.
    list->numbersShown = numbersShown;
    list->markerShown = markerShown;
    picker = addPicker (*this, list, imageCount, imageData, names, imageSizes, title);
    setBoundsExpression (*picker, rightPicker);
}

// Forwards to the one picker; it assumes the constructor has set picker.
void SxLabelImageList::setSelectedIndex (int index)             { picker->setSelectedIndex (index); }
void SxLabelImageList::selectByName (const juce::String& name)  { picker->selectByName (name); }

//==============================================================================
SxLabelImageListWithColorPickerInImageList::SxLabelImageListWithColorPickerInImageList (
    const juce::String&, const juce::String& caption, const juce::String& colourCaption, uint32_t* colour, int imageCount,
    const uint8_t* const* imageData, const char* const* names, const int* imageSizes, const juce::String& title,
    bool fullWindowPanel, bool popoverMode, const juce::String& contentBounds)
    : SxComponent ({})
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 60");
    label = addCaption<juce::Label> (*this, caption, juce::Justification::right, singleCaption);
    // The colour picker image list is built with an empty name, and the colour pointer is passed
    // straight through to it.
    picker = addPicker (*this, new SxColorPickerImageList ({}, colourCaption, colour, fullWindowPanel, popoverMode, contentBounds),
                        imageCount, imageData, names, imageSizes, title);
    setBoundsExpression (*picker, rightPicker);
}

void SxLabelImageListWithColorPickerInImageList::setAlphaShown (bool shown)
{
    alphaShown = shown;
    // getColorPicker may return null; alphaShown is still stored then, and nothing else changes.
    if (auto* colourPicker = picker->getColorPicker())
        colourPicker->getPicker()->setUseAlpha (shown);
}

void SxLabelImageListWithColorPickerInImageList::setSelectedIndex (int index)            { picker->setSelectedIndex (index); }
void SxLabelImageListWithColorPickerInImageList::selectByName (const juce::String& name) { picker->selectByName (name); }

//==============================================================================
SxLabelDualImageList::SxLabelDualImageList (const juce::String& name,
                                            const juce::String& caption1, int count1, const uint8_t* const* data1,
                                            const char* const* names1, const int* sizes1, const juce::String& title1,
                                            const juce::String& caption2, int count2, const uint8_t* const* data2,
                                            const char* const* names2, const int* sizes2, const juce::String& title2,
                                            bool fullWindowPanel, bool popoverMode, const juce::String& contentBounds)
    : SxComponent ({})
{
    // addDualRow fills firstLabel and secondLabel through its reference parameters and returns the
    // first picker, named name.
    firstPicker = addDualRow (*this, firstLabel, secondLabel, name, caption1, caption2, count1, data1, names1, sizes1, title1,
                              fullWindowPanel, popoverMode, contentBounds);

    auto* second = new GenericImageList (fullWindowPanel, popoverMode, contentBounds, false);
    // The second list takes title1 as its component name, while title2 is what addPicker gives it
    // as its shown title.
    second->setName (title1);
    secondPicker = addPicker (*this, second, count2, data2, names2, sizes2, title2);
    // Sits one pixel from the right edge: with a width of 400, x is 349.
    setBoundsExpression (*secondPicker, "parent.width - 50 - 1, 10, left + 50, top + 50");
}

void SxLabelDualImageList::selectFirstByName (const juce::String& name)  { firstPicker->selectByName (name); }
void SxLabelDualImageList::selectSecondByName (const juce::String& name) { secondPicker->selectByName (name); }

//==============================================================================
SxMobileLabelDualImageListColorPicker::SxMobileLabelDualImageListColorPicker (
    const juce::String& name, const juce::String& caption1, int count1, const uint8_t* const* data1, const char* const* names1,
    const int* sizes1, const juce::String& title1, const juce::String& caption2, int count2, const uint8_t* const* data2,
    const char* const* names2, const int* sizes2, const juce::String& title2, const juce::String& colourCaption,
    uint32_t* colour, bool fullWindowPanel, bool popoverMode, const juce::String& contentBounds)
    : SxComponent ({})
{
    // Same shared row as the dual list, so the two compounds differ only in their second picker.
    firstPicker = addDualRow (*this, firstLabel, secondLabel, name, caption1, caption2, count1, data1, names1, sizes1, title1,
                              fullWindowPanel, popoverMode, contentBounds);

    // The second picker is a colour picker image list bound to the caller's colour pointer and
    // named with title2.
    auto* second = new SxColorPickerImageList ({}, colourCaption, colour, fullWindowPanel, popoverMode, contentBounds);
    second->setName (title2);
    secondPicker = addPicker (*this, second, count2, data2, names2, sizes2, title2);
    setBoundsExpression (*secondPicker, formatBounds ("(parent.width - 50 - 80) + %d + 20, 10, left + 50, top + 50",
                                                      secondLabel->getTextWidth()));
    setBoundsExpression (*secondPicker, rightPicker);
}

void SxMobileLabelDualImageListColorPicker::selectFirstByName (const juce::String& name)  { firstPicker->selectByName (name); }
void SxMobileLabelDualImageListColorPicker::selectSecondByName (const juce::String& name) { secondPicker->selectByName (name); }

void SxMobileLabelDualImageListColorPicker::update()
{
    // Guards against a picker that has no colour picker; otherwise that colour picker re-reads its
    // colour.
    if (auto* colourPicker = secondPicker->getColorPicker())
        colourPicker->update();
}
