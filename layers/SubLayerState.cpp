/*
 * Stores a layer's sub-layers in one flat property set, with keys made from a tag and an index.
 * Each sub-layer's own state is nested as plist XML under its own key. Loading rebuilds the
 * sub-layers in the stored order through the class-name registry. A damaged or missing entry costs
 * only that one index.
 */
#include "layers/SubLayerState.h"

#include "foundation/PropertySet.h"
#include "foundation/StoredText.h"
#include "layers/EffectRegistry.h"
#include "layers/Layer.h"

#include <memory>

bool loadNestedSet (const SxPropertySet& source, const juce::String& key, SxPropertySet& nested)
{
    // A missing key passes an empty default to the parser, which then gives null and takes the
    // false path.
    const auto xml = parseStoredXml (source.getValue (key, {}));

    if (xml == nullptr)
        return false;

    nested.fromPlistXml (*xml);
    return true;
}

int readStoredCount (SxPropertySet& set, const juce::String& key, int defaultValue)
{
    // Clamping to the number of keys bounds the loader's loop; for example, a stored count of 1000
    // in a set holding 12 keys gives 12.
    return juce::jlimit (0, set.getAllProperties().size(), set.getIntValue (key, defaultValue));
}

void saveSubLayers (Layer& layer, SxPropertySet& set, const juce::String& tag, bool isUndoState)
{
    const auto& subLayers = layer.getSubLayers();
    // The count is written before the entries; loadSubLayers reads it first to know how many
    // indices to try.
    set.setIntValue ("SubLayerCount" + tag, subLayers.size());

    for (int j = 0; j < subLayers.size(); ++j)
    {
        auto* subLayer = subLayers.getUnchecked (j);
        const auto suffix = tag + "Sub" + juce::String (j);

        SxPropertySet state;
        subLayer->saveState (state, isUndoState);

        set.setStringValue ("SubLayerClassName" + suffix, subLayer->getClassName());
        SxPropertySet::setNestedSet (set, "SubLayerEffectDictionary" + suffix, state);
    }
}

void loadSubLayers (Layer& layer, SxPropertySet& set, const juce::String& tag,
                    LayerCallback* host, bool isUndoState)
{
    const int count = readStoredCount (set, "SubLayerCount" + tag, 0);

    for (int j = 0; j < count; ++j)
    {
        const auto suffix = tag + "Sub" + juce::String (j);
        SxPropertySet state;

        // A dictionary that is missing or not XML skips index j only; later indices still load.
        if (! loadNestedSet (set, "SubLayerEffectDictionary" + suffix, state))
            continue;

        // The unique_ptr owns the new layer until addSubLayer takes it, so it is released only
        // after every setup step has run.
        std::unique_ptr<Layer> subLayer (createLayerByClassName (set.getValue ("SubLayerClassName" + suffix)));

        if (subLayer == nullptr)
            continue;

        // The parent, manager and host links are set before loadState runs on the new layer.
        subLayer->parentLayer = &layer;
        subLayer->layerManager = layer.layerManager;
        subLayer->host = host;
        subLayer->loadState (state, isUndoState);
        subLayer->setSelected (false);
        subLayer->setDirty (true);
        layer.addSubLayer (subLayer.release());
    }
}
