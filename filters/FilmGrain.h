#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>

/** Film grain: a signed grey mask (noise, or any one-channel image such as a cloud
    overlay) added to the colour channels. Values above 127 brighten, below 127 darken. */

//==============================================================================
/** Adds (mask - 127) * amount to R, G and B of every pixel, in place, in single
    precision, truncated and limited to 0..255; alpha untouched.

    The mask is indexed with its own width, so it may be larger than the image; pixels
    beyond a smaller mask are left as they are. With a null mask a noise mask of the
    image's size is made for the call (makeGrainNoiseMask with size, scale and seed); those
    three arguments matter only then. rect (inclusive) is clipped to the image; null or
    empty means the whole image, a rectangle with right < left or bottom < top or wholly
    outside changes nothing. Keeps no state: two threads may grain disjoint rectangles of
    one image with one mask at once. */
void addFilmGrain (SxImageRgbaBytes& image, const SxImageAlphaByte* grainMask, float size, float scale, int seed,
                   float amount, const FloatRect* rect = nullptr);

/** addFilmGrain's shifts for one amount, applied to row segments: R, G, B of count pixels
    move by (mask - 127) x amount, truncated and limited to 0..255. */
class GrainShifts
{
public:
    explicit GrainShifts (float amount);

    void apply (uint8_t* pixels, const uint8_t* mask, int count) const noexcept;

private:
    float amount;
    float shift[256];
};

/** The grain applied to a one-channel image: g = (grain - 127) + mask limited to 0..255,
    then the mask byte becomes (g * (256 - o) + mask * o + 127) >> 8 with
    o = truncate((1 - amount) * 256) limited to 0..256 (amount 0 leaves the mask as it was).
    A null grain mask is made as in addFilmGrain; a smaller one grains only its own area. */
void makeFilmGrainMask (SxImageAlphaByte& mask, const SxImageAlphaByte* grainMask, float size, float scale,
                        int seed, float amount);

/** One pixel's grain: R, G, B += noise - 127 (limited to 0..255), then the pixel moves back
    towards its old value by 1 - amount, all four bytes. */
void grainPixel (uint8_t* pixel, uint8_t noise, float amount) noexcept;

/** grainPixel with a noise byte per channel. */
void grainPixelRgb (uint8_t* pixel, uint8_t noiseRed, uint8_t noiseGreen, uint8_t noiseBlue, float amount) noexcept;
