#pragma once

#include "widgets/KitCallbacks.h"
#include "widgets/SxUpdateComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdint>
#include <memory>

class SxCallOutBox;
class SxDialogPanelComponent;

/** A packed colour (bytes alpha, red, green, blue) of a framework colour. */
uint32_t packedFromColour (juce::Colour colour) noexcept;

//==============================================================================
/** The framework's colour selector in the kit's style: edge gap 4, a gap of 7 around the
    colour space, editable 40 x 20 value boxes left of the sliders, the sliders named "Red",
    "Green", "Blue" and "Alpha" (the names are their captions), the shared slider look.
    The framework fixes the sections at construction, so a change of sections needs a new
    selector. */
class SxColorSelector : public juce::ColourSelector
{
public:
    explicit SxColorSelector (int sectionFlags);
    ~SxColorSelector() override;

    /** The four sliders in the order red, green, blue, alpha (null where there are fewer). */
    juce::Slider* getChannelSlider (int index) const;
};

//==============================================================================
/** A colour swatch that opens a colour selector when clicked: the bare selector in a call-out
    box, or a "Select Color" dialog panel with a "Done" button (filling a main component 320
    wide or less, otherwise in a 320 x 480 call-out box). Reports go to callback as packed
    colours (alpha 255 unless the picker edits alpha). */
class SxColorPicker : public juce::Button,
                      public SxUpdateComponent,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public SxControlChangedCallback,
                      public juce::KeyListener
{
public:
    /** unusedFlag is stored and never read. */
    SxColorPicker (const juce::String& name, juce::Colour colour, juce::Colour borderColour,
                   bool unusedFlag, bool useDialogPanel);
    ~SxColorPicker() override;

    /** Switches the selector's alpha section (a new selector keeps the colour). */
    virtual void setUseAlpha (bool shouldUseAlpha);

    /** Shows the packed colour in the swatch and the selector; nobody is told. Nothing
        while the picker is disabled. */
    void setColor (uint32_t packed);
    void setPickerEnabled (bool enabled);
    void setNotifyWhileChanging (bool shouldNotify) noexcept { notifyWhileChanging = shouldNotify; }
    void setNotifyOnClose (bool shouldNotify) noexcept       { notifyOnClose = shouldNotify; }

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    using juce::Button::buttonStateChanged;
    void controlChanged (juce::Component* source) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Button::keyPressed;

    juce::Colour getColour() const noexcept         { return colour; }
    SxColorSelector* getSelector() const noexcept   { return selector.get(); }
    SxCallOutBox* getCallOutBox() const noexcept    { return callOutBox.get(); }
    SxDialogPanelComponent* getPanel() const noexcept { return panel.get(); }
    bool isUsingAlpha() const noexcept              { return useAlpha; }
    bool isPickerEnabled() const noexcept           { return pickerEnabled; }

    /** The packed colour a report of c carries. */
    uint32_t packForReport (juce::Colour c) const noexcept;

    SxColorPickerCallback* callback = nullptr;
    juce::ImageButton* doneButton = nullptr;

protected:
    /** The three pop-ups; the click handler picks one. */
    virtual void openPlainCallOut();
    virtual void openDialogPanel();

    /** Removes the selector from the panel, hides the box and the panel and deletes them
        from the message loop (they may be on the call stack), then forgets them. */
    void closePopUps();
    /** The same, but the picker keeps listening to its selector. */
    void discardPopUps();

    void report (juce::Colour c);
    void paintSwatch (juce::Graphics& g, bool isMouseOver, bool isButtonDown, bool alphaFill, bool alwaysInnerFrame);
    void replaceSelector (int sectionFlags);

    std::unique_ptr<SxCallOutBox> callOutBox;
    bool pickerEnabled = true;
    bool useDialogPanel;
    bool notifyWhileChanging = true;
    bool notifyOnClose = false;
    juce::Colour colour, borderColour;
    std::unique_ptr<SxColorSelector> selector;
    std::unique_ptr<SxDialogPanelComponent> panel;
    bool useAlpha = false;
    bool storedFlag;

    static constexpr int baseSections = juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                                        | juce::ColourSelector::showColourspace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorPicker)
};

/** A picker that always edits and reports alpha; its dialog panel always fills the main
    component, with an "OK" button; Escape acts as the button. */
class SxTransparentColorPicker : public SxColorPicker
{
public:
    SxTransparentColorPicker (const juce::String& name, juce::Colour colour, juce::Colour borderColour,
                              bool unusedFlag, bool useDialogPanel);

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    using SxColorPicker::keyPressed;

protected:
    void openPlainCallOut() override;
    void openDialogPanel() override;
};

//==============================================================================
/** A plain swatch button: a colour, a second colour (only its alpha and whether it is opaque
    black matter) and a frame flag. */
class SxColorButton : public juce::Button,
                      public SxUpdateComponent
{
public:
    SxColorButton (const juce::String& name, juce::Colour colour, juce::Colour secondColour, bool frame);
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    juce::Colour colour, secondColour;
    bool frame;
};

/** A two-by-two black and white checkerboard button. */
class SxTransparencyColorButton : public juce::Button,
                                  public SxUpdateComponent
{
public:
    explicit SxTransparencyColorButton (const juce::String& name);
    void setFlag (bool value) { flag = value; repaint(); }
    bool getFlag() const noexcept { return flag; }
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    bool flag = true;
};

/** A checkerboard of checks x checks pixels in opaque white and black over area. */
void fillCheckerboard (juce::Graphics& g, juce::Rectangle<int> area, int checkWidth, int checkHeight);

/** An image button that owns the captions put on it. */
class CaptionedImageButton : public juce::ImageButton
{
public:
    using juce::ImageButton::ImageButton;
    ~CaptionedImageButton() override;
};

/** The kit's dialog button ("butn_blu-dialog-r") at half its image size with a caption label
    "doneLabel" centred at (0.5, labelCentreY); normal at 0.9, over 1.0, down the "-down" image. */
juce::ImageButton* makeDialogImageButton (const juce::String& name, const juce::String& normalImage,
                                          const juce::String& downImage, const juce::String& text, float labelCentreY);

/** A caption in the kit's style: font height 12 plain, text (250, 250, 250), 190 x 23, the
    justification given, ignoring clicks. */
juce::Label* makeKitCaption (const juce::String& name, const juce::String& text, juce::Justification justification);
