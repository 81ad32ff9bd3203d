/*
 * Implements the mask operations: per-pixel screen and subtract, Sobel edges, thinning driven by a
 * 512-entry lookup, and sketch edge pipelines that chain median, optional inversion, Sobel, gain,
 * contrast, blur and screening. The working-size variants draw the input into a bounded square
 * with drawScaled, run the pipeline there and draw the result back over the full mask. Thinning
 * keeps a per-column bit history, so each sub-pass reads neighbourhoods as they stood before its
 * own deletions. Copies are taken wherever a routine would otherwise read pixels it has already
 * overwritten.
 */
#include "AlphaMaskEffects.h"

#include "filters/Blur.h"
#include "filters/BlendRules.h"
#include "filters/ColorAdjust.h"
#include "filters/MedianFilter.h"
#include "filters/SoftFocusLevels.h"
#include "filters/ToneAdjust.h"
#include "foundation/PixelOps.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace blendrules;

namespace
{
    // Row-major access with no bounds check, so callers must keep x and y inside the mask; the
    // index is formed in size_t so y x width cannot overflow int on large masks.
    inline uint8_t& at (SxImageAlphaByte& m, int x, int y) noexcept
    {
        return m.data[(size_t) y * (size_t) m.width + (size_t) x];
    }
    // Read-only overload returning int, so sums such as the Sobel terms are done in int.
    inline int at (const SxImageAlphaByte& m, int x, int y) noexcept
    {
        return m.data[(size_t) y * (size_t) m.width + (size_t) x];
    }

    bool sameSize (const SxImageAlphaByte& a, const SxImageAlphaByte& b) noexcept
    {
        return a.width == b.width && a.height == b.height;
    }

    /** Every non-zero byte becomes int(gain x v) limited to 0..255. */
    void applyEdgeGain (SxImageAlphaByte& mask, float strength) noexcept
    {
        // Example: strength 0.4 gives a gain of 2, so an edge of 100 becomes 200 and one of 150 is
        // limited to 255; zero bytes are skipped because they would stay zero anyway.
        const float gain = strength * 5.0f;
        for (uint64_t i = 0; i < mask.getByteCount(); ++i)
            if (mask.data[i] != 0)
                mask.data[i] = (uint8_t) truncClamp255 (gain * (float) mask.data[i]);
    }

    void applyEdgeContrast (SxImageAlphaByte& mask, float strength)
    {
        // The contrast argument is 0.85 + strength x 0.1, capped at 1, so strength 0.5 gives 0.9
        // and any strength of 1.5 or more gives 1; the mask is both source and destination.
        brightnessContrastMask (mask, mask, 0.0f, std::min (strength * 0.1f + 0.85f, 1.0f));
    }

    // Rectangles are inclusive of their last pixel, so a width of w spans 0..w - 1; the scaling
    // code below adds the 1 back.
    FloatRect wholeRect (int w, int h) noexcept { return { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) }; }

    /** Working sizes are limited to twice the source's longer side, or 1024 for smaller
        sources: a larger working mask only magnifies the source further, at growing cost. */
    float largestWorkingSize (const SxImageAlphaByte& source) noexcept
    {
        // Example: a 300 x 200 source gives max(600, 1024) = 1024, an 800 x 600 source gives 1600.
        return std::max (2.0f * (float) std::max (source.width, source.height), 1024.0f);
    }

    /** The source fitted into an n x n square and drawn at that size (mode 4); null when the
        size is below 2 or the fitted mask would have no pixels. */
    std::unique_ptr<SxImageAlphaByte> scaledToWorkingSize (const SxImageAlphaByte& source, float n)
    {
        // Written as a negated comparison so a NaN size is also refused.
        if (! (n >= 2.0f) || source.width < 1 || source.height < 1)
            return nullptr;
        FloatRect fitted = wholeRect (source.width, source.height);
        const int side = (int) std::min (n, largestWorkingSize (source));
        fitAspectRectInside (fitted, wholeRect (side, side));
        // e is the truncated fitted width (inclusive span plus one) over the source width; if the
        // fitted rectangle spans 0..299 for a 400 x 200 source, e = 0.75 and the working mask is
        // 300 x 150.
        const float e = (float) truncToInt ((double) (fitted.right - fitted.left + 1.0f)) / (float) source.width;
        const int w = truncToInt ((double) ((float) source.width * e)), h = truncToInt ((double) ((float) source.height * e));
        if (w < 1 || h < 1)
            return nullptr;
        auto working = std::make_unique<SxImageAlphaByte> (w, h);
        drawScaled (*working, source, wholeRect (source.width, source.height), wholeRect (w, h), 4);
        return working;
    }

    void clearMask (SxImageAlphaByte& mask) noexcept
    {
        std::fill (mask.data, mask.data + mask.getByteCount(), (uint8_t) 0);
    }

    //==============================================================================
    constexpr int kDeletionCodes[] = {
        19, 22, 23, 25, 26, 27, 30, 31, 50, 51, 52, 54, 55, 58, 59, 62, 63, 88, 89, 90, 91, 94, 95, 122, 123, 126,
        127, 152, 153, 154, 155, 158, 159, 176, 178, 179, 180, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191,
        208, 216, 217, 218, 219, 222, 223, 240, 242, 243, 244, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
        304, 306, 307, 308, 310, 311, 314, 315, 318, 319, 378, 379, 382, 383, 400, 408, 409, 410, 411, 414, 415,
        432, 434, 435, 436, 438, 439, 440, 441, 442, 443, 444, 445, 446, 447, 464, 472, 473, 474, 475, 478, 479,
        496, 498, 499, 500, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511 };

    // Built once on first use from the code list and shared by every later call; codes not in the
    // list stay false.
    const std::array<bool, 512>& deletionTable()
    {
        static const std::array<bool, 512> table = []
        {
            std::array<bool, 512> t {};
            for (int code : kDeletionCodes)
                t[(size_t) code] = true;
            return t;
        }();
        return table;
    }

    // Pixels outside the mask count as background, so border neighbourhoods see zeros beyond the
    // edge.
    inline int foreground (const SxImageAlphaByte& m, int x, int y) noexcept
    {
        return (x >= 0 && y >= 0 && x < m.width && y < m.height && at (m, x, y) >= 200) ? 1 : 0;
    }

    /** One sub-pass: returns the number of deleted pixels. column[x] holds the foreground
        bits of rows y - 1, y and y + 1 of column x (bits 2, 1, 0) as they were when the
        sub-pass started: rows at and above y come from the column bytes, never from the
        mask that deletions are changing, and row y + 1 is read before any of its pixels can
        be deleted. */
    int thinningSubPass (SxImageAlphaByte& mask, std::vector<uint8_t>& column, int direction)
    {
        const auto& table = deletionTable();
        const int w = mask.width, h = mask.height;
        // Primes the columns for row 0: bit 1 holds row 0, bit 0 holds row 1, and bit 2 (row -1)
        // stays 0.
        for (int x = 0; x < w; ++x)
            column[(size_t) x] = (uint8_t) ((foreground (mask, x, 0) << 1) | foreground (mask, x, 1));

        // Columns outside the mask read as all background.
        auto columnBits = [&] (int x) { return (x < 0 || x >= w) ? 0 : (int) column[(size_t) x]; };

        int deleted = 0;
        for (int y = 0; y < h; ++y)
        {
            // left starts at 0 for the column at x = -1.
            int left = 0, centre = columnBits (0);
            for (int x = 0; x < w; ++x)
            {
                const int right = columnBits (x + 1);
                // Bits of the left column land on 256, 32 and 4, the centre column on 128, 16 and
                // 2 and the right column on 64, 8 and 1, top row first, matching the layout
                // isThinningDeletionCode documents.
                const int code = ((left & 4) << 6) | ((centre & 4) << 5) | ((right & 4) << 4)
                               | ((left & 2) << 4) | ((centre & 2) << 3) | ((right & 2) << 2)
                               | ((left & 1) << 2) | ((centre & 1) << 1) | (right & 1);
                // A pixel is deleted only when the neighbour in this sub-pass's direction is
                // background (its bit is 0) and the table marks the code; with direction 128 only
                // pixels whose north neighbour is clear can go.
                if ((code & direction) == 0 && table[(size_t) code])
                {
                    at (mask, x, y) = 0;
                    ++deleted;
                }
                // Slides the three-column window one step right.
                left = centre;
                centre = right;
            }
            // Shifts each column up one row (bits 1 and 0 become 2 and 1, the old row y - 1 is
            // dropped) and reads row y + 2 from the mask, which no deletion has reached yet since
            // only rows up to y have been visited.
            for (int x = 0; x < w; ++x)
                column[(size_t) x] = (uint8_t) (((column[(size_t) x] << 1) & 6) | foreground (mask, x, y + 2));
        }
        return deleted;
    }
}

//==============================================================================
void screenMask (SxImageAlphaByte& destination, const SxImageAlphaByte& other, const FloatRect* rect) noexcept
{
    // Limited to the destination first, through the optional rectangle, then to the other mask, so
    // every at (other, x, y) stays inside it.
    const PixelBounds bounds = limitTo (boundsInImage (rect, destination.width, destination.height), other.width, other.height);
    forEachMaskPixel (destination, bounds, [&] (uint8_t& d, int x, int y)
    {
        // Example: d = 100 and o = 128 give 100 + 155 x 128 / 255 = 100 + 77 = 177; o = 0 leaves d
        // and o = 255 gives 255.
        d = (uint8_t) (d + (255 - d) * at (other, x, y) / 255);
    });
}

void subtractMask (SxImageAlphaByte& destination, const SxImageAlphaByte& other) noexcept
{
    const PixelBounds bounds = limitTo (wholeImage (destination.width, destination.height), other.width, other.height);
    forEachMaskPixel (destination, bounds, [&] (uint8_t& d, int x, int y)
    {
        // Results below zero are held at 0 rather than wrapping.
        d = (uint8_t) std::max ((int) d - at (other, x, y), 0);
    });
}

void sobelEdgeMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination)
{
    // Only the area both masks share is written; the rest of a larger destination keeps its
    // values.
    const int w = std::min (source.width, destination.width), h = std::min (source.height, destination.height);
    if (w < 1 || h < 1)
        return;
    std::unique_ptr<SxImageAlphaByte> copy;
    // When source and destination are one mask, the writes to row y would corrupt the row-above
    // reads of row y + 1, so the source is read from a copy.
    if (&source == &destination)
        copy = std::make_unique<SxImageAlphaByte> (source);
    const SxImageAlphaByte& s = copy != nullptr ? *copy : source;

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Border pixels lack a full 3 x 3 neighbourhood and are set to 0.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
            {
                at (destination, x, y) = 0;
                continue;
            }
            // gx is left column minus right; the sign is irrelevant since only its magnitude is
            // used.
            const int gx = (at (s, x - 1, y - 1) + 2 * at (s, x - 1, y) + at (s, x - 1, y + 1))
                         - (at (s, x + 1, y - 1) + 2 * at (s, x + 1, y) + at (s, x + 1, y + 1));
            const int gy = (at (s, x - 1, y + 1) + 2 * at (s, x, y + 1) + at (s, x + 1, y + 1))
                         - (at (s, x - 1, y - 1) + 2 * at (s, x, y - 1) + at (s, x + 1, y - 1));
            // |gx| + |gy| can reach 2 x 4 x 255 = 2040, hence the limit to 255.
            at (destination, x, y) = (uint8_t) std::min (std::abs (gx) + std::abs (gy), 255);
        }
}

bool isThinningDeletionCode (int code) noexcept
{
    // Codes outside 0..511 report false instead of indexing past the table.
    return code >= 0 && code < 512 && deletionTable()[(size_t) code];
}

void thinMask (SxImageAlphaByte& mask)
{
    if (mask.width < 1 || mask.height < 1)
        return;
    // One byte per column, reused by every sub-pass, each of which refills it before use.
    std::vector<uint8_t> column ((size_t) mask.width);
    static constexpr int kDirections[] = { 128, 2, 32, 8 };   // north, south, west, east
    // Repeats full four-direction cycles and stops only after a cycle in which no sub-pass deleted
    // a pixel.
    for (;;)
    {
        int deleted = 0;
        for (int direction : kDirections)
            deleted += thinningSubPass (mask, column, direction);
        if (deleted == 0)
            return;
    }
}

//==============================================================================
void sketchEdgeMask (SxImageAlphaByte& source, SxImageAlphaByte& destination, float strength, float smoothing,
                     float shadow, bool keepTone, float scale)
{
    // Aliasing is refused because the source is overwritten with the median while the destination
    // still has to receive it.
    if (! sameSize (source, destination) || source.width < 1 || source.height < 1 || &source == &destination)
        return;

    std::unique_ptr<SxImageAlphaByte> darkAreas;
    if (shadow > 0.0f)
    {
        // The dark-area layer is taken from the source before the median overwrites it.
        darkAreas = std::make_unique<SxImageAlphaByte> (source);
        // The threshold level is int(shadow x 27), so shadow 2 gives 54.
        thresholdMask (*darkAreas, 0, truncToInt ((double) (shadow * 27.0f)), 255);
        gaussianBlurMask (*darkAreas, (double) (scale * 1.75f));
    }

    // Median radius example: smoothing 1 and scale 1 give int(12) = 12; smoothing 0 gives 3.
    medianFilterMask (source, destination, truncToInt ((double) ((smoothing * 9.0f + 3.0f) * scale)));
    // From here the source holds the median and the destination is free to receive the edges.
    source.copyFrom (destination);

    if (! keepTone)
        for (uint64_t i = 0; i < source.getByteCount(); ++i)
            source.data[i] = (uint8_t) (255 - source.data[i]);

    // Source and destination are distinct here, so sobelEdgeMask needs no internal copy.
    sobelEdgeMask (source, destination);
    applyEdgeGain (destination, strength);
    applyEdgeContrast (destination, strength);
    blurMaskInPlace (destination, scale * 1.75f);

    // Screened over the whole destination (no rectangle), so dark areas brighten the edge mask.
    if (darkAreas != nullptr)
        screenMask (destination, *darkAreas);
}

void edgeMaskAtSize (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float strength, float workingSize)
{
    // A null working mask means the size was below 2 or scaled the source to nothing.
    auto working = scaledToWorkingSize (source, workingSize);
    if (working == nullptr)
    {
        clearMask (destination);
        return;
    }
    SxImageAlphaByte edges (*working);
    sobelEdgeMask (*working, edges);
    applyEdgeGain (edges, strength);
    applyEdgeContrast (edges, strength);
    // The blur radius follows the working mask: a 1000 x 500 working mask at workingSize 1000
    // gives 1000 / 930 x 1.5, about 1.61.
    blurMaskInPlace (edges, (float) std::max (working->width, working->height) / (workingSize * 0.93f) * 1.5f);
    // drawScaled is skipped for an empty destination.
    if (destination.width > 0 && destination.height > 0)
        drawScaled (destination, edges, wholeRect (edges.width, edges.height),
                    wholeRect (destination.width, destination.height), 1);
}

void sketchEdgeMaskAtSize (SxImageAlphaByte& mask, float strength, float detail, float workingSize)
{
    // The working size is truncated first, so 511.7 becomes 511, and the same n feeds the scale
    // below.
    const float n = (float) truncToInt ((double) workingSize);
    auto working = scaledToWorkingSize (mask, n);
    if (working == nullptr)
    {
        clearMask (mask);
        return;
    }
    SxImageAlphaByte result (*working);
    // Smoothing is 1 - detail x 0.85, so detail 1 gives 0.15 and a median radius of int(4.35 x
    // scale); shadow 0 and keepTone true skip the dark layer and inversion, and the working mask
    // is overwritten with its median.
    sketchEdgeMask (*working, result, strength, 1.0f - detail * 0.85f, 0.0f, true,
                    (float) std::max (result.width, result.height) / (n * 0.93f));
    // The result is drawn back over the whole mask, so the mask keeps its own size.
    drawScaled (mask, result, wholeRect (result.width, result.height), wholeRect (mask.width, mask.height), 4);
}

//==============================================================================
void divideByBlurMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius, float level)
{
    if (! sameSize (source, destination) || source.width < 1 || source.height < 1)
        return;
    // The copy of the source lets the destination be the same mask.
    const SxImageAlphaByte original (source);
    SxImageAlphaByte blurred (source.width, source.height);
    blurMaskFractional (original, blurred, radius);

    for (uint64_t i = 0; i < original.getByteCount(); ++i)
    {
        const int s = original.data[i], b = blurred.data[i];
        float q;
        // A zero blur gives 1 (255) over any set pixel and 0 elsewhere, avoiding a division by
        // zero.
        if (b == 0)
            q = s != 0 ? 1.0f : 0.0f;
        else
            q = std::min (std::max ((float) s / (float) b, 0.0f), 1.0f);
        destination.data[i] = (uint8_t) truncClamp255 (q * 255.0f);
    }
    // Gamma is level x 0.5 - 0.1, so level 1 gives 0.4.
    levelsMask (destination, 120, 255, level * 0.5f - 0.1f, 1.0f);
}

void divideByBlurMaskEntry (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float p1, float,
                            float, float p4)
{
    divideByBlurMask (source, destination, p1, p4);
}

void blurMaskInPlace (SxImageAlphaByte& mask, float radius)
{
    // The blur reads from a snapshot, so each output pixel is computed from unblurred input.
    const SxImageAlphaByte copy (mask);
    blurMaskFractional (copy, mask, radius);
}

void fadeMask (SxImageAlphaByte& mask, float x) noexcept
{
    // x = 0 leaves the mask unchanged and x = 1 clears it; x = 0.25 turns 200 into 150, and a
    // negative x amplifies up to the 255 limit.
    const float keep = 1.0f - x;
    for (uint64_t i = 0; i < mask.getByteCount(); ++i)
        mask.data[i] = (uint8_t) truncClamp255 ((float) mask.data[i] * keep);
}
