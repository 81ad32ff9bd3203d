// The decorative-object tool on a canvas at zoom 1 (view and image pixels coincide),
// driven through the view's pointer entry points, with a callback that records what the
// tool tells it.
#include "layers/FunItem.h"
#include "layers/SxFunStuffPlacementTool.h"
#include "tests/canvas/CanvasTestSupport.h"

#include <cmath>

using namespace canvastest;

namespace
{
    // Stands in for the tool's owner. It holds the object list the tool reads through getFunItems,
    // and it records every report so tests can check which object was transformed, deleted or
    // selected, and in what order.
    struct RecordingCallback : public SxFunStuffPlacementToolCallback
    {
        // Records the item and the centre it had before the change; the other placement fields and
        // the flag are ignored.
        void itemWillTransform (SxFunStuffPlacementTool*, SxFunItem* item, SxPlacement previous, bool) override
        {
            transformed.add (item);
            previousCentres.add (previous.centre);
        }
        juce::OwnedArray<SxFunItem>& getFunItems (SxFunStuffPlacementTool*) override { return items; }
        // removeObject on the OwnedArray also destroys the item, so the pointer kept in deleted
        // dangles afterwards and is only ever compared, never read.
        void deleteFunItem (SxFunStuffPlacementTool*, SxFunItem* item) override
        {
            deleted.add (item);
            items.removeObject (item);
        }
        void funItemSelected (SxFunStuffPlacementTool*, SxFunItem* item) override { selected.add (item); }

        // The list the tool works on. Its order is the stacking order with the last element
        // topmost, as the stacking test checks through getFirst and getLast.
        juce::OwnedArray<SxFunItem> items;
        juce::Array<SxFunItem*> transformed, deleted, selected;
        juce::Array<FloatPoint> previousCentres;
    };

    // Counts itemClicked calls, so a release close to the press can be told apart from a move.
    struct ClickCountingItem : public SxFunItem
    {
        void itemClicked() override { ++clicks; }
        int clicks = 0;
    };

    // Each test builds a fresh fixture. The view is 400 by 300, so points like (380, 280) lie on
    // empty canvas and x = -40 lies outside it.
    struct ToolFixture
    {
        ToolFixture()
        {
            f.show (400, 300);
            f.view->setZoomAndOffset (1.0f, 0.0f, 0.0f);
            // Callback and canvas are set before activation; activate and the pointer calls go
            // through the view, which reaches the tool once it is the app's active tool.
            tool.callback = &cb;
            tool.canvas = f.view;
        }

        // Adds a ClickCountingItem on top of the list. size goes into scale as full width and
        // height: (200, 80) about (200, 150) spans x 100 to 300 and y 110 to 190.
        SxFunItem* add (FloatPoint centre, FloatPoint size, double orientation = 0.0, bool selected = false)
        {
            auto* item = cb.items.add (new ClickCountingItem());
            item->centre = centre;
            item->scale = size;
            item->orientation = orientation;
            item->isSelected = selected;
            // Stores corners that match the geometry just set; the painting test later moves
            // centres without this call, to leave the stored corners stale.
            item->updateCorners();
            return item;
        }

        void activate() { f.app.setActiveTool (&tool); }

        // Remembers the press point so later drag and release events carry it as their press
        // position.
        void press (int x, int y, juce::ModifierKeys mods = {})
        {
            auto p = pointer (0, x, y);
            p.modifiers = mods;
            down = { x, y };
            f.view->pointerDown (p);
        }
        void drag (int x, int y, juce::ModifierKeys mods = {})
        {
            auto p = pointer (0, x, y, down.x, down.y);
            p.modifiers = mods;
            p.wasDragged = true;
            f.view->pointerDrag (p);
        }
        // dragged decides between a click and the end of a drag: the handles and itemClicked react
        // only when it is false.
        void release (int x, int y, bool dragged)
        {
            auto p = pointer (0, x, y, down.x, down.y);
            p.wasDragged = dragged;
            f.view->pointerUp (p);
        }

        CanvasFixture f;
        RecordingCallback cb;
        SxFunStuffPlacementTool tool { "placementTool", {}, {}, {} };
        juce::Point<int> down;
    };

    void expectNear (FloatPoint actual, FloatPoint expected, const char* what)
    {
        EXPECT_NEAR (actual.x, expected.x, 1.0e-3f) << what;
        EXPECT_NEAR (actual.y, expected.y, 1.0e-3f) << what;
    }
}

TEST (FunStuffPlacementTool, HandlePositionsFollowTheOfferedHandlesAndTheRoom)
{
    // k is the handle index given to getHandlePosition: the cases use 0 for close, 1 for lock or
    // edit, 2 for clone and 4 for reset. clone, lock and edit set which optional handles the
    // object offers.
    struct Case { const char* name; FloatPoint size; double turn; bool clone, lock, edit; int k; FloatPoint expected; };
    const double quarter = juce::MathConstants<double>::halfPi;
    // 200 x 80 about (200, 150): top edge (100, 110) to (300, 110). Turned a quarter: top
    // edge (160, 250) to (160, 50), bottom edge (240, 250) to (240, 50).
    const Case cases[] = {
        { "n = 1: close in the middle",            { 200, 80 }, 0.0, false, false, false, 0, { 200, 110 } },
        { "n = 1: reset under the bottom edge",    { 200, 80 }, 0.0, false, false, false, 4, { 200, 190 } },
        { "n = 2 clone: close half before",        { 200, 80 }, 0.0, true,  false, false, 0, { 183, 110 } },
        { "n = 2 clone: clone half after",         { 200, 80 }, 0.0, true,  false, false, 2, { 217, 110 } },
        { "n = 2 lock: close half after",          { 200, 80 }, 0.0, false, true,  false, 0, { 217, 110 } },
        { "n = 2 edit: edit half before",          { 200, 80 }, 0.0, false, false, true,  1, { 183, 110 } },
        { "n = 2 clone, no room: close centred",   { 100, 80 }, 0.0, true,  false, false, 0, { 200, 110 } },
        { "n = 3: close centred",                  { 200, 80 }, 0.0, true,  true,  false, 0, { 200, 110 } },
        { "n = 3: lock a spacing before",          { 200, 80 }, 0.0, true,  true,  false, 1, { 166, 110 } },
        { "n = 3: clone a spacing after",          { 200, 80 }, 0.0, true,  false, true,  2, { 234, 110 } },
        { "n = 3 turned: lock along the edge",     { 200, 80 }, quarter, true, true, false, 1, { 160, 184 } },
        { "n = 3 turned: clone along the edge",    { 200, 80 }, quarter, true, true, false, 2, { 160, 116 } },
        { "turned: reset on the bottom edge",      { 200, 80 }, quarter, false, false, false, 4, { 240, 150 } },
        { "n = 2 turned clone: close half before", { 200, 80 }, quarter, true, false, false, 0, { 160, 167 } },
    };
    for (const auto& c : cases)
    {
        ToolFixture t;
        auto* item = t.add ({ 200, 150 }, c.size, c.turn);
        item->canDuplicate = c.clone;
        item->canLock = c.lock;
        item->canShowPanel = c.edit;
        // 34 is the handle spacing. With two handles they sit 17 either side of the top edge's
        // middle (183 and 217), and with three at 166, 200 and 234. On the turned object the same
        // offsets run along x = 160 from y = 250 toward 50, giving 184 and 116.
        expectNear (t.tool.getHandlePosition (item, 34.0f, c.k), c.expected, c.name);
    }

    ToolFixture t;
    // With the default settings a 110-wide object has room for the handles and a 109-wide one does
    // not, which is why the 100-wide clone case above gets a centred close handle.
    EXPECT_TRUE (t.tool.hasRoomForHandles (t.add ({ 200, 150 }, { 110, 20 })));
    EXPECT_FALSE (t.tool.hasRoomForHandles (t.add ({ 200, 150 }, { 109, 20 })));
}

TEST (FunStuffPlacementTool, ActivationSelectsTheFirstObjectAndHoverPrefersUnlocked)
{
    ToolFixture t;
    // lower spans x 100 to 200 and upper spans x 130 to 230, so x = 170 is over both and x = 220
    // is over upper alone.
    auto* lower = t.add ({ 150, 150 }, { 100, 100 });
    auto* upper = t.add ({ 180, 150 }, { 100, 100 });
    upper->isCurrentlyLocked = true;

    // Activation selects the first object in the list and reports it exactly once through
    // funItemSelected; upper is both locked and later in the list.
    t.activate();
    EXPECT_TRUE (lower->isSelected);
    EXPECT_FALSE (upper->isSelected);
    ASSERT_EQ (t.cb.selected.size(), 1);
    EXPECT_EQ (t.cb.selected[0], lower);

    // Over both: the unlocked lower one; over the locked one alone: that one; outside: none.
    t.f.view->pointerMove (pointer (0, 170, 150));
    EXPECT_EQ (t.tool.hoveredItem, lower);
    t.f.view->pointerMove (pointer (0, 220, 150));
    EXPECT_EQ (t.tool.hoveredItem, upper);
    t.f.view->pointerMove (pointer (0, 390, 20));
    EXPECT_EQ (t.tool.hoveredItem, nullptr);

    // An object that leaves the list while hovered is forgotten, not read.
    t.f.view->pointerMove (pointer (0, 220, 150));
    // removeObject destroys upper while it is still the hovered item; the next move must drop the
    // stale pointer rather than hit-test through it.
    t.cb.items.removeObject (upper);
    t.f.view->pointerMove (pointer (0, 390, 20));
    EXPECT_EQ (t.tool.hoveredItem, nullptr);
}

TEST (FunStuffPlacementTool, StackingMovesTheSelectedObjectToEitherEnd)
{
    // One object covers the case where front and back are the same slot; three check that the
    // others keep their order.
    for (int count : { 1, 2, 3 })
    {
        SCOPED_TRACE (count);
        ToolFixture t;
        juce::Array<SxFunItem*> made;
        for (int i = 0; i < count; ++i)
            made.add (t.add ({ 100.0f + 30.0f * (float) i, 100 }, { 60, 60 }));

        t.tool.selectItemAndNotify (made[0]);
        t.tool.bringSelectedToFront();
        EXPECT_EQ (t.cb.items.getLast(), made[0]);
        // For 1, 2 and 3 objects this gives 0, 1 and 2, the last index of the list each time.
        EXPECT_EQ (t.tool.selectedIndex, count == 1 ? 0 : count - 1);
        t.tool.sendSelectedToBack();
        EXPECT_EQ (t.cb.items.getFirst(), made[0]);
        EXPECT_EQ (t.tool.selectedIndex, 0);
        if (count == 3)
        {
            EXPECT_EQ (t.cb.items[1], made[1]);
        }
    }
}

TEST (FunStuffPlacementTool, PressPositionsChooseTheAction)
{
    using Tool = SxFunStuffPlacementTool;
    struct Case { const char* name; FloatPoint centre, size; bool locked; juce::Point<int> at; int action; };
    // (102, 112) is 2 pixels from corner 0 at (100, 110), and (200, 112) is 2 below the lone close
    // handle. For the 30 by 20 object, (44, 47) is about 6.7 from the centre but 11.4 from corner
    // (35, 40), so the move wins. For the 40 by 100 object, (193, 100) is 7 from the close handle
    // at (200, 100) and 13 from corner (180, 100).
    const Case cases[] = {
        { "corner 0",                         { 200, 150 }, { 200, 80 }, false, { 102, 112 }, Tool::actionTransform },
        { "close handle",                     { 200, 150 }, { 200, 80 }, false, { 200, 112 }, Tool::actionClose },
        { "body",                             { 200, 150 }, { 200, 80 }, false, { 200, 150 }, Tool::actionMove },
        { "empty canvas",                     { 200, 150 }, { 200, 80 }, false, { 380, 280 }, Tool::actionNone },
        { "locked body",                      { 200, 150 }, { 200, 80 }, true,  { 200, 150 }, Tool::actionNone },
        { "locked corner",                    { 200, 150 }, { 200, 80 }, true,  { 102, 112 }, Tool::actionNone },
        { "locked close handle",              { 200, 150 }, { 200, 80 }, true,  { 200, 112 }, Tool::actionClose },
        { "small object: centre beats corner", { 50, 50 },  { 30, 20 },  false, { 44, 47 },   Tool::actionMove },
        { "close handle nearer than corner",  { 200, 150 }, { 40, 100 }, false, { 193, 100 }, Tool::actionClose },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ToolFixture t;
        // Objects start selected, so the press goes straight to the handle and body hit tests
        // instead of first selecting.
        auto* item = t.add (c.centre, c.size, 0.0, true);
        item->isCurrentlyLocked = c.locked;
        t.activate();
        t.press (c.at.x, c.at.y);
        EXPECT_EQ (t.tool.action, c.action);
        if (c.action == Tool::actionTransform)
        {
            EXPECT_EQ (t.tool.transformDragMode, 0);
        }
        t.release (c.at.x, c.at.y, true);
    }

    // A press on empty canvas deselects and reports null.
    ToolFixture t;
    auto* item = t.add ({ 200, 150 }, { 200, 80 }, 0.0, true);
    t.activate();
    t.press (380, 280);
    t.release (380, 280, false);
    EXPECT_FALSE (item->isSelected);
    // The callback's last report is nullptr, so the owner learns that nothing is selected.
    EXPECT_EQ (t.cb.selected.getLast(), nullptr);
    // A press on an unselected object selects it without starting a drag.
    t.press (200, 150);
    EXPECT_TRUE (item->isSelected);
    EXPECT_EQ (t.tool.action, SxFunStuffPlacementTool::actionNone);
}

TEST (FunStuffPlacementTool, MovingKeepsTheCentreInsideAndReportsThePressPlacement)
{
    ToolFixture t;
    auto* item = t.add ({ 200, 150 }, { 100, 60 }, 0.0, true);
    t.activate();
    // The press is 10 right of and 10 below the centre. The drag's offset of (50, 10) moves the
    // centre from (200, 150) to (250, 160).
    t.press (210, 160);
    t.drag (260, 170);
    expectNear (item->centre, { 250, 160 }, "moved");
    // An offset of -250 would put the centre at x = -50, outside the canvas; the test expects that
    // step to leave the centre where it was instead of clamping it to the edge.
    t.drag (-40, 170);
    expectNear (item->centre, { 250, 160 }, "kept inside");
    t.release (-40, 170, true);
    // A whole drag yields one transform report, made with the placement the object had at the
    // press, not at each step.
    ASSERT_EQ (t.cb.transformed.size(), 1);
    EXPECT_EQ (t.cb.transformed[0], item);
    expectNear (t.cb.previousCentres[0], { 200, 150 }, "press placement");

    // A release within 10 image pixels of the start is a click on the object.
    t.press (250, 160);
    t.release (250, 160, false);
    EXPECT_EQ (static_cast<ClickCountingItem*> (item)->clicks, 1);
    EXPECT_EQ (t.cb.transformed.size(), 1);
}

TEST (FunStuffPlacementTool, HandlesActOnlyOnAClickRelease)
{
    ToolFixture t;
    auto* item = t.add ({ 200, 150 }, { 200, 80 }, 0.0, true);
    // With the clone handle offered, the top edge carries two handles: close at (183, 110) and
    // clone at (217, 110).
    item->canDuplicate = true;

    t.activate();
    t.press (183, 110);             // close, then dragged away
    t.drag (150, 60);
    // Released as a drag, the close handle does nothing and the object stays in the list.
    t.release (150, 60, true);
    EXPECT_TRUE (t.cb.deleted.isEmpty());
    EXPECT_EQ (t.cb.items.size(), 1);

    t.press (217, 110);             // clone handle, clicked
    t.release (217, 110, false);
    ASSERT_EQ (t.cb.items.size(), 2);
    auto* copy = t.cb.items.getLast();
    // The copy lands 30 right of and 30 below the original's centre at (200, 150).
    expectNear (copy->centre, { 230, 180 }, "duplicate offset");
    EXPECT_TRUE (copy->isSelected);
    EXPECT_FALSE (item->isSelected);
    EXPECT_EQ (t.cb.selected.getLast(), copy);
    EXPECT_EQ (t.cb.transformed.getLast(), copy);
    EXPECT_EQ (t.tool.currentItem, item);

    // The copy's top edge is at y = 140, and the test expects its close handle half a spacing
    // before the middle, at x = 230 - 17 = 213.
    t.press (213, 140);             // the copy's close handle, clicked
    t.release (213, 140, false);
    EXPECT_EQ (t.cb.deleted.getLast(), copy);
    EXPECT_EQ (t.tool.currentItem, nullptr);   // forgotten once it left the list
}

TEST (FunStuffPlacementTool, FreeTransformTurnsAndScalesShiftOnlyScales)
{
    for (bool shift : { false, true })
    {
        SCOPED_TRACE (shift ? "shift" : "plain");
        ToolFixture t;
        auto* item = t.add ({ 200, 150 }, { 200, 80 }, 0.0, true);
        t.activate();
        const auto mods = shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        t.press (300, 190, mods);                 // corner 3
        ASSERT_EQ (t.tool.action, SxFunStuffPlacementTool::actionTransform);
        t.drag (250, 250, mods);
        // Scale follows the pointer's distance from the centre: from (100, 40) at the press to
        // (50, 100) now, about 111.8 / 107.7 or roughly 1.038 on both axes, so the aspect ratio is
        // kept.
        const float ratio = std::hypot (50.0f, 100.0f) / std::hypot (100.0f, 40.0f);
        EXPECT_NEAR (item->scale.x, 200.0f * ratio, 0.01f);
        EXPECT_NEAR (item->scale.y, 80.0f * ratio, 0.01f);
        // Without shift the orientation changes by the difference of the two atan2 values; with
        // shift it stays 0.
        const double turned = std::atan2 (50.0, 100.0) - std::atan2 (100.0, 40.0);
        EXPECT_NEAR (item->orientation, shift ? 0.0 : turned, 1.0e-5);

        // The pointer on the centre leaves the size as it was instead of zero.
        const FloatPoint before = item->scale;
        // At the centre the distance is zero. The test expects the size to be kept rather than set
        // to zero, and the return to (250, 250) to give the same size as before.
        t.drag (200, 150, mods);
        t.drag (250, 250, mods);
        EXPECT_TRUE (std::isfinite (item->scale.x));
        expectNear (item->scale, before, "no step through the centre");
        t.release (250, 250, true);
        EXPECT_EQ (t.cb.transformed.size(), 1);
    }
}

TEST (FunStuffPlacementTool, PaintingComputesCornersOfItsOwnAndLeavesTheObjectsAlone)
{
    // A preview render may be computing an object's corners on its thread while the
    // overlay is painted: painting and the handle helpers never write them, and follow
    // the object's centre, turn and size rather than corners not yet recomputed.
    ToolFixture t;
    // Frames are drawn around every object, not only the selected one, so painting also touches
    // other.
    t.tool.framesAroundAll = true;
    auto* other = t.add ({ 100, 100 }, { 60, 60 });
    auto* item = t.add ({ 200, 150 }, { 200, 80 }, 0.0, true);
    t.activate();
    // The centres move without updateCorners, so each object's stored corners now trail its centre
    // by 20 pixels.
    item->centre = { 220, 150 };
    other->centre = { 120, 100 };
    FloatPoint before[2][4];
    for (int k = 0; k < 4; ++k)
    {
        before[0][k] = other->getCorner (k);
        before[1][k] = item->getCorner (k);
    }

    juce::Image image (juce::Image::ARGB, 400, 300, true);
    juce::Graphics g (image);
    t.tool.paintOverlay (g, {});
    // The close handle follows the new centre: 20 right of the old top-edge middle at (200, 110).
    expectNear (t.tool.getHandlePosition (item, 34.0f, 0), { 220, 110 }, "close on the moved top edge");
    EXPECT_TRUE (t.tool.hasRoomForHandles (item));

    for (int k = 0; k < 4; ++k)
    {
        expectNear (other->getCorner (k), before[0][k], "unselected object's corner");
        expectNear (item->getCorner (k), before[1][k], "selected object's corner");
    }
}
