#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>
#include <vector>

//==============================================================================
/** Palette quantisation through libimagequant.

    A palette is found from the colour histogram of the image (of a 250 x 250 bilinear
    resample when a side is 500 or more, so the aspect is not kept) and every pixel takes
    the R, G, B of a palette colour, with or without Floyd-Steinberg dithering; alpha is
    always kept. Images are described to the library with gamma 0.45455, speed 6 and no
    quality limit.

    Every entry works on a copy of the pixels: when the library fails or finds no palette,
    or the arguments are out of range, the image is left exactly as it was and false is
    returned. Palettes are packed colours (A, R, G, B bytes in memory, alpha the low byte
    of the word). */

/** Quantises in place to `colours` colours (2..256). */
bool quantizeToPalette (SxImageRgbaBytes& image, int colours, bool dither);

/** Quantises a grey mask through an opaque grey copy and takes back (R + G + B) / 3. */
bool quantizeMaskToPalette (SxImageAlphaByte& mask, int colours, bool dither);

/** Remaps in place to the caller's palette without searching one. The palette holds 1 to
    256 colours; with one colour every pixel whose alpha is above 0 takes it (alpha kept).
    Every pixel of the result carries one of the given colours. */
bool remapToGivenPalette (SxImageRgbaBytes& image, const std::vector<uint32_t>& palette, bool dither);

/** Fills result with the palette found for the image (opaque packed colours), sorted by
    R + G + B, smallest first, when sortByBrightness. The image is not changed. On failure
    the result is emptied and false returned. */
bool paletteFromImage (std::vector<uint32_t>& result, const SxImageRgbaBytes& image, int colours,
                       bool sortByBrightness);
