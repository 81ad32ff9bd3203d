/*
 * Builds one-channel masks from seeded value noise and filters masks with it. valueNoiseMask adds
 * the weighted octaves of a hashed lattice into an integer accumulator for each row, smooths each
 * cell with fy²(3 − 2fy), and scales the sum down to bytes. makeGrainNoiseMask blurs that result,
 * and fillMaskWithValueNoise calls ValueNoise::evaluate once per pixel. roughenMaskEdges runs one
 * EdgeScan per direction over rows and then over columns. It reads the source, or a private clone
 * when the source is also the destination, and writes only zeros. differenceOfGaussiansMask
 * subtracts two blurred clones and stretches the positive part to 255.
 */
#include "NoiseMask.h"
#include "BlendRules.h"

#include "foundation/Random.h"
#include "Blur.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace blendrules;

namespace
{
    // NaN fails the v > 0 test, so NaN, infinities, zero and negative values all take the callers'
    // fallback branches.
    bool isPositiveFinite (float v) noexcept { return v > 0.0f && std::isfinite (v); }

    /** One scan line of roughenMaskEdges, walked by index i in 0..length - 1. */
    struct EdgeScan
    {
        // Pixel count of each line; i runs 0 .. length - 1.
        int length;
        bool forward;
        // One EdgeScan is shared by every line of a direction, so the depth of the last entry on
        // one line still limits how far the next line is searched.
        double lastDepth = 0.0;

        /** isOpaque (i), clearAt (i) and depthAt (i) address the line's pixels. */
        template <typename IsOpaque, typename Clear, typename Depth>
        void run (int first, IsOpaque&& isOpaque, Clear&& clearAt, Depth&& depthAt)
        {
            const int step = forward ? 1 : -1;
            for (int i = first; i >= 0 && i < length; i += step)
            {
                // Entries are looked for only while a whole last depth still fits before the far edge.
                if (forward ? (double) i > (double) length - lastDepth : (double) i < lastDepth)
                    break;
                // An entry is an opaque pixel whose predecessor in the scan direction is not
                // opaque; runs of opaque pixels are handled once, at their start.
                if (! isOpaque (i) || isOpaque (i - step))
                    continue;
                const double g = depthAt (i);
                // Clears ceil(g / 2) pixels from the entry onward, but the edge test uses twice
                // the offset. Forward, length 10, i = 6, g = 8: l = 0 reaches 6 and clears 6; l =
                // 1 reaches 8 and clears 7; l = 2 reaches 10 and stops. A depth of 0 or less
                // clears nothing.
                for (int l = 0; (double) l < g / 2.0; ++l)
                {
                    const int reach = i + 2 * l * step;
                    if (forward ? reach >= length : reach <= 0)
                        break;
                    clearAt (i + l * step);
                }
                // Recorded even when no pixel was cleared, so it always moves the cut-off test
                // above.
                lastDepth = g;
            }
        }
    };
}

//==============================================================================
void valueNoiseMask (SxImageAlphaByte& mask, float size, float scale, int seed)
{
    // A mask without pixels is left alone.
    if (mask.data == nullptr)
        return;
    // Lattice cell in pixels, for example size 15 and scale 2 give 2 pixels per unit at frequency
    // 1.
    const float cell = size / 15.0f * scale;
    if (! isPositiveFinite (cell))
    {
        std::memset (mask.data, 127, (size_t) mask.getByteCount());
        return;
    }

    // Only the generator's per-octave frequencies, amplitudes and seed are used below; evaluate is
    // not called.
    ValueNoise noise (seed);
    noise.setZoom (5.0f);
    noise.setWavelength (20.0f);
    noise.setOctaves (4);
    noise.setPersistence (0.75f);

    const float s = noise.seed;
    // Two-stage hash: the seed keys each lattice row, and that row hash plus the seed keys the
    // column hashes inside it.
    const int seedKey = truncToInt ((double) s);
    const int width = mask.width;
    // Weighted octave sums for the current row, cleared at the start of every row.
    std::vector<int> acc ((size_t) width);

    for (int y = 0; y < mask.height; ++y)
    {
        std::fill (acc.begin(), acc.end(), 0);
        for (int j = 0; j < noise.octaveCount; ++j)
        {
            const float f = noise.frequencies[j];
            const float weight = noise.amplitudes[j];

            // Row position in lattice units; iy is the cell row and fy the fraction, eased as fy²
            // (3 − 2 fy), so fy = 0.5 gives 0.5.
            const double Y = (double) ((float) y * f / cell);
            const int iy = truncToInt (Y);
            const float fy = (float) (Y - (double) iy);
            const float sy = fy * fy, ty = 3.0f - 2.0f * fy;
            const int kA = truncToInt ((double) ((float) latticeHash (iy, seedKey) + s));
            const int kB = truncToInt ((double) ((float) latticeHash (iy + 1, seedKey) + s));

            // The left lattice values travel along the row: a pixel costs two hashes.
            int a0 = latticeHash (0, kA), b0 = latticeHash (0, kB);
            for (int c = 0; c < width; ++c)
            {
                const double X = (double) ((float) c * f / cell);
                const int ix = truncToInt (X);
                const float fx = (float) (X - (double) ix);
                const int a1 = latticeHash (ix + 1, kA), b1 = latticeHash (ix + 1, kB);
                const float sx = fx * fx, tx = 3.0f - 2.0f * fx;
                // Horizontal blends of row iy (top) and row iy + 1 (bottom), each truncated to int
                // before the vertical blend.
                const int top = (int) ((float) (a1 - a0) * sx * tx + (float) a0);
                const int bottom = (int) ((float) (b1 - b0) * sx * tx + (float) b0);
                // The vertical blend is scaled by the octave amplitude and truncated into the
                // accumulator after every octave.
                acc[(size_t) c] = (int) (((float) (bottom - top) * sy * ty + (float) top) * weight + (float) acc[(size_t) c]);
                // When the next pixel lies in a later cell, this cell's right values become its
                // left values.
                if (truncToInt ((double) ((float) (c + 1) * f / cell)) > ix)
                {
                    a0 = a1;
                    b0 = b1;
                }
            }
        }
        // Rows are addressed as packed, width bytes apart.
        uint8_t* row = mask.data + (size_t) y * (size_t) width;
        for (int c = 0; c < width; ++c)
            row[c] = (uint8_t) truncClamp255 ((double) acc[(size_t) c] / 257.0);
    }
}

void fillMaskWithValueNoise (SxImageAlphaByte& mask, int seed, float zoom, float wavelength,
                             float octaves, float zoomFactor)
{
    if (mask.data == nullptr)
        return;
    const float z = zoom * zoomFactor;
    // The ratio test also catches a wavelength / zoom quotient that overflows to infinity or
    // underflows to 0.
    if (! isPositiveFinite (z) || ! isPositiveFinite (wavelength) || ! isPositiveFinite (wavelength / z))
    {
        std::memset (mask.data, 0, (size_t) mask.getByteCount());
        return;
    }
    ValueNoise noise (seed);
    noise.setZoom (z);
    noise.setWavelength (wavelength);
    // A fractional octave count such as 3.9 becomes 3.
    noise.setOctaves (truncToInt ((double) octaves));

    for (int y = 0; y < mask.height; ++y)
    {
        uint8_t* row = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = 0; x < mask.width; ++x)
            row[x] = (uint8_t) truncClamp255 (noise.evaluate ((float) x, (float) y) * 255.0f);
    }
}

void roughenMaskEdges (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int scale, int seed,
                       double amplitude)
{
    if (destination.data == nullptr)
        return;
    // Set only when the call works in place, so entries are found in the untouched pixels while
    // zeros go to the destination.
    std::unique_ptr<SxImageAlphaByte> privateCopy;
    const SxImageAlphaByte* src = &source;
    if (&source == &destination)
    {
        privateCopy.reset (cloneAlphaImage (source));
        src = privateCopy.get();
    }

    const ValueNoise noise (seed);
    const float s = scale < 1 ? 1.0f : (float) scale;
    const int w = destination.width, h = destination.height;
    auto opaque = [src] (int x, int y) { return maskByteOrZero (*src, x, y) == 255; };
    // Writes into destination rows packed at its width.
    auto clear = [&destination, w] (int x, int y) { destination.data[(size_t) y * (size_t) w + (size_t) x] = 0; };
    // Noise is sampled at pixel coordinates divided by the scale and multiplied by the amplitude.
    auto depth = [&] (int u, int v) { return (double) noise.evaluate ((float) u / s, (float) v / s) * amplitude; };

    // Each scan walks lines of the given length; position (line, i) maps to a pixel.
    auto scanLines = [&] (int lines, int length, int forwardStart, auto pixelAt)
    {
        for (const bool forward : { true, false })
        {
            EdgeScan scan { length, forward };
            // Backward scans start at length - 2 so that the predecessor i + 1 is still inside the
            // line.
            for (int line = 0; line < lines; ++line)
                scan.run (forward ? forwardStart : length - 2,
                          [&] (int i) { const auto p = pixelAt (line, i); return opaque (p.x, p.y); },
                          [&] (int i) { const auto p = pixelAt (line, i); clear (p.x, p.y); },
                          [&] (int i) { const auto p = pixelAt (line, i); return depth (p.x, p.y); });
        }
    };
    struct Position { int x, y; };
    // Rows left to right from column 2 and back from the second-last column; columns down
    // from row 1 and back up from the second-last row.
    scanLines (h, w, 2, [] (int line, int i) { return Position { i, line }; });
    // Columns start forward at row 1, where the predecessor is row 0.
    scanLines (w, h, 1, [] (int line, int i) { return Position { line, i }; });
}

//==============================================================================
std::unique_ptr<SxImageAlphaByte> makeGrainNoiseMask (int width, int height, float size, float scale, int seed)
{
    // A size of 0 or less yields no mask.
    if (width < 1 || height < 1)
        return nullptr;
    auto mask = std::make_unique<SxImageAlphaByte> (width, height);
    valueNoiseMask (*mask, size, scale, seed);
    // Blurred in place; source and destination are the same mask.
    blurMask (*mask, *mask, scale * 1.5f);
    return mask;
}

void differenceOfGaussiansMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float x)
{
    // Truncates and limits a radius to 1..20, so x = 0.5 gives 1 for the narrow blur and 2 for the
    // wide one.
    auto radiusFor = [] (float r) { const int v = truncToInt ((double) r); return (double) (v < 1 ? 1 : (v > 20 ? 20 : v)); };
    // Both blurs work on clones, so the source is only read.
    std::unique_ptr<SxImageAlphaByte> wide (cloneAlphaImage (source)), narrow (cloneAlphaImage (source));
    gaussianBlurMask (*wide, radiusFor (x + 2.0f));
    gaussianBlurMask (*narrow, radiusFor (x));

    const int w = destination.width < source.width ? destination.width : source.width;
    const int h = destination.height < source.height ? destination.height : source.height;
    int largest = 0;
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < w; ++c)
        {
            // The clones have the source's width, so they are indexed by source.width; the
            // destination uses its own width.
            const int v = narrow->data[(size_t) y * (size_t) source.width + (size_t) c]
                          - wide->data[(size_t) y * (size_t) source.width + (size_t) c];
            const int q = v > 0 ? v : 0;
            destination.data[(size_t) y * (size_t) destination.width + (size_t) c] = (uint8_t) q;
            largest = q > largest ? q : largest;
        }
    // All differences were 0 or less and are already written as zeros, so nothing remains to
    // stretch.
    if (largest == 0)
        return;
    // For example, largest = 51 gives factor 5, so 10 becomes 50 and 51 becomes 255.
    const double factor = (double) (255.0f / (float) largest);
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = destination.data + (size_t) y * (size_t) destination.width;
        for (int c = 0; c < w; ++c)
            row[c] = (uint8_t) truncClamp255 ((double) row[c] * factor);
    }
}
