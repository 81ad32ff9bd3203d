/*
 * Checks the median filter against the brute-force median of MedianReference.h, which sorts each
 * edge-clamped (2r + 1)^2 window, for both RGBA images and single-byte masks. The other cases
 * compare variants with the plain filter: stripe splits under a memory budget, in-place calls,
 * threaded calls and radius limiting. Any variant that differs from the direct filter shows up as
 * a byte mismatch.
 */
#include "BlendTestFixtures.h"
#include "tests/support/TestImages.h"
#include "MedianReference.h"
#include "filters/MedianFilter.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using namespace blendfixtures;
using testimages::bytesOf;
using medianreference::bruteForceMedian;

namespace
{
    /** Noise with a few flat patches, so medians land in many coarse bins and on ties. */
    std::unique_ptr<SxImageRgbaBytes> makeTestImage (int w, int h, uint32_t seed)
    {
        auto image = makeNoiseImage (w, h, seed);
        for (int y = h / 3; y < h / 2; ++y)
            for (int x = w / 4; x < w / 2; ++x)
                storePixel (image->getRowPointer (y) + (size_t) x * 4u, packed (200, 17, 128, 240));
        return image;
    }
}

TEST (MedianFilter, ColourAndMaskMatchABruteForceMedianForSeveralRadii)
{
    for (int r : { 1, 2, 3, 6 })
    {
        // The radius doubles as the seed, so each radius sees different noise. Masks use a
        // different shape, taller than wide, so width and height cannot be swapped unnoticed.
        auto image = makeTestImage (31, 19, (uint32_t) r);
        SxImageRgbaBytes filtered (31, 19);
        medianFilterRgba (*image, filtered, r);
        EXPECT_EQ (bytesOf (filtered), bruteForceMedian (image->getPixels(), 31, 19, 4, r)) << "radius " << r;

        auto mask = makeNoiseMask (23, 29, (uint32_t) r + 7);
        SxImageAlphaByte filteredMask (23, 29);
        medianFilterMask (*mask, filteredMask, r);
        EXPECT_EQ (bytesOf (filteredMask), bruteForceMedian (mask->data, 23, 29, 1, r)) << "mask radius " << r;
    }
}

TEST (MedianFilter, StripesAgreeWithOneStripe)
{
    // A small budget cuts 80 columns into several overlapping stripes.
    auto image = makeTestImage (80, 15, 3);
    for (int r : { 1, 4 })
    {
        // Both buffers use 320 bytes per row, 80 pixels x 4 channels. The second call's budget of
        // 0x80000 gives the single-stripe reference.
        const int budget = (2 * r + 12) * 544;
        std::vector<uint8_t> striped (image->getByteCount()), whole (image->getByteCount());
        medianFilterStripes (image->getPixels(), striped.data(), 80, 15, 320, 320, r, 4, budget);
        medianFilterStripes (image->getPixels(), whole.data(), 80, 15, 320, 320, r, 4, 0x80000);
        EXPECT_EQ (striped, whole) << "radius " << r;
        EXPECT_EQ (whole, bruteForceMedian (image->getPixels(), 80, 15, 4, r));
    }
}

TEST (MedianFilter, ThreadedInPlaceAndLimitsAgreeWithTheDirectFilter)
{
    auto image = makeTestImage (27, 40, 11);
    for (int r : { 2, 5 })
    {
        SxImageRgbaBytes expected (27, 40);
        medianFilterRgba (*image, expected, r);

        // The copy is passed as both source and destination, so the filter must cope with reading
        // the image it overwrites.
        SxImageRgbaBytes inPlace (*image);
        medianFilterRgba (inPlace, inPlace, r);
        EXPECT_EQ (bytesOf (inPlace), bytesOf (expected)) << "source = destination, radius " << r;

        SxImageRgbaBytes threaded (*image);
        medianFilterRgbaThreaded (threaded, r);
        EXPECT_EQ (bytesOf (threaded), bytesOf (expected)) << "threaded, radius " << r;

        auto mask = makeNoiseMask (33, 26, (uint32_t) r);
        SxImageAlphaByte expectedMask (33, 26);
        medianFilterMask (*mask, expectedMask, r);
        // expectedMask is taken from the mask before the threaded call overwrites that mask in
        // place.
        medianFilterMaskThreaded (*mask, r);
        EXPECT_EQ (bytesOf (*mask), bytesOf (expectedMask)) << "threaded mask, radius " << r;
    }

    // Radius 0 copies; a radius beyond the image or the 16-bit counts is limited.
    SxImageRgbaBytes copy (27, 40);
    medianFilterRgba (*image, copy, 0);
    EXPECT_EQ (bytesOf (copy), bytesOf (*image));
    // 127 gives a 255 x 255 window of 65025 pixels, the largest odd square under 65536. 13 gives a
    // 27-pixel window, exactly the width. A negative radius becomes 0.
    EXPECT_EQ (limitMedianRadius (500, 1000, 1000), 127);
    EXPECT_EQ (limitMedianRadius (50, 27, 40), 13);
    EXPECT_EQ (limitMedianRadius (-3, 27, 40), 0);
    SxImageRgbaBytes huge (27, 40), limited (27, 40);
    // Radius 50 must give the same bytes as 13, the limit for this 27 x 40 image.
    medianFilterRgba (*image, huge, 50);
    medianFilterRgba (*image, limited, 13);
    EXPECT_EQ (bytesOf (huge), bytesOf (limited));

    // A short image is filtered on one band.
    auto shortImage = makeTestImage (12, 3, 5);
    SxImageRgbaBytes shortExpected (12, 3);
    medianFilterRgba (*shortImage, shortExpected, 1);
    medianFilterRgbaThreaded (*shortImage, 1);
    EXPECT_EQ (bytesOf (*shortImage), bytesOf (shortExpected));
}

TEST (MedianFilter, BrightPixelVanishesAndUniformStays)
{
    SxImageAlphaByte mask (9, 9);
    // The centre of the 9 x 9 mask is 255 and the rest 0. Every 3 x 3 window holds at most one 255
    // among nine values, so every median is 0.
    mask.data[4 * 9 + 4] = 255;
    medianFilterMask (mask, mask, 1);
    EXPECT_TRUE (std::all_of (mask.data, mask.data + 81, [] (uint8_t v) { return v == 0; }));

    SxImageAlphaByte flat (9, 9);
    std::fill (flat.data, flat.data + 81, (uint8_t) 77);
    // Radius 4 gives a 9 x 9 window that reaches past every edge, and the clamped edge pixels are
    // still 77.
    medianFilterMask (flat, flat, 4);
    EXPECT_TRUE (std::all_of (flat.data, flat.data + 81, [] (uint8_t v) { return v == 77; }));
}
