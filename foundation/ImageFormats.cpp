/*
 * Routes every image read and write through a fixed list of format objects that carry properties
 * beside the pixels. Loading copies the first bytes of the input and lets each format of the list
 * test them in order. It then decodes from the start of the input, or from a replay of the copied
 * bytes plus the rest when the stream cannot seek back. Saving picks the format by file extension,
 * takes a fresh copy of it and writes through a temporary file; photos go to JPEG or PNG straight
 * from their own rows. Small helpers handle marker and resolution properties, size limits and raw
 * pixel memory.
 */
#include "ImageFormats.h"

#include "JpegFormat.h"
#include "KraFormat.h"
#include "PngFormat.h"
#include "SafeFileWrite.h"

//==============================================================================
juce::Image PropertyImageFormat::decodeImage (juce::InputStream& input)
{
    // The subclass decoder fills this set; copying it onto the image afterwards lets callers of
    // the plain juce::ImageFileFormat interface see the properties.
    juce::NamedValueSet properties;
    juce::Image image = decodeImageWithProperties (input, properties);

    // A null image from a failed decode has no property set, so nothing is attached and the null
    // image is returned.
    if (auto* attached = image.getProperties())
        for (const auto& entry : properties)
            attached->set (entry.name, entry.value);

    return image;
}

bool PropertyImageFormat::writeImageToStream (const juce::Image& image, juce::OutputStream& output)
{
    const juce::NamedValueSet* attached = image.getProperties();
    // An image with no attached set is written with an empty property set.
    return writeImageWithProperties (image, attached != nullptr ? *attached : juce::NamedValueSet(), output);
}

juce::Image GIFFrameworkFormat::decodeImageWithProperties (juce::InputStream& input, juce::NamedValueSet& properties)
{
    juce::Image image = gif.decodeImage (input);

    // Whatever the framework's decoder attached to the image replaces properties; after a failed
    // decode the image has no set and properties stays as it was.
    if (auto* attached = image.getProperties())
        properties = *attached;

    return image;
}

//==============================================================================
PropertyImageFormat* const* defaultImageFormats()
{
    static PNGImageFormat png;
    static JPEGImageFormat jpeg;
    static GIFFrameworkFormat gif;
    static RAWJuceImageFormat kra;
    // Function-local statics are built once, on the first call. Their order is the order of every
    // lookup below, so PNG is tested before JPEG, GIF and KRA, and the trailing null pointer ends
    // each loop.
    static PropertyImageFormat* const formats[] = { &png, &jpeg, &gif, &kra, nullptr };
    return formats;
}

PropertyImageFormat* findImageFormatForStream (juce::InputStream& input)
{
    const juce::int64 start = input.getPosition();

    for (auto* const* format = defaultImageFormats(); *format != nullptr; ++format)
    {
        const bool found = (*format)->canUnderstand (input);
        // The position is restored after every test, including the one that succeeds, so the
        // returned format can decode from where the data starts.
        input.setPosition (start);

        if (found)
            return *format;
    }

    return nullptr;
}

PropertyImageFormat* findImageFormatForFileExtension (const juce::File& file)
{
    // The first extension match in list order wins.
    for (auto* const* format = defaultImageFormats(); *format != nullptr; ++format)
        if ((*format)->usesFileExtension (file))
            return *format;

    return nullptr;
}

//==============================================================================
namespace
{
    /** More than any format of the list reads to recognise its data. */
    constexpr int kSignatureBytes = 32;
}

DecodedImage loadImageFrom (juce::InputStream& input)
{
    const juce::int64 start = input.getPosition();

    // The formats test a copy of the first bytes, so their tests never depend on the
    // stream seeking back, and a short stream gives each test only what is there.
    juce::MemoryBlock signature ((size_t) kSignatureBytes);
    // A short read gives a smaller signature, and a negative return counts as none: a 10-byte
    // stream gives a 10-byte signature, and an empty stream gives a zero-byte one.
    const int signatureSize = juce::jmax (0, input.read (signature.getData(), kSignatureBytes));
    signature.setSize ((size_t) signatureSize);

    PropertyImageFormat* chosen = nullptr;

    for (auto* const* format = defaultImageFormats(); *format != nullptr && chosen == nullptr; ++format)
    {
        // A fresh probe for each format, so each test starts at the first signature byte whatever
        // the previous test read; it refers to the signature rather than copying it.
        juce::MemoryInputStream probe (signature, false);

        if ((*format)->canUnderstand (probe))
            chosen = *format;
    }

    DecodedImage result;

    if (chosen == nullptr)
        return result;

    // Both the reported success and the resulting position are checked before the original stream
    // is decoded from its start.
    if (input.setPosition (start) && input.getPosition() == start)
    {
        result.image = chosen->decodeImageWithProperties (input, result.properties);
    }
    else
    {
        // A stream that cannot go back: the decoder gets the bytes already read followed
        // by the rest.
        juce::MemoryOutputStream whole;
        whole.write (signature.getData(), signature.getSize());
        // -1 copies everything up to the end of the input.
        whole.writeFromInputStream (input, -1);
        // replay refers to whole's memory, which lives until the decode below has finished.
        juce::MemoryInputStream replay (whole.getData(), whole.getDataSize(), false);
        result.image = chosen->decodeImageWithProperties (replay, result.properties);
    }

    // Clearing here keeps the rule that a failed decode gives an empty set, whatever a decoder
    // stored before it failed.
    if (! result.image.isValid())
        result.properties.clear();

    return result;
}

DecodedImage loadImageFrom (const juce::File& file)
{
    juce::FileInputStream stream (file);

    // A file that cannot be opened gives the invalid default result without any format being
    // asked.
    if (! stream.openedOk())
        return {};

    juce::BufferedInputStream buffered (stream, 8192);
    return loadImageFrom (buffered);
}

DecodedImage loadImageFrom (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes <= 4)
        return {};

    // The stream refers to the caller's bytes without copying them, so they must stay valid until
    // this call returns.
    juce::MemoryInputStream stream (data, numBytes, false);
    return loadImageFrom (stream);
}

//==============================================================================
bool writeImageToFile (const juce::Image& image, const juce::NamedValueSet& properties, const juce::File& file)
{
    auto* known = findImageFormatForFileExtension (file);

    // An extension that no format of the list uses fails before any file is touched.
    if (known == nullptr)
        return false;

    // A format object of its own: the JPEG writer stores its default quality back.
    auto format = known->createCopy();
    return writeImageToFile (image, properties, *format, file);
}

bool writeImageToFile (const juce::Image& image, const juce::NamedValueSet& properties,
                       PropertyImageFormat& format, const juce::File& file)
{
    // A null image fails before any temporary file is created.
    if (! image.isValid())
        return false;

    // The writer's return value reports whether encoding and writing to the temporary stream
    // succeeded.
    return writeFileThroughTemporary (file, [&] (juce::OutputStream& output) {
        return format.writeImageWithProperties (image, properties, output);
    });
}

namespace
{
    bool writePhotoRows (const SxImageRgbaBytes& photo, const juce::NamedValueSet& properties, const juce::File& file,
                         const std::function<void (int rowsTaken)>& rowsTaken)
    {
        // rowsTaken may be empty, as writePhotoToFile passes nullptr; the extension is tested
        // against JPEG first, then PNG.
        if (! photo.hasPixels())
            return false;

        // Fresh format objects, as writeImageToFile takes them from the default list.
        if (JPEGImageFormat().usesFileExtension (file))
            return writeFileThroughTemporary (file, [&] (juce::OutputStream& output) {
                return JPEGImageFormat().writePhotoWithProperties (photo, properties, output, rowsTaken);
            });

        if (PNGImageFormat().usesFileExtension (file))
            return writeFileThroughTemporary (file, [&] (juce::OutputStream& output) {
                return PNGImageFormat().writePhotoWithProperties (photo, properties, output, rowsTaken);
            });

        return false;
    }
}

bool writePhotoToFile (const SxImageRgbaBytes& photo, const juce::NamedValueSet& properties, const juce::File& file)
{
    return writePhotoRows (photo, properties, file, nullptr);
}

bool writeSpentPhotoToFile (SxImageRgbaBytes& photo, const juce::NamedValueSet& properties, const juce::File& file)
{
    // Pages go back in steps of many rows: one call each, the codec's pace barely touched.
    constexpr int kRowsAStep = 64;
    int released = 0;

    return writePhotoRows (photo, properties, file, [&] (int rowsTaken) {
        // Rows are given back in batches from released up to rowsTaken, and once more at the last
        // row. With a height of 150, the call at 64 releases rows 0 to 63, a call at 100 does
        // nothing, 128 releases 64 to 127, and 150 releases 128 to 149.
        if (rowsTaken - released >= kRowsAStep || rowsTaken == photo.getHeight())
        {
            photo.releaseRowMemory (released, rowsTaken);
            released = rowsTaken;
        }
    });
}

//==============================================================================
namespace
{
    // Keys for marker n, such as "Marker3" and "MarkerData3".
    juce::Identifier markerKey (int n)      { return "Marker" + juce::String (n); }
    juce::Identifier markerDataKey (int n)  { return "MarkerData" + juce::String (n); }
}

// A stored count of 1000 in a set of 5 entries reads as 5, and a negative count reads as 0.
int getMarkerCount (const juce::NamedValueSet& properties)
{
    // Never more markers than entries: a damaged count cannot make a caller loop for long.
    return juce::jlimit (0, properties.size(), (int) properties.getWithDefault ("markerCount", 0));
}

int getMarkerCode (const juce::NamedValueSet& properties, int n)
{
    return (int) properties.getWithDefault (markerKey (n), 0);
}

bool getMarkerPayload (const juce::NamedValueSet& properties, int n, juce::MemoryBlock& payload)
{
    const juce::var* value = properties.getVarPointer (markerDataKey (n));
    // The payload is emptied first, so an absent entry leaves it empty and a failed decode does
    // not leave the previous marker's bytes in it.
    payload.reset();

    if (value == nullptr)
        return true;

    // Binary data stored by a caller is copied as it is; any other value is taken as text and
    // decoded from base-64, which reports false for text it cannot decode.
    if (auto* binary = value->getBinaryData())
    {
        payload = *binary;
        return true;
    }

    return payload.fromBase64Encoding (value->toString());
}

void setMarker (juce::NamedValueSet& properties, int n, int code, const juce::MemoryBlock& payload)
{
    properties.set (markerKey (n), code);
    setMarkerPayload (properties, n, payload);
}

void setMarkerPayload (juce::NamedValueSet& properties, int n, const juce::MemoryBlock& payload)
{
    // The payload is stored as base-64 text, not as a binary var, so getMarkerPayload reads it
    // back through its text branch.
    properties.set (markerDataKey (n), payload.toBase64Encoding());
}

//==============================================================================
double getResolutionProperty (const juce::NamedValueSet& properties, const juce::Identifier& key)
{
    const juce::var* value = properties.getVarPointer (key);

    // Numeric, boolean and text values are converted through var's double conversion; any other
    // kind of value gives the 72 dpi default.
    if (value == nullptr || ! (value->isInt() || value->isInt64() || value->isDouble()
                                || value->isBool() || value->isString()))
        return 72.0;

    return (double) *value;
}

bool isAcceptableImageSize (int64_t width, int64_t height) noexcept
{
    // Each side is checked first, so the unsigned product is at most 65535 × 65535 and cannot
    // overflow. 16384 × 16384 equals kMaxImagePixels and is accepted; 65535 × 65535 has acceptable
    // sides but too many pixels.
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide
        && (uint64_t) width * (uint64_t) height <= kMaxImagePixels;
}

juce::Image createDecodedImage (juce::Image::PixelFormat format, int width, int height, bool clear)
{
    if (! isAcceptableImageSize (width, height))
        return {};

    juce::Image image (format, width, height, clear, juce::NativeImageType());

    // The framework's pixel block reports a failed allocation only as a null pointer.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    // An image whose pixel memory could not be obtained is dropped rather than handed to a
    // decoder.
    if (pixels.data == nullptr)
        return {};

    return image;
}

juce::Image asRgbOrArgb (const juce::Image& image)
{
    if (image.getFormat() == juce::Image::RGB || image.getFormat() == juce::Image::ARGB)
        return image;

    // Any other format, such as a single-channel mask, is converted to ARGB.
    return image.convertedToFormat (juce::Image::ARGB);
}

RawPixels getRawPixels (const juce::Image& image, juce::Image::BitmapData::ReadWriteMode mode)
{
    // The bitmap object is let go at once: the codecs call C libraries that may leave a
    // function by longjmp, which must not skip a destructor. Software images keep their
    // memory where the bitmap found it for as long as the image lives.
    const juce::Image::BitmapData bitmap (image, mode);
    // The pointer and strides are copied out before bitmap is destroyed at the end of this
    // function.
    return { bitmap.data, (size_t) bitmap.lineStride, bitmap.pixelStride };
}
