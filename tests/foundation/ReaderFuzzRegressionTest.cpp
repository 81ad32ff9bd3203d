// Replays the kept inputs of the foundation's reader fuzz targets (tests/fuzz/regressions/)
// through the functions the targets call: each must be read to a clean end.
#include "tests/fuzz/FoundationFuzzReaders.h"
#include "tests/fuzz/FuzzRegressions.h"

#include <gtest/gtest.h>

TEST (ReaderFuzzRegressions, KeptInputsReadCleanly)
{
    const struct
    {
        const char* target;
        FuzzReader reader;
    } targets[] = {
        { "property_set", fuzzreaders::readPropertySetInput },
        { "image_persistence", fuzzreaders::readImagePersistenceInput },
        { "exif_reports", fuzzreaders::readExifReportsInput },
        { "jpeg_sections", fuzzreaders::readJpegSectionsInput },
    };

    for (auto& t : targets)
    {
        SCOPED_TRACE (t.target);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int replayed = replayKeptFuzzInputs (t.target, t.reader);
        ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
        EXPECT_GT (replayed, 0);
    }
}
