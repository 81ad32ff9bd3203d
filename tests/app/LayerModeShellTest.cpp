#include "tests/app/PhotoAppSupport.h"

#include "app/PresetFiles.h"
#include "layers/EffectRegistry.h"
#include "layers/LayerController.h"
#include "layers/LayerItem.h"
#include "widgets/SxPanels.h"

namespace
{
    /** The generic main component in layer mode with two tint effects registered as the
        effects the layer panel offers. */
    class LayerModeApp : public GenericAppComponent
    {
    public:
        LayerModeApp() { initialise(); }

        ~LayerModeApp() override
        {
            for (auto& effect : getEffectGroups().front().effects)
                unregisterEffect (effect.get());
        }

        bool isLayerMode() const override { return true; }
        juce::String getApplicationDisplayName() const override { return "Quillmere"; }
        FloatRect getWorkingImageBounds() const override { return { 0.0f, 0.0f, 63.0f, 63.0f }; }

        void createEffectLayers() override
        {
            addEffectToGroup (std::make_unique<TintLayer> ("Tint"));
            addEffectToGroup (std::make_unique<TintLayer> ("Warm"));
            for (auto& effect : getEffectGroups().front().effects)
                registerEffect (effect.get());
        }

        TintLayer* layer (int index) const { return dynamic_cast<TintLayer*> (getLayerManager()->getLayer (index)); }

        juce::String levels() const
        {
            juce::StringArray values;
            for (int i = 1; i < getLayerManager()->getLayerCount(); ++i)
                values.add (juce::String (layer (i)->level.load()));
            return values.joinIntoString (",");
        }

        void settle()
        {
            waitForPreviewRender();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            waitForPreviewRender();
        }
    };

    class LayerModeShell : public PhotoTest
    {
    protected:
        void SetUp() override
        {
            PhotoTest::SetUp();
            app = std::make_unique<LayerModeApp>();
            app->openImageFile (writePhoto ("photo.png", 40, 30, juce::Colours::grey));
            app->settle();
        }

        void TearDown() override
        {
            app.reset();
            PhotoTest::TearDown();
        }

        /** A second layer from the panel's effect list, then a level for each layer. */
        void makeTwoLayerStack (int lower, int upper)
        {
            app->addEffectFromList (nullptr, 1);
            app->settle();
            app->layer (1)->level = lower;
            app->layer (2)->level = upper;
        }

        std::unique_ptr<LayerModeApp> app;
    };
}

TEST_F (LayerModeShell, OpeningAPhotoPutsANewInstanceOfTheFirstEffectAboveTheBase)
{
    auto& stack = *app->getLayerManager();
    ASSERT_EQ (stack.getLayerCount(), 2);
    EXPECT_NE (stack.getLayer (1), app->getEffectGroups().front().effects[0].get());
    EXPECT_EQ (stack.getLayer (1)->getEffectName(), "Tint");
    EXPECT_TRUE (stack.getLayer (1)->isSelected());
    EXPECT_TRUE (app->areControlsEnabled());

    makeTwoLayerStack (1, 2);
    app->resetProject (true);
    app->settle();
    EXPECT_EQ (stack.getLayerCount(), 2);
    EXPECT_NE (stack.getBaseLayer(), nullptr);
    EXPECT_EQ (app->getAdjustTitle (stack.getLayer (1)), "ADJUST : Tint");
}

TEST_F (LayerModeShell, AnUndoStepRestoresTheWholeStackAndItsSelectedLayer)
{
    makeTwoLayerStack (10, 20);
    auto& stack = *app->getLayerManager();
    stack.selectLayer (stack.getLayer (2), true);
    app->pushUndoSnapshot();

    stack.selectLayer (stack.getLayer (1), true);
    app->layer (1)->level = 99;
    app->pushUndoSnapshot();

    SxPropertySet snapshot;
    app->saveLayerModeSnapshot (snapshot);
    EXPECT_EQ (snapshot.getIntValue ("ActiveUndoLayer", -1), 1);
    EXPECT_EQ (snapshot.getIntValue ("LayerCount", 0), 2);

    app->undo();
    app->settle();
    ASSERT_EQ (stack.getLayerCount(), 3);
    EXPECT_EQ (app->levels(), "10,20");
    EXPECT_EQ (stack.getSelectedIndex(), 2);

    app->redo();
    app->settle();
    EXPECT_EQ (app->levels(), "99,20");
    EXPECT_EQ (stack.getSelectedIndex(), 1);
}

TEST_F (LayerModeShell, APresetOfTheWholeStackLoadsBackThroughTimer300)
{
    makeTwoLayerStack (7, 8);
    ASSERT_TRUE (app->savePreset ("Stack"));
    const auto file = app->getRoamingPresetRoot().getChildFile ("Stack.pre");
    ASSERT_TRUE (file.existsAsFile());

    app->getLayerManager()->deleteLayer (app->getLayerManager()->getLayer (2));
    app->layer (1)->level = 1;

    app->loadPreset (file);
    EXPECT_EQ (app->levels(), "1");
    EXPECT_EQ (GenericAppComponent::getLastPresetPath(), file.getFullPathName());

    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    app->settle();
    EXPECT_EQ (app->levels(), "7,8");
}

TEST_F (LayerModeShell, ADeferredPresetThatIsNeitherPairsNorXmlChangesNothing)
{
    auto file = app->getRoamingPresetRoot().getChildFile ("junk.pre");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("no preset here");
    const int position = app->getUndoStore().getCurrentPosition();

    app->loadPreset (file);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    app->settle();
    EXPECT_EQ (app->getLayerManager()->getLayerCount(), 2);
    EXPECT_EQ (app->getUndoStore().getCurrentPosition(), position);
}

TEST_F (LayerModeShell, TheInterfaceBuildAddsThePanelHolderAndSplitter)
{
    auto* area = new SxColorComponent();
    area->setComponentID ("effectControlComponent");
    app->addAndMakeVisible (area);
    area->setBounds (0, 0, 256, 600);
    app->buildLayerModeInterface (area);

    auto* panel = app->getLayerPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getComponentID(), "layerContainer");
    EXPECT_EQ (panel->getItems().size(), 1);
    ASSERT_NE (app->getLayerModeEffectHolder(), nullptr);
    EXPECT_EQ (app->getLayerModeTitle()->getText(), "ADJUST");

    // A new layer from the list goes into the stack and the panel.
    app->addEffectFromList (nullptr, 1);
    app->settle();
    EXPECT_EQ (panel->getItems().size(), 2);
    EXPECT_EQ (app->getLayerManager()->getLayerCount(), 3);
    app->showAdjustPanel (app->getLayerManager()->getLayer (2));
    EXPECT_EQ (app->getLayerModeTitle()->getText(), "ADJUST : Warm");

    // The splitter keeps the panel, bar and holder stacked and stores their proportions.
    area->setSize (256, 800);
    EXPECT_EQ (panel->getY(), 0);
    EXPECT_EQ (app->getLayerModeEffectHolder()->getBottom(), 800);
    EXPECT_NEAR (app->getSettings()->getDoubleValue ("layerSplitterBarSize", 0.0), -0.25, 0.02);
    EXPECT_LT (app->getSettings()->getDoubleValue ("controlSplitterBarSize", 0.0), -0.5);
}
