#pragma once

#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>
#include <cstdint>

//==============================================================================
/** The process-wide record through which interface code finds embedded images by name:
    three parallel lists (names, sizes, data pointers), filled with the placed-object
    control images, the interface images and then the grey textures (the looks' and the
    papers', 614 entries in all) when it is first used, and read-only afterwards, so lookups
    need no lock. */
class ImageNameRegistry
{
public:
    /** A new colour image of the first entry with exactly this name, owned by the caller;
        null when there is none, its size is 0, its data null or the bytes do not decode. */
    SxImageRgbaBytes* decodeColourImage (const juce::String& name) const;

    /** The same lookup, decoded into a mask of (R + G + B) / 3; null as above. */
    SxImageAlphaByte* decodeAlphaImage (const juce::String& name) const;

    /** Index of the first entry with exactly this name, or -1. */
    int indexOf (const juce::String& name) const noexcept { return names.indexOf (name); }

    int size() const noexcept { return names.size(); }
    const juce::String& getName (int index) const noexcept { return names.getReference (index); }

    /** Appends one entry (used while the registry is filled). */
    void add (const juce::String& name, int size, const void* data);

private:
    juce::StringArray names;
    juce::Array<int> sizes;
    juce::Array<const void*> data;
};

/** The registry, created and filled on first use (thread-safe), released at exit. */
ImageNameRegistry& getImageNameRegistry();

/** Append every entry of the placed-object control table / the interface table / the
    texture table, in table order. The registry calls all three when it is created; calling
    them again adds duplicates that the lookups never reach (the first match wins). */
void registerFunItemUiImages (ImageNameRegistry& registry);
void registerInterfaceImages (ImageNameRegistry& registry);
void registerTextureImages (ImageNameRegistry& registry);

//==============================================================================
/** A new colour image by name, owned by the caller: the registry; failing that, a named
    resource decoded as an image; failing that, the image file at the path the name gives
    (an absolute path). Null when none gives an image. Only for names that come from the
    program itself: names read from stored data are looked up in their tables instead. */
SxImageRgbaBytes* loadColourImageByName (const juce::String& name);

/** A new mask by name: the registry; failing that, the image file at the path. */
SxImageAlphaByte* loadAlphaImageByName (const juce::String& name);

/** The string hash of the named resources: h = h * 31 + c over the bytes taken as signed
    8-bit values, in 32-bit arithmetic with wrap-around, from 0. */
int32_t hashResourceName (const char* utf8Name) noexcept;

/** The bytes of the named resource (application icons and texts) and their count in size;
    null and 0 for a null, empty or unknown name. A resource is found by the hash of its name
    and then confirmed by comparing the name, so a colliding name finds nothing. */
const uint8_t* findEmbeddedResource (const char* utf8Name, int& size) noexcept;
