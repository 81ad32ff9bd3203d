#pragma once

#include "ImageFormats.h"

/** The program's own raw format "KRA" (extension "kra"): an uncompressed dump of an image's
    pixel rows, used by the disk-backed image cache.

    Layout, integers little-endian:
      0   3 bytes   'K', 'R', 'A'
      3   int32     width
      7   int32     height
      11  int32     has-alpha flag: 0 for an RGB image, 1 otherwise
      15  height rows, top first, each lineStrideFor (flag, width) bytes: the framework's
          in-memory rows (RGB: blue, green, red; ARGB: blue, green, red, alpha premultiplied),
          padded to a multiple of 4 bytes.

    Reading checks what the file says before trusting it: a width or height below 1 or
    beyond the accepted image size, a header shorter than 15 bytes, or fewer pixel bytes than
    the rows need give a null image; the image is cleared before it is filled. */
class RAWJuceImageFormat : public PropertyImageFormat
{
public:
    RAWJuceImageFormat() = default;

    juce::String getFormatName() override        { return "KRA"; }

    /** True only when 3 bytes could be read and they are 'K', 'R', 'A'. */
    bool canUnderstand (juce::InputStream& input) override;

    /** "kra", case ignored. */
    bool usesFileExtension (const juce::File& file) override;

    /** Reads the header (its magic is not checked again) and the rows. No properties. */
    juce::Image decodeImageWithProperties (juce::InputStream& input, juce::NamedValueSet& properties) override;

    /** Writes the header and the rows; a single-channel image is written as its ARGB
        conversion. Stops with false at the first write that fails. The properties are not
        stored. */
    bool writeImageWithProperties (const juce::Image& image, const juce::NamedValueSet& properties,
                                   juce::OutputStream& output) override;

    std::unique_ptr<PropertyImageFormat> createCopy() const override { return std::make_unique<RAWJuceImageFormat>(); }

    /** Bytes of one stored row: pixel size (3 without alpha, 4 with) x max (1, width),
        rounded up to a multiple of 4. */
    static uint64_t lineStrideFor (bool hasAlpha, int64_t width) noexcept;

    static constexpr int headerSize = 15;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RAWJuceImageFormat)
};
