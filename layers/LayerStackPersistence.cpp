/*
 * Writes the layer stack to a property set and rebuilds it from one. Stack index 0 is never
 * stored, so stored layers use the tags 1 to count, each with a "ClassName" key, a nested
 * "EffectDictionary" set and its sub-layer keys. loadLayers either reloads, in place, the one
 * layer an undo step names, when the stack's shape matches, or clears the stack and recreates each
 * layer from its class name, then selects one and asks for a render.
 */
#include "layers/LayerManager.h"

#include "foundation/PropertySet.h"
#include "layers/EffectRegistry.h"
#include "layers/Layer.h"
#include "layers/LayerManagerCallback.h"
#include "layers/SubLayerState.h"

#include <memory>

void LayerManager::saveLayers (SxPropertySet& set, bool isUndoState)
{
    // The stored count leaves out index 0: a stack of 4 stores 3.
    set.setIntValue ("LayerCount", getLayerCount() - 1);
    set.setIntValue ("SelectedLayer", getSelectedIndex());

    for (int i = 1; i < getLayerCount(); ++i)
    {
        auto* layer = layers[(size_t) i].layer;
        const juce::String tag (i);

        SxPropertySet state;
        layer->saveState (state, isUndoState);

        set.setStringValue ("ClassName" + tag, layer->getClassName());
        SxPropertySet::setNestedSet (set, "EffectDictionary" + tag, state);
        saveSubLayers (*layer, set, tag, isUndoState);
    }
}

bool LayerManager::tryUndoFastPath (SxPropertySet& set, int count, int selected)
{
    // The fast path needs the same number of layers and the same selection as the stored step;
    // anything else rebuilds the whole stack.
    if (getLayerCount() != count + 1 || selected != getSelectedIndex())
        return false;

    const int active = set.getIntValue ("ActiveUndoLayer", -1);

    if (active < 0 || active >= getLayerCount())
        return false;

    // Every stored class name must match the layer at its index, so only a step that changed
    // settings, not the stack, skips the rebuild.
    for (int i = 1; i <= count; ++i)
        if (set.getValue ("ClassName" + juce::String (i)) != layers[(size_t) i].layer->getClassName())
            return false;

    SxPropertySet state;

    // Only the layer named by "ActiveUndoLayer" is reloaded; the other layers keep their current
    // state.
    if (loadNestedSet (set, "EffectDictionary" + juce::String (active), state))
        layers[(size_t) active].layer->loadState (state, true);

    if (callback != nullptr)
        callback->startPreviewRender (true);

    return true;
}

void LayerManager::loadLayers (SxPropertySet& set, LayerCallback* host, bool isUndoState)
{
    const int selected = set.getIntValue ("SelectedLayer", -1);
    const int count = readStoredCount (set, "LayerCount", 0);

    if (isUndoState && tryUndoFastPath (set, count, selected))
        return;

    removeLayers (false, true);

    for (int i = 1; i <= count; ++i)
    {
        const juce::String tag (i);
        // An unknown class name gives nullptr and is skipped, so later layers take lower indices
        // than they were stored at.
        std::unique_ptr<Layer> layer (createLayerByClassName (set.getValue ("ClassName" + tag)));

        if (layer == nullptr)
            continue;

        // Set before loadState so the loaded state and sub-layers can reach the manager and host.
        layer->layerManager = this;
        layer->host = host;

        SxPropertySet state;

        if (loadNestedSet (set, "EffectDictionary" + tag, state))
        {
            layer->loadState (state, isUndoState);
            loadSubLayers (*layer, set, tag, host, isUndoState);
        }

        appendLayer (layer.release(), LayerOwnership::owned);
    }

    // Example: 3 layers loaded make a stack of 4; a stored selection of 5 is out of range, so
    // layer 3, the last, is selected.
    if (getSelectedLayer() == nullptr && getLayerCount() >= 2)
        selectLayer (getLayer (selected > 0 && selected < getLayerCount() ? selected : getLayerCount() - 1), true);

    requestRender();
}
