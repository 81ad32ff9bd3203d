#include "QuietOutput.h"

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

void silenceMessageOutput()
{
    std::fflush (stdout);
    const int devNull = open ("/dev/null", O_WRONLY);
    if (devNull >= 0)
    {
        dup2 (devNull, STDOUT_FILENO);
        close (devNull);
    }

    // The C library's stderr is a variable: pointing it elsewhere leaves the stream object
    // libFuzzer holds, and file descriptor 2, as they are.
    std::fflush (stderr);
    if (FILE* sink = std::fopen ("/dev/null", "w"))
        stderr = sink;

    // Without a buffer the C++ streams drop what they are given.
    std::cerr.rdbuf (nullptr);
    std::clog.rdbuf (nullptr);
}
