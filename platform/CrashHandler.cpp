/*
 * Installs a handler for fatal signals that writes a text crash report without allocating and then
 * lets the signal kill the process. installCrashHandler fills the static FixedText buffers (dump
 * folder, "name: value" entries, the standard error line), warms up backtrace, sets an alternate
 * signal stack and registers onFatalSignal for the signals in kFatalSignals. On a signal,
 * onFatalSignal lets only one thread through by a compare-and-swap on gHandlingThread; that thread
 * has writeDump create a unique file and write the report and backtrace, writes the standard error
 * line, and calls dieBy to restore the default action and re-raise. The handler reads only state
 * that installation prepared.
 */
#include "CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

const char* const kCrashMessageTitle = "Exception";
const char* const kCrashMessageText  = "The Application has encountered an error and will now close.";

namespace
{
    constexpr int kFatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
    // Both name and value are cut to this length, so one entry line is at most 63 + 2 + 63 + 1 =
    // 129 bytes and gEntries holds seven such lines before its own capacity cuts the rest.
    constexpr size_t kMaxEntryBytes = 63;
    constexpr int kMaxFrames = 64;

    /** A text of fixed capacity built without allocating: what the handler writes. Text
        beyond the capacity is dropped. */
    template <size_t capacity>
    struct FixedText
    {
        char data[capacity];
        // Invariant after any append: length < capacity and data[length] is 0. A fresh local
        // object has only length set, so its data is terminated by its first append.
        size_t length = 0;

        void clear() noexcept { length = 0; data[0] = 0; }

        void append (const char* text) noexcept
        {
            while (*text != 0 && length + 1 < capacity)
                data[length++] = *text++;
            data[length] = 0;
        }

        void appendDecimal (uint64_t value) noexcept
        {
            char digits[24];
            int count = 0;
            // The do-while makes 0 give "0". Digits come out least significant first and are
            // copied back in reverse: 305 collects '5', '0', '3' and appends "305".
            do { digits[count++] = (char) ('0' + value % 10); value /= 10; } while (value != 0);
            while (count > 0 && length + 1 < capacity)
                data[length++] = digits[--count];
            data[length] = 0;
        }

        void appendHex (uint64_t value) noexcept
        {
            char digits[20];
            int count = 0;
            // A 64-bit value has at most 16 hex digits, which the 20-character buffer holds; the
            // "0x" prefix counts against the capacity like any text.
            do { digits[count++] = "0123456789abcdef"[value & 15]; value >>= 4; } while (value != 0);
            append ("0x");
            while (count > 0 && length + 1 < capacity)
                data[length++] = digits[--count];
            data[length] = 0;
        }
    };

    // Everything the handler reads is prepared at installation.
    FixedText<PATH_MAX> gDumpFolder;
    FixedText<1024> gEntries;
    FixedText<256> gStderrLine;
    // The handler runs on this stack when the installing thread overflows its own.
    alignas (16) char gAlternateStack[256 * 1024];

    // The thread (kernel id) that is writing a dump; 0 while none is.
    std::atomic<long> gHandlingThread { 0 };

    const char* signalName (int signal) noexcept
    {
        switch (signal)
        {
            case SIGSEGV: return "SIGSEGV";
            case SIGBUS:  return "SIGBUS";
            case SIGFPE:  return "SIGFPE";
            case SIGILL:  return "SIGILL";
            case SIGABRT: return "SIGABRT";
            default:      return "signal";
        }
    }

    // Interrupted writes are retried; any other failure or a zero-byte write ends the loop
    // silently, as nothing more can be done inside the handler.
    void writeAll (int fd, const char* data, size_t length) noexcept
    {
        while (length > 0)
        {
            const auto written = ::write (fd, data, length);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            data += written;
            length -= (size_t) written;
        }
    }

    /** Opens a dump file no other crash has used: the time to the nanosecond and the
        process id, and a counter should even that exist already. */
    int createDumpFile (const timespec& now) noexcept
    {
        // O_EXCL makes open fail with EEXIST on a name already taken, and only then is the next
        // counter tried, e.g. crash-<sec>-<nsec>-<pid>-1.dmp; any other error returns -1 at once,
        // as do 100 taken names.
        for (unsigned attempt = 0; attempt < 100; ++attempt)
        {
            FixedText<PATH_MAX + 96> path;
            path.append (gDumpFolder.data);
            path.append ("/crash-");
            path.appendDecimal ((uint64_t) now.tv_sec);
            path.append ("-");
            path.appendDecimal ((uint64_t) now.tv_nsec);
            path.append ("-");
            path.appendDecimal ((uint64_t) ::getpid());
            if (attempt > 0)
            {
                path.append ("-");
                path.appendDecimal (attempt);
            }
            path.append (".dmp");

            const int fd = ::open (path.data, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        return -1;
    }

    void writeDump (int signal, const siginfo_t* info) noexcept
    {
        timespec now {};
        ::clock_gettime (CLOCK_REALTIME, &now);

        const int fd = createDumpFile (now);
        if (fd < 0)
            return;

        FixedText<2048> text;
        text.append ("Crash report\nsignal: ");
        text.appendDecimal ((uint64_t) signal);
        text.append (" ");
        text.append (signalName (signal));
        if (info != nullptr)
        {
            text.append ("\ncode: ");
            // si_code is shown as an unsigned 32-bit number, so a negative code such as -6 appears
            // as 4294967290.
            text.appendDecimal ((uint64_t) (uint32_t) info->si_code);
            if (signal != SIGABRT)
            {
                text.append ("\naddress: ");
                text.appendHex ((uint64_t) (uintptr_t) info->si_addr);
            }
        }
        text.append ("\npid: ");
        text.appendDecimal ((uint64_t) ::getpid());
        text.append ("\ntime: ");
        text.appendDecimal ((uint64_t) now.tv_sec);
        text.append ("\n");
        text.append (gEntries.data);
        text.append ("backtrace:\n");
        writeAll (fd, text.data, text.length);

        void* frames[kMaxFrames];
        // backtrace_symbols_fd writes the frames straight to the file after the text, so the
        // report's own buffer holds no frames.
        const int count = ::backtrace (frames, kMaxFrames);
        ::backtrace_symbols_fd (frames, count, fd);

        ::fsync (fd);
        ::close (fd);
    }

    // The signal is blocked while its handler runs, so the default action is restored and the
    // signal unblocked before raise can kill the process; _exit's status follows the shell's 128 +
    // signal form, 139 for SIGSEGV.
    [[noreturn]] void dieBy (int signal) noexcept
    {
        struct sigaction defaultAction {};
        defaultAction.sa_handler = SIG_DFL;
        sigemptyset (&defaultAction.sa_mask);
        ::sigaction (signal, &defaultAction, nullptr);

        sigset_t unblocked;
        sigemptyset (&unblocked);
        sigaddset (&unblocked, signal);
        ::pthread_sigmask (SIG_UNBLOCK, &unblocked, nullptr);

        ::raise (signal);
        ::_exit (128 + signal); // only if the signal did not end the process
    }

    void onFatalSignal (int signal, siginfo_t* info, void*) noexcept
    {
        const long self = ::syscall (SYS_gettid);
        long expected = 0;

        // expected receives the id of the thread already handling; equal to self means this thread
        // faulted again inside its own handler.
        if (! gHandlingThread.compare_exchange_strong (expected, self))
        {
            // Another thread is writing its dump and will end the process; a fault inside
            // this thread's own handler ends it at once.
            if (expected != self)
                for (;;)
                    ::pause();
            dieBy (signal);
        }

        writeDump (signal, info);
        writeAll (STDERR_FILENO, gStderrLine.data, gStderrLine.length);
        dieBy (signal);
    }
}

bool installCrashHandler (const juce::File& dumpFolder,
                          const std::vector<std::pair<std::string, std::string>>& entries)
{
    const auto folder = dumpFolder.getFullPathName().toStdString();
    // A folder of PATH_MAX - 96 bytes or more is refused, which keeps it inside gDumpFolder and
    // leaves room for the file name in createDumpFile's path buffer.
    if (folder.empty() || folder.size() + 96 >= PATH_MAX)
        return false;

    gDumpFolder.clear();
    gDumpFolder.append (folder.c_str());

    gEntries.clear();
    for (const auto& [name, value] : entries)
    {
        gEntries.append (name.substr (0, kMaxEntryBytes).c_str());
        gEntries.append (": ");
        gEntries.append (value.substr (0, kMaxEntryBytes).c_str());
        gEntries.append ("\n");
    }

    gStderrLine.clear();
    gStderrLine.append (kCrashMessageTitle);
    gStderrLine.append (": ");
    gStderrLine.append (kCrashMessageText);
    gStderrLine.append ("\n");

    // The first backtrace may load the unwinder, which must not happen inside the handler.
    void* frames[4];
    ::backtrace (frames, 4);

    stack_t alternate {};
    alternate.ss_sp = gAlternateStack;
    alternate.ss_size = sizeof (gAlternateStack);
    alternate.ss_flags = 0;
    // A failure here returns before any handler is registered.
    if (::sigaltstack (&alternate, nullptr) != 0)
        return false;

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Blocking every fatal signal while the handler runs keeps a second one in the same thread
    // from interrupting the dump.
    sigemptyset (&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaddset (&action.sa_mask, signal);

    bool installed = true;
    for (int signal : kFatalSignals)
        installed = ::sigaction (signal, &action, nullptr) == 0 && installed;
    return installed;
}
