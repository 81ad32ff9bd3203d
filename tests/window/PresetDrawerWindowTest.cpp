// The preset drawer in a real window under Xvfb, driven by real X pointer input (xdotool):
// the up arrow opens it, a click on a thumbnail loads that preset and the picture changes,
// a one-second press enters delete mode without loading, a close icon deletes its own
// preset (one, also on a double click) and delete mode stays, a release outside the grid
// or a drag loads nothing, and deleting the last preset leaves delete mode.
#include "tests/app/PhotoAppSupport.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

#include "app/PresetManager.h"
#include "foundation/PixelImage.h"
#include "widgets/SxBounds.h"

#include <gtest/gtest.h>

using namespace windowinput;

namespace
{
    /** The main component with two tint effects in a window, its drawer placed the way the
        interface build places it, and a grey photo open. */
    struct Window : public juce::Component
    {
        Window()
        {
            setOpaque (true);
            setBounds (10, 10, 1000, 700);
            addAndMakeVisible (app);
            app.setBounds (getLocalBounds());

            drawer = placePresetDrawer (app);

            windowinput::showOnDesktop (*this);

            auto folder = getRoamingAppDataFolder().getChildFile ("photos");
            folder.createDirectory();
            juce::Image photo (juce::Image::ARGB, 300, 200, true);
            photo.clear (photo.getBounds(), juce::Colour (90, 90, 90));
            auto file = folder.getChildFile ("photo.png");
            EXPECT_TRUE (writeImageToFile (photo, {}, file));
            app.openAndSettle (file);
            drawer->setEnabled (true);   // the controls come on with the photo
            pump (200);
        }

        ~Window() override { removeChildComponent (&app); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        static juce::StringArray at (juce::Component& c, juce::Point<int> local)
        {
            const auto p = c.localPointToGlobal (local);
            return { "mousemove", juce::String (p.x), juce::String (p.y) };
        }

        static juce::StringArray clickOn (juce::Component& c)
        {
            return at (c, c.getLocalBounds().getCentre()) + juce::StringArray { "click", "1" };
        }

        PresetImageList& grid() { return *drawer->getGrid(); }
        juce::Component& tile (int i) { return *grid().getTiles()[(size_t) i]; }
        int level() { app.waitForPreviewRender(); return app.current()->level.load(); }

        void longPress (juce::Component& c)
        {
            xdotool (at (c, c.getLocalBounds().getCentre()) + juce::StringArray { "mousedown", "1" });
            pump (1300);
            xdotool ({ "mouseup", "1" });
        }

        /** The red level of the canvas's middle as drawn on the screen. */
        int shownRed()
        {
            auto* canvas = app.getCanvas();
            const auto shot = canvas->createComponentSnapshot (canvas->getLocalBounds());
            return shot.getPixelAt (shot.getWidth() / 2, shot.getHeight() / 2).getRed();
        }

        PhotoApp app;
        PresetManager* drawer = nullptr;
    };
}

TEST (PresetDrawerWindow, ClicksLongPressesDeletionsAndReleasesOutside)
{
    Window w;
    ASSERT_NE (w.app.current(), nullptr);
    auto presets = w.grid().getFolder();
    EXPECT_EQ (presets.getFileName(), "Tint");

    // Three presets of different red levels, their thumbnails from the render.
    for (auto [name, red] : { std::pair { "Ember", 230 }, std::pair { "Dusk", 140 }, std::pair { "Frost", 20 } })
    {
        w.app.current()->change (red);
        w.app.waitForPreviewRender();
        ASSERT_TRUE (w.app.savePreset (name));
    }
    w.app.current()->change (90);
    pump (700);   // the drawer's grid is rebuilt 400 ms after a save
    ASSERT_EQ (w.grid().getTiles().size(), 3u);
    EXPECT_EQ (w.level(), 90);

    // The up arrow opens the drawer.
    xdotool (Window::clickOn (*w.drawer->getUpArrowButton()));
    pump (300);
    EXPECT_EQ (w.drawer->getY(), 700 - 140);
    saveWindowShot (w, "preset-drawer.png");

    // A click on "Ember" (tiles sorted by name: Dusk, Ember, Frost) loads it; the picture follows.
    const int redBefore = w.shownRed();
    xdotool (Window::clickOn (w.tile (1)));
    EXPECT_EQ (w.level(), 230);
    pump (200);
    EXPECT_GT (w.shownRed(), redBefore + 60);
    EXPECT_TRUE (w.grid().getSelectionFrame()->isVisible());
    EXPECT_FALSE (w.grid().isDeleteMode());

    // A one-second press on "Frost" enters delete mode; neither the press nor the release loads it.
    w.longPress (w.tile (2));
    EXPECT_TRUE (w.grid().isDeleteMode());
    EXPECT_TRUE (w.app.hasModalComponent());
    EXPECT_EQ (w.level(), 230);
    pump (400);
    saveWindowShot (w, "preset-delete-mode.png");

    // A double click on the close icon of "Dusk" deletes exactly Dusk: the row, shorter
    // now, centres itself again under the pointer, and the second click, on the strip
    // beside it, does nothing (a plain click there would leave delete mode). Delete mode
    // stays with working icons.
    xdotool (Window::at (*w.grid().getDeleteButtons()[0], w.grid().getDeleteButtons()[0]->getLocalBounds().getCentre())
             + juce::StringArray { "click", "--repeat", "2", "--delay", "80", "1" });
    pump (200);
    EXPECT_FALSE (presets.getChildFile ("Dusk.pre").exists());
    EXPECT_FALSE (presets.getChildFile ("Dusk.jpg").exists());
    EXPECT_TRUE (presets.getChildFile ("Ember.pre").exists());
    EXPECT_TRUE (presets.getChildFile ("Frost.jpg").exists());
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, "*.pre"), 2);
    ASSERT_EQ (w.grid().getTiles().size(), 2u);
    EXPECT_TRUE (w.grid().isDeleteMode());
    EXPECT_EQ (w.level(), 230);

    // A click outside the grid (on the canvas) leaves delete mode and loads nothing.
    xdotool (Window::clickOn (*w.app.getCanvas()));
    pump (100);
    EXPECT_FALSE (w.grid().isDeleteMode());
    EXPECT_FALSE (w.app.hasModalComponent());
    EXPECT_EQ (w.level(), 230);

    // A drag across the tiles is no click.
    xdotool (Window::at (w.tile (1), { 20, 38 }) + juce::StringArray { "mousedown", "1", "mousemove_relative", "--", "-40", "0",
                                                                         "mousemove_relative", "--", "-30", "0", "mouseup", "1" });
    EXPECT_EQ (w.level(), 230);

    // Back into delete mode, then both remaining presets go; the last ends delete mode.
    w.longPress (w.tile (0));
    ASSERT_TRUE (w.grid().isDeleteMode());
    xdotool (Window::clickOn (*w.grid().getDeleteButtons()[1]));
    pump (200);
    ASSERT_EQ (w.grid().getTiles().size(), 1u);
    EXPECT_TRUE (w.grid().isDeleteMode());
    xdotool (Window::clickOn (*w.grid().getDeleteButtons()[0]));
    pump (200);
    EXPECT_TRUE (w.grid().getTiles().empty());
    EXPECT_FALSE (w.grid().isDeleteMode());
    EXPECT_FALSE (w.grid().isCurrentlyModal (false));
    EXPECT_FALSE (w.app.hasModalComponent());
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, "*.pre"), 0);
    EXPECT_EQ (w.level(), 230);
}

TEST (PresetDrawerWindow, ADoubleClickOnACloseIconDeletesOnePreset)
{
    Window w;
    auto presets = w.grid().getFolder();

    // Fourteen presets fill the strip, so the row does not centre itself: once the first is
    // deleted, the next one's close icon stands where the first one's stood.
    w.app.current()->change (200);
    w.app.waitForPreviewRender();
    ASSERT_TRUE (w.app.savePreset ("Ember"));
    pump (700);   // the drawer's grid is rebuilt 400 ms after a save
    for (int i = 1; i < 14; ++i)
        for (const auto* extension : { ".pre", ".jpg" })
            ASSERT_TRUE (presets.getChildFile (juce::String ("Ember") + extension)
                             .copyFileTo (presets.getChildFile ("Ember " + juce::String (i).paddedLeft ('0', 2) + extension)));
    w.drawer->build();
    ASSERT_EQ (w.grid().getTiles().size(), 14u);

    xdotool (Window::clickOn (*w.drawer->getUpArrowButton()));
    pump (300);
    w.longPress (w.tile (3));
    ASSERT_TRUE (w.grid().isDeleteMode());

    auto& first = *w.grid().getDeleteButtons()[0];
    xdotool (Window::at (first, first.getLocalBounds().getCentre()) + juce::StringArray { "click", "--repeat", "2", "--delay", "80", "1" });
    pump (200);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, "*.pre"), 13);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, "*.jpg"), 13);
    EXPECT_EQ (w.grid().getTiles().size(), 13u);
    EXPECT_TRUE (w.grid().isDeleteMode());
    saveWindowShot (w, "preset-double-click-deleted-one.png");

    // The next single click on that icon deletes the next preset.
    xdotool (Window::clickOn (*w.grid().getDeleteButtons()[0]));
    pump (200);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, "*.pre"), 12);
}
