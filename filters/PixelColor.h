#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>

/** Per-pixel colour operations: desaturation, brightness and contrast, the overlay of a
    colour with a grey, and colour-space conversions on a 0..255 hue scale.

    Pixels are the four bytes A, R, G, B; packed colours are 32-bit words with alpha in
    the low byte, then red, green, blue. Float results are truncated towards zero and
    then limited to 0..255. An optional rectangle is inclusive and clipped to the image the
    operation names; a null or empty rectangle means the whole image, a rectangle with
    right < left or bottom < top or wholly outside the image changes nothing.

    HSL on the 0..255 scale lives in a pixel's own bytes: H in the R byte, L in the G byte,
    S in the B byte; a full turn of hue is 255 (a third is 85). The A byte is never touched
    by the conversions. */

//==============================================================================
/** Mixes each pixel of source with its weighted grey and stores it in destination.

    The grey is truncate(G * wg + R * wr + B * wb) in single precision (summed in that
    order), limited to 0..255; each of R, G, B becomes truncate(c * (1 - amount) + grey *
    amount) and alpha is mixed with itself the same way (kept for amounts whose products are
    exact, 11/32 among them). Loops over the destination's pixels (clipped rectangle);
    source pixels outside the source read as transparent black. destination may be source. */
void desaturateRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                     float wr, float wg, float wb, float amount, const FloatRect* rect = nullptr);

/** desaturateRgba's weighted values for one set of weights and amount, built once and
    applied to row segments: what desaturateRgba does to count pixels of source, written to
    destination (which may be source). Read-only once built, so threads may share it. */
class DesaturateTables
{
public:
    DesaturateTables (float wr, float wg, float wb, float amount);

    void apply (const uint8_t* source, uint8_t* destination, int count) const noexcept;

    /** What a transparent black source pixel gives, written to count pixels. */
    void applyToTransparent (uint8_t* destination, int count) const noexcept;

private:
    float redWeighted[256], greenWeighted[256], blueWeighted[256];
    float weights[3];               // red, green, blue
    float keep, greyShare;          // 1 - amount and 1 - (1 - amount)
};

/** brightnessContrastRgba's table for one brightness and contrast (limited as it limits
    them), applied to row segments; read-only once built. */
class BrightnessContrastTable
{
public:
    BrightnessContrastTable (float brightness, float contrast);

    /** R, G, B of count pixels of source through the table into destination (which may be
        source); alpha copied. */
    void apply (const uint8_t* source, uint8_t* destination, int count) const noexcept;

private:
    uint8_t lut[256];
    int32_t wideLut[256];       // lut's values as whole words, for eight pixels at a time
};

/** Brightness, then contrast, through 256-entry tables built on the stack for each call.

    brightness in -1..1 (values outside are limited to it): negative values scale towards
    black ((b + 1) * v), positive ones towards white. contrast is limited to -0.99..0.99;
    negative contrast flattens the S curve through (127.5, 127.5), positive contrast
    steepens it, 0 skips the curve. Alpha is kept. Loops over the source's pixels (clipped
    rectangle) that also lie inside the destination. destination may be source. */
void brightnessContrastRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                             float brightness, float contrast, const FloatRect* rect = nullptr);

/** Overlays grey on the colour (the colour's channel is the tested one: below 128 it
    multiplies, from 128 on it screens), keeps the colour's alpha and composites the result
    onto pixel (straight-alpha over). */
void overlayColorWithGray (uint8_t* pixel, uint32_t colour, uint8_t grey) noexcept;

//==============================================================================
/** R, G, B of pixel become H, L, S (0..255 each). */
void rgbToHsl255 (uint8_t* pixel) noexcept;

/** H, L, S in the R, G, B bytes of pixel become R, G, B. */
void hslToRgb255 (uint8_t* pixel) noexcept;

/** One channel of the HSL to RGB conversion, hue h on the 0..255 scale (wrapped once). */
int hueToChannel255 (double p, double q, double h) noexcept;

/** (max(R, G, B) + min(R, G, B)) / 2 of a packed colour, truncated. */
int lightnessOfColor (uint32_t colour) noexcept;

/** Brightness and contrast of one pixel's R, G, B, in place; alpha untouched.

    Its three tables are cached per thread and rebuilt whenever brightness or contrast
    differ from the last call's (exact comparison). brightness is limited to -1..1;
    contrast should stay below 1 (1 itself gives the hard step of an infinite exponent). */
void brightnessContrastPixel (uint8_t* pixel, float brightness, float contrast) noexcept;

/** The brightness and contrast rule on one value of 0..1, in single precision. Contrast
    exactly 1 uses the exponent 127; contrast 0 returns the brightness result. */
float brightnessContrastValue (float value, float brightness, float contrast) noexcept;
