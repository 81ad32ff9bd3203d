/*
 * Draws a frame around a masked picture for one of several frame types, and leaves a relief for
 * the torn double edge. renderBevel first checks that every buffer shares the mask's size and
 * scales the mask by the source's first channel. It then asks buildLayers for a band layer and an
 * inside layer, composites the frame colour through the band and the source through the inside,
 * and derives an edge mask from their difference. Only the torn double edge then calls
 * lightTheBand to fill depth and, given a shading, light the image. Last, the mask is replaced by
 * the band screened with the inside.
 */
#include "Bevels.h"

#include "filters/BevelProfile.h"
#include "filters/BlendRules.h"
#include "filters/Blur.h"
#include "foundation/PixelOps.h"
#include "resources/ImageNameRegistry.h"
#include "stylise/masks/AlphaMaskEffects.h"
#include "stylise/relief/MaskToFloatMap.h"
#include "stylise/relief/ReliefRecords.h"

#include <algorithm>
#include <memory>

using namespace blendrules;

namespace
{
    // bevelMask's flag: true grows the shape outwards, false puts the band inside it.
    constexpr bool kOutward = true, kInward = false;

    inline int cut (float v) noexcept { return truncToInt ((double) v); }

    // Every buffer must hold pixels and match the mask's size; edgeMask is checked only when
    // given. Any mismatch makes renderBevel draw nothing.
    bool sizesAgree (const SxImageRgbaBytes& image, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                     const FloatMap& depth, const SxImageAlphaByte* edgeMask) noexcept
    {
        const int w = mask.width, h = mask.height;
        return w > 0 && h > 0 && mask.data != nullptr && image.hasPixels() && source.hasPixels()
            && image.getWidth() == w && image.getHeight() == h && source.getWidth() == w && source.getHeight() == h
            && depth.width == w && depth.height == h && depth.samples != nullptr
            && (edgeMask == nullptr || (edgeMask->width == w && edgeMask->height == h));
    }

    /** The band layer P2 and the inside layer P3 of a frame type; returns the width o. */
    float buildLayers (const SxImageAlphaByte& mask, SxImageAlphaByte& band, SxImageAlphaByte& inside,
                       const SxBevelSettings& s)
    {
        const float a = s.widthAmount, b = s.roughness, g = s.scale;
        switch (s.type)
        {
            case kBevelTornDoubleEdge:
            {
                // o runs from 3 at widthAmount 0 to 30 at widthAmount 1. With widthAmount 0.5 and
                // scale 1, o is 16.5: the mask grows by 8 pixels, the band is cut 16 in and the
                // inside 24 in, so the inside edge lies within the band.
                const float o = (a * 0.9f + 0.1f) * 30.0f;
                SxImageAlphaByte grown (mask.width, mask.height);
                SxBevelStraight straight;
                bevelMask (mask, grown, cut (g * o * 0.5f), kOutward, &straight);

                SxBevelRipOutside outer;
                SxBevelRipInside inner;
                // The outer and inner tears use seeds two apart, so their noise differs while the
                // noise scale is shared.
                outer.noise.seed = (float) (s.seed + 2);
                inner.noise.seed = (float) s.seed;
                outer.noiseScale = inner.noiseScale = tornNoiseScale (b * 3.0f + 1.5f, g, o);
                bevelMask (grown, band, cut (g * o), kInward, &outer);
                blurMaskInPlace (band, g * 1.25f);
                bevelMask (grown, inside, cut (o * 1.5f * g), kInward, &inner);
                blurMaskInPlace (inside, g);
                return o;
            }
            case kBevelStraightFrame:
            {
                // o runs from 6 at widthAmount 0 to 14 at widthAmount 1. The band is the whole
                // mask, so the frame shows wherever the inset inside layer does not cover it.
                const float o = (a * 0.8f + 0.2f) * 10.0f + 4.0f;
                band.copyFrom (mask);
                SxBevelStraight straight;
                bevelMask (mask, inside, cut (g * o), kInward, &straight);
                return o;
            }
            case kBevelTornSingleEdge:
            {
                // o runs from 3.2 to 8. Both layers are cut the same n pixels in, but with
                // different seeds and noise scales, so the frame shows in the gap between two
                // ragged edges.
                const float o = (a * 0.8f + 0.2f) * 6.0f + 2.0f;
                const int n = cut (g * o);
                SxBevelRipOutside outer;
                outer.noise.seed = (float) (s.seed + 2);
                outer.noiseScale = tornNoiseScale (b * 4.0f + 4.0f, g, o);
                bevelMask (mask, band, n, kInward, &outer);
                SxBevelRipInside inner;
                inner.noise.seed = (float) s.seed;
                inner.noiseScale = tornNoiseScale (b * 6.0f + 4.0f, g, o);
                bevelMask (mask, inside, n, kInward, &inner);
                blurMaskInPlace (band, g * 0.75f);
                blurMaskInPlace (inside, g * 0.75f);
                return o;
            }
            case kBevelNoFrame:
                band.copyFrom (mask);
                inside.copyFrom (mask);
                return 0.0f;
            // Unknown types leave band and inside as they were and return a width of zero.
            default:
                return 0.0f;
        }
    }

    /** The torn double edge's relief: a ramp inside the band, blurred, times the depth
        factor; lit by the shading when there is one. */
    void lightTheBand (SxImageRgbaBytes& image, const SxImageAlphaByte& band, FloatMap& depth, SxImageAlphaByte* edgeMask,
                       SxImageAlphaByte* texture, float o, const SxBevelSettings& s, SxShading* shading)
    {
        SxImageAlphaByte ramp (band.width, band.height);
        bevelMask (band, ramp, cut (o), kInward, nullptr);
        // The blur needs a separate unblurred copy because boxBlurMask reads one mask and writes
        // another.
        const SxImageAlphaByte unblurred (ramp);
        boxBlurMask (unblurred, ramp, s.scale * 3.0f);
        maskToFloatMap (depth, ramp);
        // Only positive samples are scaled, so areas outside the band stay at zero depth.
        const size_t count = (size_t) depth.width * (size_t) depth.height;
        for (size_t i = 0; i < count; ++i)
            if (depth.samples[i] > 0.0f)
                depth.samples[i] *= s.depthFactor;

        // Without a shading, the torn edge keeps its depth map but the image is not lit.
        if (shading == nullptr)
            return;
        SxMaterial material;
        material.textureDepth = 0.05f;
        material.textureScale = 0.35f;
        material.tileTexture = true;
        material.bumpTexture = texture;
        material.reflection = 0.0f;
        material.perspective = 0.0f;
        material.environmentImage = nullptr;
        material.setup (&depth, s.textureWeightReduced);
        material.renderScale = s.scale;
        shading->prepareLights (image, material, true);
        if (shading->reliefDepth == 0.0f || s.scale == 0.0f)
            return;   // the lighting refuses a flat relief; nothing to divide by
        // normalScale shrinks as scale or reliefDepth grows: a scale of 1 and a reliefDepth of 0.5
        // give 0.4.
        shading->normalScale = 0.2f / s.scale / shading->reliefDepth;
        shading->illuminateRelief (image, image, edgeMask, depth, material, 1.0f);
    }
}

// Reduces to factor × scale × o / 16; factor 3, scale 1 and o 16.5 give about 3.09.
float tornNoiseScale (float factor, float scale, float o) noexcept
{
    return (float) ((double) (factor * scale) * ((double) o / 20.0)) / 20.0f * 25.0f;
}

void renderBevel (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, SxImageAlphaByte& mask, FloatMap& depth,
                  SxImageAlphaByte* edgeMask, const SxBevelSettings& settings, SxShading* shading)
{
    if (! sizesAgree (image, source, mask, depth, edgeMask))
        return;
    const int w = mask.width, h = mask.height;

    // Depth is cleared on every call, so types other than the torn double edge leave a flat
    // relief.
    std::fill (depth.samples, depth.samples + (size_t) w * (size_t) h, 0.0f);
    // The mask is multiplied by the first byte of each source pixel before the layers are built,
    // so the layers follow the source's coverage. mul255r gives 128 for 255 and 128, and about 100
    // for 200 and 128.
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* s = source.getRowPointer (y);
        uint8_t* m = mask.data + (size_t) y * (size_t) w;
        for (int x = 0; x < w; ++x)
            m[x] = (uint8_t) mul255r (m[x], s[(size_t) x * 4u]);
    }

    SxImageAlphaByte band (w, h), inside (w, h);
    const float o = buildLayers (mask, band, inside, settings);

    // The texture is owned here and freed on return; only the torn double edge's lighting uses it.
    std::unique_ptr<SxImageAlphaByte> texture (loadAlphaImageByName ("Newsprint_t"));

    for (int y = 0; y < h; ++y)
    {
        uint8_t* d = image.getRowPointer (y);
        const uint8_t* s = source.getRowPointer (y);
        const uint8_t* p2 = band.data + (size_t) y * (size_t) w;
        const uint8_t* p3 = inside.data + (size_t) y * (size_t) w;
        for (int x = 0; x < w; ++x, d += 4, s += 4)
        {
            const uint32_t sourcePixel = loadPixel (s);
            // The inside coverage scales the source's first byte: p3 of 128 with s[0] of 200 gives
            // 100.
            const uint32_t throughInside = withAlpha (sourcePixel, cut ((float) p3[x] / 255.0f * (float) s[0]));
            // With no frame, the result replaces the destination pixel instead of compositing over
            // it.
            if (settings.type == kBevelNoFrame)
            {
                storePixel (d, throughInside);
                continue;
            }
            // The frame colour goes down first and the source over it, both on top of whatever the
            // image already holds.
            if (p2[x] != 0)
                compositePixelOver (d, withAlpha (settings.frameColour, p2[x]));
            if (p3[x] != 0)
                compositePixelOver (d, throughInside);
        }
    }

    // The edge mask is band minus inside, clamped at zero: a band of 255 over an inside of 200
    // gives 55. It is written before lightTheBand, which passes it on to the relief lighting.
    if (edgeMask != nullptr)
        for (size_t i = 0; i < (size_t) w * (size_t) h; ++i)
            edgeMask->data[i] = (uint8_t) std::max ((int) band.data[i] - (int) inside.data[i], 0);

    if (settings.type == kBevelTornDoubleEdge)
        lightTheBand (image, band, depth, edgeMask, texture.get(), o, settings, shading);

    // The caller's mask ends as the band screened with the inside, so it covers both layers.
    mask.copyFrom (band);
    screenMask (mask, inside);
}
