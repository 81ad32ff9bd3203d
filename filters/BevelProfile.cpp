#include "BevelProfile.h"

#include "BlendRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace blendrules;

namespace
{
    inline bool isSet (uint8_t v) noexcept { return v >= 128; }

    /** The kernel's quadrant: (r + 1)^2 values for offsets 0..r, mirrored on use. */
    std::vector<uint8_t> bevelKernel (int r)
    {
        std::vector<uint8_t> k ((size_t) (r + 1) * (size_t) (r + 1));
        for (int dy = 0; dy <= r; ++dy)
            for (int dx = 0; dx <= r; ++dx)
            {
                const double ex = dx == 0 ? 0.0 : dx - 0.5, ey = dy == 0 ? 0.0 : dy - 0.5;
                const double d = (ex * ex + ey * ey) / ((double) r * r);
                k[(size_t) dy * (size_t) (r + 1) + (size_t) dx] = (uint8_t) (d < 1.0 ? (int) ((1.0 - std::sqrt (d)) * 255.0) : 0);
            }
        return k;
    }

    /** Steps 1 to 5: the heights (before the final inversion) of the working source. */
    std::vector<uint8_t> bevelHeights (std::vector<uint8_t> work, int w, int h, int r, bool inside, SxBevelCallback* profile)
    {
        if (! inside)
            for (auto& v : work)
                v = (uint8_t) (255 - v);

        // Edge pixels, the row above the first and below the last repeating the edge rows.
        std::vector<uint8_t> edges ((size_t) w * (size_t) h);
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* row = work.data() + (size_t) y * (size_t) w;
            findMaskEdgesRow (edges.data() + (size_t) y * (size_t) w, work.data() + (size_t) std::max (y - 1, 0) * (size_t) w,
                              row, work.data() + (size_t) std::min (y + 1, h - 1) * (size_t) w, w);
        }

        // For every pixel, the row distance to the nearest edge pixel of its column within r
        // rows (r + 1 when there is none): nearest by |offset|, so its kernel value is the
        // column's largest.
        std::vector<int> nearest ((size_t) w * (size_t) h, r + 1);
        for (int x = 0; x < w; ++x)
        {
            int last = -1000000;
            for (int y = 0; y < h; ++y)
            {
                if (edges[(size_t) y * (size_t) w + (size_t) x] != 0)
                    last = y;
                nearest[(size_t) y * (size_t) w + (size_t) x] = std::min (r + 1, y - last);
            }
            last = 1000000;
            for (int y = h - 1; y >= 0; --y)
            {
                if (edges[(size_t) y * (size_t) w + (size_t) x] != 0)
                    last = y;
                int& n = nearest[(size_t) y * (size_t) w + (size_t) x];
                n = std::min (n, std::min (r + 1, last - y));
            }
        }

        const auto kernel = bevelKernel (r);
        std::vector<uint8_t> result ((size_t) w * (size_t) h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                int best = 0;
                for (int i = std::max (-r, -x); i <= r && x + i < w; ++i)
                {
                    const int m = nearest[(size_t) y * (size_t) w + (size_t) (x + i)];
                    if (m <= r)
                        best = std::max (best, (int) kernel[(size_t) m * (size_t) (r + 1) + (size_t) std::abs (i)]);
                }
                const size_t at = (size_t) y * (size_t) w + (size_t) x;
                int v = std::max ((int) work[at], best);
                if (profile != nullptr)
                {
                    float t = profile->profileHeight ((float) v / 255.0f, (float) x, (float) y, 1.0f);
                    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
                    v = (int) (t * 255.0f);
                }
                result[at] = (uint8_t) v;
            }
        return result;
    }

    /** Runs the bevel into the destination; finish (heights, source bytes) writes it. */
    template <typename Finish>
    void runBevel (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius, bool inside,
                   SxBevelCallback* profile, Finish&& finish)
    {
        const int w = std::min (source.width, destination.width), h = std::min (source.height, destination.height);
        if (w < 1 || h < 1)
            return;
        std::vector<uint8_t> work ((size_t) w * (size_t) h);
        for (int y = 0; y < h; ++y)
            std::copy (source.data + (size_t) y * (size_t) source.width, source.data + (size_t) y * (size_t) source.width + w,
                       work.data() + (size_t) y * (size_t) w);
        const auto heights = bevelHeights (work, w, h, std::min (radius, 4096), inside, profile);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t at = (size_t) y * (size_t) w + (size_t) x;
                destination.data[(size_t) y * (size_t) destination.width + (size_t) x] = finish (heights[at], work[at]);
            }
    }
}

void multiplyMask (SxImageAlphaByte& mask, const SxImageAlphaByte& other, const FloatRect* clip) noexcept
{
    const PixelBounds bounds = limitTo (boundsInImage (clip, mask.width, mask.height), other.width, other.height);
    forEachMaskPixel (mask, bounds, [&] (uint8_t& v, int x, int y)
    {
        v = (uint8_t) (int) ((float) other.data[(size_t) y * (size_t) other.width + (size_t) x] / 255.0f * (float) v);
    });
}

void findMaskEdgesRow (uint8_t* out, const uint8_t* previous, const uint8_t* current, const uint8_t* next, int width) noexcept
{
    for (int i = 0; i < width; ++i)
    {
        bool edge = false;
        if (isSet (current[i]))
            for (int dx = -1; dx <= 1 && ! edge; ++dx)
            {
                const int j = i + dx;
                if (j < 0 || j >= width)
                    continue;
                edge = ! isSet (previous[j]) || ! isSet (next[j]) || (dx != 0 && ! isSet (current[j]));
            }
        out[i] = edge ? 255 : 0;
    }
}

void rotateRowPointers (uint8_t** pointers, int n) noexcept
{
    if (n > 1)
        std::rotate (pointers, pointers + 1, pointers + n);
}

void bevelMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius, bool inside, SxBevelCallback* profile)
{
    if (radius <= 0)
    {
        if (&source != &destination)
            destination.copyFrom (source);
        return;
    }
    runBevel (source, destination, radius, inside, profile, [inside] (uint8_t height, uint8_t)
    {
        return (uint8_t) (inside ? height : 255 - height);
    });
}

void bevelMaskMultiplied (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius, bool inside,
                          SxBevelCallback* profile)
{
    if (radius <= 0)
    {
        if (&source != &destination)
            destination.copyFrom (source);
        return;
    }
    // Inside: the heights times the inverted source; outside: times the source, inverted.
    runBevel (source, destination, radius, inside, profile, [inside] (uint8_t height, uint8_t original)
    {
        const int factor = inside ? 255 - original : original;
        const int product = (int) ((float) factor / 255.0f * (float) height);
        return (uint8_t) (inside ? product : 255 - product);
    });
}

void maskToGray16 (Gray16Map& map, const SxImageAlphaByte& mask) noexcept
{
    const int w = std::min (map.width, mask.width), h = std::min (map.height, mask.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            map.samples[(size_t) y * (size_t) map.width + (size_t) x]
                = (uint16_t) (mask.data[(size_t) y * (size_t) mask.width + (size_t) x] * 256 + 255);
}
