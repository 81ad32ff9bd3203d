/*
 * Tests saving a layer stack into a flat property set and loading it back. A save writes a layer
 * count, the selected index and one class name, sub-layer count and nested dictionary per effect
 * layer, keyed by the layer's index from 1. A load appends new layers above the existing base,
 * creating each by class name from the effect registry first and the sub-layer registry second. An
 * undo-state load can instead reuse the existing layer objects and reload only the active one. The
 * fixture registers prototypes before each test and clears the shared registries afterwards.
 */
#include "foundation/PropertySet.h"
#include "layers/EffectRegistry.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "tests/layers/TestEffects.h"
#include "tests/support/TestAppComponent.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
    /** A sub-layer effect that only the sub-layer registry knows. */
    class SubOnlyEffect : public InvertEffect
    {
    public:
        // Registered only in the sub-layer registry, so createLayerByClassName cannot find this
        // class but a load can still fall back to it.
        Layer* createInstance() override           { return new SubOnlyEffect(); }
        juce::String getClassName() const override { return "SubOnlyEffect"; }
    };

    /** Counts its destructions, so a test can see a prototype or the product's effect
        survive a rebuild. */
    class CountedEffect : public InvertEffect
    {
    public:
        // Keeps a pointer to the caller's counter, which must outlive this effect.
        explicit CountedEffect (int& d) : destroyed (&d) {}
        ~CountedEffect() override { ++*destroyed; }
        // Creates a plain InvertEffect, so only the destruction of this object itself is counted,
        // never that of the layers it makes.
        Layer* createInstance() override { return new InvertEffect(); }

    private:
        int* destroyed;
    };

    /** Registers one prototype per test effect class and empties the process-wide
        registries afterwards. A main component with a photo hosts a stack of the base
        layer alone. */
    class LayerPersistence : public ::testing::Test
    {
    protected:
        // The prototypes are registered before the photo is opened, so every lookup by class name
        // in a test already finds them.
        void SetUp() override
        {
            registerEffect (&invertPrototype);
            registerEffect (&twoPassPrototype);
            registerSubLayerEffect (&subOnlyPrototype);
            app.openPhoto (4, 3, 8, 6);
        }

        // The registries hold pointers to the fixture's prototype members, which die with the
        // fixture, so both registries are emptied before the next test registers again.
        void TearDown() override
        {
            getEffectRegistry().clear();
            getSubLayerEffectRegistry().clear();
        }

        LayerManager& stack() { return *app.getLayerManager(); }

        // Wires host and layer manager the way a load does, then hands the layer to the stack; the
        // returned pointer only serves to inspect or compare the layer.
        template <typename EffectType>
        EffectType* append (const juce::String& layerName)
        {
            auto* effect = new EffectType();
            effect->name = layerName;
            effect->host = &app;
            effect->layerManager = &stack();
            stack().appendLayer (effect);
            return effect;
        }

        static SxPropertySet nested (const SxPropertySet& set, const juce::String& key)
        {
            return SxPropertySet::getNestedSet (set, key);
        }

        InvertEffect invertPrototype;
        TwoPassEffect twoPassPrototype;
        SubOnlyEffect subOnlyPrototype;
        TestAppComponent app;
    };
}

//==============================================================================
TEST_F (LayerPersistence, SavingWritesTheStackKeys)
{
    SxPropertySet baseOnly;
    // With the base layer alone the count is 0, so the base is never counted or given keys of its
    // own.
    stack().saveLayers (baseOnly, false);
    EXPECT_EQ (baseOnly.getValue ("LayerCount"), "0");
    EXPECT_EQ (baseOnly.getValue ("SelectedLayer"), "0");
    EXPECT_EQ (baseOnly.getAllProperties().size(), 2);

    auto* sky = append<InvertEffect> ("Sky");
    sky->amount = 0.25f;
    sky->setVisible (false);
    auto* top = append<TwoPassEffect> ("Top");
    auto* sub = new InvertEffect();
    sub->name = "Inner";
    top->addSubLayer (sub);
    stack().selectLayer (top, true);

    SxPropertySet set;
    stack().saveLayers (set, true);

    // The base is index 0, so effect keys start at 1 and SelectedLayer "2" is Top's index.
    // Sub-layer keys append "Sub" and a sub-layer index that starts at 0.
    const std::pair<const char*, const char*> expected[] = {
        { "LayerCount", "2" }, { "SelectedLayer", "2" },
        { "ClassName1", "InvertEffect" }, { "SubLayerCount1", "0" },
        { "ClassName2", "TwoPassEffect" }, { "SubLayerCount2", "1" },
        { "SubLayerClassName2Sub0", "InvertEffect" },
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ (set.getValue (key), value) << key;

    // Each dictionary is stored as XML text under its key. The hidden Sky saves visible as "0",
    // and the opacity it never set saves as its default of "1".
    const auto first = nested (set, "EffectDictionary1");
    EXPECT_EQ (first.getValue ("layerName"), "Sky");
    EXPECT_EQ (first.getValue ("layerOpacity"), "1");
    EXPECT_EQ (first.getValue ("visible"), "0");
    EXPECT_EQ (first.getValue ("amount"), "0.25");
    EXPECT_EQ (nested (set, "SubLayerEffectDictionary2Sub0").getValue ("layerName"), "Inner");
    EXPECT_TRUE (set.getValue ("EffectDictionary2").startsWith ("<?xml"));
}

TEST_F (LayerPersistence, LoadingRebuildsTheStackFromTheRegistries)
{
    auto* sky = append<InvertEffect> ("Sky");
    sky->amount = 0.25f;
    auto* top = append<TwoPassEffect> ("Top");
    top->addSubLayer (new InvertEffect());
    stack().selectLayer (sky, true);

    SxPropertySet set;
    stack().saveLayers (set, false);

    // A separate manager with only a base layer shows that a load appends above index 0. The
    // callback points at the app so the render request can be counted.
    LayerManager other;
    other.callback = &app;
    other.appendLayer (new StaticImageLayer());
    const int rendersBefore = app.previewRenderRequests;
    // Expected to request exactly one preview render for the whole load.
    other.loadLayers (set, &app, false);

    ASSERT_EQ (other.getLayerCount(), 3);
    auto* loadedSky = dynamic_cast<InvertEffect*> (other.getLayer (1));
    auto* loadedTop = dynamic_cast<TwoPassEffect*> (other.getLayer (2));
    ASSERT_NE (loadedSky, nullptr);
    ASSERT_NE (loadedTop, nullptr);
    EXPECT_EQ (loadedSky->name, "Sky");
    EXPECT_FLOAT_EQ (loadedSky->amount, 0.25f);
    EXPECT_EQ (loadedSky->host, &app);
    EXPECT_EQ (loadedSky->layerManager, &other);
    EXPECT_TRUE (other.ownsLayer (loadedSky));
    ASSERT_EQ (loadedTop->getSubLayers().size(), 1);
    // Loaded sub-layers are wired to their parent and to the loading manager.
    EXPECT_EQ (loadedTop->getSubLayers()[0]->parentLayer, loadedTop);
    EXPECT_EQ (loadedTop->getSubLayers()[0]->layerManager, &other);
    EXPECT_EQ (other.getSelectedLayer(), loadedSky);
    EXPECT_EQ (app.previewRenderRequests - rendersBefore, 1);
}

TEST_F (LayerPersistence, UndoFastPathOrFullRebuild)
{
    struct Case
    {
        const char* what;
        bool isUndoState;
        // When empty, no ActiveUndoLayer key is written at all.
        juce::String activeUndoLayer;   // empty: key missing
        juce::String secondClassName;   // stored class name of layer 2
        juce::String selectedLayer;
        bool fastPath;
    };

    // Only the first row keeps the old objects. A reuse needs an undo state, an ActiveUndoLayer
    // inside 1..2 (only two effect layers exist, so "3" is out), matching class names and an
    // unchanged selection. Any other row rebuilds.
    const Case cases[] = {
        { "matching undo state",        true,  "2",  "TwoPassEffect", "2", true },
        { "not an undo state",          false, "2",  "TwoPassEffect", "2", false },
        { "no active layer",            true,  "",   "TwoPassEffect", "2", false },
        { "active layer out of range",  true,  "3",  "TwoPassEffect", "2", false },
        { "class names differ",         true,  "2",  "InvertEffect",  "2", false },
        { "another selection",          true,  "2",  "TwoPassEffect", "1", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Drops the previous case's effect layers so each case starts from the base alone.
        stack().removeLayers (false, true);
        auto* first = append<InvertEffect> ("first");
        auto* second = append<TwoPassEffect> ("second");
        stack().selectLayer (second, true);

        SxPropertySet set;
        stack().saveLayers (set, true);
        SxPropertySet changed;
        changed.setStringValue ("layerName", "changed");
        // Replaces layer 2's dictionary so either path can be seen applying it, because the name
        // becomes "changed".
        SxPropertySet::setNestedSet (set, "EffectDictionary2", changed);
        set.setStringValue ("ClassName2", c.secondClassName);
        set.setStringValue ("SelectedLayer", c.selectedLayer);
        if (c.activeUndoLayer.isNotEmpty())
            set.setStringValue ("ActiveUndoLayer", c.activeUndoLayer);

        // Clearing every dirty flag lets the reuse path show that it dirties only the reloaded
        // active layer.
        for (auto* layer : stack().getLayers())
            layer->setDirty (false);
        const int rendersBefore = app.previewRenderRequests;

        stack().loadLayers (set, &app, c.isUndoState);

        EXPECT_EQ (app.previewRenderRequests - rendersBefore, 1);
        ASSERT_EQ (stack().getLayerCount(), 3);
        EXPECT_EQ (stack().getLayer (2)->name, "changed");

        if (c.fastPath)
        {
            // Reuse: same objects, only layer 2 loaded once and marked dirty, layer 1 neither
            // loaded nor dirtied.
            EXPECT_EQ (stack().getLayer (1), first);
            EXPECT_EQ (stack().getLayer (2), second);
            EXPECT_EQ (first->loadCount, 0);
            EXPECT_EQ (second->loadCount, 1);
            EXPECT_FALSE (first->isDirty());
            EXPECT_TRUE (second->isDirty());
        }
        else
        {
            // Rebuilt: new objects, created by class name, every one loaded.
            EXPECT_EQ (dynamic_cast<InvertEffect*> (stack().getLayer (1))->loadCount, 1);
            // A rebuilt layer follows the stored class name, e.g. InvertEffect in the "class names
            // differ" row.
            EXPECT_EQ (stack().getLayer (2)->getClassName(), c.secondClassName);
        }
    }
}

TEST_F (LayerPersistence, UnknownClassesAreSkippedAndTheSubLayerRegistryIsSearchedSecond)
{
    SxPropertySet set;
    // Three entries are claimed, but the unknown first class is skipped, so the stack ends with
    // the base plus two layers.
    set.setIntValue ("LayerCount", 3);
    set.setStringValue ("ClassName1", "NoSuchEffect");
    set.setStringValue ("ClassName2", "SubOnlyEffect");
    set.setStringValue ("ClassName3", "InvertEffect");
    // Text that is not XML counts as no dictionary. SubLayerCount3 claims two, but Sub0 names an
    // unknown class and Sub1 is absent, so no sub-layer is made.
    set.setStringValue ("EffectDictionary3", "not xml");
    set.setIntValue ("SubLayerCount3", 2);
    set.setStringValue ("SubLayerClassName3Sub0", "NoSuchEffect");

    stack().loadLayers (set, &app, false);

    ASSERT_EQ (stack().getLayerCount(), 3);
    EXPECT_EQ (stack().getLayer (1)->getClassName(), "SubOnlyEffect");
    auto* third = stack().getLayer (2);
    EXPECT_EQ (third->getClassName(), "InvertEffect");
    EXPECT_EQ (third->name, ""); // no dictionary: class defaults, no sub-layers
    EXPECT_TRUE (third->getSubLayers().isEmpty());
    EXPECT_EQ (stack().getSelectedLayer(), third); // no "SelectedLayer": the top
}

TEST_F (LayerPersistence, SelectionAfterARebuild)
{
    struct Case { const char* what; juce::String stored; bool baseSelected; int expected; };
    // "5" is past the top index 2, and "0" is the base, which is not restored from the stored
    // value. Both fall back to the top. If the base was selected before the load, it stays
    // selected whatever is stored.
    const Case cases[] = {
        { "stored index",          "1",  false, 1 },
        { "index past the top",    "5",  false, 2 },
        { "the base index",        "0",  false, 2 },
        { "base stays selected",   "1",  true,  0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        stack().removeLayers (false, true);
        append<InvertEffect> ("a");
        append<InvertEffect> ("b");
        SxPropertySet set;
        stack().saveLayers (set, false);
        set.setStringValue ("SelectedLayer", c.stored);

        // Selects the base for the last row and otherwise clears the selection before loading.
        stack().selectLayer (c.baseSelected ? stack().getLayer (0) : nullptr, true);
        stack().loadLayers (set, &app, false);
        EXPECT_EQ (stack().getSelectedIndex(), c.expected);
    }
}

TEST_F (LayerPersistence, ARebuildNeverDestroysWhatTheStackDoesNotOwn)
{
    int destroyed = 0;
    // The app's effect group owns this effect. Registering it and setting it as the stack's effect
    // layer puts an object into the stack that the stack does not own.
    auto* product = app.addToEffectGroup (std::make_unique<CountedEffect> (destroyed));
    registerEffect (product);
    stack().setEffectLayer (product, false);

    SxPropertySet set;
    stack().saveLayers (set, false);
    // Two loads in a row: the first replaces the product with a new owned layer, and the second
    // destroys that layer, not the product.
    stack().loadLayers (set, &app, false);
    stack().loadLayers (set, &app, false);

    EXPECT_EQ (destroyed, 0);
    // The product stays in the registry as the last entry, after the fixture's prototypes.
    EXPECT_EQ (getEffectRegistry().back(), product);
    ASSERT_EQ (stack().getLayerCount(), 2);
    EXPECT_NE (stack().getLayer (1), product);
    EXPECT_TRUE (stack().ownsLayer (stack().getLayer (1)));

    // The prototypes still create layers afterwards.
    std::unique_ptr<Layer> fresh (createLayerByClassName ("InvertEffect"));
    EXPECT_NE (fresh, nullptr);
}

TEST_F (LayerPersistence, DamagedCountsLoadWhatIsThere)
{
    SxPropertySet set;
    // Huge counts do not make the loader create layers that have no entries. Only ClassName1
    // exists, giving base plus one, 2 layers.
    set.setIntValue ("LayerCount", 2147483647);
    set.setStringValue ("ClassName1", "InvertEffect");
    set.setIntValue ("SubLayerCount1", 2147483647);

    stack().loadLayers (set, &app, false);
    EXPECT_EQ (stack().getLayerCount(), 2);

    SxPropertySet negative;
    negative.setIntValue ("LayerCount", -5);
    // A negative count loads nothing and leaves the base alone.
    stack().loadLayers (negative, &app, false);
    EXPECT_EQ (stack().getLayerCount(), 1);
}

TEST_F (LayerPersistence, CreatingByClassName)
{
    std::unique_ptr<Layer> made (createLayerByClassName ("TwoPassEffect"));
    ASSERT_NE (made, nullptr);
    // Each creation yields a new object, never the registered prototype.
    EXPECT_NE (made.get(), &twoPassPrototype);
    EXPECT_EQ (made->getClassName(), "TwoPassEffect");

    twoPassPrototype.amount = 0.9f; // a new instance has defaults, not the prototype's settings
    std::unique_ptr<InvertEffect> another (dynamic_cast<InvertEffect*> (createLayerByClassName ("TwoPassEffect")));
    // 0.5 is the class default; the prototype's 0.9 is not copied.
    EXPECT_FLOAT_EQ (another->amount, 0.5f);

    // Lookup is case-sensitive. The sub-layer lookup searches only the sub-layer registry, so
    // InvertEffect, registered only as an effect, is not found there.
    EXPECT_EQ (createLayerByClassName ("twopasseffect"), nullptr);
    EXPECT_EQ (createSubLayerByClassName ("InvertEffect"), nullptr);
    std::unique_ptr<Layer> sub (createSubLayerByClassName ("SubOnlyEffect"));
    EXPECT_NE (sub, nullptr);
}
