#pragma once

#include "foundation/PixelImage.h"

#include <array>

//==============================================================================
/** Posterizing to a small set of byte levels shared by R, G, B and alpha.

    The levels come from an alpha-weighted histogram of all channel values and are refined
    so that the squared error in linear light (gamma 2.2) is small. */

/** 256 entries: value v is a level when table[v] == v; every other entry holds 0, so 0 is
    always a level. */
using PosterizeLevelTable = std::array<int, 256>;

/** 256 entries: the level each byte value becomes. */
using PosterizeValueMap = std::array<int, 256>;

/** The alpha-weighted histogram of every channel value: a fully transparent pixel adds 4 to
    entry 0; any other pixel adds alpha / 255 to the entries of its R, G and B and 1 to the
    entry of its alpha. */
std::array<double, 256> posterizeHistogram (const SxImageRgbaBytes& image);

/** The level table posterizeToLevels ends with for this histogram, level count (limited to
    2..255) and dither choice. Exposed so that callers and tests can see the final level set.

    0 and 255 are always in the table. The other levels are refined from quantiles of the
    histogram, as many as keep the outputs at most `levels`; where refined levels merged
    (quantiles that fall on the same few values, means that meet), the values of the
    histogram that those levels serve worst are added as levels of their own. The values
    the histogram holds (entries not 0) are then sent, under both dither maps when dither
    is on, to exactly min(levels, number of values held) outputs. */
PosterizeLevelTable posterizeChooseLevels (std::array<double, 256> histogram, int levels, bool dither = false);

/** For every v: b the largest level at or below v, d the smallest level above it (d = b when
    there is none); v maps to b when d^2.2 - v^2.2 > k (v^2.2 - b^2.2), else to d, with k = 1,
    or 0.5 when lowerBias (lower levels win more often). */
void posterizeNearestMap (const PosterizeLevelTable& levels, PosterizeValueMap& map, bool lowerBias);

/** The mirror map used for the second dither phase: c the smallest level at or above v, d the
    largest level below it (d = c when none); v maps to c when
    0.5 (c^2.2 - v^2.2) <= v^2.2 - d^2.2, else to d. */
void posterizeUpperMap (const PosterizeLevelTable& levels, PosterizeValueMap& map);

/** Posterizes the image in place to output values shared by R, G, B and alpha. With dither,
    a pixel at (x, y) uses the lower-biased nearest map when x XOR y is odd and the upper map
    otherwise, so values between two levels alternate in a checkerboard. A pixel whose alpha
    maps to 0 becomes transparent black.

    The image comes out with exactly min(levels, D) distinct byte values, levels limited to
    2..255 and D the number of distinct values the image holds (R, G, B and alpha of every
    pixel that is not fully transparent, and 0 for one that is); an image of no more than
    `levels` values keeps every value. Fewer come out only where the image holds a value
    that does not meet one of the maps its pixels use: a value that stands only in pixels
    whose alpha maps to 0 (they turn transparent black; with dither, only on one phase's
    squares), or with dither a value that stands only on squares of one checkerboard phase,
    whose other map would send it elsewhere. */
void posterizeToLevels (SxImageRgbaBytes& image, int levels, bool dither);
