#pragma once

class Layer;
class SxPropertySet;
class SxImageRgbaBytes;
struct RenderContext;

namespace juce { class Component; }

//==============================================================================
/** An add-on of a layer: an object that takes part in the layer's controls, state,
    cropping and rendering without being a layer. The layer owns its add-ons and
    forwards its own operations to them.

    Constructing an add-on for a layer registers it with that layer; destroying it
    unregisters it. */
class AddonCallback
{
public:
    /** Registers the add-on with owner (Layer::addAddon) when owner is not null. */
    explicit AddonCallback (Layer* owner);

    /** Unregisters the add-on from its owner (Layer::removeAddon). */
    virtual ~AddonCallback();

    virtual void updateControls() {}
    virtual void controlChanged (juce::Component* control) = 0;
    virtual void reservedHook() {}
    virtual void layerActivated (Layer* layer) = 0;
    virtual void loadState (SxPropertySet& set, bool isUndoState) = 0;
    virtual void saveState (SxPropertySet& set, bool isUndoState) = 0;
    virtual void documentImageChanged (SxImageRgbaBytes* image, bool keepObjects) = 0;
    virtual void deleteControls() = 0;
    virtual void imageCropped (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) = 0;
    virtual void imageCropReverted (SxImageRgbaBytes* image, SxImageRgbaBytes* previousImage) = 0;
    virtual void render (RenderContext& ctx) {}

    /** False when constructed; nothing reads it. */
    bool flag = false;

    /** The layer the add-on belongs to; not owned. */
    Layer* owner = nullptr;
};
