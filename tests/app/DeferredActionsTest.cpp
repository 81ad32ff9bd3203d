// The main component's timers: deferred actions that change the stack wait for a running
// preview render, and the deferred preset of layer mode changes nothing for an empty file.
#include "tests/app/PhotoAppSupport.h"
#include "tests/support/TestAppComponent.h"

#include "app/RenderThread.h"

using DeferredActions = PhotoTest;

TEST_F (DeferredActions, EffectChoiceWaitsForTheRunningRender)
{
    PhotoApp app;
    app.openAndSettle (writePhoto ("a.png", 40, 30, juce::Colours::grey));
    ASSERT_EQ (app.current(), app.effect (0));

    // A render is running: the deferred choice of the second effect must not touch the stack.
    TintLayer::gate = false;
    app.current()->change (30);
    ASSERT_TRUE (app.isPreviewRenderRunning());
    app.deferredEffectIndex = 1;
    app.timerCallback (GenericAppComponent::deferredEffectTimerId);
    EXPECT_EQ (app.current(), app.effect (0));
    EXPECT_FALSE (app.isTimerRunning (GenericAppComponent::deferredEffectTimerId));   // it stopped itself

    TintLayer::gate = true;
    app.waitForPreviewRender();
    app.waitForPreviewRender();   // the choice renders once more
    EXPECT_EQ (app.current(), app.effect (1));
}

TEST_F (DeferredActions, ALateCompletionMessageLeavesTheNextRenderRunning)
{
    PhotoApp app;
    app.openAndSettle (writePhoto ("a.png", 40, 30, juce::Colours::grey));

    // The first render ends and is handed back directly, before its completion message
    // comes through the loop (as a wait does).
    TintLayer::gate = false;
    app.current()->change (10);
    ASSERT_TRUE (app.isPreviewRenderRunning());
    TintLayer::gate = true;
    runningPreviewRender()->waitForThreadToExit (-1);
    app.previewThreadCompleted();

    // The next render is often allocated where the first one was.
    TintLayer::gate = false;
    app.current()->change (20);
    ASSERT_TRUE (app.isPreviewRenderRunning());

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);   // the stale message
    EXPECT_TRUE (app.isPreviewRenderRunning()) << "the first render's message ended the second";

    TintLayer::gate = true;
    app.waitForPreviewRender();
    EXPECT_FALSE (app.isPreviewRenderRunning());
}

TEST_F (DeferredActions, UnknownTimersOnlyStopThemselves)
{
    PhotoApp app;
    app.startTimer (4242, 100000);
    app.timerCallback (4242);
    EXPECT_FALSE (app.isTimerRunning (4242));
}

TEST_F (DeferredActions, LayerModePresetWithoutSettingsChangesNothing)
{
    TestAppComponent app;
    app.layerMode = true;
    app.openPhoto (20, 20, 40, 40);

    struct Case { const char* name; const char* bytes; int length; };
    const Case cases[] = {
        { "empty pairs.pre", "VER2", 4 },                // the version mark and no pairs
        { "neither.pre", "\x01\x02\x03\x04garbage", 11 }, // neither the pair form nor XML
    };
    for (const auto& c : cases)
    {
        auto file = folder.getChildFile (c.name);
        file.replaceWithData (c.bytes, (size_t) c.length);
        GenericAppComponent::getLastPresetPath() = file.getFullPathName();
        app.timerCallback (GenericAppComponent::deferredPresetTimerId);
        EXPECT_EQ (app.undoSnapshots, 0) << c.name;
        EXPECT_EQ (app.previewRenderRequests, 0) << c.name;
        EXPECT_EQ (app.getLayerManager()->getLayerCount(), 1) << c.name;
    }
    GenericAppComponent::getLastPresetPath() = {};
}
