/*
 * Checks that a process with the crash handler installed still dies from each fatal signal, writes
 * exactly one dump per crash and refuses folders it cannot use. Every crash runs through
 * runInChild, so the test process survives. The test then compares the child's end state (signal,
 * pid, standard error) with the text of the one *.dmp file left in that case's own folder.
 */
#include "platform/CrashHandler.h"
#include "tests/support/CrashingChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/mman.h>

namespace
{
    // Volatile, so the compiler cannot prove the recursion stops and turn it into a loop. The
    // limit is never reached before the stack runs out.
    volatile int gDepthLimit = 1 << 30;

    int recurseForever (int depth)
    {
        // A volatile 512-byte array makes every call take real stack. Adding frame[0] after the
        // recursive call keeps it from being a tail call.
        volatile char frame[512];
        frame[0] = (char) depth;
        if (depth >= gDepthLimit)
            return frame[0];
        return recurseForever (depth + 1) + frame[0];
    }

    void writeToProtectedPage()
    {
        // PROT_NONE makes any access to the page fault, which gives SIGSEGV without raise().
        void* page = ::mmap (nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *(volatile int*) page = 1;
    }

    struct CrashCase
    {
        const char* name;
        void (*crash)();
        int signal;
    };

    // Each case pairs a way to crash with the signal the child must die from.
    const CrashCase crashCases[] = {
        { "raised SIGSEGV", [] { std::raise (SIGSEGV); }, SIGSEGV },
        { "write to a protected page", writeToProtectedPage, SIGSEGV },
        // The handler has to run on its own stack when the thread's stack is used up.
        { "stack overflow", [] { recurseForever (0); }, SIGSEGV },
        { "abort", [] { std::abort(); }, SIGABRT },
        { "raised SIGFPE", [] { std::raise (SIGFPE); }, SIGFPE },
    };

    // Looks only at the folder itself, not its subfolders.
    juce::Array<juce::File> dumpsIn (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, false, "*.dmp");
    }
}

TEST (CrashHandler, EachFatalSignalLeavesOneDumpAndStillKills)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    for (const auto& crashCase : crashCases)
    {
        SCOPED_TRACE (crashCase.name);
        // Each case gets its own folder, so exactly one dump can be counted per crash, e.g.
        // "raised SIGSEGV" becomes dumps/raised-SIGSEGV.
        const auto folder = home.getChildFile ("dumps").getChildFile (juce::String (crashCase.name).replaceCharacter (' ', '-'));
        ASSERT_TRUE (folder.createDirectory());

        const auto end = runInChild ([&] {
            // The crash runs only if installing succeeded. Otherwise the child returns normally
            // and the killedBySignal check fails.
            if (installCrashHandler (folder, { { "prod", "CrashTestApp" }, { "ver", "1.0" } }))
                crashCase.crash();
        });

        // The handler must let the signal still kill the process, and with the same signal number.
        EXPECT_TRUE (end.killedBySignal);
        EXPECT_EQ (end.signal, crashCase.signal);
        EXPECT_NE (end.standardError.find ("Exception: The Application has encountered an error and will now close.\n"),
                   std::string::npos) << end.standardError;

        const auto dumps = dumpsIn (folder);
        ASSERT_EQ (dumps.size(), 1);
        const auto text = dumps[0].loadFileAsString();
        // The trailing space means more follows the number on the signal line.
        EXPECT_TRUE (text.contains ("signal: " + juce::String (crashCase.signal) + " ")) << text;
        EXPECT_TRUE (text.contains ("\npid: " + juce::String (end.pid) + "\n")) << text;
        EXPECT_TRUE (text.contains ("\ntime: ")) << text;
        // The given metadata pairs follow the time line in the order they were passed, and then
        // comes the backtrace.
        EXPECT_TRUE (text.contains ("\nprod: CrashTestApp\nver: 1.0\nbacktrace:\n")) << text;
        // backtrace_symbols_fd writes one line a frame: the crash is several frames deep.
        EXPECT_GE (juce::StringArray::fromLines (text.fromFirstOccurrenceOf ("backtrace:\n", false, false)).size(), 3) << text;
    }
}

TEST (CrashHandler, LongEntriesAreCutAndABadFolderIsRefused)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("long-entries");
    ASSERT_TRUE (folder.createDirectory());

    // A 200-character value, longer than the handler keeps.
    const std::string longValue (200, 'v');
    const auto end = runInChild ([&] {
        if (installCrashHandler (folder, { { "prod", longValue } }))
            std::raise (SIGBUS);
    });
    EXPECT_EQ (end.signal, SIGBUS);

    const auto dumps = dumpsIn (folder);
    ASSERT_EQ (dumps.size(), 1);
    // Only the first 63 characters of the value reach the dump.
    EXPECT_TRUE (dumps[0].loadFileAsString().contains ("\nprod: " + juce::String (std::string (63, 'v')) + "\nbacktrace:"));

    // A folder whose dump paths could not be built is refused before anything is installed.
    EXPECT_FALSE (installCrashHandler (juce::File ("/" + juce::String::repeatedString ("x", 5000)), {}));
    // An empty File is refused as well.
    EXPECT_FALSE (installCrashHandler (juce::File(), {}));
}
