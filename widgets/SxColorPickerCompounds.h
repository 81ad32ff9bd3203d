#pragma once

#include "widgets/KitCallbacks.h"
#include "widgets/SxColorPickers.h"
#include "widgets/SxComponent.h"

#include <array>
#include <cstdint>

/* Hosts that bind colour pickers to packed colours (bytes alpha, red, green, blue) of the
   model. A reported colour that differs from the bound one is stored, the host's callback
   hears the host, and every bound colour is shown again; an equal one changes nothing. */

/** The base of the picker hosts. */
class SxColorPickerHost : public SxComponent,
                          public juce::Button::Listener,
                          public SxColorPickerCallback
{
public:
    explicit SxColorPickerHost (const juce::String& name) : SxComponent (name) {}

    void buttonClicked (juce::Button*) override {}
    void colorChanged (juce::Component* source, uint32_t colour) override;

    /** Shows every bound colour (a host with no pointer for a picker leaves it as it is). */
    void update() override;

    SxColorPickerCallback* callback = nullptr;
    juce::Array<SxColorPicker*> pickers;
    juce::Array<uint32_t*> boundColours;

protected:
    /** Makes a picker named name + "Color" reporting to this host and adds it. */
    SxColorPicker* addPicker (const juce::String& pickerName, bool useDialogPanel);
    /** The row hosts run their callback even for a source that is none of their pickers. */
    bool tellForUnknownSource = false;
};

/** One bare picker filling the host. */
class SxColorPickerStandAlone : public SxColorPickerHost
{
public:
    SxColorPickerStandAlone (const juce::String& name, const juce::String& text, uint32_t* boundColour, bool useDialogPanel);
    void setBoundColor (uint32_t* colour) { boundColours.set (0, colour); }
};

/** A right-aligned label and one picker (23 x 23, or 50 x 50 when large). */
class SxLabelColorPicker : public SxColorPickerHost
{
public:
    SxLabelColorPicker (const juce::String& name, const juce::String& labelText, uint32_t* boundColour,
                        bool large, bool useDialogPanel);
    void setBoundColor (uint32_t* colour) { boundColours.set (0, colour); }

    SxColorPicker* getPicker() const noexcept { return pickers[0]; }
    juce::Label* label;
};

/** A label over a row of n pickers placed by resized. */
class SxLabelRowColorPickers : public SxColorPickerHost
{
public:
    void resized() override;
    juce::Label* label;

protected:
    SxLabelRowColorPickers (const juce::String& name, const juce::String& labelText, const juce::String& labelName,
                            const juce::String& ownBounds, std::initializer_list<uint32_t*> colours, bool useDialogPanel);

    /** x of control i for a row width of w. */
    virtual int controlX (int i, int w) const = 0;
};

class SxLabelFiveColorPickers : public SxLabelRowColorPickers
{
public:
    SxLabelFiveColorPickers (const juce::String& name, const juce::String& labelText, uint32_t* c1, uint32_t* c2,
                             uint32_t* c3, uint32_t* c4, uint32_t* c5, bool useDialogPanel);
    void setBoundColor1 (uint32_t* c) { boundColours.set (0, c); }
    void setBoundColor2 (uint32_t* c) { boundColours.set (1, c); }
    void setBoundColor3 (uint32_t* c) { boundColours.set (2, c); }
    void setBoundColor4 (uint32_t* c) { boundColours.set (3, c); }
    void setBoundColor5 (uint32_t* c) { boundColours.set (4, c); }

protected:
    int controlX (int i, int w) const override;
};

class SxLabelSixColorPickers : public SxLabelRowColorPickers
{
public:
    SxLabelSixColorPickers (const juce::String& name, const juce::String& labelText, uint32_t* c1, uint32_t* c2,
                            uint32_t* c3, uint32_t* c4, uint32_t* c5, uint32_t* c6, bool useDialogPanel);
    void setBoundColor1 (uint32_t* c) { boundColours.set (0, c); }
    void setBoundColor2 (uint32_t* c) { boundColours.set (1, c); }
    void setBoundColor3 (uint32_t* c) { boundColours.set (2, c); }
    void setBoundColor4 (uint32_t* c) { boundColours.set (3, c); }
    void setBoundColor5 (uint32_t* c) { boundColours.set (4, c); }
    void setBoundColor6 (uint32_t* c) { boundColours.set (5, c); }
    void setPickerTooltips (const juce::String& text);

protected:
    int controlX (int i, int w) const override;
};

/** A label over seven plain swatch buttons whose clicks go to controlCallback. */
class SxLabelSevenColorButton : public SxComponent,
                                public juce::Button::Listener
{
public:
    /** colours: seven consecutive packed colours, read once. */
    SxLabelSevenColorButton (const juce::String& name, const juce::String& labelText, const uint32_t* const* colours);

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void setButtonTooltip (const juce::String& text);

    SxControlChangedCallback* controlCallback = nullptr;
    std::array<SxColorButton*, 7> buttons {};
    juce::Label* label;
};
