/*
 * Tests the alert components' timed close-down without a running message loop: each test gives a
 * CompositeTestApp as owner, creates the alert on the heap, watches it through a SafePointer and
 * calls the component's timer callbacks directly in the order the loop would. fire asserts that
 * the named timer is running with the expected interval before invoking it, so a changed delay
 * fails the test instead of passing silently. pumpUntilGone then lets the message loop carry out
 * the deletion that the last timer schedules. The checks follow three things across the sequence:
 * what the owner was told in app.reported, whether the app still has a modal component, and
 * whether the alert is still alive.
 */
#include "CompositeTestApp.h"
#include "KitTestHelpers.h"
#include "widgets/SxAlerts.h"

#include <gtest/gtest.h>

namespace
{
    /** Runs one of the component's timers the way the message loop would: it must be running
        with the interval given. */
    void fire (juce::MultiTimer& timers, int id, int expectedInterval)
    {
        // ASSERT_TRUE inside a void helper returns from the helper only, so a timer that is not
        // running fails the test and its callback is skipped.
        ASSERT_TRUE (timers.isTimerRunning (id)) << "timer " << id;
        EXPECT_EQ (timers.getTimerInterval (id), expectedInterval) << "timer " << id;
        timers.timerCallback (id);
    }

    void pumpUntilGone (juce::Component::SafePointer<juce::Component>& c)
    {
        // Stops early once the SafePointer goes null, and after twenty pumps at most, so a
        // component that never deletes itself cannot hang the test.
        for (int i = 0; i < 20 && c != nullptr; ++i)
            kittest::pump (10);
    }
}

TEST (SxAlertComponent, OkTwiceTellsTheOwnerOnceAfter300msThenTheAlertGoes)
{
    CompositeTestApp app;
    // The test never deletes this alert itself; it must delete itself after its delete timer. It
    // starts above the app's top edge, one pixel more than its own 200 height, at y -201.
    auto* alert = new SxAlertComponent ("savedAlert", "Saved", "The photo was saved.", &app);
    juce::Component::SafePointer<juce::Component> safe (alert);
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (100, -201, 600, 200));
    EXPECT_TRUE (app.hasModalComponent());
    EXPECT_EQ (alert->getDoneButton()->getBounds(), juce::Rectangle<int> (251, 149, 97, 31));

    // Cancelling with true lands the slide-in at once, so the rest timer can be fired without
    // ticking any animator.
    alert->getAnimator().cancelAnimation (alert, true);
    fire (*alert, SxAlertComponent::restTimer, 300);
    EXPECT_EQ (alert->getY(), -25);
    app.setSize (1000, 600);   // resting, it stays centred
    // Centred after the resize: (1000 - 600) / 2 = 200.
    EXPECT_EQ (alert->getX(), 200);

    alert->buttonClicked (alert->getDoneButton());
    alert->buttonClicked (alert->getDoneButton());   // falls into the slide out
    // Neither click tells the owner directly; the report waits for the tell timer.
    EXPECT_TRUE (app.reported.isEmpty());
    EXPECT_TRUE (app.hasModalComponent());
    EXPECT_EQ (alert->getTimerInterval (SxAlertComponent::deleteTimer), 600);

    fire (*alert, SxAlertComponent::tellTimer, 300);
    EXPECT_EQ (app.reported, juce::StringArray ("savedAlert"));
    EXPECT_FALSE (app.hasModalComponent());

    fire (*alert, SxAlertComponent::deleteTimer, 600);
    pumpUntilGone (safe);
    EXPECT_EQ (safe.getComponent(), nullptr);
    // Still one entry, so the second click did not produce a second report.
    EXPECT_EQ (app.reported.size(), 1);
}

TEST (SxPluginAlertComponent, ApplyAtOnceQuitAndCancelAfter300ms)
{
    // timer is the timer that delivers the report, with 0 meaning the button reports at once;
    // deleted says whether the alert schedules its own deletion.
    struct Case { const char* button; int timer; const char* told; bool deleted; };
    const Case cases[] = {
        { "pluginQuitAlertApplyButton", 0, "pluginQuitAlertApplyButton", false },
        { "pluginQuitAlertQuitButton", SxPluginAlertComponent::quitTimer, "pluginQuitAlertQuitButton", false },
        { "pluginQuitAlertCancelButton", SxPluginAlertComponent::tellTimer, "pluginQuitAlert", true },
    };
    for (const auto& c : cases)
    {
        CompositeTestApp app;
        auto* alert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?",
                                                  "Plugin is active, would you like to Quit or Apply?", &app);
        juce::Component::SafePointer<juce::Component> safe (alert);
        alert->getAnimator().cancelAnimation (alert, true);
        EXPECT_EQ (alert->getApplyButton()->getBounds(), juce::Rectangle<int> (473, 135, 97, 31));
        EXPECT_EQ (alert->getQuitButton()->getBounds(), juce::Rectangle<int> (366, 135, 97, 31));
        EXPECT_EQ (alert->getCancelButton()->getBounds(), juce::Rectangle<int> (194, 135, 97, 31));

        juce::Button* pressed = nullptr;
        for (auto* b : { alert->getApplyButton(), alert->getQuitButton(), alert->getCancelButton() })
            if (b->getName() == c.button)
                pressed = b;
        alert->buttonClicked (pressed);
        EXPECT_FALSE (app.hasModalComponent()) << c.button;   // the modal state ends at once
        // Apply reports on the click itself and leaves the alert in place with no delete timer.
        if (c.timer == 0)
        {
            EXPECT_EQ (app.reported, juce::StringArray (c.told));
            EXPECT_FALSE (alert->isTimerRunning (SxPluginAlertComponent::deleteTimer));
        }
        else
        {
            EXPECT_TRUE (app.reported.isEmpty()) << c.button;
            fire (*alert, c.timer, 300);
            EXPECT_EQ (app.reported, juce::StringArray (c.told));
        }
        EXPECT_EQ (alert->isTimerRunning (SxPluginAlertComponent::deleteTimer), c.deleted) << c.button;
        if (c.deleted)
        {
            fire (*alert, SxPluginAlertComponent::deleteTimer, 600);
            pumpUntilGone (safe);
            EXPECT_EQ (safe.getComponent(), nullptr);
        }
        // Cleans up the Apply and Quit alerts, which stay alive; for Cancel the pointer is already
        // null and deleting null does nothing.
        delete safe.getComponent();
    }
}

TEST (SxAlertFadeMessage, FadesInStaysFadesOutAndGoes)
{
    CompositeTestApp app;
    auto* message = new SxAlertFadeMessage ("fadeMessage", "Saved", nullptr, 250, nullptr);
    juce::Component::SafePointer<juce::Component> safe (message);
    EXPECT_EQ (message->getBounds(), app.getLocalBounds());
    // It starts fully transparent and only becomes visible once the fade-in timer runs.
    EXPECT_EQ (message->getAlpha(), 0.0f);

    // The 250 given to the constructor appears in both later delays: the fade-out waits 250 + 1500
    // = 1750 and the delete timer waits 250.
    fire (*message, SxAlertFadeMessage::fadeInTimer, 1);
    fire (*message, SxAlertFadeMessage::fadeOutTimer, 250 + 1500);
    fire (*message, SxAlertFadeMessage::deleteTimer, 250);
    pumpUntilGone (safe);
    EXPECT_EQ (safe.getComponent(), nullptr);

    // A press removes it at any point.
    auto* second = new SxAlertFadeMessage ("fadeMessage", "Saved", nullptr, 250, &app);
    juce::Component::SafePointer<juce::Component> safeSecond (second);
    // A synthesised press with every coordinate at zero; the fade-in timer stops at once and the
    // deletion then completes through the message loop.
    second->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), juce::Point<float>(), juce::ModifierKeys(),
                                         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, second, second, juce::Time(), juce::Point<float>(),
                                         juce::Time(), 1, false));
    EXPECT_FALSE (second->isTimerRunning (SxAlertFadeMessage::fadeInTimer));
    pumpUntilGone (safeSecond);
    EXPECT_EQ (safeSecond.getComponent(), nullptr);
}
