/*
 * Builds 7-tap integer Gaussian and Gaussian-derivative kernels, applies them separably to RGBA
 * images within a clipped rectangle (down columns, then along rows), and reduces each result to
 * one byte per pixel by keeping the channel farthest from 128. buildGradientPlanes does this
 * twice, mode 0 for the x gradient and mode 1 for the y gradient, and stores both together with
 * their magnitude in a MosaicState. Derivative passes add 128 so signed responses fit in a byte.
 */
#include "MosaicGradients.h"

#include "MosaicPainting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
    // runningSums[i] is the sum of taps 0..i; taps {1, 2, 3, 4, 3, 2, 1} give {1, 3, 6, 10, 13,
    // 15, 16}.
    void fillRunningSums (MosaicKernel& k) noexcept
    {
        int sum = 0;
        for (int i = 0; i < 7; ++i)
            k.runningSums[i] = sum += k.taps[i];
    }

    /** out[t] = sum of taps x line[t + j] (ends repeated) / normaliser, plus the offset and
        limited to 0..255, for one channel read every 4 bytes. The taps beyond either end are
        weighed in through the running sums. */
    void filterLine (const uint8_t* line, int count, const MosaicKernel& k, int offset, uint8_t* out)
    {
        for (int t = 0; t < count; ++t)
        {
            int sum = 0;
            // Tap offsets firstInside..lastInside fall on real pixels; e.g. at t = 1 the offsets
            // -3 and -2 lie before the line.
            const int firstInside = std::max (-3, -t), lastInside = std::min (3, count - 1 - t);
            // Taps before the line all weigh line[0], and their total is runningSums[firstInside +
            // 2]; at t = 1 that is taps 0 and 1.
            if (firstInside > -3)
                sum += k.runningSums[firstInside - 1 + 3] * line[0];
            if (lastInside < 3)
                sum += (k.runningSums[6] - k.runningSums[lastInside + 3]) * line[(size_t) (count - 1) * 4u];
            for (int j = firstInside; j <= lastInside; ++j)
                sum += k.taps[j + 3] * line[(size_t) (t + j) * 4u];
            // Integer division truncates toward zero before the offset is added, and samples are 4
            // bytes apart because one channel is read.
            out[(size_t) t * 4u] = (uint8_t) std::clamp (sum / k.normaliser + offset, 0, 255);
        }
    }

    /** Filters the four channels of a line of count pixels in place. */
    void filterPixels (uint8_t* pixels, std::vector<uint8_t>& scratch, int count, const MosaicKernel& k, int offset)
    {
        // The line is filtered from a snapshot because the output overwrites the same pixels.
        std::copy (pixels, pixels + (size_t) count * 4u, scratch.begin());
        for (int c = 0; c < 4; ++c)
            filterLine (scratch.data() + c, count, k, offset, pixels + c);
    }
}

void buildGaussianKernel7 (MosaicKernel& k, float sigma, int)
{
    // Sigma 1 gives taps {2, 34, 154, 255, 154, 34, 2} and a normaliser of 635, so a flat line
    // keeps its value up to truncation.
    k.taps[3] = 255;
    for (int i = 1; i <= 3; ++i)
    {
        const float e = std::exp (-(float) (i * i) / (2.0f * sigma * sigma));
        k.taps[3 + i] = k.taps[3 - i] = (int) (e * 255.0f);
    }
    k.normaliser = 0;
    for (int tap : k.taps)
        k.normaliser += tap;
    fillRunningSums (k);
}

void buildGaussianDerivativeKernel7 (MosaicKernel& k, float sigma, int)
{
    // Taps are antisymmetric and sum to 0, so a flat line gives 0 before the offset; sigma 1 gives
    // outer taps 154, 69 and 8.
    k.taps[3] = 0;
    int positive = 0;
    for (int i = 1; i <= 3; ++i)
    {
        const float e = std::exp (-(float) (i * i) / (2.0f * sigma * sigma));
        const int tap = (int) (e * (float) i / (sigma * sigma) * 255.0f);
        k.taps[3 + i] = tap;
        k.taps[3 - i] = -tap;
        positive += tap;
    }
    // Twice the positive taps (462 for sigma 1) keeps the result within about ±255 before the
    // offset; the minimum of 1 stops a division by zero when every tap truncates to 0.
    k.normaliser = std::max (2 * positive, 1);
    fillRunningSums (k);
}

void gaussianDerivativeRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int mode, float sigma,
                             int left, int top, int right, int bottom)
{
    // The rectangle is clipped to both images; an empty result leaves the destination untouched.
    left = std::max (left, 0);
    top = std::max (top, 0);
    right = std::min ({ right, source.getWidth(), destination.getWidth() });
    bottom = std::min ({ bottom, source.getHeight(), destination.getHeight() });
    if (right <= left || bottom <= top)
        return;

    MosaicKernel gaussian, derivative;
    buildGaussianKernel7 (gaussian, sigma);
    buildGaussianDerivativeKernel7 (derivative, sigma);
    // Mode 1 differentiates down columns and smooths along rows (a y gradient); any other mode
    // does the reverse.
    const MosaicKernel& columnKernel = mode == 1 ? derivative : gaussian;
    const MosaicKernel& rowKernel = mode == 1 ? gaussian : derivative;

    const int columnLength = bottom - top, rowLength = right - left;
    std::vector<uint8_t> line ((size_t) std::max (source.getHeight(), source.getWidth()) * 4u);
    std::vector<uint8_t> scratch (line.size());
    std::vector<uint8_t> column ((size_t) source.getHeight() * 4u), destinationColumn ((size_t) destination.getHeight() * 4u);
    for (int x = left; x < right; ++x)
    {
        source.getColumnBytes (column.data(), x);
        std::copy (column.begin() + (ptrdiff_t) top * 4, column.begin() + (ptrdiff_t) bottom * 4, line.begin());
        filterPixels (line.data(), scratch, columnLength, columnKernel, mode == 1 ? 128 : 0);
        // The destination column is read first so rows outside top..bottom keep their current
        // values.
        destination.getColumnBytes (destinationColumn.data(), x);
        std::copy (line.begin(), line.begin() + (ptrdiff_t) columnLength * 4, destinationColumn.begin() + (ptrdiff_t) top * 4);
        destination.setColumnBytes (destinationColumn.data(), x);
    }
    // Rows are filtered in place in the destination, over the column results.
    for (int y = top; y < bottom; ++y)
        filterPixels (destination.getRowPointer (y) + (size_t) left * 4u, scratch, rowLength, rowKernel, mode == 1 ? 0 : 128);
}

void strongestChannelMask (const SxImageRgbaBytes& image, SxImageAlphaByte& destination)
{
    const int w = std::min (image.getWidth(), destination.width), h = std::min (image.getHeight(), destination.height);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* p = image.getRowPointer (y);
        for (int x = 0; x < w; ++x, p += 4)
        {
            // Ties keep the earlier channel and the fourth channel takes part; {120, 200, 90, 128}
            // lies 8, 72, 38 and 0 from 128 and yields 200.
            int best = p[0];
            for (int c = 1; c < 4; ++c)
                if (std::abs (p[c] - 128) > std::abs (best - 128))
                    best = p[c];
            destination.data[(size_t) y * (size_t) destination.width + (size_t) x] = (uint8_t) best;
        }
    }
}

void buildGradientPlanes (const SxImageRgbaBytes& image, float sigma, int left, int top, int width, int height,
                          MosaicState& state)
{
    // The planes always span the whole image, whatever the rectangle.
    const int w = image.getWidth(), h = image.getHeight();
    state.planeWidth = w;
    state.planeHeight = h;
    state.gradientX = std::make_unique<SxImageAlphaByte> (w, h);
    state.gradientY = std::make_unique<SxImageAlphaByte> (w, h);
    state.magnitude = std::make_unique<SxImageAlphaByte> (w, h);
    if (! image.hasPixels())
        return;

    // The copy supplies the image's own pixels outside the rectangle, which strongestChannelMask
    // also reads.
    std::unique_ptr<SxImageRgbaBytes> copy (cloneRgbaImage (image));
    gaussianDerivativeRgba (image, *copy, 0, sigma, left, top, left + width, top + height);
    strongestChannelMask (*copy, *state.gradientX);
    gaussianDerivativeRgba (image, *copy, 1, sigma, left, top, left + width, top + height);
    strongestChannelMask (*copy, *state.gradientY);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = (size_t) y * (size_t) w + (size_t) x;
            // Border pixels get a fixed magnitude of 5.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
            {
                state.magnitude->data[i] = 5;
                continue;
            }
            const int dx = state.gradientX->data[i] - 128, dy = state.gradientY->data[i] - 128;
            // Example: dx = 30 and dy = 40 give 50; the largest value, with dx and dy both -128,
            // is 181, which fits in a byte.
            state.magnitude->data[i] = (uint8_t) (int) std::sqrt ((double) (dy * dy + dx * dx));
        }
}
