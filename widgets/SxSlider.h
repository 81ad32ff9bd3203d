#pragma once

#include "widgets/SxComponent.h"
#include "widgets/SxLabel.h"
#include "widgets/SxModelBinding.h"
#include "widgets/SxPanels.h"

#include <cstdint>

//==============================================================================
/** The kit's slider: the framework slider bound by pointer to the model variable it edits,
    writing it itself whenever the framework reports a change, and showing its value as a
    whole number (times 100 for ranges narrower than 3). */
class SxSliderBase : public juce::Slider
{
public:
    explicit SxSliderBase (const juce::String& name);
    ~SxSliderBase() override;

    /** Binds a float variable (the byte pointer is kept). */
    void setValuePointer (float* value) noexcept   { binding.floatValue = value; }

    /** Binds a byte variable and unbinds the float. */
    void setBytePointer (uint8_t* value) noexcept  { binding.floatValue = nullptr; binding.byteValue = value; }

    /** Moves the slider to the bound float, then the bound byte; writes and tells nothing. */
    void updateFromModel();

    /** Applies the look again, then enables or disables the slider. */
    virtual void setEnabledAndRestyle (bool enabled);

    void paint (juce::Graphics& g) override { juce::Slider::paint (g); }

    /** The framework's, then the value bubble is moved onto the thumb: the framework points
        it at the middle of the whole slider, where it stays while the thumb moves. */
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    /** Points the value bubble, while it shows, at the thumb of a horizontal slider, above
        it when there is room for it there and below otherwise. */
    void placeValueBubbleAtThumb();

    /** Writes every bound variable from the slider's value. The framework calls this before
        it tells any listener, on the release path (listeners run later from the message
        loop) as well as on the synchronous one (a value typed into the value box), so a
        listener always finds the variable already holding the new value. */
    void valueChanged() override;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    /** The look the slider applies (the shared one unless a compound replaced it). */
    juce::LookAndFeel* lookAndFeel;

private:
    SxModelBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSliderBase)
};

/** The kit's standard slider settings: range 0..1 in steps of 0.01 at 0.5, no wheel, no value
    box, a value pop-up while dragging in popupParent (the main component when null), and
    notification only when the mouse is released. */
void applyStandardSliderSetup (juce::Slider& slider, juce::Component* popupParent);

//==============================================================================
/** The component that hosts one kit slider with the standard set-up; every slider compound
    derives from it. Owners tell sliders apart by the slider's name, the compound's. */
class SxSlider : public SxComponent,
                 public juce::Slider::Listener
{
public:
    SxSlider (const juce::String& name, juce::Component* popupParent);

    void setValuePointer (float* value) { slider->setValuePointer (value); }

    /** Adds a listener of the hosted slider; null is ignored. */
    virtual void addSliderListener (juce::Slider::Listener* listener);
    virtual void setSliderEnabled (bool enabled);

    void update() override { slider->updateFromModel(); }

    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}

    SxSliderBase* slider;
};

//==============================================================================
/** Told when an entry of an EditableNumber ends. */
class EditableNumberCallback
{
public:
    virtual ~EditableNumberCallback() = default;
    virtual void numberEntered (const juce::String& text, int value) = 0;
    virtual void numberEditEnded (const juce::String& text, int value) = 0;
};

/** A number that turns into an entry field when clicked. */
class EditableNumber : public SxComponent,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener
{
public:
    /** callback is required. */
    EditableNumber (const juce::String& text, EditableNumberCallback& callback);

    /** Stores both limits, truncated to integers. */
    virtual void setRange (double minimum, double maximum);
    virtual void buttonAction (juce::Button*) {}

    /** The entry read as a decimal integer (0 when there is none), limited to the range. */
    virtual int getValue();

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override;

    void buttonClicked (juce::Button* button) override { buttonAction (button); }
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    SxLabel& getLabel() noexcept              { return *label; }
    juce::TextEditor& getEditor() noexcept    { return *editor; }
    bool isEditing() const noexcept           { return editor->isVisible(); }

private:
    void endEntry (bool byReturn);

    SxColorComponent* background;
    SxColorComponent* highlight;
    SxLabel* label;
    juce::TextEditor* editor;
    EditableNumberCallback& callback;
    juce::String text;
    int minimum = -100, maximum = 100;
};
