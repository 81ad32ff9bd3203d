/*
 * Tests the paper-crease code through its free functions and types: helpers that derive a crease's
 * depth and width, prepare a line and its noise record, and measure distances to a segment or a
 * box border; saving and loading a crease record in a property set; splitting rows into bands for
 * threads; and the renderers that write crease heights into a float map or fold flaps over an
 * image. Tests that depend on banding pin the processor count with ScopedCpuCountOverride, so
 * their output stays fixed from run to run.
 */
#include "painting/PaperCreases.h"
#include "foundation/PropertySet.h"
#include "foundation/Utilities.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Starts from a default-built record and overrides only type, depth, width and the wayup flag,
    // so each case states just what it varies.
    SxCreaseData creaseOf (int type, float depth, float width, int wayup = 0)
    {
        SxCreaseData d;
        d.mCreaseType = type;
        d.mDepth = depth;
        d.mWidth = width;
        d.mWayup = wayup;
        return d;
    }

    // The size check runs first, and && stops early, so memcmp only runs when both maps hold width
    // x height floats; because the compare is bitwise, -0 and +0 count as different.
    bool sameMaps (const FloatMap& a, const FloatMap& b)
    {
        return a.width == b.width && a.height == b.height
            && std::memcmp (a.samples, b.samples, sizeof (float) * (size_t) a.width * (size_t) a.height) == 0;
    }

    // A NaN sample makes this false, while -0 compares equal to 0 and counts as zero.
    bool allZero (const FloatMap& m)
    {
        return std::all_of (m.samples, m.samples + (size_t) m.width * (size_t) m.height, [] (float v) { return v == 0.0f; });
    }
}

TEST (PaperCreases, RecordDefaultsAndDerivedValues)
{
    // The derived pair is pinned for an explicit type 0 record with depth 0.5 and width 0.25, and
    // for a default-built record.
    const SxCreaseData defaults;
    const auto type0 = smoothCreaseDepthAndWidth (creaseOf (0, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ (type0.x, 0.0625f);
    EXPECT_FLOAT_EQ (type0.y, 0.15625f);
    const auto type1 = smoothCreaseDepthAndWidth (defaults);
    EXPECT_FLOAT_EQ (type1.x, 0.359375f);
    EXPECT_FLOAT_EQ (type1.y, 0.25f);

    CreaseLine line ({ 10, 10 }, { 10, 40 });
    // The line's two ends share x, and prepare() is expected to move the second end to x 10.01,
    // which leaves the unit direction's y near 1.
    line.prepare();
    EXPECT_FLOAT_EQ (line.mPt2.x, 10.01f);   // a vertical line is nudged
    EXPECT_NEAR (line.uy, 1.0, 1e-4);
    SxCreaseData data;
    // prepareCreaseData fills the record's noise and side fields from the prepared line and the
    // seed, here the record's own default seed.
    prepareCreaseData (data, line, data.mSeed);
    EXPECT_EQ (data.noise.seed, 170.0f);
    EXPECT_EQ (data.sideSign, -1.0f);
    EXPECT_EQ (data.noise.octaveCount, 7);

    // The flap profile is expected to be 0 at both ends of 0..1 and above 0 in the middle.
    EXPECT_FLOAT_EQ (creaseFlapProfile (0), 0);
    EXPECT_FLOAT_EQ (creaseFlapProfile (1), 0);
    EXPECT_GT (creaseFlapProfile (0.5f), 0);

    // Geometry helpers.
    const CreaseLine diagonal ({ 0, 0 }, { 10, 0 });
    // distanceTo measures to the segment, not the infinite line: (5, 3) projects inside it and is
    // 3 away, while (-3, 4) and (13, 4) lie past the ends and are 5 from the nearer end point (a
    // 3-4-5 triangle).
    EXPECT_FLOAT_EQ (diagonal.distanceTo ({ 5, 3 }), 3);
    EXPECT_FLOAT_EQ (diagonal.distanceTo ({ -3, 4 }), 5);
    EXPECT_FLOAT_EQ (diagonal.distanceTo ({ 13, 4 }), 5);
    const FloatRect box { 0, 0, 100, 50 };
    // (30, 10) is 30, 70, 10 and 40 from the left, right, top and bottom edges, so the top edge
    // wins and the point is (30, 0).
    const auto nearest = nearestBorderPoint (box, { 30, 10 });
    EXPECT_EQ (nearest.x, 30);  EXPECT_EQ (nearest.y, 0);
    const CreaseLine across ({ 10, 25 }, { 90, 25 });
    EXPECT_EQ (across.farthestBorderPoint (box, 0).x, 10);    // no step: point 1 at once
    // A negative step, like the zero and NaN steps, is expected to give back a point on the line.
    EXPECT_EQ (across.farthestBorderPoint (box, -1).y, 25);
    EXPECT_EQ (across.farthestBorderPoint (box, std::nanf ("")).x, 10);
    // Steps too fine to move a running sum end, at the sample limit; one too wide samples
    // point 1 only (its nearest border is the left edge).
    const auto fine = across.farthestBorderPoint (box, 1.0e-30f);
    EXPECT_EQ (fine.y, 0);
    EXPECT_NEAR (fine.x, 25, 0.01);
    EXPECT_EQ (across.farthestBorderPoint (box, INFINITY).x, 0);
    CreaseLine extended ({ 40, 25 }, { 60, 25 });
    // extendAcross stretches the segment along its direction until both ends reach the box, so
    // 40..60 becomes 0..100.
    extended.extendAcross (box);
    EXPECT_FLOAT_EQ (extended.mPt1.x, 0);
    EXPECT_FLOAT_EQ (extended.mPt2.x, 100);
}

TEST (PaperCreases, StoredForm)
{
    // Every saved field is moved off its default, and the record it loads into starts from other
    // values, so each check proves the value came from the set.
    SxCreaseData original = creaseOf (9, 0.7f, 12, 1);
    original.mFrequency = 33;
    original.mSeed = 8;
    original.mUneven = 0.4f;
    original.mBumps = 0.1f;
    SxPropertySet set;
    original.saveToPropertySet (set, "crease");
    SxCreaseData loaded = creaseOf (1, 0, 0);
    loaded.loadFromPropertySet (set, "crease");
    EXPECT_EQ (loaded.mCreaseType, 9);
    EXPECT_FLOAT_EQ (loaded.mDepth, 0.7f);
    EXPECT_FLOAT_EQ (loaded.mWidth, 12);
    EXPECT_EQ (loaded.mWayup, 1);
    EXPECT_FLOAT_EQ (loaded.mFrequency, 33);
    EXPECT_EQ (loaded.mSeed, 8);
    EXPECT_FLOAT_EQ (loaded.mUneven, 0.4f);
    EXPECT_FLOAT_EQ (loaded.mBumps, 0.1f);

    // A nested set without "mDepth" loads depth 0, not the default.
    SxPropertySet nested, outer;
    nested.setIntValue ("mCreaseType", 2);
    SxPropertySet::setNestedSet (outer, "crease", nested);
    // The record starts with depth 0.5, as the untouched case below shows, so the depth of 0
    // proves a missing key is read as zero rather than skipped.
    SxCreaseData partial;
    partial.loadFromPropertySet (outer, "crease");
    EXPECT_EQ (partial.mCreaseType, 2);
    EXPECT_EQ (partial.mDepth, 0.0f);
    EXPECT_EQ (partial.mSeed, 0);

    // No nested set: unchanged.
    SxCreaseData untouched;
    untouched.loadFromPropertySet (set, "missing");
    EXPECT_EQ (untouched.mDepth, 0.5f);
}

TEST (PaperCreases, BandsAndThreads)
{
    // Each band is an inclusive pair of first and last row.
    struct Case { int processors, height; std::vector<std::pair<int, int>> bands; };
    // Both 3 and 8 processors split 10 rows into the same four bands, so the band count is not
    // just the processor count; 2 processors halve the rows and 1 keeps them whole.
    const Case cases[] = {
        { 3, 10, { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 4, 9 } } },
        { 8, 10, { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 4, 9 } } },
        { 4, 3,  { { 0, 2 } } },                          // too short to split
        { 2, 10, { { 0, 4 }, { 5, 9 } } },
        { 1, 10, { { 0, 9 } } },
    };
    for (const auto& c : cases)
    {
        // The override lasts for one loop pass, so each case sees only its own processor count.
        const ScopedCpuCountOverride cpus (c.processors);
        EXPECT_EQ (paperCreaseBandRows (c.height), c.bands) << c.processors << " x " << c.height;
    }

    // Every kind of crease, with a mask, on four bands equals one band bit for bit.
    const std::vector<CreaseLine> lines { CreaseLine ({ 5, 5 }, { 70, 50 }), CreaseLine ({ 40, 0 }, { 40, 60 }),
                                          CreaseLine ({ 0, 30 }, { 80, 20 }), CreaseLine ({ 10, 50 }, { 60, 10 }),
                                          CreaseLine ({ 0, 0 }, { 80, 60 }) };
    // Records pair with lines by index: types 0, 1, 2, 9 and 5, with mixed depths, widths and
    // wayup flags.
    const std::vector<SxCreaseData> data { creaseOf (0, 0.5f, 0.25f), creaseOf (1, 0.8f, 0.3f, 1),
                                           creaseOf (2, 0.5f, 9), creaseOf (9, 0.6f, 7, 1), creaseOf (5, 1, 1) };
    // The 20 x 15 mask is smaller than the 80 x 60 maps and holds the bytes i x 13 taken mod 256,
    // so it spans many values.
    SxImageAlphaByte mask (20, 15);
    for (int i = 0; i < 300; ++i)
        mask.data[i] = (uint8_t) (i * 13);

    FloatMap one (80, 60), four (80, 60), secondOne (80, 60), secondFour (80, 60);
    {
        const ScopedCpuCountOverride cpus (1);
        // One run uses one processor and the other uses four; equal main and second maps show that
        // banding changes no sample.
        renderPaperCreases (one, &secondOne, lines, data, &mask);
    }
    {
        const ScopedCpuCountOverride cpus (4);
        renderPaperCreases (four, &secondFour, lines, data, &mask);
    }
    EXPECT_FALSE (allZero (one));
    EXPECT_TRUE (sameMaps (one, four));
    EXPECT_TRUE (sameMaps (secondOne, secondFour));

    // Type 5 leaves the map; a second map of another size is refused; unequal lists use
    // the shorter.
    FloatMap map (80, 60), small (10, 10);
    // A lone type 5 crease is expected to leave every sample 0.
    renderPaperCreases (map, nullptr, { lines[0] }, { creaseOf (5, 1, 1) }, nullptr);
    EXPECT_TRUE (allZero (map));
    // The 10 x 10 second map does not match the 80 x 60 main map, so the call writes nothing, not
    // even to the main map.
    renderPaperCreases (map, &small, lines, data, nullptr);
    EXPECT_TRUE (allZero (map));
    // An empty data list pairs with no line, so nothing is drawn.
    renderPaperCreases (map, nullptr, lines, {}, nullptr);
    EXPECT_TRUE (allZero (map));
    // renderSmoothCrease needs a prepared record, built here from a prepared copy of the line,
    // while the line itself is passed to the renderer as given.
    auto smooth = data[0];
    auto prepared = lines[0];
    prepared.prepare();
    prepareCreaseData (smooth, prepared, smooth.mSeed);
    renderSmoothCrease (lines[0], map, smooth, nullptr);
    EXPECT_FALSE (allZero (map));
}

TEST (PaperCreases, NarrowFoldsAreAHardStepAndBadWidthsDrawNothing)
{
    // A diagonal line: (30, 30) lies on it, (40, 20) on its negative side, (20, 40) on its
    // positive side. Narrower than a pixel, the ramp |across / w| becomes its limit: 0 on
    // the line, 1 off it (and the uneven term's factor is then 1.45).
    const CreaseLine line ({ 10, 10 }, { 50, 50 });
    struct Case { const char* name; int type; float width; float onLine, negative, positive; };
    const float fold = -1.45f * (0.5f * 0.5f + 0.5f) * 7.0f, groove = -1.45f * 0.5f * 7.0f;
    // Widths under a pixel, including 0 and negative ones, act as the hard step; a NaN or huge
    // width draws nothing for any type. A fold marks only the negative side, a groove marks both,
    // and the line itself stays 0.
    const Case cases[] = {
        { "fold 0.5 wide",     2, 0.5f, 0, fold, 0 },
        { "fold 0 wide",       2, 0.0f, 0, fold, 0 },
        { "groove 0.9 wide",   9, 0.9f, 0, groove, groove },
        { "groove -2 wide",    9, -2.0f, 0, groove, groove },
        { "fold NaN wide",     2, std::nanf (""), 0, 0, 0 },
        { "groove huge",       9, 1.0e30f, 0, 0, 0 },
        { "smooth NaN wide",   1, std::nanf (""), 0, 0, 0 },
        { "smooth huge",       0, -1.0e30f, 0, 0, 0 },
    };
    // One processor keeps the whole map in a single band.
    const ScopedCpuCountOverride cpus (1);
    for (const auto& c : cases)
    {
        FloatMap map (60, 60);
        renderPaperCreases (map, nullptr, { line }, { creaseOf (c.type, 0.5f, c.width) }, nullptr);
        // Samples are row-major at y x 60 + x, so these read (30, 30), (40, 20) and (20, 40).
        EXPECT_FLOAT_EQ (map.samples[30 * 60 + 30], c.onLine) << c.name;
        EXPECT_FLOAT_EQ (map.samples[20 * 60 + 40], c.negative) << c.name;
        EXPECT_FLOAT_EQ (map.samples[40 * 60 + 20], c.positive) << c.name;
    }
    // Called directly, the smooth renderer with a NaN width must also leave the map all zero.
    SxCreaseData smooth = creaseOf (1, 0.5f, std::nanf (""));
    FloatMap map (60, 60);
    renderSmoothCrease (line, map, smooth, nullptr);
    EXPECT_TRUE (allZero (map));
}

TEST (PaperCreases, FlapsFoldTheImageOver)
{
    SxImageRgbaBytes image (40, 30), flaps (40, 30);
    testimages::fill (image, 255, 0, 0, 255);
    FloatMap map (40, 30);
    const std::vector<CreaseLine> lines { CreaseLine ({ 25, 0 }, { 25, 29 }) };
    // The type 3 record with no unevenness is the flap; with only one line, the type 2 record has
    // nothing to pair with.
    SxCreaseData flap = creaseOf (3, 0.5f, 1);
    flap.mUneven = 0;
    renderCreaseFlaps (image, flaps, map, lines, { flap, creaseOf (2, 0.5f, 5) }, nullptr, 1.0f);

    // cleared counts image pixels whose first byte became 0, and red counts flap pixels equal to
    // 255, 255, 0, 0.
    int cleared = 0, red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            cleared += testimages::pixelOf (image, x, y)[0] == 0;
            red += testimages::pixelOf (flaps, x, y) == std::vector<uint8_t> { 255, 255, 0, 0 };
        }
    // Some pixels are cleared but not all, so the fold covers only part of the image.
    EXPECT_GT (cleared, 0);
    EXPECT_LT (cleared, 40 * 30);
    EXPECT_GT (red, 0);
    EXPECT_FALSE (allZero (map));

    // The cleared area grows with the flap's width, one pixel column at a time for this
    // upright line, without a jump where the width reaches one pixel; under a pixel no flap
    // is drawn. A reach that is not a number, or a vast one, skips the crease.
    const int reach = [&] { auto d = flap; auto l = lines[0]; return measureCreaseReach (d, l, 40, 30); }();
    // The reach must be over 2 so that even the widest case below gives a scale under 1.
    ASSERT_GT (reach, 2);
    struct ReachCase { const char* name; float reachScale; bool flapDrawn; };
    const ReachCase reaches[] = {
        { "width 0", 0.0f, false }, { "width 0.9", 0.9f / (float) reach, false },
        { "width 0.99", 0.99f / (float) reach, false }, { "width 1.01", 1.01f / (float) reach, true },
        { "width 1.1", 1.1f / (float) reach, true }, { "width 2.5", 2.5f / (float) reach, true },
        { "NaN reach", std::nanf (""), false }, { "vast reach", 1.0e30f, false },
    };
    // Cases run by rising width, so previous holds the count of the last finite case, and the
    // counts must not shrink.
    int previous = 0;
    for (const auto& c : reaches)
    {
        SxImageRgbaBytes folded (40, 30), flapsDrawn (40, 30);
        testimages::fill (folded, 255, 0, 0, 255);
        FloatMap flat (40, 30);
        renderCreaseFlaps (folded, flapsDrawn, flat, lines, { flap }, nullptr, c.reachScale);
        int gone = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                gone += testimages::pixelOf (folded, x, y)[0] == 0;
        // Heights and flap pixels appear only in the cases expected to draw a flap.
        EXPECT_EQ (! allZero (flat), c.flapDrawn) << c.name;
        EXPECT_EQ (*std::max_element (flapsDrawn.getPixels(), flapsDrawn.getPixels() + flapsDrawn.getByteCount()) != 0,
                   c.flapDrawn) << c.name;
        // NaN and scales over 1 must leave the image as it was; the other cases go on to the
        // growth checks.
        if (std::isnan (c.reachScale) || c.reachScale > 1.0f)
        {
            EXPECT_EQ (gone, 0) << c.name;
            continue;
        }
        // At most one more column for each whole pixel of width.
        EXPECT_GE (gone, std::max (previous, 1)) << c.name;
        // Each step may add at most two 30-pixel columns.
        EXPECT_LE (gone - previous, 2 * 30) << c.name;
        previous = gone;
    }
    EXPECT_LE (previous, cleared) << "a flap narrower than the whole reach clears less than it";

    // Images of other sizes are refused.
    SxImageRgbaBytes other (10, 10), untouched (40, 30);
    testimages::fill (untouched, 255, 1, 2, 3);
    const auto before = testimages::bytesOf (untouched);
    // The 10 x 10 flap image does not match, so the 40 x 30 image keeps its bytes.
    renderCreaseFlaps (untouched, other, map, lines, { flap }, nullptr, 1.0f);
    EXPECT_EQ (testimages::bytesOf (untouched), before);
}
