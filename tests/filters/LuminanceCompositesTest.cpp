/*
 * Checks the luminance blending helpers at three levels: single-channel rules and weight curves,
 * four-byte pixel composites that take a grey value and a level byte, and whole-image composites
 * that mix a blend layer into a destination under a byte mask. Each expected pixel is either a
 * worked integer or is rebuilt by calling the same lower helpers (overlays, HSL round trips,
 * lerps) in the order the composite is expected to use them. Pixels are four bytes with alpha
 * first, so packed takes alpha and then the three colour channels.
 */
#include "BlendTestFixtures.h"
#include "filters/LuminanceComposites.h"
#include "filters/PixelColor.h"
#include "foundation/PixelOps.h"

#include <gtest/gtest.h>

using namespace blendfixtures;

namespace
{
    // Builds a 1 x 1 RGBA image holding one packed colour, which is the unit the image composite
    // cases work on.
    SxImageRgbaBytes onePixel (uint32_t colour)
    {
        SxImageRgbaBytes image (1, 1);
        storePixel (image.getPixels(), colour);
        return image;
    }

    // Composites top over base on a scratch pixel and returns the packed result, giving the
    // expected word for cases where a composite lays a coloured pixel over the base.
    uint32_t over (uint32_t base, uint32_t top)
    {
        uint8_t p[4];
        storePixel (p, base);
        compositePixelOver (p, top);
        return loadPixel (p);
    }
}

TEST (LuminanceComposites, ChannelRulesAndWeights)
{
    struct Case { int v, g, overlay; };
    // The expected values fit the overlay rule with truncation: below 128, 2 x 100 x 200 / 255 =
    // 156.9 gives 156; above it, 255 - 2 x 55 x 155 / 255 = 188.1 gives 188.
    for (const Case& c : { Case { 100, 200, 156 }, Case { 200, 100, 188 }, Case { 0, 255, 0 }, Case { 255, 0, 255 } })
        EXPECT_EQ (overlayByValue (c.v, c.g), c.overlay) << c.v << " " << c.g;

    // The guard is 1 up to a level of 0.45 (114 / 255 = 0.447), falls in a straight line, and
    // reaches 0 at 0.6 (153 / 255), as the middle case checks.
    EXPECT_FLOAT_EQ (highlightGuard (0), 1.0f);
    EXPECT_FLOAT_EQ (highlightGuard (114), 1.0f);
    EXPECT_NEAR (highlightGuard (130), 1.0f - (130.0f / 255.0f - 0.45f) / 0.15f, 1e-6f);
    EXPECT_FLOAT_EQ (highlightGuard (153), 0.0f);

    struct Weight { float x, w; };
    // The weight is 1 at both ends, 0 at the middle and 0.5 at the quarter points, so it is
    // symmetric about 0.5.
    for (const Weight& c : { Weight { 0, 1 }, Weight { 0.25f, 0.5f }, Weight { 0.5f, 0 }, Weight { 0.75f, 0.5f }, Weight { 1, 1 } })
        EXPECT_NEAR (extremesWeight (c.x), c.w, 1e-6f) << c.x;

    struct Blend { int base, blend, dodge, burn; };
    // The dodge column fits base x 255 / (255 - blend) truncated, for example 100 x 255 / 127 =
    // 200.8 gives 200. A white blend lifts a base of 100 to 255 but leaves a base of 0 at 0.
    const Blend blends[] = { { 100, 255, 255, 100 }, { 0, 255, 0, 0 }, { 100, 128, 200, 22 }, { 200, 0, 200, 145 },
                             { 100, 0, 100, 0 } };
    for (const auto& c : blends)
    {
        // Byte 0 is alpha (200 here) and the three colour bytes carry the same value, so one
        // expected value covers red, green and blue. The expected words also check that the output
        // alpha comes from the base.
        const uint8_t base[4] = { 200, (uint8_t) c.base, (uint8_t) c.base, (uint8_t) c.base };
        const uint8_t blend[4] = { 255, (uint8_t) c.blend, (uint8_t) c.blend, (uint8_t) c.blend };
        uint8_t dodge[4] = {}, burn[4] = {};
        colorDodgePixel (dodge, base, blend);
        softBurnPixel (burn, base, blend);
        EXPECT_EQ (loadPixel (dodge), packed (200, c.dodge, c.dodge, c.dodge)) << c.base << " by " << c.blend;
        EXPECT_EQ (loadPixel (burn), packed (200, c.burn, c.burn, c.burn)) << c.base << " by " << c.blend;
    }
    const uint8_t base[4] = { 200, 100, 100, 100 }, clearBlend[4] = { 0, 255, 255, 255 };
    // The buffer starts with bytes unrelated to the base, so an unchanged buffer shows that a
    // blend of alpha 0 skips the write entirely rather than copying the base.
    uint8_t buffer[4] = { 1, 2, 3, 4 };
    colorDodgePixel (buffer, base, clearBlend);
    EXPECT_EQ (loadPixel (buffer), packed (1, 2, 3, 4)) << "a transparent blend leaves the buffer";
}

TEST (LuminanceComposites, PixelCompositesFollowTheirSteps)
{
    const uint8_t p[4] = { 255, 200, 90, 40 };
    const uint8_t g = 170;
    uint8_t out[4];

    // At a level of 0.6 or more (and opacity 1) the guarded composites give p back.
    for (uint8_t level : { (uint8_t) 153, (uint8_t) 255 })
    {
        // Each pixel composite's result is read straight from the pointer it returns.
        EXPECT_EQ (loadPixel (shadowOverlayPixel (out, p, &g, &level, 1.0f)), loadPixel (p));
        EXPECT_EQ (loadPixel (shadowLiftPixel (out, p, &g, &level, 1.0f, 1.3f)), loadPixel (p));
    }
    uint8_t low = 100;
    // Level 100 is 0.39, below 0.5, which puts the compression weight at 0, so even a strength of
    // 2 gives p back. The same level has a guard of 1 for the shadow overlay, so there only the
    // opacity of 0 keeps p.
    EXPECT_EQ (loadPixel (highlightCompressPixel (out, p, &g, &low, 1.0f, 2.0f)), loadPixel (p)) << "weight 0 below 128";
    EXPECT_EQ (loadPixel (shadowOverlayPixel (out, p, &g, &low, 0.0f)), loadPixel (p)) << "opacity 0";

    // Level 0: guard 1, so the shadow overlay is two overlays moved halfway back to p.
    uint8_t zero = 0;
    uint8_t expected[4];
    std::copy (p, p + 4, expected);
    // The second overlay reads the first one's result, so the order of the two calls is part of
    // what is checked.
    overlayColorWithGray (expected, loadPixel (p), g);
    overlayColorWithGray (expected, loadPixel (expected), g);
    lerpPixel (expected, loadPixel (p), 0.5f);
    EXPECT_EQ (loadPixel (shadowOverlayPixel (out, p, &g, &zero, 1.0f)), loadPixel (expected));

    // Level 0 lift: lightness overlay and saturation twice in HLS, then halfway back.
    std::copy (p, p + 4, expected);
    // After rgbToHsl255, byte 2 holds lightness and byte 3 saturation, and the loop edits both in
    // place. On each pass saturation is scaled by 1.3, truncated and capped at 255.
    rgbToHsl255 (expected);
    for (int pass = 0; pass < 2; ++pass)
    {
        expected[2] = (uint8_t) overlayByValue (expected[2], g);
        expected[3] = (uint8_t) std::min (255, (int) ((float) expected[3] * 1.3f));
    }
    hslToRgb255 (expected);
    lerpPixel (expected, loadPixel (p), 0.5f);
    EXPECT_EQ (loadPixel (shadowLiftPixel (out, p, &g, &zero, 1.0f, 1.3f)), loadPixel (expected));

    // Full level: the compression's weight is the pixel's brightness (330 / 765).
    uint8_t full = 255;
    // 330 is 200 + 90 + 40, the sum of p's three colour channels, and 765 is 3 x 255. The alpha
    // byte is not counted.
    const float w = 330.0f / 765.0f;
    std::copy (p, p + 4, expected);
    // Unlike the lift, each pass here makes its own HSL round trip. It overlays lightness with the
    // inverted grey 255 - 170 = 85, halves saturation, and moves back toward p by 1 - w, so the
    // pull toward p is applied twice.
    for (int pass = 0; pass < 2; ++pass)
    {
        rgbToHsl255 (expected);
        expected[2] = (uint8_t) overlayByValue (expected[2], 255 - g);
        expected[3] = (uint8_t) std::min (255, (int) ((float) expected[3] * 0.5f));
        hslToRgb255 (expected);
        lerpPixel (expected, loadPixel (p), 1.0f - w);
    }
    EXPECT_EQ (loadPixel (highlightCompressPixel (out, p, &g, &full, 1.0f, 0.5f)), loadPixel (expected));

    // The contrast pass is fully weighted at the extremes and absent in the middle.
    std::copy (p, p + 4, expected);
    // At level 0 the weight is 1, so the composite must equal one plain brightness and contrast
    // step with these arguments. The grey pointer is passed as null for this composite.
    brightnessContrastPixel (expected, -0.05f, 0.55f);
    EXPECT_EQ (loadPixel (extremesContrastPixel (out, p, nullptr, &zero, 1.0f)), loadPixel (expected));
    uint8_t middle = 128;   // 0.502: weight 0.00005, so p up to the truncation
    extremesContrastPixel (out, p, nullptr, &middle, 1.0f);
    // A tolerance of 1 per byte, since the tiny weight can still shift a truncated value by one.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR (out[c], p[c], 1);
}

TEST (LuminanceComposites, DodgeAndBurnImageComposites)
{
    // The base is opaque and the destination has alpha 200. Most expected words lay a pixel
    // carrying that alpha 200 over the base, using the colour the composite should produce.
    const uint32_t base = packed (255, 50, 60, 70), destination = packed (200, 10, 20, 30);
    struct Case
    {
        const char* name;
        void (*op) (SxImageRgbaBytes&, const SxImageRgbaBytes&, const SxImageRgbaBytes&, const SxImageAlphaByte&);
        uint32_t blend;
        int mask;
        uint32_t expected;
    };
    // Captureless lambdas convert to the plain function pointer in Case. They adapt calls that do
    // not match that pointer type directly; the grey dodge-and-burn gets a fixed strength of 0.5.
    auto dodgeBurn = [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& b, const SxImageRgbaBytes& l, const SxImageAlphaByte& m)
    {
        dodgeBurnComposite (d, b, l, m);
    };
    auto greyHalf = [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& b, const SxImageRgbaBytes& l, const SxImageAlphaByte& m)
    {
        dodgeBurnGreyComposite (d, b, l, m, 0.5f);
    };
    // In the strength case the alpha of the laid pixel drops from 200 to 100, so strength 0.5
    // halves the destination alpha. With mask 0 the result is the bare base.
    const Case cases[] = {
        // A transparent blend leaves the destination's colour; its alpha scaled by the mask.
        { "clear blend", dodgeBurn, packed (0, 255, 255, 255), 255, over (base, destination) },
        { "mask 0", dodgeBurn, packed (255, 255, 255, 255), 0, base },
        // White dodges every channel to 255; black burns to max(0, 2 c - 255) = 0.
        { "white", dodgeBurn, packed (255, 255, 255, 255), 255, over (base, packed (200, 255, 255, 255)) },
        { "black burn", burnGreyComposite, packed (255, 0, 0, 0), 255, over (base, packed (200, 0, 0, 0)) },
        { "grey dodge", dodgeGreyComposite, packed (255, 255, 0, 0), 255, over (base, packed (200, 74, 89, 104)) },
        { "grey strength", greyHalf, packed (255, 255, 255, 255), 255, over (base, packed (100, 255, 255, 255)) },
        { "lightness", dodgeBurnLightnessComposite, packed (255, 255, 255, 255), 255, over (base, packed (200, 255, 255, 255)) },
    };
    for (const auto& c : cases)
    {
        // The destination is rebuilt for each case because the composite writes into it.
        auto d = onePixel (destination);
        const auto b = onePixel (base), l = onePixel (c.blend);
        SxImageAlphaByte mask (1, 1);
        mask.data[0] = (uint8_t) c.mask;
        c.op (d, b, l, mask);
        EXPECT_EQ (pixelWord (d, 0, 0), c.expected) << c.name;
    }
}

TEST (LuminanceComposites, OverlayMultiplyAndLighten)
{
    const uint32_t base = packed (255, 100, 200, 50);
    // The none mask is never filled, and the tests treat it as 0 everywhere.
    SxImageAlphaByte full (2, 1), none (2, 1);
    std::fill (full.data, full.data + 2, (uint8_t) 255);

    // e = int(0.7 x 100) = 70: 100 x 70 >> 7 = 54; 255 - 55 x 185 / 128 = 176; 50 x 70 >> 7 = 27.
    SxImageRgbaBytes b (2, 1), l (2, 1), d (2, 1);
    for (int x = 0; x < 2; ++x)
    {
        storePixel (b.getPixels() + x * 4, base);
        storePixel (l.getPixels() + x * 4, packed (255, 0, 100, 0));
        storePixel (d.getPixels() + x * 4, packed (255, 1, 2, 3));
    }
    // This rect limits the composite to the second pixel, so pixel 0 must keep its old value.
    const FloatRect secondPixel { 1, 0, 1, 0 };
    overlayLumaComposite (d, b, l, full, &secondPixel);
    EXPECT_EQ (pixelWord (d, 1, 0), packed (255, 54, 176, 27));
    EXPECT_EQ (pixelWord (d, 0, 0), packed (255, 1, 2, 3)) << "outside the clip";
    overlayLumaComposite (d, b, l, none);
    EXPECT_EQ (pixelWord (d, 0, 0), base) << "mask 0 moves all the way back to the base";

    // Multiplies: (l x b) >> 8, squared once more, mixed in by 255 x 255 / 65535.
    const float t = 65025.0f / 65535.0f;
    for (int x = 0; x < 2; ++x)
    {
        storePixel (l.getPixels() + x * 4, packed (255, 128, 255, 0));
        storePixel (b.getPixels() + x * 4, packed (255, 200, 100, 50));
        storePixel (d.getPixels() + x * 4, packed (255, 0, 0, 0));
    }
    multiplyComposite (d, b, l, full, 1.0f);
    EXPECT_EQ (pixelWord (d, 0, 0), lerpWord (packed (255, 0, 0, 0), packed (255, 100, 99, 0), t));
    storePixel (d.getPixels(), packed (255, 0, 0, 0));
    multiplySquaredComposite (d, b, l, full, 1.0f);
    EXPECT_EQ (pixelWord (d, 0, 0), lerpWord (packed (255, 0, 0, 0), packed (255, 39, 38, 0), t));
    // With alpha 7 and odd channel values, a mask of 0 and then an amount of 0 must each leave
    // every byte, alpha included, untouched.
    storePixel (d.getPixels(), packed (7, 1, 2, 3));
    multiplyComposite (d, b, l, none, 1.0f);
    multiplyComposite (d, b, l, full, 0.0f);
    EXPECT_EQ (pixelWord (d, 0, 0), packed (7, 1, 2, 3));

    // Lighten: blend 0 gives 2 e - 255 and then 2 s - 255; blend 255 lifts to white.
    struct Case { int blend; float amount; int result; };
    // Base 200 against blend 0 gives 2 x 200 - 255 = 145 at amount 0 and 2 x 145 - 255 = 35 at
    // amount 1; amount 0.5 lands halfway at 90. The destination starts at 0, and the result takes
    // alpha 99 from the blend layer.
    for (const Case& c : { Case { 0, 0.0f, 145 }, Case { 0, 1.0f, 35 }, Case { 0, 0.5f, 90 }, Case { 255, 0.5f, 255 } })
    {
        auto dl = onePixel (0), bl = onePixel (packed (255, 200, 200, 200)), ll = onePixel (packed (99, c.blend, c.blend, c.blend));
        softLightenComposite (dl, bl, ll, c.amount);
        EXPECT_EQ (pixelWord (dl, 0, 0), packed (99, c.result, c.result, c.result)) << c.blend << " " << c.amount;
    }
}
