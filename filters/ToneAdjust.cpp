/*
 * Applies tone and colour adjustments to RGBA images (byte 0 is alpha) and byte masks, mostly by
 * mapping each pixel in the area the images share. The fractional-radius sharpens build two box
 * blurs, mix them by the fraction of the radius, then push the source away from that mix. Tone
 * curves first go through addEnds, which pads the list to span 0..1, then through splineValue,
 * which solves the natural spline's second derivatives and evaluates the segment holding x after
 * snapping x up to a 1/255 step.
 */
#include "ToneAdjust.h"

#include "BlendModes.h"
#include "BlendRules.h"
#include "Blur.h"
#include "ColorAdjust.h"
#include "GlowSpread.h"
#include "LuminanceComposites.h"
#include "PixelColor.h"
#include "foundation/PixelOps.h"

#include <cmath>
#include <memory>

using namespace blendrules;

namespace
{
    /** A private copy of the source when it is the destination. */
    template <typename Image>
    const Image& distinctSource (const Image& source, const Image& destination, std::unique_ptr<Image>& copy)
    {
        // The copy is owned by the caller's unique_ptr, so it lives as long as the caller reads it
        // while writing the destination.
        if (&source != &destination)
            return source;
        copy.reset (new Image (source));
        return *copy;
    }

    int sharpened (int s, int d, float amount) noexcept
    {
        // s + (s - d) x amount: s = 200, d = 180 and amount 1.5 give 230, and s = 250, d = 200 and
        // amount 1 give 300, which clamps to 255.
        return truncClamp255 ((float) (s - d) * amount + (float) s);
    }

    void addEnds (ControlPoints& points)
    {
        if (points.empty())
            return;
        // Pads with flat ends: (0.2, 0.3), (0.8, 0.9) becomes (0, 0.3), (0.2, 0.3), (0.8, 0.9),
        // (1, 0.9).
        if (points.front().x != 0.0f)
            points.insert (points.begin(), FloatPoint { 0.0f, points.front().y });
        if (points.back().x != 1.0f)
            points.push_back ({ 1.0f, points.back().y });
    }

    /** The spline's value at x; acceptEnd also takes x equal to a segment's right end. */
    float splineValue (float x, const ControlPoints& p, bool acceptEnd)
    {
        if (p.empty())
            return 0.0f;
        // Recomputed on every call, so toneCurveTable solves the system 256 times.
        const auto y2 = naturalSplineSecondDerivatives (p);
        for (size_t i = 0; i + 1 < p.size(); ++i)
        {
            // Segments are half-open [x_i, x_i+1), with acceptEnd also taking the right end; any x
            // found in no segment falls through and gets the last point's y.
            if (! (p[i].x <= x && (x < p[i + 1].x || (acceptEnd && x == p[i + 1].x))))
                continue;
            float q = p[i].x;
            // q steps from the segment's left end in 1/255 steps to the first step at or past x,
            // so x = 0.1 in a segment starting at 0 is evaluated at 26/255, about 0.102; a step
            // beyond the right end returns that end's y.
            while (q < x)
            {
                q += 1.0f / 255.0f;
                if (q > p[i + 1].x)
                    return std::min (1.0f, std::max (0.0f, p[i + 1].y));
            }
            const float h = p[i + 1].x - p[i].x;
            const float t = (q - p[i].x) / h, u = 1.0f - t;
            // Linear interpolation plus the curvature term; for (0,0), (0.5,1), (1,0) the
            // derivatives are 0, -12, 0, and at t = 0.5 of the first segment y = 0.5 + 0.375 x 12
            // x 0.25 / 6 = 0.6875.
            const float y = u * p[i].y + t * p[i + 1].y + ((u * u * u - u) * y2[i] + (t * t * t - t) * y2[i + 1]) * h * h / 6.0f;
            return std::min (1.0f, std::max (0.0f, y));
        }
        return std::min (1.0f, std::max (0.0f, p.back().y));
    }
}

void brightnessContrastMask (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float brightness, float contrast)
{
    // The colour rule on a row of greys gives the table.
    SxImageRgbaBytes greys (256, 1);
    for (int v = 0; v < 256; ++v)
        storePixel (greys.getPixels() + v * 4, makeWord (255, v, v, v));
    brightnessContrastRgba (greys, greys, brightness, contrast);

    // Each byte is read and written at the same index, so the destination may be the source.
    const int w = std::min (source.width, destination.width), h = std::min (source.height, destination.height);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            destination.data[(size_t) y * (size_t) destination.width + (size_t) x]
                = greys.getPixels()[(size_t) source.data[(size_t) y * (size_t) source.width + (size_t) x] * 4u + 1u];
}

void sharpenRgbaFractional (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageRgbaBytes*,
                            float amount, float radius)
{
    std::unique_ptr<SxImageRgbaBytes> copy;
    // Needed because the destination is overwritten by the second blur while the source is still
    // read afterwards.
    const SxImageRgbaBytes& s = distinctSource (source, destination, copy);
    // n is at least 1: radius 2.3 gives n = 3 and t = 0.3, so the mix is 0.3 of the radius-3 blur
    // plus 0.7 of the radius-2.3 blur; a whole radius gives t = 1.
    const int n = std::max ((int) std::ceil (radius), 1);
    SxImageRgbaBytes ceilingBlur (s.getWidth(), s.getHeight());
    boxBlurRgba (s, ceilingBlur, (float) n);
    boxBlurRgba (s, destination, radius);
    const float t = 1.0f - ((float) n - radius);
    const int w = std::min (s.getWidth(), destination.getWidth()), h = std::min (s.getHeight(), destination.getHeight());
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
        {
            uint8_t* d = destination.getRowPointer (y) + (size_t) x * 4u;
            const uint8_t* q = ceilingBlur.getRowPointer (y) + (size_t) x * 4u;
            const uint8_t* p = s.getRowPointer (y) + (size_t) x * 4u;
            // All four bytes are mixed here, then R, G, B are sharpened against the mix and alpha
            // is taken back from the source.
            for (int c = 0; c < 4; ++c)
                d[c] = (uint8_t) truncClamp255 ((float) q[c] * t + (float) d[c] * (1.0f - t));
            for (int c = 1; c < 4; ++c)
                d[c] = (uint8_t) sharpened (p[c], d[c], amount);
            d[0] = p[0];
        }
}

void sharpenMaskFractional (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float amount, float radius)
{
    std::unique_ptr<SxImageAlphaByte> copy;
    const SxImageAlphaByte& s = distinctSource (source, destination, copy);
    const int n = std::max ((int) std::ceil (radius), 1);
    SxImageAlphaByte ceilingBlur (s.width, s.height);
    boxBlurMask (s, ceilingBlur, (float) n);
    boxBlurMask (s, destination, radius);
    // Uses the same weight 1 - (n - radius) as the colour version.
    blendMask (destination, ceilingBlur, 1.0f - ((float) n - radius));
    const int w = std::min (s.width, destination.width), h = std::min (s.height, destination.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t& d = destination.data[(size_t) y * (size_t) destination.width + (size_t) x];
            d = (uint8_t) sharpened (s.data[(size_t) y * (size_t) s.width + (size_t) x], d, amount);
        }
}

int histogramPercentileLevel (const int* histogram, int count) noexcept
{
    return histogramPercentileIndex (histogram, count);
}

void medianFilterRgbWindow (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    const float w = (float) destination.getWidth(), h = (float) destination.getHeight();
    // The negated test also catches NaN; a 100 x 80 image with radius 30 copies, because 90 > 80.
    if (! (radius > 0.0f) || 3.0f * radius > w || 3.0f * radius > h)
    {
        if (&source != &destination)
            destination.copyFrom (source);
        return;
    }
    // Rounds half up, so radius 2.5 gives a window radius of 3.
    medianOfRgbWindows (source, destination, (int) ((double) radius + 0.5), true);
}

void solarizeRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source) noexcept
{
    const int w = std::min (source.getWidth(), destination.getWidth());
    const int h = std::min (source.getHeight(), destination.getHeight());
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* s = source.getRowPointer (y) + (size_t) x * 4u;
            uint8_t* d = destination.getRowPointer (y) + (size_t) x * 4u;
            d[0] = s[0];
            // Folds around 128: 200 becomes 55 and 127 stays 127.
            for (int c = 1; c < 4; ++c)
                d[c] = (uint8_t) (s[c] >= 128 ? 255 - s[c] : s[c]);
        }
}

void sketchCompositeRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source)
{
    desaturateRgba (destination, source, 0.33f, 0.34f, 0.33f, 1.0f);
    invertColours (destination);
    // A 2048 x 1536 image gives a blur radius of 2048 / 1024 x 10 = 20.
    boxBlurRgba (destination, destination,
                 (float) std::max (destination.getWidth(), destination.getHeight()) * (1.0f / 1024.0f) * 10.0f);
    softLightBlendRgba (destination, source, destination);
}

void hueShiftRgba (SxImageRgbaBytes& image, float shift) noexcept
{
    forEachPixel (image, wholeImage (image.getWidth(), image.getHeight()), [shift] (uint8_t* p, int, int)
    {
        hueShiftPixel (p, shift);
    });
}

void dodgeBurnOverlayComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                                const SxImageRgbaBytes& blend, float amount) noexcept
{
    forEachPixel (destination, wholeImage (base.getWidth(), base.getHeight()), [&] (uint8_t* d, int x, int y)
    {
        uint8_t l[4], b[4];
        storePixel (l, readOrZero (blend, x, y));
        storePixel (b, readOrZero (base, x, y));
        // Grey g is the truncated mean of the blend's R, G, B and replaces all three.
        const int g = (int) ((float) (l[1] + l[2] + l[3]) / 3.0f);
        l[1] = l[2] = l[3] = (uint8_t) g;
        uint8_t mixed[4];
        storePixel (mixed, dodgeBurnMix (b, l));
        lerpPixel (mixed, loadPixel (b), 0.5f);
        d[0] = b[0];
        for (int c = 1; c < 4; ++c)
        {
            const int v = mixed[c];
            // Overlay of the mix with the grey, then a screen with it: v = 64 and g = 200 give o =
            // 100 and s = 255 - 155 x 55 / 255, which truncates to 221; amount 0 keeps the base, 1
            // gives s.
            const int o = v < 128 ? (v * g) >> 7 : std::max (0, 255 - (255 - v) * (255 - g) / 128);
            const int s = (uint8_t) (int) (255.0f - (float) ((255 - o) * (255 - g)) / 255.0f);
            d[c] = (uint8_t) truncClamp255 ((float) b[c] * (1.0f - amount) + (float) s * amount);
        }
    });
}

void dodgeBurnMixComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend) noexcept
{
    forEachPixel (destination, wholeImage (base.getWidth(), base.getHeight()), [&] (uint8_t* d, int x, int y)
    {
        uint8_t l[4], b[4];
        storePixel (l, readOrZero (blend, x, y));
        storePixel (b, readOrZero (base, x, y));
        // Saved because lerpPixel changes all four bytes; the blend's alpha / 255 sets the mix
        // weight.
        const uint8_t alpha = d[0];
        lerpPixel (d, dodgeBurnMix (b, l), (float) l[0] / 255.0f);
        d[0] = alpha;
    });
}

//==============================================================================
std::vector<float> naturalSplineSecondDerivatives (const ControlPoints& p)
{
    const size_t n = p.size();
    if (n < 2)
        return {};
    // The first and last rows keep diagonal 1 and right side 0, which forces zero second
    // derivatives at the ends; interior rows hold the spline's continuity equations.
    std::vector<float> lower (n, 0.0f), diagonal (n, 1.0f), upper (n, 0.0f), right (n, 0.0f);
    for (size_t i = 1; i + 1 < n; ++i)
    {
        lower[i] = (p[i].x - p[i - 1].x) / 6.0f;
        diagonal[i] = (p[i + 1].x - p[i - 1].x) / 3.0f;
        upper[i] = (p[i + 1].x - p[i].x) / 6.0f;
        right[i] = (p[i + 1].y - p[i].y) / (p[i + 1].x - p[i].x) - (p[i].y - p[i - 1].y) / (p[i].x - p[i - 1].x);
    }
    // Forward elimination of the tridiagonal system; the back pass below runs i from n - 2 down to
    // 0, removing the upper terms before each row is divided by its diagonal.
    for (size_t i = 1; i < n; ++i)
    {
        const float m = lower[i] / diagonal[i - 1];
        diagonal[i] -= m * upper[i - 1];
        right[i] -= m * right[i - 1];
    }
    for (size_t i = n - 1; i-- > 0;)
    {
        const float m = upper[i] / diagonal[i + 1];
        right[i] -= m * right[i + 1];
    }
    for (size_t i = 0; i < n; ++i)
        right[i] /= diagonal[i];
    return right;
}

float toneCurveValue (float x, FloatPoint a, FloatPoint b, FloatPoint c, FloatPoint d)
{
    // Unlike the list form, acceptEnd is off, so an x equal to the last point's x falls through to
    // that point's y.
    ControlPoints points { a, b, c, d };
    addEnds (points);
    return splineValue (x, points, false);
}

float toneCurveValueFromList (float x, ControlPoints& points)
{
    // Modifies the caller's list, so repeated calls add no further points once the ends are at 0
    // and 1.
    addEnds (points);
    return splineValue (x, points, true);
}

std::vector<int> toneCurveTable (ControlPoints& points)
{
    // Limited before padding, so points outside 0..1 cannot stop addEnds from adding an end.
    for (auto& p : points)
        p.x = std::min (1.0f, std::max (0.0f, p.x));
    addEnds (points);
    std::vector<int> table (256);
    for (int i = 0; i < 256; ++i)
        table[(size_t) i] = (int) (255.0f * splineValue ((float) i / 255.0f, points, true));
    return table;
}
