// Photo loading from bytes. The first byte picks the name the bytes are saved under
// (FuzzInputs.h), and so the road: TIFF by its ending, everything else by content, plus the
// Exif turn for JPEG names.
#include "FuzzFiles.h"
#include "FuzzInputs.h"
#include "foundation/PhotoLoader.h"

#include <tiffio.h>

#include <cstdarg>

namespace
{
    /** Images claiming more pixels than this are left out: decoding them legitimately needs
        gigabytes, which only measures the machine. */
    constexpr uint64_t maxFuzzPixels = (uint64_t) 1 << 24;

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
    TIFFSetErrorHandler (quiet);
    TIFFSetWarningHandler (quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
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
