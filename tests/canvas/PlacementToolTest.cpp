// The generic placement tool on a canvas at zoom 1, with a provider holding its items.
#include "canvas/SxPlacementTool.h"
#include "tests/canvas/CanvasTestSupport.h"

using namespace canvastest;

namespace
{
    struct Provider : public SxPlacementItemProvider
    {
        void itemTransformed (SxPlacementTool*, SxPlacement* item, SxPlacement previous, bool) override
        {
            reported.add (item);
            previousCentres.add (previous.centre);
        }
        std::vector<SxPlacement*> getItems (SxPlacementTool*) override
        {
            std::vector<SxPlacement*> list;
            for (auto& p : placements)
                list.push_back (&p);
            return list;
        }
        std::vector<SxPlacement> placements;
        juce::Array<SxPlacement*> reported;
        juce::Array<FloatPoint> previousCentres;
    };

    SxPlacement placed (FloatPoint centre, FloatPoint size)
    {
        SxPlacement p (centre, 0.0, size);
        p.updateCorners();
        return p;
    }
}

TEST (PlacementTool, PressSelectsTheLowestItemAndCornersKeepTheMinimum)
{
    CanvasFixture f;
    f.show (400, 300);
    f.view->setZoomAndOffset (1.0f, 0.0f, 0.0f);
    Provider provider;
    provider.placements = { placed ({ 300, 200 }, { 100, 100 }), placed ({ 150, 150 }, { 100, 100 }),
                            placed ({ 180, 150 }, { 100, 100 }) };
    provider.placements[0].isSelected = true;
    SxPlacementTool tool ("placementTool", {}, {}, {});
    tool.itemProvider = &provider;
    f.app.setActiveTool (&tool);

    // A press that misses the selected item selects the lowest item under the pointer and
    // starts no drag.
    f.view->pointerDown (pointer (0, 170, 150));
    EXPECT_EQ (tool.dragMode, 10);
    EXPECT_FALSE (provider.placements[0].isSelected);
    EXPECT_TRUE (provider.placements[1].isSelected);
    EXPECT_FALSE (provider.placements[2].isSelected);
    f.view->pointerUp (pointer (0, 170, 150));
    EXPECT_TRUE (provider.reported.isEmpty());

    // Corner 3 dragged past the opposite corner: both sides stay 50, corner 0 stays put.
    f.view->pointerDown (pointer (0, 200, 200));
    EXPECT_EQ (tool.dragMode, 3);
    f.view->pointerDrag (pointer (0, 90, 90, 200, 200));
    auto& item = provider.placements[1];
    EXPECT_FLOAT_EQ (item.scale.x, 50.0f);
    EXPECT_FLOAT_EQ (item.scale.y, 50.0f);
    EXPECT_NEAR (item.getCorner (0).x, 100.0f, 1.0e-3f);
    EXPECT_NEAR (item.getCorner (0).y, 100.0f, 1.0e-3f);
    f.view->pointerUp (pointer (0, 90, 90));
    ASSERT_EQ (provider.reported.size(), 1);
    EXPECT_EQ (provider.previousCentres[0].x, 150.0f);

    // The body moves freely, even beyond the image.
    f.view->pointerDown (pointer (0, 125, 125));
    EXPECT_EQ (tool.dragMode, 5);
    f.view->pointerDrag (pointer (0, -100, 125, 125, 125));
    EXPECT_FLOAT_EQ (item.centre.x, -100.0f);
    f.view->pointerUp (pointer (0, -100, 125));
    EXPECT_EQ (provider.reported.size(), 2);
}

TEST (PlacementTool, RotationHandleTurnsAndAPressOnNothingForgetsTheLastMode)
{
    CanvasFixture f;
    f.show (400, 300);
    f.view->setZoomAndOffset (1.0f, 0.0f, 0.0f);
    Provider provider;
    provider.placements = { placed ({ 200, 150 }, { 100, 100 }) };
    provider.placements[0].isSelected = true;
    SxPlacementTool tool ("placementTool", {}, {}, {});
    tool.itemProvider = &provider;
    f.app.setActiveTool (&tool);
    auto& item = provider.placements[0];

    // The handle stands below the centre, half the height plus 25 away; dragged round to
    // the right of the centre it turns the item a quarter turn.
    f.view->pointerDown (pointer (0, 200, 225));
    EXPECT_EQ (tool.dragMode, 4);
    f.view->pointerDrag (pointer (0, 275, 150, 200, 225));
    EXPECT_NEAR (item.orientation, juce::MathConstants<double>::halfPi, 1.0e-4);
    EXPECT_FLOAT_EQ (item.centre.x, 200.0f);
    EXPECT_FLOAT_EQ (item.scale.x, 100.0f);
    f.view->pointerUp (pointer (0, 275, 150));
    ASSERT_EQ (provider.reported.size(), 1);

    // With nothing selected, a press keeps no mode of the last gesture: the drag after it
    // moves nothing and nothing is reported transformed.
    item.isSelected = false;
    const auto before = item.centre;
    f.view->pointerDown (pointer (0, 20, 20));
    EXPECT_EQ (tool.dragMode, 10);
    f.view->pointerDrag (pointer (0, 120, 80, 20, 20));
    f.view->pointerUp (pointer (0, 120, 80));
    EXPECT_FLOAT_EQ (item.centre.x, before.x);
    EXPECT_FLOAT_EQ (item.centre.y, before.y);
    EXPECT_NEAR (item.orientation, juce::MathConstants<double>::halfPi, 1.0e-4);
    EXPECT_EQ (provider.reported.size(), 1);
}
