#pragma once

#include "PixelImage.h"

#include <juce_core/juce_core.h>
#include <memory>

/** Resolution read from a TIFF's tags 282 and 283, in the file's own unit (the unit tag is
    not consulted); 72 for a tag the file lacks or whose value is not a positive number. */
struct TiffResolution
{
    float x = 72.0f;
    float y = 72.0f;
};

/**
    Reads the first page of a TIFF file through libtiff's RGBA interface, which converts
    every layout it supports (any bit depth, palette, grey, CMYK, YCbCr, tiles or strips) to
    8-bit red, green, blue and alpha.

    path        the file, handed to libtiff as UTF-8 text
    resolution  when not null, receives the file's resolution tags (72 for a missing one)

    Returns the image top row first with straight alpha: libtiff's RGBA interface hands over
    alpha premultiplied (unassociated alpha is premultiplied by it, associated alpha is so
    already), so colours are divided by alpha again; pixels without alpha come out opaque.

    Fails with null, and no message of its own, when the file cannot be opened or converted,
    when its size is not acceptable for an image from outside (isAcceptableImageSize: each
    side 1 to 65535, at most 2^28 pixels), or when the memory cannot be had. libtiff's own warnings and errors go to the standard error stream.
*/
std::unique_ptr<SxImageRgbaBytes> readTiffFile (const juce::String& path, TiffResolution* resolution = nullptr);
