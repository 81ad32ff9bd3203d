/*
 * Loads images by name from three sources in turn: a record of three embedded tables, then the
 * named resources, then image files at absolute paths. getImageNameRegistry fills the record once,
 * on its first call, with the control, interface and texture tables in that order. The decode
 * methods look a name up in the record and hand its bytes to the shared decoders.
 * findEmbeddedResource walks the named-resource table on its own, using hashResourceName as a
 * quick filter before it compares names.
 */
#include "ImageNameRegistry.h"

#include "EmbeddedTables.h"

#include "foundation/ImageBridges.h"

#include <cstring>

void ImageNameRegistry::add (const juce::String& name, int size, const void* bytes)
{
    names.add (name);
    sizes.add (size);
    data.add (bytes);
}

SxImageRgbaBytes* ImageNameRegistry::decodeColourImage (const juce::String& name) const
{
    const int index = indexOf (name);
    // An entry with null data or a size of 0 or less is treated like an unknown name.
    if (index < 0 || sizes[index] <= 0 || data[index] == nullptr)
        return nullptr;
    return ::decodeColourImage (data[index], (size_t) sizes[index], nullptr);
}

SxImageAlphaByte* ImageNameRegistry::decodeAlphaImage (const juce::String& name) const
{
    const int index = indexOf (name);
    if (index < 0 || sizes[index] <= 0 || data[index] == nullptr)
        return nullptr;
    return ::decodeAlphaImage (data[index], (size_t) sizes[index], nullptr);
}

namespace
{
    void registerTable (ImageNameRegistry& registry, const EmbeddedTable& table)
    {
        for (int i = 0; i < table.count; ++i)
            registry.add (juce::String::fromUTF8 (table.names[i]), table.sizes[i], table.data[i]);
    }
}

void registerFunItemUiImages (ImageNameRegistry& registry) { registerTable (registry, getFunItemUiImageTable()); }
void registerInterfaceImages (ImageNameRegistry& registry) { registerTable (registry, getInterfaceImageTable()); }
void registerTextureImages (ImageNameRegistry& registry)   { registerTable (registry, getTextureImageTable()); }

ImageNameRegistry& getImageNameRegistry()
{
    // The lambda fills a local registry and returns it to initialise the function-local static.
    // The language initialises that static only once, even when several threads call at the same
    // time.
    static ImageNameRegistry registry = []
    {
        ImageNameRegistry r;
        registerFunItemUiImages (r);
        registerInterfaceImages (r);
        registerTextureImages (r);
        return r;
    }();
    return registry;
}

//==============================================================================
namespace
{
    /** The file a name stands for, open for reading: only absolute paths are taken, so a
        plain image name never reaches the current folder. Null when it cannot be opened. */
    std::unique_ptr<juce::FileInputStream> openNamedFile (const juce::String& name)
    {
        if (! juce::File::isAbsolutePath (name))
            return nullptr;
        auto stream = std::make_unique<juce::FileInputStream> (juce::File (name));
        return stream->openedOk() ? std::move (stream) : nullptr;
    }
}

SxImageRgbaBytes* loadColourImageByName (const juce::String& name)
{
    if (auto* image = getImageNameRegistry().decodeColourImage (name))
        return image;
    int size = 0;
    // This step runs only when the registry has no such name. A resource whose bytes fail to
    // decode also falls through to the file step.
    if (const uint8_t* bytes = findEmbeddedResource (name.toRawUTF8(), size))
        if (auto* image = decodeColourImage (bytes, (size_t) size, nullptr))
            return image;
    std::unique_ptr<juce::FileInputStream> file = openNamedFile (name);
    // The open stream is passed in place of bytes, with null data and a size of 0.
    return file != nullptr ? decodeColourImage (nullptr, 0, file.get()) : nullptr;
}

SxImageAlphaByte* loadAlphaImageByName (const juce::String& name)
{
    if (auto* image = getImageNameRegistry().decodeAlphaImage (name))
        return image;
    std::unique_ptr<juce::FileInputStream> file = openNamedFile (name);
    return file != nullptr ? decodeAlphaImage (nullptr, 0, file.get()) : nullptr;
}

int32_t hashResourceName (const char* utf8Name) noexcept
{
    uint32_t h = 0;
    for (const char* p = utf8Name; *p != 0; ++p)
        h = h * 31u + (uint32_t) (int32_t) (signed char) *p;
    return (int32_t) h;
}

const uint8_t* findEmbeddedResource (const char* utf8Name, int& size) noexcept
{
    size = 0;
    if (utf8Name == nullptr || *utf8Name == 0)
        return nullptr;
    const int32_t hash = hashResourceName (utf8Name);
    for (int i = 0; i < gNamedResourcesCount; ++i)
        if (hashResourceName (gNamedResourcesNames[i]) == hash && std::strcmp (gNamedResourcesNames[i], utf8Name) == 0)
        {
            size = gNamedResourcesSizes[i];
            return gNamedResourcesData[i];
        }
    return nullptr;
}
