#pragma once

#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>

/** The two-band split of the filter workers: a top band of h / 2 + reach rows filtered on
    a worker thread while the calling thread filters a bottom band of h - h / 2 + reach
    rows; each band is a private copy, and the copies go back top band first, then the
    bottom band without its first reach rows (whose windows lacked the rows above). With
    reach at least the filter's own reach, the result equals filtering the whole image. */
namespace bandsplit
{
    inline int widthOf (const SxImageRgbaBytes& image) noexcept  { return image.getWidth(); }
    inline int heightOf (const SxImageRgbaBytes& image) noexcept { return image.getHeight(); }
    inline int widthOf (const SxImageAlphaByte& image) noexcept  { return image.width; }
    inline int heightOf (const SxImageAlphaByte& image) noexcept { return image.height; }
    inline uint8_t* pixelsOf (const SxImageRgbaBytes& image) noexcept { return image.getPixels(); }
    inline uint8_t* pixelsOf (const SxImageAlphaByte& image) noexcept { return image.data; }
}

/** True when both bands fit inside an image of this height with room to spare: each band
    is then at least 2 reach + 1 rows tall. */
inline bool canSplitIntoBands (int height, int reach) noexcept
{
    return height >= 2 && reach >= 0 && reach < height / 2;
}

/** Runs the split; makeWorker (topBand) returns a std::unique_ptr to a juce::Thread that
    filters the top band, filterBottom (bottomBand) filters the bottom band. The worker is
    started before the bottom band is filtered and waited for, without a time-out, after. */
template <typename Image, typename MakeWorker, typename FilterBottom>
void filterInTwoBands (Image& image, int reach, MakeWorker&& makeWorker, FilterBottom&& filterBottom)
{
    using namespace bandsplit;
    const int w = widthOf (image), h = heightOf (image), half = h / 2;
    const float right = (float) (w - 1);
    Image top (w, half + reach);
    top.copyRectFrom (image, { 0.0f, 0.0f, right, (float) (half + reach - 1) }, { 0.0f, 0.0f });
    Image bottom (w, h - half + reach);
    bottom.copyRectFrom (image, { 0.0f, (float) (half - reach), right, (float) (h - 1) }, { 0.0f, 0.0f });

    auto worker = makeWorker (top);
    worker->startThread();
    filterBottom (bottom);
    worker->waitForThreadToExit (-1);
    worker.reset();

    image.copyRectFrom (top, { 0.0f, 0.0f, right, (float) (half + reach - 1) }, { 0.0f, 0.0f });
    image.copyRectFrom (bottom, { 0.0f, (float) reach, right, (float) (h - half + reach - 1) }, { 0.0f, (float) half });
}
