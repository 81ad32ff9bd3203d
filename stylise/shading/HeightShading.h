#pragma once

#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>
#include <cstdint>

class SxLight;

/** Lighter relatives of the relief lighting, all from a one-byte height or shape mask on a
    colour image in place: shading by one white light, a fast emboss, and a blurred copy of
    a mask laid over an image (a drop shadow or glow). Channel results are truncated and
    limited to 0..255; alpha is kept. */

//==============================================================================
/** Brightens and darkens the image by how the height map's slopes face a white light at
    azimuth and elevation in degrees. The map is used as it is when it has the image's size
    and mapScale is exactly 1, else tiled at mapScale over the image's size. A mask value
    m (read one column to the right) weights the light by 1 - m / 255; a mask of another
    size than the image refuses the call. With two or more processors and mapScale 1 the
    upper half of the rows is shaded on a ShadeMapImageThread. */
void shadeMapImage (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, const SxImageAlphaByte* mask,
                    float mapScale, float azimuthDegrees, float elevationDegrees, float depth, float ambientLift,
                    float highlight);

/** shadeMapImage's work over the rows of band (whole rows; null: the whole image). The
    3 x 3 slope window lies one column to the right of the pixel it shades, pulled back at
    the right edge. */
void shadeMapBand (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, const SxImageAlphaByte* mask,
                   float mapScale, float azimuthDegrees, float elevationDegrees, float depth, float ambientLift,
                   float highlight, const FloatRect* band);

/** Shades the pixel's red, green and blue by the unit normal against the light: each
    channel + ambientLift x 255, then + or - the light's channel x |s - lz| x weight, where
    s is the normal's cosine with the light's direction and lz its z; facing the light also
    adds the light's channel x (s - lz)^2 x 16 x highlight x weight when highlight > 0. */
void shadePixelByLight (uint8_t* pixel, const FloatVec3& normal, float weight, const SxLight& light,
                        float ambientLift, float highlight) noexcept;

/** One half of shadeMapImage's rows on its own thread. */
class ShadeMapImageThread : public juce::Thread
{
public:
    ShadeMapImageThread (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, const SxImageAlphaByte* mask,
                         float mapScale, float azimuthDegrees, float elevationDegrees, float depth, float ambientLift,
                         float highlight, FloatRect band);

    void run() override;

private:
    SxImageRgbaBytes& image;
    const SxImageAlphaByte& heightMap;
    const SxImageAlphaByte* mask;
    float mapScale, azimuthDegrees, elevationDegrees, depth, ambientLift, highlight;
    FloatRect band;

    JUCE_DECLARE_NON_COPYABLE (ShadeMapImageThread)
};

//==============================================================================
/** Scales each pixel's red, green and blue by an emboss shade of the height map (tiled at
    mapScale over the image) lit from azimuth and elevation in degrees; bevelWidth sets the
    slope's steepness, backShade the shade of faces turned away. A flat area keeps its
    colours. Row 0, the last two rows and the last column are unchanged; an elevation whose
    sine is 0 or less leaves the whole image unchanged. */
void embossImage (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float mapScale, float azimuthDegrees,
                  float elevationDegrees, float bevelWidth, float backShade);

//==============================================================================
/** Lays the mask, blurred twice by a box of radius blurRadius / 2, in the colour (its
    alpha times the blurred value) over the image, each mask pixel landing at
    (offsetX, offsetY) from its place. The region (null: the image's bounds) grows by
    blurRadius x 1.25 and moves by the offset before the mask is read there; an inverted
    region does nothing. */
void dropShadowFromMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour, float blurRadius,
                         float offsetX, float offsetY, const FloatRect* region = nullptr);

/** Lays the whole mask, blurred as above, over the image: image pixel (j, i) takes the
    blurred mask at (int(j + point.x - shiftX), int(i + point.y - shiftY)) when that lies
    inside the mask. */
void stampBlurredMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour, float blurRadius,
                       float shiftX, float shiftY, FloatPoint point);
