#pragma once

#include "SxStroke.h"
#include "foundation/PixelImage.h"

#include <vector>

/** Pencil strokes along the outlines of a picture: a one-byte mask is traced into open
    path pieces, the pieces are post-processed and every piece becomes one stroke (opacity
    1, the default diameter and softness) coloured from the photo under its middle point.
    New strokes are appended to the caller's list.

    The post-processing steps are each skipped when their parameter is exactly 0:
    thinning (thinNodes with thinSpacing), the length filter (paths whose node-to-node
    length is at most minLength are dropped) and handle smoothing (handleSmoothing). */

/** The packed colour of the photo at point trunc(n x 0.5) of the list, truncated to whole
    pixels: limited to the photo when clamped, otherwise all zero outside it. An empty list
    or a photo without pixels gives 0. */
uint32_t strokeColourAtMiddle (const SxImageRgbaBytes& photo, const PointList& points, bool clamped) noexcept;

/** The line mask of a grey sketch image: its grey, inverted, through brightness 0.4 and
    contrast 0.95 (the mask takes the sketch's size). */
void invertedSketchLineMask (const SxImageRgbaBytes& sketch, SxImageAlphaByte& mask);

/** A difference-of-Gaussians sketch of the photo traced into pieces of 200, each followed
    by one to ten copies whose node points are jittered repeatably (hashRandom with seed 0)
    by less than 2.5 times an amplitude of 0.125..1 from the node spacing. Colours are not
    clamped. Reseeds the program-wide generator. */
void makeJitteredTracedStrokes (const SxImageRgbaBytes& photo, std::vector<SxStroke>& strokes, float thinSpacing,
                                float handleSmoothing, float minLength);

/** Two sketch masks, of the photo and of its inverted, blurred copy overlaid with the
    photo, traced into pieces of 20 and merged; colours are not clamped. */
void makePencilSketchStrokes (const SxImageRgbaBytes& photo, std::vector<SxStroke>& strokes, float sketchRadius,
                              float thinSpacing, float handleSmoothing, float minLength);

/** The caller's mask (in the photo's coordinates) traced and post-processed, every path
    cut into flattened pieces longer than 20 (the shorter rest dropped); clamped colours. */
void makeTracedStrokes (const SxImageRgbaBytes& photo, const SxImageAlphaByte& mask, std::vector<SxStroke>& strokes,
                        float thinSpacing, float handleSmoothing, float minLength);

/** As makeTracedStrokes with the threshold range low..high (low -1: above 75) and no
    post-processing. */
void makeTracedStrokePieces (const SxImageRgbaBytes& photo, const SxImageAlphaByte& mask, int low, int high,
                             std::vector<SxStroke>& strokes);
