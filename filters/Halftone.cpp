/*
 * Builds threshold matrices from halftone dot shapes and screens RGB images through them. Each
 * spot function maps a cell position in -1..1 on both axes to a value.
 * buildHalftoneThresholdMatrix samples that value on an n x n grid and turns it into thresholds,
 * either scaled directly for balanced shapes or by rank order. halftoneScreenRgba rotates each
 * pixel's oversampled position per channel into the tiled matrix, counts thresholds below the
 * channel over a window, and weights the hits with a tent filter.
 */
#include "Halftone.h"

#include <algorithm>
#include <cmath>

// 1 at the centre, 0 on the unit circle, -1 at the corners.
double halftoneDotRound (double x, double y)     { return 1.0 - (x * x + y * y); }
double halftoneDotLine (double, double y)        { return std::fabs (y); }

double halftoneDotDiamond (double x, double y)
{
    const double r = std::fabs (x) + std::fabs (y);
    // The branches meet at r = 1, where both give 0.5.
    return r <= 1.0 ? 0.5 * r * r : (2.0 * r * r - 4.0 * (r - 1.0) * (r - 1.0)) * 0.25;
}

double halftoneDotEuclidean (double x, double y)
{
    const double a = std::fabs (x), b = std::fabs (y);
    // The branches meet on a + b = 1: at (1, 0) both give 0.
    return a + b <= 1.0 ? 1.0 - (a * a + b * b) : (a - 1.0) * (a - 1.0) + (b - 1.0) * (b - 1.0) - 1.0;
}

double halftoneDotPsDiamond (double x, double y)
{
    const double a = std::fabs (x), b = std::fabs (y);
    if (a + b <= 0.75)
        return 1.0 - (a * a + b * b);
    if (a + b <= 1.23)
        return 1.0 - (0.76 * b + a);
    return (a - 1.0) * (a - 1.0) + (b - 1.0) * (b - 1.0) - 1.0;
}

// The null entry ends the table; only the Diamond entry sets the balanced flag.
const HalftoneDotShape halftoneDotShapes[6] = {
    { "Round", halftoneDotRound, nullptr, { 0.22, 0.5, 0.9, 0.0 }, 0 },
    { "Line", halftoneDotLine, nullptr, { 0.15, 0.5, 0.8, 0.0 }, 0 },
    { "Diamond", halftoneDotDiamond, nullptr, { 0.15, 0.5, 0.8, 0.0 }, 1 },
    { "PS Square (Euclidean Dot)", halftoneDotEuclidean, nullptr, { 0.15, 0.5, 0.9, 0.0 }, 0 },
    { "PS Diamond", halftoneDotPsDiamond, nullptr, { 0.15, 0.5, 0.9, 0.0 }, 0 },
    { nullptr, nullptr, nullptr, { 0.0, 0.0, 0.0, 0.0 }, 0 },
};

int compareDotValues (const HalftoneDotValue& a, const HalftoneDotValue& b) noexcept
{
    return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
}

std::vector<uint8_t> buildHalftoneThresholdMatrix (int shape, int n)
{
    shape = std::clamp (shape, 0, kHalftoneDotShapeCount - 1);
    // n of at least 2 keeps the n - 1 divisor below nonzero.
    n = std::max (n, 2);
    const auto& dot = halftoneDotShapes[shape];
    std::vector<HalftoneDotValue> values;
    values.reserve ((size_t) n * (size_t) n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            // x = 0 .. n - 1 maps to -1 .. 1; with n = 3 the samples are -1, 0 and 1.
            const double v = dot.spot (2.0 * ((double) x / (n - 1) - 0.5), 2.0 * ((double) y / (n - 1) - 0.5));
            values.push_back ({ y * n + x, std::clamp (v, -1.0, 1.0) });
        }

    std::vector<uint8_t> matrix ((size_t) n * (size_t) n);
    if (dot.balanced != 0)
    {
        // Balanced shapes keep their own value scale; negative values become threshold 0.
        for (const auto& v : values)
            matrix[(size_t) v.position] = (uint8_t) std::clamp ((int) (v.value * 254.0), 0, 254);
        return matrix;
    }
    // A stable sort gives equal values ranks in scan order, so the matrix does not depend on the
    // sort implementation.
    std::stable_sort (values.begin(), values.end(), [] (const HalftoneDotValue& a, const HalftoneDotValue& b)
    {
        return compareDotValues (a, b) < 0;
    });
    const long long cells = (long long) n * n;
    for (size_t rank = 0; rank < values.size(); ++rank)
        matrix[(size_t) values[rank].position] = (uint8_t) ((long long) rank * 255 / cells);
    return matrix;
}

void halftoneScreenRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float cellWidth,
                         int oversample, int screenType, int shape)
{
    oversample = std::clamp (oversample, 1, 64);
    const int end = oversample / 2;
    // Each tent axis sums to (end + 1)^2, so full coverage gives 255 * (end + 1)^4 and an output
    // of 255; oversample 4 gives end 2 and normaliser 81.
    const int normaliser = (end + 1) * (end + 1) * (end + 1) * (end + 1);
    const float width = std::isfinite (cellWidth) ? std::min (std::fabs (cellWidth), 4096.0f) : 1.0f;
    // Example: width 8 and oversample 4 give a 32 x 32 matrix.
    const int n = std::max (2, (int) ((float) oversample * std::max (width, 1.0f) + 0.5f));
    const auto matrix = buildHalftoneThresholdMatrix (shape, n);

    const bool oneAngle = screenType == 0 || screenType == 3;
    // Type 0 uses 15 degrees for all channels, type 3 uses 45, any other type uses 15, 75 and 0
    // for R, G and B.
    const float degrees[3] = { screenType == 3 ? 45.0f : 15.0f, oneAngle ? (screenType == 3 ? 45.0f : 15.0f) : 75.0f,
                               oneAngle ? (screenType == 3 ? 45.0f : 15.0f) : 0.0f };
    float sines[3], cosines[3];
    for (int c = 0; c < 3; ++c)
    {
        const float radians = degrees[c] * 3.14159265f / 180.0f;
        sines[c] = std::sin (radians);
        cosines[c] = std::cos (radians);
    }
    // Takes a non-negative remainder so negative rotated coordinates still tile.
    auto wrap = [n] (long long v) { const long long m = v % n; return (int) (m < 0 ? m + n : m); };

    const int w = std::min (source.getWidth(), destination.getWidth());
    const int h = std::min (source.getHeight(), destination.getHeight());
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* in = source.getRowPointer (y);
        uint8_t* out = destination.getRowPointer (y);
        for (int x = 0; x < w; ++x, in += 4, out += 4)
        {
            const float u = (float) x * (float) oversample, v = (float) y * (float) oversample;
            int sums[3] = {};
            for (int c = 0; c < 3; ++c)
            {
                const int channel = in[c + 1];
                // Rotates the oversampled position by the channel's angle and rounds it to a
                // matrix cell.
                const int rx = wrap ((long long) std::floor (sines[c] * v + cosines[c] * u + 0.5f));
                const int ry = wrap ((long long) std::floor (cosines[c] * v - sines[c] * u + 0.5f));
                for (int k = -end; k <= end; ++k)
                {
                    const uint8_t* row = matrix.data() + (size_t) wrap (ry + k) * (size_t) n;
                    for (int j = -end; j <= end; ++j)
                        if (row[wrap (rx + j)] < channel)
                            sums[c] += (end - std::abs (j) + 1) * (end - std::abs (k) + 1) * 255;
                }
            }
            // Alpha is copied unchanged.
            out[0] = in[0];
            for (int c = 0; c < 3; ++c)
                out[c + 1] = (uint8_t) (sums[c] / normaliser);
        }
    }
}
