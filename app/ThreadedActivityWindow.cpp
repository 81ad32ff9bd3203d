/*
 * Runs a subclass's job on a worker thread behind a modal busy panel. runWithActivityWindow starts
 * the thread and a 50 ms timer, then waits in the panel's modal loop. The timer copies the locked
 * message to the panel and, once the thread has ended, ends the loop through endModalState.
 * Whatever the job threw is thrown again on the message thread.
 */
#include "app/ThreadedActivityWindow.h"

#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "widgets/SxActivity.h"

#include <stdexcept>
#include <utility>

namespace
{
    // Returns the canvas if there is one, else the main component; it is null without a main
    // component, and the panel is then added to nothing.
    juce::Component* activityHolder()
    {
        auto* app = getAppComponent();
        if (app == nullptr)
            return nullptr;

        if (auto* canvas = app->getCanvas())
            return canvas;

        return app;
    }
}

ThreadedActivityWindow::ThreadedActivityWindow (const juce::String& text, int stopTimeOutMs)
    : juce::Thread ("Activity Window"), message (text), stopTimeOut (stopTimeOutMs)
{
    panel = std::make_unique<SxActivityContainer>();

    if (auto* holder = activityHolder())
    {
        holder->addAndMakeVisible (*panel);
        panel->toFront (false);
        panel->setCentreRelative (0.5f, 0.5f);
    }

    panel->setMessage (message);

    if (auto* app = getAppComponent())
    {
        app->modalShown (panel.get(), true);
        app->disableControls();
    }

    // The panel takes no keyboard focus and is not deleted on dismissal, because the unique_ptr
    // owns it.
    panel->enterModalState (false, nullptr, false);
}

ThreadedActivityWindow::~ThreadedActivityWindow()
{
    stopThread (stopTimeOut);
    stopTimer();
    endModalState();
    panel.reset();
}

void ThreadedActivityWindow::setActivityMessage (const juce::String& text)
{
    {
        const juce::ScopedLock sl (lock);
        message = text;
    }
    panel->setMessage (text);
}

// For the job thread: this touches no component, and the timer shows the text within 50 ms.
void ThreadedActivityWindow::setActivityMessageLocked (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    message = text;
}

juce::String ThreadedActivityWindow::getActivityMessage() const
{
    const juce::ScopedLock sl (lock);
    return message;
}

void ThreadedActivityWindow::run()
{
    // An exception must not leave the thread: it would end the process.
    try
    {
        runJob();
    }
    catch (...)
    {
        failure = std::current_exception();
    }
}

bool ThreadedActivityWindow::runWithActivityWindow (juce::Thread::Priority priority)
{
    ended = false;
    failure = nullptr;
    if (! startThread (priority))
    {
        endModalState();
        panel->setVisible (false);
        throw std::runtime_error ("its worker thread could not be started");
    }
    startTimer (50);
    panel->startIndicator();
    panel->setMessage (getActivityMessage());

    int result = 0;
   #if JUCE_MODAL_LOOPS_PERMITTED
    // runModalLoop returns 1 when endModalState ended it, so true means the loop ran until the job
    // ended.
    if (panel->isCurrentlyModal (false))
        result = panel->runModalLoop();
   #endif

    // Without a modal loop (the panel could not stay modal), wait for the job here.
    while (isThreadRunning())
        juce::Thread::sleep (5);

    stopThread (stopTimeOut);
    stopTimer();
    panel->stopIndicator();
    endModalState();
    panel->setVisible (false);
    // exchange clears the stored failure so that a later run starts clean.
    if (failure != nullptr)
        std::rethrow_exception (std::exchange (failure, nullptr));
    return result != 0;
}

void ThreadedActivityWindow::endModalState()
{
    // This is called from the timer, the run and the destructor; only the first call reports
    // dismissal, and controls come back only when no other modal panel remains.
    if (ended || panel == nullptr)
        return;

    ended = true;
    if (auto* app = getAppComponent())
    {
        app->modalDismissed (panel.get());
        if (! app->hasModalComponent())
            app->enableControls();
    }

    if (panel->isCurrentlyModal (false))
        panel->exitModalState (1);
}

void ThreadedActivityWindow::timerCallback()
{
    if (isThreadRunning())
    {
        panel->setMessage (getActivityMessage());
        return;
    }

    panel->stopIndicator();
    stopTimer();
    endModalState();
    panel->setVisible (false);
}
