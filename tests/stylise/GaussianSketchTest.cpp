/*
 * Exercises the Gaussian sketch code: the Deriche coefficients, the ratio quantile offset, and the
 * difference-of-Gaussians sketch and line filters on masks and RGBA images. The checks pin
 * coefficient values for sigma 1 and require uniform inputs to sketch to a single value. In-place
 * calls must equal separate destinations, and the output beside a hard edge is checked, including
 * a refused destination of the wrong size.
 */
#include "MaskFixtures.h"

#include "stylise/sketch/GaussianSketch.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <memory>

using namespace masktest;

TEST (DericheCoefficients, SigmaOneMatchesTheWorkedValues)
{
    double n[5], m[5], d[5], da[5], bn[5], bm[5];
    // Each output array holds 5 entries.
    dericheCoefficients (1.0, n, m, d, da, bn, bm);
    const double expectedN[5] = { 0.398942, 0.192728, 0.032117, 0.000775, 0.0 };
    const double expectedD[5] = { 0.0, -0.123741, 0.020086, -0.004476, 0.000901 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (n[i], expectedN[i], 5.0e-7) << i;
        EXPECT_NEAR (d[i], expectedD[i], 5.0e-7) << i;
        EXPECT_EQ (da[i], d[i]) << i;
        // m[0] is 0, and each later m[i] is n[i] - d[i] * n[0].
        EXPECT_DOUBLE_EQ (m[i], i == 0 ? 0.0 : n[i] - d[i] * n[0]) << i;
    }
    EXPECT_EQ (bn[0], 0.0);
    EXPECT_EQ (bm[0], 0.0);
    // The gain is the numerator sums over 1 plus the denominator terms, and comes out about
    // 1.0002.
    const double gain = (n[0] + n[1] + n[2] + n[3] + n[4] + m[1] + m[2] + m[3] + m[4]) / (1.0 + d[1] + d[2] + d[3] + d[4]);
    EXPECT_NEAR (gain, 1.0002, 5.0e-5);
    EXPECT_NEAR (sigmaForRadius (2.0), 0.6008, 5.0e-5);
}

TEST (DogSketch, RatioQuantileOffsetCases)
{
    struct Case { const char* name; std::vector<uint8_t> a, b; double fraction; bool lower; double expected; };
    const Case cases[] = {
        { "all ratios 1, upper half", { 90, 90, 90, 90 }, { 90, 90, 90, 90 }, 0.5, false, 0.25 },
        { "fraction 0, lower", { 50, 60 }, { 100, 100 }, 0.0, true, 1.0 },
        { "fraction 0, upper", { 90 }, { 90 }, 0.0, false, 0.0 },
        { "nothing counted, lower", { 90, 5 }, { 90, 0 }, 0.25, true, 1.0 },
        { "nothing counted, upper", { 50, 200 }, { 100, 100 }, 0.25, false, 0.0 },   // 2.0 is out of range
        { "first bin beyond a quarter", { 50, 60 }, { 100, 100 }, 0.25, true, 0.25 },
        { "a half is not beyond a half", { 50, 60 }, { 100, 100 }, 0.5, true, 0.15 },
        { "no bin beyond all, lower", { 50, 60 }, { 100, 100 }, 1.0, true, 0.0 },
        { "no bin beyond all, upper", { 90, 100 }, { 90, 80 }, 1.0, false, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ratioQuantileOffset (c.a.data(), c.b.data(), (int) c.a.size(), c.fraction, c.lower), c.expected, 1e-12)
            << c.name;
}

TEST (DogSketch, UniformGreySketchesWhiteAndDarkestBlack)
{
    struct Case { int level; float a; int expected; };
    // Uniform masks give one value everywhere. It is white for most levels, and black for level 0
    // and for level 2 with an a of 3.
    for (const Case c : { Case { 3, 1.0f, 255 }, Case { 100, 5.0f, 255 }, Case { 255, -2.0f, 255 }, Case { 200, 1.0f, 255 },
                          Case { 2, 3.0f, 0 }, Case { 0, 1.0f, 0 } })
    {
        SxImageAlphaByte mask (17, 11), out (17, 11);
        fillMask (mask, (uint8_t) c.level);
        dogSketchMaskFromMask (mask, out, c.a, 0.5f, 0.25f);
        EXPECT_EQ (bytesOf (out), std::vector<uint8_t> (17 * 11, (uint8_t) c.expected)) << c.level << " " << c.a;
    }
    SxImageRgbaBytes image (9, 6), sketch (9, 6);
    testimages::fill (image, 77, 40, 90, 10);   // lightness (90 + 10) / 2 = 50
    dogSketchRgba (image, sketch, 2.0f, 1.0f, 0.25f);
    // Alpha 77 is kept, while the three colour bytes turn white.
    EXPECT_EQ (testimages::pixelOf (sketch, 4, 3), (std::vector<uint8_t> { 77, 255, 255, 255 }));
    SxImageAlphaByte mask (9, 6);
    dogSketchMask (image, mask, 2.0f, 1.0f, 0.25f);
    EXPECT_EQ (bytesOf (mask), std::vector<uint8_t> (54, 255));
}

TEST (DogSketch, InPlaceEqualsSeparateDestination)
{
    std::unique_ptr<SxImageRgbaBytes> image (testimages::makeGradient (23, 19));
    for (int y = 8; y < 19; ++y)   // a dark corner, so both ramps are used
        for (int x = 10; x < 23; ++x)
            storePixel (image->getRowPointer (y) + x * 4, packed (200, 20, 25, 30));
    SxImageRgbaBytes separate (23, 19);
    dogSketchRgba (*image, separate, 3.0f, 0.8f, 0.3f);
    // Writing into the source must give the same bytes as a separate destination, so the result
    // must not depend on pixels already overwritten.
    dogSketchRgba (*image, *image, 3.0f, 0.8f, 0.3f);
    EXPECT_EQ (testimages::bytesOf (*image), testimages::bytesOf (separate));
    // The dark corner and the bright gradient must sketch differently.
    EXPECT_NE (testimages::pixelOf (separate, 12, 9)[1], testimages::pixelOf (separate, 2, 2)[1]);
    EXPECT_EQ (testimages::pixelOf (separate, 12, 9)[0], 200);   // the source's alpha

    SxImageAlphaByte mask (23, 19), out (23, 19);
    for (int i = 0; i < 23 * 19; ++i)
        mask.data[i] = (uint8_t) (i % 23 < 11 ? 200 : 40);
    dogSketchMaskFromMask (mask, out, 3.0f, 0.8f, 0.3f);
    dogSketchMaskFromMask (mask, mask, 3.0f, 0.8f, 0.3f);
    EXPECT_EQ (bytesOf (mask), bytesOf (out));
}

TEST (DogSketch, DarkSideOfAnEdgeTurnsDarkAndLinesFollowIt)
{
    SxImageAlphaByte mask (40, 12), out (40, 12);
    // Columns 0..19 at 200 and 20..39 at 60, over all 12 rows.
    fillBlock (mask, 0, 0, 19, 11, 200);
    fillBlock (mask, 20, 0, 39, 11, 60);
    dogSketchMaskFromMask (mask, out, 4.0f, 1.0f, 0.25f);
    EXPECT_LT (at (out, 21, 6), 30);     // just inside the dark side: towards black
    EXPECT_EQ (at (out, 19, 6), 255);    // the bright side of the edge: white
    EXPECT_EQ (at (out, 5, 6), 255);     // far from the edge: white
    EXPECT_EQ (at (out, 35, 6), 255);

    SxImageAlphaByte lines (40, 12);
    sketchLinesMask (mask, lines, 4.0f);
    EXPECT_GT (at (lines, 21, 6), at (lines, 35, 6));   // the line is set where the sketch darkens
    SxImageAlphaByte wrongSize (5, 5);
    fillMask (wrongSize, 9);
    // With a 5 x 5 destination for a 40 x 12 source, both calls leave every byte at 9.
    sketchLinesMask (mask, wrongSize, 4.0f);
    dogSketchMaskFromMask (mask, wrongSize, 4.0f, 1.0f, 0.25f);
    EXPECT_EQ (bytesOf (wrongSize), std::vector<uint8_t> (25, 9));
}
