// The decorative-object tool in a real window under Xvfb, driven by real X pointer input
// (xdotool): the hover frame, moving, a Shift drag of a corner, and the close handle.
#include "canvas/GenericAppDocument.h"
#include "layers/FunItem.h"
#include "layers/SxFunStuffPlacementTool.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"
#include "widgets/SxBounds.h"

#include <gtest/gtest.h>

using namespace windowinput;

namespace
{
    struct Callback : public SxFunStuffPlacementToolCallback
    {
        juce::OwnedArray<SxFunItem>& getFunItems (SxFunStuffPlacementTool*) override { return items; }
        void itemWillTransform (SxFunStuffPlacementTool*, SxFunItem*, SxPlacement, bool) override { ++transforms; }
        void deleteFunItem (SxFunStuffPlacementTool*, SxFunItem* item) override
        {
            items.removeObject (item);
            // As the scene does: the first object left is selected next (asking for no
            // repaint of its own).
            if (selectNextOnDelete && ! items.isEmpty())
                items.getFirst()->isSelected = true;
        }
        juce::OwnedArray<SxFunItem> items;
        bool selectNextOnDelete = false;
        int transforms = 0;
    };

    /** A main component in a window, its canvas view showing a 400 x 300 image at zoom 1
        moved by (50, 50), the placement tool current over two objects. */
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

            image.reset (testimages::makeGradient (400, 300));
            view->setImage (image.get());
            view->setZoomAndOffset (1.0f, 50.0f, 50.0f);

            lower = add ({ 150, 150 }, { 160, 100 });
            upper = add ({ 300, 180 }, { 120, 80 });
            tool.callback = &callback;
            tool.framesAroundAll = false;
            app.setActiveTool (&tool);
            view->repaint();
            pump (200);
        }

        ~Window() override
        {
            app.setActiveTool (nullptr);
            view->setImage (nullptr);
            removeChildComponent (&app);
        }

        SxFunItem* add (FloatPoint centre, FloatPoint size)
        {
            auto* item = callback.items.add (new SxFunItem());
            item->centre = centre;
            item->scale = size;
            item->updateCorners();
            return item;
        }

        juce::StringArray moveTo (float imageX, float imageY)
        {
            const auto p = view->localPointToGlobal (juce::Point<int> ((int) imageX + 50, (int) imageY + 50));
            return { "mousemove", juce::String (p.x), juce::String (p.y) };
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        /** How many pixels of the canvas view as the X server shows it differ clearly from
            the view painted afresh: what a repaint left out. The screen is kept as name. */
        int stalePixelsOnScreen (const char* name)
        {
            pump (200);
            const auto file = juce::File::createTempFile (".png");
            juce::ChildProcess grab;
            if (! grab.start (juce::StringArray { "import", "-window", "root", file.getFullPathName() }))
                return -1;
            grab.waitForProcessToFinish (10000);
            const auto screen = juce::ImageFileFormat::loadFrom (file);
            file.deleteFile();
            if (! screen.isValid())
                return -1;
            const auto area = view->getScreenBounds();
            const auto shown = screen.getClippedImage (area);
            saveShotImage (shown, name);
            // The window paints what lies behind the view.
            const auto fresh = createComponentSnapshot (getLocalArea (view, view->getLocalBounds()));
            int stale = 0;
            for (int y = 0; y < fresh.getHeight(); ++y)
                for (int x = 0; x < fresh.getWidth(); ++x)
                {
                    const auto a = shown.getPixelAt (x, y), b = fresh.getPixelAt (x, y);
                    if (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                            + std::abs (a.getBlue() - b.getBlue()) > 90)
                        ++stale;
                }
            return stale;
        }

        void saveShot (const char* name)
        {
            pump (100);
            saveWindowShot (*this, name);
        }

        std::unique_ptr<SxImageRgbaBytes> image;
        TestAppComponent app;
        GenericAppDocument* view = nullptr;
        Callback callback;
        SxFunStuffPlacementTool tool { "placementTool", {}, {}, {} };
        SxFunItem* lower = nullptr;
        SxFunItem* upper = nullptr;
    };
}

TEST (PlacementToolWindow, HoverMovePressAndShiftDrag)
{
    Window w;
    ASSERT_TRUE (w.lower->isSelected);   // activation selected the first object
    w.saveShot ("placement-selected.png");

    // Hover over the unselected upper object frames it.
    xdotool (w.moveTo (300, 180));
    EXPECT_EQ (w.tool.hoveredItem, w.upper);
    w.saveShot ("placement-hover.png");

    // Dragging the selected object's body moves it; the release reports the move.
    xdotool (w.moveTo (150, 160) + juce::StringArray { "mousedown", "1" });
    EXPECT_EQ (w.tool.action, SxFunStuffPlacementTool::actionMove);
    xdotool (w.moveTo (170, 170));
    xdotool (w.moveTo (190, 180) + juce::StringArray { "mouseup", "1" });
    EXPECT_FLOAT_EQ (w.lower->centre.x, 190.0f);
    EXPECT_FLOAT_EQ (w.lower->centre.y, 170.0f);
    EXPECT_EQ (w.callback.transforms, 1);
    w.saveShot ("placement-moved.png");

    // A Shift drag of corner 3 (bottom right, now at (270, 220)) scales without turning.
    const float width = w.lower->scale.x;
    xdotool (w.moveTo (270, 220) + juce::StringArray { "keydown", "shift", "mousedown", "1" });
    for (int i = 0; i < 200 && w.tool.action == 0; ++i)   // slow builds hear the press late
        pump (10);
    EXPECT_EQ (w.tool.action, SxFunStuffPlacementTool::actionTransform);
    xdotool (w.moveTo (290, 260));
    xdotool (w.moveTo (310, 280) + juce::StringArray { "mouseup", "1", "keyup", "shift" });
    EXPECT_EQ (w.lower->orientation, 0.0);
    EXPECT_GT (w.lower->scale.x, width * 1.3f);
    EXPECT_EQ (w.callback.transforms, 2);
    w.saveShot ("placement-scaled.png");

    // A plain drag of the same corner turns it as well.
    w.lower->updateCorners();
    const FloatPoint c3 = w.lower->getCorner (3);
    xdotool (w.moveTo (c3.x, c3.y) + juce::StringArray { "mousedown", "1" });
    xdotool (w.moveTo (c3.x - 40, c3.y + 30));
    xdotool (w.moveTo (c3.x - 80, c3.y + 40) + juce::StringArray { "mouseup", "1" });
    EXPECT_NE (w.lower->orientation, 0.0);
    w.saveShot ("placement-turned.png");

    // A click on the close handle removes the object.
    const FloatPoint close = w.view->viewToImage (w.tool.getHandlePosition (w.lower, 34.0f, 0));
    xdotool (w.moveTo (close.x, close.y) + juce::StringArray { "click", "1" });
    EXPECT_EQ (w.callback.items.size(), 1);
    EXPECT_EQ (w.callback.items[0], w.upper);
    w.saveShot ("placement-closed.png");
}

TEST (PlacementToolWindow, CloseAndPanLeaveNoFramesBehind)
{
    Window w;
    w.callback.selectNextOnDelete = true;
    ASSERT_TRUE (w.lower->isSelected);

    // As in the editor: a photo open, its controls on (so the editor takes keys) and the
    // keyboard focus already there, so that a click repaints nothing on its own.
    w.app.openPhoto (400, 300, 400, 300);
    w.app.enableControls();
    w.app.setWantsKeyboardFocus (true);
    if (auto* peer = w.getPeer())
        xdotool ({ "windowfocus", "--sync", juce::String ((juce::pointer_sized_int) peer->getNativeHandle()) });
    w.app.grabKeyboardFocus();
    pump (100);
    EXPECT_EQ (w.stalePixelsOnScreen ("placement-before-close.png"), 0);

    // Closing the selected object: its frame, discs and handles leave the screen, and the
    // object selected next is drawn with its handles whole.
    const FloatPoint close = w.view->viewToImage (w.tool.getHandlePosition (w.lower, 34.0f, 0));
    xdotool (w.moveTo (close.x, close.y) + juce::StringArray { "click", "1" });
    ASSERT_EQ (w.callback.items.size(), 1);
    ASSERT_TRUE (w.upper->isSelected);
    EXPECT_EQ (w.stalePixelsOnScreen ("placement-after-close.png"), 0);

    // A hover frame, then a space-bar pan that moves the object away from the pointer: no
    // hover frame is left on it.
    w.add ({ 120, 100 }, { 80, 60 });
    w.view->repaint();
    xdotool (w.moveTo (120, 100));
    ASSERT_EQ (w.tool.hoveredItem, w.callback.items[1]);
    xdotool (juce::StringArray { "keydown", "space" });
    for (int i = 0; i < 200 && w.app.getCurrentTool() == &w.tool; ++i)   // keys come late in slow builds
        pump (10);
    ASSERT_NE (w.app.getCurrentTool(), &w.tool);   // the pan tool while the space bar is down
    xdotool (w.moveTo (120, 100) + juce::StringArray { "mousedown", "1" });
    xdotool (w.moveTo (200, 160));
    xdotool (w.moveTo (280, 220) + juce::StringArray { "mouseup", "1" });
    xdotool (juce::StringArray { "keyup", "space" });
    for (int i = 0; i < 200 && w.app.getCurrentTool() != &w.tool; ++i)
        pump (10);
    EXPECT_EQ (w.app.getCurrentTool(), &w.tool);
    EXPECT_EQ (w.tool.hoveredItem, nullptr);
    EXPECT_EQ (w.stalePixelsOnScreen ("placement-after-pan.png"), 0);
}
