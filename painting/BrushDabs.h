#pragma once

#include "SxBrush.h"

#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

#include <cstdint>
#include <memory>
#include <vector>

/** Brush dabs: one brush tip pressed into a target at a centre point.

    Placing a dab (every dab below). With the tip tw x th, the centre (cx, cy) and int
    truncating toward zero:
    - the working window is W' = min(max(int(cx + tw + 1), int(diameter)), target width)
      and H' likewise with cy, th and the height (diameter is the brush's);
    - the tip's top-left corner lands at x0 = int(cx - tw / 2), y0 = int(cy - th / 2);
    - columns run from max(x0, 0) to min(int(cx + tw / 2), x0 + tw - 1), both kept inside
      0..W' - 1, and a target column x is used only when its tip column x - x0 also lies in
      0..W' - 1 (rows likewise). On a target larger than the tip this never drops a tip
      pixel; on a target narrower or shorter than the tip it drops the tip's far side;
    - a pixel whose tip byte t is 0 is left alone.
    Every read is kept inside the tip, the target and the second image the dab reads
    (clip mask, source, reservoir), so a dab near or past an edge only ever changes pixels
    it really covers.

    Weight with a clip mask: c is the clip byte (255 without a clip mask); c = 0 leaves the
    pixel; w = t x c / 255 rounded ((v + ((v + 128) >> 8) + 128) >> 8 of v = t x c). The mask
    and alpha dabs read the clip byte at the target pixel's own coordinates, and a pixel
    outside the clip mask counts as c = 0. The colour and image dabs do the same when the
    clip mask is as wide as the target, and otherwise sample it bilinearly at
    (x * ratio, y * ratio), ratio = clip width / target width.

    None of the dabs reports anything; one whose window misses the target changes nothing. */

//==============================================================================
/** Raises the mask: v = int(w / 255.0 * strength), m += int(v * (255 - m) / 255). The mask
    approaches 255 and never passes it. */
void paintBrushDabIntoMask (SxImageAlphaByte& mask, const SxImageAlphaByte* clipMask, FloatPoint centre,
                            uint8_t strength, SxBrush& brush);

/** Lowers the mask: m = int(m - w * strength) limited to 0..255. */
void eraseBrushDabFromMask (SxImageAlphaByte& mask, const SxImageAlphaByte* clipMask, FloatPoint centre,
                            SxBrush& brush, float strength);

/** Lowers the alpha: A = max(A - w, 0); the colour bytes stay. */
void eraseBrushDabFromAlpha (SxImageRgbaBytes& image, const SxImageAlphaByte* clipMask, FloatPoint centre,
                             SxBrush& brush);

/** Lays the colour over the image through the tip at tipScale: compositePixelOverWithOpacity
    (pixel, colour, w). */
void paintColorBrushDab (SxImageRgbaBytes& image, const SxImageAlphaByte* clipMask, FloatPoint centre,
                         uint32_t colour, SxBrush& brush, float tipScale);

/** Lays the source's pixels over the destination's through the tip at tipScale:
    compositePixelOverWithOpacity (destination pixel, source pixel at the same x, y, w).
    A clip rectangle (inclusive, null for none) is first intersected with the image, its
    edges truncated, and limits the columns and rows further. Positions outside the source
    are left alone. */
void paintImageBrushDab (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                         const SxImageAlphaByte* clipMask, FloatPoint centre, SxBrush& brush,
                         const FloatRect* clipRect, float tipScale);

/** Lays the colour modulated by a texture tiled over the image: m = 255 without a texture,
    otherwise int((textureStrength + 0.15) * T) limited to 0..255 with T the texture byte at
    (x mod texture width, y mod texture height); then compositePixelOverFloatOpacity (pixel,
    colour, m * t * (opacity / 65025)). A texture of width or height 0 lays nothing. */
void paintTexturedColorDab (SxImageRgbaBytes& image, FloatPoint centre, uint32_t colour, SxBrush& brush,
                            float opacity, float textureStrength, const SxImageAlphaByte* texture);

//==============================================================================
/** 360 tips, entry d for the whole angle d degrees; built and owned by the caller. */
using RotationCache = std::vector<std::unique_ptr<SxImageAlphaByte>>;

/** The rotation cache entry of an angle in radians: int(angle / 2pi * 360) in double
    precision, wrapped into 0..359 by a true modulo (-0.1 gives 355, 2pi gives 0, 4pi gives
    0 too); a NaN or infinite angle gives 0. */
int rotationCacheEntryForAngle (double angle) noexcept;

/** Lays the colour through the tip for the angle: entry rotationCacheEntryForAngle (angle)
    of the cache, or the brush's own tip without a cache; compositePixelOverFloatOpacity
    (pixel, colour, t * opacity / 255). A cache without that entry lays nothing. */
void paintRotatedColorDab (SxImageRgbaBytes& image, FloatPoint centre, uint32_t colour, SxBrush& brush,
                           float angle, float opacity, const RotationCache* rotationCache);

/** Exchanges paint between the canvas and the wet reservoir (addressed in tip coordinates).
    With P = int(pickup * 255) and D = int(deposit * 255), each limited to 0..255, for every
    tip pixel (i, j) with t > 0 and its canvas pixel: first compositePixelOverByTable8
    (reservoir pixel (i, j), canvas pixel, P) picks paint up, then
    compositePixelOverByTable16 (canvas pixel, reservoir pixel (i, j), D * t) lays it down.
    The tip is chosen as for paintRotatedColorDab. Tip pixels outside the reservoir are left
    alone. */
void paintWetBrushDab (SxImageRgbaBytes& canvas, SxImageRgbaBytes& reservoir, FloatPoint centre, SxBrush& brush,
                       float deposit, float angle, float pickup, const RotationCache* rotationCache);

//==============================================================================
/** The three 256 x 256 tables of the table composites, indexed [row][column]:
    - gBlendMulTable[i][j]: i * j / 255 rounded;
    - gBlendDivTable[i][j]: i / j * 255 rounded and limited to 0..255 (column 0 holds 0);
    - gBlendAlphaTable[i][j]: int(i + j * (255 - i) / 255), the alpha of source alpha j laid
      over destination alpha i.
    Built once per process by initBlendTables (thread-safe, also run by the composites). */
extern uint8_t gBlendMulTable[256][256];
extern uint8_t gBlendDivTable[256][256];
extern uint8_t gBlendAlphaTable[256][256];

void initBlendTables();

/** Straight-alpha over through the tables, the source alpha a scaled by weight / 256
    (weight limited to 0..256): e = (a * weight) >> 8; e = 0 does nothing, e = 255 copies the
    source pixel. Otherwise n = gBlendAlphaTable[destination alpha][e] (0 does nothing)
    becomes the alpha, s = gBlendDivTable[e][n] is the source's share and each colour byte
    becomes gBlendMulTable[source][s] + gBlendMulTable[destination][255 - s]. */
void compositePixelOverByTable8 (uint8_t* destination, const uint8_t* source, int weight);

/** The same with weight / 65536 (weight limited to 0..65536, e = (a * weight) >> 16). */
void compositePixelOverByTable16 (uint8_t* destination, const uint8_t* source, int weight);
