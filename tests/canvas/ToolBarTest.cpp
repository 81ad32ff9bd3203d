#include "tests/widgets/KitTestHelpers.h"
#include "canvas/SxTool.h"
#include "canvas/SxToolBar.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "tests/support/TestAppComponent.h"
#include "widgets/SxBounds.h"

#include <gtest/gtest.h>

namespace
{
    /** A main component whose only application tool is its pan tool, and a photo whose base
        layer (selected) brings three tools of its own. */
    struct ToolApp : public TestAppComponent
    {
        ToolApp()
        {
            makePanTool();
            applicationTools.add (getPanTool());
            base = openPhoto (8, 8, 8, 8);
            for (auto* name : { "brush", "eraser", "lasso" })
                base->addTool (new SxTool (name, {}, {}, {}));
            getLayerManager()->selectLayer (base, true);
        }
        ~ToolApp() override { applicationTools.clear(); }

        StaticImageLayer* base = nullptr;
    };

    SxTool* tool (Layer* layer, int i) { return layer->getTools()[i]; }
}

TEST (SxToolTabController, PositionsAndTheChosenTool)
{
    ToolApp app;
    SxToolTabController bar (app.getLayerManager());
    bar.setSize (600, 30);
    bar.rebuild (true, true);

    auto* pan = app.getPanTool();
    EXPECT_EQ (pan->getParentComponent(), &bar);
    EXPECT_EQ (pan->getBounds(), juce::Rectangle<int> (0, 3, 24, 24));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (tool (app.base, i)->getX(), 39 * (i + 1));
    EXPECT_EQ (bar.getOptionArea()->getX(), 179);
    EXPECT_TRUE (bar.getOptionArea()->isVisible());
    EXPECT_EQ (getBoundsExpression (*bar.getOptionArea()), "179, 0, left + parent.width, top + 24 + 3");

    // No tool chosen yet: the layer's current tool, made active, its options shown.
    EXPECT_EQ (bar.getChosenTool(), tool (app.base, 0));
    EXPECT_EQ (app.getCurrentTool(), tool (app.base, 0));
    EXPECT_EQ (tool (app.base, 0)->getOptionsPanel()->getParentComponent(), bar.getOptionArea());

    // Choosing the pan tool: an application tool stays chosen across rebuilds while selected.
    app.setActiveTool (pan);
    EXPECT_EQ (bar.getChosenTool(), pan);
    EXPECT_EQ (pan->getOptionsPanel()->getParentComponent(), bar.getOptionArea());
    bar.rebuild (true, false);
    EXPECT_EQ (bar.getChosenTool(), pan);
    EXPECT_FALSE (bar.getOptionArea()->isVisible());

    // A layer tool shows its options without becoming the chosen tool; once it is no longer
    // selected the next rebuild prefers the layer's current tool.
    app.setActiveTool (tool (app.base, 2));
    EXPECT_EQ (bar.getChosenTool(), pan);
    EXPECT_EQ (tool (app.base, 2)->getOptionsPanel()->getParentComponent(), bar.getOptionArea());
    bar.rebuild (true, true);
    EXPECT_EQ (bar.getChosenTool(), tool (app.base, 0));

    // Without layer tools shown only the application's tools come before the divider.
    bar.rebuild (false, true);
    EXPECT_EQ (tool (app.base, 1)->getParentComponent(), nullptr);
    EXPECT_EQ (bar.getOptionArea()->getX(), 62);
}

TEST (SxToolTabController, ChosenToolOfAnotherLayerIsForgotten)
{
    ToolApp app;
    SxToolTabController bar (app.getLayerManager());
    bar.setSize (600, 30);
    bar.rebuild (true, true);
    ASSERT_EQ (bar.getChosenTool(), tool (app.base, 0));

    // The layer's tools go (as with another effect): the pan tool takes over.
    std::vector<std::unique_ptr<SxTool>> removed;   // the test takes them back
    for (int i = app.base->getTools().size(); --i >= 0;)
    {
        removed.emplace_back (tool (app.base, i));
        app.base->removeTool (removed.back().get());
    }
    app.forgetCurrentTool();
    bar.rebuild (true, true);
    EXPECT_EQ (bar.getChosenTool(), app.getPanTool());
    EXPECT_EQ (app.getCurrentTool(), app.getPanTool());
}

TEST (SxToolTabController, DisabledBarIsCoveredAndToolsOutliveIt)
{
    ToolApp app;
    {
        SxToolTabController bar (app.getLayerManager());
        bar.setSize (600, 30);
        bar.rebuild (true, true);
        bar.setVisible (true);
        bar.setEnabled (false);
        ASSERT_NE (bar.getBlockingCover(), nullptr);
        EXPECT_EQ (bar.getBlockingCover()->getBounds(), bar.getLocalBounds());
        EXPECT_EQ (bar.getComponentAt (50, 15), bar.getBlockingCover());
        bar.rebuild (true, true);
        EXPECT_EQ (bar.getComponentAt (50, 15), bar.getBlockingCover());
        bar.setEnabled (true);
        EXPECT_EQ (bar.getBlockingCover(), nullptr);
        EXPECT_EQ (bar.getComponentAt (50, 15), tool (app.base, 0));
    }
    // The bar let go of the tools and panels, which the app and the layer still own.
    EXPECT_EQ (app.getPanTool()->getParentComponent(), nullptr);
    EXPECT_EQ (tool (app.base, 0)->getOptionsPanel()->getParentComponent(), nullptr);
}

TEST (SxToolHoldingComponent, OneOrTwoToolsOverTheDivider)
{
    SxTool first ("first", {}, {}, {}), second ("second", {}, {}, {});
    juce::Component parent;
    parent.setSize (300, 100);
    {
        SxToolHoldingComponent one ("one", "Tool", &first);
        parent.addAndMakeVisible (one);
        EXPECT_EQ (one.getBounds(), juce::Rectangle<int> (0, 0, 300, 50));
        EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (100, 0, 50, 30));
        parent.removeChildComponent (&one);
    }
    EXPECT_EQ (first.getParentComponent(), nullptr);
    {
        SxToolHoldingComponent two ("two", "Tools", &first, &second);
        parent.addAndMakeVisible (two);
        EXPECT_EQ (first.getX(), (int) (251 * 0.385 - 25));
        EXPECT_EQ (second.getX(), (int) (251 * 0.61 - 25));
        parent.removeChildComponent (&two);
    }
}
