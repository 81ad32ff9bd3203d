// The Exif reader on arbitrary files; the first byte picks the mode (FuzzInputs.h).
#include "FuzzFiles.h"
#include "FuzzInputs.h"
#include "QuietOutput.h"
#include "foundation/ExifReader.h"

#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    silenceMessageOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    const int mode = exifFuzzMode (data[0]);
    const auto path = writeFuzzInput (data + 1, size - 1, ".jpg");

    ExifReader& reader = getExifReader();
    reader.clearSectionList();
    reader.loadJpegMetadata (path.toRawUTF8(), mode);

    // Touch what a report would read, so a text left unterminated shows up.
    const ExifImageInfo& info = reader.getImageInfo();
    volatile size_t lengths = std::strlen (info.cameraMake) + std::strlen (info.cameraModel) + std::strlen (info.dateTime)
                              + std::strlen (info.gpsLat) + std::strlen (info.gpsLong) + std::strlen (info.gpsAlt);
    if (info.commentWidth == 0)
        lengths = lengths + std::strlen (info.comment);
    else
        for (size_t a = 0; info.comment[a] != 0 || info.comment[a + 1] != 0; a += 2)
            lengths = lengths + 1;
    return 0;
}
