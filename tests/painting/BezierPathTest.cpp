/*
 * Checks BezierPath on small hand-built paths whose results can be worked out by hand. The areas
 * covered are segment evaluation, flattening, limits on sample counts, cutting by length,
 * thinning, length checks, transforms, smoothing and interpolation through nodes. Most checks are
 * case tables run in a loop, with each case naming itself in failure messages. The helpers build
 * corner paths, whose handles sit on their nodes, and straight lines whose samples fall on whole
 * numbers.
 */
#include "painting/BezierPath.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    // With both handles on the point, a segment between two such nodes is straight, but its
    // samples are not evenly spaced along it.
    BezierNode cornerAt (float x, float y) { return { { x, y }, { x, y }, { x, y } }; }

    BezierPath pathThrough (std::initializer_list<FloatPoint> points, bool closed = false)
    {
        BezierPath path;
        for (auto p : points)
            path.appendNode (cornerAt (p.x, p.y));
        // closed is set after the nodes are appended. It adds a segment from the last node back to
        // the first.
        path.closed = closed;
        return path;
    }

    /** A straight segment from (0, 0) to (length, 0) with handles at a third and two
        thirds: its samples are evenly spaced. */
    BezierPath straightLine (float length)
    {
        BezierPath path;
        // Handles at a third and two thirds make x grow linearly with t, so x = length x t. Asking
        // for as many steps as the length puts the samples on whole numbers.
        path.appendNode ({ { 0, 0 }, { 0, 0 }, { length / 3, 0 } });
        path.appendNode ({ { length, 0 }, { length * 2 / 3, 0 }, { length, 0 } });
        return path;
    }

    // Gives the x of each point, in order, since the straight test paths only need x.
    std::vector<float> xsOf (const PointList& list)
    {
        std::vector<float> xs;
        for (auto p : list)
            xs.push_back (p.x);
        return xs;
    }
}

TEST (BezierPath, SegmentsAndTheirPoints)
{
    BezierPath curve;
    curve.appendNode ({ { 0, 0 }, { -1, -1 }, { 1, 2 } });
    curve.appendNode ({ { 4, 0 }, { 3, 2 }, { 9, 9 } });
    // Segment 0 runs from node 0's point, through its out-handle (1, 2) and node 1's in-handle (3,
    // 2), to (4, 0). At t = 0.5 the formula below gives (2, 1.5).
    const auto s = curve.getSegment (0);
    // The Bernstein form, written independently of the coefficients.
    for (double t : { 0.0, 0.25, 0.5, 1.0 })
    {
        const double u = 1 - t;
        const double x = u * u * u * 0 + 3 * u * u * t * 1 + 3 * u * t * t * 3 + t * t * t * 4;
        const double y = u * u * u * 0 + 3 * u * u * t * 2 + 3 * u * t * t * 2 + t * t * t * 0;
        EXPECT_NEAR (s.pointAt (t).x, x, 1e-5) << t;
        EXPECT_NEAR (s.pointAt (t).y, y, 1e-5) << t;
    }

    EXPECT_EQ (curve.getNumSegments(), 1);
    // Closing the path adds a segment from node 1 back to node 0.
    curve.closed = true;
    EXPECT_EQ (curve.getNumSegments(), 2);
    const auto closing = curve.getSegment (1);
    EXPECT_EQ (closing.c1.x, 9);    // node 1's out-handle
    EXPECT_EQ (closing.c2.x, -1);   // node 0's in-handle
    EXPECT_EQ (closing.p3.x, 0);

    // A one-node path: every point of its segment is the node.
    const auto single = pathThrough ({ { 3, 5 } });
    // One node gives no segments, yet getSegment (0) still returns a segment collapsed onto that
    // node. An empty path's segment sits at the origin.
    EXPECT_EQ (single.getNumSegments(), 0);
    for (double t : { 0.0, 0.5, 1.0 })
        EXPECT_EQ (single.getSegment (0).pointAt (t).x, 3);
    EXPECT_EQ (BezierPath().getNumSegments(), 0);
    EXPECT_EQ (BezierPath().getSegment (0).pointAt (0.5).x, 0);
}

TEST (BezierPath, Flatten)
{
    struct Case { const char* name; BezierPath path; float steps; size_t count; };
    // count is the number of points flatten appends: steps + 1 per segment, each segment repeating
    // its own ends. The closed triangle at steps 2 gives 3 x 3 = 9 and the open one 2 x 3 = 6. A
    // single node is flattened as one collapsed segment, even though getNumSegments reports 0 for
    // it.
    const Case cases[] = {
        { "two nodes, steps 4: t = 0 .. 1 in quarters", pathThrough ({ { 0, 0 }, { 4, 0 } }), 4, 5 },
        { "closed triangle, joints repeated, no extra closing point",
          pathThrough ({ { 0, 0 }, { 4, 0 }, { 0, 4 } }, true), 2, 9 },
        { "open triangle", pathThrough ({ { 0, 0 }, { 4, 0 }, { 0, 4 } }), 2, 6 },
        { "one node gives one segment", pathThrough ({ { 1, 1 } }), 4, 5 },
        { "no nodes", BezierPath(), 4, 0 },
        { "steps 0 refused", pathThrough ({ { 0, 0 }, { 4, 0 } }), 0, 0 },
        { "negative steps refused", pathThrough ({ { 0, 0 }, { 4, 0 } }), -3, 0 },
    };
    for (const auto& c : cases)
    {
        PointList list { { 99, 99 } };   // entries already in the list stay
        c.path.flatten (list, c.steps);
        ASSERT_EQ (list.size(), c.count + 1) << c.name;
        EXPECT_EQ (list[0].x, 99) << c.name;
    }

    PointList line;
    straightLine (4).flatten (line, 4);
    // A line of length 4 at 4 steps gets one sample per unit.
    EXPECT_EQ (xsOf (line), (std::vector<float> { 0, 1, 2, 3, 4 }));

    // The closing segment ends on the first point itself: nothing more is appended.
    PointList closedList;
    BezierPath twoNode = pathThrough ({ { 0, 0 }, { 4, 0 } }, true);
    // This gives two segments of 3 samples each, and the second runs from (4, 0) back to (0, 0).
    twoNode.flatten (closedList, 2);
    EXPECT_EQ (closedList.size(), 6u);
    EXPECT_EQ (closedList.back().x, 0);
}

TEST (BezierPath, SamplingRefusesUnusableStepsAndBoundsTheRest)
{
    const auto line = straightLine (25);
    const auto chain = pathThrough ({ { 0, 0 }, { 5, 5 }, { 10, 0 } });
    struct Case { const char* name; float steps; size_t flatMin, flatMax; };
    // flatMin and flatMax bound the points that flatten gives for the single straight segment, and
    // 0 for both means nothing may come out. A vast count is cut to the per-segment limit, and a
    // tiny positive one gives exactly one point.
    const Case cases[] = {
        { "NaN",       std::nanf (""), 0, 0 },
        { "+infinity", INFINITY, 0, 0 },
        { "-infinity", -INFINITY, 0, 0 },
        { "zero",      0.0f, 0, 0 },
        { "negative",  -4.0f, 0, 0 },
        // A vast count samples at the per-segment limit.
        { "1e30",      1.0e30f, BezierPath::kMaxStepsPerSegment, BezierPath::kMaxStepsPerSegment + 2 },
        { "tiny",      1.0e-30f, 1, 1 },
    };
    for (const auto& c : cases)
    {
        PointList flat, through;
        std::vector<PointList> pieces;
        line.flatten (flat, c.steps);
        line.flattenInPieces (pieces, 1.0f, c.steps);
        // The chain has two spans, hence the bound of 2 x (flatMax + 1) on its points.
        chain.interpolateThroughNodes (through, c.steps);
        EXPECT_GE (flat.size(), c.flatMin) << c.name;
        EXPECT_LE (flat.size(), c.flatMax) << c.name;
        EXPECT_LE (through.size(), 2 * (c.flatMax + 1)) << c.name;
        // When flatten refuses the steps, the pieces and the interpolation must be refused too.
        // Otherwise there are never more pieces than samples.
        if (c.flatMax == 0)
            EXPECT_TRUE (pieces.empty() && through.empty()) << c.name;
        else
            EXPECT_LE (pieces.size(), flat.size()) << c.name;
    }

    // A piece length that would cut at every sample, or never, is refused whatever the steps.
    struct LengthCase { const char* name; float maxLength; };
    // Each bad length is tried with an ordinary step count and with a vast one, so the refusal
    // cannot depend on the steps.
    const LengthCase lengths[] = {
        { "length 0", 0.0f }, { "negative length", -1.0f }, { "NaN length", std::nanf ("") },
        { "+infinite length", INFINITY }, { "-infinite length", -INFINITY },
    };
    for (const auto& c : lengths)
        for (float steps : { 25.0f, 1.0e30f })
        {
            std::vector<PointList> pieces;
            line.flattenInPieces (pieces, c.maxLength, steps);
            EXPECT_TRUE (pieces.empty()) << c.name << ", steps " << steps;
        }

    // Over a whole path the samples stay within the overall limit.
    EXPECT_EQ (BezierPath::boundedSteps (1.0e30f, 1000), (float) (BezierPath::kMaxSamples / 1000));
    EXPECT_EQ (BezierPath::boundedSteps (4.0f, 1000), 4.0f);
}

TEST (BezierPath, FlattenInPieces)
{
    struct Case { const char* name; BezierPath path; float maxLength; float steps; std::vector<std::vector<float>> pieces; };
    // Length 25 at 25 steps samples every whole unit. A piece ends at the first sample past 10.5,
    // so the first piece runs 0..11. The next starts on that same sample and ends at 22, 11 units
    // on. The last 3 units fall short of 10.5 and are dropped, as the whole 5-unit line is in the
    // next case. A single node gives no piece, even though flatten samples it.
    const Case cases[] = {
        { "length 25 cut past 10.5", straightLine (25), 10.5f, 25,
          { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, { 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22 } } },
        { "shorter than the limit gives nothing", straightLine (5), 10.5f, 5, {} },
        { "no segments", pathThrough ({ { 1, 1 } }), 0.5f, 4, {} },
        { "steps 0 refused", straightLine (25), 10.5f, 0, {} },
    };
    for (const auto& c : cases)
    {
        std::vector<PointList> pieces;
        c.path.flattenInPieces (pieces, c.maxLength, c.steps);
        ASSERT_EQ (pieces.size(), c.pieces.size()) << c.name;
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            const auto xs = xsOf (pieces[i]);
            ASSERT_EQ (xs.size(), c.pieces[i].size()) << c.name;
            for (size_t k = 0; k < xs.size(); ++k)
                EXPECT_NEAR (xs[k], c.pieces[i][k], 1e-4) << c.name << " piece " << i;
        }
    }
}

TEST (BezierPath, SplitThinAndLength)
{
    // The line has four straight corner segments of 4 units each, 16 units in all.
    const auto line = pathThrough ({ { 0, 0 }, { 4, 0 }, { 8, 0 }, { 12, 0 }, { 16, 0 } });

    struct SplitCase { const char* name; BezierPath path; float maxLength; std::vector<std::vector<float>> pieces; };
    // Cuts fall on nodes: the first piece ends at 12, the first node whose running length reaches
    // 10, since 8 only reaches 8. The rest, 12..16, is kept although it is under 10. At 15 the cut
    // falls on the last node, and the one-node remainder is dropped.
    const SplitCase splits[] = {
        { "16 units at 10: 0..12 and 12..16", line, 10, { { 0, 4, 8, 12 }, { 12, 16 } } },
        { "a cut on the last node drops the empty rest", line, 15, { { 0, 4, 8, 12, 16 } } },
        { "fewer than two nodes", pathThrough ({ { 0, 0 } }), 1, {} },
        { "no nodes", BezierPath(), 1, {} },
    };
    for (const auto& c : splits)
    {
        // Pieces come back as pointers, and each must be open and marked outer.
        auto pieces = c.path.splitByLength (c.maxLength);
        ASSERT_EQ (pieces.size(), c.pieces.size()) << c.name;
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            std::vector<float> xs;
            for (const auto& n : pieces[i]->nodes)
                xs.push_back (n.point.x);
            EXPECT_EQ (xs, c.pieces[i]) << c.name;
            EXPECT_FALSE (pieces[i]->closed);
            EXPECT_TRUE (pieces[i]->outer);
        }
    }

    struct ThinCase { const char* name; BezierPath path; float spacing; std::vector<float> kept; };
    // A node is kept when its distance from the last kept node is at least the spacing, and the
    // last node always stays. At spacing 5, nodes 2 and 4 lie within 5 of node 0, node 6 is 6
    // away, and node 8 is the end. Spacing 0 keeps nodes that coincide.
    const ThinCase thins[] = {
        { "spacing 5 keeps 0, 6 and the last", pathThrough ({ { 0, 0 }, { 2, 0 }, { 4, 0 }, { 6, 0 }, { 8, 0 } }), 5, { 0, 6, 8 } },
        { "a distance equal to the spacing is kept", pathThrough ({ { 0, 0 }, { 5, 0 }, { 7, 0 }, { 9, 0 } }), 5, { 0, 5, 9 } },
        { "spacing 0 keeps all", pathThrough ({ { 0, 0 }, { 0, 0 }, { 1, 0 } }), 0, { 0, 0, 1 } },
        { "no nodes", BezierPath(), 5, {} },
    };
    for (const auto& c : thins)
    {
        auto path = c.path;
        // outer is cleared first so the check below shows that thinNodes leaves it as it is.
        path.outer = false;
        path.thinNodes (c.spacing);
        std::vector<float> xs;
        for (const auto& n : path.nodes)
            xs.push_back (n.point.x);
        EXPECT_EQ (xs, c.kept) << c.name;
        EXPECT_FALSE (path.outer) << c.name;
    }

    // The straight line is exactly 16 long, so 16 passes and 15.9 does not. Paths without segments
    // have length 0.
    EXPECT_TRUE (line.lengthAtMost (16));
    EXPECT_FALSE (line.lengthAtMost (15.9f));
    EXPECT_TRUE (pathThrough ({ { 3, 3 } }).lengthAtMost (0));
    EXPECT_TRUE (BezierPath().lengthAtMost (0));
    auto closedLine = line;
    closedLine.closed = true;   // no closing segment counted
    EXPECT_TRUE (closedLine.lengthAtMost (16));
}

TEST (BezierPath, MovingTurningAndCentre)
{
    struct Case { const char* name; FloatPoint start; double angle; FloatPoint centre; float scale; FloatPoint expected; };
    // Each point is taken relative to the centre, turned, scaled and moved back. (3, 1) about (1,
    // 1) is the offset (2, 0); a half turn makes it (-2, 0), giving (-1, 1). (4, 6) about (2, 2)
    // at scale 0.5 gives (3, 4).
    const Case cases[] = {
        { "quarter turn, scale 2",     { 1, 0 },  M_PI / 2, { 0, 0 }, 2,   { 0, 2 } },
        { "half turn about (1, 1)",     { 3, 1 },  M_PI,     { 1, 1 }, 1,   { -1, 1 } },
        { "no turn, scale 0.5",        { 4, 6 },  0,        { 2, 2 }, 0.5f, { 3, 4 } },
        { "the centre stays",          { 5, 5 },  1.234,    { 5, 5 }, 3,   { 5, 5 } },
    };
    for (const auto& c : cases)
    {
        BezierPath path;
        path.appendNode ({ c.start, c.start, c.start });
        path.rotateAndScale (c.angle, c.centre, c.scale);
        // The handles start on the point and must land where it lands, so they are transformed in
        // the same way.
        for (auto p : { path.nodes[0].point, path.nodes[0].inHandle, path.nodes[0].outHandle })
        {
            EXPECT_NEAR (p.x, c.expected.x, 1e-5) << c.name;
            EXPECT_NEAR (p.y, c.expected.y, 1e-5) << c.name;
        }
    }

    BezierPath path;
    path.appendNode ({ { 0, 0 }, { -100, 0 }, { 2, 8 } });   // the first in-handle does not count
    path.appendNode ({ { 10, 4 }, { 8, -2 }, { 100, 100 } }); // nor the last out-handle
    // The bounds take the points and the inner handles (2, 8) and (8, -2). That gives x over 0..10
    // and y over -2..8, so the centre is (5, 3).
    const auto centre = path.getBoundsCentre();
    EXPECT_FLOAT_EQ (centre.x, 5);
    EXPECT_FLOAT_EQ (centre.y, 3);
    EXPECT_EQ (BezierPath().getBoundsCentre().x, 0);

    // Every handle moves, including the first in-handle that the bounds ignored, so -100 becomes
    // -99.
    path.translate ({ 1, -1 });
    EXPECT_EQ (path.nodes[1].inHandle.x, 9);
    EXPECT_EQ (path.nodes[1].inHandle.y, -3);
    EXPECT_EQ (path.nodes[0].inHandle.x, -99);
}

TEST (BezierPath, SmoothingHandlesAndPoints)
{
    BezierPath path;
    path.appendNode ({ { 0, 0 }, { 0, 0 }, { 1, 1 } });
    path.appendNode ({ { 4, 0 }, { 3, 3 }, { 5, -3 } });
    path.appendNode ({ { 4, 6 }, { 1, 1 }, { 2, 2 } });

    auto unchanged = path;
    // Amount 0 leaves every handle where it was.
    unchanged.smoothHandles (0);
    EXPECT_EQ (unchanged.nodes[1].inHandle.x, 3);
    EXPECT_EQ (unchanged.nodes[1].outHandle.y, -3);

    // Amount 1: along the direction from the node before to the node after, (4, 6) / sqrt 52;
    // half-distances 2 before and 3 after.
    auto smoothed = path;
    smoothed.smoothHandles (1);
    // Node 1 is at (4, 0), and its neighbours (0, 0) and (4, 6) are 4 and 6 away. The in-handle
    // therefore sits 2 back and the out-handle 3 ahead along the unit direction.
    const double ux = 4 / std::sqrt (52.0), uy = 6 / std::sqrt (52.0);
    EXPECT_NEAR (smoothed.nodes[1].inHandle.x, 4 - ux * 2, 1e-5);
    EXPECT_NEAR (smoothed.nodes[1].inHandle.y, 0 - uy * 2, 1e-5);
    EXPECT_NEAR (smoothed.nodes[1].outHandle.x, 4 + ux * 3, 1e-5);
    EXPECT_NEAR (smoothed.nodes[1].outHandle.y, 0 + uy * 3, 1e-5);
    EXPECT_EQ (smoothed.nodes[0].outHandle.x, 1);   // end nodes keep their handles
    EXPECT_EQ (smoothed.nodes[2].inHandle.x, 1);

    // Neighbours that coincide give no direction: the handles go to the node, no NaN.
    auto folded = pathThrough ({ { 0, 0 }, { 3, 4 }, { 0, 0 } });
    folded.nodes[1].inHandle = { 9, 9 };
    // Amount 0.5 moves each handle halfway to its target, which here is the node (3, 4). The
    // in-handle's 9 becomes 6, and the out-handle, already on the node, keeps y = 4.
    folded.smoothHandles (0.5f);
    EXPECT_FLOAT_EQ (folded.nodes[1].inHandle.x, 6);
    EXPECT_FLOAT_EQ (folded.nodes[1].outHandle.y, 4);

    // smoothPoints walks front to back, each node seeing its moved left neighbour.
    auto points = pathThrough ({ { 0, 0 }, { 4, 4 }, { 8, 0 }, { 12, 4 } });
    // Amount 1 moves each inner node to the mean of its neighbours. Node 1 takes (0 + 0) / 2 = 0,
    // and node 2 then uses that new 0. The end nodes do not move.
    points.smoothPoints (1);
    EXPECT_FLOAT_EQ (points.nodes[1].point.y, 0);
    EXPECT_FLOAT_EQ (points.nodes[2].point.y, 2);   // (0 + 4) / 2 with the moved neighbour
    EXPECT_FLOAT_EQ (points.nodes[3].point.y, 4);
    auto pair = pathThrough ({ { 0, 0 }, { 4, 4 } });
    // With two nodes both are ends, so nothing moves.
    pair.smoothPoints (1);
    EXPECT_EQ (pair.nodes[1].point.y, 4);
}

TEST (BezierPath, InterpolatingThroughNodes)
{
    const auto path = pathThrough ({ { 0, 0 }, { 10, 5 }, { 20, 0 } });
    PointList list;
    // There are two spans of 5 samples each, so the list holds 10. Sample 4 ends the first span on
    // the middle node, and sample 9 ends on the last node.
    path.interpolateThroughNodes (list, 4);
    ASSERT_EQ (list.size(), 10u);   // 5 per span
    EXPECT_NEAR (list[0].x, 0, 1e-5);
    EXPECT_NEAR (list[4].x, 10, 1e-4);
    EXPECT_NEAR (list[4].y, 5, 1e-4);
    EXPECT_NEAR (list[9].x, 20, 1e-4);

    // A closed path and a one-node path are both refused, and the list stays empty.
    for (const auto& refused : { pathThrough ({ { 0, 0 }, { 1, 1 } }, true), pathThrough ({ { 1, 1 } }) })
    {
        PointList none;
        refused.interpolateThroughNodes (none, 4);
        EXPECT_TRUE (none.empty());
    }
    PointList none;
    // Zero steps also leave the list empty.
    path.interpolateThroughNodes (none, 0);
    EXPECT_TRUE (none.empty());
}
