#pragma once

#include "widgets/KitCallbacks.h"
#include "widgets/SxComponent.h"

#include <memory>

class SxOffsetControl;

/** The bubble that shows the handle's angle in degrees while the control is dragged in ring
    mode. Its timer, when started, deletes it through its owner. */
class OffsetControlPopupDisplayComponent : public juce::BubbleComponent,
                                           public juce::Timer
{
public:
    explicit OffsetControlPopupDisplayComponent (SxOffsetControl& owner);

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;
    void timerCallback() override;

    void setText (const juce::String& newText) { text = newText; }
    const juce::String& getText() const noexcept { return text; }

private:
    SxOffsetControl& owner;
    juce::Font font { 15.0f, juce::Font::bold };
    juce::String text;
};

/** A direction and a distance edited together: a round handle dragged inside a circle writes
    its angle about the centre (radians, clockwise from the right) and its distance from the
    centre, 1 on the circle, into two bound floats. In ring mode the handle stays on the
    circle. */
class SxOffsetControl : public SxComponent,
                        public juce::SettableTooltipClient
{
public:
    explicit SxOffsetControl (const juce::String& name);
    ~SxOffsetControl() override;

    void setDistanceVariable (float* variable) noexcept { distance = variable; }
    void setAngleVariable (float* variable) noexcept    { angle = variable; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Places the handle from the bound values. */
    void update() override;

    /** The handle's drawn size and its travel radius. */
    float handleSize() const noexcept;
    float radius() const noexcept;
    /** The handle's centre in the control. */
    juce::Point<float> handleCentre() const noexcept;
    /** The angle, in whole degrees with up 0 and right 90, that the bubble shows. */
    static int bubbleDegrees (float angleRadians) noexcept;

    OffsetControlPopupDisplayComponent* getPopup() const noexcept { return popup.get(); }
    void deletePopup() { popup.reset(); }

    // Assigned by the owner.
    bool ringMode = false;
    bool showPopup = false;
    juce::Component* popupParent = nullptr;
    SxControlChangedCallback* callback = nullptr;

private:
    void setHandleCentre (juce::Point<float> centre);
    void placeAt (juce::Point<float> position);
    void writeValues();
    void refreshPopup();

    float handleX = 0.0f, handleY = 0.0f;
    juce::Image handleImage;
    float handleScale = 0.75f;
    float* distance = nullptr;
    float* angle = nullptr;
    std::unique_ptr<OffsetControlPopupDisplayComponent> popup;
};
