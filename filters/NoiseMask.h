#pragma once

#include "foundation/PixelImage.h"

#include <memory>

/** One-channel masks drawn from fractal value noise, and two mask filters built on them.
    The lattice comes from latticeHash and ValueNoise, so a seed gives the same mask on
    every run. */

//==============================================================================
/** Fills the mask with fractal value noise of 0..255.

    The noise cell is size / 15 * scale pixels; the generator runs 4 octaves with zoom 5,
    wavelength 20 and persistence 0.75 (frequencies 0.2, 0.35, 0.65, 1.25 of a cell), and
    each row is evaluated by carrying the left lattice values along, two hashes per pixel
    and octave. A cell that is not positive (size or scale 0) has no noise: the mask
    becomes 127 everywhere, the neutral value of the grain. Any mask size works. */
void valueNoiseMask (SxImageAlphaByte& mask, float size, float scale, int seed);

/** The grain mask used when the caller passes none: valueNoiseMask of width x height,
    blurred in place with radius scale * 1.5. Returns null for a size below 1. */
std::unique_ptr<SxImageAlphaByte> makeGrainNoiseMask (int width, int height, float size, float scale, int seed);

/** Every byte becomes truncate(ValueNoise::evaluate (x, y) * 255) of a ValueNoise with the
    seed, zoom * zoomFactor, the wavelength and truncate(octaves) octaves (at most 8).
    A zoom or wavelength that is not positive and finite leaves the mask all 0. */
void fillMaskWithValueNoise (SxImageAlphaByte& mask, int seed, float zoom, float wavelength,
                             float octaves, float zoomFactor);

/** A band-pass edge mask: source blurred with radius truncate(x) minus source blurred with
    radius truncate(x + 2) (both limited to 1..20), negative values 0, then stretched so
    the largest value becomes 255 (a uniform source gives all zeros). The destination
    should have the source's size; only the common area is written. */
void differenceOfGaussiansMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float x);

/** Eats noise-controlled depths into the edges of the fully opaque (255) regions of
    source: four scans (left to right, right to left, down, up) find each pixel of 255 that
    follows one below 255 and set destination pixels from there on, in the scan direction,
    to 0 for a depth of ValueNoise::evaluate (u / scale, v / scale) * amplitude (at most
    half of it, and never past the image). Only zeros are written, so the destination is
    normally a copy of the source or the source itself. A scale below 1 counts as 1. */
void roughenMaskEdges (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int scale, int seed,
                       double amplitude);
