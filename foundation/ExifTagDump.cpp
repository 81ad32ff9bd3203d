// The reader's tag and map dumps of an Exif block.
#include "ExifReports.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // A tag number paired with the name the dump prints for it; getExifTagName searches these
    // pairs in order and returns the first match.
    struct TagName
    {
        int tag;
        const char* name;
    };

    // Numbers from the TIFF 6.0 and Exif standards.
    constexpr TagName tagNames[] = {
        { 0x0001, "InteropIndex" }, { 0x0002, "InteropVersion" }, { 0x0100, "ImageWidth" },
        { 0x0101, "ImageLength" }, { 0x0102, "BitsPerSample" }, { 0x0103, "Compression" },
        { 0x0106, "PhotometricInterpretation" }, { 0x010A, "FillOrder" }, { 0x010D, "DocumentName" },
        { 0x010E, "ImageDescription" }, { 0x010F, "Make" }, { 0x0110, "Model" }, { 0x0111, "StripOffsets" },
        { 0x0112, "Orientation" }, { 0x0115, "SamplesPerPixel" }, { 0x0116, "RowsPerStrip" },
        { 0x0117, "StripByteCounts" }, { 0x011A, "XResolution" }, { 0x011B, "YResolution" },
        { 0x011C, "PlanarConfiguration" }, { 0x0128, "ResolutionUnit" }, { 0x012D, "TransferFunction" },
        { 0x0131, "Software" }, { 0x0132, "DateTime" }, { 0x013B, "Artist" }, { 0x013E, "WhitePoint" },
        { 0x013F, "PrimaryChromaticities" }, { 0x0156, "TransferRange" }, { 0x0200, "JPEGProc" },
        { 0x0201, "ThumbnailOffset" }, { 0x0202, "ThumbnailLength" }, { 0x0211, "YCbCrCoefficients" },
        { 0x0212, "YCbCrSubSampling" }, { 0x0213, "YCbCrPositioning" }, { 0x0214, "ReferenceBlackWhite" },
        { 0x1001, "RelatedImageWidth" }, { 0x1002, "RelatedImageLength" }, { 0x828D, "CFARepeatPatternDim" },
        { 0x828E, "CFAPattern" }, { 0x828F, "BatteryLevel" }, { 0x8298, "Copyright" }, { 0x829A, "ExposureTime" },
        { 0x829D, "FNumber" }, { 0x83BB, "IPTC/NAA" }, { 0x8769, "ExifOffset" }, { 0x8773, "InterColorProfile" },
        { 0x8822, "ExposureProgram" }, { 0x8824, "SpectralSensitivity" }, { 0x8825, "GPS Dir offset" },
        { 0x8827, "ISOSpeedRatings" }, { 0x8828, "OECF" }, { 0x9000, "ExifVersion" },
        { 0x9003, "DateTimeOriginal" }, { 0x9004, "DateTimeDigitized" }, { 0x9101, "ComponentsConfiguration" },
        { 0x9102, "CompressedBitsPerPixel" }, { 0x9201, "ShutterSpeedValue" }, { 0x9202, "ApertureValue" },
        { 0x9203, "BrightnessValue" }, { 0x9204, "ExposureBiasValue" }, { 0x9205, "MaxApertureValue" },
        { 0x9206, "SubjectDistance" }, { 0x9207, "MeteringMode" }, { 0x9208, "LightSource" }, { 0x9209, "Flash" },
        { 0x920A, "FocalLength" }, { 0x927C, "MakerNote" }, { 0x9286, "UserComment" }, { 0x9290, "SubSecTime" },
        { 0x9292, "SubSecTimeDigitized" }, { 0x9C9B, "Windows-XP Title" }, { 0x9C9C, "Windows-XP comment" },
        { 0x9C9D, "Windows-XP author" }, { 0x9C9E, "Windows-XP keywords" }, { 0x9C9F, "Windows-XP subject" },
        { 0xA000, "FlashPixVersion" }, { 0xA001, "ColorSpace" }, { 0xA002, "ExifImageWidth" },
        { 0xA003, "ExifImageLength" }, { 0xA004, "RelatedAudioFile" }, { 0xA005, "InteroperabilityOffset" },
        { 0xA20B, "FlashEnergy" }, { 0xA20C, "SpatialFrequencyResponse" }, { 0xA20E, "FocalPlaneXResolution" },
        { 0xA20F, "FocalPlaneYResolution" }, { 0xA210, "FocalPlaneResolutionUnit" }, { 0xA214, "SubjectLocation" },
        { 0xA215, "ExposureIndex" }, { 0xA217, "SensingMethod" }, { 0xA300, "FileSource" }, { 0xA301, "SceneType" },
        { 0xA302, "CFA Pattern" }, { 0xA401, "CustomRendered" }, { 0xA402, "ExposureMode" },
        { 0xA403, "WhiteBalance" }, { 0xA404, "DigitalZoomRatio" }, { 0xA405, "FocalLengthIn35mmFilm" },
        { 0x9214, "SubjectArea" }, { 0xA406, "SceneCaptureType" }, { 0xA407, "GainControl" }, { 0xA408, "Contrast" },
        { 0xA409, "Saturation" }, { 0xA40A, "Sharpness" }, { 0xA40C, "SubjectDistanceRange" },
        { 0xA420, "ImageUniqueId" },
    };
    // Pins the table's length, so adding or removing a pair without updating the count fails to
    // compile.
    static_assert (sizeof (tagNames) / sizeof (tagNames[0]) == 105, "the dump names 105 tags");

    // Indexed directly by GPS tag number 0 to 29. Each name is padded to 16 characters so the
    // values that follow line up in a column.
    const char* const gpsTagNames[] = {
        "VersionID       ", "LatitudeRef     ", "Latitude        ", "LongitudeRef    ", "Longitude       ",
        "AltitudeRef     ", "Altitude        ", "TimeStamp       ", "Satellites      ", "Status          ",
        "MeasureMode     ", "DOP             ", "SpeedRef        ", "Speed           ", "TrackRef        ",
        "Track           ", "ImgDirectionRef ", "ImgDirection    ", "MapDatum        ", "DestLatitudeRef ",
        "DestLatitude    ", "DestLongitudeRef", "DestLongitude   ", "DestBearingRef  ", "DestBearing     ",
        "DestDistanceRef ", "DestDistance    ", "ProcessingMethod", "AreaInformation ", "DateStamp       ",
    };

    // Nesting cap for walkDirectory. Sub-directories and continued directories each add a level,
    // so a chain deeper than four is cut off without a line.
    constexpr int maxDumpNesting = 4;
    // One budget shared by every directory, GPS and Canon maker-note walk in a single dump. Each
    // walk spends one before reading, so a block whose offsets loop back on themselves stops after
    // 64 walks instead of recursing without end.
    constexpr int maxDumpDirectoryWalks = 64;

    /** One walk over a block: offsets count from its TIFF header, byte order from reader. */
    struct DumpWalk
    {
        // A private reader used only for its byte-order setting and read helpers, so the dump
        // leaves the order of the reader passed to other routines unchanged.
        ExifReader reader;
        const uint8_t* base = nullptr;
        uint32_t length = 0;
        bool showMaps = false;
        int walksLeft = maxDumpDirectoryWalks;
        // Filled from a Make tag met earlier in the walk; a maker note reached before any Make tag
        // sees it empty.
        std::string cameraMake;     // decides how the maker note is walked
        // Set from tags 0x0201 and 0x0202 wherever they appear, the last one seen winning.
        uint32_t thumbnailOffset = 0, thumbnailSize = 0;

        // Both terms are widened to 64 bits, so offset plus a large count cannot wrap. For
        // example, a length of 92 admits offset 90 with 2 bytes but not with 3.
        bool contains (uint64_t offset, uint64_t bytes) const noexcept { return offset + bytes <= length; }

        // One decoded 12-byte directory entry: tag, format, the byte size of its value, where that
        // value lies counted from the TIFF header, and a pointer to it.
        struct Entry
        {
            int tag = 0, format = 0;
            uint64_t byteCount = 0;
            uint32_t valueOffset = 0;
            const uint8_t* value = nullptr;
        };

        /** The entry at offset, or false when its format, count or value pointer is bad. */
        bool readEntry (uint32_t offset, Entry& e) const
        {
            // The caller has already checked that the 12 entry bytes lie in the block, so these
            // reads stay in bounds.
            const uint8_t* p = base + offset;
            e.tag = reader.read16u (p);
            e.format = reader.read16u (p + 2);
            const uint32_t components = reader.read32u (p + 4);
            // Rejecting formats outside 1 to 12 keeps bytesPerFormat within its table, and the
            // 65536-component cap keeps byteCount small enough for the int casts made when
            // printing.
            if (e.format < 1 || e.format > 12 || components > 65536)
                return false;
            e.byteCount = (uint64_t) components * (uint64_t) ExifReader::bytesPerFormat (e.format);
            // A value of four bytes or fewer sits in the entry's own last four bytes at offset 8.
            // A larger one is reached through the offset stored there, and that value must lie
            // wholly in the block: two 2-byte components stay inline, three are fetched by offset.
            e.valueOffset = offset + 8;
            if (e.byteCount > 4)
            {
                e.valueOffset = reader.read32u (p + 8);
                if (! contains (e.valueOffset, e.byteCount))
                    return false;
            }
            e.value = base + e.valueOffset;
            return true;
        }

        void printValue (const Entry& e) const
        {
            // A one-byte value of format 1 skips this branch and goes to printExifValues.
            if (e.format == 1 && e.byteCount >= 2)
            {
                // Byte strings of two or more bytes are UTF-16 text (the Windows XP tags).
                std::vector<juce::CharPointer_UTF16::CharType> units;
                // Bytes are paired low byte first whatever the block's order, and an odd last byte
                // is dropped. The appended zero unit terminates the text for juce::String.
                for (uint64_t i = 0; i + 1 < e.byteCount; i += 2)
                    units.push_back ((juce::CharPointer_UTF16::CharType) (e.value[i] | (e.value[i + 1] << 8)));
                units.push_back (0);
                std::printf ("%s\n", juce::String (juce::CharPointer_UTF16 (units.data())).toRawUTF8());
            }
            else if (e.format == 2 || e.format == 7)
            {
                std::putchar ('"');
                // Bytes 32 and up, non-ASCII ones included, print as they are. Each run of control
                // bytes prints a single '?', and a control byte in the last position prints
                // nothing, so a trailing terminator vanishes: "AB\0\0C\0" prints as "AB?C".
                bool inControlRun = false;
                for (uint64_t a = 0; a < e.byteCount; ++a)
                {
                    const uint8_t c = e.value[a];
                    if (c >= 32)
                    {
                        std::putchar (c);
                        inControlRun = false;
                    }
                    else if (! inControlRun && a != e.byteCount - 1)
                    {
                        std::putchar ('?');
                        inControlRun = true;
                    }
                }
                std::printf ("\"\n");
            }
            else
            {
                // All other formats go to the shared printer, which shows at most 16 values;
                // byteCount fits in an int because readEntry capped the component count.
                printExifValues (e.value, e.format, (int) e.byteCount, reader);
                std::printf ("\n");
            }
        }

        // The end offset is inclusive: 12 bytes from 100 print as "00100-00111". Nothing prints
        // when maps are off or the region is empty.
        void mapLine (const char* what, uint64_t from, uint64_t bytes, int tag = -1) const
        {
            if (! showMaps || bytes == 0)
                return;
            std::printf ("Map: %05d-%05d: %s", (int) from, (int) (from + bytes - 1), what);
            if (tag >= 0)
                std::printf (" %04x", tag);
            std::printf ("\n");
        }

        void walkDirectory (uint32_t offset, int level)
        {
            // A refused nesting level returns before the budget is touched, but a count outside
            // the block still spends one walk.
            if (level > maxDumpNesting || walksLeft-- <= 0 || ! contains (offset, 2))
                return;
            // Four spaces per level indent the tag lines of sub-directories.
            const std::string indent ((size_t) level * 4, ' ');
            const int count = reader.read16u (base + offset);
            std::printf ("(dir has %d entries)\n", count);
            // The map spans the count and every entry, even entries lying past the block that the
            // loop below skips.
            mapLine ("Directory", offset, 2 + 12u * (uint64_t) count);

            for (int i = 0; i < count; ++i)
            {
                const uint32_t entryOffset = offset + 2 + 12u * (uint32_t) i;
                Entry e;
                // An entry that runs past the block or fails readEntry is skipped without a line,
                // and the rest are still tried.
                if (! contains (entryOffset, 12) || ! readEntry (entryOffset, e))
                    continue;
                if (e.byteCount > 4)
                    mapLine ("  Data for tag", e.valueOffset, e.byteCount, e.tag);

                if (const char* name = getExifTagName (e.tag))
                    std::printf ("%s    %s = ", indent.c_str(), name);
                else
                    std::printf ("%s    Unknown Tag %04x Value = ", indent.c_str(), e.tag);
                printValue (e);
                // Thumbnail offset and length are kept only when stored as 2- or 4-byte integers,
                // read in the block's byte order.
                if ((e.tag == 0x0201 || e.tag == 0x0202) && (e.format == 3 || e.format == 4))
                    (e.tag == 0x0201 ? thumbnailOffset : thumbnailSize) = e.format == 3 ? (uint32_t) reader.read16u (e.value)
                                                                                         : reader.read32u (e.value);
                // The make is copied up to its first zero byte and at most 31 bytes, so an
                // unterminated value is not read past its own bytes.
                if (e.tag == 0x010F && e.format == 2)
                    cameraMake.assign ((const char*) e.value, strnlen ((const char*) e.value, (size_t) std::min<uint64_t> (e.byteCount, 31)));

                // For the sub-directory tags, the first four value bytes hold an offset counted
                // from the TIFF header. It is read for every entry of four or more bytes, but only
                // the cases below use it.
                const uint32_t link = e.byteCount >= 4 ? reader.read32u (e.value) : 0;
                switch (e.tag)
                {
                    // The sub-walk prints its entry count on the same line as this label.
                    case 0x8769: std::printf ("%s    Exif Dir:", indent.c_str()); walkDirectory (link, level + 1); break;
                    case 0xA005: std::printf ("%s    Interop Dir:", indent.c_str()); walkDirectory (link, level + 1); break;
                    case 0x8825: std::printf ("%s    GPS info dir:", indent.c_str()); walkGps (link); break;
                    // The maker note gets the whole entry rather than the link, because its
                    // directory starts at the value itself.
                    case 0x927C: std::printf ("%s    Maker note: ", indent.c_str()); walkMakerNote (e); break;
                    default: break;
                }
            }

            // After the entries comes a 4-byte offset to the next directory, and zero ends the
            // chain. A following directory is walked one level deeper, so a chain also counts
            // against the nesting cap.
            const uint64_t end = offset + 2 + 12u * (uint64_t) count;
            if (contains (end, 4))
            {
                const uint32_t next = reader.read32u (base + end);
                if (next != 0 && contains (next, 2))
                {
                    std::printf ("%s    Continued directory ", indent.c_str());
                    walkDirectory (next, level + 1);
                }
            }
        }

        void walkGps (uint32_t offset)
        {
            // The GPS walk takes no level and prints with a fixed indent, but it still spends the
            // shared budget.
            if (walksLeft-- <= 0 || ! contains (offset, 2))
                return;
            const int count = reader.read16u (base + offset);
            std::printf ("(dir has %d entries)\n", count);
            for (int i = 0; i < count; ++i)
            {
                const uint32_t entryOffset = offset + 2 + 12u * (uint32_t) i;
                Entry e;
                // Unlike the main walk, the first entry past the block ends the GPS walk, since
                // every later entry lies further out.
                if (! contains (entryOffset, 12))
                    return;
                if (! readEntry (entryOffset, e))
                    continue;
                // Tags 0 to 29 index gpsTagNames, which holds exactly 30 names.
                if (e.tag >= 0 && e.tag <= 29)
                    std::printf ("        GPS%s =", gpsTagNames[e.tag]);
                else
                    std::printf ("        Illegal GPS tag %04x=", e.tag);
                printValue (e);
            }
        }

        void walkMakerNote (const Entry& note)
        {
            // Only a make containing "Canon" gets a directory walk. Any other maker note, or one
            // met before a Make tag, shows just its leading bytes.
            if (cameraMake.find ("Canon") == std::string::npos)
            {
                dumpMakerNoteBytes (note.value, (int) std::min<uint64_t> (note.byteCount, 0x7FFFFFFF));
                return;
            }
            if (walksLeft-- <= 0 || ! contains (note.valueOffset, 2))
                return;
            // The Canon directory is read in Intel order whatever the block's order. The previous
            // order is put back after the loop, so the rest of the walk reads as before.
            const bool savedOrder = reader.isMotorolaOrder();
            reader.setMotorolaOrder (false);
            // This map line spans the whole note value, not only its directory.
            mapLine ("Directory (makernote)", note.valueOffset, note.byteCount);
            // Entry offsets here still count from the TIFF header, starting at the note's own
            // valueOffset.
            const int count = reader.read16u (base + note.valueOffset);
            std::printf ("\n");
            for (int i = 0; i < count; ++i)
            {
                const uint32_t entryOffset = note.valueOffset + 2 + 12u * (uint32_t) i;
                Entry e;
                if (! contains (entryOffset, 12))
                    break;
                if (! readEntry (entryOffset, e))
                    continue;
                if (e.byteCount > 4)
                    mapLine ("  Data for makernote tag", e.valueOffset, e.byteCount, e.tag);
                std::printf ("            Canon maker tag %04x Value = ", e.tag);
                printValue (e);
            }
            reader.setMotorolaOrder (savedOrder);
        }
    };
}

// Tags absent from the table give null, and the dump then prints their number instead.
const char* getExifTagName (int tag) noexcept
{
    for (const auto& t : tagNames)
        if (t.tag == tag)
            return t.name;
    return nullptr;
}

void printExifTagDump (const uint8_t* data, int length, bool showMaps)
{
    // data starts at the section's two length bytes, so "Exif" and two zero bytes sit at 2 and the
    // TIFF header at 8. Sixteen bytes cover that header's byte-order mark, magic and
    // first-directory offset.
    if (data == nullptr || length < 16 || std::memcmp (data + 2, "Exif\0\0", 6) != 0)
        return;

    DumpWalk walk;
    // Only the "II" and "MM" marks are accepted; any other header prints nothing at all.
    if (std::memcmp (data + 8, "II", 2) == 0)
        walk.reader.setMotorolaOrder (false);
    else if (std::memcmp (data + 8, "MM", 2) == 0)
        walk.reader.setMotorolaOrder (true);
    else
        return;

    std::printf ("Exif header %d bytes long\n", length);
    std::printf (walk.reader.isMotorolaOrder() ? "Exif section in Motorola order\n" : "Exif section in Intel order\n");

    // From here on, offsets count from the TIFF header, so the walked length is the section length
    // less those 8 bytes.
    walk.base = data + 8;
    walk.length = (uint32_t) length - 8;
    walk.showMaps = showMaps;
    // The first directory's offset is the 4 bytes at data+12, read in the order just chosen.
    walk.walkDirectory (walk.reader.read32u (data + 12), 0);
    // The size prints only when both thumbnail tags were found and their range lies inside the
    // block.
    if (walk.thumbnailSize > 0 && walk.contains (walk.thumbnailOffset, walk.thumbnailSize))
        std::printf ("Thumbnail size: %d bytes\n", (int) walk.thumbnailSize);

    if (showMaps)
    {
        if (walk.thumbnailSize > 0 && walk.contains (walk.thumbnailOffset, walk.thumbnailSize))
            walk.mapLine ("Thumbnail", walk.thumbnailOffset, walk.thumbnailSize);
        // The hex rows cover the TIFF part ten bytes at a time: a 92-byte walk prints rows 0, 10,
        // … 90, the last one holding two bytes.
        std::printf ("Map: %05d- End of exif\n", (int) walk.length);
        for (uint32_t row = 0; row < walk.length; row += 10)
        {
            std::printf ("Map: %05d ", (int) row);
            for (uint32_t a = row; a < row + 10 && a < walk.length; ++a)
                std::printf (" %02x", walk.base[a]);
            std::printf ("\n");
        }
    }
}

//==============================================================================
namespace
{
    // The switches are shared by the listener and getExifDumpSwitches. The listener reads them on
    // each section, so a change applies from the next section read.
    ExifDumpSwitches dumpSwitches;

    void printQuantisationTables (const uint8_t* data, int length, int level)
    {
        // data starts at the segment's length bytes, so the first table header is at 2.
        int a = 2;
        while (a < length)
        {
            // Each table opens with one byte: its id in the low nibble and its precision in the
            // high nibble. Precision 0 means 8-bit entries; any other value means 16-bit
            // big-endian entries.
            const int table = data[a] & 0x0F, precision = data[a] >> 4;
            ++a;
            const int entryBytes = precision == 0 ? 1 : 2;
            // A table whose 64 entries would run past the segment ends the printing. A length of
            // 67 holds exactly one 8-bit table: 2 + 1 + 64.
            if (a + 64 * entryBytes > length)
                return;
            std::printf ("DQT:  table %d precision %d\n", table, precision);
            for (int k = 0; k < 64; ++k, a += entryBytes)
            {
                // Below level 3 the loop still moves a past the entries, so the next table's
                // header is found without printing contents.
                if (level < 3)
                    continue;
                if (k % 8 == 0)
                    std::printf ("    ");
                std::printf ("%5u ", entryBytes == 1 ? (unsigned) data[a] : (unsigned) ExifReader::readBigEndian16 (data + a));
                if (k % 8 == 7)
                    std::printf ("\n");
            }
        }
    }

    void printHuffmanTables (const uint8_t* data, int length, int level)
    {
        std::printf ("DHT (length %d bytes)\n", length);
        int a = 2;
        // Each table needs its id byte and 16 code-length counts (17 bytes) before its symbols;
        // the next table starts after as many symbols as the counts add up to, so counts summing
        // to 12 place it at a + 29.
        while (a + 17 <= length)
        {
            std::printf ("  table %d\n", data[a]);
            const uint8_t* counts = data + a + 1;
            int symbol = a + 17;
            for (int bits = 1; bits <= 16; ++bits)
            {
                const int codes = counts[bits - 1];
                // A count that would push the symbols past the segment ends the printing of all
                // tables.
                if (symbol + codes > length)
                    return;
                if (level >= 3)
                {
                    std::printf ("  bits %2d (codes=%3u) ", bits, (unsigned) codes);
                    for (int c = 0; c < codes; ++c)
                        std::printf ("  $%02x ", data[symbol + c]);
                    std::printf ("\n");
                }
                symbol += codes;
            }
            a = symbol;
        }
    }

    /** Prints what the switches ask for about each section the reader meets. */
    struct DumpListener : ExifReader::SectionListener
    {
        // The reader asks for the level through this, so a level set by setExifDumpSwitches
        // applies from the next section.
        int getDumpLevel() const override { return dumpSwitches.dumpLevel; }

        void sectionRead (int marker, const uint8_t* data, int length) override
        {
            const ExifDumpSwitches& s = dumpSwitches;
            // Table dumps depend only on the level, so they print even with the tag and map dumps
            // off.
            if (s.dumpLevel >= 2 && marker == 0xDB)
                printQuantisationTables (data, length, s.dumpLevel);
            if (s.dumpLevel >= 2 && marker == 0xC4)
                printHuffmanTables (data, length, s.dumpLevel);
            if (! s.showTags && ! s.showMaps)
                return;

            if (s.showTags)
                std::printf ("Jpeg section marker 0x%02x size %d\n", marker, length);

            // Tests the text right after the two length bytes, first checking that the section is
            // long enough to hold it.
            const auto payloadIs = [&] (const char* text, size_t n) { return (size_t) length >= 2 + n && std::memcmp (data + 2, text, n) == 0; };
            switch (marker)
            {
                case 0xE0:
                    // After the length bytes, the "JFIF" identifier and the version come the units
                    // byte at 9, the two 16-bit densities at 10 and 12, and the thumbnail width
                    // and height at 14 and 15. Reading them all needs 16 bytes.
                    if (s.showTags && length >= 16)
                    {
                        // Units above 2 print "(unknown)" instead of indexing past the array.
                        static const char* const units[] = { "(aspect ratio)", "(dots per inch)", "(dots per cm)" };
                        std::printf ("JFIF SOI marker: Units: %d %s  X-density=%d Y-density=%d\n", data[9],
                                     data[9] <= 2 ? units[data[9]] : "(unknown)",
                                     ExifReader::readBigEndian16 (data + 10), ExifReader::readBigEndian16 (data + 12));
                        if (data[14] != 0 || data[15] != 0)
                            std::fputs ("Ignoring jfif header thumbnail\n", stderr);
                    }
                    break;

                case 0xE1:
                    if (payloadIs ("Exif", 4))
                    {
                        // The Exif tag dump runs with either switch on; its map part follows
                        // showMaps.
                        printExifTagDump (data, length, s.showMaps);
                    }
                    else if (payloadIs ("http:", 5) && s.showTags)
                    {
                        std::printf ("Image cotains XMP section, %d bytes long\n", length);
                        // printXmpText takes a JpegSection, so the bytes are copied into one that
                        // owns its own buffer.
                        JpegSection xmp;
                        xmp.size = length;
                        xmp.data.reset (new uint8_t[(size_t) length]);
                        std::memcpy (xmp.data.get(), data, (size_t) length);
                        printXmpText (xmp);
                    }
                    break;

                case 0xED:
                    if (s.showTags)
                    {
                        std::printf ("Image cotains IPTC section, %d bytes long\n", length);
                        printIptcBlock (data, length);
                    }
                    break;

                case 0xFE:
                    if (s.showTags)
                        std::printf ("COM marker comment: %.*s\n", length - 2, (const char*) data + 2);
                    break;

                default:
                    // Frame headers use markers 0xC0 to 0xCF except 0xC4, 0xC8 and 0xCC, which the
                    // JPEG standard gives to other segments. The header holds the precision at 2,
                    // the height at 3, the width at 5 and the component count at 7.
                    if (s.showTags && length >= 8 && marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
                        std::printf ("JPEG image is %uw * %uh, %d color components, %d bits per sample\n",
                                     (unsigned) ExifReader::readBigEndian16 (data + 5), (unsigned) ExifReader::readBigEndian16 (data + 3),
                                     data[7], data[2]);
                    break;
            }
        }
    };

    // One listener object serves every reader passed to setExifDumpSwitches.
    DumpListener dumpListener;
}

void setExifDumpSwitches (const ExifDumpSwitches& switches, ExifReader& reader)
{
    dumpSwitches = switches;
    // Any switch on installs the listener; all off passes null, so the reader does no dump work.
    const bool any = switches.showTags || switches.showMaps || switches.dumpLevel > 0;
    reader.setSectionListener (any ? &dumpListener : nullptr);
}

const ExifDumpSwitches& getExifDumpSwitches() noexcept
{
    return dumpSwitches;
}
