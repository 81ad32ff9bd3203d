/*
 * Exercises the layer base class, mostly through the invert test effect: default flags and names,
 * sub-layer order and dirty flags, tool ownership and activation, control pages, add-on
 * forwarding, saved state, copying, preset files, and requests to the host. The helper classes at
 * the top report back into counters or a string log owned by the test. That lets a test tell who
 * destroyed an object and in what order callbacks arrived. Tests that activate tools, render, or
 * ask for undo snapshots first build a TestAppComponent, because those calls are answered by the
 * process-wide app component.
 */
#include "canvas/SxTool.h"
#include "foundation/PixelImage.h"
#include "foundation/PropertySet.h"
#include "layers/AddonCallback.h"
#include "layers/EffectRegistry.h"
#include "layers/LayerManager.h"
#include "platform/AppFolders.h"
#include "tests/layers/TestEffects.h"
#include "tests/support/TestAppComponent.h"
#include "widgets/SxComponent.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
    /** A tool that counts its destructions. */
    class CountedTool : public SxTool
    {
    public:
        // Holds a pointer to the caller's counter, so the counter must outlive the tool.
        explicit CountedTool (int& d) : SxTool ("tool", {}, {}, {}), destroyed (&d) {}
        // Each destruction bumps the counter, so a test can tell whether the layer or the caller
        // deleted the tool.
        ~CountedTool() override { ++*destroyed; }

    private:
        int* destroyed;
    };

    /** A component that counts updates and destructions. */
    class Probe : public SxComponent
    {
    public:
        // Both counters belong to the test; the probe only holds pointers to them.
        Probe (int& u, int& d) : SxComponent ("probe"), updates (&u), destroyed (&d) {}
        ~Probe() override { ++*destroyed; }
        void update() override { ++*updates; }

    private:
        int* updates;
        int* destroyed;
    };

    /** An add-on that records what its layer forwarded. */
    class RecordingAddon : public AddonCallback
    {
    public:
        // Passing the layer to the base is enough to register the add-on: the test checks
        // getAddons right after construction without any other call.
        RecordingAddon (Layer* layer, juce::StringArray& l) : AddonCallback (layer), log (&l) {}
        ~RecordingAddon() override { log->add ("destroyed"); }

        void updateControls() override                              { log->add ("update"); }
        void controlChanged (juce::Component*) override             { log->add ("control"); }
        void layerActivated (Layer*) override                       { log->add ("activated"); }
        // The undo flag is written into the log so the test can see that the layer passed it
        // through unchanged.
        void loadState (SxPropertySet&, bool undo) override         { log->add (undo ? "load undo" : "load"); }
        // Writes a key into the set so the test can check that the layer's save reached the
        // add-on, besides the log entry.
        void saveState (SxPropertySet& set, bool) override          { set.setStringValue ("addon", "1"); log->add ("save"); }
        void documentImageChanged (SxImageRgbaBytes*, bool) override { log->add ("document"); }
        void deleteControls() override                              { log->add ("delete controls"); }
        void imageCropped (SxImageRgbaBytes*, SxImageRgbaBytes*) override      { log->add ("cropped"); }
        void imageCropReverted (SxImageRgbaBytes*, SxImageRgbaBytes*) override { log->add ("reverted"); }
        void render (RenderContext&) override                       { log->add ("render"); }

    private:
        juce::StringArray* log;
    };
}

//==============================================================================
TEST (Layer, NewLayerDefaultsAndNames)
{
    // A fresh effect starts dirty and visible, at full opacity, with no output image yet and an
    // empty dirty rectangle.
    InvertEffect layer;
    EXPECT_TRUE (layer.isDirty());
    EXPECT_TRUE (layer.isVisible());
    EXPECT_FALSE (layer.isSelected());
    EXPECT_TRUE (layer.followsLowerChanges);
    EXPECT_FLOAT_EQ (layer.opacity, 1.0f);
    EXPECT_EQ (layer.getOutputImage(), nullptr);
    EXPECT_EQ (layer.getSelectedPageIndex(), 0);
    EXPECT_EQ (layer.getRenderContext()->dirtyRect, kEmptyRect);

    // A plain layer with no name uses "Layer" for both its display and preset folder names; once
    // name is set, only the display name follows it.
    Layer plain;
    EXPECT_EQ (plain.getDisplayName(), "Layer");
    EXPECT_EQ (plain.getPresetFolderName(), "Layer");
    plain.name = "Sky";
    EXPECT_EQ (plain.getDisplayName(), "Sky");
    plain.selectedPageIndex = 2;
    EXPECT_EQ (plain.getSelectedPageIndex(), 2);
}

TEST (Layer, DirtyFlagsReachSubLayers)
{
    InvertEffect layer;
    auto* a = new InvertEffect();
    auto* b = new InvertEffect();
    layer.addSubLayer (a);
    // Index -1 places the sub-layer before every other one, so b ends up first.
    layer.insertSubLayer (b, -1); // in front of a

    EXPECT_EQ (layer.getSubLayers(), (juce::Array<Layer*> { b, a }));
    // Clearing or setting dirty on the parent reaches every sub-layer, as the next two checks
    // show.
    layer.setDirty (false);
    EXPECT_FALSE (a->isDirty() || b->isDirty());
    layer.invalidate();
    EXPECT_TRUE (a->isDirty() && b->isDirty());

    layer.removeSubLayer (a);
    EXPECT_EQ (layer.getSubLayers(), (juce::Array<Layer*> { b }));
    delete a; // removing hands it back
}

TEST (Layer, InsertingSubLayersAfterAnIndex)
{
    struct Case { int index; std::vector<int> order; };
    // Each case inserts after the given index; 9 marks the inserted layer in the expected order.
    // With -1 it goes to the front, with 2 it goes to the end, and with 7, past the end, it also
    // goes to the end.
    const Case cases[] = { { -1, { 9, 0, 1, 2 } }, { 0, { 0, 9, 1, 2 } }, { 1, { 0, 1, 9, 2 } }, { 2, { 0, 1, 2, 9 } }, { 7, { 0, 1, 2, 9 } } };

    for (const auto& c : cases)
    {
        InvertEffect layer;
        std::vector<Layer*> made;
        for (int i = 0; i < 3; ++i)
        {
            made.push_back (new InvertEffect());
            layer.addSubLayer (made.back());
        }
        auto* inserted = new InvertEffect();
        layer.insertSubLayer (inserted, c.index);

        juce::Array<Layer*> expected;
        for (int i : c.order)
            expected.add (i == 9 ? inserted : made[(size_t) i]);
        EXPECT_EQ (layer.getSubLayers(), expected) << "index " << c.index;
    }
}

//==============================================================================
TEST (LayerTools, TheFirstToolIsCurrent)
{
    int destroyed = 0;
    auto layer = std::make_unique<InvertEffect>();
    auto* a = new CountedTool (destroyed);
    auto* b = new CountedTool (destroyed);

    // The first tool added becomes current. Removing it makes the next one current, and removing
    // the last one leaves none.
    layer->addTool (a);
    layer->addTool (b);
    EXPECT_EQ (layer->getCurrentTool(), a);
    layer->removeTool (a);
    EXPECT_EQ (layer->getCurrentTool(), b);
    layer->removeTool (b);
    EXPECT_EQ (layer->getCurrentTool(), nullptr);
    EXPECT_FALSE (layer->hasTools());
    // Removing a tool the layer no longer holds is a no-op.
    layer->removeTool (b);
    EXPECT_EQ (destroyed, 0); // removed tools go back to the caller
    delete a;

    layer->addTool (b);
    // b was added again, so the layer owns it at destruction. One deleted by hand plus one deleted
    // by the layer gives 2.
    layer.reset();
    EXPECT_EQ (destroyed, 2);
}

TEST (LayerTools, DeletingTheCurrentToolMakesTheMainComponentForgetIt)
{
    // The app component must exist before activation, since activateTool hands the tool to it as
    // the current tool.
    TestAppComponent app;
    int destroyed = 0;
    InvertEffect layer;
    auto* tool = new CountedTool (destroyed);
    layer.addTool (tool);

    layer.activateTool (tool);
    EXPECT_EQ (app.getCurrentTool(), tool);
    EXPECT_TRUE (tool->isSelected());

    // deleteTools destroys the owned tool and also clears the app's current tool, so the app is
    // not left holding a dangling pointer.
    layer.deleteTools();
    EXPECT_EQ (destroyed, 1);
    EXPECT_EQ (app.getCurrentTool(), nullptr);
    EXPECT_EQ (layer.getCurrentTool(), nullptr);
    EXPECT_FALSE (layer.hasTools());
}

TEST (LayerTools, ActivationGoesThroughTheMainComponent)
{
    TestAppComponent app;
    app.makePanTool();

    struct Refusing : public InvertEffect
    {
        // Accepts only a null tool, so any real tool activated on this effect is refused.
        bool acceptsTool (SxTool* tool) override { return tool == nullptr; }
    };

    InvertEffect layer;
    // With no tools of its own, a layer offers the app's pan tool as its default.
    EXPECT_EQ (layer.getDefaultTool(), app.getPanTool());
    layer.activateTool (app.getPanTool());
    EXPECT_EQ (app.getCurrentTool(), app.getPanTool());

    // The first effect refuses another tool: the pan tool stays current and selected.
    auto* refusing = new Refusing();
    app.getLayerManager()->appendLayer (new InvertEffect());
    app.getLayerManager()->appendLayer (refusing);
    int destroyed = 0;
    auto* other = new CountedTool (destroyed);
    refusing->addTool (other);
    refusing->activateTool (other);
    EXPECT_EQ (app.getCurrentTool(), app.getPanTool());
    EXPECT_TRUE (app.getPanTool()->isSelected());
    EXPECT_FALSE (other->isSelected());

    // A click on the current tool's button leaves no tool current.
    app.getPanTool()->triggerClick();
    // The button click is handled asynchronously, so the message loop runs briefly before the
    // checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (app.getCurrentTool(), nullptr);
    EXPECT_FALSE (app.getPanTool()->isSelected());
}

TEST (LayerTools, SelectionIsToldToTheToolCallback)
{
    struct Recorder : public SxToolCallback
    {
        void toolSelectionChanged (juce::Component* tool, bool selected) override { calls.add ({ tool, selected }); }
        juce::Array<std::pair<juce::Component*, bool>> calls;
    };

    Recorder recorder;
    int destroyed = 0;
    CountedTool tool (destroyed);
    // This selection happens before a callback is attached, so it is not reported; only the two
    // later changes reach the recorder.
    tool.setSelected (true);
    tool.toolCallback = &recorder;
    tool.setSelected (false);
    tool.setSelected (true);

    ASSERT_EQ (recorder.calls.size(), 2);
    EXPECT_EQ (recorder.calls[0], std::make_pair (static_cast<juce::Component*> (&tool), false));
    EXPECT_TRUE (recorder.calls[1].second);
    EXPECT_TRUE (tool.isSelected());
    EXPECT_EQ (tool.getOptionsPanel()->getName(), "toolUIComponent");
}

TEST (LayerTools, DeletingControlsDropsTheCurrentToolOnlyWithASharedToolBar)
{
    // The same sequence runs once with the shared tool bar off and once on. deleteControls drops
    // the app's current tool and deselects it only when the bar is shared. The tool is never
    // destroyed here; the layer still owns it.
    for (bool shared : { false, true })
    {
        TestAppComponent app;
        app.sharedToolBar = shared;
        int destroyed = 0;
        InvertEffect layer;
        auto* tool = new CountedTool (destroyed);
        layer.addTool (tool);
        layer.activateTool (tool);

        layer.deleteControls();
        EXPECT_EQ (app.getCurrentTool() == nullptr, shared);
        EXPECT_EQ (tool->isSelected(), ! shared);
        EXPECT_EQ (destroyed, 0);
    }
}

//==============================================================================
TEST (LayerControls, PagesAreCreatedNamedAndDeleted)
{
    struct Paged : public InvertEffect
    {
        int count = 0;
        int getControlPageCount() const override { return count; }
    };

    // A count below one still builds one page: -2 and 0 give one, and 3 gives three. Pages are
    // named by their index, sized 256 by 1000, and only the first is visible.
    for (int count : { -2, 0, 1, 3 })
    {
        Paged layer;
        layer.count = count;
        layer.buildControls();

        const auto pages = layer.getControlPages();
        ASSERT_EQ (pages.size(), juce::jmax (1, count));
        for (int i = 0; i < pages.size(); ++i)
        {
            EXPECT_EQ (pages[i]->getName(), juce::String (i));
            EXPECT_EQ (pages[i]->getBounds(), juce::Rectangle<int> (0, 0, 256, 1000));
            EXPECT_EQ (pages[i]->isVisible(), i == 0);
        }
    }

    int updates = 0, destroyed = 0, standaloneUpdates = 0, standaloneDestroyed = 0;
    // Lives outside the layer's pages, so deleteControls must update it but never delete it.
    Probe standalone (standaloneUpdates, standaloneDestroyed);
    {
        Layer layer;
        layer.buildControls();
        layer.getControlPages()[0]->addAndMakeVisible (new Probe (updates, destroyed));
        layer.updateComponents.add (&standalone);

        layer.updateControls();
        EXPECT_EQ (standaloneUpdates, 1);

        // Destroys the probe added as a child of a page, empties the page list, and only forgets
        // the entries of updateComponents.
        layer.deleteControls();
        EXPECT_EQ (destroyed, 1);
        EXPECT_TRUE (layer.getControlPages().isEmpty());
        EXPECT_TRUE (layer.updateComponents.isEmpty());

        // The second page probe is never removed by hand, so the count of 2 at the end proves the
        // layer's destructor deletes remaining pages.
        layer.buildControls(); // pages still there at destruction are destroyed with the layer
        layer.getControlPages()[0]->addAndMakeVisible (new Probe (updates, destroyed));
    }
    EXPECT_EQ (destroyed, 2);
    EXPECT_EQ (standaloneDestroyed, 0);
}

TEST (LayerControls, AddOnsHearEverythingTheLayerForwards)
{
    juce::StringArray log;
    {
        InvertEffect layer;
        auto* addon = new RecordingAddon (&layer, log);
        ASSERT_EQ (layer.getAddons().size(), 1);

        std::unique_ptr<SxImageRgbaBytes> input (new SxImageRgbaBytes (2, 2));
        RenderContext ctx;
        ctx.inputImage = input.get();
        SxPropertySet set;

        layer.updateControls();
        layer.controlChanged (nullptr);
        // Asking for the top bar is what produces the "activated" entry in the log.
        layer.getTopBarComponent();
        layer.saveState (set, false);
        layer.loadState (set, true);
        layer.documentImageChanged (nullptr, true);
        layer.deleteControls();
        layer.imageCropped (input.get(), input.get());
        layer.imageCropReverted (input.get(), input.get());
        // Rendering is forwarded as well; ctx carries a small 2 by 2 input so the render has an
        // image to work on.
        layer.getRenderedImage (ctx);
        EXPECT_EQ (set.getValue ("addon"), "1");

        // Destroying an add-on unregisters it.
        delete addon;
        EXPECT_TRUE (layer.getAddons().isEmpty());
        // Left for the layer to destroy; the second "destroyed" entry in the log comes from the
        // layer's destruction.
        new RecordingAddon (&layer, log);
    }

    EXPECT_EQ (log, (juce::StringArray { "update", "control", "activated", "save", "load undo", "document",
                                         "delete controls", "cropped", "reverted", "render",
                                         "destroyed", "destroyed" }));
}

//==============================================================================
TEST (LayerState, SavedKeysAndDefaults)
{
    InvertEffect layer;
    layer.name = "Mist";
    layer.opacity = 0.75f;
    layer.setVisible (false);

    SxPropertySet set;
    // Opacity is saved as the text "0.75" and visibility as "0" or "1".
    layer.saveState (set, false);
    EXPECT_EQ (set.getValue ("layerName"), "Mist");
    EXPECT_EQ (set.getValue ("layerOpacity"), "0.75");
    EXPECT_EQ (set.getValue ("visible"), "0");

    layer.setVisible (true);
    layer.saveState (set, false);
    EXPECT_EQ (set.getValue ("visible"), "1");

    set.setStringValue ("visible", "0");
    layer.setDirty (false);
    // Loading a state marks the layer dirty, even with no other change than visibility.
    layer.loadState (set, false);
    EXPECT_FALSE (layer.isVisible());
    EXPECT_TRUE (layer.isDirty());

    SxPropertySet empty;
    // With keys missing, the name becomes empty, the opacity becomes 0, and visibility comes back
    // on.
    layer.loadState (empty, false);
    EXPECT_EQ (layer.name, "");
    EXPECT_FLOAT_EQ (layer.opacity, 0.0f);
    EXPECT_TRUE (layer.isVisible());
}

TEST (LayerState, CopyingCarriesSettingsAndRegisteredSubLayers)
{
    InvertEffect prototype;
    // Registers a local prototype so copyFrom can make new sub-layers of that class; the registry
    // is cleared at the end because the prototype goes out of scope.
    registerEffect (&prototype);

    struct Unregistered : public InvertEffect
    {
        // A class name with no registered prototype, so copyFrom skips this sub-layer: of the
        // three source sub-layers, only two are copied.
        juce::String getClassName() const override { return "Unregistered"; }
    };

    TestAppComponent app;
    InvertEffect source;
    source.name = "Source";
    source.amount = 0.3f;
    source.host = &app;
    source.layerManager = app.getLayerManager();
    source.setSelected (true);
    for (auto* sub : { static_cast<Layer*> (new InvertEffect()), static_cast<Layer*> (new Unregistered()),
                       static_cast<Layer*> (new InvertEffect()) })
    {
        sub->name = "sub";
        source.addSubLayer (sub);
    }

    InvertEffect copy;
    auto* own = new InvertEffect();
    copy.addSubLayer (own);
    // Sub-layers the copy already had stay in front; the copies of the source's registered
    // sub-layers are appended after them.
    copy.copyFrom (source);

    EXPECT_EQ (copy.name, "Source");
    EXPECT_FLOAT_EQ (copy.amount, 0.3f);
    // Selection is not copied and the copy is left dirty, while host and layer manager are taken
    // over from the source.
    EXPECT_FALSE (copy.isSelected());
    EXPECT_TRUE (copy.isDirty());
    EXPECT_EQ (copy.host, &app);
    EXPECT_EQ (copy.layerManager, app.getLayerManager());

    const auto& subs = copy.getSubLayers();
    ASSERT_EQ (subs.size(), 3);
    EXPECT_EQ (subs[0], own);
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_EQ (subs[i]->parentLayer, &copy);
        EXPECT_EQ (subs[i]->name, "sub");
        EXPECT_EQ (subs[i]->layerManager, app.getLayerManager());
        // Each copied sub-layer is a new object parented to the copy. subs[1] corresponds to
        // source sub-layer 0, and subs[2] to source sub-layer 2, since source sub-layer 1 was
        // skipped.
        EXPECT_NE (subs[i], source.getSubLayers()[i == 1 ? 0 : 2]);
    }

    getEffectRegistry().clear();
}

//==============================================================================
TEST (LayerPresets, FilesGoIntoTheProductFolder)
{
    TestAppComponent app;
    InvertEffect layer;
    // The preset folder is the product folder's EffectPresets folder, then the effect's folder
    // name.
    const auto folder = getRoamingAppDataFolder().getChildFile ("Quillmere").getChildFile ("EffectPresets").getChildFile ("Invert");
    EXPECT_EQ (layer.getPresetFolder(), folder);
    // The folder does not exist until the first install creates it.
    EXPECT_FALSE (layer.hasPresetFolder());

    const char bytes[] = "VER2";
    EXPECT_TRUE (layer.installPresetFile ("Night.pre", bytes, 4, {}));
    EXPECT_TRUE (layer.hasPresetFolder());
    EXPECT_EQ (folder.getChildFile ("Night.pre").loadFileAsString(), "VER2");

    // A second install replaces the file; size 0 leaves it empty; another folder name.
    EXPECT_TRUE (layer.installPresetFile ("Night.pre", bytes, 2, {}));
    EXPECT_EQ (folder.getChildFile ("Night.pre").getSize(), 2);
    // A non-empty folder name picks a sibling folder of the effect's own one. A null pointer with
    // size 0 still writes an empty file.
    EXPECT_TRUE (layer.installPresetFile ("Empty.pre", nullptr, 0, "Other"));
    EXPECT_TRUE (folder.getSiblingFile ("Other").getChildFile ("Empty.pre").existsAsFile());
    EXPECT_EQ (folder.getSiblingFile ("Other").getChildFile ("Empty.pre").getSize(), 0);

    // Empty names, "..", and names with path separators are refused, and nothing is written next
    // to the folder.
    for (auto bad : { "", "..", "../escape.pre", "sub/inner.pre" })
        EXPECT_FALSE (layer.installPresetFile (bad, bytes, 4, {})) << bad;
    EXPECT_FALSE (folder.getSiblingFile ("escape.pre").exists());
    // Null data with a nonzero size is refused.
    EXPECT_FALSE (layer.installPresetFile ("Bad.pre", nullptr, 4, {}));
}

//==============================================================================
TEST (LayerRequests, RerenderUndoAndOneShotTimers)
{
    TestAppComponent app;
    auto* layer = new InvertEffect();
    layer->host = &app;
    layer->layerManager = app.getLayerManager();
    // Host, manager, and membership in the stack are all set up so that the requests below reach
    // the app.
    app.getLayerManager()->appendLayer (layer);

    layer->setDirty (false);
    // Marks the layer dirty and asks the host for exactly one preview render.
    layer->requestRerender();
    EXPECT_TRUE (layer->isDirty());
    EXPECT_EQ (app.previewRenderRequests, 1);

    layer->requestUndoSnapshot();
    EXPECT_EQ (app.undoSnapshots, 1);

    // Ids 7 and 8 run independently; the long interval keeps either from firing during the test.
    layer->startTimer (7, 100000);
    layer->startTimer (8, 100000);
    // The callback stops only timer 7, so each start fires once; timer 8 is stopped by hand
    // afterwards.
    layer->timerCallback (7);
    EXPECT_FALSE (layer->isTimerRunning (7));
    EXPECT_TRUE (layer->isTimerRunning (8));
    layer->stopTimer (8);

    InvertEffect loose; // without host or stack nothing is asked
    loose.requestRerender();
    loose.requestUndoSnapshot();
    EXPECT_EQ (app.previewRenderRequests, 1);
    EXPECT_EQ (app.undoSnapshots, 1);
}
