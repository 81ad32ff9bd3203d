#pragma once

#include "filters/BlurMaps.h"
#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"
#include "foundation/Random.h"

#include <utility>
#include <vector>

class SxPropertySet;

/** The parameters of one paper crease. Types 0 and 1 are smooth creases, 2 a one-sided fold,
    3 a fold-over flap (drawn by renderCreaseFlaps only), 9 a two-sided groove; other types
    draw nothing. The derived values are filled by prepareCreaseData. */
class SxCreaseData
{
public:
    SxCreaseData();
    virtual ~SxCreaseData() = default;
    SxCreaseData (const SxCreaseData&) = default;
    SxCreaseData& operator= (const SxCreaseData&) = default;

    /** A nested set under key with "mCreaseType", "mDepth", "mWidth", "mWayup",
        "mFrequency", "mSeed", "mUneven" and "mBumps". */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;

    /** Reads the nested set under key; without one the data stays. A value missing from the
        nested set becomes 0. */
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    int mCreaseType = 1;
    float mDepth = 0.5f;
    float mWidth = 0.25f;    ///< a fraction of the image for smooth creases, pixels for folds
    int mWayup = 0;          ///< non-zero raises, zero lowers
    float mFrequency = 50.0f;
    int mSeed = 5;
    float mUneven = 0.25f;
    float mBumps = 0.65f;

    ValueNoise noise { 200 };

    float inverseLength = 0.0f, length = 0.0f, sideSign = -1.0f;
    FloatPoint normal;
};

/** A crease's line with its geometry prepared in double precision. */
class CreaseLine : public SxSegment
{
public:
    using SxSegment::SxSegment;

    /** Nudges a vertical or horizontal line by 0.01 and works out its direction. */
    void prepare() noexcept;

    /** The distance from p to the segment. */
    float distanceTo (FloatPoint p) const noexcept;

    /** Stretches the line through its midpoint to the rectangle's edges (when the midpoint
        lies inside it). */
    void extendAcross (const FloatRect& rect) noexcept;

    /** The border point farthest from the line, sampled every step from point 1; point 1
        when there is nothing to sample (a step of 0 or less, or NaN, included). A step finer
        than the line's length / kMaxBorderSamples is widened to it. */
    FloatPoint farthestBorderPoint (const FloatRect& rect, float step) const noexcept;

    static constexpr int kMaxBorderSamples = 1 << 20;

    double dx = 0, dy = 0, length = 0, ux = 0, uy = 0, inverseLength = 0;
};

/** p clamped into the rectangle and moved onto its nearest edge (ties: top, bottom, left,
    right). */
FloatPoint nearestBorderPoint (const FloatRect& rect, FloatPoint p) noexcept;

/** Derived values and the noise (seed seedBase + 33 x mSeed, zoom mFrequency / 50,
    7 octaves). */
void prepareCreaseData (SxCreaseData& data, const CreaseLine& line, int seedBase);

/** How far the image reaches beyond the line on its far side, in whole pixels; extends,
    orients and prepares the line. */
int measureCreaseReach (SxCreaseData& data, CreaseLine& line, int width, int height);

/** One smooth crease into the map with the data as it is (depth mDepth, reach
    max(W, H) x mWidth); a reach below 1 draws nothing. */
void renderSmoothCrease (CreaseLine line, FloatMap& map, SxCreaseData& data, const SxImageAlphaByte* mask);

/** A smooth crease's depth and width (as x and y) before scaling: type 0 the gentle
    mapping, any other the type-1 mapping. */
FloatPoint smoothCreaseDepthAndWidth (const SxCreaseData& data) noexcept;

/** The creases' profiles over the rows of band (inclusive) into the map and, when given,
    the second map (of the same size). Lists of unequal length use the shorter. */
void renderCreasesInBand (FloatMap& map, FloatMap* second, std::vector<CreaseLine> lines,
                          std::vector<SxCreaseData> data, const SxImageAlphaByte* mask, const FloatRect& band);

/** The row bands renderPaperCreases splits a map of this height into, by processor count:
    four with three or more, two with two, one otherwise or when the map is too short for
    the split (fewer than four rows). */
std::vector<std::pair<int, int>> paperCreaseBandRows (int height);

/** All creases on worker threads (PaperCreaseThread), one band each, the last band on the
    calling thread. A second map of another size is refused. */
void renderPaperCreases (FloatMap& map, FloatMap* second, std::vector<CreaseLine> lines,
                         std::vector<SxCreaseData> data, const SxImageAlphaByte* mask);

/** 4.5 (u^3 + u^2 + u^4 + u^5) with u = t - 1, limited to 0..1. */
float creaseFlapProfile (float t) noexcept;

/** Folds the image over along every type-3 crease: the flap (the mirrored far side) is
    drawn red into flapImage with the sample's alpha, the map gains the flap's relief and the
    image is cleared beyond the line, within the line's box widened by the flap's width
    (measured reach x reachScale, in whole pixels), so the cleared area grows with the width.
    A width below 1 draws no flap and clears only the line itself; a NaN or vast reach skips
    the crease. Flap image and map must have the image's size. */
void renderCreaseFlaps (SxImageRgbaBytes& image, SxImageRgbaBytes& flapImage, FloatMap& map,
                        std::vector<CreaseLine> lines, std::vector<SxCreaseData> data,
                        const SxImageAlphaByte* mask, float reachScale);
