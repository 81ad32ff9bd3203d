/*
 * Tests the in-place Exif orientation writer on raw Exif blocks that the fixtures build in both
 * byte orders. It is run on every truncation of a block and on blocks damaged one field at a time,
 * then through a decoded JPEG whose kept Exif marker is rewritten and encoded again. Each call
 * works on a heap block of exactly the data's size, so any read or write past the end is caught. A
 * refused block must come back unchanged.
 */
#include "CodecFixtures.h"
#include "foundation/ExifOrientation.h"
#include "foundation/ImageFormats.h"
#include "foundation/JpegFormat.h"

#include <gtest/gtest.h>
#include <memory>

using namespace codecfixtures;

namespace
{
    /** Runs the writer on a heap copy of exactly the block's size; returns the result and
        leaves the changed copy in block. */
    bool setOn (std::vector<uint8_t>& block, int orientation)
    {
        // At least one byte is allocated so an empty block still has storage, but the writer is
        // told the real size.
        std::unique_ptr<uint8_t[]> exact (new uint8_t[std::max<size_t> (block.size(), 1)]);
        std::copy (block.begin(), block.end(), exact.get());
        const bool result = setExifOrientation (exact.get(), block.size(), orientation);
        // The copy is taken back even when the writer refuses, so callers can check that nothing
        // changed.
        block.assign (exact.get(), exact.get() + block.size());
        return result;
    }
}

TEST (CodecExifOrientation, SetsTheTagInEitherByteOrder)
{
    // 36 bytes into the payload: the 6-byte header, the 8-byte TIFF header, the 2-byte count, one
    // 12-byte entry, then 8 more bytes into the orientation entry.
    const size_t at = exifOrientationValueOffset();

    for (bool little : { true, false })
    {
        SCOPED_TRACE (little ? "little-endian" : "big-endian");
        const auto original = exifPayload (little, 6);
        EXPECT_EQ (original[at + (little ? 0 : 1)], 6); // the fixture's own layout

        auto block = original;
        ASSERT_TRUE (setOn (block, 1));
        auto expected = original;
        // A short fills the first two bytes of the value field. Little-endian puts the low byte at
        // at, big-endian puts it at at + 1.
        expected[at] = little ? 1 : 0;
        expected[at + 1] = little ? 0 : 1;
        EXPECT_EQ (block, expected);

        // Every shorter block: refused once its first directory (five entries after the
        // "Exif" header, the TIFF header and the count) does not fit, never read past.
        const size_t directoryEnd = 6 + 8 + 2 + 5 * 12;
        for (size_t size = 0; size < original.size(); ++size)
        {
            std::vector<uint8_t> shorter (original.begin(), original.begin() + (long) size);
            EXPECT_EQ (setOn (shorter, 1), size >= directoryEnd) << size;
        }
    }
}

TEST (CodecExifOrientation, DamagedOrForeignBlocksAreLeftAlone)
{
    const auto patched = [] (bool little, size_t at, std::initializer_list<uint8_t> values) {
        auto block = exifPayload (little, 3);
        for (uint8_t v : values)
            block.at (at++) = v;
        return block;
    };

    struct Case { const char* name; std::vector<uint8_t> block; };
    // Patch offsets: "Exif" at 0, byte order at 6, the 42 at 8, the directory offset at 10, the
    // entry count at 14. In the orientation entry, the tag is 8 bytes before its value and the
    // type is 6 bytes before it.
    const Case cases[] = {
        { "not Exif", patched (true, 0, { 'E', 'x', 'i', 'x' }) },
        { "unknown byte order", patched (true, 6, { 'I', 'M' }) },
        { "not 42", patched (true, 8, { 43, 0 }) },
        { "directory beyond the end", patched (true, 10, { 0xF0, 0xFF, 0xFF, 0x7F }) },
        { "directory offset wraps", patched (false, 10, { 0xFF, 0xFF, 0xFF, 0xFE }) },
        { "more entries than fit", patched (true, 14, { 0xFF, 0xFF }) },
        { "no orientation tag", patched (true, exifOrientationValueOffset() - 8, { 0x13, 0x01 }) },
        { "orientation of another type", patched (false, exifOrientationValueOffset() - 6, { 0, 4 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto block = c.block;
        EXPECT_FALSE (setOn (block, 1));
        EXPECT_EQ (block, c.block);
    }

    EXPECT_FALSE (setExifOrientation (nullptr, 0, 1));
}

TEST (CodecExifOrientation, KeptMarkerIsWrittenBackUpright)
{
    JpegRecipe recipe;
    recipe.markers = photoMarkers(); // its Exif block says orientation 6
    const auto source = makeJpeg (recipe);
    DecodedImage decoded = loadImageFrom (source.data(), source.size());
    ASSERT_TRUE (decoded.isValid());

    // The count of rewritten Exif markers is returned; the XMP marker also uses APP1 but is not
    // counted.
    EXPECT_EQ (setExifOrientationInProperties (decoded.properties, 1), 1);

    JPEGImageFormat format;
    juce::MemoryOutputStream out;
    ASSERT_TRUE (format.writeImageWithProperties (decoded.image, decoded.properties, out));

    auto expected = exifPayload (true, 1);
    int exifMarkers = 0;
    // An Exif payload starts with 'E', while the XMP marker in the same APP1 code starts with its
    // namespace text, so only Exif is compared.
    for (const auto& segment : jpegSegments (toBytes (out.getMemoryBlock())))
        if (segment.code == 0xE1 && segment.payload.size() > 4 && segment.payload[0] == 'E')
        {
            ++exifMarkers;
            EXPECT_EQ (segment.payload, expected);
        }
    EXPECT_EQ (exifMarkers, 1);

    // A set without Exif markers is left as it is.
    juce::NamedValueSet none;
    none.set ("resX", 72);
    // A set with no Exif marker gives 0 and keeps its single entry.
    EXPECT_EQ (setExifOrientationInProperties (none, 1), 0);
    EXPECT_EQ (none.size(), 1);
}
