#pragma once

#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

#include <vector>

/** Tone and colour adjustments: brightness/contrast of masks, unsharp masks with a
    fractional radius, a histogram-window median of the colour channels, a solarize fold, a
    sketch look, a hue shift, two dodge/burn composites, and tone curves through a natural
    cubic spline.

    Channel results are truncated towards zero and limited to 0..255. Where a destination
    and a source differ in size only the area both cover is written. */

//==============================================================================
/** brightnessContrastRgba's tables and rule applied to every byte of the source (contrast
    limited to -0.99..0.99). destination may be source. */
void brightnessContrastMask (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float brightness,
                             float contrast);

/** Unsharp mask over a box blur of fractional radius: the blurs of radius a and of
    n = max(ceil(a), 1) mixed by 1 - (n - a), then R, G, B = s + (s - blurred) x amount;
    alpha from the source. The extra image is accepted and not read. */
void sharpenRgbaFractional (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                            const SxImageRgbaBytes* unusedExtra, float amount, float radius);

/** The same for masks (the blurs mixed with blendMask). Amount 0 copies. */
void sharpenMaskFractional (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float amount, float radius);

/** The first level whose running count of the 256-bin histogram reaches count; 0 when none. */
int histogramPercentileLevel (const int* histogram, int count) noexcept;

/** R, G, B medians over windows of radius int(x + 0.5) with edge pixels repeating; the
    destination keeps its own alpha. x = 0 (or NaN), or 3x beyond either side, copies the
    source, alpha included. Only the area both images share is written. */
void medianFilterRgbWindow (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);

/** R, G, B of 128 or more become 255 - v; alpha kept. */
void solarizeRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source) noexcept;

/** Grey, inverted, box blurred by max(w, h) / 1024 x 10, then soft-light blended under the
    source. */
void sketchCompositeRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source);

/** Every pixel's hue on the 0..255 scale plus 100 x shift, wrapping; alpha kept. */
void hueShiftRgba (SxImageRgbaBytes& image, float shift) noexcept;

/** The base dodged and burnt by the blend's grey, halfway back to the base, overlaid and
    screened with the grey, mixed into the base by amount; alpha the base's. Over the
    base's size. */
void dodgeBurnOverlayComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                                const SxImageRgbaBytes& blend, float amount) noexcept;

/** The dodge/burn mix of the base by the blend's own colours laid into the destination by
    the blend's alpha; the destination keeps its alpha. */
void dodgeBurnMixComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                            const SxImageRgbaBytes& blend) noexcept;

//==============================================================================
// Tone curves: control points (x, y) in 0..1 with strictly increasing x. A curve spans
// x = 0 .. 1 with flat ends added where the points stop short.

using ControlPoints = std::vector<FloatPoint>;

/** The curve through four points at x. */
float toneCurveValue (float x, FloatPoint a, FloatPoint b, FloatPoint c, FloatPoint d);

/** The curve through the list at x (the list gains its missing ends). */
float toneCurveValueFromList (float x, ControlPoints& points);

/** 256 entries int(255 x value(i / 255)); the list's x are limited to 0..1 and it gains
    its missing ends. */
std::vector<int> toneCurveTable (ControlPoints& points);

/** The second derivatives of the natural cubic spline through the points (natural ends);
    empty for fewer than two points. Single precision. */
std::vector<float> naturalSplineSecondDerivatives (const ControlPoints& points);
