#pragma once

#include "canvas/CanvasCallbacks.h"
#include "foundation/Geometry.h"

#include <juce_core/juce_core.h>

#include <vector>

class Layer;
class LayerCallback;
class LayerManagerCallback;
class StaticImageLayer;
class SxImageRgbaBytes;
class SxPropertySet;

/** Who destroys a layer placed in the stack. */
enum class LayerOwnership
{
    owned,   ///< the stack destroys the layer when it deletes it or is destroyed
    borrowed ///< the layer belongs to someone else (the host's effect group); the stack never destroys it
};

//==============================================================================
/** The ordered layer stack of the document: index 0 is the base layer that holds the
    photo, index 1 the first effect, and so on upward.

    It keeps the selection, marks layers dirty when something below them changes,
    renders the stack bottom-up into one image and tells its host when a render is
    needed. Ownership is explicit per layer: a layer placed as owned is destroyed by the
    stack, a borrowed one (the effect the host's effect group owns and shows) is only
    ever taken out of the list. A layer removed without being destroyed goes back to
    the caller.

    Threads: the stack is read without a lock by whichever thread renders. Every change
    of the stack runs on the message thread and must not overlap a running render; the
    host serialises them. */
class LayerManager : public SxLayerToolsCallback,
                     public SxCanvasOverlayCallback
{
public:
    /** An empty stack with no callback; the owner sets callback after construction. */
    LayerManager();

    /** Destroys every owned layer, bottom first. */
    virtual ~LayerManager();

    //==============================================================================
    /** Layer::resetToDefaults on every layer, bottom first. */
    virtual void resetAllToDefaults();

    /** Layer::randomize on every layer, bottom first. */
    virtual void randomizeAll();

    /** Layer::imageCropped on every layer (before the full-resolution render). */
    virtual void notifyImageCropped (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage);

    /** Layer::imageCropReverted on every layer (after the full-resolution render). */
    virtual void notifyImageCropReverted (SxImageRgbaBytes* image, SxImageRgbaBytes* previousImage);

    /** Whether image is a layer's output or work image (not one a render has let go). */
    bool holdsOutput (const SxImageRgbaBytes* image) const noexcept;

    /** Inserts layer directly above the selected layer (above its parent when the
        selection is a sub-layer), or at the top when nothing is selected. */
    virtual void addLayer (Layer* layer, LayerOwnership ownership = LayerOwnership::owned);

    /** A copy of the list, bottom first. */
    virtual juce::Array<Layer*> getLayers() const;

    /** Tells the callback first; then layer is selected and, when deselectOthers is true,
        every other layer and sub-layer deselected. */
    virtual void selectLayer (Layer* layer, bool deselectOthers);

    /** shouldBeSelected false: deselects layer. True: deselects every other top-level
        layer and leaves layer's own state as it is (takes one layer out of a multiple
        selection). */
    virtual void setLayerSelected (Layer* layer, bool shouldBeSelected);

    /** The first selected layer, bottom first, each top-level layer tested before its
        sub-layers; null when none is selected. */
    virtual Layer* getSelectedLayer() const;

    /** The tools of getSelectedLayer and its current tool, for the tool bar. */
    juce::Array<SxTool*> getSelectedLayerTools() const override;
    SxTool* getSelectedLayerCurrentTool() const override;

    /** Layer::paintOverlay of getSelectedLayer, while exactly one top-level layer is
        selected, for the canvas view. */
    void paintSelectedLayerOverlay (juce::Graphics& g, GenericAppDocument* view,
                                    const FloatRect& imageRectInView, const FloatRect& viewBounds) override;

    /** The index of the first selected top-level layer; 0 when none is selected. */
    virtual int getSelectedIndex() const;

    /** Every selected top-level layer, bottom first. */
    virtual juce::Array<Layer*> getSelectedLayers() const;

    /** Marks every layer (and sub-layer) dirty. */
    virtual void invalidateAll();

    /** Marks, from the top down to layer, every layer that follows lower changes, and
        layer itself (a sub-layer is marked, its parent is not). With notify, asks for a
        render. A layer not in the stack marks only itself. */
    virtual void invalidateFrom (Layer* layer, bool notify);

    /** Marks the followers strictly above layer (not layer itself). Returns true when
        one was marked or one above is dirty already. With notify, asks for a render. */
    virtual bool invalidateAbove (Layer* layer, bool notify);

    /** Asks the callback for a preview render; nothing without a callback. */
    virtual void requestRender();

    /** Renders the stack bottom-up and returns the top visible layer's output.

        region: the inclusive rectangle to render, or null for the whole image (the base
        layer's area). noCloudOnObjects is passed through in the render context.

        Ownership of the result:
        - copyResult false: the image stays owned by the layer that produced it.
        - copyResult true: the caller owns the result. When the top rendered layer is an
          effect and no second pass ran, its output image is handed over (the layer
          renders afresh next time); when the result is the base image or a second pass
          ran, a new copy is returned.
        While isFinalRender is set (and the stack holds more than two layers) each
        effect's output is freed as soon as the visible effect above it has rendered.
        Hidden layers are not rendered: the layer above receives the nearest visible
        output below. Returns null for an empty stack or a base layer without an image. */
    virtual SxImageRgbaBytes* renderStack (const FloatRect* region, bool noCloudOnObjects, bool copyResult);

    //==============================================================================
    /** The layer at index 1, or null with fewer than two layers. */
    Layer* getFirstEffectLayer() const;

    /** Layer 0 when it is a StaticImageLayer, else null. */
    StaticImageLayer* getBaseLayer() const;

    int getLayerCount() const noexcept { return (int) layers.size(); }

    /** The layer at index, or null outside the stack. */
    Layer* getLayer (int index) const noexcept;

    /** The index of layer among the top-level layers, or -1. */
    int indexOf (const Layer* layer) const noexcept;

    /** True when layer is in the stack as an owned layer. */
    bool ownsLayer (const Layer* layer) const noexcept;

    /** Appends at the top. */
    void appendLayer (Layer* layer, LayerOwnership ownership = LayerOwnership::owned);

    /** Inserts at position index + 1, directly above the layer at index (past the top
        appends). */
    void insertLayerAt (Layer* layer, int index, LayerOwnership ownership = LayerOwnership::owned);

    /** Inserts newLayer at existing's position (existing and everything above move up).
        Returns false, inserting nothing (the caller keeps newLayer), when existing is
        not in the stack. */
    bool insertLayerBefore (Layer* newLayer, Layer* existing, LayerOwnership ownership = LayerOwnership::owned);

    /** insertLayerBefore (newLayer, old), then deleteLayer (old). */
    bool replaceLayer (Layer* newLayer, Layer* old, LayerOwnership ownership = LayerOwnership::owned);

    /** Removes layer (invalidating from it first) and destroys it when the stack owns
        it; then marks every follower from the removed position up (every follower when
        the layer was not in the stack). No render is requested. */
    void deleteLayer (Layer* layer);

    /** Removes the first occurrence without destroying or invalidating anything; the
        caller owns the layer from then on. Nothing when it is absent. */
    void detachLayer (Layer* layer);

    /** includeBase false: removes the top layer while more than one remains. includeBase
        true: removes every layer (with destroy, through deleteLayer from the bottom).
        destroy: owned layers are destroyed; without it every removed layer goes back to
        the caller. */
    void removeLayers (bool includeBase, bool destroy);

    /** Puts layer at index 1: a layer already there is removed first (destroyed when
        destroyOld is true and the stack owns it, otherwise only taken out), then layer
        is appended at the top and marked dirty. The shown effect belongs to the host's
        effect group, so it is borrowed unless told otherwise. */
    void setEffectLayer (Layer* layer, bool destroyOld, LayerOwnership ownership = LayerOwnership::borrowed);

    //==============================================================================
    /** Writes the stack into set: "LayerCount" (stack size - 1), "SelectedLayer" and, for
        each layer above the base, "ClassName" + i, "EffectDictionary" + i (its saved
        state nested), "SubLayerCount" + i and the sub-layer keys
        "SubLayerClassName" + i + "Sub" + j and "SubLayerEffectDictionary" + i + "Sub" + j.
        isUndoState is passed to every Layer::saveState. */
    void saveLayers (SxPropertySet& set, bool isUndoState);

    /** Rebuilds the stack from set. An undo state of the same shape (same size, same
        selection, same class names, a valid "ActiveUndoLayer") only reloads that one
        layer and asks for a render; anything else removes every layer above the base
        (destroying only owned ones) and creates the stored layers by class name from the
        registries, wired to this stack and host, skipping unknown class names. Then the
        stored selection (or the top layer) is selected when nothing is, and a render is
        requested. */
    void loadLayers (SxPropertySet& set, LayerCallback* host, bool isUndoState);

    //==============================================================================
    /** Set by the host just before the full-resolution render and cleared after it and
        before every other render; copied into every render context. */
    bool isFinalRender = false;

    /** The host; not owned. */
    LayerManagerCallback* callback = nullptr;

private:
    struct Entry
    {
        Layer* layer;
        bool owned;
    };

    void insertEntry (int position, Layer* layer, LayerOwnership ownership);
    void destroyEntry (const Entry& entry);
    void markFollowersFrom (int lowestIndex);
    bool tryUndoFastPath (SxPropertySet& set, int count, int selected);

    std::vector<Entry> layers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerManager)
};
