#pragma once

#include "Geometry.h"
#include "PixelImage.h"

#include <juce_graphics/juce_graphics.h>
#include <memory>

/**
    Turns a photo file into the program's own pixel image.

    The road is chosen by the file's name: a path ending in "TIF" or "TIFF" (case ignored) is
    read through libtiff; every other file is decoded by content through the image formats,
    and one whose name ends in "JPG" or "JPEG" is then read by the Exif reader and turned
    upright by its orientation (6 a quarter turn clockwise, 3 half a turn, 8 a quarter turn
    counter-clockwise; mirrored orientations and every other value leave it as decoded).
*/

//==============================================================================
/** What the open operation keeps of a photo. */
struct LoadedPhoto
{
    /** The photo with straight alpha, top row first; null when the file could not be read. */
    std::unique_ptr<SxImageRgbaBytes> image;

    /** Dots per inch: TIFF tags 282 and 283; otherwise the decoded image's "resX" and "resY";
        for a file named as JPEG the Exif block's X and Y resolution when it gives both (or
        one, copied into the other). 72 for what no source supplies. */
    float resolutionX = 72.0f;
    float resolutionY = 72.0f;

    /** The decoded image's properties (resolution and JPEG markers) for the save; empty on
        the TIFF road. When the photo was turned upright, the orientation in the kept Exif
        marker reads 1, so the saved photo is not turned a second time elsewhere. */
    juce::NamedValueSet properties;

    /** The Exif orientation found (0 when none was, or the file is not named as JPEG). */
    int exifOrientation = 0;

    /** Set when memory ran out while the photo was read: the file itself may be sound. */
    bool ranOutOfMemory = false;
};

/** Reads a photo as the open operation does. Every failure gives a null image and shows
    nothing (ranOutOfMemory tells a want of memory from a file that cannot be read); a failed
    or empty Exif read leaves the photo unturned, but one that memory cut short fails. */
LoadedPhoto loadPhoto (const juce::String& path);

/** Why loadPhoto gave no image for the path, as a short clause a message can show after
    "could not be opened: ": the file is missing, a folder or empty, its content is not a
    photo kind this program reads, it is a TIFF not named as one (or named as one but
    holding something else), it states a size larger than an image from outside may be, or
    it is damaged or cut short. Reads at most the file's first kilobytes. */
juce::String describeUnreadablePhoto (const juce::String& path);

/** loadPhoto's image alone, or null. */
std::unique_ptr<SxImageRgbaBytes> loadImageFile (const juce::String& path);

/** The photo chooser: the program's file dialog titled "Image Selection" with the patterns
    "*.jpg;*.jpeg;*.png;*.tiff;*.tif". Returns the chosen file's full path, or an empty string
    when the user cancels. Runs a modal loop on the message thread. */
juce::String chooseImageFile();

/** chooseImageFile, then loadImageFile on the path; null when the chooser was cancelled. */
std::unique_ptr<SxImageRgbaBytes> chooseAndLoadImageFile();

/** Whether the path takes the TIFF road: it ends in "TIF" or "TIFF", case ignored (so a name
    such as "motif" without an extension does too, and fails there), or its extension in
    lower case contains "tif" (".tif2", ".Tiff~"). */
bool isTiffPath (const juce::String& path);

/** Whether the path is read by the Exif reader: it ends in "JPG" or "JPEG", case ignored. */
bool isJpegPath (const juce::String& path);

//==============================================================================
/** The rectangle scaled down so that its shorter side fits the box's (both rectangles with
    inclusive right and bottom edges, sizes truncated to whole pixels).

    A rectangle that already fits is returned unchanged. Otherwise a wider one takes the
    box's height and a width in proportion, any other the box's width and a height in
    proportion (truncated); left and top stay. When that would enlarge either side (or the
    rectangle has no area), the rectangle is returned unchanged instead. */
FloatRect shrinkRectToBoxSide (const FloatRect& rect, const FloatRect& box);
