#pragma once

#include <string>

/** This process's id and its parent's. */
struct ProcessIds
{
    int pid = 0;
    int parentPid = 0;
};

ProcessIds currentProcessIds();

/** The full path of the program a process runs (the link "exe" under /proc), empty when it
    cannot be read; at most 260 characters are kept. */
std::string processImagePath (int pid);

/** The line "PID: <pid>; PPID: <parent>\n". */
std::string processIdsLine (const ProcessIds& ids);
