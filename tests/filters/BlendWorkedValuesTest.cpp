/*
 * Pins single-pixel worked values for the blend, colour, tone and grain functions. It also checks
 * that the single-pixel brightness-contrast rule and the colour-burn table give the same results
 * when two threads use them at once. Helpers run each call on a 1 x 1 image or a bare four-byte
 * pixel and return the bytes as ints, alpha first. Each case then compares a short list with
 * EXPECT_EQ.
 */
#include "filters/BlendModes.h"
#include "filters/FilmGrain.h"
#include "filters/PixelColor.h"
#include "filters/ToneByLuminance.h"
#include "BlendTestFixtures.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using blendfixtures::packed;

namespace
{
    using Bytes = std::vector<int>;

    Bytes bytesOfPixel (const uint8_t* p) { return { p[0], p[1], p[2], p[3] }; }

    /** Runs op on a 1 x 1 image holding (a, r, g, b) and returns the pixel's bytes. */
    Bytes onOnePixel (int a, int r, int g, int b, const std::function<void (SxImageRgbaBytes&)>& op)
    {
        SxImageRgbaBytes image (1, 1);
        const uint8_t p[4] = { (uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b };
        // setPixelBytes places (a, r, g, b) at (0, 0), and the bytes are read straight back from
        // getPixels.
        image.setPixelBytes (p, 0, 0);
        op (image);
        return bytesOfPixel (image.getPixels());
    }

    Bytes onPixelBytes (int a, int r, int g, int b, const std::function<void (uint8_t*)>& op)
    {
        uint8_t p[4] = { (uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b };
        // op gets the four bytes directly, for functions that take a pixel pointer.
        op (p);
        return bytesOfPixel (p);
    }

    Bytes desaturate (int a, int r, int g, int b, float amount)
    {
        // The image is both source and destination, so the call runs in place.
        return onOnePixel (a, r, g, b, [&] (SxImageRgbaBytes& i) { desaturateRgba (i, i, 0.33f, 0.34f, 0.33f, amount); });
    }

    /** The colour's channels overlaid with grey, onto a transparent pixel (which the
        composite replaces by the opaque result). */
    Bytes overlayGrey (int r, int g, int b, int grey)
    {
        return onPixelBytes (0, 0, 0, 0, [&] (uint8_t* p) { overlayColorWithGray (p, packed (255, r, g, b), (uint8_t) grey); });
    }

    // The table holds one byte per base and blend pair, with 256 blends in each base row.
    Bytes burnTableAt (int base, int blend) { return { getColorBurnTable()[base * 256 + blend] }; }

    Bytes brightnessContrast (int a, int r, int g, int b, float brightness, float contrast)
    {
        return onOnePixel (a, r, g, b, [&] (SxImageRgbaBytes& i) { brightnessContrastRgba (i, i, brightness, contrast); });
    }

    Bytes grainWithMask (int a, int r, int g, int b, uint8_t maskValue, float amount)
    {
        SxImageAlphaByte mask (1, 1);
        mask.data[0] = maskValue;
        // The cases expect a grain byte g to add (g - 127) * amount to each colour channel. For
        // example, 0 at 0.5 gives -63.5, turning 10, 128 and 250 into 0, 64 and 186.
        return onOnePixel (a, r, g, b, [&] (SxImageRgbaBytes& i) { addFilmGrain (i, &mask, 0.0f, 1.0f, 0, amount); });
    }

    Bytes tone (int a, int r, int g, int b, float strength)
    {
        // The toning colour is an opaque (200, 0, 0).
        return onOnePixel (a, r, g, b, [&] (SxImageRgbaBytes& i) { toneByLuminance (i, packed (255, 200, 0, 0), strength); });
    }

    // Scales by a million and truncates, so float results compare as integers; 0.25 gives 250000.
    Bytes floats (float v) { return { (int) (v * 1.0e6f) }; }
}

TEST (BlendWorkedValues, ValuesTheRulesGive)
{
    // expected is either a byte list or the result of a second call, so some cases compare two
    // paths.
    struct Case { const char* name; std::function<Bytes()> run; Bytes expected; };
    // Red desaturated by 0.34375 has grey 84, giving red 255 * 0.65625 + 84 * 0.34375 = 196.2 and
    // green and blue 28.875, so 196 and 28. Amount 1 on (10, 100, 200) gives grey 34 + 3.3 + 66 =
    // 103.3, so 103. Lightness 125 matches (200 + 51) / 2 truncated.
    const Case cases[] = {
        // Desaturation with the scene's weights: red's grey is truncate(255 * 0.33) = 84.
        { "red desaturated by 11/32", [] { return desaturate (255, 255, 0, 0, 0.34375f); }, { 255, 196, 28, 28 } },
        { "desaturate amount 0",       [] { return desaturate (77, 10, 100, 200, 0.0f); },   { 77, 10, 100, 200 } },
        { "desaturate amount 1",       [] { return desaturate (77, 10, 100, 200, 1.0f); },   { 77, 103, 103, 103 } },

        // The overlay of a grey on a colour channel, channel tested.
        { "overlay grey 0",   [] { return overlayGrey (0, 255, 128, 0); },   { 255, 0, 255, 1 } },
        { "overlay grey 128", [] { return overlayGrey (0, 255, 100, 128); }, { 255, 0, 255, 100 } },
        { "overlay grey 255", [] { return overlayGrey (0, 255, 128, 255); }, { 255, 0, 255, 255 } },

        // HSL on the 0..255 scale, H L S in the R G B bytes; alpha untouched.
        { "HSL of red",  [] { return onPixelBytes (9, 255, 0, 0, rgbToHsl255); },     { 9, 0, 127, 255 } },
        { "HSL of blue", [] { return onPixelBytes (9, 0, 0, 255, rgbToHsl255); },     { 9, 170, 127, 255 } },
        { "HSL of grey", [] { return onPixelBytes (9, 128, 128, 128, rgbToHsl255); }, { 9, 0, 128, 0 } },
        { "RGB of S 0",  [] { return onPixelBytes (9, 200, 77, 0, hslToRgb255); },    { 9, 77, 77, 77 } },
        { "lightness",   [] { return Bytes { lightnessOfColor (packed (0, 200, 51, 90)) }; }, { 125 } },

        // Colour-burn table ends: blend 255 keeps the base, blend 0 burns all but 255.
        { "burn r 0 at 255",   [] { return burnTableAt (0, 255); },   { 0 } },
        { "burn r 100 at 255", [] { return burnTableAt (100, 255); }, { 100 } },
        { "burn r 254 at 0",   [] { return burnTableAt (254, 0); },   { 0 } },
        { "burn r 255 at 0",   [] { return burnTableAt (255, 0); },   { 255 } },
        { "soft burn 255 over 0", [] {
              SxImageRgbaBytes d (1, 1), a (1, 1), b (1, 1);
              // a is opaque white and b is black with alpha 200.
              const uint8_t pa[4] = { 255, 255, 255, 255 }, pb[4] = { 200, 0, 0, 0 };
              a.setPixelBytes (pa, 0, 0);
              b.setPixelBytes (pb, 0, 0);
              softBurnBlendRgba (d, a, b);
              // A channel of 255 takes the soft burn's 255 branch, and alpha 200 comes from b.
              return bytesOfPixel (d.getPixels()); }, { 200, 255, 255, 255 } },

        // Brightness and contrast.
        { "brightness 0 contrast 0 copies", [] { return brightnessContrast (70, 1, 128, 254, 0.0f, 0.0f); }, { 70, 1, 128, 254 } },
        { "brightness -1 is black",         [] { return brightnessContrast (70, 1, 128, 254, -1.0f, 0.0f); }, { 70, 0, 0, 0 } },
        { "contrast 5 is 0.99",             [] { return brightnessContrast (70, 60, 128, 200, 0.0f, 5.0f); },
                                            brightnessContrast (70, 60, 128, 200, 0.0f, 0.99f) },
        { "pixel rule matches image rule",  [] { return onPixelBytes (70, 60, 128, 200, [] (uint8_t* p) { brightnessContrastPixel (p, -0.3f, 0.4f); }); },
                                            brightnessContrast (70, 60, 128, 200, -0.3f, 0.4f) },
        { "value: contrast 0 is brightness", [] { return floats (brightnessContrastValue (0.5f, -0.5f, 0.0f)); }, floats (0.25f) },
        { "value: contrast 1 exponent 127",  [] { return floats (brightnessContrastValue (0.75f, 0.0f, 1.0f)); }, floats (1.0f) },

        // Toning by luminance with (200, 0, 0) at full strength: ends stay, mid grey takes the colour.
        { "tone black",     [] { return tone (90, 0, 0, 0, 1.0f); },       { 90, 0, 0, 0 } },
        { "tone sum 382",   [] { return tone (90, 128, 127, 127, 1.0f); }, { 90, 199, 0, 0 } },
        { "tone white",     [] { return tone (90, 255, 255, 255, 1.0f); }, { 90, 255, 255, 255 } },
        { "tone strength 0", [] { return tone (90, 12, 34, 56, 0.0f); },   { 90, 12, 34, 56 } },
        { "tint ends opaque", [] { return onPixelBytes (40, 0, 0, 0, [] (uint8_t* p) { tintByLuminance (p, packed (255, 200, 0, 0)); }); },
                              { 255, 0, 0, 0 } },
        { "tint alpha 0 untouched", [] { return onPixelBytes (40, 1, 2, 3, [] (uint8_t* p) { tintByLuminanceOpacity (p, packed (0, 200, 0, 0), 1.0f); }); },
                                    { 40, 1, 2, 3 } },
        { "duotone black",  [] { return onOnePixel (33, 0, 0, 0, [] (SxImageRgbaBytes& i) { duotoneRgba (i, packed (0, 20, 40, 60), packed (0, 250, 200, 150)); }); },
                            { 33, 20, 40, 60 } },
        { "duotone white",  [] { return onOnePixel (33, 255, 255, 255, [] (SxImageRgbaBytes& i) { duotoneRgba (i, packed (0, 20, 40, 60), packed (0, 250, 200, 150)); }); },
                            { 33, 250, 200, 150 } },

        // Grain: 127 is neutral, 255 at amount 1 adds 128 (limited), amount 0 adds nothing.
        { "grain 127",            [] { return grainWithMask (50, 10, 128, 250, 127, 1.0f); }, { 50, 10, 128, 250 } },
        { "grain 255 amount 1",   [] { return grainWithMask (50, 10, 128, 250, 255, 1.0f); }, { 50, 138, 255, 255 } },
        { "grain 0 amount 0.5",   [] { return grainWithMask (50, 10, 128, 250, 0, 0.5f); },   { 50, 0, 64, 186 } },
        { "grain amount 0",       [] { return grainWithMask (50, 10, 128, 250, 255, 0.0f); }, { 50, 10, 128, 250 } },
        { "grain pixel amount 1", [] { return onPixelBytes (50, 10, 128, 250, [] (uint8_t* p) { grainPixel (p, 200, 1.0f); }); },
                                  { 50, 83, 201, 255 } },
        { "grain mask amount 0",  [] {
              SxImageAlphaByte mask (1, 1), grain (1, 1);
              mask.data[0] = 77;
              grain.data[0] = 255;
              // A grain byte of 255 at amount 0 must leave the mask byte at 77.
              makeFilmGrainMask (mask, &grain, 0.0f, 1.0f, 0, 0.0f);
              return Bytes { mask.data[0] }; }, { 77 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.run(), c.expected) << c.name;
}

TEST (BlendWorkedValues, SharedTablesServeTwoThreadsAtOnce)
{
    // Two threads alternate brightness and contrast settings of the single-pixel rule and
    // take the colour-burn table on first use together; each must see its own values.
    struct Setting { float brightness, contrast; };
    // Each thread has its own two settings and switches between them each round.
    const Setting settings[2][2] = { { { 0.2f, 0.3f }, { -0.4f, -0.5f } }, { { 0.6f, -0.2f }, { -0.1f, 0.7f } } };
    // The reference runs the image function on a fresh 1 x 1 image, the path the pixel rule must
    // match.
    auto expectedFor = [] (const Setting& s, int v)
    {
        uint8_t p[4] = { 255, (uint8_t) v, (uint8_t) (255 - v), (uint8_t) (v / 2) };
        SxImageRgbaBytes image (1, 1);
        image.setPixelBytes (p, 0, 0);
        brightnessContrastRgba (image, image, s.brightness, s.contrast);
        return loadPixel (image.getPixels());
    };

    // Each thread writes only its own slot, and the joins order the reads after the writes.
    const uint8_t* tables[2] = {};
    int mismatches[2] = {};
    auto work = [&] (int t)
    {
        // Both threads ask for the table first, so its first use can overlap.
        tables[t] = getColorBurnTable();
        for (int round = 0; round < 200; ++round)
            for (int v = 0; v < 256; v += 5)
            {
                const Setting& s = settings[t][round & 1];
                // The channels run v, its inverse and half of v, so the three differ.
                uint8_t p[4] = { 255, (uint8_t) v, (uint8_t) (255 - v), (uint8_t) (v / 2) };
                brightnessContrastPixel (p, s.brightness, s.contrast);
                mismatches[t] += loadPixel (p) != expectedFor (s, v) ? 1 : 0;
            }
    };
    std::thread first (work, 0), second (work, 1);
    first.join();
    second.join();
    EXPECT_EQ (mismatches[0], 0);
    EXPECT_EQ (mismatches[1], 0);
    // Equal pointers show that both threads got one shared table.
    EXPECT_EQ (tables[0], tables[1]);
}
