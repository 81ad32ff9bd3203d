#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <exception>
#include <memory>

class SxActivityContainer;

//==============================================================================
/** A job on its own thread, shown by a modal busy panel over the canvas while it runs.

    runWithActivityWindow starts the job and runs the panel's modal loop until the job
    has ended; a 50 ms timer keeps the panel's message up to date and ends the loop. */
class ThreadedActivityWindow : public juce::Thread,
                               private juce::Timer
{
public:
    /** Makes the panel (replacing the main component's own busy panel), puts it over the
        canvas, centred, showing message, and makes it modal. */
    ThreadedActivityWindow (const juce::String& message, int stopTimeOutMs);
    ~ThreadedActivityWindow() override;

    /** Sets the message and shows it at once (message thread, before the job starts). */
    void setActivityMessage (const juce::String& text);

    /** Sets the message under the lock; the timer shows it (for the job thread). */
    void setActivityMessageLocked (const juce::String& text);

    /** Runs the job at priority and returns once it has finished; true when the panel's
        modal loop ended with a non-zero result. What the job threw (an allocation that
        failed, say) is thrown again here, on the message thread, once the panel is gone;
        a thread that cannot be started throws std::runtime_error. */
    bool runWithActivityWindow (juce::Thread::Priority priority);

    /** The panel's message as last set. */
    juce::String getActivityMessage() const;

    SxActivityContainer* getActivityPanel() const noexcept { return panel.get(); }

protected:
    /** The job, on the window's thread. */
    virtual void runJob() = 0;

private:
    void run() final;
    void timerCallback() override;
    void endModalState();

    std::unique_ptr<SxActivityContainer> panel;
    juce::String message;
    juce::CriticalSection lock;
    int stopTimeOut;
    bool ended = false;
    std::exception_ptr failure;   ///< what the job threw, for the message thread
};
