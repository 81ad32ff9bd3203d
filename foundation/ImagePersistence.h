#pragma once

#include "PixelImage.h"
#include "PropertySet.h"

#include <juce_core/juce_core.h>

/** The forms in which a colour image leaves memory. All integers are little-endian.

    Raw layout (the raw dump "origBeforeEdit.tmp" and the swap files "<id>.tmp", both in
    the product folder): int16 width, int16 height, then width x height x 4 pixel bytes.
    The sizes are signed 16-bit, so images wider or taller than 32767 are refused.

    Property-set forms under a key prefix P (see SxImageRgbaBytes::saveToPropertySet):
    raw - P + "_width", P + "_height" and P + "_data" (the framework's base-64 text of the
    pixels); packed - only P + "_data", the base-64 text of a level-9 zlib stream of a flag
    byte, int16 width, int16 height and the pixels.

    Stream form: "IMAG" (int32 0x47414D49), int32 n, then n bytes of a level-1 zlib stream
    of flag byte 0, int16 width, int16 height and the pixels.

    Every size read back is checked: widths and heights below 1 give no pixels, pixel counts
    are bounded by the 16-bit layouts' largest image, byte counts are 64-bit and no read goes
    past the data present (missing pixel bytes stay zero). Files are written to a temporary
    file beside the target and moved over it, so a failed write leaves no partial file. */
class SxImagePersistence
{
public:
    /** The largest width or height the 16-bit layouts hold. */
    static constexpr int kMaxSide = 32767;

    /** The swap file of an image: "<id>.tmp" in the product folder. */
    static juce::File getSwapFile (const SxImageRgbaBytes& image);

    //==============================================================================
    /** Writes the raw layout to fileName in the product folder, replacing any file there.
        Returns false, writing nothing, for an image wider or taller than 32767 (its sizes
        would not read back) or when the folder or file cannot be written. */
    static bool saveRawToAppFolder (const SxImageRgbaBytes& image, const juce::String& fileName);

    /** Replaces the image's pixels with the raw layout read from fileName in the product
        folder; the image then owns its buffer, has an empty id and is not swapped. Returns
        false, leaving the image without pixels, when the file is missing, a size is below
        1 or no pixel byte follows the sizes. A short file leaves the missing pixels zero.
        With deleteAfterwards the file is deleted after a successful read. */
    static bool loadRawFromAppFolder (SxImageRgbaBytes& image, const juce::String& fileName, bool deleteAfterwards);

    //==============================================================================
    /** Writes the image's pixels to its swap file and marks it swapped; with freeMemory the
        pixels are then freed. Returns false for an image that does not own pixels, has
        none or has an empty id; for an image already swapped unless force (the existing
        file stays, and freeMemory still frees the pixels); and when the write fails (the
        image is then not swapped and no file is left). */
    static bool swapOut (SxImageRgbaBytes& image, bool force, bool freeMemory);

    /** Reads the pixels back from the swap file of a swapped image without pixels. With
        deleteFile the file is deleted and the image is no longer swapped. False when the
        image is not swapped, still has its pixels, or the file is missing, holds no pixel
        byte or states a size other than the image's own (a damaged file). */
    static bool swapIn (SxImageRgbaBytes& image, bool deleteFile);

    /** Frees the pixels of a swapped image that owns them; its size stays. */
    static void freeSwappedPixels (SxImageRgbaBytes& image);

    //==============================================================================
    /** A new image (caller owns it) from a property-set form. Raw: always an image, whose
        pixels beyond the stored data stay zero (no pixels when a size is below 1 or too
        large). Packed: null when P + "_data" is missing or empty; otherwise an image, without
        pixels when the stream ends before the sizes; a non-zero flag byte reverses the byte
        order of every pixel. */
    static SxImageRgbaBytes* loadFromPropertySet (const SxPropertySet& set, const juce::String& prefix, bool raw);

    /** Writes the stream form. Returns false, writing nothing, for an image wider or taller
        than 32767; false also when a write fails. */
    static bool writeToStream (const SxImageRgbaBytes& image, juce::OutputStream& out);

    /** Reads the stream form; a stream that does not start with "IMAG" is rewound and read
        as a bare zlib stream of the same content. Returns a new image (caller owns it), or
        null when the "IMAG" form holds no valid size. The bare form returns an image even
        when it held no size (an image without pixels). */
    static SxImageRgbaBytes* readFromStream (juce::InputStream& in);

private:
    struct Decoded;
    static SxImageRgbaBytes* makeImage (Decoded&& decoded);
    static Decoded readPacked (juce::InputStream& in);
    static Decoded readRawLayout (juce::InputStream& in, int expectedWidth = 0, int expectedHeight = 0);
};

/** The framework's base-64 text of a memory block ("<byte count>.<characters>") decoded,
    or an empty block when the text is not of that form or its byte count claims more bytes
    than its characters hold, so stored text never makes the decoder reserve what it says. */
juce::MemoryBlock decodeStoredBlock (const juce::String& text);
