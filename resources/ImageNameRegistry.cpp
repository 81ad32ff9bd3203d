#include "ImageNameRegistry.h"

#include "EmbeddedTables.h"
#include "ImageDecoding.h"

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
    if (index < 0 || sizes[index] <= 0 || data[index] == nullptr)
        return nullptr;
    return decodeColourImageBytes (data[index], (size_t) sizes[index]);
}

SxImageAlphaByte* ImageNameRegistry::decodeAlphaImage (const juce::String& name) const
{
    const int index = indexOf (name);
    if (index < 0 || sizes[index] <= 0 || data[index] == nullptr)
        return nullptr;
    return decodeAlphaImageBytes (data[index], (size_t) sizes[index]);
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

ImageNameRegistry& getImageNameRegistry()
{
    static ImageNameRegistry registry = []
    {
        ImageNameRegistry r;
        registerFunItemUiImages (r);
        registerInterfaceImages (r);
        return r;
    }();
    return registry;
}

//==============================================================================
SxImageRgbaBytes* loadColourImageByName (const juce::String& name)
{
    if (auto* image = getImageNameRegistry().decodeColourImage (name))
        return image;
    int size = 0;
    if (const uint8_t* bytes = findEmbeddedResource (name.toRawUTF8(), size))
        if (auto* image = decodeColourImageBytes (bytes, (size_t) size))
            return image;
    if (! juce::File::isAbsolutePath (name))
        return nullptr;
    return decodeColourImageFile (juce::File (name));
}

SxImageAlphaByte* loadAlphaImageByName (const juce::String& name)
{
    if (auto* image = getImageNameRegistry().decodeAlphaImage (name))
        return image;
    if (! juce::File::isAbsolutePath (name))
        return nullptr;
    return decodeAlphaImageFile (juce::File (name));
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
