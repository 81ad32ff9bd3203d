/*
 * Casts each light's soft shadow of an object mask under an RGBA image. castLightShadows checks
 * the sizes and finds the mask's nonzero bounds. For each light, drawDisplacedMask stamps the mask
 * into a supersampled byte image, at an offset set by the light's direction and the depth map.
 * That image is scaled back, only the touched bounds are blurred, and the object pixel is
 * composited over the shadow colour. With one light each pixel is finished at once; with more, the
 * shadows pile up in a work-rect buffer and the object is laid over them in a final pass across
 * the union of all bounds.
 */
#include "CastShadows.h"

#include "filters/BlendRules.h"
#include "filters/Blur.h"
#include "foundation/Geometry.h"
#include "foundation/PixelOps.h"
#include "stylise/relief/ReliefRecords.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace blendrules;

namespace
{
    // Pi to six decimals, used to turn the azimuth (in turns) and the elevation into angles.
    constexpr float kPi = 3.141592f;

    // Truncation towards zero: 2.9 gives 2 and -0.5 gives 0.
    inline int cut (float v) noexcept { return truncToInt ((double) v); }

    // Row-major byte at (x, y) with no bounds check, so callers keep x and y inside the mask.
    inline uint8_t& byteAt (SxImageAlphaByte& m, int x, int y) noexcept
    {
        return m.data[(size_t) y * (size_t) m.width + (size_t) x];
    }
    inline uint8_t byteAt (const SxImageAlphaByte& m, int x, int y) noexcept
    {
        return m.data[(size_t) y * (size_t) m.width + (size_t) x];
    }
    // Depth sample at (x, y) in the same layout; the caller's size check makes every in-image
    // coordinate valid.
    inline float depthAt (const FloatMap& d, int x, int y) noexcept
    {
        return d.samples[(size_t) y * (size_t) d.width + (size_t) x];
    }

    // Inclusive rectangle of a w x h image: right and bottom are the last pixel indices, so 640 x
    // 480 gives (0, 0, 639, 479).
    FloatRect wholeOf (int w, int h) noexcept { return { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) }; }

    // Inverted means no pixel lies inside; the empty sentinel is inverted too, which is why
    // callers test isEmptyRect separately.
    bool isInverted (const FloatRect& r) noexcept { return r.left > r.right || r.top > r.bottom; }

    /** Grows the rectangle by g on every side unless it is empty (sentinel or all zero). */
    void growUnlessEmpty (FloatRect& r, float g) noexcept
    {
        if (! isEmptyRect (r))
            r = { r.left - g, r.top - g, r.right + g, r.bottom + g };
    }

    /** The image pixel with its alpha scaled by the mask value when a mask was given. */
    uint32_t objectPixel (const uint8_t* p, bool scaleAlpha, int m) noexcept
    {
        // Byte 0 is the alpha: with a given mask the object's alpha becomes alpha x m / 255
        // rounded, so 255 and m = 128 give 128.
        const uint32_t word = loadPixel (p);
        return scaleAlpha ? withAlpha (word, mul255r (p[0], m)) : word;
    }

    /** The inclusive bounds of the mask's nonzero pixels; inverted when it has none. */
    FloatRect nonzeroBounds (const SxImageAlphaByte& m) noexcept
    {
        // Starts at the inverted sentinel so the first nonzero row sets every side through min and
        // max.
        FloatRect bounds = kEmptyRect;
        for (int y = 0; y < m.height; ++y)
        {
            const uint8_t* row = m.data + (size_t) y * (size_t) m.width;
            const uint8_t* first = std::find_if (row, row + m.width, [] (uint8_t v) { return v != 0; });
            if (first == row + m.width)
                continue;
            // Scanning back from the end stops at or before first, since that byte is nonzero.
            int last = m.width - 1;
            while (row[last] == 0)
                --last;
            bounds.left = std::min (bounds.left, (float) (first - row));
            bounds.right = std::max (bounds.right, (float) last);
            bounds.top = std::min (bounds.top, (float) y);
            // Rows come in ascending order, so the latest nonzero row is the bottom.
            bounds.bottom = (float) y;
        }
        return bounds;
    }

    /** Draws one light's displaced mask into the supersampled shadow image; returns its
        bounds there (the sentinel when nothing was drawn). */
    FloatRect drawDisplacedMask (SxImageAlphaByte& shadow, const SxImageAlphaByte& mask, const FloatMap& depth,
                                 FloatRect scan, float g, float dx, float dy, float kx, float ky)
    {
        FloatRect bounds = kEmptyRect;
        const int hw = shadow.width, hh = shadow.height;
        // Scan coordinates are supersampled: (X, Y) reads mask pixel (X / g, Y / g) truncated, so
        // g = 3 and X = 10 read column 3.
        for (int Y = cut (scan.top); (float) Y <= scan.bottom; ++Y)
            for (int X = cut (scan.left); (float) X <= scan.right; ++X)
            {
                const float sx = (float) X / g, sy = (float) Y / g;
                const int c = byteAt (mask, cut (sx), cut (sy));
                if (c == 0)
                    continue;
                // Depth is taken at this pixel and at the pixels above and above-left, clamped at
                // row and column 0; filling the box around the three displaced positions keeps the
                // shadow solid where depth changes between neighbours.
                const int above = cut (std::max (sy - 1.0f, 0.0f)), before = cut (std::max (sx - 1.0f, 0.0f));
                const float d[3] = { depthAt (depth, before, above), depthAt (depth, cut (sx), above),
                                     depthAt (depth, cut (sx), cut (sy)) };
                float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
                for (float di : d)
                {
                    // Each position moves against the light by (dx, dy) plus depth times (kx, ky),
                    // all in supersampled pixels.
                    const float px = (float) X - dx - di * kx, py = (float) Y - dy - di * ky;
                    minX = std::min (minX, px); maxX = std::max (maxX, px);
                    minY = std::min (minY, py); maxY = std::max (maxY, py);
                }
                // An offset far beyond the image saturates cut; limit before adding 1.
                const int x0 = std::clamp (cut (minX), 0, hw - 1), x1 = std::clamp (cut (maxX), -1, hw - 1) + 1;
                const int y0 = std::clamp (cut (minY), 0, hh - 1), y1 = std::clamp (cut (maxY), -1, hh - 1) + 1;
                // x1 and y1 are exclusive ends, so the returned bounds reach one pixel past the
                // last filled one.
                bounds.left = std::min (bounds.left, (float) x0);
                bounds.top = std::min (bounds.top, (float) y0);
                bounds.right = std::max (bounds.right, (float) x1);
                bounds.bottom = std::max (bounds.bottom, (float) y1);
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                    {
                        uint8_t& v = byteAt (shadow, x, y);
                        // Overlapping stamps keep the strongest mask value instead of adding up,
                        // so coverage never exceeds the mask's own.
                        v = (uint8_t) std::max ((int) v, c);
                    }
            }
        return bounds;
    }
}

int shadowSupersampling (float smallestBlurRadius, float scale) noexcept
{
    if (smallestBlurRadius > 7.0f)
        return 1;
    return scale > 2.0f ? 2 : 3;
}

void castLightShadows (const SxShading& shading, SxImageRgbaBytes& image, const SxImageAlphaByte* givenMask,
                       const FloatMap& depth, const FloatRect* workRect, float s, float z)
{
    const int w = image.getWidth(), h = image.getHeight();
    // Every later index into depth, mask and image assumes all three share w x h; a mismatch or
    // missing data refuses the whole call.
    if (! image.hasPixels() || depth.width != w || depth.height != h || depth.samples == nullptr
        || (givenMask != nullptr && (givenMask->width != w || givenMask->height != h || givenMask->data == nullptr)))
        return;
    const int lightCount = shading.lights.size();
    if (lightCount == 0)
        return;

    // The work rectangle, inside the image.
    const FloatRect imageRect = wholeOf (w, h);
    FloatRect work = workRect != nullptr ? *workRect : imageRect;
    // An inverted work rect other than the empty sentinel selects nothing, so nothing changes.
    if (isInverted (work) && ! isEmptyRect (work))
        return;
    clipRectTo (work, imageRect);

    // The smallest blur radius over the lights picks one supersampling factor for all of them:
    // shadowRadius 2 and s = 1 give 4.7, so g = 3.
    float smallest = 1000.0f;
    for (auto* light : shading.lights)
        smallest = std::min (smallest, (light->shadowRadius * 0.85f + 3.0f) * s);
    const int g = shadowSupersampling (smallest, s);
    const float gf = (float) g;

    std::unique_ptr<SxImageAlphaByte> ownMask;
    if (givenMask == nullptr)
    {
        ownMask = std::make_unique<SxImageAlphaByte> (w, h);
        setFromAlphaChannel (*ownMask, image);
    }
    const SxImageAlphaByte& M = givenMask != nullptr ? *givenMask : *ownMask;
    // Only a caller's mask scales the object's alpha; a mask made from the alpha already equals
    // it.
    const bool scaleAlpha = givenMask != nullptr;
    const FloatRect objectBounds = nonzeroBounds (M);
    if (isInverted (objectBounds))
        return;   // no object, no shadow

    std::unique_ptr<SxImageRgbaBytes> buffer;
    const int workLeft = cut (work.left), workTop = cut (work.top);
    // The buffer covers only the work rect, so its indices are offset by workLeft and workTop.
    if (lightCount > 1)
        // Every pixel the loops visit is inside, also for fractional edges.
        buffer = std::make_unique<SxImageRgbaBytes> (cut (work.right) - workLeft + 1, cut (work.bottom) - workTop + 1);

    // Depth push per unit of depth: depthFactor x 3.5 x scale, later multiplied by T and g.
    const float kz = z * 10.0f * (s * 0.35f);
    FloatRect unionOfBounds = kEmptyRect;

    for (auto* light : shading.lights)
    {
        // Strength 0..1 becomes 0..255; values outside that range are clamped wherever they serve
        // as alpha.
        const int sa = cut (light->shadowStrength * 255.0f);
        const uint32_t shadowColour = withAlpha (light->shadowColor, clamp255 (sa));
        const float rb = (light->shadowRadius * 0.85f + 3.0f) * s;
        // Azimuth is in turns: 0.25 gives pi / 2.
        const float phi = light->lightDirection.azimuth * kPi * 2.0f;
        // Elevation 1 gives tan 0 = 0 (light overhead, no offset); 0.5 gives tan(pi / 4) = 1;
        // towards 0 the value grows without bound, hence the limit of 10.
        float T = std::tan ((1.0f - light->lightDirection.elevation) * kPi * 0.5f);
        T = T > 0.0f ? std::min (T, 10.0f) : 0.0f;   // also 0 for NaN
        // Offset in supersampled pixels: T = 1, shadowHeight 4, s = 1 and g = 3 give 12, which is
        // 4 image pixels.
        const float o = T * (s * light->shadowHeight) * gf;
        const float dx = o * std::cos (phi), dy = o * std::sin (phi);
        const float k = kz * T * gf, kx = k * std::cos (phi), ky = k * std::sin (phi);

        // A failed allocation skips only this light.
        SxImageAlphaByte H (cut ((float) w * gf), cut ((float) h * gf));
        if (H.data == nullptr)
            continue;
        FloatRect scan { work.left * gf, work.top * gf, work.right * gf, work.bottom * gf };
        // Source pixels within this margin outside the work rect are still drawn, since their
        // offset and blurred shadow can fall inside it.
        growUnlessEmpty (scan, (float) cut ((rb + 20.0f) * 3.0f * gf));
        clipRectTo (scan, wholeOf (H.width, H.height));
        // Pixels of the scan whose mask value is 0 draw nothing: scan only the mask's object.
        scan.left = std::max (scan.left, objectBounds.left * gf);
        scan.top = std::max (scan.top, objectBounds.top * gf);
        // (right + 1) x g - 1 is the last supersample of the last object column: right 5 and g 3
        // give 17, covering supersamples 15 to 17.
        scan.right = std::min (scan.right, (objectBounds.right + 1.0f) * gf - 1.0f);
        scan.bottom = std::min (scan.bottom, (objectBounds.bottom + 1.0f) * gf - 1.0f);

        FloatRect B = drawDisplacedMask (H, M, depth, scan, gf, dx, dy, kx, ky);
        // Nothing was drawn, so this light gets no blur, no compositing and no part in the union.
        if (isInverted (B))
            continue;

        // Back to image coordinates, matching H after the resize below.
        B = { B.left / gf, B.top / gf, B.right / gf, B.bottom / gf };
        if (g != 1)
            resize (H, w, h, 3);
        // Grown by the blur's reach so the soft edge is composited too, then limited to the image
        // and the work rect.
        growUnlessEmpty (B, (float) cut (rb * 1.125f));
        clipRectTo (B, imageRect);
        clipRectTo (B, work);
        unionBounds (unionOfBounds, B);

        // Only the bounds are read back, so only they are blurred (the windows still reach
        // into the rest of the shadow image).
        SxImageAlphaByte S (w, h);
        blurMaskFractional (H, S, rb, &B);

        for (int Y = cut (B.top); (float) Y <= B.bottom; ++Y)
            for (int X = cut (B.left); (float) X <= B.right; ++X)
            {
                const int m = byteAt (M, X, Y);
                // A fully opaque mask pixel hides any shadow, so it is left exactly as it was.
                if (m == 255)
                    continue;
                // Blurred coverage times strength: coverage 255 and sa 128 give alpha 128.
                const uint32_t cs = withAlpha (shadowColour, mul255r (byteAt (S, X, Y), clamp255 (sa)));
                uint8_t* pixel = image.getRowPointer (Y) + (size_t) X * 4u;
                if (buffer == nullptr)
                {
                    // Single light: the shadow becomes the bottom layer and the object pixel is
                    // composited over it, which puts the shadow behind the object.
                    uint8_t under[4];
                    storePixel (under, cs);
                    compositePixelOver (under, objectPixel (pixel, scaleAlpha, m));
                    std::copy (under, under + 4, pixel);
                }
                else
                {
                    // Several lights: each shadow is composited over those already in the buffer,
                    // and the object goes on top only in the final pass.
                    compositePixelOver (buffer->getRowPointer (Y - workTop) + (size_t) (X - workLeft) * 4u, cs);
                }
            }
    }

    // The final pass covers just the union of the lights' bounds, where the buffer received
    // shadow.
    if (buffer == nullptr || isInverted (unionOfBounds))
        return;
    clipRectTo (unionOfBounds, work);
    for (int Y = cut (unionOfBounds.top); (float) Y <= unionOfBounds.bottom; ++Y)
        for (int X = cut (unionOfBounds.left); (float) X <= unionOfBounds.right; ++X)
        {
            const int m = byteAt (M, X, Y);
            if (m == 255)
                continue;
            uint8_t* pixel = image.getRowPointer (Y) + (size_t) X * 4u;
            uint8_t under[4];
            std::copy_n (buffer->getRowPointer (Y - workTop) + (size_t) (X - workLeft) * 4u, 4, under);
            // Same layering as the single-light case, with the gathered shadows as the bottom
            // layer.
            compositePixelOver (under, objectPixel (pixel, scaleAlpha, m));
            std::copy (under, under + 4, pixel);
        }
}

void castLightShadowsFromAlpha (const SxShading& shading, SxImageRgbaBytes& image, const FloatMap& depth,
                                const FloatRect* workRect, float scale, float depthFactor)
{
    // A null mask makes castLightShadows build the mask from the image's alpha and leave the
    // object's alpha unscaled.
    castLightShadows (shading, image, nullptr, depth, workRect, scale, depthFactor);
}
