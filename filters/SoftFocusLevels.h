#pragma once

#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

#include <vector>

/** Soft masks that select a range of levels, soft-focus and glow looks built on the
    luminance-keyed composites, and the levels adjustment (black point, white point, gamma
    slider, mix) with an automatic variant.

    The level of a pixel for the range masks is int((R + G + B) / 3) (single precision);
    the looks' lightness masks use (max + min) / 2. The looks scale their blur radii by
    e = max(width, height) / 1024. Sources and destinations of the looks share a size. */

//==============================================================================
/** 1 for levels in [a, b), falling linearly to 0 over c levels on both sides of b below
    b + c, 0 elsewhere; stored as int(value x 255). */
void softLuminanceRangeMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int a, int b, int c) noexcept;

/** 1 for levels in [a, b], ramps of c levels outside both ends, 0 beyond. */
void twoSidedLuminanceRangeMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int a, int b, int c) noexcept;

/** The highlight compression (value the lightness mask, level its blur of 142 e) and then
    the shadow lift (from the inverted lightness blurred by 12 e and 2 e) on a copy of the
    source. */
void glowSoftFocusRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float shadowOpacity,
                        float highlightOpacity, float saturation);

/** The highlight compression alone, at opacity 1. */
void highlightCompressRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float saturation);

/** The shadow overlay with the inverted lightness and its inverted blur of 17 e. */
void shadowOverlayRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float opacity);

/** A desaturated, levelled soft focus with a sharpened copy laid over its mid and light
    tones. */
void softGlowLook (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, float shadowOpacity,
                   float highlightOpacity, float sharpen, float keepColour);

/** glowSoftFocusRgba from a copy of the source levelled with gamma slider 0.4. */
void glowSoftFocusLevelled (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float shadowOpacity,
                            float highlightOpacity, float saturation);

/** The levelled soft focus, then a grey dodge/burn of the mid tones and a squared multiply
    of the shadows. */
void glowDodgeBurnLook (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, float shadowOpacity,
                        float highlightOpacity, float saturation);

//==============================================================================
/** The 256-entry levels table: 0 up to the black point, 255 from the white point, a
    stretched ramp between raised to the gamma exponent ((x - 0.49) x 15 + 1 above 0.5,
    else x + 0.5), mixed with the identity by 1 - mix. */
std::vector<uint8_t> levelsTable (int black, int white, float gammaSlider, float mix);

/** The table on R, G, B of every non-transparent pixel inside the clip (inclusive, clipped
    to the image; null or empty: the whole image); alpha kept. */
void levelsRgba (SxImageRgbaBytes& image, int black, int white, float gammaSlider, float mix,
                 const FloatRect* clip = nullptr);

/** The table on every non-zero byte inside the clip (clipped to the mask). */
void levelsMask (SxImageAlphaByte& mask, int black, int white, float gammaSlider, float mix,
                 const FloatRect* clip = nullptr);

/** Counts of int((R + G + B) / 3) over a 100 x 100 nearest-neighbour sample of the image,
    transparent sample pixels left out: at most 10,000 counts in all. */
std::vector<int> sampleLevelHistogram (const SxImageRgbaBytes& image);

/** Levels with the black and white points found in the sample (counts of at least 4 and
    above 10) and the gamma slider (white - black) / 2 / 255. An image whose sample gives no
    range (black not below white) is left unchanged. */
void autoLevelsRgba (SxImageRgbaBytes& image, float mix, const FloatRect* clip = nullptr);
