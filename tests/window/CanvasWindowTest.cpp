// The canvas view and its pan tool in a real window under Xvfb, driven by real X pointer
// input (xdotool): what reaches a tool, the pan tool's drag threshold, its double click and
// the zoom buttons.
#include "canvas/GenericAppDocument.h"
#include "canvas/SxPanTool.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"
#include "widgets/SxBounds.h"

#include <gtest/gtest.h>

using namespace windowinput;

namespace
{
    /** A tool that notes what reaches it. */
    struct RecordingTool : public SxTool
    {
        RecordingTool() : SxTool ("recordingTool", {}, {}, {}) {}
        void canvasMouseDown (const CanvasPointer& e) override { calls.add ("down"); }
        void canvasMouseUp (const CanvasPointer& e) override   { calls.add ("up"); }
        juce::StringArray calls;
    };

    /** A window showing a main component (initialised, its interface built) whose canvas
        view is 700 x 550; the main component is not owned by the window. */
    struct Window : public juce::Component
    {
        Window()
        {
            setOpaque (true);
            setBounds (10, 10, 1000, 700);
            app.initialise();
            app.buildInterface();
            addAndMakeVisible (app);
            app.setBounds (getLocalBounds());
            view = app.getCanvas();
            // The cases measure a 700 x 550 view, not the editor's layout, and want no tooltip
            // window watching the pointer.
            setBoundsExpression (*view, "30, 34, left+parent.width - 300, top+parent.height - 150");
            app.hideToolTips();
            windowinput::showOnDesktop (*this);
            pump (200);
        }

        ~Window() override
        {
            removeChildComponent (&app);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        /** Shows a new gradient image of w x h fitted into the view. */
        void show (int w, int h)
        {
            image.reset (testimages::makeGradient (w, h));
            view->setImage (image.get());
            view->zoomToFit (false);
            pump (100);
        }

        void saveShot (const char* name) { saveWindowShot (*this, name); }

        std::unique_ptr<SxImageRgbaBytes> image;
        TestAppComponent app;
        GenericAppDocument* view = nullptr;
    };
}

TEST (CanvasWindow, NothingReachesAToolWithoutAnImage)
{
    Window window;
    ASSERT_EQ (window.view->getWidth(), 700);
    ASSERT_NE (window.view->getPlaceholder(), nullptr);
    window.saveShot ("canvas-empty.png");

    RecordingTool tool;
    window.app.setActiveTool (&tool);
    xdotool (moveTo (*window.view, 300, 200) + juce::StringArray { "click", "1" });
    EXPECT_TRUE (tool.calls.isEmpty());
    EXPECT_TRUE (window.view->getActiveMouseEvents().isEmpty());

    window.show (400, 300);
    xdotool (moveTo (*window.view, 300, 200) + juce::StringArray { "click", "1" });
    EXPECT_EQ (tool.calls, juce::StringArray ({ "down", "up" }));
    EXPECT_TRUE (window.view->getActiveMouseEvents().isEmpty());
    window.app.setActiveTool (nullptr);
    window.view->setImage (nullptr);
}

TEST (CanvasWindow, PanToolDragsOnlyPastEightPixels)
{
    Window window;
    window.show (1400, 1100);
    auto* pan = window.app.getPanTool();
    ASSERT_EQ (window.app.getCurrentTool(), pan);
    window.view->zoomIn();   // larger than the view, so panning has room
    const auto start = window.view->getOffset();

    xdotool (moveTo (*window.view, 300, 250) + juce::StringArray { "mousedown", "1" });
    xdotool (moveTo (*window.view, 305, 256));   // 7.8 pixels
    EXPECT_EQ (window.view->getOffset().x, start.x);
    EXPECT_EQ (window.view->getOffset().y, start.y);

    xdotool (moveTo (*window.view, 340, 280));
    xdotool (moveTo (*window.view, 330, 270) + juce::StringArray { "mouseup", "1" });
    EXPECT_FLOAT_EQ (window.view->getOffset().x, start.x + 30.0f);
    EXPECT_FLOAT_EQ (window.view->getOffset().y, start.y + 20.0f);
    window.saveShot ("canvas-panned.png");
    window.view->setImage (nullptr);
}

TEST (CanvasWindow, DoubleClickTogglesTheFitAndTheButtonsZoom)
{
    Window window;
    window.show (1400, 1100);
    window.saveShot ("canvas-fitted.png");

    // F = min (700 / 1400, 550 / 1100) = 0.5: fitted at 0.475, a double click goes to
    // 0.85 around the point, the next one back to the fit.
    const float fitted = window.view->getZoom();
    EXPECT_FLOAT_EQ (fitted, 0.475f);
    xdotool (moveTo (*window.view, 350, 275) + juce::StringArray { "click", "--repeat", "2", "--delay", "80", "1" });
    pump (700);
    EXPECT_FLOAT_EQ (window.view->getZoom(), 0.85f);
    window.saveShot ("canvas-double-clicked.png");

    xdotool (moveTo (*window.view, 200, 200) + juce::StringArray { "click", "--repeat", "2", "--delay", "80", "1" });
    pump (700);
    EXPECT_FLOAT_EQ (window.view->getZoom(), fitted);

    // The zoom buttons reach the view by their names.
    juce::TextButton in ("zoomInButton"), out ("zoomOutButton");
    for (auto* button : { &in, &out })
    {
        button->addListener (window.view);
        window.app.addAndMakeVisible (button);
    }
    in.setBounds (800, 100, 60, 30);
    out.setBounds (800, 140, 60, 30);
    pump (100);
    const auto click = [&] (juce::Button& b)
    {
        const auto p = b.localPointToGlobal (b.getLocalBounds().getCentre());
        xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y), "click", "1" });
    };
    click (in);
    EXPECT_FLOAT_EQ (window.view->getZoom(), 0.5f);
    click (out);
    EXPECT_FLOAT_EQ (window.view->getZoom(), 0.25f);
    window.app.removeChildComponent (&in);
    window.app.removeChildComponent (&out);
    window.view->setImage (nullptr);
}
