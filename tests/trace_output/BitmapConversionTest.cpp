/*
 * Tests trace-output conversion: the default settings, whole-stream conversion of PGM input to PBM
 * or PGM output, the linear and cubic scalers with their thresholds, the high-pass filter, and the
 * naming and opening of files. Every fixture test starts and ends with conversion_settings at
 * their defaults, because the tests change these shared settings.
 */
#include "TraceTestSupport.h"

#include "painting/trace_output/BitmapConversion.h"

#include <gtest/gtest.h>

using namespace tracetest;

namespace
{
    struct Deleter
    {
        // A single deleter type with one overload per type lets both unique_ptr aliases use it.
        void operator() (greymap* gm) const { greymap_free (gm); }
        void operator() (potrace_bitmap_t* bm) const { bitmap_free (bm); }
    };
    using GreymapPtr = std::unique_ptr<greymap, Deleter>;
    using BitmapPtr = std::unique_ptr<potrace_bitmap_t, Deleter>;

    GreymapPtr flat (int w, int h, int value)
    {
        GreymapPtr gm (greymap_new (w, h));
        greymap_clear (gm.get(), value);
        return gm;
    }

    std::string pgmText (int w, int h, int value)
    {
        // A binary PGM: a P5 header with width, height and maximum 255, then w * h bytes of one
        // value.
        return "P5\n" + std::to_string (w) + " " + std::to_string (h) + "\n255\n" + std::string ((size_t) (w * h), (char) value);
    }

    class Conversion : public testing::Test
    {
    protected:
        void SetUp() override { set_conversion_defaults(); }
        void TearDown() override { set_conversion_defaults(); }

        static std::string convert (const std::string& input, int* result)
        {
            std::string copy = input + std::string (1, '\0');
            FILE* in = fmemopen (copy.data(), input.size(), "rb");
            // For empty input one read is made first, leaving the stream at end of file before
            // conversion.
            if (input.empty())
                std::fgetc (in);
            const std::string out = capture ([&] (FILE* f) { return convert_image_stream (in, f); }, result);
            std::fclose (in);
            return out;
        }
    };
}

TEST_F (Conversion, DefaultsDoubleAndThreshold)
{
    EXPECT_EQ (conversion_settings.scale, 2);
    EXPECT_EQ (conversion_settings.threshold, 0.45);
    EXPECT_EQ (conversion_settings.output_extension, ".pbm");

    int result = -1;
    const std::string out = convert (pgmText (100, 50, 40), &result);
    EXPECT_EQ (result, 0);
    EXPECT_EQ (out.rfind ("P4\n200 100\n", 0), 0u);
    // At scale 2 the 100 x 50 image becomes 200 x 100; P4 packs eight pixels a byte, so 100 rows
    // of 25 bytes follow the 11-byte header.
    EXPECT_EQ (out.size(), 11u + 25u * 100u);

    // Two images in a row, then data that is no image: both converted, the rest ignored.
    conversion_settings.bilevel = 0;
    conversion_settings.highpass = 0;
    const std::string two = convert (pgmText (3, 2, 40) + pgmText (1, 1, 200) + "GIF89a", &result);
    EXPECT_EQ (result, 0);
    EXPECT_EQ (countOf (two, "P5\n"), 2);
    // The 1 x 1 image of 200 doubles to a 2 x 2 greymap of 200.
    EXPECT_NE (two.find ("P5\n2 2 255\n" + std::string (4, (char) 200)), std::string::npos);

    // Empty input, data that is not an image, and a high-pass radius of 0 each give result 2 and
    // no output.
    EXPECT_EQ (convert ("", &result), "");
    EXPECT_EQ (result, 2);
    EXPECT_EQ (convert ("GIF89a", &result), "");
    EXPECT_EQ (result, 2);
    conversion_settings.highpass = 1;
    conversion_settings.highpass_radius = 0;
    EXPECT_EQ (convert (pgmText (3, 2, 40), &result), "");
    EXPECT_EQ (result, 2);
}

TEST_F (Conversion, ThresholdsOfTheTwoScalers)
{
    // 0.45 x 255 = 114.75: linear scaling truncates it to 114, cubic keeps it.
    const struct { int value; bool linearSet, cubicSet; } cases[] = {
        { 113, true, true }, { 114, false, true }, { 115, false, false },
    };
    for (const auto& c : cases)
    {
        GreymapPtr gm = flat (4, 4, c.value);
        // These tests read an int argument of 1 as yielding a bitmap and 0 a greymap; a set pixel
        // means the value fell below the threshold.
        BitmapPtr linear (scale_linear (gm.get(), 2, 1, 0.45).bitmap);
        BitmapPtr cubic (scale_cubic (gm.get(), 2, 1, 0.45).bitmap);
        ASSERT_TRUE (linear && cubic);
        EXPECT_EQ (bitmap_get (linear.get(), 2, 2), c.linearSet) << c.value;
        EXPECT_EQ (bitmap_get (cubic.get(), 2, 2), c.cubicSet) << c.value;
        EXPECT_EQ (bitmap_get (cubic.get(), 7, 7), c.cubicSet) << c.value;   // cubic repeats the edges
    }

    // Linear scaling blends the last column and the top row toward the outside's 0.
    GreymapPtr gm = flat (3, 3, 200);
    GreymapPtr linear (scale_linear (gm.get(), 4, 0, 0.45).grey);
    GreymapPtr cubic (scale_cubic (gm.get(), 4, 0, 0.45).grey);
    // The 3 x 3 image scaled by 4 is 12 x 12; near its last column and row the linear result is
    // pulled toward 0, while the cubic corner keeps 200.
    EXPECT_EQ (greymap_get (linear.get(), 4, 4), 200);
    EXPECT_EQ (greymap_get (linear.get(), 10, 4), 100);   // half-way to the column outside
    EXPECT_EQ (greymap_get (linear.get(), 4, 11), 50);
    EXPECT_EQ (greymap_get (cubic.get(), 11, 11), 200);

    // A scale of 0, a negative scale and one of 1 << 20 are all refused with a null result.
    EXPECT_EQ (scale_linear (gm.get(), 0, 1, 0.45).bitmap, nullptr);
    EXPECT_EQ (scale_cubic (gm.get(), -2, 0, 0.45).grey, nullptr);
    EXPECT_EQ (scale_cubic (gm.get(), 1 << 20, 1, 0.45).bitmap, nullptr);
}

TEST_F (Conversion, HighPassFilter)
{
    GreymapPtr black = flat (40, 30, 0);
    // A flat image comes out as 128 everywhere; a radius of 0 or less returns 1 instead of 0.
    ASSERT_EQ (highpass_filter (black.get(), 4.0), 0);
    for (int i = 0; i < 40 * 30; ++i)
        ASSERT_EQ (black->samples[i], 128) << i;

    GreymapPtr square = flat (60, 60, 100);
    for (int y = 25; y < 35; ++y)
        for (int x = 25; x < 35; ++x)
            greymap_at (square.get(), x, y) = 250;
    ASSERT_EQ (highpass_filter (square.get(), 4.0), 0);
    EXPECT_GT (greymap_get (square.get(), 30, 30), 160);
    EXPECT_GT (greymap_get (square.get(), 26, 26), 128);
    // Far from the square the flat grey lands close to 128; the truncating passes move it a little.
    EXPECT_NEAR (greymap_get (square.get(), 2, 58), 128, 6);
    EXPECT_NEAR (greymap_get (square.get(), 57, 3), 128, 6);

    for (double radius : { 0.0, -1.0 })
        EXPECT_EQ (highpass_filter (square.get(), radius), 1);
}

TEST_F (Conversion, OutputNamesAndStreams)
{
    // A name that already ends in the new extension gains -out, a name with none has it added, and
    // a name that is only an extension, like .hidden, keeps just the new one.
    const struct { const char* name; const char* output; } names[] = {
        { "scan.pgm", "scan.pbm" }, { "scan.pbm", "scan.pbm-out" }, { "scan", "scan.pbm" }, { "-", "-" },
        { "photos.v2/scan", "photos.v2/scan.pbm" },     // only the last component's extension
        { "photos.v2/scan.bmp", "photos.v2/scan.pbm" }, { ".hidden", ".pbm" },
    };
    for (const auto& c : names)
        EXPECT_EQ (derive_output_name (c.name, ".pbm"), c.output) << c.name;

    EXPECT_EQ (open_input (nullptr), stdin);
    EXPECT_EQ (open_input ("-"), stdin);
    EXPECT_EQ (open_output ("-"), stdout);
    close_stream (stdout, "-");   // the standard streams stay open
    EXPECT_NE (std::fputs ("", stdout), EOF);

    const std::string path = tempPath ("named.pbm");
    FILE* out = open_output (path.c_str());
    ASSERT_NE (out, nullptr);
    // A one-pixel plain PBM is written, closed and read back through the same helpers; a missing
    // input file opens as null.
    std::fputs ("P1 1 1 1", out);
    close_stream (out, path.c_str());
    FILE* in = open_input (path.c_str());
    ASSERT_NE (in, nullptr);
    potrace_bitmap_t* bm = nullptr;
    EXPECT_EQ (bitmap_read (in, 0.5, &bm), 0);
    bitmap_free (bm);
    close_stream (in, path.c_str());
    EXPECT_EQ (open_input (tempPath ("missing.pgm").c_str()), nullptr);
}
