// The compositing family: over, with opacity, through masks, and colours through masks.
#include "PixelOps.h"
#include "PixelOpsInternal.h"

#include <algorithm>

using namespace pixelops;

namespace
{
    /** The word with its alpha byte replaced. */
    inline uint32_t withAlpha (uint32_t word, int alpha) noexcept { return (word & 0xFFFFFF00u) | (uint32_t) alpha; }

    /** The opacity byte of a 0..1 factor: int(x * 255) taken as a byte. */
    inline uint8_t opacityByte (float x) noexcept { return (uint8_t) truncToInt (x * 255.0f); }

    /** Rule M over a rectangle with the weight weightOf (source alpha, mask byte). */
    template <typename Weight>
    void compositeThroughMaskRange (SxImageRgbaBytes& image, const SxImageRgbaBytes& source,
                                    const SxImageAlphaByte& mask, const PixelRange& r, Weight weightOf) noexcept
    {
        // Nothing happens without source pixels or mask bytes; the destination is tested in
        // forEachInRange.
        if (! source.hasPixels() || mask.data == nullptr)
            return;
        // Only the two images read here, source and mask, narrow the range; all three share the
        // destination's coordinates.
        const PixelRange readable = readableIn (readableIn (r, source.getWidth(), source.getHeight()), mask.width, mask.height);
        forEachInRange (image, readable, [&] (uint8_t* d, int x, int y) {
            const uint32_t s = loadPixel (pixelAt (source, x, y));
            // The source's low byte is its alpha; weightOf combines it with the mask byte at the
            // same position into an effective alpha on a 0..255 scale.
            compositePixelThroughWeight (d, s, weightOf ((int) (s & 0xFF), (int) *byteAt (mask, x, y)));
        });
    }

    PixelRange wholeImage (const SxImageRgbaBytes& image) noexcept { return rangeOf (nullptr, image.getWidth(), image.getHeight()); }
}

//==============================================================================
void compositePixelOverWithOpacity (uint8_t* dst, uint32_t src, uint8_t opacity) noexcept
{
    // compositePixelOver with the scaled alpha is rule O step for step: it leaves the
    // destination for 0, stores the word for 255 and blends with one reciprocal otherwise.
    compositePixelOver (dst, withAlpha (src, mulDiv255Round ((int) (src & 0xFF) * opacity)));
}

// Byte 0 of dst is its alpha and bytes 1..3 pair with source bits 8, 16 and 24; w is a double so
// scaled weights keep their fraction.
void compositePixelThroughWeight (uint8_t* dst, uint32_t src, double w) noexcept
{
    // Returning here also keeps A above zero for the division below.
    if (w <= 0.0)
        return;
    const double da = dst[0];
    // For da = 0 and w = 128, A = 128; an opaque destination keeps A = 255.
    const double A = da + (255.0 - da) * w / 255.0;
    for (int c = 1; c < 4; ++c)
    {
        const double sc = (double) ((src >> (8 * c)) & 0xFF);
        // Rounded alpha-weighted mean: with da = 0 the weight A - w is 0 and the source colour is
        // stored as is; with da = 255, w = 51 it is (51 * sc + 204 * dc) / 255.
        dst[c] = (uint8_t) (int) ((w * sc + (double) dst[c] * (A - w)) / A + 0.5);
    }
    // The alpha is truncated, not rounded.
    dst[0] = (uint8_t) (int) A;
}

void compositeOver (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, const FloatRect* rect) noexcept
{
    if (! source.hasPixels())
        return;
    // A null rect means the whole destination; only the source's size narrows the range.
    const PixelRange r = readableIn (rangeOf (rect, image.getWidth(), image.getHeight()), source.getWidth(), source.getHeight());
    forEachInRange (image, r, [&source] (uint8_t* d, int x, int y) { compositePixelOver (d, loadPixel (pixelAt (source, x, y))); });
}

void compositeOverWithOpacity (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, float x) noexcept
{
    // Different sizes leave the image unchanged; the rectangle 0..width-1, 0..height-1 becomes the
    // whole image again through rangeOf.
    if (sameSize (image, source))
        compositeOverWithOpacityInRect (image, source, x, { 0, 0, (float) image.getWidth() - 1, (float) image.getHeight() - 1 });
}

void compositeOverWithOpacityInRect (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, float x,
                                     const FloatRect& rect) noexcept
{
    if (! source.hasPixels())
        return;
    // Converted once for all pixels: 0.5 gives int(127.5) = 127.
    const uint8_t o = opacityByte (x);
    forEachInRange (image, readableIn (rangeOf (&rect, image.getWidth(), image.getHeight()), source.getWidth(), source.getHeight()),
                    [&source, o] (uint8_t* d, int px, int py) { compositePixelOverWithOpacity (d, loadPixel (pixelAt (source, px, py)), o); });
}

void compositeOverThroughMask (SxImageRgbaBytes& image, const SxImageRgbaBytes& source,
                               const SxImageAlphaByte& mask) noexcept
{
    // Integer division: source alpha 100 through mask 128 gives 12800 / 255 = 50.
    if (sameSize (image, source) && sameSize (image, mask))
        compositeThroughMaskRange (image, source, mask, wholeImage (image), [] (int sa, int m) { return (double) (sa * m / 255); });
}

void compositeOverThroughMaskInRect (SxImageRgbaBytes& image, const SxImageRgbaBytes& source,
                                     const SxImageAlphaByte& mask, const FloatRect& rect) noexcept
{
    // No size check here: the helper clips the rectangle to the source and the mask.
    compositeThroughMaskRange (image, source, mask, rangeOf (&rect, image.getWidth(), image.getHeight()),
                               [] (int sa, int m) { return (double) (sa * m / 255); });
}

void compositeOverThroughInverseMaskInRect (SxImageRgbaBytes& image, const SxImageRgbaBytes& source,
                                            const SxImageAlphaByte& mask, const FloatRect& rect) noexcept
{
    // Mask 0 lets the full source alpha through; mask 255 gives weight 0 and leaves the pixel as
    // it was.
    compositeThroughMaskRange (image, source, mask, rangeOf (&rect, image.getWidth(), image.getHeight()),
                               [] (int sa, int m) { return (double) ((255 - m) * sa / 255); });
}

void compositeOverThroughScaledMask (SxImageRgbaBytes& image, const SxImageRgbaBytes& source,
                                     const SxImageAlphaByte& mask, float factor) noexcept
{
    if (! (sameSize (image, source) && sameSize (image, mask)))
        return;
    // Mask 128, factor 2 and source alpha 255 give 256, capped at 255.
    compositeThroughMaskRange (image, source, mask, wholeImage (image), [factor] (int sa, int m) {
        // Above 255 the new alpha int(A) would no longer fit its byte.
        return (double) std::min (255, truncToInt ((float) m * factor * (float) sa / 255.0f));
    });
}

//==============================================================================
void compositeColourThroughMask (SxImageRgbaBytes& image, uint32_t colour, const SxImageAlphaByte& mask,
                                 const FloatRect* rect) noexcept
{
    if (mask.data == nullptr)
        return;
    // The colour's alpha scales each mask byte: colour alpha 128 and mask 128 give int(128 / 255 *
    // 128) = 64.
    const float scale = (float) (colour & 0xFF) / 255.0f;
    const PixelRange r = readableIn (rangeOf (rect, image.getWidth(), image.getHeight()), mask.width, mask.height);
    forEachInRange (image, r, [&] (uint8_t* d, int x, int y) {
        compositePixelOver (d, withAlpha (colour, truncToInt (scale * (float) *byteAt (mask, x, y))));
    });
}

void compositeColourThroughMaskAt (SxImageRgbaBytes& image, uint32_t colour, const SxImageAlphaByte& mask,
                                   int offsetX, int offsetY, const FloatRect* rect) noexcept
{
    if (mask.data == nullptr || ! image.hasPixels())
        return;
    // The range is in mask coordinates; mask pixel (i, j) lands on image pixel (i + offsetX, j +
    // offsetY).
    PixelRange r = rangeOf (rect, image.getWidth(), image.getHeight());

    // Positions that miss the image or the mask are skipped: narrow the mask range once.
    r.x0 = std::max ({ r.x0, 0, -offsetX });
    r.y0 = std::max ({ r.y0, 0, -offsetY });
    // With offsetX = 10 on a 100-wide image the columns stop at mask column 89; with offsetX = -3
    // they start at 3, which lands on image column 0.
    r.x1 = std::min ({ r.x1, mask.width - 1, image.getWidth() - 1 - offsetX });
    r.y1 = std::min ({ r.y1, mask.height - 1, image.getHeight() - 1 - offsetY });

    const float scale = (float) (colour & 0xFF) / 255.0f;
    // A range emptied by the narrowing runs no rows.
    for (int j = r.y0; j <= r.y1; ++j)
    {
        uint8_t* d = pixelAt (image, 0, j + offsetY);
        const uint8_t* m = byteAt (mask, 0, j);
        for (int i = r.x0; i <= r.x1; ++i)
            compositePixelOver (d + (size_t) (i + offsetX) * 4u, withAlpha (colour, truncToInt (scale * (float) m[i])));
    }
}

void compositeColourThroughInverseMask (SxImageRgbaBytes& image, uint32_t colour,
                                        const SxImageAlphaByte& mask) noexcept
{
    // Mask bytes are walked in step with the pixels, so the sizes must match exactly.
    if (! sameSize (image, mask))
        return;
    const float scale = (float) (colour & 0xFF) / 255.0f;
    const uint8_t* m = mask.data;
    // m moves one byte per pixel in forEachPixel's row order, matching the mask's width-bytes
    // rows; mask 255 gives alpha 0.
    forEachPixel (image, [&] (uint8_t* d) { compositePixelOver (d, withAlpha (colour, truncToInt (scale * (float) (255 - *m++)))); });
}
