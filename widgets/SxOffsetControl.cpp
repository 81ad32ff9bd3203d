/*
 * Turns a round handle dragged inside a circle into an angle and a distance from the centre,
 * written through two bound float pointers, and update() does the reverse by placing the handle
 * from those values. A press places the handle and, when showPopup is set, creates the degree
 * bubble either as a child of popupParent or as a desktop window. A drag moves the handle, writes
 * the values and refreshes the bubble. A release writes the values, tells the callback and
 * destroys the bubble. The handle is stored by its top-left corner and converted to and from its
 * centre through handleSize().
 */
#include "widgets/SxOffsetControl.h"

#include "widgets/InterfaceImages.h"

#include <cmath>

OffsetControlPopupDisplayComponent::OffsetControlPopupDisplayComponent (SxOffsetControl& o) : owner (o)
{
    setAlwaysOnTop (true);
}

void OffsetControlPopupDisplayComponent::getContentSize (int& width, int& height)
{
    // The bubble is the text width plus 18 pixels of padding, and 1.6 font heights tall; the
    // 15-point font gives (int) 24.
    width = font.getStringWidth (text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void OffsetControlPopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (findColour (juce::TooltipWindow::textColourId, true));
    // The text is fitted on one line and may be squeezed to 70% of its width before being cut.
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

void OffsetControlPopupDisplayComponent::timerCallback()
{
    // The timer is stopped before deletePopup() destroys this bubble, so it cannot fire on a
    // deleted object.
    stopTimer();
    owner.deletePopup();   // deletes this: nothing may follow
}

//==============================================================================
SxOffsetControl::SxOffsetControl (const juce::String& name)
    : SxComponent (name), handleImage (getInterfaceImage ("ui_slider-thumb"))
{
}

SxOffsetControl::~SxOffsetControl()
{
    // The bubble keeps a reference to this control, so it is destroyed first.
    popup.reset();
}

float SxOffsetControl::handleSize() const noexcept
{
    // The image is drawn at half its pixel width, scaled by handleScale; a 40-pixel image at 0.75
    // gives 15.
    return (float) handleImage.getWidth() * 0.5f * handleScale;
}

float SxOffsetControl::radius() const noexcept
{
    // A handle centred at this distance from the middle just touches the edge; 100 wide with a
    // 15-pixel handle gives 42.5, and a handle wider than the control makes it negative.
    return ((float) getWidth() - handleSize()) * 0.5f;
}

juce::Point<float> SxOffsetControl::handleCentre() const noexcept
{
    const float d = handleSize();
    return { handleX + d * 0.5f, handleY + d * 0.5f };
}

int SxOffsetControl::bubbleDegrees (float a) noexcept
{
    const double pi = juce::MathConstants<double>::pi;
    // Adding pi/2 makes straight up (atan2 gives -pi/2, as y grows downward) read 0, and adding
    // 0.5 rounds; right (0) gives 90.5, which truncates to 90, and left (pi) gives 270.
    int degrees = (int) (((double) a + pi / 2.0) / (2.0 * pi) * 360.0 + 0.5);
    // Angles in the upper-left quarter come out negative and are moved up by a full turn.
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

void SxOffsetControl::setHandleCentre (juce::Point<float> c)
{
    const float d = handleSize();
    handleX = c.x - d * 0.5f;
    handleY = c.y - d * 0.5f;
    repaint();
}

void SxOffsetControl::placeAt (juce::Point<float> position)
{
    const juce::Point<float> middle ((float) getWidth() * 0.5f, (float) getHeight() * 0.5f);
    const float r = radius();
    // The old centre is kept so that ring mode can go back to it when the pointer is exactly on
    // the middle.
    const auto previous = handleCentre();
    setHandleCentre (position);

    const auto offset = position - middle;
    const float dist = std::sqrt (offset.x * offset.x + offset.y * offset.y);
    // Outside the circle, or anywhere in ring mode, the centre is pulled onto the circle along the
    // line from the middle: middle (50,50), r 42.5, pointer (150,50) gives dist 100 and centre
    // (92.5,50).
    if (ringMode || dist > r)
    {
        if (dist > 0.0f)
            setHandleCentre (middle + offset / dist * r);
        else if (ringMode)
            setHandleCentre (previous);   // no direction at the very centre: keep the last angle
    }
}

void SxOffsetControl::writeValues()
{
    // Both pointers must be bound; otherwise nothing is written.
    if (angle == nullptr || distance == nullptr)
        return;
    const auto c = handleCentre();
    const float w = (float) getWidth(), h = (float) getHeight();
    *angle = std::atan2 (c.y - h * 0.5f, c.x - w * 0.5f);
    const float r = radius();
    // Dividing by the radius makes the circle 1; a handle 21.25 from the middle with r 42.5 gives
    // 0.5.
    const float dx = w * 0.5f - c.x, dy = h * 0.5f - c.y;
    // A control too small for its handle has no travel: the distance is then 0, never NaN.
    *distance = r > 0.0f ? std::sqrt (dy * dy + dx * dx) / r : 0.0f;
}

void SxOffsetControl::refreshPopup()
{
    // The text is only updated while a bubble exists, in ring mode, with an angle bound.
    if (popup == nullptr || ! ringMode || angle == nullptr)
        return;
    popup->setText (juce::String (bubbleDegrees (*angle)));
    popup->setPosition (this);
    popup->repaint();
}

void SxOffsetControl::mouseDown (const juce::MouseEvent& e)
{
    placeAt (e.position);
    if (showPopup)
    {
        // Any bubble from an earlier press is destroyed before the new one is made.
        popup.reset();
        popup = std::make_unique<OffsetControlPopupDisplayComponent> (*this);
        if (popupParent != nullptr)
        {
            // The bubble is added hidden and shown afterwards, because addChildComponent does not
            // make it visible.
            popup->setVisible (false);
            popupParent->addChildComponent (popup.get());
        }
        else
        {
            popup->addToDesktop (0);
        }
        popup->setVisible (true);
    }
    // The values are written on the press, so the bound floats follow a click without any drag.
    writeValues();
}

void SxOffsetControl::mouseDrag (const juce::MouseEvent& e)
{
    placeAt (e.position);
    writeValues();
    refreshPopup();
    repaint();
}

void SxOffsetControl::mouseUp (const juce::MouseEvent&)
{
    // The final values are written before the callback runs, so it reads the released position.
    writeValues();
    if (callback != nullptr)
        callback->controlChanged (this);
    popup.reset();
    repaint();
}

void SxOffsetControl::update()
{
    if (angle == nullptr || distance == nullptr)
        return;   // nothing bound yet
    const float a = *angle;
    // Ring mode ignores the stored distance and puts the handle on the circle.
    const float t = ringMode ? 1.0f : *distance;
    juce::Point<float> dir (std::sin (a), std::cos (a));
    const float len = std::sqrt (dir.x * dir.x + dir.y * dir.y);
    if (len > 0.0f)
        dir /= len;
    // The radius is clamped at 0, so a control smaller than its handle keeps the handle in the
    // middle.
    const float r = juce::jmax (0.0f, radius());
    // (u, v) = (sin, cos): v moves across, u moves down.
    setHandleCentre ({ (float) (getWidth() / 2) + dir.y * r * t, (float) (getHeight() / 2) + dir.x * r * t });
    // The centre is offset by (cos a, sin a) times r times t, the inverse of writeValues(); a = 0
    // and distance 1 on a 100-wide control with r 42.5 gives (92.5, 50).
    refreshPopup();
    repaint();
}

void SxOffsetControl::paint (juce::Graphics& g)
{
    const float d = handleSize();
    g.setOpacity (1.0f);
    g.setColour (juce::Colour::fromFloatRGBA (0.7f, 0.7f, 0.7f, 1.0f));
    // The track is inset by half a handle, so it runs through the handle's centre at full radius.
    g.drawEllipse (d * 0.5f, d * 0.5f, (float) getWidth() - d, (float) getHeight() - d, 2.0f);
    g.drawImage (handleImage, (int) handleX, (int) handleY, (int) d, (int) d,
                 0, 0, handleImage.getWidth(), handleImage.getHeight());
}
