#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>
#include <functional>

/** Sharpening by unsharp masking: the source is blurred and every byte is pushed away
    from its blurred value, v = truncate(s + (s - b) x amount) in double precision,
    limited to 0..255. All four bytes of a colour pixel are sharpened, alpha included.
    Where the rule gives no number (an amount that is NaN, or infinite against an
    unchanged byte) the source byte is kept.

    These take the destination first. The destination may be the source: the source is
    then copied first. Destination and source are expected to have equal sizes; where
    they differ only the area both share is written. */

/** Unsharp mask over the box blur of boxBlurRgba with radius x 1.75 (computed in double,
    used as a float). A box radius below 1 does not blur, so every byte keeps its value.
    The scene look calls this with radius 100 x render scale. */
void unsharpMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount);

/** What is done with each finished row y of a sharpened image: count pixels at row. */
using SharpenedRowFinisher = std::function<void (int y, uint8_t* row, int count)>;

/** unsharpMaskRgba, then finish (when not empty) on every row of the destination's common
    area as soon as it is sharpened, while it is still in the cache. When the destination
    is not the source the rows are split over the band workers (foundation/BandWorkers.h):
    finish runs on several threads at once, each row once, and must write only that row.
    The bytes are those of unsharpMaskRgba followed by finish over the rows in order,
    however many workers take part. unsharpMaskRgba itself takes this road. */
void unsharpMaskRgbaThen (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount,
                          const SharpenedRowFinisher& finish);

/** The rows first .. last of unsharpMaskRgbaThen's result from a source that is not the
    destination, worked on the calling thread alone, finish included: for a caller that
    runs the bands of several images as one job of the band workers. Rows outside the
    common area are left alone; a destination that shares the source's pixels changes
    nothing. */
void unsharpMaskRgbaRows (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount,
                          int first, int last, const SharpenedRowFinisher& finish);

/** The same operation and result as unsharpMaskRgba. */
void unsharpMaskRgbaVariant (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount);

/** The same rule on a mask, over boxBlurMask with radius x 1.75 and no rectangle. */
void unsharpMaskAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& source, double radius, double amount);

/** Unsharp mask over a Gaussian blur along rows, then columns: below radius 10 the
    sampled kernel of gaussianKernelFromSigma with convolveRow; from 10 on three
    boxBlurLine passes of width truncate(sqrt(2 pi) x 3 x radius / 4 + 0.5). A radius
    that is NaN leaves the destination a copy of the source. */
void gaussianUnsharpMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount);
