/*
 * Builds a normalised sampled Gaussian kernel and runs two one-dimensional filters over lines of
 * interleaved bytes: a direct convolution and a running-sum box mean. Each channel is read with a
 * stride of bytesPerPixel and filtered on its own. Near the line ends both filters average only
 * the samples that fall on the line, so the ends are not pulled towards zero.
 */
#include "GaussianLineFilters.h"

#include <algorithm>
#include <cmath>

int gaussianKernelFromSigma (double radius, std::vector<double>& kernel)
{
    // Example: radius 1 gives sigma 2, reach 4, n = 2 * ceil(3.5) + 1 = 9 and m = 4.
    const double r = std::isnan (radius) ? 0.0 : std::min (std::fabs (radius), 16384.0);
    const double sigma = r + 1.0;
    const double reach = 2.0 * sigma;
    const int n = std::max (2 * (int) std::ceil (reach - 0.5) + 1, 1);
    const int m = n / 2;
    const double twoSigmaSquared = 2.0 * sigma * sigma;

    kernel.assign ((size_t) n, 0.0);
    // Only the right half is sampled; the left half is mirrored from it afterwards.
    for (int i = m + 1; i < n; ++i)
    {
        const double base = i - m - 0.5;
        double sum = 0.0;
        for (int j = 1; j <= 50; ++j)
        {
            const double d = base + 0.02 * j;
            // For i = 8 in the 9-tap example, base is 3.5 and only samples up to 4 count, but the
            // sum is still divided by 50.
            if (d <= reach)
                sum += std::exp (-(d * d) / twoSigmaSquared);
        }
        kernel[(size_t) i] = sum / 50.0;
    }
    for (int i = 0; i < m; ++i)
        kernel[(size_t) i] = kernel[(size_t) (n - 1 - i)];

    double middle = 0.0;
    for (int j = 0; j <= 50; ++j)
    {
        const double d = -0.5 + 0.02 * j;
        middle += std::exp (-(d * d) / twoSigmaSquared);
    }
    kernel[(size_t) m] = middle / 51.0;

    double total = 0.0;
    for (double weight : kernel)
        total += weight;
    // After this the weights sum to 1, which is why the interior of convolveRow needs no division.
    for (double& weight : kernel)
        weight /= total;
    return n;
}

void convolveRow (const double* kernel, int n, const uint8_t* source, uint8_t* destination, int count, int bytesPerPixel)
{
    const int m = n / 2;
    const int p = bytesPerPixel;
    auto store = [] (double value) { return (uint8_t) std::min ((int) (value + 0.5), 255); };

    // Taps k = firstTap .. lastTap of output x read pixel x + k - m; the sum is divided by
    // their weight total unless the whole kernel is on the line.
    auto convolve = [&] (int x, int firstTap, int lastTap, bool divide)
    {
        for (int c = 0; c < p; ++c)
        {
            double value = 0.0, weights = 0.0;
            for (int k = firstTap; k <= lastTap; ++k)
            {
                value += kernel[k] * source[(size_t) (x + k - m) * (size_t) p + (size_t) c];
                weights += kernel[k];
            }
            destination[(size_t) x * (size_t) p + (size_t) c] = store (divide ? value / weights : value);
        }
    };

    // A line shorter than the kernel clips taps at both ends of every output.
    if (count < n)
    {
        for (int x = 0; x < count; ++x)
            convolve (x, std::max (m - x, 0), std::min (count - 1 - x + m, n - 1), true);
        return;
    }
    // With n = 9 and count 20: x 0..3 clip on the left, 4..15 use the full kernel, 16..19 clip on
    // the right (at x = 19 lastTap is 4).
    for (int x = 0; x < count; ++x)
    {
        if (x < m)
            convolve (x, m - x, n - 1, true);
        else if (x < count - m)
            convolve (x, 0, n - 1, false);
        else
            convolve (x, 0, count - 1 - x + m, true);
    }
}

void boxBlurLine (int w, int offset, const uint8_t* source, uint8_t* destination, int count, int bytesPerPixel)
{
    if (count < 1)
        return;
    const int p = bytesPerPixel;
    if (w < 1)
    {
        std::copy_n (source, (size_t) count * (size_t) p, destination);
        return;
    }
    // Where the first output sits relative to the window's leading edge.
    const int start = (w & 1) != 0 ? -(w - 1) / 2 : (offset == -1 ? -w / 2 : 1 - w / 2);

    for (int c = 0; c < p; ++c)
    {
        int sum = 0;
        // leading runs past the line's end so that the last outputs are still emitted; past the
        // end nothing more is added.
        for (int leading = 0, trailing = -w, x = start; x < count; ++leading, ++trailing, ++x)
        {
            if (leading < count)
                sum += source[(size_t) leading * (size_t) p + (size_t) c];
            if (trailing >= 0 && trailing < count)
                sum -= source[(size_t) trailing * (size_t) p + (size_t) c];
            if (x >= 0)
            {
                // Counts the window pixels on the line: w = 5 gives start -2, so at x = 0 leading
                // is 2, trailing -3, and coverage is 2 - (-1) = 3.
                const int coverage = std::min (leading, count - 1) - std::max (trailing, -1);
                // Adding coverage / 2 first rounds the mean half up.
                destination[(size_t) x * (size_t) p + (size_t) c] = (uint8_t) ((sum + coverage / 2) / coverage);
            }
        }
    }
}
