// Replays the kept inputs of fuzz_layer_stack (tests/fuzz/regressions/): damaged sets loaded
// into a stack holding the scene effect must load to a clean end, in the bare stack the
// target reads into and in a main component's stack.
#include "tests/fuzz/AppFuzzReaders.h"
#include "tests/fuzz/FuzzRegressions.h"

#include <gtest/gtest.h>

TEST (LayerFuzzRegressions, KeptInputsLoadCleanly)
{
    ::testing::internal::CaptureStderr();
    const int bare = replayKeptFuzzInputs ("layer_stack", fuzzreaders::readLayerStackInput);
    const int inMainComponent = replayKeptFuzzInputs ("layer_stack", fuzzreaders::readLayerStackInputInMainComponent);
    ::testing::internal::GetCapturedStderr();
    EXPECT_GT (bare, 0);
    EXPECT_GT (inMainComponent, 0);
}
