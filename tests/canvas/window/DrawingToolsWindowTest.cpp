// The drawing tools and the help overlay in a real window under Xvfb, driven by real X
// pointer input (xdotool): a drawn polyline, a turned ellipse, the brush's cursors and
// preview, and the overlay's closing click. Screenshots go to $QUILL_WINDOW_SHOTS.
#include "canvas/GenericAppDocument.h"
#include "canvas/SxBrushTool.h"
#include "canvas/SxEllipseTool.h"
#include "canvas/SxPointListLineTool.h"
#include "canvas/SxWizardController.h"
#include "foundation/PixelImage.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace windowinput;

namespace
{
    /** A window showing a main component whose canvas view shows a 400 x 300 image at zoom
        1 and offset 0, so that image and view pixels are the same. */
    struct Window : public juce::Component
    {
        // The app is set up first, then the window is shown on the desktop, then the view gets its
        // image at zoom 1 and offset 0. Finally pump runs before any input is sent.
        Window()
        {
            setOpaque (true);
            setBounds (10, 10, 1000, 700);
            app.initialise();
            addAndMakeVisible (app);
            app.setBounds (getLocalBounds());
            view = app.getCanvas();
            windowinput::showOnDesktop (*this);
            image.reset (testimages::makeGradient (400, 300));
            view->setImage (image.get());
            view->setZoomAndOffset (1.0f, 0.0f, 0.0f);
            pump (200);
        }

        // The active tool and the view's image are cleared before the app is removed, so the app
        // holds neither while the window's members are destroyed.
        ~Window() override
        {
            app.setActiveTool (nullptr);
            view->setImage (nullptr);
            removeChildComponent (&app);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        juce::StringArray moveTo (int x, int y) const { return windowinput::moveTo (*view, x, y); }

        juce::Image shot (const char* name) { return saveWindowShot (*this, name); }

        /** A pixel of the last snapshot at a view position. */
        static juce::Colour at (const juce::Image& snapshot, GenericAppDocument& view, int x, int y)
        {
            // Adds the view's position so that a view coordinate picks the matching pixel of a
            // window snapshot.
            return snapshot.getPixelAt (view.getX() + x, view.getY() + y);
        }

        std::unique_ptr<SxImageRgbaBytes> image;
        TestAppComponent app;
        GenericAppDocument* view = nullptr;
    };
}

TEST (DrawingToolsWindow, PolylineFollowsARealDrag)
{
    struct Lines : public SxPointListLineToolCallback
    {
        void pointClicked (const FloatPoint&, uint8_t) override { ++clicks; }
        void pointListFinished (const PointList& list, uint8_t) override { lines.push_back (list); }
        int clicks = 0;
        std::vector<PointList> lines;
    } owner;

    Window window;
    SxPointListLineTool tool ("lineTool", {}, {}, {}, 3);
    tool.callback = &owner;
    window.app.setActiveTool (&tool);

    xdotool (window.moveTo (100, 100) + juce::StringArray { "mousedown", "1" });
    // Six moves of 10 in x and 5 in y take the pointer from (100, 100) to (160, 130), each sent as
    // its own xdotool command.
    for (int x = 110; x <= 160; x += 10)
        xdotool (window.moveTo (x, 100 + (x - 100) / 2));
    const auto during = window.shot ("polyline-drawing.png");
    // (130, 115) lies on the segment being drawn, so a bright pixel there shows the stroke is
    // painted during the drag.
    EXPECT_GT (Window::at (during, *window.view, 130, 115).getBrightness(), 0.9f);   // on the line
    xdotool (window.moveTo (160, 130) + juce::StringArray { "mouseup", "1" });

    ASSERT_EQ (owner.lines.size(), 1u);
    const auto& line = owner.lines[0];
    ASSERT_GE (line.size(), 6u);
    EXPECT_FLOAT_EQ (line.front().x, 100.0f);
    EXPECT_FLOAT_EQ (line.back().x, 160.0f);
    // Each segment of the real path is hypot(10, 5), about 11.2, long, yet the interior spacing
    // must be 10, so the reported list has been resampled. The last span is skipped because it may
    // be shorter.
    for (size_t i = 1; i + 1 < line.size(); ++i)
        EXPECT_NEAR (std::hypot (line[i].x - line[i - 1].x, line[i].y - line[i - 1].y), 10.0f, 0.01f);

    // A press and release at one spot with no move between them gives a click, not a line.
    xdotool (window.moveTo (200, 200) + juce::StringArray { "click", "1" });
    EXPECT_EQ (owner.clicks, 1);
    window.shot ("polyline-released.png");
}

TEST (DrawingToolsWindow, EllipseHandleTurnsUnderARealDrag)
{
    struct Owner : public SxEllipseToolCallback
    {
        void ellipsesChanged() override { ++changes; }
        std::vector<EllipseFrame>& getEllipses() override { return ellipses; }
        std::vector<EllipseFrame> ellipses;
        int changes = 0;
    } owner;

    Window window;
    SxEllipseTool tool ("ellipseTool", {}, {}, {});
    tool.ellipseSource = &owner;
    EllipseFrame e;
    e.centre = { 200, 150 };
    e.radii = { 80, 40 };
    e.updateCache();
    // The right handle sits at the centre plus the x radius: (200 + 80, 150).
    tool.addEllipse (e);
    window.app.setActiveTool (&tool);
    window.view->repaint();
    pump (100);
    const auto before = window.shot ("ellipse-before.png");
    EXPECT_EQ (Window::at (before, *window.view, 280, 150), juce::Colours::white);   // right handle

    xdotool (window.moveTo (280, 150) + juce::StringArray { "mousedown", "1" });
    xdotool (window.moveTo (240, 190));
    // Ending 100 below the centre, the handle turns the ellipse a quarter turn and sets its x
    // radius to that distance, 100.
    xdotool (window.moveTo (200, 250));
    xdotool (juce::StringArray { "mouseup", "1" });

    EXPECT_NEAR (owner.ellipses[0].angle, juce::MathConstants<double>::halfPi, 1e-6);
    EXPECT_FLOAT_EQ (owner.ellipses[0].radii.x, 100.0f);
    EXPECT_EQ (owner.changes, 2);
    const auto after = window.shot ("ellipse-turned.png");
    // The white pixel at (200, 250) shows the handle is drawn at its turned position.
    EXPECT_EQ (Window::at (after, *window.view, 200, 250), juce::Colours::white);   // the handle followed
}

TEST (DrawingToolsWindow, BrushCursorAndPreviewFollowThePointer)
{
    struct Target : public SxBrushToolCallback
    {
        SxImageAlphaByte* getMask() override { return &mask; }
        // The mask has the image's 400 x 300 size, so it is indexed as y * 400 + x.
        SxImageAlphaByte mask { 400, 300 };
    } owner;

    Window window;
    SxBrushTool tool ("brushTool", {}, {}, {}, false);
    tool.callback = &owner;
    tool.setStrength (1.0f);
    window.app.setActiveTool (&tool);

    xdotool (window.moveTo (100, 100));
    // Over the view the brush hides the system pointer and tracks the position itself, at image x
    // 100 since zoom is 1.
    EXPECT_TRUE (window.view->getMouseCursor() == juce::MouseCursor::NoCursor);
    EXPECT_FLOAT_EQ (tool.getCursorPosition().x, 100.0f);

    xdotool (juce::StringArray { "mousedown", "1" });
    for (int x = 120; x <= 200; x += 20)
        xdotool (window.moveTo (x, 100));
    const auto pressed = window.shot ("brush-pressed.png");
    const auto red = Window::at (pressed, *window.view, 150, 100);
    // A strongly red pixel midway along the drag is the preview painted while the button is held.
    EXPECT_GT (red.getRed(), red.getGreen() + 60);
    xdotool (juce::StringArray { "mouseup", "1" });
    // After the release, x 150 on row 100 is painted into the mask, while row 200, 100 pixels
    // below the stroke, stays 0.
    EXPECT_GT (owner.mask.data[100 * 400 + 150], 200);
    EXPECT_EQ (owner.mask.data[200 * 400 + 150], 0);

    // Leaving the canvas view gives the pointer back.
    const auto outside = window.app.localPointToGlobal (juce::Point<int> (990, 690));
    // (990, 690) in app coordinates is near the far corner of the 1000 x 700 app, which the test
    // treats as outside the canvas view.
    xdotool ({ "mousemove", juce::String (outside.x), juce::String (outside.y) });
    EXPECT_TRUE (window.view->getMouseCursor() == juce::MouseCursor::NormalCursor);
    // noCursor is the sentinel position the tool holds while the pointer is away from the view.
    EXPECT_FLOAT_EQ (tool.getCursorPosition().x, SxBrushTool::noCursor);
    window.shot ("brush-released.png");

    // Entering it again hides the pointer.
    xdotool (window.moveTo (300, 200));
    EXPECT_TRUE (window.view->getMouseCursor() == juce::MouseCursor::NoCursor);
}

TEST (DrawingToolsWindow, HelpOverlayClosesOnARealClick)
{
    Window window;
    juce::Image page (juce::Image::ARGB, 600, 400, true);
    {
        juce::Graphics g (page);
        g.fillAll (juce::Colours::lightyellow);
        g.setColour (juce::Colours::darkblue);
        g.setFont (60.0f);
        g.drawText ("Welcome", page.getBounds(), juce::Justification::centred);
    }

    // The click comes while the overlay's modal loop runs, on the backdrop.
    const auto where = window.app.localPointToGlobal (juce::Point<int> (50, 50));
    // The click comes from a separate shell process because showPage blocks in the overlay's modal
    // loop until the overlay closes. After 1.2 s that process clicks at app (50, 50), on the
    // backdrop.
    juce::ChildProcess clicker;
    ASSERT_TRUE (clicker.start (juce::StringArray { "sh", "-c", "sleep 1.2; xdotool mousemove " + juce::String (where.x) + " "
                                                                  + juce::String (where.y) + " click 1" }, 0));
    juce::Image during;
    // The snapshot at 700 ms is taken inside the modal loop, before the 1.2 s click closes the
    // overlay.
    juce::Timer::callAfterDelay (700, [&] { during = window.shot ("help-overlay.png"); });

    EXPECT_TRUE (SxWizardController::showPage (page, "firstSteps", false));
    EXPECT_EQ (SxWizardController::getShowing(), nullptr);
    EXPECT_FALSE (window.app.hasModalComponent());

    ASSERT_TRUE (during.isValid());
    // For a 600 x 400 page in the 1000 x 700 app, the area is 300 x 200 at (350, 250): half size,
    // centred. The pixel 20 below its top edge is page background above the centred text.
    const auto area = SxWizardController::pageArea (600, 400, 1000, 700);
    EXPECT_EQ (during.getPixelAt (area.getCentreX(), area.getY() + 20), juce::Colours::lightyellow);
    EXPECT_LT (during.getPixelAt (20, 20).getBrightness(), 0.35f);   // the dark backdrop

    // Once shown, not again.
    EXPECT_FALSE (SxWizardController::showPage (page, "firstSteps", false));
    // Waits up to 100 pump(10) calls for the shell process to finish, so it does not outlive the
    // test.
    for (int i = 0; i < 100 && clicker.isRunning(); ++i)
        pump (10);
}
