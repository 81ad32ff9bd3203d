/*
 * Checks the colour-model conversions in ColorModels.h against fixed tables, grid round trips and
 * hand-worked values. Every float conversion has the same signature, so tables of function
 * pointers feed each case through run, which turns one Triple into another, and expectNear
 * compares the three channels under a label. Separate tests cover the inverse matrix coefficients,
 * CIE reference values, a whole-image Lab conversion, and the integer in-place HSV, HSL and CMYK
 * routines, whose rounding is checked exactly.
 */
#include "foundation/ColorModels.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    using Conversion = void (*) (float, float, float, float&, float&, float&) noexcept;

    // Three channels in order. Their meaning depends on the model: for example h, s, v after
    // rgbToHsv, with hue in degrees and the other two in 0..1.
    struct Triple { float a, b, c; };

    // Passes the input channels to f and gathers its three output references into a new Triple, so
    // conversions nest as run (inverse, run (forward, x)).
    Triple run (Conversion f, Triple in)
    {
        // Zero-initialised, so an output that a conversion never writes reads as 0 rather than an
        // indeterminate value.
        Triple out {};
        f (in.a, in.b, in.c, out.a, out.b, out.c);
        return out;
    }

    // Each channel is a separate non-fatal expectation, so every channel that mismatches is
    // reported, each tagged with what.
    void expectNear (Triple actual, Triple expected, float tolerance, const char* what)
    {
        EXPECT_NEAR (actual.a, expected.a, tolerance) << what;
        EXPECT_NEAR (actual.b, expected.b, tolerance) << what;
        EXPECT_NEAR (actual.c, expected.c, tolerance) << what;
    }
}

TEST (ColorModels, HueModelsFloatTable)
{
    struct Case { Conversion f; Triple in, out; const char* what; };
    // Worked case: magenta (1, 0, 1) has red as the maximum and g < b, so (g - b) / delta = -1
    // lands in sector 5 after adding 6, and 5 × 60 gives 300 degrees. For HSL muted red, max 0.75
    // and min 0.25 give l = 0.5 and s = 0.5 / (1 - |2l - 1|) = 0.5. For HSI red, I = (1 + 0 + 0) /
    // 3 and S = 1 - min / I = 1.
    const Case cases[] = {
        { rgbToHsv, { 1, 0, 0 },       { 0, 1, 1 },       "hsv red" },
        { rgbToHsv, { 0, 0, 1 },       { 240, 1, 1 },     "hsv blue" },
        { rgbToHsv, { 1, 0, 1 },       { 300, 1, 1 },     "hsv magenta (g < b adds 6)" },
        { rgbToHsv, { 0.5f, 0.5f, 0.5f }, { 0, 0, 0.5f }, "hsv grey" },
        { rgbToHsv, { 1, 1, 0 },       { 60, 1, 1 },      "hsv tie goes to red" },
        { rgbToHsl, { 1, 0, 0 },       { 0, 1, 0.5f },    "hsl red" },
        { rgbToHsl, { 0.75f, 0.25f, 0.25f }, { 0, 0.5f, 0.5f }, "hsl muted red" },
        { rgbToHsl, { 0.2f, 0.2f, 0.2f }, { 0, 0, 0.2f }, "hsl grey" },
        { hsvToRgb, { 360, 1, 1 },     { 1, 0, 0 },       "hsv 360 wraps" },
        { hsvToRgb, { -60, 1, 1 },     { 1, 0, 1 },       "hsv -60 wraps" },
        { hsvToRgb, { 120, 0.5f, 0.8f }, { 0.4f, 0.8f, 0.4f }, "hsv green" },
        { hslToRgb, { 240, 1, 0.25f }, { 0, 0, 0.5f },    "hsl dark blue" },
        { hslToRgb, { 0, 0.5f, 0.5f }, { 0.75f, 0.25f, 0.25f }, "hsl muted red" },
        { rgbToHsi, { 0, 0, 0 },       { 0, 0, 0 },       "hsi black" },
        { rgbToHsi, { 1, 0, 0 },       { 0, 1, 1.0f / 3 }, "hsi red" },
        { rgbToHsi, { 0, 1, 0 },       { 120, 1, 1.0f / 3 }, "hsi green" },
    };
    // Every table case uses one absolute tolerance of 1e-5.
    for (const auto& c : cases)
        expectNear (run (c.f, c.in), c.out, 1.0e-5f, c.what);

    // HSI round trips through all three of its sectors.
    for (Triple rgb : { Triple { 0.8f, 0.3f, 0.1f }, Triple { 0.2f, 0.7f, 0.4f }, Triple { 0.3f, 0.1f, 0.9f } })
        expectNear (run (hsiToRgb, run (rgbToHsi, rgb)), rgb, 1.0e-5f, "hsi round trip");
}

// Sends each of the 125 colours of a 5 × 5 × 5 grid forward and back through every model, and
// expects the original RGB values back.
TEST (ColorModels, MatrixModelsRoundTripOverAColourGrid)
{
    // The default tolerance covers the linear and hue models. The CIE-based entries set 1e-3
    // explicitly.
    struct Model { Conversion forward, inverse; const char* name; float tolerance = 2.0e-5f; };
    const Model models[] = {
        { rgbToYuv, yuvToRgb, "yuv" },
        { rgbToYCbCrStudio, yCbCrStudioToRgb, "ycbcr studio" },
        { rgbToYCbCr, yCbCrToRgb, "ycbcr" },
        { rgbToYCbCrCentred, yCbCrCentredToRgb, "ycbcr centred" },
        { rgbToYDbDr, yDbDrToRgb, "ydbdr" },
        { rgbToYiq, yiqToRgb, "yiq" },
        { srgbToLab, labToSrgb, "lab", 1.0e-3f },
        { srgbToLuv, luvToSrgb, "luv", 1.0e-3f },
        { srgbToLch, lchToSrgb, "lch", 1.0e-3f },
        { srgbToLms, lmsToSrgb, "lms", 1.0e-3f },
        { rgbToHsv, hsvToRgb, "hsv" },
        { rgbToHsl, hslToRgb, "hsl" },
    };
    for (const auto& m : models)
        for (int r = 0; r <= 4; ++r)
            for (int g = 0; g <= 4; ++g)
                for (int b = 0; b <= 4; ++b)
                {
                    // The quarters 0, 0.25, 0.5, 0.75 and 1 are exact in float, so any error comes
                    // from the conversions themselves.
                    const Triple rgb { r / 4.0f, g / 4.0f, b / 4.0f };
                    expectNear (run (m.inverse, run (m.forward, rgb)), rgb, m.tolerance, m.name);
                }
}

TEST (ColorModels, PrintedInverseCoefficientsAreTheExactInverses)
{
    // A unit step in one input of each inverse reads off a column of its matrix.
    float r, g, b;
    // With Y = 0, a unit U returns the U coefficient of the red row, which is a tiny nonzero
    // number rather than exactly 0.
    yuvToRgb (0, 1, 0, r, g, b);
    EXPECT_NEAR (r, -0.00003945707070708279, 1e-7);
    yuvToRgb (0, 0, 1, r, g, b);
    EXPECT_NEAR (r, 1.139827967171717, 1e-6);
    yCbCrToRgb (0, 0, 1, r, g, b);
    EXPECT_NEAR (r, 1.401999588656144, 1e-6);
    yCbCrToRgb (0, 1, 0, r, g, b);
    EXPECT_NEAR (r, -0.0000012188941887145875, 1e-8);
    yDbDrToRgb (0, 0, 1, r, g, b);
    EXPECT_NEAR (r, -0.5259126306618653, 1e-6);
    yiqToRgb (0, 1, 0, r, g, b);
    EXPECT_NEAR (r, 0.9562957197589482, 1e-6);
    // Studio YCbCr takes 8-bit code values, and 128 is neutral chroma. One step of Y above 16
    // gives r = 1/219 ≈ 0.004566, one step of the 16..235 luma range.
    yCbCrStudioToRgb (17, 128, 128, r, g, b);
    EXPECT_NEAR (r, 0.004566210045662101, 1e-8);
    // Y stays at its floor while Cr moves one code above neutral, which reads off the Cr
    // coefficient for red on the same 8-bit scale.
    yCbCrStudioToRgb (16, 128, 129, r, g, b);
    EXPECT_NEAR (r, 0.006258928969943936, 1e-7);
}

TEST (ColorModels, CieWorkedValues)
{
    // sRGB white maps to the D65 white point, with Y normalised to 1.
    const Triple white = run (srgbToXyz, { 1, 1, 1 });
    expectNear (white, { 0.9505f, 1.0f, 1.0890f }, 2.0e-4f, "white xyz");
    expectNear (run (xyzToLab, white), { 100, 0, 0 }, 0.05f, "white lab");
    // A tolerance of zero requires black to map to exactly zero.
    expectNear (run (srgbToXyz, { 0, 0, 0 }), { 0, 0, 0 }, 0.0f, "black xyz");

    // The linear segment of the transfer curve and of the Lab function.
    const Triple dark = run (srgbToXyz, { 0.04f, 0.04f, 0.04f });
    // 0.04 lies below the sRGB linear-segment threshold, so each channel linearises to 0.04 /
    // 12.92 before the Y row is applied.
    EXPECT_NEAR (dark.b, 0.04 / 12.92 * 0.99995703, 1e-8);   // Y row of the matrix sums to 0.99995703
    expectNear (run (xyzToLab, { 0, 0, 0 }), { 0, 0, 0 }, 1e-4f, "black lab");
    expectNear (run (xyzToLuv, { 0, 0, 0 }), { 0, 0, 0 }, 1e-4f, "black luv has no denominator");
    expectNear (run (luvToXyz, { 0, 0, 0 }), { 0, 0, 0 }, 1e-6f, "luv with L = 0");

    // Negative components are lifted by the smallest one; nothing is clamped above.
    const Triple lifted = run (xyzToSrgb, { 0, 0, 1 });
    // Blue-only XYZ gives a negative channel. After lifting, the smallest of the three channels is
    // exactly zero.
    EXPECT_FLOAT_EQ (std::fmin (lifted.a, std::fmin (lifted.b, lifted.c)), 0.0f);
    EXPECT_GT (run (xyzToSrgb, { 2, 2, 2 }).b, 1.0f);

    const Triple lch = run (srgbToLch, { 0, 0, 1 });
    EXPECT_NEAR (lch.a, 32.3f, 0.2f);
    EXPECT_NEAR (lch.b, 133.8f, 0.5f);
    // Blue's b* is negative, so atan2 returns a negative hue, and adding 360 puts it near 306.3
    // degrees.
    EXPECT_NEAR (lch.c, 306.3f, 0.2f) << "a negative angle gains 360";
}

TEST (ColorModels, RgbToLabOverAnImage)
{
    SxImageRgbaBytes image (2, 1);
    // Two RGBA byte pixels with alpha first: an opaque-valued white (alpha 7) and black (alpha 9).
    // In the float output, index 0 is alpha, 1 is L and 2 is a*, and the second pixel starts at
    // index 4.
    const uint8_t pixels[] = { 7, 255, 255, 255, 9, 0, 0, 0 };
    for (int i = 0; i < 8; ++i)
        image.getPixels()[i] = pixels[i];
    SxImageRgbaFloat lab (2, 1);
    // Sets a sentinel alpha to show that rgbToLab leaves the alpha channel unwritten.
    lab.pixels[0] = 0.25f;
    rgbToLab (image, lab);
    EXPECT_FLOAT_EQ (lab.pixels[0], 0.25f) << "alpha is left as it was";
    EXPECT_NEAR (lab.pixels[1], 100.0f, 0.05f);
    EXPECT_NEAR (lab.pixels[2], 0.0f, 0.05f);
    EXPECT_NEAR (lab.pixels[5], 0.0f, 1e-4f);

    // The destination is smaller than the source, so only the overlapping 1 × 1 area is converted.
    SxImageRgbaFloat smaller (1, 1);
    rgbToLab (image, smaller);   // writes only the shared area
    EXPECT_NEAR (smaller.pixels[1], 100.0f, 0.05f);
}

TEST (ColorModels, IntegerConversionTable)
{
    // Each kind selects one of the integer in-place routines. Hue is in degrees, and the other
    // channels are on a 0..255 scale.
    enum Kind { hsvForward, hsvInverse, hslForward, hslInverse };
    struct Case { Kind kind; int in[3]; int out[3]; };
    // Worked cases: (100, 50, 200) has max 200 and delta 150, so s = 150 / 200 × 255 = 191.25 →
    // 191 and h = 240 + 60 × 50 / 150 = 260. For HSL, (200, 100, 50) gives l = 125, s = 150 / 250
    // × 255 = 153 and h = 60 × 50 / 150 = 20.
    const Case cases[] = {
        { hsvForward, { 255, 0, 0 },     { 0, 255, 255 } },
        { hsvForward, { 0, 255, 255 },   { 180, 255, 255 } },
        { hsvForward, { 255, 0, 1 },     { 0, 255, 255 } },     // 359.76 rounds to 360, which becomes 0
        { hsvForward, { 0, 0, 0 },       { 0, 0, 0 } },
        { hsvForward, { 90, 90, 90 },    { 0, 0, 90 } },
        { hsvForward, { 100, 50, 200 },  { 260, 191, 200 } },
        { hsvInverse, { 0, 255, 255 },   { 255, 0, 0 } },
        { hsvInverse, { 360, 255, 255 }, { 255, 0, 0 } },
        { hsvInverse, { 180, 255, 255 }, { 0, 255, 255 } },
        { hsvInverse, { 260, 191, 200 }, { 100, 50, 200 } },
        { hsvInverse, { 77, 0, 40 },     { 40, 40, 40 } },
        { hsvInverse, { -10, 100, 100 }, { -10, 100, 100 } },  // no sector: unchanged
        { hslForward, { 255, 0, 0 },     { 0, 255, 128 } },     // l = 127.5 rounds up
        { hslForward, { 0, 0, 255 },     { 240, 255, 128 } },
        { hslForward, { 60, 60, 60 },    { 0, 0, 60 } },
        { hslForward, { 200, 100, 50 },  { 20, 153, 125 } },
        { hslInverse, { 0, 255, 128 },   { 255, 1, 1 } },
        { hslInverse, { 0, 0, 77 },      { 77, 77, 77 } },
        { hslInverse, { 20, 153, 125 },  { 200, 100, 50 } },
    };
    for (const auto& c : cases)
    {
        // The variables are named a, b and d because c already names the current case.
        int a = c.in[0], b = c.in[1], d = c.in[2];
        switch (c.kind)
        {
            case hsvForward: rgbToHsvInPlace (a, b, d); break;
            case hsvInverse: hsvToRgbInPlace (a, b, d); break;
            case hslForward: rgbToHslInPlace (a, b, d); break;
            case hslInverse: hslToRgbInPlace (a, b, d); break;
        }
        EXPECT_EQ (a, c.out[0]) << c.kind << " " << c.in[0] << "," << c.in[1] << "," << c.in[2];
        EXPECT_EQ (b, c.out[1]) << c.kind << " " << c.in[0] << "," << c.in[1] << "," << c.in[2];
        EXPECT_EQ (d, c.out[2]) << c.kind << " " << c.in[0] << "," << c.in[1] << "," << c.in[2];
    }

    // Lightness is (max + min) / 2 rounded: 127.5 → 128, and (31 + 10) / 2 = 20.5 → 21.
    EXPECT_EQ (rgbLightness (255, 0, 0), 128);
    EXPECT_EQ (rgbLightness (10, 20, 31), 21);
    // 400 wraps to 40, which is in the first sector, so the value is 0 + 1 × 40 / 60 = 0.667 of
    // 255, which is 170.
    EXPECT_EQ (hslValue (0.0, 1.0, 400.0), 170);   // 40 degrees after the wrap
    EXPECT_EQ (hslValue (0.0, 1.0, -150.0), 128);  // 210 degrees: halfway down
    // At 210 degrees the value is halfway between n1 and n2: 0.2 + 0.8 × 0.5 = 0.6 of 255, which
    // is 153.
    EXPECT_EQ (hslValue (0.2, 1.0, 210.0), 153);
}

TEST (ColorModels, CmykPullOut)
{
    struct Case { int rgbk[4]; int cmyk[4]; };
    // The fourth input is a black pull-out percentage held to 0..100. The expected values fit K =
    // min complement × pull-out / 100, with each ink then becoming (ink - K) × 255 / (255 - K),
    // truncated. For (100, 150, 200) at 500: the complements are 155, 105 and 55, K = 55, and cyan
    // = 100 × 255 / 200 = 127.5 → 127.
    const Case cases[] = {
        { { 255, 0, 0, 100 },     { 0, 255, 255, 0 } },
        { { 128, 128, 128, 100 }, { 0, 0, 0, 127 } },
        { { 128, 128, 128, 0 },   { 127, 127, 127, 0 } },
        { { 100, 150, 200, 50 },  { 143, 87, 31, 27 } },
        { { 100, 150, 200, 500 }, { 127, 63, 0, 55 } },     // pull-out limited to 100
        { { 100, 150, 200, -5 },  { 155, 105, 55, 0 } },   // limited to 0: no black
    };
    for (const auto& c : cases)
    {
        int r = c.rgbk[0], g = c.rgbk[1], b = c.rgbk[2], k = c.rgbk[3];
        rgbToCmykInPlace (r, g, b, k);
        EXPECT_EQ (r, c.cmyk[0]) << c.rgbk[0] << "," << c.rgbk[1] << "," << c.rgbk[2] << "," << c.rgbk[3];
        EXPECT_EQ (g, c.cmyk[1]);
        EXPECT_EQ (b, c.cmyk[2]);
        EXPECT_EQ (k, c.cmyk[3]);
    }
}
