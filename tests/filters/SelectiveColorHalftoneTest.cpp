/*
 * Checks the selective-colour filter and the halftone screen against values worked out by hand or
 * rebuilt from the library's own helpers. The colour tests first pin the 0..255 HSL conversions
 * and the per-sector tables. They then use those same conversions to predict whole-image output at
 * several strengths, and the blended hue where two sectors overlap. The halftone tests check the
 * threshold matrix for each dot shape. They then confirm that screening leaves flat 0 and 255
 * channels alone and that single and oversampled screening produce only the levels the matrix
 * allows.
 */
#include "BlendTestFixtures.h"
#include "filters/Halftone.h"
#include "filters/SelectiveColor.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

using namespace blendfixtures;
using testimages::bytesOf;

TEST (SelectiveColor, HslHelpersAndTables)
{
    // Each case pairs an RGB triple with its expected HSL triple, all three on a 0..255 scale; for
    // the grey case hue and saturation are 0 and lightness equals the grey.
    struct Case { int rgb[3]; int hsl[3]; };
    for (const Case& c : { Case { { 255, 0, 0 }, { 0, 255, 128 } }, Case { { 0, 0, 255 }, { 170, 255, 128 } },
                           Case { { 90, 90, 90 }, { 0, 0, 90 } }, Case { { 200, 100, 50 }, { 14, 153, 125 } } })
    {
        // The conversions rewrite their three int arguments in place, so copies are taken; the
        // return trip may drift by up to 2 from integer rounding in both directions.
        int a = c.rgb[0], b = c.rgb[1], d = c.rgb[2];
        rgbToHsl255InPlace (a, b, d);
        EXPECT_EQ (a, c.hsl[0]);
        EXPECT_EQ (b, c.hsl[1]);
        EXPECT_EQ (d, c.hsl[2]);
        hsl255ToRgbInPlace (a, b, d);
        EXPECT_NEAR (a, c.rgb[0], 2) << "round trip";
        EXPECT_NEAR (b, c.rgb[1], 2);
        EXPECT_NEAR (d, c.rgb[2], 2);
    }
    EXPECT_EQ (hueValue255 (0.0, 1.0, 300.0), 255) << "45 after the wrap: hi";
    EXPECT_EQ (hueValue255 (0.0, 1.0, 21.25), 128);

    SelectiveColorSettings settings;
    settings.hue[0] = 360.0;        // a whole turn: +255, which wraps back
    settings.hue[2] = -90.0;        // sector 2: 270 degrees in all, int(270 x 255 / 360) = 191
    settings.lightness[3] = 50.0;   // a = 63
    settings.saturation[4] = -50.0; // c = -127
    buildSelectiveColorTables (settings);
    // The table rows checked sit one below the settings index: hue[2] shows in hueTable[1],
    // lightness[3] in lightnessTable[2] and saturation[4] in saturationTable[3].
    EXPECT_EQ (settings.hueTable[0][10], 10);
    // 10 + 191 = 201, still inside 0..255.
    EXPECT_EQ (settings.hueTable[1][10], 201);
    // 100 + 191 = 291 passes 255, so the entry wraps to 36.
    EXPECT_EQ (settings.hueTable[1][100], 100 + 191 - 255);
    // A positive lightness moves toward 255 by 63/255 of the remaining distance: 100 + 155 x 63 /
    // 255 = 100 + 38 = 138.
    EXPECT_EQ (settings.lightnessTable[2][100], 100 + 155 * 63 / 255);
    // A negative saturation scales by (255 - 127) / 255, so 200 x 128 / 255 = 100; untouched
    // sectors stay the identity.
    EXPECT_EQ (settings.saturationTable[3][200], 200 * 128 / 255);
    EXPECT_EQ (settings.saturationTable[0][200], 200);
}

TEST (SelectiveColor, SaturationStrengthAndSectors)
{
    // Byte 0 of each pixel is the alpha and bytes 1..3 the colour; row 0 is overwritten with grey
    // (70, 70, 70) at alpha 200.
    auto image = makeNoiseImage (8, 6, 3);
    for (int i = 0; i < 8; ++i)   // a grey row stays grey
        storePixel (image->getPixels() + i * 4, packed (200, 70, 70, 70));
    SxImageRgbaBytes out (8, 6);

    // Strength 0 leaves each byte within 2 of the source, only the HSL round-trip rounding.
    selectiveColorRgba (*image, out, 0.0f);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR (out.getRowPointer (y)[x * 4 + c], image->getRowPointer (y)[x * 4 + c], 2);

    // Strength -1 removes all saturation, so the three colour bytes of each pixel come out equal.
    selectiveColorRgba (*image, out, -1.0f);
    for (int i = 0; i < 48; ++i)
    {
        const uint8_t* p = out.getPixels() + i * 4;
        EXPECT_EQ (p[1], p[2]);
        EXPECT_EQ (p[2], p[3]);
        EXPECT_EQ (p[0], image->getPixels()[i * 4]) << "alpha copied";
    }

    // Strength 1 doubles the saturation, capped at 255.
    selectiveColorRgba (*image, out, 1.0f);
    // The loop starts at 8 to skip the grey row; for each other pixel, h, s and l first hold the
    // source RGB and are converted in place before the saturation is doubled.
    for (int i = 8; i < 48; ++i)
    {
        int h = image->getPixels()[i * 4 + 1], s = image->getPixels()[i * 4 + 2], l = image->getPixels()[i * 4 + 3];
        rgbToHsl255InPlace (h, s, l);
        int s2 = std::min (255, 2 * s), h2 = h, l2 = l;
        hsl255ToRgbInPlace (h2, s2, l2);
        EXPECT_EQ (pixelWord (out, i % 8, i / 8), packed (image->getPixels()[i * 4], h2, s2, l2)) << i;
    }
    // A grey has saturation 0, and doubling 0 leaves it unchanged.
    EXPECT_EQ (pixelWord (out, 3, 0), packed (200, 70, 70, 70));

    // A single pixel run through the image function and through selectiveColorPixel at strength
    // 0.6 must give the same word.
    uint8_t pixel[4] = { 9, 200, 100, 50 };
    uint8_t fromImage[4];
    SxImageRgbaBytes one (1, 1), oneOut (1, 1);
    storePixel (one.getPixels(), loadPixel (pixel));
    selectiveColorRgba (one, oneOut, 0.6f);
    storePixel (fromImage, pixelWord (oneOut, 0, 0));
    selectiveColorPixel (pixel, 0.6f);
    EXPECT_EQ (loadPixel (pixel), loadPixel (fromImage));

    // Overlap 50: hue 60 lies in yellow and, with weight 0.31, in green, whose hue turns.
    SelectiveColorSettings settings;
    settings.overlap = 50.0;
    settings.hue[3] = 36.0;   // green: +25
    int r = 60, s = 255, l = 128;
    // Hue 60, full saturation and mid lightness are turned into RGB to build the test pixel; h0
    // then reads back the hue the filter will see.
    hsl255ToRgbInPlace (r, s, l);
    uint8_t yellowish[4] = { 255, (uint8_t) r, (uint8_t) s, (uint8_t) l };
    int h0 = yellowish[1], s0 = yellowish[2], l0 = yellowish[3];
    rgbToHsl255InPlace (h0, s0, l0);
    settings.applyToPixel (yellowish);
    // Green's weight rises from 0 at hue 53.5 to 1 at 74.5; with h0 = 60 it is (60 - 64 + 10.5) /
    // 21 = 0.31.
    const float w2 = ((float) h0 - 64.0f + 10.5f) / 21.0f;
    // The expected hue mixes the green-shifted hue with the unshifted one: 85 x 0.31 + 60 x 0.69 =
    // 67.7, truncated to 67.
    int eh = (int) ((float) (h0 + 25) * w2 + (float) h0 * (1.0f - w2)), es = s0, el = l0;
    hsl255ToRgbInPlace (eh, es, el);
    EXPECT_EQ (loadPixel (yellowish), packed (255, eh, es, el));
}

TEST (Halftone, ThresholdMatrices)
{
    // Shape 0 at size 2 ranks its four cells to i x 255 / 4, giving 0, 63, 127, 191.
    EXPECT_EQ (buildHalftoneThresholdMatrix (0, 2), (std::vector<uint8_t> { 0, 63, 127, 191 })) << "four tied corners";
    // Shape 2 is left out of the ranked loop below, because tied cells share a value: both corners
    // are 254 and the centre is 0.
    const auto diamond = buildHalftoneThresholdMatrix (2, 3);
    EXPECT_EQ (diamond[4], 0);
    EXPECT_EQ (diamond[0], 254);
    EXPECT_EQ (diamond[8], 254);
    EXPECT_EQ (diamond[1], 127) << "r = 1: 0.5";

    // Ranked shapes: every rank once, lowest spot values first; entries below 255.
    for (int shape : { 0, 1, 3, 4 })
    {
        // With n = 5 there are 25 cells, and sorted entries must be exactly 0, 10, 20 ... up to 24
        // x 255 / 25 = 244.
        const int n = 5;
        const auto m = buildHalftoneThresholdMatrix (shape, n);
        auto sorted = m;
        std::sort (sorted.begin(), sorted.end());
        for (int i = 0; i < n * n; ++i)
            EXPECT_EQ (sorted[(size_t) i], i * 255 / (n * n)) << halftoneDotShapes[shape].name;
        for (int a = 0; a < n * n; ++a)
            for (int b = 0; b < n * n; ++b)
            {
                // Cell index a is split into column a % n and row a / n, and each is mapped from
                // 0..4 onto -1..1 before calling the spot function.
                const double va = halftoneDotShapes[shape].spot (2.0 * (a % n / 4.0 - 0.5), 2.0 * (a / n / 4.0 - 0.5));
                const double vb = halftoneDotShapes[shape].spot (2.0 * (b % n / 4.0 - 0.5), 2.0 * (b / n / 4.0 - 0.5));
                // Only a strictly lower clamped spot value forces a strictly lower threshold;
                // equal spot values may be ranked either way.
                if (std::clamp (va, -1.0, 1.0) < std::clamp (vb, -1.0, 1.0))
                {
                    EXPECT_LT (m[(size_t) a], m[(size_t) b]);
                }
            }
    }
    // An out-of-range shape and size 1 still give 4 entries, so the size is raised to 2.
    EXPECT_EQ (buildHalftoneThresholdMatrix (99, 1).size(), 4u) << "shape and size kept in range";
    EXPECT_STREQ (halftoneDotShapes[3].name, "PS Square (Euclidean Dot)");
    // The entry after index 4 has a null name, ending the shape table.
    EXPECT_EQ (halftoneDotShapes[5].name, nullptr);
}

TEST (Halftone, Screening)
{
    SxImageRgbaBytes image (12, 10), out (12, 10);
    for (int type : { 0, 1, 3 })
    {
        // Alpha 77 with channels 0, 255 and 0: each output channel must equal its input whatever
        // the dot type.
        fillWith (image, packed (77, 0, 255, 0));
        halftoneScreenRgba (image, out, 4.0f, 1, type, 0);
        for (int i = 0; i < 120; ++i)
            EXPECT_EQ (pixelWord (out, i % 12, i / 12), packed (77, 0, 255, 0)) << "0 and 255 stay, type " << type;
    }

    // Oversample 1: each channel 0 or 255, exactly where the matrix entry lies below it.
    auto noise = makeNoiseImage (12, 10, 2);
    halftoneScreenRgba (*noise, out, 3.0f, 1, 0, 0);
    const auto m = buildHalftoneThresholdMatrix (0, 3);
    // The screen is rotated by 15 degrees; the rebuild uses the same float sine and cosine.
    const float s = std::sin (15.0f * 3.14159265f / 180.0f), c = std::cos (15.0f * 3.14159265f / 180.0f);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
        {
            // Each pixel is rotated, rounded with floor(v + 0.5), and reduced mod 3 to pick a
            // matrix cell.
            int rx = (int) std::floor (s * (float) y + c * (float) x + 0.5f) % 3, ry = (int) std::floor (c * (float) y - s * (float) x + 0.5f) % 3;
            // In C++ % keeps the sign of a negative operand, so negative remainders are folded
            // back into 0..2.
            rx = rx < 0 ? rx + 3 : rx;
            ry = ry < 0 ? ry + 3 : ry;
            for (int k = 1; k < 4; ++k)
                EXPECT_EQ (out.getRowPointer (y)[x * 4 + k], m[(size_t) (ry * 3 + rx)] < noise->getRowPointer (y)[x * 4 + k] ? 255 : 0);
        }

    // Oversample 3: multiples of 255 / 16, truncated.
    halftoneScreenRgba (*noise, out, 2.0f, 3, 1, 3);
    // Byte 0 of each pixel is the alpha and is skipped; each colour byte must equal k x 255 / 16
    // in integer division for some k from 0 to 16.
    for (uint64_t i = 0; i < out.getByteCount(); ++i)
    {
        if (i % 4 == 0)
            continue;
        bool multiple = false;
        for (int k = 0; k <= 16; ++k)
            multiple |= out.getPixels()[i] == k * 255 / 16;
        EXPECT_TRUE (multiple) << (int) out.getPixels()[i];
    }
}
