#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>
#include <memory>
#include <vector>

//==============================================================================
/** Flat-colour segmentation: the graph-based method of Felzenszwalb and Huttenlocher.

    The image is smoothed, every pixel becomes a vertex joined to four neighbours by edges
    weighted by colour distance, edges are merged in order of weight into a disjoint-set
    forest under an adaptive threshold, and regions below a minimum size are merged
    afterwards. Every region is then painted in one colour. */

/** A float plane, row-major, width x height. */
struct FloatPlane
{
    FloatPlane (int width, int height);
    float* row (int y) noexcept                 { return data.data() + (size_t) y * (size_t) width; }
    const float* row (int y) const noexcept     { return data.data() + (size_t) y * (size_t) width; }

    std::vector<float> data;
    int width = 0;
    int height = 0;
};

/** Three bytes a pixel (R, G, B), row-major, zero-filled. */
struct RgbPlane
{
    RgbPlane (int width, int height);
    uint8_t* pixel (int x, int y) noexcept              { return data.data() + ((size_t) y * (size_t) width + (size_t) x) * 3u; }
    const uint8_t* pixel (int x, int y) const noexcept  { return data.data() + ((size_t) y * (size_t) width + (size_t) x) * 3u; }

    std::vector<uint8_t> data;
    int width = 0;
    int height = 0;
};

/** An edge between vertices a and b (vertex of (x, y) = y * width + x). */
struct SegmentEdge
{
    float weight;
    int a;
    int b;
};

/** Union by rank with path shortening of the searched element only. */
class DisjointSetForest
{
public:
    explicit DisjointSetForest (int elements);

    /** The root of x; x's own parent becomes that root. */
    int find (int x) noexcept;

    /** Joins two roots: the lower-ranked one hangs under the other (y wins a tie and gains
        a rank). */
    void join (int x, int y) noexcept;

    int size (int x) const noexcept   { return elements[(size_t) x].size; }
    int numSets() const noexcept      { return sets; }

private:
    struct Element { int rank; int parent; int size; };
    std::vector<Element> elements;
    int sets = 0;
};

//==============================================================================
/** Half of a symmetric Gaussian kernel, centre tap first: int(ceil(4 s)) + 1 taps with
    s = max(sigma, 0.01) (NaN counts as 0.01; s is limited to 10^6). */
std::vector<float> makeGaussianMask (float sigma);

/** Divides every tap by |tap 0| + 2 (|tap 1| + ... ). */
void normalizeMask (std::vector<float>& mask);

/** Convolves every row with the even mask (edges clamped) and writes the result
    transposed: destination is height x width. */
void convolveEven (const FloatPlane& source, FloatPlane& destination, const std::vector<float>& mask);

/** Two transposing passes of the normalised Gaussian of sigma. */
FloatPlane smoothPlane (const FloatPlane& plane, float sigma);

/** Euclidean distance between two pixels (vertex numbers) of three planes. */
float colorDistance (const FloatPlane& r, const FloatPlane& g, const FloatPlane& b, int p1, int p2) noexcept;

/** Three bytes from the low bytes of three successive draws of sxRand. */
void randomColor (uint8_t* rgb) noexcept;

/** Sorts the edges by weight (ties in no set order) and merges them into a new forest:
    edge (a, b) joins when its weight is at most both roots' thresholds, which start at k and
    become weight + k / size after a join. */
std::unique_ptr<DisjointSetForest> segmentGraph (int vertices, std::vector<SegmentEdge>& edges, float k);

//==============================================================================
/** Segments the plane and returns the coloured result: each region its integer average
    colour of the unsmoothed input, or with randomColours a colour from width x height draws
    of randomColor (colour i for the region whose root is vertex i). segments receives the
    number of regions. Null, with segments untouched, when sigma is not finite or larger
    than the plane's longer side. Throws std::bad_alloc when memory runs out. */
std::unique_ptr<RgbPlane> segmentRgbPlane (const RgbPlane& plane, float sigma, float k, int minimumSize,
                                           int& segments, bool randomColours);

/** As segmentRgbPlane, each region taking a palette colour chosen by seededRandomFloat
    (width x height draws). An empty palette or a sigma segmentRgbPlane refuses gives null. */
std::unique_ptr<RgbPlane> segmentRgbPlanePalette (const RgbPlane& plane, float sigma, float k, int minimumSize,
                                                  int& segments, const std::vector<uint32_t>& palette);

/** True when sigma is finite and no larger than the longer side: the smoothing mask then
    stays within the image. */
bool segmentationSigmaFits (float sigma, int width, int height) noexcept;

/** Recolours the image's R, G, B in place with the average colour of each region (alpha
    kept). The minimum size is cut towards zero (sizes beyond the pixel count merge every
    region alike). Returns false, leaving the image unchanged, when memory runs out, when
    segmentationSigmaFits refuses sigma or when k or the minimum size is NaN. */
bool segmentImageGraph (SxImageRgbaBytes& image, float sigma, float k, float minimumSize);

/** The same with random colours of the palette (packed colours); an empty palette leaves
    the image unchanged. */
bool segmentImageGraphPalette (SxImageRgbaBytes& image, float sigma, float k, float minimumSize,
                               const std::vector<uint32_t>& palette);

/** The watershed alternative: flat regions bounded by edges, seeded at the quiet minima of
    the gradient of the image smoothed by sigma (see watershedSegmentRgbaCImg, threshold 10).
    Alpha kept; false leaves the image unchanged. */
bool segmentImageWatershed (SxImageRgbaBytes& image, float sigma);
