// Host sessions through a main component whose detection answers on: the exchange files
// under the local application-data folder, the deferred start, the replay, the write-back
// and the quit question.
#include "tests/app/HostExchangeSupport.h"
#include "tests/app/PhotoAppSupport.h"

#include "layers/EffectRegistry.h"
#include "layers/LayerController.h"
#include "layers/LayerItem.h"
#include "widgets/SxAlerts.h"
#include "widgets/SxPanels.h"

#include <gtest/gtest.h>

using namespace hostexchange;

using apptest::pump;

namespace
{
    template <typename Condition>
    void pumpUntil (Condition condition)
    {
        for (int i = 0; i < 300 && ! condition(); ++i)
            pump (10);
    }

    /** A main component started by a host: its detection answers the given mode, and the
        process exit and the quit are recorded instead of done. */
    class HostApp : public GenericAppComponent
    {
    public:
        explicit HostApp (int mode, int settleMilliseconds = 0) : parentMode (mode)
        {
            exchangeSettleMilliseconds = settleMilliseconds;
        }

        void createEffectLayers() override
        {
            addEffectToGroup (std::make_unique<TintLayer> ("Tint"));
            addEffectToGroup (std::make_unique<TintLayer> ("Warm"));
        }

        juce::String getApplicationDisplayName() const override { return "Quillmere"; }
        FloatRect getWorkingImageBounds() const override { return { 0.0f, 0.0f, 63.0f, 63.0f }; }
        bool isHostDetectionEnabled() const override { return true; }
        int detectParentHostMode() override { return parentMode; }
        void exitProcess (int code) override { exitCodes.add (code); }
        void quitWithoutAsking() override { ++quits; }

        /** The effects whose controls were presented (the drawer's view follows them). */
        void showEffectInPresetDrawer (const juce::String& effectName) override
        {
            presented.add (effectName);
            GenericAppComponent::showEffectInPresetDrawer (effectName);
        }

        juce::StringArray presented;

        TintLayer* current() const { return dynamic_cast<TintLayer*> (getLayerManager()->getFirstEffectLayer()); }

        int countChildrenNamed (const juce::String& name) const
        {
            int n = 0;
            for (auto* child : getChildren())
                n += child->getName() == name ? 1 : 0;
            return n;
        }

        /** The quit question, once it has come to rest; null when none is up. */
        SxPluginAlertComponent* restingQuitAlert() const
        {
            SxPluginAlertComponent* alert = nullptr;
            for (auto* child : getChildren())
                if (child->getName() == "pluginQuitAlert")
                    alert = dynamic_cast<SxPluginAlertComponent*> (child);
            if (alert != nullptr)
                pumpUntil ([alert] { return ! alert->getAnimator().isAnimating (alert); });
            return alert;
        }

        const int parentMode;
        juce::Array<int> exitCodes;
        int quits = 0;
    };

    /** A host session in layer mode: the group's effects are the registered prototypes the
        stack is rebuilt from. */
    class LayerHostApp : public HostApp
    {
    public:
        LayerHostApp() : HostApp (photoshop) {}

        ~LayerHostApp() override
        {
            for (auto& effect : getEffectGroups().front().effects)
                unregisterEffect (effect.get());
        }

        bool isLayerMode() const override { return true; }

        void createEffectLayers() override
        {
            HostApp::createEffectLayers();
            for (auto& effect : getEffectGroups().front().effects)
                registerEffect (effect.get());
        }

        int level (int index) const { return dynamic_cast<TintLayer&> (*getLayerManager()->getLayer (index)).level.load(); }
    };

    /** A 4 x 3 RGB exchange image (rows padded to 16 bytes); pixel (x, y) is
        (40 x + 10, 60 y + 5, 100). The host selected the left half. */
    ExchangeWriter exchangeImage (const char* group, int actionLength)
    {
        std::vector<uint8_t> pixels (16 * 3, 0), mask (4 * 3, 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                auto* p = &pixels[(size_t) (y * 16 + x * 3)];
                p[0] = (uint8_t) (40 * x + 10);
                p[1] = (uint8_t) (60 * y + 5);
                p[2] = 100;
                mask[(size_t) (y * 4 + x)] = x < 2 ? 255 : 0;
            }
        return ExchangeWriter::file (record (4, 3, 3, 3, 16, true, 4), pixels, mask, group, actionLength);
    }

    /** The result file as written back: the name, the action document, the result block. */
    struct WrittenResult
    {
        juce::String name, actionXml;
        std::vector<uint8_t> block;
    };

    WrittenResult readResult (const juce::File& file)
    {
        WrittenResult r;
        ExchangeFile in;
        EXPECT_TRUE (in.open (file, "r+b"));
        EXPECT_TRUE (in.readText (r.name) && in.readText (r.actionXml) && in.readBlock (r.block, 1 << 20));
        EXPECT_EQ (in.remaining(), 0);
        return r;
    }

    class HostSession : public PhotoTest
    {
    protected:
        void SetUp() override
        {
            PhotoTest::SetUp();
            exchange = ExchangePaths::relativeTo (getLocalAppDataFolder());
            getLocalAppDataFolder().deleteRecursively();
            getLocalAppDataFolder().createDirectory();
        }

        void writeFlag() { exchange.flag.replaceWithText ("host"); }

        ExchangePaths exchange;
    };
}

TEST_F (HostSession, PhotoshopSessionReadsTheImageAsksOnceOnQuitAndAppliesThroughTheAlert)
{
    writeFlag();
    exchangeImage ("Quillmere", 0).save (exchange.image);

    HostApp app (photoshop, 500);
    app.initialise();
    ASSERT_TRUE (app.isHostMode (1));
    EXPECT_EQ (app.getExchangePaths().image, exchange.image);
    EXPECT_EQ (app.getHostText(), "Quillmere");
    EXPECT_TRUE (exchange.image.exists()) << "the header read leaves the file";
    EXPECT_EQ (app.getOriginalImage(), nullptr);

    app.onInitialiseComplete();
    EXPECT_TRUE (app.isTimerRunning (GenericAppComponent::hostStartTimerId));
    pumpUntil ([&] { return app.getSourceImage() != nullptr; });
    app.waitForPreviewRender();
    EXPECT_FALSE (app.isTimerRunning (GenericAppComponent::hostStartTimerId));
    EXPECT_TRUE (app.exitCodes.isEmpty());

    auto* photo = app.getOriginalImage();
    ASSERT_NE (photo, nullptr);
    ASSERT_EQ (photo->getWidth(), 4);
    uint8_t px[4];
    photo->getPixel (px, 3, 2);
    EXPECT_EQ (std::vector<int> ({ px[0], px[1], px[2], px[3] }), std::vector<int> ({ 255, 130, 125, 100 }));
    EXPECT_FALSE (exchange.image.exists()) << "a full read deletes the file";
    EXPECT_TRUE (app.areControlsEnabled());

    // Quitting asks "Quit or Apply?" once, however often it is asked for.
    EXPECT_FALSE (app.confirmQuit());
    EXPECT_FALSE (app.confirmQuit());
    EXPECT_EQ (app.countChildrenNamed ("pluginQuitAlert"), 1);
    auto* alert = app.restingQuitAlert();
    ASSERT_NE (alert, nullptr);

    app.current()->level = 200;
    app.current()->setDirty (true);
    alert->getApplyButton()->triggerClick();
    pumpUntil ([&] { return app.quits > 0; });
    EXPECT_EQ (app.quits, 1);

    const auto written = readResult (exchange.image);
    EXPECT_EQ (written.name, "Quillmere");
    const auto document = juce::parseXML (written.actionXml);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "actionData");
    SxPropertySet saved;
    saved.fromPlistXml (*document);
    EXPECT_EQ (saved.getValue ("EffectName"), "Tint");
    EXPECT_EQ (saved.getIntValue ("level"), 200);

    // The host's layout: 16-byte rows of R, G, B. The selected left half carries the
    // effect (red = 200); the rest keeps the photo.
    ASSERT_EQ (written.block.size(), 48u);
    EXPECT_EQ (std::vector<int> (written.block.begin() + 16, written.block.begin() + 28),
               std::vector<int> ({ 200, 65, 100, 200, 65, 100, 90, 65, 100, 130, 65, 100 }));
    juce::MemoryBlock marker;
    exchange.data.loadFileAsData (marker);
    EXPECT_EQ (marker, juce::MemoryBlock ("\x20\0\0\0", 4));
}

TEST_F (HostSession, RecordedActionIsReplayedWithoutTheInterfaceAndWrittenBack)
{
    writeFlag();
    exchangeImage ("Quillmere", 6).save (exchange.image);
    SxPropertySet action;
    action.setValue ("EffectName", "Warm");
    action.setIntValue ("level", 77);
    ASSERT_TRUE (action.toPlistXml()->writeTo (exchange.actionData));

    HostApp app (photoshop);
    app.initialise();
    app.onInitialiseComplete();
    pumpUntil ([&] { return app.quits > 0; });

    EXPECT_TRUE (app.exitCodes.isEmpty());
    EXPECT_EQ (app.quits, 1);
    ASSERT_NE (app.current(), nullptr);
    EXPECT_EQ (app.current()->getEffectName(), "Warm");
    EXPECT_EQ (app.getPreviewThreadsStarted(), 0) << "nothing is rendered for the screen";
    EXPECT_TRUE (app.presented.isEmpty()) << "nor are controls presented";

    const auto written = readResult (exchange.image);
    ASSERT_EQ (written.block.size(), 48u);
    EXPECT_EQ (written.block[0], 77);     // selected: the replayed effect
    EXPECT_EQ (written.block[9], 130);    // not selected: the photo
    EXPECT_TRUE (written.actionXml.contains ("Warm"));
    EXPECT_EQ (exchange.data.getSize(), 4);
}

TEST_F (HostSession, LayerModeReplayRebuildsTheWholeStackAndItsPanel)
{
    writeFlag();
    exchangeImage ("Quillmere", 6).save (exchange.image);

    // The recorded stack: two tints, the upper one selected.
    SxPropertySet action, lower, upper;
    lower.setIntValue ("level", 30);
    upper.setIntValue ("level", 77);
    action.setIntValue ("LayerCount", 2);
    action.setIntValue ("SelectedLayer", 2);
    action.setValue ("ClassName1", "TintLayer");
    SxPropertySet::setNestedSet (action, "EffectDictionary1", lower);
    action.setValue ("ClassName2", "TintLayer");
    SxPropertySet::setNestedSet (action, "EffectDictionary2", upper);
    ASSERT_TRUE (action.toPlistXml()->writeTo (exchange.actionData));

    LayerHostApp app;
    app.initialise();
    auto* area = new SxColorComponent();
    area->setComponentID ("effectControlComponent");
    app.addAndMakeVisible (area);
    area->setBounds (0, 0, 256, 600);
    app.buildLayerModeInterface (area);
    ASSERT_NE (app.getLayerPanel(), nullptr);

    app.onInitialiseComplete();
    pumpUntil ([&] { return app.quits > 0; });
    EXPECT_TRUE (app.exitCodes.isEmpty());
    EXPECT_EQ (app.quits, 1);
    EXPECT_EQ (app.getPreviewThreadsStarted(), 0) << "nothing is rendered for the screen";
    EXPECT_TRUE (app.presented.isEmpty()) << "nor are controls presented";

    // The whole stack came from the recording, and the panel shows its rows.
    auto& stack = *app.getLayerManager();
    ASSERT_EQ (stack.getLayerCount(), 3);
    EXPECT_EQ (app.level (1), 30);
    EXPECT_EQ (app.level (2), 77);
    EXPECT_EQ (stack.getSelectedIndex(), 2);
    ASSERT_EQ (app.getLayerPanel()->getItems().size(), 2);
    for (auto* row : app.getLayerPanel()->getItems())
        EXPECT_TRUE (row->getLayer() == stack.getLayer (1) || row->getLayer() == stack.getLayer (2));

    // The result carries the upper tint where the host selected, the photo elsewhere; the
    // action written back is the stack.
    const auto written = readResult (exchange.image);
    ASSERT_EQ (written.block.size(), 48u);
    EXPECT_EQ (written.block[0], 77);
    EXPECT_EQ (written.block[9], 130);
    EXPECT_TRUE (written.actionXml.contains ("LayerCount"));
}

TEST_F (HostSession, MissingOrRejectedFilesEndTheRunWith174AndKeepThePhoto)
{
    {
        HostApp app (photoshop);   // no flag file
        app.initialise();
        EXPECT_EQ (app.exitCodes, juce::Array<int> { exchangeFailureExitCode });
    }
    writeFlag();
    {
        HostApp app (photoshop);   // no image file
        app.initialise();
        EXPECT_EQ (app.exitCodes, juce::Array<int> { exchangeFailureExitCode });
    }
    ExchangeWriter lying;
    lying.int32 (1 << 30);
    lying.save (exchange.image);
    {
        HostApp app (photoshop);   // a header that claims more than the file holds
        app.initialise();
        EXPECT_EQ (app.exitCodes, juce::Array<int> { exchangeFailureExitCode });
    }

    // A good header, then a record the full read rejects: the open photo stays.
    auto bad = ExchangeWriter::file (record (4, 3, 3, 3, 11), std::vector<uint8_t> (33, 1), {}, "Quillmere", 0);
    bad.save (exchange.image);
    HostApp app (photoshop);
    app.initialise();
    EXPECT_TRUE (app.exitCodes.isEmpty());
    app.openImageFile (writePhoto ("photo.png", 20, 10, juce::Colours::orange));
    app.waitForPreviewRender();
    auto* photo = app.getOriginalImage();
    auto* working = app.getSourceImage();
    ASSERT_NE (photo, nullptr);

    app.startHostMode();
    EXPECT_EQ (app.exitCodes, juce::Array<int> { exchangeFailureExitCode });
    EXPECT_EQ (app.getOriginalImage(), photo);
    EXPECT_EQ (app.getSourceImage(), working);
    EXPECT_EQ (photo->getWidth(), 20);
    EXPECT_TRUE (exchange.image.exists());
}

TEST_F (HostSession, LightroomWritesOverItsPhotoAndQuitAfterTheAlertsQuit)
{
    HostApp app (lightroom);
    app.initialise();
    EXPECT_TRUE (app.exitCodes.isEmpty()) << "Lightroom reads no exchange file";
    const auto file = writePhoto ("handed.png", 12, 8, juce::Colour (0xff102030));
    app.openImageFile (file);
    app.waitForPreviewRender();
    app.current()->level = 200;
    app.current()->setDirty (true);

    app.savePhoto();
    EXPECT_EQ (app.quits, 1);
    const auto saved = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (saved.isValid());
    EXPECT_EQ (saved.getPixelAt (5, 5).getRed(), 200);
    EXPECT_EQ (saved.getPixelAt (5, 5).getBlue(), 0x30);

    // "Cancel" lets the question go, so the next quit asks again; "Quit" on it ends the
    // session 300 ms later, without asking once more.
    EXPECT_FALSE (app.confirmQuit());
    juce::Component::SafePointer<SxPluginAlertComponent> cancelled (app.restingQuitAlert());
    ASSERT_NE (cancelled, nullptr);
    cancelled->getCancelButton()->triggerClick();
    pumpUntil ([&] { return cancelled == nullptr; });
    EXPECT_EQ (app.countChildrenNamed ("pluginQuitAlert"), 0);
    EXPECT_EQ (app.quits, 1);

    EXPECT_FALSE (app.confirmQuit());
    auto* alert = app.restingQuitAlert();
    ASSERT_NE (alert, nullptr);
    alert->getQuitButton()->triggerClick();
    pumpUntil ([&] { return app.quits > 1; });
    EXPECT_EQ (app.quits, 2);
    EXPECT_EQ (app.countChildrenNamed ("pluginQuitAlert"), 1);
}

TEST_F (HostSession, TheProductsStartUpLeavesExchangeFilesInTheCurrentFolderAlone)
{
    const auto cwd = folder.getChildFile ("cwd");
    ASSERT_TRUE (cwd.createDirectory());
    const auto local = ExchangePaths::relativeTo (cwd);
    local.flag.replaceWithText ("flag");
    exchangeImage ("Quillmere", 0).save (local.image);
    const auto before = local.image.loadFileAsString();
    const auto previous = juce::File::getCurrentWorkingDirectory();
    cwd.setAsCurrentWorkingDirectory();
    {
        StartedComponent app;
        app.initialise();
        app.onInitialiseComplete();
        pump (400);
        EXPECT_FALSE (app.isHostMode());
        EXPECT_EQ (app.getExchangePaths().image, local.image) << "the paths keep their relative defaults";
        EXPECT_FALSE (app.isTimerRunning (GenericAppComponent::hostStartTimerId));
        EXPECT_TRUE (app.confirmQuit());
    }
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (local.image.loadFileAsString(), before);
    EXPECT_FALSE (local.data.exists());
    EXPECT_EQ (cwd.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST (HostSessionExit, TheProcessEndsWithTheCodeAndNoMessage)
{
    // A forked child (the default style) prints nothing of its own before it ends; a
    // re-executed one would show the framework's start-up banner in debug builds.
    EXPECT_EXIT (endProcess (exchangeFailureExitCode), ::testing::ExitedWithCode (174), "^$");
}

TEST_F (HostSession, AnInteractiveSessionPresentsTheEffectsControls)
{
    writeFlag();
    exchangeImage ("Quillmere", 0).save (exchange.image);

    HostApp app (photoshop);
    app.initialise();
    app.onInitialiseComplete();
    pumpUntil ([&] { return app.getSourceImage() != nullptr; });
    app.waitForPreviewRender();
    ASSERT_TRUE (app.isHostMode (1));
    EXPECT_EQ (app.presented, juce::StringArray ({ "Tint" }));

    // A choice in the drawer shows the chosen effect's controls.
    app.selectEffectWithUndo (1);
    app.waitForPreviewRender();
    EXPECT_EQ (app.current()->getEffectName(), "Warm");
    EXPECT_EQ (app.presented, juce::StringArray ({ "Tint", "Warm" }));
    EXPECT_TRUE (app.exitCodes.isEmpty());
}
