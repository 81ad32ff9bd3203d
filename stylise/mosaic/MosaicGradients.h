#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>

struct MosaicState;

/** The gradient planes that steer the cell mosaic: the horizontal and the vertical gradient
    of an image (offset by 128, so 128 is flat) and the gradient magnitude, from a separable
    seven-tap derivative-of-Gaussian filter in integer arithmetic on all four channels, of
    which the strongest is kept. Samples beyond either end of a line take the end sample. */

/** A seven-tap integer kernel (taps for offsets -3 .. 3) with its running sums from -3
    upwards and the normaliser its results are divided by. */
struct MosaicKernel
{
    int taps[7] {};
    int runningSums[7] {};
    int normaliser = 1;
};

/** The Gaussian: 255 at the centre, int(exp(-i^2 / (2 sigma^2)) x 255) beside it; the
    normaliser is the sum of the taps. halfWidth must be 3. */
void buildGaussianKernel7 (MosaicKernel& kernel, float sigma, int halfWidth = 3);

/** The derivative: tap +i = int(e_i x i / sigma^2 x 255), tap -i its negative; the
    normaliser is twice the sum of the positive taps. */
void buildGaussianDerivativeKernel7 (MosaicKernel& kernel, float sigma, int halfWidth = 3);

/** The x (mode 0) or y (mode 1) derivative of all four channels of source over
    [left, right) x [top, bottom) (limited to both images) into destination: a column pass
    (the derivative for mode 1, else the Gaussian) and then a row pass over the destination
    (the other kernel). Derivative results carry the offset 128; all are limited to 0..255. */
void gaussianDerivativeRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int mode, float sigma,
                             int left, int top, int right, int bottom);

/** Per pixel the channel value (A, R, G, B in turn) farthest from 128; a later channel wins
    only when strictly farther. Images of unequal size: the shared area. */
void strongestChannelMask (const SxImageRgbaBytes& image, SxImageAlphaByte& destination);

/** Fills the state's three planes (of the image's size) from the image: the strongest
    x-gradient, the strongest y-gradient and int(sqrt(dx^2 + dy^2)) inside, 5 on the
    one-pixel border. */
void buildGradientPlanes (const SxImageRgbaBytes& image, float sigma, int left, int top, int width, int height,
                          MosaicState& state);
