#pragma once

#include "PointList.h"

#include <memory>
#include <vector>

//==============================================================================
/** One node of a cubic Bezier path: the on-curve point with the control point before it
    (inHandle) and the one after it (outHandle). */
struct BezierNode
{
    FloatPoint point, inHandle, outHandle;
};

/** One cubic segment: its four points and the polynomial coefficients
    cx = 3 (c1 - p0), bx = 3 (c2 - c1) - cx, ax = (p3 - p0) - cx - bx (likewise for y), the
    differences taken in single precision and the rest in double. */
struct CubicSegment
{
    CubicSegment() = default;
    CubicSegment (FloatPoint p0, FloatPoint c1, FloatPoint c2, FloatPoint p3) noexcept;

    /** ax t^3 + bx t^2 + cx t + p0, evaluated in double and stored as float. */
    FloatPoint pointAt (double t) const noexcept;

    FloatPoint p0, c1, c2, p3;
    double ax = 0, bx = 0, cx = 0, ay = 0, by = 0, cy = 0;
};

//==============================================================================
/** A cubic Bezier path: traced outlines and the lines of generated strokes.

    Segment i runs from node i's point through node i's outHandle and node i + 1's inHandle
    to node i + 1's point; a closed path's last segment ends at node 0. A one-node path has
    one segment whose every point is its node (p0 = c2 = p3 = point, c1 = outHandle).
    Paths without nodes give empty results; sampling with steps of 0 or less, or not a
    finite number, samples nothing. Steps are limited to kMaxStepsPerSegment per segment and
    to kMaxSamples over the whole path, so a vast step count cannot exhaust memory (nor stall
    the single-precision walk of interpolateThroughNodes, whose t would stop growing). */
class BezierPath
{
public:
    std::vector<BezierNode> nodes;
    bool closed = false;   ///< the last node joins the first
    bool outer = true;     ///< false marks the outline of a hole

    void appendNode (const BezierNode& node)  { nodes.push_back (node); }

    /** Replaces the nodes by a copy of the other's; the flags stay. */
    void assignNodes (const BezierPath& other)  { nodes = other.nodes; }

    /** Node count - 1, plus 1 when closed (0 without nodes). */
    int getNumSegments() const noexcept;

    /** The segment at index (below getNumSegments, or 0 on a one-node path); an index out of
        range gives an all-zero segment. */
    CubicSegment getSegment (int index) const noexcept;

    /** Appends every segment sampled at t = 0, 1/steps, ... while t <= 1 + 0.1 / steps (each
        segment starts with its own start point, so joints appear twice); a closed path whose
        samples end away from the first one gets the first point once more. */
    void flatten (PointList& list, float steps) const;

    /** Samples as flatten does and cuts the samples into pieces whenever the running length
        exceeds maxLength; each new piece starts with the point that ended the one before.
        The unfinished remainder is dropped. A maxLength of 0 or less, or not a finite
        number, is refused: nothing is sampled and no piece is added. */
    void flattenInPieces (std::vector<PointList>& pieces, float maxLength, float steps) const;

    /** An open path of two or more nodes: a Catmull-style curve through the node points,
        t = 0, 1/steps, ... while t < 1 + 1/steps per span (single precision). Handles play
        no part; closed paths and shorter ones append nothing. */
    void interpolateThroughNodes (PointList& list, float steps) const;

    static constexpr int kMaxStepsPerSegment = 1 << 16;
    static constexpr int kMaxSamples = 1 << 24;

    /** The step count sampling uses for a path of this many segments: 0 when steps is not
        a finite number above 0, else steps limited as above. */
    static float boundedSteps (float steps, int segments) noexcept;

    /** Moves the handles of every interior node towards the tangent through its neighbours
        (each at half the distance to its neighbour) by amount. Where the neighbours
        coincide there is no tangent and the handles move towards the node itself. */
    void smoothHandles (float amount);

    /** Keeps node 0, each node at least spacing from the last kept one, and the last node. */
    void thinNodes (float spacing);

    void translate (FloatPoint offset) noexcept;

    /** Turns every point and handle about centre by angle (radians) and scales its offset. */
    void rotateAndScale (double angle, FloatPoint centre, float scale) noexcept;

    /** Cuts the node chain whenever the running length of node-to-node distances exceeds
        maxLength; the next piece starts at the node where the cut fell. A final piece of
        length 0 is dropped; fewer than two nodes give no pieces. */
    std::vector<std::unique_ptr<BezierPath>> splitByLength (float maxLength) const;

    /** True when length >= the sum of the node-to-node distances (no closing segment). */
    bool lengthAtMost (float length) const noexcept;

    /** The centre of the box around every point, every inHandle but the first and every
        outHandle but the last; (0, 0) without nodes. */
    FloatPoint getBoundsCentre() const noexcept;

    /** Moves each interior point, front to back, towards the mean of its neighbours by
        amount (the left neighbour already moved), then smoothHandles (amount). Paths of
        fewer than three nodes keep their points. */
    void smoothPoints (float amount);

private:
    template <typename Visit>
    void forEachSample (float steps, Visit&& visit) const;
};
