/*
 * Turns image bytes or image files into the program's pixel images. The framework's format search
 * decodes them, toRgbaBytes copies the pixels into a new colour image, and the mask functions
 * build their mask from that colour image and then release it.
 */
#include "ImageDecoding.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
    SxImageRgbaBytes* toRgbaBytes (const juce::Image& image)
    {
        if (! image.isValid())
            return nullptr;
        const int w = image.getWidth(), h = image.getHeight();
        auto* result = new SxImageRgbaBytes (w, h);
        // A new image that reports no pixels is released at once, so the caller never receives an
        // image with no pixel storage.
        if (! result->hasPixels())
        {
            result->dropReference();
            return nullptr;
        }
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
        {
            uint8_t* out = result->getRowPointer (y);
            for (int x = 0; x < w; ++x, out += 4)
            {
                const juce::Colour c = data.getPixelColour (x, y);   // unpremultiplied
                // Each pixel takes four bytes, stored in the order alpha, red, green, blue.
                out[0] = c.getAlpha(); out[1] = c.getRed(); out[2] = c.getGreen(); out[3] = c.getBlue();
            }
        }
        return result;
    }

    SxImageAlphaByte* toAlpha (SxImageRgbaBytes* colour)
    {
        if (colour == nullptr)
            return nullptr;
        // The mask is built from the colour image, and then the colour image's reference is
        // dropped, so the caller ends up owning only the mask. A null input passes straight
        // through as null.
        auto* alpha = new SxImageAlphaByte (*colour);
        colour->dropReference();
        return alpha;
    }
}

SxImageRgbaBytes* decodeColourImageBytes (const void* data, size_t size)
{
    if (data == nullptr || size <= 4)
        return nullptr;
    return toRgbaBytes (juce::ImageFileFormat::loadFrom (data, size));
}

SxImageAlphaByte* decodeAlphaImageBytes (const void* data, size_t size)
{
    return toAlpha (decodeColourImageBytes (data, size));
}

SxImageRgbaBytes* decodeColourImageFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;
    return toRgbaBytes (juce::ImageFileFormat::loadFrom (file));
}

SxImageAlphaByte* decodeAlphaImageFile (const juce::File& file)
{
    return toAlpha (decodeColourImageFile (file));
}
