/*
 * Starts the product's main component in a fresh user folder and checks what start-up does. It
 * covers the stored version, the single product effect group and its registry entry, the embedded
 * textures, the built-in presets, the switched controls, actions held back by a preview render,
 * the product's fixed answers and the command manager's lifetime. Several tests destroy a
 * component inside a block, so that what its destruction saves or removes can be checked
 * afterwards.
 */
#include "tests/app/AppTestSupport.h"

#include "app/AppSettings.h"
#include "filters/TextureFills.h"
#include "filters/TextureSource.h"
#include "layers/EffectRegistry.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "tests/support/TestImages.h"

#include <algorithm>
#include <set>

using StartUp = FreshUserFolder;

TEST_F (StartUp, InitialiseWritesTheVersionAndMakesTheProductGroup)
{
    // Kept outside the block only so its address can be compared with the registry after the
    // component is gone; it is not dereferenced after that.
    Layer* effect = nullptr;
    {
        StartedComponent app;
        app.initialise();

        EXPECT_EQ (getAppComponent(), &app);
        // 0 because the fresh folder holds no settings yet.
        EXPECT_EQ (app.getStoredVersion(), 0);
        EXPECT_EQ (app.getSourceImage(), nullptr);

        ASSERT_EQ (app.getEffectGroups().size(), 1u);
        const auto& group = app.getEffectGroups().front();
        EXPECT_EQ (group.name, "Quillmere");
        EXPECT_EQ (app.getCurrentGroupName(), "Quillmere");
        EXPECT_EQ (app.getCurrentGroupIndex(), 0);
        ASSERT_EQ (group.effects.size(), 1u);
        effect = group.effects.front().get();
        EXPECT_EQ (effect->getClassName(), "Quillmere");
        EXPECT_EQ (group.icon.getWidth(), 128);
        EXPECT_EQ (group.icon.getHeight(), 128);

        auto& registry = getEffectRegistry();
        EXPECT_NE (std::find (registry.begin(), registry.end(), effect), registry.end());

        // The stack stays empty until a photo is opened.
        EXPECT_EQ (app.getLayerManager()->getLayerCount(), 0);
        EXPECT_EQ (app.getUndoStore().getCurrentPosition(), -1);
    }

    // The settings were saved when the component went; the deleted effect left the registry.
    auto& registry = getEffectRegistry();
    // Compared by address only, since the effect was deleted along with the component.
    EXPECT_EQ (std::find (registry.begin(), registry.end(), effect), registry.end());
    ASSERT_TRUE (settingsFile().existsAsFile());
    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);

    // A separate PropertiesFile built from the same options, so the value checked comes from the
    // saved file and not from the component's memory.
    juce::PropertiesFile reread (makeMainSettingsOptions ("Quillmere"));
    EXPECT_EQ (reread.getFile(), settingsFile());
    EXPECT_EQ (reread.getValue ("lastVersionNumber"), "68608");

    StartedComponent second;
    second.initialise();
    // A second start reads back what the first one saved.
    EXPECT_EQ (second.getStoredVersion(), 68608);
}

TEST_F (StartUp, TextureLooksFindTheEmbeddedTexturesOnceStarted)
{
    // Clearing the loader makes the first call fail, which shows that initialise is what installs
    // a texture loader.
    setTextureLoader (nullptr);
    std::unique_ptr<SxImageRgbaBytes> photo (testimages::makeGradient (48, 40));
    SxImageRgbaBytes canvas (48, 40);
    ASSERT_FALSE (applyCanvasTexture (*photo, canvas, 4.0f)) << "no texture before start-up";

    StartedComponent app;
    app.initialise();

    ASSERT_TRUE (applyCanvasTexture (*photo, canvas, 4.0f));
    EXPECT_NE (testimages::bytesOf (canvas), testimages::bytesOf (*photo)) << "the canvas look is more than a copy";

    SxImageAlphaByte mask (48, 40);
    // Values 0 to 39 repeat across the mask, so the count of distinct levels checked below shows
    // how much the fibres change it.
    for (int i = 0; i < 48 * 40; ++i)
        mask.data[i] = (uint8_t) (i % 40);
    ASSERT_TRUE (applyFibersTexture (mask, 1.0f));
    // The bump table alone gives only 128 from 50 on; the fibres vary the rest.
    const std::set<uint8_t> levels (mask.data, mask.data + 48 * 40);
    EXPECT_GT (levels.size(), 20u);
}

TEST_F (StartUp, LastVersionIsRewrittenWhateverItHeld)
{
    {
        juce::PropertiesFile file (makeMainSettingsOptions ("Quillmere"));
        file.setValue ("lastVersionNumber", 99999);
        ASSERT_TRUE (file.save());
    }
    StartedComponent app;
    app.initialise();
    // The stored version is the value found at start-up, read before the rewrite checked on the
    // next line replaced it.
    EXPECT_EQ (app.getStoredVersion(), 99999);
    EXPECT_EQ (app.getSettings()->getIntValue ("lastVersionNumber"), 68608);
}

TEST_F (StartUp, ControlsStayOffWithoutAPhoto)
{
    StartedComponent app;
    app.initialise();
    auto* save = new juce::TextButton ("savePhotoButton");
    auto* info = new juce::TextButton ("infoButton");
    app.addAndMakeVisible (save);
    app.addAndMakeVisible (info);
    // Both buttons start disabled, so any enabled state below comes from the component's
    // switching.
    save->setEnabled (false);
    info->setEnabled (false);

    // With no working copy, this call leaves the controls off.
    app.enableControls();
    EXPECT_FALSE (app.areControlsEnabled());
    EXPECT_FALSE (save->isEnabled());

    // Giving a working copy and then restoring the interface is what turns the controls on here.
    app.giveWorkingCopy();
    app.restoreInterface();
    EXPECT_TRUE (app.areControlsEnabled());
    EXPECT_TRUE (save->isEnabled());
    EXPECT_FALSE (info->isEnabled()); // not one of the switched controls

    app.disableControls();
    EXPECT_FALSE (app.areControlsEnabled());
    EXPECT_FALSE (save->isEnabled());
}

TEST_F (StartUp, BuiltInPresetsAreWrittenOnlyIntoAMissingFolder)
{
    { StartedComponent app; app.initialise(); }
    ASSERT_TRUE (presetFolder().isDirectory());
    const auto files = presetFolder().findChildFiles (juce::File::findFiles, false);
    ASSERT_FALSE (files.isEmpty());

    // An existing folder is left alone, a changed file included.
    const auto changed = files.getFirst();
    // Kept to show that the third start writes the built-in file back at its own size, replacing
    // the changed text.
    const auto original = changed.getSize();
    ASSERT_TRUE (changed.replaceWithText ("changed by the user"));
    { StartedComponent app; app.initialise(); }
    EXPECT_EQ (changed.loadFileAsString(), "changed by the user");

    // A deleted folder is written again at the next start.
    ASSERT_TRUE (presetFolder().deleteRecursively());
    { StartedComponent app; app.initialise(); }
    // The rewritten folder has as many files as the first start wrote.
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, false).size(), files.size());
    EXPECT_EQ (changed.getSize(), original);
}

TEST_F (StartUp, AddEffectLayerBorrowsTheGroupsEffect)
{
    StartedComponent app;
    app.initialise();
    auto* effect = app.getEffectGroups().front().effects.front().get();

    app.addEffectLayer (effect, false);
    EXPECT_EQ (app.getLayerManager()->getFirstEffectLayer(), nullptr); // no base layer: index 0
    EXPECT_EQ (app.getLayerManager()->getLayer (0), effect);
    // The stack holds the group's effect without owning it.
    EXPECT_FALSE (app.getLayerManager()->ownsLayer (effect));
    EXPECT_TRUE (effect->isSelected());
    EXPECT_EQ (effect->host, &app);
    // The component's destruction takes the effect out of the stack and deletes it once.
}

TEST_F (StartUp, AnActionWaitsForARunningPreviewRender)
{
    // Overrides only the running check, so the component sees a preview render in progress until
    // running is cleared.
    struct Rendering : public StartedComponent
    {
        bool isPreviewRenderRunning() const override { return running; }
        bool running = true;
    };

    Rendering app;
    juce::StringArray ran;
    app.runWhenNoRenderSaveOrBox ([&] { ran.add ("first"); });
    app.runWhenNoRenderSaveOrBox ([&] { ran.add ("second"); });
    // Both actions wait while the render runs.
    EXPECT_TRUE (ran.isEmpty());

    app.running = false;
    // Finishing the render runs the queued actions in the order they were added.
    app.previewRenderFinished();
    EXPECT_EQ (ran.joinIntoString (","), "first,second");

    app.runWhenNoRenderSaveOrBox ([&] { ran.add ("now"); });
    // With no render running, an action runs at once inside the call.
    EXPECT_EQ (ran.size(), 3);
}

TEST_F (StartUp, ProductAnswers)
{
    StartedComponent app;
    const GenericAppComponent& generic = app;
    // The qualified call skips the product's override and reaches the generic component's own
    // name.
    EXPECT_EQ (generic.GenericAppComponent::getApplicationDisplayName(), "Dapplecrest");
    EXPECT_EQ (app.getApplicationDisplayName(), "Quillmere");
    EXPECT_EQ (app.getProductTag(), "#Quillmere");
    EXPECT_TRUE (app.usesToolTabBar());
    EXPECT_FALSE (app.isLayerMode());
    EXPECT_FALSE (app.isHostMode());
    EXPECT_TRUE (app.confirmQuit());
    EXPECT_FALSE (app.takeFirstRunFlag());
    EXPECT_EQ (app.getWorkingImageBounds().right, 1100.0f);
    EXPECT_EQ (app.getPresetInstallThreshold(), -1);
    EXPECT_EQ (app.getInfoPageUrl(), ""); // no maker's server configured: no address
    EXPECT_EQ (app.getMenuBarNames().joinIntoString (","), "File,Edit,Window,Help");
    EXPECT_NE (getCommandManager(), nullptr);
}

TEST (MainComponentTearDown, TheCommandManagerGoesWithItsComponent)
{
    {
        StartedComponent first;
        EXPECT_NE (getCommandManager(), nullptr);
    }
    EXPECT_EQ (getCommandManager(), nullptr);
    deleteCommandManager(); // nothing left to delete twice

    StartedComponent second;
    EXPECT_NE (getCommandManager(), nullptr);
    // A component made after the first one went installs its look and feel as the default again.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), (juce::LookAndFeel*) second.getMainLookAndFeel());
}
