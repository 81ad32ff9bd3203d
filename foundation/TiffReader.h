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
    Reads the first page of a TIFF file.

    An RGB page of 8 or 16 bits a sample whose first extra sample is unassociated (straight)
    alpha, in strips, contiguous or in separate planes, top row first, is read scanline by
    scanline: its colours come out exactly as stored (16 bits become 8 as libtiff's RGBA
    interface makes them, (v + 128) / 257), fully transparent pixels as the zero word, rows
    that cannot be read transparent black.

    Every other layout goes through libtiff's RGBA interface, which converts what it supports
    (any bit depth, palette, grey, CMYK, YCbCr, tiles, other orientations) to 8-bit red,
    green, blue and alpha, with alpha premultiplied; colours are divided by alpha again, so
    low alpha loses precision there. Pixels without alpha come out opaque.

    path        the file, handed to libtiff as UTF-8 text
    resolution  when not null, receives the file's resolution tags (72 for a missing one)

    Returns the image top row first with straight alpha. Fails with null, and no message of
    its own, when the file cannot be opened or converted (for the scanline road: when no row
    can be read), when its size is not acceptable for an image from outside
    (isAcceptableImageSize: each side 1 to 65535, at most 2^28 pixels), or when the memory
    cannot be had. libtiff's own warnings and errors go to the standard error stream.
*/
std::unique_ptr<SxImageRgbaBytes> readTiffFile (const juce::String& path, TiffResolution* resolution = nullptr);
