// The ellipse tool driven headless through the canvas view's pointer entry points.
#include "canvas/SxEllipseTool.h"
#include "tests/canvas/DrawingToolFixture.h"

#include <cmath>

using namespace drawingtest;

namespace
{
    // Stands in for the tool's owner: the tool edits the vector returned by getEllipses in place,
    // and changes counts the reports each test expects.
    struct Owner : public SxEllipseToolCallback
    {
        void ellipsesChanged() override { ++changes; }
        std::vector<EllipseFrame>& getEllipses() override { return ellipses; }

        std::vector<EllipseFrame> ellipses;
        int changes = 0;
    };

    // Builds a frame with its fields set and the cache updated, so the tool reads a ready ellipse.
    EllipseFrame ellipseAt (float x, float y, float rx, float ry, bool selected = false)
    {
        EllipseFrame e;
        e.centre = { x, y };
        e.radii = { rx, ry };
        setEllipseSelected (e, selected);
        e.updateCache();
        return e;
    }

    // Members are built in order, so the tool exists before the canvas makes it current and the
    // canvas goes first on teardown. ellipseSource is set in the constructor body, after all three
    // are built.
    struct EllipseToolTest : public ::testing::Test
    {
        EllipseToolTest() { tool.ellipseSource = &owner; }

        void click (float x, float y)
        {
            canvas.down (at (x, y));
            canvas.up (at (x, y));
        }

        Owner owner;
        SxEllipseTool tool { "ellipseTool", {}, {}, {} };
        ToolCanvas canvas { tool };
    };
}

TEST_F (EllipseToolTest, PressPicksTheNearestHandleAndBreaksTiesTopRightBottomLeftCentre)
{
    // The handles of an ellipse at (100, 80) with radii 10 sit at (100, 70), (110, 80), (100, 90),
    // (90, 80) and the centre. From (105, 75), the top, the right and the centre are all about
    // 7.07 away, and the tie goes to the top. From (130, 80) with radii 60, the nearest handles
    // are 30 away, beyond reach, so a press inside moves the ellipse.
    struct Case { float rx, ry, x, y; int mode; };
    const Case cases[] = {
        { 10, 10, 105,  75, SxEllipseTool::dragTop },     // top, right and centre tie
        { 10, 10, 105,  85, SxEllipseTool::dragRight },   // right, bottom and centre tie
        { 10, 10,  95,  85, SxEllipseTool::dragBottom },  // bottom, left and centre tie
        { 10, 40,  95,  80, SxEllipseTool::dragLeft },    // left and centre tie
        { 10, 10, 108,  80, SxEllipseTool::dragRight },   // nearest
        { 10, 10, 100,  82, SxEllipseTool::dragMove },    // the centre is nearest
        { 60, 60, 130,  80, SxEllipseTool::dragMove },    // inside, no handle within reach
        { 60, 60, 150, 150, SxEllipseTool::dragNothing }, // outside
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        owner.ellipses = { ellipseAt (100, 80, c.rx, c.ry, true) };
        canvas.down (at (c.x, c.y));
        EXPECT_EQ (tool.getDragMode(), c.mode);
        canvas.up (at (c.x, c.y));
    }
}

TEST_F (EllipseToolTest, RightHandleTurnsTheEllipseAndSetsItsRadius)
{
    struct Case { float x, y; bool shift; double angle; float rx, ry; };
    // Rounded through float, since the angle is compared exactly in double.
    const double quarter = (double) (float) juce::MathConstants<double>::halfPi;
    // Each drag starts at the right handle (140, 80). At (100, 95) the pointer is 15 pixels
    // straight below the centre: a quarter turn, with rx left at 40. Thirty pixels to the right
    // gives rx 30. With Shift, ry scales by the distance over the old rx: 25 × 15 / 40 = 9.375 and
    // 25 × 30 / 40 = 18.75.
    const Case cases[] = {
        { 100,  95, false, quarter, 40.0f, 25.0f },   // 15 pixels: turned, not resized
        { 100,  95, true,  quarter, 40.0f, 9.375f },  // Shift: ry x 15 / 40 all the same
        { 130,  80, false, 0.0,     30.0f, 25.0f },
        { 130,  80, true,  0.0,     30.0f, 18.75f },
        { 100,  80, true,  quarter, 40.0f, 1.0f },    // onto the centre: ry stops at 1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y) + (c.shift ? " shift" : ""));
        owner.ellipses = { ellipseAt (100, 80, 40, 25, true) };
        owner.changes = 0;

        canvas.down (at (140, 80));
        ASSERT_EQ (tool.getDragMode(), SxEllipseTool::dragRight);
        auto drag = at (c.x, c.y, true);
        drag.modifiers = c.shift ? juce::ModifierKeys::shiftModifier : 0;
        canvas.drag (drag);
        canvas.up (drag);

        const auto& e = owner.ellipses[0];
        EXPECT_DOUBLE_EQ (e.angle, c.angle);
        EXPECT_FLOAT_EQ (e.radii.x, c.rx);
        EXPECT_FLOAT_EQ (e.radii.y, c.ry);
        EXPECT_FLOAT_EQ (e.centre.x, 100.0f);
        EXPECT_EQ (owner.changes, 1);
    }
}

TEST_F (EllipseToolTest, MovingAndReleasingWithoutAChangeCallsNothing)
{
    owner.ellipses = { ellipseAt (100, 80, 40, 25, true) };

    // A press on the centre and a release on the spot.
    click (102, 81);
    EXPECT_EQ (owner.changes, 0);

    // A drag away and back again.
    canvas.down (at (102, 81));
    canvas.drag (at (150, 120, true));
    // The press was (2, 1) off the centre, and that offset is kept: (150, 120) puts the centre at
    // (148, 119).
    EXPECT_FLOAT_EQ (owner.ellipses[0].centre.x, 148.0f);
    EXPECT_FLOAT_EQ (owner.ellipses[0].centre.y, 119.0f);
    canvas.drag (at (102, 81, true));
    canvas.up (at (102, 81, true));
    // The drag back restores the start, so the release reports nothing, though the ellipse moved
    // in between.
    EXPECT_EQ (owner.changes, 0);

    // A real move is reported once.
    canvas.down (at (102, 81));
    canvas.drag (at (112, 91, true));
    canvas.up (at (112, 91, true));
    EXPECT_EQ (owner.changes, 1);
    // A drag of (10, 10) takes the centre from (100, 80) to (110, 90).
    EXPECT_FLOAT_EQ (owner.ellipses[0].centre.x, 110.0f);
    EXPECT_FLOAT_EQ (owner.ellipses[0].centre.y, 90.0f);
}

TEST_F (EllipseToolTest, PressOnAnEmptyListForgetsThePreviousDragMode)
{
    owner.ellipses = { ellipseAt (100, 80, 40, 25, true) };
    canvas.down (at (100, 80));
    canvas.drag (at (105, 80, true));
    canvas.up (at (105, 80, true));
    ASSERT_EQ (tool.getDragMode(), SxEllipseTool::dragMove);
    ASSERT_EQ (owner.changes, 1);

    // With the list empty, the press must clear the dragMove left by the last gesture.
    owner.ellipses.clear();
    canvas.down (at (105, 80));
    EXPECT_EQ (tool.getDragMode(), SxEllipseTool::dragNothing);

    // An ellipse the owner adds during the gesture is not moved by it.
    owner.ellipses = { ellipseAt (105, 80, 40, 25, true) };
    canvas.drag (at (160, 120, true));
    canvas.up (at (160, 120, true));
    EXPECT_FLOAT_EQ (owner.ellipses[0].centre.x, 105.0f);
    EXPECT_FLOAT_EQ (owner.ellipses[0].centre.y, 80.0f);
    // The count still holds the one report from the first gesture.
    EXPECT_EQ (owner.changes, 1);
}

TEST_F (EllipseToolTest, PressInsideAnotherEllipseOnlyMovesTheSelection)
{
    owner.ellipses = { ellipseAt (50, 50, 20, 20, true), ellipseAt (150, 100, 30, 30) };
    // The point is 18 pixels from the second ellipse's centre, inside its radius of 30, so the
    // selection passes to it instead of a handle being picked.
    canvas.down (at (165, 110));
    EXPECT_EQ (tool.getDragMode(), SxEllipseTool::selectionMoved);
    EXPECT_FALSE (isEllipseSelected (owner.ellipses[0]));
    EXPECT_TRUE (isEllipseSelected (owner.ellipses[1]));

    canvas.drag (at (180, 130, true));
    canvas.up (at (180, 130, true));
    EXPECT_FLOAT_EQ (owner.ellipses[1].centre.x, 150.0f);
    EXPECT_EQ (owner.changes, 0);
}

TEST_F (EllipseToolTest, ClicksOnEmptyCanvasToggleTheOutlines)
{
    owner.ellipses = { ellipseAt (50, 50, 20, 20, true) };
    click (180, 130);
    EXPECT_TRUE (tool.isOverlayHidden());

    juce::Image out (juce::Image::ARGB, 200, 150, true);
    {
        juce::Graphics g (out);
        tool.paintOverlay (g, {});
    }
    EXPECT_TRUE (out.getPixelAt (50, 50).isTransparent());

    click (180, 130);
    EXPECT_FALSE (tool.isOverlayHidden());
    {
        juce::Graphics g (out);
        tool.paintOverlay (g, {});
    }
    EXPECT_EQ (out.getPixelAt (50, 50), juce::Colours::white);   // the centre handle

    // This click hides the outlines again. The gesture that then drags on empty canvas ends with
    // them shown.
    click (180, 130);
    canvas.down (at (180, 130));
    canvas.drag (at (185, 135, true));
    canvas.up (at (185, 135, true));
    EXPECT_FALSE (tool.isOverlayHidden());

    click (180, 130);
    // Deselecting the tool also leaves the outlines shown.
    tool.setSelected (false);
    EXPECT_FALSE (tool.isOverlayHidden());
}

TEST_F (EllipseToolTest, AddingStopsAtFourAndDeletingKeepsTheRest)
{
    for (int i = 0; i < 5; ++i)
    {
        auto e = ellipseAt (20.0f + 30.0f * (float) i, 50, 10, 10);
        tool.addEllipse (e);
        // addEllipse marks the frame it accepts as selected. The fifth, past the limit of four,
        // stays unselected and is not added.
        EXPECT_EQ (isEllipseSelected (e), i < 4);
    }
    ASSERT_EQ (owner.ellipses.size(), 4u);
    EXPECT_EQ (owner.changes, 4);
    // Each addition leaves only the newest selected.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (isEllipseSelected (owner.ellipses[(size_t) i]), i == 3);

    // Removing the selected fourth ellipse selects the first; the others keep their order, so
    // index 2 is still the one at x 80.
    tool.deleteSelectedEllipse (false);
    ASSERT_EQ (owner.ellipses.size(), 3u);
    EXPECT_TRUE (isEllipseSelected (owner.ellipses[0]));
    EXPECT_FLOAT_EQ (owner.ellipses[2].centre.x, 80.0f);

    owner.ellipses.resize (1);
    // With one ellipse left, false keeps it and true removes it. Neither this refusal nor a delete
    // on an empty list is reported, so the count is 4 adds plus 2 deletes.
    tool.deleteSelectedEllipse (false);
    EXPECT_EQ (owner.ellipses.size(), 1u);
    tool.deleteSelectedEllipse (true);
    EXPECT_TRUE (owner.ellipses.empty());
    tool.deleteSelectedEllipse (true);
    EXPECT_EQ (owner.changes, 6);

    // From (1, 2) to (4, 6) is a 3-4-5 triangle.
    EXPECT_FLOAT_EQ (distanceByPowers ({ 1, 2 }, { 4, 6 }), 5.0f);
}
