// The scene effect as the decorative-object tool's callback: the tool it creates, and
// selection, closing, moving and restacking of its objects through real pointer events
// on a canvas view at zoom 1.
#include "canvas/GenericAppDocument.h"
#include "layers/SxFunStuffPlacementTool.h"
#include "tests/layers/QuillmereTestScene.h"

#include <gtest/gtest.h>

namespace
{
    CanvasPointer at (int x, int y, juce::Point<int> down, bool dragged)
    {
        CanvasPointer p;
        p.position = { x, y };
        p.mouseDownPosition = down;
        p.wasDragged = dragged;
        return p;
    }

    struct SceneWithTool
    {
        SceneWithTool()
        {
            tool = s.scene->createPlacementTool();
            view.setSize (500, 400);
            view.setImage (s.app.getSourceImage());
            view.setZoomAndOffset (1.0f, 0.0f, 0.0f);
            tool->canvas = &view;
            solid = makeSolid (4, 4, 255, 9, 9, 9);
        }

        void click (int x, int y)
        {
            view.pointerDown (at (x, y, { x, y }, false));
            view.pointerUp (at (x, y, { x, y }, false));
        }

        QuillmereTestScene s { 400, 300, 1 };
        GenericAppDocument view;
        SxFunStuffPlacementTool* tool = nullptr;
        std::unique_ptr<SxImageRgbaBytes> solid;
    };
}

TEST (QuillmerePlacementTool, TheEffectCreatesItsToolAndOffersItAsDefault)
{
    SceneWithTool t;
    EXPECT_EQ (t.s.scene->getDefaultTool(), t.tool);
    EXPECT_EQ (t.tool->getName(), "placementTool");
    EXPECT_EQ (t.tool->getBounds(), juce::Rectangle<int> (43, 0, 60, 27));
    EXPECT_FALSE (t.tool->framesAroundAll);
    EXPECT_FALSE (t.tool->bringToFrontOnSelect);
    EXPECT_TRUE (t.tool->hoverFrame);
    EXPECT_TRUE (t.s.scene->getTools().contains (t.tool));

    // Rebuilding the tools forgets the tool before it is destroyed.
    t.s.scene->deleteTools();
    EXPECT_NE (t.s.scene->getDefaultTool(), t.tool);
}

TEST (QuillmerePlacementTool, ClosingMovingAndRestackingThroughTheEffect)
{
    SceneWithTool t;
    auto& items = t.s.scene->getFunItems();
    auto* a = t.s.place (*t.solid, { 100, 100 }, { 160, 80 }, 0.0, 1.0f, "crow");
    auto* b = t.s.place (*t.solid, { 250, 150 }, { 160, 80 }, 0.0, 1.0f, "skull");
    t.s.place (*t.solid, { 300, 250 }, { 60, 40 }, 0.0, 1.0f, "castle");

    t.view.currentTool = t.tool;
    t.tool->setSelected (true);
    EXPECT_TRUE (a->isSelected);

    // Restacking goes through the tool: the selected object to the top and back.
    juce::Label front, back;
    front.setName ("bringtToFrontButton");
    back.setName ("sentToBackButton");
    t.s.scene->controlChanged (&front);
    EXPECT_EQ (items.getLast(), a);
    t.s.scene->controlChanged (&back);
    EXPECT_EQ (items.getFirst(), a);

    // A drag of the body moves the object and asks for one undo snapshot.
    const int snapshots = t.s.app.undoSnapshots;
    t.view.pointerDown (at (100, 100, { 100, 100 }, false));
    t.view.pointerDrag (at (130, 110, { 100, 100 }, true));
    t.view.pointerUp (at (130, 110, { 100, 100 }, true));
    EXPECT_EQ (a->centre.x, 130.0f);
    EXPECT_EQ (a->centre.y, 110.0f);
    EXPECT_EQ (t.s.app.undoSnapshots, snapshots + 1);

    // A click on the close handle (middle of the top edge) deletes the object; the effect
    // selects the first remaining one and the tool no longer holds the deleted one.
    t.click (130, 70);
    ASSERT_EQ (items.size(), 2);
    EXPECT_FALSE (items.contains (a));
    EXPECT_TRUE (items.getFirst()->isSelected);
    EXPECT_EQ (items.getFirst(), b);
    EXPECT_EQ (t.tool->currentItem, nullptr);
    EXPECT_EQ (t.s.app.undoSnapshots, snapshots + 2);

    // Hovering then closing the hovered object leaves nothing dangling.
    t.view.pointerMove (at (250, 150, { 250, 150 }, false));
    EXPECT_EQ (t.tool->hoveredItem, b);
    t.click (250, 110);
    EXPECT_EQ (items.size(), 1);
    t.view.pointerMove (at (250, 150, { 250, 150 }, false));
    EXPECT_EQ (t.tool->hoveredItem, nullptr);
}
