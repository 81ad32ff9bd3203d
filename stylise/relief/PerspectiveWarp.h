#pragma once

#include "ReliefRecords.h"

#include <juce_core/juce_core.h>

/** A perspective warp: moves an image's content away from a centre in proportion to a
    height map, so raised parts swell towards the viewer. Every pixel takes the bilinear
    sample of a private copy of the image at its displaced position; a perspective of 0 or
    a height map of zeros leaves the image as it was. The height map must have samples and
    the image's size, as in the lighting passes; otherwise, or for an image without pixels,
    nothing changes. */

/** Moves point away from centre by the height h under it (cut and limited to the map):
    x' = x - (x - cx) / (width x 0.5) x h x 2.75 x factor, y alike with the height, then
    limited to 0..width - 1 and 0..height - 1 of the map. */
void displaceFromPoint (FloatPoint& point, const FloatPoint& centre, const FloatMap& map, float factor) noexcept;

/** Warps image in place about centre with the factor perspective x max(width, height) / 1024,
    its rows split over PerspectiveThread workers as in RowBands.h. */
void perspectiveWarp (SxImageRgbaBytes& image, const FloatMap& heightMap, const SxMaterial& material,
                      const FloatPoint& centre);

/** One band of perspectiveWarp: target's pixels of the band from sourceCopy (of target's
    size) at the positions displaceFromPoint gives, limited to the image. */
void perspectiveWarpBand (const SxImageRgbaBytes& sourceCopy, SxImageRgbaBytes& target, const FloatMap& heightMap,
                          const SxMaterial& material, const FloatPoint& centre, FloatRect band);

/** The warp over the whole image on the calling thread, about the map's centre
    (displaceFromCentre) with the factor renderScale x perspective. */
void perspectiveWarpImage (SxImageRgbaBytes& image, const FloatMap& heightMap, const SxMaterial& material);

//==============================================================================
/** Worker of perspectiveWarp: runs perspectiveWarpBand over its band. */
class PerspectiveThread : public juce::Thread
{
public:
    PerspectiveThread (const SxImageRgbaBytes& sourceCopy, SxImageRgbaBytes& target, const FloatMap& heightMap,
                       const SxMaterial& material, FloatPoint centre, FloatRect band);
    void run() override;

private:
    const SxImageRgbaBytes& sourceCopy;
    SxImageRgbaBytes& target;
    const FloatMap& heightMap;
    const SxMaterial& material;
    FloatPoint centre;
    FloatRect band;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerspectiveThread)
};
