#pragma once

#include "ReliefRecords.h"
#include "RowBands.h"

#include "foundation/PixelImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>

/** Helpers shared by the relief lighting passes. */
namespace relief
{
    /** The single-precision pi of the lighting passes (the constructors use double). */
    constexpr float kPi = 3.141592f;

    /** A float cut towards zero and limited to 0..255; NaN gives 0. */
    inline uint8_t byteOf (float v) noexcept
    {
        return v > 0.0f ? (v < 255.0f ? (uint8_t) (int) v : (uint8_t) 255) : (uint8_t) 0;
    }

    /** A lit value in 0..1 as a byte: negative values 0, times 255, cut, at most 255. */
    inline uint8_t unitByte (float v) noexcept { return byteOf (v > 0.0f ? v * 255.0f : 0.0f); }

    inline uint8_t channelOf (uint32_t colour, int shift) noexcept { return (uint8_t) (colour >> shift); }

    inline float at (const FloatMap& map, int x, int y) noexcept
    {
        return map.samples[(size_t) y * (size_t) map.width + (size_t) x];
    }

    /** The cell of a map dimension of size cells under coordinate v: cut towards zero and
        limited to 0..size - 1 (NaN gives 0). */
    inline int cellIndex (float v, int size) noexcept
    {
        return v > 0.0f ? (v < (float) (size - 1) ? (int) v : size - 1) : 0;
    }

    inline bool sameSize (const FloatMap& map, int w, int h) noexcept     { return map.width == w && map.height == h; }
    inline bool sameSize (const SxImageRgbaBytes& image, int w, int h) noexcept { return image.getWidth() == w && image.getHeight() == h; }
    inline bool sameSize (const SxImageAlphaByte& mask, int w, int h) noexcept  { return mask.width == w && mask.height == h; }

    /** True when target has pixels and the source, the map and the mask (when given) are
        of its size, as every lighting pass assumes. */
    inline bool inputsMatch (const SxImageRgbaBytes& source, const SxImageRgbaBytes& target,
                             const SxImageAlphaByte* mask, const FloatMap& map) noexcept
    {
        const int w = target.getWidth(), h = target.getHeight();
        return target.hasPixels() && source.hasPixels() && map.samples != nullptr
            && sameSize (source, w, h) && sameSize (map, w, h)
            && (mask == nullptr || (mask->data != nullptr && sameSize (*mask, w, h)));
    }

    /** The unit surface normal at (x, y) of a w x h field read through heightAt (x, y):
        the differences of the left and right and of the upper and lower neighbours (limited
        to the field), and z = normalScale x 0.5. */
    template <typename HeightAt>
    FloatVec3 surfaceNormal (const HeightAt& heightAt, int x, int y, int w, int h, float normalScale) noexcept
    {
        FloatVec3 n { heightAt (std::max (x - 1, 0), y) - heightAt (std::min (x + 1, w - 1), y),
                      heightAt (x, std::max (y - 1, 0)) - heightAt (x, std::min (y + 1, h - 1)),
                      normalScale * 0.5f };
        normalizeVec3 (n);
        return n;
    }

    /** n . direction, summed as ny dy + nx dx + nz dz. */
    inline float facing (const FloatVec3& n, const FloatVec3& d) noexcept
    {
        return n.y * d.y + n.x * d.x + n.z * d.z;
    }

    /** The highlight of a directional light at d > 0: d raised to specularExponent, times
        specularMultiplier, times specularStrength x 2. */
    inline float highlightOf (const SxMaterial& material, float d) noexcept
    {
        return std::pow (d, material.specularExponent) * material.specularMultiplier * (material.specularStrength * 2.0f);
    }

    /** The illuminate band over a field read through heightAt (x, y), of target's size:
        each pixel whose mask byte m is not 0 (the surface colour with its alpha scaled by
        m / 255 when useSurfaceColor, else the target's pixel) is lit at opacity x m / 255
        with the normal of the field, and keeps its alpha unless writeAlpha. With
        skipTransparent a pixel of alpha 0 is left alone. */
    template <typename HeightAt>
    void illuminateRows (const SxShading& shading, const SxImageRgbaBytes& source, SxImageRgbaBytes& target,
                         const SxImageAlphaByte* mask, const HeightAt& heightAt, const SxMaterial& material,
                         float opacity, const FloatRect& band, bool skipTransparent)
    {
        const int w = target.getWidth(), h = target.getHeight();
        const BandRows rows (band, w, h);
        for (int y = rows.top; y <= rows.bottom; ++y)
        {
            uint8_t* row = target.getRowPointer (y);
            for (int x = rows.left; x <= rows.right; ++x)
            {
                const uint8_t m = mask != nullptr ? mask->data[(size_t) y * (size_t) w + (size_t) x] : 255;
                if (m == 0)
                    continue;
                const float t = (float) m / 255.0f;

                uint8_t p[4];
                if (shading.useSurfaceColor)
                {
                    storePixel (p, shading.surfaceColor);
                    p[0] = byteOf ((float) p[0] * t);
                }
                else
                {
                    std::memcpy (p, row + (size_t) x * 4u, 4);
                }
                if (skipTransparent && p[0] == 0)
                    continue;
                const uint8_t a0 = p[0];

                const FloatVec3 n = surfaceNormal (heightAt, x, y, w, h, shading.normalScale);
                SxShading::illuminatePixel (shading, &source, p, n, material, opacity * t, heightAt (x, y),
                                            (float) x, (float) y);
                if (! shading.writeAlpha)
                    p[0] = a0;
                std::memcpy (row + (size_t) x * 4u, p, 4);
            }
        }
    }
}
