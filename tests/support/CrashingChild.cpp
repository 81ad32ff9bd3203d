/*
 * Forks a child to run a body, sends the child's standard error to a temporary file, polls until
 * it ends, and reports any killing signal and the captured text.
 */
#include "tests/support/CrashingChild.h"

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

ChildEnd runInChild (const std::function<void()>& body)
{
    ChildEnd end;
    std::FILE* errors = std::tmpfile();
    if (errors == nullptr)
        return end;

    // Flushing before the fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush (nullptr);
    const pid_t pid = ::fork();

    if (pid == 0)
    {
        rlimit noCore { 0, 0 };
        ::setrlimit (RLIMIT_CORE, &noCore);
        ::dup2 (::fileno (errors), STDERR_FILENO);
        body();
        ::_exit (0);
    }

    end.pid = pid;
    int status = 0;
    for (int waited = 0; pid > 0; waited += 10)
    {
        const pid_t done = ::waitpid (pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0)
            return end;
        // At 10 ms a poll, the child is killed from ten seconds on; a waitpid failure returns
        // before standard error is read.
        if (waited >= 10000)
            ::kill (pid, SIGKILL);
        ::usleep (10000);
    }

    end.killedBySignal = WIFSIGNALED (status);
    end.signal = end.killedBySignal ? WTERMSIG (status) : 0;

    std::rewind (errors);
    char buffer[4096];
    for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), errors)) > 0;)
        end.standardError.append (buffer, n);
    std::fclose (errors);
    return end;
}
