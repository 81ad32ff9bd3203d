#include "PixelColor.h"
#include "BlendRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace blendrules;

namespace
{
    /** The S curve halves for one exponent: h = 2 (1 - i / 255) in double, u = 2 (i / 255)
        with the quotient formed in single precision. */
    void buildContrastCurve (double exponent, uint8_t* upper, uint8_t* lower) noexcept
    {
        for (int i = 0; i < 256; ++i)
        {
            const double h = 2.0 * (1.0 - (double) i / 255.0);
            const double u = 2.0 * (double) ((float) i / 255.0f);
            upper[i] = (uint8_t) truncClamp255 ((1.0 - std::pow (h, exponent) * 0.5) * 255.0);
            lower[i] = (uint8_t) truncClamp255 (std::pow (u, exponent) * 0.5 * 255.0);
        }
    }

    /** Stored as bytes without a limit: brightness within -1..1 keeps every entry a byte. */
    void buildBrightnessTable (float b, uint8_t* table) noexcept
    {
        for (int i = 0; i < 256; ++i)
        {
            const float v = b < 0.0f ? (b + 1.0f) * (float) i
                                     : (1.0f - (float) i / 255.0f) * b * 255.0f + (float) i;
            table[i] = (uint8_t) truncToInt (v);
        }
    }

    float limitBrightness (float b) noexcept
    {
        return b < -1.0f ? -1.0f : (b > 1.0f ? 1.0f : b);
    }

    /** The brightness and contrast tables of brightnessContrastPixel with the parameters
        they were built for; -5 at start so that the first call builds them. */
    struct PixelCurveCache
    {
        float brightness = -5.0f, contrast = -5.0f;
        uint8_t bright[256] {}, upper[256] {}, lower[256] {};
    };
}

//==============================================================================
DesaturateTables::DesaturateTables (float wr, float wg, float wb, float amount) : mixed (256 * 256)
{
    // The products are the same floats the per-pixel formula forms, so the sums match it;
    // each channel's result for a (grey, value) pair comes from one table.
    const float k = 1.0f - amount;
    const float j = 1.0f - k;
    float keep[256], greyPart[256];
    for (int i = 0; i < 256; ++i)
    {
        redWeighted[i] = (float) i * wr;
        greenWeighted[i] = (float) i * wg;
        blueWeighted[i] = (float) i * wb;
        keep[i] = (float) i * k;
        greyPart[i] = (float) i * j;
    }
    for (int grey = 0; grey < 256; ++grey)
        for (int v = 0; v < 256; ++v)
            mixed[(size_t) (grey * 256 + v)] = (uint8_t) truncClamp255 (keep[v] + greyPart[grey]);
    for (int a = 0; a < 256; ++a)
        alphaOut[a] = (uint8_t) truncClamp255 (keep[a] + greyPart[a]);
}

void DesaturateTables::apply (const uint8_t* source, uint8_t* destination, int count) const noexcept
{
    const uint8_t* table = mixed.data();
    for (int i = 0; i < count; ++i, source += 4, destination += 4)
    {
        const int a = source[0], r = source[1], g = source[2], bl = source[3];
        const uint8_t* row = table + (size_t) truncClamp255 (greenWeighted[g] + redWeighted[r] + blueWeighted[bl]) * 256u;
        destination[1] = row[r];
        destination[2] = row[g];
        destination[3] = row[bl];
        destination[0] = alphaOut[a];
    }
}

void DesaturateTables::applyToTransparent (uint8_t* destination, int count) const noexcept
{
    static const uint8_t transparent[4] = { 0, 0, 0, 0 };
    for (int i = 0; i < count; ++i, destination += 4)
        apply (transparent, destination, 1);
}

void desaturateRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                     float wr, float wg, float wb, float amount, const FloatRect* rect)
{
    const PixelBounds b = boundsInImage (rect, destination.getWidth(), destination.getHeight());
    if (b.isEmpty())
        return;

    const DesaturateTables tables (wr, wg, wb, amount);
    const int sourceWidth = source.getWidth();
    for (int y = b.top; y <= b.bottom; ++y)
    {
        uint8_t* d = destination.getRowPointer (y) + (size_t) b.left * 4u;
        const int inside = y < source.getHeight() ? std::max (0, std::min (b.right + 1, sourceWidth) - b.left) : 0;
        if (inside > 0)
            tables.apply (source.getRowPointer (y) + (size_t) b.left * 4u, d, inside);
        tables.applyToTransparent (d + (size_t) inside * 4u, b.right - b.left + 1 - inside);
    }
}

BrightnessContrastTable::BrightnessContrastTable (float brightness, float contrast)
{
    brightness = limitBrightness (brightness);
    if (contrast >= 1.0f)
        contrast = 0.99f;
    else if (contrast <= -1.0f)
        contrast = -0.99f;
    const float e1 = contrast + 1.0f;
    const float e2 = 1.0f / (1.0f - contrast);

    uint8_t curveUpper[256], curveLower[256], bright[256];
    buildBrightnessTable (brightness, bright);
    if (contrast < 0.0f)
        buildContrastCurve ((double) e1, curveUpper, curveLower);
    else if (contrast > 0.0f)
        buildContrastCurve ((double) e2, curveUpper, curveLower);

    // Brightness then the curve, folded into one table.
    for (int i = 0; i < 256; ++i)
    {
        int v = brightness != 0.0f ? bright[i] : i;
        if (contrast < 0.0f || contrast > 0.0f)
            v = v > 127 ? curveUpper[v] : curveLower[v];
        lut[i] = (uint8_t) v;
    }
}

void BrightnessContrastTable::apply (const uint8_t* source, uint8_t* destination, int count) const noexcept
{
    for (int i = 0; i < count; ++i, source += 4, destination += 4)
    {
        destination[0] = source[0];
        destination[1] = lut[source[1]];
        destination[2] = lut[source[2]];
        destination[3] = lut[source[3]];
    }
}

void brightnessContrastRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                             float brightness, float contrast, const FloatRect* rect)
{
    PixelBounds b = boundsInImage (rect, source.getWidth(), source.getHeight());
    b = limitTo (b, destination.getWidth(), destination.getHeight());
    if (b.isEmpty())
        return;

    const BrightnessContrastTable table (brightness, contrast);
    for (int y = b.top; y <= b.bottom; ++y)
        table.apply (source.getRowPointer (y) + (size_t) b.left * 4u, destination.getRowPointer (y) + (size_t) b.left * 4u,
                     b.right - b.left + 1);
}

void overlayColorWithGray (uint8_t* pixel, uint32_t colour, uint8_t grey) noexcept
{
    const uint32_t result = makeWord (channelOf (colour, 0),
                                      overlayChannel (channelOf (colour, 1), grey),
                                      overlayChannel (channelOf (colour, 2), grey),
                                      overlayChannel (channelOf (colour, 3), grey));
    compositePixelOver (pixel, result);
}

//==============================================================================
void rgbToHsl255 (uint8_t* pixel) noexcept
{
    const int r = pixel[1], g = pixel[2], b = pixel[3];
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const double l = (double) ((float) (mx + mn) * 0.5f);

    double h = 0.0, s = 0.0;
    if (mx != mn)
    {
        const double d = (double) (mx - mn);
        // 511, not 510: stored looks depend on the slightly smaller light saturations.
        s = l < 128.0 ? d * 255.0 / (double) (mx + mn) : d * 255.0 / (double) (511 - mn - mx);
        if (r == mx)
            h = (double) (g - b) / d;
        else if (g == mx)
            h = (double) (b - r) / d + 2.0;
        else
            h = (double) (r - g) / d + 4.0;
        h *= 42.5;
        if (h < 0.0)
            h += 255.0;
        else if (h > 255.0)
            h -= 255.0;
    }
    pixel[1] = (uint8_t) (int) h;
    pixel[2] = (uint8_t) (int) l;
    pixel[3] = (uint8_t) (int) s;
}

int hueToChannel255 (double p, double q, double h) noexcept
{
    if (h > 255.0)
        h -= 255.0;
    else if (h < 0.0)
        h += 255.0;
    double v;
    if (h < 42.5)
        v = ((q - p) * h / 42.5 + p) * 255.0;
    else if (h < 127.5)
        v = q * 255.0;
    else if (h < 170.0)
        v = ((170.0 - h) / 42.5 * (q - p) + p) * 255.0;
    else
        v = p * 255.0;
    return truncToInt (v);
}

void hslToRgb255 (uint8_t* pixel) noexcept
{
    const double h = pixel[1], l = pixel[2], s = pixel[3];
    if (s == 0.0)
    {
        pixel[1] = pixel[2] = pixel[3] = (uint8_t) (int) l;
        return;
    }
    const double q = l < 128.0 ? (s + 255.0) * l / 65025.0 : (s + l - s * l / 255.0) / 255.0;
    const double p = l / 127.5 - q;
    pixel[1] = (uint8_t) hueToChannel255 (p, q, h + 85.0);
    pixel[2] = (uint8_t) hueToChannel255 (p, q, h);
    pixel[3] = (uint8_t) hueToChannel255 (p, q, h - 85.0);
}

int lightnessOfColor (uint32_t colour) noexcept
{
    const int r = channelOf (colour, 1), g = channelOf (colour, 2), b = channelOf (colour, 3);
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return (mx + mn) / 2;
}

//==============================================================================
void brightnessContrastPixel (uint8_t* pixel, float brightness, float contrast) noexcept
{
    // One cache per thread: callers on several threads with different parameters never
    // read a table another thread is rebuilding.
    thread_local PixelCurveCache cache;
    brightness = limitBrightness (brightness);
    if (brightness != cache.brightness || contrast != cache.contrast)
    {
        const float k = contrast < 0.0f ? contrast + 1.0f : 1.0f / (1.0f - contrast);
        buildContrastCurve ((double) k, cache.upper, cache.lower);
        buildBrightnessTable (brightness, cache.bright);
        cache.brightness = brightness;
        cache.contrast = contrast;
    }
    for (int c = 1; c < 4; ++c)
    {
        const int v = cache.bright[pixel[c]];
        pixel[c] = v > 127 ? cache.upper[v] : cache.lower[v];
    }
}

float brightnessContrastValue (float v, float b, float c) noexcept
{
    v = b < 0.0f ? v * (b + 1.0f) : v + (1.0f - v) * b;
    if (c == 0.0f)
        return v;

    float x = v > 0.5f ? 1.0f - v : v;
    float k;
    if (c < 0.0f)
    {
        k = c + 1.0f;
    }
    else
    {
        x = x > 0.0f ? x : 0.0f;
        k = c == 1.0f ? 127.0f : 1.0f / (1.0f - c);
    }
    const float e = std::pow (2.0f * x, k) * 0.5f;
    return v > 0.5f ? 1.0f - e : e;
}
