#include "Blur.h"
#include "BlurSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace blursupport;

namespace
{
    /** Every channel, alpha included, moves towards other's by f:
        truncate(other x f + own x (1 - f)) in float, limited to 0..255. */
    void lerpImageTowards (SxImageRgbaBytes& image, const SxImageRgbaBytes& other, float f)
    {
        const int w = std::min (image.getWidth(), other.getWidth());
        const int h = std::min (image.getHeight(), other.getHeight());
        const float keep = 1.0f - f;
        for (int y = 0; y < h; ++y)
        {
            uint8_t* row = image.getRowPointer (y);
            const uint8_t* towards = other.getRowPointer (y);
            for (int i = 0; i < w * 4; ++i)
                row[i] = (uint8_t) truncateInto ((float) towards[i] * f + (float) row[i] * keep, 0, 255);
        }
    }

    template <typename Image>
    using BlurFunction = void (*) (const Image&, Image&, float);

    template <typename Image>
    using MixFunction = void (*) (Image&, const Image&, float);

    /** The fractional-radius rule shared by both wrappers of both image kinds: a whole
        (or infinite) radius is the inner blur itself; otherwise the inner blurs at truncate(x) (a copy
        when that is 0) and at ceil(x) are mixed by the fraction, frac = 1 - (ceil(x) - x)
        in float. */
    template <typename Image>
    void mixNeighbouringRadii (const Image& source, Image& destination, float x,
                               BlurFunction<Image> inner, MixFunction<Image> mix)
    {
        const float upper = std::ceil (x);
        const float frac = 1.0f - (upper - x);
        if (frac == 1.0f || std::isinf (x))
        {
            inner (source, destination, x);
            return;
        }
        SourceOrCopy<Image> from (source, destination);
        Image atUpper (from.get());
        const float lower = std::trunc (x);
        if (lower > 0.0f)
            inner (from.get(), destination, lower);
        else
            copyImage (from.get(), destination);
        inner (from.get(), atUpper, upper);
        mix (destination, atUpper, frac);
    }

    /** Below 3 the box blur's fractional mix; from 3 on two box passes of half the radius. */
    template <typename Image>
    void blurFractional (const Image& source, Image& destination, float x,
                         BlurFunction<Image> box, MixFunction<Image> mix)
    {
        if (! (x > 0.0f))
        {
            copyImage (source, destination);
            return;
        }
        if (x < 3.0f)
        {
            mixNeighbouringRadii (source, destination, x, box, mix);
            return;
        }
        box (source, destination, x / 2.0f);
        const Image firstPass (destination);
        box (firstPass, destination, x / 2.0f);
    }

    /** Any radius above 0 through the fractional mix of the inner blur; 0 or less copies. */
    template <typename Image>
    void blurAnyRadius (const Image& source, Image& destination, float x, BlurFunction<Image> inner, MixFunction<Image> mix)
    {
        if (! (x > 0.0f))
            copyImage (source, destination);
        else
            mixNeighbouringRadii (source, destination, x, inner, mix);
    }

    void boxBlurWholeMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius)
    {
        boxBlurMask (source, destination, radius);
    }
}

void blurRgbaFractional (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    blurFractional<SxImageRgbaBytes> (source, destination, radius, boxBlurRgba, lerpImageTowards);
}

void blurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    blurAnyRadius<SxImageRgbaBytes> (source, destination, radius, blurRgbaFractional, lerpImageTowards);
}

void blurMaskFractional (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius)
{
    blurFractional<SxImageAlphaByte> (source, destination, radius, boxBlurWholeMask, blendMask);
}

void blurMaskFractional (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius,
                         const FloatRect* rect)
{
    if (rect == nullptr)
    {
        blurMaskFractional (source, destination, radius);
        return;
    }
    const int w = std::min (source.width, destination.width), h = std::min (source.height, destination.height);
    blurengine::Area area;
    if (! resolveArea (rect, w, h, false, area))
        return;

    // The whole blur runs on a part of the mask that reaches past the rectangle by more
    // than its windows do (one box pass of up to 3 below a radius of 3, else two passes of
    // half the radius), so inside the rectangle nothing tells the part from the whole.
    const int reach = radius < 3.0f ? 4 : 2 * roundedRadius (radius / 2.0f, std::max (w, h)) + 2;
    const int left = std::max (area.left - reach, 0), top = std::max (area.top - reach, 0);
    const int right = (int) std::min ((int64_t) area.right + reach, (int64_t) w - 1);
    const int bottom = (int) std::min ((int64_t) area.bottom + reach, (int64_t) h - 1);
    SxImageAlphaByte part (right - left + 1, bottom - top + 1), blurred (part.width, part.height);
    for (int y = top; y <= bottom; ++y)
        std::copy_n (source.data + (size_t) y * (size_t) source.width + (size_t) left, part.width,
                     part.data + (size_t) (y - top) * (size_t) part.width);
    blurMaskFractional (part, blurred, radius);
    for (int y = area.top; y <= area.bottom; ++y)
        std::copy_n (blurred.data + (size_t) (y - top) * (size_t) part.width + (size_t) (area.left - left),
                     area.right - area.left + 1,
                     destination.data + (size_t) y * (size_t) destination.width + (size_t) area.left);
}

void blurMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius)
{
    blurAnyRadius<SxImageAlphaByte> (source, destination, radius, blurMaskFractional, blendMask);
}

void blendMask (SxImageAlphaByte& mask, const SxImageAlphaByte& other, float f)
{
    // d is kept within a range where the products cannot overflow; any f outside 0..1
    // already pushes results out of the byte range, which the limit then catches.
    const int d = std::isnan (f) ? 0 : truncateInto (f * 256.0f, -65536, 65536);
    const int w = std::min (mask.width, other.width), h = std::min (mask.height, other.height);
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = mask.data + (size_t) y * (size_t) mask.width;
        const uint8_t* towards = other.data + (size_t) y * (size_t) other.width;
        for (int x = 0; x < w; ++x)
        {
            const int v = row[x] * (256 - d) + towards[x] * d + 127;
            row[x] = (uint8_t) (v < 0 ? 0 : std::min (v >> 8, 255));
        }
    }
}
