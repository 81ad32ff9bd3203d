/*
 * Checks the pixel, rectangle and tone-table helpers against hand-worked values: alpha-over
 * compositing with a float opacity, bounds union and point containment, the weighted and
 * inverse-weighted byte tables and their blends, and the straight default bevel profile. Pixels
 * are four bytes A, R, G, B, and packed puts A in the lowest byte.
 */
#include "stylise/core/CompositeHelpers.h"
#include "stylise/core/ToneTables.h"
#include "stylise/core/BevelCallback.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    uint32_t packed (int a, int r, int g, int b) { return (uint32_t) a | (uint32_t) r << 8 | (uint32_t) g << 16 | (uint32_t) b << 24; }
}

TEST (CompositeHelpers, OverWithFloatOpacity)
{
    struct Case { uint8_t dst[4]; uint32_t src; float opacity; uint8_t expected[4]; };
    // Zero opacity, or a source alpha scaled below 1, leaves the destination as it was; an opaque
    // source is copied, and a transparent destination takes the source.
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
    FloatRect r = kEmptyRect;
    unionBounds (r, { 10, 20, 30, 40 });
    EXPECT_EQ (r, (FloatRect { 10, 20, 30, 40 }));
    unionBounds (r, kEmptyRect);
    EXPECT_EQ (r, (FloatRect { 10, 20, 30, 40 }));
    // Unlike kEmptyRect, an all-zero rect takes part in the union, and the result {0, 0, 30, 40}
    // shows the four values are minimum and maximum corners, not a size.
    FloatRect zero { 0, 0, 0, 0 };
    unionBounds (zero, { 10, 20, 30, 40 });
    EXPECT_EQ (zero, (FloatRect { 0, 0, 30, 40 })); // all-zero is not empty here

    // Edges count as inside, but NaN coordinates, kEmptyRect and a zero-area rect contain no
    // point, not even the rect's own corner.
    EXPECT_TRUE (rectContainsPoint ({ 0, 0, 10, 10 }, { 10, 10 }));
    EXPECT_TRUE (rectContainsPoint ({ 0, 0, 10, 10 }, { 0, 0 }));
    EXPECT_FALSE (rectContainsPoint ({ 0, 0, 10, 10 }, { 10.01f, 5 }));
    EXPECT_FALSE (rectContainsPoint ({ 0, 0, 10, 10 }, { NAN, 5 }));
    EXPECT_FALSE (rectContainsPoint (kEmptyRect, { 0, 0 }));
    EXPECT_FALSE (rectContainsPoint ({ 0, 0, 0, 0 }, { 0, 0 }));
}

TEST (ToneTables, ValuesTheReadersRelyOn)
{
    initToneRampTables();
    const int* first = gWeightedValues;
    initToneRampTables();
    EXPECT_EQ (gWeightedValues, first); // built once

    int differences = 0;
    for (int w = 0; w < 256; ++w)
        for (int v = 0; v < 256; ++v)
        {
            EXPECT_EQ (gWeightedValues[w * 256 + v], v * w / 255);
            // The inverse table is not exactly v * (255 - w) / 255: it is kept low enough that,
            // added to the weighted table's top entry, it never passes 255.
            differences += gInverseWeightedValues[w * 256 + v] != v * (255 - w) / 255;
            ASSERT_LE (gInverseWeightedValues[w * 256 + v] + gWeightedValues[w * 256 + 255], 255);
        }
    EXPECT_EQ (differences, 807);
    EXPECT_EQ (gInverseWeightedValues[128 * 256 + 255], 126);
    EXPECT_EQ (gInverseWeightedValues[65 * 256 + 255], 189);
    // 254 is inverse[128][255] plus weighted[128][255], 126 + 128; weight 0 returns the first
    // value and weight 255 the second.
    EXPECT_EQ (blendThroughTables (255, 255, 128), 254);
    for (int v : { 0, 17, 255 })
    {
        EXPECT_EQ (blendThroughTables (v, 200, 0), v);
        EXPECT_EQ (blendThroughTables (200, v, 255), v);
    }

    EXPECT_EQ (gToneRampRising[255], 170.0f);
    EXPECT_EQ ((int) gToneRampRising[382], 254);
    EXPECT_EQ ((int) gToneRampFalling[383], 254);
    EXPECT_EQ ((int) gToneRampFalling[384], 253);
}

TEST (ToneTables, PixelBlends)
{
    uint8_t dst[4] = { 77, 0, 100, 255 };
    const uint8_t src[4] = { 255, 255, 0, 10 };
    blendPixelByAlpha (dst, src);
    // The destination's alpha byte stays 77 while its colour bytes take the source's at source
    // alpha 255.
    EXPECT_EQ (dst[0], 77);
    EXPECT_EQ (dst[1], 255);
    EXPECT_EQ (dst[2], 0);
    EXPECT_EQ (dst[3], 10);

    uint8_t half[4] = { 1, 0, 0, 0 };
    blendPixelByScaledAlpha (half, src, 128); // row 127
    EXPECT_EQ (half[1], gWeightedValues[127 * 256 + 255]);
}

TEST (BevelCallback, BaseProfileIsStraight)
{
    SxBevelCallback profile;
    EXPECT_EQ (profile.profileHeight (0.25f, 3, 4, 1), 0.25f);
}
