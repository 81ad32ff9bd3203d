#pragma once

// Shared pieces of the pixel operation sources; not part of the public interface.

#include "PixelImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>

namespace pixelops
{
    /** x * y / 255 rounded, for the byte products of the compositing rules. */
    inline int mulDiv255Round (int v) noexcept { return (v + ((v + 128) >> 8) + 128) >> 8; }

    inline int clampByte (int v) noexcept { return v < 0 ? 0 : (v > 255 ? 255 : v); }

    /** Truncation toward zero that saturates instead of overflowing (and maps NaN to 0), for
        coordinates that come from callers as floats. */
    inline int truncToInt (float v) noexcept
    {
        if (! (v == v))
            return 0;
        if (v >= 1073741824.0f)
            return 1073741824;
        if (v <= -1073741824.0f)
            return -1073741824;
        return (int) v;
    }

    /** Calls plot (x, y) for each pixel of the digital line from a to b (truncated to whole
        pixels) that lies inside a width x height image. A line whose ends fall on one pixel
        plots it when a lies inside (tested on the float point, so (-0.5, 0) is outside
        although it truncates to 0). Each step along the longer axis plots one pixel; the
        other coordinate is the running offset divided with truncation toward zero, so both
        directions give the same pixels. */
    template <typename Plot>
    inline void walkClippedLine (int width, int height, FloatPoint a, FloatPoint b, Plot plot) noexcept
    {
        if (width < 1 || height < 1)
            return;
        const int x1 = truncToInt (a.x), y1 = truncToInt (a.y), x2 = truncToInt (b.x), y2 = truncToInt (b.y);

        if (x1 == x2 && y1 == y2)
        {
            if (a.x >= 0.0f && a.x < (float) width && a.y >= 0.0f && a.y < (float) height)
                plot (x1, y1);
            return;
        }

        const int xmin = std::max (std::min (x1, x2), 0), xmax = std::min (std::max (x1, x2), width - 1);
        const int ymin = std::max (std::min (y1, y2), 0), ymax = std::min (std::max (y1, y2), height - 1);
        const int64_t dx = (int64_t) x2 - x1, dy = (int64_t) y2 - y1;

        if (std::llabs (dx) < std::llabs (dy))
        {
            int64_t numerator = ((int64_t) ymin - y1) * dx;
            for (int y = ymin; y <= ymax; ++y, numerator += dx)
            {
                const int64_t x = x1 + numerator / dy;
                if (x >= xmin && x <= xmax)
                    plot ((int) x, y);
            }
        }
        else
        {
            int64_t numerator = ((int64_t) xmin - x1) * dy;
            for (int x = xmin; x <= xmax; ++x, numerator += dy)
            {
                const int64_t y = y1 + numerator / dx;
                if (y >= ymin && y <= ymax)
                    plot (x, (int) y);
            }
        }
    }

    /** lerpPixel, inline for the sampling loops. */
    inline void lerpPixelInline (uint8_t* p, uint32_t v, float t) noexcept
    {
        const float keep = 1.0f - t;
        for (int c = 0; c < 4; ++c)
        {
            const float mixed = (float) ((v >> (8 * c)) & 0xFF) * t + (float) p[c] * keep;
            p[c] = (uint8_t) clampByte (truncToInt (mixed));
        }
    }

    /** The largest integer n with n <= v (the end of a "while n <= v" loop). */
    inline int lastIntAtOrBelow (float v) noexcept { return truncToInt (std::floor (v)); }

    /** The inclusive pixel range of a rectangle: rows int(top) while row <= bottom, columns
        int(left) while column <= right; null means the whole image. */
    struct PixelRange
    {
        int x0, y0, x1, y1;
        bool isEmpty() const noexcept { return x1 < x0 || y1 < y0; }
    };

    inline PixelRange rangeOf (const FloatRect* rect, int width, int height) noexcept
    {
        if (rect == nullptr)
            return { 0, 0, width - 1, height - 1 };
        return { truncToInt (rect->left), truncToInt (rect->top),
                 lastIntAtOrBelow (rect->right), lastIntAtOrBelow (rect->bottom) };
    }

    /** Narrows a range to the pixels of an image it is read from: the destination of an
        unclipped operation is the caller's to keep, but a smaller source or mask is never read
        past its edges. */
    inline PixelRange readableIn (PixelRange r, int width, int height) noexcept
    {
        r.x0 = r.x0 < 0 ? 0 : r.x0;
        r.y0 = r.y0 < 0 ? 0 : r.y0;
        r.x1 = r.x1 > width - 1 ? width - 1 : r.x1;
        r.y1 = r.y1 > height - 1 ? height - 1 : r.y1;
        return r;
    }

    inline bool sameSize (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) noexcept
    {
        return a.hasPixels() && b.hasPixels() && a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
    }

    inline bool sameSize (const SxImageRgbaBytes& a, const SxImageAlphaByte& b) noexcept
    {
        return a.hasPixels() && b.data != nullptr && a.getWidth() == b.width && a.getHeight() == b.height;
    }

    inline uint8_t* pixelAt (const SxImageRgbaBytes& image, int x, int y) noexcept
    {
        return image.getRowPointer (y) + (size_t) x * 4u;
    }

    inline uint8_t* byteAt (const SxImageAlphaByte& image, int x, int y) noexcept
    {
        return image.data + (size_t) y * (size_t) image.width + (size_t) x;
    }

    /** Calls op (pixel pointer) for every pixel of the whole image, row by row. */
    template <typename Op>
    inline void forEachPixel (SxImageRgbaBytes& image, Op op) noexcept
    {
        uint8_t* p = image.getPixels();
        if (p == nullptr)
            return;
        const uint64_t count = image.getPixelCount();
        for (uint64_t i = 0; i < count; ++i, p += 4)
            op (p);
    }

    /** Calls op (destination pixel, x, y) over an unclipped range, rows outer. */
    template <typename Op>
    inline void forEachInRange (SxImageRgbaBytes& image, const PixelRange& r, Op op) noexcept
    {
        if (! image.hasPixels())
            return;
        for (int y = r.y0; y <= r.y1; ++y)
        {
            uint8_t* row = image.getRowPointer (y);
            for (int x = r.x0; x <= r.x1; ++x)
                op (row + (size_t) x * 4u, x, y);
        }
    }
}
