/*
 * Tests the soft-focus and levels filters on grey rows and synthetic images. Luminance range masks
 * are compared with fixed bytes. The levels table is checked for its identity, gamma, stretch and
 * zero-mix cases, and levelsRgba and levelsMask for transparent pixels, zero mask bytes and the
 * clip. Auto levels is rebuilt with levelsRgba from the sampled histogram's range. Highlight
 * compression is rebuilt pixel by pixel from its lightness masks, while the other looks are
 * checked only for kept alpha and for change.
 */
#include "BlendTestFixtures.h"
#include "filters/LuminanceComposites.h"
#include "filters/PixelColor.h"
#include "filters/SoftFocusLevels.h"
#include "filters/Blur.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace blendfixtures;
using testimages::bytesOf;

namespace
{
    // Builds a one-row opaque image with one grey pixel per level.
    SxImageRgbaBytes greyRow (const std::vector<int>& levels)
    {
        std::vector<uint32_t> colours;
        for (int v : levels)
            colours.push_back (packed (255, v, v, v));
        return rowImage (colours);
    }
}

TEST (SoftFocusLevels, RangeMasks)
{
    // The three ints are passed in order to whichever mask function the case selects, and the
    // expected bytes are compared with the mask's single row.
    struct Case { bool twoSided; int a, b, c; std::vector<int> levels; std::vector<uint8_t> expected; };
    const Case cases[] = {
        { true, 25, 255, 25, { 0, 12, 25, 200 }, { 0, 122, 255, 255 } },
        { false, 100, 150, 60, { 95, 180, 210, 120 }, { 21, 127, 0, 255 } },
        { true, 125, 175, 55, { 70, 100, 200, 230 }, { 0, 139, 139, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto image = greyRow (c.levels);
        SxImageAlphaByte mask ((int) c.levels.size(), 1);
        if (c.twoSided)
            twoSidedLuminanceRangeMask (image, mask, c.a, c.b, c.c);
        else
            softLuminanceRangeMask (image, mask, c.a, c.b, c.c);
        EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + mask.width), c.expected) << c.a << "," << c.b << "," << c.c;
    }
}

TEST (SoftFocusLevels, LevelsTables)
{
    // The first two arguments act as input black and white points: 0 and 255 with a 0.5 slider and
    // mix 1 give the identity.
    const auto identity = levelsTable (0, 255, 0.5f, 1.0f);
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ (identity[(size_t) i], i);
    EXPECT_EQ (identity[255], 255);

    // Gamma slider 0: exponent 0.5 brightens; 1: exponent 8.65 darkens.
    EXPECT_EQ (levelsTable (0, 255, 0.0f, 1.0f)[64], (int) (std::pow (64.0f / 255.0f, 0.5f) * 255.0f));
    EXPECT_EQ (levelsTable (0, 255, 1.0f, 1.0f)[200], (int) (std::pow (200.0f / 255.0f, 8.65f) * 255.0f));
    // A mix of 0 gives the identity whatever the points and slider are.
    const auto anyMixZero = levelsTable (30, 90, 0.9f, 0.0f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (anyMixZero[(size_t) i], i);
    const auto stretched = levelsTable (50, 150, 0.5f, 1.0f);
    EXPECT_EQ (stretched[50], 0);
    // (100 - 50) / 100 x 255 = 127.5, truncated to 127; 50 and below map to 0 and 150 and above to
    // 255.
    EXPECT_EQ (stretched[100], 127);
    EXPECT_EQ (stretched[150], 255);

    // Transparent pixels, zero mask bytes and pixels outside the clip stay.
    SxImageRgbaBytes image = greyRow ({ 100, 100, 100 });
    // The first pixel has alpha 0 and must be left alone.
    storePixel (image.getPixels(), packed (0, 100, 100, 100));
    // Under this clip x = 1 is expected to change and x = 2 to stay.
    const FloatRect clip { 0, 0, 1, 0 };
    levelsRgba (image, 50, 150, 0.5f, 1.0f, &clip);
    EXPECT_EQ (pixelWord (image, 0, 0), packed (0, 100, 100, 100));
    EXPECT_EQ (pixelWord (image, 1, 0), packed (255, 127, 127, 127));
    EXPECT_EQ (pixelWord (image, 2, 0), packed (255, 100, 100, 100));
    SxImageAlphaByte mask (2, 1);
    // Byte 0 of the new mask is expected to stay 0, while 100 maps to 127 as in the stretched
    // table.
    mask.data[1] = 100;
    levelsMask (mask, 50, 150, 0.5f, 1.0f);
    EXPECT_EQ (mask.data[0], 0);
    EXPECT_EQ (mask.data[1], 127);
}

TEST (SoftFocusLevels, AutoLevelsFromTheSampledHistogram)
{
    // A 100 x 100 image is its own sample: levels 20..200 in turn, at least 55 of each.
    SxImageRgbaBytes image (100, 100);
    for (int i = 0; i < 10000; ++i)
    {
        // 10000 pixels cycle through the 181 levels 20..200, so each level appears 55 or 56 times.
        const int level = 20 + i % 181;
        storePixel (image.getPixels() + i * 4, packed (255, level, level, level));
    }
    const auto bins = sampleLevelHistogram (image);
    int total = 0;
    for (int v : bins)
        total += v;
    EXPECT_EQ (total, 10000) << "an opaque image counts every sample pixel";
    EXPECT_EQ (bins[19], 0);
    EXPECT_GT (bins[20], 10);
    EXPECT_GT (bins[200], 10);

    SxImageRgbaBytes expected (image);
    // Auto levels must equal a levels pass whose bounds lie one below the lowest and one above the
    // highest occupied level, with slider (201 - 19) x 0.5 / 255 = 0.357.
    levelsRgba (expected, 19, 201, (201 - 19) * 0.5f / 255.0f, 0.8f);
    autoLevelsRgba (image, 0.8f);
    EXPECT_EQ (bytesOf (image), bytesOf (expected));

    // An all-zero image gives an empty histogram, so auto levels has no range to stretch.
    SxImageRgbaBytes clear (30, 30);
    autoLevelsRgba (clear, 1.0f);
    EXPECT_EQ (bytesOf (clear), std::vector<uint8_t> (30 * 30 * 4, 0)) << "no range: unchanged";
}

TEST (SoftFocusLevels, LooksFollowTheirSteps)
{
    // 1024 wide, so e = 1: a dark left half and a light right half.
    SxImageRgbaBytes source (1024, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 1024; ++x)
            storePixel (source.getRowPointer (y) + x * 4, x < 512 ? packed (255, 40, 60, 80) : packed (255, 230, 200, 180));

    // The highlight compression on its own, pixel by pixel from its masks.
    SxImageRgbaBytes compressed (1024, 4);
    // The lightness mask is computed per pixel and blurred with radius 142; highlightCompressPixel
    // is then fed both masks with factor 1.0 and strength 1.2, and must match the image call.
    highlightCompressRgba (compressed, source, 1.2f);
    SxImageAlphaByte lightness (1024, 4), lightnessBlur (1024, 4);
    for (int i = 0; i < 4096; ++i)
        lightness.data[i] = (uint8_t) lightnessOfColor (loadPixel (source.getPixels() + i * 4));
    blurMask (lightness, lightnessBlur, 142.0f);
    // The indices cover the dark half, the light half, a row end and a later row (3000 is x = 952
    // in row 2).
    for (int i : { 0, 600, 1023, 3000 })
    {
        uint8_t out[4];
        highlightCompressPixel (out, source.getPixels() + i * 4, &lightness.data[i], &lightnessBlur.data[i], 1.0f, 1.2f);
        EXPECT_EQ (pixelWord (compressed, i % 1024, i / 1024), loadPixel (out)) << i;
    }

    // Every look runs and keeps the alpha; the shadows change, pure highlights lift least.
    SxImageRgbaBytes a (1024, 4), b (1024, 4), c (1024, 4), d (1024, 4), e (1024, 4);
    glowSoftFocusRgba (a, source, 1.0f, 1.0f, 1.0f);
    shadowOverlayRgba (b, source, 1.0f);
    glowSoftFocusLevelled (c, source, 1.0f, 1.0f, 1.0f);
    softGlowLook (d, source, 1.0f, 1.0f, 0.5f, 0.5f);
    glowDodgeBurnLook (e, source, 1.0f, 1.0f, 1.0f);
    for (auto* look : { &a, &b, &c, &d, &e })
    {
        // The low byte of the word holds the alpha and must still be 255; pixel (10, 1) lies in
        // the dark half and must differ from the source.
        EXPECT_EQ (pixelWord (*look, 10, 1) & 255, 255u);
        EXPECT_NE (pixelWord (*look, 10, 1), pixelWord (source, 10, 1));
    }
}
