#pragma once

#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>
#include <cstdint>
#include <memory>

//==============================================================================
/* The embedded tables, written by the asset generator at build time. Each table is three
   parallel arrays of Count entries: the file's name (without extension; the preset table
   keeps it), its byte count (always above 0) and a pointer to its bytes as stored. */
extern "C"
{
    extern const char* const gFunItemUiImagesNames[];
    extern const int gFunItemUiImagesSizes[];
    extern const uint8_t* const gFunItemUiImagesData[];
    extern const int gFunItemUiImagesCount;

    extern const char* const gInterfaceImagesNames[];
    extern const int gInterfaceImagesSizes[];
    extern const uint8_t* const gInterfaceImagesData[];
    extern const int gInterfaceImagesCount;

    extern const char* const gObjectImagesNames[];
    extern const int gObjectImagesSizes[];
    extern const uint8_t* const gObjectImagesData[];
    extern const int gObjectImagesCount;

    extern const char* const gObjectThumbnailsNames[];
    extern const int gObjectThumbnailsSizes[];
    extern const uint8_t* const gObjectThumbnailsData[];
    extern const int gObjectThumbnailsCount;

    extern const char* const gCloudImagesNames[];
    extern const int gCloudImagesSizes[];
    extern const uint8_t* const gCloudImagesData[];
    extern const int gCloudImagesCount;

    extern const char* const gCloudThumbnailsNames[];
    extern const int gCloudThumbnailsSizes[];
    extern const uint8_t* const gCloudThumbnailsData[];
    extern const int gCloudThumbnailsCount;

    extern const char* const gBuiltInPresetFilesNames[];
    extern const int gBuiltInPresetFilesSizes[];
    extern const uint8_t* const gBuiltInPresetFilesData[];
    extern const int gBuiltInPresetFilesCount;

    extern const char* const gTextureImagesNames[];
    extern const int gTextureImagesSizes[];
    extern const uint8_t* const gTextureImagesData[];
    extern const int gTextureImagesCount;

    extern const char* const gNamedResourcesNames[];
    extern const int gNamedResourcesSizes[];
    extern const uint8_t* const gNamedResourcesData[];
    extern const int gNamedResourcesCount;
}

/** One embedded table seen as its three arrays and its length. */
struct EmbeddedTable
{
    const char* const* names;
    const int* sizes;
    const uint8_t* const* data;
    int count;
};

EmbeddedTable getFunItemUiImageTable() noexcept;
EmbeddedTable getInterfaceImageTable() noexcept;
EmbeddedTable getObjectImageTable() noexcept;
EmbeddedTable getObjectThumbnailTable() noexcept;
EmbeddedTable getCloudImageTable() noexcept;
EmbeddedTable getCloudThumbnailTable() noexcept;
EmbeddedTable getBuiltInPresetTable() noexcept;
/** The greyscale textures: the filters' texture looks' ("Canvas", "Fibers") and the
    painting's papers ("Gouche1".."Gouche4", "Realism-1".."Realism-4", 1024 x 1024). */
EmbeddedTable getTextureImageTable() noexcept;

/** Index of the first entry whose name equals name exactly (case and spaces count), or -1.
    A linear walk: the tables are small and looked up rarely. */
int findEmbeddedTableIndex (const EmbeddedTable& table, const juce::String& name) noexcept;

//==============================================================================
/* Per-table access by exact name. find: the entry's bytes and size, or null and 0.
   load image: the bytes decoded into a new image owned by the caller; null when the name
   is unknown or the bytes do not decode. load alpha: a new mask of (R + G + B) / 3 of the
   decoded image; null as above. cached image / alpha: the table's process-wide cache keeps
   the decoded image and ownership (the same pointer on every call); null as above. */

void findFunItemUiImageData (const juce::String& name, const uint8_t*& data, int& size) noexcept;
SxImageRgbaBytes* loadFunItemUiImage (const juce::String& name);
SxImageAlphaByte* loadFunItemUiAlpha (const juce::String& name);

void findInterfaceImageData (const juce::String& name, const uint8_t*& data, int& size) noexcept;
SxImageRgbaBytes* loadInterfaceImage (const juce::String& name);
SxImageAlphaByte* loadInterfaceAlpha (const juce::String& name);

void findObjectImageData (const juce::String& name, const uint8_t*& data, int& size) noexcept;
SxImageRgbaBytes* loadObjectImage (const juce::String& name);
SxImageAlphaByte* loadObjectAlpha (const juce::String& name);
SxImageRgbaBytes* getCachedObjectImage (const juce::String& name);
SxImageAlphaByte* getCachedObjectAlpha (const juce::String& name);

void findCloudImageData (const juce::String& name, const uint8_t*& data, int& size) noexcept;
SxImageRgbaBytes* loadCloudImage (const juce::String& name);
SxImageAlphaByte* loadCloudAlpha (const juce::String& name);
SxImageRgbaBytes* getCachedCloudImage (const juce::String& name);
SxImageAlphaByte* getCachedCloudAlpha (const juce::String& name);

void findObjectThumbnailData (const juce::String& name, const uint8_t*& data, int& size) noexcept;
SxImageRgbaBytes* loadObjectThumbnail (const juce::String& name);
SxImageAlphaByte* loadObjectThumbnailAlpha (const juce::String& name);
SxImageRgbaBytes* getCachedObjectThumbnail (const juce::String& name);
SxImageAlphaByte* getCachedObjectThumbnailAlpha (const juce::String& name);

void findCloudThumbnailData (const juce::String& name, const uint8_t*& data, int& size) noexcept;
SxImageRgbaBytes* loadCloudThumbnail (const juce::String& name);
SxImageAlphaByte* loadCloudThumbnailAlpha (const juce::String& name);
SxImageRgbaBytes* getCachedCloudThumbnail (const juce::String& name);
SxImageAlphaByte* getCachedCloudThumbnailAlpha (const juce::String& name);

void findBuiltInPresetData (const juce::String& name, const uint8_t*& data, int& size) noexcept;
SxImageRgbaBytes* loadBuiltInPresetImage (const juce::String& name);
SxImageAlphaByte* loadBuiltInPresetAlpha (const juce::String& name);

/** Deletes every image the tables' caches hold (at shutdown, before the framework goes);
    a later accessor call decodes its image again. */
void clearEmbeddedImageCaches();

void findTextureImageData (const juce::String& name, const uint8_t*& data, int& size) noexcept;
/** A texture as a new mask; it matches the filters' TextureLoader, so the code that links
    the tables installs it with setTextureLoader (loadTextureAlpha). */
SxImageAlphaByte* loadTextureAlpha (const juce::String& name);

//==============================================================================
/** Finds an object image by a file name: the part before the first ".", with spaces and
    dots turned into "_" and every character other than ASCII letters, digits and "_"
    dropped, is looked up in the object table. When found, out receives a new block with a
    copy of the bytes; otherwise out is left as it was. */
void findObjectImageDataByFileName (const juce::String& fileName, std::unique_ptr<juce::MemoryBlock>& out);

/** The identifier findObjectImageDataByFileName looks up for a file name. */
juce::String reduceObjectFileName (const juce::String& fileName);
