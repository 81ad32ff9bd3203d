#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>

/** Per-pixel colour tools: a seeded mid-tone jitter, brightness and contrast in floating
    point, hue shifts on the 0..255 hue scale, posterizing, soft-light washes, a four-image
    cross-fade through a mask, colour and hue selections into masks, and the brightness
    weights other looks use to pick highlights or a band.

    Pixels are the four bytes A, R, G, B; packed colours are words with alpha in the low
    byte, then R, G, B. The brightness of a pixel is v = floor((R + G + B) / 3). Channel
    results are truncated towards zero and limited to 0..255. Where two images or an image
    and a mask meet, only the area both cover is visited. Every operation runs on the
    calling thread and keeps no state. */

//==============================================================================
/** The mid-tone bump shared by the jitters and random tone curves: the value c plus the
    offset weighted by (1 - cos(c / 128 pi)) / 2 below 128 and by its mirror from 128 on
    (0 at black and white, 1 in the middle), in double, truncated and limited to 0..255.
    Black and white stay exactly. */
int midtoneShift (int c, float offset) noexcept;

/** The offset of one channel: (hashRandom (index, seed) * 0.7 - 0.35) * (amount * 128). */
float seededChannelOffset (int index, int seed, float amount) noexcept;

/** R, G, B shifted by seeded offsets weighted towards the mid-tones; alpha untouched. The
    same seed gives the same offsets on every call; the shared generator is not touched. */
void jitterPixelColors (uint8_t* pixel, int seed, float red, float green, float blue) noexcept;

/** jitterPixelColors with one set of offsets for every source pixel, stored into the
    destination (its size drives the loops; pixels outside the source read as 0). */
void jitterColorsRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, int seed,
                       float red, float green, float blue);

/** Brightness then contrast per channel in floating point (columns outer). Contrast is
    limited to -0.99..0.99; the three ignored arguments and the amount have no effect. */
void brightnessContrastFloatRgba (SxImageRgbaBytes& image, float ignored1, float ignored2, float ignored3,
                                  float amount, float brightness, float contrast) noexcept;

/** The pixel's hue on the 0..255 scale plus 100 x shift, wrapping modulo 256. */
void hueShiftPixel (uint8_t* pixel, float shift) noexcept;

/** hueShiftPixel on every pixel in place; each result is also stored at the same place of
    copy (positions outside copy are skipped). */
void hueShiftRgba (SxImageRgbaBytes& image, SxImageRgbaBytes& copy, float shift) noexcept;

/** R, G, B reduced to levels steps: b = int(256 / levels), step = int(255 / (levels - 1));
    each channel becomes step x min(c / b, levels - 1), so 255 lands on the top level. Fewer
    than 2 levels leave the image unchanged. Alpha is untouched. */
void posterizeRgba (SxImageRgbaBytes& image, int levels) noexcept;

/** Each of R, G, B becomes SL(SL(SL(A, B), B), B) with the soft light of the blend rules;
    alpha = B's alpha. Size from A. */
void softLight3BlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) noexcept;

/** Three soft-light passes of A by a wash: the colour (its alpha scaled by the mask byte,
    (alpha x m) >> 8) laid over opaque mid grey. Alpha = A's alpha. Size from A. */
void softLightColorWashRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                             uint32_t colour) noexcept;

/** The destination cross-faded through C, B and A as the mask rises: mask 0 keeps it, a
    quarter shows C, a half B and 255 A, each step a composite with rising opacity. */
void crossfadeFourByMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                          const SxImageRgbaBytes& c, const SxImageAlphaByte& mask) noexcept;

/** Every mask byte becomes 255 - value, then value where the largest channel difference
    from the colour is below the tolerance. */
void selectByColorDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, uint32_t colour,
                            int tolerance, int value) noexcept;

/** The mask byte becomes value where the pixel's hue (0..359) lies within the tolerance of
    hue (around the circle) and its HSV saturation is above 50; other bytes stay. */
void selectByHue (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int hue, int tolerance,
                  int ignored, int value) noexcept;

//==============================================================================
/** v / 255 in single precision. */
float averageBrightness01 (uint32_t colour) noexcept;

/** 1 from the level up, 0 at or below level - width, a smooth step between. */
float highlightWeight (uint32_t colour, float level, float width) noexcept;

/** A smooth bump over (low, high): 0 at and beyond the edges, 1 in the middle. */
float bandWeight (uint32_t colour, float low, float high) noexcept;

/** Bytes in [low, high) become value, all others 255 - value. */
void thresholdMask (SxImageAlphaByte& mask, int low, int high, int value) noexcept;

/** Each byte through the ramp 1 - f^2 (f = p / (high - low), limited to 0..1) scaled to
    255, plus a small term from the framework's shared generator. An empty range maps 0 to
    255 and everything else to 0 (the limit of the ramp). */
void noisyRampMask (SxImageAlphaByte& mask, int low, int high);

/** The fixed bump table: i / 20 x 193 below 20, falling from 193 to 130 over 20..49, 128
    from 50 on (double, truncated). */
const uint8_t* bumpToneTable() noexcept;

/** Each byte replaced by its bump table entry. */
void bumpToneMask (SxImageAlphaByte& mask) noexcept;

/** The first index whose running sum of the 256 counts reaches count; 0 when none does. */
int histogramPercentileIndex (const int* counts, int count) noexcept;
