/*
 * Samples, reshapes and cuts cubic Bezier paths. getSegment builds each segment from a node and
 * its successor, and the segment turns its points into polynomial coefficients once so that
 * pointAt is a plain cubic in t. forEachSample is the walk shared by flatten and flattenInPieces;
 * it limits the step count through boundedSteps first. The editing methods change the nodes in
 * place. splitByLength and lengthAtMost measure straight node-to-node distances, not the length
 * along the curve.
 */
#include "BezierPath.h"

#include <algorithm>
#include <cmath>

namespace
{
    // k = 1 gives target and k = 0 keeps current; smoothHandles passes its amount as k.
    FloatPoint lerpPoints (FloatPoint target, FloatPoint current, float k) noexcept
    {
        return { target.x * k + current.x * (1.0f - k), target.y * k + current.y * (1.0f - k) };
    }

    // Power-basis form of the cubic. For example p0 = 0, c1 = 1, c2 = 2, p3 = 3 gives c = 3, b =
    // 0, a = 0, so the point is 3t: a straight line at even speed.
    void coefficients (float p0, float c1, float c2, float p3, double& a, double& b, double& c) noexcept
    {
        c = 3.0 * (double) (c1 - p0);
        b = 3.0 * (double) (c2 - c1) - c;
        a = (double) (p3 - p0) - c - b;
    }
}

CubicSegment::CubicSegment (FloatPoint p0_, FloatPoint c1_, FloatPoint c2_, FloatPoint p3_) noexcept
    : p0 (p0_), c1 (c1_), c2 (c2_), p3 (p3_)
{
    coefficients (p0.x, c1.x, c2.x, p3.x, ax, bx, cx);
    coefficients (p0.y, c1.y, c2.y, p3.y, ay, by, cy);
}

FloatPoint CubicSegment::pointAt (double t) const noexcept
{
    const double t2 = t * t, t3 = t2 * t;
    return { (float) (ax * t3 + bx * t2 + cx * t + (double) p0.x),
             (float) (ay * t3 + by * t2 + cy * t + (double) p0.y) };
}

//==============================================================================
int BezierPath::getNumSegments() const noexcept
{
    if (nodes.empty())
        return 0;

    // Three nodes give 2 segments when open and 3 when closed; getSegment wraps the third back to
    // node 0.
    return (int) nodes.size() - 1 + (closed ? 1 : 0);
}

CubicSegment BezierPath::getSegment (int index) const noexcept
{
    const int n = (int) nodes.size();

    // The max lets index 0 through on a one-node path, whose segment count is 0.
    if (n == 0 || index < 0 || index >= std::max (getNumSegments(), 1))
        return {};

    const auto& first = nodes[(size_t) index];

    // A lone node has no neighbour, so the segment collapses onto its point, except c1.
    if (n == 1)
        return { first.point, first.outHandle, first.point, first.point };

    // The modulo pairs the last node with node 0 for a closed path's final segment.
    const auto& next = nodes[(size_t) ((index + 1) % n)];
    return { first.point, first.outHandle, next.inHandle, next.point };
}

float BezierPath::boundedSteps (float steps, int segments) noexcept
{
    if (! std::isfinite (steps) || ! (steps > 0.0f))
        return 0.0f;
    // Steps of 1e9 over 512 segments give min (1e9, 65536, 16777216 / 512 = 32768) = 32768.
    return std::min ({ steps, (float) kMaxStepsPerSegment, (float) (kMaxSamples / std::max (segments, 1)) });
}

template <typename Visit>
void BezierPath::forEachSample (float requestedSteps, Visit&& visit) const
{
    // At least one segment, so a one-node path is still sampled.
    const int segments = std::max (1, getNumSegments());
    const float steps = boundedSteps (requestedSteps, segments);
    if (nodes.empty() || steps == 0.0f)
        return;

    const double d = 1.0 / (double) steps;

    for (int i = 0; i < segments; ++i)
    {
        const auto segment = getSegment (i);

        // The 0.1 d slack keeps t = 1 despite rounding in the sum. Steps of 4 give t = 0, 0.25,
        // 0.5, 0.75, 1: five samples per segment.
        for (double t = 0.0; t <= 1.0 + 0.1 * d; t += d)
            visit (segment.pointAt (t));
    }
}

void BezierPath::flatten (PointList& list, float steps) const
{
    const auto start = list.size();
    forEachSample (steps, [&list] (FloatPoint p) { list.push_back (p); });

    // Only samples added by this call are compared; points already in the list are left alone.
    if (closed && list.size() > start)
    {
        const auto first = list[start];
        const auto last = list.back();

        if (last.x != first.x || last.y != first.y)
            list.push_back (first);
    }
}

void BezierPath::flattenInPieces (std::vector<PointList>& pieces, float maxLength, float steps) const
{
    // A length of 0 or less would cut a piece at every sample, one small list each for up to
    // kMaxSamples samples; no length, or one that is not a number, would cut none.
    if (getNumSegments() == 0 || ! std::isfinite (maxLength) || maxLength <= 0.0f)
        return;

    PointList current;
    // previous starts at the path's first point, so the first sample adds no length.
    FloatPoint previous = getSegment (0).p0;
    float running = 0.0f;

    forEachSample (steps, [&] (FloatPoint p)
    {
        current.push_back (p);
        running += distanceBetween (previous, p);

        if (running > maxLength)
        {
            pieces.push_back (current);
            // The cut point opens the next piece, and length is counted afresh from it.
            current.assign (1, p);
            running = 0.0f;
        }

        previous = p;
    });
}

void BezierPath::interpolateThroughNodes (PointList& list, float requestedSteps) const
{
    const int n = (int) nodes.size();
    // An open path of n nodes has n - 1 spans, so the sample limit is shared among those.
    const float steps = boundedSteps (requestedSteps, n - 1);

    if (closed || n < 2 || steps == 0.0f)
        return;

    const float d = 1.0f / steps;

    for (int i = 0; i <= n - 2; ++i)
    {
        // The first and last spans have no outer neighbour, so they repeat their end node in its
        // place.
        const auto& a = nodes[(size_t) std::max (i - 1, 0)].point;
        const auto& b = nodes[(size_t) i].point;
        const auto& c = nodes[(size_t) i + 1].point;
        const auto& e = nodes[(size_t) (i < n - 2 ? i + 2 : i + 1)].point;

        // t accumulates in float; the bounded step count keeps d large enough that t still reaches
        // the limit.
        for (float t = 0.0f; t < 1.0f + d; t += d)
            list.push_back ({ interpolateCubic (t, a.x, b.x, c.x, e.x), interpolateCubic (t, a.y, b.y, c.y, e.y) });
    }
}

void BezierPath::smoothHandles (float amount)
{
    const int n = (int) nodes.size();

    for (int i = 1; i < n - 1; ++i)
    {
        auto& node = nodes[(size_t) i];
        const auto& before = nodes[(size_t) i - 1].point;
        const auto& after = nodes[(size_t) i + 1].point;

        FloatPoint u { after.x - before.x, after.y - before.y };
        const float length = std::sqrt (u.x * u.x + u.y * u.y);
        // When the neighbours coincide the direction is zero, and both handle targets fall on the
        // node itself.
        u = length > 0.0f ? FloatPoint { u.x / length, u.y / length } : FloatPoint {};

        // Each handle's target length is half the distance to the neighbour on its side.
        const float f = distanceBetween (node.point, after) * 0.5f;
        const float b = distanceBetween (before, node.point) * 0.5f;

        node.inHandle = lerpPoints ({ node.point.x - u.x * b, node.point.y - u.y * b }, node.inHandle, amount);
        node.outHandle = lerpPoints ({ node.point.x + u.x * f, node.point.y + u.y * f }, node.outHandle, amount);
    }
}

void BezierPath::thinNodes (float spacing)
{
    if (nodes.empty())
        return;

    std::vector<BezierNode> kept { nodes.front() };

    // The last node is kept even when it lies closer than spacing to the one kept before it, so
    // both end points survive.
    for (size_t i = 1; i < nodes.size(); ++i)
        if (distanceBetween (nodes[i].point, kept.back().point) >= spacing || i == nodes.size() - 1)
            kept.push_back (nodes[i]);

    nodes = std::move (kept);
}

void BezierPath::translate (FloatPoint offset) noexcept
{
    for (auto& node : nodes)
        for (auto* p : { &node.point, &node.inHandle, &node.outHandle })
        {
            p->x += offset.x;
            p->y += offset.y;
        }
}

void BezierPath::rotateAndScale (double angle, FloatPoint centre, float scale) noexcept
{
    const double s = std::sin (angle), c = std::cos (angle);

    for (auto& node : nodes)
        for (auto* p : { &node.point, &node.inHandle, &node.outHandle })
        {
            const double dx = (double) (p->x - centre.x), dy = (double) (p->y - centre.y);
            p->x = (float) ((double) centre.x + (dx * c - dy * s) * (double) scale);
            p->y = (float) ((double) centre.y + (dx * s + dy * c) * (double) scale);
        }
}

std::vector<std::unique_ptr<BezierPath>> BezierPath::splitByLength (float maxLength) const
{
    std::vector<std::unique_ptr<BezierPath>> pieces;

    if (nodes.size() < 2)
        return pieces;

    auto current = std::make_unique<BezierPath>();
    current->appendNode (nodes.front());
    float running = 0.0f;

    for (size_t i = 1; i < nodes.size(); ++i)
    {
        running += distanceBetween (nodes[i - 1].point, nodes[i].point);
        current->appendNode (nodes[i]);

        if (running > maxLength)
        {
            pieces.push_back (std::move (current));
            current = std::make_unique<BezierPath>();
            current->appendNode (nodes[i]);
            running = 0.0f;
        }
    }

    // running is 0 only when the last node closed a cut; then current holds just that node.
    if (running != 0.0f)
        pieces.push_back (std::move (current));

    return pieces;
}

bool BezierPath::lengthAtMost (float length) const noexcept
{
    float sum = 0.0f;

    for (size_t i = 1; i < nodes.size(); ++i)
        sum += distanceBetween (nodes[i - 1].point, nodes[i].point);

    // Only straight distances between consecutive nodes count; a closed path's closing segment is
    // not added.
    return length >= sum;
}

FloatPoint BezierPath::getBoundsCentre() const noexcept
{
    if (nodes.empty())
        return {};

    // The box starts at node 0, so it is never empty.
    float left = nodes[0].point.x, right = left, top = nodes[0].point.y, bottom = top;
    auto include = [&] (FloatPoint p)
    {
        left = std::min (left, p.x);  right = std::max (right, p.x);
        top = std::min (top, p.y);    bottom = std::max (bottom, p.y);
    };

    for (size_t i = 0; i < nodes.size(); ++i)
    {
        include (nodes[i].point);

        // The first inHandle and the last outHandle belong to no segment of an open path.
        if (i > 0)
            include (nodes[i].inHandle);

        if (i + 1 < nodes.size())
            include (nodes[i].outHandle);
    }

    return { (float) (((double) left + (double) right) / 2.0), (float) (((double) top + (double) bottom) / 2.0) };
}

void BezierPath::smoothPoints (float amount)
{
    for (size_t i = 1; i + 1 < nodes.size(); ++i)
    {
        const auto& a = nodes[i - 1].point;
        const auto& c = nodes[i + 1].point;
        auto& p = nodes[i].point;
        // a is the left neighbour, already moved in this pass, so the smoothing runs front to back
        // instead of from a copy of the old points.
        p = { amount * (a.x + c.x) / 2.0f + (1.0f - amount) * p.x,
              amount * (a.y + c.y) / 2.0f + (1.0f - amount) * p.y };
    }

    // The handles are smoothed after the points so they follow the points' new positions.
    smoothHandles (amount);
}
