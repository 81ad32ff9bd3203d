/*
 * Checks the compositing operations in PixelOps against references written from their formulas.
 * referenceRuleO covers the opacity-weighted over rule and referenceRuleM the weighted mask rule.
 * Each test copies a patterned destination and runs the operation on it. It then applies the
 * reference, or the single-pixel form of the operation, to another copy, one pixel at a time, and
 * compares the packed words. Edge cases covered are zero and full weights, weights pushed past a
 * byte, offset masks, and sources or masks smaller than the destination. Throughout, byte 0 of a
 * pixel holds alpha and channel c of a word is bits 8c to 8c+7.
 */
#include "foundation/PixelOps.h"
#include "tests/foundation/PixelOpsTestImages.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

using namespace pixelopstest;

namespace
{
    // Rule M written out from its formula, in double.
    void referenceRuleM (uint8_t* d, uint32_t s, double w)
    {
        // A weight of zero or less leaves the destination untouched. This also keeps A, which can
        // be zero when the destination alpha is zero, out of the division below.
        if (w <= 0)
            return;
        // A is the new alpha: the destination alpha plus the weight's share of the uncovered
        // coverage, e.g. d[0] = 0 and w = 100 give A = 100, while any w over d[0] = 255 gives 255.
        const double A = d[0] + (255.0 - d[0]) * w / 255.0;
        // Each colour channel is the source weighted by w plus the destination weighted by A - w,
        // over A, rounded by the + 0.5; over a transparent destination A equals w, so the result
        // is the source channel exactly.
        for (int c = 1; c < 4; ++c)
            d[c] = (uint8_t) (int) ((w * ((s >> (8 * c)) & 0xFF) + d[c] * (A - w)) / A + 0.5);
        // Alpha is stored truncated, not rounded like the colour channels.
        d[0] = (uint8_t) (int) A;
    }

    // Rule O written out from its formula.
    void referenceRuleO (uint8_t* d, uint32_t s, int o)
    {
        // t / 255 is rounded with the shift idiom, e.g. alpha 200 at opacity 128 gives t = 25600,
        // then (25600 + 100 + 128) >> 8 = 100.
        const int t = (int) (s & 0xFF) * o;
        const int sa = (t + ((t + 128) >> 8) + 128) >> 8;
        // A source that ends up fully transparent leaves the destination as it was.
        if (sa == 0)
            return;
        // A fully opaque result copies the whole source word, colour included, without blending.
        if (sa == 255)
        {
            storePixel (d, s);
            return;
        }
        // u is the destination alpha scaled by the share the source leaves uncovered, with the
        // same rounding.
        const int v = (255 - sa) * d[0];
        const int u = (v + ((v + 128) >> 8) + 128) >> 8;
        // a is at least sa, so it is never zero here and the reciprocal is finite.
        const int a = sa + u;
        // Channels are weighted by sa and u in float through a reciprocal and truncated, so the
        // test only passes if the operation rounds the same way.
        const float inv = (float) (1.0 / a);
        for (int c = 1; c < 4; ++c)
            d[c] = (uint8_t) (int) ((float) ((int) ((s >> (8 * c)) & 0xFF) * sa + d[c] * u) * inv);
        d[0] = (uint8_t) a;
    }
}

// Fixed cases first, then every alpha and opacity combination from a spread of levels, then the
// whole-image form against the per-pixel reference.
TEST (PixelOpsCompositing, OpacityRule)
{
    struct Case { uint32_t src; int opacity; uint32_t dst; uint32_t expected; };
    // In the third case, alpha 200 at opacity 128 gives sa = 100, and the transparent destination
    // contributes nothing, so the colour is the source's.
    const Case cases[] {
        { word (255, 10, 20, 30), 255, word (255, 1, 2, 3), word (255, 10, 20, 30) },   // copies the word
        { word (200, 10, 20, 30), 0, word (77, 1, 2, 3), word (77, 1, 2, 3) },          // unchanged
        { word (200, 200, 100, 0), 128, word (0, 9, 9, 9), word (100, 200, 100, 0) },   // alpha 100 over nothing
    };
    for (const auto& c : cases)
    {
        uint8_t d[4];
        storePixel (d, c.dst);
        compositePixelOverWithOpacity (d, c.src, (uint8_t) c.opacity);
        // The opacity is streamed so a failure names its case.
        EXPECT_EQ (loadPixel (d), c.expected) << c.opacity;
    }

    // Every combination of a spread of alphas and opacities against the formula.
    const int levels[] = { 0, 1, 37, 100, 128, 200, 254, 255 };
    // 8 x 8 x 8 = 512 combinations; ASSERT stops at the first mismatch instead of flooding the
    // output.
    for (int sa : levels)
        for (int o : levels)
            for (int da : levels)
            {
                // Colours stay fixed so only the three alphas vary between iterations.
                const uint32_t src = word ((uint8_t) sa, 250, 3, 128), dst = word ((uint8_t) da, 7, 240, 60);
                uint8_t got[4], want[4];
                storePixel (got, dst);
                storePixel (want, dst);
                compositePixelOverWithOpacity (got, src, (uint8_t) o);
                referenceRuleO (want, src, o);
                ASSERT_EQ (loadPixel (got), loadPixel (want)) << sa << " " << o << " " << da;
            }

    // The image form takes int(x * 255) as its opacity byte.
    const auto dst = makePattern (5, 3, 1), src = makePattern (5, 3, 2);
    SxImageRgbaBytes image (*dst);
    compositeOverWithOpacity (image, *src, 0.5f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            uint8_t want[4];
            std::copy (pixel (*dst, x, y), pixel (*dst, x, y) + 4, want);
            // The reference is applied to the untouched destination copy, so each pixel is checked
            // independently of its neighbours.
            referenceRuleO (want, loadPixel (pixel (*src, x, y)), 127);
            EXPECT_EQ (loadPixel (pixel (image, x, y)), loadPixel (want)) << x << "," << y;
        }
}

// First the single-pixel rule at chosen weights, then four image operations whose weights come
// from the source alpha and the mask byte.
TEST (PixelOpsCompositing, MaskRuleAgainstItsFormula)
{
    // w = 255 over an opaque destination and over a transparent one.
    for (auto [da, alpha] : { std::pair { 255, 255 }, { 0, 255 } })
    {
        // Weight 255 makes A = 255 for both destination alphas, e.g. 0 + 255 x 255 / 255, and A -
        // w = 0 drops the destination colour.
        uint8_t d[4] = { (uint8_t) da, 9, 99, 199 };
        compositePixelThroughWeight (d, word (255, 10, 20, 30), 255.0);
        EXPECT_EQ (loadPixel (d), word ((uint8_t) alpha, 10, 20, 30));
    }
    uint8_t d[4] = { 0, 9, 99, 199 };
    // Weight 100 over a transparent destination gives A = 100 and each channel (100 s + d x 0) /
    // 100 = s.
    compositePixelThroughWeight (d, word (255, 10, 20, 30), 100.0);
    EXPECT_EQ (loadPixel (d), word (100, 10, 20, 30));

    const auto dst = makePattern (6, 4, 3), src = makePattern (6, 4, 4);
    const auto mask = makeMaskPattern (6, 4, 5);
    struct Case
    {
        const char* name;
        std::function<void (SxImageRgbaBytes&)> run;
        // Maps source alpha and mask byte to the expected weight with truncating integer division,
        // e.g. sa = 200 and m = 128 give 25600 / 255 = 100.
        std::function<double (int sa, int m)> weight;
        FloatRect area;
    };
    // Rectangles are read inclusively by the inside test below, so inner covers columns 1..4 and
    // rows 1..2, and whole spans the full 6 x 4 image.
    const FloatRect inner { 1, 1, 4, 2 }, whole { 0, 0, 5, 3 };
    const std::vector<Case> cases {
        { "through mask", [&] (SxImageRgbaBytes& i) { compositeOverThroughMask (i, *src, *mask); },
          [] (int sa, int m) { return (double) (sa * m / 255); }, whole },
        { "through mask in rect", [&] (SxImageRgbaBytes& i) { compositeOverThroughMaskInRect (i, *src, *mask, inner); },
          [] (int sa, int m) { return (double) (sa * m / 255); }, inner },
        { "through inverse mask in rect", [&] (SxImageRgbaBytes& i) { compositeOverThroughInverseMaskInRect (i, *src, *mask, inner); },
          [] (int sa, int m) { return (double) ((255 - m) * sa / 255); }, inner },
        { "through scaled mask", [&] (SxImageRgbaBytes& i) { compositeOverThroughScaledMask (i, *src, *mask, 0.6f); },
          [] (int sa, int m) { return (double) (int) ((float) m * 0.6f * (float) sa / 255.0f); }, whole },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from a fresh copy of the destination, so the results do not accumulate.
        SxImageRgbaBytes image (*dst);
        c.run (image);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
            {
                uint8_t want[4];
                std::copy (pixel (*dst, x, y), pixel (*dst, x, y) + 4, want);
                // Pixels outside the area are expected to keep their destination bytes.
                const bool inside = x >= c.area.left && x <= c.area.right && y >= c.area.top && y <= c.area.bottom;
                const uint32_t s = loadPixel (pixel (*src, x, y));
                if (inside)
                    referenceRuleM (want, s, c.weight ((int) (s & 0xFF), mask->data[y * 6 + x]));
                EXPECT_EQ (loadPixel (pixel (image, x, y)), loadPixel (want)) << x << "," << y;
            }
    }
}

TEST (PixelOpsCompositing, ScaledMaskWeightStaysWithinAByte)
{
    SxImageRgbaBytes image (2, 1), source (2, 1);
    SxImageAlphaByte mask (2, 1);
    testimages::fill (image, 200, 0, 0, 0);
    testimages::fill (source, 255, 255, 255, 255);
    mask.data[0] = 255;
    mask.data[1] = 200;
    // A factor of 2 pushes the raw weights to 510 and 400. The expected alpha of 255 shows the
    // weight is capped at 255: 200 + 55 x 255 / 255 = 255.
    compositeOverThroughScaledMask (image, source, mask, 2.0f);
    // Unlimited weights (510 and 400) would give alphas of 310 and 286, wrapping to 54 and 30.
    EXPECT_EQ (testimages::pixelOf (image, 0, 0), (std::vector<uint8_t> { 255, 255, 255, 255 }));
    EXPECT_EQ (testimages::pixelOf (image, 1, 0)[0], 255);
}

TEST (PixelOpsCompositing, OverAndColourComposites)
{
    const auto dst = makePattern (5, 4, 6), src = makePattern (5, 4, 7);
    const auto mask = makeMaskPattern (5, 4, 8);
    const uint32_t colour = word (180, 40, 150, 250);

    {
        SxImageRgbaBytes image (*dst);
        const FloatRect rect { 1, 1, 3.5f, 2 };   // columns 1..3, rows 1..2
        // Only pixels in the rectangle are composited; the single-pixel over serves as the
        // reference.
        compositeOver (image, *src, &rect);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
            {
                uint8_t want[4];
                std::copy (pixel (*dst, x, y), pixel (*dst, x, y) + 4, want);
                if (x >= 1 && x <= 3 && y >= 1 && y <= 2)
                    compositePixelOver (want, loadPixel (pixel (*src, x, y)));
                EXPECT_EQ (loadPixel (pixel (image, x, y)), loadPixel (want)) << x << "," << y;
            }
    }
    {
        SxImageRgbaBytes image (*dst);
        compositeColourThroughMask (image, colour, *mask);
        SxImageRgbaBytes inverse (*dst);
        compositeColourThroughInverseMask (inverse, colour, *mask);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const int m = mask->data[y * 5 + x];
                uint8_t want[4], wantInverse[4];
                std::copy (pixel (*dst, x, y), pixel (*dst, x, y) + 4, want);
                std::copy (pixel (*dst, x, y), pixel (*dst, x, y) + 4, wantInverse);
                // The colour's alpha byte, 180, is replaced by 180 scaled by the mask byte in
                // float and truncated, e.g. m = 128 gives 90; the mask keeps the three colour
                // bytes.
                compositePixelOver (want, (colour & 0xFFFFFF00u) | (uint32_t) (int) (180.0f / 255.0f * (float) m));
                compositePixelOver (wantInverse, (colour & 0xFFFFFF00u) | (uint32_t) (int) (180.0f / 255.0f * (float) (255 - m)));
                EXPECT_EQ (loadPixel (pixel (image, x, y)), loadPixel (want));
                EXPECT_EQ (loadPixel (pixel (inverse, x, y)), loadPixel (wantInverse));
            }
    }
    {
        // An opaque colour through an empty inverse mask is stored as it is.
        SxImageRgbaBytes image (2, 2);
        SxImageAlphaByte none (2, 2);
        compositeColourThroughInverseMask (image, word (255, 1, 2, 3), none);
        // With an empty mask the inverse weight is 255, so the opaque colour keeps alpha 255 and
        // lands unblended.
        EXPECT_EQ (loadPixel (pixel (image, 1, 1)), word (255, 1, 2, 3));
    }
}

TEST (PixelOpsCompositing, ColourThroughMaskAtAnOffset)
{
    // A 3 x 3 opaque mask moved to (3, -1) on a 5 x 4 image: only mask columns 0..1 and
    // rows 1..2 land inside, at image columns 3..4 and rows 0..1.
    SxImageRgbaBytes image (5, 4);
    SxImageAlphaByte mask (3, 3);
    std::fill (mask.data, mask.data + 9, (uint8_t) 255);
    const uint32_t colour = word (255, 5, 6, 7);
    compositeColourThroughMaskAt (image, colour, mask, 3, -1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (loadPixel (pixel (image, x, y)), (x >= 3 && y <= 1) ? colour : 0u) << x << "," << y;

    // The default rectangle is the destination's size; the smaller mask is not read past.
    SxImageRgbaBytes big (8, 8);
    // Pixel (2, 2) lies under the 3 x 3 mask and (3, 3) just past it, so only the first takes the
    // colour.
    compositeColourThroughMaskAt (big, colour, mask, 0, 0);
    EXPECT_EQ (loadPixel (pixel (big, 2, 2)), colour);
    EXPECT_EQ (loadPixel (pixel (big, 3, 3)), 0u);
}

TEST (PixelOpsCompositing, SizeMismatchesStayInBounds)
{
    const auto a = makePattern (4, 4, 1), b = makePattern (3, 4, 2);
    const auto mask = makeMaskPattern (4, 4, 3);
    SxImageRgbaBytes image (*a);
    // The source is 3 wide against a 4 wide destination; the expectation is that these whole-image
    // forms leave every destination byte unchanged.
    compositeOverWithOpacity (image, *b, 1.0f);
    compositeOverThroughMask (image, *b, *mask);
    compositeOverThroughScaledMask (image, *b, *mask, 1.0f);
    EXPECT_EQ (testimages::bytesOf (image), testimages::bytesOf (*a));

    // The whole-image forms of the rectangle operations read a smaller source or mask only
    // where it has pixels: column 3 has no source pixel and stays as it was.
    SxImageRgbaBytes opaque (4, 4), colourTarget (4, 4);
    testimages::fill (opaque, 255, 1, 1, 1);
    SxImageRgbaBytes narrow (3, 4);
    testimages::fill (narrow, 255, 9, 9, 9);
    compositeOver (opaque, narrow);
    EXPECT_EQ (testimages::pixelOf (opaque, 2, 3), (std::vector<uint8_t> { 255, 9, 9, 9 }));
    EXPECT_EQ (testimages::pixelOf (opaque, 3, 3), (std::vector<uint8_t> { 255, 1, 1, 1 }));
    SxImageAlphaByte smallMask (2, 2);
    std::fill (smallMask.data, smallMask.data + 4, (uint8_t) 255);
    // The 2 x 2 mask covers (1, 1) but not (2, 2), which stays zero.
    compositeColourThroughMask (colourTarget, word (255, 5, 5, 5), smallMask);
    EXPECT_EQ (loadPixel (pixel (colourTarget, 1, 1)), word (255, 5, 5, 5));
    EXPECT_EQ (loadPixel (pixel (colourTarget, 2, 2)), 0u);
}
