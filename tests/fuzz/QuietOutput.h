#pragma once

/** Sends everything the code under test prints to nowhere, for the life of the process:
    the standard output, and whatever is written to the stream named stderr or to std::cerr
    and std::clog (the readers' messages, the codecs' warnings, the framework's logger).
    libFuzzer's own lines and the sanitizers' reports still reach the standard error file:
    libFuzzer writes through the stream it took at start-up, the sanitizers write to the
    file descriptor directly. Call once, from LLVMFuzzerInitialize. */
void silenceMessageOutput();
