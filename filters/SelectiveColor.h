#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>

/** Hue, lightness and saturation adjustment of the whole image and of six hue sectors (red,
    yellow, green, cyan, blue, magenta) with a soft overlap between neighbours, in an
    integer HSL model whose hue runs over 0..255, through precomputed 256-entry tables per
    sector. */
struct SelectiveColorSettings
{
    /** Degrees: the master value, then sectors 1 to 6. */
    double hue[7] {};
    /** Percent: master, then sectors 1 to 6. */
    double lightness[7] {};
    /** Percent: master, then sectors 1 to 6. */
    double saturation[7] {};
    /** Percent of the 21-unit half width around each sector bound. */
    double overlap = 0.0;

    /** Filled by buildSelectiveColorTables: per sector (table j from the parameters of
        sector j + 1), hue 0..255, lightness and saturation 0..255. */
    int hueTable[6][256] {};
    int lightnessTable[6][256] {};
    int saturationTable[6][256] {};

    /** Sets the 22 parameters to 0. */
    void clear() noexcept;

    /** Rebuilds the tables, then adjusts one pixel (A, R, G, B) in place; alpha unchanged. */
    void applyToPixel (uint8_t* pixel) noexcept;

    /** Rebuilds the tables, then writes every adjusted source pixel into the destination
        (over the area both share); alpha copied. */
    void applyToImage (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination) noexcept;

    /** Adjusts one pixel with the tables as they are. */
    void adjustPixel (uint8_t* pixel) const noexcept;
};

/** Fills the transfer tables from the parameters. */
void buildSelectiveColorTables (SelectiveColorSettings& settings) noexcept;

/** r, g, b become h, s, l on the 0..255 scale (42.5 hue units a sextant), each rounded. */
void rgbToHsl255InPlace (int& r, int& g, int& b) noexcept;

/** One channel of the conversion back: the hue wraps once, int(value x 255 + 0.5). */
int hueValue255 (double lo, double hi, double hue) noexcept;

/** h, s, l become r, g, b (a saturation of 0 gives l in all three). */
void hsl255ToRgbInPlace (int& h, int& s, int& l) noexcept;

/** The master saturation set to strength x 100 (all else 0), applied to every pixel. */
void selectiveColorRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float strength) noexcept;

/** The same on one pixel, through a record kept per thread. */
void selectiveColorPixel (uint8_t* pixel, float strength) noexcept;
