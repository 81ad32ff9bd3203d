#pragma once

#include "SxStroke.h"
#include "foundation/PixelImage.h"

#include <vector>

/** One-call pencil drawings: stroke generators wired to the textured stroke painter with a
    pencil brush of diameter float(int(diameter)), softness 1 and strength 1. All strokes
    are generated before any is painted, so the target may be the photo itself.
    painterValue goes to the painter's unread place; the painter resamples the strokes and
    cuts them by the paper (when given) at paperStrength and paperScale. */

/** Scattered grid lines (count, seed 0, angle range 360, colours from the photo) followed
    by sketch hatch strokes (density count, hatchSeed, sketch radius 10). */
void drawPencilScatteredHatch (const SxImageRgbaBytes& photo, SxImageRgbaBytes& target, int count, int hatchSeed,
                               float length, float variation, float diameter, float angleOffset, float painterValue,
                               float paperStrength, const SxImageAlphaByte* paper, float paperScale);

/** Sketch hatch strokes (sketch radius 10). */
void drawPencilHatch (const SxImageRgbaBytes& photo, SxImageRgbaBytes& target, int density, int seed, float diameter,
                      int painterValue, float paperStrength, const SxImageAlphaByte* paper, float paperScale);

/** makeEdgeHatchStrokes, painted. */
void drawPencilEdgeHatch (const SxImageRgbaBytes& photo, SxImageRgbaBytes& target, int density, int seed,
                          float diameter, int painterValue, float paperStrength, const SxImageAlphaByte* paper,
                          float paperScale, uint32_t colour, float edgeSmoothing);

/** Edge hatch strokes found on a working copy of the photo fitted into 1500 x 1500 (a
    3000 x 2000 photo gives 1501 x 1001 pixels), mapped back to the photo's size and all of
    the given colour. Appended to strokes. */
void makeEdgeHatchStrokes (const SxImageRgbaBytes& photo, std::vector<SxStroke>& strokes, int density, int seed,
                           float diameter, uint32_t colour, float edgeSmoothing);

/** The size makeEdgeHatchStrokes works at for a photo of width x height. */
FloatPoint edgeHatchWorkingSize (int width, int height) noexcept;

//==============================================================================
/** Dark outlines of a grey image: the grey divided by its blur (radius, level), inverted,
    brightness 0.4 and contrast 0.985, blurred by blurRadius when above 0 and multiplied by
    the multiplier when given, into out. A grey image or multiplier of another size than
    out leaves out unchanged. */
void sketchMaskFromGrey (const SxImageAlphaByte& grey, SxImageAlphaByte& out, const SxImageAlphaByte* multiplier,
                         float radius, float blurRadius, float level);

/** sketchMaskFromGrey of the photo's grey; out must have the photo's size. */
void sketchMaskFromImage (const SxImageRgbaBytes& photo, SxImageAlphaByte& out, const SxImageAlphaByte* multiplier,
                          float radius, float blurRadius, float level);

/** The same mask as opaque grey pixels; out must have the photo's size. */
void sketchImageRgba (const SxImageRgbaBytes& photo, SxImageRgbaBytes& out, const SxImageAlphaByte* multiplier,
                      float radius, float blurRadius, float level);
