/*
 * Builds three byte lookup tables once and composites one straight-alpha pixel over another
 * through them, with byte 0 as alpha, bytes 1 to 3 as colour and the source alpha scaled by a
 * weight. compositeByBuiltTable reads the tables without building them, so every caller runs
 * initBlendTables first. The wet dab uses it twice per tip pixel.
 */
#include "BrushDabs.h"
#include "DabPlacement.h"

#include <mutex>

uint8_t gBlendMulTable[256][256];
uint8_t gBlendDivTable[256][256];
uint8_t gBlendAlphaTable[256][256];

void initBlendTables()
{
    // call_once builds the tables exactly once, even when the first calls race.
    static std::once_flag built;
    std::call_once (built, []
    {
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j)
            {
                gBlendMulTable[i][j] = (uint8_t) pixelops::clampByte ((int) ((double) ((float) j / 255.0f * (float) i) + 0.5));
                // Column 0 stays 0 instead of dividing by zero. An i above j passes 255 and is
                // clamped, e.g. 200 / 100 x 255 = 510 gives 255.
                gBlendDivTable[i][j] = j == 0 ? 0
                                              : (uint8_t) pixelops::clampByte ((int) ((double) (float) ((double) i / (double) j * 255.0) + 0.5));
                // Truncated, not rounded: i = 100, j = 128 gives 100 + 77.8, so 177.
                gBlendAlphaTable[i][j] = (uint8_t) (int) ((float) i + (float) (j * (255 - i)) / 255.0f);
            }
    });
}

namespace
{
    /** The table composite with the source alpha scaled by weight / 2^shift; the tables
        must be built. */
    inline void compositeByBuiltTable (uint8_t* dst, const uint8_t* src, int weight, int shift)
    {
        weight = std::clamp (weight, 0, 1 << shift);
        const int a = src[0];
        if (a == 0 || weight == 0)
            return;
        // e.g. a = 200, weight 128, shift 8: 25600 >> 8 = 100.
        const int e = (a * weight) >> shift;
        if (e == 0)
            return;
        if (e == 255)
        {
            std::copy (src, src + 4, dst);
            return;
        }
        const int n = gBlendAlphaTable[dst[0]][e];
        if (n == 0)
            return;
        dst[0] = (uint8_t) n;
        // e.g. destination alpha 255, e = 100: n = 255, s = 100, so each colour byte is src x
        // 100/255 + dst x 155/255.
        const int s = gBlendDivTable[e][n], d = 255 - s;
        for (int c = 1; c < 4; ++c)
            dst[c] = (uint8_t) (gBlendMulTable[src[c]][s] + gBlendMulTable[dst[c]][d]);
    }
}

void compositePixelOverByTable8 (uint8_t* destination, const uint8_t* source, int weight)
{
    initBlendTables();
    compositeByBuiltTable (destination, source, weight, 8);
}

void compositePixelOverByTable16 (uint8_t* destination, const uint8_t* source, int weight)
{
    initBlendTables();
    compositeByBuiltTable (destination, source, weight, 16);
}

//==============================================================================
void paintWetBrushDab (SxImageRgbaBytes& canvas, SxImageRgbaBytes& reservoir, FloatPoint centre, SxBrush& brush,
                       float deposit, float angle, float pickup, const RotationCache* rotationCache)
{
    if (! canvas.hasPixels() || ! reservoir.hasPixels())
        return;
    const int P = pixelops::clampByte (pixelops::truncToInt (pickup * 255.0f));
    const int D = pixelops::clampByte (pixelops::truncToInt (deposit * 255.0f));
    initBlendTables();
    dabs::withRotatedTip (brush, angle, rotationCache, canvas.getWidth(), canvas.getHeight(), centre,
                          [&] (int x, int y, int t, int i, int j)
    {
        if (i >= reservoir.getWidth() || j >= reservoir.getHeight())
            return;
        uint8_t* held = pixelops::pixelAt (reservoir, i, j);
        uint8_t* pixel = pixelops::pixelAt (canvas, x, y);
        // Pickup runs first, so the paint laid down already holds this canvas pixel. P = 255 gives
        // e at most 254 (255 x 255 >> 8), so pickup never takes the copy path.
        compositeByBuiltTable (held, pixel, P, 8);
        compositeByBuiltTable (pixel, held, D * t, 16);
    });
}
