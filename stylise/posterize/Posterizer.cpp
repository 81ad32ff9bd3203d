#include "Posterizer.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** (v / 255)^2.2 for every byte: all distances are taken in linear light. */
    const std::array<double, 256>& linearTable()
    {
        static const std::array<double, 256> table = []
        {
            std::array<double, 256> t {};
            for (int v = 0; v < 256; ++v)
                t[(size_t) v] = std::pow (v / 255.0, 2.2);
            return t;
        }();
        return table;
    }

    bool isLevel (const PosterizeLevelTable& levels, int v) noexcept  { return levels[(size_t) v] == v; }

    /** The starting levels: `count` weighted quantiles of the histogram, at the centres of
        count equal shares of its total weight. Quantiles that fall on one value merge; an
        empty histogram gives no level besides the implicit 0. */
    PosterizeLevelTable quantileStart (const std::array<double, 256>& histogram, int count)
    {
        PosterizeLevelTable table {};
        double total = 0.0;
        for (double h : histogram)
            total += h;
        if (total <= 0.0)
            return table;

        int v = 0;
        double cumulative = histogram[0];
        for (int i = 0; i < count; ++i)
        {
            const double target = (i + 0.5) / count * total;
            while (v < 255 && cumulative < target)
                cumulative += histogram[(size_t) ++v];
            table[(size_t) v] = v;
        }
        return table;
    }

    double mappingError (const std::array<double, 256>& histogram, const PosterizeValueMap& map)
    {
        const auto& lin = linearTable();
        double error = 0.0;
        for (int v = 0; v < 256; ++v)
        {
            const double d = lin[(size_t) v] - lin[(size_t) map[(size_t) v]];
            error += d * d * histogram[(size_t) v];
        }
        return error;
    }

    /** The maps a pixel at an odd and at an even checkerboard position uses. */
    void remapTables (const PosterizeLevelTable& table, bool dither, PosterizeValueMap& odd, PosterizeValueMap& even)
    {
        posterizeNearestMap (table, odd, dither);
        if (dither)
            posterizeUpperMap (table, even);
        else
            even = odd;
    }

    /** How many output values the image's occurring values (weight not 0) are sent to. */
    int valuesInUse (const PosterizeLevelTable& table, const std::array<double, 256>& occurring, bool dither)
    {
        PosterizeValueMap odd {}, even {};
        remapTables (table, dither, odd, even);
        std::array<bool, 256> used {};
        for (int v = 0; v < 256; ++v)
            if (occurring[(size_t) v] != 0.0)
                used[(size_t) odd[(size_t) v]] = used[(size_t) even[(size_t) v]] = true;
        return (int) std::count (used.begin(), used.end(), true);
    }

    /** Levels that merged in the refinement (quantiles on one value, means that met) leave
        fewer output values than asked for even where the image holds more. They are filled
        from the image's own values, the one the current levels serve worst (weighted
        squared error in linear light) first, until the image's values are sent to
        min(levels, the number of values it holds) outputs.

        That count is always met: a new level v can only take values from its two
        neighbours, so besides v itself no output appears (a value that went to the far
        neighbour goes to v, which lies nearer), and the count rises by at most one a level;
        with every value a level it is the number of values held. */
    void fillCollapsedLevels (PosterizeLevelTable& table, const std::array<double, 256>& occurring, int levels, bool dither)
    {
        const int held = (int) std::count_if (occurring.begin(), occurring.end(), [] (double h) { return h != 0.0; });
        const int target = std::min (levels, held);
        const auto& lin = linearTable();
        PosterizeValueMap nearest {};
        for (int count = valuesInUse (table, occurring, dither); count != target;
             count = valuesInUse (table, occurring, dither))
        {
            posterizeNearestMap (table, nearest, false);
            int worst = -1;
            double worstError = -1.0;
            for (int v = 0; v < 256; ++v)
            {
                if (occurring[(size_t) v] == 0.0 || isLevel (table, v))
                    continue;
                const double d = lin[(size_t) v] - lin[(size_t) nearest[(size_t) v]];
                if (d * d * occurring[(size_t) v] > worstError)
                {
                    worstError = d * d * occurring[(size_t) v];
                    worst = v;
                }
            }
            if (worst < 0)
                return;   // every value held is a level: the count is the number held
            table[(size_t) worst] = worst;
        }
    }

    /** Quantile levels of the histogram (its ends already removed), refined for at most 100
        rounds towards the smallest squared error in linear light; 0 and 255 are always in. */
    PosterizeLevelTable refineLevels (const std::array<double, 256>& histogram, int count)
    {
        PosterizeLevelTable table = quantileStart (histogram, count);

        double previousError = 65535.0;
        PosterizeValueMap nearest {};
        for (int round = 0; round < 100; ++round)
        {
            posterizeNearestMap (table, nearest, false);

            std::array<double, 256> weight {}, sum {};
            for (int v = 0; v < 256; ++v)
            {
                const int level = nearest[(size_t) v];
                weight[(size_t) level] += histogram[(size_t) v];
                sum[(size_t) level] += v * histogram[(size_t) v];
            }

            PosterizeLevelTable next {};
            for (int level = 1; level < 255; ++level)
                if (isLevel (table, level) && weight[(size_t) level] != 0.0)
                {
                    const int moved = (int) std::floor (sum[(size_t) level] / weight[(size_t) level]);
                    next[(size_t) moved] = moved;
                }
            next[0] = 0;
            next[255] = 255;
            table = next;

            posterizeNearestMap (table, nearest, false);
            const double error = mappingError (histogram, nearest);
            if (error == previousError)
                break;
            previousError = error;
        }
        return table;
    }
}

//==============================================================================
std::array<double, 256> posterizeHistogram (const SxImageRgbaBytes& image)
{
    std::array<double, 256> histogram {};
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const uint8_t* p = image.getRowPointer (y);
        for (int x = 0; x < image.getWidth(); ++x, p += 4)
        {
            if (p[0] == 0)
            {
                histogram[0] += 4.0;
                continue;
            }
            const double w = p[0] / 255.0;
            histogram[p[1]] += w;
            histogram[p[2]] += w;
            histogram[p[3]] += w;
            histogram[p[0]] += 1.0;
        }
    }
    return histogram;
}

void posterizeNearestMap (const PosterizeLevelTable& levels, PosterizeValueMap& map, bool lowerBias)
{
    const auto& lin = linearTable();
    const double k = lowerBias ? 0.5 : 1.0;
    for (int v = 0; v < 256; ++v)
    {
        int b = v;
        while (b > 0 && ! isLevel (levels, b))
            --b;
        int d = v + 1;
        while (d < 256 && ! isLevel (levels, d))
            ++d;
        if (d > 255)
            d = b;
        const double dv = lin[(size_t) d] - lin[(size_t) v];
        const double vb = lin[(size_t) v] - lin[(size_t) b];
        map[(size_t) v] = dv > k * vb ? b : d;
    }
}

void posterizeUpperMap (const PosterizeLevelTable& levels, PosterizeValueMap& map)
{
    const auto& lin = linearTable();
    for (int v = 0; v < 256; ++v)
    {
        int c = v;
        while (c < 256 && ! isLevel (levels, c))
            ++c;
        if (c > 255)
            c = 255;   // 255 is a level after refinement; kept safe for any table
        int d = v - 1;
        while (d >= 0 && ! isLevel (levels, d))
            --d;
        if (d < 0)
            d = c;
        map[(size_t) v] = 0.5 * (lin[(size_t) c] - lin[(size_t) v]) <= lin[(size_t) v] - lin[(size_t) d] ? c : d;
    }
}

PosterizeLevelTable posterizeChooseLevels (std::array<double, 256> histogram, int levels, bool dither)
{
    levels = std::clamp (levels, 2, 255);
    const std::array<double, 256> occurring = histogram;

    // The two ends are reserved: black (and transparent) always stays, 255 is put back in by
    // every refinement round. Each end the image holds takes one of the levels asked for.
    int inner = levels;
    for (const size_t end : { (size_t) 0, (size_t) 255 })
        if (histogram[end] != 0.0)
        {
            histogram[end] = 0.0;
            --inner;
        }

    // An end the image does not hold may still take values (dark ones go to 0): then fewer
    // inner levels are tried, until the image uses no more values than asked for.
    PosterizeLevelTable table {};
    for (inner = std::max (inner, 0);; --inner)
    {
        table = refineLevels (histogram, inner);
        if (inner == 0 || valuesInUse (table, occurring, dither) <= levels)
            break;
    }
    fillCollapsedLevels (table, occurring, levels, dither);
    return table;
}

void posterizeToLevels (SxImageRgbaBytes& image, int levels, bool dither)
{
    if (! image.hasPixels())
        return;

    const PosterizeLevelTable table = posterizeChooseLevels (posterizeHistogram (image), levels, dither);
    PosterizeValueMap mapA {}, mapB {};
    remapTables (table, dither, mapA, mapB);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        uint8_t* p = image.getRowPointer (y);
        for (int x = 0; x < image.getWidth(); ++x, p += 4)
        {
            const PosterizeValueMap& map = ((x ^ y) & 1) != 0 ? mapA : mapB;
            if (map[p[0]] == 0)
            {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            for (int c = 0; c < 4; ++c)
                p[c] = (uint8_t) map[p[c]];
        }
    }
}
