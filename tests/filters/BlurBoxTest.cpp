/*
 * Checks the box-blur family against reference results built in the test itself or by the shared
 * support helpers: plain RGBA box blurs, mask and 16-bit map blurs limited to a rectangle,
 * float-map box and raised-cosine windows, fractional radii made by mixing whole-radius passes,
 * fixed-point mask blending, and map copies. Most cases run each blur twice, once into a separate
 * destination and once in place, and expect the same bytes. The `sizes`, `radii` and `rectCases`
 * tables are shared by several tests. The separate-destination run always reads the untouched
 * source, so it has to come before the in-place run.
 */
#include "filters/Blur.h"
#include "tests/filters/BlurTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace blurtest;

namespace
{
    // 1 x 9 and 9 x 1 single lines, 7 x 5, a size larger than most radii and one smaller.
    const Size sizes[] = { { 1, 9 }, { 9, 1 }, { 7, 5 }, { 40, 30 }, { 3, 3 } };

    // Below 1 (a copy, even where rounding would give r = 1), whole, a fraction that
    // rounds to r = 3, and radii larger than every image.
    const float radii[] = { 0.4f, 0.6f, 1.0f, 2.5f, 12.0f, 50.0f };

    // Rounds half up for non-negative radii: 2.5 gives 3, 0.6 gives 1 and 0.4 gives 0. The tests
    // check radii below 1 as copies before they use this value.
    int wholeRadius (float radius) { return (int) (radius + 0.5f); }

    /** The exact mean through a summed-area table, to show where float sums round. */
    std::vector<uint8_t> exactMean (const uint8_t* s, int w, int h, int r)
    {
        // Holds one extra row and column of zeros, so t (0, y) and t (x, 0) are always 0 and need
        // no bounds test. Each entry holds four interleaved channels.
        std::vector<int64_t> table ((size_t) (w + 1) * (h + 1) * 4, 0);
        auto t = [&] (int x, int y, int c) -> int64_t& { return table[((size_t) y * (w + 1) + x) * 4 + c]; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    t (x + 1, y + 1, c) = s[((size_t) y * w + x) * 4 + c] + t (x, y + 1, c) + t (x + 1, y, c) - t (x, y, c);
        std::vector<uint8_t> out ((size_t) w * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Clips the window to the image, with x1 and y1 exclusive. For w = 7, x = 1 and r
                // = 3, x0 = 0 and x1 = min (4, 6) + 1 = 5, so five columns.
                const int x0 = std::max (x - r, 0), x1 = std::min (x + r, w - 1) + 1;
                const int y0 = std::max (y - r, 0), y1 = std::min (y + r, h - 1) + 1;
                // The area divided by is the clipped one, so edge pixels average fewer samples.
                // int64 keeps large windows from overflowing, and the division truncates.
                for (int c = 0; c < 4; ++c)
                    out[((size_t) y * w + x) * 4 + c]
                        = (uint8_t) ((t (x1, y1, c) - t (x0, y1, c) - t (x1, y0, c) + t (x0, y0, c)) / ((int64_t) (x1 - x0) * (y1 - y0)));
            }
        return out;
    }

    // These overloads pick the sample pointer for each map type. Sample cannot be deduced from the
    // argument, so callers name it explicitly.
    template <typename Sample>
    Sample* samplesOf (SxImageAlphaByte& mask) { return mask.data; }
    template <typename Sample>
    Sample* samplesOf (Gray16Map& map) { return map.samples; }
}

TEST (BoxBlur, RgbaIsThePlainWindowedMean)
{
    for (const Size& size : sizes)
        for (float radius : radii)
        {
            SCOPED_TRACE (testing::Message() << size.w << " x " << size.h << ", radius " << radius);
            const auto source = noiseImage (size.w, size.h);
            // A radius below 1 must reproduce the source exactly. Otherwise the result is the mean
            // over all four channels with the rounded radius.
            const std::vector<uint8_t> expected = radius < 1.0f
                ? bytesOf (*source)
                : windowedMean (source->getPixels(), size.w, size.h, 4, wholeRadius (radius));

            SxImageRgbaBytes destination (size.w, size.h);
            boxBlurRgba (*source, destination, radius);
            EXPECT_EQ (bytesOf (destination), expected);

            // The source is overwritten here, so this run must stay after the separate-destination
            // run, which needs the original bytes.
            boxBlurRgba (*source, *source, radius);
            EXPECT_EQ (bytesOf (*source), expected) << "in place";
        }
}

TEST (BoxBlur, LargeWindowsRoundTheirFloatSumsInTheStatedOrder)
{
    // The windows here hold up to 601 x 401 pixels: the running sums pass 2^24, where
    // float addition rounds, so only the stated order of additions gives these bytes.
    const int w = 600, h = 400, r = 300;
    const auto source = noiseImage (w, h, 3);
    const std::vector<uint8_t> expected = literalBoxBlur (source->getPixels(), w, h, r);
    // If the exact mean already gave these bytes, the test could not tell one order of additions
    // from another.
    EXPECT_NE (expected, exactMean (source->getPixels(), w, h, r)) << "the fixture must exercise rounding";

    SxImageRgbaBytes destination (w, h);
    boxBlurRgba (*source, destination, (float) r);
    EXPECT_EQ (bytesOf (destination), expected);

    // In place, the same rounding order must hold even though the blur writes over its own input.
    boxBlurRgba (*source, *source, (float) r);
    EXPECT_EQ (bytesOf (*source), expected) << "in place";
}

TEST (BoxBlur, UnequalSizesBlurTheCommonArea)
{
    // The source is 9 x 4 and the destination 5 x 7, so the common area is 5 x 4.
    const auto source = noiseImage (9, 4);
    SxImageRgbaBytes destination (5, 7);
    // Fills the destination with noise (seed 99) so that any row the blur writes by mistake shows
    // up.
    fillNoise (destination.getPixels(), (size_t) destination.getByteCount(), 99);
    const std::vector<uint8_t> before = bytesOf (destination);

    boxBlurRgba (*source, destination, 1.0f);
    auto common = std::make_unique<SxImageRgbaBytes> (5, 4);
    // Crops the source to the common area. The expected windows therefore never see source columns
    // 5 to 8.
    common->copyFrom (*source);
    const std::vector<uint8_t> expected = windowedMean (common->getPixels(), 5, 4, 4, 1);
    const std::vector<uint8_t> after = bytesOf (destination);
    // The expected vector holds only the 80 bytes of the common area, so only that many leading
    // bytes of the destination are compared.
    EXPECT_TRUE (std::equal (expected.begin(), expected.end(), after.begin()));
    // 5 x 4 pixels x 4 bytes is the start of row 4, and rows 4 to 6 must keep their noise.
    EXPECT_TRUE (std::equal (before.begin() + 5 * 4 * 4, before.end(), after.begin() + 5 * 4 * 4)) << "rows below kept";
}

//==============================================================================
namespace
{
    /** A mask or 16-bit map case: the rectangle given, and the inclusive columns and
        rows it covers after clipping to the 9 x 7 map (empty when left > right). */
    struct RectCase
    {
        // Shown by SCOPED_TRACE when a case fails.
        const char* name;
        // When false, nullptr is passed instead of the rectangle.
        bool hasRect;
        FloatRect rect;
        // The expected covered area, with inclusive bounds.
        int left, top, right, bottom;
    };

    // Fractions are cut toward the inside: { 5.7, 4.2, 40, 30 } covers columns 5 to 8 and rows 4
    // to 6, and a right edge of 2.9 gives column 2. "Beside the map" uses left 1 > right 0 so that
    // no pixel counts as inside.
    const RectCase rectCases[] = {
        { "whole map", false, {}, 0, 0, 8, 6 },
        { "touching the right and bottom edges", true, { 3.0f, 2.0f, 8.0f, 6.0f }, 3, 2, 8, 6 },
        { "reaching past the right and bottom edges", true, { 5.7f, 4.2f, 40.0f, 30.0f }, 5, 4, 8, 6 },
        { "negative left and top", true, { -3.0f, -2.5f, 2.9f, 1.0f }, 0, 0, 2, 1 },
        { "beside the map", true, { 12.0f, 1.0f, 14.0f, 3.0f }, 1, 0, 0, -1 },
    };

    // Runs every rectangle case with radii 0.4, 1.6 (rounded to 2) and 12 (larger than the map),
    // into a separate map and in place. Sample names the element type that samplesOf reads.
    template <typename Map, typename Sample>
    void checkChannelBoxBlur (Map& source, Map& destination, void (*blur) (const Map&, Map&, float, const FloatRect*))
    {
        const int w = 9, h = 7;
        // Kept so that each iteration can restore the source after an in-place run has overwritten
        // it.
        const std::vector<Sample> original (samplesOf<Sample> (source), samplesOf<Sample> (source) + w * h);
        for (const RectCase& rc : rectCases)
            for (float radius : { 0.4f, 1.6f, 12.0f })
                for (bool inPlace : { false, true })
                {
                    SCOPED_TRACE (testing::Message() << rc.name << ", radius " << radius << (inPlace ? ", in place" : ""));
                    std::copy (original.begin(), original.end(), samplesOf<Sample> (source));
                    Map& target = inPlace ? source : destination;
                    if (! inPlace)
                        for (int i = 0; i < w * h; ++i)
                            samplesOf<Sample> (target)[i] = (Sample) (i * 37 + 5);
                    // In place, this snapshot is the restored source itself.
                    const std::vector<Sample> before (samplesOf<Sample> (target), samplesOf<Sample> (target) + w * h);

                    blur (source, target, radius, rc.hasRect ? &rc.rect : nullptr);

                    // The reference mean reads the whole map, not just the rectangle, because
                    // windows near the rectangle's edge still reach pixels outside it.
                    const std::vector<Sample> mean = windowedMean (original.data(), w, h, 1, wholeRadius (radius));
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                        {
                            const bool inside = x >= rc.left && x <= rc.right && y >= rc.top && y <= rc.bottom;
                            // A radius below 1 copies the whole source whatever the rectangle.
                            const Sample expected = radius < 1.0f ? original[(size_t) (y * w + x)]
                                                    : inside      ? mean[(size_t) (y * w + x)]
                                                                  : before[(size_t) (y * w + x)];
                            // ASSERT_EQ returns from the helper at the first wrong sample, which
                            // ends the remaining cases as well.
                            ASSERT_EQ (samplesOf<Sample> (target)[y * w + x], expected) << "at " << x << ", " << y;
                        }
                }
    }
}

TEST (BoxBlur, MaskWritesOnlyInsideItsRectangle)
{
    auto source = noiseMask (9, 7);
    SxImageAlphaByte destination (9, 7);
    checkChannelBoxBlur<SxImageAlphaByte, uint8_t> (*source, destination, boxBlurMask);
}

TEST (BoxBlur, FractionalMaskBlurInsideARectangleMatchesTheWholeBlur)
{
    // The rectangle limits the writes and the work, never the windows: inside it every byte
    // is the whole-mask blur's, outside it the destination keeps its bytes.
    const int w = 60, h = 40;
    const auto source = noiseMask (w, h);
    struct Case { const char* name; FloatRect rect; int left, top, right, bottom; };
    const Case cases[] = {
        { "inside", { 20.5f, 10.0f, 35.0f, 22.0f }, 20, 10, 35, 22 },
        { "touching the right and bottom edges", { 40.0f, 25.0f, 59.0f, 39.0f }, 40, 25, 59, 39 },
        { "reaching past the right and bottom edges", { 50.7f, 30.2f, 400.0f, 300.0f }, 50, 30, 59, 39 },
        { "negative left and top", { -3.0f, -2.5f, 8.9f, 6.0f }, 0, 0, 8, 6 },
        { "beside the mask", { 70.0f, 1.0f, 80.0f, 3.0f }, 1, 0, 0, -1 },
    };
    // Includes -1, NaN and 1000. Whatever the whole-mask blur makes of these, the rectangle run
    // must match it inside the rectangle.
    for (const float radius : { -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.6f, 2.25f, 3.0f, 5.0f, 17.3f, 1000.0f })
    {
        // Computed once per radius and shared by every rectangle case.
        SxImageAlphaByte whole (w, h);
        blurMaskFractional (*source, whole, radius);
        for (const Case& c : cases)
        {
            SxImageAlphaByte target (w, h);
            // The same distinctive pattern as in checkChannelBoxBlur, so that untouched bytes can
            // be told from written ones.
            for (int i = 0; i < w * h; ++i)
                target.data[i] = (uint8_t) (i * 37 + 5);
            blurMaskFractional (*source, target, radius, &c.rect);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                    const int i = y * w + x;
                    ASSERT_EQ (target.data[i], inside ? whole.data[i] : (uint8_t) (i * 37 + 5))
                        << c.name << ", radius " << radius << ", at " << x << ", " << y;
                }
        }
    }
}

TEST (BoxBlur, Gray16WritesOnlyInsideItsRectangle)
{
    Gray16Map source (9, 7), destination (9, 7);
    for (int i = 0; i < 9 * 7; ++i)
        source.samples[i] = (uint16_t) (i * 40503u + 1000u);
    checkChannelBoxBlur<Gray16Map, uint16_t> (source, destination, boxBlurGray16);
}

//==============================================================================
namespace
{
    // Builds a deterministic field from a linear congruential sequence: the 15 bits taken give 0
    // to 32767, which maps to about -20 to 80.
    FloatMap noiseFloatMap (int w, int h)
    {
        FloatMap map (w, h);
        uint32_t seed = 5;
        for (int i = 0; i < w * h; ++i)
        {
            seed = seed * 214013u + 2531011u;
            map.samples[i] = (float) ((seed >> 16) & 0x7fff) / 327.67f - 20.0f;
        }
        return map;
    }

    /** Weighted mean over the offsets -before .. after inside the map, in double. */
    double weightedMean (const FloatMap& s, int x, int y, int before, int after, double (*weight) (int, int), int r)
    {
        double sum = 0.0, total = 0.0;
        for (int j = -before; j <= after; ++j)
            for (int i = -before; i <= after; ++i)
                if (x + i >= 0 && x + i < s.width && y + j >= 0 && y + j < s.height)
                {
                    const double wt = weight (i, r) * weight (j, r);
                    sum += wt * s.samples[(y + j) * s.width + x + i];
                    total += wt;
                }
        return sum / total;
    }

    double flatWeight (int, int) { return 1.0; }
    // Equals 1 at offset 0 and falls toward 0 as |i| nears r + 1. With r = 0 only the centre
    // sample counts.
    double raisedCosineWeight (int i, int r) { return (std::cos (std::abs (i) / (r + 1.0) * 3.141592) + 1.0) * 0.5; }
}

TEST (BoxBlur, FloatMapsUseTheirOwnWindows)
{
    struct Case
    {
        const char* name;
        void (*blur) (const FloatMap&, FloatMap&, float, const FloatRect*);
        float radius;
        int before, after;  // window offsets
        double (*weight) (int, int);
        int r;
    };
    // The box window of float maps is 2r wide, one sample more after the pixel than
    // before it; a radius of 0.2 still gives r = 1 (a 2 x 2 window).
    const Case cases[] = {
        { "box, radius 0.2", boxBlurFloatMap, 0.2f, 0, 1, flatWeight, 1 },
        { "box, radius 2.5", boxBlurFloatMap, 2.5f, 2, 3, flatWeight, 3 },
        { "box, radius 30", boxBlurFloatMap, 30.0f, 29, 30, flatWeight, 30 },
        { "raised cosine, radius 0", raisedCosineBlurFloatMap, 0.0f, 0, 0, raisedCosineWeight, 0 },
        { "raised cosine, radius 2.5", raisedCosineBlurFloatMap, 2.5f, 3, 3, raisedCosineWeight, 3 },
        { "raised cosine, radius 20", raisedCosineBlurFloatMap, 20.0f, 20, 20, raisedCosineWeight, 20 },
    };
    // Starts inside the 11 x 8 map and reaches past its right and bottom edges.
    const FloatRect touchingRightAndBottom { 4.0f, 3.0f, 50.0f, 50.0f };

    for (const Case& c : cases)
        for (const FloatRect* rect : { (const FloatRect*) nullptr, &touchingRightAndBottom })
            for (Size size : { Size { 1, 9 }, Size { 9, 1 }, Size { 11, 8 } })
            {
                SCOPED_TRACE (testing::Message() << c.name << ", " << size.w << " x " << size.h << (rect ? ", rect" : ""));
                const FloatMap source = noiseFloatMap (size.w, size.h);
                FloatMap destination (size.w, size.h);
                for (int i = 0; i < size.w * size.h; ++i)
                    destination.samples[i] = 1000.0f + (float) i;
                // A snapshot used to check that pixels outside the rectangle are left alone.
                const FloatMap before (destination);

                c.blur (source, destination, c.radius, rect);
                // The in-place run works on a copy, so the separate run and the reference keep the
                // original source.
                FloatMap inPlace (source);
                c.blur (inPlace, inPlace, c.radius, rect);

                // On thin maps the rectangle's left or top is clamped to the last column or row.
                // For a 1 x 9 map, left is 0 and top is 3.
                const int left = rect ? std::min (4, size.w - 1) : 0, top = rect ? std::min (3, size.h - 1) : 0;
                for (int y = 0; y < size.h; ++y)
                    for (int x = 0; x < size.w; ++x)
                    {
                        const int i = y * size.w + x;
                        if (x < left || y < top)
                        {
                            // Outside the rectangle the destination keeps its values, and the
                            // in-place map keeps the source's.
                            ASSERT_EQ (destination.samples[i], before.samples[i]);
                            ASSERT_EQ (inPlace.samples[i], source.samples[i]);
                            continue;
                        }
                        const double expected = weightedMean (source, x, y, c.before, c.after, c.weight, c.r);
                        // The float blur is compared to the double reference within 1e-3.
                        ASSERT_NEAR (destination.samples[i], expected, 1.0e-3) << "at " << x << ", " << y;
                        // Both runs must give the very same floats.
                        ASSERT_EQ (inPlace.samples[i], destination.samples[i]);
                    }
            }
}

//==============================================================================
namespace
{
    // Whole-radius mask box blur into a new map, used to build the expected results of the
    // fractional blurs.
    std::unique_ptr<SxImageAlphaByte> boxMask (const SxImageAlphaByte& s, float radius)
    {
        auto out = std::make_unique<SxImageAlphaByte> (s.width, s.height);
        boxBlurMask (s, *out, radius);
        return out;
    }

    std::unique_ptr<SxImageRgbaBytes> boxRgba (const SxImageRgbaBytes& s, float radius)
    {
        auto out = std::make_unique<SxImageRgbaBytes> (s.getWidth(), s.getHeight());
        boxBlurRgba (s, *out, radius);
        return out;
    }

    /** (a x (256 - d) + b x d + 127) >> 8 with d = truncate(f x 256). */
    std::vector<uint8_t> blend88 (const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, float f)
    {
        const int d = (int) (f * 256.0f);
        std::vector<uint8_t> out (a.size());
        for (size_t i = 0; i < a.size(); ++i)
            out[i] = (uint8_t) ((a[i] * (256 - d) + b[i] * d + 127) >> 8);
        return out;
    }

    /** truncate(b x f + a x (1 - f)) in float. */
    std::vector<uint8_t> lerpFloat (const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, float f)
    {
        std::vector<uint8_t> out (a.size());
        for (size_t i = 0; i < a.size(); ++i)
            out[i] = (uint8_t) (int) ((float) b[i] * f + (float) a[i] * (1.0f - f));
        return out;
    }
}

TEST (BoxBlur, FractionalRadiiMixTheNeighbouringWholeRadii)
{
    const auto mask = noiseMask (13, 9);
    const auto image = noiseImage (13, 9);
    const auto maskBytes = bytesOf (*mask);
    const auto imageBytes = bytesOf (*image);
    // Box of a box, at the given radius, used by the cases that expect two passes.
    auto twoMaskPasses = [&] (float radius) { return bytesOf (*boxMask (*boxMask (*mask, radius), radius)); };
    auto twoRgbaPasses = [&] (float radius) { return bytesOf (*boxRgba (*boxRgba (*image, radius), radius)); };

    struct Case
    {
        const char* name;
        void (*maskBlur) (const SxImageAlphaByte&, SxImageAlphaByte&, float);
        void (*rgbaBlur) (const SxImageRgbaBytes&, SxImageRgbaBytes&, float);
        float radius;
        std::vector<uint8_t> maskExpected, rgbaExpected;
    };
    // Mask results are mixed in 8.8 fixed point and RGBA results in float, so each path has its
    // own reference. Radii 0, -1 and NaN must give copies.
    const Case cases[] = {
        { "blur, 1.5: half way between radii 1 and 2", blurMask, blurRgba, 1.5f,
          blend88 (bytesOf (*boxMask (*mask, 1)), bytesOf (*boxMask (*mask, 2)), 0.5f),
          lerpFloat (bytesOf (*boxRgba (*image, 1)), bytesOf (*boxRgba (*image, 2)), 0.5f) },
        { "blur, 4: two box passes of radius 2", blurMask, blurRgba, 4.0f, twoMaskPasses (2.0f), twoRgbaPasses (2.0f) },
        { "blur, 0.25: a quarter of the way to radius 1", blurMask, blurRgba, 0.25f,
          blend88 (maskBytes, bytesOf (*boxMask (*mask, 1)), 0.25f),
          lerpFloat (imageBytes, bytesOf (*boxRgba (*image, 1)), 0.25f) },
        { "blur, 3.5: between two double passes", blurMask, blurRgba, 3.5f,
          blend88 (twoMaskPasses (1.5f), twoMaskPasses (2.0f), 0.5f),
          lerpFloat (twoRgbaPasses (1.5f), twoRgbaPasses (2.0f), 0.5f) },
        { "blur, 0: a copy", blurMask, blurRgba, 0.0f, maskBytes, imageBytes },
        { "fractional, 2.25", blurMaskFractional, blurRgbaFractional, 2.25f,
          blend88 (bytesOf (*boxMask (*mask, 2)), bytesOf (*boxMask (*mask, 3)), 0.25f),
          lerpFloat (bytesOf (*boxRgba (*image, 2)), bytesOf (*boxRgba (*image, 3)), 0.25f) },
        { "fractional, 5: two passes of 2.5", blurMaskFractional, blurRgbaFractional, 5.0f,
          twoMaskPasses (2.5f), twoRgbaPasses (2.5f) },
        { "fractional, -1: a copy", blurMaskFractional, blurRgbaFractional, -1.0f, maskBytes, imageBytes },
        { "fractional, NaN: a copy", blurMaskFractional, blurRgbaFractional, std::numeric_limits<float>::quiet_NaN(),
          maskBytes, imageBytes },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Applies one blur to a fresh copy and to the source in place, and expects the same bytes
        // from both runs.
        auto check = [&] (auto blur, const auto& source, const std::vector<uint8_t>& expected)
        {
            // decay_t removes const and reference, so both copies are writable maps of the
            // source's type.
            std::decay_t<decltype (source)> separate (source), inPlace (source);
            blur (source, separate, c.radius);
            EXPECT_EQ (bytesOf (separate), expected);
            blur (inPlace, inPlace, c.radius);
            EXPECT_EQ (bytesOf (inPlace), expected) << "in place";
        };
        check (c.maskBlur, *mask, c.maskExpected);
        check (c.rgbaBlur, *image, c.rgbaExpected);
    }
}

TEST (BoxBlur, BlendMaskInFixedPoint)
{
    const auto mask = noiseMask (6, 4), other = noiseMask (6, 4, 23);
    for (float f : { 0.0f, 0.3f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (f);
        SxImageAlphaByte m (*mask);
        // Mixes other into m in place, with weight f on other.
        blendMask (m, *other, f);
        EXPECT_EQ (bytesOf (m), blend88 (bytesOf (*mask), bytesOf (*other), f));
    }
    SxImageAlphaByte unchanged (*mask);
    blendMask (unchanged, *other, 0.0f);
    EXPECT_EQ (bytesOf (unchanged), bytesOf (*mask));
    SxImageAlphaByte copied (*mask);
    blendMask (copied, *other, 1.0f);
    EXPECT_EQ (bytesOf (copied), bytesOf (*other));

    // Far outside 0..1 the bytes are limited instead of wrapping.
    SxImageAlphaByte pushed (*mask);
    // f = 50 gives d = 12800, so 256 - d is negative and the raw value falls far outside one byte.
    blendMask (pushed, *other, 50.0f);
    for (int i = 0; i < 24; ++i)
    {
        // For mask 200 and other 10: 200 x (-12544) + 10 x 12800 + 127 is negative, so the byte
        // must be 0. Large positive values must stop at 255.
        const int v = mask->data[i] * (256 - 12800) + other->data[i] * 12800 + 127;
        EXPECT_EQ (pushed.data[i], v < 0 ? 0 : std::min (v >> 8, 255));
    }
}

TEST (BoxBlur, MapCopiesKeepPositions)
{
    Gray16Map small (3, 2), large (5, 4);
    for (int i = 0; i < 6; ++i)
        small.samples[i] = (uint16_t) (1000 + i);
    for (int i = 0; i < 20; ++i)
        large.samples[i] = 7;
    // Copies only the 3 x 2 overlap, each sample to the same coordinates, and leaves the other
    // samples at 7.
    large.copyFrom (small);
    // Row 0 is 1000 to 1002 followed by two 7s, row 1 is 1003 to 1005 followed by two 7s, and rows
    // 2 and 3 stay 7.
    const uint16_t expected[20] = { 1000, 1001, 1002, 7, 7, 1003, 1004, 1005, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7 };
    EXPECT_TRUE (std::equal (expected, expected + 20, large.samples));

    small.copyFrom (large);  // a larger source fills the smaller map from its top-left
    // Sample 5 is (2, 1), taken from large[1 x 5 + 2], which holds 1005.
    EXPECT_EQ (small.samples[5], 1005);

    const Gray16Map copy (large);
    EXPECT_TRUE (std::equal (expected, expected + 20, copy.samples));
    FloatMap floats (2, 2);
    floats.samples[3] = 2.5f;
    EXPECT_EQ (FloatMap (floats).samples[3], 2.5f);
    // A map with zero width holds no sample storage.
    EXPECT_EQ (FloatMap (0, 3).samples, nullptr);
}
