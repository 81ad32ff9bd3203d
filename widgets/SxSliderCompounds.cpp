/*
 * Builds the slider compounds. Each constructor sizes itself with a bounds expression, adds
 * caption labels and any further sliders, and lays them out with expressions relative to the
 * parent or to a slider named by its component ID. Multi-slider compounds list their sliders in
 * listenerOrder, which getSliders and addListenerToAllSliders walk, and they pass update and
 * enable calls on to each slider. The hue slider swaps in its own look and hands the shared one
 * back before it is destroyed. The compounds with buttons forward clicks to controlCallback.
 */
#include "widgets/SxSliderCompounds.h"

#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxColorPickers.h"
#include "widgets/SxLabel.h"
#include "widgets/SxSliderLookAndFeel.h"

// The caption is placed at the top-left and returned, so the caller can lay it out with an
// expression.
juce::Label* addTitleLabel (juce::Component& parent, const juce::String& name, const juce::String& text)
{
    auto* label = makeKitCaption (name, text, juce::Justification::left);
    parent.addAndMakeVisible (label);
    label->setTopLeftPosition (0, 0);
    return label;
}

// Applies the same settings as applyStandardSliderSetup, except that popupParent is passed on as
// given: a null parent is not replaced by the main component. The slider fills the parent until a
// bounds expression places it.
SxSliderBase* addFurtherSlider (juce::Component& parent, const juce::String& name, juce::Component* popupParent)
{
    auto* s = new SxSliderBase (name);
    parent.addAndMakeVisible (s);
    s->setSize (parent.getWidth(), parent.getHeight());
    s->setRange (0.0, 1.0, 0.01);
    s->setValue (0.5, juce::dontSendNotification);
    s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s->setPopupDisplayEnabled (true, false, popupParent);
    s->setChangeNotificationOnlyOnRelease (true);
    return s;
}

juce::Array<juce::Slider*> SxMultiSliderCompound::getSliders() const
{
    juce::Array<juce::Slider*> sliders;
    // Null entries are skipped. The order of the list is the order in which
    // addListenerToAllSliders registers a listener.
    for (auto* s : listenerOrder)
        if (s != nullptr)
            sliders.add (s);
    return sliders;
}

void SxMultiSliderCompound::addListenerToAllSliders (juce::Slider::Listener* listener)
{
    if (listener == nullptr)
        return;
    for (auto* s : getSliders())
        s->addListener (listener);
}

//==============================================================================
SxLabelSlider::SxLabelSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title, bool compact)
    : SxSlider (name, popupParent)
{
    // Compact is 34 pixels high, otherwise 44, which leaves room for the caption above the slider.
    setBoundsExpression (*this, compact ? "0, 0, left + parent.width, top + 34" : "0, 0, left + parent.width, top + 44");

    label = new SxLabel ("SxLabelSliderLabel", title);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (label);
    label->setBounds (0, 0, 190, 23);
    label->setJustificationType (juce::Justification::left);
    label->setInterceptsMouseClicks (false, false);
    if (compact)
        label->setTopLeftPosition (0, 5);

    // In compact form the slider starts where the caption's text ends and runs to the right edge,
    // so the text width must be measured after the font and text are set. Otherwise the slider
    // sits below the caption, from x 5 and y 10, and is 34 high.
    setBoundsExpression (*slider, compact ? juce::String (label->getTextWidth()) + ", 0, left + parent.width - left, top + 34"
                                          : juce::String ("5, 10, left + parent.width - 5, top + 34"));
}

SxLabelRoundSlider::SxLabelRoundSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title)
    : SxSlider (name, popupParent)
{
    setBoundsExpression (*this, "0, 0, left + parent.width - 5, top + 37");
    addTitleLabel (*this, "SxLabelSliderLabel", title);

    slider->setSize (getWidth(), getHeight());
    setBoundsExpression (*slider, "0, 0, left + parent.width - 5, top + 20");
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setPopupDisplayEnabled (true, false, popupParent);
    slider->setChangeNotificationOnlyOnRelease (true);
    slider->setScrollWheelEnabled (false);
    // The rotary style replaces the horizontal one, so placeValueBubbleAtThumb no longer moves
    // this slider's pop-up.
    slider->setSliderStyle (juce::Slider::Rotary);
    setBoundsExpression (*slider, "5, 0, left + parent.width - 5, top + 40");
}

SxNegativeToOneLabelSlider::SxNegativeToOneLabelSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& title, const juce::String& secondText)
    : SxSlider (name, popupParent)
{
    setBoundsExpression (*this, "0, 0, left + parent.width - 5, top + 44");
    addTitleLabel (*this, "SxNegativeToOneLabelSliderLabel", title);
    auto* second = addTitleLabel (*this, "SxNegativeToOneLabelSliderLabel2", secondText);
    setBoundsExpression (*second, "parent.width - 53, 0, left + 190, top + 23");

    // The range width is 2, so the text shows -100..100 with 0 in the middle.
    slider->setRange (-1.0, 1.0, 0.01);
    slider->setValue (0.0, juce::dontSendNotification);
    slider->setComponentID ("sliderControlComponent");
    setBoundsExpression (*slider, "5, 10, left + parent.width - 5, top + 34");

    auto* mark = new SxImageComponent ({});
    mark->setImage (getInterfaceImage ("breaker-bar"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (mark);
    mark->setSize (2, 20);
    // A 2-pixel bar, 3 pixels right of the centre line, drawn behind the slider as a mark for the
    // zero position.
    setBoundsExpression (*mark, "(parent.width / 2) - (width / 2) + 3, 26, left + 2, top + 18");
    mark->toBehind (slider);
}

//==============================================================================
SxLabelTwoSliders::SxLabelTwoSliders (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                      const juce::String& secondTitle)
    : SxMultiSliderCompound (name, popupParent)
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 44");
    label = addTitleLabel (*this, "SxLabelTwoSlidersLabel", title);
    secondLabel = addTitleLabel (*this, "SxLabelTwoSlidersLabelSecondary", secondTitle);
    setBoundsExpression (*secondLabel, "(parent.width / 2) - 5, 0, left + 190, top + 23");

    // The second slider takes the compound's name, so owners that tell sliders apart by name see
    // both as this compound.
    secondSlider = addFurtherSlider (*this, name, popupParent);
    setBoundsExpression (*slider, "5, 10, left + (parent.width / 2) - 5, top + 34");
    // With a parent width of 200, the first slider spans x 5..100 and the second x 100..200.
    setBoundsExpression (*secondSlider, "(parent.width / 2), 10, left + (parent.width / 2), top + 34");
    listenerOrder = { slider, secondSlider };
}

void SxLabelTwoSliders::setSliderEnabled (bool enabled)
{
    slider->setEnabledAndRestyle (enabled);
    secondSlider->setEnabledAndRestyle (enabled);
}

void SxLabelTwoSliders::update()
{
    slider->updateFromModel();
    secondSlider->updateFromModel();
}

SxLabelThreeSliders::SxLabelThreeSliders (const juce::String& name, juce::Component* popupParent, const juce::String& title,
                                          const juce::String& secondTitle, const juce::String& thirdTitle)
    : SxMultiSliderCompound (name, popupParent)
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 44");

    label = addTitleLabel (*this, "buttonLabel", title);
    label->setSize (80, 23);
    secondLabel = addTitleLabel (*this, "secondaryButtonLabel", secondTitle);
    setBoundsExpression (*secondLabel, "(parent.width / 3)*2 - 5, 0, left + 80, top + 23");
    thirdLabel = addTitleLabel (*this, "thirdButtonLabel", thirdTitle);
    setBoundsExpression (*thirdLabel, "(parent.width / 3) - 5, 0, left + 80, top + 23");

    secondSlider = addFurtherSlider (*this, name, popupParent);
    thirdSlider = addFurtherSlider (*this, name, popupParent);
    // The IDs are set before the caption expressions below refer to the sliders by them.
    slider->setComponentID ("firstSlider");
    secondSlider->setComponentID ("secondSlider");
    thirdSlider->setComponentID ("thirdSlider");
    setBoundsExpression (*slider, "5, 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    setBoundsExpression (*secondSlider, "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    // With a parent width of 300, the sliders span x 5..105, 105..200 and 200..300.
    setBoundsExpression (*thirdSlider, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");

    // These expressions place each caption 5 pixels left of its slider, after the slider
    // expressions above.
    setBoundsExpression (*label, "firstSlider.left-5, 0, left + 190, top + 23");
    setBoundsExpression (*secondLabel, "secondSlider.left-5, 0, left + 190, top + 23");
    setBoundsExpression (*thirdLabel, "thirdSlider.left-5, 0, left + 190, top + 23");
    listenerOrder = { slider, secondSlider, thirdSlider };
}

void SxLabelThreeSliders::setSliderEnabled (bool enabled)
{
    for (auto* s : { slider, secondSlider, thirdSlider })
        s->setEnabledAndRestyle (enabled);
}

void SxLabelThreeSliders::update()
{
    for (auto* s : { slider, secondSlider, thirdSlider })
        s->updateFromModel();
}

//==============================================================================
SxHueSelectionSlider::SxHueSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title)
    : SxSlider (name, popupParent), hueLook (std::make_unique<SxHueSelectSliderLookAndFeel>())
{
    setBoundsExpression (*this, "10, 0, left + parent.width, top + 67");
    addTitleLabel (*this, "SxHueSelectionSliderLabel", title);
    // Setting the member as well means setEnabledAndRestyle reapplies the hue look rather than the
    // shared one.
    slider->lookAndFeel = hueLook.get();
    slider->setLookAndFeel (hueLook.get());
    setBoundsExpression (*slider, "0, 19, left + parent.width, top + parent.height - 19");
}

SxHueSelectionSlider::~SxHueSelectionSlider()
{
    // The slider outlives this body (the kit base deletes it): detach the look it uses first.
    slider->lookAndFeel = getSxSliderLookAndFeel();
    slider->setLookAndFeel (nullptr);
}

void SxHueSelectionSlider::buttonClicked (juce::Button* button)
{
    if (controlCallback != nullptr)
        controlCallback->controlChanged (button);
}

SxBlackAndWhiteButtonSlider::SxBlackAndWhiteButtonSlider (const juce::String& name, juce::Component* popupParent,
                                                          const juce::String& title)
    : SxSlider (name, popupParent)
{
    // An empty title leaves only the host's default slider: no caption and no colour buttons.
    if (title.isEmpty())
        return;

    setBoundsExpression (*this, "0, 0, left + parent.width, top + 44");
    addTitleLabel (*this, "SxLabelSliderLabel", title);
    // The slider ends 99 pixels before the right edge, leaving room for two 44-pixel buttons at 94
    // and 45 pixels from that edge.
    setBoundsExpression (*slider, "5, 10, left + parent.width - 104, top + 34");

    whiteButton = new SxColorButton (name + "white", juce::Colours::white, juce::Colours::black, true);
    addAndMakeVisible (whiteButton);
    setBoundsExpression (*whiteButton, "parent.width - 94, 12, left + 44, top + 23");
    blackButton = new SxColorButton (name + "black", juce::Colours::black, juce::Colours::white, true);
    addAndMakeVisible (blackButton);
    setBoundsExpression (*blackButton, "parent.width - 45, 12, left + 44, top + 23");
    whiteButton->addListener (this);
    blackButton->addListener (this);
}

void SxBlackAndWhiteButtonSlider::buttonClicked (juce::Button* button)
{
    if (controlCallback != nullptr)
        controlCallback->controlChanged (button);
}

SxRGBSlider::SxRGBSlider (const juce::String& name, juce::Component* popupParent, const juce::String& title)
    : SxMultiSliderCompound (name, popupParent)
{
    // The red slider is listed first, so it is still reachable through getSliders when an empty
    // title returns early.
    listenerOrder = { slider };
    if (title.isEmpty())
        return;

    // A null pop-up parent replaces the main component, so the bubble goes onto the desktop.
    // placeValueBubbleAtThumb then uses screen coordinates.
    slider->setPopupDisplayEnabled (true, false, nullptr);
    blueSlider = addFurtherSlider (*this, name + "Blue", nullptr);
    greenSlider = addFurtherSlider (*this, name + "Green", nullptr);
    slider->setTooltip ("Red Filter Strength.");
    blueSlider->setTooltip ("Blue Filter Strength.");
    greenSlider->setTooltip ("Green Filter Strength.");
    slider->setComponentID ("SxRGBSliderRedSlider");
    greenSlider->setComponentID ("SxRGBSliderGreenSlider");
    blueSlider->setComponentID ("SxRGBSliderBlueSlider");
    setBoundsExpression (*slider, "5, 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    setBoundsExpression (*blueSlider, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    setBoundsExpression (*greenSlider, "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");

    for (auto [labelName, text, id] : { std::tuple<const char*, const char*, const char*> { "SxRGBSliderRedLabel", "Red", "SxRGBSliderRedSlider" },
                                        { "SxRGBSliderGreenLabel", "Green", "SxRGBSliderGreenSlider" },
                                        { "SxRGBSliderBlueLabel", "Blue", "SxRGBSliderBlueSlider" } })
    {
        auto* caption = addTitleLabel (*this, labelName, text);
        caption->setJustificationType (juce::Justification::centred);
        const juce::String sliderId (id);
        // The caption is 190 wide, and its left edge is 95 pixels left of the slider's centre, so
        // it is centred over the slider it names.
        setBoundsExpression (*caption, "(" + sliderId + ".width / 2) + " + sliderId + ".left - 95, 0, left + 190, top + 23");
    }
    // The listener order is red, blue, green, which is not the left-to-right order red, green,
    // blue.
    listenerOrder = { slider, blueSlider, greenSlider };
}

void SxRGBSlider::update()
{
    slider->updateFromModel();
    // The blue and green sliders are null when the title was empty.
    if (blueSlider != nullptr)
        blueSlider->updateFromModel();
    if (greenSlider != nullptr)
        greenSlider->updateFromModel();
}
