/*
 * Exercises the exchange with a host process using files that ExchangeWriter builds and saves in
 * the home folder. readHostImage turns RGB, grey and 16-bit layouts into RGBA photos with an
 * inverted mask, and it rejects malformed or truncated files while leaving both the file and the
 * output untouched. The result goes back out through copyResultToHostBuffer, writeHostResult and
 * writeCompletionMarker and is read again with ExchangeFile. Parent process paths map to host
 * modes, and a normal start-up in an empty working folder must create no exchange file.
 */
#include "tests/app/AppTestSupport.h"
#include "tests/app/HostExchangeSupport.h"

#include "app/HostExchange.h"
#include "platform/ParentProcess.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace hostexchange;

namespace
{
    // Prints the four bytes in getPixel order; the cases show alpha first, so an opaque RGB pixel
    // 40 50 60 prints as "255 40 50 60".
    juce::String argb (const SxImageRgbaBytes& image, int x, int y)
    {
        uint8_t p[4];
        image.getPixel (p, x, y);
        return juce::String::formatted ("%d %d %d %d", p[0], p[1], p[2], p[3]);
    }
}

TEST (HostExchange, ReadsRgbGreyAndSixteenBitLayoutsAndInvertsTheMask)
{
    struct Case { const char* what; HostRecord rec; std::vector<uint8_t> image; const char* pixel1; };
    // A fourth plane becomes alpha (70 in rgb4), three planes give alpha 255, and a single grey
    // plane is copied into R, G and B.
    const Case cases[] = {
        // 2 x 1 RGB, 3 planes, row padded to 8 bytes
        { "rgb3", record (2, 1, 3, 3, 8), { 1, 2, 3, 40, 50, 60, 0, 0 }, "255 40 50 60" },
        { "rgb4", record (2, 1, 4, 3, 8), { 1, 2, 3, 4, 40, 50, 60, 70 }, "70 40 50 60" },
        // grey 16-bit, little-endian samples: 32768 reads 255, 256 reads 2
        { "grey16", record (2, 1, 1, 10, 4), { 0x00, 0x01, 0x00, 0x80 }, "255 255 255 255" },
        { "rgb16", record (2, 1, 3, 11, 12), { 0, 0, 0, 0, 0, 0, 0x00, 0x80, 0x00, 0x40, 0x00, 0x00 }, "255 255 127 0" },
        { "grey1", record (2, 1, 1, 1, 2), { 9, 77 }, "255 77 77 77" },
    };
    for (const auto& c : cases)
    {
        auto rec = c.rec;
        // Every case gets a mask with 3-byte rows; at width 2 the third byte is padding.
        rec.hasMask = 1;
        rec.maskRowBytes = 3;
        const auto file = ExchangeWriter::file (rec, c.image, { 0, 200, 9 }).save();
        HostImage image;
        ASSERT_EQ (readHostImage (file, false, image), ReadResult::ok) << c.what;
        EXPECT_EQ (image.groupName, "Scene");
        ASSERT_EQ (image.photo->getWidth(), 2);
        EXPECT_EQ (argb (*image.photo, 1, 0), c.pixel1) << c.what;
        // The mask is inverted: host byte 0 becomes 255 and 200 becomes 55.
        EXPECT_EQ (image.mask->data[0], 255);
        EXPECT_EQ (image.mask->data[1], 55);
        // A successful read deletes the exchange file; the rejection test below shows that a
        // failed one keeps it.
        EXPECT_FALSE (file.exists()) << "read files are deleted";
    }

    // The second grey sample above: 256 / 128.
    const auto file = ExchangeWriter::file (record (1, 1, 1, 10, 2), { 0x00, 0x01 }, {}).save();
    HostImage image;
    ASSERT_EQ (readHostImage (file, false, image), ReadResult::ok);
    // A lone 16-bit grey sample of 256 reads 2.
    EXPECT_EQ (argb (*image.photo, 0, 0), "255 2 2 2");
}

TEST (HostExchange, MalformedRecordsAreRejectedAndLeaveTheFileAndTheResultAlone)
{
    // Twelve bytes hold one row of 4 pixels with 3 planes each.
    const std::vector<uint8_t> fourPixels (12, 7);
    struct Case { const char* what; HostRecord rec; std::vector<uint8_t> image; std::vector<uint8_t> mask; };
    const Case cases[] = {
        { "width 0", record (0, 1, 3, 3, 12), fourPixels, {} },
        { "height 0", record (4, 0, 3, 3, 12), fourPixels, {} },
        { "planes 0", record (4, 1, 0, 3, 12), fourPixels, {} },
        { "planes 5", record (4, 1, 5, 3, 20), std::vector<uint8_t> (20), {} },
        { "row bytes below width x planes", record (4, 1, 3, 3, 11), fourPixels, {} },
        { "16-bit rows counted in bytes", record (4, 1, 3, 11, 12), fourPixels, {} },
        { "mask rows below width", record (4, 1, 3, 3, 12, true, 3), fourPixels, { 1, 2, 3 } },
        { "image block short", record (4, 2, 3, 3, 12), fourPixels, {} },
        { "mask block short", record (4, 1, 3, 3, 12, true, 4), fourPixels, { 1, 2, 3 } },
    };
    for (const auto& c : cases)
    {
        const auto file = ExchangeWriter::file (c.rec, c.image, c.mask).save();
        HostImage image;
        // The preset name shows that a rejected read writes nothing into the result.
        image.groupName = "kept";
        EXPECT_EQ (readHostImage (file, false, image), ReadResult::malformed) << c.what;
        EXPECT_EQ (image.groupName, "kept") << c.what;
        EXPECT_EQ (image.photo, nullptr);
        EXPECT_TRUE (file.exists()) << c.what;
    }

    // Counts beyond the file: a block that claims more bytes than follow, a truncated record.
    auto lying = ExchangeWriter::file (record (4, 1, 3, 3, 12), {}, {});
    // The 8 bytes dropped are the length fields of the empty image and mask blocks; a length of 1
    // << 30 is then written with only 12 bytes after it.
    lying.bytes.setSize (lying.bytes.getSize() - 8);
    lying.int32 (1 << 30).raw (fourPixels);
    HostImage image;
    EXPECT_EQ (readHostImage (lying.save(), false, image), ReadResult::malformed);
    ExchangeWriter truncated;
    // A header followed by a single record field, where the record needs fourteen.
    truncated.text ("Scene").int32 (0).int32 (2);
    // A truncated file is malformed, but a file that does not exist at all gives missing instead.
    EXPECT_EQ (readHostImage (truncated.save(), false, image), ReadResult::malformed);
    EXPECT_EQ (readHostImage (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("none.dat"), false, image),
               ReadResult::missing);
}

TEST (HostExchange, ResultRoundTripsThroughTheHostLayoutAndTheFiles)
{
    SxImageRgbaBytes result (2, 1);
    // The pixels are alpha first: half is alpha 128 with RGB 200 100 50, and opaque is pure red.
    const uint8_t half[4] = { 128, 200, 100, 50 }, opaque[4] = { 255, 255, 0, 0 };
    result.setPixelBytes (half, 0, 0);
    result.setPixelBytes (opaque, 1, 0);

    struct Case { int planes, mode, rowBytes; std::vector<uint8_t> expected; };
    // Three planes blend over black, so 200 x 128 / 255 gives 100, then 50 and 25. Grey averages
    // these: (100 + 50 + 25) / 3 = 58 and (255 + 0 + 0) / 3 = 85. Sixteen-bit writes 58 x 128 =
    // 0x1d00 and 85 x 128 = 0x2a80 little-endian.
    const Case cases[] = {
        { 3, 3, 6, { 100, 50, 25, 255, 0, 0 } },                  // over black
        { 4, 3, 8, { 200, 100, 50, 128, 255, 0, 0, 255 } },
        { 1, 1, 2, { 58, 85 } },                                  // (R + G + B) / 3 over black
        { 1, 10, 4, { 0x00, 0x1d, 0x80, 0x2a } },                 // 58 x 128, 85 x 128
    };
    for (const auto& c : cases)
        EXPECT_EQ (copyResultToHostBuffer (result, record (2, 1, c.planes, c.mode, c.rowBytes)), c.expected) << c.mode;
    // A record three pixels wide does not match the two-pixel result, so nothing is produced.
    EXPECT_TRUE (copyResultToHostBuffer (result, record (3, 1, 3, 3, 9)).empty());

    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto paths = ExchangePaths::relativeTo (folder);
    // Filling the file first with longer text proves the write replaces it; remaining() being 0
    // below shows no old tail is left.
    paths.image.replaceWithText ("an older, longer result that must not show through the new one");
    const auto action = [] (ExchangeFile& f) { return writeActionData (f, "<actionData/>"); };
    // The name, the action text from the callback and the block are written in that order, and
    // they are read back in the same order.
    ASSERT_TRUE (writeHostResult (paths.image, "Quillmere", action, { 1, 2, 3 }));
    ASSERT_TRUE (writeCompletionMarker (paths.data));
    ExchangeFile back;
    ASSERT_TRUE (back.open (paths.image, "r+b"));
    juce::String name, xml;
    std::vector<uint8_t> block;
    ASSERT_TRUE (back.readText (name) && back.readText (xml) && back.readBlock (block, 100));
    EXPECT_EQ (name, "Quillmere");
    EXPECT_EQ (xml, "<actionData/>");
    EXPECT_EQ (block, (std::vector<uint8_t> { 1, 2, 3 }));
    EXPECT_EQ (back.remaining(), 0);
    EXPECT_EQ (paths.data.getSize(), 4);
}

TEST (HostExchange, ModesAndDetectionFromTheParentPath)
{
    struct Case { const char* path; int mode; };
    // Matching ignores case, and a path that names both hosts gives 4; unrelated or empty paths
    // give 0.
    for (const auto& c : { Case { "/opt/Adobe Photoshop 2024/photoshop", 2 }, Case { "/opt/Lightroom Classic/lr", 4 },
                           Case { "/opt/PHOTOSHOP lightroom bridge", 4 }, Case { "/usr/bin/bash", 0 }, Case { "", 0 } })
        EXPECT_EQ (hostModeForParentPath (c.path), c.mode) << c.path;

    struct Kind { int mode, kind; bool is; };
    // Kind 1 accepts modes 2 and 4 but not 3, kind 7 accepts 5 and 6, and mode 0 matches kind 0
    // but not kind 2.
    for (const auto& k : { Kind { 2, 1, true }, Kind { 4, 1, true }, Kind { 3, 1, false }, Kind { 5, 7, true },
                           Kind { 6, 7, true }, Kind { 3, 3, true }, Kind { 0, 2, false }, Kind { 0, 0, true } })
        EXPECT_EQ (isHostMode (k.mode, k.kind), k.is) << k.mode << " " << k.kind;

    const auto ids = currentProcessIds();
    EXPECT_GT (ids.pid, 0);
    EXPECT_EQ (processIdsLine ({ 12, 3 }), "PID: 12; PPID: 3\n");
    EXPECT_FALSE (processImagePath (ids.pid).empty());
    // The test process's own parent is not recognised as a host, so its mode is 0.
    EXPECT_EQ (hostModeForParentPath (juce::String (processImagePath (ids.parentPid))), 0);   // a test runner is no host
}

TEST (HostExchange, StartUpInThisProductTouchesNoExchangeFile)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("empty");
    ASSERT_TRUE (folder.createDirectory());
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // An empty working folder makes any exchange file written relative to it countable afterwards.
    folder.setAsCurrentWorkingDirectory();
    {
        // The inner scope destroys the component before the working folder is restored and
        // counted.
        StartedComponent app;
        app.initialise();
        EXPECT_FALSE (app.isHostMode());
    }
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"), 0);
    // The first count skips hidden files, so this one searches for the hidden exchange names on
    // their own.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".Korv*"), 0);
}
