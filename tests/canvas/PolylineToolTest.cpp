// The polyline tool driven headless through the canvas view's pointer entry points.
#include "canvas/SxPointListLineTool.h"
#include "tests/canvas/DrawingToolFixture.h"

using namespace drawingtest;

namespace
{
    // Records each callback in the order it arrives, with the tag the tool passes along; the tests
    // expect that tag to be the 7 given to the tool's constructor.
    struct Results : public SxPointListLineToolCallback
    {
        void pointClicked (const FloatPoint& p, uint8_t tag) override          { clicks.push_back ({ p, tag }); }
        void pointListFinished (const PointList& list, uint8_t tag) override   { lines.push_back ({ list, tag }); }

        std::vector<std::pair<FloatPoint, uint8_t>> clicks;
        std::vector<std::pair<PointList, uint8_t>> lines;
    };

    struct PolylineTest : public ::testing::Test
    {
        PolylineTest() { tool.callback = &results; }

        // The last constructor argument, 7, is the tag that comes back with every click and
        // finished line. Members are built in declaration order, so the tool and results exist
        // before the canvas is built around the tool.
        SxPointListLineTool tool { "lineTool", {}, {}, {}, 7 };
        Results results;
        ToolCanvas canvas { tool };
    };

    void expectPoint (FloatPoint actual, float x, float y)
    {
        EXPECT_FLOAT_EQ (actual.x, x);
        EXPECT_FLOAT_EQ (actual.y, y);
    }
}

TEST_F (PolylineTest, StraightDragKeepsOnePointPerPixelAndReportsTenPixelSpacing)
{
    canvas.down (at (10, 20));
    canvas.drag (at (35, 20, true));

    // Before the release: the press point and then one point per image pixel.
    ASSERT_EQ (tool.getPoints().size(), 26u);
    // At zoom 1 a drag from x 10 to 35 adds one point per whole pixel: 35 - 10 = 25 points after
    // the press point, 26 in all.
    for (size_t i = 0; i < tool.getPoints().size(); ++i)
        expectPoint (tool.getPoints()[i], 10.0f + (float) i, 20.0f);
    EXPECT_TRUE (tool.isDrawing());
    // The expected bounds hold the smallest x and y, then the largest: 10, 20 and 35, 20 for this
    // horizontal line.
    EXPECT_EQ (tool.getStrokeBounds(), (FloatRect { 10, 20, 35, 20 }));

    canvas.up (at (35, 20, true));
    ASSERT_TRUE (results.clicks.empty());
    ASSERT_EQ (results.lines.size(), 1u);
    EXPECT_EQ (results.lines[0].second, 7);

    const PointList& line = results.lines[0].first;
    // Thinning to 10-pixel spacing from the first point keeps 10, 20 and 30. The release point 35
    // stays as the end even though it lies only 5 past 30.
    const float expected[] = { 10, 20, 30, 35 };
    ASSERT_EQ (line.size(), 4u);
    for (size_t i = 0; i < line.size(); ++i)
        expectPoint (line[i], expected[i], 20.0f);

    // The release thinned the tool's own list in place.
    ASSERT_EQ (tool.getPoints().size(), 4u);
    expectPoint (tool.getPoints().back(), 35.0f, 20.0f);
    EXPECT_FALSE (tool.isDrawing());
}

TEST_F (PolylineTest, SubPixelStepsAccumulateIntoWholePixels)
{
    // At zoom 4 a view pixel is a quarter of an image pixel.
    canvas.view->setZoomAndOffset (4.0f, 0.0f, 0.0f);
    canvas.down (at (40, 40));
    canvas.drag (at (43, 40, true));
    // View x 43 is image x 10.75 at zoom 4, less than a pixel from the last point (10, 10), so
    // nothing is appended yet.
    EXPECT_EQ (tool.getPoints().size(), 1u);
    expectPoint (tool.getLastPoint(), 10.0f, 10.0f);

    canvas.drag (at (44, 40, true));
    // View x 44 is image x 11, a full pixel from (10, 10), so one point is added.
    ASSERT_EQ (tool.getPoints().size(), 2u);
    expectPoint (tool.getPoints()[1], 11.0f, 10.0f);

    // A diagonal step of 2.5 pixels appends two points along it; its end is not one.
    canvas.drag (at (44 + 6, 40 + 8, true));
    // View (50, 48) is image (12.5, 12), a step of (1.5, 2) and length 2.5 from (11, 10). The unit
    // direction (0.6, 0.8) gives points at distances 1 and 2, and the half pixel left over waits
    // for a later step.
    ASSERT_EQ (tool.getPoints().size(), 4u);
    expectPoint (tool.getPoints()[2], 11.6f, 10.8f);
    expectPoint (tool.getPoints()[3], 12.2f, 11.6f);
    canvas.up (at (50, 48, true));
}

TEST_F (PolylineTest, ClickReportsTheReleasePointWithTheTag)
{
    canvas.view->setZoomAndOffset (2.0f, 10.0f, 20.0f);
    canvas.down (at (50, 60));
    canvas.up (at (50, 60));

    ASSERT_EQ (results.clicks.size(), 1u);
    // With zoom 2 and offset (10, 20), the expected point follows image = (view - offset) / zoom:
    // (50 - 10) / 2 = 20 and (60 - 20) / 2 = 20.
    expectPoint (results.clicks[0].first, 20.0f, 20.0f);
    EXPECT_EQ (results.clicks[0].second, 7);
    EXPECT_TRUE (results.lines.empty());
}

TEST_F (PolylineTest, SecondPointerEndsTheDrawingUntilAllPointersAreUp)
{
    canvas.down (at (10, 10));
    canvas.drag (at (30, 10, true));
    canvas.down (at (100, 100, false, 1));
    EXPECT_TRUE (tool.isTwoPointerGesture());
    canvas.drag (at (60, 10, true));   // two pointers: no drawing
    // All 21 points come from the first drag, x 10 to 30; the move to x 60 during the two-pointer
    // gesture adds none.
    EXPECT_EQ (tool.getPoints().size(), 21u);

    canvas.up (at (100, 100, true, 1));
    canvas.up (at (60, 10, true));
    EXPECT_TRUE (results.lines.empty());
    EXPECT_TRUE (results.clicks.empty());
    EXPECT_FALSE (tool.isTwoPointerGesture());

    // The next one-pointer gesture draws again, from scratch.
    canvas.stroke ({ { 5, 5 }, { 25, 5 } });
    ASSERT_EQ (results.lines.size(), 1u);
    // The new line starts at (5, 5), showing that the points of the abandoned drawing were
    // discarded.
    expectPoint (results.lines[0].first.front(), 5.0f, 5.0f);
}

TEST_F (PolylineTest, RegionRenderModeRendersEveryStepAndDrawsNoOverlay)
{
    tool.useRegionRender = true;
    canvas.down (at (10, 12));
    canvas.drag (at (14, 9, true));
    canvas.drag (at (14, 9, true));

    const std::vector<FloatRect> expected { { 10, 12, 10, 12 }, { 10, 9, 14, 12 }, { 14, 9, 14, 9 } };
    // There is one region per event: the press point alone, then the box from (10, 12) to (14, 9),
    // then a zero-size box for the repeated drag to the same point. So even a step of no length is
    // rendered.
    EXPECT_EQ (canvas.app.regions, expected);

    juce::Image out (juce::Image::ARGB, 60, 60, true);
    juce::Graphics g (out);
    tool.paintOverlay (g, {});
    EXPECT_EQ (tool.getOutlinedCount(), 0);
    EXPECT_TRUE (out.getPixelAt (12, 10).isTransparent());
    canvas.up (at (14, 9, true));
}

TEST_F (PolylineTest, OverlayOutlinesOnlyTheNewPointsAtEachPaint)
{
    canvas.down (at (10, 30));
    canvas.drag (at (50, 30, true));

    juce::Image out (juce::Image::ARGB, 100, 60, true);
    {
        juce::Graphics g (out);
        tool.paintOverlay (g, {});
    }
    // The 41 points from x 10 to 50, one per pixel, are all outlined on the first paint.
    EXPECT_EQ (tool.getOutlinedCount(), 41);
    EXPECT_EQ (out.getPixelAt (30, 30), juce::Colours::white);          // on the line
    EXPECT_TRUE (out.getPixelAt (30, 36).isTransparent());              // beside it
    EXPECT_GT (out.getPixelAt (10, 25).getFloatAlpha(), 0.7f);          // the start marker

    const auto before = tool.getWhiteOutline().getBounds();
    canvas.drag (at (50, 50, true));
    {
        juce::Graphics g (out);
        tool.paintOverlay (g, {});
    }
    // The second drag adds 20 points from y 30 to 50, so the count rises to 61 and the outline
    // reaches about 20 pixels lower.
    EXPECT_EQ (tool.getOutlinedCount(), 61);
    EXPECT_GT (tool.getWhiteOutline().getBounds().getBottom(), before.getBottom() + 15.0f);

    // Without a callback the release still ends the stroke.
    tool.callback = nullptr;
    canvas.up (at (50, 50, true));
    EXPECT_FALSE (tool.isDrawing());
}
