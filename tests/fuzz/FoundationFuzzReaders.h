#pragma once

// How the foundation's fuzz targets feed their input to the readers, shared with the unit
// test that replays kept inputs (tests/foundation/ReaderFuzzRegressionTest.cpp). The first input
// byte picks the road, the rest is what that road reads. Scratch files go beside scratch
// (the caller's per-process file name, its ending replaced); files that a reader names by
// itself (raw dump, swap files) go to the product folder.

#include "foundation/ExifReader.h"
#include "foundation/ExifReports.h"
#include "foundation/ImagePersistence.h"
#include "foundation/JpegSectionEditing.h"
#include "foundation/PixelImage.h"
#include "foundation/PropertySet.h"
#include "foundation/PropertySetPlistDictionary.h"
#include "foundation/StoredText.h"
#include "platform/AppFolders.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>

namespace fuzzreaders
{
    /** Reads every pixel's last byte, so a buffer shorter than its size claims shows up. */
    inline void touchPixels (const SxImageRgbaBytes* image)
    {
        if (image == nullptr || ! image->hasPixels())
            return;
        volatile uint8_t sum = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            sum = (uint8_t) (sum + image->getRowPointer (y)[(size_t) image->getWidth() * 4 - 1]);
    }

    /** Reads every pair the way the settings readers do, numbers included. */
    inline void touchPairs (SxPropertySet& set)
    {
        const auto& pairs = set.getAllProperties();
        volatile double sum = 0;
        for (int i = 0; i < pairs.size(); ++i)
            sum = sum + set.getIntValue (pairs.getAllKeys()[i]) + set.getDoubleValue (pairs.getAllKeys()[i])
                  + pairs.getAllValues()[i].length();
    }

    /** Every value that parses as a nested record, read as one, down to depth levels. */
    inline void readNestedSets (SxPropertySet& set, int depth)
    {
        if (depth <= 0)
            return;
        const auto keys = set.getAllProperties().getAllKeys();
        for (int i = 0; i < keys.size() && i < 64; ++i)
        {
            SxPropertySet nested = SxPropertySet::getNestedSet (set, keys[i]);
            touchPairs (nested);
            readNestedSets (nested, depth - 1);
        }
    }

    inline SxPropertySet pairsFromBytes (const uint8_t* data, size_t size)
    {
        SxPropertySet set;
        juce::MemoryInputStream in (data, size, false);
        set.loadPairs (in);
        return set;
    }

    inline void writeFile (const juce::File& file, const uint8_t* data, size_t size)
    {
        file.replaceWithData (size > 0 ? data : (const uint8_t*) "", size);
    }

    //==============================================================================
    /** fuzz_property_set: 0 the binary pair list, 1 the file forms ("CPRP", "PROP", other),
        2 plist XML text (read as a text file is) with nested records, 3 the plist dictionary, then each set written back
        and read again. */
    inline void readPropertySetInput (const uint8_t* data, size_t size, const juce::File& scratch)
    {
        if (size < 1)
            return;
        const uint8_t mode = data[0] % 4;
        const uint8_t* rest = data + 1;
        const size_t restSize = size - 1;

        SxPropertySet set;
        switch (mode)
        {
            case 0:
                set = pairsFromBytes (rest, restSize);
                break;
            case 1:
            {
                const auto file = scratch.withFileExtension ("prop");
                writeFile (file, rest, restSize);
                set = *SxPropertySet::loadFromFile (file);
                break;
            }
            case 2:
            {
                // As a text file is read: bytes that are not UTF-8 become characters of their own.
                const auto text = juce::String::createStringFromData (rest, (int) restSize);
                if (auto xml = parseStoredXml (text))
                    set.fromPlistXml (*xml);
                readNestedSets (set, 3);
                break;
            }
            default:
            {
                SxPlistDictionary dictionary;
                dictionary.loadFromText (juce::String::createStringFromData (rest, (int) restSize));
                volatile double sum = dictionary.getInt ("a") + dictionary.getDouble ("b") + dictionary.getBool ("c");
                for (int i = -1; i < 8; ++i)
                    sum = sum + dictionary.getStringAt (i).length() + dictionary.getIntAt (i) + dictionary.getDoubleAt (i)
                          + dictionary.getBoolAt (i);
                return;
            }
        }
        touchPairs (set);

        // What was read writes and reads back whole.
        int length = 0;
        const auto bytes = set.writePairsToMemory (length);
        SxPropertySet again = pairsFromBytes (bytes.get(), (size_t) length);
        touchPairs (again);
    }

    //==============================================================================
    /** Images stating more pixels than this are left out: a stated size up to the 16-bit
        layouts' 32767 x 32767 is valid and is allocated whole, which only measures the
        machine. */
    constexpr uint64_t maxFuzzPixels = (uint64_t) 1 << 22;

    /** The pixel count that the int16 width and height at the stream's position state
        (after a flag byte when flagged); 0 when either is below 1. */
    inline uint64_t statedPixels (juce::InputStream& in, bool flagged)
    {
        uint8_t header[5] {};
        const int wanted = flagged ? 5 : 4;
        if (in.read (header, wanted) != wanted)
            return 0;
        const uint8_t* sizes = header + (flagged ? 1 : 0);
        const int width = (int16_t) (sizes[0] | sizes[1] << 8), height = (int16_t) (sizes[2] | sizes[3] << 8);
        return width > 0 && height > 0 ? (uint64_t) width * (uint64_t) height : 0;
    }

    /** The same inside a zlib stream. */
    inline uint64_t statedPackedPixels (const void* data, size_t size)
    {
        juce::MemoryInputStream source (data, size, false);
        juce::GZIPDecompressorInputStream zlib (source);
        return statedPixels (zlib, true);
    }

    /** Whether the input's road would allocate an image larger than maxFuzzPixels. */
    inline bool statesHugeImage (uint8_t mode, const uint8_t* rest, size_t restSize)
    {
        switch (mode)
        {
            case 0:
            {
                juce::MemoryInputStream in (rest, restSize, false);
                return statedPixels (in, false) > maxFuzzPixels;
            }
            case 2:
            {
                SxPropertySet set = pairsFromBytes (rest, restSize);
                return (uint64_t) std::max (0, set.getIntValue ("image_width"))
                           * (uint64_t) std::max (0, set.getIntValue ("image_height")) > maxFuzzPixels;
            }
            case 3:
            {
                SxPropertySet set = pairsFromBytes (rest, restSize);
                const auto block = decodeStoredBlock (set.getValue ("image_data"));
                return statedPackedPixels (block.getData(), block.getSize()) > maxFuzzPixels;
            }
            case 4:
            {
                const bool tagged = restSize >= 8 && std::memcmp (rest, "IMAG", 4) == 0;
                return statedPackedPixels (rest + (tagged ? 8 : 0), restSize - (tagged ? 8 : 0)) > maxFuzzPixels;
            }
            default:
                return false;   // the swap file must state the image's own small size
        }
    }

    //==============================================================================
    /** fuzz_image_persistence: 0 the raw dump, 1 a swap file (an image of the size the
        first four bytes claim, 1 to 64 a side, swapped out, its file replaced), 2 and 3 the
        raw and packed property-set forms from a pair list, 4 the stream form. */
    inline void readImagePersistenceInput (const uint8_t* data, size_t size, const juce::File& scratch)
    {
        juce::ignoreUnused (scratch);
        if (size < 1)
            return;
        const uint8_t mode = data[0] % 5;
        const uint8_t* rest = data + 1;
        const size_t restSize = size - 1;
        if (statesHugeImage (mode, rest, restSize))
            return;

        switch (mode)
        {
            case 0:
            {
                const auto name = juce::String ("fuzz-raw-dump.tmp");
                const auto folder = getProductFolder();
                folder.createDirectory();
                writeFile (folder.getChildFile (name), rest, restSize);
                SxImageRgbaBytes image;
                if (SxImagePersistence::loadRawFromAppFolder (image, name, true))
                    touchPixels (&image);
                folder.getChildFile (name).deleteFile();
                break;
            }
            case 1:
            {
                auto side = [&] (size_t at) { return restSize > at + 1 ? 1 + (((rest[at] | rest[at + 1] << 8) - 1) & 63) : 1; };
                SxImageRgbaBytes image (side (0), side (2));
                getProductFolder().createDirectory();
                if (! SxImagePersistence::swapOut (image, true, true))
                    return;
                const auto file = SxImagePersistence::getSwapFile (image);
                writeFile (file, rest, restSize);
                if (SxImagePersistence::swapIn (image, true))
                    touchPixels (&image);
                file.deleteFile();
                break;
            }
            case 2:
            case 3:
            {
                SxPropertySet set = pairsFromBytes (rest, restSize);
                std::unique_ptr<SxImageRgbaBytes> image (SxImagePersistence::loadFromPropertySet (set, "image", mode == 2));
                touchPixels (image.get());
                break;
            }
            default:
            {
                juce::MemoryInputStream in (rest, restSize, false);
                std::unique_ptr<SxImageRgbaBytes> image (SxImagePersistence::readFromStream (in));
                touchPixels (image.get());
                break;
            }
        }
    }

    //==============================================================================
    /** The reader on the input's JPEG bytes, saved at file. */
    inline void loadJpeg (ExifReader& reader, const juce::File& file, const uint8_t* data, size_t size, int mode)
    {
        writeFile (file, data, size);
        reader.clearSectionList();
        reader.loadJpegMetadata (file.getFullPathName().toRawUTF8(), mode);
    }

    /** fuzz_exif_reports: the mode byte's bits switch the tag dump (1), the maps (2) and
        the table dump level (bits 2-3) while reading; then the full report, the summary
        and, for every section kept, the tag dump, the IPTC block or the XMP text. */
    inline void readExifReportsInput (const uint8_t* data, size_t size, const juce::File& scratch)
    {
        if (size < 1)
            return;
        ExifReader reader;
        ExifDumpSwitches switches;
        switches.showTags = (data[0] & 1) != 0;
        switches.showMaps = (data[0] & 2) != 0;
        switches.dumpLevel = (data[0] >> 2) & 3;
        setExifDumpSwitches (switches, reader);
        loadJpeg (reader, scratch.withFileExtension ("jpg"), data + 1, size - 1, ExifReader::readMetadata);
        setExifDumpSwitches ({}, reader);

        printImageReport (true, reader);
        printImageSummary (reader);
        for (int i = 0; i < reader.getSectionCount(); ++i)
        {
            const JpegSection& section = reader.getSection (i);
            if (section.data == nullptr)
                continue;
            if (section.type == jpegmarker::app1)
                printExifTagDump (section.data.get(), section.size, switches.showMaps);
            else if (section.type == jpegmarker::app13)
                printIptcBlock (section.data.get(), section.size);
            else if (section.type == JpegSection::xmpType)
                printXmpText (section);
        }
    }

    /** fuzz_jpeg_sections: the file read with its image data, then the editing roads the
        mode byte's bits pick (thumbnail saved 1, orientation reset 2, thumbnail replaced or
        removed 4 and 8, unknown sections removed 16, minimal Exif 32, only metadata kept
        64), the file written back and read again. */
    inline void readJpegSectionsInput (const uint8_t* data, size_t size, const juce::File& scratch)
    {
        if (size < 1)
            return;
        const uint8_t bits = data[0];
        ExifReader reader;
        loadJpeg (reader, scratch.withFileExtension ("jpg"), data + 1, size - 1,
                  ExifReader::readMetadata | ExifReader::readImageData);

        const auto thumbnail = scratch.withFileExtension ("thumb");
        thumbnail.deleteFile();
        if ((bits & 1) != 0)
            saveExifThumbnail (thumbnail.getFullPathName().toRawUTF8(), reader);
        if ((bits & 2) != 0)
            resetExifOrientation (reader);
        if ((bits & 4) != 0)
        {
            if (! thumbnail.existsAsFile())
                thumbnail.replaceWithData ("\xFF\xD8\xFF\xD9", 4);
            replaceExifThumbnail (thumbnail.getFullPathName().toRawUTF8(), reader);
        }
        if ((bits & 8) != 0)
            replaceExifThumbnail (nullptr, reader);
        if ((bits & 16) != 0)
            removeUnknownJpegSections (reader);
        if ((bits & 32) != 0)
            createMinimalExif (reader);

        const auto written = scratch.withFileExtension ("out.jpg");
        if (rewriteJpegWithSections (written.getFullPathName().toRawUTF8(), reader))
        {
            ExifReader again;
            again.loadJpegMetadata (written.getFullPathName().toRawUTF8(), ExifReader::readMetadata);
        }
        if ((bits & 64) != 0)
            keepOnlyMetadataSections (reader);
        thumbnail.deleteFile();
        written.deleteFile();
    }
}
