// Hostile and damaged files: each gives a null image, never a crash or a read or write out
// of bounds (this executable also runs under AddressSanitizer). Every case is copied into a
// heap block of exactly its size, so a read past the end is caught.
#include "CodecFixtures.h"
#include "foundation/ImageFormats.h"
#include "foundation/JpegFormat.h"
#include "foundation/PngFormat.h"

#include <gtest/gtest.h>
#include <memory>
#include <png.h>

using namespace codecfixtures;

namespace
{
    // One damaged input: a label for the failure trace, the exact bytes, and whether loadImageFrom
    // must still give a valid image from them.
    struct Case
    {
        std::string name;
        std::vector<uint8_t> bytes;
        bool decodes;
    };

    // Keeps the first size bytes; a size beyond the vector clamps to the whole vector, so cut
    // never reads past its source.
    std::vector<uint8_t> cut (const std::vector<uint8_t>& bytes, size_t size)
    {
        return { bytes.begin(), bytes.begin() + (long) std::min (size, bytes.size()) };
    }

    void checkCases (const std::vector<Case>& cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const size_t size = c.bytes.size();
            // The block is exactly size bytes, so a read one byte past the end is caught. An empty
            // case still gets one byte to point at, but the decoder is told its true size, 0.
            std::unique_ptr<uint8_t[]> exact (new uint8_t[std::max<size_t> (size, 1)]);
            std::copy (c.bytes.begin(), c.bytes.end(), exact.get());

            const DecodedImage decoded = loadImageFrom (exact.get(), size);
            // The result must equal the expectation both ways: damaged files that are meant to
            // decode are asserted as well, not merely tolerated.
            EXPECT_EQ (decoded.isValid(), c.decodes);
            if (! c.decodes)
            {
                // A rejected file must also bring back an empty property set, so no metadata from
                // half-read markers comes out with a null image.
                EXPECT_EQ (decoded.properties.size(), 0);
            }
        }
    }

    /** Offset of the first segment with that code (at its FF byte), or 0. */
    size_t segmentOffset (const std::vector<uint8_t>& jpeg, int code)
    {
        // Starts after the two-byte start marker and steps over each segment by its big-endian
        // length, which counts its own two bytes but not the FF and the code. A segment at 2 with
        // length 16 puts the next one at 2 + 2 + 16 = 20. The walk stops at the first byte that is
        // not FF. Because no segment can start at 0, 0 can also mean not found.
        size_t i = 2;
        while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF)
        {
            if (jpeg[i + 1] == code)
                return i;
            i += 2 + (((size_t) jpeg[i + 2] << 8) | jpeg[i + 3]);
        }
        return 0;
    }

    // Takes the bytes by value and returns the changed copy; at() throws on an offset past the end
    // instead of writing beyond it.
    std::vector<uint8_t> withBytes (std::vector<uint8_t> bytes, size_t at, std::initializer_list<uint8_t> values)
    {
        for (uint8_t v : values)
            bytes.at (at++) = v;
        return bytes;
    }
}

TEST (CodecBadInput, DamagedJpegs)
{
    // The same recipe is encoded twice, baseline and then progressive, so both decoding paths meet
    // a truncation.
    JpegRecipe recipe;
    recipe.width = 256;
    recipe.height = 128;
    recipe.markers = photoMarkers();
    const auto photo = makeJpeg (recipe);
    recipe.progressive = true;
    const auto progressive = makeJpeg (recipe);

    // The offsets are taken from the encoded file, so the patches still hit their fields if the
    // fixture markers change size. The asserts stop the test if a segment is missing, because an
    // offset of 0 would otherwise patch the start of the file.
    const size_t app1 = segmentOffset (photo, 0xE1);
    const size_t frame = segmentOffset (photo, 0xC0);
    const size_t scan = segmentOffset (photo, 0xDA);
    ASSERT_GT (app1, 0u);
    ASSERT_GT (frame, 0u);
    ASSERT_GT (scan, 0u);

    // Patch offsets follow the JPEG layout: a segment's length sits at +2, and the frame header
    // has precision at +4, height at +5 and width at +7. Losing only the end marker still decodes,
    // while every cut before it must fail.
    checkCases ({
        { "whole file", photo, true },
        { "only the end marker missing", cut (photo, photo.size() - 2), true },
        { "cut inside the markers", cut (photo, app1 + 40), false },
        { "cut before the image data", cut (photo, scan), false },
        { "cut inside the image data", cut (photo, (scan + photo.size()) / 2), false },
        { "progressive cut inside its scans", cut (progressive, progressive.size() * 2 / 3), false },
        { "marker length past the end", withBytes (photo, app1 + 2, { 0xFF, 0xFF }), false },
        { "marker length of 0 (the codec resynchronises)", withBytes (photo, app1 + 2, { 0x00, 0x00 }), true },
        { "marker length of 1", withBytes (photo, app1 + 2, { 0x00, 0x01 }), true },
        { "marker length into the frame", withBytes (photo, app1 + 2, { 0x00, (uint8_t) 0x02 }), true },
        { "frame of zero width", withBytes (photo, frame + 7, { 0x00, 0x00 }), false },
        { "frame of 65500 x 65500", withBytes (photo, frame + 5, { 0xFF, 0xDC, 0xFF, 0xDC }), false },
        { "only the start marker", cut (photo, 3), false },
        { "start marker then noise", withBytes (std::vector<uint8_t> (64, 0x5A), 0, { 0xFF, 0xD8, 0xFF }), false },
    });
}

TEST (CodecBadInput, DamagedPngs)
{
    PngRecipe recipe;
    recipe.width = 64;
    recipe.height = 64;
    recipe.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    const auto png = makePng (recipe);
    // IHDR data is 13 bytes, and its first two big-endian words are the width and the height.
    const auto ihdr = pngChunk (png, "IHDR");
    ASSERT_EQ (ihdr.size(), 13u);

    // patchPngChunk recomputes the chunk checksum, so these cases get past the CRC check and reach
    // the decoder's size checks.
    const auto withHeader = [&] (uint32_t width, uint32_t height) {
        auto bytes = png;
        auto header = ihdr;
        writeBigEndian32 (&header[0], width);
        writeBigEndian32 (&header[4], height);
        patchPngChunk (bytes, "IHDR", header);
        return bytes;
    };

    // IEND is a bare 12-byte chunk (length, type, checksum) at the very end, so iend is where it
    // starts. idat then steps back over one IDAT chunk's data plus its 12 bytes of framing, which
    // assumes the encoder wrote all image data as a single chunk just before IEND.
    const size_t iend = png.size() - 12;
    const size_t idat = iend - pngChunk (png, "IDAT").size() - 12;

    // The checksum case inverts the byte at iend - 1, the last byte of the IDAT checksum, and
    // leaves the compressed data itself intact.
    checkCases ({
        { "whole file", png, true },
        { "end chunk missing", cut (png, iend), true },
        { "signature only", cut (png, 8), false },
        { "cut inside the header", cut (png, 20), false },
        { "cut before the image data", cut (png, idat), false },
        { "cut inside the image data", cut (png, (idat + iend) / 2), false },
        { "damaged image data checksum", withBytes (png, iend - 1, { (uint8_t) ~png[iend - 1] }), false },
        { "zero width", withHeader (0, 64), false },
        { "65535 x 65535", withHeader (65535, 65535), false },
        { "width beyond 2^31", withHeader (0x80000001u, 1), false },
        { "taller than its data", withHeader (64, 4096), false },
    });
}

TEST (CodecBadInput, RandomlyDamagedFilesFailCleanly)
{
    // Deterministic damage to small files of every format the program writes: a few bytes
    // changed, sometimes the end cut. Whatever the decoders make of it, they must stay
    // inside the data (checked by AddressSanitizer) and give either an image or nothing.
    JpegRecipe jpegRecipe;
    jpegRecipe.width = 40;
    jpegRecipe.height = 24;
    jpegRecipe.markers = photoMarkers();
    PngRecipe pngRecipe;
    pngRecipe.width = 20;
    pngRecipe.height = 12;
    pngRecipe.colourType = PNG_COLOR_TYPE_PALETTE;
    pngRecipe.paletteTransparency = true;
    // A hand-made KRA buffer: three letters, three ints, then 140 bytes that count up from 0.
    juce::MemoryOutputStream kra;
    kra.write ("KRA", 3);
    for (int v : { 7, 5, 1 })
        kra.writeInt (v);
    for (int i = 0; i < 7 * 4 * 5; ++i)
        kra.writeByte ((char) i);

    // A fixed seed makes every run damage the files in the same way, so a failure can be
    // reproduced.
    juce::Random random (20261216);
    for (const auto& original : { makeJpeg (jpegRecipe), makePng (pngRecipe), toBytes (kra.getMemoryBlock()) })
    {
        for (int round = 0; round < 300; ++round)
        {
            auto bytes = original;
            // One to four bytes get random values; the same position may be hit twice.
            for (int changes = 1 + random.nextInt (4); --changes >= 0;)
                bytes[(size_t) random.nextInt ((int) bytes.size())] = (uint8_t) random.nextInt (256);
            // One round in four also truncates the file to a random length below its original
            // size, possibly zero.
            if (random.nextInt (4) == 0)
                bytes.resize ((size_t) random.nextInt ((int) bytes.size()));

            std::unique_ptr<uint8_t[]> exact (new uint8_t[std::max<size_t> (bytes.size(), 1)]);
            std::copy (bytes.begin(), bytes.end(), exact.get());
            const DecodedImage decoded = loadImageFrom (exact.get(), bytes.size());
            // Either outcome is allowed; only an image that claims to be valid must have a real
            // width.
            if (decoded.isValid())
            {
                EXPECT_GT (decoded.image.getWidth(), 0);
            }
        }
    }
}
