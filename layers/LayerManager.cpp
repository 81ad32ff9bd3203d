/*
 * Keeps the document's layers as a vector of entries, each pairing a layer with whether the stack
 * deletes it. Every insertion goes through insertEntry, which drops null layers and clamps the
 * position. Removal either deletes through destroyEntry or only erases the entry. Invalidation
 * walks from the top down, marking layers whose followsLowerChanges flag is set, and requestRender
 * forwards to the host callback. renderStack passes one RenderContext bottom-up, so each visible
 * layer's output becomes the next layer's input; it can run a second pass and, during the final
 * render, frees lower images early.
 */
#include "layers/LayerManager.h"

#include "foundation/PixelImage.h"
#include "layers/Layer.h"
#include "layers/LayerManagerCallback.h"
#include "layers/StaticImageLayer.h"

LayerManager::LayerManager() = default;

LayerManager::~LayerManager()
{
    // Moving the list out first empties the member before any layer is deleted, so a call into
    // this stack during a deletion finds no entries; clear() then gives the moved-from vector a
    // defined empty state.
    auto entries = std::move (layers);
    layers.clear();

    for (const auto& entry : entries)
        destroyEntry (entry);
}

void LayerManager::destroyEntry (const Entry& entry)
{
    // Borrowed entries are skipped, because their owner deletes them.
    if (entry.owned)
        delete entry.layer;
}

//==============================================================================
void LayerManager::resetAllToDefaults()
{
    for (const auto& entry : layers)
        entry.layer->resetToDefaults();
}

void LayerManager::randomizeAll()
{
    for (const auto& entry : layers)
        entry.layer->randomize();
}

void LayerManager::notifyImageCropped (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    for (const auto& entry : layers)
        entry.layer->imageCropped (oldImage, newImage);
}

void LayerManager::notifyImageCropReverted (SxImageRgbaBytes* image, SxImageRgbaBytes* previousImage)
{
    for (const auto& entry : layers)
        entry.layer->imageCropReverted (image, previousImage);
}

bool LayerManager::holdsOutput (const SxImageRgbaBytes* image) const noexcept
{
    // Without the null test, a null argument would match every layer whose output or work image is
    // null.
    if (image != nullptr)
        for (const auto& entry : layers)
            if (entry.layer->getOutputImage() == image || entry.layer->getWorkImage() == image)
                return true;
    return false;
}

//==============================================================================
Layer* LayerManager::getLayer (int index) const noexcept
{
    // With 3 layers, index 3 or -1 yields null instead of reading past the vector.
    return index >= 0 && index < getLayerCount() ? layers[(size_t) index].layer : nullptr;
}

int LayerManager::indexOf (const Layer* layer) const noexcept
{
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].layer == layer)
            return (int) i;

    return -1;
}

bool LayerManager::ownsLayer (const Layer* layer) const noexcept
{
    const int index = indexOf (layer);
    return index >= 0 && layers[(size_t) index].owned;
}

juce::Array<Layer*> LayerManager::getLayers() const
{
    juce::Array<Layer*> result;

    for (const auto& entry : layers)
        result.add (entry.layer);

    return result;
}

// With only the base layer, index 1 is out of range, so this returns null.
Layer* LayerManager::getFirstEffectLayer() const { return getLayer (1); }

StaticImageLayer* LayerManager::getBaseLayer() const
{
    // Null when the stack is empty (dynamic_cast of null is null) or when layer 0 is another Layer
    // type.
    return dynamic_cast<StaticImageLayer*> (getLayer (0));
}

//==============================================================================
void LayerManager::insertEntry (int position, Layer* layer, LayerOwnership ownership)
{
    // Null layers are never stored, so every loop in this file can dereference entry.layer without
    // a check.
    if (layer == nullptr)
        return;

    // With 3 layers, position 7 becomes 3 (an append) and -2 becomes 0.
    position = juce::jlimit (0, getLayerCount(), position);
    layers.insert (layers.begin() + position, Entry { layer, ownership == LayerOwnership::owned });
}

void LayerManager::addLayer (Layer* layer, LayerOwnership ownership)
{
    auto* selectedLayer = getSelectedLayer();

    if (selectedLayer == nullptr)
    {
        appendLayer (layer, ownership);
        return;
    }

    // A selected sub-layer is not in the top-level list, so indexOf on it would return -1; its
    // parent is the anchor instead.
    auto* anchor = selectedLayer->parentLayer != nullptr ? selectedLayer->parentLayer : selectedLayer;
    const int index = indexOf (anchor);
    // Selected layer at index 2 of 5 gives position 3. An anchor that is not found gives count +
    // 1, which the clamp turns into an append.
    insertEntry ((index >= 0 ? index : getLayerCount()) + 1, layer, ownership);
}

void LayerManager::appendLayer (Layer* layer, LayerOwnership ownership)
{
    insertEntry (getLayerCount(), layer, ownership);
}

void LayerManager::insertLayerAt (Layer* layer, int index, LayerOwnership ownership)
{
    // insertLayerAt (l, 0) places l at index 1, just above the base; an index of -1 places it at
    // 0.
    insertEntry (index + 1, layer, ownership);
}

bool LayerManager::insertLayerBefore (Layer* newLayer, Layer* existing, LayerOwnership ownership)
{
    const int index = indexOf (existing);

    if (index < 0 || newLayer == nullptr)
        return false;

    insertEntry (index, newLayer, ownership);
    return true;
}

bool LayerManager::replaceLayer (Layer* newLayer, Layer* old, LayerOwnership ownership)
{
    const bool inserted = insertLayerBefore (newLayer, old, ownership);
    deleteLayer (old);
    return inserted;
}

void LayerManager::markFollowersFrom (int lowestIndex)
{
    // Walks top-down to lowestIndex inclusive and marks only followers. Other layers keep their
    // dirty state.
    for (int i = getLayerCount() - 1; i >= lowestIndex; --i)
        if (layers[(size_t) i].layer->followsLowerChanges)
            layers[(size_t) i].layer->setDirty (true);
}

void LayerManager::deleteLayer (Layer* layer)
{
    const int index = indexOf (layer);

    if (index >= 0)
    {
        // Invalidation runs while the layer is still listed, so its index bounds the walk; notify
        // is false, so no render is requested.
        invalidateFrom (layer, false);
        // The entry is copied before erase, because erase invalidates references into the vector.
        const auto entry = layers[(size_t) index];
        layers.erase (layers.begin() + index);
        destroyEntry (entry);
    }

    // Index now holds the layer that was above the removed one. For an absent layer, -1 becomes 0
    // and every follower is marked.
    markFollowersFrom (juce::jmax (0, index));
}

void LayerManager::detachLayer (Layer* layer)
{
    const int index = indexOf (layer);

    if (index >= 0)
        layers.erase (layers.begin() + index);
}

void LayerManager::removeLayers (bool includeBase, bool destroy)
{
    if (! includeBase)
    {
        // Pops from the top, so the base at index 0 is the one left.
        while (layers.size() > 1)
        {
            const auto entry = layers.back();
            layers.pop_back();

            if (destroy)
                destroyEntry (entry);
        }
        return;
    }

    if (destroy)
    {
        // Going through deleteLayer invalidates the followers before each removal; taking the
        // front each time empties the list bottom first.
        while (! layers.empty())
            deleteLayer (layers.front().layer);
        return;
    }

    // Without destroy, only the pointers are forgotten and the caller keeps the layers.
    layers.clear();
}

void LayerManager::setEffectLayer (Layer* layer, bool destroyOld, LayerOwnership ownership)
{
    if (getLayerCount() > 1)
    {
        // Only the layer at index 1 is taken out. The new layer is then appended, so it lands at
        // index 1 only when the base is all that remains.
        auto* old = layers[1].layer;

        if (destroyOld)
            deleteLayer (old);
        else
            detachLayer (old);
    }

    if (layer == nullptr)
        return;

    appendLayer (layer, ownership);
    // Marked dirty so the next render produces its output instead of reusing an old one.
    layer->setDirty (true);
}

//==============================================================================
void LayerManager::selectLayer (Layer* layer, bool deselectOthers)
{
    // The callback hears of the change before any flag is written.
    if (callback != nullptr)
        callback->layerSelected (layer, deselectOthers);

    // When layer is null and deselectOthers is false, nothing changes; sub-layers get the same
    // treatment as top-level layers.
    const auto apply = [layer, deselectOthers] (Layer* candidate)
    {
        if (candidate == layer)
            candidate->setSelected (true);
        else if (deselectOthers)
            candidate->setSelected (false);
    };

    for (const auto& entry : layers)
    {
        apply (entry.layer);

        for (auto* subLayer : entry.layer->getSubLayers())
            apply (subLayer);
    }
}

void LayerManager::setLayerSelected (Layer* layer, bool shouldBeSelected)
{
    if (! shouldBeSelected)
    {
        if (layer != nullptr)
            layer->setSelected (false);
        return;
    }

    // Only top-level layers are deselected. The layer's own flag and every sub-layer flag stay as
    // they are.
    for (const auto& entry : layers)
        if (entry.layer != layer)
            entry.layer->setSelected (false);
}

Layer* LayerManager::getSelectedLayer() const
{
    for (const auto& entry : layers)
    {
        if (entry.layer->isSelected())
            return entry.layer;

        for (auto* subLayer : entry.layer->getSubLayers())
            if (subLayer->isSelected())
                return subLayer;
    }

    return nullptr;
}

juce::Array<SxTool*> LayerManager::getSelectedLayerTools() const
{
    auto* layer = getSelectedLayer();
    return layer != nullptr ? layer->getTools() : juce::Array<SxTool*>();
}

SxTool* LayerManager::getSelectedLayerCurrentTool() const
{
    auto* layer = getSelectedLayer();
    return layer != nullptr ? layer->getCurrentTool() : nullptr;
}

void LayerManager::paintSelectedLayerOverlay (juce::Graphics& g, GenericAppDocument* view,
                                              const FloatRect& imageRectInView, const FloatRect& viewBounds)
{
    // The count covers top-level layers only, while getSelectedLayer may return a sub-layer it
    // finds first.
    if (getSelectedLayers().size() == 1)
        if (auto* layer = getSelectedLayer())
            layer->paintOverlay (g, view, imageRectInView, viewBounds);
}

int LayerManager::getSelectedIndex() const
{
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].layer->isSelected())
            return (int) i;

    // This matches the base layer's index, so a caller cannot tell "none selected" from "base
    // selected".
    return 0;
}

juce::Array<Layer*> LayerManager::getSelectedLayers() const
{
    juce::Array<Layer*> result;

    for (const auto& entry : layers)
        if (entry.layer->isSelected())
            result.add (entry.layer);

    return result;
}

//==============================================================================
void LayerManager::invalidateAll()
{
    for (const auto& entry : layers)
        entry.layer->setDirty (true);
}

void LayerManager::invalidateFrom (Layer* layer, bool notify)
{
    int lowest = indexOf (layer);
    // For an absent layer, the loop starts at count and does nothing; only the line after the loop
    // marks it. Example: with 4 layers and layer at index 1, indices 3, 2 and 1 are tested.
    if (lowest < 0)
        lowest = getLayerCount();

    for (int i = getLayerCount() - 1; i >= lowest; --i)
    {
        auto* candidate = layers[(size_t) i].layer;

        if (candidate->followsLowerChanges || candidate == layer)
            candidate->setDirty (true);
    }

    if (layer != nullptr)
        layer->setDirty (true);

    if (notify)
        requestRender();
}

bool LayerManager::invalidateAbove (Layer* layer, bool notify)
{
    int lowest = indexOf (layer);
    if (lowest < 0)
        lowest = getLayerCount();

    bool result = false;

    // Strictly above: layer at index 1 of 4 tests indices 3 and 2. A non-follower that is already
    // dirty still makes the result true.
    for (int i = getLayerCount() - 1; i > lowest; --i)
    {
        auto* candidate = layers[(size_t) i].layer;

        if (candidate->followsLowerChanges)
        {
            candidate->setDirty (true);
            result = true;
        }
        else if (candidate->isDirty())
        {
            result = true;
        }
    }

    if (notify)
        requestRender();

    return result;
}

void LayerManager::requestRender()
{
    if (callback != nullptr)
        callback->startPreviewRender (true);
}

//==============================================================================
namespace
{
    /** The whole area of an image as an inclusive rectangle. */
    FloatRect wholeAreaOf (const SxImageRgbaBytes& image) noexcept
    {
        // Inclusive bounds: an 800x600 image gives 0..799 by 0..599.
        return { 0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1) };
    }
}

SxImageRgbaBytes* LayerManager::renderStack (const FloatRect* region, bool noCloudOnObjects, bool copyResult)
{
    if (layers.empty())
        return nullptr;

    RenderContext context;
    // Without a host, the render runs at scale 1.
    context.renderScale = callback != nullptr ? callback->getRenderScale() : 1.0f;
    context.isFinalRender = isFinalRender;
    context.noCloudOnObjects = noCloudOnObjects;
    // Early freeing is limited to stacks holding more than the base and one effect.
    const bool many = layers.size() > 2;

    if (region != nullptr)
        context.dirtyRect = *region;
    else if (auto* base = layers.front().layer->getRenderedImage (context))
        context.dirtyRect = wholeAreaOf (*base);

    bool secondPass = false;
    // Any layer above the base that asks for a second pass triggers one, whether or not it is
    // visible.
    for (size_t i = 1; i < layers.size(); ++i)
        secondPass = secondPass || layers[i].layer->needsSecondPass();

    // Frees layer i - 1's image of the given kind once layer i has its own: during the
    // final render nothing below the current input is needed again.
    const auto freeBelow = [this, many, &context] (size_t i, std::unique_ptr<SxImageRgbaBytes> Layer::* image)
    {
        // With i < 2, the image below would be the base's, so it is never freed. The check against
        // inputImage keeps the image the next layer still reads.
        if (! isFinalRender || ! many || i < 2)
            return;

        auto* below = layers[i - 1].layer;
        auto* layer = layers[i].layer;

        if (layer->isVisible()
             && (below->*image) != nullptr && (layer->*image) != nullptr
             && (below->*image).get() != context.inputImage)
            (below->*image).reset();
    };

    size_t lastRendered = 0;

    for (size_t i = 0; i < layers.size(); ++i)
    {
        auto* layer = layers[i].layer;
        // Each layer receives the context as it stands, with the nearest visible output below as
        // its input.
        layer->renderContext = context;

        // The base always renders, even when hidden.
        if (i == 0 || layer->isVisible())
        {
            auto* out = layer->getRenderedImage (context);
            // A hidden layer leaves inputImage untouched, so the layer above reads the last
            // visible output; lastRendered tracks the top visible layer.
            context.inputImage = out;

            if (i == 0)
                context.baseImage = out;

            lastRendered = i;
        }

        freeBelow (i, &Layer::outputImage);
    }

    if (secondPass)
    {
        for (size_t i = 1; i < layers.size(); ++i)
        {
            auto* layer = layers[i].layer;

            if (layer->isVisible() && layer->needsSecondPass())
            {
                // A null second-pass result keeps the previous input.
                if (auto* out = layer->renderSecondPass (context))
                    context.inputImage = out;

                freeBelow (i, &Layer::workImage);
            }
        }

        if (! copyResult || context.inputImage == nullptr)
            return context.inputImage;

        // After a second pass, the result may be a work image, so a copy is returned.
        return cloneRgbaImage (*context.inputImage);
    }

    if (! copyResult || context.inputImage == nullptr)
        return context.inputImage;

    // The top effect's own output is handed over rather than copied; anything else (the
    // base layer's image, an image a layer returned without owning it) is copied.
    auto* top = layers[lastRendered].layer;

    // release hands the top effect's output to the caller and leaves the layer with no output, so
    // it renders afresh next time; lastRendered > 0 keeps the base image from ever being released.
    if (lastRendered > 0 && top->outputImage.get() == context.inputImage)
        return top->outputImage.release();

    return cloneRgbaImage (*context.inputImage);
}
