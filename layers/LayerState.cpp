/*
 * Stores a layer's name, opacity and visibility, together with each addon's state, in one property
 * set and reads them back. copyFrom copies a layer by saving the source into such a set and
 * loading that set here.
 */
#include "layers/Layer.h"

#include "foundation/PixelImage.h"
#include "foundation/PropertySet.h"
#include "layers/AddonCallback.h"
#include "layers/SubLayerState.h"

void Layer::saveState (SxPropertySet& set, bool isUndoState)
{
    for (auto* addon : addons)
        addon->saveState (set, isUndoState);

    set.setStringValue ("layerName", name);
    set.setDoubleValue ("layerOpacity", opacity);
    set.setBoolValue ("visible", visible);
}

void Layer::loadState (SxPropertySet& set, bool isUndoState)
{
    secondWorkImage.reset();

    for (auto* addon : addons)
        addon->loadState (set, isUndoState);

    name = set.getValue ("layerName", {});
    opacity = (float) set.getDoubleValue ("layerOpacity", 0.0);
    // A missing "visible" key leaves the layer shown, while a missing opacity reads as 0.
    visible = set.getIntValue ("visible", 1) != 0;
    setDirty (true);
}

void Layer::copyFrom (const Layer& other)
{
    // Saving reads the source only; the stored form is what makes a copy.
    auto& source = const_cast<Layer&> (other);

    SxPropertySet state;
    source.saveState (state, false);
    // Sub-layers go into the same set under an empty tag, so loading must use the same empty tag.
    saveSubLayers (source, state, {}, false);

    selected = false;
    setDirty (true);
    // Manager and host are taken before loading, so the loaded state and sub-layers attach to the
    // same manager and host as the source.
    layerManager = other.layerManager;
    host = other.host;
    loadState (state, false);

    loadSubLayers (*this, state, {}, host, false);
}
