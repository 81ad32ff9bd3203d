/*
 * Binds colour pickers to packed colours of the model and lays them out in rows. Each host's
 * addPicker makes a picker that reports back to the host and appends it to pickers, while the
 * constructor appends the matching entry to boundColours, so the two arrays share indexes. A
 * picker's report goes through colorChanged, which stores a differing colour at its bound pointer,
 * tells the host's callback with the host as source, then calls update to show every bound colour
 * again. Row hosts place their pickers in resized through controlX; the seven-button row forwards
 * clicks and binds no colours.
 */
#include "widgets/SxColorPickerCompounds.h"

#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"

namespace
{
    constexpr uint32_t skyBlue = packColour (255, 135, 206, 250);
}

//==============================================================================
SxColorPicker* SxColorPickerHost::addPicker (const juce::String& pickerName, bool useDialogPanel)
{
    // Starts white; each constructor then sets the shown colour from the bound pointer or from
    // skyBlue.
    auto* picker = new SxColorPicker (pickerName + "Color", juce::Colours::white, juce::Colours::white, false, useDialogPanel);
    addAndMakeVisible (picker);
    picker->callback = this;
    pickers.add (picker);
    return picker;
}

void SxColorPickerHost::colorChanged (juce::Component* source, uint32_t colour)
{
    // A source that is not one of this host's pickers, or not a picker at all, gives index -1 and
    // so no bound pointer.
    const int index = pickers.indexOf (dynamic_cast<SxColorPicker*> (source));
    uint32_t* bound = index >= 0 ? boundColours[index] : nullptr;

    // Unbound or unknown sources stop here unless tellForUnknownSource is set, as in the row
    // hosts, which pass the colour on without storing it.
    if (bound == nullptr && ! tellForUnknownSource)
        return;
    if (bound != nullptr)
    {
        // An equal colour returns before the callback and update, so a picker re-reporting its
        // colour on close triggers nothing.
        if (*bound == colour)
            return;
        *bound = colour;
    }

    // The callback hears the host, not the picker, as source.
    if (callback != nullptr)
        callback->colorChanged (this, colour);
    update();
}

void SxColorPickerHost::update()
{
    // Reads boundColours by picker index, which holds because every constructor adds one bound
    // entry per picker, null entries included.
    for (int i = 0; i < pickers.size(); ++i)
        if (auto* bound = boundColours[i])
        {
            pickers[i]->setColor (*bound);
            pickers[i]->repaint();
        }
}

//==============================================================================
SxColorPickerStandAlone::SxColorPickerStandAlone (const juce::String& name, const juce::String&, uint32_t* bound, bool dialog)
    : SxColorPickerHost ({})
{
    // Both the host and its single picker fill their parent.
    const juce::String whole ("0, 0, left + parent.width, top + parent.height");
    setBoundsExpression (*this, whole);
    auto* picker = addPicker (name, dialog);
    setBoundsExpression (*picker, whole);
    // This is entry 0, which setBoundColor replaces later; a null pointer leaves the picker white.
    boundColours.add (bound);
    if (bound != nullptr)
        picker->setColor (*bound);
}

SxLabelColorPicker::SxLabelColorPicker (const juce::String& name, const juce::String& text, uint32_t* bound,
                                        bool large, bool dialog)
    : SxColorPickerHost (name)
{
    // Large hosts are 60 high with a 50 x 50 picker at y 10; small ones are 35 high with a 23 x 23
    // picker at the top.
    setBoundsExpression (*this, large ? "0, 0, left + parent.width, top + 60" : "0, 0, left + parent.width, top + 35");

    label = makeKitCaption ("SxLabelColorPickerLabel", text, juce::Justification::right);
    addAndMakeVisible (label);
    // In the small case the 190-wide label ends at parent.width - 27, three pixels left of the
    // picker at parent.width - 24; in the large case it ends nine pixels left of the picker.
    setBoundsExpression (*label, large ? "parent.width - 50 - 10 - 150, (parent.height / 2) - 5, left + 150, top + 23"
                                       : "parent.width - (23  - 1) - 5 - 190, 0, left + 190, top + 23");

    auto* picker = addPicker (name, dialog);
    setBoundsExpression (*picker, large ? "parent.width - 50 - 1, 10, left + 50, top + 50"
                                        : "parent.width - 23 - 1, 0, left + 23, top + 23");
    boundColours.add (bound);
    if (bound != nullptr)
        picker->setColor (*bound);
}

//==============================================================================
SxLabelRowColorPickers::SxLabelRowColorPickers (const juce::String& name, const juce::String& text, const juce::String& labelName,
                                                const juce::String& ownBounds, std::initializer_list<uint32_t*> colours,
                                                bool dialog)
    : SxColorPickerHost (name)
{
    tellForUnknownSource = true;
    setBoundsExpression (*this, ownBounds);
    label = makeKitCaption (labelName, text, juce::Justification::left);
    addAndMakeVisible (label);
    label->setTopLeftPosition (0, 0);
    for (auto* c : colours)
    {
        // Every picker starts at skyBlue and keeps it until update finds a bound colour; a null
        // entry never overwrites it.
        addPicker (name, dialog)->setColor (skyBlue);
        boundColours.add (c);
    }
    // If the width is still 0 here, resized returns early and the layout waits for the next
    // resize.
    resized();
}

void SxLabelRowColorPickers::resized()
{
    const int w = getWidth();
    if (pickers.isEmpty() || w == 0)
        return;
    // Each picker is 23 x 23 at y 25, below the label at 0, 0; only x comes from the subclass.
    for (int i = 0; i < pickers.size(); ++i)
        pickers[i]->setBounds (controlX (i, w), 25, 23, 23);
}

SxLabelFiveColorPickers::SxLabelFiveColorPickers (const juce::String& name, const juce::String& text, uint32_t* c1, uint32_t* c2,
                                                  uint32_t* c3, uint32_t* c4, uint32_t* c5, bool dialog)
    : SxLabelRowColorPickers (name, text, "SxLabelFiveColorPickersLabel", "0, 0, left + parent.width - 10, top + 50",
                              { c1, c2, c3, c4, c5 }, dialog)
{
}

int SxLabelFiveColorPickers::controlX (int i, int w) const
{
    // b is the gap shared out over four steps; for w = 525, b = 100 and the pickers sit at x 11,
    // 133, 255, 377 and 499.
    const int b = (w - 125) / 4;
    return i * b + 11 + 22 * i;
}

SxLabelSixColorPickers::SxLabelSixColorPickers (const juce::String& name, const juce::String& text, uint32_t* c1, uint32_t* c2,
                                                uint32_t* c3, uint32_t* c4, uint32_t* c5, uint32_t* c6, bool dialog)
    : SxLabelRowColorPickers (name, text, "SxLabelFiveColorPickersLabel", "0, 0, left + parent.width - 6, top + 50",
                              { c1, c2, c3, c4, c5, c6 }, dialog)
{
}

int SxLabelSixColorPickers::controlX (int i, int w) const
{
    // The first five step by b + 23 from 11 and the sixth sits at 5b + 124; for w = 648, b = 100
    // gives 11, 134, 257, 380, 503 and 624.
    const int b = (w - 148) / 5;
    return i == 5 ? 5 * b + 124 : i * b + 11 + 23 * i;
}

void SxLabelSixColorPickers::setPickerTooltips (const juce::String& text)
{
    for (auto* p : pickers)
        p->setTooltip (text);
}

//==============================================================================
SxLabelSevenColorButton::SxLabelSevenColorButton (const juce::String& name, const juce::String& text, const uint32_t* const* colours)
    : SxComponent (name)
{
    setBoundsExpression (*this, "0, 0, left + parent.width - 10, top + 50");
    label = makeKitCaption ("SxLabelSevenColorButtonsLabel", text, juce::Justification::left);
    addAndMakeVisible (label);
    label->setTopLeftPosition (0, 0);
    for (int i = 0; i < 7; ++i)
    {
        // A null at either level of colours makes every button white.
        const auto c = colours != nullptr && *colours != nullptr ? colourFromPacked ((*colours)[i]) : juce::Colours::white;
        // Buttons are named name followed by their index 0 to 6, with a black second colour and a
        // frame.
        buttons[(size_t) i] = new SxColorButton (name + juce::String (i), c, juce::Colours::black, true);
        addAndMakeVisible (buttons[(size_t) i]);
        buttons[(size_t) i]->addListener (this);
    }
    resized();
}

void SxLabelSevenColorButton::resized()
{
    const int w = getWidth();
    // Skips layout before the buttons exist or while the width is 0.
    if (buttons[0] == nullptr || w == 0)
        return;
    // For w = 771, b = 100 and the buttons step by 123 from x 11, so the seventh starts at 749.
    const int b = (w - 171) / 6;
    for (int i = 0; i < 7; ++i)
        buttons[(size_t) i]->setBounds (i * b + 11 + 23 * i, 25, 23, 23);
}

void SxLabelSevenColorButton::buttonClicked (juce::Button* button)
{
    // The clicked button itself is passed, so the receiver tells the seven apart by pointer or
    // name.
    if (controlCallback != nullptr)
        controlCallback->controlChanged (button);
}

void SxLabelSevenColorButton::setButtonTooltip (const juce::String& text)
{
    // Only the first of the seven buttons gets the tooltip.
    buttons[0]->setTooltip (text);
}
