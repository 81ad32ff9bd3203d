// The main component as the layer panel's delegate: the effect list, new layers from the
// effect prototypes, and the adjust panel.
#include "tests/app/PhotoAppSupport.h"

#include "layers/EffectRegistry.h"
#include "widgets/SxComboBoxes.h"

namespace
{
    /** A tint effect that notes how a new instance was prepared. */
    class PreparedTint : public TintLayer
    {
    public:
        using TintLayer::TintLayer;

        Layer* createInstance() override { return new PreparedTint (getEffectName()); }
        void randomize() override { randomized = true; }
        void documentImageChanged (SxImageRgbaBytes* image, bool keepObjects) override
        {
            TintLayer::documentImageChanged (image, keepObjects);
            toldImage = image;
            toldKeepObjects = keepObjects;
        }

        bool randomized = false;
        SxImageRgbaBytes* toldImage = nullptr;
        bool toldKeepObjects = true;
    };

    /** The effect list the panel pops up, noting the entries it is given. */
    struct RecordingList : public SxPopoverComboBox
    {
        RecordingList() : SxPopoverComboBox ("addLayerButtonComboBox", 125, 200, true) {}
        void addItem (const juce::String& title) override
        {
            titles.add (title);
            SxPopoverComboBox::addItem (title);
        }
        juce::StringArray titles;
    };

    /** The photo app with a stand-in layer panel that puts what it is handed at the end of
        the stack, and effects that note their preparation. */
    class PanelApp : public PhotoApp
    {
    public:
        PanelApp() : PhotoApp (InitialisedLater {}) { initialise(); }

        void createEffectLayers() override
        {
            addEffectToGroup (std::make_unique<PreparedTint> ("Tint"));
            addEffectToGroup (std::make_unique<PreparedTint> ("Warm"));
        }

        bool addLayerToPanel (Layer* layer) override
        {
            if (! hasPanel)
                return false;
            getLayerManager()->appendLayer (layer);
            handed.add (layer);
            return true;
        }

        bool hasPanel = true;
        juce::Array<Layer*> handed;
    };
}

using LayerPanelDelegate = PhotoTest;

TEST_F (LayerPanelDelegate, FirstSlotIsNullAndTheListFollowsTheRegistry)
{
    PanelApp app;
    LayerControllerDelegate& delegate = app;
    EXPECT_EQ (delegate.reservedQuery(), nullptr);

    // The registry's prototypes, in registration order, whatever the groups hold.
    PreparedTint first ("Frost"), second ("Amber");
    const auto before = getEffectRegistry();
    registerEffect (&first);
    registerEffect (&second);

    RecordingList list;
    delegate.listEffects (&list);
    juce::StringArray expected;
    for (auto* prototype : before)
        expected.add (prototype->getEffectName());
    expected.addArray ({ "Frost", "Amber" });
    EXPECT_EQ (list.titles, expected);

    unregisterEffect (&first);
    unregisterEffect (&second);
    delegate.listEffects (nullptr);   // no list: nothing
}

TEST_F (LayerPanelDelegate, NewLayerFromAPrototypeIsPreparedButNotInTheStack)
{
    PanelApp app;
    app.openAndSettle (writePhoto ("small.png", 20, 10, juce::Colours::black));
    const int layers = app.getLayerManager()->getLayerCount();

    auto* prototype = app.effect (1);
    std::unique_ptr<Layer> made (app.createLayerFromPrototype (prototype));
    auto* layer = dynamic_cast<PreparedTint*> (made.get());
    ASSERT_NE (layer, nullptr);
    EXPECT_NE (layer, prototype);
    EXPECT_EQ (layer->getEffectName(), "Warm");
    EXPECT_TRUE (layer->randomized);
    EXPECT_EQ (layer->host, &app);
    EXPECT_EQ (layer->layerManager, app.getLayerManager());
    EXPECT_EQ (layer->toldImage, app.getSourceImage());
    EXPECT_FALSE (layer->toldKeepObjects);
    EXPECT_TRUE (layer->isDirty());
    EXPECT_EQ (app.getLayerManager()->getLayerCount(), layers);

    EXPECT_EQ (app.createLayerFromPrototype (nullptr), nullptr);
}

TEST_F (LayerPanelDelegate, AddFromTheListHandsANewLayerToThePanelAndRenders)
{
    PanelApp app;
    app.openAndSettle (writePhoto ("small.png", 20, 10, juce::Colours::black));
    auto* stack = app.getLayerManager();
    ASSERT_EQ (stack->getLayerCount(), 2);
    const int threads = app.getPreviewThreadsStarted();

    RecordingList list;
    app.addEffectFromList (&list, 1);
    ASSERT_EQ (app.handed.size(), 1);
    auto* added = app.handed[0];
    EXPECT_EQ (stack->getLayerCount(), 3);
    EXPECT_EQ (stack->getLayer (2), added);
    EXPECT_EQ (added->getEffectName(), "Warm");
    EXPECT_NE (added, app.effect (1));             // a new layer, not the group's effect
    EXPECT_EQ (app.getPreviewThreadsStarted(), threads + 1);
    app.waitForPreviewRender();

    // Entries outside the first group make nothing.
    for (int index : { -1, 2 })
    {
        app.addEffectFromList (&list, index);
        EXPECT_EQ (app.handed.size(), 1) << index;
    }

    // Without a panel to take it, the new layer is not kept and nothing renders.
    app.hasPanel = false;
    app.addEffectFromList (&list, 0);
    EXPECT_EQ (stack->getLayerCount(), 3);
    EXPECT_EQ (app.getPreviewThreadsStarted(), threads + 1);
}

TEST_F (LayerPanelDelegate, AdjustPanelShowsOneSetOfPagesOfOneLayer)
{
    PanelApp app;
    app.openAndSettle (writePhoto ("small.png", 20, 10, juce::Colours::black));
    auto* effect = app.current();
    ASSERT_NE (effect, nullptr);

    const int pages = effect->getControlPages().size();
    ASSERT_GT (pages, 0);
    app.showAdjustPanel (effect);
    app.showAdjustPanel (effect);
    EXPECT_EQ (effect->getControlPages().size(), pages);

    // A layer the panel added: the other layer's pages go.
    app.addEffectFromList (nullptr, 0);
    app.waitForPreviewRender();
    auto* added = app.handed.getLast();
    app.showAdjustPanel (added);
    EXPECT_EQ (effect->getControlPages().size(), 0);
    EXPECT_EQ (added->getControlPages().size(), pages);

    app.showAdjustPanel (nullptr);
    EXPECT_EQ (added->getControlPages().size(), 0);
}
