/*
 * Checks the oil-paint family: histogram weighting helpers, a circular-window filter, a filter
 * shaped by a mask on one and two threads, pixel scatter driven by the shared random generator,
 * and thresholding against a byte map. Several expected images are built by hand, one pixel at a
 * time, from the rules each test states. The scatter is replayed with the same generator, seed and
 * draw order.
 */
#include "BlendTestFixtures.h"
#include "tests/support/TestImages.h"
#include "filters/OilPaint.h"
#include "foundation/Random.h"
#include "foundation/Utilities.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace blendfixtures;
using testimages::bytesOf;

TEST (OilPaint, HistogramWeighting)
{
    // Exponent 0 gives 1, even for a non-integer base.
    EXPECT_FLOAT_EQ (powerByInt (3.7f, 0), 1.0f);
    EXPECT_FLOAT_EQ (powerByInt (2.0f, 10), 1024.0f);
    EXPECT_FLOAT_EQ (powerByInt (0.5f, 3), 0.125f);

    int histogram[256] = {};
    // An all-zero histogram gives 0.
    EXPECT_EQ (histogramPowerMean (histogram, 8.0f), 0);
    histogram[200] = 7;
    EXPECT_EQ (histogramPowerMean (histogram, 8.0f), 199) << "the 0.000001 guard truncates one level away";
    histogram[200] = 0;
    // Weights are each count divided by the largest count, raised to the exponent: bin 10 weighs 1
    // and bin 100 weighs 0.5. The exact 40 comes out as 39, like the single bin above.
    histogram[10] = 4;
    histogram[100] = 2;
    EXPECT_EQ (histogramPowerMean (histogram, 1.0f), 39);      // (10 + 100 / 2) / 1.5
    EXPECT_EQ (histogramPowerMean (histogram, 2.5f), 23);      // (10 + 100 x 0.5^2.5) / (1 + 0.5^2.5)

    // Key 10 holds two pixels of red 40 and 60; key 100 one of red 250. Exponent 1:
    // (50 x 1 + 250 x 0.5) / 1.5 = 116.67.
    int sums[1024] = {};
    histogram[10] = 2;
    histogram[100] = 1;
    sums[256 + 10] = 100;
    sums[256 + 100] = 250;
    sums[512 + 10] = 20;
    uint8_t out[4] = { 9, 0, 0, 0 };
    histogramWeightedColor (histogram, sums, 1.0f, out, 4);
    EXPECT_EQ (out[0], 9);
    EXPECT_EQ (out[1], 116);
    EXPECT_EQ (out[2], 6);   // (10 x 1) / 1.5
    EXPECT_EQ (out[3], 0);
}

TEST (OilPaint, RadiusFilterUsesACircularWindow)
{
    // Around the centre of a 7 x 7 image the 12 pixels of the 5 x 5 square outside the
    // radius-2 circle are dark: the circle sees only the light colour.
    const uint32_t light = packed (200, 100, 150, 200), dark = packed (200, 10, 10, 10);
    SxImageRgbaBytes image (7, 7);
    fillWith (image, light);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dx * dx + dy * dy > 4)
                storePixel (image.getRowPointer (3 + dy) + (3 + dx) * 4, dark);
    // The dark ring is left out, while the light colour still comes out one level lower, as in the
    // uniform case below.
    radiusFilterRgba (image, 5.0f);
    EXPECT_EQ (pixelWord (image, 3, 3), packed (200, 99, 149, 199));

    // Uniform images turn one level darker; a channel of 0 stays; alpha stays.
    for (float size : { 1.0f, 4.0f })
    {
        SxImageRgbaBytes uniform (5, 4);
        fillWith (uniform, packed (77, 0, 128, 255));
        radiusFilterRgba (uniform, size);
        // Corner (0, 0) checks that windows clipped at the edge give the same result as an inner
        // pixel.
        EXPECT_EQ (pixelWord (uniform, 2, 2), packed (77, 0, 127, 254)) << size;
        EXPECT_EQ (pixelWord (uniform, 0, 0), packed (77, 0, 127, 254)) << size;
    }
}

TEST (OilPaint, MaskShapedWindowOnOneAndTwoThreads)
{
    // A shape with only its centre set: each pixel sees one pixel, the kernel's centre
    // counted from the clipped window's first row and column, so pixels of the first row
    // and column see their neighbour below or to the right.
    SxImageAlphaByte dot (3, 3);
    // Only index 4, the centre of the 3 x 3 shape, is set.
    dot.data[4] = 255;
    auto image = makeNoiseImage (6, 5, 3);
    SxImageRgbaBytes expected (*image);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
        {
            uint8_t* p = expected.getRowPointer (y) + x * 4;
            // std::max moves the seen pixel one row down on row 0 and one column right on column
            // 0. Byte 0, alpha, keeps its value, and each colour channel loses one level, floored
            // at 0.
            const uint8_t* seen = image->getRowPointer (std::max (y, 1)) + std::max (x, 1) * 4;
            for (int c = 1; c < 4; ++c)
                p[c] = (uint8_t) (seen[c] > 0 ? seen[c] - 1 : 0);
        }
    weightedMaskBlurBand (*image, dot, 2.0f);
    EXPECT_EQ (bytesOf (*image), bytesOf (expected));

    // A full square shape wipes out a lone pixel.
    SxImageAlphaByte square (3, 3);
    std::fill (square.data, square.data + 9, (uint8_t) 255);
    SxImageRgbaBytes lone (5, 5);
    fillWith (lone, packed (255, 50, 60, 70));
    // Byte offset 8 is pixel 2 of row 2, the centre of the 5 x 5 image. The lone bright pixel
    // vanishes, and the base colour drops one level.
    storePixel (lone.getRowPointer (2) + 8, packed (255, 250, 250, 250));
    weightedMaskBlurBand (lone, square, 2.0f);
    EXPECT_EQ (pixelWord (lone, 2, 2), packed (255, 49, 59, 69));

    for (int height : { 24, 5 })   // 5 rows are too few for two bands of size 4
    {
        auto source = makeNoiseImage (10, height, (uint32_t) height);
        // Copies of the same noise filtered under 1 and 2 forced CPUs must match each other and
        // must differ from the source.
        SxImageRgbaBytes oneCpu (*source), twoCpus (*source);
        {
            // Each override lasts only for its braces, so each call sees its own CPU count.
            ScopedCpuCountOverride one (1);
            weightedMaskBlur (oneCpu, square, 4.0f);
        }
        {
            ScopedCpuCountOverride two (2);
            weightedMaskBlur (twoCpus, square, 4.0f);
        }
        EXPECT_EQ (bytesOf (oneCpu), bytesOf (twoCpus)) << height << " rows";
        EXPECT_NE (bytesOf (oneCpu), bytesOf (*source));
    }
}

TEST (OilPaint, ScatterRepeatsTheSharedGeneratorsDraws)
{
    const int w = 9, h = 7;
    auto image = makeNoiseImage (w, h, 5);
    SxImageAlphaByte mask (w, h);
    for (int i = 0; i < w * h; ++i)
        mask.data[i] = (uint8_t) (i * 3);

    // Reference: the program-wide generator seeded and drawn as the scatter describes.
    auto reference = [&] (std::vector<uint32_t> values, double turn, float d)
    {
        setRandomSeed (11);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Three draws per pixel, in this order, from the generator seeded with 11. The
                // angle spans -pi to 0 for turn 1 and -pi to pi for turn 2, and the offsets span
                // -d to d before flooring. Moves that land outside the image are dropped.
                const float r1 = seededRandomFloat(), r2 = seededRandomFloat(), r3 = seededRandomFloat();
                const float angle = (float) (r1 * turn * 3.141592653589793 - 3.141592653589793);
                const int nx = x + (int) std::floor (std::sin (angle) * (r2 * d * 2.0f - d));
                const int ny = y + (int) std::floor ((r3 * d * 2.0f - d) * std::cos (angle));
                if (nx >= 0 && ny >= 0 && nx < w && ny < h)
                    values[(size_t) (ny * w + nx)] = values[(size_t) (y * w + x)];
            }
        return values;
    };
    std::vector<uint32_t> pixels, bytes;
    for (int i = 0; i < w * h; ++i)
    {
        pixels.push_back (pixelWord (*image, i % w, i / w));
        bytes.push_back (mask.data[i]);
    }
    for (float d : { 0.0f, 2.5f })
    {
        SxImageRgbaBytes scattered (*image);
        scatterPixelsRgba (scattered, d, 11);
        SxImageAlphaByte scatteredMask (mask);
        scatterPixelsMask (scatteredMask, d, 11);
        // The RGBA scatter is replayed with turn 1.0 and the mask scatter with 2.0.
        const auto expectedPixels = reference (pixels, 1.0, d), expectedBytes = reference (bytes, 2.0, d);
        for (int i = 0; i < w * h; ++i)
        {
            EXPECT_EQ (pixelWord (scattered, i % w, i / w), expectedPixels[(size_t) i]) << d;
            EXPECT_EQ (scatteredMask.data[i], expectedBytes[(size_t) i]) << d;
        }
        // With d of 0 every offset is 0, so no pixel moves.
        if (d == 0.0f)
        {
            EXPECT_EQ (bytesOf (scattered), bytesOf (*image));
        }
    }
}

TEST (OilPaint, ThresholdAgainstAMap)
{
    SxImageRgbaBytes source (2, 1), destination (2, 1);
    storePixel (source.getPixels(), packed (40, 0, 100, 255));
    storePixel (source.getPixels() + 4, packed (90, 101, 100, 99));
    SxImageAlphaByte zeros (1, 1), hundreds (2, 1);
    std::fill (hundreds.data, hundreds.data + 2, (uint8_t) 100);
    // The call returns a reference to source. The 1 x 1 zero map is clamped across the two-pixel
    // row. Channels above the map value become 255 and the others 0, while alpha is copied.
    EXPECT_EQ (&thresholdChannelsByMap (source, destination, zeros), &source);
    EXPECT_EQ (pixelWord (destination, 0, 0), packed (40, 0, 255, 255));
    EXPECT_EQ (pixelWord (destination, 1, 0), packed (90, 255, 255, 255)) << "the map is clamped at its edge";
    thresholdChannelsByMap (source, destination, hundreds);
    // Against 100, a channel of 101 becomes 255, while 100 and 99 become 0.
    EXPECT_EQ (pixelWord (destination, 1, 0), packed (90, 255, 0, 0));
}
