// Quarter and half turns into new images.
#include "PixelOps.h"
#include "PixelOpsInternal.h"

#include <algorithm>
#include <cstring>

using namespace pixelops;

namespace
{
    struct Position { int x, y; };

    /** Copies rows firstRow .. firstRow + rowCount - 1 of a W x H source (rows at stride
        bytes from rows, the first of them being firstRow) to where(x, y) in result, in
        square tiles so that both images stay in cache. A quarter turn walks each tile by
        columns: a source column is a result row, so every result row is written in one
        run instead of a pixel in each of many rows. */
    template <bool ColumnsOuter, typename Where>
    void copyTurned (SxImageRgbaBytes& result, const uint8_t* rows, size_t stride, int W, int firstRow, int rowCount,
                     Where where) noexcept
    {
        constexpr int tile = 64;
        for (int ty = 0; ty < rowCount; ty += tile)
            for (int tx = 0; tx < W; tx += tile)
            {
                const int yEnd = std::min (ty + tile, rowCount), xEnd = std::min (tx + tile, W);
                if (ColumnsOuter)
                {
                    for (int x = tx; x < xEnd; ++x)
                        for (int y = ty; y < yEnd; ++y)
                        {
                            const auto [dx, dy] = where (x, firstRow + y);
                            storePixel (pixelAt (result, dx, dy), loadPixel (rows + (size_t) y * stride + (size_t) x * 4u));
                        }
                }
                else
                {
                    for (int y = ty; y < yEnd; ++y)
                    {
                        const uint8_t* s = rows + (size_t) y * stride + (size_t) tx * 4u;
                        for (int x = tx; x < xEnd; ++x, s += 4)
                        {
                            const auto [dx, dy] = where (x, firstRow + y);
                            storePixel (pixelAt (result, dx, dy), loadPixel (s));
                        }
                    }
                }
            }
    }
}

void copyRowsTurnedUpright (SxImageRgbaBytes& result, const uint8_t* rows, size_t stride, int sourceWidth,
                            int sourceHeight, int firstRow, int rowCount, int orientation) noexcept
{
    const int W = sourceWidth, H = sourceHeight;
    if (! result.hasPixels() || rows == nullptr || rowCount <= 0)
        return;
    if (orientation == 6 && result.getWidth() == H && result.getHeight() == W)
        copyTurned<true> (result, rows, stride, W, firstRow, rowCount, [H] (int x, int y) { return Position { H - 1 - y, x }; });
    else if (orientation == 3 && result.getWidth() == W && result.getHeight() == H)
        copyTurned<false> (result, rows, stride, W, firstRow, rowCount, [W, H] (int x, int y) { return Position { W - 1 - x, H - 1 - y }; });
    else if (orientation == 8 && result.getWidth() == H && result.getHeight() == W)
        copyTurned<true> (result, rows, stride, W, firstRow, rowCount, [W] (int x, int y) { return Position { y, W - 1 - x }; });
    else if (result.getWidth() == W && result.getHeight() == H)
        for (int y = 0; y < rowCount; ++y)
            std::memcpy (result.getRowPointer (firstRow + y), rows + (size_t) y * stride, (size_t) W * 4u);
}

namespace
{
    SxImageRgbaBytes* turned (const SxImageRgbaBytes& image, int orientation)
    {
        const int W = image.getWidth(), H = image.getHeight();
        const bool quarter = orientation == 6 || orientation == 8;
        auto* result = new SxImageRgbaBytes (quarter ? H : W, quarter ? W : H);
        if (image.hasPixels())
            copyRowsTurnedUpright (*result, image.getPixels(), (size_t) image.getLineStride(), W, H, 0, H, orientation);
        return result;
    }
}

SxImageRgbaBytes* rotated90Clockwise (const SxImageRgbaBytes& image)
{
    return turned (image, 6);
}

SxImageRgbaBytes* rotated180 (const SxImageRgbaBytes& image)
{
    return turned (image, 3);
}

SxImageRgbaBytes* rotated90CounterClockwise (const SxImageRgbaBytes& image)
{
    return turned (image, 8);
}
