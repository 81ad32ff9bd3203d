// Photo loading from bytes. The first byte picks the name the bytes are saved under
// (FuzzInputs.h), and so the road: TIFF by its ending, everything else by content, plus the
// Exif turn for JPEG names.
#include "FuzzFiles.h"
#include "FuzzInputs.h"
#include "QuietOutput.h"
#include "foundation/PhotoLoader.h"

#include <tiffio.h>

#include <cstdarg>

namespace
{
    /** Images claiming more pixels than this are left out (a TIFF by its tags, a JPEG by its
        frame header): decoding them legitimately needs gigabytes, and seconds under the
        sanitizers even when a short scan leaves the decoder only padding to write, which
        only measures the machine. How the decoders stop on data cut short does not depend
        on the size, so smaller images cover it. */
    constexpr uint64_t maxFuzzPixels = (uint64_t) 1 << 24;

    /** The pixels the first frame header of JPEG data states, found as the decoder finds it
        (bytes between markers skipped); 0 when the data has none before its first scan. */
    uint64_t jpegStatedPixels (const uint8_t* data, size_t size)
    {
        if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
            return 0;
        size_t i = 2;
        while (i + 1 < size)
        {
            if (data[i] != 0xFF || data[i + 1] == 0xFF || data[i + 1] == 0x00)
            {
                ++i;
                continue;
            }
            const uint8_t code = data[i + 1];
            i += 2;
            if (code == 0x01 || (code >= 0xD0 && code <= 0xD9))
                continue;   // markers without a length
            if (code == 0xDA || i + 2 > size)
                return 0;
            const bool isFrameHeader = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
            if (isFrameHeader)
                return i + 7 <= size ? (uint64_t) (data[i + 3] << 8 | data[i + 4]) * (uint64_t) (data[i + 5] << 8 | data[i + 6])
                                     : 0;
            i += (size_t) (data[i] << 8 | data[i + 1]);
        }
        return 0;
    }

    bool tiffFitsFuzzMemory (const juce::String& path)
    {
        TIFF* tiff = TIFFOpen (path.toRawUTF8(), "r");
        if (tiff == nullptr)
            return true;
        uint32_t w = 0, h = 0;
        TIFFGetField (tiff, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField (tiff, TIFFTAG_IMAGELENGTH, &h);
        TIFFClose (tiff);
        return (uint64_t) w * h <= maxFuzzPixels;
    }

    void quiet (const char*, const char*, va_list) {}
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    silenceMessageOutput();
    TIFFSetErrorHandler (quiet);
    TIFFSetWarningHandler (quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1 || jpegStatedPixels (data + 1, size - 1) > maxFuzzPixels)
        return 0;

    const auto path = writeFuzzInput (data + 1, size - 1, photoFuzzExtension (data[0]));
    if (isTiffPath (path) && ! tiffFitsFuzzMemory (path))
        return 0;

    const LoadedPhoto photo = loadPhoto (path);
    if (photo.image != nullptr)
    {
        // Every pixel must be readable.
        volatile uint8_t sum = 0;
        for (int y = 0; y < photo.image->getHeight(); ++y)
            sum = (uint8_t) (sum + photo.image->getRowPointer (y)[(size_t) photo.image->getWidth() * 4 - 1]);
    }
    return 0;
}
