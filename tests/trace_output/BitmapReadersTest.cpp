/*
 * Tests the bitmap and greymap readers on hand-built PNM and BMP byte strings, and tests the PBM
 * writer and text preview on known bitmaps. readBitmaps and readGreymap pass a string to the
 * readers through an in-memory stream. rowsOf turns an image back into rows of '1' and '0', so a
 * test can compare the rows it put in with the rows it got out; randomRows, packRows, le and
 * makeBmp build those inputs. readBitmaps keeps reading until it gets a result other than 0 or 1,
 * so a test can also check what follows an image in the same stream.
 */
#include "TraceTestSupport.h"

#include "painting/trace_output/BitmapReaders.h"
#include "tests/fuzz/FuzzRegressions.h"
#include "tests/fuzz/TraceImageReading.h"

#include <gtest/gtest.h>

#include <random>

using namespace tracetest;

namespace
{
    // These let unique_ptr free reader results with the library's own free functions, so images
    // are released even when an ASSERT leaves a test early.
    struct BitmapDeleter { void operator() (potrace_bitmap_t* bm) const { bitmap_free (bm); } };
    struct GreymapDeleter { void operator() (greymap* gm) const { greymap_free (gm); } };
    using BitmapPtr = std::unique_ptr<potrace_bitmap_t, BitmapDeleter>;
    using GreymapPtr = std::unique_ptr<greymap, GreymapDeleter>;

    // Reads every image of a byte string: the results in order (the last one is the first
    // that returned no image) and the images read.
    struct BitmapReads
    {
        // This holds one more entry than images: the final code, which ended the loop and came
        // with no image.
        std::vector<int> results;
        std::vector<BitmapPtr> images;
    };

    // The threshold is passed through to bitmap_read for every image in the stream.
    BitmapReads readBitmaps (const std::string& bytes, double threshold = 0.5)
    {
        BitmapReads reads;
        // An empty string gets a one-byte buffer whose byte is read off at once, so the reader
        // starts at the end of an open stream.
        std::string copy = bytes.empty() ? std::string (1, '\0') : bytes;
        // The stream reads straight from copy's buffer, so copy must outlive every read below.
        FILE* f = fmemopen (copy.data(), bytes.size(), "rb");
        if (bytes.empty())
            f = fmemopen (copy.data(), 1, "rb"), std::fgetc (f);
        for (;;)
        {
            potrace_bitmap_t* bm = nullptr;
            const int r = bitmap_read (f, threshold, &bm);
            reads.results.push_back (r);
            // Only 0 (read) and 1 (short data) hand back an image; any other code ends the loop
            // but is still recorded, so results.back() is the ending code.
            if (r != 0 && r != 1)
                break;
            // The vector takes ownership, and the deleter frees each image when reads goes away.
            reads.images.emplace_back (bm);
        }
        std::fclose (f);
        return reads;
    }

    GreymapPtr readGreymap (const std::string& bytes, int* result)
    {
        std::string copy = bytes;
        FILE* f = fmemopen (copy.data(), copy.size(), "rb");
        greymap* gm = nullptr;
        *result = greymap_read (f, &gm);
        std::fclose (f);
        // The result code is always reported through the pointer; on a failing code the function
        // returns null instead of gm.
        return GreymapPtr (*result == 0 || *result == 1 ? gm : nullptr);
    }

    // Rows of '1' and '0' from the top.
    std::vector<std::string> rowsOf (const potrace_bitmap_t* bm)
    {
        std::vector<std::string> rows;
        // Row 0 of the bitmap is the bottom, so the loop counts down to give the top row first,
        // the same order PNM files use.
        for (int y = bm->h - 1; y >= 0; --y)
        {
            std::string row;
            for (int x = 0; x < bm->w; ++x)
                row += bitmap_get (bm, x, y) ? '1' : '0';
            rows.push_back (row);
        }
        return rows;
    }

    std::vector<std::string> randomRows (int w, int h, unsigned seed)
    {
        // A fixed seed makes the rows the same on every run; each caller uses its own seed.
        std::mt19937 random (seed);
        std::vector<std::string> rows ((size_t) h, std::string ((size_t) w, '0'));
        for (auto& row : rows)
            for (auto& c : row)
                c = random() % 2 ? '1' : '0';
        return rows;
    }

    // Packs rows of '1' and '0' most significant bit first, padding bits set to 'pad'.
    std::string packRows (const std::vector<std::string>& rows, bool invert, int rowAlign, bool pad)
    {
        std::string bytes;
        for (const auto& row : rows)
        {
            std::string packed;
            for (size_t x = 0; x < row.size(); x += 8)
            {
                int byte = 0;
                for (size_t k = 0; k < 8; ++k)
                {
                    // With invert false and pad true, the row "101" packs as bits 1,0,1 followed
                    // by five set pad bits, giving 0xBF.
                    const bool bit = x + k < row.size() ? ((row[x + k] == '1') != invert) : pad;
                    byte |= (bit ? 1 : 0) << (7 - k);
                }
                packed.push_back ((char) byte);
            }
            // A rowAlign of 4 gives BMP's four-byte row padding, and 1 gives PBM's byte-aligned
            // rows.
            while (packed.size() % (size_t) rowAlign != 0)
                packed.push_back ('\0');
            bytes += packed;
        }
        return bytes;
    }

    // This writes value little-endian in n bytes; bytes past the fourth are zero, so le (0x1234,
    // 2) is "\x34\x12" and le (0, 12) is twelve zero bytes.
    std::string le (unsigned value, int n)
    {
        std::string bytes;
        for (int i = 0; i < n; ++i)
            bytes.push_back ((char) (i < 4 ? (value >> (8 * i)) & 0xff : 0));
        return bytes;
    }

    struct BmpLayout
    {
        // The defaults describe an uncompressed, one-plane, 8-bit image with a 40-byte info
        // header.
        int width = 0, height = 0, bits = 8, compression = 0, planes = 1, infoSize = 40;
        std::vector<unsigned> palette;   // 0xRRGGBB
        unsigned colourCount = 0;        // 0: the palette's size
        std::string pixels;              // rows from the bottom, padded
        unsigned heightField = 0;        // when set, written instead of height
    };

    std::string makeBmp (const BmpLayout& s)
    {
        // A 12-byte header takes three-byte palette entries; the others take four, and le writes
        // 0xRRGGBB as blue, green, red, then a zero byte.
        const int entry = s.infoSize == 12 ? 3 : 4;
        std::string info = le ((unsigned) s.infoSize, 4);
        if (s.infoSize == 12)
            info += le ((unsigned) s.width, 2) + le ((unsigned) s.height, 2) + le ((unsigned) s.planes, 2) + le ((unsigned) s.bits, 2);
        else
            info += le ((unsigned) s.width, 4) + le (s.heightField != 0 ? s.heightField : (unsigned) s.height, 4)
                  + le ((unsigned) s.planes, 2) + le ((unsigned) s.bits, 2) + le ((unsigned) s.compression, 4)
                  + le (0, 12) + le (s.colourCount != 0 ? s.colourCount : (unsigned) s.palette.size(), 4) + le (0, 4);
        // The header is padded with zeros up to infoSize, so setting 108 makes a header of that
        // length with zeroed extra fields.
        while ((int) info.size() < s.infoSize)
            info.push_back ('\0');
        std::string table;
        for (unsigned c : s.palette)
            table += le (c, entry);
        // For a 24-bit 4 by 2 image with no palette, the offset is 14 + 40 + 0 = 54, and 24 pixel
        // bytes make the file size 78.
        const unsigned offset = (unsigned) (14 + info.size() + table.size());
        const unsigned fileSize = offset + (unsigned) s.pixels.size();
        return "BM" + le (fileSize, 4) + le (0, 4) + le (offset, 4) + info + table + s.pixels;
    }
}

//==============================================================================
TEST (BitmapReaders, PlainAndRawPnmForms)
{
    // Dark samples are foreground. With maxval 255, 127 is below half and 128 is not, so P2 gives
    // "1100" and P3 compares the sums of 127s and 128s. A P2 sample of 30000 over maxval 100 reads
    // as background.
    const struct { const char* name; std::string bytes; std::vector<std::string> rows; } cases[] = {
        { "P1", "P1 2 1 1 0", { "10" } },
        { "P1 with a comment, bits run together", "P1\n# a comment\n2 1\n10", { "10" } },
        { "P2 threshold 0.5", "P2 4 1 255 0 127 128 255", { "1100" } },
        { "P3 sums", "P3 2 1 255 127 127 127 128 128 128", { "10" } },
        { "P5 two-byte samples", "P5 2 1 65535\n" + std::string ("\x7f\xff\x80\x00", 4), { "10" } },
        { "P6", "P6 2 1 255\n" + std::string ("\x10\x10\x10\xf0\xf0\xf0", 6), { "10" } },
        { "P2 sample above maxval", "P2 2 1 100 50 30000", { "10" } },
    };
    for (const auto& c : cases)
    {
        const BitmapReads reads = readBitmaps (c.bytes);
        ASSERT_EQ (reads.results.front(), 0) << c.name;
        EXPECT_EQ (rowsOf (reads.images.front().get()), c.rows) << c.name;
    }

    // Raw PBM across word boundaries; the padding bits of the file are set and dropped.
    for (int w : { 63, 64, 65 })
    {
        const auto rows = randomRows (w, 3, (unsigned) w);
        // Pad bits set to true put ones after the last pixel of each row, which the reader has to
        // drop.
        const std::string bytes = "P4\n" + std::to_string (w) + " 3\n" + packRows (rows, false, 1, true);
        const BitmapReads reads = readBitmaps (bytes);
        ASSERT_EQ (reads.results.front(), 0) << w;
        const potrace_bitmap_t* bm = reads.images.front().get();
        EXPECT_EQ (rowsOf (bm), rows) << w;
        // dy is the row length in words, rounded up; for example, 65 pixels with a word size of 64
        // gives 2.
        EXPECT_EQ (bm->dy, (w + bitmap_word_bits - 1) / bitmap_word_bits);
        for (int y = 0; y < 3; ++y)
            for (int x = w; x < bm->dy * bitmap_word_bits; ++x)
                EXPECT_FALSE (bitmap_get (bm, x, y)) << w;
    }
}

TEST (BitmapReaders, GreymapSamples)
{
    // Samples scale to 0..255 and are truncated. P2 50 of 100 gives 127, and P3 (10+5+0)/3 = 5 of
    // 10 gives 127. P6 takes the mean of 48, 96 and 144, giving 96. Values over maxval clamp to
    // 255. In P1 and P4, a set bit is 0.
    const struct { const char* name; std::string bytes; std::vector<int> samples; } cases[] = {
        { "P1", "P1 2 1 1 0", { 0, 255 } },
        { "P2", "P2 3 1 100 0 50 100", { 0, 127, 255 } },
        { "P2 clamped", "P2 1 1 100 60000", { 255 } },
        { "P3", "P3 1 1 10 10 5 0", { 127 } },
        { "P4", "P4 3 1\n" + std::string ("\xbf", 1), { 0, 255, 0 } },
        { "P5 clamped", "P5 2 1 200\n" + std::string ("\x64\xff", 2), { 127, 255 } },
        { "P6", "P6 1 1 255\n" + std::string ("\x30\x60\x90", 3), { 96 } },
    };
    for (const auto& c : cases)
    {
        int result = -9;
        GreymapPtr gm = readGreymap (c.bytes, &result);
        ASSERT_EQ (result, 0) << c.name;
        EXPECT_EQ (std::vector<int> (gm->samples, gm->samples + gm->width), c.samples) << c.name;
    }
}

TEST (BitmapReaders, BmpForms)
{
    // Each case needs the first read to succeed, the rows to match, and the following read to hit
    // the end of the stream.
    auto check = [] (const char* name, const BmpLayout& layout, const std::vector<std::string>& rows, double threshold = 0.5)
    {
        const BitmapReads reads = readBitmaps (makeBmp (layout), threshold);
        ASSERT_EQ (reads.results.front(), 0) << name;
        EXPECT_EQ (rowsOf (reads.images.front().get()), rows) << name;
        EXPECT_EQ (reads.results.back(), -3) << name;   // the declared size was consumed
    };

    // One bit: the darker entry is foreground whatever the threshold.
    for (int w : { 63, 64, 65 })
        for (bool blackFirst : { true, false })
        {
            const auto rows = randomRows (w, 2, (unsigned) w + 7);
            BmpLayout layout;
            layout.width = w;
            layout.height = 2;
            layout.bits = 1;
            layout.palette = blackFirst ? std::vector<unsigned> { 0x000000, 0xffffff } : std::vector<unsigned> { 0xffffff, 0x000000 };
            // Rows from the bottom; with black first, a set pixel is a 0 bit.
            layout.pixels = packRows ({ rows[1], rows[0] }, blackFirst, 4, true);
            // The thresholds are the extremes that would misclassify every pixel if they were
            // applied, which shows that 1-bit images ignore them.
            check (blackFirst ? "1 bit black first" : "1 bit white first", layout, rows, blackFirst ? 0.0 : 1.0);
        }

    BmpLayout four;
    four.width = 3;
    four.height = 1;
    four.bits = 4;
    // Grey 0x808080 is lighter than half, so index 2 is background. The remaining entries up to
    // the declared count of 16 are white.
    four.palette = { 0xffffff, 0x000000, 0x808080 };
    four.colourCount = 16;
    four.palette.resize (16, 0xffffff);
    // The nibbles 1, 2 and then 0 from the second byte give black, grey and white, so the row
    // reads "100".
    four.pixels = std::string ("\x12\x00\x00\x00", 4);
    check ("4 bit", four, { "100" });

    BmpLayout eight;
    eight.width = 5;
    eight.height = 2;
    eight.palette = { 0xffffff, 0x000000 };
    // Each 5-pixel row is padded to 8 bytes. The bottom row (1,0,1,0,1) comes first, so the top
    // row in the result is "01010".
    eight.pixels = std::string ("\x01\x00\x01\x00\x01\x00\x00\x00", 8) + std::string ("\x00\x01\x00\x01\x00\x00\x00\x00", 8);
    check ("8 bit", eight, { "01010", "10101" });

    BmpLayout os2 = eight;
    os2.infoSize = 12;
    // The 12-byte form has no colour-count field, so the table size comes from the depth.
    os2.palette.resize (256, 0xffffff);   // this form always has a full table
    check ("8 bit, 12-byte header", os2, { "01010", "10101" });

    // A table longer than the depth can index is read whole; every index finds its entry.
    BmpLayout longTable = four;
    // The colour count 0 below makes makeBmp write 40. Pixel data then starts after all 40
    // entries, and index 15 is set black.
    longTable.palette.resize (40, 0xffffff);
    longTable.palette[15] = 0x000000;
    longTable.colourCount = 0;
    // The byte 0x1F holds indices 1 and 15, both black, and the next byte gives index 0, white, so
    // the row is "110".
    longTable.pixels = std::string ("\x1f\x00\x00\x00", 4);
    check ("4 bit, 40-entry table", longTable, { "110" });
    BmpLayout longOneBit;
    longOneBit.width = 2;
    longOneBit.height = 1;
    longOneBit.bits = 1;
    longOneBit.palette = { 0xffffff, 0x000000, 0x000000 };
    // The bits 0 and 1 select white and then black, so the row is "01".
    longOneBit.pixels = std::string ("\x40\x00\x00\x00", 4);
    check ("1 bit, 3-entry table", longOneBit, { "01" });

    BmpLayout beyond = eight;
    beyond.pixels[0] = (char) 200;   // an index beyond the two-entry table is background
    check ("index beyond the table", beyond, { "01010", "00101" });

    for (int bits : { 24, 32 })
    {
        BmpLayout direct;
        direct.width = 2;
        direct.height = 1;
        direct.bits = bits;
        // The 24-bit pixels take three bytes each and the 32-bit ones four, so both rows come to
        // eight bytes. The 0x10 channels are dark and the 0xF0 channels light.
        direct.pixels = bits == 24 ? std::string ("\x10\x10\x10\xf0\xf0\xf0\x00\x00", 8)
                                   : std::string ("\x10\x10\x10\x00\xf0\xf0\xf0\x00", 8);
        check (bits == 24 ? "24 bit" : "32 bit", direct, { "10" });
    }

    // Run lengths: the 8-bit repeat wraps to the next row, the 4-bit one stops at the row's end.
    BmpLayout rle8;
    rle8.width = 3;
    rle8.height = 2;
    rle8.compression = 1;
    rle8.palette = { 0xffffff, 0x000000 };
    // Four pixels of index 1 fill the bottom row of three and spill one into the next row. The
    // code 0 1 then ends the bitmap and leaves the rest clear.
    rle8.pixels = std::string ("\x04\x01\x00\x01", 4);
    check ("RLE8 wraps", rle8, { "100", "111" });
    // A literal run of three (and its padding byte), end of line, a delta of one, a repeat.
    rle8.pixels = std::string ("\x00\x03\x01\x00\x01\x00" "\x00\x00" "\x00\x02\x01\x00" "\x01\x01" "\x00\x01", 16);
    check ("RLE8 literal and delta", rle8, { "010", "101" });

    BmpLayout rle4 = rle8;
    rle4.bits = 4;
    rle4.compression = 2;
    // A run of five alternating nibbles 1,0,1,0,1 is cut at three pixels ("101"). After the end of
    // line, two pixels of index 1 and an end of bitmap leave "110".
    rle4.pixels = std::string ("\x05\x10\x00\x00\x02\x11\x00\x01", 8);
    check ("RLE4 stops at the row end", rle4, { "110", "101" });
}

TEST (BitmapReaders, FailuresAndStreams)
{
    BmpLayout good;
    good.width = 4;
    good.height = 2;
    good.bits = 24;
    good.pixels = std::string (24, '\0');

    // Each spoil changes one field of a valid 4 by 2, 24-bit layout, so the expected code comes
    // from that change alone. A null error means the message is not checked.
    const struct { const char* name; std::function<void (BmpLayout&)> spoil; int result; const char* error; } bad[] = {
        { "info size 108", [] (BmpLayout& s) { s.infoSize = 108; }, -2, "invalid bmp file" },
        { "16 bits", [] (BmpLayout& s) { s.bits = 16; }, -2, "cannot handle bmp 16-bit coding" },
        { "2 planes", [] (BmpLayout& s) { s.planes = 2; }, -2, "cannot handle bmp planes" },
        { "negative height", [] (BmpLayout& s) { s.heightField = 0xfffffffe; }, -2, "invalid bmp file" },
        { "one-entry 1-bit table", [] (BmpLayout& s) { s.bits = 1; s.palette = { 0 }; }, -2, "invalid bmp file" },
        { "colour count beyond the file", [] (BmpLayout& s) { s.bits = 8; s.palette = { 0, 0 }; s.colourCount = 0xffffffff; }, -2, "invalid bmp file" },
        { "huge", [] (BmpLayout& s) { s.width = 100000; s.height = 100000; }, -1, nullptr },
        { "unknown coding", [] (BmpLayout& s) { s.compression = 3; }, -2, "invalid bmp file" },
    };
    for (const auto& c : bad)
    {
        BmpLayout layout = good;
        c.spoil (layout);
        // This is cleared first so that a message left by an earlier case cannot satisfy the
        // check.
        bitmap_read_error = nullptr;
        const BitmapReads reads = readBitmaps (makeBmp (layout));
        EXPECT_EQ (reads.results.front(), c.result) << c.name;
        if (c.error != nullptr)
        {
            EXPECT_STREQ (bitmap_read_error, c.error) << c.name;
        }
        int result = 0;
        // The greymap reader must give the same code for each broken layout and return no image.
        EXPECT_EQ (readGreymap (makeBmp (layout), &result), nullptr);
        EXPECT_EQ (result, c.result) << c.name;
    }

    // -3 marks a stream that holds nothing but whitespace and comments, and -4 marks a signature
    // that is not recognised.
    const struct { const char* name; std::string bytes; int result; } pnm[] = {
        { "empty", "", -3 }, { "comments only", "  # nothing\n\n", -3 }, { "GIF", "GIF89a", -4 },
        { "P2 without maxval", "P2 2 2", -2 }, { "P1 width 0", "P1 0 3", -2 }, { "over-long number", "P1 99999999999 1", -2 },
        { "P5 huge", "P5 100000 100000 255\n", -1 },
    };
    for (const auto& c : pnm)
        EXPECT_EQ (readBitmaps (c.bytes).results.front(), c.result) << c.name;

    // Truncated pixel data: 1 with what was read, the rest clear.
    const std::string p4 = "P4 16 2\n" + std::string ("\xff\xff\xff", 3);
    BitmapReads truncated = readBitmaps (p4);
    ASSERT_EQ (truncated.results.front(), 1);
    EXPECT_EQ (rowsOf (truncated.images.front().get()), (std::vector<std::string> { "1111111111111111", "1111111100000000" }));
    BmpLayout shortBmp = good;
    shortBmp.palette.clear();
    std::string bmp = makeBmp (shortBmp);
    bmp.resize (bmp.size() - 12);   // the top row is missing
    // The pixels are all zero bytes, black, so at threshold 1.0 every pixel read is foreground and
    // the missing top row shows as clear.
    truncated = readBitmaps (bmp, 1.0);
    ASSERT_EQ (truncated.results.front(), 1);
    EXPECT_EQ (rowsOf (truncated.images.front().get()), (std::vector<std::string> { "0000", "1111" }));

    // Several images in a row, then the end; trailing data that is no image.
    EXPECT_EQ (readBitmaps ("P1 1 1 1\nP1 1 1 0\n" + makeBmp (good)).results, (std::vector<int> { 0, 0, 0, -3 }));
    EXPECT_EQ (readBitmaps ("P1 1 1 1\nGIF").results, (std::vector<int> { 0, -4 }));
}

// A header can state the largest size allowed while the data stops at once: the image the
// reader hands back has that size, with what was read on top and the rest clear.
TEST (BitmapReaders, ShortDataUnderTheLargestSize)
{
    int result = 0;
    // The two sample bytes land at the start of the top row, y 16383, because row 0 is the bottom.
    const GreymapPtr gm = readGreymap ("P5 16384 16384 255\n\x10\x20", &result);
    ASSERT_NE (gm, nullptr);
    EXPECT_EQ (result, 1);
    // The header states a size of exactly greymap_max_samples, and the reader allocates all of it
    // even though only two bytes follow.
    EXPECT_EQ ((int64_t) gm->width * gm->height, greymap_max_samples);
    EXPECT_EQ (greymap_get (gm.get(), 0, 16383), 0x10);
    EXPECT_EQ (greymap_get (gm.get(), 1, 16383), 0x20);
    EXPECT_EQ (greymap_get (gm.get(), 2, 16383), 0);
    EXPECT_EQ (greymap_get (gm.get(), 16383, 0), 0);

    // The single 0xFF byte sets the first eight pixels of the top row.
    const BitmapReads reads = readBitmaps ("P4 16384 16384\n\xff");
    ASSERT_EQ (reads.results.front(), 1);
    EXPECT_TRUE (bitmap_get (reads.images.front().get(), 7, 16383));
    EXPECT_FALSE (bitmap_get (reads.images.front().get(), 8, 16383));
    EXPECT_FALSE (bitmap_get (reads.images.front().get(), 16383, 0));
}

TEST (BitmapReaders, KeptFuzzInputsReadCleanly)
{
    // Each kept input goes through the same stream reader the fuzz target uses, and its result is
    // ignored.
    const auto read = [] (const uint8_t* data, size_t size, const juce::File&) { fuzzreaders::readTraceImageStream (data, size); };
    // The count must be positive, so an empty or missing input set cannot pass.
    EXPECT_GT (replayKeptFuzzInputs ("trace_image_reader", read), 0);
}

TEST (BitmapReaders, PbmWriterAndPreview)
{
    // On this 10 by 2 bitmap, (0, 1) is the top-left pixel and (9, 0) the bottom-right.
    BitmapPtr bm (bitmap_new (10, 2));
    bitmap_set (bm.get(), 0, 1, true);
    bitmap_set (bm.get(), 9, 0, true);
    const std::string pbm = capture ([&] (FILE* f) { return bitmap_write_pbm (f, bm.get()); });
    // The top row packs as 0x80 0x00, and the bottom row's pixel 9 is bit 6 of its second byte,
    // 0x40.
    EXPECT_EQ (pbm, std::string ("P4\n10 2\n\x80\x00\x00\x40", 12));

    for (int w : { 63, 64, 65 })
    {
        const auto rows = randomRows (w, 4, (unsigned) w * 3);
        // Pad bits are clear here; the output written back out must still match the original rows.
        const BitmapReads reads = readBitmaps ("P4 " + std::to_string (w) + " 4\n" + packRows (rows, false, 1, false));
        const std::string file = tempPath ("bits" + std::to_string (w) + ".pbm");
        writeFile (file, capture ([&] (FILE* f) { return bitmap_write_pbm (f, reads.images.front().get()); }));
        int width = 0, height = 0;
        const std::vector<int> samples = plainSamples (file, &width, &height);
        ASSERT_EQ (width, w);
        ASSERT_EQ (height, 4);
        std::string all;
        for (const auto& row : rows)
            all += row;
        std::string read;
        for (int v : samples)
            read += (char) ('0' + v);
        EXPECT_EQ (read, all) << w;
    }

    // The preview prints the top row first, with '*' for a set pixel and a space for a clear one.
    EXPECT_EQ (capture ([&] (FILE* f) { return bitmap_print (f, bm.get()); }), "*         \n         *\n");

    // Writes to /dev/full fail with no space left, and bitmap_write_pbm must report that failure
    // as 1.
    FILE* full = std::fopen ("/dev/full", "w");
    ASSERT_NE (full, nullptr);
    EXPECT_EQ (bitmap_write_pbm (full, bm.get()), 1);
    std::fclose (full);
}
