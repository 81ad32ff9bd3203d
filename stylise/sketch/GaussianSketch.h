#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>

/** A pencil-sketch look from two recursive (fourth-order Deriche) Gaussian blurs of one grey
    image: where the fine blur is clearly darker than the coarse one the pixel turns towards
    black, elsewhere towards white, both ramps scaled by quantiles of the image's own ratio
    histogram.

    Parameters of the sketch: a sets the coarse radius |a| + 1, b the fine radius
    max(1, (1 - b) x 10) + 1, c the upper quantile fraction 1 - c. A radius r becomes the
    sigma at which the Gaussian falls to 1/255 at r. The destination must have the source's
    size; otherwise nothing changes. */

//==============================================================================
/** The coefficients of the recursive Gaussian of one sigma: causal numerators n, anticausal
    numerators m, the denominators (d, and dAnticausal holding the same values) and the
    boundary terms bn and bm that continue a line with its end samples. */
void dericheCoefficients (double sigma, double n[5], double m[5], double d[5], double dAnticausal[5], double bn[5],
                          double bm[5]);

/** The sigma of a Gaussian that falls to 1/255 of its peak at radius r. */
double sigmaForRadius (double radius) noexcept;

/** destination[i x stride] = int(p[i] + q[i]) limited to 0..255, for i below count. */
void storeClampedSum (const double* p, const double* q, uint8_t* destination, int stride, int count) noexcept;

/** The ratio threshold of the sketch: over every i with b[i] non-zero, q = a[i] / b[i] is
    counted in bin int(q x 1000) when q < 0.75 (lower) or 0.75 <= q < 2 (not lower); at the
    first bin k whose running share of the counted ratios exceeds fraction the result is
    0.75 - k / 1000 (lower) or k / 1000 - 0.75. A fraction of 0 or nothing counted gives 1
    (lower) or 0; no bin exceeding the fraction gives 0 (lower) or 1. */
double ratioQuantileOffset (const uint8_t* a, const uint8_t* b, int count, double fraction, bool lower);

//==============================================================================
/** The sketch of the source's lightness as grey, the source's alpha kept. The destination
    may be the source. */
void dogSketchRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float a, float b, float c);

/** The sketch of the source's lightness into a mask. */
void dogSketchMask (const SxImageRgbaBytes& source, SxImageAlphaByte& destination, float a, float b, float c);

/** The sketch of a mask into a mask; the destination may be the source. */
void dogSketchMaskFromMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float a, float b, float c);

/** A line mask: the inverted sketch (fine radius 2, c = 0.25) less the blurred darkest
    areas (below 15), through a brightness and contrast curve. */
void sketchLinesMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float a);
