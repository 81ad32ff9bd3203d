/*
 * Exercises graph-based segmentation. Covered are the Gaussian smoothing mask, the disjoint-set
 * forest, segmentRgbPlane on flat and banded planes, random and averaged segment colours, the RGBA
 * entry points with and without a palette, and refusal of out-of-range arguments. planeOf builds
 * an RgbPlane of vertical colour bands and rgbAt reads one pixel back, so most checks compare
 * output colours directly.
 */
#include "stylise/segment/GraphSegmentation.h"

#include "foundation/Random.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
    RgbPlane planeOf (int w, int h, std::initializer_list<std::array<uint8_t, 3>> columns)
    {
        // Each listed colour fills one equal band of columns, left to right.
        RgbPlane plane (w, h);
        const std::vector<std::array<uint8_t, 3>> bands (columns);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The band index is x * bands / w. With w = 8 and two bands, columns 0..3 get the
                // first colour and 4..7 the second.
                const auto& c = bands[(size_t) (x * (int) bands.size() / w)];
                std::copy (c.begin(), c.end(), plane.pixel (x, y));
            }
        return plane;
    }

    std::array<uint8_t, 3> rgbAt (const RgbPlane& plane, int x, int y)
    {
        const uint8_t* p = plane.pixel (x, y);
        return { p[0], p[1], p[2] };
    }
}

TEST (GraphSegmentation, GaussianMaskTapsAndNormalisation)
{
    struct Case { float sigma; size_t taps; };
    for (const Case c : { Case { 0.5f, 3 }, Case { 1.0f, 5 }, Case { 0.001f, 2 }, Case { 2.2f, 10 } })
    {
        auto mask = makeGaussianMask (c.sigma);
        ASSERT_EQ (mask.size(), c.taps) << c.sigma;
        // Sigma is floored at 0.01 in the expected weights, so a tiny sigma still gives finite
        // values.
        const float s = std::max (c.sigma, 0.01f);
        // Taps are one-sided: tap i holds exp(-i² / 2s²), so tap 0 is 1.
        for (size_t i = 0; i < mask.size(); ++i)
            EXPECT_NEAR (mask[i], std::exp (-0.5 * (i / s) * (i / s)), 1e-6);
        normalizeMask (mask);
        // The sum counts tap 0 once and every later tap twice, once for the mirrored side.
        double sum = mask[0];
        for (size_t i = 1; i < mask.size(); ++i)
            sum += 2.0 * mask[i];
        EXPECT_NEAR (sum, 1.0, 1e-6);
    }
}

TEST (GraphSegmentation, ForestJoinsByRankAndCountsSets)
{
    DisjointSetForest forest (5);
    forest.join (0, 1);             // equal ranks: 0 hangs under 1, which gains a rank
    EXPECT_EQ (forest.find (0), 1);
    forest.join (1, 2);             // rank 1 > rank 0: 2 hangs under 1
    EXPECT_EQ (forest.find (2), 1);
    // The set rooted at 1 now holds 0, 1 and 2.
    EXPECT_EQ (forest.size (1), 3);
    forest.join (3, 1);
    EXPECT_EQ (forest.find (3), 1);
    // What remains is {0, 1, 2, 3} and {4}.
    EXPECT_EQ (forest.numSets(), 2);
    EXPECT_EQ (forest.find (4), 4);
}

TEST (GraphSegmentation, FlatImagesAndTinyImages)
{
    struct Case { int w, h; };
    // A flat plane of any size, down to one pixel, gives one segment and comes back unchanged.
    for (const Case c : { Case { 1, 1 }, Case { 7, 5 }, Case { 1, 6 } })
    {
        const RgbPlane plane = planeOf (c.w, c.h, { { 30, 60, 90 } });
        int segments = 0;
        const auto out = segmentRgbPlane (plane, 0.8f, 300.0f, 5, segments, false);
        EXPECT_EQ (segments, 1);
        EXPECT_EQ (out->data, plane.data);
    }
}

TEST (GraphSegmentation, TwoFlatHalvesGiveTwoSegmentsWithTheirExactColours)
{
    const RgbPlane plane = planeOf (8, 4, { { 10, 20, 30 }, { 200, 100, 50 } });
    int segments = 0;
    // With a minimum size of 1 the halves stay apart, and each keeps its exact colour.
    const auto out = segmentRgbPlane (plane, 0.5f, 1000.0f, 1, segments, false);
    EXPECT_EQ (segments, 2);
    EXPECT_EQ (out->data, plane.data);

    // A minimum size above a half's size merges them into one region of the integer averages.
    const auto merged = segmentRgbPlane (plane, 0.5f, 1000.0f, 17, segments, false);
    EXPECT_EQ (segments, 1);
    EXPECT_EQ (rgbAt (*merged, 0, 0), (std::array<uint8_t, 3> { 105, 60, 40 }));
}

TEST (GraphSegmentation, AveragesUseIntegerDivision)
{
    RgbPlane plane (2, 1);
    plane.pixel (0, 0)[0] = 10;
    plane.pixel (1, 0)[0] = 11;
    plane.pixel (1, 0)[2] = 3;
    int segments = 0;
    const auto out = segmentRgbPlane (plane, 0.5f, 1000.0f, 1, segments, false);
    EXPECT_EQ (segments, 1);
    // The averages truncate: (10 + 11) / 2 = 10 and (0 + 3) / 2 = 1.
    EXPECT_EQ (rgbAt (*out, 0, 0), (std::array<uint8_t, 3> { 10, 0, 1 }));
    EXPECT_EQ (rgbAt (*out, 1, 0), (std::array<uint8_t, 3> { 10, 0, 1 }));
}

TEST (GraphSegmentation, RandomColouringDrawsThreeValuesPerPixel)
{
    const RgbPlane plane = planeOf (8, 4, { { 10, 20, 30 }, { 200, 100, 50 } });
    // The segmentation runs from seed 77, then the next random value is read. Replaying 32
    // randomColor calls, one per pixel of the 8 x 4 plane, from the same seed must reach that same
    // value.
    sxSrand (77);
    int segments = 0;
    const auto out = segmentRgbPlane (plane, 0.5f, 1000.0f, 1, segments, true);
    const int next = sxRand();

    sxSrand (77);
    std::vector<std::array<uint8_t, 3>> colours (32);
    for (auto& c : colours)
        randomColor (c.data());
    EXPECT_EQ (sxRand(), next);

    // Every pixel carries the colour drawn for some vertex, one per half.
    std::set<std::array<uint8_t, 3>> used;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            used.insert (rgbAt (*out, x, y));
            // Each pixel matches its half's pixel in row 0, column 0 or 7.
            EXPECT_EQ (rgbAt (*out, x, y), rgbAt (*out, x < 4 ? 0 : 7, 0));
            // Each colour must be one of the 32 drawn.
            EXPECT_NE (std::find (colours.begin(), colours.end(), rgbAt (*out, x, y)), colours.end());
        }
    EXPECT_EQ (used.size(), 2u);
}

TEST (GraphSegmentation, ImageEntriesKeepAlphaAndPaletteColours)
{
    auto image = std::unique_ptr<SxImageRgbaBytes> (testimages::makeGradient (9, 7));
    uint8_t half[4] = { 40, 1, 2, 3 };
    image->setPixelBytes (half, 4, 4);
    const auto before = testimages::bytesOf (*image);

    // An empty palette is refused and the image stays.
    EXPECT_FALSE (segmentImageGraphPalette (*image, 0.5f, 100.0f, 3.0f, {}));
    EXPECT_EQ (testimages::bytesOf (*image), before);

    const std::vector<uint32_t> palette = { 0xFF0A1400u | 0xFFu, 0x32C8640Au };
    setRandomSeed (5);
    ASSERT_TRUE (segmentImageGraphPalette (*image, 0.5f, 100.0f, 3.9f, palette));
    const auto after = testimages::bytesOf (*image);
    for (size_t i = 0; i < after.size(); i += 4)
    {
        EXPECT_EQ (after[i], before[i]);
        // The low byte of the loaded value is dropped, so only the other three bytes take part in
        // the palette comparison. Alpha is checked on its own just above.
        const uint32_t rgb = loadPixel (&after[i]) & 0xFFFFFF00u;
        EXPECT_TRUE (rgb == (palette[0] & 0xFFFFFF00u) || rgb == (palette[1] & 0xFFFFFF00u)) << std::hex << rgb;
    }

    SxImageRgbaBytes flat (5, 5);
    testimages::fill (flat, 77, 9, 8, 7);
    // A flat image keeps every byte, alpha included.
    ASSERT_TRUE (segmentImageGraph (flat, 0.5f, 300.0f, 2.0f));
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ (testimages::pixelOf (flat, i % 5, i / 5), (std::vector<uint8_t> { 77, 9, 8, 7 }));
}

TEST (GraphSegmentation, OutOfRangeArgumentsAreRefused)
{
    // A NaN or huge sigma once made the smoothing mask's length overflow and ended the
    // process; sigma must be finite and no larger than the image's longer side (9 here).
    const float nan = std::nanf (""), huge = 1.0e30f, inf = INFINITY;
    struct Case { const char* name; float sigma, k, minimumSize; };
    const Case refused[] = {
        { "NaN sigma", nan, 100.0f, 3.0f },     { "huge sigma", huge, 100.0f, 3.0f },
        { "infinite sigma", inf, 100.0f, 3.0f }, { "sigma beyond the image", 9.5f, 100.0f, 3.0f },
        { "NaN k", 0.5f, nan, 3.0f },           { "NaN minimum size", 0.5f, 100.0f, nan },
    };
    const std::vector<uint32_t> palette = { 0xFF0A1400u };
    for (const auto& c : refused)
    {
        auto image = std::unique_ptr<SxImageRgbaBytes> (testimages::makeGradient (9, 7));
        const auto before = testimages::bytesOf (*image);
        // Both entry points must refuse each case and leave the image unchanged.
        EXPECT_FALSE (segmentImageGraph (*image, c.sigma, c.k, c.minimumSize)) << c.name;
        EXPECT_FALSE (segmentImageGraphPalette (*image, c.sigma, c.k, c.minimumSize, palette)) << c.name;
        EXPECT_EQ (testimages::bytesOf (*image), before) << c.name;
    }
    int segments = -1;
    // The plane call returns nullptr and leaves the segment count untouched.
    EXPECT_EQ (segmentRgbPlane (planeOf (9, 7, { { 1, 2, 3 } }), huge, 100.0f, 3, segments, true), nullptr);
    EXPECT_EQ (segments, -1);

    // The largest sigma still runs; a huge minimum size merges everything into one region,
    // and an image without pixels has nothing to segment.
    auto image = std::unique_ptr<SxImageRgbaBytes> (testimages::makeGradient (9, 7));
    // A sigma of 9 equals the longer side and is still accepted. The huge minimum size merges all
    // 63 pixels into one colour.
    ASSERT_TRUE (segmentImageGraph (*image, 9.0f, 100.0f, huge));
    // Drops the first byte, alpha, so only colour is compared.
    const auto rgbOf = [&] (int i) { auto p = testimages::pixelOf (*image, i % 9, i / 9); p.erase (p.begin()); return p; };
    for (int i = 1; i < 63; ++i)
        EXPECT_EQ (rgbOf (i), rgbOf (0)) << i;
    SxImageRgbaBytes empty;
    // An image without pixels succeeds with nothing to do.
    EXPECT_TRUE (segmentImageGraph (empty, 0.5f, 100.0f, 3.0f));
}
