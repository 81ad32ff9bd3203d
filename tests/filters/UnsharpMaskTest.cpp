/*
 * Compares the sharpening and blur filters with written-out reference computations. The box
 * unsharp mask is checked against the source pushed away from its windowed mean, both into a
 * separate destination and in place. These checks also cover a large scene-sized radius and row
 * bands given in any order with a row finisher. The Gaussian unsharp mask is checked against a
 * row-then-column blur built from directConvolution below radius 10 and from three directBoxPass
 * passes above it. A table of named edge cases and a sweep of NaN, infinite, huge and negative
 * radii on a 5 × 4 image and an empty one come last.
 */
#include "filters/Blur.h"
#include "filters/GaussianLineFilters.h"
#include "filters/UnsharpMask.h"
#include "tests/filters/BlurTestSupport.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

using namespace blurtest;

namespace
{
    // Includes a single column, a single row and a 3 × 3 image, so many windows reach past both
    // ends of a line.
    const Size sizes[] = { { 1, 9 }, { 9, 1 }, { 7, 5 }, { 30, 20 }, { 3, 3 } };

    // Rounds radius × 1.75, computed in float, to the nearest int. Example: 0.6 gives 1.05 + 0.5,
    // truncated to 1, and 2.5 gives 4.375 + 0.5, truncated to 4.
    int boxRadiusOf (double radius) { return (int) ((float) (radius * 1.75) + 0.5f); }

    /** The expected sharpening: the source pushed away from its plain windowed mean, or
        left as it is when the box radius is below 1. */
    template <typename Sample>
    std::vector<uint8_t> expectedSharpening (const uint8_t* s, int w, int h, int channels, double radius, double amount)
    {
        const std::vector<uint8_t> source (s, s + (size_t) w * h * channels);
        // The below-1 test uses the unrounded product. So radius 0.5 (0.875) copies the source
        // even though boxRadiusOf (0.5) would round to 1.
        if ((float) (radius * 1.75) < 1.0f)
            return source;
        return sharpened (source, windowedMean (s, w, h, channels, boxRadiusOf (radius)), amount);
    }
}

TEST (UnsharpMask, PushesEveryByteAwayFromTheBoxMean)
{
    // Radius 0.5 gives a box radius below 1 (no blur); 0.6 gives r = 1, 2.5 gives r = 4,
    // 10 a box larger than every image.
    for (const Size& size : sizes)
        for (double radius : { 0.5, 0.6, 1.0, 2.5, 10.0 })
            for (double amount : { 0.25, 1.0, 3.0 })
            {
                SCOPED_TRACE (testing::Message() << size.w << " x " << size.h << ", radius " << radius << ", amount " << amount);
                const auto source = noiseImage (size.w, size.h);
                const auto expected = expectedSharpening<uint8_t> (source->getPixels(), size.w, size.h, 4, radius, amount);

                // Both sharpening variants must produce identical bytes, separately and in place.
                for (auto sharpen : { unsharpMaskRgba, unsharpMaskRgbaVariant })
                {
                    SxImageRgbaBytes destination (size.w, size.h);
                    sharpen (destination, *source, radius, amount);
                    EXPECT_EQ (bytesOf (destination), expected);
                    // In place, the filter must not read neighbours it has already overwritten.
                    SxImageRgbaBytes inPlace (*source);
                    sharpen (inPlace, inPlace, radius, amount);
                    EXPECT_EQ (bytesOf (inPlace), expected) << "in place";
                }

                const auto mask = noiseMask (size.w, size.h);
                SxImageAlphaByte maskOut (size.w, size.h);
                unsharpMaskAlpha (maskOut, *mask, radius, amount);
                EXPECT_EQ (bytesOf (maskOut), expectedSharpening<uint8_t> (mask->data, size.w, size.h, 1, radius, amount));
                // The mask sharpened in place must match the result written to a separate mask.
                unsharpMaskAlpha (*mask, *mask, radius, amount);
                EXPECT_EQ (bytesOf (*mask), bytesOf (maskOut)) << "in place";
            }
}

TEST (UnsharpMask, SceneRadiusInPlaceFollowsTheBoxBlurExactly)
{
    // The scene look's call on a photo of 1100 pixels: radius 100 x scale, box radius
    // 188, destination and source the same image. The windows pass 2^24 in their sums.
    const int w = 1100, h = 300;
    // The amount works out to 0.7. The radius is 107.42 and 107.42 × 1.75 = 187.99, which rounds
    // to the 188 asserted below.
    const double scale = 1100.0 / 1024.0, amount = 0.75 * 0.6 + 0.25;
    const auto source = noiseImage (w, h, 5);
    for (uint64_t i = 0; i < source->getByteCount(); ++i)
        source->getPixels()[i] |= 0x80;  // bright enough for the sums to round
    // The reference blur is taken from the source before the in-place call overwrites its copy.
    const auto blurred = literalBoxBlur (source->getPixels(), w, h, boxRadiusOf (scale * 100.0));
    ASSERT_EQ (boxRadiusOf (scale * 100.0), 188);
    const auto expected = sharpened (bytesOf (*source), blurred, amount);

    SxImageRgbaBytes image (*source);
    unsharpMaskRgba (image, image, scale * 100.0, amount);
    EXPECT_EQ (bytesOf (image), expected);

    SxImageRgbaBytes destination (w, h);
    unsharpMaskRgba (destination, *source, scale * 100.0, amount);
    EXPECT_EQ (bytesOf (destination), expected);
}

TEST (UnsharpMask, RowBandsInAnyOrderGiveTheWholeImage)
{
    // Bands worked bottom first, with a box radius below 1, a middle one and one wider than
    // the image; the finisher sees every row once, after the row is sharpened.
    const int w = 23, h = 17;
    const auto source = noiseImage (w, h, 3);
    for (double radius : { 0.5, 2.5, 30.0 })
    {
        SCOPED_TRACE (testing::Message() << "radius " << radius);
        const auto expected = expectedSharpening<uint8_t> (source->getPixels(), w, h, 4, radius, 1.5);
        SxImageRgbaBytes destination (w, h);
        std::vector<int> finished ((size_t) h, 0);
        // Each row is checked against the expected bytes when it is handed to the finisher, so a
        // row must be complete before it is reported.
        const SharpenedRowFinisher finish = [&] (int y, uint8_t* row, int count)
        {
            ++finished[(size_t) y];
            EXPECT_EQ (count, w);
            EXPECT_TRUE (std::equal (row, row + w * 4, expected.begin() + (ptrdiff_t) y * w * 4)) << "row " << y;
        };
        // Band 11 to 40 runs past the last row (16) and band -3 to 3 starts above row 0. Once
        // clipped, the bands are rows 11 to 16, 4 to 10 and 0 to 3, covering each row once.
        for (const auto& band : { std::pair { 11, 40 }, std::pair { 4, 10 }, std::pair { -3, 3 } })
            unsharpMaskRgbaRows (destination, *source, radius, 1.5, band.first, band.second, finish);
        EXPECT_EQ (bytesOf (destination), expected);
        EXPECT_EQ (finished, std::vector<int> ((size_t) h, 1));

        SxImageRgbaBytes inPlace (*source);
        // This run uses the same finisher, but the finished counts are not checked again.
        unsharpMaskRgbaRows (inPlace, inPlace, radius, 1.5, 0, h - 1, finish);
        EXPECT_EQ (bytesOf (inPlace), bytesOf (*source)) << "a shared destination is left alone";
    }
}

//==============================================================================
namespace
{
    /** A kernel convolution written out: the taps on the line, divided by their weight
        total unless all n taps are on it. */
    void directConvolution (const std::vector<double>& kernel, const uint8_t* in, uint8_t* out, int count, int p)
    {
        // With m = n / 2, tap k reads pixel x + k - m, so the kernel is centred on x.
        const int n = (int) kernel.size(), m = n / 2;
        for (int x = 0; x < count; ++x)
            for (int c = 0; c < p; ++c)
            {
                double value = 0.0, weights = 0.0;
                int taps = 0;
                for (int k = 0; k < n; ++k)
                    if (x + k - m >= 0 && x + k - m < count)
                    {
                        value += kernel[(size_t) k] * in[(x + k - m) * p + c];
                        weights += kernel[(size_t) k];
                        ++taps;
                    }
                // A pixel with all taps on the line uses the raw weighted sum (the kernel sums to
                // 1, as checked below). Near the ends the sum is divided by the weights that fell
                // on the line. Adding 0.5 rounds, and the result is capped at 255.
                out[x * p + c] = (uint8_t) std::min ((int) ((taps == n ? value : value / weights) + 0.5), 255);
            }
    }

    /** A box pass written out: the rounded mean over the window's pixels on the line. */
    void directBoxPass (int w, int offset, const uint8_t* in, uint8_t* out, int count, int p)
    {
        // An odd width is centred with (w - 1) / 2 on each side. An even width leans one way:
        // width 4 with offset 1 takes 2 before and 1 after, and any other offset takes 1 before
        // and 2 after.
        const int before = (w & 1) != 0 ? (w - 1) / 2 : (offset == 1 ? w / 2 : w / 2 - 1);
        const int after = w - 1 - before;
        for (int x = 0; x < count; ++x)
            for (int c = 0; c < p; ++c)
            {
                int sum = 0, coverage = 0;
                // The window is clipped to the line, and coverage counts only the pixels on it, so
                // edge pixels average fewer values.
                for (int i = std::max (x - before, 0); i <= std::min (x + after, count - 1); ++i, ++coverage)
                    sum += in[i * p + c];
                // Rounded integer mean. Example: a sum of 10 over 4 pixels gives (10 + 2) / 4 = 3.
                out[x * p + c] = (uint8_t) ((sum + coverage / 2) / coverage);
            }
    }

    /** The Gaussian (or triple box) line filter of the sharpening, written out. */
    std::vector<uint8_t> directLineBlur (double radius, std::vector<uint8_t> line, int count)
    {
        std::vector<uint8_t> spare (line.size());
        if (radius < 10.0)
        {
            std::vector<double> kernel;
            gaussianKernelFromSigma (radius, kernel);
            directConvolution (kernel, line.data(), spare.data(), count, 4);
            return spare;
        }
        // The box width is the square root of a float 2π, times 3 × radius, divided by 4 and
        // rounded. Radius 10 gives 18.80 + 0.5, truncated to 19.
        const int w = (int) ((double) std::sqrt (6.2831855f) * (radius * 3.0) * 0.25 + 0.5);
        // An even width uses opposite offsets in the first two passes so their lean cancels, then
        // a centred pass one pixel wider. An odd width uses three centred passes of w.
        const int first = (w & 1) != 0 ? 0 : -1, second = (w & 1) != 0 ? 0 : 1, third = (w & 1) != 0 ? w : w + 1;
        // The passes alternate between line and spare, so the third result ends in spare.
        directBoxPass (w, first, line.data(), spare.data(), count, 4);
        directBoxPass (w, second, spare.data(), line.data(), count, 4);
        directBoxPass (third, 0, line.data(), spare.data(), count, 4);
        return spare;
    }

    // Blurs every row first, then gathers each column into a line of 4-byte pixels, blurs it and
    // scatters it back. The source is then sharpened against that blur.
    std::vector<uint8_t> expectedGaussianSharpening (const SxImageRgbaBytes& s, double radius, double amount)
    {
        const int w = s.getWidth(), h = s.getHeight();
        std::vector<uint8_t> blurred ((size_t) w * h * 4);
        for (int y = 0; y < h; ++y)
        {
            const auto row = directLineBlur (radius, { s.getRowPointer (y), s.getRowPointer (y) + w * 4 }, w);
            std::copy (row.begin(), row.end(), blurred.begin() + (size_t) y * w * 4);
        }
        for (int x = 0; x < w; ++x)
        {
            std::vector<uint8_t> column ((size_t) h * 4);
            for (int y = 0; y < h; ++y)
                std::copy_n (blurred.begin() + ((size_t) y * w + x) * 4, 4, column.begin() + y * 4);
            column = directLineBlur (radius, column, h);
            for (int y = 0; y < h; ++y)
                std::copy_n (column.begin() + y * 4, 4, blurred.begin() + ((size_t) y * w + x) * 4);
        }
        return sharpened (bytesOf (s), blurred, amount);
    }
}

TEST (GaussianUnsharpMask, SharpensAgainstTheRowThenColumnBlur)
{
    // Kernels below radius 10 (9.5 makes 43 taps, longer than these lines); from 10
    // on, triple box passes: width 19 at radius 10 (odd), 24 at radius 13 (even).
    for (const Size& size : sizes)
        for (double radius : { 0.0, 2.5, 9.5, 10.0, 13.0 })
        {
            SCOPED_TRACE (testing::Message() << size.w << " x " << size.h << ", radius " << radius);
            const auto source = noiseImage (size.w, size.h);
            const auto expected = expectedGaussianSharpening (*source, radius, 1.5);
            SxImageRgbaBytes destination (size.w, size.h);
            gaussianUnsharpMaskRgba (destination, *source, radius, 1.5);
            EXPECT_EQ (bytesOf (destination), expected);
            // The in-place call runs last because it overwrites the source that the expected bytes
            // came from.
            gaussianUnsharpMaskRgba (*source, *source, radius, 1.5);
            EXPECT_EQ (bytesOf (*source), expected) << "in place";
        }
}

TEST (GaussianUnsharpMask, LineFiltersFollowTheirRules)
{
    std::vector<double> kernel;
    gaussianKernelFromSigma (1.2, kernel);
    for (int count : { 1, 3, 8, 40 })
        for (int p : { 1, 4 })
        {
            SCOPED_TRACE (testing::Message() << count << " pixels of " << p << " bytes");
            std::vector<uint8_t> line ((size_t) count * p), out (line.size()), expected (line.size());
            fillNoise (line.data(), line.size(), (uint32_t) count);

            // The same kernel and line are filtered for 1-byte and 4-byte pixels, so the channel
            // stride is checked as well as the taps.
            convolveRow (kernel.data(), (int) kernel.size(), line.data(), out.data(), count, p);
            directConvolution (kernel, line.data(), expected.data(), count, p);
            EXPECT_EQ (out, expected) << "kernel of " << kernel.size();

            // The box cases are width 1, odd width 5, even width 4 with both offsets, width 21 and
            // width 90, which is wider than every line here.
            for (auto [w, offset] : { std::pair { 1, 0 }, { 5, 0 }, { 4, -1 }, { 4, 1 }, { 21, 0 }, { 90, 1 } })
            {
                boxBlurLine (w, offset, line.data(), out.data(), count, p);
                directBoxPass (w, offset, line.data(), expected.data(), count, p);
                EXPECT_EQ (out, expected) << "box " << w << ", offset " << offset;
            }
        }
}

//==============================================================================
TEST (Blur, EdgeCases)
{
    // Each case carries a name that SCOPED_TRACE adds to any failure inside its check.
    struct EdgeCase
    {
        const char* name;
        std::function<void()> check;
    };

    const EdgeCase cases[] = {
        { "kernel lengths for radius 0, 9.5 and 10", []
          {
              std::vector<double> kernel;
              EXPECT_EQ (gaussianKernelFromSigma (0.0, kernel), 5);
              EXPECT_EQ (gaussianKernelFromSigma (9.5, kernel), 43);
              // The kernel is reused, so the symmetry and sum checks below apply to the last one,
              // radius 10 with 45 taps.
              EXPECT_EQ (gaussianKernelFromSigma (10.0, kernel), 45);
              double total = 0.0;
              for (size_t i = 0; i < kernel.size(); ++i)
              {
                  total += kernel[i];
                  EXPECT_EQ (kernel[i], kernel[kernel.size() - 1 - i]);
              }
              EXPECT_NEAR (total, 1.0, 1.0e-12);
          } },
        { "run-length encoding of 7, 7, 7, 3 read with a stride", []
          {
              const uint8_t values[] = { 7, 0, 7, 0, 7, 0, 3, 0 };
              RunLengthPair pairs[4];
              // Stride 2 reads every other byte, so only 7, 7, 7, 3 are seen. Each entry holds the
              // length of the run that starts at its own index, so the three 7s get 3, 2 and 1.
              runLengthEncode (values, pairs, 2, 4);
              const int expected[4][2] = { { 3, 7 }, { 2, 7 }, { 1, 7 }, { 1, 3 } };
              for (int i = 0; i < 4; ++i)
                  EXPECT_EQ ((std::pair { pairs[i].runLength, pairs[i].value }), (std::pair { expected[i][0], expected[i][1] }));
          } },
        { "a uniform mask is unchanged by the Gaussian blur; radius 0 leaves noise untouched", []
          {
              SxImageAlphaByte uniform (11, 6);
              std::fill (uniform.data, uniform.data + 66, (uint8_t) 93);
              gaussianBlurMask (uniform, 4.0);
              EXPECT_EQ (bytesOf (uniform), std::vector<uint8_t> (66, 93));
              const auto noise = noiseMask (11, 6);
              SxImageAlphaByte kept (*noise);
              gaussianBlurMask (kept, 0.0);
              EXPECT_EQ (bytesOf (kept), bytesOf (*noise));
          } },
        { "a uniform image is unchanged by every sharpening, amount 0 by the box one", []
          {
              SxImageRgbaBytes uniform (9, 7);
              testimages::fill (uniform, 200, 10, 128, 255);
              const auto before = bytesOf (uniform);
              // On a uniform image every windowed mean equals the pixel, so there is nothing to
              // push away from.
              unsharpMaskRgba (uniform, uniform, 3.0, 5.0);
              gaussianUnsharpMaskRgba (uniform, uniform, 12.0, 5.0);
              EXPECT_EQ (bytesOf (uniform), before);
              const auto noise = noiseImage (9, 7);
              SxImageRgbaBytes unsharpened (9, 7);
              unsharpMaskRgba (unsharpened, *noise, 3.0, 0.0);
              EXPECT_EQ (bytesOf (unsharpened), bytesOf (*noise));
          } },
        { "alpha is sharpened and limited at a hard edge", []
          {
              // Alpha 60 on the left, 200 on the right: a strong amount pushes the
              // fringes past 0 and 255, where they stop; far from the edge nothing moves.
              SxImageRgbaBytes image (12, 3);
              for (int y = 0; y < 3; ++y)
                  for (int x = 0; x < 12; ++x)
                      image.getRowPointer (y)[x * 4] = x < 6 ? 60 : 200;
              // Radius 1 gives box radius 2, a five-column window. Columns 0 to 3 and 8 to 11 see
              // only their own side of the edge at column 6, so only columns 4 to 7 move.
              unsharpMaskRgba (image, image, 1.0, 4.0);
              const int expected[12] = { 60, 60, 60, 60, 0, 0, 255, 255, 200, 200, 200, 200 };
              for (int x = 0; x < 12; ++x)
                  EXPECT_EQ (image.getRowPointer (1)[x * 4], expected[x]) << "column " << x;
          } },
        { "a box radius below 1 copies, radius 1 is a 3 x 3 mean: a corner averages its 4 pixels", []
          {
              const auto image = noiseImage (5, 4);
              SxImageRgbaBytes blurred (5, 4);
              boxBlurRgba (*image, blurred, 0.9f);
              EXPECT_EQ (bytesOf (blurred), bytesOf (*image));
              boxBlurRgba (*image, blurred, 1.0f);
              for (int c = 0; c < 4; ++c)
              {
                  const int sum = image->getRowPointer (0)[c] + image->getRowPointer (0)[4 + c]
                                  + image->getRowPointer (1)[c] + image->getRowPointer (1)[4 + c];
                  // The corner's 3 × 3 window is clipped to 2 × 2 pixels, so its mean is their sum
                  // over 4, truncated.
                  EXPECT_EQ (blurred.getRowPointer (0)[c], sum / 4);
              }
          } },
        { "a stack blur of radius 1 spreads a bright pixel 1, 2, 1 per axis", []
          {
              SxImageRgbaBytes image (5, 5);
              const uint8_t bright[4] = { 160, 160, 160, 160 };
              image.setPixelBytes (bright, 2, 2);
              stackBlurRgba (image, image, 1.0f);
              // A 1-2-1 spread on each axis gives weights out of 16: 160 × 1 / 16 = 10 at the
              // corners, 160 × 2 / 16 = 20 at the edges and 160 × 4 / 16 = 40 at the centre, read
              // from byte 1.
              const int expected[3][3] = { { 10, 20, 10 }, { 20, 40, 20 }, { 10, 20, 10 } };
              for (int y = 1; y <= 3; ++y)
                  for (int x = 1; x <= 3; ++x)
                      EXPECT_EQ (image.getRowPointer (y)[x * 4 + 1], expected[y - 1][x - 1]);
          } },
    };

    for (const EdgeCase& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.check();
    }
}

//==============================================================================
TEST (Blur, DegenerateInputsStayInsideTheImages)
{
    // Radii and lengths that are not numbers, infinite, huge or negative, on small and
    // empty images, in place and not: every operation finishes without reading or
    // writing outside its images (the sanitizer build checks that) and writes bytes a
    // rule can explain.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Rectangles with NaN edges, infinite edges, and right and bottom before left and top.
    const FloatRect rects[] = { { nan, nan, nan, nan }, { -inf, -inf, inf, inf }, { 3.0f, 2.0f, -4.0f, -1.0f } };

    for (float x : { nan, inf, -inf, 1.0e30f, -5.0f, 0.0f, 2.5f })
        for (Size size : { Size { 5, 4 }, Size { 0, 0 } })
        {
            SCOPED_TRACE (testing::Message() << "radius " << x << ", " << size.w << " x " << size.h);
            const auto image = noiseImage (size.w, size.h);
            const auto mask = noiseMask (size.w, size.h);
            SxImageRgbaBytes rgba (*image);
            SxImageAlphaByte alpha (*mask);
            Gray16Map gray (size.w, size.h);
            FloatMap floats (size.w, size.h);

            for (auto blur : { boxBlurRgba, blurRgbaFractional, blurRgba, stackBlurRgba })
            {
                // Each blur runs once into a separate image and once in place.
                blur (*image, rgba, x);
                blur (rgba, rgba, x);
            }
            using MaskBlur = void (*) (const SxImageAlphaByte&, SxImageAlphaByte&, float);
            for (MaskBlur blur : std::initializer_list<MaskBlur> { blurMaskFractional, blurMask })
                blur (alpha, alpha, x);
            for (const FloatRect* rect : { (const FloatRect*) nullptr, &rects[0], &rects[1], &rects[2] })
            {
                boxBlurMask (*mask, alpha, x, rect);
                boxBlurGray16 (gray, gray, x, rect);
                boxBlurFloatMap (floats, floats, x, rect);
                raisedCosineBlurFloatMap (floats, floats, x, rect);
            }
            gaussianBlurMask (alpha, x);
            blendMask (alpha, *mask, x);
            motionBlurRgba (*image, rgba, x, 0.5f);
            motionBlurRgba (rgba, rgba, 3.0f, x);
            unsharpMaskRgba (rgba, rgba, x, 1.0);
            unsharpMaskAlpha (alpha, *mask, x, 1.0);
            gaussianUnsharpMaskRgba (rgba, *image, x, 1.0);

            // Sharpening by an amount that is not a number keeps every byte.
            SxImageRgbaBytes kept (*image);
            unsharpMaskRgba (kept, kept, 2.0, (double) x);
            // Only a NaN amount has a byte-for-byte expectation here. The other amounts only have
            // to finish.
            if (std::isnan (x))
            {
                EXPECT_EQ (bytesOf (kept), bytesOf (*image));
            }
        }

    // An infinite radius spreads the whole image's mean over every pixel.
    const auto image = noiseImage (6, 5);
    SxImageRgbaBytes spread (6, 5);
    blurRgba (*image, spread, std::numeric_limits<float>::infinity());
    // Radius 6 is at least as large as both the width and the height, so every window covers the
    // whole image and gives one mean everywhere.
    const auto mean = windowedMean (image->getPixels(), 6, 5, 4, 6);
    EXPECT_EQ (bytesOf (spread), mean);
    EXPECT_EQ (testimages::pixelOf (spread, 0, 0), testimages::pixelOf (spread, 5, 4));
}
