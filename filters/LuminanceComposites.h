#pragma once

#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

#include <cstdint>

/** Luminance-keyed composites.

    Per-pixel composites change a pixel p by overlays, saturation and brightness/contrast
    and weight the change by a level byte (0..255, from a helper mask); an opacity below 1
    blends the result back towards p. Each takes the output pixel first, writes it and
    returns it. "Moving a towards b by t" is lerpPixel; "over" is compositePixelOver. The
    highlight guard of a level l = level / 255 is 1 below 0.45, falls linearly to 0 at 0.6
    and stays 0 above. HLS below means rgbToHsl255 / hslToRgb255 (hue, lightness and
    saturation in bytes R, G, B).

    Image composites combine a base and a blend image through a mask (all of the base's
    size) into a destination; pixels outside an image read as transparent black, and only
    pixels inside both the loop range and the destination are written. The destination may
    be the base. */

//==============================================================================
/** Overlay of a channel v by g: v < 128 gives v g / 128, else 255 - (255 - v)(255 - g) / 128
    (float, factor 1 / 128, truncated and limited to 0..255). */
int overlayByValue (int v, int g) noexcept;

/** The highlight guard of a level byte. */
float highlightGuard (int level) noexcept;

/** Overlay with g, guarded against highlights. */
uint8_t* shadowOverlayPixel (uint8_t* out, const uint8_t* p, const uint8_t* value, const uint8_t* level,
                             float opacity) noexcept;

/** Lightness overlay with g and a saturation factor, guarded against highlights. */
uint8_t* shadowLiftPixel (uint8_t* out, const uint8_t* p, const uint8_t* value, const uint8_t* level,
                          float opacity, float saturation) noexcept;

/** Lightness overlay with 255 - g and a saturation factor, weighted towards highlights
    (0 below level 128, then (l - 0.5) * 2 times the pixel's brightness). */
uint8_t* highlightCompressPixel (uint8_t* out, const uint8_t* p, const uint8_t* value, const uint8_t* level,
                                 float opacity, float saturation) noexcept;

/** brightnessContrastPixel (-0.05, 0.55) weighted by extremesWeight of the level. The
    value pointer is not read. Shares brightnessContrastPixel's per-thread tables. */
uint8_t* extremesContrastPixel (uint8_t* out, const uint8_t* p, const uint8_t* value, const uint8_t* level,
                                float opacity) noexcept;

/** 1 at 0 and 1, 0 at 0.5, smooth steps between. */
float extremesWeight (float x) noexcept;

/** Colour dodge of base by blend (base x 256 / (256 - blend), 255 from 256 up; alpha the
    base's), then the buffer moved towards that result by blend alpha / 255. */
void colorDodgePixel (uint8_t* buffer, const uint8_t* base, const uint8_t* blend) noexcept;

/** Soft burn base - (1 - blend / 255)(255 - base), then the same move of the buffer. */
void softBurnPixel (uint8_t* buffer, const uint8_t* base, const uint8_t* blend) noexcept;

/** The dodge/burn mix of base by blend: base with each of R, G, B replaced by
    int((1 - l / 255) burn + dodge l / 255), l the blend's channel, dodge and burn from
    cleared buffers. */
uint32_t dodgeBurnMix (const uint8_t* base, const uint8_t* blend) noexcept;

//==============================================================================
/** Light blend values choose the dodge, dark ones the burn; the mix goes into the
    destination pixel by the blend's alpha, the destination's alpha is scaled by the mask,
    and the result is composited over the base. Loops over the base's size. */
void dodgeBurnComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                         const SxImageAlphaByte& mask) noexcept;
/** The same with the blend's colour made grey, and the alpha also scaled by strength. */
void dodgeBurnGreyComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                             const SxImageAlphaByte& mask, float strength) noexcept;
/** The grey mix applied to the lightness only (HLS). */
void dodgeBurnLightnessComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                                  const SxImageRgbaBytes& blend, const SxImageAlphaByte& mask) noexcept;
/** The grey burn alone. */
void burnGreyComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                        const SxImageAlphaByte& mask) noexcept;
/** The grey dodge alone. */
void dodgeGreyComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                         const SxImageAlphaByte& mask) noexcept;

/** The base overlaid with the blend's luma e = int(0.7 G + 0.15 R + 0.15 B), laid over the
    destination and moved back towards the base where the mask is low. clip (inclusive) or
    the base's size, clipped to the images. */
void overlayLumaComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                           const SxImageAlphaByte& mask, const FloatRect* clip = nullptr) noexcept;

/** (blend x base) >> 8 per channel (squared once more for the squared form), with the
    base's alpha, mixed into the destination by blend alpha x amount x mask / 65535. */
void multiplySquaredComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                               const SxImageRgbaBytes& blend, const SxImageAlphaByte& mask, float amount,
                               const FloatRect* clip = nullptr) noexcept;
void multiplyComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                        const SxImageAlphaByte& mask, float amount, const FloatRect* clip = nullptr) noexcept;

/** A two-stage lightening of the base by the blend, mixed by amount; alpha = blend's. */
void softLightenComposite (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                           float amount) noexcept;
