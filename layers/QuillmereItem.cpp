#include "QuillmereItem.h"

#include "Quillmere.h"
#include "DecodedImageCache.h"

#include "foundation/PropertySet.h"
#include "widgets/SxBounds.h"
#include "widgets/SxComponent.h"
#include "widgets/SxSliderCompounds.h"

#include <algorithm>

QuillmereItem::~QuillmereItem() = default;

void QuillmereItem::buildControls (juce::Component* container)
{
    if (owner == nullptr || container == nullptr)
        return;

    auto slider = std::make_unique<SxLabelSlider> ("objectBlendSlider", nullptr, "Object Blend", false);
    slider->setValuePointer (&objectBlend);
    slider->addSliderListener (this);
    slider->slider->setTooltip ("Slide this to the right to make the objects blend in with the scene better.");
    auto* blend = addOwned (*container, std::move (slider));
    setBoundsExpression (*blend, "0, 0, left + parent.width, top + 44");
    blend->update();
}

void QuillmereItem::loadState (SxPropertySet& set, bool isUndoState)
{
    SxFunItem::loadState (set, isUndoState);
    setImage (nullptr);
    processedImage.reset();
    objectBlend = (float) set.getDoubleValue ("objectBlend", -1.0);
    if (objectBlend == -1.0f && owner != nullptr)
        objectBlend = owner->objectBlend;
}

void QuillmereItem::saveState (SxPropertySet& set, bool isUndoState)
{
    SxFunItem::saveState (set, isUndoState);
    set.setDoubleValue ("objectBlend", objectBlend);
}

SxImageRgbaBytes* QuillmereItem::getImage()
{
    if (processedImage == nullptr && image != nullptr)
        processedImage.reset (cloneRgbaImage (*image));
    return processedImage.get();
}

bool QuillmereItem::LookInputs::operator== (const LookInputs& other) const noexcept
{
    return look == other.look && image == other.image && imageId == other.imageId && processedId == other.processedId
        && radius == other.radius && amount == other.amount && blend == other.blend;
}

void QuillmereItem::objectSliderChanged (juce::Slider* slider)
{
    if (slider != nullptr && slider->getName() == "objectBlendSlider" && owner != nullptr)
        owner->controlChanged (slider);
}

void QuillmereItem::releaseProcessedImage()
{
    processedImage.reset();
}

namespace
{
    /** Objects decoded at full size and fitted: a final render decodes every placed object
        at full size and then fitted again, and a copy costs far less than decoding a PNG
        and resizing it. Keyed 0 for full size, the preview side for fitted. */
    DecodedImageCache<SxImageRgbaBytes>& objectCache()
    {
        static DecodedImageCache<SxImageRgbaBytes> cache (24, (uint64_t) 256 << 20);
        return cache;
    }
}

bool QuillmereItem::reloadImage (bool fullSize)
{
    processedImage.reset();
    // One reading of the side for both the cache key and the fit.
    const int side = Quillmere::getPreviewObjectSide();
    const int64_t key = fullSize ? 0 : side;
    std::unique_ptr<SxImageRgbaBytes> decoded;
    if (objectName.isNotEmpty())
        decoded = objectCache().find (objectName, key);
    // A fitted image is fitted from the full-size one when that is kept: the same bytes as
    // decoding it again, without the decode.
    if (decoded == nullptr && ! fullSize && objectName.isNotEmpty())
    {
        decoded = objectCache().find (objectName, 0);
        if (decoded != nullptr)
        {
            Quillmere::fitObjectImage (*decoded, side);
            objectCache().keep (objectName, key, *decoded);
        }
    }
    if (decoded == nullptr)
    {
        decoded.reset (Quillmere::loadObjectByName (objectName));
        // The full-size image is kept as well as the fitted one: the next preview prepares
        // it for a save, and a scene's stored state loaded again fits from it.
        if (decoded != nullptr && ! fullSize)
        {
            objectCache().keep (objectName, 0, *decoded);
            Quillmere::fitObjectImage (*decoded, side);
        }
        if (decoded != nullptr)
            objectCache().keep (objectName, key, *decoded);
    }
    const bool loaded = decoded != nullptr;
    setImage (decoded.release());
    return loaded;
}

//==============================================================================
FullSizeObjectPreparation::~FullSizeObjectPreparation()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        stopping = true;
        queue.clear();
    }
    if (worker.joinable())
        worker.join();
    objectCache().unpin (pinned, 0);
}

void FullSizeObjectPreparation::prepare (const juce::StringArray& names)
{
    std::lock_guard<std::mutex> guard (lock);

    // The scene's own images stay kept, however many there are, until the scene no longer
    // holds them: under a fixed bound, a scene with more objects than it pushed its first
    // images out while the last were decoded, and every preview queued them again.
    juce::StringArray scene (names);
    scene.removeEmptyStrings();
    scene.removeDuplicates (false);
    pinInstead (scene);

    for (const auto& name : names)
        if (name.isNotEmpty() && ! isReady (name) && std::find (queue.begin(), queue.end(), name) == queue.end())
            queue.push_back (name);
    if (running || queue.empty() || stopping)
        return;
    // The last thread has left its loop (running is false): joining it does not wait.
    if (worker.joinable())
        worker.join();
    running = true;
    worker = std::thread ([this] { run(); });
}

void FullSizeObjectPreparation::keepOnly (const juce::StringArray& names)
{
    std::lock_guard<std::mutex> guard (lock);
    juce::StringArray held;
    for (const auto& name : pinned)
        if (names.contains (name))
            held.add (name);
    pinInstead (held);
    queue.erase (std::remove_if (queue.begin(), queue.end(), [&names] (const juce::String& name)
                                 { return ! names.contains (name); }),
                 queue.end());
}

void FullSizeObjectPreparation::holdAlso (const juce::StringArray& names)
{
    std::lock_guard<std::mutex> guard (lock);
    juce::StringArray held (pinned);
    held.addArray (names);
    held.removeEmptyStrings();
    held.removeDuplicates (false);
    pinInstead (held);
}

void FullSizeObjectPreparation::pinInstead (const juce::StringArray& names)
{
    // Pinned before the old pins go, so an image in both never falls under the bounds.
    objectCache().pin (names, 0);
    objectCache().unpin (pinned, 0);
    pinned = names;
}

void FullSizeObjectPreparation::waitUntilDone()
{
    std::unique_lock<std::mutex> guard (lock);
    done.wait (guard, [this] { return ! running; });
}

bool FullSizeObjectPreparation::isReady (const juce::String& name)
{
    return objectCache().share (name, 0) != nullptr;
}

void FullSizeObjectPreparation::run()
{
    for (;;)
    {
        juce::String name;
        {
            std::lock_guard<std::mutex> guard (lock);
            if (stopping || queue.empty())
            {
                running = false;
                done.notify_all();
                return;
            }
            name = queue.front();
            queue.pop_front();
        }
        // As reloadImage (true) keeps it; a final render that decodes it meanwhile only
        // keeps the same bytes again.
        if (! isReady (name))
            if (std::shared_ptr<const SxImageRgbaBytes> decoded { Quillmere::loadObjectByName (name) })
                objectCache().keep (name, 0, std::move (decoded));
    }
}
