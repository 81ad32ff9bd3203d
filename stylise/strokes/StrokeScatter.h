#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>

/** A hatching look painted straight into a colour image: short soft strokes scattered
    wherever a mask is set, more densely where it is stronger. */

/** A soft capsule from (x1, y1) to (x2, y2) composited in the colour: its radius and
    opacity run linearly from r1, o1 to r2, o2, it is brightest on its axis and fades to
    nothing at its radius, with elliptic ends reaching r1 before the start and r2 past the
    end. Where the radius is below minRadius it is drawn at minRadius, fainter by
    radius / minRadius. Nothing is drawn for a length of 0 or when all three radii are 0 or
    less; single pixels whose radius comes out 0 or less are skipped. */
void drawTaperedStroke (SxImageRgbaBytes& image, uint32_t colour, float x1, float y1, float r1, float o1,
                        float x2, float y2, float r2, float o2, float minRadius);

/** For every pixel (k, i) where the mask is set, a stroke of reach length x scale is placed
    with probability mask / 255 / spacing^2 / scale, its ends and the decision drawn from
    hashRandom at the indices n = i x image height + k and n + 1 .. n + 4 with seed 0, so the
    same image size and mask always give the same strokes. Each stroke is drawn with radius
    radius (at least scale) in the given colour, or with useSourceColours and a source in
    the source's colour at that place (scaled to the source's size). Works over the area the
    image and the mask share; a spacing or scale of 0 or less draws nothing. */
void scatterStrokesFromMask (SxImageRgbaBytes& image, const SxImageRgbaBytes* source, const SxImageAlphaByte& mask,
                             float spacing, float length, bool useSourceColours, uint32_t colour, float radius,
                             float scale);
