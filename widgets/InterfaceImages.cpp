/*
 * Helpers the widgets share: embedded images found by name and decoded through the image cache,
 * packed colours and RGBA byte images turned into framework forms, and component deletion put off
 * to the message loop.
 */
#include "widgets/InterfaceImages.h"

#include "resources/EmbeddedTables.h"

juce::Image getInterfaceImage (const juce::String& name)
{
    const uint8_t* data = nullptr;
    int size = 0;
    findInterfaceImageData (name, data, size);
    // A null pointer or a size of zero or less gives the null image before the cache is touched.
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Colour colourFromPacked (uint32_t packed) noexcept
{
    const auto byte = [packed] (int shift) { return (float) ((packed >> shift) & 0xffu) / 255.0f; };
    // For 0x332211FF: alpha 0xFF, red 0x11, green 0x22, blue 0x33, each divided by 255.
    return juce::Colour::fromFloatRGBA (byte (8), byte (16), byte (24), byte (0));
}

juce::Image makeIndependentJuceImage (const SxImageRgbaBytes& image)
{
    if (! image.hasPixels() || image.getWidth() < 1 || image.getHeight() < 1)
        return {};

    juce::Image out (juce::Image::ARGB, image.getWidth(), image.getHeight(), false);
    juce::Image::BitmapData bitmap (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const uint8_t* row = image.getRowPointer (y);
        for (int x = 0; x < image.getWidth(); ++x, row += 4)
            bitmap.setPixelColour (x, y, juce::Colour (row[1], row[2], row[3], row[0]));
    }
    return out;
}

void deleteComponentLater (juce::Component* component)
{
    juce::Component::SafePointer<juce::Component> pointer (component);
    juce::MessageManager::callAsync ([pointer]
    {
        // The safe pointer reads null if the component was deleted before this runs, so the
        // component is never deleted twice.
        if (auto* c = pointer.getComponent())
            delete c;
    });
}
