/*
 * Blurs a float map with a separable raised-cosine kernel of radius r over the rectangle
 * resolveArea picks inside the size both maps share. Each output row first gathers weighted source
 * rows into per-column sums. It then weights those sums along the row and divides by the total of
 * the weights it actually used, so clipped edges stay normalised. The source is read through
 * SourceOrCopy.
 */
#include "Blur.h"
#include "BlurSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace blursupport;

void raisedCosineBlurFloatMap (const FloatMap& source, FloatMap& destination, float radius, const FloatRect* rect)
{
    const int w = std::min (source.width, destination.width), h = std::min (source.height, destination.height);
    blurengine::Area area;
    if (! resolveArea (rect, w, h, true, area))
        return;
    const int r = truncateInto (radius + 0.5f, 0, 1 << 20);

    std::vector<float> weights ((size_t) (2 * r + 1));
    // With r = 1 the weights are 0.5, 1, 0.5. Since |i| / (r + 1) reaches only r / (r + 1) of π,
    // the outermost weight stays above 0.
    for (int i = -r; i <= r; ++i)
        weights[(size_t) (i + r)] = (std::cos ((float) std::abs (i) / (float) (r + 1) * 3.141592f) + 1.0f) * 0.5f;

    SourceOrCopy<FloatMap> from (source, destination);
    const FloatMap& s = from.get();

    // Column pass into one row of weighted sums over the columns the row pass reaches,
    // then the row pass combines them; offsets outside the map take no part.
    const int firstColumn = std::max (area.left - r, 0), lastColumn = std::min (area.right + r, w - 1);
    std::vector<float> columnSums ((size_t) (lastColumn - firstColumn + 1));
    for (int y = area.top; y <= area.bottom; ++y)
    {
        // Near the top and bottom the window is clipped, so columnWeight holds only the weights of
        // the rows actually summed.
        const int firstRow = std::max (y - r, 0), lastRow = std::min (y + r, h - 1);
        std::fill (columnSums.begin(), columnSums.end(), 0.0f);
        float columnWeight = 0.0f;
        for (int row = firstRow; row <= lastRow; ++row)
        {
            const float wt = weights[(size_t) (row - y + r)];
            const float* in = s.samples + (size_t) row * (size_t) s.width + firstColumn;
            for (size_t i = 0; i < columnSums.size(); ++i)
                columnSums[i] += wt * in[i];
            columnWeight += wt;
        }

        float* out = destination.samples + (size_t) y * (size_t) destination.width;
        for (int x = area.left; x <= area.right; ++x)
        {
            const int from = std::max (x - r, 0), to = std::min (x + r, w - 1);
            float sum = 0.0f, total = 0.0f;
            for (int c = from; c <= to; ++c)
            {
                const float wt = weights[(size_t) (c - x + r)];
                sum += wt * columnSums[(size_t) (c - firstColumn)];
                total += wt * columnWeight;
            }
            // total is the sum of the column weights used times columnWeight, which makes this a
            // weighted mean even at the corners. With r = 0 the single weight 1 returns the sample
            // itself.
            out[x] = sum / total;
        }
    }
}
