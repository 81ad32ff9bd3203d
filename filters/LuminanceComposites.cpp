/*
 * Implements the luminance-keyed composites. The per-pixel functions start from a copy of p, apply
 * overlays, HLS lightness changes or brightness/contrast, and pull the result back towards p by
 * weights taken from the level byte. The image composites all run through compositeImages, which
 * hands each rule the destination pixel, the base and blend words (transparent black outside their
 * images) and a mask byte. The five dodge/burn variants share dodgeBurn, which is set by a
 * DodgeBurnMix mode, a grey flag and a strength. Both multiply forms share multiplyInto.
 */
#include "LuminanceComposites.h"

#include "BlendRules.h"
#include "PixelColor.h"

#include <algorithm>

using namespace blendrules;

namespace
{
    // Copies all four bytes, alpha in byte 0 included; callers use it to seed an output from p
    // before changing it.
    void copyPixel (uint8_t* out, const uint8_t* p) noexcept { std::copy (p, p + 4, out); }

    /** out moved towards p by t (lerpPixel). */
    void towards (uint8_t* out, const uint8_t* p, float t) noexcept { lerpPixel (out, loadPixel (p), t); }

    /** Lightness overlay and saturation factor on a pixel in HLS form. */
    void overlayLightness (uint8_t* hls, int g, float saturation) noexcept
    {
        // After rgbToHsl255, byte 2 holds lightness and byte 3 saturation. The lightness is
        // overlaid with g (100 by 200 gives 156). The saturation is scaled, then truncated to
        // 0..255, so a factor of 1 leaves it unchanged.
        hls[2] = (uint8_t) overlayByValue (hls[2], g);
        hls[3] = (uint8_t) truncClamp255 ((float) hls[3] * saturation);
    }

    void overlayGreyOnto (uint8_t* out, const uint8_t* colour, int g) noexcept
    {
        overlayColorWithGray (out, loadPixel (colour), (uint8_t) g);
    }

    /** The loop of the image composites: rule (destination pixel, base word, blend word,
        mask byte) for every pixel of the bounds (limited to the destination). */
    template <typename Rule>
    void compositeImages (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                          const SxImageAlphaByte* mask, PixelBounds bounds, Rule&& rule)
    {
        forEachPixel (destination, bounds, [&] (uint8_t* d, int x, int y)
        {
            // A null mask gives mask byte 0 to every pixel; only softLightenComposite passes null,
            // and its rule ignores the byte.
            rule (d, readOrZero (base, x, y), readOrZero (blend, x, y), mask != nullptr ? maskByteOrZero (*mask, x, y) : 0);
        });
    }

    // byChannel uses dodgeBurnMix per channel; byLightness does the same mix and then replaces its
    // lightness; burnOnly and dodgeOnly take one side alone.
    enum class DodgeBurnMix { byChannel, byLightness, burnOnly, dodgeOnly };

    void dodgeBurn (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                    const SxImageAlphaByte& mask, bool grey, DodgeBurnMix mix, float strength) noexcept
    {
        compositeImages (destination, base, blend, &mask, wholeImage (base.getWidth(), base.getHeight()),
                         [&] (uint8_t* d, uint32_t baseWord, uint32_t blendWord, uint8_t m)
        {
            // dodge and burn start cleared because colorDodgePixel and softBurnPixel only move the
            // buffer towards their result by blend alpha / 255, so that move needs a defined
            // start.
            uint8_t l[4], b[4], dodge[4] = {}, burn[4] = {};
            storePixel (l, blendWord);
            storePixel (b, baseWord);
            // Grey averages R, G and B with integer division (10, 20 and 31 give 20); alpha is
            // left alone.
            if (grey)
                l[1] = l[2] = l[3] = (uint8_t) ((l[1] + l[2] + l[3]) / 3);
            // Each helper runs only for the modes that read its buffer; byChannel computes neither
            // here, since dodgeBurnMix makes its own.
            if (mix == DodgeBurnMix::dodgeOnly || mix == DodgeBurnMix::byLightness)
                colorDodgePixel (dodge, b, l);
            if (mix == DodgeBurnMix::burnOnly || mix == DodgeBurnMix::byLightness)
                softBurnPixel (burn, b, l);

            uint8_t mixed[4];
            if (mix == DodgeBurnMix::burnOnly)
                copyPixel (mixed, burn);
            else if (mix == DodgeBurnMix::dodgeOnly)
                copyPixel (mixed, dodge);
            else
            {
                // For both mixed modes each channel is first weighted by the blend's channel: 255
                // gives the pure dodge, 0 the pure burn.
                storePixel (mixed, dodgeBurnMix (b, l));
                if (mix == DodgeBurnMix::byLightness)
                {
                    uint8_t lhls[4];
                    copyPixel (lhls, l);
                    rgbToHsl255 (mixed);
                    rgbToHsl255 (lhls);
                    // Both pixels are now HLS, so byte 2 is lightness. The mix's lightness becomes
                    // burn and dodge byte 2 weighted by the blend's lightness: a blend lightness
                    // of 0.25 keeps three quarters of burn and a quarter of dodge.
                    const float lightness = (float) lhls[2] / 255.0f;
                    mixed[2] = (uint8_t) truncClamp255 ((1.0f - lightness) * (float) burn[2] + (float) dodge[2] * lightness);
                    hslToRgb255 (mixed);
                }
            }

            // The destination's alpha is read before the move, so mask and strength scale the
            // original alpha (mask 255, strength 0.5 and alpha 200 give 100); the move itself
            // follows the blend's alpha.
            const int a = d[0];
            towards (d, mixed, (float) l[0] / 255.0f);
            d[0] = (uint8_t) truncClamp255 ((float) m / 255.0f * strength * (float) a);
            // The result is composited with the base word by compositeWord and stored back into
            // the destination pixel.
            storePixel (d, compositeWord (baseWord, loadPixel (d)));
        });
    }

    void multiplyInto (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                       const SxImageAlphaByte& mask, float amount, const FloatRect* clip, bool squared) noexcept
    {
        compositeImages (destination, base, blend, &mask, boundsInImage (clip, base.getWidth(), base.getHeight()),
                         [&] (uint8_t* d, uint32_t b, uint32_t l, uint8_t m)
        {
            // The mixed pixel keeps the base's alpha. R, G and B are products scaled by >> 8, so
            // 255 x 255 gives 254, never 255. Blend 200 and base 100 give 78, which squares to 23.
            uint32_t mixed = withAlpha (0, channelOf (b, 0));
            for (int c = 1; c < 4; ++c)
            {
                int v = (channelOf (l, c) * channelOf (b, c)) >> 8;
                if (squared)
                    v = (v * v) >> 8;
                mixed = withChannel (mixed, c, v);
            }
            // The move weight peaks at 255 x amount x 255 / 65535, about 0.992 with amount 1, so
            // even full blend alpha and mask leave a trace of the destination.
            lerpPixel (d, mixed, (float) channelOf (l, 0) * amount * (float) m / 65535.0f);
        });
    }
}

//==============================================================================
int overlayByValue (int v, int g) noexcept
{
    // 0.0078125 is 1 / 128. For v 100 and g 200 this gives 156. For v 200 and g 100 it gives 255 -
    // 55 x 155 / 128, truncated to 188.
    if (v < 128)
        return truncClamp255 ((float) (v * g) * 0.0078125f);
    return truncClamp255 (255.0f - (float) ((255 - v) * (255 - g)) * 0.0078125f);
}

float highlightGuard (int level) noexcept
{
    // Level 133 is l 0.52, which gives 1 - 0.07 / 0.15, about 0.52.
    const float l = (float) level / 255.0f;
    if (l < 0.45f)
        return 1.0f;
    if (l < 0.6f)
        return 1.0f - (l - 0.45f) / 0.15f;
    return 0.0f;
}

uint8_t* shadowOverlayPixel (uint8_t* out, const uint8_t* p, const uint8_t* value, const uint8_t* level, float opacity) noexcept
{
    copyPixel (out, p);
    const float l = (float) *level / 255.0f;
    const float c = highlightGuard (*level);
    // Below 0.45 the grey overlay is applied in full. Between 0.45 and 0.6 it is pulled back
    // towards p by 1 - c. Above that, out is still p at this point.
    if (l < 0.45f)
        overlayGreyOnto (out, p, *value);
    else if (l < 0.6f && c > 0.0f)
    {
        overlayGreyOnto (out, p, *value);
        towards (out, p, 1.0f - c);
    }
    // A second overlay is laid on the first's result and then moved back by 1 - c / 2. At c 1 the
    // move goes halfway back. At c 0 its weight is 1, so highlights return to p.
    uint8_t current[4];
    copyPixel (current, out);
    overlayGreyOnto (out, current, *value);
    towards (out, p, 1.0f - c * 0.5f);
    // Opacity 1 or more skips this step; opacity 0.25 moves three quarters of the way back towards
    // p.
    if (opacity < 1.0f)
        towards (out, p, 1.0f - opacity);
    return out;
}

uint8_t* shadowLiftPixel (uint8_t* out, const uint8_t* p, const uint8_t* value, const uint8_t* level,
                          float opacity, float saturation) noexcept
{
    copyPixel (out, p);
    const float c = highlightGuard (*level);
    // The lightness overlay and the saturation factor are applied twice, so a saturation of 1.2
    // ends near 1.44 before truncation. Only when the guard is below 1 is the first pass pulled
    // back by 1 - c, which is done in RGB, then the pixel is converted to HLS again for the second
    // pass.
    rgbToHsl255 (out);
    overlayLightness (out, *value, saturation);
    if (c < 1.0f)
    {
        hslToRgb255 (out);
        towards (out, p, 1.0f - c);
        rgbToHsl255 (out);
    }
    overlayLightness (out, *value, saturation);
    hslToRgb255 (out);
    // As in shadowOverlayPixel, the final move by 1 - c / 2 returns highlights (c 0) fully to p.
    towards (out, p, 1.0f - c * 0.5f);
    if (opacity < 1.0f)
        towards (out, p, 1.0f - opacity);
    return out;
}

uint8_t* highlightCompressPixel (uint8_t* out, const uint8_t* p, const uint8_t* value, const uint8_t* level,
                                 float opacity, float saturation) noexcept
{
    copyPixel (out, p);
    // y is p's mean of R, G and B in 0..1. It stays fixed across both passes, so darker pixels get
    // less highlight compression.
    const float y = (float) (p[1] + p[2] + p[3]) / 765.0f;
    const float l = (float) *level / 255.0f;
    // Level 255 with y 0.5 gives w 0.5, so each pass keeps half of its change. Levels below 128
    // give w 0, so each pass lands back on p.
    const float w = l < 0.5f ? 0.0f : (l - 0.5f) * 2.0f * y;
    for (int pass = 0; pass < 2; ++pass)
    {
        rgbToHsl255 (out);
        overlayLightness (out, 255 - *value, saturation);
        hslToRgb255 (out);
        towards (out, p, 1.0f - w);
    }
    if (opacity < 1.0f)
        towards (out, p, 1.0f - opacity);
    return out;
}

uint8_t* extremesContrastPixel (uint8_t* out, const uint8_t* p, const uint8_t*, const uint8_t* level, float opacity) noexcept
{
    // The weight is 1 at levels 0 and 255 and 0 at the midtones, so only the extremes get the
    // fixed contrast change.
    const float w = extremesWeight ((float) *level / 255.0f);
    copyPixel (out, p);
    brightnessContrastPixel (out, -0.05f, 0.55f);
    towards (out, p, 1.0f - w);
    if (opacity < 1.0f)
        towards (out, p, 1.0f - opacity);
    return out;
}

float extremesWeight (float x) noexcept
{
    // t rises from 0 at x 0 to 1 at x 0.5 and falls back to 0 at 1; the weight is 1 minus the
    // smoothstep of t. For x 0.25, t is 0.5 and the weight is 1 - 2 x 0.25 = 0.5.
    const float t = x <= 0.5f ? 2.0f * x : 2.0f - 2.0f * x;
    return 1.0f - (3.0f - 2.0f * t) * t * t;
}

void colorDodgePixel (uint8_t* buffer, const uint8_t* base, const uint8_t* blend) noexcept
{
    uint32_t result = withAlpha (0, base[0]);
    for (int c = 1; c < 4; ++c)
    {
        // The divisor runs from 1 to 256, so it is never zero. Base 100 with blend 128 gives 25600
        // / 128 = 200. Blend 255 gives base x 256, which becomes 255 for any base above 0.
        const int v = base[c] * 256 / (256 - blend[c]);
        result = withChannel (result, c, v >= 256 ? 255 : v);
    }
    lerpPixel (buffer, result, (float) blend[0] / 255.0f);
}

void softBurnPixel (uint8_t* buffer, const uint8_t* base, const uint8_t* blend) noexcept
{
    uint32_t result = withAlpha (0, base[0]);
    for (int c = 1; c < 4; ++c)
        result = withChannel (result, c, truncClamp255 ((float) base[c] - (1.0f - (float) blend[c] / 255.0f) * (float) (255 - base[c])));
    lerpPixel (buffer, result, (float) blend[0] / 255.0f);
}

uint32_t dodgeBurnMix (const uint8_t* base, const uint8_t* blend) noexcept
{
    uint8_t dodge[4] = {}, burn[4] = {};
    colorDodgePixel (dodge, base, blend);
    softBurnPixel (burn, base, blend);
    // The base word supplies alpha; only R, G and B are replaced. Because dodge and burn start
    // cleared, a blend alpha below 255 already mixes them with zero before this weighting.
    uint32_t mixed = loadPixel (base);
    for (int c = 1; c < 4; ++c)
        mixed = withChannel (mixed, c, truncClamp255 ((1.0f - (float) blend[c] / 255.0f) * (float) burn[c]
                                                      + (float) dodge[c] * (float) blend[c] / 255.0f));
    return mixed;
}

//==============================================================================
void dodgeBurnComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                         const SxImageAlphaByte& mask) noexcept
{
    dodgeBurn (destination, base, blend, mask, false, DodgeBurnMix::byChannel, 1.0f);
}

void dodgeBurnGreyComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                             const SxImageAlphaByte& mask, float strength) noexcept
{
    dodgeBurn (destination, base, blend, mask, true, DodgeBurnMix::byChannel, strength);
}

void dodgeBurnLightnessComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                                  const SxImageRgbaBytes& blend, const SxImageAlphaByte& mask) noexcept
{
    dodgeBurn (destination, base, blend, mask, true, DodgeBurnMix::byLightness, 1.0f);
}

void burnGreyComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                        const SxImageAlphaByte& mask) noexcept
{
    dodgeBurn (destination, base, blend, mask, true, DodgeBurnMix::burnOnly, 1.0f);
}

void dodgeGreyComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                         const SxImageAlphaByte& mask) noexcept
{
    dodgeBurn (destination, base, blend, mask, true, DodgeBurnMix::dodgeOnly, 1.0f);
}

void overlayLumaComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                           const SxImageAlphaByte& mask, const FloatRect* clip) noexcept
{
    compositeImages (destination, base, blend, &mask, boundsInImage (clip, base.getWidth(), base.getHeight()),
                     [&] (uint8_t* d, uint32_t b, uint32_t l, uint8_t m)
    {
        // The weights sum to 1, so e stays in 0..255. The integer overlay below differs from
        // overlayByValue only in rounding: v 200 and e 100 give 255 - 8525 / 128 = 189 here,
        // against 188 there.
        const int e = (uint8_t) (int) (0.7f * (float) channelOf (l, 2) + 0.15f * (float) channelOf (l, 1)
                                       + 0.15f * (float) channelOf (l, 3));
        // The overlay's alpha is the product of both alphas divided by 255, so 255 and 128 give
        // 128.
        uint32_t overlay = withAlpha (0, channelOf (l, 0) * channelOf (b, 0) / 255);
        for (int c = 1; c < 4; ++c)
        {
            const int v = channelOf (b, c);
            overlay = withChannel (overlay, c, v < 128 ? (v * e) >> 7 : 255 - (255 - v) * (255 - e) / 128);
        }
        // The overlay is laid over the destination first and then moved back towards the base by 1
        // - mask / 255. Mask 0 moves all the way to the base word; mask 255 keeps the overlay
        // result.
        compositePixelOver (d, overlay);
        lerpPixel (d, b, 1.0f - (float) m / 255.0f);
    });
}

void multiplySquaredComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                               const SxImageAlphaByte& mask, float amount, const FloatRect* clip) noexcept
{
    multiplyInto (destination, base, blend, mask, amount, clip, true);
}

void multiplyComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                        const SxImageAlphaByte& mask, float amount, const FloatRect* clip) noexcept
{
    multiplyInto (destination, base, blend, mask, amount, clip, false);
}

void softLightenComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                           float amount) noexcept
{
    // Clamps to 0..255 without truncating, so s keeps its fraction when it feeds t.
    auto clampFloat = [] (float v) { return v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v); };
    compositeImages (destination, base, blend, nullptr, wholeImage (base.getWidth(), base.getHeight()),
                     [&] (uint8_t* d, uint32_t b, uint32_t l, uint8_t)
    {
        // lum is the base's mean brightness in 0..1; the factor 2 - lum (1 to 2) makes the lift
        // stronger on dark pixels.
        const float lum = (float) (channelOf (b, 1) + channelOf (b, 2) + channelOf (b, 3)) / 765.0f;
        d[0] = (uint8_t) channelOf (l, 0);
        for (int c = 1; c < 4; ++c)
        {
            const float dl = (float) channelOf (l, c) / 255.0f, e = (float) channelOf (b, c);
            float s, t;
            // Take blend 255, base 100 and lum 0.4: lift is 0.875, s is 100 + 100 x 0.766 x 1.6 =
            // 222.5, and t is 333.75, clamped to 255. Blend 127 or below goes to the other branch
            // and darkens, s once and t again from s.
            if (dl > 0.5f)
            {
                const float lift = (dl - 0.5f) * 1.75f;
                s = clampFloat (e + e * lift * lift * (2.0f - lum));
                t = clampFloat ((dl - 0.5f) * s + s);
            }
            else
            {
                s = clampFloat (e - (1.0f - e / 255.0f) * 255.0f * (1.0f - 2.0f * dl));
                t = clampFloat (s - (1.0f - s / 255.0f) * 255.0f * (1.0f - 2.0f * dl));
            }
            // Amount 0 keeps s and amount 1 takes t; s 222.5 and t 255 at amount 0.5 give 238.
            d[c] = (uint8_t) truncClamp255 (s * (1.0f - amount) + t * amount);
        }
    });
}
