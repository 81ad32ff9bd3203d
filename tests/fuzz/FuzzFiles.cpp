/*
 * Saves a fuzz input to a scratch file named after this process, in /dev/shm when it exists and
 * otherwise in the home folder, and returns its full path.
 */
#include "FuzzFiles.h"

#include <unistd.h>

juce::String writeFuzzInput (const uint8_t* data, size_t size, const char* extension)
{
    // Chosen once per process, on the first call.
    static const juce::File folder = juce::File ("/dev/shm").isDirectory()
                                         ? juce::File ("/dev/shm")
                                         : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The process id in the name gives each fuzzing process its own file.
    const auto file = folder.getChildFile ("quill-fuzz-" + juce::String ((int) getpid()) + extension);
    file.replaceWithData (data, size);
    return file.getFullPathName();
}
