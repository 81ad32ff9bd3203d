/*
 * Oil-paint filters: for each pixel, a window builds a 256-bin histogram of luminance keys with
 * per-key sums of bytes 1..3. histogramWeightedColor then weights each key by (count /
 * largest)^exponent and blends the keys' mean colours. KeyedPixels takes a snapshot before any
 * pixel is written, so in-place results do not depend on the visiting order. The circular and
 * mask-shaped filters differ only in the predicate that accepts window pixels. scatter draws three
 * seeded numbers per pixel to choose an offset, and thresholdChannelsByMap compares each channel
 * with a sampled map.
 */
#include "OilPaint.h"

#include "BandSplit.h"
#include "BlendRules.h"
#include "SeededSequence.h"
#include "foundation/PixelOps.h"
#include "foundation/Utilities.h"

#include <cmath>
#include <vector>

using namespace blendrules;

namespace
{
    /** The weights of all 256 keys and their sum plus the 0.000001 guard. */
    float keyWeights (const int* histogram, float exponent, float* weights) noexcept
    {
        // Starts at 1 so an empty histogram divides by 1 rather than 0.
        int largest = 1;
        for (int k = 0; k < 256; ++k)
            largest = std::max (largest, histogram[k]);
        const int whole = (int) exponent;
        // An exponent within 0.001 above a whole number in 1..255 uses powerByInt: 8.0 takes
        // repeated squaring, while 8.5 goes to std::pow.
        const bool integral = exponent - std::floor (exponent) < 0.001f && exponent <= 255.0f && whole > 0;
        float total = 0.0f;
        for (int k = 0; k < 256; ++k)
        {
            const float share = (float) histogram[k] / (float) largest;
            weights[k] = integral ? powerByInt (share, whole) : std::pow (share, exponent);
            total += weights[k];
        }
        // The guard keeps the divisor above 0 when every weight is 0.
        return 0.000001f + total;
    }

    /** A private copy of the pixels and every pixel's key. */
    struct KeyedPixels
    {
        explicit KeyedPixels (const SxImageRgbaBytes& image)
            : pixels (image.getPixels(), image.getPixels() + image.getByteCount()),
              keys ((size_t) image.getPixelCount())
        {
            for (size_t i = 0; i < keys.size(); ++i)
            {
                const uint8_t* p = pixels.data() + i * 4u;
                // Keys come from bytes 1..3 and byte 0 is ignored; (0, 255, 0) gives 182.376,
                // truncated to 182.
                keys[i] = (uint8_t) (int) (0.2126 * p[1] + 0.7152 * p[2] + 0.0722 * p[3]);
            }
        }

        std::vector<uint8_t> pixels;
        std::vector<uint8_t> keys;
    };

    /** For every pixel: histogram and sums over the window pixels accepted by counts
        (dx, dy, column offset, row offset), then the weighted colour into R, G, B. */
    template <typename Counts>
    void oilPaint (SxImageRgbaBytes& image, int r, Counts&& counts)
    {
        const int w = image.getWidth(), h = image.getHeight();
        if (w < 1 || h < 1)
            return;
        // Reads come from this snapshot while results go into image, so already-filtered pixels
        // never feed later windows.
        const KeyedPixels source (image);
        int histogram[256];
        int sums[4 * 256];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                std::fill (histogram, histogram + 256, 0);
                std::fill (sums, sums + 4 * 256, 0);
                // The window is clipped to the image; the last two counts arguments are offsets
                // from the clipped corner, not from x - r.
                const int top = std::max (y - r, 0), bottom = std::min (y + r, h - 1);
                const int left = std::max (x - r, 0), right = std::min (x + r, w - 1);
                for (int row = top; row <= bottom; ++row)
                    for (int column = left; column <= right; ++column)
                    {
                        if (! counts (column - x, row - y, column - left, row - top))
                            continue;
                        const size_t i = (size_t) row * (size_t) w + (size_t) column;
                        const int key = source.keys[i];
                        const uint8_t* p = source.pixels.data() + i * 4u;
                        ++histogram[key];
                        // The layout c * 256 + key matches histogramWeightedColor; the slot for
                        // channel 0 stays at zero.
                        sums[256 + key] += p[1];
                        sums[512 + key] += p[2];
                        sums[768 + key] += p[3];
                    }
                // Exponent 8 and four channels write bytes 1..3 of the pixel and leave byte 0 as
                // it was.
                histogramWeightedColor (histogram, sums, 8.0f, image.getRowPointer (y) + (size_t) x * 4u, 4);
            }
    }

    template <typename Store>
    void scatter (int w, int h, float distance, int seed, double turn, Store&& move)
    {
        constexpr double pi = 3.141592653589793;
        SeededSequence random (seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float r1 = random.next(), r2 = random.next(), r3 = random.next();
                // The turn argument scales the angle range; the RGBA and mask versions pass 1 and
                // 2.
                const float angle = (float) (r1 * turn * pi - pi);
                const int dx = (int) std::floor (std::sin (angle) * (r2 * distance * 2.0f - distance));
                const int dy = (int) std::floor ((r3 * distance * 2.0f - distance) * std::cos (angle));
                const int nx = x + dx, ny = y + dy;
                // Targets outside the image are dropped, but all three numbers have been drawn, so
                // each pixel consumes the same amount of the sequence.
                if (nx >= 0 && ny >= 0 && nx < w && ny < h)
                    move (x, y, nx, ny);
            }
    }
}

float powerByInt (float x, int n) noexcept
{
    // n = 5 (binary 101) multiplies result by x and by x⁴ and squares x between the steps.
    float result = 1.0f;
    while (n > 0)
    {
        if (n & 1)
            result *= x;
        x *= x;
        n >>= 1;
    }
    return result;
}

uint8_t histogramPowerMean (const int* histogram, float exponent) noexcept
{
    float weights[256];
    const float divisor = keyWeights (histogram, exponent, weights);
    float sum = 0.0f;
    for (int k = 0; k < 256; ++k)
        sum += (float) k * weights[k];
    // Σ k · weight(k) divided by the guarded weight total.
    return (uint8_t) truncClamp255 (sum / divisor);
}

void histogramWeightedColor (const int* histogram, const int* sums, float exponent, uint8_t* out, int channelCount) noexcept
{
    float weights[256];
    const float divisor = keyWeights (histogram, exponent, weights);
    for (int c = 1; c < channelCount && c < 4; ++c)
    {
        float acc = 0.0f;
        for (int k = 0; k < 256; ++k)
            if (histogram[k] > 0)
                acc += (float) sums[c * 256 + k] * weights[k] / (float) histogram[k];
        out[c] = (uint8_t) truncClamp255 (acc / divisor);
    }
}

void radiusFilterRgba (SxImageRgbaBytes& image, float size)
{
    // Truncates size, then halves it: 7.9 → 7 → 3. Radius 0 leaves each pixel alone in its window.
    const int r = (int) size / 2;
    std::vector<int> squares ((size_t) r + 1);
    for (int i = 0; i <= r; ++i)
        squares[(size_t) i] = i * i;
    oilPaint (image, r, [&] (int dx, int dy, int, int)
    {
        // A window pixel counts when dx² + dy² ≤ r²; the square table removes the multiplications.
        return squares[(size_t) std::abs (dx)] + squares[(size_t) std::abs (dy)] <= r * r;
    });
}

void weightedMaskBlurBand (SxImageRgbaBytes& image, const SxImageAlphaByte& shape, float size)
{
    // For odd a, for example 5, the kernel is 6 × 6 while r = 2 limits offsets to 0..4, so the
    // kernel's last row and column are never read.
    const int a = (int) size;
    if (a < 0 || shape.width < 1 || shape.height < 1)
        return;
    const int r = a / 2;
    SxImageAlphaByte kernel (a + 1, a + 1);
    // The shape's corners are mapped onto the kernel's corners.
    drawScaled (kernel, shape, { 0.0f, 0.0f, (float) (shape.width - 1), (float) (shape.height - 1) },
                { 0.0f, 0.0f, (float) a, (float) a }, 1);
    oilPaint (image, r, [&] (int, int, int column, int row)
    {
        return kernel.data[(size_t) row * (size_t) kernel.width + (size_t) column] >= 128;
    });
}

WeightedMaskThread::WeightedMaskThread (SxImageRgbaBytes* b, const SxImageAlphaByte* s, float z)
    : juce::Thread ("WeightedMaskThread"), band (b), shape (s), size (z)
{
}

WeightedMaskThread::~WeightedMaskThread()
{
    // -1 waits for run to finish with no time limit, so the band and the mask must outlive the
    // thread object.
    stopThread (-1);
}

void WeightedMaskThread::run()
{
    weightedMaskBlurBand (*band, *shape, size);
}

void weightedMaskBlur (SxImageRgbaBytes& image, const SxImageAlphaByte& shape, float size)
{
    const int reach = (int) size;
    // A single processor or a band too short to split keeps all the work on this thread.
    if (getCachedCpuCount() <= 1 || ! canSplitIntoBands (image.getHeight(), reach))
    {
        weightedMaskBlurBand (image, shape, size);
        return;
    }
    // The worker reads this copy while the bottom band, on this thread, reads shape itself.
    SxImageAlphaByte shapeCopy (shape);
    filterInTwoBands (image, reach,
        [&] (SxImageRgbaBytes& top) { return std::make_unique<WeightedMaskThread> (&top, &shapeCopy, size); },
        [&] (SxImageRgbaBytes& bottom) { weightedMaskBlurBand (bottom, shape, size); });
}

void scatterPixelsRgba (SxImageRgbaBytes& image, float distance, int seed)
{
    scatter (image.getWidth(), image.getHeight(), distance, seed, 1.0, [&] (int x, int y, int nx, int ny)
    {
        uint8_t p[4];
        image.getPixel (p, x, y);
        image.setPixelBytes (p, nx, ny);
    });
}

void scatterPixelsMask (SxImageAlphaByte& mask, float distance, int seed)
{
    scatter (mask.width, mask.height, distance, seed, 2.0, [&] (int x, int y, int nx, int ny)
    {
        mask.data[(size_t) ny * (size_t) mask.width + (size_t) nx] = mask.data[(size_t) y * (size_t) mask.width + (size_t) x];
    });
}

const SxImageRgbaBytes& thresholdChannelsByMap (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                                                const SxImageAlphaByte& map) noexcept
{
    // An empty map leaves the destination untouched.
    if (map.width < 1 || map.height < 1)
        return source;
    forEachPixel (destination, wholeImage (destination.getWidth(), destination.getHeight()), [&] (uint8_t* d, int x, int y)
    {
        uint8_t t = 0;
        sample (map, t, (float) x, (float) y, 3);
        const uint32_t s = readOrZero (source, x, y);
        for (int c = 1; c < 4; ++c)
            d[c] = t < channelOf (s, c) ? 255 : 0;
        // Byte 0 is copied from the source unchanged.
        d[0] = (uint8_t) channelOf (s, 0);
    });
    return source;
}
