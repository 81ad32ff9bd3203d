/*
 * Checks the layer stack's bookkeeping. The tests cover which layers become dirty when one
 * changes, how a selection or sub-layer selection is found, where inserted layers land, in what
 * order removed layers are destroyed, and which layers the stack owns. Stack builds a base and
 * three effects through appendLayer. Each is a LoggedLayer that writes its name to a shared log
 * when destroyed, so destruction order and ownership can be read afterwards. TestAppComponent
 * serves as the manager's callback and counts preview render requests.
 */
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "tests/layers/TestEffects.h"
#include "tests/support/TestAppComponent.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
    /** Records the order in which layers are destroyed. */
    struct DestructionLog
    {
        std::vector<juce::String> names;
    };

    // Appends its name to the log in its destructor, so the log must outlive every LoggedLayer;
    // most of them are logged during the manager's own destruction.
    class LoggedLayer : public InvertEffect
    {
    public:
        LoggedLayer (DestructionLog& l, const juce::String& n) : log (&l) { name = n; }
        ~LoggedLayer() override { log->names.push_back (name); }

    private:
        DestructionLog* log;
    };

    /** A base layer and three effects "A", "B", "C", all clean; "B" does not follow
        lower changes. */
    struct Stack
    {
        // log and app are declared before manager, so they are destroyed after it and stay valid
        // while the manager's teardown destroys its layers.
        Stack()
        {
            manager.callback = &app;
            manager.appendLayer (new LoggedLayer (log, "base"));
            for (auto n : { "A", "B", "C" })
                manager.appendLayer (new LoggedLayer (log, n));
            // B, at index 2, is the one layer that does not follow lower changes; every expected
            // flag below depends on that.
            layer (2)->followsLowerChanges = false;
            // Clearing every flag gives each case a known all-clean start.
            for (int i = 0; i < manager.getLayerCount(); ++i)
                layer (i)->setDirty (false);
        }

        Layer* layer (int i) const { return manager.getLayer (i); }

        std::vector<bool> dirtyFlags() const
        {
            std::vector<bool> flags;
            for (int i = 0; i < manager.getLayerCount(); ++i)
                flags.push_back (layer (i)->isDirty());
            return flags;
        }

        DestructionLog log;
        TestAppComponent app;
        LayerManager manager;
    };
}

//==============================================================================
TEST (LayerManagerInvalidation, MarksTheLayerAndItsFollowersAbove)
{
    // dirty lists the expected flags of base, A, B and C; renders counts preview render requests,
    // which the cases expect only when notify is true.
    struct Case { const char* what; int index; bool notify; std::vector<bool> dirty; int renders; };
    // From A, both A and C are marked while B is skipped because it does not follow. From the
    // base, the same skip leaves B clean while A and C are marked.
    const Case cases[] = {
        { "from A, notify",     1, true,  { false, true, false, true }, 1 },
        { "from B, quiet",      2, false, { false, false, true, true }, 0 },
        { "from C",             3, true,  { false, false, false, true }, 1 },
        { "from the base",      0, false, { true, true, false, true }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Stack s;
        s.manager.invalidateFrom (s.layer (c.index), c.notify);
        EXPECT_EQ (s.dirtyFlags(), c.dirty);
        EXPECT_EQ (s.app.previewRenderRequests, c.renders);
    }
}

TEST (LayerManagerInvalidation, LayersOutsideTheStackAndAbove)
{
    Stack s;
    InvertEffect outsider;
    outsider.setDirty (false);
    // A layer the stack does not hold is marked itself, but nothing in the stack is touched.
    s.manager.invalidateFrom (&outsider, false);
    EXPECT_TRUE (outsider.isDirty());
    EXPECT_EQ (s.dirtyFlags(), (std::vector<bool> { false, false, false, false }));

    // A sub-layer is marked, its parent is not.
    auto* sub = new InvertEffect();
    s.layer (1)->addSubLayer (sub);
    sub->setDirty (false);
    s.manager.invalidateFrom (sub, false);
    EXPECT_TRUE (sub->isDirty());
    EXPECT_FALSE (s.layer (1)->isDirty());

    // Above the top: nothing to mark. Above A: C follows, B does not but counts once dirty.
    EXPECT_FALSE (s.manager.invalidateAbove (s.layer (3), false));
    // The return value tells whether any layer above ends up dirty: it is true here because C is
    // marked.
    EXPECT_TRUE (s.manager.invalidateAbove (s.layer (1), true));
    EXPECT_EQ (s.dirtyFlags(), (std::vector<bool> { false, false, false, true }));
    EXPECT_EQ (s.app.previewRenderRequests, 1);

    s.layer (3)->followsLowerChanges = false;
    s.layer (3)->setDirty (false);
    // C no longer follows and is clean, and B is clean too, so nothing above A is dirty.
    EXPECT_FALSE (s.manager.invalidateAbove (s.layer (1), false));
    s.layer (2)->setDirty (true);
    EXPECT_TRUE (s.manager.invalidateAbove (s.layer (1), false));
}

TEST (LayerManagerInvalidation, DeletingMarksTheFollowersFromItsPlace)
{
    Stack s;
    // Deleting B destroys it at once, as the log shows, and marks C, which followed it.
    s.manager.deleteLayer (s.layer (2)); // B
    EXPECT_EQ (s.log.names, (std::vector<juce::String> { "B" }));
    ASSERT_EQ (s.manager.getLayerCount(), 3);
    EXPECT_EQ (s.dirtyFlags(), (std::vector<bool> { false, false, true }));

    InvertEffect outsider;
    s.layer (0)->setDirty (false);
    s.layer (1)->setDirty (false);
    s.manager.deleteLayer (&outsider); // not in the stack: every follower is marked
    EXPECT_EQ (s.dirtyFlags(), (std::vector<bool> { true, true, true }));
    // Neither deletion requests a render.
    EXPECT_EQ (s.app.previewRenderRequests, 0);
}

//==============================================================================
TEST (LayerManagerSelection, SelectingAndFindingTheSelection)
{
    Stack s;
    EXPECT_EQ (s.manager.getSelectedLayer(), nullptr);
    // With nothing selected, the index is 0 rather than -1.
    EXPECT_EQ (s.manager.getSelectedIndex(), 0);

    s.manager.selectLayer (s.layer (1), true);
    // true replaces the selection and false adds to it, so A and C are both selected.
    s.manager.selectLayer (s.layer (3), false);
    EXPECT_EQ (s.manager.getSelectedLayers(), (juce::Array<Layer*> { s.layer (1), s.layer (3) }));
    // The index is that of the lowest selected layer, A at 1.
    EXPECT_EQ (s.manager.getSelectedIndex(), 1);

    s.manager.setLayerSelected (s.layer (3), true); // takes A out of the selection
    EXPECT_EQ (s.manager.getSelectedLayers(), (juce::Array<Layer*> { s.layer (3) }));
    s.manager.setLayerSelected (s.layer (3), false);
    EXPECT_EQ (s.manager.getSelectedLayer(), nullptr);

    // A selected sub-layer is found after its own parent but before the layers above.
    auto* sub = new InvertEffect();
    sub->parentLayer = s.layer (1);
    s.layer (1)->addSubLayer (sub);
    s.manager.selectLayer (sub, true);
    s.layer (3)->setSelected (true);
    // The sub-layer under A is reported ahead of C.
    EXPECT_EQ (s.manager.getSelectedLayer(), sub);
    EXPECT_EQ (s.manager.getSelectedIndex(), 3);
    s.manager.selectLayer (s.layer (2), true);
    // Selecting B exclusively also clears the sub-layer's selection.
    EXPECT_FALSE (sub->isSelected());
}

TEST (LayerManagerEditing, InsertionPositions)
{
    Stack s;
    auto* x = new InvertEffect();
    // Index 0 is asked for, but x lands at 1, above the base.
    s.manager.insertLayerAt (x, 0);
    EXPECT_EQ (s.manager.indexOf (x), 1);

    auto* y = new InvertEffect();
    // layer(3) is B by now, since x shifted everything up, so y takes index 3.
    EXPECT_TRUE (s.manager.insertLayerBefore (y, s.layer (3)));
    EXPECT_EQ (s.manager.indexOf (y), 3);

    InvertEffect outsider;
    auto z = std::make_unique<InvertEffect>();
    // An anchor outside the stack returns false and z is not added, so it stays owned by the
    // unique_ptr.
    EXPECT_FALSE (s.manager.insertLayerBefore (z.get(), &outsider));
    EXPECT_EQ (s.manager.indexOf (z.get()), -1);

    // addLayer goes above the selection, above the parent of a selected sub-layer, or on top.
    auto* w = new InvertEffect();
    s.manager.addLayer (w);
    EXPECT_EQ (s.manager.indexOf (w), s.manager.getLayerCount() - 1);

    auto* sub = new InvertEffect();
    sub->parentLayer = x;
    x->addSubLayer (sub);
    s.manager.selectLayer (sub, true);
    auto* v = new InvertEffect();
    s.manager.addLayer (v);
    // sub's parent x is at 1, so v lands directly above it at 2.
    EXPECT_EQ (s.manager.indexOf (v), 2);
}

TEST (LayerManagerEditing, RemovingDestroysTopFirstAndKeepsTheBase)
{
    {
        Stack s;
        s.manager.removeLayers (false, true);
        // Without the base, layers are destroyed topmost first and the base stays.
        EXPECT_EQ (s.log.names, (std::vector<juce::String> { "C", "B", "A" }));
        EXPECT_EQ (s.manager.getLayerCount(), 1);
    }
    {
        Stack s;
        s.manager.removeLayers (true, true);
        // With the base included, the log reads bottom to top.
        EXPECT_EQ (s.log.names, (std::vector<juce::String> { "base", "A", "B", "C" }));
    }
}

TEST (LayerManagerEditing, ReplacingTheEffectKeepsABorrowedOldOneAlive)
{
    Stack s;
    s.manager.removeLayers (false, true);
    s.log.names.clear();

    // The app's effect group holds this effect; the stack is given it without ownership.
    auto* groupEffect = s.app.addToEffectGroup (std::make_unique<LoggedLayer> (s.log, "group"));
    s.manager.setEffectLayer (groupEffect, false);
    EXPECT_EQ (s.manager.getFirstEffectLayer(), groupEffect);
    EXPECT_FALSE (s.manager.ownsLayer (groupEffect));

    // Replaced with destroyOld true: a borrowed effect is only taken out.
    auto* owned = new LoggedLayer (s.log, "owned");
    owned->setDirty (false);
    // destroyOld is true, yet the borrowed group effect is not destroyed; the new effect comes in
    // dirty.
    s.manager.setEffectLayer (owned, true, LayerOwnership::owned);
    EXPECT_TRUE (s.log.names.empty());
    EXPECT_EQ (s.manager.getFirstEffectLayer(), owned);
    EXPECT_TRUE (owned->isDirty());

    s.manager.setEffectLayer (groupEffect, true);
    // This time the outgoing effect was owned, so it is destroyed, and the stack holds the base
    // and the effect.
    EXPECT_EQ (s.log.names, (std::vector<juce::String> { "owned" }));
    EXPECT_EQ (s.manager.getLayerCount(), 2);
}

TEST (LayerManagerEditing, DestroyingTheStackDestroysOnlyWhatItOwns)
{
    DestructionLog log;
    // Declared outside the manager's block so it outlives the manager; its own destructor logs
    // later, after the check.
    LoggedLayer borrowed (log, "borrowed");
    {
        LayerManager manager;
        manager.appendLayer (new LoggedLayer (log, "base"));
        manager.appendLayer (&borrowed, LayerOwnership::borrowed);
        manager.appendLayer (new LoggedLayer (log, "top"));
    }
    EXPECT_EQ (log.names, (std::vector<juce::String> { "base", "top" }));
}

TEST (LayerManagerEditing, NotificationsReachEveryLayer)
{
    struct Counting : public InvertEffect
    {
        // cropped is set only when both images arrive non-null.
        void imageCropped (SxImageRgbaBytes* o, SxImageRgbaBytes* n) override { cropped = o != nullptr && n != nullptr; }
        void imageCropReverted (SxImageRgbaBytes*, SxImageRgbaBytes*) override { reverted = true; }
        void resetToDefaults() override { reset = true; }
        void randomize() override       { randomized = true; }
        bool cropped = false, reverted = false, reset = false, randomized = false;
    };

    LayerManager manager;
    auto* a = new Counting();
    auto* b = new Counting();
    manager.appendLayer (a);
    manager.appendLayer (b);

    SxImageRgbaBytes small (2, 2), large (4, 4);
    // Each broadcast reaches both layers, even though this manager has no callback.
    manager.notifyImageCropped (&small, &large);
    manager.notifyImageCropReverted (&small, &large);
    manager.resetAllToDefaults();
    manager.randomizeAll();

    for (auto* c : { a, b })
        EXPECT_TRUE (c->cropped && c->reverted && c->reset && c->randomized);
}
