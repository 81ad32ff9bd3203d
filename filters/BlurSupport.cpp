/*
 * Supplies the copy overloads and the output-area step that the blur filters use before running.
 * The FloatMap copy moves the common top-left area row by row, and each row is stepped by that
 * map's own width. The other three overloads hand the copy to the image type's own copyFrom.
 * resolveArea turns an optional float rectangle into inclusive integer bounds, and it reports
 * whether any pixel is left to write.
 */
#include "BlurSupport.h"

#include <algorithm>
#include <cstring>

namespace blursupport
{
    void copyImage (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination) noexcept
    {
        destination.copyFrom (source);
    }

    void copyImage (const SxImageAlphaByte& source, SxImageAlphaByte& destination) noexcept
    {
        destination.copyFrom (source);
    }

    void copyImage (const Gray16Map& source, Gray16Map& destination) noexcept
    {
        destination.copyFrom (source);
    }

    void copyImage (const FloatMap& source, FloatMap& destination) noexcept
    {
        // No samples on either side means there is nothing to copy. When both maps share their
        // samples, the copy would only rewrite the same floats.
        if (source.samples == nullptr || destination.samples == nullptr || source.samples == destination.samples)
            return;
        const int w = std::min (source.width, destination.width), h = std::min (source.height, destination.height);
        for (int y = 0; y < h; ++y)
            std::memcpy (destination.samples + (size_t) y * (size_t) destination.width,
                         source.samples + (size_t) y * (size_t) source.width, (size_t) w * sizeof (float));
    }

    bool resolveArea (const FloatRect* rect, int width, int height, bool limitEveryEdge, blurengine::Area& area) noexcept
    {
        area.width = width;
        area.height = height;
        // Width and height are stored before this check, so the area carries the extent even when
        // false is returned.
        if (width < 1 || height < 1)
            return false;
        if (rect == nullptr)
        {
            area.left = area.top = 0;
            area.right = width - 1;
            area.bottom = height - 1;
            return true;
        }
        // When the edges are not all limited, left may reach width and right may reach -1. With
        // width 10, a rectangle from 12 to 15 becomes left 10 and right 9, and is empty. With
        // limitEveryEdge it becomes left 9 and right 9, a single column.
        const int spare = limitEveryEdge ? 0 : 1;
        area.left = truncateInto (rect->left, 0, width - 1 + spare);
        area.top = truncateInto (rect->top, 0, height - 1 + spare);
        area.right = truncateInto (rect->right, -spare, width - 1);
        area.bottom = truncateInto (rect->bottom, -spare, height - 1);
        return area.left <= area.right && area.top <= area.bottom;
    }
}
