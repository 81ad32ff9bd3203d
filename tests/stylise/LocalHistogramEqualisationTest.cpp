#include "stylise/equalise/LocalHistogramEqualisation.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include <cmath>

namespace
{
    /** 2^(a+1) times the integral of x^a sin((k - 1/2) pi x) over 0..1 by Simpson's rule after
        x = t^m, which removes the power's kink (m = 2) or pole (m = 1 / (a + 1)) at 0. */
    double seriesByQuadrature (double alpha, int k, double m = 2.0)
    {
        const double b = (k - 0.5) * M_PI;
        const auto f = [&] (double t) { return m * std::pow (t, m * (alpha + 1.0) - 1.0) * std::sin (b * std::pow (t, m)); };
        const int n = 20000;
        double sum = f (0.0) + f (1.0);
        for (int i = 1; i < n; ++i)
            sum += (i % 2 ? 4.0 : 2.0) * f ((double) i / n);
        return std::pow (2.0, alpha + 1.0) * sum / (3.0 * n);
    }

    /** An opaque image filled by a function of (x, y) giving R, G, B. */
    template <typename Fn>
    SxImageRgbaBytes makeImage (int w, int h, Fn&& colour)
    {
        SxImageRgbaBytes image (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                uint8_t p[4] = { (uint8_t) (200 + (x + y) % 50), 0, 0, 0 };
                colour (x, y, p);
                image.setPixelBytes (p, x, y);
            }
        return image;
    }

    void expectAlphaUnchanged (const std::vector<uint8_t>& before, const SxImageRgbaBytes& after)
    {
        const auto bytes = testimages::bytesOf (after);
        for (size_t i = 0; i < bytes.size(); i += 4)
            ASSERT_EQ (bytes[i], before[i]);
    }
}

TEST (LocalHistogramEqualisation, SeriesCoefficientsMatchTheirCurves)
{
    // Rank (alpha 0) is the square wave, alpha 1 the straight line 2x; alpha 0.5 by quadrature.
    // The series takes pi in single precision, which moves each value by about 1e-7.
    const auto c0 = heSeriesCoefficients (0.0, 45);
    const auto c1 = heSeriesCoefficients (1.0, 12);
    const auto cHalf = heSeriesCoefficients (0.5, 12);
    for (int k = 1; k <= 45; ++k)
        EXPECT_NEAR (c0[(size_t) k], 4.0 / (M_PI * (2 * k - 1)), 3e-7) << k;
    for (int k = 1; k <= 12; ++k)
    {
        const double odd = 2.0 * k - 1.0;
        EXPECT_NEAR (c1[(size_t) k], (k % 2 ? 16.0 : -16.0) / (M_PI * M_PI * odd * odd), 3e-7) << k;
        EXPECT_NEAR (cHalf[(size_t) k], seriesByQuadrature (0.5, k), 2e-6) << k;
    }

    // The closed form holds across the exponents a run takes, to the steepest (7, where the
    // gamma polynomial's 3e-7 leaves about 1e-5 on coefficients up to 31; a term's unit,
    // one accumulator step, is 1/16320) and near -1.
    for (const double alpha : { 7.0, -0.9 })
    {
        const auto c = heSeriesCoefficients (alpha, 12);
        for (int k = 1; k <= 12; ++k)
            EXPECT_NEAR (c[(size_t) k], seriesByQuadrature (alpha, k, alpha < 0.0 ? 1.0 / (alpha + 1.0) : 2.0), 2e-5)
                << alpha << ", " << k;
    }
}

TEST (LocalHistogramEqualisation, DefaultSettingsGiveHalfWindowsHammingWeightsAndActiveTerms)
{
    HeSettings s;
    s.termCount = 45;
    s.windowWidth = s.windowHeight = 64;
    s.passThrough = 0.55f;
    heComputeAllCoefficients (s);
    EXPECT_EQ (s.seriesCoefficients.size(), 50u);
    EXPECT_EQ (s.cosineWindowWidth[1], 32);
    EXPECT_EQ (s.sineWindowHeight[45], 32);
    for (int k : { 1, 23, 45 })
        EXPECT_NEAR (s.termWeights[(size_t) k], 0.54 + 0.46 * std::cos (M_PI * (2 * k - 1) / 90.0), 1e-6);
    EXPECT_GE (s.activeTerms, 1);
    EXPECT_LE (s.activeTerms, 45);
    s.grayMode = 0;
    EXPECT_EQ (heSettingsReport (s),
               "HE factor: 0.000000.\nColour input; colour output.\nStandard precision process.\n"
               "Gaussian smoother width: 0.000000.\nHamming windowing of HE series.\n"
               "Prescale: 1.000000\tInput offset: 127.500000.\nPass-thru, factor 0.550000.\n"
               "Coefficient tolerance 0.002500; active terms " + juce::String (s.activeTerms) + ".\n"
               "Window filtering.\nTerm:  cos-w cos-h sin-w sin-h; series; addback.\n");

    // The check refuses windows the image cannot hold and windows below 3 pixels.
    EXPECT_TRUE (heCheckWindows (s, 65, 65).isEmpty());
    EXPECT_EQ (heCheckWindows (s, 64, 65), "Sine window width (  1:   32) too large for image.");
    EXPECT_EQ (heCheckWindows (s, 65, 64), "Cosine window height (  1:   32) too large for image.");
    s.windowWidth = 2;
    heComputeAllCoefficients (s);
    EXPECT_EQ (heCheckWindows (s, 65, 65), "Sine window width (  1:    1) too small.");
}

TEST (LocalHistogramEqualisation, FlatRampAndTexturedImages)
{
    // 69 is the smallest largest side whose default window (trunc(60 * 69 / 1024) = 4) passes.
    SxImageRgbaBytes flat = makeImage (69, 60, [] (int, int, uint8_t* p) { p[1] = 90; p[2] = 140; p[3] = 60; });
    ASSERT_EQ (localHistogramEqualizeDefaults (flat), HeResult::applied);
    const auto first = testimages::pixelOf (flat, 0, 0);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 69; ++x)
            ASSERT_EQ (testimages::pixelOf (flat, x, y), (std::vector<uint8_t> { (uint8_t) (200 + (x + y) % 50), first[1], first[2], first[3] }));

    // A grey ramp whose luminance steps evenly (grey levels 90..137 keep their value through
    // the truncated luminance; some others lose 1, and the soft sign of the series then
    // rightly ranks the uneven neighbourhood differently).
    for (int terms : { 10, 45 })
    {
        SxImageRgbaBytes ramp = makeImage (48, 12, [] (int x, int, uint8_t* p) { p[1] = p[2] = p[3] = (uint8_t) (90 + x); });
        HeParameterBlock block;
        block.windowSize = 5;
        block.termCount = terms;
        block.mix = 0.45;
        ASSERT_EQ (heEqualizeWithBlock (ramp, ramp, block), HeResult::applied);
        for (int y = 0; y < 12; ++y)
            for (int x = 1; x < 48; ++x)
                ASSERT_LE (testimages::pixelOf (ramp, x - 1, y)[1], testimages::pixelOf (ramp, x, y)[1]) << x << "," << y;
    }

    SxImageRgbaBytes textured = makeImage (80, 72, [] (int x, int y, uint8_t* p)
    {
        p[1] = (uint8_t) (100 + 20 * std::sin (x * 0.3)); p[2] = (uint8_t) (90 + y % 30); p[3] = (uint8_t) (60 + (x * y) % 40);
    });
    const auto before = testimages::bytesOf (textured);
    SxImageRgbaBytes separate (80, 72);
    ASSERT_EQ (localHistogramEqualize (separate, textured, 0.5f, 1.0f, 3.0f, 0.0f, 0.45f), HeResult::applied);
    ASSERT_EQ (localHistogramEqualizeDefaults (textured), HeResult::applied);
    EXPECT_NE (testimages::bytesOf (textured), before);
    expectAlphaUnchanged (before, textured);
    // In place and into another image give the same colours (the other keeps its own alpha).
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 80; ++x)
        {
            auto a = testimages::pixelOf (textured, x, y), b = testimages::pixelOf (separate, x, y);
            a[0] = b[0] = 0;
            ASSERT_EQ (a, b);
        }
}

TEST (LocalHistogramEqualisation, GreyAndVeryDarkPixelsComeOutGrey)
{
    SxImageRgbaBytes image = makeImage (75, 70, [] (int x, int y, uint8_t* p)
    {
        const int kind = (x + 2 * y) % 3;
        if (kind == 0) { p[1] = p[2] = p[3] = (uint8_t) (x * 3); }
        else if (kind == 1) { p[1] = 5; p[2] = 1; p[3] = 14; }
        else { p[1] = (uint8_t) (200 - x); p[2] = (uint8_t) (y * 3); p[3] = 90; }
    });
    const auto before = testimages::bytesOf (image);
    ASSERT_EQ (localHistogramEqualizeDefaults (image), HeResult::applied);
    expectAlphaUnchanged (before, image);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 75; ++x)
            if ((x + 2 * y) % 3 != 2)
            {
                const auto p = testimages::pixelOf (image, x, y);
                ASSERT_TRUE (p[1] == p[2] && p[2] == p[3]) << x << "," << y;
            }

    // Colour mode 4 makes every pixel grey.
    SxImageRgbaBytes grey (75, 70);
    HeParameterBlock block;
    block.windowSize = 20;
    block.colourMode = 4;
    ASSERT_EQ (heEqualizeWithBlock (grey, image, block), HeResult::applied);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 75; ++x)
        {
            const auto p = testimages::pixelOf (grey, x, y);
            ASSERT_TRUE (p[1] == p[2] && p[2] == p[3]);
        }
}

TEST (LocalHistogramEqualisation, RefusalsAndImagesTooSmallForTheWindows)
{
    SxImageRgbaBytes source = makeImage (68, 68, [] (int x, int y, uint8_t* p) { p[1] = (uint8_t) (x * 3); p[2] = (uint8_t) y; p[3] = 7; });
    const auto original = testimages::bytesOf (source);

    SxImageRgbaBytes other (68, 67);
    EXPECT_EQ (localHistogramEqualize (other, source, 0.5f, 1.0f, 3.0f, 0.0f, 0.45f), HeResult::failed);
    SxImageRgbaBytes same (68, 68);
    EXPECT_EQ (localHistogramEqualize (same, source, 0.5f, 1.0f, -1.0f, 0.0f, 0.45f), HeResult::failed);
    EXPECT_EQ (testimages::bytesOf (same), std::vector<uint8_t> (68 * 68 * 4, 0));

    // A window of 3 pixels (half-size 1) is too small: the call says it did nothing (it once
    // reported success with a copy of the source) and leaves the destination as it was.
    EXPECT_EQ (localHistogramEqualize (same, source, 0.5f, 1.0f, 3.0f, 0.0f, 0.45f), HeResult::notApplied);
    EXPECT_EQ (testimages::bytesOf (same), std::vector<uint8_t> (68 * 68 * 4, 0));
    EXPECT_EQ (localHistogramEqualizeDefaults (source), HeResult::notApplied);
    EXPECT_EQ (testimages::bytesOf (source), original);

    // A window as large as the image, and a panorama past about 17:1 whose short side cannot
    // hold the default window, are not applied either.
    HeParameterBlock block;
    block.windowSize = 140;
    EXPECT_EQ (heEqualizeWithBlock (source, source, block), HeResult::notApplied);
    EXPECT_EQ (testimages::bytesOf (source), original);
    for (const auto& [w, h, result] : { std::tuple { 1100, 65, HeResult::applied }, std::tuple { 1100, 64, HeResult::notApplied } })
    {
        SxImageRgbaBytes panorama = makeImage (w, h, [] (int x, int y, uint8_t* p) { p[1] = (uint8_t) (x * 7 + y); p[2] = 9; p[3] = 70; });
        EXPECT_EQ (localHistogramEqualizeDefaults (panorama), result) << w << " x " << h;
    }
}

TEST (LocalHistogramEqualisation, ColourModesAtTargetsBeyondTheGamut)
{
    // No terms and a pass-through of 2 (mix -1) double every luminance's distance from
    // 127.5: a light pixel's target passes 255 and a dark one's falls below 0.
    SxImageRgbaBytes source (2, 1);
    const uint8_t light[4] = { 255, 200, 210, 150 }, dark[4] = { 128, 20, 10, 30 };
    source.setPixelBytes (light, 0, 0);
    source.setPixelBytes (dark, 1, 0);

    struct Case { int mode; bool white; };
    for (const Case c : { Case { 0, true }, Case { 1, true }, Case { 2, false }, Case { 3, false } })
    {
        SxImageRgbaBytes out (2, 1);
        HeParameterBlock block;
        block.termCount = 0;
        block.mix = -1.0;
        block.colourMode = c.mode;
        ASSERT_EQ (heEqualizeWithBlock (out, source, block), HeResult::applied);
        const auto bright = testimages::pixelOf (out, 0, 0);
        if (c.white)
        {
            // The white point through the truncated XYZ conversion: (254, 255, 254).
            EXPECT_EQ (bright, (std::vector<uint8_t> { 0, 254, 255, 254 })) << c.mode;
        }
        else
        {
            // Scaled to the largest luminance the colour can show: still a colour, at the edge.
            EXPECT_FALSE (bright[1] == bright[2] && bright[2] == bright[3]) << c.mode;
            EXPECT_GE (std::max ({ bright[1], bright[2], bright[3] }), 250) << c.mode;
        }
        // A target below black is black, not the tint the negative luminance term would give.
        EXPECT_EQ (testimages::pixelOf (out, 1, 0), (std::vector<uint8_t> { 0, 0, 0, 0 })) << c.mode;
    }

    SxImageRgbaBytes kept (2, 1);
    HeParameterBlock block;
    block.termCount = 0;
    block.colourMode = 9;
    ASSERT_EQ (heEqualizeWithBlock (kept, source, block), HeResult::applied);
    EXPECT_EQ (testimages::pixelOf (kept, 0, 0), (std::vector<uint8_t> { 0, 200, 210, 150 }));
}

//==============================================================================
namespace
{
    SxImageRgbaBytes makeTextured()
    {
        return makeImage (80, 72, [] (int x, int y, uint8_t* p)
        {
            p[1] = (uint8_t) (100 + 20 * std::sin (x * 0.3)); p[2] = (uint8_t) (90 + y % 30); p[3] = (uint8_t) (60 + (x * y) % 40);
        });
    }

    HeParameterBlock smallWindows()
    {
        HeParameterBlock block;
        block.windowSize = 9;
        block.termCount = 20;
        block.mix = 0.45;
        return block;
    }
}

TEST (LocalHistogramEqualisation, GreyOutputsInEightAndSixteenBits)
{
    const SxImageRgbaBytes source = makeTextured();
    HeBuffers buffers;
    SxImageRgbaBytes grey (80, 72), wide (80, 72), modeFour (80, 72);
    HeParameterBlock block = smallWindows();
    ASSERT_EQ (heEqualizeWithOptions (grey, source, block, { 0, true, false, false }, buffers), HeResult::applied);
    ASSERT_EQ (heEqualizeWithOptions (wide, source, block, { 0, false, true, false }, buffers), HeResult::applied);
    block.colourMode = 4;
    ASSERT_EQ (heEqualizeWithBlock (modeFour, source, block), HeResult::applied);

    // 8-bit grey is the luminance colour mode 4 writes; the 16-bit grey 2 acc + 32640 has that
    // as its high byte (in R and G) and an even low byte (in B), finer than the 8-bit steps.
    EXPECT_EQ (testimages::bytesOf (grey), testimages::bytesOf (modeFour));
    bool finer = false;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 80; ++x)
        {
            const auto g = testimages::pixelOf (grey, x, y), w = testimages::pixelOf (wide, x, y);
            ASSERT_TRUE (g[1] == g[2] && g[2] == g[3]) << x << "," << y;
            ASSERT_EQ (w[1], g[1]) << x << "," << y;
            ASSERT_EQ (w[2], g[1]) << x << "," << y;
            ASSERT_EQ (w[3] % 2, 0) << x << "," << y;
            finer |= w[3] != 0;
        }
    EXPECT_TRUE (finer);
}

TEST (LocalHistogramEqualisation, DiagnosticFieldsShowTheLastTermsRawOrFilteredField)
{
    // A flat image of grey 128, half a level above the series centre: the last term (k = 20)
    // has the angle (2k - 1) pi / 255 x 0.5 x 0.5 = 0.120, cos 0.993 and sin 0.120. The
    // filtered field is about 16320 x 2^17 times the window mean: 16205 and 1959, shown as
    // 128 + 16205 / 128 = 254 and 128 + 15 = 143. The raw field is the table alone, of
    // amplitude 255 x 2^23 x 0.790 / 8 (9 x 9 windows), 1611 after the shift: 140 and 129.
    HeBuffers buffers;
    const HeParameterBlock block = smallWindows();
    const SxImageRgbaBytes flat = makeImage (40, 30, [] (int, int, uint8_t* p) { p[1] = p[2] = p[3] = 128; });
    int shown[5] = {};
    for (int mode = 1; mode <= 4; ++mode)
    {
        SxImageRgbaBytes out (40, 30);
        ASSERT_EQ (heEqualizeWithOptions (out, flat, block, { mode, false, false, false }, buffers), HeResult::applied);
        shown[mode] = testimages::pixelOf (out, 0, 0)[1];
        for (int i = 0; i < 40 * 30; ++i)
            ASSERT_EQ (testimages::pixelOf (out, i % 40, i / 40)[1], shown[mode]) << mode;
    }
    EXPECT_EQ (shown[1], 140);
    EXPECT_EQ (shown[2], 254);
    EXPECT_EQ (shown[3], 129);
    EXPECT_EQ (shown[4], 143);

    // Across a step the raw field keeps two values; the filtered one passes through others.
    const SxImageRgbaBytes step = makeImage (40, 30, [] (int x, int, uint8_t* p) { p[1] = p[2] = p[3] = x < 20 ? 60 : 200; });
    for (const int mode : { 1, 2 })
    {
        SxImageRgbaBytes out (40, 30);
        ASSERT_EQ (heEqualizeWithOptions (out, step, block, { mode, false, true, false }, buffers), HeResult::applied);
        std::set<std::vector<uint8_t>> values;
        for (int x = 0; x < 40; ++x)
            values.insert (testimages::pixelOf (out, x, 15));
        EXPECT_EQ (values.size() == 2, mode == 1) << mode << ": " << values.size();
    }
    SxImageRgbaBytes out (40, 30);
    EXPECT_EQ (heEqualizeWithOptions (out, flat, block, { 5, false, false, false }, buffers), HeResult::failed);
}

TEST (LocalHistogramEqualisation, SettingsReportIsPrintedOnlyWhenAsked)
{
    const SxImageRgbaBytes source = makeTextured();
    HeBuffers buffers;
    SxImageRgbaBytes out (80, 72);
    for (const bool verbose : { false, true })
        for (const bool grey : { false, true })
        {
            testing::internal::CaptureStderr();
            ASSERT_EQ (heEqualizeWithOptions (out, source, smallWindows(), { 0, grey, false, verbose }, buffers),
                       HeResult::applied);
            const std::string printed = testing::internal::GetCapturedStderr();
            if (! verbose)
            {
                EXPECT_EQ (printed, "");
                continue;
            }
            EXPECT_EQ (printed.rfind ("HE factor: 0.000000.\nColour input; ", 0), 0u) << printed;
            EXPECT_NE (printed.find (grey ? "gray output.\n" : "colour output.\n"), std::string::npos) << printed;
            EXPECT_NE (printed.find ("Pass-thru, factor 0.550000.\n"), std::string::npos) << printed;
            EXPECT_NE (printed.find ("Window filtering.\nTerm:  cos-w cos-h sin-w sin-h; series; addback.\n"),
                       std::string::npos) << printed;
        }
}

TEST (LocalHistogramEqualisation, WorkingBuffersAreKeptUnlessFarTooLarge)
{
    struct Case { size_t capacity, count, elementSize; double factor; bool kept; };
    const Case cases[] = {
        { 1000, 1000, 1, 0.9, true },    // exactly the need
        { 1000, 900, 1, 0.9, true },     // 1000 x 0.9 = 900 is not above the need
        { 1000, 899, 1, 0.9, false },    // far too large: given back
        { 1000, 501, 2, 0.9, false },    // too small
        { 1000, 250, 2, 0.45, true },    // a 2-byte field's factor, 2 x 0.9 x 0.25
        { 1000, 0, 4, 0.9, false },      // no need: freed, nothing new
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<uint8_t[]> block (new uint8_t[c.capacity]);
        const uint8_t* old = block.get();
        size_t capacity = c.capacity;
        heReallocate (block, capacity, c.count, c.elementSize, c.factor);
        EXPECT_EQ (block.get() == old, c.kept) << c.capacity << " for " << c.count << " x " << c.elementSize;
        EXPECT_EQ (capacity, c.kept ? c.capacity : c.count * c.elementSize);
        EXPECT_EQ (block == nullptr, capacity == 0);
    }

    // Runs over one image keep every buffer; a much smaller image takes new ones, and the
    // results never depend on what the buffers held.
    HeBuffers buffers;
    const SxImageRgbaBytes source = makeTextured();
    SxImageRgbaBytes first (80, 72), second (80, 72), fresh (80, 72);
    ASSERT_EQ (heEqualizeWithOptions (first, source, smallWindows(), {}, buffers), HeResult::applied);
    const uint8_t* field = buffers.field.get();
    ASSERT_EQ (heEqualizeWithOptions (second, source, smallWindows(), {}, buffers), HeResult::applied);
    EXPECT_EQ (buffers.field.get(), field);
    ASSERT_EQ (heEqualizeWithBlock (fresh, source, smallWindows()), HeResult::applied);
    EXPECT_EQ (testimages::bytesOf (second), testimages::bytesOf (fresh));
    EXPECT_EQ (testimages::bytesOf (first), testimages::bytesOf (fresh));
    SxImageRgbaBytes small = makeImage (30, 20, [] (int x, int y, uint8_t* p) { p[1] = (uint8_t) (x * 8); p[2] = (uint8_t) (y * 9); p[3] = 50; });
    ASSERT_EQ (heEqualizeWithOptions (small, small, smallWindows(), {}, buffers), HeResult::applied);
    EXPECT_LT (buffers.fieldCapacity, (size_t) 81 * 73 * 4);
}

TEST (LocalHistogramEqualisation, TwoBytePrecisionRanksWithinOneByteLevel)
{
    HeParameterBlock block = smallWindows();
    block.tolerance = 0.0025;   // the standard precision's default, so only the values differ
    HeBuffers buffers;

    // Low bytes of 0: the four tables joined by the angle sums give the one table's values.
    const SxImageRgbaBytes textured = makeTextured();
    Gray16Map wide (80, 72), equalised (80, 72);
    const std::vector<uint8_t> luminance = heLuminanceBytes (textured);
    for (size_t i = 0; i < luminance.size(); ++i)
        wide.samples[i] = (uint16_t) (luminance[i] << 8);
    ASSERT_EQ (heEqualizeGray16 (equalised, wide, block, {}, buffers), HeResult::applied);
    SxImageRgbaBytes sixteen (80, 72);
    ASSERT_EQ (heEqualizeWithOptions (sixteen, textured, block, { 0, false, true, false }, buffers), HeResult::applied);
    for (int i = 0; i < 80 * 72; ++i)
    {
        const auto p = testimages::pixelOf (sixteen, i % 80, i / 80);
        ASSERT_EQ (equalised.samples[i], (uint16_t) (p[1] << 8 | p[3])) << i;
    }

    // A fine ramp over about nine 8-bit levels: two-byte precision ranks every sample above
    // its left neighbours and rises all along; the same ramp cut to whole levels (what
    // standard precision sees) ranks the samples of one level alike against neighbours that
    // change, and falls back within each level.
    Gray16Map ramp (60, 20), out (60, 20), stairs (60, 20), stairsOut (60, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
        {
            ramp.samples[y * 60 + x] = (uint16_t) (0x7000 + x * 40);
            stairs.samples[y * 60 + x] = (uint16_t) (ramp.samples[y * 60 + x] & 0xFF00);
        }
    ASSERT_EQ (heEqualizeGray16 (out, ramp, block, {}, buffers), HeResult::applied);
    ASSERT_EQ (heEqualizeGray16 (stairsOut, stairs, block, {}, buffers), HeResult::applied);
    int falls = 0;
    for (int x = 1; x < 60; ++x)
    {
        ASSERT_LT (out.samples[10 * 60 + x - 1], out.samples[10 * 60 + x]) << x;
        falls += stairsOut.samples[10 * 60 + x] < stairsOut.samples[10 * 60 + x - 1] ? 1 : 0;
    }
    EXPECT_GT (falls, 20);

    Gray16Map other (59, 20);
    EXPECT_EQ (heEqualizeGray16 (other, ramp, block, {}, buffers), HeResult::failed);
    Gray16Map tiny (20, 20), tinyOut (20, 20);
    EXPECT_EQ (heEqualizeGray16 (tinyOut, tiny, block, {}, buffers), HeResult::applied);
    block.windowSize = 40;
    EXPECT_EQ (heEqualizeGray16 (tinyOut, tiny, block, {}, buffers), HeResult::notApplied);
}

TEST (LocalHistogramEqualisation, BiasedDiffusionWeighsNeighboursByTheBiasImages)
{
    // One term: its angle at grey 128 is 0.003 (table value 32640 = 255 x 2^7) and at 255
    // it is pi/4 (23081). One pixel of 255 on grey 128, diffused once (window size 1), read
    // back through the diagnostic field (16-bit value >> 1, + 32768).
    const SxImageRgbaBytes dot = makeImage (9, 7, [] (int x, int y, uint8_t* p) { p[1] = p[2] = p[3] = x == 4 && y == 3 ? 255 : 128; });
    HeParameterBlock block;
    block.termCount = 1;
    block.windowSize = 1;
    HeBuffers buffers;
    const auto fieldAt = [] (const SxImageRgbaBytes& out, int x, int y)
    {
        const auto p = testimages::pixelOf (out, x, y);
        return ((p[1] << 8 | p[3]) - 32768) * 2;
    };
    struct Case { uint8_t b1, b2; int west, east, north, centre; };
    const Case cases[] = {
        // b1 = b2 = 127: a pixel weighs its west and south neighbours 257/2048, its east and
        // north ones 255/2048.
        { 127, 127, (32640 * 1793 + 23081 * 255) >> 11, (32640 * 1791 + 23081 * 257) >> 11,
          (32640 * 1793 + 23081 * 255) >> 11, (32640 + 23081) / 2 },
        // b1 = 255 draws from the east (511) and hardly from the west (1).
        { 255, 127, (32640 * 1537 + 23081 * 511) >> 11, (32640 * 2047 + 23081 * 1) >> 11,
          (32640 * 1793 + 23081 * 255) >> 11, (32640 + 23081) / 2 },
    };
    for (const Case& c : cases)
    {
        SxImageAlphaByte b1 (9, 7), b2 (9, 7);
        std::fill (b1.data, b1.data + 63, c.b1);
        std::fill (b2.data, b2.data + 63, c.b2);
        HeOptions options;
        options.diagnosticOutput = 2;   // the filtered (here: diffused) cosine field
        options.twoByteGrayOutput = true;
        options.biasHorizontal = &b1;
        options.biasVertical = &b2;
        SxImageRgbaBytes out (9, 7);
        ASSERT_EQ (heEqualizeWithOptions (out, dot, block, options, buffers), HeResult::applied);
        // Values pass through >> 1 on the way out.
        EXPECT_EQ (fieldAt (out, 3, 3), c.west & ~1) << (int) c.b1;    // left of the dot: its east is the dot
        EXPECT_EQ (fieldAt (out, 5, 3), c.east & ~1) << (int) c.b1;
        EXPECT_EQ (fieldAt (out, 4, 4), c.north & ~1) << (int) c.b1;   // below the dot: its north is the dot
        EXPECT_EQ (fieldAt (out, 4, 3), c.centre & ~1) << (int) c.b1;
        EXPECT_EQ (fieldAt (out, 0, 3), fieldAt (out, 1, 3));           // the edges repeat their neighbours

        options.diagnosticOutput = 1;   // raw: the table values alone
        ASSERT_EQ (heEqualizeWithOptions (out, dot, block, options, buffers), HeResult::applied);
        EXPECT_EQ (fieldAt (out, 4, 3), 23080);
        EXPECT_EQ (fieldAt (out, 5, 3), 32640);

        // The sine fields: sin of 0.003 is 101 in the table, sin of pi/4 23081 again.
        options.diagnosticOutput = 3;
        ASSERT_EQ (heEqualizeWithOptions (out, dot, block, options, buffers), HeResult::applied);
        EXPECT_EQ (fieldAt (out, 4, 3), 23080);
        EXPECT_EQ (fieldAt (out, 5, 3), 100);
        options.diagnosticOutput = 4;
        ASSERT_EQ (heEqualizeWithOptions (out, dot, block, options, buffers), HeResult::applied);
        const int eastWeight = 2 * c.b1 + 1;
        EXPECT_EQ (fieldAt (out, 3, 3), ((101 * (2048 - eastWeight) + 23081 * eastWeight) >> 11) & ~1) << (int) c.b1;
        EXPECT_EQ (fieldAt (out, 4, 3), ((101 + 23081) / 2) & ~1) << (int) c.b1;
    }

    // A whole run: no window check applies (a window of 40 on 30 x 20 runs 40 iterations),
    // the result differs from window filtering, and bias images of another size fail.
    const SxImageRgbaBytes textured = makeImage (30, 20, [] (int x, int y, uint8_t* p) { p[1] = (uint8_t) (x * 8); p[2] = (uint8_t) (y * 12); p[3] = 90; });
    SxImageAlphaByte even (30, 20), small (29, 20);
    std::fill (even.data, even.data + 600, (uint8_t) 127);
    HeOptions diffusion;
    diffusion.biasHorizontal = diffusion.biasVertical = &even;
    block = smallWindows();
    block.windowSize = 40;
    SxImageRgbaBytes diffused (30, 20), windowed (30, 20);
    EXPECT_EQ (heEqualizeWithOptions (diffused, textured, block, diffusion, buffers), HeResult::applied);
    EXPECT_EQ (heEqualizeWithOptions (windowed, textured, block, {}, buffers), HeResult::notApplied);
    block.windowSize = 9;
    ASSERT_EQ (heEqualizeWithOptions (windowed, textured, block, {}, buffers), HeResult::applied);
    EXPECT_NE (testimages::bytesOf (diffused), testimages::bytesOf (windowed));
    diffusion.biasVertical = &small;
    EXPECT_EQ (heEqualizeWithOptions (diffused, textured, block, diffusion, buffers), HeResult::failed);
}

namespace
{
    /** The accumulator of pixel (x, y) read back from the 16-bit grey output 2 acc + 32640. */
    int accumulatorAt (const SxImageRgbaBytes& out, int x, int y)
    {
        const auto p = testimages::pixelOf (out, x, y);
        return ((p[1] << 8 | p[3]) - 32640) / 2;
    }

    SxImageRgbaBytes makeGrey (int w, int h, int (*value) (int x, int y))
    {
        SxImageRgbaBytes image (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint8_t v = (uint8_t) value (x, y);
                const uint8_t p[4] = { 255, v, v, v };
                image.setPixelBytes (p, x, y);
            }
        return image;
    }
}

TEST (LocalHistogramEqualisation, BiasedDiffusionEqualisesAsWindowFilteringDoes)
{
    // Even bias images (127: each neighbour weighs about 1/8) diffuse like a soft window.
    SxImageAlphaByte even (48, 20);
    std::fill (even.data, even.data + 48 * 20, (uint8_t) 127);
    HeOptions diffusion;
    diffusion.biasHorizontal = diffusion.biasVertical = &even;
    HeBuffers buffers;

    // A flat image: every difference is 0, so only the pass-through share remains, and both
    // filterings give back the grey (biased diffusion once skipped every sine pass and gave
    // 190 for 200).
    HeParameterBlock block = smallWindows();
    block.mix = 0.0;
    for (const int grey : { 30, 128, 200 })
    {
        SxImageRgbaBytes flat (48, 20), diffused (48, 20), windowed (48, 20);
        testimages::fill (flat, 255, (uint8_t) grey, (uint8_t) grey, (uint8_t) grey);
        ASSERT_EQ (heEqualizeWithOptions (diffused, flat, block, diffusion, buffers), HeResult::applied);
        ASSERT_EQ (heEqualizeWithOptions (windowed, flat, block, {}, buffers), HeResult::applied);
        for (int i = 0; i < 48 * 20; ++i)
        {
            const int d = testimages::pixelOf (diffused, i % 48, i / 48)[1], w = testimages::pixelOf (windowed, i % 48, i / 48)[1];
            ASSERT_NEAR (d, w, 1) << grey << " at " << i;
            ASSERT_NEAR (d, grey, 1) << grey << " at " << i;
        }
    }

    // A ramp keeps its order.
    const SxImageRgbaBytes ramp = makeGrey (48, 20, [] (int x, int) { return 90 + x; });
    SxImageRgbaBytes out (48, 20);
    block.mix = 0.45;
    ASSERT_EQ (heEqualizeWithOptions (out, ramp, block, diffusion, buffers), HeResult::applied);
    for (int y = 0; y < 20; ++y)
        for (int x = 1; x < 48; ++x)
            ASSERT_LE (testimages::pixelOf (out, x - 1, y)[1], testimages::pixelOf (out, x, y)[1]) << x << "," << y;
    EXPECT_GT (testimages::pixelOf (out, 47, 10)[1], testimages::pixelOf (out, 0, 10)[1] + 40);

    // One worked pixel: grey 100 with one pixel of 220 east of it, one term of the square wave
    // (no pass-through, no weights), one iteration. The term adds c 16320 (sin(w v') D[cos]
    // - cos(w v') D[sin]), v' = v - 127.5, w = pi / 510, D the diffused mean of the
    // neighbourhood's cos or sin of w u': 1793/2048 of the grey 100 and 255/2048 of the 220.
    SxImageAlphaByte small (7, 5);
    std::fill (small.data, small.data + 35, (uint8_t) 127);
    HeOptions one;
    one.biasHorizontal = one.biasVertical = &small;
    one.hammingWindow = false;
    one.twoByteGrayOutput = true;
    HeParameterBlock single;
    single.termCount = 1;
    single.windowSize = 1;
    single.mix = 1.0;
    const SxImageRgbaBytes spot = makeGrey (7, 5, [] (int x, int y) { return x == 3 && y == 2 ? 220 : 100; });
    SxImageRgbaBytes worked (7, 5);
    ASSERT_EQ (heEqualizeWithOptions (worked, spot, single, one, buffers), HeResult::applied);
    const double w = M_PI / 510.0, v = (100 - 127.5) * w, u = (220 - 127.5) * w;
    const double meanCos = (1793.0 * std::cos (v) + 255.0 * std::cos (u)) / 2048.0;
    const double meanSin = (1793.0 * std::sin (v) + 255.0 * std::sin (u)) / 2048.0;
    const double expected = 4.0 / M_PI * 16320.0 * (std::sin (v) * meanCos - std::cos (v) * meanSin);
    EXPECT_NEAR (accumulatorAt (worked, 2, 2), expected, 4.0);   // about -1743: 113.9 grey levels
    EXPECT_NEAR (accumulatorAt (worked, 0, 4), 0.0, 2.0);       // no difference in reach: 127.5
}

TEST (LocalHistogramEqualisation, EngineOptionsChangeWhatTheyName)
{
    // On a flat image every window difference is 0: the output is 127.5 + (1 - mix) (g -
    // 127.5) plus the addback alone. Local-mean addback adds factor (g - 127.5); zero-input
    // addback adds factor (127.5 curve(g - offset) - (127.5 - offset)), curve = the rank
    // curve's +-1 at strength 1 (the 20-term square wave ripples by a few hundredths).
    struct Case { const char* name; int grey, mode; float factor, offset; bool windowed; double expected; };
    const Case cases[] = {
        { "no addback", 200, 0, 0.0f, 127.5f, false, 127.5 },
        { "local mean", 200, 2, 0.5f, 127.5f, false, 127.5 + 0.5 * 72.5 },
        { "local mean, offset moved", 200, 2, 0.5f, 40.0f, false, 127.5 + 0.5 * 72.5 },
        { "local mean, negative", 60, 2, -1.0f, 127.5f, false, 127.5 + 67.5 },
        { "zero input above the offset", 200, 1, 0.5f, 127.5f, false, 127.5 + 0.5 * 127.5 },
        { "zero input below the offset", 200, 1, 0.5f, 250.0f, false, 127.5 - 0.5 * 127.5 - 0.5 * (127.5 - 250.0) },
        // The term weights (a Gaussian of 200 grey levels) flatten the addback's curve too.
        { "local mean, weighted", 200, 2, 0.5f, 127.5f, true, -1.0 },
    };
    HeBuffers buffers;
    HeParameterBlock block = smallWindows();
    block.mix = 1.0;
    block.smootherWidth = 200.0;
    double unweightedLocalMean = 0.0;
    for (const Case& c : cases)
    {
        SxImageRgbaBytes flat (30, 20), out (30, 20);
        testimages::fill (flat, 255, (uint8_t) c.grey, (uint8_t) c.grey, (uint8_t) c.grey);
        HeOptions options;
        options.twoByteGrayOutput = true;
        options.addbackMode = c.mode;
        options.addbackFactor = c.factor;
        options.inputOffset = c.offset;
        options.windowAddback = c.windowed;
        ASSERT_EQ (heEqualizeWithOptions (out, flat, block, options, buffers), HeResult::applied) << c.name;
        const double grey = (accumulatorAt (out, 13, 9) + 16320) / 128.0;
        if (c.expected >= 0.0)
        {
            EXPECT_NEAR (grey, c.expected, c.mode == 1 ? 4.0 : 0.5) << c.name;
            if (c.mode == 2 && c.factor == 0.5f)
                unweightedLocalMean = grey;
        }
        else
        {
            EXPECT_LT (grey, unweightedLocalMean - 10.0) << c.name;
        }
    }

    // The Hamming and Gaussian switches: without both, every weight is 1 and the
    // addback's weighting no longer matters.
    {
        HeSettings s;
        s.termCount = 20;
        s.smootherWidth = 200.0f;
        s.hammingWindow = s.gaussianSmoothing = false;
        heComputeAllCoefficients (s);
        for (int k = 1; k <= 20; ++k)
            EXPECT_EQ (s.termWeights[(size_t) k], 1.0) << k;
        SxImageRgbaBytes flat (30, 20), weighted (30, 20), plain (30, 20);
        testimages::fill (flat, 255, 200, 200, 200);
        HeOptions options;
        options.twoByteGrayOutput = true;
        options.addbackMode = 2;
        options.addbackFactor = 0.5f;
        options.hammingWindow = options.gaussianSmoothing = false;
        ASSERT_EQ (heEqualizeWithOptions (plain, flat, block, options, buffers), HeResult::applied);
        options.windowAddback = true;
        ASSERT_EQ (heEqualizeWithOptions (weighted, flat, block, options, buffers), HeResult::applied);
        EXPECT_EQ (testimages::bytesOf (weighted), testimages::bytesOf (plain));
        EXPECT_NEAR ((accumulatorAt (plain, 3, 3) + 16320) / 128.0, unweightedLocalMean, 0.5);
    }

    // The square-wave series is rank whatever the strength, at the prescale 1.7 unless one
    // is given; prescale p takes differences p times: plain contrast (strength 0, no pass-
    // through, no weights) moves every value p times as far from 127.5.
    const SxImageRgbaBytes textured = makeTextured();
    const auto equalised = [&] (double strength, const HeOptions& options)
    {
        HeParameterBlock b = smallWindows();
        b.strength = strength;
        SxImageRgbaBytes out (80, 72);
        EXPECT_EQ (heEqualizeWithOptions (out, textured, b, options, buffers), HeResult::applied);
        return out;
    };
    HeOptions square;
    square.seriesSource = 0;
    HeOptions rankAt17;
    rankAt17.prescale = 1.7f;
    const auto squareHalf = testimages::bytesOf (equalised (0.5, square));
    EXPECT_EQ (squareHalf, testimages::bytesOf (equalised (1.0, square)));
    const auto computed = testimages::bytesOf (equalised (1.0, rankAt17));
    for (size_t i = 0; i < computed.size(); ++i)
        ASSERT_NEAR (squareHalf[i], computed[i], 1) << i;
    EXPECT_NE (computed, testimages::bytesOf (equalised (1.0, {})));

    HeOptions contrast;
    contrast.hammingWindow = false;
    contrast.grayOutput = true;
    HeParameterBlock b = smallWindows();
    b.strength = 0.0;
    b.mix = 1.0;
    SxImageRgbaBytes once (80, 72), twice (80, 72);
    ASSERT_EQ (heEqualizeWithOptions (once, textured, b, contrast, buffers), HeResult::applied);
    contrast.prescale = 2.0f;
    ASSERT_EQ (heEqualizeWithOptions (twice, textured, b, contrast, buffers), HeResult::applied);
    int spread = 0;
    for (int i = 0; i < 80 * 72; ++i)
    {
        const double a = testimages::pixelOf (once, i % 80, i / 80)[1] - 127.5, d = testimages::pixelOf (twice, i % 80, i / 80)[1] - 127.5;
        ASSERT_NEAR (d, 2.0 * a, 3.0) << i;
        spread = std::max (spread, (int) std::fabs (a));
    }
    EXPECT_GT (spread, 10);
}

TEST (LocalHistogramEqualisation, UnequalWindowSidesAndTheClippingDiagnostic)
{
    // Stripes that change along x only: the window's height changes nothing, its width does,
    // and each side is checked against its own side of the image.
    const SxImageRgbaBytes stripes = makeGrey (40, 12, [] (int x, int) { return (x * 37) % 200 + 20; });
    HeBuffers buffers;
    HeParameterBlock block = smallWindows();
    const auto run = [&] (int w, int h, HeResult expected)
    {
        HeOptions options;
        options.windowWidth = w;
        options.windowHeight = h;
        SxImageRgbaBytes out (40, 12);
        EXPECT_EQ (heEqualizeWithOptions (out, stripes, block, options, buffers), expected) << w << " x " << h;
        return testimages::bytesOf (out);
    };
    const auto wide = run (21, 5, HeResult::applied);
    EXPECT_EQ (run (21, 11, HeResult::applied), wide);
    EXPECT_NE (run (9, 11, HeResult::applied), wide);
    block.windowSize = 21;
    run (0, 0, HeResult::notApplied);   // a square window of 21 does not fit 12 rows
    run (0, 11, HeResult::applied);     // its width alone stays

    // clippingDiagnostic turns colour output into grey, and the report names the field.
    const SxImageRgbaBytes textured = makeTextured();
    SxImageRgbaBytes grey (80, 72), clipping (80, 72);
    block = smallWindows();
    ASSERT_EQ (heEqualizeWithOptions (grey, textured, block, { 0, true, false, false }, buffers), HeResult::applied);
    HeOptions options;
    options.clippingDiagnostic = true;
    options.verbose = true;
    testing::internal::CaptureStderr();
    ASSERT_EQ (heEqualizeWithOptions (clipping, textured, block, options, buffers), HeResult::applied);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ (testimages::bytesOf (clipping), testimages::bytesOf (grey));
    EXPECT_NE (printed.find ("Colour input; gray output.\n"), std::string::npos) << printed;
    EXPECT_NE (printed.find ("DIAGNOSTIC OUTPUT: Clipping field.\n"), std::string::npos) << printed;
}

TEST (LocalHistogramEqualisation, FixedPointSumFollowsTheSeriesAcrossTheAcceptedStrengths)
{
    // The engine's sum against the same series in double precision, on a textured grey image:
    // within a grey level (128 units) from the exponent near -1 to the largest one taken.
    // A 16-bit sum once wrapped round (strength 1.99 and -3 gave black for white), and
    // strengths from -15 gave noise.
    const int W = 48, H = 30, span = 9;
    const SxImageRgbaBytes image = makeGrey (W, H, [] (int x, int y)
    {
        return std::clamp ((int) (128 + 90 * std::sin (x * 0.37) * std::cos (y * 0.23)) + (x * 7 + y * 13) % 23 - 11, 0, 255);
    });
    const std::vector<uint8_t> Y = heLuminanceBytes (image);
    HeBuffers buffers;
    for (const double strength : { 1.99, 1.0, -2.0, -6.0 })
    {
        HeParameterBlock block;
        block.windowSize = span;
        block.termCount = 45;
        block.strength = strength;
        block.mix = 0.45;
        HeSettings s;
        s.termCount = 45;
        s.windowWidth = s.windowHeight = span;
        s.heFactor = (float) (1.0 - strength);
        s.passThrough = 0.55f;
        heComputeAllCoefficients (s);
        HeOptions options;
        options.twoByteGrayOutput = true;
        SxImageRgbaBytes out (W, H);
        ASSERT_EQ (heEqualizeWithOptions (out, image, block, options, buffers), HeResult::applied) << strength;

        // sin(w (v - u)) of every term and difference v - u.
        std::vector<double> sine ((size_t) (s.activeTerms + 1) * 511);
        for (int k = 1; k <= s.activeTerms; ++k)
            for (int d = -255; d <= 255; ++d)
                sine[(size_t) (k * 511 + d + 255)] = std::sin ((2 * k - 1) * M_PI / 510.0 * d);

        double worst = 0.0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const int x0 = std::clamp (x - span / 2, 0, W - span), y0 = std::clamp (y - span / 2, 0, H - span);
                const int v = Y[(size_t) (y * W + x)];
                double sum = 128.0 * 0.55 * (v - 127.5);
                for (int k = 1; k <= s.activeTerms; ++k)
                {
                    double mean = 0.0;
                    for (int yy = y0; yy < y0 + span; ++yy)
                        for (int xx = x0; xx < x0 + span; ++xx)
                            mean += sine[(size_t) (k * 511 + v - Y[(size_t) (yy * W + xx)] + 255)];
                    sum += s.seriesCoefficients[(size_t) k] * 16320.0 * mean / (span * span);
                }
                const double shown = std::clamp (sum, -16320.0, 16448.0);
                worst = std::max (worst, std::fabs (std::clamp ((double) accumulatorAt (out, x, y), -16320.0, 16448.0) - shown));
            }
        EXPECT_LT (worst, 128.0) << "strength " << strength;
    }
}
