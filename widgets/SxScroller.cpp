/*
 * A look-and-feel that draws a pill-shaped scroll thumb with no buttons, and a Viewport that
 * scrolls by pointer drags along one axis. A press stops both timers and records the pointer. Each
 * drag event measures speed and direction, and moves the view once the pointer has left an 8-pixel
 * band round the press. A release starts momentum, timer 100, when the last speed was above 0.07
 * px/ms. animateScrollTo() stores a start and a distance per axis and runs timer 1000, which eases
 * the view toward the target by the injectable clock.
 */
#include "widgets/SxScroller.h"

#include "widgets/Easing.h"

#include <cmath>

void SxScrollerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                           bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));
    // The background is always filled; without a thumb nothing more is drawn.
    if (thumbSize <= 0)
        return;

    // The thumb inset is 2 when the bar's thinner side is at least 16 pixels and 1 otherwise; a
    // 10-pixel bar gives 1.
    const float t = (float) ((juce::jmin (width, height) >= 16 ? 1 : 0) + 1);
    juce::Path thumb;
    // The corner radius is half the inset thickness, so the thumb ends are round; a 10-wide bar
    // gives an 8-wide thumb with radius 4.
    if (vertical)
        thumb.addRoundedRectangle ((float) x + t, (float) thumbStart + t, (float) width - 2.0f * t, (float) thumbSize - 2.0f * t,
                                   ((float) width - 2.0f * t) * 0.5f);
    else
        thumb.addRoundedRectangle ((float) thumbStart + t, (float) y + t, (float) thumbSize - 2.0f * t, (float) height - 2.0f * t,
                                   ((float) height - 2.0f * t) * 0.5f);

    g.setColour (bar.findColour (juce::ScrollBar::thumbColourId));
    g.fillPath (thumb);

    {
        // The saved state keeps the gradient and the clip from reaching the outline drawn
        // afterwards.
        juce::Graphics::ScopedSaveState state (g);
        const juce::Colour shade (0x10000000u);
        if (vertical)
        {
            // Black at alpha 0x10 fades to transparent from 60% of the thickness to the far edge,
            // and the clip limits the shading to the thumb's far half.
            g.setGradientFill (juce::ColourGradient (shade, (float) x + (float) width * 0.6f, 0.0f,
                                                     juce::Colours::transparentBlack, (float) (x + width), 0.0f, false));
            g.reduceClipRegion (x + width / 2, y, width, height);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (shade, 0.0f, (float) y + (float) height * 0.6f,
                                                     juce::Colours::transparentBlack, 0.0f, (float) (y + height), false));
            g.reduceClipRegion (x, y + height / 2, width, height);
        }
        g.fillPath (thumb);
    }

    g.setColour (juce::Colour (0x4c000000u));
    g.strokePath (thumb, juce::PathStrokeType (0.4f));
}

int SxScrollerLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    // The minimum thumb is twice the bar's thickness; a 6-pixel bar gives 12.
    return 2 * juce::jmin (bar.getWidth(), bar.getHeight());
}

int SxScrollerLookAndFeel::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    // The buttons are drawn empty by drawScrollbarButton, so they only take up thickness plus 2
    // pixels.
    return 2 + (bar.isVertical() ? bar.getWidth() : bar.getHeight());
}

//==============================================================================
SxScroller::SxScroller (const juce::String& name)
    : clock ([] { return juce::Time::getMillisecondCounter(); })
{
    // look is a member, so the destructor detaches it before it is destroyed.
    setLookAndFeel (&look);
    // The framework's drag scrolling is off; the mouse handlers below replace it.
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    setName (name);
}

SxScroller::~SxScroller()
{
    stopTimer (momentumTimer);
    stopTimer (animationTimer);
    // The viewed component's children are deleted here; setViewedComponent(nullptr) then lets the
    // viewport delete the viewed component itself if it was handed over as owned.
    if (auto* viewed = getViewedComponent())
        viewed->deleteAllChildren();
    setViewedComponent (nullptr);
    setLookAndFeel (nullptr);
}

void SxScroller::visibleAreaChanged (const juce::Rectangle<int>& area)
{
    if (callback != nullptr)
        callback->scrollerVisibleAreaChanged (this, area);
}

void SxScroller::mouseDown (const juce::MouseEvent& e)
{
    // With dragging disabled, all three handlers return at once and leave the events to the
    // viewport.
    if (! dragEnabled)
        return;

    stopTimer (momentumTimer);
    stopTimer (animationTimer);
    // Setting the current position again stops the view where it is after a fling or an animation.
    setViewPosition (getViewPosition());
    dragging = false;
    // The event is converted into this scroller's coordinates, because a press may come from a
    // child through the mouse listener.
    lastDragPoint = e.getEventRelativeTo (this).getPosition();
    lastEventTime = e.eventTime.toMilliseconds();
}

void SxScroller::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragEnabled)
        return;

    // dragging is cleared on every event and set again only when this event moves the view.
    dragging = false;
    const auto local = e.getEventRelativeTo (this);
    const auto p = local.getPosition();
    // The deltas are last point minus pointer, so the content follows the pointer: moving the
    // pointer 5 pixels left gives dx 5 and raises the view x.
    const int dx = lastDragPoint.x - p.x, dy = lastDragPoint.y - p.y;
    const float d = (float) (horizontalDrag ? dx : dy);
    direction = d < 0.0f ? -1 : 1;

    const int64_t time = e.eventTime.toMilliseconds();
    // A zero interval is taken as 1 ms to avoid dividing by zero; 12 pixels in 16 ms gives a speed
    // of 0.75.
    lastInterval = (float) (time - lastEventTime);
    if (lastInterval == 0.0f)
        lastInterval = 1.0f;
    lastEventTime = time;
    lastDelta = d;
    speed = std::abs (d / lastInterval);

    // The 8-pixel band is measured from the press, and lastDragPoint only moves when the view
    // moves; a pointer 10 pixels from the press therefore applies all 10 at once.
    const auto offset = p - local.getMouseDownPosition();
    const auto view = getViewPosition();
    if (horizontalDrag)
    {
        if (std::abs (offset.x) > 8)
        {
            setViewPosition (view.x + dx, view.y);
            lastDragPoint.x = p.x;
            dragging = true;
        }
    }
    else if (std::abs (offset.y) > 8)
    {
        setViewPosition (view.x, view.y + dy);
        lastDragPoint.y = p.y;
        dragging = true;
    }

    // While a drag from a child moves the view, the scroller and its children stop taking clicks,
    // so the release does not click the child.
    if (e.eventComponent != this && dragging)
        setInterceptsMouseClicks (false, false);
}

void SxScroller::mouseUp (const juce::MouseEvent& e)
{
    if (! dragEnabled)
        return;

    // Clicks are restored on any release from a child, whether or not it dragged.
    if (e.eventComponent != this)
        setInterceptsMouseClicks (true, true);

    if (! dragging)
        return;

    lastDragPoint = e.getEventRelativeTo (this).getPosition();
    // Only a fling faster than 0.07 px/ms continues, in 30 ms steps.
    if (speed > 0.07f)
        startTimer (momentumTimer, 30);
}

bool SxScroller::animateScrollTo (juce::Point<int> target, bool keepX, bool keepY)
{
    stopTimer (momentumTimer);
    const auto view = getViewPosition();
    // An axis asked to be kept reuses the last stored start and distance, both 0 before any
    // animation.
    if (! keepX)
    {
        startX = (float) view.x;
        distanceX = (float) (target.x - view.x);
    }
    if (! keepY)
    {
        startY = (float) view.y;
        distanceY = (float) (target.y - view.y);
    }

    // The content positions of the two view positions, clamped to the content as the
    // framework clamps them.
    const auto contentPosition = [this] (float x, float y)
    {
        auto* viewed = getViewedComponent();
        if (viewed == nullptr)
            return juce::Point<int> ((int) x, (int) y);
        // The largest position is the content size less the visible size, never below 0; 1000 wide
        // content seen 400 wide gives 0 to 600.
        const int maxX = juce::jmax (0, viewed->getWidth() - getMaximumVisibleWidth());
        const int maxY = juce::jmax (0, viewed->getHeight() - getMaximumVisibleHeight());
        return juce::Point<int> (juce::jlimit (0, maxX, (int) x), juce::jlimit (0, maxY, (int) y));
    };
    // At x 600 of a maximum of 600, asking for 80 more gives 600 at both ends, so false is
    // returned and no timer starts.
    if (contentPosition ((float) view.x, (float) view.y) == contentPosition ((float) view.x + distanceX, (float) view.y + distanceY))
        return false;

    // Clearing animationStarted lets the first tick read the clock as the start time.
    animationStarted = false;
    animationElapsed = 0;
    animationDuration = 400;
    startTimer (animationTimer, 30);
    return true;
}

void SxScroller::timerCallback (int timerId)
{
    if (timerId == momentumTimer)
    {
        // Each tick stops the timer and restarts it only while speed remains.
        stopTimer (momentumTimer);
        // Speed loses 7% per tick but at least 0.005: 1.0 becomes 0.93, then 0.8649; below about
        // 0.071 the 0.005 floor decides, so 0.05 reaches 0 in 10 ticks.
        speed = speed - (float) juce::jmax ((double) speed * 0.07, 0.005);
        if (speed < 0.0f)
            speed = 0.0f;

        // Pixels per 30 ms tick: speed 0.5 moves 15 pixels, signed by the last drag direction.
        float step = speed * 30.0f;
        if (direction < 0)
            step = -step;

        const auto view = getViewPosition();
        // The cast truncates, so a step under a pixel does not move the view.
        if (horizontalDrag)
            setViewPosition ((int) ((float) view.x + step), view.y);
        else
            setViewPosition (view.x, (int) ((float) view.y + step));

        if (speed > 0.0f)
            startTimer (momentumTimer, 30);
        return;
    }

    if (timerId == animationTimer)
    {
        stopTimer (animationTimer);
        const uint32_t now = clock();
        if (! animationStarted)
        {
            animationStarted = true;
            animationStart = now;
        }
        // Elapsed time is capped at the duration, so the last tick uses the full distance; the
        // unsigned difference survives a wrap of the counter.
        animationElapsed = juce::jmin ((int) (now - animationStart), animationDuration);

        const float t = (float) animationElapsed, d = (float) animationDuration;
        // An axis with no distance stays at its stored start; otherwise easeValue's curve 1 gives
        // the position at t of d milliseconds.
        const int x = distanceX != 0.0f ? (int) easeValue (1, t, startX, distanceX, d) : (int) startX;
        const int y = distanceY != 0.0f ? (int) easeValue (1, t, startY, distanceY, d) : (int) startY;
        setViewPosition (x, y);
        repaint();

        // Ticks continue until the elapsed time reaches the duration.
        if (animationElapsed < animationDuration)
            startTimer (animationTimer, 30);
    }
}
