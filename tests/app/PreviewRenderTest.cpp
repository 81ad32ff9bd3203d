/*
 * Checks the preview render, which runs a changed tint on its own thread while the message thread
 * shows a busy state. Each test opens a small photo through RenderFixture and closes the static
 * TintLayer::gate before a change so the render stays under way. It then looks at the app's flags,
 * its modal state and the canvas image, and opens the gate again before waiting or opening another
 * photo. The pixel read by redAt shows which tint level reached the screen.
 */
#include "tests/app/PhotoAppSupport.h"

#include <thread>

namespace
{
    // Returns byte 1 of the pixel at (3, 3), where a tint level reads back as itself (a level of
    // 20 gives 20). A null image gives 0 because px starts zeroed.
    int redAt (const SxImageRgbaBytes* image)
    {
        uint8_t px[4] = {};
        if (image != nullptr)
            image->getPixel (px, 3, 3);
        return px[1];
    }

    /** Opens a small photo and leaves the gate closed for the next render. */
    struct RenderFixture
    {
        explicit RenderFixture (const juce::File& file)
        {
            app.openAndSettle (file);
            // Counted after the open has settled, so a test compares only the threads its own
            // changes start.
            threadsBefore = app.getPreviewThreadsStarted();
        }

        PhotoApp app;
        int threadsBefore = 0;
    };
}

using PreviewRender = PhotoTest;

TEST_F (PreviewRender, ChangesDuringARenderReachTheScreenThroughOneThread)
{
    RenderFixture f (writePhoto ("small.png", 20, 10, juce::Colours::black));
    auto* tint = f.app.current();
    ASSERT_NE (tint, nullptr);

    TintLayer::gate = false;
    tint->change (10);
    EXPECT_TRUE (f.app.isPreviewRenderRunning());
    EXPECT_TRUE (f.app.isRenderInProgress());
    tint->change (20); // dropped: the dirty flag carries it

    // A region render while the thread runs does nothing.
    const int renders = tint->renders.load();
    const FloatRect region { 0.0f, 0.0f, 5.0f, 5.0f };
    f.app.renderRegion (region, false);
    juce::Thread::sleep (20);
    EXPECT_LE (tint->renders.load(), renders + 1); // at most the thread's own render

    TintLayer::gate = true;
    f.app.waitForPreviewRender();

    // Both changes share one thread start, yet the screen shows 20, the later level, so the dirty
    // flag rendered the second change again without a new thread.
    EXPECT_EQ (f.app.getPreviewThreadsStarted(), f.threadsBefore + 1);
    EXPECT_FALSE (f.app.isRenderInProgress());
    EXPECT_FALSE (f.app.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_EQ (redAt (f.app.getCanvas()->getWorkingImage()), 20);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (PreviewRender, BusyPanelHoldsTheModalStateWhileRendering)
{
    RenderFixture f (writePhoto ("small.png", 20, 10, juce::Colours::black));
    auto* tint = f.app.current();

    TintLayer::gate = false;
    tint->change (30);
    // While the gate holds the render, a component inside the canvas holds the modal state and
    // blocks the canvas itself.
    auto* modal = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (modal, nullptr);
    EXPECT_TRUE (f.app.getCanvas()->isParentOf (modal));
    EXPECT_TRUE (f.app.getCanvas()->isCurrentlyBlockedByAnotherModalComponent());

    TintLayer::gate = true;
    f.app.waitForPreviewRender();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (redAt (f.app.getLastPreviewImage()), 30);
}

TEST_F (PreviewRender, OriginalAndBackWithoutAThread)
{
    RenderFixture f (writePhoto ("small.png", 20, 10, juce::Colours::black));
    // Setting the level and the dirty flag directly starts no render, which the final thread count
    // confirms.
    f.app.current()->level = 90;
    f.app.current()->setDirty (true);

    f.app.showOriginal (true);
    EXPECT_TRUE (f.app.isShowingOriginal());
    EXPECT_EQ (f.app.getCanvas()->getWorkingImage(), f.app.getSourceImage());
    EXPECT_EQ (redAt (f.app.getCanvas()->getWorkingImage()), 0);

    f.app.showOriginal (false);
    EXPECT_FALSE (f.app.isShowingOriginal());
    EXPECT_EQ (redAt (f.app.getCanvas()->getWorkingImage()), 90);
    EXPECT_EQ (f.app.getPreviewThreadsStarted(), f.threadsBefore);
}

TEST_F (PreviewRender, OpeningWaitsForARunningRender)
{
    RenderFixture f (writePhoto ("small.png", 20, 10, juce::Colours::black));

    TintLayer::gate = false;
    f.app.current()->change (40);
    ASSERT_TRUE (f.app.isPreviewRenderRunning());

    // Opening a photo meanwhile (as a second instance does) waits for the render to end
    // before it replaces the images the thread reads (and asks over the edit first).
    f.app.questionsExpected = true;
    // Opens the gate after 30 ms; openAndSettle waits for the running render, so without this
    // thread it could not return.
    std::thread opener ([] { juce::Thread::sleep (30); TintLayer::gate = true; });
    f.app.openAndSettle (writePhoto ("next.png", 10, 20, juce::Colours::white));
    opener.join();

    EXPECT_EQ (f.app.getSourceImage()->getHeight(), 1101);
    EXPECT_EQ (f.app.getCanvas()->getWorkingImage(), f.app.getLastPreviewImage());
    EXPECT_EQ (redAt (f.app.getLastPreviewImage()), 40);
}
