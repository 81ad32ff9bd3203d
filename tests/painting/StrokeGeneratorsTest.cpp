/*
 * Tests stroke generators: traced strokes along mask outlines and their jittered copies, the
 * colour read under a stroke's middle point, hatch segments found in a mask and chained into
 * strokes, and scattered strokes in grid, random and template modes. shapesPhoto gives a light
 * photo with a dark square and a bar, and flat turns a stroke list into plain numbers so that two
 * runs can be compared exactly.
 */
#include "painting/HatchStrokes.h"
#include "painting/ScatteredStrokes.h"
#include "painting/TracedStrokes.h"
#include "painting/BrushStrokes.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    /** A light photo with a dark square and a dark bar, for the sketches to find. */
    std::unique_ptr<SxImageRgbaBytes> shapesPhoto (int w = 96, int h = 80)
    {
        auto photo = std::make_unique<SxImageRgbaBytes> (w, h);
        testimages::fill (*photo, 255, 230, 225, 220);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x >= 20 && x < 60 && y >= 15 && y < 55) || (x >= 70 && x < 76 && y >= 5 && y < 75))
                {
                    const uint8_t dark[4] = { 255, 30, 40, 50 };
                    photo->setPixelBytes (dark, x, y);
                }
        return photo;
    }

    void fillBox (SxImageAlphaByte& mask, int x0, int y0, int x1, int y1, uint8_t value)
    {
        // Writes value into the half-open box [x0, x1) x [y0, y1) of the row-major mask.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                mask.data[y * mask.width + x] = value;
    }

    std::vector<float> flat (const std::vector<SxStroke>& strokes)
    {
        // Colour, opacity, then x and y for each point, in stroke order.
        std::vector<float> values;
        for (const auto& s : strokes)
        {
            values.push_back ((float) s.mColor);
            values.push_back (s.mOpacity);
            for (auto p : s.mLine)
            {
                values.push_back (p.x);
                values.push_back (p.y);
            }
        }
        return values;
    }
}

TEST (TracedStrokes, StrokesAlongTracedOutlines)
{
    const auto photo = shapesPhoto();
    SxImageAlphaByte empty (96, 80), square (96, 80);
    // empty holds only 75, which the first case shows traces nothing; square covers the photo's
    // dark square.
    fillBox (empty, 10, 10, 50, 50, 75);
    fillBox (square, 20, 15, 60, 55, 255);

    const SxStroke existing;
    struct Case { const char* name; std::function<void (std::vector<SxStroke>&)> make; bool any; };
    const Case cases[] = {
        { "nothing above 75 traces nothing", [&] (auto& s) { makeTracedStrokes (*photo, empty, s, 0, 0, 0); }, false },
        { "a square outline", [&] (auto& s) { makeTracedStrokes (*photo, square, s, 0, 0, 0); }, true },
        { "with thinning and smoothing", [&] (auto& s) { makeTracedStrokes (*photo, square, s, 2, 0.5f, 5); }, true },
        { "a minimum length above every path", [&] (auto& s) { makeTracedStrokes (*photo, square, s, 0, 0, 1000); }, false },
        { "pieces in the range", [&] (auto& s) { makeTracedStrokePieces (*photo, square, 200, 255, s); }, true },
        { "pieces outside the range", [&] (auto& s) { makeTracedStrokePieces (*photo, square, 1, 100, s); }, false },
        { "jittered, length filter above every path",
          [&] (auto& s) { makeJitteredTracedStrokes (*photo, s, 0, 0, 100000); }, false },
        { "jittered", [&] (auto& s) { makeJitteredTracedStrokes (*photo, s, 0, 0, 0); }, true },
        { "pencil sketch", [&] (auto& s) { makePencilSketchStrokes (*photo, s, 8, 0, 0, 0); }, true },
        { "pencil sketch, length filter above every path",
          [&] (auto& s) { makePencilSketchStrokes (*photo, s, 8, 0, 0, 100000); }, false },
    };
    for (const auto& c : cases)
    {
        // Generators append to the list, so a result of more than one stroke means something was
        // found.
        std::vector<SxStroke> strokes { existing };   // strokes already there stay
        c.make (strokes);
        ASSERT_FALSE (strokes.empty()) << c.name;
        EXPECT_EQ (strokes.size() > 1, c.any) << c.name;
        for (size_t i = 1; i < strokes.size(); ++i)
        {
            // Every new stroke is expected at opacity 1 and diameter 10.
            EXPECT_EQ (strokes[i].mOpacity, 1.0f) << c.name;
            EXPECT_EQ (strokes[i].mDiameter, 10.0f) << c.name;
            EXPECT_FALSE (strokes[i].mLine.empty()) << c.name;
        }
    }

    // Pieces of the square's outline run along it and are longer than 20.
    std::vector<SxStroke> pieces;
    makeTracedStrokes (*photo, square, pieces, 0, 0, 0);
    for (const auto& s : pieces)
    {
        float length = 0;
        for (size_t k = 1; k < s.mLine.size(); ++k)
            length += distanceBetween (s.mLine[k - 1], s.mLine[k]);
        EXPECT_GT (length, 20.0f);
        // The colour's low byte must be 255, as read from the photo.
        EXPECT_EQ (s.mColor & 0xFF, 255u);   // read from the photo
    }
}

TEST (TracedStrokes, JitteredCopiesAreRepeatableAndBounded)
{
    const auto photo = shapesPhoto();
    std::vector<SxStroke> first, second;
    makeJitteredTracedStrokes (*photo, first, 0, 0, 0);
    makeJitteredTracedStrokes (*photo, second, 0, 0, 0);
    ASSERT_FALSE (first.empty());
    // Two runs on the same photo must produce identical strokes.
    EXPECT_EQ (flat (first), flat (second));

    // Every piece is followed by one to ten copies whose points lie within 2.5 of the
    // piece's (the curve points are weighted means of moved end points and fixed handles).
    auto within = [] (const SxStroke& a, const SxStroke& b)
    {
        if (a.mLine.size() != b.mLine.size())
            return false;
        for (size_t k = 0; k < a.mLine.size(); ++k)
            if (std::abs (a.mLine[k].x - b.mLine[k].x) >= 2.5f || std::abs (a.mLine[k].y - b.mLine[k].y) >= 2.5f)
                return false;
        return true;
    };
    // Walks the list in runs, each a stroke followed by strokes within 2.5 in every coordinate; a
    // run must hold 2 to 11 strokes.
    size_t i = 0;
    while (i < first.size())
    {
        size_t run = 1;
        while (i + run < first.size() && within (first[i], first[i + run]))
            ++run;
        EXPECT_GE (run, 2u) << "piece " << i;
        EXPECT_LE (run, 11u) << "piece " << i;
        i += run;
    }
}

TEST (TracedStrokes, ColourUnderTheMiddlePoint)
{
    SxImageRgbaBytes photo (4, 3);
    // A 4 x 3 photo in one colour, except for the pixel at (3, 1).
    testimages::fill (photo, 255, 1, 2, 3);
    const uint8_t edge[4] = { 200, 9, 8, 7 };
    photo.setPixelBytes (edge, 3, 1);
    const uint32_t edgeColour = loadPixel (edge);

    struct Case { const char* name; PointList points; bool clamped; uint32_t expected; };
    // The middle is index size / 2, and points are truncated to pixels: (3.9, 1.2) reads (3, 1).
    // Clamping pulls x 9 back to column 3 and y -5 to row 0, and x -0.5 is expected to read column
    // 0's fill colour.
    const Case cases[] = {
        { "middle of three is index 1", { { 0, 0 }, { 3.9f, 1.2f }, { 0, 0 } }, false, edgeColour },
        { "middle of four is index 2", { { 0, 0 }, { 0, 0 }, { 3, 1 }, { 0, 0 } }, false, edgeColour },
        { "beyond the right edge, clamped: the last column", { { 9, 1 } }, true, edgeColour },
        { "beyond the right edge, not clamped: all zero", { { 9, 1 } }, false, 0u },
        { "left of the photo, not clamped: all zero", { { -0.5f, 1 } }, false, loadPixel (std::array<uint8_t, 4> { 255, 1, 2, 3 }.data()) },
        { "above the photo, clamped: the top row", { { 3, -5 } }, true, loadPixel (std::array<uint8_t, 4> { 255, 1, 2, 3 }.data()) },
        { "no points", {}, true, 0u },
    };
    for (const auto& c : cases)
        EXPECT_EQ (strokeColourAtMiddle (photo, c.points, c.clamped), c.expected) << c.name;
}

TEST (HatchStrokes, SegmentsCoverTheMask)
{
    // A 3-pixel bar: every segment lies inside it, at least 4 long along the bar and at most
    // 34 in each axis (near 3, far 35).
    SxImageAlphaByte bar (80, 20);
    // A bar of value 200 in rows 8..10, from x 5 to 74.
    fillBox (bar, 5, 8, 75, 11, 200);
    std::vector<SxSegment> segments;
    findMaskSegments (bar, segments, 5, 50, 4, 1);
    ASSERT_FALSE (segments.empty());
    for (const auto& s : segments)
    {
        // Each segment must pass isLineInsideMask with 101, and at least one axis must span more
        // than 3.
        EXPECT_TRUE (isLineInsideMask (s.mPt1, s.mPt2, 101, bar));
        const int dx = (int) std::abs (s.mPt2.x - s.mPt1.x), dy = (int) std::abs (s.mPt2.y - s.mPt1.y);
        EXPECT_TRUE (dx > 3 || dy > 3) << dx << ", " << dy;
        EXPECT_LT (dx, 35);
        EXPECT_LT (dy, 35);
    }
    // Together they cover the bar's length.
    float covered = 0;
    for (const auto& s : segments)
        covered += std::abs (s.mPt2.x - s.mPt1.x);
    EXPECT_GE (covered, 40.0f);

    // Nothing above 100: no segments.
    SxImageAlphaByte faint (40, 40);
    // A mask of 100 everywhere gives no segments, so only values above 100 count.
    fillBox (faint, 0, 0, 40, 40, 100);
    std::vector<SxSegment> none;
    findMaskSegments (faint, none, 5, 50, 4, 1);
    EXPECT_TRUE (none.empty());
}

TEST (HatchStrokes, BuildingStrokesFromSegments)
{
    SxImageRgbaBytes photo (200, 200);
    testimages::fill (photo, 255, 10, 20, 30);
    SxBrush brush (7, 0.5f, 1);

    // Twenty lone vertical segments far apart: none chains with another.
    std::vector<SxSegment> lone;
    // Vertical segments 20 long, at x 5, 14, ..., 176.
    for (int i = 0; i < 20; ++i)
        lone.emplace_back (FloatPoint { 5.0f + i * 9, 10 }, FloatPoint { 5.0f + i * 9, 30 });

    struct Case { const char* name; std::vector<SxSegment> segments; int density; size_t strokes; };
    // Density picks every Kth segment, and density 0 or a negative density falls back to K = 1.
    const Case cases[] = {
        { "density 1000 uses every segment", lone, 1000, 20 },
        { "density 5000 too", lone, 5000, 20 },
        { "density 100 uses every sixth", lone, 100, 4 },   // K = trunc(10 / 1.5) = 6: 0, 6, 12, 18
        { "density 0 gives K = 1", lone, 0, 20 },
        { "negative density gives K = 1", lone, -5, 20 },
        { "no segments", {}, 0, 0 },
        { "a lone segment of exactly 10", { SxSegment ({ 10, 10 }, { 16, 18 }) }, 1000, 0 },
        { "a lone segment just over 10", { SxSegment ({ 10, 10 }, { 16, 18.1f }) }, 1000, 1 },
        // The first segment is continued by the second: a chain cut into five strokes. The
        // second, processed in its turn, continues nothing and is one lone stroke.
        { "a chain", { SxSegment ({ 10, 10 }, { 10, 30 }), SxSegment ({ 11, 32 }, { 12, 52 }) }, 1000, 6 },
        { "directions too far apart do not chain", { SxSegment ({ 10, 10 }, { 10, 30 }), SxSegment ({ 11, 32 }, { 31, 33 }) }, 1000, 2 },
    };
    for (const auto& c : cases)
    {
        std::vector<SxStroke> strokes;
        buildHatchStrokes (photo, c.segments, strokes, c.density, 4, brush);
        EXPECT_EQ (strokes.size(), c.strokes) << c.name;
        for (const auto& s : strokes)
        {
            // The diameter comes from the brush, and the colour from the photo's fill.
            EXPECT_EQ (s.mDiameter, 7.0f);
            EXPECT_EQ (s.mColor, loadPixel (std::array<uint8_t, 4> { 255, 10, 20, 30 }.data()));
        }
    }

    // The same photo, parameters and seed give the same strokes.
    const auto shapes = shapesPhoto();
    std::vector<SxStroke> a, b;
    // The same photo and parameters must give identical strokes.
    makeHatchStrokesFromSketch (*shapes, a, 300, 9, 6, brush);
    makeHatchStrokesFromSketch (*shapes, b, 300, 9, 6, brush);
    EXPECT_FALSE (a.empty());
    EXPECT_EQ (flat (a), flat (b));
    std::vector<SxStroke> edges;
    makeHatchStrokesFromEdges (*shapes, edges, 300, 9, 10, brush, 5, 25, 0.3f);
    EXPECT_FALSE (edges.empty());
}

TEST (ScatteredStrokes, Modes)
{
    SxImageRgbaBytes square (60, 60);
    testimages::fill (square, 255, 100, 100, 100);
    SxImageAlphaByte tenMask (60, 60), elevenMask (60, 60), smallMask (30, 30);
    std::fill (tenMask.data, tenMask.data + 3600, 10);
    std::fill (elevenMask.data, elevenMask.data + 3600, 11);
    // clear has a low byte of 0, and every stroke must keep a low byte above 10, so a clear fixed
    // colour yields no strokes.
    const uint32_t opaque = 0xFF0000FFu, clear = 0xFF000000u;

    struct Case { const char* name; int mode, count; const SxImageAlphaByte* mask; bool fromPhoto; uint32_t colour;
                  float length; int minStrokes, maxStrokes; };
    const Case cases[] = {
        // One column and one row of the photo's size, starting at -length / 2: the cells
        // at -5 and 55 in each axis.
        { "count 1 on a square photo", 0, 1, nullptr, false, opaque, 10, 4, 4 },
        { "count 0 in a grid mode is one column and one row too", 0, 0, nullptr, false, opaque, 10, 4, 4 },
        { "count 0 of a template", 7, 0, nullptr, false, opaque, 10, 4, 4 },
        { "count 16 of template B", 9, 16, nullptr, false, opaque, 10, 16, 25 },
        { "count 5 random lines", 1, 5, nullptr, false, opaque, 10, 5, 5 },
        { "a negative count", 1, -3, nullptr, false, opaque, 10, 0, 0 },
        { "an unknown mode", 4, 20, nullptr, false, opaque, 10, 0, 0 },
        { "a fixed colour of alpha 0", 0, 20, nullptr, false, clear, 10, 0, 0 },
        { "a fixed colour of alpha 0, template", 7, 20, nullptr, false, clear, 10, 0, 0 },
        { "mask 10 drops every line", 1, 20, &tenMask, false, opaque, 10, 0, 0 },
        { "mask 11 keeps every line", 1, 20, &elevenMask, false, opaque, 10, 20, 20 },
        { "a mask of another size is refused", 1, 20, &smallMask, false, opaque, 10, 0, 0 },
        // 7 x 7 cells from -2 in steps of 10; starts left of or above the photo read zero.
        { "grid lines from the photo", 0, 36, &elevenMask, true, 0, 4, 25, 48 },
    };
    for (const auto& c : cases)
    {
        SxBrush brush (3, 0.2f, 0.9f);
        // The vector starts with three strokes; the expected counts show it is emptied first.
        std::vector<SxStroke> strokes (3);   // emptied first
        makeScatteredStrokes (square, c.mask, c.mode, c.count, 11, c.length, 0.5f, 6, 0, brush, strokes, 180,
                              c.mask != nullptr, c.fromPhoto, c.colour);
        EXPECT_GE ((int) strokes.size(), c.minStrokes) << c.name;
        EXPECT_LE ((int) strokes.size(), c.maxStrokes) << c.name;
        // The brush diameter becomes 6 only when the call passes its checks: a known mode, a
        // matching mask if one is given, and a count of at least 1 for mode 1 or at least 0
        // otherwise.
        const bool brushSet = brush.diameter == 6.0f;
        EXPECT_EQ (brushSet, c.mode != 4 && c.mask != &smallMask && c.count >= (c.mode == 1 ? 1 : 0)) << c.name;
        for (const auto& s : strokes)
        {
            EXPECT_EQ (s.mDiameter, 6.0f) << c.name;
            EXPECT_GT (s.mColor & 0xFF, 10u) << c.name;
            if (c.mask == &elevenMask && c.mode != 7 && c.mode != 9)
            {
                // With the 11 mask and no template mode, opacity comes from the mask: 11 / 255.
                EXPECT_FLOAT_EQ (s.mOpacity, 11.0f / 255.0f) << c.name;
            }
        }
    }

    // Count 1: the cells start at -5 and 55, columns outer, each start jittered by less
    // than diameter x v.
    SxBrush brush (3, 0.2f, 0.9f);
    std::vector<SxStroke> one;
    makeScatteredStrokes (square, nullptr, 0, 1, 11, 10, 0.5f, 6, 0, brush, one, 180, false, false, opaque);
    ASSERT_EQ (one.size(), 4u);
    // Expected start cells in order, columns outer: (-5, -5), (-5, 55), (55, -5), (55, 55).
    const float cells[4][2] = { { -5, -5 }, { -5, 55 }, { 55, -5 }, { 55, 55 } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GE (one[(size_t) i].mLine[0].x, cells[i][0]);
        // Jitter stays below 6 x 0.55 = 3.3 in each axis.
        EXPECT_LT (one[(size_t) i].mLine[0].x, cells[i][0] + 6 * 0.55f);
        EXPECT_GE (one[(size_t) i].mLine[0].y, cells[i][1]);
        EXPECT_LT (one[(size_t) i].mLine[0].y, cells[i][1] + 6 * 0.55f);
    }
    // After the call, the brush's strength and softness are both expected to be 1.
    EXPECT_EQ (brush.strength, 1.0f);
    EXPECT_EQ (brush.softness, 1.0f);

    // The same seed gives the same strokes.
    std::vector<SxStroke> a, b;
    // Two calls with seed 5 must give identical strokes.
    makeScatteredStrokes (square, nullptr, 9, 30, 5, 20, 0.5f, 6, 0, brush, a, 180, false, true, 0);
    makeScatteredStrokes (square, nullptr, 9, 30, 5, 20, 0.5f, 6, 0, brush, b, 180, false, true, 0);
    EXPECT_EQ (flat (a), flat (b));
}
