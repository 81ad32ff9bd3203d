/*
 * Draws paper creases as height changes in a float map. Each crease pairs a CreaseLine (two end
 * points plus cached direction, length and unit vectors) with SxCreaseData (type, depth, width,
 * side and noise settings), and the data can be stored in a property set and read back. prepare
 * and prepareCreaseData must run before a line is drawn, because the profiles read the cached line
 * values and the noise. renderPaperCreases splits the map's rows into bands and draws each band on
 * its own thread through renderCreasesInBand, which picks a smooth profile or a fold or groove by
 * crease type. renderCreaseFlaps handles type 3 separately: it mirrors image content across the
 * line into a flap image, raises the map under the flap and clears the image on the other side.
 */
#include "PaperCreases.h"

#include "foundation/PixelOps.h"
#include "foundation/PropertySet.h"
#include "foundation/StoredText.h"
#include "foundation/Utilities.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <memory>

SxCreaseData::SxCreaseData() = default;

// Writes the eight stored fields as a nested set under key; the derived fields (length, normal,
// noise) are not saved and are rebuilt by prepareCreaseData.
void SxCreaseData::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    nested.setIntValue ("mCreaseType", mCreaseType);
    nested.setDoubleValue ("mDepth", mDepth);
    nested.setDoubleValue ("mWidth", mWidth);
    nested.setIntValue ("mWayup", mWayup);
    nested.setDoubleValue ("mFrequency", mFrequency);
    nested.setIntValue ("mSeed", mSeed);
    nested.setDoubleValue ("mUneven", mUneven);
    nested.setDoubleValue ("mBumps", mBumps);
    SxPropertySet::setNestedSet (set, key, nested);
}

void SxCreaseData::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    // Through the guarded parse: nesting a few hundred thousand levels deep overflows the
    // framework parser's stack.
    const auto xml = parseStoredXml (set.getValue (key, {}));
    // A missing or unparsable entry returns here and leaves every field as it was.
    if (xml == nullptr)
        return;

    SxPropertySet nested;
    nested.fromPlistXml (*xml);
    // Fields absent from the nested set become 0 instead of keeping their earlier values.
    mCreaseType = nested.getIntValue ("mCreaseType", 0);
    mDepth = (float) nested.getDoubleValue ("mDepth", 0.0);
    mWidth = (float) nested.getDoubleValue ("mWidth", 0.0);
    mWayup = nested.getIntValue ("mWayup", 0);
    mFrequency = (float) nested.getDoubleValue ("mFrequency", 0.0);
    mSeed = nested.getIntValue ("mSeed", 0);
    mUneven = (float) nested.getDoubleValue ("mUneven", 0.0);
    mBumps = (float) nested.getDoubleValue ("mBumps", 0.0);
}

//==============================================================================
void CreaseLine::prepare() noexcept
{
    // Nudging equal coordinates by 0.01 keeps length above zero, so ux, uy and inverseLength stay
    // finite; (10, 5) to (10, 20) becomes (10, 5) to (10.01, 20). The end point itself moves, and
    // a second call finds the coordinates already apart.
    if (mPt2.x == mPt1.x)
        mPt2.x += 0.01f;
    if (mPt2.y == mPt1.y)
        mPt2.y += 0.01f;

    // These cached values are what the profiles read, so prepare must run again after any end
    // point changes, as measureCreaseReach does after its swap.
    dx = (double) mPt2.x - (double) mPt1.x;
    dy = (double) mPt2.y - (double) mPt1.y;
    length = std::sqrt (dx * dx + dy * dy);
    ux = dx / length;
    uy = dy / length;
    inverseLength = 1.0 / length;
}

float CreaseLine::distanceTo (FloatPoint p) const noexcept
{
    const float ddx = mPt2.x - mPt1.x, ddy = mPt2.y - mPt1.y;
    const float dd = ddx * ddx + ddy * ddy;
    // t is the projection onto the segment, with the end-point cases below acting as the clamp:
    // from (0, 0) to (10, 0), the point (15, 3) has t = 1.5 and lies 5.83 from the second end. The
    // end points are read directly, so this works on an unprepared line.
    const float t = dd > 0.0f ? ((p.x - mPt1.x) * ddx + (p.y - mPt1.y) * ddy) / dd : 0.0f;

    if (t < 0.0f)
        return distanceBetween (p, mPt1);
    if (t > 1.0f)
        return distanceBetween (p, mPt2);

    return distanceBetween (p, { mPt1.x + t * ddx, mPt1.y + t * ddy });
}

void CreaseLine::extendAcross (const FloatRect& rect) noexcept
{
    // An inverted rect, or a midpoint outside it, leaves the line untouched.
    if (rect.right < rect.left || rect.bottom < rect.top)
        return;

    const FloatPoint m { (mPt1.x + mPt2.x) / 2.0f, (mPt1.y + mPt2.y) / 2.0f };

    if (m.x < rect.left || m.x > rect.right || m.y < rect.top || m.y > rect.bottom)
        return;

    const float len = distanceBetween (mPt1, mPt2);
    // A zero or NaN length would leave the unit vector undefined.
    if (! (len > 0.0f))
        return;

    const float ux1 = (mPt2.x - mPt1.x) / len, uy1 = (mPt2.y - mPt1.y) / len;
    FloatPoint crossing;

    // Each end is moved on its own: a 5000-pixel ray from the midpoint is tested against the rect,
    // and when rectIntersectSegment reports a crossing, that point replaces the end.
    if (rectIntersectSegment (rect, SxSegment (m, { m.x - 5000.0f * ux1, m.y - 5000.0f * uy1 }), crossing))
        mPt1 = crossing;
    if (rectIntersectSegment (rect, SxSegment (m, { m.x + 5000.0f * ux1, m.y + 5000.0f * uy1 }), crossing))
        mPt2 = crossing;
}

FloatPoint nearestBorderPoint (const FloatRect& rect, FloatPoint p) noexcept
{
    // std::max keeps the clamp bounds ordered for an inverted rect, for which std::clamp would
    // otherwise be undefined.
    p.x = std::clamp (p.x, rect.left, std::max (rect.left, rect.right));
    p.y = std::clamp (p.y, rect.top, std::max (rect.top, rect.bottom));
    const float toTop = p.y - rect.top, toBottom = rect.bottom - p.y;
    const float toLeft = p.x - rect.left, toRight = rect.right - p.x;
    const float nearest = std::min ({ toTop, toBottom, toLeft, toRight });

    // Ties are broken in the order top, bottom, left, right: in a 0..100 rect, (10, 10) goes to
    // (10, 0).
    if (toTop == nearest)     return { p.x, rect.top };
    if (toBottom == nearest)  return { p.x, rect.bottom };
    if (toLeft == nearest)    return { rect.left, p.y };
    return { rect.right, p.y };
}

FloatPoint CreaseLine::farthestBorderPoint (const FloatRect& rect, float step) const noexcept
{
    FloatPoint best = mPt1;
    const float len = distanceBetween (mPt1, mPt2);

    if (! (step > 0.0f) || ! (len > 0.0f))
        return best;

    const float ux1 = (mPt2.x - mPt1.x) / len, uy1 = (mPt2.y - mPt1.y) / len;
    float bestDistance = -1.0f;

    // Samples are counted rather than summed, so a step too small to move the sum cannot
    // loop; a step finer than kMaxBorderSamples along the line is widened to that many.
    const float walkStep = std::max (step, len / (float) kMaxBorderSamples);

    for (int i = 0; i <= kMaxBorderSamples; ++i)
    {
        // A sample at or past len ends the walk, so mPt2 itself is never sampled.
        const float walked = i == 0 ? 0.0f : (float) i * walkStep;
        if (! (walked < len))
            break;

        const FloatPoint sample { mPt1.x + ux1 * walked, mPt1.y + uy1 * walked };
        const auto border = nearestBorderPoint (rect, sample);
        const float d = distanceBetween (sample, border);

        // The strict comparison keeps the earliest of equally deep samples. The result is the
        // border point nearest to the sample lying deepest inside the rect; a zero or NaN step or
        // length returns mPt1 unchanged.
        if (d > bestDistance)
        {
            bestDistance = d;
            best = border;
        }
    }

    return best;
}

void prepareCreaseData (SxCreaseData& data, const CreaseLine& line, int seedBase)
{
    data.inverseLength = (float) line.inverseLength;
    data.length = (float) line.length;
    // Any nonzero mWayup draws on the positive side; zero gives -1.
    data.sideSign = data.mWayup != 0 ? 1.0f : -1.0f;
    // The unit direction turned a quarter turn, (-dy, dx) / length.
    data.normal = line.length > 0.0 ? FloatPoint { (float) (-line.dy / line.length), (float) (line.dx / line.length) }
                                    : FloatPoint {};
    // Both callers in this file pass mSeed as seedBase, so the seed is 34 x mSeed: mSeed 2 gives
    // 68.
    data.noise.seed = (float) (seedBase + 33 * data.mSeed);
    // The zoom is mFrequency / 50 (frequency 25 gives 0.5); the octaves are rebuilt after the zoom
    // and the octave count are set.
    data.noise.setZoom (data.mFrequency / 25.0f * 0.5f);
    data.noise.setOctaves (7);
    data.noise.rebuildOctaves();
}

int measureCreaseReach (SxCreaseData& data, CreaseLine& line, int width, int height)
{
    // The bounds run to the last pixel inclusive.
    const FloatRect bounds { 0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f };
    // Extending changes the end points, so prepare and the noise setup must come after it.
    line.extendAcross (bounds);
    line.prepare();
    prepareCreaseData (data, line, data.mSeed);

    const auto e = line.farthestBorderPoint (bounds, 1.0f);
    // The sign of this cross product tells which side of the line the deepest border point lies
    // on. If it lies on the positive side, the ends are swapped, which flips ux and uy, so that
    // point falls on the side the scan below measures.
    if (((double) e.y - line.mPt1.y) * line.ux - ((double) e.x - line.mPt1.x) * line.uy > 0.0)
    {
        std::swap (line.mPt1, line.mPt2);
        line.prepare();
    }

    float reach = 0.0f;

    // The scan covers every pixel except the last row and column. It keeps the largest distance
    // from the segment among pixels on the non-positive side whose projection falls within [0,
    // length), and the result is truncated to whole pixels.
    for (int y = 0; y <= height - 2; ++y)
        for (int x = 0; x <= width - 2; ++x)
        {
            const double rx = x - (double) line.mPt1.x, ry = y - (double) line.mPt1.y;
            if (line.ux * ry - line.uy * rx > 0.0)
                continue;

            const double along = line.uy * ry + line.ux * rx;
            if (along >= 0.0 && along < line.length)
                reach = std::max (reach, line.distanceTo ({ (float) x, (float) y }));
        }

    return (int) reach;
}

//==============================================================================
namespace
{
    float maskSample (const SxImageAlphaByte& mask, int x, int y, int mapWidth, int mapHeight) noexcept
    {
        uint8_t value = 0;
        // Map coordinates are scaled to the mask's size, so a mask of another size still lines up:
        // with a map 2048 wide and a mask 1024 wide, x = 100 reads mask column 50.
        sample (mask, value, (float) x * (float) mask.width / (float) mapWidth,
                (float) y * (float) mask.height / (float) mapHeight, 1);
        return (float) value;
    }

    float& at (FloatMap& map, int x, int y) noexcept { return map.samples[(size_t) y * (size_t) map.width + (size_t) x]; }

    struct Region { int left, top, right, bottom; };

    Region regionAround (const CreaseLine& line, float reach, const Region& limits) noexcept
    {
        // The end points' bounding box, widened by reach and cut to limits, with truncation toward
        // zero. When it lies wholly outside the limits, left exceeds right and the loops that use
        // it do nothing.
        return { std::max ((int) (std::min (line.mPt1.x, line.mPt2.x) - reach), limits.left),
                 std::max ((int) (std::min (line.mPt1.y, line.mPt2.y) - reach), limits.top),
                 std::min ((int) (std::max (line.mPt1.x, line.mPt2.x) + reach), limits.right),
                 std::min ((int) (std::max (line.mPt1.y, line.mPt2.y) + reach), limits.bottom) };
    }

    /** The smooth crease profile over the region; R is at least 1. */
    void smoothProfile (FloatMap& map, FloatMap* second, const CreaseLine& line, SxCreaseData& data,
                        const SxImageAlphaByte* mask, float depth, int reach, const Region& region)
    {
        // The larger side divided by 1024, so a 2048-pixel map gives 2; the threshold and the
        // noise coordinates scale with it.
        const float scale = (float) std::max (map.width, map.height) / 1024.0f;
        // Only pixels within three quarters of reach are touched: reach 100 gives a radius of 75.
        const float rsq = (0.75f * (float) reach) * (0.75f * (float) reach);
        // The normalised distance below which the profile is rounded off: scale 2 and reach 100
        // give 0.06.
        const float threshold = 3.0f * scale / (float) reach;
        const double x1 = line.mPt1.x, y1 = line.mPt1.y, x2 = line.mPt2.x, y2 = line.mPt2.y;

        for (int y = region.top; y <= region.bottom; ++y)
            for (int x = region.left; x <= region.right; ++x)
            {
                // Squared distance to the segment: to mPt1 before its start, to mPt2 past its end,
                // otherwise the perpendicular, so the affected area is a capsule around the line.
                const double along = line.uy * (y - y1) + line.ux * (x - x1);
                double d2;
                if (along < 0.0)
                    d2 = (x - x1) * (x - x1) + (y - y1) * (y - y1);
                else if (along > line.length)
                    d2 = (x - x2) * (x - x2) + (y - y2) * (y - y2);
                else
                {
                    const double across = line.ux * (y - y1) - line.uy * (x - x1);
                    d2 = across * across;
                }

                if (! ((float) d2 < rsq))
                    continue;

                const float q = (float) d2 / rsq;
                // The division can still round q up to 1, which the first test cannot catch; a NaN
                // distance fails both tests.
                if (! (q < 1.0f))
                    continue;

                const float s = std::sqrt (q);
                float k = s;

                // Inside the threshold, k becomes a parabola in t that runs from half the
                // threshold on the line to the full threshold at its edge, where it meets k = s;
                // threshold 0.06 and s = 0.03 give t = 0.5 and k = 0.0375. The bump noise is
                // centred on 0.5 and fades as (1 - t) squared.
                if (s < threshold)
                {
                    const float t = s / threshold;
                    if (data.mBumps != 0.0f)
                    {
                        const float n = data.noise.evaluate ((float) x * 0.15f / scale, (float) y * 0.15f / scale);
                        at (map, x, y) -= (n - 0.5f) * (1.0f - t) * (1.0f - t) * data.sideSign * data.mBumps * depth / 7.0f;
                    }
                    k = (0.5f + 0.5f * t * t) * threshold;
                }

                if (data.mUneven != 0.0f && mask != nullptr && k < 1.0f)
                {
                    const float m = maskSample (*mask, x, y, map.width, map.height);
                    // The mask damps k most where k is small, through the seventh power of 1 - k,
                    // and the clamp keeps the factor between 0 and 1.
                    k *= 1.0f - std::clamp (m / 255.0f * data.mUneven * std::pow (1.0f - k, 7.0f), 0.0f, 1.0f);
                }

                float v = 1.0f - k;
                if (data.mUneven != 0.0f)
                {
                    const float g = data.noise.evaluate ((float) x * 0.0085f / scale, (float) y * 0.0085f / scale);
                    // Low-frequency noise, sampled far more coarsely than the bump noise, scales v
                    // around 1 by an amount proportional to mUneven.
                    v *= 1.0f - (g - 0.5f) * 0.5f * data.mUneven * 0.25f;
                }

                // Cubic falloff away from the line; the second map, when given, receives the same
                // amount.
                const float gain = v * v * v * data.sideSign * depth;
                at (map, x, y) += gain;
                if (second != nullptr)
                    at (*second, x, y) += gain;
            }
    }

    /** The widest fold, groove or flap in pixels: far beyond any image, and safe to take
        as a whole number. */
    constexpr float kMaxFoldWidth = 1.0e7f;

    /** |across / w| limited to 0..1. A width below 1 (0 once truncated to whole pixels) is
        the limit of that ramp: a hard step, 0 on the line and 1 off it. */
    float foldRamp (float across, float w) noexcept
    {
        if (w >= 1.0f)
            return std::clamp (std::abs (across / w), 0.0f, 1.0f);
        return across == 0.0f ? 0.0f : 1.0f;
    }

    /** A smooth crease's reach in whole pixels; 0 (nothing drawn) for NaN or a vast one. */
    int smoothCreaseReach (float pixels) noexcept
    {
        return std::abs (pixels) <= kMaxFoldWidth ? (int) pixels : 0;
    }

    /** A one-sided fold (type 2) or a two-sided groove (type 9). A width below one pixel is
        a hard step along the line; an unusable width (NaN, beyond kMaxFoldWidth) draws
        nothing. */
    void foldProfile (FloatMap& map, FloatMap* second, const CreaseLine& line, SxCreaseData& data, bool groove,
                      const Region& limits)
    {
        if (! (std::abs (data.mWidth) <= kMaxFoldWidth))
            return;
        // Truncated toward zero: 12.7 becomes 12, and 0.6 becomes 0, the hard step.
        const float w = (float) (int) data.mWidth;

        const float scale = (float) std::max (map.width, map.height) / 1024.0f;
        // A fold keeps half its depth at mDepth 0 (3.5), while a groove's depth is mDepth x 7.
        const float depth = groove ? data.mDepth * 7.0f : (data.mDepth * 0.5f + 0.5f) * 7.0f;
        // A negative width widens nothing, so only the end points' bounding box is visited.
        const auto region = regionAround (line, std::max (w, 0.0f), limits);

        for (int y = region.top; y <= region.bottom; ++y)
            for (int x = region.left; x <= region.right; ++x)
            {
                const double rx = x - (double) line.mPt1.x, ry = y - (double) line.mPt1.y;
                const float along = (float) (line.uy * ry + line.ux * rx);
                // along is the position on the line from mPt1 and across is the signed offset from
                // it; the sign of across picks the side.
                const float across = (float) (line.ux * ry - line.uy * rx);
                const float a = foldRamp (across, w);
                float v;

                if (groove)
                {
                    // Zero on the line, rising to 1.45 x depth at |across| >= w on both sides.
                    // along is not checked, so the whole region gets a value, including pixels
                    // past the end points.
                    v = a * a * a * 1.45f * depth * data.sideSign;
                }
                else
                {
                    // A fold touches only the negative side; the line itself (across 0) is
                    // skipped.
                    if (! (across < 0.0f))
                        continue;

                    v = std::min (a * a * a, 1.0f);
                    if (data.mUneven != 0.0f)
                    {
                        const float n = data.noise.evaluate (along * 0.0075f / scale, across * 0.0075f / scale);
                        v *= 1.45f - std::max (1.0f - a, 0.0f) * n * 1.75f * data.mUneven * 0.4f;
                    }
                    v *= depth * data.sideSign;
                }

                at (map, x, y) += v;
                if (second != nullptr)
                    at (*second, x, y) -= 0.25f * v;
            }
    }
}

FloatPoint smoothCreaseDepthAndWidth (const SxCreaseData& data) noexcept
{
    // Type 0 gives a shallow, narrow shape: mDepth 1 and mWidth 1 give depth 0.1125 and width
    // 0.31125, while any other type with the same values gives depth 1 and width 0.625.
    if (data.mCreaseType == 0)
    {
        const float depth = data.mDepth * 0.1f + 0.0125f;
        return { depth, data.mWidth * 0.2f + 0.1f + depth * 0.1f };
    }

    return { (data.mDepth * 0.85f + 0.15f) * (data.mWidth + 1.0f) * 0.5f, data.mWidth * 0.5f + 0.125f };
}

void renderSmoothCrease (CreaseLine line, FloatMap& map, SxCreaseData& data, const SxImageAlphaByte* mask)
{
    if (map.samples == nullptr)
        return;

    line.prepare();
    // Unlike the band path, mWidth and mDepth are used directly here: a 1024 map with mWidth 0.1
    // gives reach 102. line is a copy, so the nudge made by prepare does not reach the caller.
    const int reach = smoothCreaseReach ((float) std::max (map.width, map.height) * data.mWidth);
    if (reach < 1)
        return;

    const auto region = regionAround (line, (float) reach, { 0, 0, map.width - 1, map.height - 1 });
    smoothProfile (map, nullptr, line, data, mask, data.mDepth, reach, region);
}

void renderCreasesInBand (FloatMap& map, FloatMap* second, std::vector<CreaseLine> lines,
                          std::vector<SxCreaseData> data, const SxImageAlphaByte* mask, const FloatRect& band)
{
    // A second map must match the first map's size; otherwise nothing is drawn.
    if (map.samples == nullptr || (second != nullptr && (second->width != map.width || second->height != map.height)))
        return;

    // Entries beyond the shorter of the two vectors are ignored.
    const size_t count = std::min (lines.size(), data.size());

    for (size_t k = 0; k < count; ++k)
    {
        // Working on copies means prepare and the noise setup never touch the caller's vectors,
        // and concurrent bands share no CreaseLine or SxCreaseData.
        CreaseLine line = lines[k];
        SxCreaseData crease = data[k];
        line.prepare();
        prepareCreaseData (crease, line, crease.mSeed);

        // Types other than 0, 1, 2 and 9, including the flap type 3, are not drawn here.
        const int type = crease.mCreaseType;

        if (type == 0 || type == 1)
        {
            const auto shape = smoothCreaseDepthAndWidth (crease);
            const float depth = shape.x, width = shape.y;

            // The band path halves the width from smoothCreaseDepthAndWidth: a 1024 map and width
            // 0.625 give reach 320.
            const int reach = smoothCreaseReach ((float) std::max (map.width, map.height) * 0.5f * width);
            if (reach < 1)
                continue;

            // Rows and columns are limited to the band and to one short of the map's last row and
            // column, so the smooth path never writes the final row or column.
            const auto region = regionAround (line, (float) reach,
                                              { std::max (0, (int) band.left), std::max (0, (int) band.top),
                                                std::min (map.width - 2, (int) band.right),
                                                std::min (map.height - 2, (int) band.bottom) });
            smoothProfile (map, second, line, crease, mask, depth * 7.0f, reach, region);
        }
        else if (type == 2 || type == 9)
        {
            // Folds and grooves may reach the map's last row and column.
            foldProfile (map, second, line, crease, type == 9,
                         { std::max (0, (int) band.left), std::max (0, (int) band.top),
                           std::min (map.width - 1, (int) band.right), std::min (map.height - 1, (int) band.bottom) });
        }
    }
}

//==============================================================================
namespace
{
    // Holds the maps by reference and pointer but keeps its own copies of the crease vectors and
    // the band, taken when the thread is built.
    class PaperCreaseThread : public juce::Thread
    {
    public:
        PaperCreaseThread (FloatMap& m, FloatMap* s, const std::vector<CreaseLine>& l,
                           const std::vector<SxCreaseData>& d, const SxImageAlphaByte* k, FloatRect b)
            : juce::Thread ("PaperCreaseThread"), map (m), second (s), lines (l), data (d), mask (k), band (b) {}

        void run() override { renderCreasesInBand (map, second, lines, data, mask, band); }

    private:
        FloatMap& map;
        FloatMap* second;
        std::vector<CreaseLine> lines;
        std::vector<SxCreaseData> data;
        const SxImageAlphaByte* mask;
        FloatRect band;
    };
}

// Returns inclusive row ranges that cover 0..height - 1 without overlap. With three or more
// processors and a height of at least 4 there are four bands (height 100 gives 0-24, 25-48, 49-72
// and 73-99); with exactly two processors there are two halves; otherwise there is one band, and
// height 0 gives the empty band 0..-1.
std::vector<std::pair<int, int>> paperCreaseBandRows (int height)
{
    const int processors = getCachedCpuCount();
    const int q = height / 4;

    if (processors >= 3 && q >= 1)
        return { { 0, q - 1 }, { q, 2 * q - 2 }, { 2 * q - 1, 3 * q - 3 }, { 3 * q - 2, height - 1 } };

    if (processors == 2 && height >= 2)
        return { { 0, height / 2 - 1 }, { height / 2, height - 1 } };

    return { { 0, height - 1 } };
}

void renderPaperCreases (FloatMap& map, FloatMap* second, std::vector<CreaseLine> lines,
                         std::vector<SxCreaseData> data, const SxImageAlphaByte* mask)
{
    if (map.samples == nullptr || (second != nullptr && (second->width != map.width || second->height != map.height)))
        return;

    const auto bands = paperCreaseBandRows (map.height);
    const float right = (float) map.width - 1.0f;
    std::vector<std::unique_ptr<PaperCreaseThread>> workers;

    // Every band but the last runs on its own thread while the calling thread draws the last. Each
    // region is clipped to its band's rows, so the threads write disjoint rows of the shared maps.
    for (size_t i = 0; i + 1 < bands.size(); ++i)
    {
        workers.push_back (std::make_unique<PaperCreaseThread> (
            map, second, lines, data, mask,
            FloatRect { 0.0f, (float) bands[i].first, right, (float) bands[i].second }));
        workers.back()->startThread();
    }

    renderCreasesInBand (map, second, lines, data, mask,
                         { 0.0f, (float) bands.back().first, right, (float) bands.back().second });

    // A timeout of -1 waits without limit, so the maps are complete when this returns.
    for (auto& worker : workers)
        worker->waitForThreadToExit (-1);
}

//==============================================================================
float creaseFlapProfile (float t) noexcept
{
    // Zero at both t = 0 and t = 1 (at u = -1 the terms sum to 0) and about 0.70 at t = 0.5; the
    // clamp holds the result in 0..1.
    const float u = t - 1.0f;
    const float u2 = u * u;
    return std::clamp (4.5f * (u2 * u + u2 + u2 * u2 + u2 * u2 * u), 0.0f, 1.0f);
}

void renderCreaseFlaps (SxImageRgbaBytes& image, SxImageRgbaBytes& flapImage, FloatMap& map,
                        std::vector<CreaseLine> lines, std::vector<SxCreaseData> data,
                        const SxImageAlphaByte* mask, float reachScale)
{
    const int width = image.getWidth(), height = image.getHeight();

    // The flap image and the map must both have the image's size.
    if (! image.hasPixels() || flapImage.getWidth() != width || flapImage.getHeight() != height
         || map.width != width || map.height != height || map.samples == nullptr)
        return;

    // The copy is taken once, before any crease, so mirrored samples always read the image as it
    // was, never pixels cleared by this pass.
    const SxImageRgbaBytes copy (image);
    const float scale = (float) std::max (map.width, map.height) / 1024.0f;
    const size_t count = std::min (lines.size(), data.size());

    for (size_t k = 0; k < count; ++k)
    {
        if (data[k].mCreaseType != 3)
            continue;

        CreaseLine line = lines[k];
        SxCreaseData crease = data[k];
        // The 0.2 keeps the mask term active even when mUneven is 0.
        const float f = crease.mUneven + 0.2f;
        // measureCreaseReach extends the line across the image and orients it before measuring, so
        // the loop below works on that extended, reoriented line.
        const int reach = measureCreaseReach (crease, line, width, height);
        const float reachPixels = (float) reach * reachScale;
        // A NaN or vast width skips the crease.
        if (! (std::abs (reachPixels) <= kMaxFoldWidth))
            continue;
        const float w = (float) (int) reachPixels;

        // The region is the line widened by the flap's width, and the far side is cleared
        // inside it: the fold uncovers as much as the flap covers, so the cleared area grows
        // with the width, one whole pixel at a time, and a flap under a pixel wide clears
        // only the line itself.
        const float depth = (crease.mDepth * 0.65f + 0.25f) * 7.0f;
        const auto region = regionAround (line, std::max (w, 0.0f), { 0, 0, width - 1, height - 1 });

        for (int y = region.top; y <= region.bottom; ++y)
            for (int x = region.left; x <= region.right; ++x)
            {
                const double rx = x - (double) line.mPt1.x, ry = y - (double) line.mPt1.y;
                const float along = (float) (line.uy * ry + line.ux * rx);
                const float across = (float) (line.ux * ry - line.uy * rx);
                // For w >= 1, t is left unclamped, so the t < 1 test confines the flap to |across|
                // < w. Below one pixel, foldRamp gives 1 wherever across > 0, so no flap is drawn.
                const float t = w >= 1.0f ? std::abs (across / w) : foldRamp (across, w);
                const bool onLine = along >= 0.0f && along < (float) line.length;

                if (t < 1.0f && across > 0.0f && onLine)
                {
                    // The pixel reflected across the line: the along part is kept and the across
                    // part reversed.
                    const FloatPoint mirror { (float) (line.mPt1.x + along * line.ux + across * line.uy),
                                              (float) (line.mPt1.y + along * line.uy - across * line.ux) };

                    if (mirror.x >= 0.0f && mirror.x < (float) width && mirror.y >= 0.0f && mirror.y < (float) height)
                    {
                        uint8_t sampled[4];
                        sample (copy, sampled, mirror.x, mirror.y, 1);
                        // Only the sample's first byte is used, packed with 255 in the next byte,
                        // and composited over the flap image.
                        compositePixelOver (flapImage.getRowPointer (y) + (size_t) x * 4,
                                            (uint32_t) sampled[0] | (255u << 8));

                        float p = std::min (creaseFlapProfile (t), 1.0f);
                        if (crease.mUneven != 0.0f)
                        {
                            const float n = crease.noise.evaluate (along * 0.0075f / scale, across * 0.0075f / scale);
                            p *= 1.45f - std::max (1.0f - t, 0.0f) * n * 1.75f * crease.mUneven * 0.4f;
                        }
                        if (f != 0.0f && mask != nullptr)
                        {
                            const float m = maskSample (*mask, x, y, map.width, map.height);
                            // The mask adds at most 0.1, most strongly where the mask is far from
                            // mid-grey and close to the line, through the seventh power of 1 - t.
                            p += 0.1f * std::clamp (std::abs (0.5f - m / 255.0f) * f * std::pow (1.0f - t, 7.0f), 0.0f, 1.0f);
                        }
                        // depth is (mDepth x 0.65 + 0.25) x 7, so at mDepth 0 the flap still rises
                        // by 1.75 x p.
                        at (map, x, y) += p * depth;
                    }
                }

                // across <= 0 includes pixels exactly on the line, and all four bytes of each such
                // pixel are zeroed.
                if (across <= 0.0f && onLine)
                    std::fill (image.getRowPointer (y) + (size_t) x * 4, image.getRowPointer (y) + (size_t) x * 4 + 4, 0);
            }
    }
}
