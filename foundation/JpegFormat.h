#pragma once

#include "ImageFormats.h"
#include "PixelImage.h"

#include <functional>
#include <memory>

/** JPEG on libjpeg-turbo, keeping a photo's metadata: the reader keeps every APP0..APP15 and
    COM marker and the JFIF density as image properties, the writer writes its own JFIF
    header with that density and then every kept marker but a second JFIF header.

    Reading gives an RGB image. The properties, set only when every row was decoded:
      "markerCount", "Marker" + n, "MarkerData" + n  the kept markers in file order (none
                                                    when the file had none);
      "resX", "resY"   the JFIF density when its unit is dots per inch and neither value is 1,
                       otherwise 72 (integers);
      "originalImageHadAlpha"  false.
    A file the codec cannot decode, larger than the accepted image size, or whose image data
    ends before the last row gives a null image (never a partly decoded one). A file that
    only lacks its end marker still decodes. */
class JPEGImageFormat : public PropertyImageFormat
{
public:
    JPEGImageFormat() = default;

    /** Quality from 0 to 1; a negative value (the default -1) means 0.85, which the first
        write stores back. */
    void setQuality (float newQuality) noexcept     { quality = newQuality; }
    float getQuality() const noexcept                { return quality; }

    juce::String getFormatName() override            { return "JPEG"; }

    /** True when the data starts with the bytes FF D8 FF; false for less than 3 bytes. */
    bool canUnderstand (juce::InputStream& input) override;

    /** "jpg" and "jpeg", case ignored. */
    bool usesFileExtension (const juce::File& file) override;

    /** Reads the rest of the stream, decodes it and leaves the stream after the JPEG data. */
    juce::Image decodeImageWithProperties (juce::InputStream& input, juce::NamedValueSet& properties) override;

    /** Writes a baseline JPEG with optimised Huffman tables and the float DCT: the JFIF header
        with density "resX" x "resY" dots per inch (72 when absent; rounded to whole dots,
        kept in 16 bits), then the kept markers "Marker" + n / "MarkerData" + n for n = 1..
        "markerCount", except an APP0 whose payload begins "JFIF\0" or "Adobe" (the header
        just written replaces it). A marker whose code is not APPn or COM, whose payload
        cannot be decoded or is longer than 65533 bytes is left out. Alpha is dropped (colours
        un-premultiplied). False when the codec fails (an image too large for JPEG) or a
        write to the stream fails. */
    bool writeImageWithProperties (const juce::Image& image, const juce::NamedValueSet& properties,
                                   juce::OutputStream& output) override;

    std::unique_ptr<PropertyImageFormat> createCopy() const override;

    /** Writes photo (straight A, R, G, B) byte for byte as writeImageWithProperties writes its
        framework copy (createJuceImageCopy), without making that copy: opaque rows go to the
        codec as they stand, a translucent pixel as the copy would give it back. rowsTaken,
        when given, is told after every row how many rows from the top the codec is done
        with (it never reads them again). */
    bool writePhotoWithProperties (const SxImageRgbaBytes& photo, const juce::NamedValueSet& properties,
                                   juce::OutputStream& output,
                                   const std::function<void (int rowsTaken)>& rowsTaken = nullptr);

private:
    float quality = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JPEGImageFormat)
};

/** A JPEG held in memory decoded straight into the program's pixels and turned upright as
    its rows arrive: the bytes that decoding it with JPEGImageFormat, converting the RGB
    image (alpha 255) and turning it for the Exif orientation (6 rotated90Clockwise, 3
    rotated180, 8 rotated90CounterClockwise, any other value unturned) would give, without
    the framework image or a second photo-sized copy. The properties JPEGImageFormat sets
    are added to properties. Null, properties untouched, when JPEGImageFormat would give no
    image. */
std::unique_ptr<SxImageRgbaBytes> decodeJpegUpright (const juce::MemoryBlock& data, int orientation,
                                                    juce::NamedValueSet& properties);
