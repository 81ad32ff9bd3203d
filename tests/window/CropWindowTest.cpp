// Crop mode in a real window under Xvfb, driven by real X input (xdotool): the crop button
// opens the panel in its modal call-out; Escape, Apply and the Square choice are real key
// presses and clicks made while the box's modal loop runs.
#include "app/CropMode.h"
#include "canvas/CropController.h"
#include "canvas/CropInsideComponent.h"
#include "foundation/ImagePersistence.h"
#include "platform/AppFolders.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"
#include "tests/window/WindowShot.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxSegments.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>

namespace
{
    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Starts xdotool without waiting: the modal loop that the input reaches keeps running. */
    std::vector<std::unique_ptr<juce::ChildProcess>> running;
    void xdotoolLater (const juce::StringArray& arguments)
    {
        juce::StringArray command ("xdotool");
        command.addArray (arguments);
        running.push_back (std::make_unique<juce::ChildProcess>());
        running.back()->start (command, 0);
    }

    juce::StringArray clickAt (juce::Component& c, juce::Point<int> local)
    {
        const auto p = c.localPointToGlobal (local);
        return { "mousemove", juce::String (p.x), juce::String (p.y), "click", "1" };
    }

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
            app.openPhoto (200, 100, 400, 200);
            app.enableControls();   // as after a real opening
            original.reset (testimages::makeGradient (400, 200));
            getProductFolder().createDirectory();
            app.getCropMode().tellUser = [] (const juce::String& text) { ADD_FAILURE() << text; };
            app.setSwapFileHoldsPhoto (SxImagePersistence::saveRawToAppFolder (*original, "origBeforeEdit.tmp"));
            for (auto* child : app.getChildren())
                if (child->getName() == "cropButton")
                    cropButton = child;
            addToDesktop (juce::ComponentPeer::windowIsTemporary);
            setVisible (true);
            for (int i = 0; i < 100 && ! isShowing(); ++i)
                pump (10);
            pump (200);
        }

        ~Window() override { removeChildComponent (&app); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        void saveShot (const char* name) { saveWindowShot (*this, name); }

        /** Clicks the crop button for real; steps run in order, 400 ms apart, inside the modal
            loop; returns once the loop has returned (or after a time-out). */
        void runCropMode (std::vector<std::function<void()>> steps)
        {
            auto remaining = std::make_shared<std::vector<std::function<void()>>> (std::move (steps));
            std::function<void()> next;
            auto nextStep = std::make_shared<std::function<void()>>();
            auto* box = &app;
            *nextStep = [remaining, nextStep, box]
            {
                if (remaining->empty())
                    return;
                if (box->getCropMode().getCropCallOutBox() == nullptr)
                {
                    // The click has not opened crop mode yet: look again shortly.
                    juce::Timer::callAfterDelay (100, [nextStep] { if (*nextStep) (*nextStep)(); });
                    return;
                }
                auto step = remaining->front();
                remaining->erase (remaining->begin());
                step();
                juce::Timer::callAfterDelay (250, [nextStep] { if (*nextStep) (*nextStep)(); });
            };
            juce::Timer::callAfterDelay (300, [nextStep] { if (*nextStep) (*nextStep)(); });
            xdotoolLater (clickAt (*cropButton, cropButton->getLocalBounds().getCentre()));
            // The whole modal session runs inside one of these pumps.
            for (int i = 0; i < 600 && (! remaining->empty() || app.getCropMode().getCropCallOutBox() != nullptr); ++i)
                pump (10);
            pump (200);
            *nextStep = nullptr;
        }

        std::unique_ptr<SxImageRgbaBytes> original;
        TestAppComponent app;
        juce::Component* cropButton = nullptr;   // the top bar's, made by the interface build
    };
}

TEST (CropWindow, EscapeApplyAndSquareThroughRealInput)
{
    Window window;
    ASSERT_NE (window.cropButton, nullptr);
    EXPECT_TRUE (window.cropButton->isEnabled());
    auto& mode = window.app.getCropMode();
    CropController* seen = nullptr;

    // Escape: nothing changes, the panel and the box go.
    window.runCropMode ({
        [&] { seen = mode.getCropController(); window.saveShot ("crop-open.png"); },
        [&] { xdotoolLater ({ "key", "Escape" }); },
    });
    EXPECT_NE (seen, nullptr);
    EXPECT_EQ (mode.getCropCallOutBox(), nullptr);
    EXPECT_EQ (mode.getCropController(), nullptr);
    EXPECT_TRUE (isEmptyRect (mode.getCropFractions()));
    EXPECT_EQ (window.app.getOriginalImage()->getWidth(), 400);
    EXPECT_FALSE (window.app.hasModalComponent());

    // Apply at full extent keeps the same pixels.
    const auto clickApply = [&]
    {
        auto* apply = mode.getCropController()->applyButton;
        xdotoolLater (clickAt (*apply, apply->getLocalBounds().getCentre()));
    };
    window.runCropMode ({ clickApply });
    EXPECT_EQ (mode.getCropCallOutBox(), nullptr);
    EXPECT_EQ (testimages::bytesOf (*window.app.getOriginalImage()), testimages::bytesOf (*window.original));
    EXPECT_EQ (window.app.projectResets, 1);

    // A stored quarter inset is shown again; Apply cuts 200 x 100 from the photo as opened.
    mode.setStoredCrop ({ 0.25f, 0.25f, 0.75f, 0.75f }, 0);
    window.runCropMode ({ [&] { window.saveShot ("crop-inset.png"); }, clickApply });
    auto* photo = window.app.getOriginalImage();
    ASSERT_EQ (photo->getWidth(), 200);
    ASSERT_EQ (photo->getHeight(), 100);
    EXPECT_EQ (testimages::pixelOf (*photo, 0, 0), testimages::pixelOf (*window.original, 100, 50));

    // "Square" clicked for real gives the 80 % square, kept with its mode.
    window.runCropMode ({
        [&]
        {
            auto* square = mode.getCropController()->aspectControl->getButtons()[1];
            xdotoolLater (clickAt (*square, square->getLocalBounds().getCentre()));
        },
        [&] { window.saveShot ("crop-square.png"); },
        clickApply,
    });
    EXPECT_EQ (mode.getCropAspectMode(), 1);
    EXPECT_NEAR (mode.getCropFractions().left, 0.3f, 3.0e-3f);
    EXPECT_NEAR (mode.getCropFractions().top, 0.1f, 3.0e-3f);
    EXPECT_NEAR (window.app.getOriginalImage()->getWidth(), 160, 1);
    EXPECT_NEAR (window.app.getOriginalImage()->getHeight(), 160, 1);

    for (auto& p : running)
        p->waitForProcessToFinish (2000);
    running.clear();
}
