#include "BevelProfile.h"

#include "BlendRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

    /** The working source row y (clamped into the image): the source's bytes, inverted
        unless inside. */
    void readWorkRow (uint8_t* out, const SxImageAlphaByte& source, int y, int w, int h, bool inside) noexcept
    {
        const uint8_t* in = source.data + (size_t) std::clamp (y, 0, h - 1) * (size_t) source.width;
        for (int x = 0; x < w; ++x)
            out[x] = inside ? in[x] : (uint8_t) (255 - in[x]);
    }

    /** Streams the bevel over the shared area row by row: the edge rows of the next r rows
        in a ring, and for every column the nearest edge row above and below within r (the
        kernel's value falls with the row distance, so the nearest is the column's best).
        Memory grows with width x radius only. finish (height, source byte, x, y) writes. */
    template <typename Finish>
    void runBevel (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int requestedRadius, bool inside,
                   SxBevelCallback* profile, Finish&& finish)
    {
        const int w = std::min (source.width, destination.width), h = std::min (source.height, destination.height);
        if (w < 1 || h < 1 || source.data == nullptr || destination.data == nullptr)
            return;
        const int r = std::min (requestedRadius, 4096);
        const auto kernel = bevelKernel (r);
        constexpr int none = std::numeric_limits<int>::max() / 2;

        // Edge rows y - 1 .. y + r live in a ring of r + 2 rows.
        const int ringRows = r + 2;
        std::vector<uint8_t> ring ((size_t) ringRows * (size_t) w), above ((size_t) w), current ((size_t) w), below ((size_t) w);
        auto edgeRow = [&] (int k) { return ring.data() + (size_t) (k % ringRows) * (size_t) w; };
        auto computeEdgeRow = [&] (int k)
        {
            readWorkRow (above.data(), source, k - 1, w, h, inside);
            readWorkRow (current.data(), source, k, w, h, inside);
            readWorkRow (below.data(), source, k + 1, w, h, inside);
            findMaskEdgesRow (edgeRow (k), above.data(), current.data(), below.data(), w);
        };
        // The first edge row at or after `from` within r rows of y, or none.
        auto nextEdgeAt = [&] (int x, int from, int y)
        {
            for (int k = from; k <= std::min (y + r, h - 1); ++k)
                if (edgeRow (k)[x] != 0)
                    return k;
            return none;
        };

        for (int k = 0; k <= std::min (r, h - 1); ++k)
            computeEdgeRow (k);
        std::vector<int> previousEdge ((size_t) w, -none), nextEdge ((size_t) w), distance ((size_t) w);
        for (int x = 0; x < w; ++x)
            nextEdge[(size_t) x] = nextEdgeAt (x, 0, 0);

        std::vector<uint8_t> heights ((size_t) w), work ((size_t) w);
        for (int y = 0; y < h; ++y)
        {
            if (y > 0)
            {
                const int newest = y + r;
                if (newest < h)
                    computeEdgeRow (newest);
                for (int x = 0; x < w; ++x)
                {
                    int& next = nextEdge[(size_t) x];
                    if (next == y - 1)
                    {
                        previousEdge[(size_t) x] = y - 1;
                        next = nextEdgeAt (x, y, y);
                    }
                    else if (next == none && newest < h && edgeRow (newest)[x] != 0)
                    {
                        next = newest;
                    }
                }
            }

            // Row distance of every column's nearest edge, or none beyond r; the next column
            // with an edge in reach lets empty stretches be skipped at once.
            for (int x = 0; x < w; ++x)
            {
                const int d = std::min (y - previousEdge[(size_t) x], nextEdge[(size_t) x] - y);
                distance[(size_t) x] = d <= r ? d : none;
            }

            // The best column of the previous pixel, when it lies at or right of this one,
            // still beats every column to the left (they only moved further away), so only
            // the columns from here on are searched then.
            int nextInReach = 0, bestColumn = -1;
            for (int x = 0; x < w; ++x)
            {
                nextInReach = std::max (nextInReach, x - r);
                while (nextInReach < w && distance[(size_t) nextInReach] == none)
                    ++nextInReach;
                if (nextInReach > x + r)
                {
                    // Nothing within r columns up to nextInReach - r: all of it is 0.
                    const int end = std::min (w, nextInReach - r);
                    std::fill (heights.begin() + x, heights.begin() + end, (uint8_t) 0);
                    x = end - 1;
                    bestColumn = -1;
                    continue;
                }
                int best = 0;
                const int from = std::max (nextInReach, bestColumn >= x ? x : x - r);
                for (int c = std::min (w - 1, x + r); c >= from; --c)
                {
                    const int d = distance[(size_t) c];
                    if (d == none)
                        continue;
                    const int k = kernel[(size_t) d * (size_t) (r + 1) + (size_t) std::abs (c - x)];
                    if (k > best)
                    {
                        best = k;
                        bestColumn = c;
                    }
                }
                if (best == 0)
                    bestColumn = -1;
                heights[(size_t) x] = (uint8_t) best;
            }

            readWorkRow (work.data(), source, y, w, h, inside);
            uint8_t* out = destination.data + (size_t) y * (size_t) destination.width;
            for (int x = 0; x < w; ++x)
            {
                int v = std::max ((int) work[(size_t) x], (int) heights[(size_t) x]);
                if (profile != nullptr)
                {
                    float t = profile->profileHeight ((float) v / 255.0f, (float) x, (float) y, 1.0f);
                    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
                    v = (int) (t * 255.0f);
                }
                const uint8_t original = inside ? work[(size_t) x] : (uint8_t) (255 - work[(size_t) x]);
                out[x] = finish ((uint8_t) v, original);
            }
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
