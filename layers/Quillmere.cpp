#include "Quillmere.h"

#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "FunItemHost.h"
#include "layers/SxFunStuffPlacementTool.h"
#include "QuillmereItem.h"
#include "QuillmereNames.h"
#include "resources/EmbeddedTables.h"

#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "foundation/PropertySet.h"
#include "foundation/Random.h"
#include "layers/LayerCallback.h"

#include <algorithm>
#include <map>

namespace
{
    constexpr const char* kDefaultCloudName = "01-mist 2";
    constexpr const char* kObjectRecordPrefix = "FunItemPreset_";

    /** The eight tone colours of randomize, (red, green, blue), opaque. */
    constexpr uint8_t kRandomToneColours[8][3] = {
        { 200, 0, 0 }, { 0, 200, 0 }, { 0, 0, 200 }, { 200, 200, 0 },
        { 180, 0, 180 }, { 0, 200, 200 }, { 200, 128, 0 }, { 200, 118, 0 },
    };

    uint8_t channelOf (uint32_t colour, int shift) noexcept { return (uint8_t) (colour >> shift); }

    uint8_t storedChannel (const SxPropertySet& set, const char* key)
    {
        return (uint8_t) juce::jlimit (0, 255, set.getIntValue (key, 0));
    }

    /** The stored cloud name with a ".jpg" or ".png" ending dropped; "a-none" and the empty
        name become the default cloud. */
    juce::String normaliseCloudName (juce::String name)
    {
        if (name.endsWithIgnoreCase (".jpg") || name.endsWithIgnoreCase (".png"))
            name = name.dropLastCharacters (4);
        if (name.isEmpty() || name == "a-none")
            name = kDefaultCloudName;
        return name;
    }

    /** The object records of a stored effect, by index, limited to the first count indices.
        Walking the keys instead of the indices keeps a hostile count cheap; an index whose
        record is missing would load nothing anyway. */
    std::map<int, juce::String> objectRecordKeys (SxPropertySet& set, int count)
    {
        std::map<int, juce::String> keys;
        const auto& names = set.getAllProperties().getAllKeys();
        for (const auto& key : names)
        {
            if (! key.startsWith (kObjectRecordPrefix))
                continue;
            const auto digits = key.substring ((int) std::strlen (kObjectRecordPrefix));
            if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 9)
                continue;
            const int index = digits.getIntValue();
            if (index < count && juce::String (index) == digits)
                keys[index] = key;
        }
        return keys;
    }

    /** The main component's canvas view, where placed objects show their call-outs. */
    GenericAppDocument* mainCanvas()
    {
        auto* app = getAppComponent();
        return app != nullptr ? app->getCanvas() : nullptr;
    }

    void rescaleItemsToNewSize (juce::OwnedArray<SxFunItem>& items, const SxImageRgbaBytes* from,
                                const SxImageRgbaBytes* to)
    {
        if (from == nullptr || to == nullptr || ! from->hasPixels() || ! to->hasPixels())
            return;
        const FloatPoint fromSize { (float) from->getWidth(), (float) from->getHeight() };
        const FloatPoint toSize { (float) to->getWidth(), (float) to->getHeight() };
        for (auto* item : items)
            item->rescale (toSize, fromSize, 1);
    }
}

//==============================================================================
Quillmere::Quillmere()
{
    toneColor = 0;
    cloudFileName = "";
    resetToDefaults();
}

Quillmere::~Quillmere() = default;

Layer* Quillmere::createInstance()
{
    return new Quillmere();
}

void Quillmere::deleteAllFunItems()
{
    // No control may stay bound to an object that is gone.
    clearObjectControls();
    funItems.clear (true);
    keepOnlyHeldObjectImages();
}

std::vector<QuillmereItem*> Quillmere::sceneItems() const
{
    std::vector<QuillmereItem*> items;
    for (auto* item : funItems)
        if (auto* sceneItem = dynamic_cast<QuillmereItem*> (item); sceneItem != nullptr && sceneItem->owner != nullptr)
            items.push_back (sceneItem);
    return items;
}

juce::StringArray Quillmere::heldObjectNames() const
{
    juce::StringArray names;
    for (auto* sceneItem : sceneItems())
        names.add (sceneItem->objectName);
    return names;
}

void Quillmere::keepOnlyHeldObjectImages()
{
    // The pins are renewed only by previews of a scene with objects: without this, a scene
    // emptied would keep every image it ever pinned until it goes.
    if (fullSizeObjects != nullptr)
        fullSizeObjects->keepOnly (heldObjectNames());
}

void Quillmere::clearObjectControls()
{
    objectControlsItem = nullptr;
    if (objectControls != nullptr)
        objectControls->deleteAllChildren();
}

void Quillmere::renderRegionOf (const SxFunItem& item)
{
    // The item's own corners may be being computed by a running preview render.
    FloatRect bounds;
    item.withFreshCorners().getCornerBounds (bounds);
    requestRegionRender (bounds);
}

//==============================================================================
void Quillmere::resetToDefaults()
{
    cloudImage.reset();
    deleteAllFunItems();

    toneColorStrength = 0.25f;
    toneColor = packColour (255, 70, 30, 0);
    brightnessStrength = 0.5f;
    contrastStrength = 0.5f;
    objectBlend = 0.5f;
    strength = 0.75f;
    cloudFileName = kDefaultCloudName;
    randomize();
}

void Quillmere::randomize()
{
    cloudImage.reset();
    toneColorStrength = randomFloat() * 0.5f + 0.15f;
    brightnessStrength = randomFloat() * 0.75f + 0.05f;
    contrastStrength = randomFloat() * 0.5f + 0.5f;
    strength = randomFloat() * 0.4f + 0.3f;
    cloudFileName = cloudImageNames[std::min ((int) (randomFloat() * 20.0f), kCloudImageCount - 1)];

    const int colourIndex = (int) (randomFloat() * 8.0f);
    if (colourIndex >= 0 && colourIndex < 8)
    {
        const auto* c = kRandomToneColours[colourIndex];
        toneColor = packColour ((uint8_t) 255, c[0], c[1], c[2]);
    }
    updateControls();
}

void Quillmere::deleteTools()
{
    placementTool = nullptr;
    Layer::deleteTools();
}

SxTool* Quillmere::getDefaultTool()
{
    return placementTool != nullptr ? placementTool : Layer::getDefaultTool();
}

//==============================================================================
void Quillmere::saveState (SxPropertySet& set, bool isUndoState)
{
    Layer::saveState (set, isUndoState);

    set.setDoubleValue ("strength", strength);
    if (cloudFileName.isNotEmpty())
        set.setStringValue ("cloudFileName", cloudFileName);
    set.setDoubleValue ("toneColorStrength", toneColorStrength);
    set.setIntValue ("toneColorRed", channelOf (toneColor, 8));
    set.setIntValue ("toneColorGreen", channelOf (toneColor, 16));
    set.setIntValue ("toneColorBlue", channelOf (toneColor, 24));
    set.setIntValue ("toneColorAlpha", channelOf (toneColor, 0));
    set.setDoubleValue ("brightnessStrength", brightnessStrength);
    set.setDoubleValue ("contrastStrength", contrastStrength);
    set.setIntValue ("placementPointsSize", funItems.size());

    for (int i = 0; i < funItems.size(); ++i)
    {
        auto* item = funItems.getUnchecked (i);
        SxPropertySet record;
        auto* sceneItem = dynamic_cast<QuillmereItem*> (item);
        record.setStringValue ("fileName", sceneItem != nullptr ? sceneItem->objectName : item->placementImageFileName);
        item->saveState (record, isUndoState);
        SxPropertySet::setNestedSet (set, kObjectRecordPrefix + juce::String (i), record);
    }
}

void Quillmere::loadState (SxPropertySet& set, bool isUndoState)
{
    cloudImage.reset();
    cleanCopy.reset();
    // The images of the objects deleted here stay kept until the stored objects are in:
    // every undo step comes this way, and the objects it shares with the last step are not
    // decoded again.
    clearObjectControls();
    funItems.clear (true);

    strength = (float) set.getDoubleValue ("strength", 0.0);
    cloudFileName = normaliseCloudName (set.getValue ("cloudFileName", ""));
    toneColorStrength = (float) set.getDoubleValue ("toneColorStrength", 0.0);
    toneColor = packColour (storedChannel (set, "toneColorAlpha"), storedChannel (set, "toneColorRed"),
                            storedChannel (set, "toneColorGreen"), storedChannel (set, "toneColorBlue"));
    objectBlend = (float) set.getDoubleValue ("objectBlend", 0.5);
    brightnessStrength = (float) set.getDoubleValue ("brightnessStrength", 0.0);
    contrastStrength = (float) set.getDoubleValue ("contrastStrength", 0.0);

    const double storedCount = set.getDoubleValue ("placementPointsSize", 0.0);
    const int count = storedCount >= 2147483647.0 ? 2147483647 : (int) std::max (0.0, storedCount);

    std::vector<std::unique_ptr<QuillmereItem>> stored;
    juce::StringArray storedNames;
    for (const auto& [index, key] : objectRecordKeys (set, count))
    {
        juce::ignoreUnused (index);
        SxPropertySet record = SxPropertySet::getNestedSet (set, key);
        auto item = std::make_unique<QuillmereItem>();
        item->delegate = this;
        item->owner = this;
        item->canvas = mainCanvas();
        item->loadState (record, isUndoState);
        item->objectName = record.getValue ("fileName", "");
        item->createControlPanel();
        storedNames.add (item->objectName);
        stored.push_back (std::move (item));
    }

    // Fitted as a placed object is, from the decoded objects kept for renders: every undo
    // step reloads each object, and a copy costs far less than decoding and resizing it
    // again. The full-size images of the stored objects are held while they load: each
    // fitted image kept would otherwise push out of the cache the full-size image a later
    // object is fitted from, as after the scene was emptied, when they are not pinned.
    if (! stored.empty())
    {
        if (fullSizeObjects == nullptr)
            fullSizeObjects = std::make_unique<FullSizeObjectPreparation>();
        fullSizeObjects->holdAlso (storedNames);
    }
    for (auto& item : stored)
        if (item->reloadImage (false))
            funItems.add (item.release());
    keepOnlyHeldObjectImages();

    updateControls();
    Layer::loadState (set, isUndoState);
}

//==============================================================================
void Quillmere::documentImageChanged (SxImageRgbaBytes* image, bool keepObjects)
{
    cleanCopy.reset();
    cloudImage.reset();

    const bool hasImage = image != nullptr && image->hasPixels();
    const FloatPoint newSize = hasImage ? FloatPoint { (float) image->getWidth(), (float) image->getHeight() }
                                        : FloatPoint {};
    if (keepObjects)
    {
        // Objects placed before any document size was known have nothing to rescale from.
        if (hasDocumentSize && hasImage && documentSize.x > 0.0f && documentSize.y > 0.0f)
        {
            for (auto* item : funItems)
            {
                rescalePoint (item->scale, newSize, documentSize, 3);
                rescalePoint (item->centre, newSize, documentSize, 4);
                item->updateCorners();
            }
        }
    }
    else
    {
        deleteAllFunItems();
    }

    documentSize = newSize;
    hasDocumentSize = hasImage;
}

void Quillmere::releaseImages()
{
    cleanCopy.reset();
    cloudImage.reset();
}

void Quillmere::imageCropped (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    cloudImage.reset();
    rescaleItemsToNewSize (funItems, oldImage, newImage);
}

void Quillmere::imageCropReverted (SxImageRgbaBytes* image, SxImageRgbaBytes* previousImage)
{
    rescaleItemsToNewSize (funItems, previousImage, image);
    cloudImage.reset();
}

//==============================================================================
void Quillmere::installBuiltInPresets()
{
    const EmbeddedTable presets = getBuiltInPresetTable();
    for (int i = 0; i < presets.count; ++i)
        installPresetFile (presets.names[i], presets.data[i], presets.sizes[i], {});
}

//==============================================================================
void Quillmere::imageListItemClickedByName (const juce::String& listName, int index)
{
    runEdit ([&] { pickFromImageList (listName, index); });
}

void Quillmere::pickFromImageList (const juce::String& listName, int index)
{
    if (listName == "cloudStrengthImageListSlider")
    {
        // The picker reports its selection again as its panel slides open and shut; a
        // report of the cloud already shown is no edit: no undo step, no render.
        if (index >= 0 && index < kCloudImageCount && cloudFileName == cloudImageNames[index])
            return;
        if (index >= 0 && index < kCloudImageCount)
        {
            cloudImage.reset();
            cloudFileName = cloudImageNames[index];
            updateControls();
        }
    }
    else if (listName == "halloweenImageList")
    {
        if (index >= 0 && index < kFunObjectImageCount)
            if (auto* image = loadObjectByName (funObjectImageNames[index]))
                addFunItem (image, funObjectImageNames[index]);
    }
    requestUndoSnapshot();
    requestRerender();
}

void Quillmere::controlChanged (juce::Component* control)
{
    runEdit ([this, control] { applyControlChange (control); });
}

void Quillmere::applyControlChange (juce::Component* control)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();

    if (name == "resetHalloweenStuffButton")
        deleteAllFunItems();

    const bool toFront = name == "bringtToFrontButton";
    if ((toFront || name == "sentToBackButton") && ! funItems.isEmpty())
    {
        const juce::Array<SxFunItem*> orderBefore (funItems.begin(), funItems.size());
        if (placementTool != nullptr)
        {
            if (toFront)
                placementTool->bringSelectedToFront();
            else
                placementTool->sendSelectedToBack();
        }
        else if (auto* item = getSelectedFunItem())
        {
            funItems.move (funItems.indexOf (item), toFront ? -1 : 0);
        }
        if (auto* item = getSelectedFunItem())
            renderRegionOf (*item);

        // The order is part of every snapshot, so a restack is a step of its own: without
        // one, undoing the step before it would also undo the restack.
        if (! std::equal (funItems.begin(), funItems.end(), orderBefore.begin(), orderBefore.end()))
            requestUndoSnapshot();
        return;
    }

    updateControls();
    requestUndoSnapshot();
    requestRerender();
}

//==============================================================================
QuillmereItem* Quillmere::addFunItem (SxImageRgbaBytes* image, const juce::String& name)
{
    if (image == nullptr || ! image->hasPixels())
    {
        delete image;
        return nullptr;
    }

    float blend = 0.0f;
    if (funItems.isEmpty())
        blend = randomFloat() * 0.55f + 0.35f;
    else if (auto* last = dynamic_cast<QuillmereItem*> (funItems.getLast()))
        blend = last->objectBlend;
    else
        blend = objectBlend;

    auto item = std::make_unique<QuillmereItem>();
    item->delegate = this;
    item->objectName = name;
    item->owner = this;
    item->objectBlend = blend;
    item->canvas = placementTool != nullptr && placementTool->canvas != nullptr ? placementTool->canvas.getComponent() : mainCanvas();
    item->setImage (image);
    fitObjectImage (*image);

    const float e = getCanvasImageScale();
    const float r1 = randomFloat();
    const float r2 = randomFloat();
    const int portraitHeight = (int) (r1 * (340.0f * e - 200.0f * e) + 200.0f * e);
    const int landscapeWidth = (int) (r2 * (500.0f * e - 350.0f * e) + 350.0f * e);
    const float aspect = (float) image->getWidth() / (float) image->getHeight();
    if (aspect < 1.0f)
        item->scale = { (float) portraitHeight * aspect, (float) portraitHeight };
    else
        item->scale = { (float) landscapeWidth, (float) landscapeWidth / aspect };

    item->createControlPanel();

    const FloatPoint working = SxFunItem::getWorkingCopySize();
    const float cx = (float) (int) ((double) randomFloat() * working.x / 1.2);
    const float cy = (float) (int) ((double) randomFloat() * working.y / 1.2);
    item->centre = { cx, cy };
    item->updateCorners();

    auto* added = item.get();
    funItems.add (item.release());
    selectFunItemAndNotify (added);
    renderRegionOf (*added);
    return added;
}

namespace
{
    std::atomic<int> previewObjectSide { 900 };
    std::atomic<int64_t> objectDecodes { 0 };
}

int Quillmere::getPreviewObjectSide() noexcept
{
    return previewObjectSide.load();
}

bool Quillmere::setPreviewObjectSide (int side) noexcept
{
    if (side < 1)
        return false;
    previewObjectSide = side;
    return true;
}

void Quillmere::fitObjectImage (SxImageRgbaBytes& image)
{
    fitObjectImage (image, getPreviewObjectSide());
}

void Quillmere::fitObjectImage (SxImageRgbaBytes& image, int requestedSide)
{
    // One less than the size gives the ratio, as stored presets were made with; a side
    // of one pixel counts as one so nothing divides by zero.
    const int w = std::max (1, image.getWidth() - 1);
    const int h = std::max (1, image.getHeight() - 1);
    const int side = std::max (1, requestedSide);
    int newWidth = side;
    int newHeight = (int) ((long long) side * h / w);
    if (newHeight > side)
    {
        newHeight = side;
        newWidth = (int) ((long long) side * w / h);
    }
    resize (image, std::max (1, newWidth), std::max (1, newHeight), 1);
}

SxImageRgbaBytes* Quillmere::loadObjectByName (const juce::String& name)
{
    if (name.isEmpty())
        return nullptr;
    ++objectDecodes;
    return loadObjectImage (name);
}

int64_t Quillmere::getObjectDecodeCount() noexcept
{
    return objectDecodes.load();
}

//==============================================================================
SxFunItem* Quillmere::getSelectedFunItem() const
{
    for (auto* item : funItems)
        if (item->isSelected)
            return item;
    return nullptr;
}

void Quillmere::selectFunItemAndNotify (SxFunItem* item)
{
    if (placementTool != nullptr)
    {
        placementTool->selectItemAndNotify (item);
        return;
    }
    for (auto* each : funItems)
        each->isSelected = false;
    if (item != nullptr)
        item->isSelected = true;
    funItemSelected (nullptr, item);
}

void Quillmere::itemWillTransform (SxFunStuffPlacementTool*, SxFunItem* item, SxPlacement previous, bool)
{
    // The tool has moved the object already; the change is made again as an edit from
    // where the object stood before it, so that an edit that fails leaves it standing there.
    // The preview then shows it there again (the objects may have been loaded anew, item
    // with them).
    const SxPlacement changed = *item;
    static_cast<SxPlacement&> (*item) = previous;
    if (! runEdit ([&] {
            static_cast<SxPlacement&> (*item) = changed;
            requestUndoSnapshot();
        }))
        requestRerender();
}

void Quillmere::deleteFunItem (SxFunStuffPlacementTool*, SxFunItem* item)
{
    const int index = funItems.indexOf (item);
    if (index < 0)
        return;

    // An edit: a close that runs out of memory half way leaves the object in the scene
    // (loaded anew, item with it).
    runEdit ([&] {
        FloatRect bounds;
        item->getCornerBounds (bounds);
        clearObjectControls();
        funItems.remove (index, true);
        keepOnlyHeldObjectImages();

        if (! funItems.isEmpty())
            selectFunItemAndNotify (funItems.getFirst());

        requestRegionRender (bounds);
        requestUndoSnapshot();
    });
}

void Quillmere::funItemSelected (SxFunStuffPlacementTool*, SxFunItem* item)
{
    clearObjectControls();
    if (item == nullptr)
        return;
    renderRegionOf (*item);
    showObjectControls (item);
}
