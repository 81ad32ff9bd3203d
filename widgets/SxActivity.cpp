/*
 * Builds a busy panel: a background picture at half its pixel size, a message label, and an
 * ActivityIndicator that spins by rotating its own component. start resets the step and runs a 50
 * ms timer. Each tick sets a rotation transform about the component's centre. paint stretches
 * either the still picture or the spinner picture over the bounds. While the still flag is set,
 * ticks return early, so the rotation already reached stays in place.
 */
#include "widgets/SxActivity.h"

#include "resources/EmbeddedTables.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"

namespace
{
    /** An embedded interface picture decoded afresh from its bytes. */
    juce::Image decodeEmbedded (const juce::String& name)
    {
        const uint8_t* data = nullptr;
        int size = 0;
        findInterfaceImageData (name, data, size);
        // An unknown name leaves data null or size zero, so the result is an invalid image and
        // nothing is decoded.
        return data != nullptr && size > 0 ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
    }
}

ActivityIndicator::ActivityIndicator()
    : spinnerImage (decodeEmbedded ("Activity_Indicator")),
      stillImage (decodeEmbedded ("Activity_Indicator_Still"))
{
}

ActivityIndicator::~ActivityIndicator()
{
    stopTimer();
}

void ActivityIndicator::start()
{
    step = 0;
    startTimer (50);
}

void ActivityIndicator::stop()
{
    stopTimer();
}

void ActivityIndicator::paint (juce::Graphics& g)
{
    g.drawImageWithin (still ? stillImage : spinnerImage, 0, 0, getWidth(), getHeight(),
                       juce::RectanglePlacement::stretchToFit, false);
}

void ActivityIndicator::timerCallback()
{
    if (still)
        return;

    // The centre is found in the parent's coordinates, since getX and getY are added, because a
    // component transform acts in its parent's space.
    const float cx = (float) getX() + (float) getWidth() * 0.5f;
    const float cy = (float) getY() + (float) getHeight() * 0.5f;
    // 0.3926991 rad is π/8, so the angle is step × 22.5°; step 4 gives 90°, step 8 gives 180°.
    setTransform (juce::AffineTransform::translation (-cx, -cy)
                      .rotated ((float) step * 0.3926991f)
                      .translated (cx, cy));
    // Steps run 0..15 and then wrap, so sixteen ticks (800 ms at 50 ms) make one full turn.
    step = step >= 15 ? 0 : step + 1;
}

//==============================================================================
SxActivityContainer::SxActivityContainer() : SxComponent ({})
{
    const auto picture = getInterfaceImage ("activity-window2");
    setSize (picture.getWidth() / 2, picture.getHeight() / 2);

    background = new SxImageComponent ({});
    background->setImage (picture, juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top + parent.height");

    label = new juce::Label ("SxActivityContainerTitleLabel", {});
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (300, 23);
    label->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (label);
    label->setCentreRelative (0.5f, 0.8f);

    indicator = new ActivityIndicator();
    indicator->setBounds (65, 15, 100, 100);
    addAndMakeVisible (indicator);
}

void SxActivityContainer::setMessage (const juce::String& text)
{
    label->setText (text, juce::sendNotification);
}
