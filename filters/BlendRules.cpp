/*
 * Turns an optional float rectangle into the inclusive whole-pixel bounds that the header's loop
 * helpers walk, and trims bounds to an image's size.
 */
#include "BlendRules.h"

#include <cmath>

namespace blendrules
{
    PixelBounds boundsInImage (const FloatRect* rect, int w, int h) noexcept
    {
        if (w < 1 || h < 1)
            return {};
        const FloatRect image { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
        if (rect == nullptr || isEmptyRect (*rect))
            return wholeImage (w, h);

        const FloatRect& r = *rect;
        // NaN edges fail every comparison below and end here too.
        if (! (r.left <= r.right && r.top <= r.bottom))
            return {};
        // Caught before clipping, since clipRectTo would pull such a rectangle onto an edge.
        if (r.right < 0.0f || r.bottom < 0.0f || r.left > image.right || r.top > image.bottom)
            return {};

        FloatRect clipped = r;
        clipRectTo (clipped, image);
        // Clipped edges are never negative, so the casts floor too: left 1.7, right 3.2 gives
        // 1..3.
        return { (int) clipped.left, (int) clipped.top, (int) std::floor (clipped.right), (int) std::floor (clipped.bottom) };
    }

    PixelBounds limitTo (PixelBounds b, int w, int h) noexcept
    {
        if (b.left < 0)       b.left = 0;
        if (b.top < 0)        b.top = 0;
        // A zero width gives right -1, so isEmpty holds.
        if (b.right > w - 1)  b.right = w - 1;
        if (b.bottom > h - 1) b.bottom = h - 1;
        return b;
    }
}
