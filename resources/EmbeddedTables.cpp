/*
 * Looks up named entries in generated byte tables (names, sizes, data, count) and decodes them
 * into colour or alpha images. Each table getter wraps the generated arrays in an EmbeddedTable.
 * findEmbeddedTableIndex finds a name, findIn returns the raw bytes, and the load functions decode
 * a new image on every call. The getCached functions for object and cloud images and thumbnails
 * check a name-keyed cache first and store what they decode; clearEmbeddedImageCaches empties all
 * four cache pairs.
 */
#include "EmbeddedTables.h"

#include "ImageCaches.h"

#include "foundation/ImageBridges.h"

#include <cstring>

namespace
{
    /** A table's colour and grey caches: auto-clear off, interval 10000 ms, so their timers
        never run and an image stays cached until the process ends. */
    struct TableCaches
    {
        SxColorImageCache colour { false, 10000 };
        SxGrayImageCache grey { false, 10000 };
    };

    // Function-local statics, made on first use; only these four tables have caches, and the
    // others decode on every load.
    TableCaches& objectImageCaches()     { static TableCaches c; return c; }
    TableCaches& cloudImageCaches()      { static TableCaches c; return c; }
    TableCaches& objectThumbnailCaches() { static TableCaches c; return c; }
    TableCaches& cloudThumbnailCaches()  { static TableCaches c; return c; }

    // When the name is not found, this gives a null pointer and size 0 rather than leaving the
    // caller's values.
    void findIn (const EmbeddedTable& table, const juce::String& name, const uint8_t*& data, int& size) noexcept
    {
        const int index = findEmbeddedTableIndex (table, name);
        data = index >= 0 ? table.data[index] : nullptr;
        size = index >= 0 ? table.sizes[index] : 0;
    }

    SxImageRgbaBytes* loadColourFrom (const EmbeddedTable& table, const juce::String& name)
    {
        const int index = findEmbeddedTableIndex (table, name);
        // Decodes on every call; nothing is cached here.
        return index >= 0 ? decodeColourImage (table.data[index], (size_t) table.sizes[index], nullptr) : nullptr;
    }

    SxImageAlphaByte* loadAlphaFrom (const EmbeddedTable& table, const juce::String& name)
    {
        const int index = findEmbeddedTableIndex (table, name);
        return index >= 0 ? decodeAlphaImage (table.data[index], (size_t) table.sizes[index], nullptr) : nullptr;
    }

    // The return type is the loader's, so one template serves colour and alpha images.
    template <typename Cache, typename Loader>
    auto cached (Cache& cache, const juce::String& name, Loader load) -> decltype (load (name))
    {
        // A hit returns the image stored under that name without decoding.
        if (auto* image = cache.find (name))
            return image;
        auto* image = load (name);
        // A failed load is not cached, so a missing name is searched for again on each call.
        if (image != nullptr)
            cache.insert (image, name);
        return image;
    }
}

void clearEmbeddedImageCaches()
{
    for (auto* caches : { &objectImageCaches(), &cloudImageCaches(), &objectThumbnailCaches(), &cloudThumbnailCaches() })
    {
        // Both caches of each pair are cleared, so colour and alpha lookups both decode again
        // afterwards.
        caches->colour.clear();
        caches->grey.clear();
    }
}

// Each getter packs one generated table's names, sizes, data and count into an EmbeddedTable
// value, built afresh on every call.
EmbeddedTable getFunItemUiImageTable() noexcept  { return { gFunItemUiImagesNames, gFunItemUiImagesSizes, gFunItemUiImagesData, gFunItemUiImagesCount }; }
EmbeddedTable getInterfaceImageTable() noexcept  { return { gInterfaceImagesNames, gInterfaceImagesSizes, gInterfaceImagesData, gInterfaceImagesCount }; }
EmbeddedTable getObjectImageTable() noexcept     { return { gObjectImagesNames, gObjectImagesSizes, gObjectImagesData, gObjectImagesCount }; }
EmbeddedTable getObjectThumbnailTable() noexcept { return { gObjectThumbnailsNames, gObjectThumbnailsSizes, gObjectThumbnailsData, gObjectThumbnailsCount }; }
EmbeddedTable getCloudImageTable() noexcept      { return { gCloudImagesNames, gCloudImagesSizes, gCloudImagesData, gCloudImagesCount }; }
EmbeddedTable getCloudThumbnailTable() noexcept  { return { gCloudThumbnailsNames, gCloudThumbnailsSizes, gCloudThumbnailsData, gCloudThumbnailsCount }; }
EmbeddedTable getBuiltInPresetTable() noexcept   { return { gBuiltInPresetFilesNames, gBuiltInPresetFilesSizes, gBuiltInPresetFilesData, gBuiltInPresetFilesCount }; }
EmbeddedTable getTextureImageTable() noexcept    { return { gTextureImagesNames, gTextureImagesSizes, gTextureImagesData, gTextureImagesCount }; }

int findEmbeddedTableIndex (const EmbeddedTable& table, const juce::String& name) noexcept
{
    // A String holds UTF-8, the tables' names are UTF-8: compared as bytes, nothing is made,
    // and a name whose first byte differs is passed over at once (panels look up several
    // interface images each time they are built).
    const char* wanted = name.toRawUTF8();
    // Linear search: null name entries are skipped, and with duplicate names the first index wins.
    for (int i = 0; i < table.count; ++i)
        if (const char* entry = table.names[i]; entry != nullptr && entry[0] == wanted[0] && std::strcmp (wanted, entry) == 0)
            return i;
    // Returned for an unknown name or an empty table (count 0).
    return -1;
}

//==============================================================================
void findFunItemUiImageData (const juce::String& name, const uint8_t*& data, int& size) noexcept { findIn (getFunItemUiImageTable(), name, data, size); }
// The find functions give raw bytes and the load functions decode a new image each call; only the
// object and cloud tables below add cached getters.
void findTextureImageData (const juce::String& name, const uint8_t*& data, int& size) noexcept { findIn (getTextureImageTable(), name, data, size); }
SxImageAlphaByte* loadTextureAlpha (const juce::String& name) { return loadAlphaFrom (getTextureImageTable(), name); }
SxImageRgbaBytes* loadFunItemUiImage (const juce::String& name) { return loadColourFrom (getFunItemUiImageTable(), name); }
SxImageAlphaByte* loadFunItemUiAlpha (const juce::String& name) { return loadAlphaFrom (getFunItemUiImageTable(), name); }

void findInterfaceImageData (const juce::String& name, const uint8_t*& data, int& size) noexcept { findIn (getInterfaceImageTable(), name, data, size); }
SxImageRgbaBytes* loadInterfaceImage (const juce::String& name) { return loadColourFrom (getInterfaceImageTable(), name); }
SxImageAlphaByte* loadInterfaceAlpha (const juce::String& name) { return loadAlphaFrom (getInterfaceImageTable(), name); }

void findObjectImageData (const juce::String& name, const uint8_t*& data, int& size) noexcept { findIn (getObjectImageTable(), name, data, size); }
SxImageRgbaBytes* loadObjectImage (const juce::String& name) { return loadColourFrom (getObjectImageTable(), name); }
SxImageAlphaByte* loadObjectAlpha (const juce::String& name) { return loadAlphaFrom (getObjectImageTable(), name); }
// The first call for a name decodes and stores the image; later calls return the stored one until
// clearEmbeddedImageCaches.
SxImageRgbaBytes* getCachedObjectImage (const juce::String& name) { return cached (objectImageCaches().colour, name, loadObjectImage); }
SxImageAlphaByte* getCachedObjectAlpha (const juce::String& name) { return cached (objectImageCaches().grey, name, loadObjectAlpha); }

void findCloudImageData (const juce::String& name, const uint8_t*& data, int& size) noexcept { findIn (getCloudImageTable(), name, data, size); }
SxImageRgbaBytes* loadCloudImage (const juce::String& name) { return loadColourFrom (getCloudImageTable(), name); }
SxImageAlphaByte* loadCloudAlpha (const juce::String& name) { return loadAlphaFrom (getCloudImageTable(), name); }
SxImageRgbaBytes* getCachedCloudImage (const juce::String& name) { return cached (cloudImageCaches().colour, name, loadCloudImage); }
SxImageAlphaByte* getCachedCloudAlpha (const juce::String& name) { return cached (cloudImageCaches().grey, name, loadCloudAlpha); }

void findObjectThumbnailData (const juce::String& name, const uint8_t*& data, int& size) noexcept { findIn (getObjectThumbnailTable(), name, data, size); }
SxImageRgbaBytes* loadObjectThumbnail (const juce::String& name) { return loadColourFrom (getObjectThumbnailTable(), name); }
SxImageAlphaByte* loadObjectThumbnailAlpha (const juce::String& name) { return loadAlphaFrom (getObjectThumbnailTable(), name); }
SxImageRgbaBytes* getCachedObjectThumbnail (const juce::String& name) { return cached (objectThumbnailCaches().colour, name, loadObjectThumbnail); }
SxImageAlphaByte* getCachedObjectThumbnailAlpha (const juce::String& name) { return cached (objectThumbnailCaches().grey, name, loadObjectThumbnailAlpha); }

void findCloudThumbnailData (const juce::String& name, const uint8_t*& data, int& size) noexcept { findIn (getCloudThumbnailTable(), name, data, size); }
SxImageRgbaBytes* loadCloudThumbnail (const juce::String& name) { return loadColourFrom (getCloudThumbnailTable(), name); }
SxImageAlphaByte* loadCloudThumbnailAlpha (const juce::String& name) { return loadAlphaFrom (getCloudThumbnailTable(), name); }
SxImageRgbaBytes* getCachedCloudThumbnail (const juce::String& name) { return cached (cloudThumbnailCaches().colour, name, loadCloudThumbnail); }
SxImageAlphaByte* getCachedCloudThumbnailAlpha (const juce::String& name) { return cached (cloudThumbnailCaches().grey, name, loadCloudThumbnailAlpha); }

void findBuiltInPresetData (const juce::String& name, const uint8_t*& data, int& size) noexcept { findIn (getBuiltInPresetTable(), name, data, size); }
// Presets have no cache, so each load decodes again.
SxImageRgbaBytes* loadBuiltInPresetImage (const juce::String& name) { return loadColourFrom (getBuiltInPresetTable(), name); }
SxImageAlphaByte* loadBuiltInPresetAlpha (const juce::String& name) { return loadAlphaFrom (getBuiltInPresetTable(), name); }

//==============================================================================
juce::String reduceObjectFileName (const juce::String& fileName)
{
    // Keeps the name up to its first dot and turns spaces into underscores: "Tree Big.png" gives
    // "Tree_Big".
    const juce::String stem = fileName.upToFirstOccurrenceOf (".", false, false)
                                      .replace (" ", "_").replace (".", "_");
    // Everything but ASCII letters, digits and underscores is dropped, so "my-tree 2.jpg" gives
    // "mytree_2".
    return stem.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789");
}

void findObjectImageDataByFileName (const juce::String& fileName, std::unique_ptr<juce::MemoryBlock>& out)
{
    const uint8_t* data = nullptr;
    int size = 0;
    // Looks up the reduced name in the object image table, not the file name as given.
    findObjectImageData (reduceObjectFileName (fileName), data, size);
    // When nothing is found or the entry is empty, out is left as it was; otherwise it gets a new
    // block holding a copy of the entry's bytes.
    if (data != nullptr && size > 0)
        out = std::make_unique<juce::MemoryBlock> (data, (size_t) size);
}
