/*
 * Tests the generic main component in layer mode, where the photo sits as a base layer with effect
 * layers stacked above it. LayerModeApp adds and registers two tint effects, "Tint" then "Warm",
 * and counts Select All and preset saves. The fixture opens a grey photo before each test and
 * settles the preview. The tests cover the starting stack, undo snapshots, deferred preset loads,
 * the splitter layout, the Edit menu, the preset drawer, the threaded save behind the busy panel,
 * key routing and the randomise button. Most steps end with settle(), because renders and posted
 * updates finish after the call that starts them.
 */
#include "tests/app/PhotoAppSupport.h"

#include "app/PresetFiles.h"
#include "app/PresetManager.h"
#include "layers/EffectRegistry.h"
#include "layers/LayerController.h"
#include "layers/LayerItem.h"
#include "widgets/SxActivity.h"
#include "widgets/SxDialogs.h"
#include "widgets/SxPanels.h"

namespace
{
    /** The generic main component in layer mode with two tint effects registered as the
        effects the layer panel offers. */
    class LayerModeApp : public GenericAppComponent
    {
    public:
        // initialise runs in this constructor rather than the base one, because virtual calls made
        // during base construction would not reach this class's overrides.
        LayerModeApp() { initialise(); }

        ~LayerModeApp() override
        {
            // Balances the registerEffect calls in createEffectLayers, so tests that run later see
            // the registry without these two effects.
            for (auto& effect : getEffectGroups().front().effects)
                unregisterEffect (effect.get());
        }

        bool isLayerMode() const override { return true; }
        juce::String getApplicationDisplayName() const override { return "Quillmere"; }
        FloatRect getWorkingImageBounds() const override { return { 0.0f, 0.0f, 63.0f, 63.0f }; }

        void createEffectLayers() override
        {
            // Order matters: index 0 of the first group is "Tint" and index 1 is "Warm", which
            // addEffectFromList (..., 1) and the "ADJUST : Warm" title rely on.
            addEffectToGroup (std::make_unique<TintLayer> ("Tint"));
            addEffectToGroup (std::make_unique<TintLayer> ("Warm"));
            // Registration makes these prototypes the entries the layer panel's effect list
            // offers.
            for (auto& effect : getEffectGroups().front().effects)
                registerEffect (effect.get());
        }

        // Only counts calls, so the Edit menu test can check that performing the command reached
        // this hook.
        void selectAll() override { ++selectAllCalls; }

        /** Records where the save ran; holdSave keeps the job busy long enough to look at
            the busy panel from the message thread. */
        bool savePreset (const juce::String& name) override
        {
            // saves and savedOnMessageThread are atomics because the named-preset test expects
            // this to run on a job thread while the test reads them from the message thread.
            ++saves;
            savedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            // The 300 ms hold outlasts the 100 ms timer in the save test, so the timer fires while
            // the busy panel is still up.
            if (holdSave)
                juce::Thread::sleep (300);
            return GenericAppComponent::savePreset (name);
        }

        int selectAllCalls = 0;
        std::atomic<int> saves { 0 };
        std::atomic<bool> savedOnMessageThread { true };
        bool holdSave = false;

        // Returns null when the layer at index is not a TintLayer.
        TintLayer* layer (int index) const { return dynamic_cast<TintLayer*> (getLayerManager()->getLayer (index)); }

        // Index 0 is skipped because it is the base layer. With the base, a level-10 layer and a
        // level-20 layer the result is "10,20".
        juce::String levels() const
        {
            juce::StringArray values;
            for (int i = 1; i < getLayerManager()->getLayerCount(); ++i)
                values.add (juce::String (layer (i)->level.load()));
            return values.joinIntoString (",");
        }

        void settle()
        {
            // Pumping the message loop for 20 ms lets queued async updates run, and the second
            // wait covers any render they start.
            waitForPreviewRender();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            waitForPreviewRender();
        }
    };

    /** A tint that takes every key and counts what reaches it. */
    struct KeyTakingTint : public TintLayer
    {
        // Returning true claims every key, so the shell sees each press as handled; the counters
        // show which layer got it.
        bool keyPressed (const juce::KeyPress&) override { ++keys; return true; }
        bool keyStateChanged (bool) override { ++keyStates; return true; }
        void randomize() override { ++randomized; }
        int keys = 0, keyStates = 0, randomized = 0;
    };

    class LayerModeShell : public PhotoTest
    {
    protected:
        void SetUp() override
        {
            PhotoTest::SetUp();
            app = std::make_unique<LayerModeApp>();
            // After this the stack is the base plus a fresh "Tint" layer at index 1, as the first
            // test asserts.
            app->openImageFile (writePhoto ("photo.png", 40, 30, juce::Colours::grey));
            app->settle();
        }

        void TearDown() override
        {
            // The component goes before the base teardown so its destructor unregisters the
            // effects while the test environment still exists.
            app.reset();
            PhotoTest::TearDown();
        }

        /** A second layer from the panel's effect list, then a level for each layer. */
        void makeTwoLayerStack (int lower, int upper)
        {
            // Index 1 adds a new "Warm" layer at stack index 2. Settling first means both layers
            // exist before their levels are set.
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
    // The layer above the base is a new instance, not the registered prototype.
    EXPECT_NE (stack.getLayer (1), app->getEffectGroups().front().effects[0].get());
    EXPECT_EQ (stack.getLayer (1)->getEffectName(), "Tint");
    EXPECT_TRUE (stack.getLayer (1)->isSelected());
    EXPECT_TRUE (app->areControlsEnabled());

    makeTwoLayerStack (1, 2);
    // Resetting the project goes back to the opening state of the base plus one "Tint" layer, even
    // from a three-layer stack.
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
    // The first snapshot holds levels 10,20 with layer 2 selected. The second below holds 99,20
    // with layer 1 selected.
    app->pushUndoSnapshot();

    stack.selectLayer (stack.getLayer (1), true);
    app->layer (1)->level = 99;
    app->pushUndoSnapshot();

    SxPropertySet snapshot;
    app->saveLayerModeSnapshot (snapshot);
    EXPECT_EQ (snapshot.getIntValue ("ActiveUndoLayer", -1), 1);
    // LayerCount is 2 while the stack has three layers, so the snapshot counts only layers above
    // the base.
    EXPECT_EQ (snapshot.getIntValue ("LayerCount", 0), 2);

    app->undo();
    app->settle();
    // Undo rebuilds the whole stack, selection included, from the earlier snapshot. Redo then
    // brings back 99 and layer 1.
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

    // The stack is changed to one layer at level 1 so the load has something visible to restore.
    app->getLayerManager()->deleteLayer (app->getLayerManager()->getLayer (2));
    app->layer (1)->level = 1;

    app->loadPreset (file);
    // The load is deferred. Right after the call the stack is unchanged, but the last preset path
    // is already recorded.
    EXPECT_EQ (app->levels(), "1");
    EXPECT_EQ (GenericAppComponent::getLastPresetPath(), file.getFullPathName());

    // Pumping for 400 ms runs the deferred load, which re-creates the deleted layer and sets both
    // levels.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    app->settle();
    EXPECT_EQ (app->levels(), "7,8");
}

TEST_F (LayerModeShell, ADeferredPresetThatIsNeitherPairsNorXmlChangesNothing)
{
    auto file = app->getRoamingPresetRoot().getChildFile ("junk.pre");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("no preset here");
    // The undo position taken here checks below that the failed load pushes no undo step.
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
    // The ID is set before building because the test tags the area with it, as an app would.
    app->buildLayerModeInterface (area);

    auto* panel = app->getLayerPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getComponentID(), "layerContainer");
    // One panel item for the single layer above the base.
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
    // Growing the area re-lays out the stack: the panel stays at the top and the holder's bottom
    // follows the new 800 height.
    EXPECT_EQ (panel->getY(), 0);
    EXPECT_EQ (app->getLayerModeEffectHolder()->getBottom(), 800);
    EXPECT_NEAR (app->getSettings()->getDoubleValue ("layerSplitterBarSize", 0.0), -0.25, 0.02);
    EXPECT_LT (app->getSettings()->getDoubleValue ("controlSplitterBarSize", 0.0), -0.5);
}

TEST_F (LayerModeShell, TheEditMenuOffersSelectAllWhichRunsTheHook)
{
    juce::ApplicationCommandInfo info (GenericAppComponent::selectAllCommandId);
    app->getCommandInfo (GenericAppComponent::selectAllCommandId, info);
    EXPECT_EQ (info.shortName, "Select All");
    EXPECT_EQ (info.description, "Selects All");
    EXPECT_EQ (info.defaultKeypresses, (juce::Array<juce::KeyPress> { juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0) }));
    EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

    // Disabling the controls marks the command disabled; they are enabled again before the menu
    // and perform checks.
    app->disableControls();
    app->getCommandInfo (GenericAppComponent::selectAllCommandId, info);
    EXPECT_NE (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    app->enableControls();

    // Undo, Redo, then Select All between the framework's paste and deselect-all rows
    // (which appear where the application registers them).
    juce::Array<int> rows;
    auto menu = app->getMenuForIndex (1, "Edit");
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            rows.add (it.getItem().itemID);
    // Separators were skipped above, so only command rows are compared.
    EXPECT_EQ (rows, (juce::Array<int> { 0x2002, 0x2003, 0x2009 }));

    EXPECT_TRUE (app->perform (juce::ApplicationCommandTarget::InvocationInfo (GenericAppComponent::selectAllCommandId)));
    EXPECT_EQ (app->selectAllCalls, 1);
}

TEST_F (LayerModeShell, TheDrawerListsWholeStackPresetsUnderAPresetsTitle)
{
    app->setSize (1000, 700);
    auto* drawer = placePresetDrawer (*app);
    ASSERT_NE (drawer, nullptr);

    // No effect tiles: their strip is hidden and a title stands in the middle of the bar.
    auto* inside = findNamed (*drawer, "mainInsideComponent");
    ASSERT_NE (inside, nullptr);
    auto* strip = findNamed (*inside, "scrollerParent");
    ASSERT_NE (strip, nullptr);
    EXPECT_FALSE (strip->isVisible());
    juce::Label* title = nullptr;
    for (auto* child : inside->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == "PRESETS")
            title = label;
    ASSERT_NE (title, nullptr);
    EXPECT_TRUE (title->isVisible());
    // The 60-wide title is centred on the 1000-wide component: 500 - 30 = 470, at the top of the
    // bar.
    EXPECT_EQ (title->getBounds(), juce::Rectangle<int> (500 - 30, 0, 60, 30));
    EXPECT_FLOAT_EQ (title->getFont().getHeight(), 15.0f);
    EXPECT_FALSE (title->getFont().isBold());
    EXPECT_EQ (title->findColour (juce::Label::textColourId), juce::Colour (67, 67, 67));
    EXPECT_EQ (title->getJustificationType(), juce::Justification (juce::Justification::centred));

    // The group has two effects, yet the drawer's randomise button stays hidden.
    ASSERT_EQ (app->getEffectGroups().front().effects.size(), 2u);
    auto* randomize = findNamed (*drawer, "randomizeEffectButton");
    ASSERT_NE (randomize, nullptr);
    EXPECT_FALSE (randomize->isVisible());

    // A preset of the whole stack shows in the grid, which lists "EffectPresets" itself.
    makeTwoLayerStack (7, 8);
    ASSERT_TRUE (app->savePreset ("Stack"));
    // Pumping 600 ms passes the grid rebuild that the save schedules 400 ms later.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (600);   // the rebuild 400 ms after a save
    EXPECT_EQ (drawer->getGrid()->getFolder(), app->getRoamingPresetRoot());
    ASSERT_EQ (drawer->getGrid()->getTiles().size(), 1u);
    EXPECT_EQ (drawer->getGrid()->getEntries().front().preset.getFileName(), "Stack.pre");

    // The same drawer outside layer mode: the tiles' strip, no title, randomise shown.
    app.reset();
    PhotoApp product;
    product.setSize (1000, 700);
    auto* productDrawer = placePresetDrawer (product);
    ASSERT_NE (productDrawer, nullptr);
    EXPECT_TRUE (findNamed (*productDrawer, "scrollerParent")->isVisible());
    EXPECT_TRUE (findNamed (*productDrawer, "randomizeEffectButton")->isVisible());
    for (auto* child : findNamed (*productDrawer, "mainInsideComponent")->getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            EXPECT_NE (label->getText(), "PRESETS");
        }
    }
}

TEST_F (LayerModeShell, ANamedPresetIsSavedOnAJobThreadBehindTheBusyPanel)
{
    makeTwoLayerStack (7, 8);
    auto* dialog = app->showSavePresetDialog();
    ASSERT_NE (dialog, nullptr);
    // Waits up to 100 × 10 ms for the dialog's entry animation to finish before typing into it.
    for (int i = 0; i < 100 && dialog->getAnimator().isAnimating (dialog); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    dialog->getNameBox().setText ("Stack", false);

    // While the job runs, the message thread waits in the busy panel's modal loop: look at
    // the panel from there.
    juce::String shownMessage;
    bool controlsWhileSaving = true, modalWhileSaving = false;
    app->holdSave = true;
    // The callback runs on the message thread while it is held in the busy panel's modal loop, so
    // it sees the panel and the control state mid-save.
    juce::Timer::callAfterDelay (100, [&]
    {
        for (auto* child : app->getCanvas()->getChildren())
            if (auto* panel = dynamic_cast<SxActivityContainer*> (child); panel != nullptr && panel->isVisible())
                shownMessage = panel->getMessageLabel().getText();
        controlsWhileSaving = app->areControlsEnabled();
        modalWhileSaving = app->hasModalComponent();
    });
    // Return blocks until the save job ends, so every assertion below sees the finished save.
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));   // Done

    EXPECT_EQ (app->saves.load(), 1);
    EXPECT_FALSE (app->savedOnMessageThread.load());
    EXPECT_EQ (shownMessage, "Saving Preset...");
    EXPECT_FALSE (controlsWhileSaving);
    EXPECT_TRUE (modalWhileSaving);
    // After the save, the preset rebuild timer is already running.
    EXPECT_TRUE (app->isTimerRunning (GenericAppComponent::presetRebuildTimerId));

    const auto contents = readPresetFile (app->getRoamingPresetRoot().getChildFile ("Stack.pre"));
    EXPECT_EQ (contents.form, PresetForm::pairs);
    EXPECT_EQ (contents.set.getIntValue ("LayerCount", 0), 2);
    // The save writes a .jpg next to the .pre file.
    EXPECT_TRUE (app->getRoamingPresetRoot().getChildFile ("Stack.jpg").existsAsFile());

    // The dialog leaves and deletes itself; then nothing holds the controls.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (700);
    EXPECT_FALSE (app->hasModalComponent());
    EXPECT_TRUE (app->areControlsEnabled());
}

TEST_F (LayerModeShell, KeysGoToTheSelectedLayer)
{
    auto& stack = *app->getLayerManager();
    auto* lower = new KeyTakingTint();
    auto* upper = new KeyTakingTint();
    app->waitForPreviewRender();
    for (auto* layer : { lower, upper })
    {
        layer->layerManager = &stack;
        layer->host = app.get();
        stack.appendLayer (layer);
    }
    // The base, the opening "Tint" layer, then lower and upper.
    ASSERT_EQ (stack.getLayerCount(), 4);
    app->settle();

    // The counts are taken before each press, so the check holds whatever earlier keys reached
    // either layer.
    for (auto* selected : { upper, lower })
    {
        stack.selectLayer (selected, true);
        // The unselected layer must see no key at all.
        auto* other = selected == upper ? lower : upper;
        const int keys = selected->keys, states = selected->keyStates;
        const int otherKeys = other->keys, otherStates = other->keyStates;
        EXPECT_TRUE (app->keyPressed (juce::KeyPress ('k')));
        EXPECT_TRUE (app->keyStateChanged (true));
        EXPECT_EQ (selected->keys, keys + 1);
        EXPECT_EQ (selected->keyStates, states + 1);
        EXPECT_EQ (other->keys, otherKeys);
        EXPECT_EQ (other->keyStates, otherStates);
    }
}

TEST_F (LayerModeShell, TheHoldersRandomiseButtonRandomisesOnlyASingleSelectedLayer)
{
    auto* area = new SxColorComponent();
    area->setComponentID ("effectControlComponent");
    app->addAndMakeVisible (area);
    area->setBounds (0, 0, 256, 600);
    app->buildLayerModeInterface (area);
    app->setSize (1000, 700);
    // The drawer is placed too, so the check below finds the button in the holder rather than the
    // drawer.
    ASSERT_NE (placePresetDrawer (*app), nullptr);

    // The group has two effects: the button shows in the holder's title strip.
    auto* button = findNamed<juce::Button> (*app->getLayerModeEffectHolder(), "randomizeEffectButton");
    ASSERT_NE (button, nullptr);
    EXPECT_TRUE (button->isVisible());

    auto& stack = *app->getLayerManager();
    auto* layer = new KeyTakingTint();
    layer->layerManager = &stack;
    layer->host = app.get();
    app->waitForPreviewRender();
    stack.appendLayer (layer);
    // true makes this layer the only selection. The call with false below adds layer 1 to it.
    stack.selectLayer (layer, true);
    app->settle();

    // One selected layer: it is randomised, one undo step.
    auto& store = app->getUndoStore();
    int newest = store.getNewestPosition();
    app->controlChanged (button);
    app->settle();
    EXPECT_EQ (layer->randomized, 1);
    // The randomise click adds exactly one undo step.
    EXPECT_EQ (store.getNewestPosition(), newest + 1);

    // Two selected: nothing is randomised, the undo step is still pushed.
    stack.selectLayer (stack.getLayer (1), false);
    ASSERT_EQ (stack.getSelectedLayers().size(), 2);
    newest = store.getNewestPosition();
    app->controlChanged (button);
    app->settle();
    EXPECT_EQ (layer->randomized, 1);
    EXPECT_EQ (store.getNewestPosition(), newest + 1);
}
