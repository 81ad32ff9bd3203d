// The scene effect's control pages in the product's main component, in a real window under
// Xvfb, driven by real X input (xdotool): the tabs, a slider drag, an object pick, the tool
// strip's buttons and a placed object's call-out.
#include "tests/app/AppTestSupport.h"
#include "tests/app/SceneAppSupport.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace windowinput;

namespace
{
    juce::StringArray clickAt (juce::Point<int> p)
    {
        return { "mousemove", juce::String (p.x), juce::String (p.y), "click", "1" };
    }

    /** The product's main component with its effect control area in a desktop window, a
        photo open. */
    struct Window : public juce::Component
    {
        Window()
        {
            setOpaque (true);
            setBounds (10, 10, 900, 700);
            addAndMakeVisible (app);
            app.setBounds (getLocalBounds());
            windowinput::showOnDesktop (*this);
            toFront (true);

            const auto photo = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("scene-window.png");
            app.openAndSettle (SceneApp::writePhoto (photo, 96, 64));
            photo.deleteFile();
            app.enableControls();
            pump (300);
        }

        ~Window() override { removeChildComponent (&app); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        juce::Component& page (int index) { return *app.switcher.getPages()[index]; }
        int snapshots() { return app.getUndoStore().getNewestPosition(); }

        SceneApp app;
    };

    juce::Point<int> centreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }
}

class SceneWindow : public FreshUserFolder {};

TEST_F (SceneWindow, PagesTabsSliderAndObjectsByRealInput)
{
    Window window;
    auto* scene = window.app.scene();
    ASSERT_NE (scene, nullptr);
    ASSERT_EQ (window.app.switcher.getPages().size(), 2);
    saveWindowShot (window, "scene-page.png");

    // A drag along "Darken Scene" and its release: the model, one undo step, one render.
    auto* darken = findNamed<SxLabelSlider> (window.page (0), "darkenSceneSlider");
    ASSERT_NE (darken, nullptr);
    const auto track = darken->slider->getScreenBounds();
    const float before = scene->brightnessStrength;
    const int target = before > 0.5f ? track.getX() + 4 : track.getRight() - 4;
    const int snapshotsBefore = window.snapshots(), rendersBefore = window.app.getPreviewThreadsStarted();
    xdotool ({ "mousemove", juce::String (track.getCentreX()), juce::String (track.getCentreY()), "mousedown", "1",
               "mousemove", juce::String ((track.getCentreX() + target) / 2), juce::String (track.getCentreY()),
               "mousemove", juce::String (target), juce::String (track.getCentreY()), "mouseup", "1" });
    pump (200);
    EXPECT_NE (scene->brightnessStrength, before);
    EXPECT_NEAR (darken->slider->getValue(), scene->brightnessStrength, 0.006);
    EXPECT_EQ (window.snapshots(), snapshotsBefore + 1);
    EXPECT_EQ (window.app.getPreviewThreadsStarted(), rendersBefore + 1);
    window.app.waitForPreviewRender();

    // The objects' tab.
    xdotool (clickAt (centreOf (*window.app.tabBar.getTabs()[1])));
    pump (300);
    EXPECT_EQ (window.app.switcher.getSelectedIndex(), 1);
    EXPECT_EQ (scene->selectedPageIndex, 1);

    // An object thumbnail adds that object, selected, with its blend slider on the page.
    auto* list = findNamed<GenericImageList> (window.page (1), "halloweenImageList");
    ASSERT_NE (list, nullptr);
    xdotool (clickAt (centreOf (*list->getTiles()[4])));
    for (int i = 0; i < 50 && scene->getFunItems().isEmpty(); ++i)
        pump (10);
    ASSERT_EQ (scene->getFunItems().size(), 1);
    EXPECT_EQ (dynamic_cast<QuillmereItem*> (scene->getFunItems()[0])->objectName, "02-bats2");
    window.app.waitForPreviewRender();
    pump (200);
    EXPECT_NE (findNamed (*scene->objectControls, "objectBlendSlider"), nullptr);
    saveWindowShot (window, "objects-page.png");

    // Reset deletes it again.
    xdotool (clickAt (centreOf (*findNamed (window.page (1), "resetHalloweenStuffButton"))));
    pump (100);
    EXPECT_TRUE (scene->getFunItems().isEmpty());
    EXPECT_EQ (scene->objectControls->getNumChildComponents(), 0);
    window.app.waitForPreviewRender();
}

TEST_F (SceneWindow, CallOutIsModalAndGoesAwayByClickOrEscape)
{
    Window window;
    auto* scene = window.app.scene();
    ASSERT_NE (scene, nullptr);
    scene->imageListItemClickedByName ("halloweenImageList", 59);
    window.app.waitForPreviewRender();
    pump (200);
    auto* item = dynamic_cast<QuillmereItem*> (scene->getFunItems()[0]);
    ASSERT_NE (item, nullptr);

    for (const bool byEscape : { false, true })
    {
        SCOPED_TRACE (byEscape ? "Escape" : "click outside");
        bool wasShowing = false, wasRecorded = false;
        juce::Point<int> outside;
        // While the call-out waits in its modal loop: look at it, then dismiss it for real.
        juce::Timer::callAfterDelay (400, [&]
        {
            auto* box = item->callOutBox.get();
            wasShowing = box != nullptr && box->isShowing() && item->controlPanel->isShowing();
            wasRecorded = window.app.hasModalComponent();
            if (! byEscape)
                saveWindowShot (window, "object-call-out.png");
            outside = window.getScreenPosition() + juce::Point<int> (8, window.getHeight() - 8);
            juce::StringArray command ("xdotool");
            command.addArray (byEscape ? juce::StringArray { "key", "Escape" } : clickAt (outside));
            auto* process = new juce::ChildProcess();
            process->start (command, 0);
            juce::Timer::callAfterDelay (3000, [process] { delete process; });
        });
        item->showCallOut();   // returns once the box is dismissed

        EXPECT_TRUE (wasShowing);
        EXPECT_TRUE (wasRecorded);
        EXPECT_EQ (item->callOutBox, nullptr);
        EXPECT_FALSE (window.app.hasModalComponent());
        EXPECT_EQ (item->controlPanel->getParentComponent(), nullptr);
        pump (100);
    }

    // An object deleted while its call-out is up takes the box with it.
    juce::Timer::callAfterDelay (300, [&] { scene->deleteFunItem (scene->placementTool, item); });
    item->showCallOut();
    EXPECT_TRUE (scene->getFunItems().isEmpty());
    EXPECT_FALSE (window.app.hasModalComponent());
    pump (3100);   // the xdotool processes are gone
}
