// One reader of outside data on arbitrary bytes: the build names the header and the
// function (QUILL_FUZZ_HEADER, QUILL_FUZZ_READER; see FoundationFuzzReaders.h and
// AppFuzzReaders.h). The process gets its own home and settings folders in scratch space,
// no X display, the framework's message manager, and what the readers print goes nowhere.
#include "FuzzFiles.h"
#include "QuietOutput.h"
#include QUILL_FUZZ_HEADER

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace juce
{
    // The framework's own step of its message loop (not in its headers): dispatches what is
    // queued, false when nothing was.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    juce::File home;

    void removeHome() { home.deleteRecursively(); }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const juce::File scratch (writeFuzzInput (nullptr, 0, ".home"));
    scratch.deleteFile();
    home = scratch;
    home.createDirectory();
    std::atexit (removeHome);

    const auto path = home.getFullPathName();
    setenv ("HOME", path.toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", (path + "/.config").toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", (path + "/.local/share").toRawUTF8(), 1);
    setenv ("XDG_CACHE_HOME", (path + "/.cache").toRawUTF8(), 1);
    setenv ("DISPLAY", ":99999", 1);

    silenceMessageOutput();

    // Kept for the life of the process and never shut down: the layers and the main
    // component need it, and a static one would be torn down after the framework's own
    // statics at exit.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::File scratch = home.getChildFile ("input");
    fuzzreaders::QUILL_FUZZ_READER (data, size, scratch);

    // Controls made while reading (an object's sliders and labels) post updates; delivered
    // here, after their components have gone, so the queue does not grow with every input.
    for (int pass = 0; pass < 16 && juce::dispatchNextMessageOnSystemQueue (true); ++pass) {}
    return 0;
}
