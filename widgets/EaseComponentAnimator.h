#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

//==============================================================================
/** One running animation of one component: moves its edges and fades its alpha along an
    easing curve from the values it had when the task was reset. */
class EaseComponentAnimatorAnimationTask
{
public:
    explicit EaseComponentAnimatorAnimationTask (juce::Component* component);
    virtual ~EaseComponentAnimatorAnimationTask();

    /** Restarts the task toward a new destination from the component's current state. */
    virtual void reset (const juce::Rectangle<int>& finalBounds, float finalAlpha, int milliseconds,
                        bool useProxy, int easingType);

    /** Advances by elapsed milliseconds; false when the task is over (it has then moved its
        component to the final state). */
    virtual bool useTimeslice (int elapsedMs);

    /** Puts a still existing component at its destination bounds and alpha. */
    virtual void moveToFinalDestination();

    /** A snapshot of the component that carries a fade while the component is hidden. */
    class ProxyComponent : public juce::Component
    {
    public:
        explicit ProxyComponent (juce::Component& source);
        void paint (juce::Graphics& g) override;

    private:
        juce::Image image;
    };

    juce::WeakReference<juce::Component> component;
    std::unique_ptr<ProxyComponent> proxy;
    juce::Rectangle<int> destination;
    double destAlpha = 1.0;
    int msElapsed = 0, msTotal = 1;
    double startLeft = 0, startTop = 0, startRight = 0, startBottom = 0;
    double startAlpha = 1.0;
    bool isMoving = false, isChangingAlpha = false;
    int easingType = 0;

protected:
    /** The bounds of the eased edges at time t of d (both already as floats). */
    virtual juce::Rectangle<int> easedBounds (float t, float d) const;
};

//==============================================================================
/** Moves, resizes and fades framework components along the numbered easing curves, one task
    per component, on a 10 ms timer. Sends a change message whenever a task is added or
    removed. Message thread only. */
class EaseComponentAnimator : public juce::ChangeBroadcaster,
                              private juce::Timer
{
public:
    EaseComponentAnimator();

    /** Deletes the remaining tasks without moving their components. */
    ~EaseComponentAnimator() override;

    /** Starts or restarts the animation of a component (null is ignored). The component's
        positioner is removed first, so a stored bounds text no longer moves it (the text
        itself stays). The speeds are accepted and have no effect: the easing type alone
        shapes the motion. */
    virtual void animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                   float finalAlpha, int milliseconds, bool useProxy,
                                   double startSpeed, double endSpeed, int easingType);

    /** Hides the component at once; when it was showing and milliseconds > 0 a proxy carries
        a sine-out fade to alpha 0 at its (destination) bounds. */
    void fadeOut (juce::Component* component, int milliseconds);

    /** Unless it is visible with alpha 1.0: alpha 0, visible, then a sine-in fade to 1.0 at its
        (destination) bounds. */
    void fadeIn (juce::Component* component, int milliseconds);

    bool isAnimating (juce::Component* component) const;
    bool hasRunningTasks() const noexcept { return ! tasks.isEmpty(); }

    /** The destination of the component's task, else its current bounds. */
    juce::Rectangle<int> getComponentDestination (juce::Component* component);

    void cancelAnimation (juce::Component* component, bool moveToFinalPosition);
    void cancelAllAnimations (bool moveToFinalPositions);

    /** One tick of the timer: advances every task by the time since the last tick on the
        clock. Called by the 10 ms timer; tests call it with their own clock. */
    void tick();

    /** The millisecond clock (the framework's millisecond counter unless replaced). */
    std::function<uint32_t()> clock;

protected:
    EaseComponentAnimatorAnimationTask* findTaskFor (juce::Component* component) const;
    void startTicking();

    juce::OwnedArray<EaseComponentAnimatorAnimationTask> tasks;
    uint32_t lastTime = 0;

private:
    void timerCallback() override { tick(); }

    JUCE_DECLARE_NON_COPYABLE (EaseComponentAnimator)
};

//==============================================================================
/** A task whose component keeps its bottom edge on the top of another component. */
class EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask : public EaseComponentAnimatorAnimationTask
{
public:
    EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (juce::Component* component, juce::Component* linked);
    void moveToFinalDestination() override;

    /** Not owned: the caller keeps it alive for the length of the animation. */
    juce::Component* linkedComponent;

protected:
    juce::Rectangle<int> easedBounds (float t, float d) const override;
};

/** An animator that can tie a component's bottom to the top of another while it moves. */
class EaseComponentAnimatorLinkedBottomToTopComponent : public EaseComponentAnimator
{
public:
    /** As animateComponent, leaving the positioner in place; a task it creates is linked to
        linkedComponent (an existing task of either kind is reused as it is). */
    virtual void animateLinkedComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                         float finalAlpha, int milliseconds, bool useProxy,
                                         double startSpeed, double endSpeed, int easingType,
                                         juce::Component* linkedComponent);
};
