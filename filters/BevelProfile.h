#pragma once

#include "BevelCallback.h"
#include "BlurMaps.h"
#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

#include <cstdint>

/** The height field of a bevel from a mask (a pixel counts as set from 128 up): a soft
    circular fall-off of the given radius spreads from the mask's edge pixels, is combined
    with the mask and optionally reshaped by a bevel profile. Working on the inverted mask
    (without the inside flag) gives the outer bevel. Also the small mask helpers of the
    bevel and brush code. */

/** Within the clip (inclusive, clipped to both masks; null: the whole mask) each byte
    becomes int(other / 255 x byte). */
void multiplyMask (SxImageAlphaByte& mask, const SxImageAlphaByte& other, const FloatRect* clip = nullptr) noexcept;

/** out[i] = 255 where current[i] is set and one of its eight neighbours in the three rows
    (inside the row's width) is not; 0 elsewhere. */
void findMaskEdgesRow (uint8_t* out, const uint8_t* previous, const uint8_t* current, const uint8_t* next,
                       int width) noexcept;

/** Moves the first of n row pointers to the end. */
void rotateRowPointers (uint8_t** pointers, int n) noexcept;

/** The bevel heights of the source into the destination (over the area both share): the
    largest kernel value int((1 - distance / r) x 255) of the edge pixels within r rows and
    columns (distances measured from half a pixel beside the centre), combined with the
    mask by max, shaped by the profile when one is given, and inverted back without the
    inside flag. Radius 0 or less copies. The source may be the destination; the image
    border does not count as an edge. */
void bevelMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius, bool inside,
                SxBevelCallback* profile = nullptr);

/** bevelMask, then multiplied by the inverted source (inside) or by the source and then
    inverted (outside). */
void bevelMaskMultiplied (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius, bool inside,
                          SxBevelCallback* profile = nullptr);

/** Equal sizes: every sample becomes v x 256 + 255. Otherwise each mask pixel lands at its
    own position of the map, inside the map. */
void maskToGray16 (Gray16Map& map, const SxImageAlphaByte& mask) noexcept;
