/*
 * Segments an RGB image by merging pixels over a graph. Each channel is smoothed with a separable
 * Gaussian. Each pixel is then linked to its right, lower, lower-right and upper-right neighbours
 * by edges weighted with the smoothed colour distance. segmentGraph merges regions in ascending
 * weight order through a disjoint-set forest whose per-root threshold grows with k over region
 * size. A second pass merges regions below the minimum size, and each region is then painted with
 * its average original colour, a random colour or a palette colour. segmentImageWith moves an RGBA
 * image's colour bytes into an RgbPlane and back, and it turns allocation failure into false.
 */
#include "GraphSegmentation.h"

#include "foundation/Random.h"
#include "stylise/cimg/CImgEffects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace
{
    /** Beyond this a mask would not fit an int's count of taps; the segmentation itself
        refuses sigmas larger than the image long before. */
    constexpr float kLargestMaskSigma = 1.0e6f;
}

// Negative sizes count as 0, which gives an empty plane.
FloatPlane::FloatPlane (int w, int h)
    : data ((size_t) std::max (w, 0) * (size_t) std::max (h, 0), 0.0f), width (std::max (w, 0)), height (std::max (h, 0))
{
}

RgbPlane::RgbPlane (int w, int h)
    : data ((size_t) std::max (w, 0) * (size_t) std::max (h, 0) * 3u, 0), width (std::max (w, 0)), height (std::max (h, 0))
{
}

//==============================================================================
DisjointSetForest::DisjointSetForest (int count)
    : elements ((size_t) std::max (count, 0)), sets (std::max (count, 0))
{
    // Each element starts alone in its own set, so sets begins at count.
    for (int i = 0; i < sets; ++i)
        elements[(size_t) i] = { 0, i, 1 };
}

// Only x is relinked to the root, not the nodes in between. For a chain 3 -> 2 -> 1, where 1 is
// its own parent, find (3) points 3 at 1, and 2 already pointed there.
int DisjointSetForest::find (int x) noexcept
{
    int root = x;
    while (elements[(size_t) root].parent != root)
        root = elements[(size_t) root].parent;
    elements[(size_t) x].parent = root;
    return root;
}

// Both arguments must be distinct roots, since otherwise the sizes and the set count go wrong.
// segmentGraph and buildSegments pass find results that differ. On equal ranks, x goes under y and
// y's rank rises.
void DisjointSetForest::join (int x, int y) noexcept
{
    Element& ex = elements[(size_t) x];
    Element& ey = elements[(size_t) y];
    if (ex.rank > ey.rank)
    {
        ey.parent = x;
        ex.size += ey.size;
    }
    else
    {
        ex.parent = y;
        ey.size += ex.size;
        if (ex.rank == ey.rank)
            ++ey.rank;
    }
    --sets;
}

//==============================================================================
std::vector<float> makeGaussianMask (float sigma)
{
    // NaN counts as the smallest sigma; the upper limit keeps the tap count an int.
    const float s = sigma > 0.01f ? std::min (sigma, kLargestMaskSigma) : 0.01f;
    // A sigma of 0.8 gives ceil(3.2) + 1 = 5 taps. The smallest sigma, 0.01, gives 2 taps whose
    // second is exp(-5000), which is 0, so the blur leaves the plane unchanged.
    const int taps = (int) std::ceil (s * 4.0f) + 1;
    std::vector<float> mask ((size_t) taps);
    for (int i = 0; i < taps; ++i)
    {
        // Only the centre and one side are stored; tap i weights offsets +i and -i alike.
        const float t = (float) i / s;
        mask[(size_t) i] = (float) std::exp (-0.5 * (double) (t * t));
    }
    return mask;
}

void normalizeMask (std::vector<float>& mask)
{
    float sum = 0.0f;
    for (size_t i = 1; i < mask.size(); ++i)
        sum += (float) std::fabs ((double) mask[i]);
    // The side taps count twice, so after the division the full symmetric kernel sums to 1.
    sum = 2.0f * sum + (float) std::fabs ((double) mask[0]);
    for (float& tap : mask)
        tap /= sum;
}

void convolveEven (const FloatPlane& source, FloatPlane& destination, const std::vector<float>& mask)
{
    const int w = source.width, h = source.height;
    const int taps = (int) mask.size();
    for (int y = 0; y < h; ++y)
    {
        const float* row = source.row (y);
        for (int x = 0; x < w; ++x)
        {
            float s = mask[0] * row[x];
            for (int i = 1; i < taps; ++i)
                s += mask[(size_t) i] * (row[std::min (x + i, w - 1)] + row[std::max (x - i, 0)]);
            destination.row (x)[y] = s;
        }
    }
}

FloatPlane smoothPlane (const FloatPlane& plane, float sigma)
{
    std::vector<float> mask = makeGaussianMask (sigma);
    normalizeMask (mask);
    FloatPlane transposed (plane.height, plane.width);
    convolveEven (plane, transposed, mask);
    FloatPlane result (plane.width, plane.height);
    convolveEven (transposed, result, mask);
    return result;
}

float colorDistance (const FloatPlane& r, const FloatPlane& g, const FloatPlane& b, int p1, int p2) noexcept
{
    const auto sq = [] (float v) { return v * v; };
    const size_t i = (size_t) p1, j = (size_t) p2;
    return std::sqrt (sq (g.data[i] - g.data[j]) + sq (r.data[i] - r.data[j]) + sq (b.data[i] - b.data[j]));
}

void randomColor (uint8_t* rgb) noexcept
{
    rgb[0] = (uint8_t) sxRand();
    rgb[1] = (uint8_t) sxRand();
    rgb[2] = (uint8_t) sxRand();
}

std::unique_ptr<DisjointSetForest> segmentGraph (int vertices, std::vector<SegmentEdge>& edges, float k)
{
    // The edges are sorted in place, and buildSegments relies on this: its minimum-size pass walks
    // the same vector in ascending weight. std::sort is not stable, so equal weights keep no set
    // order.
    std::sort (edges.begin(), edges.end(),
               [] (const SegmentEdge& a, const SegmentEdge& b) { return a.weight < b.weight; });

    auto forest = std::make_unique<DisjointSetForest> (vertices);
    std::vector<float> threshold ((size_t) vertices, k);

    for (const SegmentEdge& edge : edges)
    {
        const int a = forest->find (edge.a);
        const int b = forest->find (edge.b);
        if (a != b && edge.weight <= threshold[(size_t) a] && edge.weight <= threshold[(size_t) b])
        {
            forest->join (a, b);
            const int root = forest->find (a);
            // With k = 300, two single pixels joined by weight 10 give the new root a threshold of
            // 10 + 300 / 2 = 160. As a region grows, its threshold approaches the weight of its
            // latest merge.
            threshold[(size_t) root] = edge.weight + k / (float) forest->size (root);
        }
    }
    return forest;
}

//==============================================================================
bool segmentationSigmaFits (float sigma, int width, int height) noexcept
{
    // NaN and infinity fail. A negative or tiny sigma passes and gets the smallest mask.
    return std::isfinite (sigma) && sigma <= (float) std::max (width, height);
}

namespace
{
    /** Steps 1 to 5 shared by both colourings: the forest after the minimum-size pass. */
    std::unique_ptr<DisjointSetForest> buildSegments (const RgbPlane& plane, float sigma, float k, int minimumSize)
    {
        const int w = plane.width, h = plane.height;
        // Vertex indices are ints, so more than INT_MAX pixels are refused by throwing bad_alloc,
        // which segmentImageWith catches.
        if ((uint64_t) w * (uint64_t) h > (uint64_t) INT_MAX)
            throw std::bad_alloc();

        std::vector<SegmentEdge> edges;
        {
            FloatPlane r (w, h), g (w, h), b (w, h);
            for (size_t i = 0, n = (size_t) w * (size_t) h; i < n; ++i)
            {
                r.data[i] = plane.data[i * 3];
                g.data[i] = plane.data[i * 3 + 1];
                b.data[i] = plane.data[i * 3 + 2];
            }
            const FloatPlane sr = smoothPlane (r, sigma);
            const FloatPlane sg = smoothPlane (g, sigma);
            const FloatPlane sb = smoothPlane (b, sigma);

            edges.reserve ((size_t) (4u * (uint64_t) w * (uint64_t) h));
            const auto add = [&] (int p, int q) { edges.push_back ({ colorDistance (sr, sg, sb, p, q), p, q }); };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    // The four directions cover every pair of 8-neighbours once. A 2 x 2 image
                    // gives 0-1, 0-2, 0-3, 1-3, 2-3 and 2-1, which are all six pairs.
                    const int p = y * w + x;
                    if (x < w - 1)
                        add (p, p + 1);
                    if (y < h - 1)
                        add (p, p + w);
                    if (x < w - 1 && y < h - 1)
                        add (p, p + w + 1);
                    if (x < w - 1 && y > 0)
                        add (p, p - w + 1);
                }
        }

        auto forest = segmentGraph (w * h, edges, k);
        // A region below minimumSize absorbs its neighbour whatever the edge weight, lightest
        // edges first. Sizes are read again after each join, so a region stops merging once it is
        // large enough.
        for (const SegmentEdge& edge : edges)
        {
            const int a = forest->find (edge.a);
            const int b = forest->find (edge.b);
            if (a != b && (forest->size (a) < minimumSize || forest->size (b) < minimumSize))
                forest->join (a, b);
        }
        return forest;
    }

    /** Paints every pixel with colours[root] (three bytes a vertex). */
    std::unique_ptr<RgbPlane> paintByRoot (DisjointSetForest& forest, int w, int h, const std::vector<uint8_t>& colours)
    {
        auto out = std::make_unique<RgbPlane> (w, h);
        for (int p = 0, n = w * h; p < n; ++p)
        {
            // colours is indexed by the root's vertex number, so it needs an entry for every
            // pixel, though only the roots' entries are read.
            const uint8_t* c = colours.data() + (size_t) forest.find (p) * 3u;
            std::copy (c, c + 3, out->data.data() + (size_t) p * 3u);
        }
        return out;
    }
}

std::unique_ptr<RgbPlane> segmentRgbPlane (const RgbPlane& plane, float sigma, float k, int minimumSize,
                                           int& segments, bool randomColours)
{
    const int w = plane.width, h = plane.height;
    if (! segmentationSigmaFits (sigma, w, h))
        return nullptr;
    auto forest = buildSegments (plane, sigma, k, minimumSize);
    segments = forest->numSets();

    if (randomColours)
    {
        std::vector<uint8_t> colours ((size_t) w * (size_t) h * 3u);
        for (size_t i = 0; i < colours.size(); i += 3)
            randomColor (colours.data() + i);
        return paintByRoot (*forest, w, h, colours);
    }

    // Integer averages of the unsmoothed colours of each region, found through an index
    // per root instead of a search of the segment list.
    struct Sum { int64_t r = 0, g = 0, b = 0, count = 0; };
    // slot maps a root to its entry in sums. The entry is created at the root's first pixel.
    std::vector<int> slot ((size_t) w * (size_t) h, -1);
    std::vector<Sum> sums;
    for (int p = 0, n = w * h; p < n; ++p)
    {
        const int root = forest->find (p);
        if (slot[(size_t) root] < 0)
        {
            slot[(size_t) root] = (int) sums.size();
            sums.emplace_back();
        }
        Sum& s = sums[(size_t) slot[(size_t) root]];
        const uint8_t* c = plane.data.data() + (size_t) p * 3u;
        s.r += c[0];
        s.g += c[1];
        s.b += c[2];
        ++s.count;
    }

    auto out = std::make_unique<RgbPlane> (w, h);
    for (int p = 0, n = w * h; p < n; ++p)
    {
        const Sum& s = sums[(size_t) slot[(size_t) forest->find (p)]];
        uint8_t* c = out->data.data() + (size_t) p * 3u;
        // Integer division truncates, so reds of 10 and 11 average to 10. count is at least 1
        // because a slot exists only once a pixel has been added.
        c[0] = (uint8_t) (s.r / s.count);
        c[1] = (uint8_t) (s.g / s.count);
        c[2] = (uint8_t) (s.b / s.count);
    }
    return out;
}

std::unique_ptr<RgbPlane> segmentRgbPlanePalette (const RgbPlane& plane, float sigma, float k, int minimumSize,
                                                  int& segments, const std::vector<uint32_t>& palette)
{
    const int w = plane.width, h = plane.height;
    if (palette.empty() || ! segmentationSigmaFits (sigma, w, h))
        return nullptr;
    auto forest = buildSegments (plane, sigma, k, minimumSize);
    segments = forest->numSets();

    std::vector<uint8_t> colours ((size_t) w * (size_t) h * 3u);
    for (size_t i = 0; i < colours.size(); i += 3)
    {
        const float f = seededRandomFloat();
        // The min puts a scaled value that reaches palette.size() on the last entry.
        const size_t index = std::min ((size_t) (f * (float) palette.size()), palette.size() - 1);
        const uint32_t c = palette[index];
        // Palette words use the packed pixel layout: bytes 1 to 3 are red, green and blue, and the
        // alpha byte is dropped.
        colours[i] = (uint8_t) (c >> 8);
        colours[i + 1] = (uint8_t) (c >> 16);
        colours[i + 2] = (uint8_t) (c >> 24);
    }
    return paintByRoot (*forest, w, h, colours);
}

//==============================================================================
namespace
{
    /** The minimum size cut towards zero; sizes beyond every image merge everything alike,
        so they are limited to a value an int holds. */
    int minimumSizeOf (float minimumSize) noexcept
    {
        // 25.9 gives 25. Zero and below give 0, so the minimum-size pass merges nothing.
        return minimumSize > 0.0f ? (int) std::min (minimumSize, (float) (INT_MAX / 2)) : 0;
    }

    template <typename Segmenter>
    bool segmentImageWith (SxImageRgbaBytes& image, float k, float minimumSize, Segmenter&& segmenter)
    {
        // A NaN sigma fails later, in segmentationSigmaFits, and also gives false.
        if (std::isnan (k) || std::isnan (minimumSize))
            return false;
        if (! image.hasPixels())
            return true;
        try
        {
            const int w = image.getWidth(), h = image.getHeight();
            RgbPlane plane (w, h);
            const uint8_t* s = image.getPixels();
            // Bytes 1 to 3 of each 4-byte pixel are red, green and blue. Byte 0, alpha, is skipped
            // in both directions.
            for (size_t i = 0, n = (size_t) image.getPixelCount(); i < n; ++i)
                std::copy (s + i * 4 + 1, s + i * 4 + 4, plane.data.data() + i * 3);

            std::unique_ptr<RgbPlane> result = segmenter (plane);
            if (result == nullptr)
                return false;

            uint8_t* d = image.getPixels();
            for (size_t i = 0, n = (size_t) image.getPixelCount(); i < n; ++i)
                std::copy (result->data.data() + i * 3, result->data.data() + i * 3 + 3, d + i * 4 + 1);
            return true;
        }
        catch (const std::bad_alloc&)
        {
            // The image is written only after a result exists, so an allocation failure leaves it
            // unchanged.
            return false;
        }
    }
}

bool segmentImageGraph (SxImageRgbaBytes& image, float sigma, float k, float minimumSize)
{
    return segmentImageWith (image, k, minimumSize, [&] (const RgbPlane& plane)
    {
        int segments = 0;
        return segmentRgbPlane (plane, sigma, k, minimumSizeOf (minimumSize), segments, false);
    });
}

bool segmentImageGraphPalette (SxImageRgbaBytes& image, float sigma, float k, float minimumSize,
                               const std::vector<uint32_t>& palette)
{
    if (palette.empty())
        return false;
    return segmentImageWith (image, k, minimumSize, [&] (const RgbPlane& plane)
    {
        int segments = 0;
        return segmentRgbPlanePalette (plane, sigma, k, minimumSizeOf (minimumSize), segments, palette);
    });
}

bool segmentImageWatershed (SxImageRgbaBytes& image, float sigma)
{
    return watershedSegmentRgbaCImg (image, 10.0f, sigma);
}
