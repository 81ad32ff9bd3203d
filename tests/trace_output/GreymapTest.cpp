/*
 * Checks the grey-map code through its results: the anti-aliased renderer, the PGM value modes and
 * gamma table, PGM and text output, and the page renderer that draws a trace into a PGM. Each test
 * builds a grey-map, draws into it or fills it, then compares samples or captured text with worked
 * values. The renderer adds a signed 255 per full pixel of winding, so a white map of 255 reads 0
 * inside a counter-clockwise shape and 510 inside a clockwise one. The failure cases write to
 * /dev/full or pass spoiled geometry and expect trace_failed.
 */
#include "TraceTestSupport.h"

#include "painting/trace_output/Greymap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tracetest;

namespace
{
    using Greymaps = SettingsTest;

    // Lets GreymapPtr give a grey-map back through greymap_free when it leaves scope, so an ASSERT
    // that returns early still frees it.
    struct GreymapDeleter { void operator() (greymap* gm) const { greymap_free (gm); } };
    using GreymapPtr = std::unique_ptr<greymap, GreymapDeleter>;

    // Every sample starts at 255, so the renderer's signed coverage shows as a distance from
    // white.
    GreymapPtr whiteGreymap (int w, int h)
    {
        GreymapPtr gm (greymap_new (w, h));
        greymap_clear (gm.get(), 255);
        return gm;
    }

    // Draws a closed polygon with the renderer.
    void polygon (greymap* gm, std::initializer_list<potrace_dpoint_t> points)
    {
        // The renderer is created and freed around each polygon, so every call draws exactly one
        // closed contour.
        aa_renderer* r = aa_renderer_new (gm);
        bool first = true;
        for (const auto& p : points)
        {
            if (first)
                aa_move_to (r, p.x, p.y);
            else
                aa_line_to (r, p.x, p.y);
            first = false;
        }
        aa_close (r);
        aa_renderer_free (r);
    }
}

// Worked case: the unit square from (1,1) to (2,2) covers pixel x 1, y 1, sample 1 * 3 + 1 = 4 of
// the 3 x 2 map; counter-clockwise it takes 255 off and leaves 0, clockwise it adds 255 and gives
// 510.
TEST_F (Greymaps, RendererTable)
{
    const struct { const char* name; std::vector<potrace_dpoint_t> points; std::vector<int> expected; } cases[] = {
        // A 3 x 2 grey-map, row 0 at the bottom; expected samples row by row from the bottom.
        { "unit square counter-clockwise", { { 1, 1 }, { 2, 1 }, { 2, 2 }, { 1, 2 } }, { 255, 255, 255, 255, 0, 255 } },
        { "unit square clockwise", { { 1, 1 }, { 1, 2 }, { 2, 2 }, { 2, 1 } }, { 255, 255, 255, 255, 510, 255 } },
        // Every addition truncates its own fraction: one of the four quarters comes out 191.
        { "quarter-offset square", { { 0.5, 1.5 }, { 0.5, 0.5 }, { 1.5, 0.5 }, { 1.5, 1.5 } }, { 192, 191, 255, 192, 192, 255 } },
    };
    // Each case gets a fresh white map, so windings from an earlier case don't add up.
    for (const auto& c : cases)
    {
        GreymapPtr gm = whiteGreymap (3, 2);
        aa_renderer* r = aa_renderer_new (gm.get());
        aa_move_to (r, c.points[0].x, c.points[0].y);
        for (size_t i = 1; i < c.points.size(); ++i)
            aa_line_to (r, c.points[i].x, c.points[i].y);
        aa_close (r);
        aa_renderer_free (r);
        // The six samples are compared whole, bottom row first, in the order of the expected
        // lists.
        EXPECT_EQ (std::vector<int> (gm->samples, gm->samples + 6), c.expected) << c.name;
    }

    // A large square on whole pixels: exactly 0 inside and 255 outside.
    GreymapPtr big = whiteGreymap (80, 80);
    // Corners on whole pixel boundaries leave no partly covered pixel, so every sample is exactly
    // 0 or 255.
    polygon (big.get(), { { 8, 8 }, { 72, 8 }, { 72, 72 }, { 8, 72 } });
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            wrong += greymap_get (big.get(), x, y) != (x >= 8 && x < 72 && y >= 8 && y < 72 ? 0 : 255);
    EXPECT_EQ (wrong, 0);

    // Windings saturate at the sample limits instead of wrapping round.
    GreymapPtr many = whiteGreymap (3, 3);
    // 200 turns would take 200 x 255 = 51000 off 255, giving -50745; the test expects the sample
    // to stop at -32768.
    for (int turn = 0; turn < 200; ++turn)
        polygon (many.get(), { { 1, 1 }, { 2, 1 }, { 2, 2 }, { 1, 2 } });
    EXPECT_EQ (greymap_get (many.get(), 1, 1), -32768);
}

TEST_F (Greymaps, ModesAndGamma)
{
    // Worked rows: zigzag reflects at 0 and 255, so -1 gives 1, 300 gives 510 - 300 = 210 and 520
    // gives 520 - 510 = 10; clamp cuts to 0..255.
    const struct { int v, mode, expected; } modes[] = {
        { -1, PGM_MODE_ZIGZAG, 1 }, { 300, PGM_MODE_ZIGZAG, 210 }, { 520, PGM_MODE_ZIGZAG, 10 },
        { 300, PGM_MODE_FOLD, 210 }, { 600, PGM_MODE_FOLD, 0 }, { -5, PGM_MODE_FOLD, 0 },
        { 300, PGM_MODE_CLAMP, 255 }, { -5, PGM_MODE_CLAMP, 0 }, { 510, PGM_MODE_CLAMP, 255 },
        { 510, PGM_MODE_NEGATE, 0 }, { 255, PGM_MODE_NEGATE, 255 }, { 300, PGM_MODE_NEGATE, 210 },
    };
    for (const auto& c : modes)
        EXPECT_EQ (pgm_mode_value (c.v, c.mode), c.expected) << c.v << " mode " << c.mode;

    int table[256];
    // With gamma 2, 64 maps to 255 * sqrt (64 / 255), about 127.7, stored as 128; gamma 1 leaves
    // 64 as it is and both ends stay fixed.
    pgm_gamma_table (2.0, table);
    EXPECT_EQ (table[64], 128);
    EXPECT_EQ (table[0], 0);
    EXPECT_EQ (table[255], 255);
    pgm_gamma_table (1.0, table);
    EXPECT_EQ (table[64], 64);

    GreymapPtr gm = whiteGreymap (2, 2);
    // A gamma of zero, below zero or NaN is refused with trace_failed.
    for (double gamma : { 0.0, -1.0, (double) NAN })
        EXPECT_EQ (greymap_write_pgm (stdout, gm.get(), nullptr, 1, PGM_MODE_CLAMP, gamma), trace_failed) << gamma;
}

TEST_F (Greymaps, PgmFilesReadBackPixelForPixel)
{
    GreymapPtr gm (greymap_new (5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            greymap_at (gm.get(), x, y) = (int16_t) (x * 60 + y * 7 - 20);   // some below 0 and above 255
    // The fourth argument of greymap_write_pgm takes 0 and then 1; both files must hold the
    // comment and the "5 3 255" header and decode to the same clamped samples.
    for (int raw : { 0, 1 })
    {
        const std::string file = tempPath ("grey" + std::to_string (raw) + ".pgm");
        writeFile (file, capture ([&] (FILE* f) { return greymap_write_pgm (f, gm.get(), "a comment", raw, PGM_MODE_CLAMP, 1.0); }));
        EXPECT_NE (readFile (file).find ("# a comment\n5 3 255\n"), std::string::npos);
        int w = 0, h = 0;
        const std::vector<int> samples = plainSamples (file, &w, &h);
        ASSERT_EQ (samples.size(), 15u) << raw;
        // The file lists the top row first while grey-map row 0 is the bottom, so row y is found
        // at file row 2 - y.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)   // the top row first
                EXPECT_EQ (samples[(size_t) ((2 - y) * 5 + x)], std::clamp (x * 60 + y * 7 - 20, 0, 255)) << raw;
    }
}

TEST_F (Greymaps, TextPreviewSizes)
{
    // A 10 x 4 map prints one character per pixel; 158 x 100 prints 79 columns, one character for
    // every 2 pixels across.
    const struct { int w, h, columns, rows; } cases[] = { { 10, 4, 10, 4 }, { 158, 100, 79, 27 } };
    for (const auto& c : cases)
    {
        GreymapPtr gm = whiteGreymap (c.w, c.h);
        // Row h - 1 is the top, so this pixel is the first character of the first printed line.
        greymap_at (gm.get(), 0, c.h - 1) = 0;   // top left black
        const auto lines = linesOf (capture ([&] (FILE* f) { return greymap_print (f, gm.get()); }));
        ASSERT_EQ ((int) lines.size(), c.rows);
        EXPECT_EQ ((int) lines[0].size(), c.columns);
        EXPECT_EQ (lines.back(), std::string ((size_t) c.columns, ' '));
        // The single black pixel is checked only where one character stands for one pixel.
        if (c.w == 10)
        {
            EXPECT_EQ (lines[0][0], '*');
        }
    }
    GreymapPtr odd = whiteGreymap (4, 1);
    // Worked case: 2000 prints as a space like white and -900 prints as "*", so the line reads " *
    // ".
    greymap_at (odd.get(), 0, 0) = 2000;   // averages outside 0..255 take the ends
    greymap_at (odd.get(), 1, 0) = -900;
    EXPECT_EQ (capture ([&] (FILE* f) { return greymap_print (f, odd.get()); }), " *  \n");
}

TEST_F (Greymaps, PgmPageRendersTheTrace)
{
    const int size = 36;
    const Mask mask = squareWithHole (size);
    // The 36 x 36 square with a hole is traced once and drawn twice, plain and mirrored; up to 8
    // pixels may land on the wrong side of 128.
    Trace trace (mask);
    for (bool mirrored : { false, true })
    {
        page_geometry page = pageFor (size, size);
        if (mirrored)
        {
            // A mirrored x axis turns the rendering's sign around: the negated mode brings it back.
            page.width = -size;
            // With the width negative, an origin of size keeps the page on 0..size; the samples
            // are then read with x reversed.
            page.origin_x = size;
        }
        const std::string file = tempPath (std::string ("page") + (mirrored ? "-mirrored" : "") + ".pgm");
        int result = -1;
        writeFile (file, capture ([&] (FILE* f) { return pgm_page (f, trace.paths(), page); }, &result));
        ASSERT_EQ (result, trace_ok);
        int w = 0, h = 0;
        const std::vector<int> samples = plainSamples (file, &w, &h);
        ASSERT_EQ (samples.size(), (size_t) (size * size));
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // Column x of the mask is found at column size - 1 - x of the mirrored file.
                const int sx = mirrored ? size - 1 - x : x;
                wrong += (samples[(size_t) (y * size + sx)] < 128) != (mask.at (x, y) != 0);
            }
        EXPECT_LE (wrong, 8) << mirrored;
    }

    // A zero box width and a 5e7 box height are both refused with trace_failed and no text at all.
    page_geometry empty = pageFor (size, size);
    empty.box_width = 0;
    int result = -1;
    EXPECT_EQ (capture ([&] (FILE* f) { return pgm_page (f, trace.paths(), empty); }, &result), "");
    EXPECT_EQ (result, trace_failed);
    empty = pageFor (size, size);
    empty.box_height = 5.0e7;
    EXPECT_EQ (capture ([&] (FILE* f) { return pgm_page (f, trace.paths(), empty); }, &result), "");
    EXPECT_EQ (result, trace_failed);
}

TEST_F (Greymaps, FailedStreamsAreReported)
{
    // Writes to /dev/full fail, so both writers must report trace_failed; the test needs that
    // device to exist.
    FILE* full = std::fopen ("/dev/full", "w");
    ASSERT_NE (full, nullptr);
    GreymapPtr gm = whiteGreymap (4, 4);
    EXPECT_EQ (greymap_write_pgm (full, gm.get(), nullptr, 1, PGM_MODE_CLAMP, 1.0), trace_failed);
    RectanglePaths paths ({ { 1, 1, 3, 3, '+' } });
    EXPECT_EQ (pgm_page (full, paths.paths(), pageFor (4, 4)), trace_failed);
    std::fclose (full);
}
