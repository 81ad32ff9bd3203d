// Replays the kept inputs of fuzz_settings_file and fuzz_crash_record
// (tests/fuzz/regressions/): damaged settings and crash record files must open, read and
// save to a clean end, and what is saved must read back.
#include "tests/fuzz/FuzzRegressions.h"
#include "tests/fuzz/SettingsFuzzReaders.h"

#include <gtest/gtest.h>

TEST (SettingsFuzzRegressions, KeptInputsOpenReadAndSaveCleanly)
{
    EXPECT_GT (replayKeptFuzzInputs ("settings_file", fuzzreaders::readSettingsFileInput), 0);
    EXPECT_GT (replayKeptFuzzInputs ("crash_record", fuzzreaders::readCrashRecordInput), 0);
}
