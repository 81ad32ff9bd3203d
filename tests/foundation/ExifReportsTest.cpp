/*
 * Tests the Exif and JPEG report printers by building small byte blocks, loading them through an
 * ExifReader or passing them in directly, and comparing what reaches stdout and stderr with exact
 * text. The helpers capture each stream around a callback, so every check sees only what one
 * printer call wrote. Dump switches are shared beyond a single reader, so tests that change them
 * set them back to defaults afterwards.
 */
#include "foundation/ExifReports.h"
#include "ExifTestBlocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <functional>

using namespace exiftest;

namespace
{
    std::string printed (const std::function<void()>& print)
    {
        ::testing::internal::CaptureStdout();
        // The callback runs between the start and end of the capture, so anything it prints
        // outside that window is not part of the returned text.
        print();
        // Output from printf-style calls may still sit in the stdout buffer, so it is flushed
        // before the capture ends. Otherwise trailing report lines could be missing from the
        // result.
        std::fflush (stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    std::string printedErrors (const std::function<void()>& print)
    {
        ::testing::internal::CaptureStderr();
        // No flush is done here because stderr is unbuffered by default in C.
        print();
        return ::testing::internal::GetCapturedStderr();
    }

    void read (ExifReader& reader, const Bytes& headers)
    {
        // Each call writes the headers to a temporary file, since loadJpegMetadata takes a path
        // rather than a buffer.
        const auto file = writeTempFile (headers, "photo.jpg");
        // The section list is cleared first so a reader that is used again, as in the last test,
        // does not keep sections from an earlier load.
        reader.clearSectionList();
        ::testing::internal::CaptureStderr();
        // Warnings the loader writes to stderr are captured and thrown away. Dump output on stdout
        // stays visible to an outer capture. Because this ASSERT sits in a void helper, a failure
        // returns from the helper only.
        ASSERT_EQ (reader.loadJpegMetadata (file.getFullPathName().toRawUTF8(), ExifReader::readMetadata), 1);
        ::testing::internal::GetCapturedStderr();
    }

    /** A frame header of the given marker: precision 8, height, width, component count. */
    Bytes frame (int marker, int width, int height, int components)
    {
        // Height and width are split big-endian. For example, 640 becomes 0x02 0x80 and 480
        // becomes 0x01 0xE0.
        return section (marker, { 8, (uint8_t) (height >> 8), (uint8_t) height, (uint8_t) (width >> 8), (uint8_t) width,
                                  (uint8_t) components, 1, 0x11, 0 });
    }

    Bytes be16 (int v) { return { (uint8_t) (v >> 8), (uint8_t) v }; }
    Bytes be32 (uint32_t v) { return { (uint8_t) (v >> 24), (uint8_t) (v >> 16), (uint8_t) (v >> 8), (uint8_t) v }; }
    // Joins the parts in order. An empty list gives an empty block.
    Bytes cat (std::initializer_list<Bytes> parts)
    {
        Bytes b;
        for (auto& p : parts)
            b.insert (b.end(), p.begin(), p.end());
        return b;
    }
    // The terminating zero is not copied. Callers that need it, such as the IPTC signature, append
    // it themselves.
    Bytes text (const char* s) { return Bytes (s, s + std::strlen (s)); }
}

//==============================================================================
TEST (ExifReports, FullReportAndSummaryOfARichPhoto)
{
    // A first directory linking to the Exif and GPS directories that follow it.
    TiffBuilder u (true);
    // The last two entries hold placeholder zeros because the Exif and GPS directory offsets are
    // only known after those directories are added. Entries 3 and 4 are patched below.
    const uint32_t firstU = u.addDirectory ({
        TiffBuilder::text (271, "Maker"), TiffBuilder::text (272, "Cam 1"), u.shortValue (274, 6),
        u.longValue (34665, 0), u.longValue (34853, 0) });
    // The current size is where the next directory will start, so it serves as the Exif directory
    // offset.
    const uint32_t exifU = (uint32_t) u.bytes.size();
    u.addDirectory ({
        TiffBuilder::text (36867, "2010:05:04 12:00:00"), u.rational (33434, 1, 250), u.rational (33437, 28, 10),
        u.shortValue (34855, 200), u.shortValue (37383, 5), u.shortValue (34850, 2), u.shortValue (37385, 25),
        u.rational (37386, 50, 1), u.shortValue (41989, 75), u.shortValue (41987, 1), u.shortValue (41996, 1),
        u.shortValue (37384, 4) });
    const uint32_t gpsU = (uint32_t) u.bytes.size();
    // One entry holds a two-byte text value; the other holds three rationals, 52/1, 31/1 and
    // 1234/100, which the report shows as "N 52d 31m 12.34s". No longitude entries are given, so
    // that line prints "? ?".
    u.addDirectory ({ Entry { 1, 2, 2, { 'N', 0 } }, Entry { 2, 5, 3, u.rationals ({ { 52, 1 }, { 31, 1 }, { 1234, 100 } }) } });
    u.setEntryValue (firstU, 3, exifU);
    u.setEntryValue (firstU, 4, gpsU);

    ExifReader reader;
    // The comment section contains a line feed, and the report prints each comment line on its own
    // "Comment" row.
    read (reader, jpegHeaders ({ exifSection (u.bytes), section (0xFE, text ("line1\nline2")), frame (0xC0, 640, 480, 3) }));
    // The file name is set directly because the summary quotes it, and the temporary file's name
    // would vary.
    std::strcpy (reader.getMutableImageInfo().fileName, "a.jpg");

    EXPECT_EQ (printed ([&] { printImageReport (false, reader); }),
               "Camera make  : Maker\n"
               "Camera model : Cam 1\n"
               "Date/Time    : 2010:05:04 12:00:00\n"
               "Resolution   : 640 x 480\n"
               "Orientation  : rotate 90\n"
               "Flash used   : Yes (auto)\n"
               "Focal length : 50.0mm  (35mm equivalent: 75mm)\n"
               "Exposure time: 0.0040 s  (1/250)\n"
               "Aperture     : f/2.8\n"
               "ISO equiv.   : 200\n"
               "Whitebalance : Manual\n"
               "Light Source : Flash\n"
               "Metering Mode: pattern\n"
               "Exposure     : program (auto)\n"
               "Focus range  : macro\n"
               "GPS Latitude : N 52d 31m 12.34s\n"
               "GPS Longitude: ? ?\n"
               "Comment      : line1\n"
               "Comment      : line2\n");

    // The summary condenses the same values into one line: exposure as 1/250, aperture as f/2.8,
    // 35mm focal length as 75mm, and a flash flag.
    EXPECT_EQ (printed ([&] { printImageSummary (reader); }), "\"a.jpg\" 640x480 (1/250) f/2.8 f(35)=75mm (flash)\n");

    // TZ is forced to UTC so that 1262347445 seconds always formats as 2010:01:01 12:04:05,
    // whatever zone the test machine uses.
    setenv ("TZ", "UTC", 1);
    tzset();
    reader.getMutableImageInfo().fileSize = 1234;
    reader.getMutableImageInfo().fileDateTime = 1262347445;
    const auto withFile = printed ([&] { printImageReport (true, reader); });
    // With the file flag on, the file lines come before the camera lines. The substring up to
    // "Camera" isolates just those three lines.
    EXPECT_EQ (withFile.substr (0, withFile.find ("Camera")),
               "File name    : a.jpg\nFile size    : 1234 bytes\nFile date    : 2010:01:01 12:04:05\n");
}

TEST (ExifReports, PlainReportLines)
{
    struct Case
    {
        const char* what;
        std::function<void (ExifImageInfo&)> set;
        std::string expected;
    };
    // Every case loads the same progressive, single-component 100 x 50 frame, so these two lines
    // always open the report.
    const std::string base = "Resolution   : 100 x 50\nColor/bw     : Black and white\n";
    // The expected texts show which fields the report skips. For example, flashUsed -1 drops the
    // flash line, and whiteBalance 2 or 7 and jpegProcess 0xC0 drop their lines.
    const Case cases[] = {
        { "grey progressive without Exif", [] (ExifImageInfo&) {},
          base + "Flash used   : No\nWhitebalance : Auto\nJpeg process : Progressive\n" },
        { "auto flash not fired, long exposure, far focus",
          [] (ExifImageInfo& i) { i.flashUsed = 24; i.exposureTime = 2; i.subjectDistance = -1; i.whiteBalance = 7; i.jpegProcess = 0xC0; },
          base + "Flash used   : No (auto)\nExposure time: 2.000 s \nFocus dist.  : Infinite\n" },
        { "unknown process, metering and quality",
          [] (ExifImageInfo& i) { i.flashUsed = -1; i.jpegProcess = 0xC8; i.meteringMode = 9; i.qualityGuess = 87; i.whiteBalance = 2;
                                  // Each non-default value here adds one line. An out-of-range
                                  // metering mode of 9 prints as "unknown (9)", and a jpegProcess
                                  // of 0xC8 prints as "Unknown".
                                  i.digitalZoomRatio = 2; i.ccdWidth = 5.5f; i.exposureBias = -0.5f; i.exposureMode = 2; i.lightSource = 11; },
          base + "Digital Zoom : 2.000x\nCCD width    : 5.50mm\nExposure bias: -0.50\nLight Source : Shade\n"
                 "Metering Mode: unknown (9)\nExposure Mode: Auto bracketing\nJpeg process : Unknown\nJPEG Quality : 87\n" },
        { "comment ending in a line feed", [] (ExifImageInfo& i) { i.flashUsed = -1; i.whiteBalance = 2; i.jpegProcess = 0xC0; std::strcpy (i.comment, "a\n"); },
          base + "Comment      : a\n\n" },
        { "UTF-16 comment", [] (ExifImageInfo& i) {
              i.flashUsed = -1; i.whiteBalance = 2; i.jpegProcess = 0xC0;
              // The units are little-endian 16-bit values. The report re-encodes them as UTF-8, so
              // U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
              const uint8_t units[] = { 'H', 0, 0xE9, 0, 0xAC, 0x20 };   // H, e acute, euro sign
              std::memcpy (i.comment, units, sizeof (units));
              // commentWidth is set to 3, matching the three units copied above, and is what
              // selects the UTF-16 path for the comment.
              i.commentWidth = 3; },
          base + "Comment      : H\xc3\xa9\xe2\x82\xac\n" },
    };

    for (const auto& c : cases)
    {
        // A fresh reader per case keeps one case's field changes from leaking into the next.
        ExifReader reader;
        read (reader, jpegHeaders ({ frame (0xC2, 100, 50, 1) }));
        // The fields are changed after loading, so the report prints the case's values instead of
        // those parsed from the frame.
        c.set (reader.getMutableImageInfo());
        EXPECT_EQ (printed ([&] { printImageReport (false, reader); }), c.expected) << c.what;
    }
}

TEST (ExifReports, ValuesXmpAndMakerNotes)
{
    ExifReader reader;
    // Intel order makes the printer read the multi-byte values below low byte first. For example,
    // { 0xFE, 0xFF } as a signed short is -2.
    reader.setMotorolaOrder (false);
    const uint8_t shorts[] = { 1, 0, 2, 0 };
    const uint8_t rational[] = { 1, 0, 0, 0, 250, 0, 0, 0 };
    const uint8_t signedRational[] = { 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0 };
    const uint8_t minusTwo[] = { 0xFE, 0xFF };
    double one5 = 1.5;
    uint8_t doubleBytes[8];
    std::memcpy (doubleBytes, &one5, 8);
    uint8_t bytes17[17];
    for (int i = 0; i < 17; ++i)
        bytes17[i] = (uint8_t) i;

    // count is a byte count, not an element count. Four bytes of shorts print as the two values
    // "1, 2".
    struct Case { const uint8_t* value; int format, count; const char* expected; };
    const Case cases[] = {
        { shorts, 3, 4, "1, 2" },
        { rational, 5, 8, "1/250" },
        { signedRational, 10, 8, "-1/3" },
        { minusTwo, 8, 2, "-2" },
        { doubleBytes, 12, 8, "1.500000" },
        { bytes17, 1, 17, "00, 01, 02, 03, 04, 05, 06, 07, 08, 09, 0a, 0b, 0c, 0d, 0e, 0f..." },
        { bytes17, 2, 17, "Unknown format 2:" },
        { bytes17, 13, 17, "Unknown format 13:" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (printed ([&] { printExifValues (c.value, c.format, c.count, reader); }), c.expected) << c.format;

    // With 12 bytes the dump stops after 11 values and adds "...". With 2 bytes it prints all of
    // them.
    EXPECT_EQ (printed ([&] { dumpMakerNoteBytes (bytes17, 12); }), " 00 01 02 03 04 05 06 07 08 09 0a... (12 bytes)\n");
    EXPECT_EQ (printed ([&] { dumpMakerNoteBytes (bytes17, 2); }), " 00 01 (2 bytes)\n");

    // The text starts with blank lines, holds a control byte and ends with a 105-character run, so
    // the check covers blank-line trimming, replacing the control byte with '?', and wrapping long
    // runs at 100 characters.
    const std::string xml = "\n\nhttp://x\n\n\n<a>\x01" "b</a>\n   \n" + std::string (105, 'z');
    JpegSection xmp;
    // The printer skips the first two bytes of section data, which is why the text is copied in at
    // offset 2 and size counts them too.
    xmp.size = (int) xml.size() + 2;
    xmp.data.reset (new uint8_t[(size_t) xmp.size]);
    std::memcpy (xmp.data.get() + 2, xml.data(), xml.size());
    EXPECT_EQ (printed ([&] { printXmpText (xmp); }),
               "http://x\n\n<a>?b</a>\n   \n" + std::string (100, 'z') + "\nzzzzz\n");
}

TEST (ExifReports, IptcRecordsAndDamagedBlocks)
{
    // Each record is 0x1C, record 2, a dataset number, a big-endian length and the value. Dataset
    // 0 with value 4 prints as "Record vers.", dataset 5 prints as "Object Name", and 99 is not
    // recognised.
    const Bytes records = cat ({ { 0x1C, 0x02, 0 }, be16 (2), be16 (4),
                                 { 0x1C, 0x02, 5 }, be16 (5), text ("Title"),
                                 { 0x1C, 0x02, 99 }, be16 (1), text ("x") });
    auto block = [] (std::initializer_list<Bytes> resources) {
        Bytes payload = cat ({ text ("Photoshop 3.0"), { 0 } });
        for (auto& r : resources)
            payload.insert (payload.end(), r.begin(), r.end());
        // The length field counts its own two bytes, so a bare block of "Photoshop 3.0" plus its
        // zero (14 bytes) declares 16.
        return cat ({ be16 ((int) payload.size() + 2), payload });
    };
    auto resource = [] (int type, const Bytes& data, uint32_t declaredSize) {
        // Each resource is "8BIM", the type, two zero bytes, a declared size and the data, padded
        // with one zero byte when the data length is odd. The declared size is separate so cases
        // can claim more than they hold.
        return cat ({ text ("8BIM"), be16 (type), { 0, 0 }, be32 (declaredSize), data, Bytes (data.size() & 1, 0) });
    };

    const Bytes good = block ({ resource (0x0425, Bytes (3, 7), 3), resource (0x0404, records, (uint32_t) records.size()) });
    std::string errors;
    EXPECT_EQ (printed ([&] { errors = printedErrors ([&] { printIptcBlock (good.data(), (int) good.size()); }); }),
               "======= IPTC data: =======\n"
               "Record vers.  : 4\n"
               "Object Name   : Title\n"
               "Unrecognised IPTC tag: 99\n");
    EXPECT_EQ (errors, "");

    const std::string corruption = "\nNonfatal Error : Pointer corruption in IPTC\n\n";
    struct Case { const char* what; Bytes data; bool tagDump; std::string out, err; };
    // The record claims 500 bytes (0x01 0xF4) but only five follow, so parsing must stop at the
    // block end.
    const Bytes cutRecord = cat ({ { 0x1C, 0x02, 5 }, be16 (500), text ("Title") });
    // The expected outputs show a declared resource size past the end is tolerated while the
    // records themselves fit. Signature errors are reported only when showTags is on.
    const Case cases[] = {
        { "too short", block ({}), false, "", corruption },
        { "record past the end", block ({ resource (0x0404, cutRecord, (uint32_t) cutRecord.size()) }), false,
          "======= IPTC data: =======\n", corruption },
        { "resource size past the end", block ({ resource (0x0404, records, 0xFFFFFFF0u) }), false,
          "======= IPTC data: =======\nRecord vers.  : 4\nObject Name   : Title\nUnrecognised IPTC tag: 99\n", "" },
        { "skipped resource runs off", block ({ resource (0x0425, Bytes (12, 7), 0x7FFFFFF0u) }), true,
          "", "\nNonfatal Error : IPTC type signature mismatch\n\n" },
        { "wrong signature, tag dump off", cat ({ be16 (40), text ("Photoshop 2.0"), Bytes (30, 0) }), false, "", "" },
        { "wrong signature, tag dump on", cat ({ be16 (40), text ("Photoshop 2.0"), Bytes (30, 0) }), true,
          "", "\nNonfatal Error : IPTC type signature mismatch\n\n" },
    };
    for (const auto& c : cases)
    {
        ExifDumpSwitches switches;
        switches.showTags = c.tagDump;
        ExifReader unused;
        // The switches are set on each pass because two cases need tag dumping and the others need
        // it off.
        setExifDumpSwitches (switches, unused);
        EXPECT_EQ (printed ([&] { errors = printedErrors ([&] { printIptcBlock (c.data.data(), (int) c.data.size()); }); }), c.out) << c.what;
        EXPECT_EQ (errors, c.err) << c.what;
    }
    ExifReader unused;
    // Switches are restored to defaults so showTags does not carry into the other tests.
    setExifDumpSwitches ({}, unused);
}

TEST (ExifReports, TagAndMapDumps)
{
    TiffBuilder t (false);
    const uint32_t first = t.addDirectory ({
        TiffBuilder::text (271, "Maker"), t.shortValue (274, 6), Entry { 0x9C9C, 1, 6, { 'H', 0, 'i', 0, 0, 0 } },
        t.longValue (34665, 0), t.longValue (34853, 0) });
    const uint32_t exif = t.addDirectory ({
        Entry { 37510, 7, 6, { 'a', 'b', 1, 2, 'c', 0 } }, t.shortValue (0xBEEF, 7),
        Entry { 37500, 7, 12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } } });
    const uint32_t gps = t.addDirectory ({ Entry { 1, 2, 2, { 'N', 0 } }, t.shortValue (40, 3) });
    t.setEntryValue (first, 3, exif);
    t.setEntryValue (first, 4, gps);
    const Bytes block = exifSection (t.bytes);
    // The dump takes the Exif data starting at the two length bytes, so the section marker is
    // dropped.
    const Bytes data (block.begin() + 2, block.end());   // from the length bytes on
    const int length = (int) data.size();

    // The expected text covers the Intel-order header line, entry counts, a UTF-16 Windows-XP
    // comment, a control-byte run shown as one '?', an unknown tag printed in hex, and GPS tag 40
    // printed as "Illegal GPS tag 0028".
    EXPECT_EQ (printed ([&] { printExifTagDump (data.data(), length, false); }),
               "Exif header " + std::to_string (length) + " bytes long\n"
               "Exif section in Intel order\n"
               "(dir has 5 entries)\n"
               "    Make = \"Maker\"\n"
               "    Orientation = 6\n"
               "    Windows-XP comment = Hi\n"
               "    ExifOffset = " + std::to_string (exif) + "\n"
               "    Exif Dir:(dir has 3 entries)\n"
               "        UserComment = \"ab?c\"\n"
               "        Unknown Tag beef Value = 7\n"
               "        MakerNote = \"?\"\n"
               "        Maker note:  00 01 02 03 04 05 06 07 08 09 0a... (12 bytes)\n"
               "    GPS Dir offset = " + std::to_string (gps) + "\n"
               "    GPS info dir:(dir has 2 entries)\n"
               "        GPSLatitudeRef      =\"N\"\n"
               "        Illegal GPS tag 0028=3\n");

    const auto withMaps = printed ([&] { printExifTagDump (data.data(), length, true); });
    EXPECT_NE (withMaps.find ("Map: 00008-00069: Directory\n"), std::string::npos) << withMaps;
    // The end-of-exif line pads length - 8 to five digits. For example, 250 prints as "00250".
    EXPECT_NE (withMaps.find ("Map: " + std::string (5 - std::to_string (length - 8).size(), '0') + std::to_string (length - 8) + "- End of exif\n"),
               std::string::npos);
    // With maps on, the first ten bytes of the TIFF data are also dumped as hex at offset 0.
    EXPECT_NE (withMaps.find ("Map: 00000  49 49 2a 00 08 00 00 00 05 00\n"), std::string::npos);

    // A thumbnail of the second directory shows on the map.
    TiffBuilder thumb (false);
    const uint32_t dir0 = thumb.addDirectory ({ thumb.shortValue (274, 1) });
    const uint32_t dir1 = thumb.addDirectory ({ thumb.longValue (513, 0), thumb.longValue (514, 6) });
    thumb.setNextLink (dir0, dir1);
    // The thumbnail offset entry is patched to the current size, which is exactly where the six
    // 0xEE bytes are appended next. The other entry gives its length of 6.
    thumb.setEntryValue (dir1, 0, (uint32_t) thumb.bytes.size());
    const uint32_t at = (uint32_t) thumb.bytes.size();
    thumb.append (Bytes (6, 0xEE));
    const Bytes withThumbnail = exifSection (thumb.bytes);
    const auto mapped = printed ([&] { printExifTagDump (withThumbnail.data() + 2, (int) withThumbnail.size() - 2, true); });
    char thumbLine[64];
    // Map ranges are inclusive, so six bytes at offset at cover at through at + 5.
    std::snprintf (thumbLine, sizeof (thumbLine), "Map: %05u-%05u: Thumbnail\n", at, at + 5);
    EXPECT_NE (mapped.find (thumbLine), std::string::npos) << mapped;
    EXPECT_NE (mapped.find ("    Continued directory (dir has 2 entries)\n"), std::string::npos) << mapped;
    EXPECT_NE (mapped.find ("Thumbnail size: 6 bytes\n"), std::string::npos) << mapped;

    // A directory that links to itself and a value pointing outside the block end quietly.
    TiffBuilder loop (true);
    // The entry's 40-byte value is stored at an offset that is patched below to point far past the
    // block end.
    const uint32_t self = loop.addDirectory ({ Entry { 0x010E, 2, 40, Bytes (40, 'x') } });
    // A next-directory link back to itself checks that the dump terminates instead of following
    // the link forever.
    loop.setNextLink (self, self);
    loop.setEntryValue (self, 0, 0xFFFFFF00u);
    const Bytes hostile = exifSection (loop.bytes);
    const auto out = printed ([&] { printExifTagDump (hostile.data() + 2, (int) hostile.size() - 2, true); });
    EXPECT_EQ (std::count (out.begin(), out.end(), '\n') > 0, true);
    // The out-of-range entry is skipped without printing its tag name.
    EXPECT_EQ (out.find ("ImageDescription"), std::string::npos);
    EXPECT_STREQ (getExifTagName (33432), "Copyright");
    // Unknown tags give a null pointer, not a placeholder name.
    EXPECT_EQ (getExifTagName (0xBEEF), nullptr);
}

TEST (ExifReports, ReaderPrintsItsDumpsOnlyWhenSwitchedOn)
{
    TiffBuilder t (true);
    t.addDirectory ({ t.shortValue (274, 8) });
    // A leading 0 selects table 0 at precision 0, followed by 64 entries with values 1 to 64.
    Bytes dqt { 0x00 };
    for (int k = 0; k < 64; ++k)
        dqt.push_back ((uint8_t) (k + 1));
    Bytes dht (17, 0);     // table 16 (class 1, id 0): two codes of 1 bit, one of 2 bits
    dht[0] = 0x10;
    dht[1] = 2;
    dht[2] = 1;
    // Seventeen header bytes plus three symbols give 20 payload bytes. Adding the two length bytes
    // gives the "length 22" in the dump.
    dht.insert (dht.end(), { 0xA1, 0xA2, 0xB1 });
    const Bytes headers = jpegHeaders ({
        section (0xE0, { 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72, 0, 96, 0, 0 }), exifSection (t.bytes),
        section (0xFE, text ("hello")), section (0xDB, dqt), section (0xC4, dht), frame (0xC0, 640, 480, 3) });

    ExifReader reader;
    ExifDumpSwitches switches;
    switches.showTags = true;
    switches.dumpLevel = 3;
    setExifDumpSwitches (switches, reader);
    // read() discards stderr only, so the dumps the switches enable on stdout reach this capture.
    const auto out = printed ([&] { read (reader, headers); });
    // Switching back to defaults both resets the shared switches and sets up the quiet second read
    // below.
    setExifDumpSwitches ({}, reader);

    for (const char* line : { "Jpeg section marker 0xe0 size 16\n",
                              "JFIF SOI marker: Units: 1 (dots per inch)  X-density=72 Y-density=96\n",
                              "Exif section in Motorola order\n", "    Orientation = 8\n",
                              "COM marker comment: hello\n",
                              "DQT:  table 0 precision 0\n", "        1     2     3     4     5     6     7     8 \n",
                              "DHT (length 22 bytes)\n", "  table 16\n", "  bits  1 (codes=  2)   $a1   $a2 \n",
                              "  bits  2 (codes=  1)   $b1 \n",
                              "JPEG image is 640w * 480h, 3 color components, 8 bits per sample\n" })
        EXPECT_NE (out.find (line), std::string::npos) << line << "\nin\n" << out;
    EXPECT_EQ (reader.getImageInfo().orientation, 8);
    // With dumping on, the quality estimate goes to the output instead of being stored, so the
    // field stays 0.
    EXPECT_EQ (reader.getImageInfo().qualityGuess, 0);      // printed instead
    // Entries 1..64 over the example luminance table, in zigzag order.
    EXPECT_NE (out.find ("Approximate quality factor for qtable 0: 71 (scale 57.69, var 254.84)\n"), std::string::npos) << out;

    // With default switches the same headers load silently, and the quality estimate is now stored
    // instead.
    EXPECT_EQ (printed ([&] { read (reader, headers); }), "");
    EXPECT_NE (reader.getImageInfo().qualityGuess, 0);
}
