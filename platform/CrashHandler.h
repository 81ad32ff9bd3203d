#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

/** Text the crash handler writes to standard error as the process goes down. */
extern const char* const kCrashMessageTitle;   ///< "Exception"
extern const char* const kCrashMessageText;    ///< "The Application has encountered an error and will now close."

/** Installs the process's crash handler: on SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT it
    writes one new file "<unique>.dmp" into dumpFolder, prints the crash message on standard
    error and raises the signal again with its default action, so the process still dies
    by it (and a parent or shell sees the signal).

    The dump is text: the signal, the process id, the time, each entry as "name: value"
    (the product's "prod" and "ver"), and a backtrace of the crashing thread. Everything
    the handler needs is prepared here (paths, texts, an alternate signal stack, and one
    first backtrace, whose first call may load a library), so that the handler itself
    makes only async-signal-safe calls and allocates nothing.

    The folder must exist (it is not created here); entries longer than 63 bytes are cut.
    Calling it again replaces the folder and the entries. The alternate stack belongs to
    the calling thread: a stack overflow of that thread is still reported; other threads
    run the handler on their own stacks. Returns false when the handler could not be
    installed (the path is too long, or sigaction failed). */
bool installCrashHandler (const juce::File& dumpFolder,
                          const std::vector<std::pair<std::string, std::string>>& entries);
