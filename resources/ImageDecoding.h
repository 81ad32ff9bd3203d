#pragma once

#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>
#include <cstddef>

/** Decoding of embedded and named image files into the program's pixel images. The bytes go
    through the framework's image-format search (PNG, JPEG, GIF); the framework's premultiplied
    pixels are turned back into straight alpha. */

/** A new colour image owned by the caller; null for null data, a size of 4 bytes or less,
    or bytes that do not decode. */
SxImageRgbaBytes* decodeColourImageBytes (const void* data, size_t size);

/** A new mask of (R + G + B) / 3 of the decoded image; null as above. */
SxImageAlphaByte* decodeAlphaImageBytes (const void* data, size_t size);

/** The image file at the path, decoded; null when it is missing or does not decode. */
SxImageRgbaBytes* decodeColourImageFile (const juce::File& file);
SxImageAlphaByte* decodeAlphaImageFile (const juce::File& file);
