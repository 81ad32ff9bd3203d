/*
 * Runs relief lighting on the calling thread from the raw height map. Each height read through
 * TexturedHeights has the bump texture taken off, instead of a precomputed depth map being used.
 * There are three users: the textured illuminate band, the two-step per-light pass and a grey
 * rendering under the default light. The two-step pass indexes its diffuse and highlight maps by y
 * x width + x, so those maps must keep the height map's size through to the image pass. Each
 * routine clips its band with clipRectTo and BandRows and walks the inclusive rows and columns.
 */
#include "ReliefVariants.h"

#include "ReliefInternal.h"
#include "RowBands.h"

#include "foundation/PixelOps.h"


using namespace relief;

namespace
{
    /** Reads the height map with the material's bump texture taken off each height, as the
        passes that do not precompute a depth map do. */
    struct TexturedHeights
    {
        // Whether to subtract is decided once, by the same test the precompute pass uses: a bump
        // texture is set and textureDepth is not 0.
        TexturedHeights (const FloatMap& m, const SxMaterial& mat)
            : map (m), material (mat), textured (mat.bumpTexture != nullptr && mat.textureDepth != 0.0f) {}

        float operator() (int x, int y) const noexcept
        {
            const float h = at (map, x, y);
            // The texture is evaluated again on every lookup. A normal that samples several
            // neighbours therefore evaluates it once per neighbour.
            return textured ? h - material.textureValueAt ((float) x, (float) y) : h;
        }

        const FloatMap& map;
        const SxMaterial& material;
        const bool textured;
    };

    /** The band limited to a w x h field with clipRectTo, as whole pixels. */
    BandRows clippedRows (FloatRect band, int w, int h) noexcept
    {
        // The clip ends at w - 1 and h - 1 because bands are inclusive. A band of rows 0 to 1023
        // over a 512-row map becomes rows 0 to 511.
        clipRectTo (band, { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) });
        return BandRows (band, w, h);
    }

    bool lightIndexValid (const SxShading& shading, int index) noexcept
    {
        // This is checked before every lights[index] dereference below, so a bad index changes
        // nothing.
        return index >= 0 && index < shading.lights.size();
    }
}

//==============================================================================
void SxShading::illuminateBandTextured (const SxShading& shading, const SxImageRgbaBytes& source, SxImageRgbaBytes& target,
                                        const SxImageAlphaByte* mask, const FloatMap& heightMap, const SxMaterial& material,
                                        float opacity, FloatRect band)
{
    if (inputsMatch (source, target, mask, heightMap))
        illuminateRows (shading, source, target, mask, TexturedHeights (heightMap, material), material, opacity,
                        band, false);
}

//==============================================================================
void precomputeLightTerms (const SxShading& shading, FloatMap& diffuse, FloatMap& highlight, const FloatMap& heightMap,
                           const SxMaterial& material, int lightIndex, FloatRect band)
{
    const int w = heightMap.width, h = heightMap.height;
    if (! lightIndexValid (shading, lightIndex) || heightMap.samples == nullptr
        || diffuse.samples == nullptr || highlight.samples == nullptr
        || ! sameSize (diffuse, w, h) || ! sameSize (highlight, w, h))
        return;

    // The direction is whatever prepareLights last derived or the constructor computed. A light
    // read by loadFromPropertySet keeps its old direction until prepareLights runs.
    const FloatVec3 direction = shading.lights[lightIndex]->direction;
    const TexturedHeights heightAt (heightMap, material);
    const BandRows rows = clippedRows (band, w, h);
    for (int y = rows.top; y <= rows.bottom; ++y)
    {
        for (int x = rows.left; x <= rows.right; ++x)
        {
            const float d = facing (surfaceNormal (heightAt, x, y, w, h, shading.normalScale), direction);
            const size_t i = (size_t) y * (size_t) w + (size_t) x;
            diffuse.samples[i] = d;
            // Only a surface facing the light gets a highlight; the others store 0, as in the grey
            // rendering.
            highlight.samples[i] = d > 0.0f ? highlightOf (material, d) : 0.0f;
        }
    }
}

void applyLightTerms (const SxShading& shading, SxImageRgbaBytes& image, const FloatMap& diffuse,
                      const FloatMap& highlight, int lightIndex, float opacity, FloatRect band)
{
    const int w = image.getWidth(), h = image.getHeight();
    if (! lightIndexValid (shading, lightIndex) || ! image.hasPixels()
        || diffuse.samples == nullptr || highlight.samples == nullptr
        || ! sameSize (diffuse, w, h) || ! sameSize (highlight, w, h))
        return;

    const SxLight& light = *shading.lights[lightIndex];
    const float e = shading.exposure;
    const BandRows rows = clippedRows (band, w, h);
    for (int y = rows.top; y <= rows.bottom; ++y)
    {
        uint8_t* row = image.getRowPointer (y);
        for (int x = rows.left; x <= rows.right; ++x)
        {
            uint8_t* p = row + (size_t) x * 4u;
            // Byte 0 is alpha and bytes 1 to 3 are red, green and blue, in the packed word's
            // low-to-high order.
            const float fa = (float) p[0] / 255.0f, fr = (float) p[1] / 255.0f;
            const float fg = (float) p[2] / 255.0f, fb = (float) p[3] / 255.0f;
            // Each channel starts as its ambient share: the pixel's own value times the ambient
            // float.
            float A = fa * shading.ambientAlpha, R = fr * shading.ambientRed;
            float G = fg * shading.ambientGreen, B = fb * shading.ambientBlue;

            const size_t i = (size_t) y * (size_t) w + (size_t) x;
            const float d = diffuse.samples[i], s = highlight.samples[i];
            if (d > 0.0f)
            {
                A += light.scaledAlpha * fa * d;
                R += light.scaledRed * fr * d;
                G += light.scaledGreen * fg * d;
                B += light.scaledBlue * fb * d;
                if (s > 0.0f)
                {
                    // The highlight is not multiplied by the pixel, so it tints towards the
                    // light's colour. For example, scaledRed 0.5 and s 0.2 add 0.1 to R whatever
                    // the pixel's red is.
                    A += s * light.scaledAlpha;
                    R += s * light.scaledRed;
                    G += s * light.scaledGreen;
                    B += s * light.scaledBlue;
                }
            }

            const uint32_t lit = (uint32_t) unitByte (A * e) | (uint32_t) unitByte (R * e) << 8
                               | (uint32_t) unitByte (G * e) << 16 | (uint32_t) unitByte (B * e) << 24;
            lerpPixel (p, lit, opacity);
        }
    }
}

void renderReliefGrey (const SxShading& shading, SxImageAlphaByte& grey, const FloatMap& heightMap,
                       const SxMaterial& material, FloatRect band)
{
    const int w = grey.width, h = grey.height;
    if (grey.data == nullptr || heightMap.samples == nullptr || ! sameSize (heightMap, w, h))
        return;

    // A temporary default light supplies the direction (-0.5, -0.5, 0.7071), so the shading's own
    // lights play no part.
    const FloatVec3 direction = SxLight().direction;
    const TexturedHeights heightAt (heightMap, material);
    const BandRows rows = clippedRows (band, w, h);
    for (int y = rows.top; y <= rows.bottom; ++y)
    {
        uint8_t* row = grey.data + (size_t) y * (size_t) w;
        for (int x = rows.left; x <= rows.right; ++x)
        {
            const float d = facing (surfaceNormal (heightAt, x, y, w, h, shading.normalScale), direction);
            // A surface turned away gets no highlight (a negative d has no fractional power)
            // and never a negative intensity.
            float intensity = d * 0.5f + 0.125f;
            if (d > 0.0f)
                intensity += highlightOf (material, d) * 0.5f;
            row[x] = byteOf (std::max (intensity, 0.0f) * shading.exposure * 255.0f);
        }
    }
}
