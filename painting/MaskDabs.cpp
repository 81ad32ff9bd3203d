/*
 * Applies one dab of the brush's tip to a one-byte mask or to the first byte of each pixel of an
 * image. forEachWeightedPixel places the tip around the centre, drops pixels whose clip value is
 * zero and passes each remaining pixel with its combined weight to a lambda. The three public
 * functions differ only in that lambda: paint blends toward 255, the mask eraser subtracts a
 * scaled weight and the image eraser subtracts the weight itself.
 */
#include "BrushDabs.h"
#include "DabPlacement.h"

using pixelops::clampByte;
using pixelops::truncToInt;

namespace
{
    /** Calls op (target byte, w) for every pixel of a dab of the brush's own tip on a
        w x h target, the clip mask read at the target's coordinates. */
    template <typename Op>
    void forEachWeightedPixel (int width, int height, const SxImageAlphaByte* clipMask, FloatPoint centre,
                               SxBrush& brush, Op op)
    {
        const SxImageAlphaByte& tip = *brush.getScaledTip (1.0f);
        // The tip is fetched at scale 1, and place receives the brush diameter alongside the tip's
        // own size.
        const dabs::Placement p = dabs::place (centre, tip.width, tip.height, brush.diameter, width, height);
        dabs::forEachTipPixel (p, dabs::bytesOf (tip), [&] (int x, int y, int t, int, int)
        {
            const int c = dabs::clipAt (clipMask, x, y);
            if (c != 0)
                op (x, y, dabs::weightOf (t, c));
        });
    }
}

void paintBrushDabIntoMask (SxImageAlphaByte& mask, const SxImageAlphaByte* clipMask, FloatPoint centre,
                            uint8_t strength, SxBrush& brush)
{
    if (mask.data == nullptr)
        return;
    forEachWeightedPixel (mask.width, mask.height, clipMask, centre, brush, [&] (int x, int y, int w)
    {
        uint8_t& m = mask.data[(size_t) y * (size_t) mask.width + (size_t) x];
        // With w 255 and strength 128, v is 128, so a mask byte of 100 becomes 100 + 128 x 155 /
        // 255 = 177; since v is at most 255, the byte never passes 255.
        const int v = (int) ((double) w / 255.0 * (double) strength) & 0xFF;
        m = (uint8_t) (m + v * (255 - m) / 255);
    });
}

void eraseBrushDabFromMask (SxImageAlphaByte& mask, const SxImageAlphaByte* clipMask, FloatPoint centre,
                            SxBrush& brush, float strength)
{
    if (mask.data == nullptr)
        return;
    forEachWeightedPixel (mask.width, mask.height, clipMask, centre, brush, [&] (int x, int y, int w)
    {
        uint8_t& m = mask.data[(size_t) y * (size_t) mask.width + (size_t) x];
        // The float difference is truncated and clamped to 0..255, so a byte of 200 under weight
        // 128 at strength 0.5 becomes 136.
        m = (uint8_t) clampByte (truncToInt ((float) m - (float) w * strength));
    });
}

void eraseBrushDabFromAlpha (SxImageRgbaBytes& image, const SxImageAlphaByte* clipMask, FloatPoint centre,
                             SxBrush& brush)
{
    if (! image.hasPixels())
        return;
    forEachWeightedPixel (image.getWidth(), image.getHeight(), clipMask, centre, brush, [&] (int x, int y, int w)
    {
        uint8_t* pixel = pixelops::pixelAt (image, x, y);
        // Floored at 0, so repeated dabs stop at zero instead of wrapping.
        pixel[0] = (uint8_t) std::max ((int) pixel[0] - w, 0);
    });
}
