/*
 * Checks the app component's process-wide role while it lives, its first-run flag and modal
 * bookkeeping, render scale, the full-resolution render and a later region render, and the product
 * folder naming. Each test builds its own TestAppComponent, and the first test relies on none
 * existing beforehand.
 */
#include "foundation/ImagePersistence.h"
#include "foundation/PixelImage.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "platform/AppFolders.h"
#include "tests/layers/TestEffects.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <memory>

TEST (MainComponent, IsTheProcessWideComponentWhileItLives)
{
    // No app component is registered before construction, and the destructor clears the
    // registration again.
    EXPECT_EQ (getAppComponent(), nullptr);
    {
        TestAppComponent app;
        EXPECT_EQ (getAppComponent(), &app);
        EXPECT_EQ (app.getLayerManager()->callback, &app);
        EXPECT_EQ (app.getApplicationDisplayName(), "Quillmere");
        // Calls the base-class versions explicitly, so overrides in the test component do not hide
        // the defaults.
        EXPECT_FALSE (app.GenericAppComponent::isLayerMode());
        EXPECT_FALSE (app.GenericAppComponent::usesSharedToolBar());
        EXPECT_EQ (app.getMaxLayerCount(), -1);
    }
    EXPECT_EQ (getAppComponent(), nullptr);
}

TEST (MainComponent, FirstRunFlagIsOneShot)
{
    TestAppComponent app;
    // The flag reads true until setFirstRunFlag. The next read returns false once, and reads after
    // that are true again.
    EXPECT_TRUE (app.takeFirstRunFlag());
    EXPECT_TRUE (app.takeFirstRunFlag());
    app.setFirstRunFlag();
    EXPECT_FALSE (app.takeFirstRunFlag());
    EXPECT_TRUE (app.takeFirstRunFlag());
}

TEST (MainComponent, ModalComponentsAreRecordedOnce)
{
    TestAppComponent app;
    juce::Component a, b;
    // Showing the same component twice records it once, so one dismissal of a clears it;
    // dismissing b twice is harmless.
    app.modalShown (&a, false);
    app.modalShown (&a, false);
    app.modalShown (&b, false);
    app.modalDismissed (&a);
    EXPECT_TRUE (app.hasModalComponent());
    app.modalDismissed (&b);
    app.modalDismissed (&b);
    EXPECT_FALSE (app.hasModalComponent());

    // Once a recorded component is deleted, it no longer counts as modal, even without a dismiss
    // call.
    auto gone = std::make_unique<juce::Component>();
    app.modalShown (gone.get(), false);
    gone.reset();
    EXPECT_FALSE (app.hasModalComponent());
}

TEST (MainComponent, RenderScaleFollowsTheBaseImage)
{
    struct Case { int width, height; float scale; };
    // The expected scale is the larger side divided by 1024. 2048 gives 2.0, 512 (the height)
    // gives 0.5, and 1100 gives 1100/1024.
    const Case cases[] = { { 2048, 1000, 2.0f }, { 256, 512, 0.5f }, { 1100, 825, 1100.0f / 1024.0f } };

    for (const auto& c : cases)
    {
        TestAppComponent app;
        EXPECT_FLOAT_EQ (app.getRenderScale(), 1.0f); // no photo yet
        app.openPhoto (c.width, c.height, 1, 1);
        EXPECT_FLOAT_EQ (app.getRenderScale(), c.scale);
    }
}

TEST (MainComponent, FullResolutionRenderAndRegionRender)
{
    struct Watching : public InvertEffect
    {
        void imageCropped (SxImageRgbaBytes* o, SxImageRgbaBytes* n) override { croppedTo = n; }
        void imageCropReverted (SxImageRgbaBytes* i, SxImageRgbaBytes*) override { revertedTo = i; }
        void render (RenderContext& ctx) override
        {
            if (ctx.isFinalRender)
                finalScale = ctx.renderScale;
            InvertEffect::render (ctx);
        }
        float finalScale = 0.0f;
        SxImageRgbaBytes* croppedTo = nullptr;
        SxImageRgbaBytes* revertedTo = nullptr;
    };

    TestAppComponent app;
    // With no photo opened there is nothing to render, so the result is null.
    EXPECT_EQ (app.renderFullResolution(), nullptr); // no photo

    auto* base = app.openPhoto (4, 3, 8, 6);
    auto* effect = new Watching();
    app.getLayerManager()->setEffectLayer (effect, false, LayerOwnership::owned);
    // Renders the preview once first; the returned image belongs to the caller, hence the delete.
    delete app.getLayerManager()->renderStack (nullptr, false, true);

    auto result = app.renderFullResolution();
    ASSERT_NE (result, nullptr);
    // The result takes the width of the third argument to openPhoto, while the preview output
    // keeps the width of the first.
    EXPECT_EQ (result->getWidth(), 8);
    // The invert effect shows up as the green byte at (5, 4) being 255 minus the original's.
    EXPECT_EQ (testimages::pixelOf (*result, 5, 4)[1], 255 - testimages::pixelOf (*app.getOriginalImage(), 5, 4)[1]);
    // Rendered as final at the photo's scale; then the preview was rendered again.
    EXPECT_FLOAT_EQ (effect->finalScale, 8.0f / 1024.0f);
    EXPECT_FALSE (effect->getRenderContext()->isFinalRender);
    EXPECT_EQ (effect->getOutputImage()->getWidth(), 4);
    // The effect is cropped to the original image, and afterwards reverted onto the source image.
    // The base layer's image is back on the source too.
    EXPECT_EQ (effect->croppedTo, app.getOriginalImage());
    EXPECT_EQ (effect->revertedTo, app.getSourceImage());
    EXPECT_EQ (base->image, app.getSourceImage());
    EXPECT_FALSE (app.getLayerManager()->isFinalRender);

    // The region render afterwards works on the working copy again, not final.
    const FloatRect region { 1, 0, 2, 1 };
    // Afterwards the context carries the region as its dirty rectangle, with noCloudOnObjects set,
    // as the next checks show.
    app.renderRegion (region, true);
    EXPECT_FALSE (effect->getRenderContext()->isFinalRender);
    EXPECT_TRUE (effect->getRenderContext()->noCloudOnObjects);
    EXPECT_EQ (effect->getRenderContext()->dirtyRect, region);
    EXPECT_EQ (effect->getOutputImage()->getWidth(), 4);
}

TEST (MainComponent, NamesTheOneProductFolder)
{
    // A product that names itself differently: settings, presets, the raw dump and swap
    // files all land in its folder.
    struct RenamedApp : TestAppComponent
    {
        juce::String getApplicationDisplayName() const override { return "Quillmere Studio"; }
    };

    // Without an app component, the product folder has the default name.
    EXPECT_EQ (getProductFolder().getFileName(), "Quillmere");
    {
        RenamedApp app;
        const auto folder = getProductFolder();
        EXPECT_EQ (folder, getRoamingAppDataFolder().getChildFile ("Quillmere Studio"));
        // The folder is created first so the raw save and swap-out below have somewhere to write.
        ASSERT_TRUE (folder.createDirectory());

        SxImageRgbaBytes image (2, 2);
        ASSERT_TRUE (SxImagePersistence::saveRawToAppFolder (image, "origBeforeEdit.tmp"));
        EXPECT_TRUE (folder.getChildFile ("origBeforeEdit.tmp").existsAsFile());
        ASSERT_TRUE (SxImagePersistence::swapOut (image, false, false));
        // A swapped-out image is written as its id plus ".tmp".
        EXPECT_TRUE (folder.getChildFile (image.getId() + ".tmp").existsAsFile());

        InvertEffect effect;
        EXPECT_TRUE (effect.getPresetFolder().isAChildOf (folder));
        // Removes everything written, so the roaming folder is left as it was.
        folder.deleteRecursively();
    }
    // Once the renamed app is gone, the default folder name applies again.
    EXPECT_EQ (getProductFolder().getFileName(), "Quillmere");
}
