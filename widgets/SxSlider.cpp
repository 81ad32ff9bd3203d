/*
 * Implements the kit slider, which copies every change into its bound model variables, shows its
 * value as a whole number, and keeps the value pop-up on the thumb while it is pressed or dragged;
 * also the standard slider settings, the host component SxSlider, and EditableNumber.
 * EditableNumber stacks a background, a hidden highlight, a label and a hidden text editor at full
 * size. A mouse-up shows the highlight and the editor over the label. Return or a loss of focus
 * copies the entry back to the label, hides the editor and reports the text and the clamped value
 * to the callback.
 */
#include "widgets/SxSlider.h"

#include "app/GenericAppComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxSliderLookAndFeel.h"

#include <cmath>

// The look is taken in the initialiser so that the setLookAndFeel call in the body and every later
// restyle apply the same stored look.
SxSliderBase::SxSliderBase (const juce::String& name)
    : lookAndFeel (getSxSliderLookAndFeel())
{
    setName (name);
    setSliderStyle (juce::Slider::LinearHorizontal);
    setLookAndFeel (lookAndFeel);
    setScrollWheelEnabled (false);
}

SxSliderBase::~SxSliderBase()
{
    setLookAndFeel (nullptr);
}

// setValue with dontSendNotification does not run valueChanged, so nothing is written back. When a
// float and a byte are both bound, the byte is applied last and wins.
void SxSliderBase::updateFromModel()
{
    if (binding.floatValue != nullptr)
        setValue (*binding.floatValue, juce::dontSendNotification);
    if (binding.byteValue != nullptr)
        setValue ((double) *binding.byteValue, juce::dontSendNotification);
}

// Reapplies the stored look member, so a compound that replaced that member gets its look back
// here and not the shared one.
void SxSliderBase::setEnabledAndRestyle (bool enabled)
{
    setLookAndFeel (lookAndFeel);
    setEnabled (enabled);
}

// The model is written before the base runs, so listeners notified from there read the new value.
void SxSliderBase::valueChanged()
{
    binding.writeValue (getValue());
    juce::Slider::valueChanged();
}

juce::String SxSliderBase::getTextFromValue (double value)
{
    // A range narrower than 3 is shown as a percentage. On 0..1, 0.25 reads "25"; on -1..1, -0.5
    // reads "-50"; on 0..10, 7.4 reads "7".
    const double v = getMaximum() - getMinimum() < 3.0 ? value * 100.0 : value;
    // The framework asks for the text in the middle of a press or a drag, which an
    // exception would leave half done: without memory for it the value bubble shows no
    // text until the next change.
    try
    {
        // The default rounding mode: a tie goes to the even neighbour.
        return juce::String ((int64_t) std::nearbyint (v)) + getTextValueSuffix();
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

// Inverts getTextFromValue. With the suffix "%", the text " + 42%" loses the suffix, then the '+'
// and the space, leaving "42", which is 0.42 on a 0..1 range.
double SxSliderBase::getValueFromText (const juce::String& text)
{
    auto t = text.trimStart();
    const auto suffix = getTextValueSuffix();
    if (suffix.isNotEmpty() && t.endsWith (suffix))
        t = t.dropLastCharacters (suffix.length());
    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    // Parsing stops at the first character outside the set, so "12abc" gives 12, and text with no
    // leading digits gives 0.
    const double number = t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
    return getMaximum() - getMinimum() < 3.0 ? number / 100.0 : number;
}

void SxSliderBase::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);
    placeValueBubbleAtThumb();
}

void SxSliderBase::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (e);
    placeValueBubbleAtThumb();
}

void SxSliderBase::placeValueBubbleAtThumb()
{
    auto* bubble = dynamic_cast<juce::BubbleComponent*> (getCurrentPopupDisplay());
    if (bubble == nullptr || ! isHorizontal())
        return;

    // The thumb is a square of side 2 × radius, centred on the value's position and the slider's
    // vertical middle. The radius is at least 1, so the square is never empty.
    const int x = juce::roundToInt (getPositionOfValue (getValue()));
    const int radius = juce::jmax (1, getLookAndFeel().getSliderThumbRadius (*this));
    const juce::Rectangle<int> thumb (x - radius, getHeight() / 2 - radius, 2 * radius, 2 * radius);
    auto* parent = bubble->getParentComponent();
    // A bubble with no parent lives on the desktop, so the target then has to be in screen
    // coordinates.
    const auto target = parent != nullptr ? parent->getLocalArea (this, thumb) : localAreaToGlobal (thumb);

    // There is room above only when more than the bubble's height plus 2 pixels lies above the
    // thumb in the bubble's coordinates.
    const bool roomAbove = target.getY() > bubble->getHeight() + 2;
    bubble->setAllowedPlacement (roomAbove ? juce::BubbleComponent::above : juce::BubbleComponent::below);
    bubble->setPosition (target);
}

void applyStandardSliderSetup (juce::Slider& slider, juce::Component* popupParent)
{
    slider.setRange (0.0, 1.0, 0.01);
    slider.setScrollWheelEnabled (false);
    // The start value is set without notification, so no bound variable is written during set-up.
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setPopupDisplayEnabled (true, false, popupParent != nullptr ? popupParent : getAppComponent());
    slider.setChangeNotificationOnlyOnRelease (true);
}

//==============================================================================
SxSlider::SxSlider (const juce::String& name, juce::Component* popupParent) : SxComponent ({})
{
    setName (name);
    // By default the slider fills the host's width less 5 pixels and is 20 pixels high. The host
    // listens to its own slider, but its handlers do nothing.
    slider = new SxSliderBase (name);
    addAndMakeVisible (slider);
    setBoundsExpression (*slider, "0, 0, left + parent.width - 5, top + 20");
    applyStandardSliderSetup (*slider, popupParent);
    slider->addListener (this);
}

void SxSlider::addSliderListener (juce::Slider::Listener* listener)
{
    if (listener != nullptr)
        slider->addListener (listener);
}

void SxSlider::setSliderEnabled (bool enabled)
{
    slider->setEnabledAndRestyle (enabled);
}

//==============================================================================
EditableNumber::EditableNumber (const juce::String& t, EditableNumberCallback& cb)
    : SxComponent ({}), callback (cb), text (t)
{
    const juce::String whole ("0, 0, left + parent.width, top + parent.height");

    // The four layers are added in this order, so later ones draw on top: the editor over the
    // label, and the label over the highlight and the background.
    background = new SxColorComponent();
    background->setColor (packColour (255, 65, 65, 65));
    addAndMakeVisible (background);
    setBoundsExpression (*background, whole);

    highlight = new SxColorComponent();
    highlight->setColor (packColour (255, 255, 255, 255));
    addAndMakeVisible (highlight);
    setBoundsExpression (*highlight, whole);
    highlight->setVisible (false);

    label = new SxLabel ({}, {});
    label->setText (text, juce::dontSendNotification);
    addAndMakeVisible (label);
    setBoundsExpression (*label, whole);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centredRight);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    // Listening with children included lets a click on the label reach this component's mouseUp.
    label->addMouseListener (this, true);

    editor = new juce::TextEditor ("EditableNumberTextEditor", 0);
    addAndMakeVisible (editor);
    setBoundsExpression (*editor, whole);
    editor->setMultiLine (false, true);
    editor->addListener (this);
    editor->setIndents (0, 0);
    editor->setBorder ({ 0, 0, 0, 0 });
    editor->setText (text, true);
    editor->setVisible (false);
    editor->applyFontToAllText (editor->getFont().withHeight (12.0f));
    editor->setSelectAllWhenFocused (true);
    // At most 4 characters, each a digit or a sign, so the entry holds at most four digits.
    editor->setInputRestrictions (4, "0123456789+-");
}

// Truncation goes toward zero: 2.9 becomes 2 and -2.9 becomes -2.
void EditableNumber::setRange (double newMinimum, double newMaximum)
{
    minimum = (int) newMinimum;
    maximum = (int) newMaximum;
}

int EditableNumber::getValue()
{
    // With the default range -100..100, "150" gives 100, "-7" gives -7, and "-" or an empty entry
    // gives 0.
    const int value = editor->getText().getIntValue();
    if ((float) value < (float) minimum)
        return minimum;
    if ((float) value > (float) maximum)
        return maximum;
    return value;
}

void EditableNumber::mouseUp (const juce::MouseEvent&)
{
    highlight->setVisible (true);
    // Editing starts from the label's text, which is the last entry shown, not from the text the
    // constructor was given.
    editor->setText (label->getText(), true);
    editor->setVisible (true);
    editor->grabKeyboardFocus();
    editor->selectAll();
}

void EditableNumber::endEntry (bool byReturn)
{
    label->setText (editor->getText(), juce::dontSendNotification);
    // The editor is hidden before the callback runs. Its focus-lost handler checks visibility, so
    // losing focus because of this does not end the entry a second time.
    editor->setVisible (false);
    if (byReturn)
        callback.numberEntered (editor->getText(), getValue());
    else
        callback.numberEditEnded (editor->getText(), getValue());
    highlight->setVisible (false);
}

void EditableNumber::textEditorReturnKeyPressed (juce::TextEditor&) { endEntry (true); }

void EditableNumber::textEditorFocusLost (juce::TextEditor&)
{
    if (editor->isVisible())
        endEntry (false);
}
