/*
 * Implements the lighten, darken, normal, dodge, burn, reflect and multiply blends declared in
 * BlendModes.h, with their mask and colour forms. Each public function chooses a loop image and
 * passes a per-pixel lambda to blendImages, blendMasks, blendImageWithMask or forEachPixel. The
 * lambda builds a result word with perChannel and either returns it directly or lands it with
 * mixPixelWord. mixOverDestinationByB holds the landing that several modes share. The colour-burn
 * lookup table is the only state kept between calls; it is built lazily.
 */
#include "BlendModes.h"
#include "BlendRules.h"

#include <mutex>

using namespace blendrules;

namespace
{
    /** (A.c, B.c) -> colour rule, alpha A.A, mixed over the destination by B.A / 255: the
        landing that most of this family shares. */
    template <typename Rule>
    void mixOverDestinationByB (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                                PixelBounds bounds, Rule&& rule)
    {
        blendImages (destination, a, b, bounds, [&] (uint32_t d, uint32_t pa, uint32_t pb)
        {
            // The result takes A's alpha, and the weight is B's alpha byte, so a fully transparent
            // B pixel leaves the destination as it was.
            return mixPixelWord (d, perChannel (pa, pb, channelOf (pa, 0), rule), byteWeight (channelOf (pb, 0)));
        });
    }

    /** original * (1 - f) + v * (1 - (1 - f)), truncated: the mix of multiplyByMaskRgba. */
    int mixTowards (int original, int v, float f) noexcept
    {
        return truncClamp255 ((float) original * (1.0f - f) + (float) v * (1.0f - (1.0f - f)));
    }
}

//==============================================================================
void lightenBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, float f)
{
    blendImages (destination, a, b, loopOver (destination), [&] (uint32_t d, uint32_t pa, uint32_t pb)
    {
        // The result keeps the destination's own alpha; only R, G and B come from the rule.
        const uint32_t result = perChannel (pa, pb, channelOf (d, 0), [&] (int ca, int cb)
        {
            // With f = 0.5 and cb = 200, scaled = 100, so a ca of 80 becomes 100.
            const int scaled = truncClamp255 ((float) cb * f);
            return ca > scaled ? ca : scaled;
        });
        return mixPixelWord (d, result, byteWeight (channelOf (pb, 0)));
    });
}

void lightenMaskInto (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b, float f)
{
    blendMasks (destination, a, b, wholeImage (destination.width, destination.height), [&] (int old, int va, int vb)
    {
        const int scaled = truncClamp255 ((float) vb * f);
        const int v = va > scaled ? va : scaled;
        // d runs 0..256 rather than 0..255, so vb = 255 gives d = 256 and the result is exactly v,
        // while vb = 0 keeps old; vb = 128 gives d = 128.
        const int d = (int) ((float) vb / 255.0f * 256.0f);
        // Adding 127 before the shift rounds the 8-bit fixed-point mix to the nearest value.
        return (v * d + (256 - d) * old + 127) >> 8;
    });
}

void darkenBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    blendImages (destination, a, b, loopOver (a), [] (uint32_t d, uint32_t pa, uint32_t pb)
    {
        // No mix here: the min of the colours replaces the destination pixel, keeping only the
        // destination's alpha.
        return perChannel (pa, pb, channelOf (d, 0), [] (int ca, int cb) { return ca < cb ? ca : cb; });
    });
}

void normalBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    blendImages (destination, a, b, loopOver (a), [] (uint32_t d, uint32_t pa, uint32_t pb)
    {
        const int aa = channelOf (pa, 0), ba = channelOf (pb, 0);
        // A over B: B's colour counts only where A leaves it visible.
        const float wb = (float) (ba * (255 - aa)) / 255.0f;
        const float u = wb + (float) aa;
        // Both alphas at 0 give u = 0, so returning early also avoids the division by u below.
        if (! (u > 0.0f))
            return d;
        const int alpha = truncClamp255 (u);
        const uint32_t result = perChannel (pa, pb, alpha, [&] (int ca, int cb)
        {
            // Example: aa = 128, ba = 255 gives wb = 127 and u = 255, so the result is about half
            // A and half B.
            return truncClamp255 (((float) cb * wb + (float) (ca * aa)) / u);
        });
        return mixPixelWord (d, result, byteWeight (alpha));
    });
}

void colorDodgeBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    mixOverDestinationByB (destination, a, b, loopOver (a), [] (int ca, int cb)
    {
        // The divisor is 256 - cb, which is at least 1, so it is never zero. Example: ca = 100, cb
        // = 128 gives 200; cb = 255 gives ca * 256, which is capped at 255.
        const int v = ca * 256 / (256 - cb);
        return v < 255 ? v : 255;
    });
}

void softBurnBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    // The old destination pixel is ignored, so the result is written directly with B's alpha.
    blendImages (destination, a, b, loopOver (b), [] (uint32_t, uint32_t pa, uint32_t pb)
    {
        return perChannel (pa, pb, channelOf (pb, 0), [] (int ca, int cb)
        {
            if (ca + cb < 256)
                return ca == 255 ? 255 : truncClamp255 ((float) (cb * 128) / (float) (255 - ca));
            // Here ca + cb >= 256, so cb is at least 1. Example: ca = 200, cb = 100 gives 255 +
            // (-7040 / 100) = 255 - 70 = 185.
            return clamp255 (255 + ((ca - 255) * 128) / cb);
        });
    });
}

void reflectBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    blendImages (destination, a, b, loopOver (b), [] (uint32_t, uint32_t pa, uint32_t pb)
    {
        return perChannel (pa, pb, channelOf (pb, 0), [] (int ca, int cb)
        {
            if (ca == 255)
                return 255;
            // Example: ca = 200, cb = 100 gives 10000 / 55 = 181; the ca = 255 case above keeps
            // the divisor non-zero.
            const int v = cb * cb / (255 - ca);
            return v < 255 ? v : 255;
        });
    });
}

const uint8_t* getColorBurnTable()
{
    static uint8_t table[256 * 256];
    static std::once_flag once;
    // call_once fills the static table exactly once, even if several threads ask for it at the
    // same time; later calls only return the pointer.
    std::call_once (once, []
    {
        for (int r = 0; r < 256; ++r)
            for (int i = 0; i < 256; ++i)
                table[r * 256 + i] = (uint8_t) clamp255 (255 - (256 * (255 - r)) / (i + 1));
    });
    return table;
}

void colorBurnBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, float f)
{
    const uint8_t* table = getColorBurnTable();
    blendImages (destination, a, b, loopOver (a), [&] (uint32_t d, uint32_t pa, uint32_t pb)
    {
        // Moves all four bytes of B towards opaque white by f, so f = 1 gives white with full
        // weight and f = 0 leaves B unchanged.
        const uint32_t faded = mixPixelWord (pb, kOpaqueWhite, f);
        const uint32_t result = perChannel (pa, faded, channelOf (pa, 0), [&] (int ca, int cb)
        {
            // The row is A's value and the column is the faded B value, matching the table's
            // layout.
            return (int) table[ca * 256 + cb];
        });
        return mixPixelWord (d, result, byteWeight (channelOf (faded, 0)));
    });
}

void linearBurnBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    mixOverDestinationByB (destination, a, b, loopOver (a), [] (int ca, int cb)
    {
        // Example: ca = 200, cb = 100 gives 45; any pair summing to 255 or less gives 0.
        const int v = cb + ca - 255;
        return v > 0 ? v : 0;
    });
}

//==============================================================================
void multiplyBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                        const FloatRect* rect)
{
    // Shifting by 8 divides by 256 rather than 255, so 255 * 255 gives 254, not 255.
    mixOverDestinationByB (destination, a, b, loopOver (a, rect), [] (int ca, int cb) { return (cb * ca) >> 8; });
}

void multiplyColorMasked (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                          uint32_t colour)
{
    blendImageWithMask (destination, a, mask, loopOver (a), [&] (uint32_t d, uint32_t pa, int m)
    {
        const uint32_t result = perChannel (pa, colour, channelOf (pa, 0), mul255r);
        // The mix weight is the colour's alpha scaled by the mask byte, so a mask of 0 leaves the
        // destination pixel unchanged.
        return mixPixelWord (d, result, byteWeight (mul255r (channelOf (colour, 0), m)));
    });
}

void multiplyMasksInto (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    blendMasks (destination, a, b, wholeImage (a.width, a.height), [] (int, int va, int vb) { return (vb * va) >> 8; });
}

void multiplyByMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                         float f)
{
    blendImageWithMask (destination, a, mask, loopOver (a), [&] (uint32_t, uint32_t pa, int m)
    {
        // A is passed as both sources, and the rule ignores the second one, so every colour byte
        // is scaled by the mask alone.
        uint32_t result = perChannel (pa, pa, channelOf (pa, 0), [&] (int ca, int) { return mul255r (ca, m); });
        if (f != 1.0f)
        {
            for (int c = 0; c < 4; ++c)
                result = withChannel (result, c, mixTowards (channelOf (pa, c), channelOf (result, c), f));
        }
        return result;
    });
}

void multiplyByMaskRgbaOpacity (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                                const SxImageAlphaByte* secondMask, float opacity)
{
    forEachPixel (destination, loopOver (a), [&] (uint8_t* out, int x, int y)
    {
        const int w = secondMask != nullptr ? maskByteOrZero (*secondMask, x, y) : 255;
        // Returning without storing leaves the destination pixel exactly as it was.
        if (w == 0)
            return;
        const uint32_t pa = readOrZero (a, x, y);
        const int m = maskByteOrZero (mask, x, y);
        // When neither the opacity nor the second mask weakens the result, the float mix is
        // skipped and the rounded masked value is stored.
        const bool mixed = opacity != 1.0f || w != 255;
        // e is the share of the unmasked colour: w = 255 with opacity 0.5 gives e = 0.5, so ca =
        // 200 with mask 0 becomes 100.
        const float e = 1.0f - (float) w / 255.0f * opacity;
        storePixel (out, perChannel (pa, pa, channelOf (pa, 0), [&] (int ca, int)
        {
            const int v = mul255r (ca, m);
            return mixed ? truncClamp255 ((float) ca * e + (float) v * (1.0f - e)) : v;
        }));
    });
}

void multiplyInPlaceMasked (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                            float f)
{
    blendImageWithMask (destination, a, mask, loopOver (destination), [&] (uint32_t old, uint32_t pa, int m)
    {
        if (m == 0)
            return old;
        const uint32_t multiplied = perChannel (pa, old, channelOf (old, 0), mul255r);
        // Example: A.A = 255, m = 255, f = 1 gives ((65025 >> 8) & 255) = 254, so t = 1/255 and
        // the multiplied colour almost fully wins.
        const float t = 1.0f - (float) (((channelOf (pa, 0) * m) >> 8) & 255) / 255.0f * f;
        // The mix weights old by t and multiplied by 1 - t. It mixes all four bytes, so the old
        // alpha is put back afterwards.
        return withAlpha (mixPixelWord (multiplied, old, t), channelOf (old, 0));
    });
}
