#pragma once

#include "SxStroke.h"

#include "foundation/PixelImage.h"

/** Strokes as dabs, and the tests the stroke generators make of lines against a mask. */

/** Paints every stroke, in order, as dabs of a round brush at each point of its line (no
    clip mask). The brush (diameter float(int(stroke diameter)), softness 0.5, strength 1) is
    kept between calls and made again only when a stroke's diameter differs from the kept
    brush's (an exact comparison, so a fractional diameter makes it anew for every stroke).
    Style 1 erases with eraseBrushDabFromMask at strength = opacity; any other style paints
    with paintBrushDabIntoMask at strength int(opacity * 255) for opacities up to 1, else
    int(opacity) (a byte value), limited to 0..255.
    The kept brush is process-wide: calls must not overlap. */
void paintStrokesIntoMask (SxImageAlphaByte& mask, const StrokeList& strokes);

/** How many times paintStrokesIntoMask has made its brush in this process. */
int getStrokeBrushBuildCount() noexcept;

/** Gives each stroke the colour (bytes A, R, G, B) of the image at its middle point, point
    int(count * 0.5) of its line truncated to whole pixels and limited to the image. A stroke
    without points, and every stroke over an image without pixels, keeps its colour. */
void colorStrokesFromImage (const SxImageRgbaBytes& image, StrokeList& strokes);

/** Walks the whole-pixel line from (int(a.x), int(a.y)) to (int(b.x), int(b.y)) with
    Bresenham's algorithm, both ends included, and answers false at the first pixel whose
    mask byte is below threshold or that lies outside the mask; true otherwise. */
bool isLineInsideMask (FloatPoint a, FloatPoint b, int threshold, const SxImageAlphaByte& mask);
