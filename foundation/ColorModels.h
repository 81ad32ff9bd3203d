#pragma once

#include "PixelImage.h"

/** Colour-space conversions of single pixels.

    Float conversions take three components and write three results through references in
    the order their names give (rgbToHsv takes r, g, b and writes h, s, v). They compute in
    double precision and round each result to float when it is stored. r, g, b run over
    0..1 unless said; hues are in degrees; S, V, L and I over 0..1; the CIE models use the
    D65 white Xn = 0.950456, Yn = 1, Zn = 1.088754. Inputs are not clamped: a result may
    leave its nominal range. The grey and zero-intensity cases of the hue models and the
    zero denominator of L*u*v* are handled without dividing by zero.

    The integer conversions change their int arguments in place: r, g, b, saturation, value
    and lightness over 0..255, hue over 0..359 (HSV) or 0..360 (HSL); their results are
    rounded by adding 0.5 and truncating. Every function is pure and allocates nothing. */

//==============================================================================
// Luma/chroma models. Each inverse multiplies by the exact inverse of its forward matrix
// (computed in double), so a round trip returns the input up to float rounding.

/** Y = 0.299 r + 0.587 g + 0.114 b; U = 0.436 b - 0.147 r - 0.289 g; V = 0.615 r - 0.515 g - 0.1 b. */
void rgbToYuv (float r, float g, float b, float& y, float& u, float& v) noexcept;
void yuvToRgb (float y, float u, float v, float& r, float& g, float& b) noexcept;

/** Studio range: Y = 16 + 65.481 r + 128.553 g + 24.966 b; Cb = 128 - 37.797 r - 74.203 g
    + 112 b; Cr = 128 + 112 r - 93.786 g - 18.214 b. */
void rgbToYCbCrStudio (float r, float g, float b, float& y, float& cb, float& cr) noexcept;
void yCbCrStudioToRgb (float y, float cb, float cr, float& r, float& g, float& b) noexcept;

/** Full range with chroma around 0: Cb = 0.5 b - 0.1687367 r - 0.331264 g,
    Cr = 0.5 r - 0.418688 g - 0.081312 b. */
void rgbToYCbCr (float r, float g, float b, float& y, float& cb, float& cr) noexcept;
void yCbCrToRgb (float y, float cb, float cr, float& r, float& g, float& b) noexcept;

/** rgbToYCbCr with 0.5 added to Cb and Cr; the inverse subtracts it first. */
void rgbToYCbCrCentred (float r, float g, float b, float& y, float& cb, float& cr) noexcept;
void yCbCrCentredToRgb (float y, float cb, float cr, float& r, float& g, float& b) noexcept;

/** Db = 1.333 b - 0.45 r - 0.883 g; Dr = -1.333 r + 1.116 g + 0.217 b. */
void rgbToYDbDr (float r, float g, float b, float& y, float& db, float& dr) noexcept;
void yDbDrToRgb (float y, float db, float dr, float& r, float& g, float& b) noexcept;

/** I = 0.595716 r - 0.274453 g - 0.321263 b; Q = 0.211456 r - 0.522591 g + 0.311135 b. */
void rgbToYiq (float r, float g, float b, float& y, float& i, float& q) noexcept;
void yiqToRgb (float y, float i, float q, float& r, float& g, float& b) noexcept;

//==============================================================================
// Hue models

/** v = max; grey gives h = s = 0; ties of the maximum go to red, then green. */
void rgbToHsv (float r, float g, float b, float& h, float& s, float& v) noexcept;
/** l = (max + min) / 2; grey gives h = s = 0. */
void rgbToHsl (float r, float g, float b, float& h, float& s, float& l) noexcept;
/** Any hue is wrapped into 0..360 first. */
void hsvToRgb (float h, float s, float v, float& r, float& g, float& b) noexcept;
void hslToRgb (float h, float s, float l, float& r, float& g, float& b) noexcept;
/** i = (r + g + b) / 3; zero intensity gives h = s = 0. */
void rgbToHsi (float r, float g, float b, float& h, float& s, float& i) noexcept;
void hsiToRgb (float h, float s, float i, float& r, float& g, float& b) noexcept;

//==============================================================================
// CIE models

/** Linearises each component with the sRGB curve (rounded to float), then the sRGB matrix. */
void srgbToXyz (float r, float g, float b, float& x, float& y, float& z) noexcept;
/** The inverse matrix; a negative smallest component is subtracted from all three, then
    each is encoded with the sRGB curve (single-precision power). No upper clamp. */
void xyzToSrgb (float x, float y, float z, float& r, float& g, float& b) noexcept;
void xyzToLab (float x, float y, float z, float& l, float& a, float& b) noexcept;
void labToXyz (float l, float a, float b, float& x, float& y, float& z) noexcept;
/** A zero denominator X + 15 Y + 3 Z gives u' = v' = 0. */
void xyzToLuv (float x, float y, float z, float& l, float& u, float& v) noexcept;
/** L = 0 takes u and v as they are. */
void luvToXyz (float l, float u, float v, float& x, float& y, float& z) noexcept;
void xyzToLch (float x, float y, float z, float& l, float& c, float& h) noexcept;
void lchToXyz (float l, float c, float h, float& x, float& y, float& z) noexcept;
/** The CAT02 cone space and its published inverse. */
void xyzToLms (float x, float y, float z, float& l, float& m, float& s) noexcept;
void lmsToXyz (float l, float m, float s, float& x, float& y, float& z) noexcept;

/** Compositions through XYZ (the float results of the first step feed the second). */
void srgbToLab (float r, float g, float b, float& l, float& a, float& bb) noexcept;
void labToSrgb (float l, float a, float bb, float& r, float& g, float& b) noexcept;
void srgbToLuv (float r, float g, float b, float& l, float& u, float& v) noexcept;
void luvToSrgb (float l, float u, float v, float& r, float& g, float& b) noexcept;
void srgbToLch (float r, float g, float b, float& l, float& c, float& h) noexcept;
void lchToSrgb (float l, float c, float h, float& r, float& g, float& b) noexcept;
void srgbToLms (float r, float g, float b, float& l, float& m, float& s) noexcept;
void lmsToSrgb (float l, float m, float s, float& r, float& g, float& b) noexcept;

/** L*, a*, b* of every pixel (bytes / 255 through srgbToXyz and xyzToLab) into the red,
    green and blue floats of the destination; its alpha floats are left as they are. Only
    the area both images share is written. */
void rgbToLab (const SxImageRgbaBytes& source, SxImageRgbaFloat& destination) noexcept;

//==============================================================================
// Integer conversions on 0..255 values, in place

/** int((max + min) * 0.5 + 0.5). */
int rgbLightness (int r, int g, int b) noexcept;

/** r, g, b become h (0..359), s, v. */
void rgbToHsvInPlace (int& r, int& g, int& b) noexcept;
/** h, s, v become r, g, b; a hue of 360 counts as 0, a hue outside 0..360 leaves the values. */
void hsvToRgbInPlace (int& h, int& s, int& v) noexcept;
/** r, g, b become h (0..360), s, l. */
void rgbToHslInPlace (int& r, int& g, int& b) noexcept;
/** One channel of the HSL to RGB conversion: the hue wraps once, the result is
    int(value * 255 + 0.5). */
int hslValue (double lo, double hi, double hue) noexcept;
/** h, s, l become r, g, b (intermediate values in floating point). */
void hslToRgbInPlace (int& h, int& s, int& l) noexcept;
/** hslValue and hslToRgbInPlace for a hue scale whose full turn is turn (360 for degrees,
    255 for the byte hue scale): the sextant is turn / 6, the channel offsets turn / 3. */
int hslChannelOnTurn (double lo, double hi, double hue, double turn) noexcept;
void hslToRgbOnTurn (int& h, int& s, int& l, double turn) noexcept;

/** r, g, b become c, m, y; k holds the pull-out percentage on entry and the black on exit
    (0 when the pull-out is 0, and then c, m, y are the plain complements). */
void rgbToCmykInPlace (int& r, int& g, int& b, int& k) noexcept;
