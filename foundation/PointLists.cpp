/*
 * Edits and rasterises polylines held as PointList. Thinning, resampling, subdivision and several
 * smoothing passes either rewrite a list in place or fill a separate output list.
 * resamplePointList thins its input in place, and fillPolygonIntoMask closes the caller's list, so
 * both change what they are given. The polygon fill is an edge-list scan converter on truncated
 * integer coordinates. The line drawing clips through pixelops::walkClippedLine.
 */
#include "PointLists.h"
#include "PixelImage.h"
#include "PixelOps.h"
#include "PixelOpsInternal.h"

#include <algorithm>
#include <cstdlib>

using pixelops::truncToInt;

namespace
{
    FloatPoint operator- (FloatPoint a, FloatPoint b) noexcept  { return { a.x - b.x, a.y - b.y }; }
    FloatPoint operator+ (FloatPoint a, FloatPoint b) noexcept  { return { a.x + b.x, a.y + b.y }; }
    FloatPoint operator* (FloatPoint a, float f) noexcept       { return { a.x * f, a.y * f }; }
    FloatPoint operator/ (FloatPoint a, float f) noexcept       { return { a.x / f, a.y / f }; }
}

//==============================================================================
void translatePointList (PointList& list, FloatPoint offset)
{
    for (auto& p : list)
        p = p + offset;
}

void copyPointList (const PointList& source, PointList& target)
{
    target.clear();
    target.insert (target.end(), source.begin(), source.end());
}

void thinPointList (PointList& list, float spacing)
{
    if (list.empty())
        return;

    PointList kept { list.front() };
    // A single-point list already has its last point kept, so nothing is appended twice.
    bool lastKept = list.size() == 1;
    for (size_t i = 1; i < list.size(); ++i)
    {
        // Distance is measured to the last kept point, not the previous input point; x = 0, 1, 3,
        // 4 with spacing 2 keeps 0 and 3, then appends the dropped 4.
        lastKept = distanceBetween (list[i], kept.back()) >= spacing;
        if (lastKept)
            kept.push_back (list[i]);
    }
    if (! lastKept)
        kept.push_back (list.back());
    list.swap (kept);
}

PointList& resamplePointList (PointList& list, PointList& out, float spacing)
{
    out.clear();
    // The caller's list is thinned in place first.
    thinPointList (list, spacing);
    if (list.empty())
        return out;

    FloatPoint emitted = list.front();
    out.push_back (emitted);
    for (size_t i = 1; i < list.size(); ++i)
    {
        const FloatPoint delta = list[i] - emitted;
        // n counts spacing lengths from the last emitted point to list[i], at least 1.
        const float n = std::max (vectorLength (delta) / spacing, 1.0f);
        if (n - 1.0f > 0.0f)
        {
            const FloatPoint step = delta / n;
            const FloatPoint from = emitted;
            // Emits points while k < n, spaced by delta / n; a distance of 5 with spacing 2 gives
            // n = 2.5 and points at 2 and 4, and the next segment is measured from the point at 4.
            for (int k = 1; (float) (k - 1) < n - 1.0f; ++k)
            {
                emitted = from + step * (float) k;
                out.push_back (emitted);
            }
        }
    }
    // The last input point is always appended, whatever remains of the final segment.
    out.push_back (list.back());
    return out;
}

PointList& subdividePointList (const PointList& list, PointList& out, int n)
{
    if (n <= 1)
    {
        copyPointList (list, out);
        return out;
    }

    out.clear();
    for (size_t i = 1; i < list.size(); ++i)
    {
        const FloatPoint start = list[i - 1], delta = list[i] - list[i - 1];
        // Each segment gives n points at fractions 1/n up to 1, so the first input point is not in
        // out; n = 2 on (0,0) to (4,0) gives (2,0), (4,0).
        for (int k = 0; k < n; ++k)
            out.push_back (start + (delta * (float) (k + 1)) / (float) n);
    }
    return out;
}

void smoothPointList (PointList& list, float weight)
{
    // Endpoints stay; the pass runs forward in place, so list[i - 1] is already smoothed when it
    // feeds list[i].
    for (size_t i = 1; i + 1 < list.size(); ++i)
        list[i] = ((list[i - 1] + list[i + 1]) * 0.5f) * weight + list[i] * (1.0f - weight);
}

void simplifyPointList (PointList& list)
{
    for (size_t i = 1; i + 1 < list.size(); ++i)
    {
        const FloatPoint a = list[i] - list[i - 1], b = list[i + 1] - list[i];
        // A dot product below 0.1 marks a turn of 90 degrees or more, or a near-zero segment; that
        // point is removed and its neighbours re-averaged.
        if (a.x * b.x + a.y * b.y < 0.1f)
        {
            list.erase (list.begin() + (std::ptrdiff_t) i);
            // Up to three points on either side are replaced, staying within indices that have
            // both neighbours.
            const size_t first = i > 4 ? i - 3 : 1;
            const size_t last = std::min (i + 3, list.size() - 2);   // list.size() >= 2 here
            for (size_t j = first; j <= last; ++j)
            {
                FloatPoint mid;
                list[j] = midpointWith (list[j - 1], list[j + 1], mid);
            }
        }
        else if (vectorLength (a) < 4.0f)
        {
            // Otherwise a point less than 4 units from its predecessor is dropped.
            list.erase (list.begin() + (std::ptrdiff_t) i);
        }
    }
}

void smoothPointListCubic (PointList& list)
{
    const size_t count = list.size();
    if (count < 3)
        return;

    // Indices past the end wrap to 0, so the last span's fourth point is the first point.
    auto at = [&] (size_t index) -> const FloatPoint& { return list[index < count ? index : 0]; };

    PointList out { list.front() };
    for (size_t k = 1; k + 1 < count; ++k)
    {
        // The step is accumulated in single precision: twenty samples short of t = 1.
        for (float t = 0.0f; t < 1.0f; t += 0.05f)
        {
            FloatPoint p;
            out.push_back (interpolateCubicPoint (p, at (k - 1), at (k), at (k + 1), at (k + 2), t));
        }
    }
    list.swap (out);
}

//==============================================================================
void drawLine (SxImageAlphaByte& mask, FloatPoint from, FloatPoint to, uint8_t value) noexcept
{
    if (mask.data == nullptr)
        return;
    // Clipped like the colour line: an outline that leaves the mask must not write past it.
    pixelops::walkClippedLine (mask.width, mask.height, from, to,
                               [&] (int x, int y) { mask.data[(size_t) y * (size_t) mask.width + (size_t) x] = value; });
}

namespace
{
    /** One polygon edge from its upper end down to (not including) the row lowerY. */
    struct PolygonEdge
    {
        int64_t x = 0;
        int lowerY = 0;
        int64_t dy = 0, dx = 0, err = 0;

        /** Moves x to the next row by the integer midpoint rule. */
        void step() noexcept
        {
            // q is dx / dy truncated toward zero; err accumulates twice the remainder left over.
            const int64_t q = dx / dy;
            int64_t e = 2 * dx + err - 2 * dy * q;
            int64_t nx = x + q;
            // Past plus or minus dy, x moves one further in dx's direction; dx = 3, dy = 2 from x
            // = 0 gives e = 2, x = 1, then e = 4 > 2, so x = 3 and e = 0.
            if (e > dy || e < -dy)
            {
                if (dx > 0) { ++nx; e -= 2 * dy; }
                else        { --nx; e += 2 * dy; }
            }
            x = nx;
            err = e;
        }

        /** dx / dy of this edge is at least other's (dy is always positive). */
        bool slopeAtLeast (const PolygonEdge& other) const noexcept
        {
            // Cross-multiplied to avoid division, which keeps the inequality's direction because
            // both dy are positive.
            return dx * other.dy >= other.dx * dy;
        }
    };

    struct PendingEdge
    {
        int upperY;
        // Index of the edge's start point, used only to order edges starting on the same row.
        size_t order;
        PolygonEdge edge;
    };
}

void fillPolygonIntoMask (PointList& list, SxImageAlphaByte& mask, uint8_t value)
{
    if (list.size() < 3)
        return;
    // The caller's list is closed by appending its first point when the ends differ.
    if (list.back().x != list.front().x || list.back().y != list.front().y)
        list.push_back (list.front());

    // Edges sorted by the row of their upper end. Within a row, the edge added last comes
    // first, as when each record is put at the head of its row's bucket.
    std::vector<PendingEdge> pending;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const FloatPoint& a = list[i];
        const FloatPoint& b = list[(i + 1) % list.size()];
        int ax = truncToInt (a.x), ay = truncToInt (a.y), bx = truncToInt (b.x), by = truncToInt (b.y);
        // Coordinates are truncated to ints; edges that become horizontal are skipped.
        if (ay == by)
            continue;
        // Edges are stored upper end first, so dy is always positive.
        if (ay > by)
        {
            std::swap (ax, bx);
            std::swap (ay, by);
        }
        PolygonEdge edge;
        edge.x = ax;
        edge.lowerY = by;
        edge.dy = (int64_t) by - ay;
        edge.dx = (int64_t) bx - ax;
        pending.push_back ({ ay, i, edge });
    }
    std::sort (pending.begin(), pending.end(), [] (const PendingEdge& p, const PendingEdge& q) {
        return p.upperY != q.upperY ? p.upperY < q.upperY : p.order > q.order;
    });

    const int lastRow = mask.height - 1;
    std::vector<PolygonEdge> active;
    size_t next = 0;
    int y = pending.empty() ? 0 : pending.front().upperY;

    while (next < pending.size() || ! active.empty())
    {
        if (y > lastRow)
            break;      // nothing below the mask is written
        // active is empty here, so the loop condition guarantees next still indexes a pending
        // edge.
        if (active.empty() && pending[next].upperY > y)
            y = pending[next].upperY;   // no edge crosses the rows in between

        // At a vertex where one edge ends and the next begins, only the new edge is active on that
        // row.
        active.erase (std::remove_if (active.begin(), active.end(),
                                      [y] (const PolygonEdge& e) { return e.lowerY == y; }),
                      active.end());
        // Existing edges advance to row y before new ones join, so a new edge starts at its own
        // upper x.
        for (auto& e : active)
            e.step();

        for (; next < pending.size() && pending[next].upperY == y; ++next)
        {
            const PolygonEdge& edge = pending[next].edge;
            // New edges go in x order, ties broken by slope, so active pairs up left to right.
            auto place = std::find_if (active.begin(), active.end(), [&] (const PolygonEdge& e) {
                return e.x > edge.x || (e.x == edge.x && e.slopeAtLeast (edge));
            });
            active.insert (place, edge);
        }

        // Rows above the mask are still stepped through, but not written.
        if (y >= 0 && mask.data != nullptr)
        {
            uint8_t* row = mask.data + (size_t) y * (size_t) mask.width;
            for (size_t k = 0; k + 1 < active.size(); k += 2)
            {
                // Spans lie between pairs of edges, exclude both edge columns and are clamped to
                // the mask; edges at x = 2 and 6 fill 3, 4, 5.
                const int64_t from = std::max<int64_t> (active[k].x + 1, 0);
                const int64_t to = std::min<int64_t> (active[k + 1].x - 1, mask.width - 1);
                for (int64_t x = from; x <= to; ++x)
                    row[x] = value;
            }
        }
        ++y;
    }
}

//==============================================================================
namespace
{
    template <typename DrawSegment>
    void drawThinnedSegments (const PointList& list, DrawSegment drawSegment)
    {
        // Copied because the input is const and thinPointList edits in place; thinning at 1 unit
        // drops points closer than one pixel to the last kept one.
        PointList copy;
        copyPointList (list, copy);
        thinPointList (copy, 1.0f);
        for (size_t i = 2; i < copy.size(); ++i)
            drawSegment (copy[i - 1], copy[i]);
    }
}

void drawPointListIntoImage (const PointList& list, SxImageRgbaBytes& image)
{
    drawThinnedSegments (list, [&] (FloatPoint a, FloatPoint b) { drawLine (image, a, b, 0xFFFFFFFFu); });
}

void drawPointListIntoMask (const PointList& list, SxImageAlphaByte& mask)
{
    drawThinnedSegments (list, [&] (FloatPoint a, FloatPoint b) { drawLine (mask, a, b, (uint8_t) 255); });
}
