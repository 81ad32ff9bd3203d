/*
 * Compares whole-image desaturation and brightness-contrast with per-pixel formulas written in
 * each test. Each check runs pixel by pixel over noise images of odd sizes, for several settings.
 */
#include "filters/PixelColor.h"
#include "BlendTestFixtures.h"

#include <gtest/gtest.h>
#include <cmath>

// Whole-image colour operations against their per-pixel formulas, written out here.
namespace
{
    // Clamps to 0..255 and truncates, so 254.9 gives 254.
    int limited (double v) { return v <= 0.0 ? 0 : (v >= 255.0 ? 255 : (int) v); }
}

TEST (BlendPixelColor, DesaturateFollowsTheFormulaOnEveryPixel)
{
    const auto original = blendfixtures::makeNoiseImage (31, 17, 12);
    for (const float amount : { 0.34375f, 0.7f, 1.3f })
    {
        SxImageRgbaBytes image (*original);
        desaturateRgba (image, image, 0.33f, 0.34f, 0.33f, amount);
        // k keeps the original and j takes the grey; amount 1.3 makes k negative, which pushes
        // channels past grey until limited clamps them.
        const float k = 1.0f - amount, j = 1.0f - k;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 31; ++x)
            {
                uint8_t p[4];
                original->getPixel (p, x, y);
                // Green is weighted 0.34 and red and blue 0.33, summed in float and truncated.
                const int grey = limited ((double) ((float) p[2] * 0.34f + (float) p[1] * 0.33f + (float) p[3] * 0.33f));
                uint8_t expected[4];
                for (int c = 1; c < 4; ++c)
                    expected[c] = (uint8_t) limited ((double) ((float) p[c] * k + (float) grey * j));
                // Alpha is blended with itself, so only float rounding could move it.
                expected[0] = (uint8_t) limited ((double) ((float) p[0] * k + (float) p[0] * j));
                EXPECT_EQ (blendfixtures::pixelWord (image, x, y), loadPixel (expected)) << x << ", " << y << " at " << amount;
            }
    }
}

TEST (BlendPixelColor, BrightnessThenContrastCurves)
{
    const auto original = blendfixtures::makeNoiseImage (29, 9, 13);
    const float settings[][2] = { { -0.3f, 0.0f }, { 0.4f, -0.6f }, { 0.0f, 0.5f }, { -0.8f, 0.99f } };
    for (const auto& s : settings)
    {
        const float b = s[0], c = s[1];
        auto curve = [&] (int v)
        {
            if (b != 0.0f)
                v = (uint8_t) (int) (b < 0.0f ? (b + 1.0f) * (float) v : (1.0f - (float) v / 255.0f) * b * 255.0f + (float) v);
            if (c == 0.0f)
                return v;
            // Negative contrast gives an exponent below 1, and positive contrast gives 1 / (1 -
            // c), so 0.5 gives 2.
            const double e = c < 0.0f ? (double) (c + 1.0f) : (double) (1.0f / (1.0f - c));
            if (v > 127)
                return limited ((1.0 - std::pow (2.0 * (1.0 - v / 255.0), e) * 0.5) * 255.0);
            return limited (std::pow (2.0 * (double) ((float) v / 255.0f), e) * 0.5 * 255.0);
        };

        SxImageRgbaBytes image (29, 9);
        brightnessContrastRgba (image, *original, b, c);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 29; ++x)
            {
                uint8_t p[4];
                original->getPixel (p, x, y);
                // Alpha must pass through unchanged.
                const uint8_t expected[4] = { p[0], (uint8_t) curve (p[1]), (uint8_t) curve (p[2]), (uint8_t) curve (p[3]) };
                EXPECT_EQ (blendfixtures::pixelWord (image, x, y), loadPixel (expected)) << x << ", " << y << " b " << b << " c " << c;
            }
    }
}
