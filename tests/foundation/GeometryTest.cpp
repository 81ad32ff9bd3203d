/*
 * Checks the plain geometry and pixel helpers against small tables of inputs and expected results:
 * rectangle emptiness and clipping, the point rescale modes, one-pixel compositing, and the
 * segment, vector and distance helpers. Each table row runs through its helper and is compared
 * edge by edge or coordinate by coordinate.
 */
#include "foundation/Compositing.h"
#include "foundation/Geometry.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    // Compares each edge on its own with a four-ulp float tolerance, so a failure names the edge
    // that differs.
    void expectRect (const FloatRect& r, float l, float t, float rt, float b)
    {
        EXPECT_FLOAT_EQ (r.left, l);
        EXPECT_FLOAT_EQ (r.top, t);
        EXPECT_FLOAT_EQ (r.right, rt);
        EXPECT_FLOAT_EQ (r.bottom, b);
    }
}

TEST (Geometry, EmptyRectangles)
{
    EXPECT_TRUE (isEmptyRect (kEmptyRect));
    EXPECT_TRUE (isEmptyRect ({ 0, 0, 0, 0 }));
    EXPECT_FALSE (isEmptyRect ({ 0, 0, 0, 1 }));
    // Inverted edges alone do not make a rectangle empty; in these cases only the empty constant
    // and the all-zero rectangle count.
    EXPECT_FALSE (isEmptyRect ({ 50000, 50000, -50000, -49999 }));
}

TEST (Geometry, ClipRectToTable)
{
    const FloatRect image { 0, 0, 99, 49 };
    struct Case { FloatRect in; FloatRect expected; };
    // Each edge is clamped into the image's inclusive bounds 0..99 by 0..49; for example { -10, 5,
    // 200, 60 } keeps its top of 5 while its bottom is cut from 60 to 49.
    const Case cases[] = {
        { kEmptyRect,            { 0, 0, 99, 49 } },   // empty takes the other
        { { 0, 0, 0, 0 },        { 0, 0, 99, 49 } },   // so does the all-zero rectangle
        { { -10, 5, 200, 60 },   { 0, 5, 99, 49 } },
        { { 150, 10, 160, 20 },  { 99, 10, 99, 20 } }, // wholly outside: collapses on the edge
        { { 10, -30, 20, -20 },  { 10, 0, 20, 0 } },
        { { 10, 10, 20, 20 },    { 10, 10, 20, 20 } },
    };
    for (const auto& c : cases)
    {
        FloatRect r = c.in;
        clipRectTo (r, image);
        expectRect (r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }
}

TEST (Geometry, RescalePointModes)
{
    struct Case { int mode; float x, y; };
    // With the point at (500, 500) and sizes 400 x 200 and 1000 x 1000, modes 1 and 4 scale x by
    // 0.4 and y by 0.2, mode 2 uses 0.4 on both axes, mode 3 uses 0.2 on both, and mode 7 leaves
    // the point as it was.
    const Case cases[] = { { 1, 200, 100 }, { 2, 200, 200 }, { 3, 100, 100 }, { 4, 200, 100 }, { 7, 500, 500 } };
    for (const auto& c : cases)
    {
        FloatPoint p { 500, 500 };
        rescalePoint (p, { 400, 200 }, { 1000, 1000 }, c.mode);
        EXPECT_FLOAT_EQ (p.x, c.x) << "mode " << c.mode;
        EXPECT_FLOAT_EQ (p.y, c.y) << "mode " << c.mode;
    }
}

TEST (Geometry, CompositePixelOver)
{
    // Half-transparent over opaque: alpha 255, colours trunc((s * 128 + d * 127) / 255).
    uint8_t dst[4] = { 255, 10, 100, 250 };
    // The source word holds alpha in its low byte and the three colours above it; the
    // destination's first byte is alpha. Green works out as (200 * 128 + 10 * 127) / 255 = 26870 /
    // 255, truncated to 105.
    compositePixelOver (dst, 128u | (200u << 8) | (50u << 16) | (0u << 24));
    EXPECT_EQ (dst[0], 255);
    EXPECT_EQ (dst[1], (200 * 128 + 10 * 127) / 255);
    EXPECT_EQ (dst[2], (50 * 128 + 100 * 127) / 255);
    EXPECT_EQ (dst[3], (0 * 128 + 250 * 127) / 255);

    // Over a transparent destination the source comes through at its own alpha.
    uint8_t clear[4] = { 0, 9, 9, 9 };
    compositePixelOver (clear, 128u | (200u << 8) | (50u << 16) | (7u << 24));
    EXPECT_EQ (clear[0], 128);
    EXPECT_EQ (clear[1], 200);
    EXPECT_EQ (clear[2], 50);
    EXPECT_EQ (clear[3], 7);

    uint8_t untouched[4] = { 1, 2, 3, 4 };
    // Alpha 0 in the low byte leaves the pixel as it was; alpha 255 replaces it outright with the
    // word's colour bytes.
    compositePixelOver (untouched, 0xFFFFFF00u);
    EXPECT_EQ (untouched[0], 1);
    compositePixelOver (untouched, 0x030201FFu);
    EXPECT_EQ (untouched[0], 255);
    EXPECT_EQ (untouched[3], 3);
}

TEST (Geometry, SegmentsAndVectors)
{
    FloatPoint out;
    ASSERT_TRUE (intersectSegments ({ { 0, 0 }, { 10, 10 } }, { { 0, 10 }, { 10, 0 } }, out));
    EXPECT_FLOAT_EQ (out.x, 5);
    EXPECT_FLOAT_EQ (out.y, 5);
    EXPECT_FALSE (intersectSegments ({ { 0, 0 }, { 10, 0 } }, { { 0, 1 }, { 10, 1 } }, out));
    EXPECT_TRUE (intersectSegments ({ { 0, 0 }, { 10, 0 } }, { { 5, 0 }, { 5, 10 } }, out)); // touching

    // Coordinates far beyond 32-bit products still intersect correctly.
    ASSERT_TRUE (intersectSegments ({ { 0, 0 }, { 40000, 40000 } }, { { 0, 40000 }, { 40000, 0 } }, out));
    EXPECT_FLOAT_EQ (out.x, 20000);

    // The vertical segment from (5, -5) to (5, 5) crosses the rectangle's top edge, so the
    // reported point has y 0.
    ASSERT_TRUE (rectIntersectSegment ({ 0, 0, 10, 10 }, { { 5, -5 }, { 5, 5 } }, out));
    EXPECT_FLOAT_EQ (out.y, 0);

    FloatPoint v { 1, 0 }, perp;
    perpendicularOf (v, perp, true);
    EXPECT_FLOAT_EQ (perp.y, -1);
    perpendicularOf (v, perp, false);
    EXPECT_FLOAT_EQ (perp.y, 1);
    // A positive quarter turn sends (1, 0) to (0, -1), the same way round as perpendicularOf with
    // true; the tolerance allows for the float cosine of pi/2 not being exactly zero.
    rotateVector (v, (float) M_PI / 2.0f);
    EXPECT_NEAR (v.x, 0, 1e-6);
    EXPECT_NEAR (v.y, -1, 1e-6);

    for (float t : { 0.0f, 1.0f })
        EXPECT_FLOAT_EQ (interpolateCubic (t, 7, 2, 5, -3), t == 0.0f ? 2.0f : 5.0f);

    FloatPoint mid;
    midpointWith ({ 0, 0 }, { 4, 2 }, mid);
    EXPECT_FLOAT_EQ (mid.x, 2);
    EXPECT_FLOAT_EQ (distanceBetween ({ 0, 0 }, { 3, 4 }), 5);
    EXPECT_FLOAT_EQ (distanceToLine ({ 0, 5 }, { -1, 0 }, { 1, 0 }), 5);
}
