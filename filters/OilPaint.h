#pragma once

#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>

/** Oil-paint filters that replace each pixel by a histogram-weighted mean colour of its
    neighbourhood (a circular window, or one shaped by a mask and split over a worker
    thread), the histogram helpers they share, a seeded in-place pixel scatter, and a
    per-channel threshold against a map.

    The key of a pixel is int(0.2126 R + 0.7152 G + 0.0722 B) (double). A key's weight is
    (count / largest count)^exponent; each key contributes its mean colour by its weight, so
    with exponent 8 the most frequent keys win clearly. The divisor carries an extra
    0.000001, which turns a uniform image one level darker in R, G and B. */

//==============================================================================
/** x^n by repeated squaring in single precision; 1 for n <= 0. */
float powerByInt (float x, int n) noexcept;

/** The weighted mean key of a 256-count histogram, truncated and limited to 0..255. */
uint8_t histogramPowerMean (const int* histogram, float exponent) noexcept;

/** Writes the weighted mean of channels 1 .. channelCount - 1 into out (byte 0 untouched);
    sums holds the sum of channel c for key k at c * 256 + k. */
void histogramWeightedColor (const int* histogram, const int* sums, float exponent, uint8_t* out,
                             int channelCount) noexcept;

/** In place over a circular window of radius int(size) / 2 (exponent 8); alpha kept. */
void radiusFilterRgba (SxImageRgbaBytes& image, float size);

/** In place over the window the shape mask gives, scaled (bilinear) to int(size) + 1
    square; a window pixel counts where the scaled mask is at least 128. On the calling
    thread; alpha kept. */
void weightedMaskBlurBand (SxImageRgbaBytes& image, const SxImageAlphaByte& shape, float size);

/** weightedMaskBlurBand, the upper half on a worker thread when more than one processor
    is present and the image is tall enough for two bands overlapping by int(size) rows.
    The result does not depend on the split. */
void weightedMaskBlur (SxImageRgbaBytes& image, const SxImageAlphaByte& shape, float size);

/** Seeded in-place scatter: each pixel, rows outer, is copied to a random offset within the
    distance (three draws a pixel); values moved forward may move on again. The same seed
    gives the same result; the program-wide generator is not touched. */
void scatterPixelsRgba (SxImageRgbaBytes& image, float distance, int seed);
void scatterPixelsMask (SxImageAlphaByte& mask, float distance, int seed);

/** Each of R, G, B of the destination becomes 255 where the map (clamped to its edges) is
    below the source's channel, else 0; alpha from the source. Returns the source. */
const SxImageRgbaBytes& thresholdChannelsByMap (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                                                const SxImageAlphaByte& map) noexcept;

//==============================================================================
/** Runs weightedMaskBlurBand on a band. Owns neither the band nor the mask: the caller
    deletes both after the thread has finished. */
class WeightedMaskThread : public juce::Thread
{
public:
    WeightedMaskThread (SxImageRgbaBytes* band, const SxImageAlphaByte* shape, float size);
    ~WeightedMaskThread() override;

    void run() override;

private:
    SxImageRgbaBytes* band;
    const SxImageAlphaByte* shape;
    float size;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WeightedMaskThread)
};
