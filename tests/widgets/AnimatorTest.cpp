/*
 * Drives EaseComponentAnimator deterministically: the fixture replaces its clock with a counter
 * the test moves, calls tick directly and flushes change messages synchronously, so the bounds and
 * alpha at each step can be checked exactly. The tests cover zero-length moves, the rounding of
 * eased edges, an unknown curve number, components deleted mid-task, proxy fades, shortcuts taken
 * by fadeIn and fadeOut, cancellation and the stored bounds text. A separate test runs the linked
 * variant that keeps a component's bottom on another component's top, and the last test checks
 * deleteComponentLater.
 */
#include "KitTestHelpers.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"

#include <gtest/gtest.h>

namespace
{
    /** An animator on a clock the test moves, counting the change messages it sends. */
    struct Fixture : public ::testing::Test, private juce::ChangeListener
    {
        // The child is owned by parent and freed in the destructor through deleteAllChildren,
        // along with any proxy or extra component a test adds.
        Fixture()
        {
            parent.setSize (400, 300);
            child = new juce::Component();
            parent.addAndMakeVisible (child);
            child->setBounds (0, 0, 10, 10);
            // The clock must be replaced before any animation starts, because start times are read
            // from it; now begins at 5000 so elapsed times differ from absolute ones.
            animator.clock = [this] { return now; };
            animator.addChangeListener (this);
        }

        ~Fixture() override
        {
            // Stops change messages reaching the fixture before it is torn down.
            animator.removeChangeListener (this);
            parent.deleteAllChildren();
        }

        /** Moves the clock on, ticks, and delivers the change messages. */
        void advance (uint32_t ms)
        {
            now += ms;
            animator.tick();
            // Delivers the broadcaster's queued change message now, so changes can be counted
            // without a message loop.
            animator.dispatchPendingMessages();
        }

        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }

        uint32_t now = 5000;
        int changes = 0;
        juce::Component parent;
        juce::Component* child;
        EaseComponentAnimator animator;
    };
}

TEST_F (Fixture, ZeroLengthMoveLandsOnTheFirstTickWithTimePassed)
{
    // Starting a task sends one change message and finishing sends another, which is why changes
    // reaches 2 once the task lands.
    animator.animateComponent (child, { 50, 60, 20, 30 }, 1.0f, 0, false, 1.0, 1.0, 5);
    animator.dispatchPendingMessages();
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (animator.isAnimating (child));

    advance (0);   // no time yet: still under way
    EXPECT_TRUE (animator.isAnimating (child));
    advance (1);
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (50, 60, 20, 30));
    EXPECT_FALSE (animator.hasRunningTasks());
    EXPECT_EQ (changes, 2);
}

TEST_F (Fixture, EdgesEaseFromTheStartLeftAndTopTruncatedRightAndBottomRoundedUp)
{
    child->setBounds (0, -31, 100, 30);   // a panel coming down from above its parent
    // Duration 100 with curve 3, which the checks below follow as quad-in.
    animator.animateComponent (child, { 0, 0, 100, 30 }, 1.0f, 100, false, 0.5, 0.5, 3);
    EXPECT_EQ (animator.getComponentDestination (child), juce::Rectangle<int> (0, 0, 100, 30));

    advance (50);   // quad-in at half time: a quarter of the way
    // top = -31 + 31 / 4 = -23.25 -> -23; bottom = -1 + 31 / 4 = 6.75 -> 7
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, -23, 100, 30));
    advance (25);   // 9/16 of the way: top -13.5625 -> -13, bottom 16.4375 -> 17
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, -13, 100, 30));
    advance (25);
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, 0, 100, 30));
    EXPECT_FALSE (animator.isAnimating (child));
}

TEST_F (Fixture, UnknownCurvePutsAMovingComponentAtTheOriginUntilTheEnd)
{
    animator.animateComponent (child, { 40, 40, 20, 20 }, 0.5f, 100, false, 1.0, 1.0, 18);
    advance (30);
    // Mid-task the component has empty bounds at the origin and zero alpha; only the final tick
    // gives it the requested values.
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, 0, 0, 0));
    EXPECT_EQ (child->getAlpha(), 0.0f);
    advance (70);
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (40, 40, 20, 20));
    EXPECT_NEAR (child->getAlpha(), 0.5f, 1.0f / 255.0f);   // the framework keeps alpha in 8 bits
}

TEST_F (Fixture, DeletingAComponentEndsItsTaskOnTheNextTick)
{
    animator.animateComponent (child, { 100, 0, 10, 10 }, 1.0f, 300, false, 1.0, 1.0, 1);
    advance (50);
    EXPECT_GT (child->getX(), 0);
    // The task is not removed at the moment of deletion; the next tick finds the component gone
    // and ends the task, sending the second change message.
    delete child;
    child = nullptr;
    advance (10);
    EXPECT_FALSE (animator.hasRunningTasks());
    EXPECT_EQ (changes, 2);
}

TEST_F (Fixture, ProxyFadeOfADeletedComponentRunsToItsEnd)
{
    // Fading to 0 with the proxy flag hides the real child and adds a proxy at child index 0, so
    // the fade goes on even after the child is deleted.
    animator.animateComponent (child, child->getBounds(), 0.0f, 100, true, 1.0, 1.0, 1);
    EXPECT_FALSE (child->isVisible());                 // the proxy carries the fade
    ASSERT_EQ (parent.getNumChildComponents(), 2);
    auto* proxy = parent.getChildComponent (0);        // placed behind the component
    EXPECT_EQ (proxy->getBounds(), child->getBounds());

    delete child;
    child = nullptr;
    advance (50);
    EXPECT_TRUE (animator.hasRunningTasks());
    EXPECT_LT (proxy->getAlpha(), 1.0f);
    EXPECT_GT (proxy->getAlpha(), 0.0f);
    advance (50);
    EXPECT_FALSE (animator.hasRunningTasks());
    EXPECT_EQ (parent.getNumChildComponents(), 0);     // the proxy went with its task
}

TEST_F (Fixture, ReanimatingAProxyFadeContinuesFromTheComponent)
{
    animator.animateComponent (child, child->getBounds(), 0.0f, 100, true, 1.0, 1.0, 1);
    ASSERT_EQ (parent.getNumChildComponents(), 2);
    // A new animation of the same component drops the earlier proxy and makes the child visible
    // again.
    animator.animateComponent (child, { 20, 20, 10, 10 }, 1.0f, 100, false, 1.0, 1.0, 1);
    EXPECT_EQ (parent.getNumChildComponents(), 1);     // the old proxy is gone
    EXPECT_TRUE (child->isVisible());
    advance (100);
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (20, 20, 10, 10));
}

TEST_F (Fixture, FadesOfHiddenOrOpaqueComponents)
{
    child->setVisible (false);
    // Fading out a component that is already hidden starts no task and adds no proxy.
    animator.fadeOut (child, 200);                     // not showing: only hidden
    EXPECT_FALSE (animator.hasRunningTasks());
    EXPECT_FALSE (child->isVisible());
    EXPECT_EQ (parent.getNumChildComponents(), 1);

    child->setVisible (true);
    animator.fadeOut (child, 0);                       // no time: only hidden
    EXPECT_FALSE (animator.hasRunningTasks());
    EXPECT_FALSE (child->isVisible());

    child->setVisible (true);
    animator.animateComponent (child, { 30, 0, 10, 10 }, 1.0f, 100, false, 1.0, 1.0, 0);
    // The move's destination is unchanged, so fadeIn did not replace the running task.
    animator.fadeIn (child, 100);                      // visible and opaque: left alone, move goes on
    EXPECT_EQ (animator.getComponentDestination (child), juce::Rectangle<int> (30, 0, 10, 10));

    // Cancelling with true ends every task at its destination.
    animator.cancelAllAnimations (true);
    child->setVisible (false);
    // A hidden component is shown at alpha 0 and faded up over the full 100 ms.
    animator.fadeIn (child, 100);
    EXPECT_TRUE (child->isVisible());
    EXPECT_EQ (child->getAlpha(), 0.0f);
    advance (50);
    EXPECT_GT (child->getAlpha(), 0.0f);
    advance (50);
    EXPECT_EQ (child->getAlpha(), 1.0f);
}

TEST_F (Fixture, CancellingAndTheStoredBoundsText)
{
    // A non-static expression installs a positioner on the child.
    setBoundsExpression (*child, "0, 0, left + parent.width, top + 20");
    ASSERT_NE (child->getPositioner(), nullptr);
    auto* other = new juce::Component();
    parent.addAndMakeVisible (other);

    animator.animateComponent (child, { 0, 100, 400, 20 }, 1.0f, 100, false, 1.0, 1.0, 1);
    animator.animateComponent (other, { 5, 5, 5, 5 }, 1.0f, 100, false, 1.0, 1.0, 1);
    // Starting an animation removes the positioner, so the expression cannot fight the moving
    // bounds.
    EXPECT_EQ (child->getPositioner(), nullptr);       // the expression no longer moves it...
    EXPECT_EQ (getBoundsExpression (*child), "0, 0, left + parent.width, top + 20");   // ...but stays

    animator.dispatchPendingMessages();
    changes = 0;
    // Cancelling with false leaves the component where it was; other was added without bounds, so
    // it stays empty.
    animator.cancelAnimation (other, false);
    animator.dispatchPendingMessages();
    EXPECT_EQ (other->getBounds(), juce::Rectangle<int> (0, 0, 0, 0));
    EXPECT_EQ (changes, 1);

    animator.cancelAllAnimations (true);
    animator.dispatchPendingMessages();
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, 100, 400, 20));
    EXPECT_EQ (changes, 2);
    // Cancelling with no tasks left sends no change message.
    animator.cancelAllAnimations (true);             // nothing left: no message
    animator.dispatchPendingMessages();
    EXPECT_EQ (changes, 2);
}

TEST (EaseComponentAnimatorLinked, BottomFollowsTheLinkedTop)
{
    juce::Component parent, moving, below;
    parent.setSize (200, 200);
    parent.addAndMakeVisible (moving);
    parent.addAndMakeVisible (below);
    below.setBounds (0, 150, 200, 50);
    moving.setBounds (0, 0, 100, 20);

    uint32_t now = 100;
    EaseComponentAnimatorLinkedBottomToTopComponent animator;
    animator.clock = [&now] { return now; };
    // The last argument is the component whose top the moving component's bottom follows, here
    // 150.
    animator.animateLinkedComponent (&moving, { 0, 50, 100, 20 }, 1.0f, 100, false, 1.0, 1.0, 3, &below);
    now += 50;
    animator.tick();
    // Only the top eases: at half time quad-in gives 50 / 4 = 12.5, truncated to 12, while the
    // bottom stays on 150, leaving a height of 138.
    EXPECT_EQ (moving.getY(), 12);                     // 50 / 4 truncated
    EXPECT_EQ (moving.getBottom(), 150);
    now += 50;
    animator.tick();
    // At the end the top reaches 50 and the bottom still sits on 150, so the height becomes 100.
    EXPECT_EQ (moving.getBounds(), juce::Rectangle<int> (0, 50, 100, 100));
}

TEST (Kit, DeletingLaterWaitsForTheMessageLoop)
{
    juce::Component::SafePointer<juce::Component> doomed (new juce::Component());
    // The component survives until the message loop runs.
    deleteComponentLater (doomed.getComponent());
    EXPECT_NE (doomed.getComponent(), nullptr);
    kittest::pump();
    EXPECT_EQ (doomed.getComponent(), nullptr);

    // one that is gone before its turn is not deleted again
    auto* early = new juce::Component();
    deleteComponentLater (early);
    // No expectation follows; the pump must simply complete without deleting this component a
    // second time.
    delete early;
    kittest::pump();
}
