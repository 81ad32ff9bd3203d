/*
 * Tests the SVG writer: compact path data, line wrapping, the document header with its grouping
 * and rotation options, a check of the result with xmllint and a renderer, very deep path trees
 * and write failures. svgOf captures a whole page and its result code; pathData captures only the
 * path element of svg_paths_plain for a tree. Settings are global and are changed per test on top
 * of the settings fixture.
 */
#include "TraceTestSupport.h"

#include "painting/trace_output/SvgOutput.h"

#include <gtest/gtest.h>

using namespace tracetest;

namespace
{
    using Svg = SettingsTest;
    // Used for both the mask size and the page size, so page points and mask pixels line up.
    constexpr int size = 36;

    std::string svgOf (const potrace_path_t* tree, const page_geometry& page, int* result = nullptr)
    {
        return capture ([&] (FILE* f) { return svg_page (f, tree, page); }, result);
    }

    std::string pathData (const potrace_path_t* tree)
    {
        // The lambda returns 0 itself; only the captured text is compared.
        return capture ([&] (FILE* f) { svg_paths_plain (f, tree); return 0; });
    }

    RectanglePaths outlineWithTwoHoles()
    {
        return RectanglePaths ({ { 3, 4, 33, 30, '+' }, { 7, 8, 15, 16, '-' }, { 20, 10, 28, 26, '-' } });
    }
}

TEST_F (Svg, PathDataLeavesOutRepeatedOperators)
{
    // A corner square: every straight line after the first writes numbers only; "z" follows
    // the last number directly.
    RectanglePaths square ({ { 0, 0, 1, 1, '+' } });
    // The start is the last segment's end (0, 0.5), which is 0 5 on the grid; each corner segment
    // then adds two relative steps.
    EXPECT_EQ (pathData (square.paths()), "<path d=\"M0 5 l0 -5 5 0 5 0 0 5 0 5 -5 0 -5 0 0 -5z\"/>\n");

    // Two curve segments in a row: one "c" and twelve numbers.
    RectanglePaths rounded ({ { 0, 0, 1, 1, '+' } }, 0.5, 0.5);
    const std::string curves = pathData (rounded.paths());
    EXPECT_EQ (countOf (curves, "c"), 1);
    EXPECT_EQ (curves, "<path d=\"M0 5 c0 -2 3 -5 5 -5 3 0 5 3 5 5 0 3 -2 5 -5 5 -2 0 -5 -2 -5 -5z\"/>\n");

    // An outline with two holes: one element, "M" for the outline and "m" for each hole.
    RectanglePaths holes = outlineWithTwoHoles();
    // The outline and both holes share one element: "M" starts the outline and each hole continues
    // with a relative "m".
    const std::string plain = pathData (holes.paths());
    EXPECT_EQ (countOf (plain, "<path"), 1);
    EXPECT_EQ (countOf (plain, "M"), 1);
    EXPECT_EQ (countOf (plain, "m"), 2);

    // Opaque: three elements, all absolute, the holes in their own colour.
    trace_settings.ink_color = 0xff8000;
    trace_settings.opaque_color = 0x00ff00;
    const std::string opaque = capture ([&] (FILE* f) { svg_paths_opaque (f, holes.paths()); return 0; });
    EXPECT_EQ (countOf (opaque, "<path fill=\"#ff8000\" stroke=\"none\" d=\"M"), 1);
    EXPECT_EQ (countOf (opaque, "<path fill=\"#00ff00\" stroke=\"none\" d=\"M"), 2);
    EXPECT_EQ (countOf (opaque, "m"), 0);
}

TEST_F (Svg, LinesWrapAtSeventyFiveColumns)
{
    Trace trace (squareWithHole (size));
    // A grid unit of 1000 gives long numbers and many wrapped lines.
    trace_settings.grid_unit = 1000;   // long numbers: many wraps
    const std::string svg = svgOf (trace.paths(), pageFor (size, size));
    const size_t start = svg.find ("<path d=\"");
    ASSERT_NE (start, std::string::npos);
    // Only the text between d=" and the closing "/> is split into lines.
    const auto lines = linesOf (svg.substr (start, svg.find ("\"/>", start) - start));
    EXPECT_GT (lines.size(), 2u);
    for (const auto& line : lines)
    {
        EXPECT_LE (line.size(), 75u) << line;
        EXPECT_NE (line.front(), ' ');
    }
    // A line is wrapped only where the next token would not fit.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_GT (lines[i].size() + 1 + lines[i + 1].substr (0, lines[i + 1].find (' ')).size(), 75u);
}

TEST_F (Svg, DocumentTexts)
{
    RectanglePaths holes = outlineWithTwoHoles();
    trace_settings.ink_color = 0xff8000;
    page_geometry page = pageFor (size, size);
    std::string svg = svgOf (holes.paths(), page);
    // The header gives the size in points, and the group flips y with translate(0,36) and
    // scale(0.1,-0.1) so grid units with y up land on the page.
    EXPECT_EQ (svg.rfind ("<?xml version=\"1.0\" standalone=\"no\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
                          " \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
                          "<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n"
                          " width=\"36pt\" height=\"36pt\" viewBox=\"0 0 36 36\"\n"
                          " preserveAspectRatio=\"xMidYMid meet\">\n<metadata>\nCreated by </metadata>\n"
                          "<g transform=\"translate(0,36) scale(0.100000,-0.100000)\"\nfill=\"#ff8000\" stroke=\"none\">\n", 0), 0u);

    // An empty tree: the header, an empty group and the closing tags.
    const std::string empty = svgOf (nullptr, page);
    const std::string ending = "stroke=\"none\">\n</g>\n</svg>\n";
    EXPECT_EQ (empty.substr (empty.size() - ending.size()), ending);

    trace_settings.rotation = 90;
    trace_settings.group_paths = 1;
    svg = svgOf (holes.paths(), page);
    // A rotation of 90 is written as rotate(-90.00) between the translate and the scale.
    EXPECT_NE (svg.find ("translate(0,36) rotate(-90.00) scale("), std::string::npos);
    // group_paths gives one inner group here; with opaque holes as well there are two.
    EXPECT_EQ (countOf (svg, "<g>"), 1);
    trace_settings.opaque_holes = 1;
    EXPECT_EQ (countOf (svgOf (holes.paths(), page), "<g>"), 2);

    // Pixel outlines need inner records.
    Trace trace (squareWithHole (size));
    // A debug level fails with trace_no_private_record on the library's own trace, and works on
    // installed paths.
    trace_settings.debug_level = 1;
    int result = 0;
    EXPECT_EQ (svgOf (trace.paths(), page, &result), "");
    EXPECT_EQ (result, trace_no_private_record);
    holes.install();
    EXPECT_NE (svgOf (holes.paths(), page, &result).find ("d=\"M30 50 l"), std::string::npos);
    EXPECT_EQ (result, trace_ok);
}

TEST_F (Svg, ReadersAcceptAndRenderTheDocument)
{
    const Mask mask = squareWithHole (size);
    Trace trace (mask);
    // All four combinations of opaque holes and grouping must pass xmllint and render to within 8
    // pixels of the mask.
    const struct { int opaque, group; } cases[] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
    for (const auto& c : cases)
    {
        trace_settings.opaque_holes = c.opaque;
        trace_settings.group_paths = c.group;
        const std::string file = tempPath ("trace" + std::to_string (c.opaque) + std::to_string (c.group) + ".svg");
        writeFile (file, svgOf (trace.paths(), pageFor (size, size)));
        EXPECT_EQ (run ("xmllint --noout --nonet '" + file + "' 2>/dev/null"), 0);
        EXPECT_LE (renderSvg (file, size, size).countDifferences (mask), 8) << c.opaque << c.group;
    }
}

TEST_F (Svg, DeepTreesAndFailedStreams)
{
    // Shapes nested a hundred thousand deep: the walk keeps its own stack.
    std::vector<potrace_path_t> chain (100000);
    // Signs alternate, so half of the 100000 nested shapes are outlines, and each outline writes
    // one path element: 50000.
    for (size_t i = 0; i < chain.size(); ++i)
    {
        chain[i] = potrace_path_t {};
        chain[i].sign = i % 2 == 0 ? '+' : '-';
        chain[i].childlist = i + 1 < chain.size() ? &chain[i + 1] : nullptr;
    }
    const std::string svg = svgOf (&chain[0], pageFor (10, 10));
    EXPECT_EQ (countOf (svg, "<path d=\""), 50000);

    // A write to /dev/full makes svg_page return trace_failed.
    FILE* full = std::fopen ("/dev/full", "w");
    ASSERT_NE (full, nullptr);
    RectanglePaths paths = outlineWithTwoHoles();
    EXPECT_EQ (svg_page (full, paths.paths(), pageFor (size, size)), trace_failed);
    std::fclose (full);
}
