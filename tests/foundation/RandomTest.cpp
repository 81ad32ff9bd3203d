/*
 * Checks the random helpers against fixed expectations: sxRand must follow a multiply-add formula
 * replayed locally and keep its state per thread, hashRandom must depend only on its arguments,
 * seeded draws must repeat, the lattice tables must be permutations feeding latticeHash, and
 * ValueNoise must build its octave tables and stay within [0, 1].
 */
#include "foundation/Random.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <thread>

namespace
{
    // Replays the generator in 32-bit unsigned arithmetic, which wraps modulo 2^32, keeping bits
    // 16 to 30 of the state, so each draw lies in 0..32767.
    std::vector<int> firstDraws (uint32_t seed, int count)
    {
        uint32_t state = seed;
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
        {
            state = state * 214013u + 2531011u;
            // For seed 1 the state becomes 1 x 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41,
            // the draw the test below expects.
            out.push_back ((int) ((state >> 16) & 0x7FFF));
        }
        return out;
    }
}

TEST (Random, CLibraryGeneratorFollowsItsFormula)
{
    for (uint32_t seed : { 1u, 12345u })
    {
        sxSrand (seed);
        for (int expected : firstDraws (seed, 5))
            EXPECT_EQ (sxRand(), expected);
    }
    sxSrand (1);
    EXPECT_EQ (sxRand(), 41); // the well-known first draw after seeding with 1
}

TEST (Random, CLibraryGeneratorIsPerThread)
{
    sxSrand (12345);
    int other = -1;
    std::thread t ([&] { other = sxRand(); }); // a new thread starts unseeded, at 1
    t.join();
    EXPECT_EQ (other, 41);
    // The other thread's draw leaves this thread's state alone, so its first draw still follows
    // seed 12345.
    EXPECT_EQ (sxRand(), firstDraws (12345, 1)[0]);
}

TEST (Random, HashRandomIsRepeatable)
{
    const float a = hashRandom (17, 99);
    // Reseeding and drawing in between must not change hashRandom's result for the same arguments.
    setRandomSeed (5);
    seededRandomFloat();
    randomFloat();
    EXPECT_EQ (hashRandom (17, 99), a);
    EXPECT_NE (hashRandom (18, 99), a);
    EXPECT_GE (a, 0.0f);
    EXPECT_LE (a, 1.0f);
}

TEST (Random, SeededDrawsRepeatAndStayBelowOne)
{
    setRandomSeed (42);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i)
        first.push_back (seededRandomFloat());
    setRandomSeed (42);
    for (float v : first)
    {
        const float again = seededRandomFloat();
        EXPECT_EQ (again, v);
        EXPECT_LT (again, 1.0f);
    }
}

TEST (Random, LatticeTablesArePermutationsAndHashMasks)
{
    for (const uint8_t* table : { lattice::A, lattice::B, lattice::C, lattice::D })
    {
        // A sorted permutation of 0..255 reads 0, 1, ..., 255, so each table holds every byte
        // value exactly once.
        std::vector<int> sorted (table, table + 256);
        std::sort (sorted.begin(), sorted.end());
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (sorted[i], i);
    }
    EXPECT_EQ (lattice::A[0], 211);
    EXPECT_EQ (lattice::D[7], 66);
    EXPECT_EQ (latticeHash (0, 0), lattice::D[lattice::C[0]] * 256 + lattice::B[lattice::A[0]]);
    // The hash of (x, y) must equal that of (x ^ y, 0), and bits of x above the lowest 16 must not
    // change it.
    EXPECT_EQ (latticeHash (0x1234, 0x00FF), latticeHash (0x1234 ^ 0x00FF, 0));
    EXPECT_EQ (latticeHash (0x71234, 0), latticeHash (0x1234, 0));
    const int negative = latticeHash (-5, -70000); // masked, never outside the tables
    EXPECT_GE (negative, 0);
    EXPECT_LE (negative, 65535);
}

TEST (Random, ValueNoiseOctaves)
{
    ValueNoise noise (3);
    const int periods[] = { 10, 19, 37, 72 };
    // Each octave weighs half the one before, scaled so the four sum to 1: 8 + 4 + 2 + 1 = 15.
    const float amplitudes[] = { 8 / 15.f, 4 / 15.f, 2 / 15.f, 1 / 15.f };
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ (noise.periods[j], periods[j]);
        EXPECT_FLOAT_EQ (noise.frequencies[j], periods[j] / 10.0f);
        EXPECT_FLOAT_EQ (noise.amplitudes[j], amplitudes[j]);
    }

    noise.setWavelength (1);
    EXPECT_EQ (noise.periods[0], 2);
    EXPECT_FLOAT_EQ (noise.frequencies[0], 1.0f);

    ValueNoise flat (3);
    flat.setPersistence (1);
    for (int j = 0; j < 4; ++j)
        EXPECT_FLOAT_EQ (flat.amplitudes[j], 0.25f);

    // With no octaves nothing is summed, so the value is 0.
    flat.setOctaves (0);
    EXPECT_EQ (flat.evaluate (3, 4), 0.0f);
}

TEST (Random, ValueNoiseRangeAndRepeatability)
{
    ValueNoise a (7), b (7), c (8);
    float minV = 1, maxV = 0;
    bool differs = false;
    for (int y = -40; y < 40; ++y)
        for (int x = -40; x < 40; ++x)
        {
            const float v = a.evaluate (x * 0.37f, y * 0.53f);
            ASSERT_GE (v, 0.0f);
            ASSERT_LE (v, 1.0f);
            EXPECT_EQ (v, b.evaluate (x * 0.37f, y * 0.53f));
            // A noise built from 8 must differ from one built from 7 at some grid point, while the
            // two built from 7 agree everywhere.
            differs |= v != c.evaluate (x * 0.37f, y * 0.53f);
            minV = std::min (minV, v);
            maxV = std::max (maxV, v);
            const float t = a.evaluateTurbulence (x * 0.37f, y * 0.53f);
            ASSERT_GE (t, 0.0f);
            ASSERT_LE (t, 1.0001f);
        }
    EXPECT_TRUE (differs);
    EXPECT_GT (maxV - minV, 0.3f); // real variation, not a constant
    EXPECT_EQ (a.evaluateWarped (1, 2, 3), 0.0f);
    const float v1 = a.evaluate1D (12.5f);
    EXPECT_GE (v1, 0.0f);
    EXPECT_LE (v1, 1.0f);
}
