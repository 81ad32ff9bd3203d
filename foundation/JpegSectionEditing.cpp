/*
 * Edits the reader's list of JPEG sections, where each section's data begins with its two
 * big-endian length bytes and the last section holds the image data. The list operations find,
 * insert, remove or filter sections, and all but insertJpegSection leave that last section in
 * place. rewriteJpegWithSections serialises the list back to a file through writeFileSafely.
 * createMinimalExif, resetExifOrientation and the thumbnail functions change the bytes of the
 * first APP1 section, using positions the reader recorded while parsing it. Those positions stay
 * valid only while that block is unchanged, so createMinimalExif clears them and parses its new
 * block.
 */
#include "JpegSectionEditing.h"
#include "ExifFileUtilities.h"
#include "ExifReports.h"
#include "SafeFileWrite.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
    /** Writes a file of the tools' own path text safely (SafeFileWrite.h). */
    bool writeFileSafely (const char* path, const std::function<bool (juce::OutputStream&)>& write)
    {
        // A null or empty path fails before any file is touched.
        if (path == nullptr || *path == 0)
            return false;
        // A relative path is taken from the current working directory.
        return writeFileThroughTemporary (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path)), write);
    }

    bool isKeptSectionType (int type) noexcept
    {
        // Markers 0xC8, 0xCC and 0xDC fall between these ranges and so are removed.
        return (type >= 0xC0 && type <= 0xC7) || (type >= 0xC9 && type <= 0xCB) || (type >= 0xCD && type <= 0xCF)
            || (type >= 0xD8 && type <= 0xDB) || type == 0xDD || type == jpegmarker::app0 || type == jpegmarker::app1
            || type == jpegmarker::app13 || type == jpegmarker::comment || type == JpegSection::xmpType;
    }

    // Little-endian writers for the Intel-order ("II") block that createMinimalExif builds.
    void put16le (uint8_t* p, int v) noexcept       { p[0] = (uint8_t) v; p[1] = (uint8_t) (v >> 8); }
    void put32le (uint8_t* p, uint32_t v) noexcept  { for (int i = 0; i < 4; ++i) p[i] = (uint8_t) (v >> (8 * i)); }

    // Writes a 12-byte directory entry: tag, format, component count, then the value or its
    // offset.
    void putEntry (uint8_t* p, int tag, int format, uint32_t components, uint32_t value) noexcept
    {
        put16le (p, tag);
        put16le (p + 2, format);
        put32le (p + 4, components);
        put32le (p + 8, value);
    }

    void setBigEndianLength (JpegSection& section) noexcept
    {
        // The size counts the two length bytes themselves, and only its low 16 bits are stored.
        section.data[0] = (uint8_t) (section.size >> 8);
        section.data[1] = (uint8_t) section.size;
    }
}

//==============================================================================
void keepOnlyMetadataSections (ExifReader& reader)
{
    auto& sections = reader.getSectionList();
    std::vector<JpegSection> kept;
    for (int type : { jpegmarker::app1, jpegmarker::comment, jpegmarker::app13, JpegSection::xmpType })
    {
        // Only the first section of each type is moved out; the swap then drops every other
        // section, the image data included.
        auto found = std::find_if (sections.begin(), sections.end(), [type] (const JpegSection& s) { return s.type == type; });
        if (found != sections.end())
            kept.push_back (std::move (*found));
    }
    sections.swap (kept);
}

JpegSection* findJpegSection (int type, ExifReader& reader)
{
    for (auto& s : reader.getSectionList())
        if (s.type == type)
            return &s;
    return nullptr;
}

int removeJpegSection (int type, ExifReader& reader)
{
    auto& sections = reader.getSectionList();
    // Stopping before the last index keeps the image data section, so a list of one section is
    // never changed.
    for (size_t a = 0; a + 1 < sections.size(); ++a)
    {
        if (sections[a].type == type)
        {
            sections.erase (sections.begin() + (std::ptrdiff_t) a);
            return 1;
        }
    }
    return 0;
}

bool removeUnknownJpegSections (ExifReader& reader)
{
    auto& sections = reader.getSectionList();
    if (sections.empty())
        return false;
    const auto last = sections.end() - 1;
    // The partition keeps the kept sections in their order and leaves the last section out of it;
    // kept == last means every section was kept.
    const auto kept = std::stable_partition (sections.begin(), last, [] (const JpegSection& s) { return isKeptSectionType (s.type); });
    if (kept == last)
        return false;
    sections.erase (kept, last);
    return true;
}

JpegSection* insertJpegSection (int type, std::unique_ptr<uint8_t[]> data, int size, ExifReader& reader)
{
    if (data == nullptr || size < 2)
        return nullptr;

    auto& sections = reader.getSectionList();
    size_t position = 0;
    // With APP0, APP1, APP1, APP1, DQT the loop stops at 3, so the new section goes before DQT; an
    // APP1 always goes to position 0.
    if (type != jpegmarker::app1)
    {
        while (position < 3 && position < sections.size()
               && (sections[position].type == jpegmarker::app0 || sections[position].type == jpegmarker::app1))
            ++position;
    }

    JpegSection section;
    section.data = std::move (data);
    section.type = type;
    section.size = size;
    // The pointer refers into the list's vector, so a later insert or erase there can invalidate
    // it.
    return &*sections.insert (sections.begin() + (std::ptrdiff_t) position, std::move (section));
}

//==============================================================================
bool rewriteJpegWithSections (const char* path, ExifReader& reader)
{
    auto& sections = reader.getSectionList();
    // The last section must be the image data: after keepOnlyMetadataSections it is not,
    // and writing a metadata section as image data would make a broken file.
    if (! reader.hasAllImageData() || sections.empty() || sections.back().type != JpegSection::imageDataType)
        return false;   // "Can't write back - didn't read all"

    ExifImageInfo& info = reader.getMutableImageInfo();
    const int firstType = sections.front().type;
    uint8_t jfif[18] = { 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00 };
    // When the list already starts with APP0 or APP1, no JFIF header is added and the record's
    // JFIF fields are not used.
    const bool needsJfif = firstType != jpegmarker::app0 && firstType != jpegmarker::app1;
    if (needsJfif)
    {
        if (info.resolutionUnit == 2 || info.resolutionUnit == 3)
        {
            // Each density is clamped and truncated: 72.7 gives 72, 70000 gives 65535 and a
            // negative value gives 0.
            auto density = [] (float v) { return (uint16_t) std::max (0.0f, std::min (v, 65535.0f)); };
            // Exif unit 2 (inch) gives JFIF unit 1 and Exif unit 3 (centimetre) gives 2.
            info.jfifDensityUnit = (uint8_t) (info.resolutionUnit - 1);
            info.jfifXDensity = density (info.xResolution);
            info.jfifYDensity = density (info.yResolution);
        }
        // Bytes 11 to 15 of the header hold the unit, then the X and Y densities in big-endian
        // order.
        jfif[11] = info.jfifDensityUnit;
        jfif[12] = (uint8_t) (info.jfifXDensity >> 8);
        jfif[13] = (uint8_t) info.jfifXDensity;
        jfif[14] = (uint8_t) (info.jfifYDensity >> 8);
        jfif[15] = (uint8_t) info.jfifYDensity;
    }

    return writeFileSafely (path, [&] (juce::OutputStream& out) {
        const uint8_t soi[2] = { 0xFF, 0xD8 };
        bool ok = out.write (soi, 2);
        if (needsJfif)
            ok = ok && out.write (jfif, sizeof (jfif));
        for (size_t a = 0; a + 1 < sections.size() && ok; ++a)
        {
            const uint8_t marker[2] = { 0xFF, (uint8_t) sections[a].type };
            // Since each section's data starts with its length bytes, the marker plus the data
            // make the whole segment.
            ok = out.write (marker, 2) && out.write (sections[a].data.get(), (size_t) sections[a].size);
        }
        // The image data is written without a marker, exactly as it was read.
        return ok && out.write (sections.back().data.get(), (size_t) sections.back().size);
    });
}

void createMinimalExif (ExifReader& reader)
{
    ExifImageInfo& info = reader.getMutableImageInfo();
    // The zeroed 20-byte buffer takes at most 19 characters, so the 20 bytes copied into the block
    // always end with a terminator, as the entries' count of 20 needs.
    char date[20] = {};
    if (info.numDateTimeTags > 0)
        std::memcpy (date, info.dateTime, std::min (strnlen (info.dateTime, sizeof (info.dateTime)), (size_t) 19));
    else
        formatFileTime (date, info);

    // Entry offsets count from the TIFF header at byte 8: DateTime's value 38 lands at 46, the
    // sub-directory 58 at 66, the next directory 96 at 104, DateTimeOriginal's value 76 at 84, and
    // the thumbnail offset 126 at 134, the block's end.
    constexpr int size = 134;
    std::unique_ptr<uint8_t[]> b (new uint8_t[size]());
    b[0] = 0;
    // Bytes 0 and 1 are the big-endian section length, which is 134 here.
    b[1] = (uint8_t) size;
    std::memcpy (b.get() + 2, "Exif\0\0", 6);
    b[8] = 'I';
    b[9] = 'I';
    put16le (b.get() + 10, 42);
    put32le (b.get() + 12, 8);                  // first directory, from the TIFF header
    put16le (b.get() + 16, 2);
    putEntry (b.get() + 18, 306, 2, 20, 38);    // DateTime
    putEntry (b.get() + 30, 34665, 4, 1, 58);   // Exif sub-directory
    put32le (b.get() + 42, 96);                 // next directory: the thumbnail's
    std::memcpy (b.get() + 46, date, 20);
    put16le (b.get() + 66, 1);
    putEntry (b.get() + 68, 36867, 2, 20, 76);  // DateTimeOriginal
    put32le (b.get() + 80, 0);
    std::memcpy (b.get() + 84, date, 20);
    put16le (b.get() + 104, 2);
    putEntry (b.get() + 106, 513, 4, 1, 126);   // thumbnail offset: the block's end
    // A zero length makes the thumbnail empty.
    putEntry (b.get() + 118, 514, 4, 1, 0);     // thumbnail length
    put32le (b.get() + 130, 0);

    removeJpegSection (jpegmarker::app1, reader);
    // The data is non-null and longer than two bytes, so the returned section is never null.
    JpegSection* section = insertJpegSection (jpegmarker::app1, std::move (b), size, reader);

    // Positions that pointed into the removed block are gone with it.
    info.numDateTimeTags = 0;
    info.thumbnailOffset = info.thumbnailSize = 0;
    info.thumbnailSizeOffset = 0;
    reader.parseExifSection (section->data.get(), size);
}

const char* resetExifOrientation (ExifReader& reader)
{
    JpegSection* exif = findJpegSection (jpegmarker::app1, reader);
    if (exif == nullptr || reader.getOrientationCount() == 0)
        return nullptr;

    // Values are written one at a time, so those before a value that fails the check stay changed.
    for (int i = 0; i < reader.getOrientationCount(); ++i)
    {
        const int offset = reader.getOrientationOffset (i);
        const int format = reader.getOrientationFormat (i);
        // Format 1 or 6 takes one byte, format 3 two bytes, format 4 or 9 four bytes; any other
        // format gives 0 and stops the loop.
        const int bytes = (format == 1 || format == 6) ? 1 : (format == 3 ? 2 : ((format == 4 || format == 9) ? 4 : 0));
        if (bytes == 0 || offset < 0 || (int64_t) offset + bytes > exif->size)
            return nullptr;
        uint8_t* p = exif->data.get() + offset;
        if (bytes == 1)
            *p = 1;
        else if (bytes == 2)
            reader.write16u (p, 1);
        else
            reader.write32u (p, 1);
    }
    // The record's orientation is not changed here, so this is the name of the value before the
    // reset.
    return getOrientationName (reader.getImageInfo().orientation);
}

//==============================================================================
int saveExifThumbnail (const char* path, ExifReader& reader)
{
    const ExifImageInfo& info = reader.getImageInfo();
    const JpegSection* exif = findJpegSection (jpegmarker::app1, reader);
    // The thumbnail offset counts from the TIFF header, 8 bytes into the section (2 length bytes
    // and 6 of "Exif\0\0"); the 64-bit sum cannot wrap.
    if (info.thumbnailOffset == 0 || info.thumbnailSize == 0 || exif == nullptr
         || 8 + (uint64_t) info.thumbnailOffset + info.thumbnailSize > (uint64_t) exif->size)
    {
        std::fputs ("Image contains no thumbnail\n", stderr);
        return 0;
    }

    const uint8_t* thumbnail = exif->data.get() + 8 + info.thumbnailOffset;
    if (path == nullptr || *path == 0)
        return 0;
    // "-" sends the bytes to the standard output instead of a file.
    if (std::strcmp (path, "-") == 0)
        return std::fwrite (thumbnail, 1, info.thumbnailSize, stdout) == info.thumbnailSize ? 1 : 0;

    return writeFileSafely (path, [&] (juce::OutputStream& out) { return out.write (thumbnail, info.thumbnailSize); }) ? 1 : 0;
}

int replaceExifThumbnail (const char* path, ExifReader& reader)
{
    ExifImageInfo& info = reader.getMutableImageInfo();
    // The block is cut where the thumbnail starts, which only works when nothing follows the
    // thumbnail.
    if (info.thumbnailOffset == 0 || ! info.thumbnailAtEnd)
    {
        if (path != nullptr)
            std::fputs ("Image contains no thumbnail to replace - add is not possible\n", stderr);
        return 0;
    }

    JpegSection* exif = findJpegSection (jpegmarker::app1, reader);
    const uint64_t cut = 8 + (uint64_t) info.thumbnailOffset;
    // This is the position, within the section data, of the thumbnail length's value field.
    const int64_t sizeValue = 8 + (int64_t) info.thumbnailSizeOffset;
    // The length value must lie in the part of the block that stays, behind its entry.
    if (exif == nullptr || cut > (uint64_t) exif->size || info.thumbnailSizeOffset < 8 || (uint64_t) sizeValue + 4 > cut)
        return 0;

    std::vector<uint8_t> thumbnail;
    if (path != nullptr)
    {
        std::FILE* file = std::fopen (path, "rb");
        if (file == nullptr)
            return 0;   // "Could not read thumbnail file"
        long length = -1;
        if (std::fseek (file, 0, SEEK_END) == 0)
            length = std::ftell (file);
        // The old block before the thumbnail plus the new bytes must stay within the limit, for
        // example an offset of 500 leaves room for 65016 bytes.
        if (length < 0 || (uint64_t) length + info.thumbnailOffset > 65516 || std::fseek (file, 0, SEEK_SET) != 0)
        {
            std::fclose (file);
            return 0;   // "Thumbnail is too large to insert into exif header"
        }
        thumbnail.resize ((size_t) length);
        const bool complete = std::fread (thumbnail.data(), 1, thumbnail.size(), file) == thumbnail.size();
        std::fclose (file);
        if (! complete)
            return 0;
    }
    else if (info.thumbnailSize == 0)
    {
        return 0;
    }

    // With a null path the vector stays empty, so the block ends at the cut and the length becomes
    // 0.
    const size_t newSize = (size_t) cut + thumbnail.size();
    std::unique_ptr<uint8_t[]> data (new uint8_t[newSize]);
    std::memcpy (data.get(), exif->data.get(), (size_t) cut);
    if (! thumbnail.empty())
        std::memcpy (data.get() + cut, thumbnail.data(), thumbnail.size());

    // The length tag may be 16 or 32 bits wide: its entry's format says which.
    uint8_t* value = data.get() + sizeValue;
    // The value field is 8 bytes into its 12-byte entry, so 6 bytes back is the entry's format,
    // and format 3 means a 16-bit value.
    if (reader.read16u (value - 6) == 3)
        reader.write16u (value, (int) thumbnail.size());
    else
        reader.write32u (value, (uint32_t) thumbnail.size());

    exif->data = std::move (data);
    exif->size = (int) newSize;
    // Writing the size into the first two bytes keeps the segment's length field matching the new
    // size.
    setBigEndianLength (*exif);
    info.thumbnailSize = (uint32_t) thumbnail.size();
    return 1;
}
