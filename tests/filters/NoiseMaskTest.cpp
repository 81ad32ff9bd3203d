/*
 * Checks the mask generators. Value-noise fills must repeat for a seed, change with it, and spread
 * around mid-grey, and degenerate cell sizes must give a flat result. Edge roughening may only
 * turn opaque pixels transparent, and the difference of Gaussians must be zero on flat input and
 * stretched to the top on a step. statsOf and sameBytes supply the measures the tests compare.
 */
#include "filters/NoiseMask.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>

namespace
{
    // low and high start at opposite ends of the byte range, so the first pixel replaces both.
    struct Stats { double mean = 0, deviation = 0; int low = 255, high = 0; };

    // Two passes: first the mean, then the population standard deviation about it, divided by n
    // rather than n - 1.
    Stats statsOf (const SxImageAlphaByte& mask)
    {
        Stats s;
        const double n = (double) mask.getByteCount();
        for (uint64_t i = 0; i < mask.getByteCount(); ++i)
        {
            s.mean += mask.data[i];
            s.low = std::min (s.low, (int) mask.data[i]);
            s.high = std::max (s.high, (int) mask.data[i]);
        }
        s.mean /= n;
        for (uint64_t i = 0; i < mask.getByteCount(); ++i)
            s.deviation += (mask.data[i] - s.mean) * (mask.data[i] - s.mean);
        s.deviation = std::sqrt (s.deviation / n);
        return s;
    }

    bool sameBytes (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
    {
        // Sizes are compared first, so memcmp runs only when both masks hold the same number of
        // bytes.
        return a.getByteCount() == b.getByteCount() && std::memcmp (a.data, b.data, (size_t) a.getByteCount()) == 0;
    }
}

TEST (NoiseMask, RepeatableSpreadAroundTheMiddle)
{
    struct Case
    {
        const char* name;
        // std::function lets capture-free lambdas with different extra arguments share one
        // signature taking a mask and a seed.
        std::function<void (SxImageAlphaByte&, int seed)> fill;
    };
    const Case cases[] = {
        { "valueNoiseMask", [] (SxImageAlphaByte& m, int seed) { valueNoiseMask (m, 45.0f, 1.0f, seed); } },
        { "valueNoiseMask fine", [] (SxImageAlphaByte& m, int seed) { valueNoiseMask (m, 15.0f, 0.5f, seed); } },
        { "fillMaskWithValueNoise", [] (SxImageAlphaByte& m, int seed) { fillMaskWithValueNoise (m, seed, 1.0f, 10.0f, 4.0f, 0.5f); } },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte first (120, 90), again (120, 90), other (120, 90);
        c.fill (first, 7);
        c.fill (again, 7);
        // Seed 8 must change at least one byte compared with seed 7.
        c.fill (other, 8);
        EXPECT_TRUE (sameBytes (first, again)) << c.name;
        EXPECT_FALSE (sameBytes (first, other)) << c.name;

        // Fractal value noise averages near the middle of its range, with visible spread
        // and without piling up at the ends.
        const Stats s = statsOf (first);
        EXPECT_GT (s.mean, 90.0) << c.name;
        EXPECT_LT (s.mean, 165.0) << c.name;
        EXPECT_GT (s.deviation, 8.0) << c.name;
        // Strict bounds: a mask that reaches 0 or 255 anywhere fails, which would show clipping.
        EXPECT_GT (s.low, 0) << c.name;
        EXPECT_LT (s.high, 255) << c.name;
    }
}

TEST (NoiseMask, DegenerateCellsAndWideMasks)
{
    // A cell of 0 (size or scale 0) or a negative one is neutral grey, never a division by zero.
    for (const float size : { 0.0f, -4.0f })
    {
        SxImageAlphaByte mask (9, 4);
        valueNoiseMask (mask, size, 1.0f, 3);
        const Stats s = statsOf (mask);
        EXPECT_EQ (s.low, 127);
        EXPECT_EQ (s.high, 127);
    }
    SxImageAlphaByte zoomless (5, 5);
    // With a zoom of 0 the fill is 0 everywhere, not the 127 of the size-0 cases above.
    fillMaskWithValueNoise (zoomless, 3, 0.0f, 10.0f, 4.0f, 1.0f);
    EXPECT_EQ (statsOf (zoomless).high, 0);

    // Wider than a 16-bit counter: the far end is still noise, like the near end.
    SxImageAlphaByte wide (40000, 2);
    valueNoiseMask (wide, 45.0f, 1.0f, 1);
    SxImageAlphaByte farEnd (200, 2);
    // The last 200 columns of each row, from column 39800, are copied into a small mask so their
    // spread can be measured alone.
    for (int y = 0; y < 2; ++y)
        std::memcpy (farEnd.data + y * 200, wide.data + y * 40000 + 39800, 200);
    EXPECT_GT (statsOf (farEnd).deviation, 4.0);
}

TEST (NoiseMask, RoughenedEdgesOnlyLoseOpaquePixels)
{
    SxImageAlphaByte source (40, 30);
    for (int y = 8; y < 22; ++y)
        std::memset (source.data + y * 40 + 10, 255, 20);
    // The block of 255 covers rows 8 to 21 and columns 10 to 29.
    std::memset (source.data, 40, 40); // a grey first row, below 255: never an edge

    // Each call starts from a fresh copy of source, so the result depends only on the amplitude
    // and the seed. The pointer from cloneAlphaImage is handed to a unique_ptr.
    auto roughen = [&] (double amplitude, int seed)
    {
        auto out = std::unique_ptr<SxImageAlphaByte> (cloneAlphaImage (source));
        roughenMaskEdges (source, *out, 4, seed, amplitude);
        return out;
    };

    const auto still = roughen (0.0, 1);
    EXPECT_TRUE (sameBytes (*still, source));

    const auto eaten = roughen (12.0, 1);
    // The same seed and amplitude must repeat exactly.
    EXPECT_TRUE (sameBytes (*eaten, *roughen (12.0, 1)));
    int cleared = 0;
    for (uint64_t i = 0; i < source.getByteCount(); ++i)
    {
        if (eaten->data[i] != source.data[i])
        {
            EXPECT_EQ (source.data[i], 255) << i;
            EXPECT_EQ (eaten->data[i], 0) << i;
            ++cleared;
        }
    }
    EXPECT_GT (cleared, 0);

    // In place equals into a copy.
    SxImageAlphaByte inPlace (source);
    // Source and destination are the same mask here.
    roughenMaskEdges (inPlace, inPlace, 4, 1, 12.0);
    EXPECT_TRUE (sameBytes (inPlace, *eaten));
}

TEST (NoiseMask, DifferenceOfGaussians)
{
    SxImageAlphaByte uniform (16, 12), edges (16, 12);
    std::memset (uniform.data, 90, (size_t) uniform.getByteCount());
    differenceOfGaussiansMask (uniform, edges, 2.0f);
    // A flat input has no edges, so every output byte is 0.
    EXPECT_EQ (statsOf (edges).high, 0);

    SxImageAlphaByte step (16, 12), band (16, 12);
    // The right half, columns 8 to 15, is set to 200 in every row, giving one vertical step.
    for (int y = 0; y < 12; ++y)
        std::memset (step.data + y * 16 + 8, 200, 8);
    differenceOfGaussiansMask (step, band, 1.0f);
    // Stretched so the strongest edge reaches the top; the factor 255 / m is a float, so
    // m * factor may truncate to 254.
    EXPECT_GE (statsOf (band).high, 254);
}
