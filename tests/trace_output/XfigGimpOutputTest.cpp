/*
 * Tests the xfig and gimp path writers. The tests cover paper choice by size, exact texts for
 * hand-made rectangle paths, a real trace turned into EPS by fig2dev and rendered by ghostscript
 * for comparison with the mask, and trace_failed results for streams that cannot be written and
 * for bad pages. The SettingsTest fixture gives every test the base settings.
 */
#include "TraceTestSupport.h"

#include "painting/trace_output/XfigGimpOutput.h"

#include <gtest/gtest.h>

using namespace tracetest;

namespace
{
    using XfigGimp = SettingsTest;

    int darkCount (const Mask& mask)
    {
        int count = 0;
        for (uint8_t v : mask.pixels)
            count += v != 0;
        return count;
    }
}

TEST_F (XfigGimp, PaperChoice)
{
    const struct { int width, height; const char* name; } cases[] = {
        { 595, 842, "A4" }, { 594, 841, "A4" },     // one point of tolerance
        { 612, 792, "Letter" },                     // before "A": same sum, earlier entry
        { 5000, 5000, "Letter" },                   // nothing holds it
        { 90, 128, "B10" }, { 100, 140, "A9" }, { 2448, 3168, "E" }, { 700, 1000, "B4" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ (xfig_paper_name (c.width, c.height), c.name) << c.width << " x " << c.height;
}

TEST_F (XfigGimp, XfigTexts)
{
    // Beta 0.5 with curveAlpha 0.5 makes every segment a curve.
    RectanglePaths paths ({ { 0, 0, 1, 1, '+' }, { 0.25, 0.25, 0.75, 0.75, '-' } }, 0.5, 0.5);
    trace_settings.paper_width = 612;
    trace_settings.paper_height = 792;
    trace_settings.ink_color = 0xff8000;
    page_geometry page = pageFor (1, 1);
    // A one-inch page: 72 points each way.
    page.width = page.height = page.box_width = page.box_height = 72;
    const std::string fig = capture ([&] (FILE* f) { return xfig_page (f, paths.paths(), page); });
    EXPECT_EQ (fig.rfind ("#FIG 3.2\n#created by \nPortrait\nCenter\nInches\nLetter\n100.0\nSingle\n-2\n1200 2\n"
                          "0 32 #ff8000\n0 33 #ffffff\n6 -75 11965 1275 13235\n", 0), 0u);
    // One spline per path, colour 32 (the ink) for the outline and 33 for the hole; 8 points are
    // two for each of the four curve segments.
    EXPECT_NE (fig.find ("3 1 0 0 0 32 50 0 20 0.000 0 0 0 8\n"), std::string::npos);
    EXPECT_NE (fig.find ("3 1 0 0 0 33 50 0 20 0.000 0 0 0 8\n"), std::string::npos);
    EXPECT_EQ (fig.substr (fig.size() - 3), "-6\n");

    // One curve segment: a spline of two points and one shape-factor line.
    potrace_dpoint_t c[1][3] = { { { 0, 0 }, { 1, 0 }, { 1, 1 } } };
    int tag[1] = { POTRACE_CURVETO };
    const potrace_curve_t curve { 1, tag, c };
    point_transform identity { { 0, 0 }, { 1, 0 }, { 0, 1 } };
    EXPECT_EQ (capture ([&] (FILE* f) { xfig_path (f, curve, '+', identity); return 0; }),
               "3 1 0 0 0 32 50 0 20 0.000 0 0 0 2\n0 0\n1 0\n1 1\n");
}

TEST_F (XfigGimp, GimpPathTexts)
{
    // Default beta 0.5 and curveAlpha 0, so all eight segments are corners.
    RectanglePaths paths ({ { 0, 0, 10, 10, '+' }, { 2, 2, 4, 4, '-' } });
    trace_settings.grid_unit = 1;
    page_geometry page = pageFor (100, 100);
    const std::string text = capture ([&] (FILE* f) { return gimp_path_page (f, paths.paths(), page); });
    const auto lines = linesOf (text);
    // Five header lines, then 48 points: 2 paths x 4 corners x 6 points.
    ASSERT_EQ (lines.size(), 5u + 48u);
    EXPECT_EQ (text.rfind ("Name: Potrace Imported Path\n#POINTS: 48\nCLOSED: 1\nDRAW: 0\nSTATE: 4\n", 0), 0u);
    // The first corner of the first path: anchor, control, vertex as control, anchor, control.
    EXPECT_EQ (lines[5], "TYPE: 1 X: 0 Y: 95");
    const char* types = "122122";
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (lines[(size_t) (5 + i)][6], types[i % 6]) << i;
    EXPECT_EQ (lines[8], "TYPE: 1 X: 0 Y: 100");   // (0, 0) of a 100-pixel-high bitmap
    EXPECT_EQ (lines[29].substr (0, 7), "TYPE: 3");  // a new stroke for the second path
}

TEST_F (XfigGimp, Fig2devRendersTheTrace)
{
    const int size = 36;
    const Mask mask = squareWithHole (size);
    Trace trace (mask);
    trace_settings.paper_width = 612;
    trace_settings.paper_height = 792;
    const std::string fig = tempPath ("trace.fig"), eps = tempPath ("trace-fig.eps");
    writeFile (fig, capture ([&] (FILE* f) { return xfig_page (f, trace.paths(), pageFor (size, size)); }));
    ASSERT_EQ (run ("fig2dev -L eps '" + fig + "' '" + eps + "' 2>/dev/null"), 0);

    // The figure's own box: the shape fills it. Closed approximated splines pass near, not
    // through, the corners, so the rendering matches the mask's box only within a tolerance.
    const std::string pgm = eps + ".pgm";
    // At 288 dpi each point is 4 pixels, and EPSCrop limits the image to the figure's box, so the
    // 24-point square should be about 96 pixels wide.
    ASSERT_EQ (run ("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pgmraw -r288 -sOutputFile='" + pgm + "' '" + eps + "' >/dev/null 2>&1"), 0);
    const Mask rendered = readPgm (pgm);
    const int a = size / 6, side = size - 2 * a;   // the square's box in the mask
    Mask box (side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            box.at (x, y) = mask.at (x + a, y + a);
    ASSERT_GE (rendered.width, side * 4 - 4);
    ASSERT_LE (rendered.width, side * 4 + 4);
    // Only the part that both the rendering and the box cover is sampled.
    const Mask sampled = sampleDark (rendered, 4, std::min (side, rendered.width / 4), std::min (side, rendered.height / 4));
    ASSERT_GT (sampled.width, 0);
    int wrong = 0;
    for (int y = 0; y < sampled.height; ++y)
        for (int x = 0; x < sampled.width; ++x)
            wrong += (sampled.at (x, y) != 0) != (box.at (x, y) != 0);
    // With side 24, at most 57 of 576 cells may differ.
    EXPECT_LE (wrong, side * side / 10);
    EXPECT_GT (darkCount (sampled), darkCount (box) / 2);
}

TEST_F (XfigGimp, FailedStreamsAndBadPagesAreReported)
{
    RectanglePaths paths ({ { 1, 1, 3, 3, '+' } });
    // Every write to /dev/full fails, so both writers must report trace_failed.
    FILE* full = std::fopen ("/dev/full", "w");
    ASSERT_NE (full, nullptr);
    EXPECT_EQ (xfig_page (full, paths.paths(), pageFor (4, 4)), trace_failed);
    EXPECT_EQ (gimp_path_page (full, paths.paths(), pageFor (4, 4)), trace_failed);
    std::fclose (full);

    page_geometry bad = pageFor (4, 4);
    // A page with zero pixel height is refused before anything is written.
    bad.pixel_height = 0;
    int result = 0;
    EXPECT_EQ (capture ([&] (FILE* f) { return xfig_page (f, paths.paths(), bad); }, &result), "");
    EXPECT_EQ (result, trace_failed);
    EXPECT_EQ (capture ([&] (FILE* f) { return gimp_path_page (f, paths.paths(), bad); }, &result), "");
    EXPECT_EQ (result, trace_failed);
}
