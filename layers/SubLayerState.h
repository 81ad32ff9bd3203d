#pragma once

#include <juce_core/juce_core.h>

class Layer;
class LayerCallback;
class SxPropertySet;

//==============================================================================
/* The stored form shared by a layer copy and the stack's property set: nested sets and
   the sub-layer keys "SubLayerCount" + tag, "SubLayerClassName" + tag + "Sub" + j and
   "SubLayerEffectDictionary" + tag + "Sub" + j (tag is the layer's stack index, or
   empty for a single layer's copy). */

/** Fills nested from the set stored under key. Returns false, leaving nested as it was,
    when the key is missing or its value is not XML. */
bool loadNestedSet (const SxPropertySet& source, const juce::String& key, SxPropertySet& nested);

/** A stored count, limited to what set can hold: never below 0 and never above the
    number of keys in set, so a damaged count cannot make a loader spin. */
int readStoredCount (SxPropertySet& set, const juce::String& key, int defaultValue);

/** Writes layer's sub-layers: their count, and for each its class name and its
    Layer::saveState nested in plist form. */
void saveSubLayers (Layer& layer, SxPropertySet& set, const juce::String& tag, bool isUndoState);

/** Recreates the sub-layers stored under tag and appends them after layer's own
    sub-layers. Each is created by class name from the registries (skipped when no
    prototype matches, dropped when its dictionary is missing), gets layer as parent,
    layer's manager and the given host, loads its dictionary and ends unselected and
    dirty. */
void loadSubLayers (Layer& layer, SxPropertySet& set, const juce::String& tag,
                    LayerCallback* host, bool isUndoState);
