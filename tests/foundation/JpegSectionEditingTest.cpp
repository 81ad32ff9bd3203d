/*
 * Tests the JPEG section editing functions and the Exif file helpers against small JPEG files that
 * the tests build in memory and write to disk. Each fixture test writes the headers plus a fixed
 * tail of image data, loads the file into its own ExifReader, edits the reader's section list, and
 * then often writes the sections back and loads the result with a second reader to confirm what
 * was written. TiffBuilder, exifSection, section and jpegHeaders build the input bytes. The plain
 * tests at the end cover date parsing, path joining, folder creation and the renaming of sibling
 * files.
 */
#include "foundation/ExifFileUtilities.h"
#include "foundation/ExifReports.h"
#include "foundation/JpegSectionEditing.h"
#include "ExifTestBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace exiftest;

namespace
{
    /** Reads JPEG headers (and, by default, the image data after them) with a reader of
        its own; the standard error output lands in errors. */
    class SectionEditingTest : public ::testing::Test
    {
    protected:
        // Fails the calling test unless loadJpegMetadata returns 1; mode defaults to reading the
        // image data too, which the rewrite helpers need.
        void read (const Bytes& headers, int mode = ExifReader::readMetadata | ExifReader::readImageData)
        {
            Bytes file = headers;
            // The image data tail is appended to every file, so a file always ends after the
            // headers with the same five bytes, the last two being the end-of-image marker.
            file.insert (file.end(), imageData.begin(), imageData.end());
            const auto path = writeTempFile (file, "photo.jpg");
            // Clears the sections of any earlier read, so a test can call read repeatedly in a
            // loop on the same reader.
            reader.clearSectionList();
            ::testing::internal::CaptureStderr();
            ASSERT_EQ (reader.loadJpegMetadata (path.getFullPathName().toRawUTF8(), mode), 1);
            errors = ::testing::internal::GetCapturedStderr();
        }

        /** Writes the sections back to a file and reads that with a fresh reader. */
        Bytes rewriteAndReread (ExifReader& fresh)
        {
            const auto path = scratchFolder().getChildFile ("rewritten.jpg").getFullPathName();
            // rewriteJpegWithSections writes the current section list of the fixture's reader, so
            // any edits made before this call are what lands in the file.
            EXPECT_TRUE (rewriteJpegWithSections (path.toRawUTF8(), reader));
            juce::MemoryBlock data;
            juce::File (path).loadFileAsData (data);
            ::testing::internal::CaptureStderr();
            // Its stderr is captured only to keep it out of the test output; the text is thrown
            // away.
            EXPECT_EQ (fresh.loadJpegMetadata (path.toRawUTF8(), ExifReader::readMetadata | ExifReader::readImageData), 1);
            ::testing::internal::GetCapturedStderr();
            // Returns the raw file bytes so callers can compare the start of the file and its tail
            // byte by byte.
            return Bytes ((const uint8_t*) data.getData(), (const uint8_t*) data.getData() + data.getSize());
        }

        // Lists the type of each section in order, for comparing whole section lists in one
        // expectation.
        std::vector<int> types() const
        {
            std::vector<int> t;
            for (int i = 0; i < reader.getSectionCount(); ++i)
                t.push_back (reader.getSection (i).type);
            return t;
        }

        const ExifImageInfo& info() const { return reader.getImageInfo(); }

        /** An Exif block whose second directory holds a thumbnail of the bytes at its end. */
        static Bytes exifWithThumbnail (const Bytes& thumbnail, bool motorola = false)
        {
            TiffBuilder t (motorola);
            // The first directory holds only an orientation value of 3, which the thumbnail test
            // later expects to survive a replacement.
            const uint32_t first = t.addDirectory ({ t.shortValue (274, 3) });
            // Tag 513 holds the thumbnail offset, filled in below, and tag 514 holds its length.
            const uint32_t second = t.addDirectory ({ t.longValue (513, 0), t.longValue (514, (uint32_t) thumbnail.size()) });
            t.setNextLink (first, second);
            // Points the offset at the current end of the TIFF data, which is exactly where the
            // thumbnail bytes are appended next, so the thumbnail ends the block.
            t.setEntryValue (second, 0, (uint32_t) t.bytes.size());
            t.append (thumbnail);
            return exifSection (t.bytes);
        }

        // Stands in for the compressed data after the scan header and ends with the end-of-image
        // marker.
        const Bytes imageData { 0x11, 0x22, 0x33, 0xFF, 0xD9 };
        ExifReader reader;
        std::string errors;
    };

    // Loads a whole file as bytes, for comparing saved thumbnails.
    Bytes fileBytes (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return Bytes ((const uint8_t*) data.getData(), (const uint8_t*) data.getData() + data.getSize());
    }
}

//==============================================================================
TEST_F (SectionEditingTest, MinimalExifCarriesTheDateAndAnEmptyThumbnail)
{
    TiffBuilder t (true);
    t.addDirectory ({ TiffBuilder::text (36867, "2010:05:04 12:00:00"), t.shortValue (274, 6) });
    // The source Exif is Motorola ordered, holds a date and an orientation of 6, and sits after a
    // comment section.
    read (jpegHeaders ({ section (0xFE, { 'h', 'i' }), exifSection (t.bytes), section (0xC0, Bytes (15, 1)) }));

    // The new block replaces the old Exif block and is placed first: the count stays 5 because the
    // old block is dropped.
    createMinimalExif (reader);
    const JpegSection& exif = reader.getSection (0);
    ASSERT_EQ (exif.type, 0xE1);
    ASSERT_EQ (exif.size, 134);
    EXPECT_EQ (reader.getSectionCount(), 5);        // comment, frame, scan, image data and the new block
    const uint8_t* b = exif.data.get();
    EXPECT_EQ (b[0], 0);
    // The first two bytes are the big-endian section length, equal to exif.size.
    EXPECT_EQ (b[1], 134);
    // The new block is Intel ordered even though the source block was Motorola ordered.
    EXPECT_EQ (std::memcmp (b + 2, "Exif\0\0II*\0", 10), 0);
    const char date[20] = "2010:05:04 12:00:00";
    // The date appears twice in the block, matching the two date tags the fresh reader counts
    // below.
    EXPECT_EQ (std::memcmp (b + 46, date, 20), 0);
    EXPECT_EQ (std::memcmp (b + 84, date, 20), 0);

    EXPECT_STREQ (info().dateTime, date);
    // The offset counts from the TIFF header, which starts 8 bytes into the block: 8 + 126 = 134,
    // the block's size, so the empty thumbnail sits at the very end.
    EXPECT_EQ (info().thumbnailOffset, 126u);
    EXPECT_EQ (info().thumbnailSize, 0u);
    EXPECT_EQ (info().thumbnailAtEnd, 1);
    // The source orientation is not carried into the minimal block, which is why the fresh reader
    // below sees orientation 0.
    EXPECT_EQ (reader.getOrientationCount(), 0);

    // Written out and read back by another reader, the block says the same.
    ExifReader fresh;
    rewriteAndReread (fresh);
    EXPECT_STREQ (fresh.getImageInfo().dateTime, date);
    EXPECT_EQ (fresh.getImageInfo().thumbnailOffset, 126u);
    EXPECT_EQ (fresh.getImageInfo().numDateTimeTags, 2);
    EXPECT_EQ (fresh.getImageInfo().orientation, 0);
}

TEST_F (SectionEditingTest, MinimalExifWithoutADateTakesTheFileTime)
{
    read (jpegHeaders ({ section (0xC0, Bytes (15, 1)) }));
    // With TZ set to UTC the file time converts to the same wall-clock time on any machine running
    // the test.
    setenv ("TZ", "UTC", 1);
    tzset();
    reader.getMutableImageInfo().fileDateTime = 1262347445;   // 2010-01-01 12:04:05 UTC
    createMinimalExif (reader);
    EXPECT_STREQ (info().dateTime, "2010:01:01 12:04:05");
    // Without a source date the block still has the same size, 134, because the date field has a
    // fixed width.
    EXPECT_EQ (reader.getSection (0).size, 134);
}

TEST_F (SectionEditingTest, UnknownSectionsGoKnownOnesStay)
{
    TiffBuilder t (false);
    t.addDirectory ({ t.shortValue (274, 1) });
    read (jpegHeaders ({ exifSection (t.bytes), section (0xE2, { 'I', 'C', 'C' }), section (0xED, { 'P' }),
                         section (0xFE, { 'c' }), section (0xDB, Bytes (65, 0)), section (0xEE, { 'A' }),
                         section (0xC0, Bytes (15, 1)), section (0xC4, { 0 }), section (0xDD, { 0, 4 }),
                         section (0xE5, { 'x' }) }));
    // The new section is inserted at index 1, directly after the Exif block; its two data bytes
    // are its own length field, 2.
    insertJpegSection (0xE0, std::unique_ptr<uint8_t[]> (new uint8_t[2] { 0, 2 }), 2, reader);
    EXPECT_EQ (types(), (std::vector<int> { 0xE1, 0xE0, 0xE2, 0xED, 0xFE, 0xDB, 0xEE, 0xC0, 0xC4, 0xDD, 0xE5, 0xDA, 0x123 }));

    // Drops the 0xE2, 0xEE and 0xE5 sections and returns true; the second call finds nothing left
    // to drop and returns false.
    EXPECT_TRUE (removeUnknownJpegSections (reader));
    EXPECT_EQ (types(), (std::vector<int> { 0xE1, 0xE0, 0xED, 0xFE, 0xDB, 0xC0, 0xC4, 0xDD, 0xDA, 0x123 }));
    EXPECT_FALSE (removeUnknownJpegSections (reader));

    // Returns the number of sections removed: 1 the first time, 0 once none of that type remains.
    EXPECT_EQ (removeJpegSection (0xFE, reader), 1);
    EXPECT_EQ (removeJpegSection (0xFE, reader), 0);
    EXPECT_EQ (removeJpegSection (0x123, reader), 0);  // the last section is never removed
    ASSERT_NE (findJpegSection (0xED, reader), nullptr);
    // Data index 2 is the first byte after the two length bytes.
    EXPECT_EQ (findJpegSection (0xED, reader)->data[2], 'P');
    EXPECT_EQ (findJpegSection (0xE2, reader), nullptr);

    // Only the two metadata sections 0xE1 and 0xED are left; with no scan or image data the
    // rewrite fails and creates no file.
    keepOnlyMetadataSections (reader);
    EXPECT_EQ (types(), (std::vector<int> { 0xE1, 0xED }));
    const auto target = scratchFolder().getChildFile ("metadata-only.jpg");
    EXPECT_FALSE (rewriteJpegWithSections (target.getFullPathName().toRawUTF8(), reader));
    EXPECT_FALSE (target.exists());
}

TEST_F (SectionEditingTest, RewriteAddsAJfifHeaderBeforeAFirstComment)
{
    struct Case
    {
        const char* what;
        std::vector<Bytes> sections;
        Bytes expectedStart;
    };
    TiffBuilder inches (false);
    inches.addDirectory ({ inches.shortValue (296, 2), inches.rational (282, 72, 1) });
    // Density units 1 and 300 by 300, the values written when no Exif resolution applies.
    const Bytes jfifDefault { 0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0x01, 0x2C, 0x01, 0x2C, 0, 0 };
    // The same header with 72 by 72, taken from the Exif block's resolution of 72 with unit 2
    // (inches), even though that block comes after the comment.
    const Bytes jfif72 { 0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0x00, 0x48, 0x00, 0x48, 0, 0 };
    const Case cases[] = {
        { "comment first", { section (0xFE, { 'c' }) }, jfifDefault },
        { "comment first, Exif in inches", { section (0xFE, { 'c' }), exifSection (inches.bytes) }, jfif72 },
        { "Exif first", { exifSection (inches.bytes), section (0xFE, { 'c' }) }, { 0xFF, 0xD8, 0xFF, 0xE1 } },
    };
    for (const auto& c : cases)
    {
        // Built by hand instead of with jpegHeaders so the exact bytes are known for comparing the
        // tail of the written file.
        Bytes headers { 0xFF, 0xD8 };
        for (auto& s : c.sections)
            headers.insert (headers.end(), s.begin(), s.end());
        const Bytes sos { 0xFF, 0xDA, 0x00, 0x02 };
        headers.insert (headers.end(), sos.begin(), sos.end());
        read (headers);

        ExifReader fresh;
        const Bytes written = rewriteAndReread (fresh);
        ASSERT_GE (written.size(), c.expectedStart.size()) << c.what;
        // Compares only the first bytes: SOI plus a JFIF header when the first section is a
        // comment, or SOI followed directly by the Exif marker otherwise.
        EXPECT_EQ (Bytes (written.begin(), written.begin() + (std::ptrdiff_t) c.expectedStart.size()), c.expectedStart) << c.what;
        // Everything after the JFIF header is the sections as they were read.
        Bytes tail = headers;
        tail.insert (tail.end(), imageData.begin(), imageData.end());
        // Skips the read file's two SOI bytes and matches the rest against the end of the written
        // file, so the rewrite adds only its prefix and changes nothing after it.
        EXPECT_TRUE (std::equal (tail.begin() + 2, tail.end(), written.end() - (std::ptrdiff_t) (tail.size() - 2))) << c.what;
    }

    // Without the image data there is nothing to write back.
    read (jpegHeaders ({ section (0xFE, { 'c' }) }), ExifReader::readMetadata);
    const auto target = scratchFolder().getChildFile ("never.jpg");
    EXPECT_FALSE (rewriteJpegWithSections (target.getFullPathName().toRawUTF8(), reader));
    EXPECT_FALSE (target.exists());
}

TEST_F (SectionEditingTest, OrientationResetInEveryByteOrderAndWidth)
{
    // format is the TIFF value type of the orientation entry: 3 short, 4 long, 1 byte and, for the
    // last case, 5 rational.
    struct Case { bool motorola; int format; const char* expected; };
    const Case cases[] = { { false, 3, "rotate 90" }, { true, 3, "rotate 90" }, { false, 4, "rotate 90" },
                           { true, 4, "rotate 90" }, { true, 1, "rotate 90" }, { true, 5, nullptr } };
    for (const auto& c : cases)
    {
        TiffBuilder t (c.motorola);
        Entry orientation = c.format == 3 ? t.shortValue (274, 6)
                          : c.format == 4 ? t.longValue (274, 6)
                          : c.format == 1 ? Entry { 274, 1, 1, { 6 } }
                                          : t.rational (274, 6, 1);
        t.addDirectory ({ orientation, t.shortValue (282, 72) });
        read (jpegHeaders ({ exifSection (t.bytes) }));
        ASSERT_EQ (info().orientation, 6);

        // Returns a text for the former orientation 6, or nullptr when the entry's format is one
        // it does not rewrite, here the rational one.
        const char* former = resetExifOrientation (reader);
        if (c.expected == nullptr)
        {
            EXPECT_EQ (former, nullptr);
            continue;
        }
        EXPECT_STREQ (former, c.expected);
        ExifReader fresh;
        rewriteAndReread (fresh);
        EXPECT_EQ (fresh.getImageInfo().orientation, 1) << c.motorola << " " << c.format;
        // The resolution entry beside the orientation must read back unchanged after the edit.
        EXPECT_EQ (fresh.getImageInfo().xResolution, 72.0f);
    }

    read (jpegHeaders ({ section (0xFE, { 'c' }) }));
    // A file with no Exif block has no orientation to reset.
    EXPECT_EQ (resetExifOrientation (reader), nullptr);
}

TEST_F (SectionEditingTest, ThumbnailSaveAndReplace)
{
    const Bytes thumbnail { 0xFF, 0xD8, 1, 2, 3, 4, 0xFF, 0xD9 };
    read (jpegHeaders ({ exifWithThumbnail (thumbnail, true) }));
    ASSERT_EQ (info().thumbnailSize, thumbnail.size());

    const auto saved = scratchFolder().getChildFile ("thumb.jpg");
    EXPECT_EQ (saveExifThumbnail (saved.getFullPathName().toRawUTF8(), reader), 1);
    EXPECT_EQ (fileBytes (saved), thumbnail);

    const Bytes replacement (300, 0x5A);
    const auto source = writeTempFile (replacement, "new.jpg");
    // Worked sizes: the 8-byte thumbnail at the block's end is swapped for 300 bytes, so the block
    // grows by 292.
    const int before = findJpegSection (0xE1, reader)->size;
    EXPECT_EQ (replaceExifThumbnail (source.getFullPathName().toRawUTF8(), reader), 1);
    const JpegSection& exif = *findJpegSection (0xE1, reader);
    EXPECT_EQ (exif.size, before - (int) thumbnail.size() + 300);
    // The length field at the start of the data is updated along with size.
    EXPECT_EQ ((exif.data[0] << 8) | exif.data[1], exif.size);

    ExifReader fresh;
    rewriteAndReread (fresh);
    EXPECT_EQ (fresh.getImageInfo().thumbnailSize, 300u);
    // The thumbnail keeps its offset; only its length changes.
    EXPECT_EQ (fresh.getImageInfo().thumbnailOffset, info().thumbnailOffset);
    EXPECT_EQ (fresh.getImageInfo().orientation, 3);

    // A null path removes the thumbnail and returns 1; the second call returns 0 because its size
    // is already 0.
    EXPECT_EQ (replaceExifThumbnail (nullptr, reader), 1);     // removal
    EXPECT_EQ (info().thumbnailSize, 0u);
    EXPECT_EQ (replaceExifThumbnail (nullptr, reader), 0);     // nothing left to remove
    ::testing::internal::CaptureStderr();
    EXPECT_EQ (saveExifThumbnail (saved.getFullPathName().toRawUTF8(), reader), 0);
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), "Image contains no thumbnail\n");

    // The minimal block's empty thumbnail can be filled too.
    createMinimalExif (reader);
    EXPECT_EQ (replaceExifThumbnail (source.getFullPathName().toRawUTF8(), reader), 1);
    // The minimal block's empty thumbnail is at its end, so 300 bytes simply extend its 134.
    EXPECT_EQ (findJpegSection (0xE1, reader)->size, 134 + 300);
}

TEST_F (SectionEditingTest, ThumbnailSaveRefusesUnusablePaths)
{
    read (jpegHeaders ({ exifWithThumbnail ({ 0xFF, 0xD8, 1, 0xFF, 0xD9 }, true) }));
    const juce::String missingFolder = scratchFolder().getChildFile ("no-such-folder").getChildFile ("t.jpg").getFullPathName();
    const std::pair<const char*, const char*> paths[] = {
        { "null path", nullptr },
        { "empty path", "" },
        { "missing folder", missingFolder.toRawUTF8() },
    };
    // Each unusable path returns 0 instead of writing anything.
    for (const auto& [name, path] : paths)
        EXPECT_EQ (saveExifThumbnail (path, reader), 0) << name;
}

TEST_F (SectionEditingTest, DamagedThumbnailsAreRefused)
{
    // A thumbnail length beyond the block is cut to what is there: only those bytes are saved.
    TiffBuilder t (false);
    // The length 100000 runs far past the block, but only the three bytes actually there get
    // saved.
    const uint32_t dir = t.addDirectory ({ t.longValue (513, 0), t.longValue (514, 100000) });
    t.setEntryValue (dir, 0, (uint32_t) t.bytes.size());
    t.append ({ 9, 8, 7 });
    read (jpegHeaders ({ exifSection (t.bytes) }));
    const auto saved = scratchFolder().getChildFile ("cut.jpg");
    EXPECT_EQ (saveExifThumbnail (saved.getFullPathName().toRawUTF8(), reader), 1);
    EXPECT_EQ (fileBytes (saved), (Bytes { 9, 8, 7 }));

    // A replacement that would overflow the block is refused and changes nothing.
    const auto huge = writeTempFile (Bytes (65516, 0), "huge.jpg");
    const int size = findJpegSection (0xE1, reader)->size;
    EXPECT_EQ (replaceExifThumbnail (huge.getFullPathName().toRawUTF8(), reader), 0);
    EXPECT_EQ (replaceExifThumbnail ("/no/such/file", reader), 0);
    // Neither the oversized replacement nor the missing source file changes the block or the
    // recorded thumbnail size.
    EXPECT_EQ (findJpegSection (0xE1, reader)->size, size);
    EXPECT_EQ (info().thumbnailSize, 3u);

    // A thumbnail that is not at the end cannot be replaced; one whose bytes left the
    // section (the section was cut by hand) cannot be saved.
    reader.getMutableImageInfo().thumbnailAtEnd = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ (replaceExifThumbnail (huge.getFullPathName().toRawUTF8(), reader), 0);
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), "Image contains no thumbnail to replace - add is not possible\n");
    // A size of 5000 makes the thumbnail run past the section's end, so saving fails with the same
    // message before any output is written.
    reader.getMutableImageInfo().thumbnailSize = 5000;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ (saveExifThumbnail ("-", reader), 0);
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), "Image contains no thumbnail\n");
}

//==============================================================================
TEST (ExifFileUtilities, DatesInBothForms)
{
    struct Case { const char* text; int result, year, month, day, hour, minute, second; };
    const Case cases[] = {
        { "2005:03:12 10:11:12", 1, 105, 2, 12, 10, 11, 12 },
        { "12.03.2005 10:11:12", 1, 105, 11, 3, 10, 11, 12 },
        { "2005-03-12 10:11", 1, 105, 2, 12, 10, 11, 0 },
        { "2005:03:12", 0, 0, 0, 0, 0, 0, 0 },
        { "", 0, 0, 0, 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        std::tm tm {};
        // Returns 1 for a full date and time, 0 for a date alone or an empty text.
        ASSERT_EQ (parseExifDateTime (c.text, tm), c.result) << c.text;
        if (c.result == 0)
            continue;
        // tm_year counts from 1900 and tm_mon from 0, so 2005 and March give 105 and 2.
        EXPECT_EQ (tm.tm_year, c.year) << c.text;
        EXPECT_EQ (tm.tm_mon, c.month) << c.text;
        EXPECT_EQ (tm.tm_mday, c.day) << c.text;
        // Compared as seconds of the day; the dashed form without seconds gives 0 seconds.
        EXPECT_EQ (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec, c.hour * 3600 + c.minute * 60 + c.second) << c.text;
        // Weekday and the DST flag are left at -1.
        EXPECT_EQ (tm.tm_wday, -1);
        EXPECT_EQ (tm.tm_isdst, -1);
    }
}

TEST (ExifFileUtilities, PathsAndFolders)
{
    struct Case { const char* folder; const char* name; const char* expected; };
    // A trailing slash is not doubled, a name starting with "./" or "/" is returned as it is, and
    // an empty folder yields just the name.
    const Case joins[] = { { "/a", "b", "/a/b" }, { "/a/", "b", "/a/b" }, { "/a", "./b", "./b" },
                           { "/a", "/b", "/b" }, { "", "b", "b" } };
    for (const auto& c : joins)
        EXPECT_EQ (joinPath (c.folder, c.name), c.expected) << c.folder << " + " << c.name;

    const auto home = scratchFolder();
    const auto deep = home.getChildFile ("x/y/z/photo.jpg");
    // Creates every folder on the path but not the final file name itself.
    EXPECT_EQ (ensureFolderPathExists (deep.getFullPathName().toRawUTF8()), 1);
    EXPECT_TRUE (home.getChildFile ("x/y/z").isDirectory());
    EXPECT_FALSE (deep.exists());

    home.getChildFile ("blocker").replaceWithText ("file");
    ::testing::internal::CaptureStderr();
    // A plain file where a folder is needed stops creation; the error names that file.
    EXPECT_EQ (ensureFolderPathExists (home.getChildFile ("blocker/sub/photo.jpg").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (::testing::internal::GetCapturedStderr(),
               "Can't create path '" + home.getChildFile ("blocker").getFullPathName().toStdString() + "' due to file conflict\n");

    struct stat status {};
    // statPath returns 0 for an existing path and nonzero for a missing one.
    EXPECT_EQ (statPath (home.getChildFile ("blocker").getFullPathName().toRawUTF8(), status), 0);
    EXPECT_NE (statPath (home.getChildFile ("missing").getFullPathName().toRawUTF8(), status), 0);
}

TEST (ExifFileUtilities, SiblingFilesTakeTheNewName)
{
    const auto folder = scratchFolder().getChildFile ("siblings");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    for (auto name : { "shot.jpg", "shot.xmp", "other.jpg" })
        folder.getChildFile (name).replaceWithText (name);
    folder.getChildFile ("shot.d").createDirectory();
    folder.getChildFile ("taken.jpg").replaceWithText ("keep me");

    ::testing::internal::CaptureStdout();
    // Siblings of shot.jpg that share its base name are renamed to taken plus their own extension.
    renameSiblingFiles (folder.getChildFile ("shot.jpg").getFullPathName().toRawUTF8(),
                        folder.getChildFile ("taken").getFullPathName().toRawUTF8());
    // Flushes stdout so the printed rename line is inside the captured text.
    std::fflush (stdout);
    const auto printed = ::testing::internal::GetCapturedStdout();

    // An existing taken.jpg is not overwritten, and shot.jpg itself stays where it is.
    EXPECT_EQ (folder.getChildFile ("taken.jpg").loadFileAsString(), "keep me");   // not overwritten
    EXPECT_TRUE (folder.getChildFile ("shot.jpg").exists());
    EXPECT_EQ (folder.getChildFile ("taken.xmp").loadFileAsString(), "shot.xmp");
    EXPECT_TRUE (folder.getChildFile ("shot.d").isDirectory());
    EXPECT_TRUE (folder.getChildFile ("other.jpg").exists());
    // Exactly one line is printed, the old and new paths joined by an arrow, for the single
    // renamed sibling.
    EXPECT_EQ (printed, folder.getChildFile ("shot.xmp").getFullPathName().toStdString() + " --> "
                        + folder.getChildFile ("taken.xmp").getFullPathName().toStdString() + "\n");
}
