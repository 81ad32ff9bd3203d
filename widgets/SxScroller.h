#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

class SxScroller;

/** Told of every change of a scroller's visible area. */
class SxScrollerCallback
{
public:
    virtual ~SxScrollerCallback() = default;
    virtual void scrollerVisibleAreaChanged (SxScroller* scroller, juce::Rectangle<int> visibleArea) {}
};

/** Thin thumb-only scroll bars, invisible unless an owner gives them a thickness. */
class SxScrollerLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) override {}
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar& bar) override;
    int getDefaultScrollbarWidth() override { return 0; }
    int getScrollbarButtonSize (juce::ScrollBar& bar) override;
};

//==============================================================================
/** The kit's scrolling area: a viewport dragged like a touch screen along one axis (after the
    pointer left an 8-pixel band round the press), with momentum after a fling and an animated
    scroll to a position (400 ms, sine-out). The framework viewport's own drag scrolling is off;
    wheel, keys and scroll bars are the viewport's. Owners register the scroller as a mouse
    listener of the viewed component and its children, so a drag that starts on a child scrolls
    and does not end as a click on that child. */
class SxScroller : public juce::Viewport,
                   public juce::MultiTimer
{
public:
    explicit SxScroller (const juce::String& name);
    ~SxScroller() override;

    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Starts a 400 ms sine-out scroll to target (an axis asked to be kept keeps the last
        animated start and distance of that axis). False, starting nothing, when the content
        position would not change. */
    bool animateScrollTo (juce::Point<int> target, bool keepX, bool keepY);

    /** Timer 100: one momentum step; timer 1000: one step of the animated scroll. */
    void timerCallback (int timerId) override;

    static constexpr int momentumTimer = 100, animationTimer = 1000;

    SxScrollerCallback* callback = nullptr;
    bool horizontalDrag = true;
    bool dragEnabled = true;
    bool dragging = false;

    /** The last drag step: pixels per millisecond (at least 0), its sign and size. */
    float speed = 0.0f;
    int direction = 1;
    float lastDelta = 0.0f, lastInterval = 0.0f;

    /** The millisecond clock of the animated scroll (the framework's counter unless replaced). */
    std::function<uint32_t()> clock;

private:
    juce::Point<int> lastDragPoint;
    int64_t lastEventTime = 0;
    float startX = 0, distanceX = 0, startY = 0, distanceY = 0;
    uint32_t animationStart = 0;
    int animationElapsed = 0, animationDuration = 0;
    bool animationStarted = false;
    SxScrollerLookAndFeel look;
};
