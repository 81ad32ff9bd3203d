/*
 * Checks how SxOffsetControl turns a press or drag into an angle and a normalised distance written
 * through bound pointers, and how update() places the handle back from those values. Bound builds
 * a 100 x 100 control wired to its own angle and distance and makes mouse events on it. Each test
 * calls mouseDown, mouseDrag and mouseUp directly, then reads the handle centre, the degree popup
 * and the change callback.
 */
#include "tests/support/TestAppComponent.h"
#include "widgets/SxOffsetControl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    struct Bound
    {
        Bound (bool ring)
        {
            control.setSize (100, 100);
            control.setAngleVariable (&angle);
            control.setDistanceVariable (&distance);
            control.ringMode = ring;
        }

        // Builds an event at a point in the control's own coordinates, with the control as both
        // source and target component and no modifier keys.
        juce::MouseEvent event (juce::Point<float> at)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            return juce::MouseEvent (source, at, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &control, &control, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
        }

        SxOffsetControl control { "offsetBlue" };
        // Both values start at 7, which none of the expected results use, so a value the control
        // never wrote cannot pass for one it did.
        float angle = 7.0f, distance = 7.0f;
    };

    const float pi = juce::MathConstants<float>::pi;
}

TEST (SxOffsetControl, PressesStoreAngleAndDistanceOfTheHandleCentre)
{
    TestAppComponent app;
    struct Case { juce::Point<float> at; bool ring; float angle, distance; juce::Point<float> centre; };
    // The 17.25 handle leaves the centre 50 - 17.25 / 2 = 41.375 of travel from the middle. A
    // press 20 above the middle gives angle atan2 (-20, 0) = -pi / 2 and distance 20 / 41.375,
    // about 0.483.
    const Case cases[] = {
        { { 99, 50 }, false, 0.0f, 1.0f, { 91.375f, 50 } },    // beyond the 41.375 travel: onto the circle
        { { 50, 50 }, false, 0.0f, 0.0f, { 50, 50 } },         // the centre
        { { 50, 30 }, false, -pi / 2, 20.0f / 41.375f, { 50, 30 } },
        { { 50, 80 }, true, pi / 2, 1.0f, { 50, 91.375f } },   // ring mode: always on the circle
    };
    for (const auto& c : cases)
    {
        Bound b (c.ring);
        EXPECT_FLOAT_EQ (b.control.handleSize(), 17.25f);
        b.control.mouseDown (b.event (c.at));
        EXPECT_NEAR (b.angle, c.angle, 1e-5f) << c.at.toString();
        EXPECT_NEAR (b.distance, c.distance, 1e-5f) << c.at.toString();
        EXPECT_NEAR (b.control.handleCentre().x, c.centre.x, 1e-4f);
        EXPECT_NEAR (b.control.handleCentre().y, c.centre.y, 1e-4f);
    }
}

TEST (SxOffsetControl, RingModeKeepsTheAngleAtTheCentreAndShowsDegreesWhileDragged)
{
    TestAppComponent app;
    app.setSize (300, 300);
    Bound b (true);
    app.addAndMakeVisible (b.control);
    b.control.showPopup = true;
    b.control.popupParent = &app;

    // In ring mode, a press 40 right of the middle sets angle 0 and distance 1 before the drag.
    b.control.mouseDown (b.event ({ 90, 50 }));
    b.control.mouseDrag (b.event ({ 50, 50 }));   // exactly the centre: no direction, keep the last
    // The angle 0 and distance 1 from the press must survive a drag that has no offset at all.
    EXPECT_FALSE (std::isnan (b.angle));
    EXPECT_NEAR (b.angle, 0.0f, 1e-6f);
    EXPECT_NEAR (b.distance, 1.0f, 1e-5f);

    b.control.mouseDrag (b.event ({ 50, 80 }));   // straight down
    // Dragging straight down is angle pi / 2, which the bubble shows as 180. The bubble is
    // parented to popupParent, not to the control.
    ASSERT_NE (b.control.getPopup(), nullptr);
    EXPECT_EQ (b.control.getPopup()->getText(), "180");
    EXPECT_EQ (b.control.getPopup()->getParentComponent(), &app);

    struct Told : SxControlChangedCallback
    {
        void controlChanged (juce::Component* c) override { sources.add (c->getName()); }
        juce::StringArray sources;
    } told;
    b.control.callback = &told;
    // Releasing reports once, under the control's name, and removes the bubble.
    b.control.mouseUp (b.event ({ 50, 80 }));
    EXPECT_EQ (told.sources, juce::StringArray ("offsetBlue"));
    EXPECT_EQ (b.control.getPopup(), nullptr);

    struct Degrees { float angle; int shown; };
    // Straight up (-pi / 2) shows as 0, and each quarter turn adds 90, so straight down is 180.
    for (auto d : { Degrees { -pi / 2, 0 }, Degrees { 0, 90 }, Degrees { pi / 2, 180 }, Degrees { pi, 270 }, Degrees { -3 * pi / 4, 316 } /* -44.5 truncates to -44 */ })
        EXPECT_EQ (SxOffsetControl::bubbleDegrees (d.angle), d.shown) << d.angle;
}

TEST (SxOffsetControl, UpdatePlacesTheHandleFromTheValuesAndTinyControlsGiveNoNaN)
{
    TestAppComponent app;
    Bound b (false);
    b.angle = pi / 2;
    b.distance = 0.5f;
    // Angle pi / 2 points down, so half the distance puts the centre 0.5 x 41.375 = 20.6875 below
    // the middle, with x unchanged.
    b.control.update();
    EXPECT_NEAR (b.control.handleCentre().x, 50.0f, 1e-4f);
    EXPECT_NEAR (b.control.handleCentre().y, 50.0f + 41.375f * 0.5f, 1e-4f);

    b.control.setSize (10, 10);   // smaller than the handle: no travel
    // With no travel left, the press and the later update must still leave every value finite.
    b.control.mouseDown (b.event ({ 8, 5 }));
    EXPECT_FALSE (std::isnan (b.distance));
    EXPECT_FALSE (std::isnan (b.angle));
    b.control.update();
    EXPECT_FALSE (std::isnan (b.control.handleCentre().x));
}
