/*
 * Checks the single-pixel "over" compositing helper with a float opacity, and the rectangle union
 * and point-containment helpers. Destination pixels are four bytes with alpha first, and the
 * source is one packed 32-bit word.
 */
#include "foundation/Compositing.h"
#include "foundation/Geometry.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    // Packs alpha into the low byte, followed by r, g and b, so the word's bytes from low to high
    // follow the destination's a, r, g, b order.
    uint32_t packed (int a, int r, int g, int b) { return (uint32_t) a | (uint32_t) r << 8 | (uint32_t) g << 16 | (uint32_t) b << 24; }
}

TEST (CompositeHelpers, OverWithFloatOpacity)
{
    struct Case { uint8_t dst[4]; uint32_t src; float opacity; uint8_t expected[4]; };
    // First case traced: half-alpha red over opaque blue gives red ≈ 255 × 128 / 255 = 128 and
    // blue 255 × 127 / 255 = 127, while destination alpha stays 255.
    const Case cases[] = {
        { { 255, 0, 0, 255 },   packed (128, 255, 0, 0),   1.0f, { 255, 128, 0, 127 } },
        { { 255, 100, 100, 100 }, packed (255, 200, 200, 200), 0.5f, { 255, 149, 149, 149 } },
        { { 128, 0, 0, 0 },     packed (128, 255, 255, 255), 1.0f, { 192, 170, 170, 170 } },
        { { 10, 20, 30, 40 },   packed (255, 1, 2, 3),     0.0f, { 10, 20, 30, 40 } },   // opacity 0
        { { 10, 20, 30, 40 },   packed (3, 1, 2, 3),       0.3f, { 10, 20, 30, 40 } },   // a below 1
        { { 10, 20, 30, 40 },   packed (255, 1, 2, 3),     1.0f, { 255, 1, 2, 3 } },     // copies
        { { 0, 0, 0, 0 },       packed (100, 200, 200, 200), 1.0f, { 100, 200, 200, 200 } },
    };
    for (const auto& c : cases)
    {
        uint8_t d[4] = { c.dst[0], c.dst[1], c.dst[2], c.dst[3] };
        compositePixelOverFloatOpacity (d, c.src, c.opacity);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (d[i], c.expected[i]) << "byte " << i;
    }
}

TEST (CompositeHelpers, UnionAndContainment)
{
    // kEmptyRect acts as the identity for union, in either argument. Rectangles are left, top,
    // right, bottom.
    FloatRect r = kEmptyRect;
    unionBounds (r, { 10, 20, 30, 40 });
    EXPECT_EQ (r, (FloatRect { 10, 20, 30, 40 }));
    unionBounds (r, kEmptyRect);
    EXPECT_EQ (r, (FloatRect { 10, 20, 30, 40 }));
    FloatRect zero { 0, 0, 0, 0 };
    unionBounds (zero, { 10, 20, 30, 40 });
    EXPECT_EQ (zero, (FloatRect { 0, 0, 30, 40 })); // all-zero is not empty here

    // Containment includes both edges, so (10, 10) is inside. NaN fails every comparison and so is
    // outside, and neither an empty rectangle nor a zero-size one contains a point.
    EXPECT_TRUE (rectContainsPoint ({ 0, 0, 10, 10 }, { 10, 10 }));
    EXPECT_TRUE (rectContainsPoint ({ 0, 0, 10, 10 }, { 0, 0 }));
    EXPECT_FALSE (rectContainsPoint ({ 0, 0, 10, 10 }, { 10.01f, 5 }));
    EXPECT_FALSE (rectContainsPoint ({ 0, 0, 10, 10 }, { NAN, 5 }));
    EXPECT_FALSE (rectContainsPoint (kEmptyRect, { 0, 0 }));
    EXPECT_FALSE (rectContainsPoint ({ 0, 0, 0, 0 }, { 0, 0 }));
}
