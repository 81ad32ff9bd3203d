#pragma once

#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

#include <cstdint>
#include <vector>

/** Texture looks ("Canvas": a displacement by an embedded texture, then a median;
    "Fibers": a mask toned and modulated by an embedded texture), a colour stamp through a
    mask, region fills into masks (a scan-line polygon fill and a soft scan-line flood
    fill), jittered grid points, random tone curves, a combined brightness, contrast, hue
    and tint pass, a soft tone look and a colour multiply through a mask.

    Packed colours have alpha in the low byte. Drawing is clipped to the image or mask.
    Seeded operations repeat per seed without touching the program-wide generator. */
using PointList = std::vector<FloatPoint>;

/** Composites the colour over a width x height block at the position, its alpha scaled by
    the mask (area-averaged to the block's size when it differs). */
void stampColorThroughMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour, int width,
                            int height, FloatPoint position);

/** destination = source with every pixel also pushed along the direction and distance the
    tiled texture (scaled by scale, bilinear) gives at its place (v x 2 pi, v x amount). */
void displaceByTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, const SxImageAlphaByte& texture,
                        float scale, float amount);

/** The largest strength of the "Canvas" look: the texture is then scaled by 152, already
    far larger than any photo, and the median's radius is 501. */
constexpr float kMaxCanvasStrength = 1000.0f;

/** "Canvas": the source displaced by the canvas texture, then a median of radius
    int(strength / 2 + 1). Returns false and leaves the destination as it was when the
    texture cannot be loaded (no loader installed, see TextureSource.h), when the images
    lack pixels or differ in size, or when the strength is not within 0..kMaxCanvasStrength. */
bool applyCanvasTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float strength);

/** "Fibers": the mask through the bump tone table, modulated by the fibre texture stretched
    over it, then scaled by the gain (unless 1). Returns false and leaves the mask as it was
    when the texture cannot be loaded, the mask is empty or the gain is not finite. */
bool applyFibersTexture (SxImageAlphaByte& mask, float gain);

/** Three 256-entry curves: the identity plus a seeded mid-tone offset per channel. */
void randomToneCurves (int seed, float amountR, float amountG, float amountB, std::vector<uint8_t>& curveR,
                       std::vector<uint8_t>& curveG, std::vector<uint8_t>& curveB);

/** Fills the polygon's inside (strictly between the crossings of each row) with
    int(value x 255) for values up to 1, else int(value). The list is closed in place. */
void fillPolygonMask (SxImageAlphaByte& mask, PointList& points, float value);

/** Raises mask bytes over the connected region of colours near the seed pixel: a pixel's
    fill value is 255 x (1 - its distance in the tolerance ellipsoid); a pixel is filled
    when that exceeds its mask byte. At most 99,999 seed points are taken. A seed outside
    the image does nothing. */
void floodFillRegion (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, FloatPoint seed, int toleranceR,
                      int toleranceG, int toleranceB, int toleranceA);

/** A seeded grid of points, spacing apart, each jittered within its cell. */
PointList jitteredGridPoints (int width, int height, int spacing, int seed);

/** Brightness and contrast by e, a box blur of radius c, and the soft-light tone of the
    sharp copy under the blur with x = 1 - d, tone colour a and strength b. */
void blurredReliefBlend (SxImageRgbaBytes& image, uint32_t colour, float toneStrength, float radius, float d, float e);

/** Brightness, contrast, hue shift and a luminance tint through 256-entry tables; a tint
    of alpha above 0 (after scaling by tintAmount) makes the pixel opaque. */
void adjustColorsRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float brightness, float contrast,
                       uint32_t tintColour, float tintAmount, float hueShift);

/** R, G, B multiplied by the colour ((c x k) >> 8), shown where the mask and the colour's
    alpha are high; alpha kept. */
void multiplyColorByMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour) noexcept;
