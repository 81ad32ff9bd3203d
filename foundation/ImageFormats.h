#pragma once

#include "PixelImage.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>

/*  Image files: the one dispatcher through which the program reads and writes every image
    file, stream and memory block, and the property carrier that takes a photo's resolution
    and JPEG markers from the opened file to the saved one.

    Image properties (keys are case-sensitive, n a decimal number from 1):
      "resX", "resY"       resolution in dots per inch (integer from JPEG, double from PNG)
      "markerCount"        number of kept JPEG APPn/COM markers; absent when there were none
      "Marker" + n         code of the n-th kept marker (224..239 for APP0..APP15, 254 for COM)
      "MarkerData" + n     its payload (the bytes after the length field) as the text of
                           juce::MemoryBlock::toBase64Encoding
      "originalImageHadAlpha"  set by the decoders, read by nobody

    The decoders also attach the properties to the returned juce::Image (Image::getProperties),
    but those live on the pixel data and are lost whenever JUCE copies it (a write to a shared
    image, a format conversion), so the program carries them beside the image instead.
*/

//==============================================================================
/** A decoded image with the properties its file carried. A failed decode gives a null
    image and an empty property set. */
struct DecodedImage
{
    juce::Image image;
    juce::NamedValueSet properties;

    bool isValid() const noexcept { return image.isValid(); }
};

//==============================================================================
/** An image file format that reads and writes the image properties. The plain
    juce::ImageFileFormat operations stay usable: decodeImage attaches the properties to the
    image, writeImageToStream writes the properties attached to the image. */
class PropertyImageFormat : public juce::ImageFileFormat
{
public:
    /** Decodes the stream from its current position. On failure returns a null image and
        leaves properties unchanged; on success properties receives the file's properties. */
    virtual juce::Image decodeImageWithProperties (juce::InputStream& input,
                                                   juce::NamedValueSet& properties) = 0;

    /** Writes image with the given properties; false when the format cannot write it or a
        write to the stream failed. */
    virtual bool writeImageWithProperties (const juce::Image& image,
                                           const juce::NamedValueSet& properties,
                                           juce::OutputStream& output) = 0;

    /** A fresh object of the same format, for a save that must not share state. */
    virtual std::unique_ptr<PropertyImageFormat> createCopy() const = 0;

    juce::Image decodeImage (juce::InputStream& input) override;
    bool writeImageToStream (const juce::Image& image, juce::OutputStream& output) override;
};

//==============================================================================
/** The framework's GIF reader behind the property interface (no properties; cannot write). */
class GIFFrameworkFormat : public PropertyImageFormat
{
public:
    juce::String getFormatName() override                        { return gif.getFormatName(); }
    bool canUnderstand (juce::InputStream& input) override       { return gif.canUnderstand (input); }
    bool usesFileExtension (const juce::File& file) override     { return gif.usesFileExtension (file); }

    juce::Image decodeImageWithProperties (juce::InputStream& input, juce::NamedValueSet& properties) override;

    /** Always false: the framework has no GIF writer. */
    bool writeImageWithProperties (const juce::Image&, const juce::NamedValueSet&, juce::OutputStream&) override { return false; }

    std::unique_ptr<PropertyImageFormat> createCopy() const override { return std::make_unique<GIFFrameworkFormat>(); }

private:
    juce::GIFImageFormat gif;
};

//==============================================================================
/** The default format list, built once on first use and kept until exit: PNG, JPEG, GIF,
    KRA, then a null pointer. Format objects of the list are shared: use them for decoding
    and for recognising formats; a save takes its own copy (createCopy). */
PropertyImageFormat* const* defaultImageFormats();

/** The first format of the default list that understands the data at the stream's position,
    or null. The stream is put back to where it was after each test. */
PropertyImageFormat* findImageFormatForStream (juce::InputStream& input);

/** The first format of the default list that uses the file's extension, or null. */
PropertyImageFormat* findImageFormatForFileExtension (const juce::File& file);

//==============================================================================
/** Decodes by content from the stream's current position. Every format sees the first
    bytes of the data when it tests it, even on a stream that cannot seek back. A stream
    that no format understands, or a failed decode, gives an invalid result. */
DecodedImage loadImageFrom (juce::InputStream& input);

/** Decodes a file by content (not by its name) through a buffered stream of 8192 bytes. */
DecodedImage loadImageFrom (const juce::File& file);

/** Decodes a memory block; null data or 4 bytes or less give an invalid result. */
DecodedImage loadImageFrom (const void* data, size_t numBytes);

//==============================================================================
/** Writes the image to the file in the format its extension names (a fresh format object),
    through a temporary file in the same folder that is renamed over the target: a failure
    leaves any previous file untouched. False for an unknown extension, a null image, a
    format that cannot write, or a failed write or rename. */
bool writeImageToFile (const juce::Image& image, const juce::NamedValueSet& properties,
                       const juce::File& file);

/** The same with a given format object, whatever the file is called (the format's state,
    such as a JPEG quality, is used and may be updated). */
bool writeImageToFile (const juce::Image& image, const juce::NamedValueSet& properties,
                       PropertyImageFormat& format, const juce::File& file);

/** Writes photo (straight A, R, G, B) to a JPEG or PNG file, as the extension names, byte for
    byte as writeImageToFile writes its framework copy (createJuceImageCopy), but from the
    photo's own rows, without a photo-sized copy; through a temporary file as writeImageToFile.
    False for another extension, a photo without pixels, or a failed write or rename. */
bool writePhotoToFile (const SxImageRgbaBytes& photo, const juce::NamedValueSet& properties,
                       const juce::File& file);

/** The same for a photo that is not needed afterwards: the memory of its rows goes back to
    the system as the codec takes them (SxImageRgbaBytes::releaseRowMemory), so the write
    never holds the whole photo and the codec's own whole-image buffers (a JPEG's
    coefficients for its optimised tables) at once. The photo's bytes are unspecified
    afterwards, whether the write succeeded or not. */
bool writeSpentPhotoToFile (SxImageRgbaBytes& photo, const juce::NamedValueSet& properties,
                            const juce::File& file);

//==============================================================================
/** "markerCount" as an integer; 0 when absent. */
int getMarkerCount (const juce::NamedValueSet& properties);

/** "Marker" + n as an integer; 0 when absent. */
int getMarkerCode (const juce::NamedValueSet& properties, int n);

/** Decodes "MarkerData" + n (base-64 text, or binary data put there by a caller) into
    payload. An absent entry gives an empty payload; false for text that is not base-64. */
bool getMarkerPayload (const juce::NamedValueSet& properties, int n, juce::MemoryBlock& payload);

/** Stores "Marker" + n and "MarkerData" + n (as base-64 text). */
void setMarker (juce::NamedValueSet& properties, int n, int code, const juce::MemoryBlock& payload);
void setMarkerPayload (juce::NamedValueSet& properties, int n, const juce::MemoryBlock& payload);

/** Reads "resX" or "resY" as a number of dots per inch; 72 when the key is absent or holds
    no number. */
double getResolutionProperty (const juce::NamedValueSet& properties, const juce::Identifier& key);

/** Limits for image sizes read from outside: each side from 1 to kMaxImageSide and at most
    kMaxImagePixels pixels (1 GiB as ARGB), so every byte count fits comfortably in 64 bits
    and a hostile header cannot ask for an absurd allocation. */
constexpr int kMaxImageSide = 65535;
constexpr uint64_t kMaxImagePixels = (uint64_t) 1 << 28;

bool isAcceptableImageSize (int64_t width, int64_t height) noexcept;

/** A new native image of the given format and size, or a null image when the size is not
    acceptable or the pixel memory cannot be had. */
juce::Image createDecodedImage (juce::Image::PixelFormat format, int width, int height, bool clear);

/** The image itself when it is RGB or ARGB; otherwise (single channel) its ARGB conversion,
    the framework's own mapping of a mask to white with that alpha. */
juce::Image asRgbOrArgb (const juce::Image& image);

/** Where an image's pixels are: row y starts at data + y * lineStride. */
struct RawPixels
{
    uint8_t* data = nullptr;
    size_t lineStride = 0;
    int pixelStride = 0;
};

/** The pixel memory of a software image (as the decoders create it), taken without keeping
    a juce::Image::BitmapData alive. Valid while the image lives and is not reallocated. */
RawPixels getRawPixels (const juce::Image& image, juce::Image::BitmapData::ReadWriteMode mode);
