/*
 * Tests the PostScript, EPS and PDF emitters: grid and colour helpers, the plain and compact path
 * codings, whole EPS and multi-page PS documents, and failure reporting. Text goes through
 * capture; the fixture's emitted helper selects a fresh stream, clears the colour and line-width
 * caches, runs the emitters and returns what ps_flush_result reports. Because the caches skip a
 * value equal to the last one written, every check has to start from empty caches. Tests change
 * the global trace_settings, and the bad-page loop calls resetSettings itself before each case.
 */
#include "TraceTestSupport.h"
#include "tests/support/CommaDecimalLocale.h"

#include "painting/trace_output/PdfOutput.h"
#include "painting/trace_output/PostScriptEmitters.h"
#include "painting/trace_output/PostScriptOutput.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tracetest;

namespace
{
    // Fixture that adds the emitted helper to the settings fixture.
    class PostScript : public SettingsTest
    {
    protected:

        // Whatever the emitters write between selecting a fresh stream and the end.
        static std::string emitted (const std::function<void()>& emit)
        {
            return capture ([&] (FILE* f)
            {
                ps_select_filter (f);
                // Without this reset, a colour or line width cached by an earlier emission would
                // be left out here.
                ps_reset_caches();
                emit();
                return ps_flush_result();
            });
        }
    };

    // Builds an inner curve record with smoothing data: each segment has both control points on
    // its vertex and its end a fraction beta of the way to the next vertex, the last wrapping
    // round to the first.
    trace_private_curve curveOf (std::vector<potrace_dpoint_t> vertices, std::vector<int> tags,
                                 std::vector<double> beta, std::vector<double> alpha)
    {
        trace_private_curve curve;
        curve.n = (int) vertices.size();
        // alphacurve 1 marks the record as smoothed; the compact coding needs it, as the
        // unsmoothed case below shows.
        curve.alphacurve = 1;
        curve.vertex = vertices;
        curve.tag = tags;
        curve.beta = beta;
        curve.alpha = curve.alpha0 = alpha;
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            const auto end = interval (beta[i], vertices[i], vertices[(i + 1) % vertices.size()]);
            curve.c.push_back ({ vertices[i], vertices[i], end });
        }
        return curve;
    }

    // An outline and two holes inside it (library coordinates, y up).
    RectanglePaths outlineWithTwoHoles()
    {
        // Each rectangle is given with its sign: '+' for the outline and '-' for the two holes.
        return RectanglePaths ({ { 2, 2, 30, 22, '+' }, { 5, 5, 12, 12, '-' }, { 16, 5, 26, 18, '-' } });
    }

    std::string epsOf (const potrace_path_t* paths, const page_geometry& page, int* result = nullptr)
    {
        return capture ([&] (FILE* f) { return eps_page (f, paths, page); }, result);
    }
}

//==============================================================================
TEST_F (PostScript, GridRoundsHalfUpAndModWrapsNegatives)
{
    // Points go to the grid in tenths and round half up: 0.25 becomes 2.5 and then 3, -0.25
    // becomes -2.5 and then -2, -0.05 becomes 0 and -0.06 becomes -1; NaN gives 0.
    const struct { double v; long grid; } rounding[] = { { 0.25, 3 }, { -0.25, -2 }, { 0.04, 0 }, { -0.05, 0 },
                                                         { -0.06, -1 }, { 123.449, 1234 }, { NAN, 0 } };
    for (const auto& c : rounding)
        EXPECT_EQ (grid_point ({ c.v, c.v }).x, c.grid) << c.v;

    // mod always gives a value from 0 to n - 1, so -1 and -4 both leave 2 with n 3.
    const struct { int a, n, expected; } remainders[] = { { 5, 3, 2 }, { 3, 3, 0 }, { 2, 3, 2 }, { 0, 3, 0 },
                                                          { -1, 3, 2 }, { -3, 3, 0 }, { -4, 3, 2 } };
    for (const auto& c : remainders)
        EXPECT_EQ (mod (c.a, c.n), c.expected) << c.a;

    // interval moves a fraction of the way from the first point to the second: (0 + 0.25 * 8, 4 +
    // 0.25 * -4) = (2, 3).
    const potrace_dpoint_t p = interval (0.25, { 0, 4 }, { 8, 0 });
    EXPECT_EQ (p.x, 2);
    EXPECT_EQ (p.y, 3);
    // The first pair is the origin and the next two are the axis vectors: (1, 2) + 2 * (10, 0) + 3
    // * (0, -1) = (21, -1).
    const potrace_dpoint_t q = transform_point ({ 2, 3 }, { { 1, 2 }, { 10, 0 }, { 0, -1 } });
    EXPECT_EQ (q.x, 21);
    EXPECT_EQ (q.y, -1);
}

TEST_F (PostScript, ColourTextsAndCaches)
{
    // Equal red, green and blue give one grey value, so 0x80 / 255 writes 0.502; other colours
    // write all three channels.
    const struct { int color; const char* ps; const char* pdf; } colours[] = {
        { 0, "0 setgray", "0 g" },
        { 0xffffff, "1 setgray", "1 g" },
        { 0x808080, "0.502 setgray", "0.502 g" },
        { 0xff0000, "1.000 0.000 0.000 setrgbcolor", "1.000 0.000 0.000 rg" },
        { 0xff8000, "1.000 0.502 0.000 setrgbcolor", "1.000 0.502 0.000 rg" },
        { 0x7000000, "0 setgray", "0 g" },   // only the low 24 bits shape the text
    };
    for (const auto& c : colours)
    {
        EXPECT_STREQ (ps_color_text (c.color), c.ps);
        EXPECT_STREQ (pdf_color_text (c.color), c.pdf);
    }

    // Two equal colours write once; 0x1ff0000 writes again although its text is the same. The line
    // width 0.02 is written in grid units as 0.2, once until the caches are reset.
    const std::string text = emitted ([]
    {
        ps_set_color (0xff0000);
        ps_set_color (0xff0000);
        ps_set_color (0x1ff0000);   // the same text, but the cache compares the whole int
        ps_set_linewidth (0.02);
        ps_set_linewidth (0.02);
        ps_reset_caches();
        ps_set_linewidth (0.02);
    });
    EXPECT_EQ (text, "1.000 0.000 0.000 setrgbcolor\n1.000 0.000 0.000 setrgbcolor\n"
                     "0.200000 setlinewidth\n0.200000 setlinewidth\n");
}

TEST_F (PostScript, PlainCodingUsesRelativeOperators)
{
    // The public curve of a path without an inner record; the current point follows each end.
    RectanglePaths rect ({ { 1, 1, 3, 2, '+' } });
    const std::string text = emitted ([&] { ps_path_of (rect.paths()); });
    EXPECT_EQ (text, "10 15 moveto\n0 -5 rlineto\n10 0 rlineto\n10 0 rlineto\n0 5 rlineto\n"
                     "0 5 rlineto\n-10 0 rlineto\n-10 0 rlineto\n0 -5 rlineto\n");

    trace_private_curve curve;
    curve.n = 1;
    curve.tag = { POTRACE_CURVETO };
    curve.c = { { potrace_dpoint_t { 1, 0 }, { 2, 1 }, { 0.25, 0.25 } } };
    // The start is the last end (0.25, 0.25), which rounds to 3 3; the control points and end are
    // then written relative to it: (10, 0) - (3, 3) = (7, -3), (20, 10) - (3, 3) = (17, 7), and 0
    // 0.
    EXPECT_EQ (emitted ([&] { ps_path (curve); }), "3 3 moveto\n7 -3 17 7 0 0 rcurveto\n");
}

TEST_F (PostScript, CompactCodingTable)
{
    const struct { const char* name; trace_private_curve curve; const char* text; } cases[] = {
        // One segment: its vertex, the start vector "0 0 " and no step.
        { "one segment", curveOf ({ { 1, 2 } }, { POTRACE_CURVETO }, { 0.5 }, { 1.0 }), "10 20 0 0 i\n10 c\n" },
        // Steps shorter than 10 grid units are measured as 10: beta 0.3 codes as 3, not 2.
        { "short steps", curveOf ({ { 0, 0 }, { 0.5, 0 } }, { POTRACE_CORNER, POTRACE_CORNER }, { 0.3, 0.3 }, { 1, 1 }),
          "5 0 -5 0 3 I\n5 0 3 V\nV\n" },
        // Odd steps put the end points half-way: w = 10.5, and alpha 1 would round to 11.
        { "alpha within w", curveOf ({ { 0, 0 }, { 2.1, 0 } }, { POTRACE_CURVETO, POTRACE_CURVETO }, { 0.5, 0.5 }, { 1, 1 }),
          "21 0 -21 0 i\n21 0 10 c\n10 c\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (emitted ([&] { ps_path (c.curve); }), c.text) << c.name;

    // Plain operators, or a curve without smoothing data, take the plain coding.
    trace_private_curve unsmoothed = cases[0].curve;
    unsmoothed.alphacurve = 0;
    EXPECT_EQ (emitted ([&] { ps_path (unsmoothed); }), "10 20 moveto\n0 0 0 0 0 0 rcurveto\n");
    // Plain operators stay on for the empty-curve check that follows.
    trace_settings.plain_operators = 1;
    EXPECT_EQ (emitted ([&] { ps_path (cases[0].curve); }), "10 20 moveto\n0 0 0 0 0 0 rcurveto\n");

    // A curve without segments writes nothing.
    EXPECT_EQ (emitted ([] { ps_path (trace_private_curve {}); }), "");
}

//==============================================================================
TEST_F (PostScript, DocumentTexts)
{
    // The paths are installed so the library's curve records are available when the documents are
    // written.
    RectanglePaths paths = outlineWithTwoHoles();
    paths.install();
    page_geometry page = pageFor (32, 24);

    // No translation or rotation: no lines for them; the box rounds up.
    page.box_width = 100.2;
    std::string eps = epsOf (paths.paths(), page);
    EXPECT_EQ (countOf (eps, "translate"), 0);
    EXPECT_EQ (countOf (eps, "rotate"), 0);
    EXPECT_NE (eps.find ("%%BoundingBox: 0 0 101 24\n"), std::string::npos);
    // Coordinates are written in tenths of a point, so the document scales them by 0.1.
    EXPECT_NE (eps.find ("0.100000 0.100000 scale\n"), std::string::npos);
    EXPECT_EQ (eps.rfind ("%!PS-Adobe-3.0 EPSF-3.0\n%%LanguageLevel: 2\n", 0), 0u);

    // The compact fills: the outline and the first hole only close, the last hole fills.
    EXPECT_NE (eps.find ("\nz\n"), std::string::npos);
    // Only lines that are just "z", "b" or "w" count, which gives one letter for each subpath in
    // order.
    std::string ends;
    for (const auto& line : linesOf (eps))
        if (line == "z" || line == "b" || line == "w")
            ends += line;
    EXPECT_EQ (ends, "zzb");

    // Opaque holes, a margin, an origin and a rotation together turn the ends into one black fill
    // and two white fills, and add the translate and rotate lines.
    trace_settings.opaque_holes = 1;
    page.margin_left = 12;
    page.origin_y = 34;
    trace_settings.rotation = 90;
    eps = epsOf (paths.paths(), page);
    ends.clear();
    for (const auto& line : linesOf (eps))
        if (line == "z" || line == "b" || line == "w")
            ends += line;
    EXPECT_EQ (ends, "bww");
    EXPECT_NE (eps.find ("gsave\n12 34 translate\n90.00 rotate\n"), std::string::npos);
    EXPECT_NE (eps.find ("/b{0 setgray z fill}D\n/w{1 setgray z fill}D\n"), std::string::npos);

    // Plain operators: one fill for an outline with its holes; opaque sets each colour.
    trace_settings.plain_operators = 1;
    trace_settings.opaque_holes = 0;
    trace_settings.rotation = 0;
    eps = epsOf (paths.paths(), page);
    // With plain operators, the outline and both holes close as three subpaths under one fill.
    EXPECT_EQ (countOf (eps, "closepath\n"), 3);
    EXPECT_EQ (countOf (eps, "fill\n"), 1);
    EXPECT_EQ (countOf (eps, "/b{"), 0);
    trace_settings.opaque_holes = 1;
    eps = epsOf (paths.paths(), page);
    EXPECT_EQ (countOf (eps, "closepath\n0 setgray\nfill\n"), 1);
    EXPECT_EQ (countOf (eps, "closepath\n1 setgray\nfill\n"), 1);
    // The second hole sets no colour: the cache still holds the white from the first hole.
    EXPECT_EQ (countOf (eps, "closepath\nfill\n"), 1);   // the second hole: white already set

    // Two documents in a row both set their colour: each starts with empty caches.
    trace_settings.opaque_holes = 0;
    // Each document starts with empty caches, so both set black once.
    EXPECT_EQ (countOf (epsOf (paths.paths(), page), "0 setgray\n"), 1);
    EXPECT_EQ (countOf (epsOf (paths.paths(), page), "0 setgray\n"), 1);
}

TEST_F (PostScript, MultiPageTexts)
{
    RectanglePaths paths = outlineWithTwoHoles();
    const page_geometry page = pageFor (32, 24);
    // The three result codes are OR'd, so a failure in any step shows in the result.
    auto document = [&] (int pages)
    {
        return capture ([&] (FILE* f)
        {
            int result = ps_begin (f);
            for (int i = 0; i < pages; ++i)
                result |= ps_page (f, paths.paths(), page);
            return result | ps_end (f);
        });
    };

    std::string text = document (3);
    // The page count is left "(atend)" in the header and written in the trailer once the pages are
    // done.
    EXPECT_EQ (text.rfind ("%!PS-Adobe-3.0\n%%LanguageLevel: 2\n%%BoundingBox: 0 0 612 792\n"
                           "%%Pages: (atend)\n%%EndComments\n%%BeginSetup\n/D{bind def}def\n", 0), 0u);
    EXPECT_NE (text.find ("%%Page: 3 3\ngsave\n"), std::string::npos);
    EXPECT_EQ (countOf (text, "showpage\n"), 3);
    EXPECT_NE (text.find ("%%Trailer\n%%Pages: 3\n%%EOF\n"), std::string::npos);

    // Plain operators without debugging need no setup section.
    trace_settings.plain_operators = 1;
    text = document (1);
    // With plain operators the setup section is left out, and black is still set once on the
    // single page.
    EXPECT_EQ (countOf (text, "Setup"), 0);
    EXPECT_EQ (countOf (text, "0 setgray\n"), 1);
}

TEST_F (PostScript, BadPagesAndFailedStreamsReportFailure)
{
    RectanglePaths paths = outlineWithTwoHoles();
    // Each case spoils one value; the EPS, PS page and PDF page writers must all return
    // trace_failed and write nothing. The last case needs 2e9 pixels times 10 grid units.
    const struct { const char* name; std::function<void (page_geometry&)> spoil; } cases[] = {
        { "pixel width 0", [] (page_geometry& g) { g.pixel_width = 0; } },
        { "negative pixel height", [] (page_geometry& g) { g.pixel_height = -3; } },
        { "grid unit 0", [] (page_geometry&) { trace_settings.grid_unit = 0; } },
        { "infinite width", [] (page_geometry& g) { g.width = INFINITY; } },
        { "nan margin", [] (page_geometry& g) { g.margin_top = NAN; } },
        { "huge box", [] (page_geometry& g) { g.box_width = 1e12; } },
        { "grid overflow", [] (page_geometry& g) { g.pixel_width = 2000000000; } },
    };
    for (const auto& c : cases)
    {
        // The "grid unit 0" case changes the global settings, so every case starts from fresh
        // defaults.
        resetSettings();
        page_geometry page = pageFor (32, 24);
        c.spoil (page);
        int eps = -1, ps = -1, pdf = -1;
        EXPECT_EQ (epsOf (paths.paths(), page, &eps), "") << c.name;
        EXPECT_EQ (capture ([&] (FILE* f) { return ps_page (f, paths.paths(), page); }, &ps), "") << c.name;
        EXPECT_EQ (capture ([&] (FILE* f) { return pdf_page (f, paths.paths(), page); }, &pdf), "") << c.name;
        EXPECT_EQ (eps, trace_failed) << c.name;
        EXPECT_EQ (ps, trace_failed) << c.name;
        EXPECT_EQ (pdf, trace_failed) << c.name;
    }

    resetSettings();
    const page_geometry page = pageFor (32, 24);
    // Stream compression is tried off and on; every writer must report the failed device in both
    // modes.
    for (int compress : { 0, 1 })
    {
        trace_settings.compress_streams = compress;
        FILE* full = std::fopen ("/dev/full", "w");
        ASSERT_NE (full, nullptr);
        EXPECT_EQ (eps_page (full, paths.paths(), page), trace_failed);
        EXPECT_EQ (ps_begin (full), trace_failed);
        EXPECT_EQ (ps_page (full, paths.paths(), page), trace_failed);
        EXPECT_EQ (ps_end (full), trace_failed);
        EXPECT_EQ (pdf_begin (full), trace_failed);
        EXPECT_EQ (pdf_end (full), trace_failed);
        std::fclose (full);
    }

    // A piece longer than the format buffer is refused, not cut, and marks the channel.
    const std::string longText (5000, 'x');
    // The 5000-character piece is longer than the format buffer, so it is refused rather than cut,
    // nothing reaches the stream, and ps_output_failed keeps reporting failure.
    EXPECT_EQ (emitted ([&] { EXPECT_EQ (ps_ship ("%s", longText.c_str()), trace_failed); EXPECT_EQ (ps_output_failed(), trace_failed); }), "");

    // A debug level needs inner records: the library's own traces have none.
    Trace trace (squareWithHole (24));
    // The library's own traces carry no inner records, so a debug level fails with
    // trace_no_private_record and no output.
    trace_settings.debug_level = 1;
    int result = 0;
    EXPECT_EQ (epsOf (trace.paths(), pageFor (24, 24), &result), "");
    EXPECT_EQ (result, trace_no_private_record);
}

TEST_F (PostScript, NumbersUseAPointUnderACommaLocale)
{
    // Numbers are formatted under a comma-decimal locale; the test is skipped where no such locale
    // can be set.
    ScopedCommaDecimalLocale locale;
    if (! locale.active())
        GTEST_SKIP() << "no comma-decimal locale can be had on this machine";

    RectanglePaths paths = outlineWithTwoHoles();
    trace_settings.ink_color = 0x808080;
    const std::string eps = epsOf (paths.paths(), pageFor (32, 24));
    EXPECT_NE (eps.find ("0.100000 0.100000 scale"), std::string::npos);
    EXPECT_NE (eps.find ("0.502 setgray"), std::string::npos);
    // No comma anywhere: scale, grey and PDF matrix values all keep a point.
    EXPECT_EQ (eps.find (','), std::string::npos);

    const std::string pdf = capture ([&] (FILE* f) { return pdf_begin (f) | pdf_page (f, paths.paths(), pageFor (32, 24)) | pdf_end (f); });
    EXPECT_NE (pdf.find ("0.100000 0.000000 -0.000000 0.100000 0 0 cm\n0.502 g\n"), std::string::npos);
    EXPECT_EQ (pdf.find (','), std::string::npos);
}
