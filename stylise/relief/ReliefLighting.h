#pragma once

#include "ReliefRecords.h"

#include <juce_core/juce_core.h>

/** The relief lighting engine: lights a colour image as a surface whose height is a
    FloatMap of the same size, with the lights and settings of an SxShading and the
    reflective behaviour of an SxMaterial.

    Calling order: SxMaterial::setup, then SxShading::prepareLights, then
    SxShading::illuminateRelief, which runs two passes over the row bands of RowBands.h:
    the precompute pass takes the bump texture off the heights into a depth map, and after
    every band of it has finished the illuminate pass derives a normal from the depth map
    at each pixel and shades the pixel with every light.

    SxShading::illuminateRelief (source, target, mask or none, height map, material,
    opacity) refuses, leaving target unchanged, when the height map, source, target and mask
    are not all of one size, when the images have no pixels, or when reliefDepth is 0.
    A mask byte m lights its pixel at opacity x m / 255 (0 skips it). When source is target
    and refraction is on, the source is read from a private copy, so no band reads rows
    that another band writes.

    Arithmetic is single precision in the order the comments give; a float turned into a
    byte is cut towards zero and limited to 0..255. */

/** depth(x, y) = height(x, y), less SxMaterial::textureValueAt (x, y) when the material has
    a bump texture and a textureDepth other than 0, over the band's pixels (limited to the
    maps, which must be of one size). */
void precomputeDepthBand (FloatMap& depth, const FloatMap& heightMap, const SxMaterial& material, FloatRect band);

/** Moves point away from the map's centre in proportion to the height under it:
    x' = x - (x - cx) / cx x h x 2.75 x factor (cx = width / 2, y alike), limited to
    0..width - 1 and 0..height - 1. A positive height moves the lookup towards the centre,
    so raised parts appear enlarged. The map must have samples. */
void displaceFromCentre (FloatPoint& point, const FloatMap& map, float factor) noexcept;

//==============================================================================
/** Worker of the precompute pass: runs precomputeDepthBand over its band. */
class PrecomputeDepthThread : public juce::Thread
{
public:
    PrecomputeDepthThread (FloatMap& depth, const FloatMap& heightMap, const SxMaterial& material, FloatRect band);
    void run() override;

private:
    FloatMap& depth;
    const FloatMap& heightMap;
    const SxMaterial& material;
    FloatRect band;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrecomputeDepthThread)
};

/** Worker of the illuminate pass: runs SxShading::illuminateBand over its band. */
class Illuminate3DThread : public juce::Thread
{
public:
    Illuminate3DThread (const SxShading& shading, const SxImageRgbaBytes& source, SxImageRgbaBytes& target,
                        const SxImageAlphaByte* mask, const FloatMap& depth, const SxMaterial& material,
                        float opacity, FloatRect band);
    void run() override;

private:
    const SxShading& shading;
    const SxImageRgbaBytes& source;
    SxImageRgbaBytes& target;
    const SxImageAlphaByte* mask;
    const FloatMap& depth;
    const SxMaterial& material;
    float opacity;
    FloatRect band;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Illuminate3DThread)
};
