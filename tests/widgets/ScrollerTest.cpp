/*
 * Drives SxScroller's momentum and animation timers by calling timerCallback by hand with a fake
 * millisecond clock. It then checks view positions, speeds and whether each timer is still
 * running. Strip gives the scroller a viewed strip far longer than the viewport along the drag
 * axis, so clamping only matters where a test aims past an end.
 */
#include "widgets/SxScroller.h"

#include <gtest/gtest.h>

namespace
{
    /** A 100 x 100 scroller over a 10000 x 100 strip (or 100 x 10000 for vertical drags). */
    struct Strip
    {
        explicit Strip (bool horizontal)
        {
            scroller.setSize (100, 100);
            scroller.setViewedComponent (new juce::Component(), true);
            scroller.getViewedComponent()->setSize (horizontal ? 10000 : 100, horizontal ? 100 : 10000);
            scroller.horizontalDrag = horizontal;
            // The clock returns now, so animation timing follows only what the test adds to it.
            scroller.clock = [this] { return now; };
        }
        SxScroller scroller { "strip" };
        uint32_t now = 777;
    };
}

TEST (SxScroller, MomentumLosesSevenPercentAndAtLeastAFifthOfAHundredthPerTick)
{
    Strip strip (true);
    auto& s = strip.scroller;
    s.setViewPosition (5000, 0);
    s.speed = 1.0f;
    s.direction = 1;

    struct Step { float speed; int x; };
    // Each tick multiplies speed by 0.93 and moves 30 x speed pixels along direction. 30 x 0.93 =
    // 27.9 lands on 5027, then 25.947 and 24.131 more give 5052 and 5076.
    const Step steps[] = { { 0.93f, 5027 }, { 0.8649f, 5052 }, { 0.804357f, 5076 } };   // 27.9, 25.947, 24.131 pixels
    for (const auto& step : steps)
    {
        s.timerCallback (SxScroller::momentumTimer);
        EXPECT_NEAR (s.speed, step.speed, 1.0e-6f);
        EXPECT_EQ (s.getViewPosition().x, step.x);
        EXPECT_TRUE (s.isTimerRunning (SxScroller::momentumTimer));
    }

    // Slow: a fixed 0.005 per tick down to 0, backwards, then the timer stays off.
    s.speed = 0.012f;
    s.direction = -1;
    // Seven percent of 0.012 is below 0.005, so the fixed 0.005 step applies. That leaves 0.007,
    // and 30 x 0.007 = 0.21 pixels moves backwards.
    s.timerCallback (SxScroller::momentumTimer);
    EXPECT_NEAR (s.speed, 0.007f, 1.0e-6f);
    EXPECT_EQ (s.getViewPosition().x, 5075);   // 5076 - 0.21, truncated
    s.timerCallback (SxScroller::momentumTimer);
    s.timerCallback (SxScroller::momentumTimer);
    // Speed 0.007 drops to 0.002, then stops at exactly 0 rather than going negative, and that
    // switches the timer off.
    EXPECT_EQ (s.speed, 0.0f);
    EXPECT_FALSE (s.isTimerRunning (SxScroller::momentumTimer));

    // Vertical drags carry on along y.
    Strip column (false);
    column.scroller.speed = 1.0f;
    column.scroller.timerCallback (SxScroller::momentumTimer);
    // A vertical strip takes the same first tick of 27.9 pixels, truncated to 27, along y.
    EXPECT_EQ (column.scroller.getViewPosition(), juce::Point<int> (0, 27));
    // Both momentum timers are still running here, so they are stopped before the test ends.
    column.scroller.stopTimer (SxScroller::momentumTimer);
    s.stopTimer (SxScroller::momentumTimer);
}

TEST (SxScroller, AnimatedScrollEndsOnTheTargetAfter400ms)
{
    Strip strip (true);
    auto& s = strip.scroller;
    struct Recorder : public SxScrollerCallback
    {
        void scrollerVisibleAreaChanged (SxScroller*, juce::Rectangle<int> area) override { areas.add (area); }
        juce::Array<juce::Rectangle<int>> areas;
    } recorder;
    s.callback = &recorder;

    EXPECT_FALSE (s.animateScrollTo ({ 0, 0 }, false, false));        // already there
    EXPECT_FALSE (s.animateScrollTo ({ -50, 0 }, false, false));      // clamped to where it is
    EXPECT_FALSE (s.isTimerRunning (SxScroller::animationTimer));

    ASSERT_TRUE (s.animateScrollTo ({ 1000, 0 }, false, false));
    s.timerCallback (SxScroller::animationTimer);                      // the first tick starts the clock
    EXPECT_EQ (s.getViewPosition().x, 0);
    // Progress is sin (elapsed / 400 x pi / 2), so at 200 ms the view has moved about 0.7071 of
    // the 1000 pixels.
    strip.now += 200;
    s.timerCallback (SxScroller::animationTimer);
    EXPECT_EQ (s.getViewPosition().x, 707);                            // sin (pi / 4) of the way
    strip.now += 250;                                                  // past the end: capped
    s.timerCallback (SxScroller::animationTimer);
    EXPECT_EQ (s.getViewPosition().x, 1000);
    EXPECT_FALSE (s.isTimerRunning (SxScroller::animationTimer));
    ASSERT_FALSE (recorder.areas.isEmpty());
    // The callback's last report is the viewport's 100 x 100 area at the target.
    EXPECT_EQ (recorder.areas.getLast(), juce::Rectangle<int> (1000, 0, 100, 100));

    // 9900 is as far as a 100-wide view can go over 10000, so 9990 clamps to where the view
    // already is and nothing animates.
    s.setViewPosition (9900, 0);                                       // at the end
    EXPECT_FALSE (s.animateScrollTo ({ 9990, 0 }, false, false));
    // The callback is cleared before recorder goes out of scope.
    s.callback = nullptr;
}
