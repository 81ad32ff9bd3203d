// The layer panel in a real window under Xvfb, driven by real X pointer input (xdotool):
// a held press turns into a drag that reorders the rows and the stack, a quick drag only
// scrolls, and a row dropped back on its own slot changes nothing.
#include "layers/Layer.h"
#include "layers/LayerController.h"
#include "layers/LayerItem.h"
#include "layers/LayerManager.h"
#include "tests/support/TestAppComponent.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

#include <gtest/gtest.h>

using namespace windowinput;

namespace
{
    /** A layer-mode main component with a photo, and its layer panel over effects A..D
        in a 300 x 400 window. */
    struct Window : public juce::Component
    {
        Window()
        {
            setOpaque (true);
            setBounds (20, 20, 300, 400);
            app.layerMode = true;
            app.openPhoto (8, 8, 8, 8);
            for (auto* name : { "A", "B", "C", "D" })
            {
                auto* layer = new Layer();
                layer->name = name;
                layer->host = &app;
                layer->layerManager = app.getLayerManager();
                app.getLayerManager()->appendLayer (layer);
            }

            panel.layerManager = app.getLayerManager();
            addAndMakeVisible (panel);
            panel.setBounds (getLocalBounds());
            panel.update();

            windowinput::showOnDesktop (*this);
            pump (400);
        }

        ~Window() override { removeChildComponent (&panel); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        /** The screen point at (x, y) of the panel. */
        juce::StringArray moveTo (int x, int y)
        {
            const auto p = panel.localPointToGlobal (juce::Point<int> (x, y));
            return { "mousemove", juce::String (p.x), juce::String (p.y) };
        }

        /** The panel point of a row's free area (right of its name). */
        juce::Point<int> rowPoint (int index)
        {
            auto* row = panel.getItems()[index];
            return panel.getLocalPoint (row, juce::Point<int> (220, 20));
        }

        juce::String stackNames()
        {
            juce::StringArray names;
            for (int i = 1; i < app.getLayerManager()->getLayerCount(); ++i)
                names.add (app.getLayerManager()->getLayer (i)->getDisplayName());
            return names.joinIntoString (",");
        }

        juce::String rowNames()
        {
            juce::StringArray names;
            for (auto* row : panel.getItems())
                names.add (row->layer->getDisplayName());
            return names.joinIntoString (",");
        }

        TestAppComponent app;
        LayerController panel;
    };
}

TEST (LayerPanelWindow, AHeldPressDragsARowToANewPlace)
{
    Window w;
    saveWindowShot (w, "layers-before.png");
    const auto start = w.rowPoint (0);

    xdotool (w.moveTo (start.x, start.y) + juce::StringArray { "mousedown", "1" });
    pump (500);   // held still: drag mode
    const int renders = w.app.previewRenderRequests, undos = w.app.undoSnapshots;

    for (int step = 1; step <= 8; ++step)
        xdotool (w.moveTo (start.x, start.y - step * 11));
    EXPECT_TRUE (w.panel.isDragging());
    saveWindowShot (w, "layers-dragging.png");

    xdotool (juce::StringArray { "mouseup", "1" });
    EXPECT_EQ (w.rowNames(), "B,C,A,D");
    EXPECT_EQ (w.stackNames(), "B,C,A,D");
    EXPECT_EQ (w.panel.getLowestChangedIndex(), 0);

    pump (400);   // timer 1000 re-renders and records the step
    EXPECT_GT (w.app.previewRenderRequests, renders);
    EXPECT_EQ (w.app.undoSnapshots, undos + 1);
    EXPECT_EQ (w.app.getLayerManager()->getSelectedLayer(), nullptr);
    saveWindowShot (w, "layers-after.png");
}

TEST (LayerPanelWindow, AQuickDragScrollsAndSelectsNothing)
{
    Window w;
    const auto start = w.rowPoint (1);
    xdotool (w.moveTo (start.x, start.y) + juce::StringArray { "mousedown", "1" });
    xdotool (w.moveTo (start.x, start.y - 30));
    xdotool (w.moveTo (start.x, start.y - 60) + juce::StringArray { "mouseup", "1" });
    pump (300);
    EXPECT_EQ (w.stackNames(), "A,B,C,D");
    EXPECT_EQ (w.app.getLayerManager()->getSelectedLayer(), nullptr);
}

TEST (LayerPanelWindow, AClickSelectsAndARowDroppedOnItsOwnSlotChangesNothing)
{
    Window w;
    const auto start = w.rowPoint (2);
    xdotool (w.moveTo (start.x, start.y) + juce::StringArray { "click", "1" });
    EXPECT_TRUE (w.panel.getItems()[2]->layer->isSelected());
    saveWindowShot (w, "layers-selected.png");

    const int renders = w.app.previewRenderRequests, undos = w.app.undoSnapshots;
    xdotool (w.moveTo (start.x, start.y) + juce::StringArray { "mousedown", "1" });
    pump (500);
    xdotool (w.moveTo (start.x, start.y - 12));
    xdotool (w.moveTo (start.x, start.y - 6) + juce::StringArray { "mouseup", "1" });
    pump (400);
    EXPECT_EQ (w.stackNames(), "A,B,C,D");
    EXPECT_EQ (w.app.previewRenderRequests, renders);
    EXPECT_EQ (w.app.undoSnapshots, undos);
}
