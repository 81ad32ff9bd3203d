#include "foundation/PixelOps.h"
#include "foundation/Utilities.h"
#include "tests/foundation/PixelOpsTestImages.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

using namespace pixelopstest;

namespace
{
    std::vector<uint8_t> sampled (const SxImageRgbaBytes& image, float x, float y, int mode)
    {
        uint8_t out[4];
        sample (image, out, x, y, mode);
        return { out[0], out[1], out[2], out[3] };
    }

    std::vector<uint8_t> bytesAt (const SxImageRgbaBytes& image, int x, int y)
    {
        return testimages::pixelOf (image, x, y);
    }

    int clampTo (int v, int size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); }

    // Bilinear from the formula: two truncating lerps across, one down.
    std::vector<uint8_t> referenceBilinear (const SxImageRgbaBytes& image, float x, float y)
    {
        const int w = image.getWidth(), h = image.getHeight();
        x = std::min (std::max (x, 0.0f), (float) (w - 1));
        y = std::min (std::max (y, 0.0f), (float) (h - 1));
        const int x0 = (int) x, y0 = (int) y, x1 = x0 < w - 1 ? x0 + 1 : x0, y1 = y0 < h - 1 ? y0 + 1 : y0;
        const float fx = x - x0, fy = y - y0;
        auto lerp = [] (int p, int v, float t) { return std::min (255, std::max (0, (int) ((float) v * t + (float) p * (1.0f - t)))); };
        std::vector<uint8_t> out (4);
        for (int c = 0; c < 4; ++c)
        {
            const int top = lerp (pixel (image, x0, y0)[c], pixel (image, x1, y0)[c], fx);
            const int bottom = lerp (pixel (image, x0, y1)[c], pixel (image, x1, y1)[c], fx);
            out[(size_t) c] = (uint8_t) lerp (top, bottom, fy);
        }
        return out;
    }

    float kernel (float x)
    {
        const float a = std::fabs (x);
        return a < 1 ? 1.5f * a * a * a - 2.5f * a * a + 1 : -0.5f * a * a * a + 2.5f * a * a - 4 * a + 2;
    }

    // Bicubic from the formula, on one channel reader.
    template <typename ByteAt>
    int referenceBicubic (ByteAt byteAt, int w, int h, float x, float y)
    {
        const int ix = (int) x, iy = (int) y;
        const float fx = x - ix, fy = y - iy;
        const float wx[4] = { kernel (fx + 1), kernel (fx), kernel (1 - fx), kernel (2 - fx) };
        const float wy[4] = { kernel (fy + 1), kernel (fy), kernel (1 - fy), kernel (2 - fy) };
        float sum = 0;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                sum += (float) byteAt (clampTo (ix - 1 + i, w), clampTo (iy - 1 + j, h)) * (wx[i] * wy[j]);
        return std::min (255, std::max (0, (int) (sum + 0.5f)));
    }
}

TEST (PixelOpsSampling, HelperFormulas)
{
    for (auto [x, expected] : { std::pair { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 2.0f, 0.0f }, { 0.5f, 0.5625f },
                                { -0.5f, 0.5625f }, { 1.5f, -0.0625f } })
        EXPECT_FLOAT_EQ (bicubicWeight (x), expected) << x;

    uint8_t p[4] = { 0, 100, 255, 10 };
    lerpPixel (p, word (255, 200, 0, 11), 0.5f);
    EXPECT_EQ (loadPixel (p), word (127, 150, 127, 10));   // int(10.5) truncates
}

TEST (PixelOpsSampling, ColourSamplingModes)
{
    const auto image = makePattern (5, 4, 1);

    // At pixel positions every mode returns the pixel itself.
    for (int mode : { 0, 1, 2, 3 })
        for (auto [x, y] : { std::pair { 0, 0 }, { 2, 1 }, { 4, 3 } })
            EXPECT_EQ (sampled (*image, (float) x, (float) y, mode), bytesAt (*image, x, y)) << mode;

    // Positions outside are clamped: the last column is used twice, (-3, -3) is the corner.
    EXPECT_EQ (sampled (*image, -3, -3, 1), bytesAt (*image, 0, 0));
    EXPECT_EQ (sampled (*image, 4.0f, 2.5f, 1), referenceBilinear (*image, 4.0f, 2.5f));
    EXPECT_EQ (sampled (*image, 9.0f, 9.0f, 1), bytesAt (*image, 4, 3));
    EXPECT_EQ (sampled (*image, 1.7f, 2.9f, 0), bytesAt (*image, 1, 2));

    // Bilinear and bicubic on a dense grid of fractions, the edges and outside included.
    for (float y = -0.4f; y < 4.5f; y += 0.13f)
        for (float x = -0.5f; x < 5.5f; x += 0.17f)
        {
            ASSERT_EQ (sampled (*image, x, y, 1), referenceBilinear (*image, x, y)) << x << "," << y;
            const float cx = std::min (std::max (x, 0.0f), 4.0f), cy = std::min (std::max (y, 0.0f), 3.0f);
            const auto bicubic = sampled (*image, x, y, 2);
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ (bicubic[(size_t) c], referenceBicubic ([&] (int i, int j) { return pixel (*image, i, j)[c]; }, 5, 4, cx, cy))
                    << x << "," << y << " channel " << c;
        }

    // Other modes: interpolateCubic along the four rows at fx, then down the results at fy.
    for (auto [x, y] : { std::pair { 0.3f, 0.6f }, { 3.7f, 2.2f }, { 1.5f, 1.5f } })
    {
        const auto cubic = sampled (*image, x, y, 3);
        for (int c = 0; c < 4; ++c)
        {
            auto at = [&] (int i, int j) { return (float) pixel (*image, clampTo (i, 5), clampTo (j, 4))[c]; };
            const int ix = (int) x, iy = (int) y;
            float rows[4];
            for (int j = 0; j < 4; ++j)
                rows[j] = interpolateCubic (x - ix, at (ix - 1, iy - 1 + j), at (ix, iy - 1 + j), at (ix + 1, iy - 1 + j), at (ix + 2, iy - 1 + j));
            const int expected = std::min (255, std::max (0, (int) (interpolateCubic (y - iy, rows[0], rows[1], rows[2], rows[3]) + 0.5f)));
            EXPECT_EQ (cubic[(size_t) c], expected) << x << "," << y << " channel " << c;
        }
    }

    // The cubic mode on a constant image stays constant.
    SxImageRgbaBytes flat (4, 4);
    testimages::fill (flat, 255, 90, 90, 90);
    EXPECT_EQ (sampled (flat, 1.3f, 2.6f, 3), (std::vector<uint8_t> { 255, 90, 90, 90 }));
}

TEST (PixelOpsSampling, MaskSamplingModes)
{
    const auto mask = makeMaskPattern (5, 4, 2);
    auto at = [&] (int x, int y) { return (int) mask->data[y * 5 + x]; };
    uint8_t out = 0;

    EXPECT_EQ (sample (*mask, out, 2.7f, 1.2f, 3), at (2, 1));
    EXPECT_EQ (sample (*mask, out, -2.0f, 9.0f, 3), at (0, 3));
    EXPECT_EQ (sample (*mask, out, 2.0f, 1.0f, 0), at (2, 1));
    EXPECT_EQ (sample (*mask, out, 0.0f, 4.0f, 0), 0);          // index 20 is past the end

    for (auto [x, y] : { std::pair { 0.5f, 0.5f }, { 1.25f, 2.75f }, { 4.0f, 3.0f }, { 3.9f, 0.1f } })
    {
        // 8.8 fixed point from the formula.
        const int x0 = (int) x, y0 = (int) y, x1 = x0 < 4 ? x0 + 1 : x0, y1 = y0 < 3 ? y0 + 1 : y0;
        const int mx = (int) ((x - x0) * 256), my = (int) ((y - y0) * 256);
        const int top = (at (x0, y0) * (256 - mx) + mx * at (x1, y0) + 127) >> 8;
        const int bottom = (at (x0, y1) * (256 - mx) + mx * at (x1, y1) + 127) >> 8;
        EXPECT_EQ (sample (*mask, out, x, y, 1), (top * (256 - my) + my * bottom + 127) >> 8) << x << "," << y;
        EXPECT_EQ (sample (*mask, out, x, y, 2), referenceBicubic (at, 5, 4, x, y)) << x << "," << y;
        EXPECT_EQ (out, sample (*mask, out, x, y, 4));
    }
}

//==============================================================================
TEST (PixelOpsSampling, ScaledCopies)
{
    const auto source = makePattern (6, 5, 3);

    // Equal extents: a plain copy to the destination position.
    SxImageRgbaBytes copy (8, 8);
    drawScaled (copy, *source, { 1, 1, 3, 2 }, { 4, 5, 6, 6 }, 1);
    EXPECT_EQ (bytesAt (copy, 4, 5), bytesAt (*source, 1, 1));
    EXPECT_EQ (bytesAt (copy, 6, 6), bytesAt (*source, 3, 2));
    EXPECT_EQ (bytesAt (copy, 7, 6), (std::vector<uint8_t> { 0, 0, 0, 0 }));

    // Mode 4 samples bilinearly when enlarging and averages areas when shrinking.
    const auto wide = makePattern (100, 4, 4);
    for (auto [destRight, resolved] : { std::pair { 199.0f, 1 }, { 49.0f, 3 } })
    {
        SxImageRgbaBytes viaFour (200, 4), direct (200, 4);
        drawScaled (viaFour, *wide, { 0, 0, 99, 3 }, { 0, 0, destRight, 3 }, 4);
        drawScaled (direct, *wide, { 0, 0, 99, 3 }, { 0, 0, destRight, 3 }, resolved);
        EXPECT_EQ (testimages::bytesOf (viaFour), testimages::bytesOf (direct)) << resolved;
    }

    // Bilinear: destination column X reads the source at X * kx, kx = 6 / 12.
    SxImageRgbaBytes doubled (12, 10);
    drawScaled (doubled, *source, { 0, 0, 5, 4 }, { 0, 0, 11, 9 }, 1);
    for (int y = 0; y < 10; y += 3)
        for (int x = 0; x < 12; x += 5)
            EXPECT_EQ (bytesAt (doubled, x, y), referenceBilinear (*source, x * 0.5f, y * 0.5f)) << x << "," << y;

    // Nearest reads transparent black outside the source; other modes write nothing.
    SxImageRgbaBytes nearest (4, 4);
    testimages::fill (nearest, 1, 1, 1, 1);
    drawScaled (nearest, *source, { 4, 3, 9, 8 }, { 0, 0, 2, 2 }, 0);   // kx = ky = 2
    EXPECT_EQ (bytesAt (nearest, 0, 0), bytesAt (*source, 4, 3));
    EXPECT_EQ (bytesAt (nearest, 1, 0), (std::vector<uint8_t> { 0, 0, 0, 0 }));   // column 6
    EXPECT_EQ (bytesAt (nearest, 3, 3), (std::vector<uint8_t> { 1, 1, 1, 1 }));   // outside d
    SxImageRgbaBytes untouched (4, 4);
    drawScaled (untouched, *source, { 0, 0, 5, 4 }, { 0, 0, 2, 2 }, 9);
    EXPECT_EQ (testimages::bytesOf (untouched), std::vector<uint8_t> (64, 0));
}

// A large destination is drawn in row bands: the bytes do not depend on how many threads
// draw them, in any mode, nor on where the destination starts and ends.
TEST (PixelOpsSampling, LargeScaledDrawsDoNotDependOnTheThreads)
{
    const auto source = makePattern (1500, 1100, 7);
    for (const int mode : { 0, 1, 3 })
    {
        std::vector<uint8_t> reference;
        for (const int threads : { 1, 2, 5 })
        {
            const ScopedCpuCountOverride count (threads);
            SxImageRgbaBytes scaled (760, 600);
            drawScaled (scaled, *source, { 3.5f, 2.0f, 1490.0f, 1099.0f }, { 1.0f, 2.5f, 755.0f, 598.0f }, mode);
            if (threads == 1)
                reference = testimages::bytesOf (scaled);
            else
                EXPECT_EQ (testimages::bytesOf (scaled), reference) << mode << " " << threads;
        }
    }
}

// A large mask (a cloud fitted to a photo) is drawn in row bands: the bytes do not depend on
// the threads, and each bilinear one is the single sample at its position, also where the
// destination starts off the image.
TEST (PixelOpsSampling, LargeMaskDrawsDoNotDependOnTheThreads)
{
    const auto mask = makeMaskPattern (300, 200, 9);
    const FloatRect s { 0.0f, 0.0f, 300.0f, 200.0f }, d { -3.5f, 2.0f, 1103.0f, 690.0f };
    for (const int mode : { 0, 1, 3 })
    {
        std::vector<uint8_t> reference;
        for (const int threads : { 1, 2, 5 })
        {
            const ScopedCpuCountOverride count (threads);
            SxImageAlphaByte scaled (1100, 700);
            drawScaled (scaled, *mask, s, d, mode);
            const std::vector<uint8_t> bytes (scaled.data, scaled.data + 1100 * 700);
            if (threads == 1)
                reference = bytes;
            else
                EXPECT_EQ (bytes, reference) << mode << " " << threads;
        }
        if (mode != 1)
            continue;
        // Endpoint to endpoint: column X reads the source at (X - d.left) x 300 / 1106.
        uint8_t out = 0;
        for (int y = 2; y < 691; y += 7)
            for (int x = 0; x < 1100; ++x)
            {
                const float sx = ((float) x - d.left) * 300.0f * (1.0f / 1106.0f);
                const float sy = ((float) y - d.top) * 200.0f * (1.0f / 688.0f);
                ASSERT_EQ (reference[(size_t) y * 1100 + (size_t) x], sample (*mask, out, sx, sy, 1)) << x << "," << y;
            }
    }
}

TEST (PixelOpsSampling, ResizeAveragesBlocks)
{
    // 4 x 4 to 2 x 2 with mode 4: each result pixel is the truncated mean of a 2 x 2 block.
    const auto image = makePattern (4, 4, 5);
    SxImageRgbaBytes resized (*image);
    const juce::String id = resized.getId();
    resize (resized, 2, 2, 4);
    ASSERT_EQ (resized.getWidth(), 2);
    ASSERT_EQ (resized.getHeight(), 2);
    EXPECT_EQ (resized.getId(), id);
    EXPECT_TRUE (resized.ownsPixels());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i)
                        sum += pixel (*image, 2 * x + i, 2 * y + j)[c];
                EXPECT_EQ (pixel (resized, x, y)[c], sum / 4) << x << "," << y << " channel " << c;
            }

    // A foreign buffer is replaced by an owned one; a size below 1 leaves no pixels.
    std::vector<uint8_t> foreign (16, 7);
    SxImageRgbaBytes wrapped (2, 2, foreign.data());
    resize (wrapped, 3, 3, 1);
    EXPECT_TRUE (wrapped.ownsPixels());
    EXPECT_EQ (foreign[0], 7);
    resize (wrapped, 0, 3, 1);
    EXPECT_FALSE (wrapped.hasPixels());
}

TEST (PixelOpsSampling, MaskResizeAndTiling)
{
    const auto mask = makeMaskPattern (4, 4, 6);

    // Mode 4 to a larger width is the bilinear mode.
    SxImageAlphaByte viaFour (*mask), bilinear (*mask);
    resize (viaFour, 7, 6, 4);
    resize (bilinear, 7, 6, 1);
    ASSERT_EQ (viaFour.width, 7);
    EXPECT_TRUE (std::equal (viaFour.data, viaFour.data + 42, bilinear.data));

    // Shrinking 4 x 4 to 2 x 2 averages blocks as the colour resize does.
    SxImageAlphaByte halved (*mask);
    resize (halved, 2, 2, 4);
    EXPECT_EQ (halved.data[3], (mask->data[10] + mask->data[11] + mask->data[14] + mask->data[15]) / 4);

    // Factor 1 tiles the source twice in each direction of an 8 x 8 image.
    SxImageAlphaByte tiled (8, 8);
    scaleFrom (tiled, *mask, 1.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (tiled.data[y * 8 + x], mask->data[(y % 4) * 4 + x % 4]) << x << "," << y;
}

TEST (PixelOpsSampling, ResizeToFitShrinksOnly)
{
    struct Case { int w, h; FloatRect rect; int expectedW, expectedH; };
    const Case cases[] {
        { 300, 200, { 0, 0, 149, 99 }, 150, 100 },   // wide: the height decides
        { 200, 300, { 0, 0, 99, 149 }, 100, 150 },   // tall: the width decides
        { 30, 20, { 0, 0, 99, 99 }, 30, 20 },        // already inside: kept
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image (c.w, c.h);
        resizeToFit (image, c.rect);
        EXPECT_EQ (image.getWidth(), c.expectedW);
        EXPECT_EQ (image.getHeight(), c.expectedH);
    }
}

TEST (PixelOpsSampling, NineSliceLaysOutItsPieces)
{
    std::vector<std::unique_ptr<SxImageRgbaBytes>> owned;
    std::array<const SxImageRgbaBytes*, 9> pieces {};
    for (int i = 0; i < 9; ++i)
    {
        owned.push_back (std::make_unique<SxImageRgbaBytes> (2, 2));
        testimages::fill (*owned.back(), 255, (uint8_t) (i * 20), 0, 0);
        pieces[(size_t) i] = owned.back().get();
    }
    SxImageRgbaBytes frame (12, 12);
    drawNineSlice (frame, pieces, 1.0f, { 1, 1, 10, 10 });
    struct Probe { int x, y, piece; };
    for (const Probe p : { Probe { 1, 1, 0 }, { 5, 1, 1 }, { 10, 1, 2 }, { 1, 6, 3 }, { 6, 6, 4 },
                           { 10, 6, 5 }, { 1, 10, 6 }, { 6, 10, 7 }, { 10, 10, 8 } })
        EXPECT_EQ (bytesAt (frame, p.x, p.y), (std::vector<uint8_t> { 255, (uint8_t) (p.piece * 20), 0, 0 }))
            << p.x << "," << p.y;
    EXPECT_EQ (bytesAt (frame, 0, 0), (std::vector<uint8_t> { 0, 0, 0, 0 }));
    EXPECT_EQ (bytesAt (frame, 11, 11), (std::vector<uint8_t> { 0, 0, 0, 0 }));

    // Without a centre piece the middle stays as it was.
    pieces[4] = nullptr;
    SxImageRgbaBytes hollow (12, 12);
    drawNineSlice (hollow, pieces, 1.0f, { 1, 1, 10, 10 });
    EXPECT_EQ (bytesAt (hollow, 6, 6), (std::vector<uint8_t> { 0, 0, 0, 0 }));
}
