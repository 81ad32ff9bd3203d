#pragma once

#include "SxBrush.h"
#include "SxStroke.h"

#include <vector>

/** Pencil hatching: the dark lines of a sketch mask are covered by straight segments,
    segments that continue each other are chained into longer lines and each line becomes up
    to five strokes coloured from the photo. */

/** Covers the mask's pixels above 100 with straight segments. Seeds on a grid of
    max(int(gridStep), 1) (columns outer) that lie on the mask and on no earlier segment start
    a breadth-first search in steps of step; the farthest reachable point (by dx + dy) that
    lies more than int(nearSize x 0.7) away in x or y, less than int(farSize x 0.7) in both,
    and whose straight line stays on the mask, ends the seed's segment. Appends to
    segments. */
void findMaskSegments (const SxImageAlphaByte& mask, std::vector<SxSegment>& segments, float nearSize, float farSize,
                       float gridStep, float step);

/** The shared stroke building: about every K-th segment (K = max(int(max(int(N / s), 1)
    / 1.5), 1) with s = density x 0.01 x N x 0.1; 1 for density 0 or less) is chained with
    the segments that continue it (start within 5 of the chain's end, direction within
    0.875), the chain's nodes jittered by hashRandom with the seed, interpolated and cut
    into five strokes. An unchained segment longer than 10 gives one two-point stroke.
    Strokes take the brush's diameter, opacity 1 and softness 1; colours are read
    unclamped (all zero outside the photo). */
void buildHatchStrokes (const SxImageRgbaBytes& photo, const std::vector<SxSegment>& segments,
                        std::vector<SxStroke>& strokes, int density, int seed, const SxBrush& brush);

/** Segments of two ratio-of-Gaussians sketch masks of the photo, then buildHatchStrokes. */
void makeHatchStrokesFromSketch (const SxImageRgbaBytes& photo, std::vector<SxStroke>& strokes, int density, int seed,
                                 float sketchRadius, const SxBrush& brush);

/** Segments of the photo's sketch edge mask (strength 0.75, the given smoothing, scale
    max(width, height) / 1400), then buildHatchStrokes. The three unnamed values are not
    read. */
void makeHatchStrokesFromEdges (const SxImageRgbaBytes& photo, std::vector<SxStroke>& strokes, int density, int seed,
                                float, const SxBrush& brush, float, float, float edgeSmoothing);
