/*
 * Reads and writes an uncompressed raster: "KRA", three little-endian 32-bit values (width,
 * height, alpha flag), then rows of 3- or 4-byte pixels, each row padded to a multiple of 4 bytes.
 * lineStrideFor gives both the reader and the writer the same row size. Pixel bytes are copied
 * between the file and the image bitmap as they are, so the file holds the bitmap's own byte
 * order.
 */
#include "KraFormat.h"

#include <cstring>
#include <vector>

bool RAWJuceImageFormat::canUnderstand (juce::InputStream& input)
{
    char magic[3] = {};
    return input.read (magic, 3) == 3 && magic[0] == 'K' && magic[1] == 'R' && magic[2] == 'A';
}

bool RAWJuceImageFormat::usesFileExtension (const juce::File& file)
{
    return file.hasFileExtension ("kra");
}

uint64_t RAWJuceImageFormat::lineStrideFor (bool hasAlpha, int64_t width) noexcept
{
    const uint64_t pixelSize = hasAlpha ? 4 : 3;
    // Width 5 without alpha gives 15 + 3 = 18, rounded down to a multiple of 4: 16; a width of 0
    // or less counts as 1.
    return (pixelSize * (uint64_t) juce::jmax ((int64_t) 1, width) + 3) & ~(uint64_t) 3;
}

juce::Image RAWJuceImageFormat::decodeImageWithProperties (juce::InputStream& input, juce::NamedValueSet&)
{
    uint8_t header[headerSize];

    if (input.read (header, headerSize) != headerSize)
        return {};

    // The width, height and alpha flag start at bytes 3, 7 and 11, right after the magic.
    const int width = (int) juce::ByteOrder::littleEndianInt (header + 3);
    const int height = (int) juce::ByteOrder::littleEndianInt (header + 7);
    const bool hasAlpha = juce::ByteOrder::littleEndianInt (header + 11) != 0;

    if (! isAcceptableImageSize (width, height))
        return {};

    const uint64_t stride = lineStrideFor (hasAlpha, width);
    const uint64_t needed = stride * (uint64_t) height;
    const juce::int64 remaining = input.getNumBytesRemaining();

    // Where the stream knows its length, a short file is refused before any allocation.
    if (remaining >= 0 && (uint64_t) remaining < needed)
        return {};

    juce::Image image = createDecodedImage (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);

    if (! image.isValid())
        return {};

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const size_t rowBytes = (size_t) stride;
    // Only the smaller of the file row and the bitmap row is copied, so the padding never overruns
    // a narrower bitmap line.
    const size_t usedBytes = (size_t) juce::jmin ((juce::int64) rowBytes, (juce::int64) pixels.lineStride);
    std::vector<uint8_t> row (rowBytes);

    for (int y = 0; y < height; ++y)
    {
        // A short read drops the whole image and never returns a partly filled one.
        if (input.read (row.data(), (int) rowBytes) != (int) rowBytes)
            return {};

        std::memcpy (pixels.getLinePointer (y), row.data(), usedBytes);
    }

    return image;
}

bool RAWJuceImageFormat::writeImageWithProperties (const juce::Image& image, const juce::NamedValueSet&,
                                                   juce::OutputStream& output)
{
    if (! image.isValid())
        return false;

    const juce::Image source = asRgbOrArgb (image);
    const bool hasAlpha = source.getFormat() != juce::Image::RGB;

    for (char c : { 'K', 'R', 'A' })
        if (! output.writeByte (c))
            return false;

    // writeInt writes little-endian, the order the decoder reads.
    for (int value : { source.getWidth(), source.getHeight(), hasAlpha ? 1 : 0 })
        if (! output.writeInt (value))
            return false;

    // Row by row with the file's own stride: the image's bitmap may be a view with a wider
    // stride than its width needs.
    const juce::Image::BitmapData pixels (source, juce::Image::BitmapData::readOnly);
    const size_t stride = (size_t) lineStrideFor (hasAlpha, source.getWidth());
    const size_t pixelBytes = (size_t) source.getWidth() * (hasAlpha ? 4u : 3u);
    // The padding bytes past pixelBytes stay zero, since each row only overwrites the pixels.
    std::vector<uint8_t> row (stride, 0);

    for (int y = 0; y < source.getHeight(); ++y)
    {
        std::memcpy (row.data(), pixels.getLinePointer (y), pixelBytes);

        if (! output.write (row.data(), stride))
            return false;
    }

    return true;
}
