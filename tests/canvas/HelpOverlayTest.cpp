// The one-time help overlay: its settings key, its modal life and its paint, headless (the
// closing click is posted onto the message loop the overlay runs).
#include "canvas/SxWizardController.h"
#include "tests/support/TestAppComponent.h"

#include <gtest/gtest.h>

namespace
{
    const juce::String settingKey = "SxWizardControllerShouldOpen_firstSteps";

    /** What the overlay looked like while it was up, seen from a posted call that then
        clicks it away. */
    struct WhileShown
    {
        bool seen = false, modal = false, topmost = false;
        juce::Rectangle<int> bounds;
        juce::String setting;
    };

    void clickAwayLater (TestAppComponent& app, WhileShown& state)
    {
        juce::MessageManager::callAsync ([&app, &state]
        {
            auto* overlay = SxWizardController::getShowing();
            ASSERT_NE (overlay, nullptr);
            state.seen = true;
            state.modal = app.hasModalComponent();
            state.topmost = app.getChildren().getLast() == overlay;
            state.bounds = overlay->getBounds();
            state.setting = app.getSettings()->getValue (settingKey, "missing");

            const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, overlay, overlay, juce::Time::getCurrentTime(), {},
                                          juce::Time::getCurrentTime(), 1, false);
            overlay->mouseDown (click);
        });
    }

    juce::Image page (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), juce::Colours::orange);
        return image;
    }

    bool hasOverlayChild (const juce::Component& app)
    {
        for (auto* child : app.getChildren())
            if (dynamic_cast<SxWizardController*> (child) != nullptr)
                return true;
        return false;
    }
}

TEST (HelpOverlay, ShowsOnceForItsKeyUnlessForced)
{
    TestAppComponent app;
    app.initialise();
    app.setSize (800, 600);
    ASSERT_TRUE (SxWizardController::shouldOpen ("firstSteps"));

    WhileShown first;
    clickAwayLater (app, first);
    EXPECT_TRUE (SxWizardController::showPage (page (200, 100), "firstSteps", false));
    EXPECT_TRUE (first.seen);
    EXPECT_TRUE (first.modal);
    EXPECT_TRUE (first.topmost);
    EXPECT_EQ (first.bounds, juce::Rectangle<int> (0, 0, 800, 600));
    EXPECT_EQ (first.setting, juce::String());

    // Closed by the click: gone, and no longer recorded as modal.
    EXPECT_FALSE (hasOverlayChild (app));
    EXPECT_EQ (SxWizardController::getShowing(), nullptr);
    EXPECT_FALSE (app.hasModalComponent());
    EXPECT_FALSE (SxWizardController::shouldOpen ("firstSteps"));

    // A second time nothing shows and nothing is left behind.
    EXPECT_FALSE (SxWizardController::showPage (page (200, 100), "firstSteps", false));
    EXPECT_FALSE (hasOverlayChild (app));

    // Forced, it shows again and writes the key again; other keys are untouched.
    app.getSettings()->setValue (settingKey, "1");
    WhileShown forced;
    clickAwayLater (app, forced);
    EXPECT_TRUE (SxWizardController::showPage (page (200, 100), "firstSteps", true));
    EXPECT_TRUE (forced.seen);
    EXPECT_EQ (forced.setting, juce::String());
    EXPECT_FALSE (hasOverlayChild (app));
    EXPECT_TRUE (SxWizardController::shouldOpen ("anotherPage"));
}

TEST (HelpOverlay, PaintsTheBackdropAndThePageAtHalfSizeCentred)
{
    struct Case { int pw, ph, w, h; juce::Rectangle<int> area; };
    const Case cases[] = {
        { 200, 100, 400, 300, { 150, 125, 100, 50 } },
        { 201, 103, 401, 301, { 150, 125, 100, 51 } },     // every division truncates
        { 1000, 800, 400, 300, { -50, -50, 500, 400 } },   // larger than twice: overflows
    };
    for (const auto& c : cases)
        EXPECT_EQ (SxWizardController::pageArea (c.pw, c.ph, c.w, c.h), c.area);

    SxWizardController overlay (page (200, 100));
    overlay.setSize (400, 300);
    juce::Image out (juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g (out);
        overlay.paint (g);
    }
    const auto backdrop = out.getPixelAt (10, 10);
    EXPECT_EQ (backdrop.getAlpha(), 195);
    EXPECT_EQ (backdrop.getRed(), 0);
    EXPECT_EQ (out.getPixelAt (200, 150), juce::Colours::orange);   // the page
    EXPECT_EQ (out.getPixelAt (150, 150).getRed(), 150);           // its frame
}
