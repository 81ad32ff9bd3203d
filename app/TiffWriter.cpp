/*
 * Writes an RGBA image to TIFF with libtiff, one scanline at a time, into a hidden temporary file
 * beside the target. That file replaces the target only after libtiff has written and closed it.
 */
#include "app/TiffWriter.h"

#include <tiffio.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    /** A resolution as the nearest whole dot per inch: one read from pixels per metre comes
        as 299.9993 for 300. Values too small to round to a whole dot stay as they are. */
    float toWholeDotsPerInch (float dotsPerInch) noexcept
    {
        // NaN and infinities also pass through unchanged.
        return dotsPerInch >= 0.5f && std::isfinite (dotsPerInch) ? std::round (dotsPerInch) : dotsPerInch;
    }
}

bool writeTiffFile (const SxImageRgbaBytes& image, float resolutionX, float resolutionY, const juce::File& file)
{
    const int width = image.getWidth(), height = image.getHeight();
    if (width < 1 || height < 1 || image.getPixels() == nullptr)
        return false;

    // When the function returns before the move, the temporary file's destructor deletes the
    // scratch file.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    const auto& scratch = temporary.getFile();

    {
        // Closed on every way out, also when the row buffer cannot be had.
        std::unique_ptr<TIFF, decltype (&TIFFClose)> file (TIFFOpen (scratch.getFullPathName().toRawUTF8(), "w"), TIFFClose);
        TIFF* tiff = file.get();
        if (tiff == nullptr)
            return false;

        const uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField (tiff, TIFFTAG_IMAGEWIDTH, (uint32_t) width);
        TIFFSetField (tiff, TIFFTAG_IMAGELENGTH, (uint32_t) height);
        TIFFSetField (tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField (tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField (tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField (tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField (tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField (tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
        TIFFSetField (tiff, TIFFTAG_XRESOLUTION, toWholeDotsPerInch (resolutionX));
        TIFFSetField (tiff, TIFFTAG_YRESOLUTION, toWholeDotsPerInch (resolutionY));

        std::vector<uint8_t> row ((size_t) width * 4);
        bool ok = true;

        for (int y = 0; y < height && ok; ++y)
        {
            const uint8_t* src = image.getPixels() + (size_t) y * (size_t) width * 4;
            for (int x = 0; x < width; ++x)
            {
                // The source holds each pixel's alpha in byte 0, before its three colour bytes;
                // TIFF wants alpha last, so bytes 1, 2, 3, 0 become R, G, B, A.
                row[(size_t) x * 4 + 0] = src[x * 4 + 1];
                row[(size_t) x * 4 + 1] = src[x * 4 + 2];
                row[(size_t) x * 4 + 2] = src[x * 4 + 3];
                row[(size_t) x * 4 + 3] = src[x * 4 + 0];
            }
            // libtiff returns 1 for each written row, and the first failure ends the loop.
            ok = TIFFWriteScanline (tiff, row.data(), (uint32_t) y, 0) == 1;
        }

        ok = ok && TIFFWriteDirectory (tiff) == 1;
        // Closing flushes the file, and it must be closed before it can be moved over the target.
        file.reset();

        if (! ok)
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
