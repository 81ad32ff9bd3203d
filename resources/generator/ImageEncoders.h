#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

/** File encoders of the asset generator, on libpng and libjpeg directly so that the
    generator chooses the channel count, the compression effort and extra chunks. */
namespace assetgen
{
    using Bytes = std::vector<uint8_t>;

    /** A PNG of a framework image: RGBA (straight alpha) when withAlpha, else RGB of the
        pixels as they are. zlibLevel 0..9. When paddedSize is above the natural size, a
        private ancillary chunk ("quIl") of zero bytes is inserted before IEND so that the
        file is exactly paddedSize bytes; a padded size below natural size + 12 is ignored. */
    Bytes encodePng (const juce::Image& image, bool withAlpha, int zlibLevel, size_t paddedSize = 0);

    /** A baseline colour JPEG of the image's RGB (alpha ignored), quality 1..100. */
    Bytes encodeJpeg (const juce::Image& image, int quality);

    /** A one-channel (greyscale) baseline JPEG of width x height bytes. */
    Bytes encodeGreyJpeg (const uint8_t* grey, int width, int height, int quality);

    /** Writes the bytes to the file (replacing it); false on failure. */
    bool writeFile (const juce::File& file, const Bytes& bytes);
}
