#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>
#include <vector>

/** Newspaper-style halftone: every colour channel is replaced by a screen of dots whose
    coverage follows the channel's value. A threshold matrix ranks a spot function's values
    over one screen cell; each channel is screened through it at its own angle, optionally
    oversampled to smooth the dot edges. Each call keeps its settings to itself. */

/** A spot function of a point in -1..1 x -1..1 (one cell). */
using HalftoneSpotFunction = double (*) (double x, double y);

struct HalftoneDotShape
{
    const char* name;
    HalftoneSpotFunction spot;
    const uint8_t* cachedMatrix;   // always empty
    double preview[4];             // carried with the table, read by nothing here
    int balanced;                  // entries int(value x 254) instead of ranks
};

/** "Round", "Line", "Diamond", "PS Square (Euclidean Dot)", "PS Diamond", then an
    all-zero row. */
extern const HalftoneDotShape halftoneDotShapes[6];
constexpr int kHalftoneDotShapeCount = 5;

double halftoneDotRound (double x, double y);
double halftoneDotLine (double x, double y);
double halftoneDotDiamond (double x, double y);
double halftoneDotEuclidean (double x, double y);
double halftoneDotPsDiamond (double x, double y);

/** A cell position (y n + x) and its spot value. */
struct HalftoneDotValue
{
    int position;
    double value;
};

/** -1, 0 or 1 as a's value is smaller than, equal to or larger than b's. */
int compareDotValues (const HalftoneDotValue& a, const HalftoneDotValue& b) noexcept;

/** The n x n threshold matrix (row-major, values 0..254) of a shape: the spot values ranked
    (ties in position order) to rank x 255 / n^2, or, for balanced shapes, int(value x 254).
    The shape index is limited to the five shapes and n to at least 2. */
std::vector<uint8_t> buildHalftoneThresholdMatrix (int shape, int n);

/** Screens the source into the destination (over the area both share); alpha copied. The
    matrix is int(oversample x max(|cellWidth|, 1) + 0.5) wide (at least 2); angles by screen
    type: 0 one angle of 15 degrees, 3 one of 45, others 15, 75 and 0 for R, G and B. Each
    channel becomes the weighted share of its (oversample / 2 x 2 + 1)^2 samples whose matrix
    entry lies below its value. An oversample below 1 counts as 1. */
void halftoneScreenRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float cellWidth,
                         int oversample, int screenType, int shape);
