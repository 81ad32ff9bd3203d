/*
 * Tests the colour adjustments on tiny images built from packed words, where byte 0 is the lowest
 * byte of the word and, as the tests' own comments treat it, alpha. Each test either traces
 * hand-worked numbers through one pixel or rebuilds the image-wide result from the single-pixel
 * operation, so a change to the per-pixel rule shows up in both places. pixelAfter lets the
 * posterize cases run as a table, and the soft light test rebuilds the blend from a rounded byte
 * product.
 */
#include "BlendTestFixtures.h"
#include "filters/ColorAdjust.h"
#include "filters/PixelColor.h"
#include "foundation/Random.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace blendfixtures;

namespace
{
    // Stores colour into a fresh 1 x 1 image, runs the in-place operation with parameter n and
    // reads the word back, so each table case starts from its own pixel and no case sees another's
    // result.
    uint32_t pixelAfter (void (*op) (SxImageRgbaBytes&, int), uint32_t colour, int n)
    {
        SxImageRgbaBytes image (1, 1);
        storePixel (image.getPixels(), colour);
        op (image, n);
        return pixelWord (image, 0, 0);
    }
}

TEST (ColorAdjust, JitterMovesMidtonesByTheSeededOffset)
{
    for (int seed : { 1, 77, -5 })
    {
        // Expected offsets: byte 1 uses hash index 0 with amount 1.0, and byte 3 uses index 2 with
        // amount 0.5, each scaled by 128.
        const float offsetR = (hashRandom (0, seed) * 0.7f - 0.35f) * (1.0f * 128.0f);
        const float offsetB = (hashRandom (2, seed) * 0.7f - 0.35f) * (0.5f * 128.0f);
        // At 128 the weight is 1 - (1 - cos(pi / 128)) / 2, all but the whole offset.
        const double w128 = 1.0 - (1.0 - std::cos (0.0078125 * 3.1415927410125732)) / 2.0;
        // Byte 0 must stay 9 and the black byte 2 must stay 0, while the two 128 midtones take
        // nearly the full offset; w128 is about 0.99985, and the int cast makes the expectation
        // truncate toward zero.
        uint8_t pixel[4] = { 9, 128, 0, 128 };
        jitterPixelColors (pixel, seed, 1.0f, 1.0f, 0.5f);
        EXPECT_EQ (pixel[0], 9);
        EXPECT_EQ (pixel[1], (int) (128.0 + offsetR * w128)) << seed;
        EXPECT_EQ (pixel[2], 0) << "black stays for any seed";
        EXPECT_EQ (pixel[3], (int) (128.0 + offsetB * w128)) << seed;

        uint8_t white[4] = { 9, 255, 255, 255 };
        jitterPixelColors (white, seed, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ (loadPixel (white), packed (9, 255, 255, 255)) << "white stays for any seed";

        uint8_t again[4] = { 9, 128, 0, 128 };
        jitterPixelColors (again, seed, 1.0f, 1.0f, 0.5f);
        EXPECT_EQ (loadPixel (again), loadPixel (pixel)) << "same seed, same offsets";
    }

    // With all three amounts 0 no channel moves, whatever the seed.
    uint8_t still[4] = { 1, 60, 128, 255 };
    jitterPixelColors (still, 3, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (loadPixel (still), packed (1, 60, 128, 255));

    // The image version must match the single-pixel rule called with the same seed 12 at every
    // pixel, so its offsets do not vary with position.
    auto source = makeNoiseImage (5, 4, 2);
    SxImageRgbaBytes destination (5, 4);
    jitterColorsRgba (destination, *source, 12, 0.8f, 0.3f, 1.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
        {
            uint8_t p[4];
            source->getPixel (p, x, y);
            jitterPixelColors (p, 12, 0.8f, 0.3f, 1.0f);
            EXPECT_EQ (pixelWord (destination, x, y), loadPixel (p));
        }
}

TEST (ColorAdjust, PosterizeLevels)
{
    struct Case { int levels, in, out; };
    // Worked steps: with 4 levels the inputs fall in buckets of 64 and the outputs step by 85, so
    // 63 maps to 0 and 64 to 85; with 3 levels the buckets are 85 wide and the output step is 255
    // / 2 = 127 in integers; with 2 the split is at 128.
    const Case cases[] = {
        { 2, 127, 0 }, { 2, 128, 255 }, { 2, 255, 255 },
        { 4, 63, 0 }, { 4, 64, 85 }, { 4, 128, 170 }, { 4, 192, 255 },
        { 3, 84, 0 }, { 3, 85, 127 }, { 3, 255, 254 },   // 255 / 85 = 3 is held at the top level
        { 1, 77, 77 }, { 0, 77, 77 },                    // fewer than 2 levels: unchanged
    };
    // Bytes 1 and 2 carry the value; byte 0 must stay 33, and byte 3 holds 0, which every level
    // count maps to 0.
    for (const auto& c : cases)
        EXPECT_EQ (pixelAfter (posterizeRgba, packed (33, c.in, c.in, 0), c.levels), packed (33, c.out, c.out, 0))
            << c.levels << " levels, value " << c.in;
}

TEST (ColorAdjust, BrightnessContrastAndHueShift)
{
    struct Case { float brightness, contrast; int in, out; };
    // From these cases: brightness -0.5 halves 200 to 100 and +0.5 moves 100 half way to 255,
    // truncating 177.5 to 177; contrast 0.5 halves 64 to 32 below the middle and moves 192 half
    // way to 255, 223.5 truncated to 223, above it.
    const Case cases[] = {
        { -0.5f, 0.0f, 200, 100 }, { 0.5f, 0.0f, 100, 177 }, { 0.0f, 0.5f, 64, 32 }, { 0.0f, 0.5f, 192, 223 },
        { 0.0f, 0.0f, 91, 91 }, { 0.0f, 1.0f, 100, 0 }, { 0.0f, 5.0f, 100, 0 },   // contrast limited to 0.99
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image (1, 1);
        storePixel (image.getPixels(), packed (40, c.in, c.in, c.in));
        // The 7, 7, 7, 3 arguments stay fixed for every case; byte 0 holds 40 and must come
        // through untouched.
        brightnessContrastFloatRgba (image, 7, 7, 7, 3, c.brightness, c.contrast);
        EXPECT_EQ (pixelWord (image, 0, 0), packed (40, c.out, c.out, c.out)) << c.brightness << " " << c.contrast;
    }

    // A zero shift on a grey must leave all four bytes as they were.
    uint8_t grey[4] = { 5, 90, 90, 90 };
    hueShiftPixel (grey, 0.0f);
    EXPECT_EQ (loadPixel (grey), packed (5, 90, 90, 90));

    // A hue byte of 200 plus 100 wraps to 44.
    uint8_t hsl[4] = { 255, 200, 128, 255 };
    // hsl holds HSL bytes; converting it gives an RGB colour whose hue byte, read back into
    // expected[1] below, is 200.
    hslToRgb255 (hsl);
    const uint32_t colour = loadPixel (hsl);
    // A shift of 1.0 is expected to add 100 to the hue byte, (200 + 100) mod 256 = 44, with the
    // other HSL bytes unchanged before converting back to RGB.
    hueShiftPixel (hsl, 1.0f);
    uint8_t expected[4];
    storePixel (expected, colour);
    rgbToHsl255 (expected);
    EXPECT_EQ (expected[1], 200);
    expected[1] = 44;
    hslToRgb255 (expected);
    EXPECT_EQ (loadPixel (hsl), loadPixel (expected));

    // Both pixels of image hold the colour; image is shifted in place and checked on its second
    // pixel, and copy is one pixel wide.
    SxImageRgbaBytes image (2, 1), copy (1, 1);
    storePixel (image.getPixels(), colour);
    storePixel (image.getPixels() + 4, colour);
    hueShiftRgba (image, copy, 1.0f);
    EXPECT_EQ (pixelWord (image, 1, 0), loadPixel (expected));
    EXPECT_EQ (pixelWord (copy, 0, 0), loadPixel (expected)) << "the second image gets the results it has room for";
}

TEST (ColorAdjust, CrossfadeFourStepsThroughTheMask)
{
    const uint32_t a = packed (255, 250, 0, 0), b = packed (255, 0, 250, 0), c = packed (255, 0, 0, 250),
                   d = packed (255, 10, 20, 30);
    struct Case { int mask; uint32_t expected; };
    // Just past a quarter and a half the composite alpha is int(255 x 0.0039) = 1.
    const Case cases[] = { { 0, d }, { 255, a }, { 128, packed (255, 0, 249, 0) }, { 64, packed (255, 0, 0, 249) } };
    for (const auto& k : cases)
    {
        SxImageRgbaBytes ia (1, 1), ib (1, 1), ic (1, 1), id (1, 1);
        storePixel (ia.getPixels(), a); storePixel (ib.getPixels(), b);
        storePixel (ic.getPixels(), c); storePixel (id.getPixels(), d);
        SxImageAlphaByte mask (1, 1);
        mask.data[0] = (uint8_t) k.mask;
        crossfadeFourByMask (id, ia, ib, ic, mask);
        EXPECT_EQ (pixelWord (id, 0, 0), k.expected) << "mask " << k.mask;
    }
}

TEST (ColorAdjust, SelectionsIntoMasks)
{
    SxImageRgbaBytes image (4, 1);
    const uint32_t pixels[] = { packed (255, 100, 100, 100), packed (255, 109, 91, 100), packed (255, 110, 100, 100),
                                packed (255, 0, 0, 0) };
    for (int x = 0; x < 4; ++x)
        storePixel (image.getPixels() + x * 4, pixels[x]);
    SxImageAlphaByte mask (4, 1);
    // Tolerance 10, selected value 200: the identical pixel and (109, 91, 100), every channel
    // within 9, get 200; the pixel 10 away and black get 255 - 200 = 55, so a distance equal to
    // the tolerance is outside.
    selectByColorDistance (image, mask, packed (0, 100, 100, 100), 10, 200);
    EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + 4), (std::vector<uint8_t> { 200, 200, 55, 55 }));
    // Tolerance 0 selects nothing, so even an exact match at distance 0 falls outside.
    selectByColorDistance (image, mask, packed (0, 100, 100, 100), 0, 200);
    EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + 4), (std::vector<uint8_t> { 55, 55, 55, 55 }));

    // Hues 355 (red towards magenta), 5 saturated, grey and a weak red; target 5, tolerance 11.
    const uint32_t hues[] = { packed (255, 255, 0, 21), packed (255, 255, 21, 0), packed (255, 80, 80, 80),
                              packed (255, 200, 170, 170) };
    for (int x = 0; x < 4; ++x)
        storePixel (image.getPixels() + x * 4, hues[x]);
    std::fill (mask.data, mask.data + 4, (uint8_t) 9);
    // Hue 355 is 10 from 5 across the wrap and hue 5 matches, so both get 240; the grey and the
    // weak red keep the 9 written beforehand, so unselected bytes are left as they were rather
    // than written with 255 - value.
    selectByHue (image, mask, 5, 11, 0, 240);
    EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + 4), (std::vector<uint8_t> { 240, 240, 9, 9 }));
}

TEST (ColorAdjust, BrightnessWeightsAndMaskTables)
{
    // Brightness is the floor of the integer mean of bytes 1 to 3, over 255: (127 + 128 + 128) / 3
    // = 127, and (1 + 1 + 0) / 3 = 0.
    const uint32_t mid = packed (0, 127, 128, 128);   // v = 127
    EXPECT_FLOAT_EQ (averageBrightness01 (mid), 127.0f / 255.0f);
    EXPECT_FLOAT_EQ (averageBrightness01 (packed (0, 1, 1, 0)), 0.0f) << "floor of the integer mean";

    const float v = 127.0f / 255.0f;
    // highlightWeight is 1 when the threshold equals the brightness and falls linearly to 0 as the
    // threshold rises by the width 0.2, so 0.1 above gives 0.5.
    EXPECT_FLOAT_EQ (highlightWeight (mid, v, 0.2f), 1.0f);
    EXPECT_FLOAT_EQ (highlightWeight (mid, v + 0.2f, 0.2f), 0.0f);
    EXPECT_NEAR (highlightWeight (mid, v + 0.1f, 0.2f), 0.5f, 1e-5f);
    // bandWeight is a triangle over the band: 0 at either edge, 1 at the centre, and 0.5 for
    // brightness v half way between the centre v + 0.1 and the lower edge v - 0.1.
    EXPECT_FLOAT_EQ (bandWeight (mid, v, v + 0.4f), 0.0f);
    EXPECT_FLOAT_EQ (bandWeight (mid, v - 0.4f, v), 0.0f);
    EXPECT_NEAR (bandWeight (mid, v - 0.2f, v + 0.2f), 1.0f, 1e-5f);
    EXPECT_NEAR (bandWeight (mid, v - 0.1f, v + 0.3f), 0.5f, 1e-5f);

    SxImageAlphaByte mask (6, 1);
    const uint8_t bytes[] = { 0, 19, 20, 49, 50, 255 };
    std::copy (bytes, bytes + 6, mask.data);
    bumpToneMask (mask);
    EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + 6), (std::vector<uint8_t> { 0, 183, 193, 130, 128, 128 }));

    std::copy (bytes, bytes + 6, mask.data);
    // Bytes from 19 up to but not including 50 become 250 and all others 255 - 250 = 5, so the
    // lower bound is inclusive and the upper exclusive.
    thresholdMask (mask, 19, 50, 250);
    EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + 6), (std::vector<uint8_t> { 5, 250, 250, 250, 5, 5 }));

    const uint8_t ramp[] = { 0, 50, 100, 150 };
    std::copy (ramp, ramp + 4, mask.data);
    // Values at or past the high bound 100 end near 0 and the low bound near 255; the checks allow
    // a small noise band rather than exact bytes.
    noisyRampMask (mask, 0, 100);
    EXPECT_GE (mask.data[0], 253);
    EXPECT_NEAR (mask.data[1], 191, 2) << "1 - 0.5^2 of 255, plus at most 1.5";
    EXPECT_LE (mask.data[2], 1);
    EXPECT_LE (mask.data[3], 1);

    int counts[256] = {};
    // Returns the first index whose running count reaches the target: 0 is reached at once, an
    // unreachable 1 yields 0, and with 2 at index 3 and 5 at index 9 a target of 2 stops at 3 and
    // a target of 3 at 9.
    EXPECT_EQ (histogramPercentileIndex (counts, 0), 0);
    EXPECT_EQ (histogramPercentileIndex (counts, 1), 0) << "never reached";
    counts[3] = 2;
    counts[9] = 5;
    EXPECT_EQ (histogramPercentileIndex (counts, 2), 3);
    EXPECT_EQ (histogramPercentileIndex (counts, 3), 9);
}

TEST (ColorAdjust, SoftLightPasses)
{
    auto a = makeNoiseImage (3, 2, 4), b = makeNoiseImage (3, 2, 5);
    SxImageRgbaBytes out (3, 2);
    // The blend keeps b's byte 0 and applies soft light three times with b on bytes 1 to 3.
    softLight3BlendRgba (out, *a, *b);
    // Only mask byte 1, pixel (1, 0), is set; the expectations treat every other byte as 0.
    SxImageAlphaByte mask (3, 2);
    mask.data[1] = 255;
    SxImageRgbaBytes wash (3, 2);
    softLightColorWashRgba (wash, *a, mask, packed (255, 255, 0, 0));

    // Soft light straight from its definition: screen s and product m of a and b mixed by a.
    auto mul = [] (int p, int q) { const int v = p * q; return (v + ((v + 128) >> 8) + 128) >> 8; };
    auto sl = [&] (int x, int y) { return (mul (255 - mul (255 - x, 255 - y), x) + mul (mul (x, y), 255 - x)) & 255; };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            const uint32_t pa = pixelWord (*a, x, y), pb = pixelWord (*b, x, y), po = pixelWord (out, x, y);
            EXPECT_EQ (po & 255, pb & 255);
            for (int c = 1; c < 4; ++c)
            {
                const int ca = (int) (pa >> (8 * c)) & 255, cb = (int) (pb >> (8 * c)) & 255;
                EXPECT_EQ ((int) (po >> (8 * c)) & 255, sl (sl (sl (ca, cb), cb), cb));
            }
            // The wash is mid grey where the mask is 0 and opaque red where it is 255.
            const int washColour[3] = { x == 1 && y == 0 ? 255 : 128, x == 1 && y == 0 ? 0 : 128, x == 1 && y == 0 ? 0 : 128 };
            const uint32_t pw = pixelWord (wash, x, y);
            // The wash keeps a's own byte 0.
            EXPECT_EQ (pw & 255, pa & 255);
            for (int c = 1; c < 4; ++c)
            {
                const int ca = (int) (pa >> (8 * c)) & 255, w = washColour[c - 1];
                EXPECT_EQ ((int) (pw >> (8 * c)) & 255, sl (sl (sl (ca, w), w), w)) << x << "," << y << " c" << c;
            }
        }
}
