/*
 * Drives LayerController, the layer panel, over the stack of a TestAppComponent in layer mode, and
 * checks that its rows stay in step with that stack. PanelFixture opens a small photo, appends
 * named effects, then builds the panel and calls update, so rows exist only after build. Rows are
 * read through getItems, whose element k stands for stack index k + 1, since index 0 is the base.
 * Tests call the panel's handlers directly with built mouse events, popover choices and button
 * clicks, then read the app's counters for renders, undo snapshots and project resets.
 */
#include "foundation/PixelImage.h"
#include "layers/LayerController.h"
#include "layers/LayerItem.h"
#include "layers/LayerManager.h"
#include "tests/layers/TestEffects.h"
#include "tests/support/TestAppComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxButtons.h"
#include "widgets/SxComboBoxes.h"
#include "widgets/SxLabel.h"

#include <gtest/gtest.h>

namespace
{
    /** Counts the panel's adjust-panel requests. */
    struct RecordingDelegate : public LayerControllerDelegate
    {
        // Each call is counted. layer is the layer whose adjust panel is shown, and the tests
        // expect nullptr while several are selected.
        void showAdjustPanel (Layer* layer) override
        {
            ++adjustCalls;
            lastShown = layer;
        }

        int adjustCalls = 0;
        Layer* lastShown = nullptr;
    };

    /** A layer-mode main component with a photo and a panel over a stack of named
        effects (element 0 of the row vector is stack index 1). */
    struct PanelFixture : public ::testing::Test
    {
        void SetUp() override
        {
            app.layerMode = true;
            // Without a photo the panel builds no rows, as the last test shows.
            app.openPhoto (8, 8, 8, 8);
        }

        void build (std::initializer_list<const char*> names, int limit = -1)
        {
            // The limit is stored on the app before any layer is added; build passes -1 unless a
            // test gives a limit.
            app.layerLimit = limit;
            for (auto* name : names)
                stack().appendLayer (makeEffect (name));
            panel = std::make_unique<LayerController>();
            panel->delegate = &delegate;
            panel->layerManager = &stack();
            // update builds the rows from the stack, so it must follow the appends.
            panel->setSize (300, 600);
            panel->update();
        }

        Layer* makeEffect (const juce::String& name)
        {
            auto* effect = new InvertEffect();
            effect->name = name;
            effect->host = &app;
            effect->layerManager = &stack();
            return effect;
        }

        LayerManager& stack() { return *app.getLayerManager(); }

        juce::String stackNames()
        {
            juce::StringArray names;
            // Starts at 1 to skip the base, which has no row, so the result compares directly with
            // rowNames.
            for (int i = 1; i < stack().getLayerCount(); ++i)
                names.add (stack().getLayer (i)->getDisplayName());
            return names.joinIntoString (",");
        }

        juce::String rowNames()
        {
            juce::StringArray names;
            for (auto* row : panel->getItems())
                names.add (row->layer->getDisplayName());
            return names.joinIntoString (",");
        }

        LayerItem* row (int index) { return panel->getItems()[index]; }

        /** A mouse event on component at a point of its own, pressed at pressedAt. */
        static juce::MouseEvent mouseOn (juce::Component& component, juce::Point<float> at, juce::Point<float> pressedAt)
        {
            const auto now = juce::Time::getCurrentTime();
            // The component serves as both the event and the originating component. The event
            // counts as dragged whenever at differs from pressedAt, and press and event share one
            // time stamp.
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                                     &component, now, pressedAt, now, 1, at != pressedAt);
        }

        void chooseDuplicate (int entry)
        {
            // A fresh box with the duplicate popover's name; the tests below use entry 0 to
            // duplicate and entry 1 to reset the layers.
            SxPopoverComboBox box ("duplicateLayerPopoverBox", 100, 150, false);
            panel->popoverItemChosen (&box, entry);
        }

        TestAppComponent app;
        RecordingDelegate delegate;
        std::unique_ptr<LayerController> panel;
    };
}

TEST_F (PanelFixture, RowsFollowTheStackTopmostFirstOnScreen)
{
    build ({ "A", "B", "C" });
    ASSERT_EQ (panel->getItems().size(), 3);
    EXPECT_EQ (rowNames(), "A,B,C");
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (row (k)->layer, stack().getLayer (k + 1));
        EXPECT_EQ (row (k)->getName(), "Layer" + juce::String (k));
    }
    // Higher stack layers sit higher on screen, and the top row, C, is at y 0.
    EXPECT_LT (row (2)->getY(), row (1)->getY());
    EXPECT_LT (row (1)->getY(), row (0)->getY());
    EXPECT_EQ (row (2)->getY(), 0);
}

TEST_F (PanelFixture, SelectionRulesAndAdjustPanelCalls)
{
    build ({ "A", "B", "C" });

    // The first flag is ctrl, as the comments below use it; both false make a plain click.
    panel->selectItem (row (1), false, false);
    EXPECT_TRUE (row (1)->layer->isSelected());
    EXPECT_EQ (delegate.adjustCalls, 1);
    EXPECT_EQ (delegate.lastShown, row (1)->layer);

    // A plain click on the only selected row changes nothing.
    panel->selectItem (row (1), false, false);
    EXPECT_EQ (delegate.adjustCalls, 1);

    // Ctrl on an unselected row adds it: two selected, no adjust panel.
    panel->selectItem (row (2), true, false);
    EXPECT_TRUE (row (1)->layer->isSelected());
    EXPECT_TRUE (row (2)->layer->isSelected());
    // With two rows selected, a call is still made but with no layer to show.
    EXPECT_EQ (delegate.adjustCalls, 2);
    EXPECT_EQ (delegate.lastShown, nullptr);

    // Ctrl on a selected row takes it out: the other one's panel shows.
    panel->selectItem (row (2), true, false);
    EXPECT_FALSE (row (2)->layer->isSelected());
    EXPECT_EQ (delegate.adjustCalls, 3);
    EXPECT_EQ (delegate.lastShown, row (1)->layer);

    // Ctrl on the last selected row leaves none selected.
    panel->selectItem (row (1), true, false);
    EXPECT_EQ (stack().getSelectedLayer(), nullptr);
    EXPECT_EQ (delegate.lastShown, nullptr);
}

TEST_F (PanelFixture, RemovingSelectsTheRowBelowOrNothing)
{
    build ({ "A", "B", "C", "D" });

    panel->selectItem (row (0), false, false);
    panel->removeItem (row (0));
    EXPECT_EQ (rowNames(), "B,C,D");
    EXPECT_EQ (stackNames(), "B,C,D");
    // Removing the selected bottom row selects B, which took its stack slot.
    EXPECT_TRUE (stack().getLayer (1)->isSelected());

    panel->selectItem (row (2), false, false);
    panel->removeItem (row (2));
    EXPECT_EQ (stackNames(), "B,C");
    // Removing the selected top row, D, selects C, the row below it.
    EXPECT_EQ (stack().getSelectedLayer()->getDisplayName(), "C");

    panel->removeItem (row (1));
    panel->removeItem (row (0));
    EXPECT_EQ (panel->getItems().size(), 0);
    // Only the base remains, and nothing is selected.
    EXPECT_EQ (stack().getLayerCount(), 1);
    EXPECT_EQ (stack().getSelectedLayer(), nullptr);
}

TEST_F (PanelFixture, RowHeightsFollowTheSubLayers)
{
    build ({ "A" });
    EXPECT_EQ (row (0)->getTotalHeight(), 41);
    EXPECT_EQ (row (0)->getSubContainer()->getHeight(), 0);

    auto* layer = row (0)->layer;
    for (auto* name : { "s0", "s1", "s2" })
    {
        auto* sub = new SubLayer();
        sub->name = name;
        sub->parentLayer = layer;
        layer->addSubLayer (sub);
    }
    panel->update();
    ASSERT_EQ (row (0)->getSubItems().size(), 3);
    // Three sub-rows add 26 each, 78 in all.
    EXPECT_EQ (row (0)->getTotalHeight(), 41 + 78);
    EXPECT_EQ (row (0)->getHeight(), 119);
    // Finishing the animations moves the sub-rows to their final places before their order is
    // read; s2 sits above s0.
    row (0)->animator.cancelAllAnimations (true);
    EXPECT_LT (row (0)->getSubItems()[2]->getY(), row (0)->getSubItems()[0]->getY());

    layer->subLayersExpanded = false;
    // Collapsing removes the sub-rows from the total height.
    EXPECT_EQ (row (0)->getTotalHeight(), 41);
}

TEST_F (PanelFixture, SubRowEyesFollowTheParentToo)
{
    build ({ "A" });
    auto* layer = row (0)->layer;
    auto* sub = new SubLayer();
    sub->parentLayer = layer;
    layer->addSubLayer (sub);
    panel->update();
    auto* subRow = row (0)->getSubItems()[0];

    struct EyeCase { bool parentVisible, subVisible; const char* normal; const char* down; };
    // A sub-row's eye shows layer_dim when the sub-layer is visible but its parent is hidden; a
    // hidden sub-layer shows layer_hide whatever the parent does.
    for (auto c : { EyeCase { true, true, "layer_show", "layer_hide" }, EyeCase { true, false, "layer_hide", "layer_show" },
                    EyeCase { false, true, "layer_dim", "layer_hide" }, EyeCase { false, false, "layer_hide", "layer_dim" } })
    {
        layer->setVisible (c.parentVisible);
        sub->setVisible (c.subVisible);
        subRow->update();
        const auto& images = subRow->getVisibilityButton()->getImageSettings();
        EXPECT_TRUE (images.normal == getInterfaceImage (c.normal)) << c.parentVisible << c.subVisible;
        EXPECT_TRUE (images.down == getInterfaceImage (c.down)) << c.parentVisible << c.subVisible;
    }
}

TEST_F (PanelFixture, AnEyeClickHidesRendersOnceAndPushesOneUndoStep)
{
    build ({ "A", "B" });
    const int renders = app.previewRenderRequests, undos = app.undoSnapshots;

    // One click hides the layer, requests one preview render and takes one undo snapshot.
    row (0)->buttonClicked (row (0)->getVisibilityButton());
    EXPECT_FALSE (row (0)->layer->isVisible());
    EXPECT_EQ (app.previewRenderRequests, renders + 1);
    EXPECT_EQ (app.undoSnapshots, undos + 1);
    EXPECT_TRUE (row (0)->getVisibilityButton()->getImageSettings().normal == getInterfaceImage ("layer_hide"));
}

TEST_F (PanelFixture, RenameStoresTheNameWithoutAnUndoStep)
{
    build ({ "A" });
    const int undos = app.undoSnapshots;
    // sendNotificationSync delivers the change before setText returns, so the name can be read
    // right after.
    row (0)->getCenterItem()->getNameLabel()->setText ("Sky", juce::sendNotificationSync);
    EXPECT_EQ (row (0)->layer->name, "Sky");
    EXPECT_EQ (app.undoSnapshots, undos);
}

TEST_F (PanelFixture, DragStepsKeepTheStackEqualToTheRows)
{
    build ({ "A", "B", "C", "D" });

    // The first argument is the target slot: moving A from slot 0 to 2 gives B,C,A,D, and the
    // stack is reordered to match.
    panel->applyDragStep (2, { row (0) }, row (0));
    EXPECT_EQ (rowNames(), "B,C,A,D");
    EXPECT_EQ (stackNames(), "B,C,A,D");

    // row(2) is A again, dragged back to slot 0.
    panel->applyDragStep (0, { row (2) }, row (2));
    EXPECT_EQ (rowNames(), "A,B,C,D");
    EXPECT_EQ (stackNames(), "A,B,C,D");

    panel->applyDragStep (3, { row (0) }, row (0));
    EXPECT_EQ (rowNames(), "B,C,D,A");
    EXPECT_EQ (stackNames(), "B,C,D,A");

    // Its own slot changes nothing.
    panel->applyDragStep (1, { row (1) }, row (1));
    EXPECT_EQ (stackNames(), "B,C,D,A");
}

TEST_F (PanelFixture, RowsRebuiltDuringAHeldDragEndItAndASubRowIsNoHandle)
{
    build ({ "A", "B", "C" });

    // A drag from the top row's grip zone is held while the rows are rebuilt (an undo
    // does that); the release afterwards finds no drag left.
    auto* top = panel->getItems().getLast();
    ASSERT_EQ (top->getY(), 0);
    const juce::Point<float> press { 100.0f, 5.0f };
    // The press at y 5 lies inside the top row at y 0; the drags to y 8 and then y 30 start the
    // drag.
    panel->mouseDown (mouseOn (*top, press, press));
    panel->mouseDrag (mouseOn (*top, { 100.0f, 8.0f }, press));
    panel->mouseDrag (mouseOn (*top, { 100.0f, 30.0f }, press));
    ASSERT_TRUE (panel->isDragging());

    panel->rebuildItems();
    // The drag ends at the rebuild, not at the release.
    EXPECT_FALSE (panel->isDragging());
    EXPECT_FALSE (panel->isInDragMode());
    // The release reaches the panel after the drag is gone and must leave rows and stack as they
    // are.
    panel->mouseUp (mouseOn (*panel, { 100.0f, 30.0f }, press));
    EXPECT_FALSE (panel->isDragging());
    EXPECT_EQ (rowNames(), stackNames());

    // A press on a sub-row held past the hold time and dragged moves nothing.
    auto* layer = panel->getItems().getLast()->layer;
    auto* sub = new SubLayer();
    sub->parentLayer = layer;
    layer->addSubLayer (sub);
    panel->update();
    const auto before = stackNames();
    auto* subRow = panel->getItems().getLast()->getSubItems()[0];
    const juce::Point<float> onSub { 100.0f, 10.0f };
    panel->mouseDown (mouseOn (*subRow, onSub, onSub));
    panel->timerCallback (100);
    // Dragged 80 pixels down after the hold; a sub-row does not start a drag.
    panel->mouseDrag (mouseOn (*subRow, { 100.0f, 90.0f }, onSub));
    EXPECT_FALSE (panel->isDragging());
    panel->mouseUp (mouseOn (*subRow, { 100.0f, 90.0f }, onSub));
    EXPECT_EQ (stackNames(), before);
    EXPECT_EQ (rowNames(), before);
}

TEST_F (PanelFixture, ThreeNonAdjacentSelectedRowsAreGatheredInOrder)
{
    build ({ "R0", "R1", "R2", "R3", "R4" });
    for (int k : { 0, 2, 4 })
        stack().selectLayer (row (k)->layer, false);

    // R0, R2 and R4 are gathered round the grabbed R2, with R0 just below it and R4 just above.
    // That drops R1 under the group and puts R3 over it.
    panel->regroupSelection ({ row (4), row (2), row (0) }, row (2));
    EXPECT_EQ (rowNames(), "R1,R0,R2,R4,R3");
    EXPECT_EQ (stackNames(), "R1,R0,R2,R4,R3");
}

TEST_F (PanelFixture, TheLimitSwitchesAddAndDuplicate)
{
    build ({ "A", "B" }, 3);
    // Two rows under a limit of 3 leave room for one more.
    EXPECT_TRUE (panel->getAddLayerButton()->isEnabled());

    panel->addLayerItem (makeEffect ("C"), -1);
    EXPECT_EQ (panel->getItems().size(), 3);
    // At three rows, both adding and duplicating are switched off.
    EXPECT_FALSE (panel->getAddLayerButton()->isEnabled());
    EXPECT_FALSE (panel->getDuplicateButton()->isEnabled());

    panel->selectItem (row (0), false, false);
    // The remove button deletes the selected row, which frees a slot again.
    panel->controlChanged (panel->getRemoveButton());
    EXPECT_EQ (panel->getItems().size(), 2);
    EXPECT_TRUE (panel->getAddLayerButton()->isEnabled());
    EXPECT_TRUE (panel->getDuplicateButton()->isEnabled());
}

TEST_F (PanelFixture, DuplicatingOneLayerPutsItsCopyDirectlyAboveSelected)
{
    build ({ "A", "X", "B" });
    panel->selectItem (row (1), false, false);
    const int undos = app.undoSnapshots;

    // The copy is named X copy, placed directly above X and selected in its place, with one undo
    // snapshot.
    chooseDuplicate (0);
    EXPECT_EQ (stackNames(), "A,X,X copy,B");
    EXPECT_EQ (rowNames(), "A,X,X copy,B");
    EXPECT_TRUE (stack().getLayer (3)->isSelected());
    EXPECT_FALSE (stack().getLayer (2)->isSelected());
    EXPECT_EQ (app.undoSnapshots, undos + 1);
}

TEST_F (PanelFixture, DuplicatingSeveralStopsAtTheLimit)
{
    build ({ "A", "B" }, 3);
    stack().selectLayer (row (0)->layer, false);
    stack().selectLayer (row (1)->layer, false);

    // Only one copy fits under the limit of 3 rows; the stack counts 4 with the base.
    chooseDuplicate (0);
    EXPECT_EQ (panel->getItems().size(), 3);
    EXPECT_EQ (stack().getLayerCount(), 4);
    EXPECT_FALSE (panel->getAddLayerButton()->isEnabled());
}

TEST_F (PanelFixture, DuplicatingSeveralAddsTheirCopiesAtTheTop)
{
    build ({ "A", "B" });
    stack().selectLayer (row (0)->layer, false);
    stack().selectLayer (row (1)->layer, false);

    chooseDuplicate (0);
    // With several layers selected, the copies go on top in stack order, and only the last copy
    // stays selected.
    EXPECT_EQ (stackNames(), "A,B,A copy,B copy");
    EXPECT_TRUE (stack().getLayer (4)->isSelected());
    EXPECT_EQ (stack().getSelectedLayers().size(), 1);
}

TEST_F (PanelFixture, ResetLayersAsksFirst)
{
    build ({ "A" });
    bool answer = false;
    int asked = 0;
    panel->askToConfirm = [&] (const juce::String& title, const juce::String& message)
    {
        ++asked;
        EXPECT_EQ (title, "Reset Layers?");
        EXPECT_EQ (message, "This will clear your layers and set them to the defaults");
        return answer;
    };

    // The first request is declined, so no reset happens; the second is accepted.
    chooseDuplicate (1);
    EXPECT_EQ (app.projectResets, 0);
    answer = true;
    chooseDuplicate (1);
    EXPECT_EQ (app.projectResets, 1);
    EXPECT_EQ (asked, 2);
}

TEST (LayerPanel, NothingHappensWithoutAPhoto)
{
    // No photo is opened here, unlike in PanelFixture.
    TestAppComponent bare;
    bare.layerMode = true;
    LayerController empty;
    empty.layerManager = bare.getLayerManager();
    empty.update();
    EXPECT_EQ (empty.getItems().size(), 0);
    // With no rows, the remove button does nothing and takes no undo snapshot.
    empty.controlChanged (empty.getRemoveButton());
    EXPECT_EQ (bare.undoSnapshots, 0);
}
