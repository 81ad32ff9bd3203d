/*
 * Implements the HSL, screen, overlay and soft-light modes declared in BlendModes.h, plus their
 * mask and colour forms. The HSL modes convert both source pixels to HSL words, take bytes from
 * each, and convert the mix back to RGB. The overlay modes that accept a B of another size read it
 * through ResampledReader and composite the result onto the pixel already in the destination. The
 * other modes hand a per-pixel lambda to blendImages, blendMasks or blendImageWithMask.
 */
#include "BlendModes.h"
#include "BlendRules.h"
#include "PixelColor.h"

using namespace blendrules;

namespace
{
    uint32_t toHsl (uint32_t pixel) noexcept
    {
        uint8_t bytes[4];
        // The converter works on a four-byte array in place, so the word is unpacked, converted
        // and packed again.
        storePixel (bytes, pixel);
        rgbToHsl255 (bytes);
        return loadPixel (bytes);
    }

    /** H from hueFrom, L from lightFrom, S from saturationFrom (HSL words), back to RGB. */
    uint32_t assembleHsl (uint32_t hueFrom, uint32_t lightFrom, uint32_t saturationFrom, int alpha) noexcept
    {
        // Byte 0 holds the alpha. Bytes 1, 2 and 3 of the HSL words carry H, L and S, and each is
        // taken from the pixel named for it.
        uint8_t bytes[4] = { (uint8_t) alpha, (uint8_t) channelOf (hueFrom, 1),
                             (uint8_t) channelOf (lightFrom, 2), (uint8_t) channelOf (saturationFrom, 3) };
        hslToRgb255 (bytes);
        return loadPixel (bytes);
    }

    int screenChannel (int a, int b) noexcept
    {
        // Example: a = b = 100 gives 255 - 24025 / 255 = 160.8, truncated to 160.
        return truncClamp255 (255.0f - (float) ((255 - b) * (255 - a)) / 255.0f);
    }

    /** B's pixel for A's position, reading a B of another size at the scaled position. */
    struct ResampledReader
    {
        // The ratios divide by A's size; overlayResampled returns early for an empty A before
        // building a reader, so the division never sees zero.
        ResampledReader (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
            : image (b),
              sameSize (a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight()),
              ratioX ((float) b.getWidth() / (float) a.getWidth()),
              ratioY ((float) b.getHeight() / (float) a.getHeight())
        {}

        uint32_t read (int x, int y) const noexcept
        {
            if (sameSize)
                return readOrZero (image, x, y);
            // Example: A 100 wide, B 50 wide gives ratioX = 0.5, so A's column 99 reads B's column
            // 49.
            return readOrZero (image, (int) ((float) x * ratioX), (int) ((float) y * ratioY));
        }

        // The reader keeps only a reference, so B must outlive it; here it lives on the stack
        // inside a single call.
        const SxImageRgbaBytes& image;
        bool sameSize;
        float ratioX, ratioY;
    };

    template <typename AlphaRule>
    void overlayResampled (SxImageRgbaBytes& d, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                           const FloatRect* rect, AlphaRule&& alphaOf)
    {
        if (a.getWidth() < 1 || a.getHeight() < 1)
            return;
        const ResampledReader reader (a, b);
        forEachPixel (d, loopOver (a, rect), [&] (uint8_t* out, int x, int y)
        {
            const uint32_t pa = readOrZero (a, x, y);
            const uint32_t pb = reader.read (x, y);
            const uint32_t result = perChannel (pa, pb, alphaOf (pa, pb), overlayChannel);
            // Reads the pixel already in the destination and composites the overlay over it,
            // instead of replacing it.
            storePixel (out, compositeWord (loadPixel (out), result));
        });
    }

    int productAlpha (uint32_t pa, uint32_t pb) noexcept
    {
        // Example: both alphas 128 gives 16384 / 255 = 64.25, truncated to 64.
        return truncClamp255 ((double) (channelOf (pb, 0) * channelOf (pa, 0)) / 255.0);
    }
}

//==============================================================================
void hslColorBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    blendImages (destination, a, b, loopOver (a), [] (uint32_t, uint32_t pa, uint32_t pb)
    {
        const uint32_t ha = toHsl (pa), hb = toHsl (pb);
        // The components are the same as in hslLuminosityBlendRgba; this mode differs only in
        // taking B's alpha and in mixing over B's pixel with A's alpha.
        const uint32_t result = assembleHsl (ha, hb, ha, channelOf (pb, 0));
        // The mix is over B's unconverted pixel, so the destination's old contents play no part.
        return mixPixelWord (pb, result, byteWeight (channelOf (pa, 0)));
    });
}

void hslLuminosityBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    blendImages (destination, a, b, loopOver (a), [] (uint32_t d, uint32_t pa, uint32_t pb)
    {
        const uint32_t ha = toHsl (pa), hb = toHsl (pb);
        const uint32_t result = assembleHsl (ha, hb, ha, channelOf (pa, 0));
        return mixPixelWord (d, result, byteWeight (channelOf (pb, 0)));
    });
}

void hslHueBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    blendImages (destination, a, b, loopOver (a), [] (uint32_t d, uint32_t pa, uint32_t pb)
    {
        const uint32_t ha = toHsl (pa), hb = toHsl (pb);
        const uint32_t result = assembleHsl (ha, hb, hb, channelOf (pa, 0));
        return mixPixelWord (d, result, byteWeight (channelOf (pb, 0)));
    });
}

//==============================================================================
void screenBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    blendImages (destination, a, b, loopOver (a), [] (uint32_t d, uint32_t pa, uint32_t pb)
    {
        const int alpha = channelOf (pb, 0);
        return mixPixelWord (d, perChannel (pa, pb, alpha, screenChannel), byteWeight (alpha));
    });
}

void screenColorRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, uint32_t colour)
{
    const int alpha = channelOf (colour, 0);
    // A is passed for both sources, and the second word is ignored; the fixed colour stands in for
    // B.
    blendImages (destination, a, a, loopOver (a), [&] (uint32_t d, uint32_t pa, uint32_t)
    {
        return mixPixelWord (d, perChannel (pa, colour, alpha, screenChannel), byteWeight (alpha));
    });
}

void screenMasksInto (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    blendMasks (destination, a, b, loopOver (a), [] (int, int va, int vb) { return screenChannel (va, vb); });
}

void overlayOverRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                      float opacity)
{
    blendImages (destination, a, b, loopOver (a), [&] (uint32_t d, uint32_t pa, uint32_t pb)
    {
        const int alpha = truncClamp255 ((float) channelOf (pb, 0) * opacity);
        // B and A are swapped here, so B's channel is the tested value of the overlay.
        return compositeWord (d, perChannel (pb, pa, alpha, overlayChannel));
    });
}

void overlayMasksInto (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    // b is the tested value, matching overlayOverRgba's order.
    blendMasks (destination, a, b, loopOver (a), [] (int, int va, int vb) { return overlayChannel (vb, va); });
}

void overlayColors (uint8_t* pixel, uint32_t colour1, uint32_t colour2) noexcept
{
    // Example: two colours with alpha 128 give alpha 64, which is then composited onto the single
    // pixel.
    const int alpha = truncClamp255 ((double) (channelOf (colour1, 0) * channelOf (colour2, 0)) / 255.0);
    compositePixelOver (pixel, perChannel (colour1, colour2, alpha, overlayChannel));
}

void overlayBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                       const FloatRect* rect)
{
    overlayResampled (destination, a, b, rect, productAlpha);
}

void overlayBlendRgbaOpacity (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                              float opacity, const FloatRect* rect)
{
    overlayResampled (destination, a, b, rect, [&] (uint32_t pa, uint32_t pb)
    {
        // The alpha is truncated twice, once in productAlpha and again after scaling by the
        // opacity.
        return truncClamp255 ((float) productAlpha (pa, pb) * opacity);
    });
}

void overlayBlendRgbaMasked (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                             const SxImageAlphaByte& mask, const FloatRect* rect)
{
    forEachPixel (destination, loopOver (a, rect), [&] (uint8_t* out, int x, int y)
    {
        // B is read at A's own position, without the resampling of overlayBlendRgba.
        const uint32_t pa = readOrZero (a, x, y), pb = readOrZero (b, x, y);
        // Both alphas and the mask byte are multiplied with rounding, so a mask of 0 gives alpha
        // 0.
        const int alpha = mul255r (mul255r (channelOf (pb, 0), channelOf (pa, 0)), maskByteOrZero (mask, x, y));
        storePixel (out, compositeWord (loadPixel (out), perChannel (pa, pb, alpha, overlayChannel)));
    });
}

void overlayColorMasked (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                         uint32_t colour, const FloatRect* rect)
{
    blendImageWithMask (destination, a, mask, loopOver (a, rect), [&] (uint32_t d, uint32_t pa, int m)
    {
        const int alpha = truncClamp255 ((double) mul255r (channelOf (colour, 0), m) * channelOf (pa, 0) / 255.0);
        return compositeWord (d, perChannel (pa, colour, alpha, overlayChannel));
    });
}

void overlayMaskQuick (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b,
                       const FloatRect* rect)
{
    blendMasks (destination, a, b, loopOver (a, rect), [] (int, int va, int vb) { return overlayChannelQuick (va, vb); });
}

void overlayByLevelDistanceRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                                 float f, int level)
{
    blendImages (destination, a, b, loopOver (destination), [&] (uint32_t d, uint32_t pa, uint32_t pb)
    {
        const int grey = (channelOf (pb, 1) + channelOf (pb, 2) + channelOf (pb, 3)) / 3;
        // Example: grey 200 at level 128 gives distance 72; with both alphas 255 and f = 1 the
        // alpha becomes 72.
        const int distance = grey > level ? grey - level : level - grey;
        const float alpha = (float) distance / 255.0f * (float) (channelOf (pb, 0) * channelOf (pa, 0)) * f / 255.0f;
        return compositeWord (d, perChannel (pa, pb, truncClamp255 (alpha), overlayChannelQuick));
    });
}

void softLightBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                         const FloatRect* rect)
{
    blendImages (destination, a, b, loopOver (a, rect), [] (uint32_t, uint32_t pa, uint32_t pb)
    {
        const uint32_t result = perChannel (pa, pb, channelOf (pa, 0), softLightChannel);
        // The mix is over A's pixel, not the destination's, so the old destination contents are
        // never read.
        return mixPixelWord (pa, result, byteWeight (channelOf (pb, 0)));
    });
}
