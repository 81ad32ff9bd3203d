#pragma once

// How the fuzz targets read their first input byte; the regression test replays kept inputs
// the same way.

#include "foundation/ExifReader.h"

#include <cstdint>

/** fuzz_exif_reader: odd keeps the image data too, even is the photo loader's mode. */
inline int exifFuzzMode (uint8_t first)
{
    return (first & 1) != 0 ? (ExifReader::readMetadata | ExifReader::readImageData) : ExifReader::readAnyFile;
}

/** fuzz_photo_loader: the ending the bytes are saved under, which picks the road. */
inline const char* photoFuzzExtension (uint8_t first)
{
    static const char* const names[] = { ".jpg", ".png", ".tif", ".TIFF", ".jpeg", ".gif" };
    return names[first % 6];
}
