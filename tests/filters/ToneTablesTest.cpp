/*
 * Checks the tone tables that initToneRampTables builds. A second call leaves gWeightedValues at
 * the same address, and each row w of that table holds v * w / 255. The inverse table departs from
 * v * (255 - w) / 255 in exactly 807 entries, yet never makes a blend pass 255. The test also pins
 * fixed values of blendThroughTables and the two tone ramps, and checks the two pixel blends.
 */
#include "filters/ToneTables.h"

#include <gtest/gtest.h>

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
            differences += gInverseWeightedValues[w * 256 + v] != v * (255 - w) / 255;
            // Adds the full-value entry of the weighted row, so an inverse-weighted byte plus a
            // weighted byte can never overflow a byte.
            ASSERT_LE (gInverseWeightedValues[w * 256 + v] + gWeightedValues[w * 256 + 255], 255);
        }
    EXPECT_EQ (differences, 807);
    EXPECT_EQ (gInverseWeightedValues[128 * 256 + 255], 126);
    EXPECT_EQ (gInverseWeightedValues[65 * 256 + 255], 189);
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
    EXPECT_EQ (dst[0], 77);
    EXPECT_EQ (dst[1], 255);
    EXPECT_EQ (dst[2], 0);
    EXPECT_EQ (dst[3], 10);

    uint8_t half[4] = { 1, 0, 0, 0 };
    blendPixelByScaledAlpha (half, src, 128); // row 127
    EXPECT_EQ (half[1], gWeightedValues[127 * 256 + 255]);
}
