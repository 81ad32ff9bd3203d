/*
 * Checks the point-list routines (thinning, resampling, subdividing, simplifying, smoothing,
 * translating) against hand-worked outputs, and the line, polyline and polygon drawing against
 * expected pixel sets. A table of cases pairs each input list with a lambda that runs one routine
 * and hands back the list to compare; expectPoints compares coordinates within 1e-4. Mask drawing
 * is checked against colour-image drawing by copying the image's alpha channel into a mask with
 * setFromAlphaChannel and comparing the sets of non-zero pixels from setPixels. Each fill case
 * gives a predicate for the pixels that must hold the fill value and requires zero everywhere
 * else.
 */
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "foundation/PointLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>

namespace
{
    // A size mismatch ends this helper through ASSERT_EQ before any point is indexed. Each
    // coordinate is then compared within 1e-4, so float results such as the resampled corner pass,
    // and every failure carries the case text and the point index.
    void expectPoints (const PointList& actual, const PointList& expected, const char* what)
    {
        ASSERT_EQ (actual.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR (actual[i].x, expected[i].x, 1e-4f) << what << " point " << i;
            EXPECT_NEAR (actual[i].y, expected[i].y, 1e-4f) << what << " point " << i;
        }
    }

    // Collects the (x, y) of every non-zero byte and ignores its value, so masks drawn with
    // different values, or one read back from an image's alpha, compare as plain sets.
    std::set<std::pair<int, int>> setPixels (const SxImageAlphaByte& mask)
    {
        std::set<std::pair<int, int>> pixels;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                if (mask.data[y * mask.width + x] != 0)
                    pixels.insert ({ x, y });
        return pixels;
    }
}

TEST (PointLists, WorkedListOperations)
{
    // run receives the loop's copy of input. In-place routines return that modified list; the
    // others fill a fresh output list and return what the routine returns.
    struct Case
    {
        const char* what;
        PointList input;
        std::function<PointList (PointList&)> run;
        PointList expected;
    };

    // Worked cases: thinning at 5 drops (1,0), 1 away from the kept (0,0), keeps (6,0), 6 away,
    // and keeps the last point (7,0) though it lies 1 from (6,0). Smoothing 0,10,0,10 by 1 gives 0
    // at index 1 as the mean of 0 and 0, then 5 at index 2 as the mean of that new 0 and 10. The
    // subdivide cases seed the output with (9,9) and expect it gone, so the output list is
    // replaced rather than appended to.
    const Case cases[] = {
        { "thin at 5 keeps the first, far and last points",
          { { 0, 0 }, { 1, 0 }, { 6, 0 }, { 7, 0 } },
          [] (PointList& l) { thinPointList (l, 5); return l; },
          { { 0, 0 }, { 6, 0 }, { 7, 0 } } },
        { "thin of one point keeps it once", { { 3, 4 } },
          [] (PointList& l) { thinPointList (l, 5); return l; }, { { 3, 4 } } },
        { "resample at 1 emits the inner steps and the end",
          { { 0, 0 }, { 3, 0 } },
          [] (PointList& l) { PointList out; return resamplePointList (l, out, 1); },
          { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } } },
        { "resample walks from the last emitted point and cuts the corner",
          { { 0, 0 }, { 2.5f, 0 }, { 2.5f, 2 } },
          [] (PointList& l) { PointList out; return resamplePointList (l, out, 1); },
          // n = 2.5: (1,0), (2,0); from (2,0) to (2.5,2): n = 2.06, two steps of (0.243, 0.970)
          { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2.2425356f, 0.9701425f }, { 2.4850712f, 1.9402850f }, { 2.5f, 2 } } },
        { "subdivide by 2 ends in every vertex after the first",
          { { 0, 0 }, { 4, 0 }, { 4, 4 } },
          [] (PointList& l) { PointList out; return subdividePointList (l, out, 2); },
          { { 2, 0 }, { 4, 0 }, { 4, 2 }, { 4, 4 } } },
        { "subdivide by 1 copies", { { 1, 1 }, { 2, 2 } },
          [] (PointList& l) { PointList out { { 9, 9 } }; return subdividePointList (l, out, 1); },
          { { 1, 1 }, { 2, 2 } } },
        { "subdivide of one point is empty", { { 1, 1 } },
          [] (PointList& l) { PointList out { { 9, 9 } }; return subdividePointList (l, out, 3); }, {} },
        { "simplify removes a reversal",
          { { 0, 0 }, { 10, 0 }, { 0, 0.5f } },
          [] (PointList& l) { simplifyPointList (l); return l; },
          { { 0, 0 }, { 0, 0.5f } } },
        { "simplify removes a point closer than 4 to its predecessor",
          { { 0, 0 }, { 2, 0 }, { 10, 0 } },
          [] (PointList& l) { simplifyPointList (l); return l; },
          { { 0, 0 }, { 10, 0 } } },
        { "simplify smooths the neighbours of a removed turn",
          { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 20, 10 }, { 20, 20 } },
          // the right angle at (20,0) goes; (10,0) and (20,10) become their neighbours' midpoints
          [] (PointList& l) { simplifyPointList (l); return l; },
          { { 0, 0 }, { 10, 5 }, { 15, 12.5f }, { 20, 20 } } },
        { "smooth uses the already smoothed predecessor",
          { { 0, 0 }, { 10, 0 }, { 0, 0 }, { 10, 0 } },
          [] (PointList& l) { smoothPointList (l, 1); return l; },
          { { 0, 0 }, { 0, 0 }, { 5, 0 }, { 10, 0 } } },
        { "smooth leaves two points alone", { { 0, 0 }, { 10, 0 } },
          [] (PointList& l) { smoothPointList (l, 1); return l; }, { { 0, 0 }, { 10, 0 } } },
        { "translate", { { 1, 2 }, { 3, 4 } },
          [] (PointList& l) { translatePointList (l, { 10, -1 }); return l; }, { { 11, 1 }, { 13, 3 } } },
    };

    for (const auto& c : cases)
    {
        // Each case works on its own copy, so in-place routines never change the table.
        PointList list = c.input;
        expectPoints (c.run (list), c.expected, c.what);
    }

    // Each in-place routine must accept an empty list and leave it empty. The unary plus turns
    // each captureless lambda into a plain function pointer, so the braced list has a single
    // element type.
    for (auto op : { +[] (PointList& l) { thinPointList (l, 1); }, +[] (PointList& l) { simplifyPointList (l); },
                     +[] (PointList& l) { smoothPointListCubic (l); }, +[] (PointList& l) { smoothPointList (l, 0.5f); } })
    {
        PointList empty;
        op (empty);
        EXPECT_TRUE (empty.empty());
    }
}

TEST (PointLists, CubicSmoothingSamplesEachInnerSegmentTwentyTimes)
{
    // Evenly spaced points on a line: the first inner segment runs straight from (1,0) to (2,0).
    PointList list { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } };
    smoothPointListCubic (list);
    // One leading point plus 20 samples for each of two segments makes 41 points: indexes 1 to 20
    // lie on the first segment and 21 to 40 on the second.
    ASSERT_EQ (list.size(), 1u + 2u * 20u);
    EXPECT_EQ (list[0].x, 0.0f);
    for (int j = 0; j < 20; ++j)
    {
        // The samples are expected evenly spaced along the straight segment, so sample j sits at x
        // = 1 + 0.05 j; for example, j = 10 sits at 1.5, and the segment's end at 2.0 is not among
        // its own samples.
        EXPECT_NEAR (list[1 + j].x, 1.0f + 0.05f * j, 1e-4f) << j;
        EXPECT_NEAR (list[1 + j].y, 0.0f, 1e-6f);
    }
    EXPECT_NEAR (list[21].x, 2.0f, 1e-6f);     // the second segment starts on its vertex
}

TEST (PointLists, MaskLineMatchesTheColourLineAndIsClipped)
{
    SxImageAlphaByte mask (8, 6);
    // From (0.9, 0.2) to (4.5, 2.7) the expected pixels are one per column from x 0 to 4, with y
    // running 0, 0, 1, 1, 2. Each pixel takes the given value 9, as the check on pixel (0,0)
    // shows.
    drawLine (mask, { 0.9f, 0.2f }, { 4.5f, 2.7f }, 9);
    EXPECT_EQ (setPixels (mask), (std::set<std::pair<int, int>> { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 2 } }));
    EXPECT_EQ (mask.data[0], 9);

    // Ends inside and outside the mask, both directions and steep and shallow slopes: the
    // mask line sets exactly the pixels the colour line sets.
    const std::pair<FloatPoint, FloatPoint> lines[] = {
        { { -5, -3 }, { 30, 12 } }, { { 25, 2 }, { -4, 9 } }, { { 3, -20 }, { 7, 40 } },
        { { 19.5f, 11.5f }, { 19.2f, 11.9f } }, { { -0.5f, 0 }, { -0.2f, 0 } }, { { 2, 2 }, { 2, 2 } },
        { { -1000, 5 }, { 1000, 6 } },
    };
    // The lines cover ends outside every side of the mask, right-to-left drawing, a steep slope, a
    // sub-pixel line near the far corner, a line wholly left of the mask, a single point and ends
    // a thousand pixels out. The colour 0xFFFFFFFF makes the alpha byte non-zero whatever the
    // channel order, so every drawn image pixel shows in the readback.
    for (const auto& [a, b] : lines)
    {
        SxImageAlphaByte m (20, 12);
        SxImageRgbaBytes image (20, 12);
        drawLine (m, a, b, 255);
        drawLine (image, a, b, 0xFFFFFFFFu);
        SxImageAlphaByte fromImage (20, 12);
        setFromAlphaChannel (fromImage, image);
        EXPECT_EQ (setPixels (m), setPixels (fromImage)) << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
}

TEST (PointLists, PolygonFillIsStrictlyBetweenCrossings)
{
    struct Case
    {
        const char* what;
        PointList polygon;
        std::function<bool (int x, int y)> inside;
    };
    // For the square with edges at 0 and 10, rows 0 to 9 fill and row 10 does not, and only
    // columns 1 to 9, strictly between the crossings, fill. The square reaching to -5 fills from
    // column 0 and row 0 up to 4, because its crossings left of the mask clip to the mask's edge.
    const Case cases[] = {
        { "square", { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } },
          [] (int x, int y) { return y <= 9 && x >= 1 && x <= 9; } },
        { "U shape: the gap between the legs stays empty",
          { { 0, 0 }, { 12, 0 }, { 12, 10 }, { 8, 10 }, { 8, 4 }, { 4, 4 }, { 4, 10 }, { 0, 10 } },
          [] (int x, int y) { return y <= 9 && ((x >= 1 && x <= 11 && y <= 3) || (x >= 1 && x <= 3) || (x >= 9 && x <= 11)); } },
        { "square partly outside the mask", { { -5, -5 }, { 5, -5 }, { 5, 5 }, { -5, 5 } },
          [] (int x, int y) { return x <= 4 && y <= 4; } },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte mask (16, 14);
        PointList polygon = c.polygon;
        fillPolygonIntoMask (polygon, mask, 200);
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                EXPECT_EQ (mask.data[y * mask.width + x], c.inside (x, y) ? 200 : 0) << c.what << " at " << x << "," << y;
        // An open polygon is closed by appending a copy of its first point, so the caller's list
        // grows by one. An already closed list, as in the last check, keeps its size.
        EXPECT_EQ (polygon.size(), c.polygon.size() + 1) << c.what;
        EXPECT_EQ (polygon.back().x, c.polygon.front().x);
    }

    PointList closed { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 0 } };
    SxImageAlphaByte mask (6, 6);
    fillPolygonIntoMask (closed, mask, 1);
    EXPECT_EQ (closed.size(), 4u);
}

TEST (PointLists, PolygonSlopedEdgesFollowTheNearestPixel)
{
    // A triangle with a vertical edge at vx and one from (vx, 0) to (vx + dx, dy): on row y
    // the sloped edge crosses at vx + y dx / dy rounded to the nearest pixel, a tie staying
    // on the side of the edge's start, and the fill lies strictly between the crossings.
    const std::pair<int, int> slopes[] = { { 3, 9 }, { 7, 5 }, { 12, 13 }, { -3, 9 }, { -7, 5 }, { -12, 13 },
                                           { 1, 2 }, { 5, 4 }, { -3, 2 }, { -5, 4 } };
    for (const auto& [dx, dy] : slopes)
    {
        // A negative dx puts the vertical edge at x 20, so the triangle still lies inside the
        // 24-pixel-wide mask.
        const int vx = dx > 0 ? 0 : 20;
        SxImageAlphaByte mask (24, 16);
        PointList triangle { { (float) vx, 0 }, { (float) (vx + dx), (float) dy }, { (float) vx, (float) dy } };
        fillPolygonIntoMask (triangle, mask, 255);
        for (int y = 0; y < mask.height; ++y)
        {
            const double offset = (double) y * dx / dy;
            // Rounds to the nearest integer with a tie going toward zero, that is toward vx. For
            // example, with dx 5 and dy 4, row 2 has offset 2.5, and ceil(2.0) gives 2; row 3 has
            // 3.75, and ceil(3.25) gives 4.
            const int crossing = vx + (int) std::copysign (std::ceil (std::fabs (offset) - 0.5), offset);
            for (int x = 0; x < mask.width; ++x)
            {
                // Rows from dy down are outside the triangle. Above them, only x strictly between
                // the vertical edge and the crossing fills, so neither edge's own pixel is set.
                const bool inside = y < dy && x > std::min (vx, crossing) && x < std::max (vx, crossing);
                EXPECT_EQ (mask.data[y * mask.width + x], inside ? 255 : 0) << dx << "/" << dy << " at " << x << "," << y;
            }
        }
    }
}

TEST (PointLists, DrawingSkipsTheFirstSegment)
{
    const PointList list { { 0, 0 }, { 5, 0 }, { 5, 5 }, { 9, 5 } };
    SxImageAlphaByte mask (12, 8);
    SxImageRgbaBytes image (12, 8);
    // Neither draw call passes a value: the mask is expected to get 255 and the image the word
    // 0xFFFFFFFF, as the checks below require.
    drawPointListIntoMask (list, mask);
    drawPointListIntoImage (list, image);

    SxImageAlphaByte fromImage (12, 8);
    setFromAlphaChannel (fromImage, image);
    EXPECT_EQ (setPixels (mask), setPixels (fromImage));
    // Pixel (2,0) lies on the segment from (0,0) to (5,0), which neither drawing sets.
    EXPECT_EQ (mask.data[0 * 12 + 2], 0);      // first segment
    EXPECT_EQ (mask.data[3 * 12 + 5], 255);    // second
    EXPECT_EQ (mask.data[5 * 12 + 8], 255);    // third
    EXPECT_EQ (loadPixel (image.getRowPointer (3) + 5 * 4), 0xFFFFFFFFu);
}
