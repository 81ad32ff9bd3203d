#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>
#include <vector>

/** A line drawing from a mask: edges found with the SUSAN detector (smallest univalue
    segment assimilating nucleus), thinned and tidied, drawn as black lines on white.

    Working memory of a run: an int response per pixel (zeroed) and a state byte per pixel
    (all 100 = no edge). States below 8 mark edge pixels: 1 found by the centre-of-gravity
    test, 2 by the second-moment test, 3 moved into line by the thinning, 4 to 7 added by
    extending a line end. Rows and columns are row-major with stride width. */

constexpr int kSusanNoEdge = 100;

/** The 513 brightness similarities for differences d = -256 .. 256, entry d at index
    d + 256: int(100 x exp(-u)) with u = (d / t)^2, cubed for form 6. */
std::vector<uint8_t> buildSusanBrightnessTable (int threshold, int form);

/** The 3 x 3 response (rows and columns 1 .. size - 2) and marking (2 .. size - 3). table
    is the full 513-entry table. */
void susanEdgesSmall (const uint8_t* input, int* response, uint8_t* state, const std::vector<uint8_t>& table,
                      int width, int height);

/** The 37-pixel (disc of radius 3) response below maximum (rows and columns 3 .. size - 4)
    and marking (4 .. size - 5), each mark needing to beat two neighbours either way. */
void susanEdges (const uint8_t* input, int* response, uint8_t* state, const std::vector<uint8_t>& table, int maximum,
                 int width, int height);

/** Thins and tidies the marked edges over rows and columns 4 .. size - 5: removes lone
    pixels, extends line ends, straightens corners and removes redundant pixels, stepping
    the scan back after changes that affect earlier pixels. The scan is capped at a number
    of steps far above any real run, so it always ends. */
void susanThinEdges (const int* response, uint8_t* state, int width, int height);

/** Sets every marked pixel of the mask to 0, after (with ring) setting the 3 x 3 block
    around every marked pixel to 255. */
void drawEdgeMap (uint8_t* mask, const uint8_t* state, int width, int height, bool ring);

/** The whole sketch in place: a white mask whose edge pixels are 0. */
void susanEdgeSketchMask (SxImageAlphaByte& mask);
