/*
 * Tests stroke painting, checking it against what the shown brush calls produce by hand. Painting
 * a stroke list into a mask must match stamping a brush dab at each of its points. The stroke
 * brush must be rebuilt only when the diameter changes, even across calls. Strokes take their
 * colour from one of their points, limited to the image. Line checks follow Bresenham's walk
 * against a threshold and the mask's bounds.
 */
#include "painting/BrushStrokes.h"
#include "painting/BrushDabs.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <memory>

using testimages::bytesOf;

namespace
{

    // Gives a stroke whose colour has every bit set, so only diameter, opacity and style vary
    // between cases.
    SxStroke strokeOf (PointList line, float diameter, float opacity, int style = 0)
    {
        SxStroke s (std::move (line), 0xFFFFFFFFu, opacity);
        s.mDiameter = diameter;
        s.strokeStyle = style;
        return s;
    }
}

TEST (BrushStrokes, PaintingStrokesIntoAMask)
{
    const PointList line { { 5, 5 }, { 9, 6 }, { 14, 8 } };

    // Each stroke is dabs of a round brush of its whole diameter, softness 0.5, strength 1.
    struct Case { const char* name; float diameter; float opacity; int style; uint8_t start; uint8_t strength; float erase; };
    // The expected strength scales an opacity up to 1 by 255 and floors it (0.5 gives 127). A
    // larger opacity is read as a byte value and limited to 255. Style 1 erases from a start of
    // 200, with the opacity as the erase amount.
    const Case cases[] = {
        { "opacity 1 paints at 255",        10.0f, 1.0f,   0, 0,   255, 0 },
        { "opacity 0.5 paints at 127",      10.7f, 0.5f,   0, 0,   127, 0 },   // diameter taken whole
        { "opacity 40 is a byte value",     8.0f,  40.0f,  0, 0,   40,  0 },
        { "opacity 300 is limited to 255",  8.0f,  300.0f, 0, 0,   255, 0 },
        { "negative opacity paints nothing", 8.0f, -0.5f,  0, 0,   0,   0 },
        { "style 1 erases",                 12.0f, 0.5f,   1, 200, 0,   0.5f },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte viaStrokes (20, 16), viaDabs (20, 16);
        // Both masks are 20 by 16, so 320 bytes, and both start equal so only the painting can
        // differ.
        std::fill (viaStrokes.data, viaStrokes.data + 320, c.start);
        std::fill (viaDabs.data, viaDabs.data + 320, c.start);
        paintStrokesIntoMask (viaStrokes, { strokeOf (line, c.diameter, c.opacity, c.style) });

        // The whole diameter is cast to int, so 10.7 builds the same tip as 10.
        SxBrush brush ((float) (int) c.diameter, 0.5f, 1.0f);
        brush.buildTip();
        for (const FloatPoint& p : line)
            if (c.style == 1)
                eraseBrushDabFromMask (viaDabs, nullptr, p, brush, c.erase);
            else
                paintBrushDabIntoMask (viaDabs, nullptr, p, c.strength, brush);
        EXPECT_EQ (bytesOf (viaStrokes), bytesOf (viaDabs)) << c.name;
    }
}

TEST (BrushStrokes, TheBrushIsMadeOnlyForANewDiameter)
{
    SxImageAlphaByte mask (16, 16);
    paintStrokesIntoMask (mask, { strokeOf ({ { 3, 3 } }, 7.0f, 1.0f) });
    // The build counter runs across tests and calls, so only its change is compared.
    const int before = getStrokeBrushBuildCount();
    paintStrokesIntoMask (mask, { strokeOf ({ { 3, 3 } }, 10.0f, 1.0f), strokeOf ({ { 4, 4 } }, 10.0f, 1.0f),
                                  strokeOf ({ { 5, 5 } }, 12.0f, 1.0f) });
    // Diameters 7, then 10, 10, 12: the first 10 and the 12 need new brushes, the second 10 reuses
    // one, giving 2.
    EXPECT_EQ (getStrokeBrushBuildCount() - before, 2);
    paintStrokesIntoMask (mask, { strokeOf ({ { 5, 5 } }, 12.0f, 1.0f) }); // kept between calls
    EXPECT_EQ (getStrokeBrushBuildCount() - before, 2);
    // An empty list builds nothing.
    paintStrokesIntoMask (mask, {});
    EXPECT_EQ (getStrokeBrushBuildCount() - before, 2);
}

TEST (BrushStrokes, ColoursFromTheImage)
{
    std::unique_ptr<SxImageRgbaBytes> image (testimages::makeGradient (8, 6));
    const auto colourAt = [&] (int x, int y) { return loadPixel (image->getRowPointer (y) + x * 4); };

    // The colour comes from point size / 2 with coordinates truncated: (3.9, 2.2) reads (3, 2) and
    // (2.5, 4.5) reads (2, 4).
    StrokeList strokes { strokeOf ({ { 0, 0 }, { 3.9f, 2.2f }, { 7, 5 } }, 5, 1),        // point 1
                         strokeOf ({ { 0, 0 }, { 1, 1 }, { 2.5f, 4.5f }, { 5, 5 } }, 5, 1), // point 2
                         strokeOf ({ { -40, 99 } }, 5, 1),                                // limited to the image
                         strokeOf ({}, 5, 1) };                                           // no point: unchanged
    strokes[3].mColor = 0x12345678u;
    colorStrokesFromImage (*image, strokes);
    EXPECT_EQ (strokes[0].mColor, colourAt (3, 2));
    EXPECT_EQ (strokes[1].mColor, colourAt (2, 4));
    EXPECT_EQ (strokes[2].mColor, colourAt (0, 5));
    EXPECT_EQ (strokes[3].mColor, 0x12345678u);

    // An image without pixels leaves every colour as it was.
    SxImageRgbaBytes empty;
    colorStrokesFromImage (empty, strokes);
    EXPECT_EQ (strokes[0].mColor, colourAt (3, 2));
}

TEST (BrushStrokes, LinesInsideAMask)
{
    // Only the pixels Bresenham's walk from (0, 0) to (5, 2) visits are set.
    SxImageAlphaByte mask (8, 8);
    const std::vector<std::pair<int, int>> walk { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 2 }, { 5, 2 } };
    for (const auto& [x, y] : walk)
        mask.data[y * 8 + x] = 200;

    struct Case { FloatPoint a, b; int threshold; bool inside; };
    // A line is inside only if every pixel it visits is at least the threshold: 200 passes a
    // threshold of 200 but not 201. Float ends are truncated, so (0.2, 0.9) starts at (0, 0).
    const Case cases[] = {
        { { 0.2f, 0.9f }, { 5.99f, 2.5f }, 100, true },
        { { 5, 2 }, { 0, 0 }, 100, true },           // the same pixels from the other end
        { { 0, 0 }, { 5, 2 }, 201, false },          // threshold above the mask
        { { 3, 1 }, { 3, 1 }, 200, true },           // a point tests its one pixel
        { { 3, 2 }, { 3, 2 }, 1, false },
        { { 0, 0 }, { 2, 5 }, 100, false },          // the steep walk visits (0, 1)
        { { 5, 2 }, { 9, 2 }, 0, false },            // leaves the mask: a failure, not a read
        { { -1, 0 }, { -1, 0 }, 0, false },
        { { 1, 0 }, { -2e9f, 3e9f }, 0, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isLineInsideMask (c.a, c.b, c.threshold, mask), c.inside)
            << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;

    mask.data[2 * 8 + 4] = 99;
    // One visited pixel below the threshold fails the whole line.
    EXPECT_FALSE (isLineInsideMask ({ 0, 0 }, { 5, 2 }, 100, mask));
}
