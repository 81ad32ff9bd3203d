/*
 * Runs a 15 ms timer on the message thread; when Xlib already holds queued events, it calls the
 * framework's read handler for the X connection's socket.
 */
#include "XEventQueueWatch.h"

// The framework's X window system and its Xlib entry points, as its own modules reach them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
    class XEventQueueWatch;
    // Set and cleared by the watch itself, so startXEventQueueWatch makes at most one.
    XEventQueueWatch* runningWatch = nullptr;

    class XEventQueueWatch : private juce::Timer, private juce::DeletedAtShutdown
    {
    public:
        XEventQueueWatch()
        {
            runningWatch = this;
            startTimer (intervalMs);
        }

        ~XEventQueueWatch() override
        {
            stopTimer();
            runningWatch = nullptr;
        }

    private:
        static constexpr int intervalMs = 15;

        void timerCallback() override
        {
            // Uses the instance without creating it, so the watch never opens the display itself.
            auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
            auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
            if (display == nullptr)
                return;

            auto* x = juce::X11Symbols::getInstance();
            int queued = 0;
            {
                juce::XWindowSystemUtilities::ScopedXLock lock;
                // QueuedAlready counts only events already in Xlib's queue, without reading the
                // socket or flushing.
                queued = x->xEventsQueued (display, QueuedAlready);
            }

            // With none waiting, the framework is left to its own socket wakeups.
            if (queued > 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
        }
    };
}

void startXEventQueueWatch()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (runningWatch == nullptr)
        new XEventQueueWatch();   // deleted at shutdown, with the framework's singletons
}
