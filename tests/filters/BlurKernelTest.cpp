#include "filters/Blur.h"
#include "tests/filters/BlurTestSupport.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace blurtest;

namespace
{
    /** The tent convolution written out: weights r + 1 - |i|, positions beyond the ends
        taken from the end pixels, rows first, each pass divided by (r + 1)^2 rounding
        down. */
    std::vector<uint8_t> directTentBlur (const std::vector<uint8_t>& s, int w, int h, int r)
    {
        const int64_t divisor = (int64_t) (r + 1) * (r + 1);
        std::vector<uint8_t> rows (s.size()), out (s.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    int64_t sum = 0;
                    for (int i = -r; i <= r; ++i)
                        sum += (r + 1 - std::abs (i)) * s[((size_t) y * w + std::clamp (x + i, 0, w - 1)) * 4 + c];
                    rows[((size_t) y * w + x) * 4 + c] = (uint8_t) (sum / divisor);
                }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    int64_t sum = 0;
                    for (int j = -r; j <= r; ++j)
                        sum += (r + 1 - std::abs (j)) * rows[((size_t) std::clamp (y + j, 0, h - 1) * w + x) * 4 + c];
                    out[((size_t) y * w + x) * 4 + c] = (uint8_t) (sum / divisor);
                }
        return out;
    }
}

TEST (StackBlur, IsTheTentConvolutionWithEdgesExtended)
{
    // Radii: whole, truncated fraction, larger than the images, and one past the size
    // where the division table gives way to plain division.
    for (Size size : { Size { 1, 9 }, Size { 9, 1 }, Size { 7, 5 }, Size { 30, 20 } })
        for (float radius : { 1.0f, 2.7f, 12.0f, 70.0f })
        {
            SCOPED_TRACE (testing::Message() << size.w << " x " << size.h << ", radius " << radius);
            const auto source = noiseImage (size.w, size.h);
            const auto expected = directTentBlur (bytesOf (*source), size.w, size.h, (int) radius);

            SxImageRgbaBytes destination (size.w, size.h);
            stackBlurRgba (*source, destination, radius);
            EXPECT_EQ (bytesOf (destination), expected);
            stackBlurRgba (*source, *source, radius);
            EXPECT_EQ (bytesOf (*source), expected) << "in place";
        }

    const auto source = noiseImage (4, 3);
    SxImageRgbaBytes destination (4, 3);
    stackBlurRgba (*source, destination, 0.9f);
    EXPECT_EQ (bytesOf (destination), bytesOf (*source)) << "r below 1 copies";
}

//==============================================================================
namespace
{
    /** Alpha is the plain mean of the pixels; colours are weighted by alpha and keep the
        destination's values when the mean alpha is 0. */
    std::vector<uint8_t> alphaWeightedMean (const SxImageRgbaBytes& s, const std::vector<std::pair<int, int>>& pixels,
                                            std::vector<uint8_t> kept)
    {
        int64_t sums[4] = {};
        for (auto [x, y] : pixels)
        {
            const uint8_t* p = s.getRowPointer (y) + x * 4;
            sums[0] += p[0];
            for (int c = 1; c < 4; ++c)
                sums[c] += p[c] * p[0];
        }
        kept[0] = (uint8_t) (sums[0] / (int64_t) pixels.size());
        if (kept[0] != 0)
            for (int c = 1; c < 4; ++c)
                kept[c] = (uint8_t) (sums[c] / sums[0]);
        return kept;
    }
}

TEST (MotionBlur, AveragesAlongTheWalkUntilTheEdge)
{
    struct Case
    {
        const char* name;
        float length, angle;
        int dx, dy;  // the step along the walk
    };
    // Angle 0: up to four pixels to the right; pi/2: downwards (cos is not exactly 0 in
    // float but truncates to 0); pi/4: diagonal steps, dx = dy = truncate(0.707 x 5).
    const Case cases[] = {
        { "right", 5.0f, 0.0f, 1, 0 },
        { "down", 3.9f, 1.5707964f, 0, 1 },
        { "left", 4.0f, 3.1415927f, -1, 0 },
        { "diagonal", 5.0f, 0.7853982f, 1, 1 },
    };
    const int w = 8, h = 6;
    auto source = noiseImage (w, h);
    // A fully transparent column and a transparent row whose colours must not count.
    for (int y = 0; y < h; ++y)
        source->getRowPointer (y)[5 * 4] = 0;
    for (int x = 0; x < w; ++x)
        source->getRowPointer (2)[x * 4] = 0;

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes destination (w, h);
        fillNoise (destination.getPixels(), (size_t) destination.getByteCount(), 77);
        const SxImageRgbaBytes before (destination);
        motionBlurRgba (*source, destination, c.length, c.angle);
        SxImageRgbaBytes inPlace (*source);
        motionBlurRgba (inPlace, inPlace, c.length, c.angle);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                std::vector<std::pair<int, int>> walk;
                for (int k = 0; k < (int) c.length; ++k)
                {
                    const int px = x + k * c.dx, py = y + k * c.dy;
                    if (px < 0 || px >= w || py < 0 || py >= h)
                        break;
                    walk.push_back ({ px, py });
                }
                const auto kept = testimages::pixelOf (before, x, y);
                EXPECT_EQ (testimages::pixelOf (destination, x, y), alphaWeightedMean (*source, walk, kept))
                    << "at " << x << ", " << y;
                EXPECT_EQ (testimages::pixelOf (inPlace, x, y),
                           alphaWeightedMean (*source, walk, testimages::pixelOf (*source, x, y)));
            }
    }

    // A length below 1 copies the source instead of leaving the destination stale.
    SxImageRgbaBytes destination (w, h);
    motionBlurRgba (*source, destination, 0.5f, 0.0f);
    EXPECT_EQ (bytesOf (destination), bytesOf (*source));
}

//==============================================================================
namespace
{
    /** The Gaussian mask blur as a direct convolution: each line's ends extended with
        the end values, offsets -L .. L - 1, columns first, then rows. */
    std::vector<uint8_t> directGaussianBlur (std::vector<uint8_t> m, int w, int h, double radius)
    {
        const double r = std::fabs ((double) 1.35f * radius) + 1.0;
        const double sigma = std::sqrt (-(r * r) / (2.0 * std::log (1.0 / 255.0)));
        int L = 0;
        const std::vector<int> weights = buildGaussianKernelInt (sigma, L);
        int64_t total = 0;
        for (int i = -L; i < L; ++i)
            total += weights[(size_t) (i + L)];

        auto blurLines = [&] (int lines, int count, size_t lineStep, size_t step)
        {
            std::vector<uint8_t> result ((size_t) count);
            for (int line = 0; line < lines; ++line)
            {
                uint8_t* v = m.data() + line * lineStep;
                for (int p = 0; p < count; ++p)
                {
                    int64_t sum = 0;
                    for (int i = -L; i < L; ++i)
                        sum += weights[(size_t) (i + L)] * v[(size_t) std::clamp (p + i, 0, count - 1) * step];
                    result[(size_t) p] = (uint8_t) (sum / total);
                }
                for (int p = 0; p < count; ++p)
                    v[p * step] = result[(size_t) p];
            }
        };
        blurLines (w, h, 1, (size_t) w);
        blurLines (h, w, (size_t) w, 1);
        return m;
    }
}

TEST (GaussianMaskBlur, IsTheDirectConvolutionOfItsIntegerKernel)
{
    for (Size size : { Size { 1, 9 }, Size { 9, 1 }, Size { 24, 17 } })
        for (double radius : { 0.5, 2.0, 6.3 })
        {
            SCOPED_TRACE (testing::Message() << size.w << " x " << size.h << ", radius " << radius);
            // Runs of equal values with noise between them, as in real masks.
            auto mask = noiseMask (size.w, size.h);
            for (int i = 0; i < size.w * size.h; ++i)
                if ((i / 5) % 3 != 0)
                    mask->data[i] = (uint8_t) ((i / 15) % 2 * 255);
            const auto expected = directGaussianBlur (bytesOf (*mask), size.w, size.h, radius);
            gaussianBlurMask (*mask, radius);
            EXPECT_EQ (bytesOf (*mask), expected);
        }
}

TEST (GaussianMaskBlur, IntegerKernel)
{
    for (double sigma : { 0.4, 1.0, 3.7 })
    {
        SCOPED_TRACE (sigma);
        int L = -1;
        const std::vector<int> weights = buildGaussianKernelInt (sigma, L);
        EXPECT_EQ (L, (int) std::ceil (std::sqrt (-2.0 * sigma * sigma * std::log (1.0 / 255.0))));
        ASSERT_EQ (weights.size(), (size_t) (2 * L + 1));
        EXPECT_EQ (weights[(size_t) L], 255);
        for (int i = 1; i <= L; ++i)
        {
            const int expected = (int) (std::exp (-(double) (i * i) / (2.0 * sigma * sigma)) * 255.0);
            EXPECT_EQ (weights[(size_t) (L + i)], expected);
            EXPECT_EQ (weights[(size_t) (L - i)], expected);
        }
    }
}
