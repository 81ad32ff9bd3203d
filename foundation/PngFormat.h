#pragma once

#include "ImageFormats.h"
#include "PixelImage.h"

#include <functional>

/** PNG on libpng, carrying the resolution in the pHYs chunk.

    Reading gives an ARGB image (premultiplied) when the file has an alpha channel or a
    transparency chunk, an RGB image otherwise; 16-bit samples are cut to 8 bits, palettes
    and grey levels expanded. When the file has a pHYs chunk in pixels per metre, "resX" and
    "resY" are its values / 39.3701 in dots per inch (the division in single precision,
    stored as double); with no chunk or another unit, no resolution is set.
    "originalImageHadAlpha" tells whether the image has an alpha channel. A damaged or
    truncated file, or one larger than the accepted image size, gives a null image. A file
    that only lacks what follows its image data still decodes.

    Writing always writes pHYs: "resX"/"resY" (72 when absent) x 39.3701 pixels per metre,
    in double precision, rounded to the nearest; 8 bits a sample, RGB for RGB images, RGB with
    (un-premultiplied) alpha otherwise. */
class PNGImageFormat : public PropertyImageFormat
{
public:
    PNGImageFormat() = default;

    juce::String getFormatName() override        { return "PNG"; }

    /** True when bytes 2 to 4 of the data are "PNG" (the framework's test); false for less
        than 4 bytes. */
    bool canUnderstand (juce::InputStream& input) override;

    /** "png", case ignored. */
    bool usesFileExtension (const juce::File& file) override;

    juce::Image decodeImageWithProperties (juce::InputStream& input, juce::NamedValueSet& properties) override;

    /** False when the codec cannot be set up or a write to the stream fails. */
    bool writeImageWithProperties (const juce::Image& image, const juce::NamedValueSet& properties,
                                   juce::OutputStream& output) override;

    std::unique_ptr<PropertyImageFormat> createCopy() const override { return std::make_unique<PNGImageFormat>(); }

    /** Writes photo (straight A, R, G, B) byte for byte as writeImageWithProperties writes its
        framework copy (createJuceImageCopy), without making that copy: RGB with alpha, a
        translucent pixel as the copy would give it back. rowsTaken, when given, is told
        after every row how many rows from the top the codec is done with. */
    bool writePhotoWithProperties (const SxImageRgbaBytes& photo, const juce::NamedValueSet& properties,
                                   juce::OutputStream& output,
                                   const std::function<void (int rowsTaken)>& rowsTaken = nullptr);

    /** Pixels per metre for a resolution in dots per inch: dpi x 39.3701 rounded, limited
        to what a pHYs chunk can hold (0 for a negative or non-finite value). */
    static uint32_t pixelsPerMetre (double dotsPerInch) noexcept;

    /** Dots per inch for a pHYs value in pixels per metre, as the reader computes it. */
    static double dotsPerInch (uint32_t pixelsPerMetre) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PNGImageFormat)
};
