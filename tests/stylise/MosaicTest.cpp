/*
 * Exercises the mosaic stylise code from the bottom up: the fixed-point Gaussian and derivative
 * kernels, the gradient planes built from an image, polygon clipping, edge spans, bevel light and
 * fills, then the grid builders, point snapping and the cellMosaicPaint entry point. The tests
 * share the process-wide mosaicParameters(), so each test that changes them holds a
 * ParameterGuard, which copies them on construction and writes the copy back on destruction. Tests
 * that build a MosaicState by hand follow one order: gradient planes (or a bare magnitude plane
 * with planeWidth and planeHeight set to match), then a grid, then snapMosaicPoints, then
 * paintMosaicCells or paintMosaicPolygon.
 */
#include "MaskFixtures.h"

#include "stylise/mosaic/MosaicGradients.h"
#include "stylise/mosaic/MosaicPainting.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <climits>
#include <tuple>
#include <cmath>

using namespace masktest;
using testimages::bytesOf;
using testimages::pixelOf;

namespace
{
    // Builds a four-vertex rectangle from two corners in the order (x0, y0), (x1, y0), (x1, y1),
    // (x0, y1). With y growing downward this winding is what the bevel test below reads as a lit
    // top edge and a dark bottom edge.
    MosaicPolygon square (float x0, float y0, float x1, float y1)
    {
        MosaicPolygon p;   // clockwise on screen
        p.addVertex (x0, y0);
        p.addVertex (x1, y0);
        p.addVertex (x1, y1);
        p.addVertex (x0, y1);
        return p;
    }

    /** Restores the process-wide parameters a test changes. */
    struct ParameterGuard
    {
        // saved is a MosaicParameters value, so the guard holds its own copy and the destructor
        // restores every field, whatever the test changed.
        ParameterGuard() : saved (mosaicParameters()) {}
        ~ParameterGuard() { mosaicParameters() = saved; }
        MosaicParameters saved;
    };

    // Both light components are 0.70710678, so the light vector has unit length (0.7071² × 2 ≈ 1).
    // All other state fields keep their defaults.
    MosaicState litFromUpperLeft()
    {
        MosaicState state;
        state.lightX = state.lightY = 0.70710678f;
        return state;
    }
}

//==============================================================================
TEST (MosaicGradients, KernelsAtSigmaOne)
{
    // Both kernels have seven taps. Gaussian taps sum to their normaliser: 2 + 34 + 154 + 255 +
    // 154 + 34 + 2 = 635. The derivative kernel is antisymmetric, and its normaliser is the sum of
    // the absolute taps, 2 × 231 = 462. runningSums are prefix sums: runningSums[2] of the
    // derivative is -8 - 69 - 154 = -231.
    MosaicKernel gaussian, derivative;
    buildGaussianKernel7 (gaussian, 1.0f);
    buildGaussianDerivativeKernel7 (derivative, 1.0f);
    EXPECT_EQ (std::vector<int> (gaussian.taps, gaussian.taps + 7), (std::vector<int> { 2, 34, 154, 255, 154, 34, 2 }));
    EXPECT_EQ (gaussian.normaliser, 635);
    EXPECT_EQ (std::vector<int> (derivative.taps, derivative.taps + 7), (std::vector<int> { -8, -69, -154, 0, 154, 69, 8 }));
    EXPECT_EQ (derivative.normaliser, 462);
    EXPECT_EQ (gaussian.runningSums[6], 635);
    EXPECT_EQ (derivative.runningSums[2], -231);
}

TEST (MosaicGradients, VerticalStepAndUniformImage)
{
    // Columns 0..7 keep the image's initial bytes and columns 8..15 are white, giving one vertical
    // step between columns 7 and 8.
    SxImageRgbaBytes step (16, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 8; x < 16; ++x)
            storePixel (step.getRowPointer (y) + x * 4, 0xFFFFFFFFu);
    MosaicState state;
    buildGradientPlanes (step, 1.0f, 0, 0, 16, 9, state);
    for (int x = 0; x < 16; ++x)
    {
        // gradientX stores the signed response offset by 128, so 128 means no change. The step
        // saturates at 255 on both sides of the boundary, eases to 170 and 132, and reaches 128
        // four columns away, where the seven-tap kernel no longer reaches it.
        const int expected = (x == 7 || x == 8) ? 255 : (x == 6 || x == 9) ? 170 : (x == 5 || x == 10) ? 132 : 128;
        EXPECT_EQ (at (*state.gradientX, x, 4), expected) << x;
        EXPECT_EQ (at (*state.gradientY, x, 4), 128) << x;
    }
    // Magnitude is 127 at the step even though gradientX is saturated there. Its one-pixel frame
    // reads 5 whatever the image, as the uniform case below confirms.
    EXPECT_EQ (at (*state.magnitude, 7, 4), 127);
    EXPECT_EQ (at (*state.magnitude, 8, 4), 127);
    EXPECT_EQ (at (*state.magnitude, 8, 0), 5);   // border

    // A flat image must give neutral 128 gradients everywhere and a zero magnitude inside the
    // frame.
    SxImageRgbaBytes uniform (12, 7);
    testimages::fill (uniform, 200, 10, 90, 250);
    MosaicState flat;
    buildGradientPlanes (uniform, 1.0f, 0, 0, 12, 7, flat);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
        {
            EXPECT_EQ (at (*flat.gradientX, x, y), 128);
            EXPECT_EQ (at (*flat.gradientY, x, y), 128);
            EXPECT_EQ (at (*flat.magnitude, x, y), (x == 0 || y == 0 || x == 11 || y == 6) ? 5 : 0);
        }
}

TEST (MosaicGradients, StrongestChannel)
{
    // The expected bytes pin the mask value for three pixels: a mixed pixel, an all-128 pixel, and
    // a pixel with a tie between channels.
    SxImageRgbaBytes image (3, 1);
    storePixel (image.getRowPointer (0), packed (255, 130, 0, 128));
    storePixel (image.getRowPointer (0) + 4, packed (128, 128, 128, 128));
    storePixel (image.getRowPointer (0) + 8, packed (0, 255, 128, 1));   // a tie: the earlier channel stays
    SxImageAlphaByte mask (3, 1);
    strongestChannelMask (image, mask);
    EXPECT_EQ (bytesOf (mask), (std::vector<uint8_t> { 0, 128, 0 }));
}

//==============================================================================
TEST (MosaicPolygons, ClipKeepsTheLeftHalfInOrder)
{
    // Judging by the two calls, the second argument's sign picks which side of x = third argument
    // is kept: +1 keeps x <= 5 and -1 keeps x >= 20. The kept vertices start from the input's
    // first vertex and keep its order.
    const MosaicPolygon input = square (0, 0, 10, 10);
    MosaicPolygon output;
    clipPolygonByHalfPlane (0.0f, 1.0f, 5.0f, 0.0f, input, output);
    ASSERT_EQ (output.count, 4);
    const float expected[4][2] = { { 0, 0 }, { 5, 0 }, { 5, 10 }, { 0, 10 } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (output.x[i], expected[i][0]) << i;
        EXPECT_FLOAT_EQ (output.y[i], expected[i][1]) << i;
    }
    clipPolygonByHalfPlane (0.0f, -1.0f, 20.0f, 0.0f, input, output);   // keeps x >= 20: nothing
    EXPECT_EQ (output.count, 0);
}

TEST (MosaicPolygons, RecordLimitsAndHelpers)
{
    // An empty polygon reports failure from centroid and bounds instead of producing numbers.
    MosaicPolygon p;
    float x, y, x1, y1;
    EXPECT_FALSE (p.centroid (x, y));
    EXPECT_FALSE (p.bounds (x, y, x1, y1));
    // Thirteen vertices are offered, but the polygon holds at most twelve, so the last one is
    // dropped.
    for (int i = 0; i < 13; ++i)
        p.addVertex ((float) i, (float) (2 * i));
    EXPECT_EQ (p.count, 12);
    EXPECT_EQ (p.x[11], 11.0f);
    // These points are collinear, and the expected centroid equals the vertex means: x = (0 + … +
    // 11) / 12 = 5.5 and y = 11.
    ASSERT_TRUE (p.centroid (x, y));
    EXPECT_FLOAT_EQ (x, 5.5f);
    EXPECT_FLOAT_EQ (y, 11.0f);

    MosaicPolygon s = square (2, 2, 6, 6);
    // Scaling by 0.5 about (4, 4) moves each corner halfway toward the centre: 2 → 3 and 6 → 5.
    scalePolygonAbout (s, 4, 4, 0.5f);
    ASSERT_TRUE (s.bounds (x, y, x1, y1));
    EXPECT_EQ (std::vector<float> ({ x, y, x1, y1 }), (std::vector<float> { 3, 3, 5, 5 }));
}

TEST (MosaicPolygons, SpansFromEdges)
{
    // The sentinels 9 and -9 show which rows an edge wrote, because a real x lowers left and
    // raises right.
    int left[6] = { 9, 9, 9, 9, 9, 9 }, right[6] = { -9, -9, -9, -9, -9, -9 };
    scanEdgeIntoSpans (0, 2, 7, 2, 0, 6, left, right);   // horizontal: nothing
    EXPECT_EQ (left[2], 9);
    scanEdgeIntoSpans (4, 4, 0, 0, 0, 6, left, right);   // ordered by y: x = 0.5, 1.5, 2.5, 3.5
    EXPECT_EQ (std::vector<int> (left, left + 6), (std::vector<int> { 0, 1, 2, 3, 9, 9 }));
    EXPECT_EQ (std::vector<int> (right, right + 6), (std::vector<int> { 0, 1, 2, 3, -9, -9 }));
    // A vertical edge at x = 0 spanning rows -50..500 is clipped to the six table rows, so row 5
    // is written as well.
    scanEdgeIntoSpans (0, -50, 0, 500, 0, 6, left, right);   // rows beyond the table are skipped
    EXPECT_EQ (left[5], 0);
}

TEST (MosaicPolygons, BevelLightOfASquareLitFromTheUpperLeft)
{
    // roughBevel is set to 0 so that bevelLight depends only on the edges and the light, making
    // exact expectations possible.
    ParameterGuard guard;
    mosaicParameters().roughBevel = 0;
    MosaicState state = litFromUpperLeft();
    const MosaicPolygon tile = square (0, 0, 20, 20);
    MosaicEdge edges[4];
    for (int k = 0; k < 4; ++k)
    {
        const int p = k == 0 ? 3 : k - 1;
        // Edge k runs from the previous vertex to vertex k, so edges[0] closes the loop from
        // vertex 3. The integer casts are exact for these corners.
        setMosaicEdge (edges[k], (int) tile.x[p], (int) tile.y[p], (int) tile.x[k], (int) tile.y[k], state);
    }
    // A full-strength edge contributes ±0.7071 × 0.25: positive for the top edge, which faces the
    // light, and negative for the bottom edge. At the centre, y = 10, no edge is in reach.
    EXPECT_NEAR (bevelLight (edges, 4, 10.0f, 0.5f), 0.70710678f * 0.25f, 1e-6);    // top edge only
    EXPECT_NEAR (bevelLight (edges, 4, 10.0f, 19.5f), -0.70710678f * 0.25f, 1e-6);  // bottom edge only
    EXPECT_NEAR (bevelLight (edges, 4, 10.0f, 3.0f), 0.25f * 0.25f * 0.70710678f, 1e-6);   // 1 - 3 / 4 of the way
    EXPECT_EQ (bevelLight (edges, 4, 10.0f, 10.0f), 0.0f);                            // beyond the bevel width
}

TEST (MosaicPolygons, StatisticsAndAverageColour)
{
    // Every pixel is (255, 10, 20, 30) except (2, 2), whose second byte is 50.
    SxImageRgbaBytes image (10, 10);
    testimages::fill (image, 255, 10, 20, 30);
    storePixel (image.getRowPointer (2) + 2 * 4, packed (255, 50, 20, 30));
    uint32_t colour = 0x12345678u;
    const MosaicClip clip { 0, 0, 10, 10 };
    // The third argument is added to every channel, alpha included, and each result is clamped to
    // 0..255. Here 20 + 1.5 → 21, 20 + 1.5 → 21, 30 + 1.5 → 31, and alpha 255 + 1.5 stays 255.
    polygonAverageColor (square (2, 2, 4, 4), image, 1.5f, clip, colour);   // 4 pixels: red (50 + 30) / 4 = 20
    EXPECT_EQ (colour, packed (255, 21, 21, 31));
    polygonAverageColor (square (20, 20, 30, 30), image, 0.0f, clip, colour);
    EXPECT_EQ (colour, packed (255, 21, 21, 31));                           // nothing covered: kept
    // With -100, alpha becomes 255 - 100 = 155 and every colour channel clamps to 0.
    polygonAverageColor (square (2, 2, 4, 4), image, -100.0f, clip, colour);
    EXPECT_EQ (colour, packed (155, 0, 0, 0));

    MosaicState state;
    SxImageRgbaBytes step (20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            storePixel (step.getRowPointer (y) + x * 4, 0xFFFFFFFFu);
    // The step lies between columns 9 and 10, so the square from x = 6 to x = 14 straddles it.
    buildGradientPlanes (step, 1.0f, 0, 0, 20, 10, state);
    float gx, gy, mx, my;
    polygonGradientStats (square (6, 2, 14, 8), state, { 0, 0, 20, 10 }, gx, gy, mx, my);
    EXPECT_GT (gx, 128.0f + 5.5f);
    EXPECT_FLOAT_EQ (gy, 128.0f);
    // mx is taken from the strong pixels, and they sit on columns 9 and 10, whose midpoint is 9.5.
    EXPECT_NEAR (mx, 9.5f, 0.01f);
    // A square with no magnitude reports neutral 128 gradients and a zero mean position.
    polygonGradientStats (square (1, 1, 5, 8), state, { 0, 0, 20, 10 }, gx, gy, mx, my);   // flat
    EXPECT_EQ (std::vector<float> ({ gx, gy, mx, my }), (std::vector<float> { 128, 128, 0, 0 }));
    // A polygon outside the clip writes zeros to all four outputs, unlike polygonAverageColor,
    // which leaves its colour untouched.
    polygonGradientStats (square (30, 30, 40, 40), state, { 0, 0, 20, 10 }, gx, gy, mx, my);
    EXPECT_EQ (std::vector<float> ({ gx, gy, mx, my }), (std::vector<float> { 0, 0, 0, 0 }));
}

TEST (MosaicPolygons, FillsLitAndFlat)
{
    ParameterGuard guard;
    MosaicParameters& params = mosaicParameters();
    // supersampling and roughBevel are off so each pixel is decided by one sample and the light is
    // exact.
    params.supersampling = 0;
    params.roughBevel = 0;
    const MosaicClip clip { 0, 0, 30, 30 };
    const uint32_t colour = packed (255, 100, 100, 100);

    // With litOutput off, the light in state has no effect: covered pixels, edge pixels included,
    // get the colour exactly.
    params.litOutput = 0;
    MosaicState state = litFromUpperLeft();
    SxImageRgbaBytes flat (30, 30);
    fillPolygonWithColor (square (5, 5, 25, 25), flat, colour, clip, state);
    EXPECT_EQ (pixelOf (flat, 5, 5), (std::vector<uint8_t> { 255, 100, 100, 100 }));
    EXPECT_EQ (pixelOf (flat, 24, 24), (std::vector<uint8_t> { 255, 100, 100, 100 }));
    EXPECT_EQ (pixelOf (flat, 25, 25), (std::vector<uint8_t> { 0, 0, 0, 0 }));   // right and bottom are open
    EXPECT_EQ (pixelOf (flat, 4, 10), (std::vector<uint8_t> { 0, 0, 0, 0 }));

    // With litOutput on, the bevel light brightens or darkens pixels near the edges, and the
    // middle stays unchanged.
    params.litOutput = 1;
    SxImageRgbaBytes lit (30, 30);
    fillPolygonWithColor (square (5, 5, 25, 25), lit, colour, clip, state);
    EXPECT_EQ (pixelOf (lit, 15, 15), (std::vector<uint8_t> { 255, 100, 100, 100 }));   // no light in the middle
    // Top edge, H = 0.177: each channel + int((255 - C) x H); alpha has nothing to gain.
    EXPECT_EQ (pixelOf (lit, 15, 5), (std::vector<uint8_t> { 255, 127, 127, 127 }));
    // Bottom edge, one pixel from y = 25: H = -0.707 x 0.75 x 0.25; each channel - int(C x 0.1326).
    EXPECT_EQ (pixelOf (lit, 15, 24), (std::vector<uint8_t> { 222, 87, 87, 87 }));

    SxImageRgbaBytes own (30, 30);
    testimages::fill (own, 255, 0, 1, 200);
    // An offset of 0.0 still rescales each channel by 255 / 256, so 255 becomes 254 and 200
    // becomes 199. Only covered pixels change.
    fillPolygonFromImage (square (5, 5, 25, 25), own, 0.0f, clip, state);
    EXPECT_EQ (pixelOf (own, 15, 15), (std::vector<uint8_t> { 254, 0, 0, 199 }));   // floor(v x 255 / 256)
    EXPECT_EQ (pixelOf (own, 2, 2), (std::vector<uint8_t> { 255, 0, 1, 200 }));

    // With supersampling on, a pixel well inside the tile must still get exactly the fill colour.
    params.supersampling = 1;
    SxImageRgbaBytes smooth (30, 30);
    fillPolygonWithColor (square (5, 5, 25, 25), smooth, colour, clip, state);
    EXPECT_EQ (pixelOf (smooth, 15, 15), (std::vector<uint8_t> { 255, 100, 100, 100 }));
}

//==============================================================================
TEST (CellMosaic, GridCountsAndShrink)
{
    ParameterGuard guard;
    // With 15-pixel cells, 100 × 60 gives 7 columns (100 / 15 rounded up) and 4 rows. Points index
    // from -1, and a point sits at index × 15 + 7: (-1) × 15 + 7 = -8, and 4 × 15 + 7 = 67.
    mosaicParameters().cellSize = 15.0f;
    MosaicState state;
    buildSquareGrid (0, 0, 100, 60, state);
    EXPECT_EQ (state.columns, 7);
    EXPECT_EQ (state.rows, 4);
    EXPECT_EQ (state.pointX (-1, -1, 0), -8.0f);
    EXPECT_EQ (state.pointY (4, 7, 0), 67.0f);
    // The planes are created but left unfilled, and planeWidth and planeHeight are set by hand
    // because buildGradientPlanes is not called here.
    state.magnitude = std::make_unique<SxImageAlphaByte> (100, 60);
    state.gradientX = std::make_unique<SxImageAlphaByte> (100, 60);
    state.gradientY = std::make_unique<SxImageAlphaByte> (100, 60);
    state.planeWidth = 100;
    state.planeHeight = 60;
    SxImageRgbaBytes image (100, 60);
    mosaicParameters().layout = 0;
    // The 40 painted cells match (7 + 1) × (4 + 1).
    EXPECT_EQ (paintMosaicCells (image, 0, 0, 100, 60, state), 40);

    struct Case { float gap, cell, shrink; };
    // The expected values fit 1 - gap / cell with a floor of 0.5: gap 1 gives 14 / 15, gap 7.5
    // gives exactly 0.5, and gap 8 would give 0.467 but reads 0.5.
    for (const Case c : { Case { 8, 15, 0.5f }, Case { 1, 15, 1.0f - 1.0f / 15.0f }, Case { 7.5f, 15, 0.5f } })
        EXPECT_FLOAT_EQ (mosaicShrink (c.gap, c.cell), c.shrink) << c.gap;

    for (auto build : { buildHexagonGrid, buildOctagonGrid, buildTriangleGrid })
    {
        MosaicState other;
        build (0, 0, 100, 60, other);
        EXPECT_GT (other.rows, 0);
        // points holds two floats per point over rows + 2 rows of rowStride points each.
        EXPECT_EQ (other.points.size(), (size_t) (other.rows + 2) * (size_t) other.rowStride * 2u);
    }
}

TEST (CellMosaic, UniformImageKeepsItsColourInsideTiles)
{
    ParameterGuard guard;
    SxImageRgbaBytes image (60, 45);
    testimages::fill (image, 255, 120, 60, 30);
    // The arguments are cell size, gap, regularity and a flag. After the call, layout reads 0.
    cellMosaicPaint (image, 15, 1, 0.65f, true);
    EXPECT_EQ (mosaicParameters().layout, 0);
    int unchanged = 0;
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 60; ++x)
            unchanged += pixelOf (image, x, y) == std::vector<uint8_t> { 255, 120, 60, 30 } ? 1 : 0;
    EXPECT_GT (unchanged, 60 * 45 / 4);   // the middles of the tiles
    EXPECT_LT (unchanged, 60 * 45);       // the bevels light and darken the edges

    // A cell size of 3 is raised to 4, which the stored cellSize shows.
    cellMosaicPaint (image, 3, 0, 0.5f, false);   // runs with a cell size of 4
    EXPECT_EQ (mosaicParameters().cellSize, 4.0f);
}

TEST (CellMosaic, EveryLayoutPaintsAUniformImageInItsColour)
{
    ParameterGuard guard;
    MosaicParameters& params = mosaicParameters();
    // jitterShare 0 keeps the grids regular, and shrink 0.9 leaves gaps where the image shows
    // through.
    params.cellSize = 30.0f;   // tiles wide enough to hold pixels beyond the bevel's reach
    params.supersampling = 1;
    params.jitterShare = 0.0f;
    using Build = void (*) (int, int, int, int, MosaicState&);
    const Build builds[] = { buildSquareGrid, buildHexagonGrid, buildOctagonGrid, buildTriangleGrid };
    for (int layout = 0; layout < 4; ++layout)
    {
        params.layout = layout;
        SxImageRgbaBytes image (90, 70);
        testimages::fill (image, 255, 90, 140, 190);
        MosaicState state = litFromUpperLeft();
        state.shrink = 0.9f;
        buildGradientPlanes (image, 1.0f, 0, 0, 90, 70, state);
        builds[layout] (0, 0, 90, 70, state);
        // Snapping reads the magnitude plane, which is zero inside a uniform image.
        snapMosaicPoints (0, 0, 90, 70, state);
        paintMosaicCells (image, 0, 0, 90, 70, state);
        int unchanged = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x)
                unchanged += pixelOf (image, x, y) == std::vector<uint8_t> { 255, 90, 140, 190 } ? 1 : 0;
        // For each layout, more than a tenth of the pixels keep the fill colour and at least one
        // pixel changes.
        EXPECT_GT (unchanged, 90 * 70 / 10) << layout;
        EXPECT_LT (unchanged, 90 * 70) << layout;
    }
}

TEST (CellMosaic, DrawCounterCarriesOnBetweenRuns)
{
    ParameterGuard guard;
    mosaicParameters().cellSize = 15.0f;
    mosaicParameters().regularity = 0.65f;
    auto snapped = []
    {
        MosaicState state;
        state.magnitude = std::make_unique<SxImageAlphaByte> (100, 60);
        state.planeWidth = 100;
        state.planeHeight = 60;
        buildSquareGrid (0, 0, 100, 60, state);
        snapMosaicPoints (0, 0, 100, 60, state);
        return state.points;
    };
    // Each call builds a fresh MosaicState from identical parameters, yet the snapped points
    // differ, so snapping draws on something kept between calls outside the state.
    const auto first = snapped(), second = snapped();
    EXPECT_NE (first, second);
    for (float v : first)
        EXPECT_EQ (v, std::floor (v));   // snapped points are whole numbers
}

TEST (CellMosaic, OutOfRangeArgumentsNeverEndTheProcess)
{
    // A huge cell size once sized each tile's span rows by the polygon's whole extent, inside
    // functions that may not throw, and overflowed the grid arithmetic.
    ParameterGuard guard;
    // painted is the expected return value. Only the NaN regularity is refused, and its image must
    // come back byte for byte.
    struct Case { const char* name; int cellSize, gap; float regularity; bool painted; };
    const Case cases[] = {
        { "largest int cell", INT_MAX, 1, 0.65f, true },  { "cell beyond the limit", 1 << 24, 3, 0.0f, true },
        { "zero cell", 0, 0, 0.5f, true },                { "negative cell", INT_MIN, INT_MIN, 0.5f, true },
        { "huge gap", 15, INT_MAX, 0.65f, true },          { "huge negative gap", 15, INT_MIN, 0.65f, true },
        { "huge regularity", 15, 1, 1.0e30f, true },      { "huge negative regularity", 15, 1, -1.0e30f, true },
        { "NaN regularity", 15, 1, std::nanf (""), false },
    };
    for (const auto& c : cases)
    {
        auto image = std::unique_ptr<SxImageRgbaBytes> (testimages::makeGradient (40, 30));
        const auto before = testimages::bytesOf (*image);
        EXPECT_EQ (cellMosaicPaint (*image, c.cellSize, c.gap, c.regularity, true), c.painted) << c.name;
        if (! c.painted)
        {
            EXPECT_EQ (testimages::bytesOf (*image), before) << c.name;
        }
    }
    // The refused NaN call leaves the parameters as the case before it set them, so cellSize is 15
    // and regularity is clamped to 0.
    EXPECT_EQ (mosaicParameters().cellSize, 15.0f);
    EXPECT_EQ (mosaicParameters().regularity, 0.0f);   // the huge negative regularity, limited

    // A cell larger than the image paints it as one tile of its average colour.
    SxImageRgbaBytes halves (40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const uint8_t p[4] = { 255, (uint8_t) (x < 20 ? 100 : 200), 50, 50 };
            halves.setPixelBytes (p, x, y);
        }
    // An INT_MAX cell is reduced to kLargestMosaicCellSize, and one tile averages the halves: (100
    // + 200) / 2 = 150.
    ASSERT_TRUE (cellMosaicPaint (halves, INT_MAX, 0, 1.0f, false));
    EXPECT_EQ (mosaicParameters().cellSize, (float) kLargestMosaicCellSize);
    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 39, 29 }, std::pair { 20, 15 } })
        EXPECT_EQ (pixelOf (halves, x, y), (std::vector<uint8_t> { 255, 150, 50, 50 })) << x << ", " << y;

    SxImageRgbaBytes empty;
    // An empty image is accepted and reported as painted.
    EXPECT_TRUE (cellMosaicPaint (empty, INT_MAX, 1, 0.65f, true));
}

TEST (CellMosaic, PointsSnapToTheFirstStrongestPixelOfTheirWindow)
{
    // Cell size 15 at regularity 0: the window is 15 wide, from the point less trunc(7.5).
    // The point of cell (0, 0) at (7, 7) scans rows 0..15 and columns 0..15 and takes the
    // first pixel that beats every one before it: of two 50s, (14, 8) comes before (12, 9).
    ParameterGuard guard;
    mosaicParameters().cellSize = 15.0f;
    mosaicParameters().regularity = 0.0f;
    MosaicState state;
    state.magnitude = std::make_unique<SxImageAlphaByte> (100, 60);
    state.planeWidth = 100;
    state.planeHeight = 60;
    // The two 50s beat the 40 at (3, 2). The 30 at (40, 40) lies outside cell (0, 0)'s window but
    // inside cell (2, 2)'s.
    for (const auto& [x, y, v] : { std::tuple { 12, 9, 50 }, std::tuple { 14, 8, 50 }, std::tuple { 3, 2, 40 },
                                   std::tuple { 40, 40, 30 } })
        state.magnitude->data[y * 100 + x] = (uint8_t) v;
    buildSquareGrid (0, 0, 100, 60, state);
    ASSERT_EQ (state.pointX (0, 0, 0), 7.0f);
    snapMosaicPoints (0, 0, 100, 60, state);
    EXPECT_EQ (state.pointX (0, 0, 0), 14.0f);
    EXPECT_EQ (state.pointY (0, 0, 0), 8.0f);
    // Cell (2, 2) starts at 2 × 15 + 7 = 37, and its window runs from 30 to 45, so it reaches (40,
    // 40).
    EXPECT_EQ (state.pointX (2, 2, 0), 40.0f);   // (37, 37) reaches (40, 40) in its window
    EXPECT_EQ (state.pointY (2, 2, 0), 40.0f);
}

TEST (CellMosaic, ACellAcrossAStrongEdgeIsSplitAlongIt)
{
    // Red left of x = 20, blue right of it. The square over both halves has its strong
    // pixels on the step, whose mean lies at the centroid: it is cut along the step into two
    // tiles of their own colour, with a gap of gap pixels between them that keeps the image.
    ParameterGuard guard;
    MosaicParameters& params = mosaicParameters();
    params.cellSize = 30.0f;
    params.gap = 4.0f;
    params.litOutput = 0;
    params.supersampling = 0;
    // useCellColour is on and lighting and supersampling are off, so each tile shows its plain
    // average colour.
    params.useCellColour = 1;
    SxImageRgbaBytes image (40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            storePixel (image.getRowPointer (y) + x * 4, x < 20 ? packed (255, 200, 0, 0) : packed (255, 0, 0, 200));
    const auto before = bytesOf (image);

    for (const bool splitAllowed : { true, false })
    {
        // Each pass paints a copy, and the final check proves the source image was never written.
        SxImageRgbaBytes painted (image);
        MosaicState state = litFromUpperLeft();
        // mosaicShrink(4, 30) gives 1 - 4 / 30 ≈ 0.867, the factor used in the gap sum below.
        state.shrink = mosaicShrink (params.gap, params.cellSize);
        buildGradientPlanes (painted, 1.0f, 0, 0, 40, 40, state);
        MosaicPolygon cell = square (5.0f, 5.0f, 35.0f, 35.0f);
        paintMosaicPolygon (cell, splitAllowed, painted, false, { 0, 0, 40, 40 }, state);
        if (splitAllowed)
        {
            EXPECT_EQ (pixelOf (painted, 10, 20), (std::vector<uint8_t> { 255, 200, 0, 0 }));
            EXPECT_EQ (pixelOf (painted, 30, 20), (std::vector<uint8_t> { 255, 0, 0, 200 }));
            // The gap: t = 4 / (2 x 0.867) = 2.31 either side of the step before the halves
            // are shrunk about the cell's centre; pixels there keep the image.
            for (const int x : { 18, 19, 20, 21 })
                EXPECT_EQ (pixelOf (painted, x, 20), pixelOf (image, x, 20)) << x;
        }
        else
        {
            // One tile of the average of both halves.
            EXPECT_EQ (pixelOf (painted, 10, 20), pixelOf (painted, 30, 20));
            // The pixel on the step shares the tile's second byte, which is the average of 200 and
            // 0, not either half's value.
            EXPECT_EQ (pixelOf (painted, 20, 20)[1], pixelOf (painted, 10, 20)[1]);
            EXPECT_NE (pixelOf (painted, 10, 20), pixelOf (image, 10, 20));
        }
        // Pixels outside the 5..35 square are not touched in either pass.
        EXPECT_EQ (pixelOf (painted, 1, 1), pixelOf (image, 1, 1));   // outside the cell
    }
    EXPECT_EQ (bytesOf (image), before);
}
