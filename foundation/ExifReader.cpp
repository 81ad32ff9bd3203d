/*
 * Reads a JPEG file marker by marker, keeps the sections later code needs, and fills an
 * ExifImageInfo from the JFIF, frame-header, comment, quantisation-table and Exif data it finds.
 * loadJpegMetadata resets the per-file state and calls readSections, which stops at the
 * start-of-scan section and may read the rest of the file as one image-data section. Each Exif
 * APP1 goes to parseExifBlock, which walks the image directories recursively, plus GPS and Canon
 * maker-note directories, all charging one shared walk budget in an ExifBlock. The multi-byte
 * readers and writers follow motorolaOrder, which is set from the block's TIFF header. Positions
 * of orientation, date and thumbnail-size values are recorded as offsets for later use.
 */
#include "ExifReader.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace
{
    // JPEG marker codes: the byte that follows 0xFF at the start of each section.
    enum : int
    {
        markerSOI = 0xD8, markerEOI = 0xD9, markerSOS = 0xDA, markerDQT = 0xDB, markerDHT = 0xC4,
        markerAPP0 = 0xE0, markerAPP1 = 0xE1, markerAPP13 = 0xED, markerCOM = 0xFE
    };

    // Deepest level walkDirectory will enter; the first directory is level 0, and both
    // sub-directory links and end-of-directory links add one level.
    constexpr int maxNestingLevel = 4;
    // Capacity of info.dateTimeOffsets as used here: further date entries are reported and not
    // recorded.
    constexpr int maxDateTimeTags = 10;
    // Highest component count accepted for directory and maker-note entries; with the largest
    // format at 8 bytes, this keeps a value under 512 KiB before its pointer is checked.
    constexpr int maxComponents = 65536;

    /** Directory walks (sub-directories, links, GPS and maker notes) one Exif block may make.
        Real files need about six; without a limit a block whose entries all link back to
        their own directory would branch thousands of times on every level. */
    constexpr int maxDirectoryWalks = 64;

    // Reports a problem in the file to stderr and lets parsing go on; the caller decides whether
    // to skip the entry or stop.
    [[gnu::format (printf, 1, 2)]] void nonFatal (const char* format, ...)
    {
        std::fputs ("\nNonfatal Error : ", stderr);
        va_list args;
        va_start (args, format);
        std::vfprintf (stderr, format, args);
        va_end (args);
        std::fputc ('\n', stderr);
    }

    /** Conversion that saturates instead of overflowing: Exif numbers come from the file. */
    int toInt (double value) noexcept
    {
        // NaN has no integer value and becomes 0; the two range checks keep the cast below
        // defined, e.g. 3e9 becomes INT_MAX.
        if (std::isnan (value))
            return 0;
        if (value >= (double) std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (value <= (double) std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return (int) value;
    }

    uint32_t toUnsigned (double value) noexcept
    {
        // Written as a negated comparison so NaN, zero and negatives all give 0; values at or
        // above 2^32 - 1 clamp to 0xFFFFFFFF.
        if (! (value > 0))
            return 0;
        return value >= 4294967295.0 ? 0xFFFFFFFFu : (uint32_t) value;
    }

    /** Copies at most maxChars bytes of a text value, bounded by its byte count, and
        terminates it. */
    void copyText (char* destination, size_t maxChars, const uint8_t* source, uint64_t byteCount) noexcept
    {
        // The destination must hold maxChars + 1 bytes, since the terminator can land at index
        // count; copying also stops at the first zero byte of the source.
        const size_t count = (size_t) std::min<uint64_t> (maxChars, byteCount);
        size_t n = 0;
        while (n < count && source[n] != 0)
        {
            destination[n] = (char) source[n];
            ++n;
        }
        destination[n] = 0;
    }

    // ITU-T T.81 Annex K, tables K.1 and K.2, in natural (row-major) order.
    constexpr uint8_t standardLuminance[64] = {
        16, 11, 10, 16, 24, 40, 51, 61,     12, 12, 14, 19, 26, 58, 60, 55,
        14, 13, 16, 24, 40, 57, 69, 56,     14, 17, 22, 29, 51, 87, 80, 62,
        18, 22, 37, 56, 68, 109, 103, 77,   24, 35, 55, 64, 81, 104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99 };

    // readQuantisationTables compares a table numbered 1 with this one and a table numbered 0 with
    // standardLuminance.
    constexpr uint8_t standardChrominance[64] = {
        17, 18, 24, 47, 99, 99, 99, 99,  18, 21, 26, 66, 99, 99, 99, 99,
        24, 26, 56, 99, 99, 99, 99, 99,  47, 66, 99, 99, 99, 99, 99, 99,
        99, 99, 99, 99, 99, 99, 99, 99,  99, 99, 99, 99, 99, 99, 99, 99,
        99, 99, 99, 99, 99, 99, 99, 99,  99, 99, 99, 99, 99, 99, 99, 99 };

    // Natural index of the k-th coefficient in zigzag order: the order of a DQT segment.
    constexpr uint8_t zigzagToNatural[64] = {
        0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
        12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
        35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
        58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63 };

    // The rules' texts are fixed formats of this file.
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wformat-nonliteral"
    template <typename... Args>
    void nonFatalRule (const char* format, Args... args) { nonFatal (format, args...); }
    #pragma GCC diagnostic pop

    // Start-of-frame markers carry the image size; the range 0xC0 to 0xCF also holds markerDHT and
    // two other codes, which are excluded.
    bool isFrameHeader (int marker) noexcept
    {
        return (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    }

    /** Whether the payload after the two length bytes begins with the n bytes of text. */
    bool payloadStartsWith (const uint8_t* data, int length, const char* text, size_t n) noexcept
    {
        // length counts its own two bytes, so n bytes of text fit only when length is at least 2 +
        // n; this check runs first, so memcmp never reads past the section.
        return (size_t) length >= 2 + n && std::memcmp (data + 2, text, n) == 0;
    }
}

/** The checks and messages that differ between the three kinds of directory. */
struct exifdetail::EntryRules
{
    // Smallest format code accepted; GPS entries refuse format 0, which has 0 bytes per component.
    int lowestFormat;
    const char* badFormat;          // format, tag
    const char* tooManyComponents;  // components, tag; null: no limit
    // Printf format used when a value's offset plus byte count runs past the block.
    const char* badValuePointer;    // tag
};

namespace
{
    // Rules for the first directory and every directory reached by a link from it.
    constexpr exifdetail::EntryRules directoryRules {
        0, "Illegal number format %d for tag %04x in Exif", "Too many components %d for tag %04x in Exif",
        "Illegal value pointer for tag %04x in Exif" };
    // GPS entries refuse format 0 and have no component limit; the 64-bit byte count in readEntry
    // cannot wrap.
    constexpr exifdetail::EntryRules gpsRules {
        1, "Illegal number format %d for Exif gps tag %04x", nullptr, "Illegal value pointer for Exif gps tag %04x" };
    // Canon maker-note entries share the directory limits but word their messages for maker tags.
    constexpr exifdetail::EntryRules makerNoteRules {
        0, "Illegal Exif number format %d for maker tag %04x", "Too many components (%d) for Exif maker tag %04x",
        "Illegal value pointer for Exif maker tag %04x" };
}

//==============================================================================
/** The Exif block being walked: offsets count from its TIFF header (section byte 8). */
struct ExifReader::ExifBlock
{
    // Start of the APP1 section, including its two length bytes; orientation offsets are measured
    // from here.
    uint8_t* section = nullptr;
    // TIFF header at section + 8; offsets stored in the Exif data, and the date and thumbnail
    // offsets recorded here, count from this point.
    uint8_t* base = nullptr;
    // Bytes from base to the section's end, i.e. the section length minus 8.
    uint32_t length = 0;
    // Budget shared by walkDirectory, walkGpsDirectory and walkCanonMakerNote for one block; each
    // call spends one before reading.
    int walksLeft = maxDirectoryWalks;

    uint8_t* end() const noexcept                      { return base + length; }
    // True when bytes bytes from p lie inside the block; the sum is formed in 64 bits.
    bool contains (const uint8_t* p, uint64_t bytes) const noexcept
    {
        return p >= base && (uint64_t) (p - base) + bytes <= length;
    }
    // Offset of p from the TIFF header, the form in which date and thumbnail-size positions are
    // stored.
    int offsetOf (const uint8_t* p) const noexcept     { return (int) (p - base); }
};

ExifReader::ExifReader() = default;
ExifReader::~ExifReader() = default;

// Returns one function-local reader shared by all callers, so every caller sees the same sections,
// info and byte order.
ExifReader& getExifReader()
{
    static ExifReader reader;
    return reader;
}

//==============================================================================
int ExifReader::read16u (const uint8_t* p) const noexcept
{
    // Motorola order is big-endian, with the first byte high; Intel order is little-endian. E.g.
    // bytes 0x01 0x2A read as 0x012A or 0x2A01.
    return motorolaOrder ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
}

uint32_t ExifReader::read32u (const uint8_t* p) const noexcept
{
    if (motorolaOrder)
        return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3];
    return ((uint32_t) p[3] << 24) | ((uint32_t) p[2] << 16) | ((uint32_t) p[1] << 8) | p[0];
}

// The same bytes as read32u, reinterpreted as two's complement for the signed formats.
int32_t ExifReader::read32s (const uint8_t* p) const noexcept
{
    return (int32_t) read32u (p);
}

// Stores the low 16 bits of value in the block's byte order, the inverse of read16u.
void ExifReader::write16u (uint8_t* p, int value) const noexcept
{
    if (motorolaOrder) { p[0] = (uint8_t) (value >> 8); p[1] = (uint8_t) value; }
    else               { p[0] = (uint8_t) value; p[1] = (uint8_t) (value >> 8); }
}

void ExifReader::write32u (uint8_t* p, uint32_t value) const noexcept
{
    // Byte i of value, counted from the least significant, goes to p[i] in Intel order or to p[3 -
    // i] in Motorola order.
    for (int i = 0; i < 4; ++i)
        p[motorolaOrder ? 3 - i : i] = (uint8_t) (value >> (8 * i));
}

// JPEG length fields and the JFIF and frame fields are always big-endian, whatever the Exif byte
// order.
int ExifReader::readBigEndian16 (const uint8_t* p) noexcept
{
    return (p[0] << 8) | p[1];
}

int ExifReader::bytesPerFormat (int format) noexcept
{
    // Bytes per component for format codes 1 to 12; code 0 and any code out of range give 0, so an
    // entry of that format has a byte count of 0.
    static constexpr int sizes[13] = { 0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8 };
    return format >= 0 && format <= 12 ? sizes[format] : 0;
}

double ExifReader::exifValueAsDouble (const uint8_t* p, int format) const
{
    // Converts the one component at p; the caller must make sure bytesPerFormat (format) bytes are
    // readable there.
    switch (format)
    {
        case 1:  return p[0];
        case 6:  return (int8_t) p[0];
        case 3:  return read16u (p);
        case 8:  return (int16_t) read16u (p);
        case 4:  return read32u (p);
        case 9:  return read32s (p);
        case 5:
        {
            const uint32_t num = read32u (p), den = read32u (p + 4);
            // A zero denominator yields 0 rather than infinity or NaN.
            return den == 0 ? 0.0 : (double) num / (double) den;
        }
        case 10:
        {
            const int32_t num = read32s (p), den = read32s (p + 4);
            return den == 0 ? 0.0 : (double) num / (double) den;
        }
        case 11:
        {
            // Formats 11 and 12 are IEEE floats whose bits are assembled in the block's byte order
            // and then copied bitwise.
            const uint32_t bits = read32u (p);
            float f;
            std::memcpy (&f, &bits, 4);
            return f;
        }
        case 12:
        {
            // The 8-byte double is read as two 32-bit halves; in Motorola order the first half is
            // the high word, in Intel order the second.
            const uint64_t low = read32u (motorolaOrder ? p + 4 : p);
            const uint64_t high = read32u (motorolaOrder ? p : p + 4);
            const uint64_t bits = (high << 32) | low;
            double d;
            std::memcpy (&d, &bits, 8);
            return d;
        }
        default:
            // Format 0, which directory and maker-note rules accept, arrives here and reads as 0.
            nonFatal ("Illegal format code %d in Exif header", format);
            return 0.0;
    }
}

//==============================================================================
void ExifReader::clearSectionList()
{
    // Drops all kept sections and reserves room again; the capacity starts at 5, grows in
    // readSections and is kept from one load to the next.
    sections.clear();
    if (sectionCapacity == 0)
        sectionCapacity = 5;
    sections.reserve (sectionCapacity);
    // haveAll records whether the data after the scan header was read as well; readSections sets
    // it.
    haveAll = false;
}

// Resets the per-block values that parseExifBlock uses after the walk; called once per file and
// again for each Exif block.
void ExifReader::resetBlockBookkeeping() noexcept
{
    exifImageWidth = 0;
    orientationCount = 0;
    orientationOffsets[0] = orientationOffsets[1] = 0;
    orientationFormats[0] = orientationFormats[1] = 0;
    focalPlaneXRes = 0;
    focalPlaneUnits = 0;
    thumbnailDirectoryOffset = 0;
}

int ExifReader::loadJpegMetadata (const char* path, int mode)
{
    // Results of any earlier file are dropped first because the reader is shared.
    info = ExifImageInfo();
    resetBlockBookkeeping();
    commentSectionSeen = false;
    memoryRanOut = false;

    std::FILE* file = std::fopen (path, "rb");
    if (file == nullptr)
    {
        std::fprintf (stderr, "can't open '%s'\n", path);
        return 0;
    }

    // Returns 1 on success and 0 on failure; with mode readAnyFile a file that does not read as
    // JPEG still returns 1 and keeps whatever sections and info were gathered.
    int result = 1;
    if (! readSections (file, mode))
    {
        if (mode == readAnyFile)
            result = 1;
        else
        {
            std::fprintf (stderr, "Not JPEG: %s\n", path);
            result = 0;
        }
    }
    std::fclose (file);

    // On failure the partly read sections and info are discarded, so callers see an empty result.
    if (result == 0)
    {
        clearSectionList();
        info = ExifImageInfo();
    }
    return result;
}

//==============================================================================
bool ExifReader::readSections (std::FILE* file, int mode)
{
    // A JPEG must begin with 0xFF followed by the start-of-image marker; anything else is rejected
    // at once.
    if (std::fgetc (file) != 0xFF || std::fgetc (file) != markerSOI)
        return false;

    // Defaults used when no JFIF segment overrides them: density unit 1 at 300 by 300.
    info.jfifDensityUnit = 1;
    info.jfifXDensity = info.jfifYDensity = 300;
    info.orientation = 0;

    for (;;)
    {
        // Grows the reserved capacity by half each time it fills, e.g. 5, 7, 10, 15.
        if (sections.size() >= sectionCapacity)
        {
            sectionCapacity += sectionCapacity / 2;
            sections.reserve (sectionCapacity);
        }

        // Skips fill bytes: reading goes on until a byte other than 0xFF follows an 0xFF, and that
        // byte is the marker. A normal marker takes 2 bytes, so more than 10 reports the padding
        // count as bytesRead - 1.
        int marker = 0, previous = 0, bytesRead = 0;
        for (;;)
        {
            marker = std::fgetc (file);
            if (marker == EOF)
                return false;   // "Unexpected end of file"
            ++bytesRead;
            if (marker != 0xFF && previous == 0xFF)
                break;
            previous = marker;
        }
        if (bytesRead > 10)
            nonFatal ("Extraneous %d padding bytes before section %02X", bytesRead - 1, marker);

        const int lengthHigh = std::fgetc (file);
        const int lengthLow = std::fgetc (file);
        if (lengthHigh == EOF || lengthLow == EOF)
            return false;       // "Unexpected end of file"

        // The length field counts its own two bytes, so 2 means an empty payload and anything less
        // is malformed.
        const int length = (lengthHigh << 8) | lengthLow;
        if (length < 2)
            return false;       // "invalid marker"

        JpegSection section;
        // The buffer holds the whole segment with its length bytes, so every payload offset in the
        // handlers starts at 2; a failed allocation sets memoryRanOut.
        section.data.reset (new (std::nothrow) uint8_t[(size_t) length]);
        if (section.data == nullptr)
        {
            memoryRanOut = true;
            return false;       // "Could not allocate memory"
        }
        section.type = marker;
        section.size = length;
        uint8_t* data = section.data.get();
        data[0] = (uint8_t) lengthHigh;
        data[1] = (uint8_t) lengthLow;
        if (std::fread (data + 2, 1, (size_t) length - 2, file) != (size_t) length - 2)
            return false;       // "Premature end of file?"
        // The listener sees every segment as it is read, before it is kept or dropped.
        if (listener != nullptr)
            listener->sectionRead (marker, data, length);

        // A section is kept unless a case below says otherwise; a dropped section is freed when
        // section goes out of scope.
        bool keep = true;
        switch (marker)
        {
            case markerSOS:
            {
                // The scan header is always kept and ends the section loop, whether or not the
                // data after it is read.
                sections.push_back (std::move (section));
                if ((mode & readImageData) != 0)
                {
                    // The size of the rest of the file is found by seeking to its end and back,
                    // and it must fit in an int because JpegSection::size is an int.
                    const long start = std::ftell (file);
                    if (start < 0 || std::fseek (file, 0, SEEK_END) != 0)
                        return false;
                    const long end = std::ftell (file);
                    if (end < start || end - start > std::numeric_limits<int>::max()
                         || std::fseek (file, start, SEEK_SET) != 0)
                        return false;   // "could not allocate data for entire image"
                    const size_t size = (size_t) (end - start);

                    JpegSection imageData;
                    // At least one byte is allocated, so a file that ends right after the scan
                    // header still gets a buffer.
                    imageData.data.reset (new (std::nothrow) uint8_t[size > 0 ? size : 1]);
                    if (imageData.data == nullptr)
                        return false;   // "could not allocate data for entire image"
                    if (std::fread (imageData.data.get(), 1, size, file) != size)
                        return false;   // "could not read the rest of the image"
                    imageData.type = JpegSection::imageDataType;
                    imageData.size = (int) size;
                    sections.push_back (std::move (imageData));
                    haveAll = true;
                }
                return true;
            }

            // An end-of-image marker before any scan means the file has no image, and the read
            // fails.
            case markerEOI:
                std::fputs ("No image in jpeg!\n", stderr);
                return false;

            // Huffman tables are kept without parsing.
            case markerDHT:
                break;

            case markerDQT:
                // Tables are parsed only for the quality estimate, and the section is kept.
                readQuantisationTables (data, length);
                break;

            case markerAPP0:
                if (! payloadStartsWith (data, length, "JFIF", 5))
                    std::fputs ("Header missing JFIF marker\n", stderr);
                // The unit is at data[9], and the X and Y densities follow at data[10] and
                // data[12] as big-endian values.
                if (length >= 16)
                {
                    info.jfifPresent = 1;
                    info.jfifDensityUnit = data[9];
                    info.jfifXDensity = (uint16_t) readBigEndian16 (data + 10);
                    info.jfifYDensity = (uint16_t) readBigEndian16 (data + 12);
                }
                else
                {
                    std::fputs ("Jfif header too short\n", stderr);
                }
                // JFIF segments are never kept, valid or not.
                keep = false;
                break;

            case markerAPP1:
                // APP1 is kept only as Exif or as XMP (a payload beginning "http:"), and only when
                // metadata is read; XMP is retyped so it can be told apart from Exif.
                keep = false;
                if ((mode & readMetadata) != 0)
                {
                    if (payloadStartsWith (data, length, "Exif", 4))
                    {
                        parseExifBlock (data, length);
                        keep = true;
                    }
                    else if (payloadStartsWith (data, length, "http:", 5))
                    {
                        section.type = JpegSection::xmpType;
                        keep = true;
                    }
                }
                break;

            case markerAPP13:
                // APP13 is kept unparsed whenever metadata is read.
                keep = (mode & readMetadata) != 0;
                break;

            case markerCOM:
                // Only the first comment segment is read and kept; later ones are dropped.
                keep = false;
                if ((mode & readMetadata) != 0 && ! commentSectionSeen)
                {
                    commentSectionSeen = true;
                    takeComment (data, length);
                    keep = true;
                }
                break;

            default:
                // A frame header needs 8 bytes: length, precision, height, width and component
                // count, with three components marking a colour image. Any other marker, such as
                // an unknown APPn, is kept unparsed.
                if (isFrameHeader (marker) && length >= 8)
                {
                    info.height = (uint32_t) readBigEndian16 (data + 3);
                    info.width = (uint32_t) readBigEndian16 (data + 5);
                    info.isColour = data[7] == 3 ? 1 : 0;
                    info.jpegProcess = marker;
                }
                break;
        }

        if (keep)
            sections.push_back (std::move (section));
    }
}

//==============================================================================
void ExifReader::takeComment (const uint8_t* data, int length)
{
    // Reading stops at byte 1999, so at most 1998 characters plus the terminator are stored; the
    // CR of a CRLF pair is dropped, and control characters other than newline and tab become '?'.
    const int end = std::min (length, 2000);
    int n = 0;
    for (int a = 2; a < end; ++a)
    {
        const uint8_t c = data[a];
        if (c == '\r' && a + 1 < length && data[a + 1] == '\n')
            continue;
        info.comment[n++] = (c >= 32 || c == '\n' || c == '\t') ? (char) c : '?';
    }
    info.comment[n] = 0;
    // A commentWidth of 0 marks 8-bit text; tag 40092 sets it to a count of 16-bit units instead.
    info.commentWidth = 0;
}

void ExifReader::readQuantisationTables (const uint8_t* data, int length)
{
    const uint8_t* compare = nullptr;
    double sum = 0, sumOfSquares = 0;
    bool allOnes = true;

    // A DQT segment may hold several tables, each a byte of precision (high nibble) and table
    // number (low nibble), then 64 entries of 1 or 2 bytes.
    int a = 2;
    while (a < length)
    {
        const int tableNumber = data[a] & 0x0F;
        const int precision = data[a] >> 4;
        ++a;
        const int entryBytes = precision == 0 ? 1 : 2;
        if (a + 64 * entryBytes > length)
            break;      // a table cut short by the section's end is not read

        // Only tables 0 and 1 have a standard table to compare with.
        if (tableNumber == 0)
            compare = standardLuminance;
        else if (tableNumber == 1)
            compare = standardChrominance;

        for (int k = 0; k < 64; ++k)
        {
            const int value = entryBytes == 1 ? data[a] : readBigEndian16 (data + a);
            a += entryBytes;
            if (compare != nullptr)
            {
                // Each entry becomes a percentage of the matching standard entry, looked up in
                // natural order because the segment is in zigzag order; e.g. a value of 8 against
                // a standard 16 gives 50.
                const double x = value * 100.0 / compare[zigzagToNatural[k]];
                sum += x;
                sumOfSquares += x * x;
                if (value != 1)
                    allOnes = false;
            }
        }

        if (compare != nullptr)
        {
            sum /= 64;
            sumOfSquares /= 64;
            // The mean scale maps back to a quality factor: a mean of 50 gives (200 - 50) / 2 =
            // 75, a mean of 200 gives 5000 / 200 = 25, and tables of all ones give 100.
            const double quality = allOnes ? 100.0 : (sum <= 100 ? (200 - sum) / 2 : 5000 / sum);
            // With a dump level above 0, the estimate is printed for each table and not stored;
            // otherwise only table 0 sets qualityGuess, rounded to the nearest integer.
            if (listener != nullptr && listener->getDumpLevel() > 0)
                std::printf ("Approximate quality factor for qtable %d: %.0f (scale %.2f, var %.2f)\n",
                             tableNumber, quality, sum, sumOfSquares - sum * sum);
            else if (tableNumber == 0)
                info.qualityGuess = toInt (quality + 0.5);
        }
    }
}

//==============================================================================
void ExifReader::parseExifBlock (uint8_t* data, int length)
{
    // Bookkeeping from an earlier Exif block is dropped, so orientation and thumbnail positions
    // always refer to the last block parsed.
    resetBlockBookkeeping();

    // The layout is checked step by step: length bytes, "Exif\0\0", then at section byte 8 the
    // TIFF header with its byte-order mark, the value 42 and the first directory offset.
    if (length < 8 || std::memcmp (data + 2, "Exif\0\0", 6) != 0)
    {
        nonFatal ("Incorrect Exif header");
        return;
    }
    if (length >= 10 && std::memcmp (data + 8, "II", 2) == 0)
        motorolaOrder = false;
    else if (length >= 10 && std::memcmp (data + 8, "MM", 2) == 0)
        motorolaOrder = true;
    else
    {
        nonFatal ("Invalid Exif alignment marker.");
        return;
    }
    if (length < 12 || read16u (data + 10) != 42)
    {
        nonFatal ("Invalid Exif start (1)");
        return;
    }

    // Offsets below 8 would point into the TIFF header; an offset above 16 is accepted, with a
    // warning, only when it is at most length - 16.
    const uint32_t firstOffset = length >= 16 ? read32u (data + 12) : 0;
    if (firstOffset < 8 || (firstOffset > 16 && (int64_t) firstOffset > (int64_t) length - 16))
    {
        nonFatal ("invalid offset for first Exif IFD value");
        return;
    }
    if (firstOffset > 16)
        nonFatal ("Suspicious offset of first Exif IFD value");

    ExifBlock block;
    block.section = data;
    block.base = data + 8;
    block.length = (uint32_t) length - 8;

    // Reset before the walk: the largest offset found is compared with the thumbnail offset
    // afterwards to decide whether the thumbnail is the last data in the block.
    info.largestExifOffset = 0;
    walkDirectory (block, block.base + firstOffset, 0);

    // A thumbnail at or past every other referenced value is flagged as lying at the end; this
    // overrides the 0 that walkDirectory stores.
    info.thumbnailAtEnd = info.thumbnailOffset >= info.largestExifOffset ? 1 : 0;

    // CCD width in millimetres from the larger image dimension: e.g. 3000 pixels, 25.4 mm per inch
    // and 4000 pixels per inch give 19.05 mm. A 10 mm lens then gives 10 / 19.05 * 36 + 0.5 =
    // 19.4, stored as 19, but only when no entry supplied an equivalent.
    if (focalPlaneXRes != 0 && exifImageWidth != 0)
    {
        info.ccdWidth = (float) (exifImageWidth * focalPlaneUnits / focalPlaneXRes);
        if (info.focalLength != 0 && info.focalLength35mmEquiv == 0)
            info.focalLength35mmEquiv = toInt (info.focalLength / info.ccdWidth * 36 + 0.5);
    }
}

bool ExifReader::readEntry (const ExifBlock& block, uint8_t* entry, const exifdetail::EntryRules& rules, DirectoryEntry& out) const
{
    // Each entry is 12 bytes: tag, format, component count, then 4 bytes holding either the value
    // itself or an offset to it.
    out.tag = read16u (entry);
    out.format = read16u (entry + 2);
    out.components = read32u (entry + 4);

    if (out.format < rules.lowestFormat || out.format > 12)
    {
        nonFatalRule (rules.badFormat, out.format, out.tag);
        return false;
    }
    if (rules.tooManyComponents != nullptr && out.components > (uint32_t) maxComponents)
    {
        nonFatalRule (rules.tooManyComponents, (int) out.components, out.tag);
        return false;
    }

    // Computed in 64 bits so a count up to 2^32 - 1 cannot wrap; values of 4 bytes or fewer stay
    // inline in the entry.
    out.byteCount = (uint64_t) out.components * (uint64_t) bytesPerFormat (out.format);
    out.value = entry + 8;
    if (out.byteCount > 4)
    {
        const uint32_t offset = read32u (entry + 8);
        // The offset counts from the TIFF header and the whole value must fit in the block; e.g.
        // in a 1000-byte block, offset 990 with 16 bytes is refused.
        if ((uint64_t) offset + out.byteCount > block.length)
        {
            nonFatalRule (rules.badValuePointer, out.tag);
            return false;
        }
        out.value = block.base + offset;
    }
    return true;
}

void ExifReader::walkDirectory (ExifBlock& block, uint8_t* dirStart, int nestingLevel)
{
    // Depth and the shared budget are checked before anything is read, so links that loop back
    // stop after at most maxDirectoryWalks walks per block.
    if (nestingLevel > maxNestingLevel || block.walksLeft <= 0)
    {
        nonFatal ("Maximum Exif directory nesting exceeded (corrupt Exif header)");
        return;
    }
    --block.walksLeft;

    // The entry count itself must lie inside the block.
    if (! block.contains (dirStart, 2))
    {
        nonFatal ("Illegally sized Exif subdirectory (%d entries)", 0);
        return;
    }

    const int numEntries = read16u (dirStart);
    // A directory is 2 count bytes, 12 per entry, then a 4-byte link. Without room for the link it
    // is accepted only when it ends exactly at the block end or 2 bytes before it, so every entry
    // lies inside the block and readEntry need not bounds-check the entry itself.
    const uint64_t dirEndOffset = (uint64_t) (dirStart - block.base) + 2 + 12u * (uint64_t) numEntries;
    if (dirEndOffset + 4 > block.length)
    {
        if (dirEndOffset != block.length && dirEndOffset + 2 != block.length)
        {
            nonFatal ("Illegally sized Exif subdirectory (%d entries)", numEntries);
            return;
        }
    }

    bool hasThumbnailOffset = false;
    uint32_t thumbnailOffset = 0, thumbnailSize = 0;

    for (int de = 0; de < numEntries; ++de)
    {
        DirectoryEntry e;
        // Entries with a bad format, count or value pointer are skipped one at a time; the rest of
        // the directory is still read.
        if (! readEntry (block, dirStart + 2 + 12 * de, directoryRules, e))
            continue;
        const int tag = e.tag, format = e.format;
        const uint32_t components = e.components;
        const uint64_t byteCount = e.byteCount;
        uint8_t* const valuePtr = e.value;
        // Out-of-line values raise largestExifOffset, which parseExifBlock compares with the
        // thumbnail offset.
        if (byteCount > 4)
            info.largestExifOffset = std::max (info.largestExifOffset, (uint32_t) (valuePtr - block.base));

        // A count of 0 leaves no value to read: numbers then read as 0 instead of reading
        // past the value's 4 bytes.
        const auto number = [&]() { return components > 0 ? exifValueAsDouble (valuePtr, format) : 0.0; };

        switch (tag)
        {
            // Texts are capped at 31 and 39 characters; copyText also stops at the value's byte
            // count.
            case 271: copyText (info.cameraMake, 31, valuePtr, byteCount); break;
            case 272: copyText (info.cameraModel, 39, valuePtr, byteCount); break;

            case 274:
                // Positions and formats of up to two orientation values are recorded, measured
                // from the section start, unlike the other offsets, which count from base. Only
                // the first sets info.orientation, and a value outside 0 to 8 becomes 0.
                if (orientationCount < 2)
                {
                    orientationOffsets[orientationCount] = (int) (valuePtr - block.section);
                    orientationFormats[orientationCount] = format;
                    if (orientationCount == 0)
                    {
                        info.orientation = toInt (number());
                        if (info.orientation < 0 || info.orientation > 8)
                        {
                            nonFatal ("Undefined rotation value %d in Exif", info.orientation);
                            info.orientation = 0;
                        }
                    }
                    ++orientationCount;
                }
                else
                {
                    nonFatal ("More than two orientation in Exif");
                }
                break;

            case 282:
                // Resolution is taken only from the first directory, so directories reached by
                // links cannot replace it; if only one of the pair is present, the other takes its
                // value.
                if (nestingLevel == 0)
                {
                    info.xResolution = (float) number();
                    if (info.yResolution == 0)
                        info.yResolution = info.xResolution;
                }
                break;

            case 283:
                if (nestingLevel == 0)
                {
                    info.yResolution = (float) number();
                    if (info.xResolution == 0)
                        info.xResolution = info.yResolution;
                }
                break;

            case 296:
                if (nestingLevel == 0)
                    info.resolutionUnit = toInt (number());
                break;

            case 306: case 36867: case 36868:
                // One of the three tags always overwrites the stored date; the other two fill it
                // only while it does not start with a digit. Each date entry's position from base
                // is recorded, up to maxDateTimeTags.
                if (tag == 36867 || ! (info.dateTime[0] >= '0' && info.dateTime[0] <= '9'))
                    copyText (info.dateTime, 19, valuePtr, byteCount);
                if (info.numDateTimeTags >= maxDateTimeTags)
                    nonFatal ("More than %d date fields in Exif.  This is nuts", maxDateTimeTags);
                else
                    info.dateTimeOffsets[info.numDateTimeTags++] = block.offsetOf (valuePtr);
                break;

            case 513:
                // Thumbnail offset and size are only noted here and applied after the loop, once
                // the whole directory has been read.
                hasThumbnailOffset = true;
                thumbnailOffset = toUnsigned (number());
                break;

            case 514:
                thumbnailSize = toUnsigned (number());
                // The position of the size value is recorded as an offset from base.
                info.thumbnailSizeOffset = block.offsetOf (valuePtr);
                break;

            case 33434: info.exposureTime = (float) number(); break;
            case 33437: info.aperture = (float) number(); break;

            case 34665: case 40965:
            {
                // Sub-directory links are raw 32-bit offsets; one at or past the block length is
                // refused, and walkDirectory checks the rest.
                const uint32_t link = read32u (valuePtr);
                if (link < block.length)
                    walkDirectory (block, block.base + link, nestingLevel + 1);
                else
                    nonFatal ("Illegal Exif or interop ofset directory link");
                break;
            }

            case 34850: info.exposureProgram = toInt (number()); break;

            case 34853:
            {
                const uint32_t link = read32u (valuePtr);
                if (link < block.length)
                    walkGpsDirectory (block, block.base + link);
                else
                    nonFatal ("Illegal GPS directory link in Exif");
                break;
            }

            case 34855: info.isoEquivalent = toInt (number()); break;

            case 37377:
                // A fallback used only when no exposure time was set earlier in the walk: 1 / 2^v,
                // e.g. v = 7 gives 1/128 s.
                if (info.exposureTime == 0)
                    info.exposureTime = (float) (1.0 / std::exp2 (number()));
                break;

            case 37378: case 37381:
                // Fallback aperture of 2^(v / 2), e.g. v = 4 gives 4.
                if (info.aperture == 0)
                    info.aperture = (float) std::exp2 (number() * 0.5);
                break;

            case 37380: info.exposureBias = (float) number(); break;
            case 37382: info.subjectDistance = (float) number(); break;
            case 37383: info.meteringMode = toInt (number()); break;
            case 37384: info.lightSource = toInt (number()); break;
            case 37385: info.flashUsed = toInt (number()); break;
            case 37386: info.focalLength = (float) number(); break;

            case 37500:
                // The maker note is read only when the camera make contains "Canon", so the make
                // entry must come earlier in the walk.
                if (std::strstr (info.cameraMake, "Canon") != nullptr)
                    walkCanonMakerNote (block, valuePtr);
                break;

            case 37510:
                // The user comment fills info.comment only when no earlier source, such as a COM
                // segment, already did.
                if (info.comment[0] == 0)
                    takeUserComment (block, valuePtr, byteCount);
                break;

            case 40092:
                if (info.comment[0] == 0 && byteCount >= 2)
                {
                    // Whole UTF-16 units only, and room left for a terminating zero unit.
                    const size_t count = (size_t) std::min<uint64_t> (byteCount, sizeof (info.comment) - 2) & ~(size_t) 1;
                    std::memcpy (info.comment, valuePtr, count);
                    info.comment[count] = info.comment[count + 1] = 0;
                    info.commentWidth = (int) (count / 2);
                }
                break;

            case 40962: case 40963:
                // exifImageWidth keeps the larger of the two dimension tags.
                exifImageWidth = std::max (exifImageWidth, toInt (number()));
                break;

            case 41486: focalPlaneXRes = number(); break;

            case 41488:
                switch (toInt (number()))
                {
                    // Factor from the resolution unit to millimetres: 1 and 2 both give 25.4 per
                    // inch, and 3 gives 10 per centimetre; an unknown unit leaves the factor at 0,
                    // so no CCD width is computed.
                    case 1: case 2: focalPlaneUnits = 25.4; break;
                    case 3: focalPlaneUnits = 10; break;
                    case 4: focalPlaneUnits = 1; break;
                    case 5: focalPlaneUnits = 0.001; break;
                    default: break;
                }
                break;

            case 41493:
                // Used only when no ISO value was set earlier in the walk.
                if (info.isoEquivalent == 0)
                    info.isoEquivalent = toInt (number());
                break;

            case 41986: info.exposureMode = toInt (number()); break;
            case 41987: info.whiteBalance = toInt (number()); break;
            case 41988: info.digitalZoomRatio = (float) number(); break;
            case 41989: info.focalLength35mmEquiv = toInt (number()); break;
            case 41996: info.subjectDistanceRange = toInt (number()); break;

            default: break;
        }
    }

    // A directory with a full 4-byte link may chain to the next directory, which is walked one
    // level deeper. Links past the block by less than 20 bytes are ignored silently, and any link,
    // valid or not, can raise largestExifOffset.
    if (dirEndOffset + 4 <= block.length)
    {
        const uint32_t link = read32u (block.base + dirEndOffset);
        if (link != 0)
        {
            if (link < block.length)
                walkDirectory (block, block.base + link, nestingLevel + 1);
            else if ((uint64_t) link >= (uint64_t) block.length + 20)
                nonFatal ("Illegal subdirectory link in Exif header");
        }
        if (link > info.largestExifOffset)
            info.largestExifOffset = link;
    }

    // A thumbnail of size 0 may sit right at the block's end (a minimal Exif block has one).
    if (hasThumbnailOffset && thumbnailOffset <= block.length)
    {
        // The size is clipped to the block: e.g. with block length 5000, offset 4000 and size
        // 2000, the size becomes 1000. The offset of the directory that holds the thumbnail
        // entries is recorded as well.
        thumbnailSize = std::min (thumbnailSize, block.length - thumbnailOffset);
        info.thumbnailOffset = thumbnailOffset;
        info.thumbnailSize = thumbnailSize;
        info.thumbnailAtEnd = 0;
        thumbnailDirectoryOffset = block.offsetOf (dirStart);
    }
}

//==============================================================================
void ExifReader::takeUserComment (ExifBlock& block, uint8_t* valuePtr, uint64_t byteCount)
{
    // Trailing spaces of the value are overwritten with zeros in place, which changes the kept
    // section's bytes; the loop stays within byteCount, which readEntry checked against the block.
    for (uint64_t a = byteCount; a > 0 && valuePtr[a - 1] == ' '; --a)
        valuePtr[a - 1] = 0;

    const uint64_t remaining = (uint64_t) (block.end() - valuePtr);
    // The copy length is bounded by the byte count, the bytes left in the block, and 1999.
    const int length = (int) std::min<uint64_t> ({ byteCount, remaining, (uint64_t) 1999 });

    int start = 0;
    // After an "ASCII" prefix, the text starts at the first byte from 5 to 9 that is neither 0 nor
    // a space; if there is none, start equals length and the comment is empty. Any other prefix is
    // copied as it stands, up to the first zero byte.
    if (length >= 6 && std::memcmp (valuePtr, "ASCII", 5) == 0)
    {
        start = length;
        for (int a = 5; a < 10 && a < length; ++a)
        {
            if (valuePtr[a] != 0 && valuePtr[a] != ' ')
            {
                start = a;
                break;
            }
        }
    }

    copyText (info.comment, (size_t) (length - start), valuePtr + start, (uint64_t) (length - start));
}

void ExifReader::walkGpsDirectory (ExifBlock& block, uint8_t* dirStart)
{
    // Default texts mark an unknown reference and value; gpsLat and gpsLong hold the reference
    // letter, a space, then the formatted value.
    info.gpsInfoPresent = 1;
    std::strcpy (info.gpsLat, "? ?");
    std::strcpy (info.gpsLong, "? ?");
    info.gpsAlt[0] = 0;

    if (block.walksLeft <= 0)
        return;
    --block.walksLeft;

    if (! block.contains (dirStart, 2))
    {
        nonFatal ("GPS info directory goes past end of exif");
        return;
    }

    // Unlike walkDirectory, each entry is bounds-checked on its own, so a directory cut short
    // keeps the entries before the cut.
    const int numEntries = read16u (dirStart);
    for (int de = 0; de < numEntries; ++de)
    {
        uint8_t* const entry = dirStart + 2 + 12 * de;
        if (! block.contains (entry, 12))
        {
            nonFatal ("GPS info directory goes past end of exif");
            return;
        }

        DirectoryEntry e;
        if (! readEntry (block, entry, gpsRules, e))
            continue;
        const int tag = e.tag, format = e.format;
        const uint32_t components = e.components;
        const int componentSize = bytesPerFormat (format);
        uint8_t* const valuePtr = e.value;

        switch (tag)
        {
            case 1: case 3:
                (tag == 1 ? info.gpsLat : info.gpsLong)[0] = (char) valuePtr[0];
                break;

            case 2: case 4:
            {
                if (format != 5)
                    nonFatal ("Inappropriate format (%d) for Exif GPS coordinates!", format);

                // Degrees, minutes and seconds; values the entry does not hold read as 0.
                double values[3] = { 0, 0, 0 };
                int decimals[3] = { 0, 0, 0 };
                // Up to three components are read: degrees, minutes, seconds.
                for (uint32_t a = 0; a < 3 && a < components; ++a)
                {
                    const uint8_t* p = valuePtr + a * (uint32_t) componentSize;
                    values[a] = exifValueAsDouble (p, format);
                    if (format == 5 || format == 10)
                    {
                        // Decimal places come from the denominator, which is divided by 10 until
                        // it is at most 1, capped at 6: 100 gives 2, and 1 gives 0.
                        int64_t den = format == 5 ? (int64_t) read32u (p + 4) : (int64_t) read32s (p + 4);
                        while (den > 1 && decimals[a] < 6)
                        {
                            den /= 10;
                            ++decimals[a];
                        }
                    }
                }

                // Builds one printf format per value: e.g. denominators 1, 1 and 100 give "%2.0fd
                // %2.0fm %5.2fs", which prints 48/1, 51/1 and 2964/100 as "48d 51m 29.64s".
                std::string format3;
                for (int a = 0; a < 3; ++a)
                {
                    const int width = 2 + decimals[a] + (decimals[a] > 0 ? 1 : 0);
                    format3 += "%" + std::to_string (width) + "." + std::to_string (decimals[a]) + "f";
                    format3 += a == 0 ? "d " : (a == 1 ? "m " : "s");
                }

                char text[400];
                std::snprintf (text, sizeof (text), format3.c_str(), values[0], values[1], values[2]);
                // Two characters of reference and space stay in front; the text keeps its terminator.
                char* target = tag == 2 ? info.gpsLat : info.gpsLong;
                copyText (target + 2, sizeof (info.gpsLat) - 3, (const uint8_t*) text, std::strlen (text));
                break;
            }

            case 5:
                // A nonzero first byte of the altitude reference means below sea level, shown as a
                // leading '-'.
                info.gpsAlt[0] = valuePtr[0] != 0 ? '-' : ' ';
                break;

            case 6:
                // The altitude text follows the sign character, with two decimals and a metre
                // suffix.
                std::snprintf (info.gpsAlt + 1, sizeof (info.gpsAlt) - 1, "%.2fm",
                               components > 0 ? exifValueAsDouble (valuePtr, format) : 0.0);
                break;

            default: break;
        }
    }
}

void ExifReader::walkCanonMakerNote (ExifBlock& block, uint8_t* valuePtr)
{
    // Maker notes spend from the same budget as the other walks but do not count toward the
    // nesting depth.
    if (block.walksLeft <= 0)
        return;
    --block.walksLeft;

    const bool savedOrder = motorolaOrder;
    // The maker note is read in Intel order whatever the block uses, and the block's order is
    // restored on both exits.
    motorolaOrder = false;

    const int numEntries = read16u (valuePtr);
    // The whole entry table must fit in the block before any entry is read.
    if (! block.contains (valuePtr, 2 + 12u * (uint64_t) numEntries))
    {
        nonFatal ("Illegally sized Exif makernote subdir (%d entries)", numEntries);
        motorolaOrder = savedOrder;
        return;
    }

    for (int de = 0; de < numEntries; ++de)
    {
        DirectoryEntry e;
        if (! readEntry (block, valuePtr + 2 + 12 * de, makerNoteRules, e))
            continue;
        const int tag = e.tag, format = e.format;
        const uint32_t components = e.components;
        const uint64_t byteCount = e.byteCount;
        const uint8_t* const value = e.value;

        // Elements are 16-bit; each is read only when the value holds its bytes.
        if (tag == 1 && components > 16 && byteCount >= 34)
        {
            // Element 16 of tag 1 (bytes 32 and 33) gives a power of two over 50: e.g. 18 gives
            // shift 2 and ISO 200; shifts outside 0 to 8 are ignored.
            const int shift = read16u (value + 32) - 16;
            if (shift >= 0 && shift <= 8)
                info.isoEquivalent = 50 << shift;
        }
        if (tag == 4 && format == 3)
        {
            if (components > 7)
            {
                // Element 7 of tag 4 (bytes 14 and 15) maps to info.lightSource; unknown values
                // leave it unchanged.
                switch (read16u (value + 14))
                {
                    case 1: case 2: info.lightSource = 1; break;
                    case 3: info.lightSource = 3; break;
                    case 4: info.lightSource = 2; break;
                    case 5: info.lightSource = 4; break;
                    default: break;
                }
            }
            // Format 3 has 2-byte elements, so more than 19 components puts bytes 38 and 39 inside
            // the value. Element 19 is divided by 100, with 65535 stored as -1, and is used only
            // when no positive distance was set earlier.
            if (components > 19 && info.subjectDistance <= 0)
            {
                const int distance = read16u (value + 38);
                info.subjectDistance = distance == 65535 ? -1.0f : (float) distance / 100.0f;
            }
        }
    }

    motorolaOrder = savedOrder;
}
