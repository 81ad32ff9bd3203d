/*
 * Tests film grain on images and masks. Each channel except byte 0 moves by (mask byte - 127) x
 * amount in float, truncated and limited to 0..255. The mask is read with its own width and only
 * where it covers the image; without a mask, a noise mask is made from a size and seed, so the
 * result repeats. makeFilmGrainMask and grainPixelRgb are traced on a few bytes.
 */
#include "filters/FilmGrain.h"
#include "BlendTestFixtures.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>

TEST (FilmGrain, MaskIsIndexedWithItsOwnWidth)
{
    // A mask wider and taller than the image: pixel (x, y) takes mask byte y * 7 + x.
    const auto original = blendfixtures::makeNoiseImage (4, 3, 2);
    const auto mask = blendfixtures::makeNoiseMask (7, 5, 3);
    SxImageRgbaBytes image (*original);
    addFilmGrain (image, mask.get(), 0.0f, 1.0f, 0, 0.75f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t before[4], after[4];
            original->getPixel (before, x, y);
            image.getPixel (after, x, y);
            // Worked: mask byte 200 at amount 0.75 gives 73 x 0.75 = 54.75, so a channel of 100
            // becomes int (154.75) = 154.
            const float n = (float) (mask->data[y * 7 + x] - 127) * 0.75f;
            EXPECT_EQ (after[0], before[0]);
            for (int c = 1; c < 4; ++c)
                EXPECT_EQ (after[c], (uint8_t) std::clamp ((int) ((float) before[c] + n), 0, 255)) << x << ", " << y;
        }
}

// Every mask byte against every channel value, in rows long enough for the wide paths:
// each channel moves by (mask - 127) x amount in float, truncated and limited.
TEST (FilmGrain, EveryMaskByteAndChannelValueFollowsTheFormula)
{
    SxImageRgbaBytes original (256, 256);
    SxImageAlphaByte mask (256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            // Bytes 1 and 2 run through every value with y, and the mask x x 13 + y, with 13 odd,
            // takes every byte along each row, so every pairing of mask byte and channel value
            // occurs.
            const uint8_t bytes[4] = { (uint8_t) x, (uint8_t) y, (uint8_t) (255 - y), (uint8_t) (y * 7 + x) };
            original.setPixelBytes (bytes, x, y);
            mask.data[y * 256 + x] = (uint8_t) (x * 13 + y);
        }
    // The fractional amounts make truncation matter, and at 2.6 most offsets pass the limits.
    for (const float amount : { 0.05f, 0.0137f, 0.75f, 1.0f, 1.275f, 2.6f })
    {
        SxImageRgbaBytes image (original);
        addFilmGrain (image, &mask, 0.0f, 1.0f, 0, amount);
        // Failures are counted rather than asserted per pixel, so a wrong formula gives one
        // message per amount.
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
            {
                uint8_t before[4], after[4];
                original.getPixel (before, x, y);
                image.getPixel (after, x, y);
                const float n = (float) (mask.data[y * 256 + x] - 127) * amount;
                wrong += after[0] != before[0] ? 1 : 0;
                for (int c = 1; c < 4; ++c)
                    wrong += after[c] != (uint8_t) std::clamp ((int) ((float) before[c] + n), 0, 255) ? 1 : 0;
            }
        EXPECT_EQ (wrong, 0) << amount;
    }
}

TEST (FilmGrain, SmallerMaskGrainsOnlyItsOwnArea)
{
    const auto original = blendfixtures::makeNoiseImage (5, 4, 6);
    SxImageAlphaByte mask (3, 2);
    // Every byte 255 adds 128 to each colour channel of the covered 3 x 2 corner, so a covered
    // pixel stays equal only if its three colour bytes already are 255.
    std::memset (mask.data, 255, 6);
    SxImageRgbaBytes image (*original);
    addFilmGrain (image, &mask, 0.0f, 1.0f, 0, 1.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const bool covered = x < 3 && y < 2;
            const uint32_t before = blendfixtures::pixelWord (*original, x, y);
            const uint32_t after = blendfixtures::pixelWord (image, x, y);
            EXPECT_EQ (before == after, ! covered || (before >> 8) == 0xFFFFFFu) << x << ", " << y;
        }
}

TEST (FilmGrain, OwnNoiseMaskIsRepeatable)
{
    const auto original = blendfixtures::makeNoiseImage (40, 30, 8);
    SxImageRgbaBytes first (*original), second (*original), otherSeed (*original);
    // No mask: the noise comes from size 30 and seed 5, so the same seed must repeat exactly and
    // seed 6 must differ.
    addFilmGrain (first, nullptr, 30.0f, 1.0f, 5, 1.0f);
    addFilmGrain (second, nullptr, 30.0f, 1.0f, 5, 1.0f);
    addFilmGrain (otherSeed, nullptr, 30.0f, 1.0f, 6, 1.0f);
    const size_t bytes = (size_t) original->getByteCount();
    EXPECT_EQ (0, std::memcmp (first.getPixels(), second.getPixels(), bytes));
    EXPECT_NE (0, std::memcmp (first.getPixels(), original->getPixels(), bytes));
    EXPECT_NE (0, std::memcmp (first.getPixels(), otherSeed.getPixels(), bytes));

    // Size 0 gives a cell of 0: no noise, so no grain (and no division by zero).
    SxImageRgbaBytes flat (*original);
    addFilmGrain (flat, nullptr, 0.0f, 1.0f, 5, 1.0f);
    EXPECT_EQ (0, std::memcmp (flat.getPixels(), original->getPixels(), bytes));
}

TEST (FilmGrain, GrainOnMasks)
{
    SxImageAlphaByte mask (3, 1), grain (3, 1);
    const uint8_t values[3] = { 0, 100, 250 }, noise[3] = { 255, 27, 200 };
    std::memcpy (mask.data, values, 3);
    std::memcpy (grain.data, noise, 3);
    // Each byte mixes the grained value g with the original half and half, rounded: byte 0 takes 0
    // + 128 = 128 and gives (128 x 128 + 127) >> 8 = 64; byte 2 limits 250 + 73 to 255 and gives
    // (255 x 128 + 250 x 128 + 127) >> 8 = 252.
    makeFilmGrainMask (mask, &grain, 0.0f, 1.0f, 0, 0.5f);
    for (int i = 0; i < 3; ++i)
    {
        const int g = std::clamp ((noise[i] - 127) + values[i], 0, 255);
        EXPECT_EQ (mask.data[i], (g * 128 + values[i] * 128 + 127) >> 8) << i;
    }

    // The per-channel grain shows with weight amount.
    uint8_t pixel[4] = { 200, 100, 100, 100 };
    // Noise bytes 227, 127 and 27 move bytes 1 to 3 by +50, 0 and -50 at amount 0.5, and byte 0 is
    // untouched.
    grainPixelRgb (pixel, 227, 127, 27, 0.5f);
    EXPECT_EQ (pixel[0], 200);
    EXPECT_EQ (pixel[1], 150);
    EXPECT_EQ (pixel[2], 100);
    EXPECT_EQ (pixel[3], 50);
}
