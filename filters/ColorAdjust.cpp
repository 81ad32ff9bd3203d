/*
 * Per-pixel colour adjustments and the masks and weights built from pixel brightness. The jitters
 * work out three seeded channel offsets once and push R, G and B through midtoneShift. The image
 * tools pass lambdas to forEachPixel, blendImages or blendImageWithMask. The mask builders write
 * mask.data directly at y * width + x. The only state is the bump table, built on its first use.
 * noisyRampMask also draws from the shared random generator.
 */
#include "ColorAdjust.h"

#include "BlendRules.h"
#include "PixelColor.h"
#include "foundation/ColorModels.h"
#include "foundation/Compositing.h"
#include "foundation/Random.h"

#include <algorithm>
#include <cmath>

using namespace blendrules;

namespace
{
    // The nearest float to pi, held in double, which is where the residue handled in midtoneShift
    // comes from.
    constexpr double kPiAsFloat = 3.1415927410125732;

    inline int minOf (int a, int b) noexcept { return a < b ? a : b; }

    // Channels 1 to 3 are R, G and B, and alpha is left out. The division truncates, so 10 + 10 +
    // 11 gives 10.
    inline int brightnessOf (uint32_t colour) noexcept
    {
        return (channelOf (colour, 1) + channelOf (colour, 2) + channelOf (colour, 3)) / 3;
    }

    /** 1 - (3 - 2t) t^2: the falling smooth step. */
    inline float fallingStep (float t) noexcept { return 1.0f - (3.0f - 2.0f * t) * t * t; }

    // Offsets 0 to 2 go to bytes 1 to 3, and byte 0 (alpha) is never changed.
    void shiftChannels (uint8_t* pixel, const float offsets[3]) noexcept
    {
        for (int c = 0; c < 3; ++c)
            pixel[c + 1] = (uint8_t) midtoneShift (pixel[c + 1], offsets[c]);
    }
}

int midtoneShift (int c, float offset) noexcept
{
    // The weight is 0 at both ends; at 255 the cosine of the float pi leaves a residue of
    // 1e-15 that would truncate white to 254 for a negative offset.
    if (c >= 255)
        return 255;
    double v;
    // At c 64 the weight is (1 - cos(pi / 2)) / 2 = 0.5, so an offset of 20 gives 84. From 128 on,
    // c - 127 restarts the cosine and 1 - w mirrors it: c 191 also gets a weight of 0.5, and near
    // 254 the weight falls towards 0.
    if (c < 128)
    {
        const double w = (1.0 - std::cos (c * 0.0078125 * kPiAsFloat)) / 2.0;
        v = c + offset * w;
    }
    else
    {
        const double w = (1.0 - std::cos ((c - 127) * 0.0078125 * kPiAsFloat)) / 2.0;
        v = c + offset * (1.0 - w);
    }
    return truncClamp255 (v);
}

float seededChannelOffset (int index, int seed, float amount) noexcept
{
    // The offset scales linearly with amount. An amount of 0 gives an offset of 0, and
    // midtoneShift then returns every channel unchanged.
    return (hashRandom (index, seed) * 0.7f - 0.35f) * (amount * 128.0f);
}

void jitterPixelColors (uint8_t* pixel, int seed, float red, float green, float blue) noexcept
{
    const float offsets[3] = { seededChannelOffset (0, seed, red), seededChannelOffset (1, seed, green),
                               seededChannelOffset (2, seed, blue) };
    shiftChannels (pixel, offsets);
}

void jitterColorsRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, int seed,
                       float red, float green, float blue)
{
    // The offsets are worked out once, outside the loops, so every pixel takes the same shift and
    // only its own value changes how much it moves.
    const float offsets[3] = { seededChannelOffset (0, seed, red), seededChannelOffset (1, seed, green),
                               seededChannelOffset (2, seed, blue) };
    for (int y = 0; y < destination.getHeight(); ++y)
        for (int x = 0; x < destination.getWidth(); ++x)
        {
            uint8_t pixel[4];
            source.getPixel (pixel, x, y);
            shiftChannels (pixel, offsets);
            destination.setPixelBytes (pixel, x, y);
        }
}

void brightnessContrastFloatRgba (SxImageRgbaBytes& image, float, float, float, float, float brightness,
                                  float contrast) noexcept
{
    if (contrast >= 1.0f)
        contrast = 0.99f;
    else if (contrast <= -1.0f)
        contrast = -0.99f;

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            uint8_t* p = image.getRowPointer (y) + (size_t) x * 4u;
            for (int c = 1; c < 4; ++c)
            {
                int v = p[c];
                // A negative brightness scales towards black: -0.5 takes 200 to 100. A positive
                // one closes the gap to white: 0.5 takes 100 to (155 / 255) x 127.5 + 100 = 177.5,
                // truncated to 177.
                if (brightness < 0.0f)
                    v = (int) ((float) v * (brightness + 1.0f));
                else if (brightness > 0.0f)
                    v = (int) ((1.0f - (float) v / 255.0f) * brightness * 255.0f + (float) v);
                if (contrast != 0.0f)
                    v = (int) (brightnessContrastValue ((float) v / 255.0f, 0.0f, contrast) * 255.0f);
                // Brightness and contrast can push the value past 0..255, so it is limited before
                // it is stored.
                p[c] = (uint8_t) clamp255 (v);
            }
        }
}

void hueShiftPixel (uint8_t* pixel, float shift) noexcept
{
    rgbToHsl255 (pixel);
    // After rgbToHsl255, byte 1 holds the hue. The uint8_t cast wraps it, so hue 200 with shift 1
    // becomes 300, which is stored as 44.
    pixel[1] = (uint8_t) truncToInt (shift * 100.0f + (float) pixel[1]);
    hslToRgb255 (pixel);
}

void hueShiftRgba (SxImageRgbaBytes& image, SxImageRgbaBytes& copy, float shift) noexcept
{
    forEachPixel (image, wholeImage (image.getWidth(), image.getHeight()), [&] (uint8_t* p, int x, int y)
    {
        hueShiftPixel (p, shift);
        if (x < copy.getWidth() && y < copy.getHeight())
            copy.setPixelBytes (p, x, y);
    });
}

void posterizeRgba (SxImageRgbaBytes& image, int levels) noexcept
{
    if (levels < 2)
        return;
    // With 4 levels, band is 64 and step is 85. A value of 200 gives 200 / 64 = 3, which becomes
    // 255, and 100 gives 1, which becomes 85.
    const int band = (int) (256.0f / (float) levels);
    const int step = (uint8_t) (int) (255.0f / (float) (levels - 1));
    if (band < 1)
        return;   // more levels than values: every value is its own level already
    forEachPixel (image, wholeImage (image.getWidth(), image.getHeight()), [&] (uint8_t* p, int, int)
    {
        for (int c = 1; c < 4; ++c)
            p[c] = (uint8_t) (step * minOf (p[c] / band, levels - 1));
    });
}

void softLight3BlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) noexcept
{
    blendImages (destination, a, b, wholeImage (a.getWidth(), a.getHeight()), [] (uint32_t, uint32_t pa, uint32_t pb)
    {
        return perChannel (pa, pb, channelOf (pb, 0), [] (int x, int y)
        {
            // The same B channel is applied three times, and each pass takes the result of the
            // previous one as its base.
            return softLightChannel (softLightChannel (softLightChannel (x, y), y), y);
        });
    });
}

void softLightColorWashRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                             uint32_t colour) noexcept
{
    const uint32_t grey = makeWord (255, 128, 128, 128);
    blendImageWithMask (destination, a, mask, wholeImage (a.getWidth(), a.getHeight()), [&] (uint32_t, uint32_t pa, uint8_t m)
    {
        // The mask scales the colour's alpha by m / 256: alpha 255 and m 128 give 127. Mask 0
        // leaves the plain grey as the wash.
        const uint32_t wash = compositeWord (grey, withAlpha (colour, (channelOf (colour, 0) * m) >> 8));
        return perChannel (pa, wash, channelOf (pa, 0), [] (int x, int w)
        {
            return softLightChannel (softLightChannel (softLightChannel (x, w), w), w);
        });
    });
}

void crossfadeFourByMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                          const SxImageRgbaBytes& c, const SxImageAlphaByte& mask) noexcept
{
    forEachPixel (destination, wholeImage (destination.getWidth(), destination.getHeight()), [&] (uint8_t* d, int x, int y)
    {
        // Mask 200 (f about 0.78) lays A over B at 0.57. Mask 100 (f about 0.39) lays B over C at
        // 0.57. Mask 32 lays C over the current destination at 0.5. Only that last band keeps the
        // existing destination pixel under the composite.
        const float f = (float) maskByteOrZero (mask, x, y) / 255.0f;
        if (f >= 0.5f)
        {
            uint8_t base[4];
            storePixel (base, readOrZero (b, x, y));
            compositePixelOverFloatOpacity (base, readOrZero (a, x, y), (f - 0.5f) * 2.0f);
            std::copy (base, base + 4, d);
        }
        else if (f >= 0.25f)
        {
            uint8_t base[4];
            storePixel (base, readOrZero (c, x, y));
            compositePixelOverFloatOpacity (base, readOrZero (b, x, y), (f - 0.25f) * 4.0f);
            std::copy (base, base + 4, d);
        }
        else
        {
            compositePixelOverFloatOpacity (d, readOrZero (c, x, y), f * 4.0f);
        }
    });
}

void selectByColorDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, uint32_t colour,
                            int tolerance, int value) noexcept
{
    // The whole mask is filled first, so bytes beyond the image also end up as 255 - value.
    std::fill (mask.data, mask.data + mask.getByteCount(), (uint8_t) (255 - value));
    const int w = minOf (image.getWidth(), mask.width), h = minOf (image.getHeight(), mask.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = readOrZero (image, x, y);
            int distance = 0;
            for (int c = 1; c < 4; ++c)
                distance = std::max (distance, std::abs (channelOf (p, c) - channelOf (colour, c)));
            if (distance < tolerance)
                mask.data[(size_t) y * (size_t) mask.width + (size_t) x] = (uint8_t) value;
        }
}

// Unlike selectByColorDistance there is no fill first: bytes that are not selected keep their old
// value. The fifth argument is unused.
void selectByHue (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int hue, int tolerance, int, int value) noexcept
{
    const int w = minOf (image.getWidth(), mask.width), h = minOf (image.getHeight(), mask.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = readOrZero (image, x, y);
            int ph = channelOf (p, 1), ps = channelOf (p, 2), pv = channelOf (p, 3);
            // The three variables are converted in place into hue, saturation and value.
            rgbToHsvInPlace (ph, ps, pv);
            const int d = ph - hue;
            // The extra tests against d plus or minus 360 handle the wrap round the circle. Hue
            // 350 against 5 gives d 345 and d - 360 = -15, which is inside a tolerance of 20.
            if ((std::abs (d) < tolerance || std::abs (d - 360) < tolerance || std::abs (d + 360) < tolerance) && ps > 50)
                mask.data[(size_t) y * (size_t) mask.width + (size_t) x] = (uint8_t) value;
        }
}

//==============================================================================
float averageBrightness01 (uint32_t colour) noexcept
{
    return (float) brightnessOf (colour) / 255.0f;
}

float highlightWeight (uint32_t colour, float level, float width) noexcept
{
    const float d = averageBrightness01 (colour);
    if (d >= level)
        return 1.0f;
    if (d <= level - width)
        return 0.0f;
    // With level 0.8 and width 0.2, a brightness of 0.7 gives t = 0.5, and the falling step gives
    // 0.5.
    return fallingStep ((level - d) / width);
}

float bandWeight (uint32_t colour, float low, float high) noexcept
{
    const float d = averageBrightness01 (colour);
    if (d >= high || d <= low)
        return 0.0f;
    const float half = (high - low) / 2.0f;
    // The upper half falls and the lower half rises as its mirror. With low 0.2 and high 0.6, a
    // brightness of 0.3 gives 0.5 and 0.4 gives 1.
    if (d - low > half)
        return fallingStep ((d - low - half) / half);
    const float t = (d - low) / half;
    return (3.0f - 2.0f * t) * t * t;
}

void thresholdMask (SxImageAlphaByte& mask, int low, int high, int value) noexcept
{
    for (uint64_t i = 0; i < mask.getByteCount(); ++i)
        mask.data[i] = (uint8_t) (mask.data[i] >= low && mask.data[i] < high ? value : 255 - value);
}

void noisyRampMask (SxImageAlphaByte& mask, int low, int high)
{
    const int range = high - low;
    for (uint64_t i = 0; i < mask.getByteCount(); ++i)
    {
        const int p = mask.data[i];
        float d;
        // f = p / range, so with a range of 100 and p 50 the ramp gives 0.75 x 255 = 191.25 before
        // the noise is added. p at or beyond the range limits to 0.
        if (range != 0)
            d = 1.0f - (float) p / (float) range;
        else
            d = p > 0 ? 0.0f : 1.0f;
        d = d < 0.0f ? 0.0f : (d > 1.0f ? 1.0f : d);
        // Each byte takes one draw from the shared generator in index order, so repeated calls
        // give different masks.
        const float r = randomFloat();
        const float f = 1.0f - d;
        mask.data[i] = (uint8_t) truncClamp255 ((r - 0.5f) * 3.0f + (1.0f - f * f) * 255.0f);
    }
}

const uint8_t* bumpToneTable() noexcept
{
    struct Table
    {
        uint8_t v[256];
        Table() noexcept
        {
            for (int i = 0; i < 256; ++i)
            {
                // For example, i 10 gives 96, and i 35 gives 0.5 x 65 + 128 = 160.5, truncated to
                // 160.
                if (i < 20)
                    v[i] = (uint8_t) (int) (i / 20.0 * 193.0);
                else if (i < 50)
                    v[i] = (uint8_t) (int) ((1.0 - (i - 20) / 30.0) * 65.0 + 128.0);
                else
                    v[i] = 128;
            }
        }
    };
    // The function-local static is built once, on the first call, and every call after that
    // returns the same 256 bytes.
    static const Table table;
    return table.v;
}

void bumpToneMask (SxImageAlphaByte& mask) noexcept
{
    const uint8_t* table = bumpToneTable();
    for (uint64_t i = 0; i < mask.getByteCount(); ++i)
        mask.data[i] = table[mask.data[i]];
}

int histogramPercentileIndex (const int* counts, int count) noexcept
{
    // The sum is a long long, so adding 256 large counts cannot overflow an int. A count of 0 or
    // less returns 0 at once, which looks the same as a count that is never reached.
    long long sum = 0;
    for (int i = 0; i < 256; ++i)
    {
        sum += counts[i];
        if (sum >= count)
            return i;
    }
    return 0;
}
