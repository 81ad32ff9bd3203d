#pragma once

#include "BrushDabs.h"
#include "SxStroke.h"

#include <vector>

/** Painters that lay a list of strokes onto a colour image dab by dab along each stroke's
    points. Each takes the list by value: it reorders and resamples its own copy, and the
    caller's list stays as it was. A stroke's colour and opacity are used; the brush
    supplies the tip.

    Along one stroke of n points with opacity O: one point gives one dab at O; otherwise a
    dab at every point that differs from the point before it (so never at the first), with
    O faded by ((1 - (k - half) / (n - half))^2 past half = n / 2. */

/** Where the compositing painters draw their reordering numbers (0..1): the framework's
    system generator (randomFloat), which cannot be seeded. Tests that need a repeatable order
    set a source of their own while it lives; it is not meant to change concurrently with
    painting. */
class ScopedStrokeOrderSource
{
public:
    explicit ScopedStrokeOrderSource (float (*source)());
    ~ScopedStrokeOrderSource();

    ScopedStrokeOrderSource (const ScopedStrokeOrderSource&) = delete;
    ScopedStrokeOrderSource& operator= (const ScopedStrokeOrderSource&) = delete;

private:
    float (*previous)();
};

/** Reorders the list at random: for i = 0 to n - 2 it swaps strokes i and
    max(int(r x n - 1), 0), r drawn from the program-wide generator seeded with seed, so the
    same seed gives the same order. */
void shuffleStrokes (std::vector<SxStroke>& strokes, int seed);

/** Textured colour dabs into a copy of the target, the copy's alpha then cut by the paper
    (when one is given: applyTextureToAlpha at paperScale, threshold paperStrength x 0.75,
    soft edge) and the copy composited over the target. The order of the strokes is
    shuffled from the framework's system generator. With resample every line is resampled
    at the brush diameter x 0.135 x 0.3 (at least 0.01). */
void paintStrokesTextured (const SxImageRgbaBytes* unusedImage, SxImageRgbaBytes& target, std::vector<SxStroke> strokes,
                           SxBrush& brush, int unusedValue, float paperStrength, const SxImageAlphaByte* paper,
                           float paperScale, bool resample);

/** As paintStrokesTextured with unturned tip dabs and no paper. */
void paintStrokesRotated (const SxImageRgbaBytes* unusedImage, SxImageRgbaBytes& target, std::vector<SxStroke> strokes,
                          SxBrush& brush, float unusedValue, bool resample);

/** Wet paint straight onto the canvas, in list order: each stroke refills a reservoir with
    its colour and, when it has more than five points, lays wet dabs (deposit x opacity x
    0.6, the given pickup) turned along its direction plus a small drift per stroke from
    hashRandom (stroke index, seed). Resampling spacing
    max((1 - (16 - (diameter - 3)) x 0.0625) x 4.5, 0.25) x 0.3. */
void paintStrokesWet (SxImageRgbaBytes& canvas, std::vector<SxStroke> strokes, SxBrush& brush, float deposit, int seed,
                      bool resample, float pickup);
