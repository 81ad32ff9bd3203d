/*
 * Tests bevelMask, which gives each pixel the largest cone-shaped kernel value of the mask's edge
 * pixels within the radius, never less than its own value. Each test compares the result byte for
 * byte with a direct restatement of that rule. In outside mode the rule runs on the inverted mask
 * and the result is inverted back. The tests also cover the multiplied variant, in-place use, bad
 * radii, masks of other sizes, and the row, gray-16, multiply and pointer-rotation helpers.
 */
#include "filters/BevelProfile.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

using testimages::bytesOf;

namespace
{
    /** The bevel straight from its description: edge pixels are set pixels (>= 128) with an
        unset neighbour inside the image; each pixel takes the largest kernel value of the
        edge pixels within r rows and columns, at least its own value. */
    std::vector<uint8_t> bruteForceBevel (const SxImageAlphaByte& mask, int r, bool inside)
    {
        const int w = mask.width, h = mask.height;
        // Outside mode flips this copy so the same inside search applies; the result is flipped
        // back when written out.
        std::vector<uint8_t> work (mask.data, mask.data + w * h);
        if (! inside)
            for (auto& v : work)
                v = (uint8_t) (255 - v);
        auto set = [&] (int x, int y) { return work[(size_t) (y * w + x)] >= 128; };
        auto edge = [&] (int x, int y)
        {
            if (! set (x, y))
                return false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    // Only neighbours within the image count, so the image border alone never
                    // makes a pixel an edge.
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && ! set (nx, ny))
                        return true;
                }
            return false;
        };
        auto kernel = [r] (int dx, int dy)
        {
            // Offsets are measured to the near side of a pixel, so a neighbour at dx 1 counts as
            // 0.5 away. With r 3, dx 1 gives d = 0.25 / 9 and (1 - 1/6) x 255 = 212; dx 2 gives
            // 127; dx 3 gives 42; dx 4 has d over 1 and gives 0.
            const double ex = dx == 0 ? 0.0 : std::abs (dx) - 0.5, ey = dy == 0 ? 0.0 : std::abs (dy) - 0.5;
            const double d = (ex * ex + ey * ey) / (r * r);
            return d < 1.0 ? (int) ((1.0 - std::sqrt (d)) * 255.0) : 0;
        };
        std::vector<uint8_t> out ((size_t) (w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Starting from the pixel's own value means that, inside, the result is never
                // below the source.
                int best = work[(size_t) (y * w + x)];
                for (int ey = std::max (0, y - r); ey <= std::min (h - 1, y + r); ++ey)
                    for (int ex = std::max (0, x - r); ex <= std::min (w - 1, x + r); ++ex)
                        if (edge (ex, ey))
                            best = std::max (best, kernel (ex - x, ey - y));
                out[(size_t) (y * w + x)] = (uint8_t) (inside ? best : 255 - best);
            }
        return out;
    }
}

TEST (BevelProfile, SinglePixelShowsTheKernel)
{
    SxImageAlphaByte mask (9, 9), out (9, 9);
    mask.data[4 * 9 + 4] = 255;
    // A lone set pixel is its own edge, so each pixel of its row gets the kernel for its offset
    // from it.
    bevelMask (mask, out, 3, true);
    const int row[] = { 0, 42, 127, 212, 255, 212, 127, 42, 0 };
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ (out.data[4 * 9 + x], row[x]) << x;
    EXPECT_EQ (out.data[3 * 9 + 3], 194) << "diagonal: (1 - sqrt(0.5) / 3) x 255";
    EXPECT_EQ (bytesOf (mask)[4 * 9 + 4], 255) << "the source is left as it was";
}

TEST (BevelProfile, SquareMasksAgainstTheDescription)
{
    SxImageAlphaByte mask (14, 12);
    for (int y = 3; y < 9; ++y)
        for (int x = 4; x < 11; ++x)
            mask.data[y * 14 + x] = 255;
    mask.data[0] = 200;   // a set pixel in the corner: the border is not an edge
    for (bool inside : { true, false })
        for (int r : { 1, 2, 4 })
        {
            SxImageAlphaByte out (14, 12);
            bevelMask (mask, out, r, inside);
            EXPECT_EQ (bytesOf (out), bruteForceBevel (mask, r, inside)) << "inside " << inside << ", radius " << r;

            // The same mask may be both source and destination, with the same result.
            SxImageAlphaByte inPlace (mask);
            bevelMask (inPlace, inPlace, r, inside);
            EXPECT_EQ (bytesOf (inPlace), bytesOf (out));

            SxBevelCallback straight;
            // Passing the base profile must give the same bytes as passing no profile.
            bevelMask (mask, out, r, inside, &straight);
            EXPECT_EQ (bytesOf (out), bruteForceBevel (mask, r, inside)) << "the base profile changes nothing";
        }

    // Multiplied: by the inverted source inside, by the source and inverted outside.
    SxImageAlphaByte plain (14, 12), multiplied (14, 12);
    bevelMask (mask, plain, 2, true);
    bevelMaskMultiplied (mask, multiplied, 2, true);
    for (int i = 0; i < 14 * 12; ++i)
        EXPECT_EQ (multiplied.data[i], (int) ((float) (255 - mask.data[i]) / 255.0f * (float) plain.data[i]));
    bevelMask (mask, plain, 2, false);
    bevelMaskMultiplied (mask, multiplied, 2, false);
    for (int i = 0; i < 14 * 12; ++i)
        EXPECT_EQ (multiplied.data[i], 255 - (int) ((float) mask.data[i] / 255.0f * (float) (255 - plain.data[i])));
}

TEST (BevelProfile, BlobsOfEveryShapeAgainstTheDescription)
{
    // Random blobs on masks from one pixel wide to wider than the radius reaches, radii
    // from 1 to beyond the mask: the streamed rows give what the description gives.
    struct Case { int width, height, radius; uint32_t seed; };
    // The cases include masks one pixel wide, one pixel tall and a single pixel, plus a radius of
    // 20 on an 8 x 6 mask, wider than the mask both ways.
    const Case cases[] = {
        { 1, 9, 2, 1 }, { 9, 1, 3, 2 }, { 1, 1, 1, 3 }, { 17, 13, 1, 4 }, { 17, 13, 3, 5 },
        { 23, 19, 6, 6 }, { 12, 30, 9, 7 }, { 8, 6, 20, 8 }, { 40, 7, 5, 9 },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte mask (c.width, c.height);
        uint32_t state = c.seed;
        for (int i = 0; i < c.width * c.height; ++i)
        {
            state = state * 1664525u + 1013904223u;
            // A linear congruential step gives each case its own reproducible bytes. When the top
            // byte is below 90 the pixel is set (128 to 255); otherwise it is unset (0 to 127).
            mask.data[i] = (state >> 24) < 90 ? (uint8_t) (128 + (state >> 17) % 128) : (uint8_t) ((state >> 17) % 128);
        }
        for (bool inside : { true, false })
        {
            SxImageAlphaByte out (c.width, c.height);
            bevelMask (mask, out, c.radius, inside);
            EXPECT_EQ (bytesOf (out), bruteForceBevel (mask, c.radius, inside))
                << c.width << " x " << c.height << ", radius " << c.radius << ", inside " << inside;
        }
    }
}

TEST (BevelProfile, BadArgumentsCopyOrKeepToTheSharedArea)
{
    SxImageAlphaByte mask (7, 5);
    for (int i = 0; i < 35; ++i)
        mask.data[i] = (uint8_t) (i * 37);

    // A radius of 0 or below copies; a huge one is limited and still gives the description's
    // result (every edge in reach).
    for (int radius : { 0, -5, std::numeric_limits<int>::min() })
    {
        SxImageAlphaByte out (7, 5);
        // Zero, a negative radius and the most negative int all leave the output a plain copy of
        // the source.
        bevelMask (mask, out, radius, true);
        EXPECT_EQ (bytesOf (out), bytesOf (mask)) << radius;
    }
    SxImageAlphaByte huge (7, 5);
    bevelMask (mask, huge, std::numeric_limits<int>::max(), true);
    // At r 4096 every nonzero offset in a 7 x 5 mask gives 255 times 1 minus at most about 0.0016,
    // truncated to 254, and an edge pixel itself gives 255. A larger radius truncates to the same
    // bytes.
    EXPECT_EQ (bytesOf (huge), bruteForceBevel (mask, 4096, true));

    // Masks of other sizes: only the area both share is written.
    SxImageAlphaByte larger (9, 8);
    std::fill (larger.data, larger.data + 72, (uint8_t) 77);
    bevelMask (mask, larger, 2, false);
    // Index 8 is column 8 of row 0 and 7 * 9 is row 7, both beyond the 7 x 5 source, so they keep
    // 77.
    EXPECT_EQ (larger.data[8], 77);
    EXPECT_EQ (larger.data[7 * 9], 77);
    SxImageAlphaByte smaller (3, 2), none (0, 0);
    // The smaller and empty masks carry no expectation; these calls only have to return.
    bevelMask (mask, smaller, 2, true);
    bevelMaskMultiplied (mask, smaller, 2, false);
    bevelMask (none, smaller, 2, true);
    bevelMask (mask, none, 2, true);
}

TEST (BevelProfile, EmptyMasksRadiusZeroAndHelpers)
{
    SxImageAlphaByte empty (6, 5), out (6, 5);
    for (bool inside : { true, false })
    {
        std::fill (out.data, out.data + 30, (uint8_t) 9);
        bevelMask (empty, out, 3, inside);
        // An empty mask has no edges either way. Inside, every pixel stays 0. Outside, the
        // inverted mask is all set with no unset neighbour, so each 255 flips back to 0,
        // overwriting the 9s.
        EXPECT_EQ (bytesOf (out), std::vector<uint8_t> (30, 0)) << inside;
    }
    SxImageAlphaByte some (6, 5);
    some.data[7] = 99;
    // Radius 0 copies in outside mode as well.
    bevelMask (some, out, 0, false);
    EXPECT_EQ (bytesOf (out), bytesOf (some));

    const uint8_t full[3] = { 255, 255, 255 }, none[3] = {}, centre[3] = { 0, 255, 0 };
    uint8_t edges[3];
    findMaskEdgesRow (edges, full, full, full, 3);
    EXPECT_EQ (std::vector<uint8_t> (edges, edges + 3), (std::vector<uint8_t> { 0, 0, 0 }));
    // Only the set centre has an unset neighbour; the other pixels are unset and so are never
    // edges.
    findMaskEdgesRow (edges, none, centre, none, 3);
    EXPECT_EQ (std::vector<uint8_t> (edges, edges + 3), (std::vector<uint8_t> { 0, 255, 0 }));
    findMaskEdgesRow (edges, full, full, none, 1);
    EXPECT_EQ (edges[0], 255) << "one column: only above and below";

    Gray16Map map (2, 1);
    SxImageAlphaByte pair (2, 1);
    pair.data[1] = 255;
    maskToGray16 (map, pair);
    EXPECT_EQ (map.samples[0], 255);
    EXPECT_EQ (map.samples[1], 65535);

    SxImageAlphaByte halves (2, 1), other (2, 1);
    std::fill (halves.data, halves.data + 2, (uint8_t) 200);
    other.data[0] = 128;
    other.data[1] = 255;
    multiplyMask (halves, other);
    // Each byte is scaled by the other byte over 255 and truncated: 200 x 128 / 255 = 100.4 gives
    // 100, while 255 leaves 200 unchanged.
    EXPECT_EQ (halves.data[0], 100);
    EXPECT_EQ (halves.data[1], 200);

    uint8_t a = 1, b = 2, c = 3;
    uint8_t* rows[3] = { &a, &b, &c };
    // Each pointer moves up one place and the first goes to the end, so a, b, c becomes b, c, a.
    rotateRowPointers (rows, 3);
    EXPECT_EQ (rows[0], &b);
    EXPECT_EQ (rows[2], &a);
}
