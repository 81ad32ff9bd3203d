/*
 * Checks the four ways an image is kept outside memory: raw dumps in the product folder, swap
 * files named after the image's id, property-set entries (raw base-64 with sizes, or packed zlib
 * data) and a stream form behind an IMAG tag. The fixture makes the product folder before each
 * test and deletes it afterwards, so files never carry over between tests. Beside the round trips,
 * tables of damaged input check that each loader refuses or zero-fills as expected rather than
 * reading past its data.
 */
#include "foundation/ImagePersistence.h"
#include "platform/AppFolders.h"
#include "tests/foundation/PixelOpsTestImages.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace pixelopstest;

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Tests need the product folder to exist, since a raw save fails without it; deleting it whole
    // in TearDown also removes swap files a test leaves behind.
    class ImagePersistence : public ::testing::Test
    {
    protected:
        void SetUp() override { folder = getProductFolder(); folder.createDirectory(); }
        void TearDown() override { folder.deleteRecursively(); }

        // A missing file leaves the block empty, so this returns an empty vector rather than
        // failing.
        Bytes fileBytes (const juce::String& name) const
        {
            juce::MemoryBlock block;
            folder.getChildFile (name).loadFileAsData (block);
            const auto* p = static_cast<const uint8_t*> (block.getData());
            return Bytes (p, p + block.getSize());
        }

        void writeFile (const juce::String& name, const Bytes& bytes) const
        {
            folder.getChildFile (name).replaceWithData (bytes.data(), bytes.size());
        }

        juce::File folder;
    };

    /** A zlib stream (level 9) of the given bytes, as a block. */
    juce::MemoryBlock zlibOf (const Bytes& bytes)
    {
        juce::MemoryOutputStream out;
        {
            // The compressor finishes its stream only when destroyed, so it lives in its own block
            // before the bytes are taken.
            juce::GZIPCompressorOutputStream zlib (out, 9);
            zlib.write (bytes.data(), bytes.size());
        }
        return out.getMemoryBlock();
    }

    /** Flag, int16 width, int16 height, then pixel bytes. */
    Bytes packedContent (uint8_t flag, int w, int h, const Bytes& pixels)
    {
        // Sizes are little-endian 16-bit; a negative size wraps, so -2 is written as 0xFE 0xFF.
        Bytes b { flag, (uint8_t) w, (uint8_t) (w >> 8), (uint8_t) h, (uint8_t) (h >> 8) };
        for (uint8_t v : pixels)
            b.push_back (v);
        return b;
    }

    // Takes ownership of the raw pointers the loaders return, so each test frees them.
    std::unique_ptr<SxImageRgbaBytes> owned (SxImageRgbaBytes* image) { return std::unique_ptr<SxImageRgbaBytes> (image); }
}

//==============================================================================
TEST_F (ImagePersistence, RawDumpRoundTrip)
{
    const auto image = makePattern (3, 2, 1);
    ASSERT_TRUE (SxImagePersistence::saveRawToAppFolder (*image, "origBeforeEdit.tmp"));
    const Bytes file = fileBytes ("origBeforeEdit.tmp");
    // Four header bytes for width 3 and height 2, then 3 * 2 * 4 = 24 pixel bytes.
    ASSERT_EQ (file.size(), 28u);
    EXPECT_EQ (Bytes (file.begin(), file.begin() + 4), (Bytes { 3, 0, 2, 0 }));
    EXPECT_EQ (Bytes (file.begin() + 4, file.end()), testimages::bytesOf (*image));

    // Starts as 5 x 5 to show that loading replaces both the size and the pixels.
    SxImageRgbaBytes loaded (5, 5);
    ASSERT_TRUE (SxImagePersistence::loadRawFromAppFolder (loaded, "origBeforeEdit.tmp", false));
    EXPECT_EQ (testimages::bytesOf (loaded), testimages::bytesOf (*image));
    EXPECT_EQ (loaded.getWidth(), 3);
    EXPECT_TRUE (loaded.getId().isEmpty());
    EXPECT_TRUE (loaded.ownsPixels());
    EXPECT_TRUE (folder.getChildFile ("origBeforeEdit.tmp").exists());

    // The same load with true removes the file after reading it.
    ASSERT_TRUE (SxImagePersistence::loadRawFromAppFolder (loaded, "origBeforeEdit.tmp", true));
    EXPECT_FALSE (folder.getChildFile ("origBeforeEdit.tmp").exists());
}

TEST_F (ImagePersistence, BadRawFilesFailCleanly)
{
    struct Case { const char* name; Bytes bytes; bool loads; };
    // A file needs four size bytes and at least one pixel byte; 0x0400 by 0x0400 loads as 1024 x
    // 1024 from a single byte, and 0xFFFE is a height of -2. Short pixel data is padded with
    // zeros.
    const std::vector<Case> cases {
        { "sizes only", { 2, 0, 2, 0 }, false },
        { "zero width", { 0, 0, 2, 0, 1, 2, 3, 4 }, false },
        { "negative height", { 2, 0, 0xFE, 0xFF, 1, 2, 3, 4 }, false },
        { "one byte", { 2 }, false },
        { "empty", {}, false },
        { "large sizes, few pixels", { 0x00, 0x04, 0x00, 0x04, 9 }, true },   // the rest stays zero
        { "short pixels", { 2, 0, 2, 0, 1, 2, 3, 4, 5 }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeFile ("bad.tmp", c.bytes);
        SxImageRgbaBytes image (1, 1);
        EXPECT_EQ (SxImagePersistence::loadRawFromAppFolder (image, "bad.tmp", false), c.loads);
        // A failed load also takes the 1 x 1 image's pixels away.
        EXPECT_EQ (image.hasPixels(), c.loads);
        if (juce::String (c.name) == "short pixels")
        {
            EXPECT_EQ (testimages::bytesOf (image), (Bytes { 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
        }
    }

    SxImageRgbaBytes missing (2, 2);
    EXPECT_FALSE (SxImagePersistence::loadRawFromAppFolder (missing, "absent.tmp", false));
    EXPECT_FALSE (missing.hasPixels());

    // Too wide for the 16-bit sizes: refused, and an older file stays as it was.
    writeFile ("wide.tmp", { 1, 0, 1, 0, 1, 2, 3, 4 });
    // 32768 is one past the largest signed 16-bit width, so the save is refused before the older
    // 8-byte file is touched.
    EXPECT_FALSE (SxImagePersistence::saveRawToAppFolder (SxImageRgbaBytes (32768, 1), "wide.tmp"));
    EXPECT_EQ (fileBytes ("wide.tmp").size(), 8u);

    // No product folder: false, nothing written.
    folder.deleteRecursively();
    EXPECT_FALSE (SxImagePersistence::saveRawToAppFolder (SxImageRgbaBytes (2, 2), "x.tmp"));
    EXPECT_FALSE (folder.exists());
}

TEST_F (ImagePersistence, SwapOutAndIn)
{
    auto image = makePattern (4, 3, 2);
    const Bytes pixels = testimages::bytesOf (*image);
    const auto swapFile = SxImagePersistence::getSwapFile (*image);
    EXPECT_EQ (swapFile.getFileName(), image->getId() + ".tmp");

    ASSERT_TRUE (SxImagePersistence::swapOut (*image, false, false));
    EXPECT_TRUE (image->isSwappedToDisk());
    EXPECT_TRUE (image->hasPixels());
    // Four size bytes plus 4 * 3 * 4 = 48 pixel bytes; with the last argument false the pixels
    // also stay in memory.
    EXPECT_EQ (swapFile.getSize(), 4 + 48);

    // Already swapped: the second call keeps the file, but may still free the pixels.
    swapFile.replaceWithText ("marker");
    EXPECT_FALSE (SxImagePersistence::swapOut (*image, false, true));
    EXPECT_EQ (swapFile.loadFileAsString(), "marker");
    EXPECT_FALSE (image->hasPixels());
    EXPECT_EQ (image->getWidth(), 4);
    EXPECT_FALSE (SxImagePersistence::swapIn (*image, true));   // "ma", "rk": another size, not its file
    EXPECT_FALSE (image->hasPixels());

    // Forced, from memory again.
    auto again = makePattern (4, 3, 2);
    ASSERT_TRUE (SxImagePersistence::swapOut (*again, false, true));
    EXPECT_FALSE (again->hasPixels());
    // Even when forced, swapping out needs pixels in memory to write.
    EXPECT_FALSE (SxImagePersistence::swapOut (*again, true, false));   // nothing in memory to write
    // Restores the pixels but keeps the file and the swapped mark, so the image can be freed again
    // without rewriting.
    ASSERT_TRUE (SxImagePersistence::swapIn (*again, false));
    EXPECT_EQ (testimages::bytesOf (*again), pixels);
    EXPECT_TRUE (again->isSwappedToDisk());
    EXPECT_FALSE (SxImagePersistence::swapIn (*again, true));           // pixels are in memory

    // Destroying a swapped image removes its swap file.
    const auto againFile = SxImagePersistence::getSwapFile (*again);
    ASSERT_TRUE (againFile.exists());
    // Destroying the image deletes its swap file.
    again.reset();
    EXPECT_FALSE (againFile.exists());

    // swapIn with deletion clears the swapped mark and the file.
    auto third = makePattern (2, 2, 3);
    ASSERT_TRUE (SxImagePersistence::swapOut (*third, false, true));
    const auto thirdFile = SxImagePersistence::getSwapFile (*third);
    ASSERT_TRUE (SxImagePersistence::swapIn (*third, true));
    EXPECT_FALSE (third->isSwappedToDisk());
    EXPECT_FALSE (thirdFile.exists());

    // Images that do not own their pixels, or have no id, are not swapped.
    std::vector<uint8_t> foreign (16, 1);
    // The image wraps a buffer it does not own, so it is never swapped out.
    SxImageRgbaBytes wrapped (2, 2, foreign.data());
    EXPECT_FALSE (SxImagePersistence::swapOut (wrapped, true, false));
    SxImageRgbaBytes noId (1, 1);
    ASSERT_TRUE (SxImagePersistence::saveRawToAppFolder (noId, "n.tmp"));
    // A raw load leaves the image with no id, so swapping out is refused; no file named only .tmp
    // appears.
    ASSERT_TRUE (SxImagePersistence::loadRawFromAppFolder (noId, "n.tmp", true));
    EXPECT_FALSE (SxImagePersistence::swapOut (noId, true, false));
    EXPECT_FALSE (folder.getChildFile (".tmp").exists());
}

//==============================================================================
TEST_F (ImagePersistence, PropertySetForms)
{
    SxImageRgbaBytes one (1, 1);
    storePixel (one.getPixels(), word (255, 1, 2, 3));
    SxPropertySet set;
    one.saveToPropertySet (set, "img", true);
    EXPECT_EQ (set.getValue ("img_width", {}), "1");
    EXPECT_EQ (set.getValue ("img_height", {}), "1");
    // The raw form stores the pixels through the framework's base-64 encoding, which begins with
    // the byte count and a dot, hence 4. for one pixel.
    EXPECT_EQ (set.getValue ("img_data", {}), juce::MemoryBlock (one.getPixels(), 4).toBase64Encoding());
    EXPECT_TRUE (set.getValue ("img_data", {}).startsWith ("4."));

    const auto image = makePattern (7, 5, 4);
    for (bool raw : { true, false })
    {
        SCOPED_TRACE (raw ? "raw" : "packed");
        SxPropertySet stored;
        image->saveToPropertySet (stored, "p", raw);
        // Only the raw form stores width and height keys; the packed form carries its sizes inside
        // the zlib data.
        EXPECT_EQ (stored.containsKey ("p_width"), raw);
        const auto loaded = owned (SxImagePersistence::loadFromPropertySet (stored, "p", raw));
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getWidth(), 7);
        EXPECT_EQ (loaded->getHeight(), 5);
        EXPECT_EQ (testimages::bytesOf (*loaded), testimages::bytesOf (*image));
        // Every loaded image gets a new id, so it never shares the original's swap file.
        EXPECT_NE (loaded->getId(), image->getId());
    }

    // Packed data with a set flag comes back with every pixel's bytes reversed.
    SxPropertySet flagged;
    // A flag of 1 in the packed header makes the loader reverse each pixel's four bytes.
    flagged.setStringValue ("q_data", zlibOf (packedContent (1, 1, 1, { 10, 20, 30, 40 })).toBase64Encoding());
    const auto reversed = owned (SxImagePersistence::loadFromPropertySet (flagged, "q", false));
    EXPECT_EQ (testimages::bytesOf (*reversed), (Bytes { 40, 30, 20, 10 }));
}

TEST_F (ImagePersistence, BadPropertySetDataFailsCleanly)
{
    const juce::String fourBytes = juce::MemoryBlock ("\x01\x02\x03\x04", 4).toBase64Encoding();
    struct Case { const char* name; const char* width; const char* height; juce::String data; int w, h; Bytes firstBytes; };
    // Raw loads always return an image: data that is short, too long or undecodable is padded or
    // cut to the stated size with zeros, and sizes that are zero, negative or too large give a 0 x
    // 0 image.
    const std::vector<Case> rawCases {
        { "data shorter than the size", "2", "1", fourBytes, 2, 1, { 1, 2, 3, 4, 0, 0, 0, 0 } },
        { "data longer than the size", "1", "1", juce::MemoryBlock (8, true).toBase64Encoding(), 1, 1, { 0, 0, 0, 0 } },
        { "count beyond the text", "1", "1", "999999999999.AAAA", 1, 1, { 0, 0, 0, 0 } },
        { "negative count", "1", "1", "-4.AAAAAA", 1, 1, { 0, 0, 0, 0 } },
        { "not base-64", "1", "1", "hello", 1, 1, { 0, 0, 0, 0 } },
        { "zero width", "0", "3", fourBytes, 0, 0, {} },
        { "negative height", "2", "-1", fourBytes, 0, 0, {} },
        { "absurd size", "2000000000", "2000000000", fourBytes, 0, 0, {} },
    };
    for (const auto& c : rawCases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        set.setStringValue ("r_width", c.width);
        set.setStringValue ("r_height", c.height);
        set.setStringValue ("r_data", c.data);
        const auto image = owned (SxImagePersistence::loadFromPropertySet (set, "r", true));
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->getWidth(), c.w);
        EXPECT_EQ (image->getHeight(), c.h);
        if (! c.firstBytes.empty())
        {
            EXPECT_EQ (testimages::bytesOf (*image), c.firstBytes);
        }
    }

    SxPropertySet empty;
    // With no data key a packed load has nothing to read and returns null.
    EXPECT_EQ (SxImagePersistence::loadFromPropertySet (empty, "k", false), nullptr);

    // A complete packed 2 x 2 stream, halved for the cut-stream case below.
    const auto whole = zlibOf (packedContent (0, 2, 2, Bytes (16, 7)));
    struct PackedCase { const char* name; juce::String data; bool pixels; };
    // Only the case with whole sizes and a complete stream yields pixels: 4 x 4 from five bytes,
    // the rest zero-filled.
    const std::vector<PackedCase> packedCases {
        { "not zlib", fourBytes, false },
        { "sizes cut", zlibOf ({ 0, 2, 0 }).toBase64Encoding(), false },
        { "negative width", zlibOf (packedContent (0, -2, 2, Bytes (16, 7))).toBase64Encoding(), false },
        { "stream cut in half", juce::MemoryBlock (whole.getData(), whole.getSize() / 2).toBase64Encoding(), false },
        { "pixels cut short", zlibOf (packedContent (0, 4, 4, Bytes (5, 9))).toBase64Encoding(), true },
    };
    for (const auto& c : packedCases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        set.setStringValue ("k_data", c.data);
        const auto image = owned (SxImagePersistence::loadFromPropertySet (set, "k", false));
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->hasPixels(), c.pixels);
    }
}

//==============================================================================
TEST_F (ImagePersistence, StreamForm)
{
    const auto image = makePattern (6, 4, 5);
    juce::MemoryOutputStream out;
    ASSERT_TRUE (SxImagePersistence::writeToStream (*image, out));
    const auto* bytes = static_cast<const uint8_t*> (out.getData());
    EXPECT_EQ (juce::String ((const char*) bytes, 4), "IMAG");
    // The tag is followed by a little-endian 32-bit length that covers everything after these 8
    // bytes.
    const int length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ ((size_t) length + 8, out.getDataSize());

    {
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        const auto read = owned (SxImagePersistence::readFromStream (in));
        ASSERT_NE (read, nullptr);
        EXPECT_EQ (testimages::bytesOf (*read), testimages::bytesOf (*image));
    }
    {
        // Without the magic, the stream itself is read as zlib after a rewind.
        const auto bare = zlibOf (packedContent (0, 6, 4, testimages::bytesOf (*image)));
        juce::MemoryInputStream in (bare, false);
        const auto read = owned (SxImagePersistence::readFromStream (in));
        ASSERT_NE (read, nullptr);
        EXPECT_EQ (testimages::bytesOf (*read), testimages::bytesOf (*image));
    }

    // A height of 40000 does not fit the 16-bit sizes, so nothing is written as an image.
    EXPECT_FALSE (SxImagePersistence::writeToStream (SxImageRgbaBytes (1, 40000), out));

    // Damaged streams: no image or an image without pixels, never a read past the data.
    struct Case { const char* name; Bytes bytes; };
    const Bytes whole (bytes, bytes + out.getDataSize());
    const std::vector<Case> cases {
        { "magic only", { 'I', 'M', 'A', 'G' } },
        { "negative length", { 'I', 'M', 'A', 'G', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2 } },
        { "length past the end", { 'I', 'M', 'A', 'G', 0xFF, 0xFF, 0xFF, 0x7F, 0x78, 0x01 } },
        { "cut in the block", Bytes (whole.begin(), whole.begin() + (long) whole.size() / 2) },
        { "garbage", { 1, 2, 3, 4, 5, 6, 7 } },
        { "nothing", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One spare byte keeps the allocation non-empty for the empty case; the stream is given
        // only the real length.
        auto exact = std::make_unique<uint8_t[]> (c.bytes.size() + 1);
        std::copy (c.bytes.begin(), c.bytes.end(), exact.get());
        juce::MemoryInputStream in (exact.get(), c.bytes.size(), false);
        const auto read = owned (SxImagePersistence::readFromStream (in));
        // No image, or one without pixels, both pass; only a full copy of the original from
        // damaged data would fail.
        if (read != nullptr)
        {
            EXPECT_FALSE (read->hasPixels() && testimages::bytesOf (*read) == testimages::bytesOf (*image));
        }
    }
}
