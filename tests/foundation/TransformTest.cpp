/*
 * Checks a rotated-rectangle transform against numbers worked out by hand: corner positions at
 * several orientations, mapping to and from the unit square compared with a plain rotation written
 * here, whole-pixel corner bounds including clamping of absurd positions, nine-sample coverage and
 * hit testing, resizing from a corner handle, rescaling, a four-corner quad transform, and saving
 * and loading placements and segments in property sets. Most cases start from makeBox. makeBox
 * calls updateCorners straight after construction because getCorner returns stored corners, and
 * only updateCorners refreshes them, as the rescale test shows.
 */
#include "foundation/PropertySet.h"
#include "foundation/Transform.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    constexpr float kTolerance = 1.0e-4f;

    // what labels the failure message.
    void expectPoint (const FloatPoint& p, float x, float y, const char* what)
    {
        EXPECT_NEAR (p.x, x, kTolerance) << what;
        EXPECT_NEAR (p.y, y, kTolerance) << what;
    }

    /** Centre (100, 50), 40 wide, 20 high, unrotated: corners (80, 40) to (120, 60). */
    SxTransform makeBox (double orientation = 0.0)
    {
        SxTransform t ({ 100.0f, 50.0f }, orientation, { 40.0f, 20.0f });
        t.updateCorners();
        return t;
    }

    /** The mapping written the obvious way for a rotated rectangle: the offset from the
        centre turned back by the orientation, divided by the size. */
    FloatPoint referenceLocal (const SxTransform& t, float x, float y)
    {
        // The same rotation as in the drawing test, read from the transform's own fields, with
        // scale as the size.
        const double dx = x - t.centre.x, dy = y - t.centre.y;
        const double c = std::cos (t.orientation), s = std::sin (t.orientation);
        // The x axis turns into (cos o, -sin o) and the y axis into (sin o, cos o).
        const double along = dx * c - dy * s, across = dx * s + dy * c;
        return { (float) (along / t.scale.x + 0.5), (float) (across / t.scale.y + 0.5) };
    }
}

TEST (Transform, CornersOfDefaultAndRotatedRectangles)
{
    // At orientation 0, corner index bit 1 selects the right side and bit 0 the bottom; the
    // defaults put the corners at ±50, a 100 x 100 square around the origin.
    SxTransform def;
    def.updateCorners();
    expectPoint (def.getCorner (0), -50, -50, "default 0");
    expectPoint (def.getCorner (1), -50, 50, "default 1");
    expectPoint (def.getCorner (2), 50, -50, "default 2");
    expectPoint (def.getCorner (3), 50, 50, "default 3");

    struct Case { double orientation; FloatPoint c[4]; };
    const double pi = 3.14159265358979323846;
    // At pi/2, corner 0 gets width offset -20 along (0, -1) and height offset -10 along (1, 0),
    // giving (90, 70); at pi each corner lands where its opposite was.
    const Case cases[] = {
        { 0.0,      { { 80, 40 }, { 80, 60 }, { 120, 40 }, { 120, 60 } } },
        // A quarter turn counter-clockwise: the top-left corner swings down to the left.
        { pi / 2,   { { 90, 70 }, { 110, 70 }, { 90, 30 }, { 110, 30 } } },
        { pi,       { { 120, 60 }, { 120, 40 }, { 80, 60 }, { 80, 40 } } },
        { -pi / 2,  { { 110, 30 }, { 90, 30 }, { 110, 70 }, { 90, 70 } } },
    };
    for (const auto& c : cases)
    {
        const SxTransform t = makeBox (c.orientation);
        for (int i = 0; i < 4; ++i)
            expectPoint (t.getCorner (i), c.c[i].x, c.c[i].y, "corner");
    }
}

TEST (Transform, MapToLocalAndBackAtSeveralOrientations)
{
    struct Case { float x, y, u, v; };
    // At orientation 0, the corners map to the unit-square corners and the centre to (0.5, 0.5).
    const Case worked[] = { { 80, 40, 0, 0 }, { 120, 60, 1, 1 }, { 100, 50, 0.5f, 0.5f }, { 120, 40, 1, 0 }, { 80, 60, 0, 1 } };
    const SxTransform box = makeBox();
    for (const auto& c : worked)
        expectPoint (box.mapToLocal (c.x, c.y), c.u, c.v, "worked");

    for (double o : { 0.0, 0.3, 1.2, 2.5, -0.7 })
    {
        const SxTransform t = makeBox (o);
        for (int i = 0; i < 4; ++i)
        {
            const FloatPoint uv = t.mapToLocal (t.getCorner (i).x, t.getCorner (i).y);
            // Corner i maps to (bit 1, bit 0) of i, the same bits that order the corners.
            expectPoint (uv, (i & 2) ? 1.0f : 0.0f, (i & 1) ? 1.0f : 0.0f, "corner to unit square");
        }
        // These include points far outside; the mapping is not clamped, since at orientation 0 the
        // point (130, 20) gives u = 30 / 40 + 0.5 = 1.25.
        for (const FloatPoint p : { FloatPoint { 95, 47 }, FloatPoint { 130, 20 }, FloatPoint { 60, 90 } })
        {
            const FloatPoint uv = t.mapToLocal (p.x, p.y);
            const FloatPoint ref = referenceLocal (t, p.x, p.y);
            expectPoint (uv, ref.x, ref.y, "against the rotation");
            // The round trip back is checked to 1e-3, looser than kTolerance, because the
            // coordinates are near 100 in float.
            const FloatPoint back = t.mapFromLocal (uv.x, uv.y);
            EXPECT_NEAR (back.x, p.x, 1.0e-3f);
            EXPECT_NEAR (back.y, p.y, 1.0e-3f);
        }
    }
}

TEST (Transform, CornerBounds)
{
    struct Case { FloatPoint centre; double orientation; FloatPoint size; FloatRect expected; };
    // Unrotated, corners 80..120 give 80..119; at pi/2 the box turns to x 90..110 and y 30..70,
    // giving 90, 30, 109, 69.
    const Case cases[] = {
        { { 100, 50 }, 0.0, { 40, 20 }, { 80, 40, 119, 59 } },
        { { 100, 50 }, 3.14159265358979323846 / 2, { 40, 20 }, { 90, 30, 109, 69 } },
        // Wholly at negative coordinates: right and bottom start at 0 and end at -1.
        { { -100, -100 }, 0.0, { 20, 20 }, { -110, -110, -1, -1 } },
        // Fractional corners are truncated: 10.5 .. 19.5 gives 10 .. 18.
        { { 15, 15 }, 0.0, { 9, 9 }, { 10, 10, 18, 18 } },
        // A stored object placed absurdly far away (a damaged preset): the bounds stop at
        // +-2^28 instead of overflowing an integer, and stay wholly outside any image.
        { { -2.6e33f, 5 }, 0.0, { 40, 20 }, { -268435456, -5, -1, 14 } },
        { { 5, 1e30f }, 0.0, { 1e30f, 20 }, { -268435456.0f, 50000, 268435455.0f, 268435455.0f } },
    };
    for (const auto& c : cases)
    {
        SxTransform t (c.centre, c.orientation, c.size);
        t.updateCorners();
        FloatRect r;
        t.getCornerBounds (r);
        // FloatRect equality is exact, so the bounds must come out as whole numbers.
        EXPECT_EQ (r, c.expected) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    }
}

TEST (Transform, CoverageAndHits)
{
    const SxTransform box = makeBox();
    struct Case { float x, y, plain, antialiased; bool hit; };
    // The plain value asks only whether the point is inside; the antialiased value is the
    // nine-sample fraction; in every case here, hit is true exactly when the antialiased coverage
    // is above zero.
    const Case cases[] = {
        { 100, 50, 1, 1, true },
        { 120, 60, 1, 5.0f / 9.0f, true },      // the corner itself, closed square
        { 121, 50, 0, 1.0f / 9.0f, true },      // only the sample at x - 1.6 is inside
        { 121.5f, 50, 0, 1.0f / 9.0f, true },
        { 125, 50, 0, 0, false },
        { 100, 61.7f, 0, 0, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (box.coverageAt (c.x, c.y, false), c.plain) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ (box.coverageAt (c.x, c.y, true), c.antialiased) << c.x << "," << c.y;
        EXPECT_EQ (box.hitTest ({ c.x, c.y }), c.hit) << c.x << "," << c.y;
    }
}

TEST (Transform, ResizeFromHandle)
{
    struct Case
    {
        int handle; FloatPoint point; bool keepAspect, keepCentre; FloatPoint minimum;
        FloatPoint size, centre;
    };
    // The handle index is a corner index; the opposite corner, 3 - handle, stays put. Dragging
    // handle 3 to (130, 70) from anchor (80, 40) gives 50 x 30 centred at (105, 55); a minimum
    // width of 60 widens the box to 60 and moves the centre to 110.
    const Case cases[] = {
        { 3, { 130, 70 }, false, false, { 0, 0 },  { 50, 30 }, { 105, 55 } },
        { 3, { 130, 70 }, false, false, { 60, 0 }, { 60, 30 }, { 110, 55 } },
        { 3, { 140, 65 }, true,  false, { 0, 0 },  { 60, 30 }, { 110, 55 } },
        { 3, { 130, 70 }, false, true,  { 0, 0 },  { 50, 30 }, { 100, 50 } },
        { 0, { 70, 30 },  false, false, { 0, 0 },  { 50, 30 }, { 95, 45 } },
        { 1, { 70, 70 },  false, false, { 0, 0 },  { 50, 30 }, { 95, 55 } },
        { 2, { 130, 30 }, false, false, { 0, 0 },  { 50, 30 }, { 105, 45 } },
        { 4, { 500, 500 }, false, false, { 0, 0 }, { 40, 20 }, { 100, 50 } },   // no such handle
    };
    for (const auto& c : cases)
    {
        SxTransform t = makeBox();
        // & 3 keeps the index in 0..3 for handle 4; the anchor check below is skipped for it.
        const FloatPoint anchor = t.getCorner (3 - (c.handle & 3));
        t.resizeFromHandle (c.handle, c.point, c.keepAspect, c.keepCentre, c.minimum);
        expectPoint (t.scale, c.size.x, c.size.y, "size");
        expectPoint (t.centre, c.centre.x, c.centre.y, "centre");
        if (c.handle <= 3 && ! c.keepCentre)
        {
            // Corners are refreshed before the anchor is read.
            t.updateCorners();
            expectPoint (t.getCorner (3 - c.handle), anchor.x, anchor.y, "anchor stays");
        }
    }

    // Rotated: the anchor corner still stays where it was.
    SxTransform r = makeBox (0.6);
    const FloatPoint anchor = r.getCorner (0);
    r.resizeFromHandle (3, { 150, 40 }, false, false, { 1, 1 });
    r.updateCorners();
    expectPoint (r.getCorner (0), anchor.x, anchor.y, "rotated anchor");
}

TEST (Transform, RescaleMovesCentreAndSizeWithoutCorners)
{
    SxTransform t = makeBox();
    // Centre and size both double here, following 400 / 200 and 200 / 100.
    t.rescale ({ 400, 200 }, { 200, 100 }, 1);
    expectPoint (t.centre, 200, 100, "centre");
    expectPoint (t.scale, 80, 40, "size");
    expectPoint (t.getCorner (0), 80, 40, "corners kept until updateCorners");
}

TEST (Transform, QuadTransformMatchesTheRectangle)
{
    for (double o : { 0.0, 0.9 })
    {
        const SxTransform t = makeBox (o);
        // Built from the rectangle's corners in the same order, the quad must map points exactly
        // as the rectangle does, to within float rounding.
        SxQuadTransform q (t.getCorner (0), t.getCorner (1), t.getCorner (2), t.getCorner (3));
        expectPoint (q.getCentre(), 100, 50, "centre");
        for (const FloatPoint p : { FloatPoint { 95, 47 }, FloatPoint { 130, 20 }, FloatPoint { 81, 59 } })
        {
            const FloatPoint a = t.mapToLocal (p.x, p.y), b = q.mapToLocal (p.x, p.y);
            EXPECT_FLOAT_EQ (a.x, b.x);
            EXPECT_FLOAT_EQ (a.y, b.y);
        }
    }

    // A trapezoid with parallel top and bottom: its corners land on the unit square's
    // corners, multiplied by the scale factors.
    SxQuadTransform trap ({ 0, 0 }, { -10, 50 }, { 100, 0 }, { 120, 50 });
    trap.scaleFactorX = 2.0f;
    trap.scaleFactorY = 4.0f;
    // updateMapping is called after setting the factors and before any mapping.
    trap.updateMapping();
    const FloatPoint unit[4] = { { 0, 0 }, { 0, 4 }, { 2, 0 }, { 2, 4 } };
    for (int i = 0; i < 4; ++i)
    {
        const FloatPoint c = trap.getCorner (i);
        expectPoint (trap.mapToLocal (c.x, c.y), unit[i].x, unit[i].y, "trapezoid corner");
        expectPoint (trap.mapFromLocal (unit[i].x, unit[i].y), c.x, c.y, "back to the corner");
    }
    EXPECT_TRUE (trap.isInsideCornerBox ({ 50, 30 }));
    EXPECT_TRUE (trap.isInsideCornerBox ({ 100, 50 }));
    // (110, 30) lies within the corners' axis-aligned extent yet is expected outside, so this is
    // not a plain bounding-box test.
    EXPECT_FALSE (trap.isInsideCornerBox ({ 110, 30 }));
}

TEST (Transform, PlacementStoredInTheReferenceFrame)
{
    SxPlacement saved ({ 1000, 500 }, 0.25, { 200, 100 });
    saved.isSelected = true;
    SxPropertySet set;
    // The stored values equal the saved ones times 1000 over the reference size on each axis: 1000
    // * 1000 / 2000 = 500 and 500 * 1000 / 1000 = 500.
    saved.saveToPropertySet (set, "placement", { 2000, 1000 }, 1);

    const SxPropertySet nested = SxPropertySet::getNestedSet (set, "placement");
    const char* keys[] = { "transform.center.x", "transform.center.y", "transform.scale.x", "transform.scale.y" };
    // Orientation is stored without scaling, and isSelected is stored as "1".
    const char* values[] = { "500", "500", "100", "100" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (nested.getValue (keys[i]), values[i]) << keys[i];
    EXPECT_EQ (nested.getValue ("transform.orientation"), "0.25");
    EXPECT_EQ (nested.getValue ("isSelected"), "1");

    SxPlacement loaded;
    // Loading multiplies by the new reference size over 1000: 500 * 500 / 1000 = 250 and 100 * 500
    // / 1000 = 50.
    loaded.loadFromPropertySet (set, "placement", { 1000, 500 }, 1);
    expectPoint (loaded.centre, 500, 250, "centre");
    expectPoint (loaded.scale, 100, 50, "size");
    EXPECT_DOUBLE_EQ (loaded.orientation, 0.25);
    EXPECT_TRUE (loaded.isSelected);
    SxTransform reference (loaded.centre, loaded.orientation, loaded.scale);
    reference.updateCorners();
    // Loading recomputes the corners, so they match a freshly updated transform.
    expectPoint (loaded.getCorner (3), reference.getCorner (3).x, reference.getCorner (3).y, "corners recomputed");
}

TEST (Transform, PlacementRoundTripAndMissingKey)
{
    SxPlacement saved ({ 321.5f, 87.25f }, -1.5, { 64, 48 });
    SxPropertySet set;
    saved.saveToPropertySet (set, "p", { 2000, 500 }, 1);
    SxPlacement loaded;
    // The same reference size on both sides gives back the saved values, with float rounding only.
    loaded.loadFromPropertySet (set, "p", { 2000, 500 }, 1);
    expectPoint (loaded.centre, saved.centre.x, saved.centre.y, "centre");
    expectPoint (loaded.scale, saved.scale.x, saved.scale.y, "size");
    EXPECT_NEAR (loaded.orientation, -1.5, 1.0e-6);

    // A missing key gives zeros throughout.
    SxPlacement missing ({ 5, 5 }, 1.0, { 10, 10 });
    missing.isSelected = true;
    // A missing key resets every field, unlike SxSegment below, which keeps its values.
    missing.loadFromPropertySet (set, "absent", { 640, 480 }, 1);
    expectPoint (missing.centre, 0, 0, "centre");
    expectPoint (missing.scale, 0, 0, "size");
    EXPECT_EQ (missing.orientation, 0.0);
    EXPECT_FALSE (missing.isSelected);
}

TEST (Transform, SegmentStoredForm)
{
    const SxSegment saved ({ 1.5f, -2 }, { 300, 40.25f });
    SxPropertySet set;
    saved.saveToPropertySet (set, "crease");
    const SxPropertySet nested = SxPropertySet::getNestedSet (set, "crease");
    // Segment points are stored as written, with no reference-frame scaling.
    EXPECT_EQ (nested.getValue ("mPt1.x"), "1.5");
    EXPECT_EQ (nested.getValue ("mPt2.y"), "40.25");

    SxSegment loaded;
    loaded.loadFromPropertySet (set, "crease");
    expectPoint (loaded.mPt1, 1.5f, -2, "point 1");
    expectPoint (loaded.mPt2, 300, 40.25f, "point 2");

    // No nested set under the key: unchanged.
    SxSegment untouched ({ 7, 8 }, { 9, 10 });
    untouched.loadFromPropertySet (set, "absent");
    expectPoint (untouched.mPt1, 7, 8, "kept");
    expectPoint (untouched.mPt2, 9, 10, "kept");
}
