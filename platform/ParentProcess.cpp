/*
 * Reads this process's and its parent's ids, reads any process's executable path through /proc,
 * and formats the ids as one text line.
 */
#include "platform/ParentProcess.h"

#include <cstdio>
#include <unistd.h>

ProcessIds currentProcessIds()
{
    return { (int) ::getpid(), (int) ::getppid() };
}

std::string processImagePath (int pid)
{
    if (pid <= 0)
        return {};
    char link[64];
    std::snprintf (link, sizeof (link), "/proc/%d/exe", pid);
    char path[261];
    // readlink writes no terminator, so n alone bounds the string.
    const auto n = ::readlink (link, path, sizeof (path) - 1);
    if (n <= 0)
        return {};
    return std::string (path, (size_t) n);
}

std::string processIdsLine (const ProcessIds& ids)
{
    char line[64];
    std::snprintf (line, sizeof (line), "PID: %i; PPID: %i\n", ids.pid, ids.parentPid);
    return line;
}
