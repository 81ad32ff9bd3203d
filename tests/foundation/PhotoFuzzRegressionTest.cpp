// Replays the inputs that once crashed a fuzz target (tests/fuzz/regressions/): "exif-*" through
// the Exif reader, "photo-*" through photo loading, each read as its target reads it.
#include "foundation/PhotoLoader.h"
#include "tests/fuzz/FuzzInputs.h"
#include "tests/support/SourceTree.h"
#include "ExifTestBlocks.h"

#include <gtest/gtest.h>

// Each file in the regressions folder is read whole, and its first byte picks how it is replayed.
// For "exif-" inputs that byte is the Exif reader's mode; for "photo-" inputs it is the temporary
// file's extension. The remaining bytes become the file's contents.
TEST (PhotoFuzzRegressions, KeptInputsReadCleanly)
{
    const auto folder = getSourceTree().getChildFile ("tests/fuzz/regressions");
    const auto inputs = folder.findChildFiles (juce::File::findFiles, false);
    int exifInputs = 0, photoInputs = 0;

    for (auto& input : inputs)
    {
        // The other targets' inputs are replayed by their own readers (FuzzRegressions.h).
        if (! input.getFileName().startsWith ("exif-") && ! input.getFileName().startsWith ("photo-"))
            continue;
        SCOPED_TRACE (input.getFileName());
        juce::MemoryBlock block;
        ASSERT_TRUE (input.loadFileAsData (block));
        // The first byte is read below, so an empty input has to fail here rather than be indexed.
        ASSERT_GT (block.getSize(), 0u);
        const auto* bytes = (const uint8_t*) block.getData();
        // rest skips the selector byte, so a one-byte input replays as an empty file.
        const exiftest::Bytes rest (bytes + 1, bytes + block.getSize());

        ::testing::internal::CaptureStderr();
        if (input.getFileName().startsWith ("exif-"))
        {
            ++exifInputs;
            const auto file = exiftest::writeTempFile (rest, "input.jpg");
            // Cleared before each load so that sections from an earlier input are not mixed into
            // this read.
            getExifReader().clearSectionList();
            getExifReader().loadJpegMetadata (file.getFullPathName().toRawUTF8(), exifFuzzMode (bytes[0]));
            file.deleteFile();
        }
        else
        {
            ++photoInputs;
            const auto file = exiftest::writeTempFile (rest, juce::String ("input") + photoFuzzExtension (bytes[0]));
            const auto photo = loadPhoto (file.getFullPathName());
            // A null image is an accepted outcome for a refused input. Only an image that did load
            // must carry pixels.
            if (photo.image != nullptr)
            {
                EXPECT_TRUE (photo.image->hasPixels());
            }
            file.deleteFile();
        }
        ::testing::internal::GetCapturedStderr();
    }
    // Both counts must be above zero, so a missing folder or a missing kind of input fails instead
    // of passing with nothing replayed.
    EXPECT_GT (exifInputs, 0) << folder.getFullPathName();
    EXPECT_GT (photoInputs, 0) << folder.getFullPathName();
}
