#pragma once

#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>
#include <cstdint>

/** Square-window median filter whose cost per pixel does not grow with the radius: column
    histograms slid down the image and a two-level (16 coarse, 16 x 16 fine) window
    histogram slid along each row, the fine level brought up to date only where the median
    falls. Images are cut into vertical stripes, overlapping by 2r columns, that keep the
    window histograms within a memory budget.

    Every channel is filtered on its own (a colour image's alpha too). The window is
    (2r + 1)^2 pixels with edge rows and columns repeated. The radius is limited to 127
    (so that a window fits the 16-bit counts) and to what the image allows ((side - 1) / 2
    of its shorter side); radius 0 copies. */

/** y += x, y -= x and y += a x over 16 counts. */
void histogramAdd16 (const uint16_t* x, uint16_t* y) noexcept;
void histogramSub16 (const uint16_t* x, uint16_t* y) noexcept;
void histogramMulAdd16 (const uint16_t* x, uint16_t* y, int a) noexcept;

/** Filters one stripe n columns wide: padLeft / padRight repeat the stripe's edge column
    outwards; a side that does not pad writes no output for its outer r columns. The radius
    must satisfy (2r + 1)^2 <= 65535 and n >= 2r + 1. */
void medianBandRgba (const uint8_t* source, uint8_t* destination, int n, int height, int sourceStride,
                     int destinationStride, int radius, int channels, bool padLeft, bool padRight);

/** Filters a whole width x height image in stripes whose window histograms fit the budget
    in bytes (544 bytes a histogram); the radius is limited as the header says. */
void medianFilterStripes (const uint8_t* source, uint8_t* destination, int width, int height, int sourceStride,
                          int destinationStride, int radius, int channels, int budget);

/** destination = the median of the source, over the area both images share (the source
    may be the destination). */
void medianFilterRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int radius);
void medianFilterMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius);

/** In place; the upper half on a worker thread when the image has room for two bands of
    h / 2 + r rows. The result equals the unthreaded one. */
void medianFilterRgbaThreaded (SxImageRgbaBytes& image, int radius);
void medianFilterMaskThreaded (SxImageAlphaByte& mask, int radius);

/** The radius the filter uses for an image of this size. */
int limitMedianRadius (int radius, int width, int height) noexcept;

//==============================================================================
/** Filters a band in place with the radius truncated to an integer; owns nothing. */
class MedianFilterColorThread : public juce::Thread
{
public:
    MedianFilterColorThread (SxImageRgbaBytes* band, float radius);
    ~MedianFilterColorThread() override;
    void run() override;

private:
    SxImageRgbaBytes* band;
    float radius;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MedianFilterColorThread)
};

class MedianFilterAlphaThread : public juce::Thread
{
public:
    MedianFilterAlphaThread (SxImageAlphaByte* band, float radius);
    ~MedianFilterAlphaThread() override;
    void run() override;

private:
    SxImageAlphaByte* band;
    float radius;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MedianFilterAlphaThread)
};
