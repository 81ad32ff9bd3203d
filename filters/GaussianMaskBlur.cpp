#include "Blur.h"
#include "BlurSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

void runLengthEncode (const uint8_t* values, RunLengthPair* pairs, int stride, int count)
{
    if (count < 1)
        return;
    pairs[count - 1] = { 1, values[(size_t) (count - 1) * (size_t) stride] };
    for (int i = count - 2; i >= 0; --i)
    {
        const int v = values[(size_t) i * (size_t) stride];
        pairs[i] = { v == pairs[i + 1].value ? pairs[i + 1].runLength + 1 : 1, v };
    }
}

std::vector<int> buildGaussianKernelInt (double sigma, int& halfLength)
{
    halfLength = 0;
    if (! (sigma > 0.0) || ! std::isfinite (sigma))
        return { 255 };

    // The half length is where the curve falls to 1/255; it is capped so that an absurd
    // sigma cannot ask for an unbounded table.
    const double reach = std::ceil (std::sqrt (-2.0 * sigma * sigma * std::log (1.0 / 255.0)));
    const int L = (int) std::min (reach, (double) (1 << 22));
    std::vector<int> weights ((size_t) (2 * L + 1));
    weights[(size_t) L] = 255;
    for (int i = 1; i <= L; ++i)
    {
        const int w = (int) (std::exp (-((double) i * i) / (2.0 * sigma * sigma)) * 255.0);
        weights[(size_t) (L + i)] = weights[(size_t) (L - i)] = w;
    }
    halfLength = L;
    return weights;
}

namespace
{
    /** Blurs one line of n contiguous bytes in place. partial[k] is the
        sum of the weights of the offsets -L .. -L + k - 1, so any span of offsets costs
        one subtraction, and a run of equal values one multiplication. */
    void blurLine (uint8_t* line, int n, int L, const std::vector<int64_t>& partial,
                   std::vector<RunLengthPair>& runs, std::vector<uint8_t>& results)
    {
        runLengthEncode (line, runs.data(), 1, n);
        const int64_t total = partial[(size_t) (2 * L)];
        const int64_t first = line[0], last = line[n - 1];
        auto weightOf = [&] (int64_t from, int64_t to) { return partial[(size_t) to] - partial[(size_t) from]; };

        for (int p = 0; p < n; ++p)
        {
            // Offsets -L .. L - 1: one more tap before the position than after it.
            int64_t sum = first * partial[(size_t) std::clamp (L - p, 0, 2 * L)];
            const int end = std::min (p + L - 1, n - 1);
            for (int q = std::max (p - L, 0); q <= end;)
            {
                const int runEnd = std::min (q + runs[(size_t) q].runLength - 1, end);
                sum += runs[(size_t) q].value * weightOf (q - p + L, runEnd - p + L + 1);
                q = runEnd + 1;
            }
            const int64_t beyond = (int64_t) n - p + L;
            if (beyond < 2 * L)
                sum += last * weightOf (beyond, 2 * L);
            results[(size_t) p] = (uint8_t) (sum / total);
        }
        std::copy_n (results.begin(), n, line);
    }
}

void gaussianBlurMask (SxImageAlphaByte& mask, double radius)
{
    if (! (radius > 0.0) || mask.data == nullptr || mask.width < 1 || mask.height < 1)
        return;

    const double r = std::fabs ((double) 1.35f * radius) + 1.0;
    const double sigma = std::sqrt (-(r * r) / (2.0 * std::log (1.0 / 255.0)));
    int L = 0;
    const std::vector<int> weights = buildGaussianKernelInt (sigma, L);
    if (L < 1)
        return;  // an infinite radius: no finite window

    std::vector<int64_t> partial ((size_t) (2 * L + 1), 0);
    for (int k = 0; k < 2 * L; ++k)
        partial[(size_t) (k + 1)] = partial[(size_t) k] + weights[(size_t) k];

    const int longest = std::max (mask.width, mask.height);
    std::vector<RunLengthPair> runs ((size_t) longest);
    std::vector<uint8_t> results ((size_t) longest);
    const size_t stride = (size_t) mask.width;

    blursupport::filterColumns (mask.data, stride, mask.width, mask.height, 1, [&] (uint8_t* column, int count)
    {
        blurLine (column, count, L, partial, runs, results);
    });
    for (int y = 0; y < mask.height; ++y)
        blurLine (mask.data + (size_t) y * stride, mask.width, L, partial, runs, results);
}
