#pragma once

#include <cstdint>
#include <vector>

/** Line filters of the Gaussian unsharp mask. A line is count pixels of bytesPerPixel
    interleaved bytes; each byte position (channel) is filtered on its own. */

/** The sampled Gaussian kernel for radius r: sigma = |r| + 1, reach = 2 sigma, length
    n = 2 x ceil(reach - 0.5) + 1 (at least 1). Each side weight is the mean of 50
    samples across its pixel (samples beyond the reach add 0), the middle weight the mean
    of 51 samples over -0.5 .. 0.5; the weights are then divided by their sum. Double
    precision. Writes the n weights to kernel and returns n. A radius that is NaN counts
    as 0; |r| is limited to 16384 so the kernel stays allocatable. */
int gaussianKernelFromSigma (double radius, std::vector<double>& kernel);

/** Convolves one line with a kernel of n weights (middle index n / 2); every result is
    truncate(value + 0.5). Near the ends (and everywhere when the line is shorter than
    the kernel) only the taps on the line are used and the sum is divided by their
    weight total; inside, the full kernel applies without division. */
void convolveRow (const double* kernel, int n, const uint8_t* source, uint8_t* destination,
                  int count, int bytesPerPixel);

/** One box pass of width w over a line with a running sum: odd w is centred
    (x - (w - 1) / 2 .. x + (w - 1) / 2); even w reaches one pixel further left with
    offset 1 (x - w / 2 .. x + w / 2 - 1) or right with offset -1 (x - w / 2 + 1 ..
    x + w / 2). Each result is the rounded mean over the pixels of the window on the
    line. An even width with offset 0 is treated as offset 1; a width below 1 copies. */
void boxBlurLine (int w, int offset, const uint8_t* source, uint8_t* destination, int count, int bytesPerPixel);
