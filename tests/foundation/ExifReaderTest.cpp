/*
 * Tests ExifReader against JPEG files assembled in memory with the ExifTestBlocks.h helpers:
 * TiffBuilder lays out the TIFF-structured Exif block, and section, exifSection and jpegHeaders
 * wrap payloads in markers. The fixture writes each file to a temporary path, clears the reader's
 * sections, loads it while capturing standard error into errors, and deletes the files in
 * TearDown. Tests then compare the parsed ExifImageInfo, the kept sections and the exact
 * diagnostic text, in both Intel and Motorola byte order where the layout depends on it.
 */
#include "foundation/ExifReader.h"
#include "ExifTestBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace exiftest;

namespace
{
    // Holds one reader that is reused by every read within a test, plus the temporary files and
    // the text of the last read's standard error.
    class ExifReaderTest : public ::testing::Test
    {
    protected:
        // Runs after the whole test, so every file written by read lasts until the test ends.
        // Messages that quote files.back()'s path can therefore be compared.
        void TearDown() override
        {
            for (auto& f : files)
                f.deleteFile();
        }

        /** Reads the bytes as a file named photo.jpg; the standard error output lands in errors. */
        int read (const Bytes& bytes, int mode = ExifReader::readAnyFile)
        {
            // The file is recorded before loading, so files.back() names the file just read.
            files.push_back (writeTempFile (bytes, "photo.jpg"));
            return readPath (files.back().getFullPathName().toStdString(), mode);
        }

        int readPath (const std::string& path, int mode)
        {
            // Cleared first so that getSectionCount and getSection describe only this load, not
            // sections left over from an earlier read.
            reader.clearSectionList();
            ::testing::internal::CaptureStderr();
            // In these tests the result is 1 on success and 0 when the file cannot be opened or is
            // refused.
            const int result = reader.loadJpegMetadata (path.c_str(), mode);
            errors = ::testing::internal::GetCapturedStderr();
            return result;
        }

        /** A JPEG whose Exif block holds one first directory with the entries. */
        int readExif (bool motorola, const std::vector<Entry>& entries)
        {
            // Callers build their entry values with their own TiffBuilder of the same byte order,
            // and pass that order here.
            TiffBuilder t (motorola);
            t.addDirectory (entries);
            return read (jpegHeaders ({ exifSection (t.bytes) }));
        }

        const ExifImageInfo& info() const { return reader.getImageInfo(); }

        // Matches the layout of a non-fatal line exactly: a leading newline, the prefix, the
        // message and a trailing newline.
        static std::string nonFatal (const std::string& message) { return "\nNonfatal Error : " + message + "\n"; }

        ExifReader reader;
        std::vector<juce::File> files;
        std::string errors;
    };

    // The length is explicit so that embedded zero bytes, such as the one after the XMP namespace,
    // stay in the value.
    Bytes ascii (const char* s, size_t n) { return Bytes (s, s + n); }
}

//==============================================================================
TEST_F (ExifReaderTest, OrientationInBothByteOrders)
{
    // Tag 274 is orientation. Values up to 8, including 0, come through unchanged, while 9 and
    // 65535 are reported and leave 0.
    struct Case { bool motorola; uint32_t value; int expected; const char* message; };
    const Case cases[] = {
        { false, 6, 6, "" }, { true, 6, 6, "" }, { false, 3, 3, "" }, { true, 8, 8, "" },
        { false, 1, 1, "" }, { true, 2, 2, "" }, { false, 0, 0, "" },
        { false, 9, 0, "Undefined rotation value 9 in Exif" },
        { true, 65535, 0, "Undefined rotation value 65535 in Exif" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        TiffBuilder t (c.motorola);
        // The fixture's readExif builds its own block, and t is only used to encode the entry in
        // the same byte order.
        EXPECT_EQ (readExif (c.motorola, { t.shortValue (274, c.value) }), 1);
        EXPECT_EQ (info().orientation, c.expected);
        EXPECT_EQ (errors, *c.message ? nonFatal (c.message) : "");
        EXPECT_EQ (reader.isMotorolaOrder(), c.motorola);
    }
}

TEST_F (ExifReaderTest, OrientationEntriesAreRememberedAndAThirdIsIgnored)
{
    TiffBuilder t (true);
    // Three orientation entries: the first value wins, two positions are remembered, and the third
    // only produces a message.
    ASSERT_EQ (readExif (true, { t.shortValue (274, 6), t.shortValue (274, 3), t.shortValue (274, 8) }), 1);
    EXPECT_EQ (info().orientation, 6);
    EXPECT_EQ (errors, nonFatal ("More than two orientation in Exif"));
    ASSERT_EQ (reader.getOrientationCount(), 2);

    const JpegSection& exif = reader.getSection (0);
    EXPECT_EQ (exif.type, 0xE1);
    // The offsets point into the kept APP1 section's data. The block is Motorola, so the values
    // are read big-endian, and format 3 is SHORT.
    EXPECT_EQ (ExifReader::readBigEndian16 (exif.data.get() + reader.getOrientationOffset (0)), 6);
    EXPECT_EQ (ExifReader::readBigEndian16 (exif.data.get() + reader.getOrientationOffset (1)), 3);
    EXPECT_EQ (reader.getOrientationFormat (0), 3);
}

TEST_F (ExifReaderTest, ResolutionComesFromTheFirstDirectoryOnly)
{
    struct Case { const char* name; bool xFirst, yFirst, xSub; float x, y; };
    // With X only, Y takes X's 600/2 = 300. With Y only, X takes Y's 150. Values that appear only
    // in the Exif sub-directory are ignored, leaving 0.
    const Case cases[] = {
        { "X only", true, false, false, 300, 300 },
        { "X and Y", true, true, false, 300, 150 },
        { "Y only", false, true, false, 150, 150 },
        { "X in a sub-directory", false, false, true, 0, 0 },
    };
    for (bool motorola : { false, true })
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            TiffBuilder t (motorola);
            std::vector<Entry> first;
            if (c.xFirst) first.push_back (t.rational (282, 600, 2));
            if (c.yFirst) first.push_back (t.rational (283, 150, 1));
            // Tag 34665 points to the Exif sub-directory. It starts as 0 and is patched once that
            // directory's offset is known.
            first.push_back (t.longValue (34665, 0));
            first.push_back (t.shortValue (296, 2));
            const uint32_t dir = t.addDirectory (first);
            const uint32_t sub = t.addDirectory ({ t.rational (282, 200, 1), t.rational (283, 200, 1) });
            // The link entry is second-to-last because the resolution-unit entry was pushed after
            // it.
            t.setEntryValue (dir, (int) first.size() - 2, sub);

            ASSERT_EQ (read (jpegHeaders ({ exifSection (t.bytes) })), 1);
            EXPECT_EQ (info().xResolution, c.x);
            EXPECT_EQ (info().yResolution, c.y);
            EXPECT_EQ (info().resolutionUnit, 2);
            EXPECT_EQ (errors, "");
        }
    }
}

TEST_F (ExifReaderTest, AReadForgetsThePreviousFile)
{
    TiffBuilder t (false);
    ASSERT_EQ (readExif (false, { t.shortValue (274, 8), t.rational (282, 300, 1) }), 1);
    ASSERT_EQ (info().orientation, 8);

    // JFIF payload with density unit and 96 × 96 density. The file has no Exif block, so values
    // from the previous read must not survive.
    const Bytes jfif = section (0xE0, { 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 96, 0, 96, 0, 0 });
    ASSERT_EQ (read (jpegHeaders ({ jfif })), 1);
    EXPECT_EQ (info().orientation, 0);
    EXPECT_EQ (info().xResolution, 0);
    EXPECT_EQ (info().yResolution, 0);
    EXPECT_EQ (info().jfifPresent, 1);
    EXPECT_EQ (info().jfifXDensity, 96);
    EXPECT_EQ (reader.getSectionCount(), 1);   // the JFIF header is never kept; the scan is
}

TEST_F (ExifReaderTest, FilesThatAreNotJpeg)
{
    const Bytes png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13 };
    // readAnyFile accepts a non-JPEG file silently, while readMetadata refuses the same bytes with
    // a message naming the path.
    EXPECT_EQ (read (png, ExifReader::readAnyFile), 1);
    EXPECT_EQ (errors, "");

    EXPECT_EQ (read (png, ExifReader::readMetadata), 0);
    EXPECT_EQ (errors, "Not JPEG: " + files.back().getFullPathName().toStdString() + "\n");

    const std::string missing = "/nonexistent-folder/photo.jpg";
    EXPECT_EQ (readPath (missing, ExifReader::readAnyFile), 0);
    EXPECT_EQ (errors, "can't open '" + missing + "'\n");

    // An end-of-image marker before any scan; a section cut short by the end of the file.
    EXPECT_EQ (read ({ 0xFF, 0xD8, 0xFF, 0xD9, 0x00, 0x02 }, ExifReader::readMetadata), 0);
    // rfind at position 0 tests that errors starts with this text, whatever follows the path.
    EXPECT_EQ (errors.rfind ("No image in jpeg!\nNot JPEG: ", 0), 0u);
    // The APP1 length 0x1000 runs past the end of the file, so the load fails and no section is
    // kept.
    EXPECT_EQ (read ({ 0xFF, 0xD8, 0xFF, 0xE1, 0x10, 0x00, 'E', 'x' }, ExifReader::readMetadata), 0);
    EXPECT_EQ (reader.getSectionCount(), 0);
}

TEST_F (ExifReaderTest, AFailedReadInAnyFileModeKeepsWhatCameBefore)
{
    TiffBuilder t (false);
    t.addDirectory ({ t.shortValue (274, 3) });
    Bytes file = jpegHeaders ({ exifSection (t.bytes) });
    // In readAnyFile mode the load still returns 1, and the orientation parsed before the
    // truncation stays available.
    file.resize (file.size() - 4);              // no scan: the file ends where a marker should be
    EXPECT_EQ (read (file, ExifReader::readAnyFile), 1);
    EXPECT_EQ (info().orientation, 3);
}

TEST_F (ExifReaderTest, SectionsKeptByMode)
{
    TiffBuilder t (false);
    t.addDirectory ({});
    const Bytes headers[] = {
        section (0xE0, { 'J', 'F', 'I', 'F', 0, 1, 1, 1, 1, 44, 1, 44, 0, 0 }),
        exifSection (t.bytes),
        section (0xE1, ascii ("http://ns.adobe.com/xap/1.0/\0<x/>", 33)),
        section (0xE1, ascii ("Other", 5)),
        section (0xED, ascii ("Photoshop 3.0", 13)),
        section (0xFE, ascii ("first", 5)),
        section (0xFE, ascii ("second", 6)),
        section (0xC0, { 8, 0x0B, 0xB8, 0x0F, 0xA0, 3, 1, 0x22, 0 }),
    };
    // Start-of-image marker, then the headers in order, then a scan that reaches end-of-image.
    Bytes file { 0xFF, 0xD8 };
    for (auto& h : headers)
        file.insert (file.end(), h.begin(), h.end());
    // The SOS header has length 2 and no parameters. It is followed by three entropy-coded bytes
    // and the EOI marker.
    const Bytes scan { 0xFF, 0xDA, 0x00, 0x02, 1, 2, 3, 0xFF, 0xD9 };
    file.insert (file.end(), scan.begin(), scan.end());

    const auto types = [this]
    {
        std::vector<int> v;
        for (int i = 0; i < reader.getSectionCount(); ++i)
            v.push_back (reader.getSection (i).type);
        return v;
    };

    ASSERT_EQ (read (file, ExifReader::readMetadata), 1);
    // Under readMetadata, the JFIF APP0 and the unrecognised APP1 are dropped, the XMP APP1 is
    // retyped as xmpType, and only one of the two comments is kept. The SOF payload gives height
    // 3000, width 4000 and three components, hence colour.
    EXPECT_EQ (types(), (std::vector<int> { 0xE1, JpegSection::xmpType, 0xED, 0xFE, 0xC0, 0xDA }));
    EXPECT_FALSE (reader.hasAllImageData());
    EXPECT_STREQ (info().comment, "first");
    EXPECT_EQ (info().jfifXDensity, 300);
    EXPECT_EQ (info().height, 3000u);
    EXPECT_EQ (info().width, 4000u);
    EXPECT_EQ (info().isColour, 1);
    EXPECT_EQ (info().jpegProcess, 0xC0);

    // Adding readImageData appends a seventh section holding everything after the SOS header,
    // through EOI.
    ASSERT_EQ (read (file, ExifReader::readMetadata | ExifReader::readImageData), 1);
    ASSERT_EQ (reader.getSectionCount(), 7);
    const JpegSection& data = reader.getSection (6);
    EXPECT_EQ (data.type, JpegSection::imageDataType);
    EXPECT_EQ (Bytes (data.data.get(), data.data.get() + data.size), (Bytes { 1, 2, 3, 0xFF, 0xD9 }));
    EXPECT_TRUE (reader.hasAllImageData());

    // readImageData on its own keeps only the frame, the scan and the image data, and no comment
    // is parsed.
    ASSERT_EQ (read (file, ExifReader::readImageData), 1);
    EXPECT_EQ (types(), (std::vector<int> { 0xC0, 0xDA, JpegSection::imageDataType }));
    EXPECT_STREQ (info().comment, "");
}

TEST_F (ExifReaderTest, JfifHeaderMessages)
{
    // A JFIF payload too short to hold the density fields: jfifPresent stays 0, while the unit and
    // density read 1 and 300.
    EXPECT_EQ (read (jpegHeaders ({ section (0xE0, ascii ("JFIF\0\1", 6)) })), 1);
    EXPECT_EQ (errors, "Jfif header too short\n");
    EXPECT_EQ (info().jfifPresent, 0);
    EXPECT_EQ (info().jfifDensityUnit, 1);
    EXPECT_EQ (info().jfifXDensity, 300);

    // Any identifier other than JFIF is reported, yet jfifPresent is still set to 1.
    EXPECT_EQ (read (jpegHeaders ({ section (0xE0, ascii ("JFXX\0\x10\0\0\0\0\0\0\0\0", 14)) })), 1);
    EXPECT_EQ (errors, "Header missing JFIF marker\n");
    EXPECT_EQ (info().jfifPresent, 1);
}

//==============================================================================
TEST_F (ExifReaderTest, SelfLinkingDirectoriesEnd)
{
    // The first directory's link points at itself: the walk stops after five levels, having
    // met its orientation entry five times.
    TiffBuilder t (false);
    const uint32_t dir = t.addDirectory ({ t.shortValue (274, 6) });
    // The directory's next link points back to itself, so the walk revisits it until the nesting
    // limit. Orientation is met five times, and the third, fourth and fifth visits each add a
    // message.
    t.setNextLink (dir, dir);
    ASSERT_EQ (read (jpegHeaders ({ exifSection (t.bytes) })), 1);
    const std::string third = nonFatal ("More than two orientation in Exif");
    EXPECT_EQ (errors, third + third + third + nonFatal ("Maximum Exif directory nesting exceeded (corrupt Exif header)"));
    EXPECT_EQ (info().orientation, 6);

    // Thousands of entries that each name the directory itself as their sub-directory.
    TiffBuilder wide (true);
    // Offset 8 is where the first directory begins, and addDirectory's second argument sets its
    // next link to 8 as well. Each of the 2001 links leads back to the same directory.
    std::vector<Entry> links (2000, wide.longValue (34665, 8));
    links.push_back (wide.longValue (34853, 8));
    wide.addDirectory (links, 8);
    ASSERT_EQ (read (jpegHeaders ({ exifSection (wide.bytes) })), 1);
    EXPECT_NE (errors.find ("Maximum Exif directory nesting exceeded"), std::string::npos);
}

TEST_F (ExifReaderTest, HostileOffsetsAndCountsAreRefused)
{
    struct Case { const char* message; std::function<void (TiffBuilder&)> build; };
    // Each builder corrupts one field. The load must still return 1, report the message, and leave
    // camera make and orientation unset. 8 + 2 + 8 is the value-offset field of the first entry:
    // the directory at 8, its 2-byte count, then 8 bytes into the entry.
    const Case cases[] = {
        { "Illegal value pointer for tag 010f in Exif",
          [] (TiffBuilder& t) { t.addDirectory ({ { 271, 2, 40, Bytes (4) } }); t.put (8 + 2 + 8, t.u32 (0xFFFF0000)); } },
        { "Illegal value pointer for tag 010f in Exif",
          [] (TiffBuilder& t) { t.addDirectory ({ { 271, 2, 0x20, Bytes (4) } }); t.put (8 + 2 + 8, t.u32 (0xFFFFFFF0)); } },
        { "Too many components 2147483647 for tag 010f in Exif",
          [] (TiffBuilder& t) { t.addDirectory ({ { 271, 2, 0x7FFFFFFF, Bytes (4) } }); } },
        { "Illegal number format 13 for tag 0112 in Exif",
          [] (TiffBuilder& t) { t.addDirectory ({ { 274, 13, 1, t.u16 (6) } }); } },
        { "Illegally sized Exif subdirectory (65535 entries)",
          [] (TiffBuilder& t) { t.addDirectory ({ t.shortValue (274, 6) }); t.put (8, t.u16 (0xFFFF)); } },
        { "invalid offset for first Exif IFD value",
          [] (TiffBuilder& t) { t.addDirectory ({}); t.put (4, t.u32 (4)); } },
        { "invalid offset for first Exif IFD value",
          [] (TiffBuilder& t) { t.addDirectory ({}); t.put (4, t.u32 (0xFFFFFFF0)); } },
        { "Illegal Exif or interop ofset directory link",
          [] (TiffBuilder& t) { t.addDirectory ({ t.longValue (34665, 5000) }); } },
        { "Illegal Exif or interop ofset directory link",
          [] (TiffBuilder& t) { t.addDirectory ({ t.longValue (40965, 0xFFFFFFFF) }); } },
        { "Illegal GPS directory link in Exif",
          [] (TiffBuilder& t) { t.addDirectory ({ t.longValue (34853, 5000) }); } },
        { "Illegal subdirectory link in Exif header",
          [] (TiffBuilder& t) { t.addDirectory ({}, 5000); } },
        { "GPS info directory goes past end of exif",
          [] (TiffBuilder& t) { t.addDirectory ({ t.longValue (34853, 26) }); t.append (t.u16 (3)); } },
        { "Illegal value pointer for Exif gps tag 0002",
          [] (TiffBuilder& t) { t.addDirectory ({ t.longValue (34853, 26) }); t.append (t.u16 (1));
                                // One GPS entry with tag 2 and 3 RATIONALs (24 bytes, stored by
                                // offset), whose offset is 0xFFFFFFF8.
                                t.append (t.u16 (2)); t.append (t.u16 (5)); t.append (t.u32 (3)); t.append (t.u32 (0xFFFFFFF8)); } },
        { "Invalid Exif alignment marker.",
          [] (TiffBuilder& t) { t.addDirectory ({}); t.put (0, { 'X', 'X' }); } },
        { "Invalid Exif start (1)",
          [] (TiffBuilder& t) { t.addDirectory ({}); t.put (2, t.u16 (43)); } },
    };
    for (bool motorola : { false, true })
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (c.message);
            TiffBuilder t (motorola);
            c.build (t);
            EXPECT_EQ (read (jpegHeaders ({ exifSection (t.bytes) })), 1);
            EXPECT_NE (errors.find (nonFatal (c.message)), std::string::npos) << errors;
            EXPECT_STREQ (info().cameraMake, "");
            EXPECT_EQ (info().orientation, 0);
        }
    }
}

TEST_F (ExifReaderTest, ShortValuesAtTheEndOfTheBlockAreCopiedOnlyAsFarAsTheyGo)
{
    // Each value is the last thing in the block and has no terminating zero, so a fixed-size
    // copy would read past the section (AddressSanitizer sees it: sections are sized exactly).
    for (bool motorola : { false, true })
    {
        TiffBuilder t (motorola);
        // Each text value is exactly its component count with no terminating zero, and it ends the
        // block.
        t.addDirectory ({ { 271, 2, 6, ascii ("Canon!", 6) } });
        ASSERT_EQ (read (jpegHeaders ({ exifSection (t.bytes) })), 1);
        EXPECT_STREQ (info().cameraMake, "Canon!");

        TiffBuilder m (motorola);
        m.addDirectory ({ { 272, 2, 5, ascii ("Model", 5) } });
        ASSERT_EQ (read (jpegHeaders ({ exifSection (m.bytes) })), 1);
        EXPECT_STREQ (info().cameraModel, "Model");

        TiffBuilder d (motorola);
        d.addDirectory ({ { 36867, 2, 7, ascii ("2021:05", 7) } });
        ASSERT_EQ (read (jpegHeaders ({ exifSection (d.bytes) })), 1);
        EXPECT_STREQ (info().dateTime, "2021:05");
        // One 36867 tag counts once toward numDateTimeTags.
        EXPECT_EQ (info().numDateTimeTags, 1);

        TiffBuilder u (motorola);
        u.addDirectory ({ { 37510, 7, 7, ascii ("UNICODE", 7) } });
        ASSERT_EQ (read (jpegHeaders ({ exifSection (u.bytes) })), 1);
        EXPECT_STREQ (info().comment, "UNICODE");

        TiffBuilder x (motorola);
        // A 5-byte UTF-16 XP comment: only two whole units are kept, and they are followed by zero
        // units.
        x.addDirectory ({ { 40092, 1, 5, ascii ("a\0b\0c", 5) } });
        ASSERT_EQ (read (jpegHeaders ({ exifSection (x.bytes) })), 1);
        EXPECT_EQ (info().commentWidth, 2); // the odd last byte is no whole unit
        EXPECT_EQ (std::memcmp (info().comment, "a\0b\0\0\0", 6), 0);
    }

    // Zero components: no value to read, the number reads as 0.
    TiffBuilder z (false);
    // A RATIONAL with zero components and a DOUBLE orientation with zero components both read as
    // 0.
    z.addDirectory ({ { 282, 5, 0, {} }, { 274, 12, 0, {} } });
    ASSERT_EQ (read (jpegHeaders ({ exifSection (z.bytes) })), 1);
    EXPECT_EQ (info().xResolution, 0);
    EXPECT_EQ (info().orientation, 0);
}

TEST_F (ExifReaderTest, ThumbnailOfTheSecondDirectoryIsCutToTheBlock)
{
    TiffBuilder t (true);
    const uint32_t first = t.addDirectory ({ t.shortValue (274, 1) });
    // The second directory's tag 513 gives the thumbnail offset and tag 514 claims 5000 bytes.
    // Only 10 bytes remain in the block, so the size is cut to 10 and the thumbnail counts as at
    // the end.
    const uint32_t second = t.addDirectory ({ t.longValue (513, 0), t.longValue (514, 5000) });
    t.setNextLink (first, second);
    // The thumbnail starts right after the second directory, at the current end of the block.
    const uint32_t thumbnail = (uint32_t) t.bytes.size();
    t.append (Bytes (10, 0xAB));
    t.setEntryValue (second, 0, thumbnail);

    ASSERT_EQ (read (jpegHeaders ({ exifSection (t.bytes) })), 1);
    EXPECT_EQ (info().thumbnailOffset, thumbnail);
    EXPECT_EQ (info().thumbnailSize, 10u);
    EXPECT_EQ (info().thumbnailAtEnd, 1);
    EXPECT_EQ (reader.getThumbnailDirectoryOffset(), (int) second);
    // The second directory starts with a 2-byte count and a 12-byte first entry, and the value
    // field is 8 bytes into the second entry, the 514 entry whose size would be rewritten.
    EXPECT_EQ (info().thumbnailSizeOffset, (int) second + 2 + 12 + 8);
}

TEST_F (ExifReaderTest, DateFieldsPreferTheOriginalDate)
{
    TiffBuilder t (false);
    // 306, 36867 and 36868 are DateTime, DateTimeOriginal and DateTimeDigitized. The nine extra
    // 36868 entries make 12 date tags, which the reader counts only to 10, reporting each of the
    // two beyond.
    std::vector<Entry> dates { TiffBuilder::text (306, "2001:01:01 01:01:01"), TiffBuilder::text (36867, "2002:02:02 02:02:02"),
                               TiffBuilder::text (36868, "2003:03:03 03:03:03") };
    for (int i = 0; i < 9; ++i)
        dates.push_back (TiffBuilder::text (36868, "2004:04:04 04:04:04"));
    t.addDirectory (dates);
    ASSERT_EQ (read (jpegHeaders ({ exifSection (t.bytes) })), 1);
    EXPECT_STREQ (info().dateTime, "2002:02:02 02:02:02");
    EXPECT_EQ (info().numDateTimeTags, 10);
    EXPECT_EQ (errors, nonFatal ("More than 10 date fields in Exif.  This is nuts")
                         + nonFatal ("More than 10 date fields in Exif.  This is nuts"));
    const Bytes& block = t.bytes;
    // dateTimeOffsets are offsets into the TIFF block. Entry 1 belongs to the original date, which
    // is the one dateTime took.
    EXPECT_EQ (std::memcmp (block.data() + info().dateTimeOffsets[1], "2002", 4), 0);
}

//==============================================================================
TEST_F (ExifReaderTest, GpsPositionAndAltitude)
{
    for (bool motorola : { false, true })
    {
        TiffBuilder t (motorola);
        // Tag 34853 points to the GPS directory. It starts as 0 and is patched at the first entry
        // once the GPS offset exists.
        const uint32_t dir = t.addDirectory ({ t.longValue (34853, 0) });
        // GPS tags 1 to 6: latitude N with 52, 31 and 12.34; longitude E with 13, 24.5 and 7; an
        // altitude reference of 1 (below sea level); and altitude 123.4, which prints as negative.
        const uint32_t gps = t.addDirectory ({
            { 1, 2, 2, { 'N', 0 } },
            { 2, 5, 3, t.rationals ({ { 52, 1 }, { 31, 1 }, { 1234, 100 } }) },
            { 3, 2, 2, { 'E', 0 } },
            { 4, 5, 3, t.rationals ({ { 13, 1 }, { 245, 10 }, { 7, 1 } }) },
            { 5, 1, 1, { 1 } },
            { 6, 5, 1, t.rationals ({ { 1234, 10 } }) },
        });
        t.setEntryValue (dir, 0, gps);
        ASSERT_EQ (read (jpegHeaders ({ exifSection (t.bytes) })), 1);
        EXPECT_EQ (info().gpsInfoPresent, 1);
        EXPECT_STREQ (info().gpsLat, "N 52d 31m 12.34s");
        EXPECT_STREQ (info().gpsLong, "E 13d 24.5m  7s");
        EXPECT_STREQ (info().gpsAlt, "-123.40m");
        EXPECT_EQ (errors, "");
    }
}

TEST_F (ExifReaderTest, GpsCoordinatesWithFewerValuesOrAnotherFormat)
{
    TiffBuilder t (false);
    const uint32_t dir = t.addDirectory ({ t.longValue (34853, 0) });
    const uint32_t gps = t.addDirectory ({
        { 2, 5, 1, t.rationals ({ { 52, 1 } }) },   // the last thing in the block
        { 4, 3, 2, { 13, 0, 24, 0 } },
    });
    t.setEntryValue (dir, 0, gps);
    ASSERT_EQ (read (jpegHeaders ({ exifSection (t.bytes) })), 1);
    EXPECT_STREQ (info().gpsLat, "? 52d  0m  0s");
    EXPECT_STREQ (info().gpsLong, "? 13d 24m  0s");
    EXPECT_EQ (errors, nonFatal ("Inappropriate format (3) for Exif GPS coordinates!"));
}

//==============================================================================
TEST_F (ExifReaderTest, CommentsAreFiltered)
{
    // CR is dropped before LF, tab and LF are kept, and the control byte 1 becomes ?. commentWidth
    // 0 marks 8-bit text.
    ASSERT_EQ (read (jpegHeaders ({ section (0xFE, { 'a', '\r', '\n', 'b', '\t', 'c', 1 }) })), 1);
    EXPECT_STREQ (info().comment, "a\nb\tc?");
    EXPECT_EQ (info().commentWidth, 0);

    Bytes longComment (3000, 'x');
    ASSERT_EQ (read (jpegHeaders ({ section (0xFE, longComment) })), 1);
    // A 3000-byte comment is cut to 1998 characters.
    EXPECT_EQ (std::strlen (info().comment), 1998u);
}

TEST_F (ExifReaderTest, WindowsCommentsAreTerminatedInsideTheBuffer)
{
    // UTF-16 comment text of any length ends in a zero unit within the 2000 bytes.
    struct Case { int bytes; int width; };
    // The unit count is bytes / 2, capped at 999 for 2000 or more bytes. For example, 7 bytes give
    // 3 whole units.
    for (const Case c : { Case { 2, 1 }, Case { 7, 3 }, Case { 1998, 999 }, Case { 2000, 999 }, Case { 3001, 999 } })
    {
        SCOPED_TRACE (c.bytes);
        TiffBuilder t (false);
        t.addDirectory ({ { 40092, 1, (uint32_t) c.bytes, Bytes ((size_t) c.bytes, 'x') } });
        ASSERT_EQ (read (jpegHeaders ({ exifSection (t.bytes) })), 1);
        ASSERT_EQ (info().commentWidth, c.width);

        const auto* units = info().comment;
        int length = 0;
        // Counts UTF-16 units until a zero unit, without reading past the end of the comment
        // buffer.
        while (length * 2 + 1 < (int) sizeof (info().comment) && (units[length * 2] != 0 || units[length * 2 + 1] != 0))
            ++length;
        EXPECT_EQ (length, c.width);
    }
}

TEST_F (ExifReaderTest, UserComments)
{
    struct Case { Bytes value; const char* expected; };
    // An "ASCII" prefix of 8 bytes is stripped and trailing spaces are trimmed. Leading spaces
    // after the prefix yield an empty comment. Text without a known prefix is trimmed as it is,
    // and a "UNICODE" prefix followed by ordinary bytes is kept as text.
    const Case cases[] = {
        { ascii ("ASCII\0\0\0hello   ", 16), "hello" },
        { ascii ("ASCII\0\0\0  hello", 15), "" },
        { ascii ("hi   ", 5), "hi" },
        { ascii ("UNICODE text", 12), "UNICODE text" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        ASSERT_EQ (readExif (true, { { 37510, 7, (uint32_t) c.value.size(), c.value } }), 1);
        EXPECT_STREQ (info().comment, c.expected);
    }
}

TEST_F (ExifReaderTest, QualityEstimateFromQuantisationTables)
{
    // T.81 tables K.1 and K.2 in natural order; a DQT segment holds them in zigzag order.
    const int luminance[64] = {
        16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57,
        69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64,
        81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99 };
    int chrominance[64];
    for (int i = 0; i < 64; ++i)
        chrominance[i] = 99;
    const int topLeft[4][4] = { { 17, 18, 24, 47 }, { 18, 21, 26, 66 }, { 24, 26, 56, 99 }, { 47, 66, 99, 99 } };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            chrominance[y * 8 + x] = topLeft[y][x];

    // On even diagonals the walk goes up from the bottom-left cell, and on odd ones it goes down.
    // For example, diagonal 2 yields natural indices 16, 9, 2, and cells beyond row or column 7
    // are skipped.
    std::vector<int> zigzag;   // natural index of each zigzag position, walked by diagonals
    for (int d = 0; d < 15; ++d)
        for (int i = 0; i <= d; ++i)
        {
            const int row = (d % 2 == 0) ? d - i : i, col = d - row;
            if (row < 8 && col < 8)
                zigzag.push_back (row * 8 + col);
        }

    const auto table = [&] (int id, const int* natural, double scale, bool sixteenBit)
    {
        // The first byte carries precision in its high nibble (1 for 16-bit entries) and the table
        // id in its low nibble. A null table writes all ones.
        Bytes b { (uint8_t) ((sixteenBit ? 0x10 : 0) | id) };
        for (int k = 0; k < 64; ++k)
        {
            const int v = natural == nullptr ? 1 : (int) (natural[zigzag[(size_t) k]] * scale);
            if (sixteenBit) b.push_back ((uint8_t) (v >> 8));
            b.push_back ((uint8_t) v);
        }
        return b;
    };

    struct Case { double scale; bool sixteenBit; bool ones; int expected; };
    // The expected guesses match quality = 50 / scale: 1 → 50, 2 → 25, and 4 → 12.5 expected as
    // 13. An all-ones table gives 100.
    const Case cases[] = {
        { 1.0, false, false, 50 }, { 1.0, true, false, 50 }, { 2.0, false, false, 25 },
        { 4.0, true, false, 13 }, { 1.0, false, true, 100 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        Bytes payload = table (0, c.ones ? nullptr : luminance, c.scale, c.sixteenBit);
        const Bytes chroma = table (1, c.ones ? nullptr : chrominance, c.scale, c.sixteenBit);
        payload.insert (payload.end(), chroma.begin(), chroma.end());
        ASSERT_EQ (read (jpegHeaders ({ section (0xDB, payload) })), 1);
        EXPECT_EQ (info().qualityGuess, c.expected);
    }

    // A table cut short by its section is not read.
    Bytes cut = table (0, luminance, 1.0, false);
    // 40 bytes cannot hold the 65 that an 8-bit table needs.
    cut.resize (40);
    ASSERT_EQ (read (jpegHeaders ({ section (0xDB, cut) })), 1);
    EXPECT_EQ (info().qualityGuess, 0);
}

TEST_F (ExifReaderTest, NumbersInEveryFormat)
{
    struct Case { int format; Bytes little; double expected; };
    // Codes 1 to 12 cover unsigned and signed bytes, shorts and longs, rationals, signed
    // rationals, float and double, with the little-endian bytes given. A rational with a zero
    // denominator reads as 0.
    const Case cases[] = {
        { 1, { 200 }, 200 }, { 6, { 0xFE }, -2 }, { 3, { 0x34, 0x12 }, 0x1234 }, { 8, { 0xFE, 0xFF }, -2 },
        { 4, { 0x78, 0x56, 0x34, 0x12 }, 0x12345678 }, { 9, { 0xFE, 0xFF, 0xFF, 0xFF }, -2 },
        { 5, { 3, 0, 0, 0, 2, 0, 0, 0 }, 1.5 }, { 5, { 3, 0, 0, 0, 0, 0, 0, 0 }, 0 },
        { 10, { 0xFD, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0 }, -1.5 }, { 10, { 1, 0, 0, 0, 0, 0, 0, 0 }, 0 },
        { 11, { 0, 0, 0xC0, 0x3F }, 1.5 }, { 12, { 0, 0, 0, 0, 0, 0, 0xF8, 0x3F }, 1.5 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.format);
        reader.setMotorolaOrder (false);
        EXPECT_EQ (reader.exifValueAsDouble (c.little.data(), c.format), c.expected);

        // The same value in Motorola order: each component's bytes reversed.
        Bytes big = c.little;
        const size_t size = (size_t) ExifReader::bytesPerFormat (c.format);
        // Rationals are reversed one 4-byte half at a time. Every other format is reversed as one
        // component.
        const size_t part = c.format == 5 || c.format == 10 ? 4 : size;
        for (size_t i = 0; i < size; i += part)
            std::reverse (big.begin() + (long) i, big.begin() + (long) (i + part));
        reader.setMotorolaOrder (true);
        EXPECT_EQ (reader.exifValueAsDouble (big.data(), c.format), c.expected);
    }

    ::testing::internal::CaptureStderr();
    const uint8_t text[4] = { '1', 0, 0, 0 };
    // Format 2 (ASCII) has no numeric reading, so the result is 0 and a message is printed.
    EXPECT_EQ (reader.exifValueAsDouble (text, 2), 0.0);
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), nonFatal ("Illegal format code 2 in Exif header"));
}

TEST_F (ExifReaderTest, CanonMakerNote)
{
    // A Motorola block whose Canon note is read in Intel order, then Motorola again.
    TiffBuilder t (true);
    Bytes note { 2, 0 };
    // Appends one 12-byte Intel-order maker-note entry of format 3 (SHORT), with the count and
    // offset held in their low two bytes.
    const auto intelEntry = [&] (int tag, int count, uint32_t offset)
    {
        const Bytes e { (uint8_t) tag, 0, 3, 0, (uint8_t) count, 0, 0, 0,
                        (uint8_t) offset, (uint8_t) (offset >> 8), 0, 0 };
        note.insert (note.end(), e.begin(), e.end());
    };
    // The order is Make "Canon", a maker note with its offset and count patched later, then
    // orientation 8. The orientation reads correctly only if Motorola order is restored after the
    // note.
    const uint32_t dir = t.addDirectory ({ TiffBuilder::text (271, "Canon"), { 37500, 7, 0, {} },
                                          t.shortValue (274, 8) });
    const uint32_t noteOffset = (uint32_t) t.bytes.size();
    // The data starts past the entry count, two 12-byte entries and a 4-byte link. Entry 1 holds
    // 17 SHORTs (34 bytes), and entry 4's 20 SHORTs (40 bytes) follow them.
    intelEntry (1, 17, noteOffset + 2 + 24 + 4);
    intelEntry (4, 20, noteOffset + 2 + 24 + 4 + 34);
    note.resize (note.size() + 4, 0);
    Bytes settings (34, 0);
    settings[32] = 19;                             // ISO 50 << 3
    Bytes shot (40, 0);
    shot[14] = 4;                                  // light source 2
    shot[38] = 0xF4; shot[39] = 0x01;              // subject distance 500 / 100
    t.append (note);
    t.append (settings);
    t.append (shot);
    // dir + 2 + 12 + 4 is the count field of the second entry, the maker note, which is set to the
    // note's full length.
    t.put (dir + 2 + 12 + 4, t.u32 ((uint32_t) (t.bytes.size() - noteOffset)));
    t.setEntryValue (dir, 1, noteOffset);

    ASSERT_EQ (read (jpegHeaders ({ exifSection (t.bytes) })), 1);
    EXPECT_EQ (info().isoEquivalent, 400);
    EXPECT_EQ (info().lightSource, 2);
    EXPECT_EQ (info().subjectDistance, 5.0f);
    EXPECT_EQ (info().orientation, 8);
    EXPECT_EQ (errors, "");
}
