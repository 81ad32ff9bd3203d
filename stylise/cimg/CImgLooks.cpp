/*
 * Runs the posterize, bilateral, Lanczos, gradient and watershed looks by copying the image into
 * CImg through the bridges, computing there and writing the result back. Argument checks come
 * before guarded and the CImg work runs inside it, so a refused argument, a CImg exception or a
 * failed allocation returns false without touching the image. Both watershed forms share
 * floodFromSeeds: the gradient of a smoothed copy picks seeds at its low strict minima, the
 * smoothed values are kept only there, and CImg's watershed spreads them over the basins.
 */
#include "CImgInternal.h"

#include "foundation/PixelOps.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace cimgfx;

//==============================================================================
bool posterizeCImg (SxImageRgbaBytes& image, int levels)
{
    if (levels < 1)
        return false;
    return guarded ([&]
    {
        ByteImage c = rgbaToCimg (image);
        // true keeps the quantised values spread over the image's own lowest to highest value.
        c.quantize ((unsigned int) levels, true);
        return cimgToRgba (c, image);
    });
}

float bilateralSamplingForCells (int size, int cells) noexcept
{
    size = std::max (size, 1);
    // Example: size 100 and cells 10 give a step of 99 / 9 = 11, and round(p / 11) for p in 0..99
    // yields the ten cells 0..9; one cell gives 200, so every position rounds to 0.
    cells = std::clamp (cells, 1, size);
    // The library puts a sample at round(position / step): n cells over 0 .. size - 1 need a
    // step of (size - 1) / (n - 1), and one cell a step beyond twice the last position.
    return cells == 1 ? 2.0f * (float) size : (float) (size - 1) / (float) (cells - 1);
}

int bilateralGridCells (int size, float gridPercent) noexcept
{
    // gridPercent -8 gives 8 cells; 25 gives -25, so a 400-pixel side gets 100 cells; anything
    // above 100 counts as 100 per cent; 0.5 truncates to 0 cells, which the sampling step turns
    // into one.
    const int g = (int) std::clamp (-gridPercent, -100.0f, (float) INT_MAX / 2.0f);
    return g >= 0 ? g : (int) ((double) size * (double) -g / 100.0);
}

bool bilateralSmoothCImg (SxImageRgbaBytes& image, float spatialSigma, float rangeSigma,
                          float gridPercent, int iterations)
{
    if (! std::isfinite (spatialSigma) || ! std::isfinite (rangeSigma) || std::isnan (gridPercent))
        return false;
    return guarded ([&]
    {
        ByteImage c = rgbaToCimg (image);
        const int w = image.getWidth(), h = image.getHeight();
        // A negative spatialSigma is a percentage of side: -5 on an 800-pixel side gives 40; any
        // sigma is then capped at side.
        const int side = std::max ({ w, h, 1 });
        // Sigmas beyond the image (or beyond the value range) smooth no further; the limits
        // keep the library's grid padding finite.
        const float sigma = std::min (spatialSigma >= 0.0f ? spatialSigma : (float) side * spatialSigma / -100.0f,
                                      (float) side);
        const float range = std::clamp (rangeSigma, -100.0f, 255.0f);
        const float stepX = bilateralSamplingForCells (w, bilateralGridCells (w, gridPercent));
        const float stepY = bilateralSamplingForCells (h, bilateralGridCells (h, gridPercent));
        // A depth of 1 limits the cells to one, so stepZ is always 2.
        const float stepZ = bilateralSamplingForCells (1, bilateralGridCells (1, gridPercent));
        // With iterations of 0 or less no pass runs and the unchanged bytes are written back.
        for (int i = 0; i < iterations; ++i)
        {
            // blur_bilateral changes c in place, so each pass is guided by a snapshot of its own
            // input.
            const ByteImage guide (c);
            // 32 cells over the values the image holds, as the grid of its value axis.
            unsigned char lowest = 0;
            const unsigned char highest = guide.max_min (lowest);
            // max_min returns the highest value and stores the lowest; values 10..200 span 191,
            // giving a step of 190 / 31, about 6.13.
            const float stepR = bilateralSamplingForCells (highest - lowest + 1, 32);
            c.blur_bilateral (guide, sigma, sigma, sigma, range, stepX, stepY, stepZ, stepR);
        }
        return cimgToRgba (c, image);
    });
}

bool resizeLanczosCImg (SxImageRgbaBytes& image, float width, float height)
{
    const int W = (int) width, H = (int) height;
    // A NaN size fails every comparison and is refused here, before any work.
    if (! (width >= 1.0f && height >= 1.0f && width < 65536.0f && height < 65536.0f) || ! image.hasPixels())
        return false;
    return guarded ([&]
    {
        const int w = image.getWidth(), h = image.getHeight();
        // Alpha enters as channel 3 so the Lanczos filter resizes it together with the colours.
        ByteImage c (w, h, 1, 4, 0);
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* p = image.getRowPointer (y);
            for (int x = 0; x < w; ++x, p += 4)
            {
                c (x, y, 0, 0) = p[1];
                c (x, y, 0, 1) = p[2];
                c (x, y, 0, 2) = p[3];
                c (x, y, 0, 3) = p[0];
            }
        }
        // Interpolation 6 is CImg's Lanczos; boundary 0 treats pixels outside the image as 0.
        if (W != w || H != h)
            c.resize (W, H, 1, 4, 6, 0, 0, 0, 0, 0);
        // The new buffer is built only when CImg delivered exactly W x H with four channels.
        if (c.width() != W || c.height() != H || c.spectrum() != 4)
            return false;

        auto* pixels = (uint8_t*) allocateZeroed ((uint64_t) W * (uint64_t) H, 4);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                uint8_t* p = pixels + ((size_t) y * (size_t) W + (size_t) x) * 4u;
                p[0] = c (x, y, 0, 3);
                p[1] = c (x, y, 0, 0);
                p[2] = c (x, y, 0, 1);
                p[3] = c (x, y, 0, 2);
            }
        image.adoptBuffer (pixels, W, H);
        return true;
    });
}

//==============================================================================
bool edgeGradientFloatCImg (FloatImage& image, float sigma, float power, bool normalise)
{
    if (! allFinite ({ sigma, power }))
        return false;
    return guarded ([&]
    {
        // Works on a copy and swaps it in at the end, so image keeps its values if CImg throws.
        FloatImage work (image);
        if (sigma > 0.0f)
            work.blur (sigma, sigma, 0.0f, 1u, false);   // Deriche along x and y
        const FloatImage gx = work.get_gradient ("x", 3)[0];
        const FloatImage gy = work.get_gradient ("y", 3)[0];
        FloatImage m (gx);
        // Each channel gets its own magnitude; channels are not combined here.
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = std::sqrt (gx[i] * gx[i] + gy[i] * gy[i]);
        if (power != 1.0f)
            m.pow (power);
        if (normalise)
            m.normalize (0.0f, 1.0f);
        image.swap (m);
        return true;
    });
}

bool edgeGradientCImg (SxImageRgbaBytes& image, float sigma, float power, bool normalise)
{
    if (! allFinite ({ sigma, power }))
        return false;
    return guarded ([&]
    {
        FloatImage c = rgbaToCimgFloat (image);
        if (! edgeGradientFloatCImg (c, sigma, power, normalise))
            return false;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            uint8_t* p = image.getRowPointer (y);
            for (int x = 0; x < image.getWidth(); ++x, p += 4)
            {
                // 85 is 255 / 3, so the sum is the mean of the three magnitudes in byte units:
                // magnitudes of 0.5 each give 127.5, stored as 127.
                const float sum = (c (x, y, 0, 0) + c (x, y, 0, 1) + c (x, y, 0, 2)) * 85.0f;
                const double t = std::clamp (std::trunc ((double) sum), -9.0e18, 9.0e18);
                // A NaN sum fails t == t and becomes 0; otherwise the low byte is kept as in
                // lowByteOfScaled.
                p[1] = p[2] = p[3] = (uint8_t) (uint64_t) (int64_t) (t == t ? t : 0.0);
            }
        }
        return true;
    });
}

bool edgeGradientMaskCImg (SxImageAlphaByte& mask, float sigma, float power, bool normalise)
{
    if (! allFinite ({ sigma, power }))
        return false;
    return guarded ([&]
    {
        FloatImage c = maskToCimgFloat (mask);
        return edgeGradientFloatCImg (c, sigma, power, normalise) && cimgFloatToMask (c, mask);
    });
}

//==============================================================================
namespace
{
    /** 1 at the strict minima (against the four neighbours of the nearest inner pixel) of
        the gradient below t, else 0. */
    FloatImage seedsOf (const FloatImage& g, float t)
    {
        const int w = g.width(), h = g.height();
        FloatImage seeds (w, h, 1, 1, 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Clamping to inner pixels keeps every neighbour inside the image; it needs both
                // sides to be 3 or more, which both watershed forms check before calling.
                const int xi = std::clamp (x, 1, w - 2), yi = std::clamp (y, 1, h - 2);
                const float v = g (x, y);
                // Only strictly below t and all four neighbours: a plateau of equal values gives
                // no seed.
                if (v < t && v < g (xi + 1, yi) && v < g (xi - 1, yi) && v < g (xi, yi + 1) && v < g (xi, yi - 1))
                    seeds (x, y) = 1.0f;
            }
        return seeds;
    }

    template <typename T>
    void dericheBoth (cimg_library::CImg<T>& v, float sigma)
    {
        // A sigma of 0 leaves the values unsmoothed, and a side of one pixel is not filtered
        // along.
        if (sigma == 0.0f)
            return;
        if (v.width() > 1)
            v.deriche (sigma, 0, 'x', 1u);
        if (v.height() > 1)
            v.deriche (sigma, 0, 'y', 1u);
    }

    /** Steps shared by both watershed forms: gradient, seeds, seeded values, flooding. */
    template <typename T>
    bool floodFromSeeds (FloatImage& gradient, cimg_library::CImg<T>& values, float t, float sigma)
    {
        if (! edgeGradientFloatCImg (gradient, sigma, 1.0f, false))
            return false;
        const FloatImage seeds = seedsOf (gradient, t);
        dericheBoth (values, sigma);
        // Multiplying by the 0/1 seeds keeps the smoothed values only at seeds; CImg's watershed
        // treats 0 as unlabelled, so a seed whose value is 0 is filled like any other pixel.
        values.mul (seeds);
        for (float& g : gradient)
            g = -g;
        values.watershed (gradient, true);
        return true;
    }
}

bool watershedSegmentCImg (SxImageAlphaByte& mask, float threshold, float sigma)
{
    if (! allFinite ({ threshold, sigma }))
        return false;
    if (mask.width < 3 || mask.height < 3)
        return false;
    return guarded ([&]
    {
        FloatImage gradient = maskToCimgFloat (mask);
        FloatImage values = maskToCimgFloat (mask);
        // The gradient is in byte / 255 units, so the byte threshold is divided to match.
        return floodFromSeeds (gradient, values, threshold / 255.0f, sigma) && cimgFloatToMask (values, mask);
    });
}

bool watershedSegmentRgbaCImg (SxImageRgbaBytes& image, float threshold, float sigma)
{
    if (! allFinite ({ threshold, sigma }))
        return false;
    if (image.getWidth() < 3 || image.getHeight() < 3)
        return false;
    return guarded ([&]
    {
        FloatImage gradient = maskToCimgFloat (SxImageAlphaByte (image));
        ByteImage values = rgbaToCimg (image);
        // Here threshold reaches the seeds as given, against a gradient of the grey mask in byte /
        // 255 units.
        return floodFromSeeds (gradient, values, threshold, sigma) && cimgToRgba (values, image);
    });
}
