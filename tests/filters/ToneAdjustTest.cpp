/*
 * Tests the tone tools: spline tone curves, solarize, the histogram percentile, brightness and
 * contrast, hue shift, fractional sharpening, the windowed median, and the dodge-burn and sketch
 * composites. Curves are checked at their control points and against the tridiagonal system behind
 * the natural spline's second derivatives. Sharpening and the overlay composite are rebuilt per
 * pixel from box blurs and the formulas written out here. The median is compared with a
 * brute-force reference, and the test also pins which alpha the destination keeps, which radii
 * fall back to a copy, and how different sizes are handled.
 */
#include "BlendTestFixtures.h"
#include "MedianReference.h"
#include "filters/Blur.h"
#include "filters/LuminanceComposites.h"
#include "filters/PixelColor.h"
#include "filters/ToneAdjust.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace blendfixtures;
using testimages::bytesOf;

TEST (ToneAdjust, ToneCurvesThroughTheirControlPoints)
{
    ControlPoints diagonal { { 0.0f, 0.0f }, { 1.0f, 1.0f } };
    // The diagonal table must be exact at both ends and within 1 elsewhere.
    const auto identity = toneCurveTable (diagonal);
    EXPECT_EQ (identity[0], 0);
    EXPECT_EQ (identity[255], 255);
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR (identity[(size_t) i], i, 1) << i;

    ControlPoints single { { 0.5f, 0.3f } };
    // With one point, flat ends are added to the list and every entry is int(0.3 x 255) =
    // int(76.5) = 76.
    const auto flat = toneCurveTable (single);
    EXPECT_EQ (single.size(), 3u) << "flat ends added to the caller's list";
    for (int v : flat)
        EXPECT_EQ (v, 76);

    // An S curve passes through its control points (on the 1/255 grid) and stays in 0..1.
    ControlPoints s { { 0.0f, 0.0f }, { 0.2f, 0.1f }, { 0.8f, 0.9f }, { 1.0f, 1.0f } };
    EXPECT_NEAR (toneCurveValueFromList (0.2f, s), 0.1f, 0.01f);
    EXPECT_NEAR (toneCurveValueFromList (0.8f, s), 0.9f, 0.01f);
    EXPECT_NEAR (toneCurveValueFromList (0.5f, s), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ (toneCurveValueFromList (1.0f, s), 1.0f);
    // x = 1 falls in none of the three segments, and the fourth point's y, 0.7, is returned.
    EXPECT_FLOAT_EQ (toneCurveValue (1.0f, s[0], s[1], s[2], { 1.0f, 0.7f }), 0.7f) << "x = 1 lies in no segment";
    EXPECT_NEAR (toneCurveValue (0.5f, s[0], s[1], s[2], s[3]), toneCurveValueFromList (0.5f, s), 1e-6f);

    // The natural spline: zero curvature at the ends; a straight line has none anywhere.
    const auto y2 = naturalSplineSecondDerivatives (s);
    ASSERT_EQ (y2.size(), 4u);
    EXPECT_EQ (y2[0], 0.0f);
    EXPECT_EQ (y2[3], 0.0f);
    EXPECT_GT (y2[1], 0.0f);
    EXPECT_LT (y2[2], 0.0f);
    // Each inner row of the system holds: h0/6 y2[i-1] + (h0+h1)/3 y2[i] + h1/6 y2[i+1] = slope change.
    for (size_t i = 1; i < 3; ++i)
    {
        const float h0 = s[i].x - s[i - 1].x, h1 = s[i + 1].x - s[i].x;
        const float lhs = h0 / 6 * y2[i - 1] + (h0 + h1) / 3 * y2[i] + h1 / 6 * y2[i + 1];
        // At i = 1, h0 = 0.2 and h1 = 0.6, so the right side is 0.8 / 0.6 - 0.1 / 0.2 = 0.833.
        const float rhs = (s[i + 1].y - s[i].y) / h1 - (s[i].y - s[i - 1].y) / h0;
        EXPECT_NEAR (lhs, rhs, 1e-5f);
    }
    for (float v : naturalSplineSecondDerivatives ({ { 0, 0 }, { 0.3f, 0.3f }, { 1, 1 } }))
        EXPECT_NEAR (v, 0.0f, 1e-5f);
    // A single point has no segment, so the list is empty.
    EXPECT_TRUE (naturalSplineSecondDerivatives ({ { 0.5f, 0.5f } }).empty());
}

TEST (ToneAdjust, PixelFoldsAndShifts)
{
    SxImageRgbaBytes image (1, 1), out (1, 1);
    // Channel values above 127 fold to 255 - v (128 to 127, 255 to 0), 127 stays, and the alpha 66
    // is kept.
    storePixel (image.getPixels(), packed (66, 127, 128, 255));
    solarizeRgba (out, image);
    EXPECT_EQ (pixelWord (out, 0, 0), packed (66, 127, 127, 0));

    int histogram[256] = {};
    // An all-zero histogram gives 0, and a histogram holding only level 40 gives 40.
    EXPECT_EQ (histogramPercentileLevel (histogram, 5), 0);
    histogram[40] = 5;
    EXPECT_EQ (histogramPercentileLevel (histogram, 5), 40);

    // The mask rule is the colour rule on greys.
    SxImageAlphaByte mask (16, 16), adjusted (16, 16);
    SxImageRgbaBytes greys (16, 16);
    for (int i = 0; i < 256; ++i)
    {
        mask.data[i] = (uint8_t) i;
        storePixel (greys.getPixels() + i * 4, packed (255, i, i, i));
    }
    brightnessContrastMask (adjusted, mask, 0.2f, -0.4f);
    brightnessContrastRgba (greys, greys, 0.2f, -0.4f);
    // Channel 1 of each grey pixel must equal the adjusted mask byte at the same index.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (adjusted.data[i], greys.getPixels()[i * 4 + 1]) << i;

    SxImageRgbaBytes shifted (1, 1);
    storePixel (shifted.getPixels(), packed (9, 200, 40, 40));
    uint8_t expected[4];
    storePixel (expected, packed (9, 200, 40, 40));
    rgbToHsl255 (expected);
    // A shift of 1.5 is expected to add 150 to the hue byte, and the uint8_t cast wraps past 255.
    expected[1] = (uint8_t) (expected[1] + 150);
    hslToRgb255 (expected);
    hueShiftRgba (shifted, 1.5f);
    EXPECT_EQ (pixelWord (shifted, 0, 0), loadPixel (expected));
}

TEST (ToneAdjust, FractionalSharpening)
{
    auto mask = makeNoiseMask (12, 9, 4);
    SxImageAlphaByte out (12, 9);
    // Amount 0 copies the source.
    sharpenMaskFractional (out, *mask, 0.0f, 2.5f);
    EXPECT_EQ (std::vector<uint8_t> (out.data, out.data + 108), std::vector<uint8_t> (mask->data, mask->data + 108));

    // Whole radius: the mix picks the plain box blur; s + (s - blur) x amount.
    SxImageAlphaByte blurred (12, 9);
    boxBlurMask (*mask, blurred, 2.0f);
    // The mask is sharpened in place, so the blur is taken first and the original is rebuilt from
    // seed 4 for the check.
    sharpenMaskFractional (*mask, *mask, 0.7f, 2.0f);
    auto original = makeNoiseMask (12, 9, 4);
    for (int i = 0; i < 108; ++i)
    {
        const int s = original->data[i];
        // The float result is truncated toward zero before clamping to 0..255.
        EXPECT_EQ (mask->data[i], std::clamp ((int) ((float) (s - blurred.data[i]) * 0.7f + (float) s), 0, 255)) << i;
    }

    auto image = makeNoiseImage (10, 8, 6);
    SxImageRgbaBytes sharp (10, 8), blurredImage (10, 8);
    boxBlurRgba (*image, blurredImage, 3.0f);
    sharpenRgbaFractional (sharp, *image, image.get(), 1.5f, 3.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const uint8_t* s = image->getRowPointer (y) + x * 4;
            const uint8_t* d = blurredImage.getRowPointer (y) + x * 4;
            const uint8_t* r = sharp.getRowPointer (y) + x * 4;
            // The alpha is copied from the source; only bytes 1..3 are sharpened.
            EXPECT_EQ (r[0], s[0]);
            for (int c = 1; c < 4; ++c)
                EXPECT_EQ (r[c], std::clamp ((int) ((float) (s[c] - d[c]) * 1.5f + (float) s[c]), 0, 255));
        }
}

TEST (ToneAdjust, WindowMedianKeepsTheDestinationsAlpha)
{
    auto image = makeNoiseImage (13, 12, 9);
    SxImageRgbaBytes out (13, 12);
    // The destination's alpha is i x 7, wrapping modulo 256 in the byte.
    for (uint64_t i = 0; i < out.getPixelCount(); ++i)
        out.getPixels()[i * 4] = (uint8_t) (i * 7);   // the destination's own alpha stays
    medianFilterRgbWindow (*image, out, 1.6f);
    auto expected = medianreference::bruteForceMedian (image->getPixels(), 13, 12, 4, 2);
    for (size_t i = 0; i < expected.size(); i += 4)
        expected[i] = (uint8_t) (i / 4 * 7);
    EXPECT_EQ (bytesOf (out), expected);

    // In place the destination's alpha is the source's.
    auto inPlace = makeNoiseImage (13, 12, 9);
    // Working in place, the destination's alpha is the source's own.
    medianFilterRgbWindow (*inPlace, *inPlace, 1.6f);
    for (size_t i = 0; i < expected.size(); i += 4)
        expected[i] = image->getPixels()[i];
    EXPECT_EQ (bytesOf (*inPlace), expected);

    // Radii that copy the source, alpha included: zero, NaN, too large for a side, huge.
    for (float radius : { 0.0f, -3.0f, std::nanf (""), 4.5f, 1.0e30f, INFINITY })
    {
        SxImageRgbaBytes copied (13, 12);
        medianFilterRgbWindow (*image, copied, radius);
        EXPECT_EQ (bytesOf (copied), bytesOf (*image)) << radius;
    }

    // Images of different sizes: only the shared area is written.
    SxImageRgbaBytes larger (15, 14);
    medianFilterRgbWindow (*image, larger, 1.0f);
    // Pixel (14, 13) lies outside the 13 x 12 source and stays zero.
    EXPECT_EQ (testimages::pixelOf (larger, 14, 13), (std::vector<uint8_t> { 0, 0, 0, 0 }));
    SxImageRgbaBytes smaller (6, 5);
    // These calls carry no expectations; they only have to complete.
    medianFilterRgbWindow (*image, smaller, 1.0f);
    SxImageRgbaBytes none;
    medianFilterRgbWindow (none, smaller, 1.0f);
}

TEST (ToneAdjust, DodgeBurnCompositesAndSketch)
{
    // Overlay composite with a mid-grey blend g = 128, step by step from the text.
    const uint32_t base = packed (200, 180, 90, 20);
    SxImageRgbaBytes b (1, 1), l (1, 1), d (1, 1);
    storePixel (b.getPixels(), base);
    storePixel (l.getPixels(), packed (255, 100, 128, 156));
    const int g = 128;
    uint8_t bp[4], grey[4] = { 255, (uint8_t) g, (uint8_t) g, (uint8_t) g };
    storePixel (bp, base);
    uint8_t mixed[4];
    storePixel (mixed, dodgeBurnMix (bp, grey));
    lerpPixel (mixed, base, 0.5f);
    uint32_t expected = packed (200, 0, 0, 0);
    for (int c = 1; c < 4; ++c)
    {
        const int v = mixed[c];
        // With g = 128, the low branch gives back v, and the high branch gives 255 - (255 - v) x
        // 127 / 128.
        const int o = v < 128 ? (v * g) >> 7 : std::max (0, 255 - (255 - v) * (255 - g) / 128);
        const int s = (uint8_t) (int) (255.0f - (float) ((255 - o) * (255 - g)) / 255.0f);
        // Amount 0.75 keeps a quarter of the base channel and takes three quarters of the screened
        // value; the alpha stays the base's 200.
        const int result = (int) ((float) bp[c] * 0.25f + (float) s * 0.75f);
        expected |= (uint32_t) result << (8 * c);
    }
    dodgeBurnOverlayComposite (d, b, l, 0.75f);
    EXPECT_EQ (pixelWord (d, 0, 0), expected);
    dodgeBurnOverlayComposite (d, b, l, 0.0f);
    EXPECT_EQ (pixelWord (d, 0, 0), base) << "amount 0 keeps the base";

    // The mix composite keeps the destination's alpha; a transparent blend changes nothing.
    storePixel (d.getPixels(), packed (33, 1, 2, 3));
    storePixel (l.getPixels(), packed (0, 255, 255, 255));
    // The blend pixel has alpha 0, so the destination keeps 33, 1, 2, 3.
    dodgeBurnMixComposite (d, b, l);
    EXPECT_EQ (pixelWord (d, 0, 0), packed (33, 1, 2, 3));
    storePixel (l.getPixels(), packed (255, 255, 255, 255));
    dodgeBurnMixComposite (d, b, l);
    EXPECT_EQ (pixelWord (d, 0, 0), packed (33, 255, 255, 255)) << "white dodges to white";

    // A flat grey sketch: the inverted grey soft-light blended under the source.
    SxImageRgbaBytes flat (8, 8), sketch (8, 8);
    fillWith (flat, packed (255, 100, 100, 100));
    // A flat source gives a flat sketch, so (4, 4) and (0, 7) must match and differ from the
    // source grey.
    sketchCompositeRgba (sketch, flat);
    const uint32_t p = pixelWord (sketch, 4, 4);
    EXPECT_EQ (p, pixelWord (sketch, 0, 7));
    EXPECT_NE (p, packed (255, 100, 100, 100));
}
