#pragma once

#include "filters/BevelCallback.h"
#include "filters/BlurMaps.h"
#include "foundation/PixelImage.h"

#include <cstdint>

class SxShading;

/** The frame types of renderBevel. */
enum SxBevelType
{
    kBevelTornDoubleEdge = 0,   ///< torn band and torn inside, lit as a relief
    kBevelStraightFrame = 1,    ///< a hard band of the frame colour
    kBevelTornSingleEdge = 2,   ///< torn band and inside at one width
    kBevelNoFrame = 3           ///< the source through the mask
};

/** The settings of renderBevel besides its images. */
struct SxBevelSettings
{
    float widthAmount = 0.5f;       ///< 0..1: the band width
    float roughness = 0.5f;         ///< 0..1: the size of the tears
    uint32_t frameColour = 0xFFFFFFFFu;
    int seed = 0;                   ///< seed of the tears
    int type = kBevelStraightFrame; ///< SxBevelType; any other value paints nothing
    float depthFactor = 1.0f;       ///< multiplies the relief (torn double edge)
    float scale = 1.0f;             ///< pixel scale of every width and blur
    bool textureWeightReduced = false;
};

/** Frames the shape of mask inside image: a band along the shape's edge in the frame
    colour (torn by value noise for the torn types), the inside filled from source, and for
    the torn double edge a relief in depth lit by shading (when given) with the texture
    "Newsprint_t" when the image-name registry has one.

    - The mask is first limited by the source's alpha, and ends as the band screened with
      the inside.
    - depth receives the relief (all 0 except for the torn double edge).
    - edgeMask (optional) receives the band less the inside.
    - Refused (nothing changes) unless image, source, mask, depth and the edge mask all
      have one size with pixels. A type outside 0..3 paints nothing, leaves depth at 0 and
      empties the mask and the edge mask. */
void renderBevel (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, SxImageAlphaByte& mask, FloatMap& depth,
                  SxImageAlphaByte* edgeMask, const SxBevelSettings& settings, SxShading* shading = nullptr);

/** The noise scale of a torn profile: float(factor x scale x (o / 20)) / 20 x 25, the
    product with o / 20 taken in double. */
float tornNoiseScale (float factor, float scale, float o) noexcept;
