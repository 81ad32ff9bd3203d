// Runs every test with HOME and the XDG folders pointed at a fresh temporary folder, so no
// test reads or writes the real user's settings, presets or crash dumps, and with no X
// display unless one is given.
#include <gtest/gtest.h>
#include "platform/XEventQueueWatch.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
    std::string makeTemporaryHome()
    {
        const char* base = std::getenv ("TMPDIR");
        std::string pattern = std::string (base != nullptr ? base : "/tmp") + "/quillmere-test-XXXXXX";
        if (mkdtemp (pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }
}

int main (int argc, char** argv)
{
    const std::string home = makeTemporaryHome();
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv ("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);

    // Without a DISPLAY the framework tries ":0.0", which on a shared machine may be another
    // test's Xvfb that goes away in the middle of the run: point it at none instead.
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
        setenv ("DISPLAY", ":99999", 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        startXEventQueueWatch();   // window tests: X input that Xlib queued early still arrives
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    juce::File (home).deleteRecursively();
    return result;
}
