/*
 * Checks how effect choice and undo work on a two-effect PhotoApp after it opens a small photo.
 * Choosing the current effect again does nothing, a quiet choice only marks the new effect dirty,
 * and a notified choice starts exactly one preview render. Undo and redo move through the undo
 * store's snapshots and restore the current effect, its level and the rendered pixel, without
 * pushing snapshots of their own. A snapshot naming an effect the app lacks loads into the first
 * effect.
 */
#include "tests/app/PhotoAppSupport.h"

using EffectSelection = PhotoTest;

TEST_F (EffectSelection, ReselectingAndQuietSelection)
{
    PhotoApp app;
    app.openAndSettle (writePhoto ("small.png", 20, 10, juce::Colours::black));
    // The thread count after opening is the baseline, so later checks count only the renders
    // started by selection.
    const int threads = app.getPreviewThreadsStarted();

    // The current effect again: nothing, not even a render.
    app.current()->setDirty (false);
    // The dirty flag was just cleared, so it still being clear afterwards shows that reselecting
    // index 0 with notify touched nothing.
    app.selectEffect (0, true);
    EXPECT_EQ (app.getPreviewThreadsStarted(), threads);
    EXPECT_FALSE (app.current()->isDirty());

    // Without notify the new effect is dirty and no render is asked.
    app.selectEffect (1, false);
    EXPECT_EQ (app.current(), app.effect (1));
    EXPECT_TRUE (app.effect (1)->isDirty());
    EXPECT_EQ (app.getLayerManager()->getLayerCount(), 2);
    EXPECT_EQ (app.getPreviewThreadsStarted(), threads);

    // With notify the stack asks for one.
    app.selectEffect (0, true);
    EXPECT_EQ (app.getPreviewThreadsStarted(), threads + 1);
    app.waitForPreviewRender();

    // Halving the random index gives 0 for both 0 and 1, so this holds exactly when the pick is
    // one of the two effects.
    EXPECT_EQ (app.pickRandomEffectIndex() / 2, 0);
}

using UndoRedo = PhotoTest;

TEST_F (UndoRedo, StepsRestoreTheParameterAndThePicture)
{
    PhotoApp app;
    app.openAndSettle (writePhoto ("small.png", 20, 10, juce::Colours::black));
    auto* settings = app.getSettings();
    // Reads byte 1 of pixel (2, 2) of the working image, which the checks below compare with the
    // tint level that was set.
    auto redOnScreen = [&app] {
        uint8_t px[4];
        app.getCanvas()->getWorkingImage()->getPixel (px, 2, 2);
        return (int) px[1];
    };

    // Right after opening: nothing to undo or redo.
    app.undo();
    app.redo();
    // Position 0 and a single started render (the one from opening) show that neither call moved
    // or re-rendered anything.
    EXPECT_EQ (app.getUndoStore().getCurrentPosition(), 0);
    EXPECT_EQ (app.getPreviewThreadsStarted(), 1);
    EXPECT_EQ (settings->getIntValue ("freshProjectUndoCount"), 1);
    EXPECT_TRUE (settings->getBoolValue ("freshProject"));

    // Two changes, each followed by its snapshot; the second switches to the other effect.
    app.current()->change (50);
    app.waitForPreviewRender();
    // The first push after the opening snapshot clears freshProject and raises
    // freshProjectUndoCount from 1 to 2.
    app.pushUndoSnapshot();
    EXPECT_FALSE (settings->getBoolValue ("freshProject"));
    EXPECT_EQ (settings->getIntValue ("freshProjectUndoCount"), 2);

    app.selectEffect (1, false);
    app.current()->change (70);
    app.waitForPreviewRender();
    app.pushUndoSnapshot();
    EXPECT_EQ (redOnScreen(), 70);
    // Snapshot 2 records the current effect by name, so an undo can pick the effect again and not
    // only its level.
    ASSERT_EQ (app.getUndoStore().getSnapshot (2).getValue ("currentEffectName", {}), "Warm");

    // Steps back to snapshot 1, which holds effect 0 at level 50, and the render shows that level
    // again.
    app.undo();
    app.waitForPreviewRender();
    EXPECT_EQ (app.current(), app.effect (0));
    EXPECT_EQ (app.current()->level.load(), 50);
    EXPECT_EQ (redOnScreen(), 50);

    // Snapshot 0, taken at opening, holds level 0.
    app.undo();
    app.waitForPreviewRender();
    EXPECT_EQ (app.current()->level.load(), 0);
    EXPECT_EQ (redOnScreen(), 0);

    // Both redos take effect before a single wait, which renders snapshot 2 with effect 1 at 70.
    app.redo();
    app.redo();
    app.waitForPreviewRender();
    EXPECT_EQ (app.current(), app.effect (1));
    EXPECT_EQ (redOnScreen(), 70);

    // Undo and redo push nothing.
    EXPECT_EQ (app.getUndoStore().getNewestPosition(), 2);
    // The count is 3: one at opening plus the two explicit pushes, with nothing added by the undos
    // and redos.
    EXPECT_EQ (settings->getIntValue ("freshProjectUndoCount"), 3);
}

TEST_F (UndoRedo, UnknownEffectNameLoadsIntoTheFirstEffect)
{
    PhotoApp app;
    app.openAndSettle (writePhoto ("small.png", 20, 10, juce::Colours::black));
    app.selectEffect (1, false);

    SxPropertySet set;
    set.setStringValue ("currentEffectName", "Nowhere");
    set.setIntValue ("level", 33);
    app.getUndoStore().pushSnapshot (set);
    // The set is pushed twice, so one undo, which loads the snapshot before the newest, still
    // lands on this set.
    app.getUndoStore().pushSnapshot (SxPropertySet (set));
    app.undo();
    app.waitForPreviewRender();

    // Effect 1 was selected, yet the unknown name falls back to effect 0, which takes the level
    // 33.
    EXPECT_EQ (app.current(), app.effect (0));
    EXPECT_EQ (app.current()->level.load(), 33);
}
