// Quarter and half turns into new images.
#include "PixelOps.h"
#include "PixelOpsInternal.h"

#include <algorithm>
#include <cstring>
#if defined (__SSE2__)
 #include <emmintrin.h>
 #include <xmmintrin.h>
#endif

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
                    int x = tx;
                   #if defined (__SSE2__)
                    // Four columns by four rows at a time: a transpose of 4 x 4 pixels, after
                    // which each result row takes four neighbouring pixels (in the order
                    // where() gives them) with one store.
                    // A result row receives whole cache lines from a tile, so for a photo
                    // larger than the caches, with 16-byte aligned rows, the stores go
                    // straight to memory: the lines are not read first, and the photo does
                    // not push everything else out of the cache.
                    const bool streams = result.getByteCount() >= ((uint64_t) 16 << 20)
                                         && ((uintptr_t) result.getPixels() % 16) == 0 && result.getLineStride() % 16 == 0;
                    if ((yEnd - ty) % 4 == 0)
                        for (; x + 4 <= xEnd; x += 4)
                            for (int y = ty; y < yEnd; y += 4)
                            {
                                __m128 r[4];
                                for (int i = 0; i < 4; ++i)
                                    r[i] = _mm_castsi128_ps (_mm_loadu_si128 ((const __m128i*) (rows + (size_t) (y + i) * stride + (size_t) x * 4u)));
                                _MM_TRANSPOSE4_PS (r[0], r[1], r[2], r[3]);
                                for (int j = 0; j < 4; ++j)
                                {
                                    const auto first = where (x + j, firstRow + y), last = where (x + j, firstRow + y + 3);
                                    __m128i column = _mm_castps_si128 (r[j]);
                                    if (last.x < first.x)
                                        column = _mm_shuffle_epi32 (column, _MM_SHUFFLE (0, 1, 2, 3));
                                    auto* target = (__m128i*) pixelAt (result, std::min (first.x, last.x), first.y);
                                    if (streams && ((uintptr_t) target % 16) == 0)
                                        _mm_stream_si128 (target, column);
                                    else
                                        _mm_storeu_si128 (target, column);
                                }
                            }
                   #endif
                    for (; x < xEnd; ++x)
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
       #if defined (__SSE2__)
        // Streamed stores are ordered with the ones after them (another thread may read the
        // result next).
        _mm_sfence();
       #endif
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
