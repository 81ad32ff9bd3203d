// Replays the kept inputs of fuzz_preset_file and fuzz_color_history
// (tests/fuzz/regressions/): damaged presets applied to the scene effect (of the bare stack
// the target reads into, and opened through a main component) and damaged colour
// histories must load to a clean end.
#include "tests/fuzz/AppFuzzReaders.h"
#include "tests/fuzz/FuzzRegressions.h"

#include <gtest/gtest.h>

TEST (AppFuzzRegressions, KeptInputsLoadCleanly)
{
    ::testing::internal::CaptureStderr();
    const int presets = replayKeptFuzzInputs ("preset_file", fuzzreaders::readPresetFileInput);
    const int presetsInMainComponent = replayKeptFuzzInputs ("preset_file", fuzzreaders::readPresetFileInputInMainComponent);
    const int histories = replayKeptFuzzInputs ("color_history", fuzzreaders::readColorHistoryInput);
    ::testing::internal::GetCapturedStderr();
    EXPECT_GT (presets, 0);
    EXPECT_GT (presetsInMainComponent, 0);
    EXPECT_GT (histories, 0);
}
