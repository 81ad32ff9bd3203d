/*
 * Exercises the CImg-based effects. Covered are the bridges between the RGBA and mask images and
 * CImg buffers, the posterize, bilateral, Lanczos resize, edge, watershed and painting filters,
 * and the helpers that derive grid cells, streamline angles and tensor fields. Each test builds a
 * small synthetic image with the helpers below, runs one or more entry points, and then checks
 * exact bytes, a tolerance, or that a refused call returns false and leaves the image as it was.
 * Pixels are four bytes with alpha first, as the checks on index i % 4 == 0 show.
 */
#include "stylise/cimg/CImgConfig.h"
#include "stylise/cimg/CImgEffects.h"
#include "stylise/segment/GraphSegmentation.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using cimg_library::CImg;

namespace
{
    /** Every byte value appears in every channel; alpha varies on its own. */
    SxImageRgbaBytes makeAllValues()
    {
        // The 256 pixels take v = 0..255 in row-major order, so the second byte holds each value
        // once and the third holds 255 - v. The outer bytes wrap modulo 256: v = 40 gives a first
        // byte of 280 -> 24 and a last byte of 520 -> 8.
        SxImageRgbaBytes image (16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const int v = y * 16 + x;
                const uint8_t p[4] = { (uint8_t) (v * 7), (uint8_t) v, (uint8_t) (255 - v), (uint8_t) (v * 13) };
                image.setPixelBytes (p, x, y);
            }
        return image;
    }

    // Fills a row-major mask from a plain function pointer. The tests pass lambdas without
    // captures, which convert to it.
    SxImageAlphaByte makeMask (int w, int h, uint8_t (*value) (int, int))
    {
        SxImageAlphaByte mask (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mask.data[y * w + x] = value (x, y);
        return mask;
    }

    // Passes when each pixel kept its own first byte and its other three bytes match pixel 0's, so
    // the colour is uniform even if it changed.
    void expectUniformColour (const SxImageRgbaBytes& image, const std::vector<uint8_t>& before)
    {
        const auto after = testimages::bytesOf (image);
        for (size_t i = 0; i < after.size(); i += 4)
        {
            ASSERT_EQ (after[i], before[i]);
            for (size_t c = 1; c < 4; ++c)
                ASSERT_EQ (after[i + c], after[c]) << "pixel " << i / 4;
        }
    }
}

//==============================================================================
TEST (CImgBridges, RoundTripsKeepEveryValueAndAlpha)
{
    SxImageRgbaBytes image = makeAllValues();
    const auto before = testimages::bytesOf (image);

    // Both copies are filled with alpha 9 and zero colour first. The check below then proves the
    // out-bridges write the three colour bytes and keep the destination's alpha.
    SxImageRgbaBytes viaBytes (image), viaFloats (image);
    testimages::fill (viaBytes, 9, 0, 0, 0);
    testimages::fill (viaFloats, 9, 0, 0, 0);
    ASSERT_TRUE (cimgToRgba (rgbaToCimg (image), viaBytes));
    ASSERT_TRUE (cimgFloatToRgba (rgbaToCimgFloat (image), viaFloats));
    for (const auto* out : { &viaBytes, &viaFloats })
    {
        const auto bytes = testimages::bytesOf (*out);
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ (bytes[i], i % 4 == 0 ? 9 : before[i]) << i;
    }

    // A 16 x 16 mask holds each value 0..255 exactly once, so the loops cover the whole byte range
    // through both mask bridges.
    SxImageAlphaByte mask (16, 16), back (16, 16), backFloat (16, 16);
    for (int v = 0; v < 256; ++v)
        mask.data[v] = (uint8_t) v;
    ASSERT_TRUE (cimgToMask (maskToCimg (mask), back));
    ASSERT_TRUE (cimgFloatToMask (maskToCimgFloat (mask), backFloat));
    for (int v = 0; v < 256; ++v)
    {
        EXPECT_EQ (back.data[v], v);
        EXPECT_EQ (backFloat.data[v], v);
    }
}

TEST (CImgBridges, PlanarLayoutLowByteWrapAndSizeChecks)
{
    // Four pixels with alpha 200 and distinct colour bytes, placed row by row via i % 2 and i / 2.
    SxImageRgbaBytes image (2, 2);
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t p[4] = { 200, (uint8_t) (10 + i), (uint8_t) (20 + i), (uint8_t) (30 + i) };
        image.setPixelBytes (p, i % 2, i / 2);
    }
    // Alpha is dropped. The buffer holds three planes, each listing one channel's four pixels
    // before the next channel starts.
    const CImg<unsigned char> c = rgbaToCimg (image);
    ASSERT_EQ (c.spectrum(), 3);
    ASSERT_EQ (c.depth(), 1);
    const unsigned char planar[] = { 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33 };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (c.data()[i], planar[i]) << i;

    // Float bytes keep the low 8 bits of trunc(v * 255): 1.2 gives 306 -> 50, -0.1 gives -25 -> 231.
    SxImageAlphaByte mask (2, 1);
    CImg<float> values (2, 1, 1, 1);
    values (0, 0) = 1.2f;
    values (1, 0) = -0.1f;
    ASSERT_TRUE (cimgFloatToMask (values, mask));
    EXPECT_EQ (mask.data[0], 50);
    EXPECT_EQ (mask.data[1], 231);

    // Out-bridges refuse a CImg image smaller than the destination or without 3 channels.
    const auto before = testimages::bytesOf (image);
    // Width 1 is narrower than the 2-wide destination.
    EXPECT_FALSE (cimgToRgba (CImg<unsigned char> (1, 2, 1, 3, 0), image));
    // Two channels instead of three.
    EXPECT_FALSE (cimgFloatToRgba (CImg<float> (2, 2, 1, 2, 0.0f), image));
    // A height of 0.
    EXPECT_FALSE (cimgToMask (CImg<unsigned char> (2, 0, 1, 1), mask));
    // None of the refused calls may touch the destination.
    EXPECT_EQ (testimages::bytesOf (image), before);
}

//==============================================================================
TEST (CImgLooks, PosterizeBilateralAndResize)
{
    SxImageRgbaBytes image = makeAllValues();
    const auto before = testimages::bytesOf (image);

    SxImageRgbaBytes two (image);
    // Two levels must leave exactly two distinct values in each colour channel of the all-values
    // image while alpha stays.
    ASSERT_TRUE (posterizeCImg (two, 2));
    std::set<uint8_t> perChannel[4];
    const auto out = testimages::bytesOf (two);
    for (size_t i = 0; i < out.size(); ++i)
        perChannel[i % 4].insert (out[i]);
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ (perChannel[c].size(), 2u) << c;
    for (size_t i = 0; i < out.size(); i += 4)
        ASSERT_EQ (out[i], before[i]);
    // Zero levels is refused.
    EXPECT_FALSE (posterizeCImg (two, 0));

    SxImageRgbaBytes smoothed (image);
    // With a last argument of 0 the call succeeds and the bytes come back unchanged.
    ASSERT_TRUE (bilateralSmoothCImg (smoothed, 3.0f, 20.0f, 10.0f, 0));
    EXPECT_EQ (testimages::bytesOf (smoothed), before);
    SxImageRgbaBytes flat (12, 9);
    testimages::fill (flat, 77, 40, 90, 200);
    const auto flatBefore = testimages::bytesOf (flat);
    // A negative first argument is still accepted, and on a uniform image no byte moves by more
    // than 1.
    ASSERT_TRUE (bilateralSmoothCImg (flat, -5.0f, 20.0f, 10.0f, 2));
    const auto flatAfter = testimages::bytesOf (flat);
    for (size_t i = 0; i < flatAfter.size(); ++i)
        ASSERT_NEAR (flatAfter[i], flatBefore[i], 1) << i;   // the library's grid rounds

    // Resizing to the own size keeps the pixels (alpha too) in a new buffer.
    SxImageRgbaBytes same (image);
    const uint8_t* oldBuffer = same.getPixels();
    // A height of 16.9 still gives 16 rows, as the unchanged bytes show.
    ASSERT_TRUE (resizeLanczosCImg (same, 16.0f, 16.9f));
    EXPECT_NE (same.getPixels(), oldBuffer);
    EXPECT_EQ (testimages::bytesOf (same), before);

    SxImageRgbaBytes small (4, 4);
    testimages::fill (small, 180, 30, 120, 250);
    // Widening and flattening a uniform image keeps every byte, alpha included, within 1 of the
    // fill colour.
    ASSERT_TRUE (resizeLanczosCImg (small, 8.0f, 2.0f));
    ASSERT_EQ (small.getWidth(), 8);
    ASSERT_EQ (small.getHeight(), 2);
    const uint8_t expected[4] = { 180, 30, 120, 250 };
    const auto resized = testimages::bytesOf (small);
    for (size_t i = 0; i < resized.size(); ++i)
        EXPECT_NEAR (resized[i], expected[i % 4], 1) << i;

    // Zero, negative and NaN sizes are refused and leave the 8 x 2 image as it was.
    for (auto size : { std::pair<float, float> { 0.0f, 4.0f }, { 4.0f, -2.0f }, { NAN, 3.0f } })
    {
        EXPECT_FALSE (resizeLanczosCImg (small, size.first, size.second));
        EXPECT_EQ (small.getWidth(), 8);
    }
}

TEST (CImgLooks, BilateralGridCountsBecomeSamplingSteps)
{
    struct Case { int size; float gridPercent; int cells; float step; };
    const Case cases[] = {
        { 200, 10.0f, 20, 199.0f / 19.0f },   // a positive value is a percentage of the side
        { 200, -10.0f, 10, 199.0f / 9.0f },   // a negative one the cell count itself
        { 200, 0.0f, 0, 400.0f },             // 0: one cell, a step beyond the last pixel
        { 200, 0.9f, 0, 400.0f },             // trunc(-0.9) is 0 too
        { 200, -500.0f, 500, 1.0f },          // never more cells than pixels
        { 200, 1.0e30f, 200, 1.0f },          // beyond 100 per cent
        { 1, -3.0f, 3, 2.0f },
    };
    for (const auto& c : cases)
    {
        // Each case checks the cell count and the sampling step taken from it. For example, 10 per
        // cent of 200 gives 20 cells and a step of 199 / 19, about 10.47.
        EXPECT_EQ (bilateralGridCells (c.size, c.gridPercent), c.cells) << c.size << ", " << c.gridPercent;
        EXPECT_FLOAT_EQ (bilateralSamplingForCells (c.size, c.cells), c.step) << c.size << ", " << c.gridPercent;
    }

    // The value axis has 32 cells over the values the image holds: a step from 100 to 103
    // once fell into one cell of a fixed 8-value grid and was smoothed across.
    SxImageRgbaBytes step (16, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Left eight columns 100 and right eight 103 in all three colour bytes, fully opaque.
            const uint8_t v = x < 8 ? 100 : 103, p[4] = { 255, v, v, v };
            step.setPixelBytes (p, x, y);
        }
    // With a second argument of 0.5 the 3-value step stays apart. The left side must stay exactly
    // 100 and the right may drop by only 1.
    ASSERT_TRUE (bilateralSmoothCImg (step, 2.0f, 0.5f, 100.0f, 1));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const int v = testimages::pixelOf (step, x, y)[1];   // the far side weighs about 1 %
            EXPECT_TRUE (x < 8 ? v == 100 : v == 102 || v == 103) << x << ", " << y << ": " << v;
        }

    // With one spatial cell a pixel's result depends on its value alone, wherever it lies.
    SxImageRgbaBytes original (16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // (7x + 3y) mod 10 times 25 gives ten levels from 0 to 225, spread so that each value
            // sits at many positions.
            const uint8_t v = (uint8_t) ((x * 7 + y * 3) % 10 * 25), p[4] = { 255, v, v, v };
            original.setPixelBytes (p, x, y);
        }
    // A grid of 0 means one spatial cell, so position must not matter. With 100 per cent each
    // pixel gets its own cell, and position must matter.
    for (const float gridPercent : { 0.0f, 100.0f })
    {
        SxImageRgbaBytes mixed (original);
        ASSERT_TRUE (bilateralSmoothCImg (mixed, 3.0f, 30.0f, gridPercent, 1));
        std::map<std::vector<uint8_t>, std::vector<uint8_t>> resultOf;
        bool positionMatters = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const auto in = testimages::pixelOf (original, x, y), out = testimages::pixelOf (mixed, x, y);
                // emplace keeps the first output seen for each input. A later pixel with the same
                // input but another output marks that position mattered.
                positionMatters |= resultOf.emplace (in, out).first->second != out;
            }
        EXPECT_EQ (positionMatters, gridPercent != 0.0f) << gridPercent;
    }
}

//==============================================================================
TEST (CImgEdges, StepEdgeFlatMaskAndTinyImages)
{
    // Black left half, white right half: the normalised edge is 255 at the step, 0 far away.
    SxImageRgbaBytes step (12, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const uint8_t v = x < 6 ? 0 : 255;
            const uint8_t p[4] = { 99, v, v, v };
            step.setPixelBytes (p, x, y);
        }
    ASSERT_TRUE (edgeGradientCImg (step, 0.0f, 1.0f, true));
    // The strongest response along the middle row must reach the full 255.
    int strongest = 0;
    for (int x = 0; x < 12; ++x)
        strongest = std::max<int> (strongest, testimages::pixelOf (step, x, 3)[1]);
    EXPECT_EQ (strongest, 255);
    // Far from the step the three colour bytes are 0, and alpha 99 is kept.
    EXPECT_EQ (testimages::pixelOf (step, 0, 3), (std::vector<uint8_t> { 99, 0, 0, 0 }));
    EXPECT_EQ (testimages::pixelOf (step, 11, 3)[1], 0);

    SxImageAlphaByte flat = makeMask (9, 7, [] (int, int) -> uint8_t { return 140; });
    ASSERT_TRUE (watershedSegmentCImg (flat, 200.0f, 1.0f));
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ (flat.data[i], 0) << "no seed, nothing flooded";

    // A mask only 2 pixels wide is refused and left byte for byte as it was.
    SxImageAlphaByte thin = makeMask (2, 5, [] (int x, int y) -> uint8_t { return (uint8_t) (x * 50 + y); });
    const SxImageAlphaByte thinBefore (thin);
    EXPECT_FALSE (watershedSegmentCImg (thin, 10.0f, 1.0f));
    EXPECT_TRUE (std::equal (thin.data, thin.data + 10, thinBefore.data));
}

TEST (CImgEdges, WatershedFloodsABowlWithItsMinimumsValue)
{
    // A bowl: one strict minimum at the centre, rising every way. The threshold keeps the
    // corners out: their one-sided gradients are minima of the clamped neighbour rule too.
    SxImageAlphaByte bowl = makeMask (15, 15, [] (int x, int y) -> uint8_t
    {
        // Integer arithmetic: 40 at the centre and 40 + 4 * 98 / 3 = 170 at a corner.
        return (uint8_t) (40 + 4 * ((x - 7) * (x - 7) + (y - 7) * (y - 7)) / 3);
    });
    // Taken before the call overwrites bowl, so it keeps the original centre value scaled into
    // 0..1.
    CImg<float> smoothed = maskToCimgFloat (bowl);
    ASSERT_TRUE (watershedSegmentCImg (bowl, 5.0f, 0.0f));
    // The expected fill is the minimum's float value times 255, truncated, so it matches however
    // the bridge rounds.
    const uint8_t centre = (uint8_t) (int) (smoothed (7, 7) * 255.0f);
    // All 225 pixels must carry the centre value, flooded from the one seed.
    for (int i = 0; i < 225; ++i)
        ASSERT_EQ (bowl.data[i], centre) << i;

    // The graph segmentation's watershed form on two flat colour halves keeps both colours.
    SxImageRgbaBytes halves (10, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // Alpha 70 throughout, with the second and fourth bytes switching between the halves.
            const uint8_t p[4] = { 70, (uint8_t) (x < 5 ? 20 : 220), 90, (uint8_t) (x < 5 ? 200 : 10) };
            halves.setPixelBytes (p, x, y);
        }
    ASSERT_TRUE (segmentImageWatershed (halves, 0.0f));
    std::set<uint32_t> colours;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            colours.insert (loadPixel (testimages::pixelOf (halves, x, y).data()));
    // Whole packed pixels are compared, alpha included, and at most two may occur.
    EXPECT_LE (colours.size(), 2u);
}

//==============================================================================
TEST (CImgPainting, ConstantImagesStayUniformAndPassesZeroEqualsOne)
{
    SxImageRgbaBytes flat (20, 14);
    testimages::fill (flat, 120, 60, 130, 210);
    const auto before = testimages::bytesOf (flat);
    // Each painting step on a uniform image must keep alpha and leave a single colour everywhere.
    ASSERT_TRUE (anisotropicPaintRgbaCImg (flat, 0.5f, 0.6f, 2));
    expectUniformColour (flat, before);
    ASSERT_TRUE (streamlinePaintRgba (flat, 4.0f, 1.0f, 45.0f, 1.0f, nullptr, nullptr));
    expectUniformColour (flat, before);   // each of the 8 angles' shares is truncated
    const auto painted = testimages::bytesOf (flat);
    // With a last argument of 0, tensor diffusion must return the painted bytes exactly.
    ASSERT_TRUE (tensorDiffuseRgba (flat, 1.0f, 0));
    EXPECT_EQ (testimages::bytesOf (flat), painted);

    SxImageAlphaByte constant = makeMask (17, 11, [] (int, int) -> uint8_t { return 77; });
    ASSERT_TRUE (tensorDiffuseMask (constant, 2.0f, 0, nullptr));
    for (int i = 0; i < 17 * 11; ++i)
        ASSERT_EQ (constant.data[i], 77);
    // Sweeps: trunc(amount * 12 * 17 / 1024) + 1, so amount 0 and -1 still sweep once.
    struct Sweep { float amount; bool changes; };
    // 12 * 17 = 204. For -10 the count is trunc(-2040 / 1024) + 1 = -1 + 1 = 0 and the mask stays.
    // For -1 it is trunc(-0.2) + 1 = 1.
    for (const Sweep sweep : { Sweep { 0.0f, true }, Sweep { -1.0f, true }, Sweep { -10.0f, false } })
    {
        SxImageAlphaByte bumps = makeMask (17, 11, [] (int x, int y) -> uint8_t { return (uint8_t) ((x * x * 7 + y * 31) & 0xFF); });
        const SxImageAlphaByte original (bumps);
        ASSERT_TRUE (tensorDiffuseMask (bumps, sweep.amount, 0, nullptr));
        EXPECT_EQ (! std::equal (bumps.data, bumps.data + 17 * 11, original.data), sweep.changes) << sweep.amount;
    }

    // All three styles must leave the constant mask at 77.
    for (int style : { 0, 1, 2 })
    {
        ASSERT_TRUE (anisotropicPaintCImg (constant, 0.3f, 2.0f, false, style, 2));
        for (int i = 0; i < 17 * 11; ++i)
            ASSERT_EQ (constant.data[i], 77) << "style " << style;
    }
    ASSERT_TRUE (sharpenedPaintMaskCImg (constant, 0.3f, 0.0f, true));
    ASSERT_TRUE (anisotropicPaintMaskCImg (constant, 0.3f, 0.5f, 2));
    for (int i = 0; i < 17 * 11; ++i)
        ASSERT_EQ (constant.data[i], 77);

    // One pass whether 0 or 1 is asked. A mask no wider than the working box takes its
    // tensors at full size, unscaled, so it moves visibly even when small.
    SxImageAlphaByte stripes = makeMask (160, 120, [] (int x, int y) -> uint8_t { return ((x + y / 2) / 4) % 2 ? 220 : 30; });
    SxImageAlphaByte zero (stripes), one (stripes);
    ASSERT_TRUE (anisotropicPaintCImg (zero, 0.5f, 1.0f, false, 1, 0));
    ASSERT_TRUE (anisotropicPaintCImg (one, 0.5f, 1.0f, false, 1, 1));
    EXPECT_TRUE (std::equal (zero.data, zero.data + 160 * 120, one.data));
    EXPECT_FALSE (std::equal (one.data, one.data + 160 * 120, stripes.data));
    SxImageAlphaByte sketched (stripes);
    // Turning the fourth argument on must change the result compared with the same one-pass call.
    ASSERT_TRUE (anisotropicPaintCImg (sketched, 0.5f, 1.0f, true, 1, 1));
    EXPECT_FALSE (std::equal (sketched.data, sketched.data + 160 * 120, one.data));
}

TEST (CImgPainting, AnglesTensorsAndRefusals)
{
    // Step 45 yields 8 angles from 0 to 315. Step 7 yields 52 starting at 1.5 rather than 0, and
    // step 0.5 yields none.
    const auto every45 = streamlineAngles (45.0f);
    ASSERT_EQ (every45.size(), 8u);
    EXPECT_EQ (every45.front(), 0.0f);
    EXPECT_EQ (every45.back(), 315.0f);
    const auto every7 = streamlineAngles (7.0f);
    ASSERT_EQ (every7.size(), 52u);
    EXPECT_EQ (every7.front(), 1.5f);
    EXPECT_TRUE (streamlineAngles (0.5f).empty());

    // A zero length mask paints its pixel black; a mask of another size is refused.
    SxImageRgbaBytes image (8, 6);
    testimages::fill (image, 255, 100, 150, 200);
    SxImageAlphaByte lengths (8, 6);
    std::fill (lengths.data, lengths.data + 48, (uint8_t) 255);
    // Pixel 9 is (1, 1) in the 8-wide image.
    lengths.data[9] = 0;
    // full is painted with an all-255 length mask, because lengths is refilled before its call,
    // and serves as the reference for every other pixel.
    SxImageRgbaBytes full (image);
    ASSERT_TRUE (streamlinePaintRgba (image, 4.0f, 1.0f, 90.0f, 1.0f, nullptr, &lengths));
    std::fill (lengths.data, lengths.data + 48, (uint8_t) 255);
    ASSERT_TRUE (streamlinePaintRgba (full, 4.0f, 1.0f, 90.0f, 1.0f, nullptr, &lengths));
    const std::vector<uint8_t> black { 255, 0, 0, 0 };
    // Only pixel 9 differs. Its colour becomes 0 while its alpha of 255 stays.
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ (testimages::pixelOf (image, i % 8, i / 8), i == 9 ? black : testimages::pixelOf (full, i % 8, i / 8)) << i;
    SxImageAlphaByte wrong (7, 6);
    const auto before = testimages::bytesOf (image);
    // A 7 x 6 length mask, a second argument of 0, an angle step of 0.9 and an empty tensor field
    // are each refused, and the image is left unchanged.
    EXPECT_FALSE (streamlinePaintRgba (image, 4.0f, 1.0f, 90.0f, 1.0f, nullptr, &wrong));
    EXPECT_FALSE (streamlinePaintRgba (image, 4.0f, 0.0f, 90.0f, 1.0f, nullptr, nullptr));
    EXPECT_FALSE (streamlinePaintRgba (image, 4.0f, 1.0f, 0.9f, 1.0f, nullptr, nullptr));
    const CImg<float> empty;
    EXPECT_FALSE (streamlinePaintRgba (image, 4.0f, 1.0f, 90.0f, 1.0f, &empty, nullptr));
    EXPECT_EQ (testimages::bytesOf (image), before);

    SxImageAlphaByte mask (8, 6);
    // A 4 x 6 field does not match the 8 x 6 mask.
    const CImg<float> smallField (4, 6, 1, 3, 0.0f);
    EXPECT_FALSE (tensorDiffuseMask (mask, 1.0f, 0, &smallField));

    // Tensors: three channels, at the working size (1000 wide, +1) or the image's size.
    CImg<float> tensors;
    SxImageRgbaBytes wide (40, 20);
    // Without the flag the tensors come at the working size, 1001 x 501 for a 40 x 20 image: 1000
    // wide keeping the 2:1 shape, plus one on each side.
    ASSERT_TRUE (paintTensorsRgbaCImg (tensors, wide, 0.5f, 0.6f, false));
    EXPECT_EQ (tensors.width(), 1001);
    EXPECT_EQ (tensors.height(), 501);
    EXPECT_EQ (tensors.spectrum(), 3);
    // With the flag they take the image's own width.
    ASSERT_TRUE (paintTensorsRgbaCImg (tensors, wide, 0.5f, 0.6f, true));
    EXPECT_EQ (tensors.width(), 40);
    EXPECT_EQ (maskTensorsCImg (mask).spectrum(), 3);
}
