/*
 * Builds soft level-range masks, the glow and soft-focus looks, and the levels adjustment. Each
 * look copies its source into the destination and derives lightness masks from the source. It
 * blurs them with radii scaled by max(width, height) / 1024, then hands each pixel, with its value
 * and level bytes, to a per-pixel rule from the luminance composites. The combined looks chain
 * those passes with desaturation, levelling, sharpening and masked composites. Levels run through
 * one 256-entry table built per call, and the automatic variant takes its points from a 100 x 100
 * sample histogram.
 */
#include "SoftFocusLevels.h"

#include "BlendRules.h"
#include "Blur.h"
#include "LuminanceComposites.h"
#include "PixelColor.h"
#include "UnsharpMask.h"
#include "foundation/PixelOps.h"

#include <cmath>

using namespace blendrules;

namespace
{
    // Mean of R, G and B, truncated: (10, 20, 31) gives 20. The range masks and the histogram bin
    // by this value.
    int rangeLevel (const uint8_t* p) noexcept { return (int) ((float) (p[1] + p[2] + p[3]) / 3.0f); }

    uint8_t maskByte (float value) noexcept
    {
        // The rule's value is limited to 0..1 first, so ramps that go negative give 0.
        value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        return (uint8_t) truncClamp255 (value * 255.0f);
    }

    template <typename Rule>
    void rangeMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, Rule&& rule) noexcept
    {
        // Only the area shared by image and mask is written; the mask is indexed by its own width.
        const int w = std::min (image.getWidth(), mask.width), h = std::min (image.getHeight(), mask.height);
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* p = image.getRowPointer (y);
            for (int x = 0; x < w; ++x, p += 4)
                mask.data[(size_t) y * (size_t) mask.width + (size_t) x] = maskByte (rule ((float) rangeLevel (p)));
        }
    }

    float lookScale (const SxImageRgbaBytes& image) noexcept
    {
        // The looks' scale factor e: a 2048 x 1536 image gives 2, so its highlight blur radius is
        // 284.
        return (float) std::max (image.getWidth(), image.getHeight()) * (1.0f / 1024.0f);
    }

    SxImageAlphaByte lightnessMask (const SxImageRgbaBytes& image)
    {
        SxImageAlphaByte mask (image.getWidth(), image.getHeight());
        // Mask and image share a size, so byte i pairs with pixel i.
        for (uint64_t i = 0; i < mask.getByteCount(); ++i)
            mask.data[i] = (uint8_t) lightnessOfColor (loadPixel (image.getPixels() + i * 4u));
        return mask;
    }

    void invert (SxImageAlphaByte& mask) noexcept
    {
        for (uint64_t i = 0; i < mask.getByteCount(); ++i)
            mask.data[i] = (uint8_t) (255 - mask.data[i]);
    }

    /** rule (out, p, value byte, level byte) for every pixel of the image, in place. */
    template <typename Rule>
    void applyPerPixel (SxImageRgbaBytes& image, const SxImageAlphaByte& value, const SxImageAlphaByte& level, Rule&& rule)
    {
        // The rule sees a copy of the pixel as it was before this pass and writes through out.
        // Only as many pixels as all three buffers hold are visited.
        const uint64_t count = std::min (image.getPixelCount(), std::min (value.getByteCount(), level.getByteCount()));
        for (uint64_t i = 0; i < count; ++i)
        {
            uint8_t* p = image.getPixels() + i * 4u;
            uint8_t in[4] = { p[0], p[1], p[2], p[3] };
            rule (p, in, &value.data[i], &level.data[i]);
        }
    }

    /** A copy of the source levelled with black 0, white 255, gamma slider 0.4, mix 1. */
    std::unique_ptr<SxImageRgbaBytes> levelledCopy (const SxImageRgbaBytes& source)
    {
        // The clone is owned by the returned pointer and freed with it.
        std::unique_ptr<SxImageRgbaBytes> copy (cloneRgbaImage (source));
        levelsRgba (*copy, 0, 255, 0.4f, 1.0f);
        return copy;
    }
}

//==============================================================================
void softLuminanceRangeMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int a, int b, int c) noexcept
{
    rangeMask (image, mask, [=] (float e)
    {
        // Levels inside [a, b) give 1. Otherwise, below b + c the value is 1 - |e - b| / c, a
        // formula that also covers levels below a, where it is usually negative and becomes 0.
        // With a 50, b 100 and c 20, level 110 gives 0.5 (byte 127) and level 40 gives -2 (byte
        // 0).
        if ((float) a <= e && e < (float) b)
            return 1.0f;
        if (e < (float) (b + c))
            return 1.0f - std::fabs (e - (float) b) / (float) c;
        return 0.0f;
    });
}

void twoSidedLuminanceRangeMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int a, int b, int c) noexcept
{
    rangeMask (image, mask, [=] (float e)
    {
        // With a 25, b 255 and c 25 (softGlowLook's mask), every level from 25 up gives 1, and
        // level 10 gives 1 - 15 / 25 = 0.4, byte 102.
        if ((float) a <= e && e <= (float) b)
            return 1.0f;
        if ((float) (a - c) < e && e < (float) a)
            return 1.0f - ((float) a - e) / (float) c;
        if ((float) b < e && e < (float) (b + c))
            return 1.0f - (e - (float) b) / (float) c;
        return 0.0f;
    });
}

void glowSoftFocusRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float shadowOpacity,
                        float highlightOpacity, float saturation)
{
    // The destination starts as the source. Every mask comes from the source, but the shadow pass
    // reads the pixels left by the highlight pass.
    destination.copyFrom (source);
    const float e = lookScale (source);
    SxImageAlphaByte lightness = lightnessMask (source);
    SxImageAlphaByte lightnessBlur (lightness.width, lightness.height);
    blurMask (lightness, lightnessBlur, 142.0f * e);
    // The inverted lightness is blurred twice: by 12 e into the shadow values, then by 2 e more
    // and inverted back into their levels.
    SxImageAlphaByte inverted (lightness);
    invert (inverted);
    SxImageAlphaByte shadows (inverted.width, inverted.height), shadowLevel (inverted.width, inverted.height);
    blurMask (inverted, shadows, 12.0f * e);
    blurMask (shadows, shadowLevel, 2.0f * e);
    invert (shadowLevel);

    applyPerPixel (destination, lightness, lightnessBlur, [&] (uint8_t* out, const uint8_t* p, const uint8_t* v, const uint8_t* l)
    {
        highlightCompressPixel (out, p, v, l, highlightOpacity, saturation);
    });
    // Runs second, so its input copies hold the highlight-compressed pixels.
    applyPerPixel (destination, shadows, shadowLevel, [&] (uint8_t* out, const uint8_t* p, const uint8_t* v, const uint8_t* l)
    {
        shadowLiftPixel (out, p, v, l, shadowOpacity, saturation);
    });
}

void highlightCompressRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float saturation)
{
    destination.copyFrom (source);
    SxImageAlphaByte lightness = lightnessMask (source);
    SxImageAlphaByte lightnessBlur (lightness.width, lightness.height);
    blurMask (lightness, lightnessBlur, 142.0f * lookScale (source));
    applyPerPixel (destination, lightness, lightnessBlur, [&] (uint8_t* out, const uint8_t* p, const uint8_t* v, const uint8_t* l)
    {
        highlightCompressPixel (out, p, v, l, 1.0f, saturation);
    });
}

void shadowOverlayRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float opacity)
{
    destination.copyFrom (source);
    SxImageAlphaByte inverted = lightnessMask (source);
    invert (inverted);
    SxImageAlphaByte level (inverted.width, inverted.height);
    // Blurred by 17 e with the fractional blur and then inverted back, so the level is a softened
    // lightness while the value is the sharp inverted one.
    blurMaskFractional (inverted, level, 17.0f * lookScale (source));
    invert (level);
    applyPerPixel (destination, inverted, level, [&] (uint8_t* out, const uint8_t* p, const uint8_t* v, const uint8_t* l)
    {
        shadowOverlayPixel (out, p, v, l, opacity);
    });
}

void glowSoftFocusLevelled (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float shadowOpacity,
                            float highlightOpacity, float saturation)
{
    // The levelled copy lives until the end of this statement, long enough for the call.
    glowSoftFocusRgba (destination, *levelledCopy (source), shadowOpacity, highlightOpacity, saturation);
}

void softGlowLook (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, float shadowOpacity,
                   float highlightOpacity, float sharpen, float keepColour)
{
    // Near-equal weights with amount 1 - keepColour: keepColour 1 leaves the colour, 0 gives grey.
    desaturateRgba (image, source, 0.33f, 0.34f, 0.33f, 1.0f - keepColour);
    const auto levelled = levelledCopy (image);
    // The look starts over from the levelled copy, which is a separate image, so image can take
    // the result; saturation is fixed at 1.25.
    glowSoftFocusRgba (image, *levelled, shadowOpacity, highlightOpacity, 1.25f);
    std::unique_ptr<SxImageRgbaBytes> sharp (cloneRgbaImage (image));
    unsharpMaskRgba (*sharp, image, 50.0 * lookScale (image), sharpen);
    SxImageAlphaByte mask (image.getWidth(), image.getHeight());
    // The sharpened copy is laid over through a mask from the levelled image: full from level 25
    // up, ramping to 0 below it.
    twoSidedLuminanceRangeMask (*levelled, mask, 25, 255, 25);
    compositeOverThroughMask (image, *sharp, mask);
}

void glowDodgeBurnLook (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, float shadowOpacity,
                        float highlightOpacity, float saturation)
{
    glowSoftFocusRgba (image, *levelledCopy (source), shadowOpacity, highlightOpacity, saturation);
    std::unique_ptr<SxImageRgbaBytes> result (cloneRgbaImage (image));
    SxImageAlphaByte mask (image.getWidth(), image.getHeight());
    // Both masks come from the unchanged copy of the glow result, so the dodge/burn does not
    // change which pixels the shadow multiply selects. The first mask covers levels 125..175 with
    // 55-level ramps; the second reuses the same buffer for 0..75 with 25-level ramps.
    twoSidedLuminanceRangeMask (*result, mask, 125, 175, 55);
    dodgeBurnGreyComposite (image, image, *result, mask, 0.45f);
    twoSidedLuminanceRangeMask (*result, mask, 0, 75, 25);
    multiplySquaredComposite (image, image, *result, mask, 1.0f);
}

//==============================================================================
std::vector<uint8_t> levelsTable (int black, int white, float x, float mix)
{
    // Gamma exponent from the slider: 0.4 gives 0.9, 0.5 gives 1.0, 0.51 gives 1.3 and 1 gives
    // 8.65. An exponent below 1 lifts the ramp.
    const float g = x > 0.5f ? (x - 0.49f) * 15.0f + 1.0f : x + 0.5f;
    std::vector<uint8_t> table (256);
    for (int i = 0; i < 256; ++i)
    {
        int v;
        // The white test comes first, so when the white point is at or below the black point,
        // every level from white up gives 255.
        if (i >= white)
            v = 255;
        else if (i <= black)
            v = 0;
        else
        {
            // Stretches black..white to 0..255: black 20, white 220 and i 120 give 127, which the
            // exponent 0.9 lifts to 136.
            v = truncClamp255 ((double) (i - black) / ((double) white / 255.0 - (double) black / 255.0));
            if (g != 0.0f)
                v = (int) (std::pow ((float) v / 255.0f, g) * 255.0f);
        }
        // Mix 0.5 averages the levelled value with i; mix 1 skips this step.
        if (mix != 1.0f)
            v = (int) ((1.0f - mix) * (float) i + (float) v * mix);
        table[(size_t) i] = (uint8_t) clamp255 (v);
    }
    return table;
}

void levelsRgba (SxImageRgbaBytes& image, int black, int white, float gammaSlider, float mix, const FloatRect* clip)
{
    const auto table = levelsTable (black, white, gammaSlider, mix);
    forEachPixel (image, boundsInImage (clip, image.getWidth(), image.getHeight()), [&] (uint8_t* p, int, int)
    {
        // Fully transparent pixels are left as they are.
        if (p[0] == 0)
            return;
        for (int c = 1; c < 4; ++c)
            p[c] = table[p[c]];
    });
}

void levelsMask (SxImageAlphaByte& mask, int black, int white, float gammaSlider, float mix, const FloatRect* clip)
{
    const auto table = levelsTable (black, white, gammaSlider, mix);
    forEachMaskPixel (mask, boundsInImage (clip, mask.width, mask.height), [&] (uint8_t& v, int, int)
    {
        // Zero bytes stay zero, even where the table would lift them.
        if (v != 0)
            v = table[v];
    });
}

std::vector<int> sampleLevelHistogram (const SxImageRgbaBytes& image)
{
    std::vector<int> bins (256, 0);
    // An image with no pixels gives all-zero counts, which autoLevelsRgba treats as having no
    // range.
    if (! image.hasPixels())
        return bins;
    SxImageRgbaBytes sample (100, 100);
    drawScaled (sample, image, { 0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1) },
                { 0.0f, 0.0f, 99.0f, 99.0f }, 0);
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y)
        {
            const uint8_t* p = sample.getRowPointer (y) + x * 4;
            // Transparent samples are not counted.
            if (p[0] != 0)
                ++bins[(size_t) rangeLevel (p)];
        }
    return bins;
}

void autoLevelsRgba (SxImageRgbaBytes& image, float mix, const FloatRect* clip)
{
    const auto bins = sampleLevelHistogram (image);
    // The start values leave black not below white when no bin qualifies, so the image is left
    // alone.
    int white = 0, black = 255;
    // White is one above the highest level counted more than 10 times. Black is one below the
    // lowest level counted at least 4 times. Both are kept within 0..255.
    for (int level = 255; level >= 0; --level)
        if (bins[(size_t) level] > 10)
        {
            white = std::min (level + 1, 255);
            break;
        }
    for (int level = 0; level < 256; ++level)
        if (bins[(size_t) level] >= 4)
        {
            black = std::max (level - 1, 0);
            break;
        }
    if (black >= white)
        return;
    // The span is at most 255, so the slider is at most 0.5 and the exponent x + 0.5 lies above
    // 0.5 and up to 1. For example, black 9 and white 231 give a slider of 0.435 and an exponent
    // of 0.935.
    levelsRgba (image, black, white, (float) (white - black) * 0.5f / 255.0f, mix, clip);
}
