// Quarter and half turns into new images.
#include "PixelOps.h"
#include "PixelOpsInternal.h"

#include <algorithm>

using namespace pixelops;

namespace
{
    /** Copies every source pixel to where(x, y) in a new image of the given size. The
        quarter turns walk the source in square tiles so that both images stay in cache. */
    template <typename Where>
    SxImageRgbaBytes* turned (const SxImageRgbaBytes& image, int resultWidth, int resultHeight, Where where)
    {
        auto* result = new SxImageRgbaBytes (resultWidth, resultHeight);
        if (! image.hasPixels() || ! result->hasPixels())
            return result;

        constexpr int tile = 64;
        const int W = image.getWidth(), H = image.getHeight();
        for (int ty = 0; ty < H; ty += tile)
            for (int tx = 0; tx < W; tx += tile)
            {
                const int yEnd = std::min (ty + tile, H), xEnd = std::min (tx + tile, W);
                for (int y = ty; y < yEnd; ++y)
                {
                    const uint8_t* s = pixelAt (image, tx, y);
                    for (int x = tx; x < xEnd; ++x, s += 4)
                    {
                        const auto [dx, dy] = where (x, y);
                        storePixel (pixelAt (*result, dx, dy), loadPixel (s));
                    }
                }
            }
        return result;
    }

    struct Position { int x, y; };
}

SxImageRgbaBytes* rotated90Clockwise (const SxImageRgbaBytes& image)
{
    const int H = image.getHeight();
    return turned (image, image.getHeight(), image.getWidth(), [H] (int x, int y) { return Position { H - 1 - y, x }; });
}

SxImageRgbaBytes* rotated180 (const SxImageRgbaBytes& image)
{
    const int W = image.getWidth(), H = image.getHeight();
    return turned (image, W, H, [W, H] (int x, int y) { return Position { W - 1 - x, H - 1 - y }; });
}

SxImageRgbaBytes* rotated90CounterClockwise (const SxImageRgbaBytes& image)
{
    const int W = image.getWidth();
    return turned (image, image.getHeight(), W, [W] (int x, int y) { return Position { y, W - 1 - x }; });
}
