// The fuzz targets' answer to a fault a TestAppComponent finds on its own: the process
// aborts, so libFuzzer keeps the input that led there as a crash.
#include "tests/support/TestAppComponent.h"

#include <cstdlib>
#include <unistd.h>

void reportTestComponentFault (const juce::String& what)
{
    // Straight to the file descriptor: the targets send the stream named stderr nowhere.
    const juce::String line = "TestAppComponent: " + what + "\n";
    [[maybe_unused]] const auto written = write (STDERR_FILENO, line.toRawUTF8(), line.getNumBytesAsUTF8());
    std::abort();
}
