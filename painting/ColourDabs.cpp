/*
 * Implements the colour, image, textured and rotated dabs. Each places the tip over the target and
 * visits, through forEachTipPixel, the covered pixels whose tip byte is not 0. It composites a
 * colour or a source pixel into each, with a weight built from the tip byte and the clip, texture
 * or opacity. rotationCacheEntryForAngle maps an angle to the cache entry that the rotated and wet
 * dabs read.
 */
#include "BrushDabs.h"
#include "DabPlacement.h"

#include "foundation/Compositing.h"

#include <cmath>

using pixelops::clampByte;
using pixelops::truncToInt;

void paintColorBrushDab (SxImageRgbaBytes& image, const SxImageAlphaByte* clipMask, FloatPoint centre,
                         uint32_t colour, SxBrush& brush, float tipScale)
{
    if (! image.hasPixels())
        return;
    const SxImageAlphaByte& tip = *brush.getScaledTip (tipScale);
    const dabs::Placement p = dabs::place (centre, tip.width, tip.height, brush.diameter, image.getWidth(), image.getHeight());
    // Whether to sample the clip bilinearly is decided once per dab, not per pixel.
    const dabs::ScaledClip clip (clipMask, image.getWidth());
    dabs::forEachTipPixel (p, dabs::bytesOf (tip), [&] (int x, int y, int t, int, int)
    {
        const int c = clip.at (x, y);
        // e.g. t = 200, c = 128: v = 25600, and (25600 + 100 + 128) >> 8 = 100, which is 200 x 128
        // / 255 = 100.4 rounded.
        if (c != 0)
            compositePixelOverWithOpacity (pixelops::pixelAt (image, x, y), colour, (uint8_t) dabs::weightOf (t, c));
    });
}

void paintImageBrushDab (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                         const SxImageAlphaByte* clipMask, FloatPoint centre, SxBrush& brush,
                         const FloatRect* clipRect, float tipScale)
{
    if (! destination.hasPixels() || ! source.hasPixels())
        return;
    const SxImageAlphaByte& tip = *brush.getScaledTip (tipScale);
    dabs::Placement p = dabs::place (centre, tip.width, tip.height, brush.diameter,
                                     destination.getWidth(), destination.getHeight());
    if (clipRect != nullptr)
    {
        FloatRect r = *clipRect;
        // The bounds are inclusive, so the last pixel is at width - 1.
        clipRectTo (r, { 0.0f, 0.0f, (float) (destination.getWidth() - 1), (float) (destination.getHeight() - 1) });
        const int left = truncToInt (r.left), top = truncToInt (r.top);
        const int right = truncToInt (r.right), bottom = truncToInt (r.bottom);
        // Intersected rather than clamped: a dab beside the rectangle paints nothing in it.
        p.x0 = std::max (p.x0, left);
        // e.g. dab columns 10..30 and a rectangle starting at 40 give x0 = 40 > x1 = 30, so
        // nothing is painted.
        p.x1 = std::min (p.x1, right);
        p.y0 = std::max (p.y0, top);
        p.y1 = std::min (p.y1, bottom);
    }
    // The source is read at the same positions: never past its own edges.
    p.x1 = std::min (p.x1, source.getWidth() - 1);
    p.y1 = std::min (p.y1, source.getHeight() - 1);

    const dabs::ScaledClip clip (clipMask, destination.getWidth());
    dabs::forEachTipPixel (p, dabs::bytesOf (tip), [&] (int x, int y, int t, int, int)
    {
        const int c = clip.at (x, y);
        if (c != 0)
            compositePixelOverWithOpacity (pixelops::pixelAt (destination, x, y),
                                           loadPixel (pixelops::pixelAt (source, x, y)),
                                           (uint8_t) dabs::weightOf (t, c));
    });
}

void paintTexturedColorDab (SxImageRgbaBytes& image, FloatPoint centre, uint32_t colour, SxBrush& brush,
                            float opacity, float textureStrength, const SxImageAlphaByte* texture)
{
    if (! image.hasPixels())
        return;
    // Rejecting a texture without size here keeps the modulo below from dividing by zero.
    if (texture != nullptr && (texture->data == nullptr || texture->width < 1 || texture->height < 1))
        return;
    const SxImageAlphaByte& tip = *brush.getScaledTip (1.0f);
    const dabs::Placement p = dabs::place (centre, tip.width, tip.height, brush.diameter, image.getWidth(), image.getHeight());
    // 65025 = 255 x 255 brings m x t back to 0..1: m = t = 255 with opacity 1 gives 1.
    const float scale = opacity / 65025.0f;
    dabs::forEachTipPixel (p, dabs::bytesOf (tip), [&] (int x, int y, int t, int, int)
    {
        int m = 255;
        if (texture != nullptr)
        {
            // Placement keeps x and y non-negative, so the remainders index the texture: width 64,
            // x = 130 reads column 2.
            const int T = texture->data[(size_t) (y % texture->height) * (size_t) texture->width + (size_t) (x % texture->width)];
            // e.g. strength 0.85 and T = 200 give 200; strength 2 gives 430, limited to 255.
            m = clampByte (truncToInt ((textureStrength + 0.15f) * (float) T));
        }
        compositePixelOverFloatOpacity (pixelops::pixelAt (image, x, y), colour, (float) (m * t) * scale);
    });
}

//==============================================================================
int rotationCacheEntryForAngle (double angle) noexcept
{
    const double degrees = std::trunc (angle / 6.283185307179586 * 360.0);
    // Checked before the int conversion, which is undefined for NaN or infinity.
    if (! std::isfinite (degrees))
        return 0;
    // fmod keeps the sign, so -5 degrees stays -5 and the next step makes it 355.
    int d = (int) std::fmod (degrees, 360.0);
    if (d < 0)
        d += 360;
    return d;
}

void paintRotatedColorDab (SxImageRgbaBytes& image, FloatPoint centre, uint32_t colour, SxBrush& brush,
                           float angle, float opacity, const RotationCache* rotationCache)
{
    if (! image.hasPixels())
        return;
    dabs::withRotatedTip (brush, angle, rotationCache, image.getWidth(), image.getHeight(), centre,
                          [&] (int x, int y, int t, int, int)
    {
        compositePixelOverFloatOpacity (pixelops::pixelAt (image, x, y), colour, (float) t * opacity / 255.0f);
    });
}
