/*
 * Moves, resizes and fades components on a 10 ms timer, keeping at most one task per component.
 * animateComponent finds or creates that task and calls reset, which records the start edges and
 * alpha and can hide the component behind a snapshot proxy. Each tick measures the time since the
 * last tick with the clock and passes it to useTimeslice. useTimeslice eases the edges and alpha
 * until the time runs out or nothing is left to change, and then calls moveToFinalDestination. The
 * linked variant overrides easedBounds and moveToFinalDestination so the component's bottom
 * follows another component's top. A change message goes out whenever a task is added or removed.
 */
#include "widgets/EaseComponentAnimator.h"

#include "widgets/Easing.h"

#include <cmath>

//==============================================================================
EaseComponentAnimatorAnimationTask::ProxyComponent::ProxyComponent (juce::Component& c)
    : image (c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f))
{
    // The proxy copies the component's bounds, transform and alpha so it starts exactly over it,
    // and it lets mouse clicks through to whatever lies beneath.
    setBounds (c.getBounds());
    setTransform (c.getTransform());
    setAlpha (c.getAlpha());
    setInterceptsMouseClicks (false, false);

    // The proxy joins the component's parent; a desktop window instead gets a peer of its own with
    // the same style flags plus ignoring key presses, and a component with neither leaves the
    // proxy unparented.
    if (auto* parent = c.getParentComponent())
        parent->addAndMakeVisible (this);
    else if (c.isOnDesktop() && c.getPeer() != nullptr)
        addToDesktop (c.getPeer()->getStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses);

    setVisible (true);
    // Sitting just behind the component in z-order, the proxy is what shows once reset hides the
    // component.
    toBehind (&c);
}

void EaseComponentAnimatorAnimationTask::ProxyComponent::paint (juce::Graphics& g)
{
    // The snapshot is drawn at full graphics opacity and stretched to the proxy's current size, so
    // the fade comes from the proxy's own alpha and a resize scales the snapshot.
    g.setOpacity (1.0f);
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

//==============================================================================
EaseComponentAnimatorAnimationTask::EaseComponentAnimatorAnimationTask (juce::Component* c) : component (c) {}

EaseComponentAnimatorAnimationTask::~EaseComponentAnimatorAnimationTask() = default;

void EaseComponentAnimatorAnimationTask::reset (const juce::Rectangle<int>& finalBounds, float finalAlpha,
                                                int milliseconds, bool useProxy, int type)
{
    msElapsed = 0;
    // Clamping to 1 keeps the progress division and the easing duration from being zero: a 0 ms
    // request becomes 1 ms and ends on the first tick that reports any elapsed time.
    msTotal = juce::jmax (1, milliseconds);
    destination = finalBounds;
    destAlpha = (double) finalAlpha;
    easingType = type;

    // When the component is gone, only the targets are stored; the start values and any earlier
    // proxy are left as they were.
    auto* c = component.get();
    if (c == nullptr)
        return;

    // These flags decide what useTimeslice eases; a task that changes neither bounds nor alpha
    // ends on its first timeslice.
    isMoving = finalBounds != c->getBounds();
    isChangingAlpha = (float) finalAlpha != c->getAlpha();

    // The start is stored as four edges rather than position and size, so each edge eases on its
    // own curve toward the matching destination edge.
    const auto bounds = c->getBounds();
    startLeft = bounds.getX();
    startTop = bounds.getY();
    startRight = bounds.getRight();
    startBottom = bounds.getBottom();
    startAlpha = (double) c->getAlpha();

    // Any proxy from an earlier run is destroyed before a fresh snapshot of the current state is
    // taken.
    proxy.reset();
    if (useProxy)
        proxy = std::make_unique<ProxyComponent> (*c);

    // With a proxy the real component stays hidden for the whole run; without one it is made
    // visible.
    c->setVisible (! useProxy);
}

// Each edge is eased separately with the same curve, and the width and height come from the eased
// right and bottom edges.
juce::Rectangle<int> EaseComponentAnimatorAnimationTask::easedBounds (float t, float d) const
{
    const float left = easeValue (easingType, t, (float) startLeft, (float) ((double) destination.getX() - startLeft), d);
    const float top = easeValue (easingType, t, (float) startTop, (float) ((double) destination.getY() - startTop), d);
    const float bottom = easeValue (easingType, t, (float) startBottom, (float) ((double) destination.getBottom() - startBottom), d);
    const float right = easeValue (easingType, t, (float) startRight, (float) ((double) destination.getRight() - startRight), d);

    // Left and top are truncated while right and bottom are rounded up, so rounding never shrinks
    // the rectangle: left 10.6 and right 110.2 give x 10 and width 111 - 10 = 101.
    const int x = (int) left, y = (int) top;
    return { x, y, (int) std::ceil (right) - x, (int) std::ceil (bottom) - y };
}

bool EaseComponentAnimatorAnimationTask::useTimeslice (int elapsedMs)
{
    // The proxy, when present, is what moves and fades; with no proxy and a deleted component the
    // target is null and the task ends at once.
    juce::Component* target = proxy != nullptr ? static_cast<juce::Component*> (proxy.get()) : component.get();

    if (target != nullptr)
    {
        msElapsed += elapsedMs;
        // Elapsed time is accumulated, so 250 ms into a 1000 ms task gives 0.25; at 1.0 or above
        // the branch is skipped and the final state is applied.
        const double progress = (double) msElapsed / (double) msTotal;

        if (progress >= 0.0 && progress < 1.0)
        {
            const float t = (float) msElapsed, d = (float) msTotal;
            bool busy = false;

            if (isMoving)
            {
                const auto bounds = easedBounds (t, d);
                // Once the eased bounds reach the destination, setBounds is skipped and movement
                // no longer keeps the task running.
                if (bounds != destination)
                {
                    target->setBounds (bounds);
                    busy = true;
                }
            }

            // A fading task returns true here whether or not its bounds have arrived, so it runs
            // for the full duration; the bounds step above has already been applied.
            if (isChangingAlpha)
            {
                target->setAlpha (easeValue (easingType, t, (float) startAlpha, (float) (destAlpha - startAlpha), d));
                return true;
            }

            if (busy)
                return true;
        }
    }

    // This is reached when time is up, the target is gone, or nothing changed in this slice; the
    // final state goes to the real component, and the proxy lives on until the task is deleted.
    moveToFinalDestination();
    return false;
}

void EaseComponentAnimatorAnimationTask::moveToFinalDestination()
{
    if (auto* c = component.get())
    {
        // With a proxy, the component is shown again only when its final alpha is above zero, so a
        // fade to 0 leaves it hidden.
        c->setAlpha ((float) destAlpha);
        c->setBounds (destination);
        if (proxy != nullptr)
            c->setVisible (destAlpha > 0.0);
    }
}

//==============================================================================
EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (
    juce::Component* c, juce::Component* linked)
    : EaseComponentAnimatorAnimationTask (c), linkedComponent (linked)
{
}

// The bottom edge is not eased: the height is the linked component's current top minus the eased
// top, so the bottom follows the linked component even while that one moves. Right is truncated
// here, not rounded up.
juce::Rectangle<int> EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::easedBounds (float t, float d) const
{
    const float left = easeValue (easingType, t, (float) startLeft, (float) ((double) destination.getX() - startLeft), d);
    const float top = easeValue (easingType, t, (float) startTop, (float) ((double) destination.getY() - startTop), d);
    const float right = easeValue (easingType, t, (float) startRight, (float) ((double) destination.getRight() - startRight), d);

    const int x = (int) left, y = (int) top;
    const int linkedTop = linkedComponent != nullptr ? linkedComponent->getY() : y;
    return { x, y, (int) right - x, linkedTop - y };
}

void EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::moveToFinalDestination()
{
    if (auto* c = component.get())
    {
        // Without a linked component the destination's own bottom is used, giving the
        // destination's height.
        const int linkedTop = linkedComponent != nullptr ? linkedComponent->getY() : destination.getBottom();
        c->setAlpha ((float) destAlpha);
        c->setBounds (destination.getX(), destination.getY(), destination.getWidth(), linkedTop - destination.getY());
        if (proxy != nullptr)
            c->setVisible (destAlpha > 0.0);
    }
}

//==============================================================================
EaseComponentAnimator::EaseComponentAnimator()
    : clock ([] { return juce::Time::getMillisecondCounter(); })
{
}

// The timer is stopped before the tasks are deleted so no tick runs during clearing; components
// stay wherever the tasks left them.
EaseComponentAnimator::~EaseComponentAnimator()
{
    stopTimer();
    tasks.clear();
}

EaseComponentAnimatorAnimationTask* EaseComponentAnimator::findTaskFor (juce::Component* component) const
{
    // The scan runs from the end and stops at the first match; since both animate methods reuse an
    // existing task, a component has at most one.
    for (int i = tasks.size(); --i >= 0;)
        if (tasks.getUnchecked (i)->component == component)
            return tasks.getUnchecked (i);
    return nullptr;
}

void EaseComponentAnimator::startTicking()
{
    // lastTime is reset only when the timer starts, so the first tick after an idle spell does not
    // count the idle time.
    if (! isTimerRunning())
    {
        lastTime = clock();
        startTimer (10);
    }
}

void EaseComponentAnimator::animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                              float finalAlpha, int milliseconds, bool useProxy,
                                              double, double, int easingType)
{
    if (component == nullptr)
        return;

    // Dropping the positioner keeps a stored bounds rule from moving the component back while the
    // task sets its bounds.
    component->setPositioner (nullptr);

    auto* task = findTaskFor (component);
    if (task == nullptr)
    {
        // A reused task is not announced; its reset starts again from the component's present
        // bounds and alpha, so changing the target mid-flight continues from wherever the
        // component currently is.
        task = tasks.add (new EaseComponentAnimatorAnimationTask (component));
        sendChangeMessage();
    }

    task->reset (finalBounds, finalAlpha, milliseconds, useProxy, easingType);
    startTicking();
}

void EaseComponentAnimator::fadeOut (juce::Component* component, int milliseconds)
{
    if (component == nullptr)
        return;

    // Only a showing component with a positive duration gets the proxy fade (type 1, sine-out, to
    // alpha 0); in every case the component is then hidden, which the proxy reset has already done
    // when one was made.
    if (component->isShowing() && milliseconds > 0)
        animateComponent (component, getComponentDestination (component), 0.0f, milliseconds, true, 1.0, 1.0, 1);

    component->setVisible (false);
}

void EaseComponentAnimator::fadeIn (juce::Component* component, int milliseconds)
{
    // Nothing happens for a component already visible at alpha 1. Otherwise it starts at alpha 0
    // and fades in with type 0 (sine-in) without a proxy.
    if (component == nullptr || (component->isVisible() && component->getAlpha() == 1.0f))
        return;

    component->setAlpha (0.0f);
    component->setVisible (true);
    animateComponent (component, getComponentDestination (component), 1.0f, milliseconds, false, 1.0, 1.0, 0);
}

bool EaseComponentAnimator::isAnimating (juce::Component* component) const
{
    return findTaskFor (component) != nullptr;
}

juce::Rectangle<int> EaseComponentAnimator::getComponentDestination (juce::Component* component)
{
    if (auto* task = findTaskFor (component))
        return task->destination;
    // A null component with no task gives an empty rectangle.
    return component != nullptr ? component->getBounds() : juce::Rectangle<int>();
}

void EaseComponentAnimator::cancelAnimation (juce::Component* component, bool moveToFinalPosition)
{
    if (auto* task = findTaskFor (component))
    {
        if (moveToFinalPosition)
            task->moveToFinalDestination();
        // The owned array deletes the task, and the task's proxy goes with it.
        tasks.removeObject (task);
        sendChangeMessage();
    }
}

void EaseComponentAnimator::cancelAllAnimations (bool moveToFinalPositions)
{
    if (tasks.isEmpty())
        return;

    // Every component is moved to its end state before any task is deleted.
    if (moveToFinalPositions)
        for (int i = tasks.size(); --i >= 0;)
            tasks.getUnchecked (i)->moveToFinalDestination();

    for (int i = tasks.size(); --i >= 0;)
        tasks.remove (i);
    tasks.clear();
    // A batch cancel sends one change message.
    sendChangeMessage();
}

void EaseComponentAnimator::tick()
{
    // The unsigned subtraction stays right across counter wrap-around. A lastTime of 0, or a
    // repeated reading, makes the elapsed time 0: now 5000 after 4990 gives 10.
    const uint32_t now = clock();
    if (lastTime == 0 || lastTime == now)
        lastTime = now;
    const int elapsed = (int) (now - lastTime);

    // Going backwards means removing index i does not skip the next task. The check below skips
    // indexes beyond a list that shrank during an earlier step, for example when a change listener
    // cancelled tasks.
    for (int i = tasks.size(); --i >= 0;)
    {
        if (i >= tasks.size())
            continue;
        if (! tasks.getUnchecked (i)->useTimeslice (elapsed))
        {
            tasks.remove (i);
            sendChangeMessage();
        }
    }

    lastTime = now;
    // The timer stops when no tasks remain; the next animate call restarts it through
    // startTicking.
    if (tasks.isEmpty())
        stopTimer();
}

//==============================================================================
void EaseComponentAnimatorLinkedBottomToTopComponent::animateLinkedComponent (
    juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha, int milliseconds,
    bool useProxy, double, double, int easingType, juce::Component* linkedComponent)
{
    // Unlike animateComponent, this leaves the component's positioner in place, so a bounds rule
    // it carries can still act during the animation.
    if (component == nullptr)
        return;

    auto* task = findTaskFor (component);
    if (task == nullptr)
    {
        task = tasks.add (new EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (component, linkedComponent));
        sendChangeMessage();
    }

    task->reset (finalBounds, finalAlpha, milliseconds, useProxy, easingType);
    startTicking();
}
