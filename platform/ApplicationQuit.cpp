#include "ApplicationQuit.h"

#include <juce_events/juce_events.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace
{
    class QuitSignal;
    QuitSignal* raisedQuitSignal = nullptr;

    /** A descriptor in the framework's run loop that is readable from the quit on. Its
        callback reads nothing: it stays readable until the loop has ended. */
    class QuitSignal : private juce::DeletedAtShutdown
    {
    public:
        QuitSignal() : fd (::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK))
        {
            raisedQuitSignal = this;
            if (fd < 0)
                return;

            juce::LinuxEventLoop::registerFdCallback (fd, [] (int) {});
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write (fd, &one, sizeof one);
        }

        ~QuitSignal() override
        {
            if (fd >= 0)
            {
                juce::LinuxEventLoop::unregisterFdCallback (fd);
                ::close (fd);
            }
            raisedQuitSignal = nullptr;
        }

    private:
        const int fd;

        JUCE_DECLARE_NON_COPYABLE (QuitSignal)
    };
}

void quitApplication()
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::JUCEApplicationBase::quit();

    if (raisedQuitSignal == nullptr)
        new QuitSignal();   // deleted at shutdown, with the framework's singletons
}
