/*
 * Checks each RGBA and mask blend function against a brute-force reference computed from the same
 * inputs, column by column. Every LandingCase pairs a run lambda, which calls the library on whole
 * 2 x 1 images, with an expected lambda that rebuilds each column's word. In that lambda, ch reads
 * one byte of a packed word and rgb applies a channel rule to R, G and B under a chosen alpha. The
 * result then lands through mix, a per-byte lerp from a starting pixel, or through composite,
 * which hands it to compositePixelOver. Images are rebuilt from the fixture arrays for every case,
 * so no case sees another's output. The last test checks how a narrower source is read, in-place
 * use, and clipping to the destination.
 */
#include "filters/BlendModes.h"
#include "filters/PixelColor.h"
#include "BlendTestFixtures.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

using blendfixtures::packed;

// Brute-force references written from the blend rules, one pixel at a time. Each case's
// 2 x 1 fixture has distinct A, B and destination pixels with partial alphas, so a swapped
// operand, a wrong weight or a wrong landing (direct, mixed over which pixel, composited)
// changes the bytes.
namespace
{
    // Byte c of a packed word: c 0 is alpha and 1 to 3 are red, green and blue, so ch (packed
    // (200, 30, 140, 250), 1) is 30.
    int ch (uint32_t w, int c) { return (int) ((w >> (8 * c)) & 0xFF); }
    int lim (int v)            { return std::clamp (v, 0, 255); }
    // This overload clamps, then truncates toward zero, so 254.9 gives 254 and -0.5 gives 0; the
    // references send float results through it so they truncate in one way.
    int lim (double v)         { return v <= 0.0 ? 0 : (v >= 255.0 ? 255 : (int) v); }

    // Moves every byte of p, alpha included, toward v by t, computing v * t + p * (1 - t) in float
    // and truncating. A channel of 100 moved toward 200 by 0.25 gives 50 + 75 = 125; t 0 keeps p
    // and t 1 gives v.
    uint32_t mix (uint32_t p, uint32_t v, float t)
    {
        int out[4];
        for (int c = 0; c < 4; ++c)
            out[c] = lim ((double) ((float) ch (v, c) * t + (float) ch (p, c) * (1.0f - t)));
        return packed (out[0], out[1], out[2], out[3]);
    }

    // Copies d into bytes and lets the library's compositePixelOver land r on them, so the cases
    // that use it check which word and alpha reach the composite, not the composite rule itself.
    uint32_t composite (uint32_t d, uint32_t r)
    {
        uint8_t bytes[4] = { (uint8_t) ch (d, 0), (uint8_t) ch (d, 1), (uint8_t) ch (d, 2), (uint8_t) ch (d, 3) };
        compositePixelOver (bytes, r);
        return packed (bytes[0], bytes[1], bytes[2], bytes[3]);
    }

    // The word's alpha is given, and each colour channel is rule (a's channel, b's channel); for
    // the asymmetric rules the order matters, so rgb (b, a, ...) swaps the roles.
    uint32_t rgb (uint32_t a, uint32_t b, int alpha, const std::function<int (int, int)>& rule)
    {
        return packed (alpha, rule (ch (a, 1), ch (b, 1)), rule (ch (a, 2), ch (b, 2)), rule (ch (a, 3), ch (b, 3)));
    }

    float w255 (int v) { return (float) v / 255.0f; }

    // Computes p * q / 255 rounded to nearest by adding the high byte and 128 before shifting. For
    // 128 * 128 = 16384 this gives (16384 + 64 + 128) >> 8 = 64, and 255 * 255 gives 255.
    int mulRound (int p, int q) { const int v = p * q; return (v + ((v + 128) >> 8) + 128) >> 8; }
    // Overlay in which t picks the branch: below 128 it multiplies, so t 100 and o 200 give 2 *
    // 100 * 200 / 255 = 156; otherwise it screens the inverses.
    int ov (int t, int o)       { return lim (t < 128 ? 2 * t * o / 255 : 255 - 2 * (255 - t) * (255 - o) / 255); }
    // The quick overlay divides by 128 through shifts rather than by 255, and branches on t / 255
    // below 0.5; t 200 and o 200 give 255 - (55 * 55 >> 7) = 232.
    int ovq (int t, int o)      { return lim ((float) t / 255.0f < 0.5f ? (t * o) >> 7 : 255 - (((255 - t) * (255 - o)) >> 7)); }
    // Screen is 255 minus the product of the inverses over 255, truncated: a 40 and b 190 give 255
    // - 13975 / 255 = 200.2, so 200.
    int screen (int a, int b)   { return lim ((double) (255.0f - (float) ((255 - b) * (255 - a)) / 255.0f)); }
    int softLight (int a, int b)
    {
        const int s = 255 - mulRound (255 - a, 255 - b), m = mulRound (a, b);
        // s is the rounded screen and m the rounded multiply; a weights between them, with s
        // counting by a / 255 and m by the rest. When a and b are both 255 this gives 255 + 0.
        return mulRound (s, a) + mulRound (m, 255 - a);
    }

    // Converts three pixels with rgbToHsl255, which holds H, L and S in the R, G and B bytes. It
    // takes hue from hueFrom, lightness from lightFrom and saturation from satFrom, then converts
    // back with the given alpha.
    uint32_t hslMix (uint32_t hueFrom, uint32_t lightFrom, uint32_t satFrom, int alpha)
    {
        auto toHsl = [] (uint32_t p)
        {
            // Only bytes 1 to 3 are read back after the conversion, so the alpha put in does not
            // reach the result.
            uint8_t bytes[4] = { 0, (uint8_t) ch (p, 1), (uint8_t) ch (p, 2), (uint8_t) ch (p, 3) };
            rgbToHsl255 (bytes);
            return packed (0, bytes[1], bytes[2], bytes[3]);
        };
        uint8_t out[4] = { (uint8_t) alpha, (uint8_t) ch (toHsl (hueFrom), 1), (uint8_t) ch (toHsl (lightFrom), 2),
                           (uint8_t) ch (toHsl (satFrom), 3) };
        hslToRgb255 (out);
        return packed (out[0], out[1], out[2], out[3]);
    }

    const uint32_t kA[2] = { packed (200, 30, 140, 250), packed (90, 220, 60, 128) };
    const uint32_t kB[2] = { packed (150, 180, 20, 99),  packed (255, 10, 200, 127) };
    const uint32_t kD[2] = { packed (120, 77, 177, 33),  packed (40, 250, 5, 160) };
    const uint8_t kM[2] = { 100, 230 };
    // The second mask is read only by multiplyByMaskRgbaOpacity, where 255 in column 0 gives the
    // full opacity step.
    const uint8_t kSecond[2] = { 255, 90 };
    // A fixed colour passed to the functions that blend with one colour instead of a second image.
    const uint32_t kK = packed (170, 60, 200, 140);

    // Builds a 2 x 1 image from two words, placing pixel x at byte offset x * 4 of row 0.
    std::unique_ptr<SxImageRgbaBytes> imageOf (const uint32_t* pixels)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (2, 1);
        for (int x = 0; x < 2; ++x)
            storePixel (image->getRowPointer (0) + x * 4, pixels[x]);
        return image;
    }

    // Writes the two bytes straight into data, treating the 2 x 1 mask as two contiguous bytes.
    std::unique_ptr<SxImageAlphaByte> maskOf (const uint8_t* bytes)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (2, 1);
        mask->data[0] = bytes[0];
        mask->data[1] = bytes[1];
        return mask;
    }

    using Images = SxImageRgbaBytes;
    using Masks = SxImageAlphaByte;

    // run works on whole images and expected on one column's words and mask bytes; both receive
    // every input, and each case uses the ones its function takes.
    struct LandingCase
    {
        const char* name;
        std::function<void (Images& d, const Images& a, const Images& b, const Masks& m, const Masks& second)> run;
        std::function<uint32_t (uint32_t d, uint32_t a, uint32_t b, int m, int second)> expected;
    };
}

TEST (BlendLanding, EveryBlendLandsByItsRule)
{
    // Each expected lambda names a landing. Most mix from d by a weight, while hslColorBlendRgba
    // mixes from b and softLightBlendRgba from a. Others composite onto d, or build a bare word
    // that replaces d (darken keeps d's alpha, soft burn and reflect take b's). The overlay cases
    // differ in whose alpha and which opacity reach the composite, and overlayOverRgba swaps the
    // operands so that b picks the branch.
    const LandingCase cases[] = {
        { "hslColorBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { hslColorBlendRgba (d, a, b); },
          [] (uint32_t, uint32_t a, uint32_t b, int, int) { return mix (b, hslMix (a, b, a, ch (b, 0)), w255 (ch (a, 0))); } },
        { "hslLuminosityBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { hslLuminosityBlendRgba (d, a, b); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int) { return mix (d, hslMix (a, b, a, ch (a, 0)), w255 (ch (b, 0))); } },
        { "hslHueBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { hslHueBlendRgba (d, a, b); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int) { return mix (d, hslMix (a, b, b, ch (a, 0)), w255 (ch (b, 0))); } },
        { "screenBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { screenBlendRgba (d, a, b); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int) { return mix (d, rgb (a, b, ch (b, 0), screen), w255 (ch (b, 0))); } },
        { "screenColorRgba", [] (Images& d, const Images& a, const Images&, const Masks&, const Masks&) { screenColorRgba (d, a, kK); },
          [] (uint32_t d, uint32_t a, uint32_t, int, int) { return mix (d, rgb (a, kK, ch (kK, 0), screen), w255 (ch (kK, 0))); } },
        { "overlayOverRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { overlayOverRgba (d, a, b, 0.6f); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int) { return composite (d, rgb (b, a, (int) ((float) ch (b, 0) * 0.6f), ov)); } },
        { "overlayBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { overlayBlendRgba (d, a, b); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int) { return composite (d, rgb (a, b, (int) (ch (b, 0) * ch (a, 0) / 255.0), ov)); } },
        { "overlayBlendRgbaOpacity", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { overlayBlendRgbaOpacity (d, a, b, 0.6f); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int)
          { return composite (d, rgb (a, b, (int) ((float) (int) (ch (b, 0) * ch (a, 0) / 255.0) * 0.6f), ov)); } },
        { "overlayBlendRgbaMasked", [] (Images& d, const Images& a, const Images& b, const Masks& m, const Masks&) { overlayBlendRgbaMasked (d, a, b, m); },
          [] (uint32_t d, uint32_t a, uint32_t b, int m, int) { return composite (d, rgb (a, b, mulRound (mulRound (ch (b, 0), ch (a, 0)), m), ov)); } },
        { "overlayColorMasked", [] (Images& d, const Images& a, const Images&, const Masks& m, const Masks&) { overlayColorMasked (d, a, m, kK); },
          [] (uint32_t d, uint32_t a, uint32_t, int m, int)
          { return composite (d, rgb (a, kK, (int) (mulRound (ch (kK, 0), m) * ch (a, 0) / 255.0), ov)); } },
        { "overlayByLevelDistanceRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { overlayByLevelDistanceRgba (d, a, b, 0.8f, 60); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int)
          {
              // The distance of b's integer grey mean from level 60 scales the alpha; for column
              // 0, (180 + 20 + 99) / 3 = 99, a distance of 39.
              const int grey = (ch (b, 1) + ch (b, 2) + ch (b, 3)) / 3;
              // For column 0 this is 39 / 255 * 150 * 200 * 0.8 / 255, about 14.39, which
              // truncates to 14 below.
              const float alpha = (float) std::abs (grey - 60) / 255.0f * (float) (ch (b, 0) * ch (a, 0)) * 0.8f / 255.0f;
              // a's channels come first, so they pick the quick overlay's branch.
              return composite (d, rgb (a, b, (int) alpha, ovq));
          } },
        { "softLightBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { softLightBlendRgba (d, a, b); },
          [] (uint32_t, uint32_t a, uint32_t b, int, int) { return mix (a, rgb (a, b, ch (a, 0), softLight), w255 (ch (b, 0))); } },
        { "lightenBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { lightenBlendRgba (d, a, b, 0.7f); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int)
          { return mix (d, rgb (a, b, ch (d, 0), [] (int x, int y) { return std::max (x, (int) ((float) y * 0.7f)); }), w255 (ch (b, 0))); } },
        { "darkenBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { darkenBlendRgba (d, a, b); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int) { return rgb (a, b, ch (d, 0), [] (int x, int y) { return std::min (x, y); }); } },
        { "normalBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { normalBlendRgba (d, a, b); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int)
          {
              const int aa = ch (a, 0), ba = ch (b, 0);
              // wb is b's weight left after a covers it, and u is the union alpha; column 0 gives
              // 150 * 55 / 255 = 32.35 and u = 232.35.
              const float wb = (float) (ba * (255 - aa)) / 255.0f, u = wb + (float) aa;
              // Each channel is the alpha-weighted average of a over b, and the word carries u
              // truncated, 232 in column 0.
              const uint32_t r = rgb (a, b, (int) u, [&] (int x, int y) { return lim ((double) (((float) y * wb + (float) (x * aa)) / u)); });
              // The averaged pixel then moves d toward it by its own alpha.
              return mix (d, r, w255 ((int) u));
          } },
        { "colorDodgeBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { colorDodgeBlendRgba (d, a, b); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int)
          { return mix (d, rgb (a, b, ch (a, 0), [] (int x, int y) { return std::min (255, x * 256 / (256 - y)); }), w255 (ch (b, 0))); } },
        { "softBurnBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { softBurnBlendRgba (d, a, b); },
          [] (uint32_t, uint32_t a, uint32_t b, int, int)
          {
              // The two branches split on which side of x + y = 256 the pair falls, and the word
              // carries b's alpha.
              return rgb (a, b, ch (b, 0), [] (int x, int y)
              {
                  // In the lower branch, x 255 returns 255 without dividing by zero, so a white a
                  // over a black b lands on 255.
                  if (x + y < 256)
                      return x == 255 ? 255 : lim ((double) ((float) (y * 128) / (float) (255 - x)));
                  // This branch is reached only when x + y is at least 256; since x is at most
                  // 255, y is at least 1 here.
                  return lim (255 + ((x - 255) * 128) / y);
              });
          } },
        { "reflectBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { reflectBlendRgba (d, a, b); },
          [] (uint32_t, uint32_t a, uint32_t b, int, int)
          { return rgb (a, b, ch (b, 0), [] (int x, int y) { return x == 255 ? 255 : std::min (255, y * y / (255 - x)); }); } },
        { "colorBurnBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { colorBurnBlendRgba (d, a, b, 0.3f); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int)
          {
              // Every byte of b, alpha included, moves 30% toward 0xFFFFFFFF; column 0's alpha of
              // 150 becomes 76.5 + 105 = 181.5, so 181.
              const uint32_t faded = mix (b, 0xFFFFFFFFu, 0.3f);
              // The + 1 keeps the divisor positive when a faded channel is 0, and lim holds burns
              // below 0 at 0.
              const uint32_t r = rgb (a, faded, ch (a, 0), [] (int x, int y) { return lim (255 - 256 * (255 - x) / (y + 1)); });
              // The burned word lands on d weighted by the faded alpha, not by b's own.
              return mix (d, r, w255 (ch (faded, 0)));
          } },
        { "linearBurnBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { linearBurnBlendRgba (d, a, b); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int)
          { return mix (d, rgb (a, b, ch (a, 0), [] (int x, int y) { return std::max (0, y + x - 255); }), w255 (ch (b, 0))); } },
        { "multiplyBlendRgba", [] (Images& d, const Images& a, const Images& b, const Masks&, const Masks&) { multiplyBlendRgba (d, a, b); },
          [] (uint32_t d, uint32_t a, uint32_t b, int, int)
          { return mix (d, rgb (a, b, ch (a, 0), [] (int x, int y) { return (y * x) >> 8; }), w255 (ch (b, 0))); } },
        { "multiplyColorMasked", [] (Images& d, const Images& a, const Images&, const Masks& m, const Masks&) { multiplyColorMasked (d, a, m, kK); },
          [] (uint32_t d, uint32_t a, uint32_t, int m, int) { return mix (d, rgb (a, kK, ch (a, 0), mulRound), w255 (mulRound (ch (kK, 0), m))); } },
        { "multiplyByMaskRgba", [] (Images& d, const Images& a, const Images&, const Masks& m, const Masks&) { multiplyByMaskRgba (d, a, m, 0.4f); },
          [] (uint32_t, uint32_t a, uint32_t, int m, int)
          {
              // Keeps 0.6 of x and adds 0.4 of v in float, then truncates; alpha passes x as both
              // ends.
              auto fade = [] (int x, int v) { return lim ((double) ((float) x * (1.0f - 0.4f) + (float) v * (1.0f - (1.0f - 0.4f)))); };
              // Colour channels head toward themselves times the mask byte, rounded by mulRound.
              return packed (fade (ch (a, 0), ch (a, 0)), fade (ch (a, 1), mulRound (ch (a, 1), m)),
                             fade (ch (a, 2), mulRound (ch (a, 2), m)), fade (ch (a, 3), mulRound (ch (a, 3), m)));
          } },
        { "multiplyByMaskRgbaOpacity", [] (Images& d, const Images& a, const Images&, const Masks& m, const Masks& s) { multiplyByMaskRgbaOpacity (d, a, m, &s, 0.5f); },
          [] (uint32_t d, uint32_t a, uint32_t, int m, int w)
          {
              // e is the share of a that is kept, stepped by the second mask byte times 0.5: 255
              // gives e 0.5, and 90 gives 1 - 90 / 255 * 0.5, about 0.82.
              const float e = 1.0f - (float) w / 255.0f * 0.5f;
              // The word is built from a alone with a's alpha, so d's prior bytes appear only when
              // the second mask is 0.
              return w == 0 ? d : rgb (a, a, ch (a, 0), [&] (int x, int) { return lim ((double) ((float) x * e + (float) mulRound (x, m) * (1.0f - e))); });
          } },
        { "multiplyInPlaceMasked", [] (Images& d, const Images& a, const Images&, const Masks& m, const Masks&) { multiplyInPlaceMasked (d, a, m, 0.75f); },
          [] (uint32_t d, uint32_t a, uint32_t, int m, int)
          {
              // t is the share of d that is kept. For column 0, 200 * 100 >> 8 = 78, so t = 1 - 78
              // / 255 * 0.75, about 0.77.
              const float t = 1.0f - (float) (((ch (a, 0) * m) >> 8) & 255) / 255.0f * 0.75f;
              // The rounded product of a and d is moved toward d by t, so t 1 leaves d as it was.
              const uint32_t moved = mix (rgb (a, d, ch (d, 0), mulRound), d, t);
              // The alpha byte is put back to d's own, so only the colours change.
              return (moved & ~0xFFu) | (uint32_t) ch (d, 0);
          } },
    };

    for (const auto& c : cases)
    {
        // Fresh images are built for each case, because run writes d and every reference starts
        // from kD.
        auto d = imageOf (kD);
        const auto a = imageOf (kA), b = imageOf (kB);
        const auto m = maskOf (kM), second = maskOf (kSecond);
        c.run (*d, *a, *b, *m, *second);
        for (int x = 0; x < 2; ++x)
        {
            // The reference reads column x of the same arrays the images were built from.
            const uint32_t expected = c.expected (kD[x], kA[x], kB[x], kM[x], kSecond[x]);
            EXPECT_EQ (blendfixtures::pixelWord (*d, x, 0), expected) << c.name << " at column " << x;
        }
    }
}

// The mask functions write the destination from two source masks, and only lightenMaskInto also
// reads the old destination byte; overlayColors works on one pixel in place.
TEST (BlendLanding, MaskBlendsAndSinglePixelOverlay)
{
    struct MaskCase
    {
        const char* name;
        std::function<void (Masks& d, const Masks& a, const Masks& b)> run;
        std::function<int (int d, int a, int b)> expected;
    };
    // The operand order differs: overlayMasksInto lets b pick the overlay branch, while
    // overlayMaskQuick lets a.
    const MaskCase cases[] = {
        { "screenMasksInto", [] (Masks& d, const Masks& a, const Masks& b) { screenMasksInto (d, a, b); },
          [] (int, int a, int b) { return screen (a, b); } },
        { "overlayMasksInto", [] (Masks& d, const Masks& a, const Masks& b) { overlayMasksInto (d, a, b); },
          [] (int, int a, int b) { return ov (b, a); } },
        { "overlayMaskQuick", [] (Masks& d, const Masks& a, const Masks& b) { overlayMaskQuick (d, a, b); },
          [] (int, int a, int b) { return ovq (a, b); } },
        { "multiplyMasksInto", [] (Masks& d, const Masks& a, const Masks& b) { multiplyMasksInto (d, a, b); },
          [] (int, int a, int b) { return (b * a) >> 8; } },
        { "lightenMaskInto", [] (Masks& d, const Masks& a, const Masks& b) { lightenMaskInto (d, a, b, 0.9f); },
          [] (int old, int a, int b)
          {
              const int v = std::max (a, (int) ((float) b * 0.9f));
              // w is b's byte scaled to 0..256 and truncated, so 190 gives 190.74 and then 190.
              const int w = (int) ((float) b / 255.0f * 256.0f);
              // v is blended into the old byte by w with +127 rounding; column 0 gives max (40,
              // 171) = 171 and (171 * 190 + 66 * 15 + 127) >> 8 = 131.
              return (v * w + (256 - w) * old + 127) >> 8;
          } },
    };
    const uint8_t aBytes[2] = { 40, 210 }, bBytes[2] = { 190, 70 }, dBytes[2] = { 15, 160 };
    for (const auto& c : cases)
    {
        auto d = maskOf (dBytes);
        const auto a = maskOf (aBytes), b = maskOf (bBytes);
        c.run (*d, *a, *b);
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ (d->data[x], c.expected (dBytes[x], aBytes[x], bBytes[x])) << c.name << " at " << x;
    }

    uint8_t pixel[4] = { 200, 10, 90, 250 };
    const uint32_t c1 = packed (180, 40, 200, 128), c2 = packed (100, 220, 30, 128);
    overlayColors (pixel, c1, c2);
    // c1's channels pick the branch, and the alpha is 180 * 100 / 255 = 70.6, truncated to 70.
    const uint32_t expected = composite (packed (200, 10, 90, 250), rgb (c1, c2, (int) (180 * 100 / 255.0), ov));
    EXPECT_EQ (loadPixel (pixel), expected);
}

TEST (BlendLanding, SizesRectanglesAndInPlaceUse)
{
    // A second image of half the width is read at column truncate(x * 0.5): each twice.
    auto a = blendfixtures::makeNoiseImage (4, 2, 7);
    auto half = blendfixtures::makeNoiseImage (2, 2, 8);
    SxImageRgbaBytes wide (4, 2), stretched (4, 2), direct (4, 2);
    // Each column of half is repeated twice, which is how the narrower source is expected to be
    // read.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            storePixel (stretched.getRowPointer (y) + x * 4, blendfixtures::pixelWord (*half, x / 2, y));
    overlayBlendRgba (wide, *a, *half);
    overlayBlendRgba (direct, *a, stretched);
    // Equal bytes show that the narrow source was read as if stretched.
    EXPECT_EQ (std::vector<uint8_t> (wide.getPixels(), wide.getPixels() + wide.getByteCount()),
               std::vector<uint8_t> (direct.getPixels(), direct.getPixels() + direct.getByteCount()));

    // The destination may be a source.
    auto b = blendfixtures::makeNoiseImage (4, 2, 9);
    SxImageRgbaBytes separate (*a);
    screenBlendRgba (separate, *a, *b);
    SxImageRgbaBytes inPlace (*a);
    // Passing the destination as the first source must give the same bytes as blending into the
    // separate copy.
    screenBlendRgba (inPlace, inPlace, *b);
    EXPECT_EQ (0, std::memcmp (separate.getPixels(), inPlace.getPixels(), (size_t) separate.getByteCount()));

    // A raw rectangle reaching outside, or a smaller destination, never writes outside.
    SxImageRgbaBytes small (2, 1), whole (4, 2);
    // The rectangle starts left of and above both images and extends past their right and bottom
    // edges.
    const FloatRect outside { -3.0f, -3.0f, 10.0f, 10.0f };
    multiplyBlendRgba (small, *a, *b, &outside);
    multiplyBlendRgba (whole, *a, *b);
    // small's two pixels must equal the top-left pair of the uncut blend.
    for (int x = 0; x < 2; ++x)
        EXPECT_EQ (blendfixtures::pixelWord (small, x, 0), blendfixtures::pixelWord (whole, x, 0));
}
