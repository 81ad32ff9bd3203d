#pragma once

#include "widgets/SxComponent.h"
#include "widgets/SxLabel.h"

//==============================================================================
/** The busy spinner: turns its whole component about its centre by a sixteenth of a turn
    every 50 ms, or shows a still picture instead. */
class ActivityIndicator : public juce::Component,
                          public juce::Timer
{
public:
    /** Decodes both pictures from their embedded bytes (not through the image cache). */
    ActivityIndicator();
    ~ActivityIndicator() override;

    /** Restarts the turning at step 0 (the timer at 50 ms). */
    void start();

    /** Stops the timer; the component keeps its current rotation. */
    void stop();

    /** Chooses the still picture (true) or the spinner (false); triggers no repaint. */
    void setStill (bool shouldBeStill) { still = shouldBeStill; }

    bool isStill() const noexcept { return still; }
    int getStep() const noexcept { return step; }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    juce::Image spinnerImage, stillImage;

private:
    bool still = false;
    int step = 0;
};

//==============================================================================
/** The busy panel over the canvas: background picture, message line and spinner. */
class SxActivityContainer : public SxComponent
{
public:
    SxActivityContainer();

    /** The message line's text, with notification. */
    void setMessage (const juce::String& text);

    void startIndicator()                   { indicator->start(); }
    void stopIndicator()                    { indicator->stop(); }
    void setIndicatorImage (bool still)     { indicator->setStill (still); }
    void showIndicator()                    { indicator->setVisible (true); }
    void hideIndicator()                    { indicator->setVisible (false); }

    ActivityIndicator& getIndicator() noexcept { return *indicator; }
    juce::Label& getMessageLabel() noexcept    { return *label; }

private:
    SxImageComponent* background;
    juce::Label* label;
    ActivityIndicator* indicator;
};
