#pragma once

#include <functional>
#include <string>

/** How a child process ended. */
struct ChildEnd
{
    int pid = -1;
    bool killedBySignal = false;
    int signal = 0;             ///< the signal that killed it, when killedBySignal
    std::string standardError;  ///< what it wrote to standard error
};

/** Runs body in a forked child with no core dump and its standard error kept, and waits
    for it (at most ten seconds, then it is killed). A body that returns ends the child
    with exit code 0. */
ChildEnd runInChild (const std::function<void()>& body);
