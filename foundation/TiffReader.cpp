#include "TiffReader.h"

#include "ImageFormats.h"

#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <new>

namespace
{
    struct TiffCloser   { void operator() (TIFF* t) const noexcept       { TIFFClose (t); } };
    struct TiffFreer    { void operator() (void* p) const noexcept       { _TIFFfree (p); } };

    /** Straight colour from a premultiplied one: the nearest value, at most 255. */
    inline uint8_t unpremultiply (uint32_t c, uint32_t a) noexcept
    {
        const uint32_t v = (c * 255u + a / 2u) / a;
        return (uint8_t) (v > 255u ? 255u : v);
    }

    std::unique_ptr<SxImageRgbaBytes> makeImage (uint32_t width, uint32_t height)
    {
        try
        {
            auto image = std::make_unique<SxImageRgbaBytes> ((int) width, (int) height);
            return image->hasPixels() ? std::move (image) : nullptr;
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

    //==============================================================================
    /** The layout of an RGB page whose first extra sample is unassociated (straight)
        alpha, as far as readStraightAlpha covers it. */
    struct StraightAlphaLayout
    {
        uint16_t bits = 0;       // 8 or 16
        uint16_t samples = 0;    // per pixel: R, G, B, alpha and possibly more extras
        bool separatePlanes = false;
    };

    bool getStraightAlphaLayout (TIFF* tiff, StraightAlphaLayout& layout)
    {
        uint16_t photometric = 0, format = 0, orientation = 0, planar = 0, extraCount = 0;
        uint16_t* extra = nullptr;

        if (! TIFFGetField (tiff, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_RGB)
            return false;

        TIFFGetFieldDefaulted (tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
        TIFFGetFieldDefaulted (tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
        TIFFGetFieldDefaulted (tiff, TIFFTAG_SAMPLEFORMAT, &format);
        TIFFGetFieldDefaulted (tiff, TIFFTAG_ORIENTATION, &orientation);
        TIFFGetFieldDefaulted (tiff, TIFFTAG_PLANARCONFIG, &planar);

        if (! TIFFGetField (tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) || extraCount < 1 || extra == nullptr)
            return false;

        layout.separatePlanes = planar == PLANARCONFIG_SEPARATE;

        return extra[0] == EXTRASAMPLE_UNASSALPHA
                && layout.samples == 3 + extraCount
                && (layout.bits == 8 || layout.bits == 16)
                && format == SAMPLEFORMAT_UINT
                && orientation == ORIENTATION_TOPLEFT
                && (planar == PLANARCONFIG_CONTIG || planar == PLANARCONFIG_SEPARATE)
                && ! TIFFIsTiled (tiff);
    }

    /** One sample of a scanline; 16-bit samples (in the machine's order once libtiff has
        read them) become 8 bits the way libtiff's RGBA interface makes them. */
    inline uint8_t sampleAt (const uint8_t* line, size_t index, int bits) noexcept
    {
        if (bits == 8)
            return line[index];

        uint16_t v;
        std::memcpy (&v, line + index * 2, 2);
        return (uint8_t) (((uint32_t) v + 128u) / 257u);
    }

    /** Reads the page scanline by scanline, keeping the colours as stored. Rows that cannot
        be read stay transparent black; null when no row could be read. */
    std::unique_ptr<SxImageRgbaBytes> readStraightAlpha (TIFF* tiff, uint32_t width, uint32_t height,
                                                         const StraightAlphaLayout& layout)
    {
        const int64_t lineBytes = TIFFScanlineSize64 (tiff);
        const uint64_t valuesPerLine = (uint64_t) width * (layout.separatePlanes ? 1u : layout.samples);

        if (lineBytes <= 0 || (uint64_t) lineBytes < valuesPerLine * (layout.bits / 8u))
            return nullptr;

        std::unique_ptr<uint8_t, TiffFreer> line ((uint8_t*) _TIFFmalloc ((tmsize_t) lineBytes));
        auto image = makeImage (width, height);
        if (line == nullptr || image == nullptr)
            return nullptr;

        // Each pixel's bytes are A, R, G, B: where the samples R, G, B and alpha go.
        constexpr int byteOfSample[4] = { 1, 2, 3, 0 };
        const uint16_t planes = layout.separatePlanes ? 4 : 1;
        bool anyRead = false;

        // Separate planes are stored one after the other, each top row first; compressed
        // strips are read in order.
        for (uint16_t plane = 0; plane < planes; ++plane)
        {
            for (uint32_t y = 0; y < height; ++y)
            {
                if (TIFFReadScanline (tiff, line.get(), y, plane) < 0)
                    continue;
                anyRead = true;

                uint8_t* row = image->getRowPointer ((int) y);

                for (uint32_t x = 0; x < width; ++x, row += 4)
                {
                    if (layout.separatePlanes)
                    {
                        row[byteOfSample[plane]] = sampleAt (line.get(), x, layout.bits);
                        continue;
                    }

                    const size_t first = (size_t) x * layout.samples;
                    for (int s = 0; s < 4; ++s)
                        row[byteOfSample[s]] = sampleAt (line.get(), first + (size_t) s, layout.bits);
                }
            }
        }

        if (! anyRead)
            return nullptr;

        // Fully transparent pixels are the zero word, as everywhere else in the program.
        for (uint32_t y = 0; y < height; ++y)
        {
            uint8_t* row = image->getRowPointer ((int) y);
            for (uint32_t x = 0; x < width; ++x, row += 4)
                if (row[0] == 0)
                    storePixel (row, 0);
        }
        return image;
    }

    //==============================================================================
    /** Reads the page through libtiff's RGBA interface, which converts every layout it
        supports and hands alpha over premultiplied. */
    std::unique_ptr<SxImageRgbaBytes> readThroughRgba (TIFF* tiff, uint32_t width, uint32_t height)
    {
        const uint64_t rasterBytes = (uint64_t) width * (uint64_t) height * sizeof (uint32_t);
        std::unique_ptr<uint32_t, TiffFreer> raster ((uint32_t*) _TIFFmalloc ((tmsize_t) rasterBytes));
        if (raster == nullptr)
            return nullptr;

        // Rows libtiff cannot decode stay transparent black instead of uninitialised.
        std::memset (raster.get(), 0, (size_t) rasterBytes);
        if (! TIFFReadRGBAImage (tiff, width, height, raster.get(), 0))
            return nullptr;

        auto image = makeImage (width, height);
        if (image == nullptr)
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
}

std::unique_ptr<SxImageRgbaBytes> readTiffFile (const juce::String& path, TiffResolution* resolution)
{
    // No single buffer of libtiff's may pass what the largest acceptable image takes as
    // 16-bit RGBA: a header of a few bytes can otherwise state strips of gigabytes.
    std::unique_ptr<TIFFOpenOptions, decltype (&TIFFOpenOptionsFree)> options (TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
    if (options == nullptr)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc (options.get(), (tmsize_t) (kMaxImagePixels * 8u));
    std::unique_ptr<TIFF, TiffCloser> tiff (TIFFOpenExt (path.toRawUTF8(), "r", options.get()));
    if (tiff == nullptr)
        return nullptr;

    uint32_t width = 0, height = 0;
    TIFFGetField (tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField (tiff.get(), TIFFTAG_IMAGELENGTH, &height);

    // The project-wide limit for images from outside, well below libtiff's 2^32 pixels: a
    // header alone must not be able to ask for gigabytes.
    if (! isAcceptableImageSize (width, height))
        return nullptr;

    StraightAlphaLayout layout;
    auto image = getStraightAlphaLayout (tiff.get(), layout) ? readStraightAlpha (tiff.get(), width, height, layout)
                                                             : readThroughRgba (tiff.get(), width, height);
    if (image == nullptr)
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
    return image;
}
