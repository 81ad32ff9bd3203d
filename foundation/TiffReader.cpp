#include "TiffReader.h"

#include "ImageFormats.h"

#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <new>

namespace
{
    struct TiffCloser   { void operator() (TIFF* t) const noexcept       { TIFFClose (t); } };
    struct RasterFreer  { void operator() (uint32_t* r) const noexcept   { _TIFFfree (r); } };

    /** Straight colour from a premultiplied one: the nearest value, at most 255. */
    inline uint8_t unpremultiply (uint32_t c, uint32_t a) noexcept
    {
        const uint32_t v = (c * 255u + a / 2u) / a;
        return (uint8_t) (v > 255u ? 255u : v);
    }
}

std::unique_ptr<SxImageRgbaBytes> readTiffFile (const juce::String& path, TiffResolution* resolution)
{
    std::unique_ptr<TIFF, TiffCloser> tiff (TIFFOpen (path.toRawUTF8(), "r"));
    if (tiff == nullptr)
        return nullptr;

    uint32_t width = 0, height = 0;
    TIFFGetField (tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField (tiff.get(), TIFFTAG_IMAGELENGTH, &height);

    // The project-wide limit for images from outside, well below libtiff's 2^32 pixels: a
    // header alone must not be able to ask for gigabytes.
    if (! isAcceptableImageSize (width, height))
        return nullptr;
    const uint64_t pixelCount = (uint64_t) width * (uint64_t) height;

    const uint64_t rasterBytes = pixelCount * sizeof (uint32_t);
    std::unique_ptr<uint32_t, RasterFreer> raster ((uint32_t*) _TIFFmalloc ((tmsize_t) rasterBytes));
    if (raster == nullptr)
        return nullptr;

    // Rows libtiff cannot decode stay transparent black instead of uninitialised.
    std::memset (raster.get(), 0, (size_t) rasterBytes);
    if (! TIFFReadRGBAImage (tiff.get(), width, height, raster.get(), 0))
        return nullptr;

    if (resolution != nullptr)
    {
        float value = 0;
        *resolution = TiffResolution();
        // libtiff reports both tags once either is present, the missing one as 0.
        if (TIFFGetField (tiff.get(), TIFFTAG_XRESOLUTION, &value) && value > 0 && std::isfinite (value))
            resolution->x = value;
        if (TIFFGetField (tiff.get(), TIFFTAG_YRESOLUTION, &value) && value > 0 && std::isfinite (value))
            resolution->y = value;
    }

    std::unique_ptr<SxImageRgbaBytes> image;
    try
    {
        image = std::make_unique<SxImageRgbaBytes> ((int) width, (int) height);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    if (! image->hasPixels())
        return nullptr;

    // The raster holds the bottom row first.
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint32_t* source = raster.get() + (size_t) (height - 1 - y) * width;
        uint8_t* row = image->getRowPointer ((int) y);

        for (uint32_t x = 0; x < width; ++x, row += 4)
        {
            const uint32_t abgr = source[x];
            const uint32_t a = TIFFGetA (abgr);
            if (a == 255)
            {
                row[0] = 255;
                row[1] = (uint8_t) TIFFGetR (abgr);
                row[2] = (uint8_t) TIFFGetG (abgr);
                row[3] = (uint8_t) TIFFGetB (abgr);
            }
            else if (a != 0)
            {
                row[0] = (uint8_t) a;
                row[1] = unpremultiply (TIFFGetR (abgr), a);
                row[2] = unpremultiply (TIFFGetG (abgr), a);
                row[3] = unpremultiply (TIFFGetB (abgr), a);
            }
        }
    }
    return image;
}
