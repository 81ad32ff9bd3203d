/*
 * Formats what an ExifReader extracted as text on the standard output. printImageReport writes
 * labelled lines and, for most fields, only when the field holds a value; printImageSummary writes
 * one line per image. The remaining functions help the section dumps: the values of a directory
 * entry, XMP text wrapped into lines, the IPTC records inside a Photoshop resource block, and the
 * first bytes of a maker note. Each reads the reader's ExifImageInfo or raw section bytes and
 * keeps no state between calls. Fixed-size text fields are printed with a bounded precision, so a
 * field with no zero byte stops at its array end.
 */
#include "ExifReports.h"
#include "ExifFileUtilities.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    void reportNonFatal (const char* message)
    {
        std::fprintf (stderr, "\nNonfatal Error : %s\n", message);
    }

    /** The text of a fixed-size field, never past its end. */
    int fieldLength (const char* text, size_t capacity) noexcept
    {
        // strnlen stops at capacity, so an array without a zero byte gives its full size; the
        // result serves as the precision of "%.*s" in every text field printed here.
        return (int) strnlen (text, capacity);
    }

    int readBigEndian32 (const uint8_t* p) noexcept
    {
        // Always big-endian, whatever byte order the reader is set to: bytes 00 00 01 02 give 258.
        // A top bit of 1 makes the int negative, so the caller casts back to uint32_t.
        return (int) (((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3]);
    }

    const char* flashSuffix (int flash) noexcept
    {
        // An odd value means the flash fired. Values not listed add nothing after "Yes".
        switch (flash)
        {
            case 5:  return " (Strobe light not detected)";
            case 7:  return " (Strobe light detected) ";
            case 9:  return " (manual)";
            case 13: return " (manual, return light not detected)";
            case 15: return " (manual, return light  detected)";
            case 25: return " (auto)";
            case 29: return " (auto, return light not detected)";
            case 31: return " (auto, return light detected)";
            case 65: return " (red eye reduction mode)";
            case 69: return " (red eye reduction mode return light not detected)";
            case 71: return " (red eye reduction mode return light  detected)";
            case 73: return " (manual, red eye reduction mode)";
            case 77: return " (manual, red eye reduction mode, return light not detected)";
            case 79: return " (red eye reduction mode, return light detected)";
            case 89: return " (auto, red eye reduction mode)";
            case 93: return " (auto, red eye reduction mode, return light not detected)";
            case 95: return " (auto, red eye reduction mode, return light detected)";
            default: return "";
        }
    }

    /** The exposure time as a reciprocal, rounded. */
    int reciprocalOf (float time) noexcept
    {
        // time is finite and non-zero, so the value is finite: limited, never overflowing.
        return (int) juce::jlimit (-2147483648.0, 2147483647.0, 0.5 + 1.0 / (double) time);
    }

    void printComment (const ExifImageInfo& info)
    {
        std::fputs ("Comment      : ", stdout);
        // A non-zero commentWidth marks the comment as UTF-16 units rather than narrow text.
        if (info.commentWidth != 0)
        {
            // UTF-16 little-endian units, printed as UTF-8 text.
            const int units = std::min (info.commentWidth, (int) sizeof (info.comment) / 2);
            // Each unit is built from two bytes, low byte first, so bytes 41 00 give the unit
            // 0x0041. The unit count is capped at half the array, so the loop never reads past the
            // comment buffer.
            std::vector<juce::CharPointer_UTF16::CharType> buffer;
            for (int i = 0; i < units; ++i)
                buffer.push_back ((juce::CharPointer_UTF16::CharType)
                                  ((uint8_t) info.comment[2 * i] | ((uint8_t) info.comment[2 * i + 1] << 8)));
            // The terminator is needed because CharPointer_UTF16 reads until a zero unit.
            buffer.push_back (0);
            // juce::String converts the units, and toRawUTF8 gives the UTF-8 bytes that printf
            // writes.
            const juce::String text (juce::CharPointer_UTF16 (buffer.data()));
            std::printf ("%s\n", text.toRawUTF8());
            return;
        }

        const int length = fieldLength (info.comment, sizeof (info.comment));
        // A line feed inside the comment starts a new "Comment      : " line unless it is the last
        // character, so "a\nb" prints as two labelled lines.
        for (int a = 0; a < length; ++a)
        {
            const char c = info.comment[a];
            if (c == '\n')
                std::fputs (a + 1 < length ? "\nComment      : " : "\n", stdout);
            else
                std::putc (c, stdout);
        }
        std::putc ('\n', stdout);
    }
}

//==============================================================================
const char* getOrientationName (int orientation) noexcept
{
    static const char* const names[] = { "Undefined", "Normal", "flip horizontal", "rotate 180", "flip vertical",
                                         "transpose", "rotate 90", "transverse", "rotate 270" };
    // names is indexed by the orientation value. Values outside 0 to 8 give null, which callers
    // must check before printing.
    return orientation >= 0 && orientation <= 8 ? names[orientation] : nullptr;
}

const char* getJpegProcessName (int marker) noexcept
{
    // The cases are the frame markers that name a process. Any other value gives null, and the
    // report prints "Unknown" for it.
    switch (marker)
    {
        case 0xC0: return "Baseline";
        case 0xC1: return "Extended sequential";
        case 0xC2: return "Progressive";
        case 0xC3: return "Lossless";
        case 0xC5: return "Differential sequential";
        case 0xC6: return "Differential progressive";
        case 0xC7: return "Differential lossless";
        case 0xC9: return "Extended sequential, arithmetic coding";
        case 0xCA: return "Progressive, arithmetic coding";
        case 0xCB: return "Lossless, arithmetic coding";
        case 0xCD: return "Differential sequential, arithmetic coding";
        case 0xCE: return "Differential progressive, arithmetic coding";
        case 0xCF: return "Differential lossless, arithmetic coding";
        default:   return nullptr;
    }
}

const char* getIptcDatasetLabel (int dataset) noexcept
{
    // Unlisted datasets give null, and printIptcBlock then prints the dataset number instead.
    switch (dataset)
    {
        case 5:   return "Object Name";
        case 10:  return "(C)Flag";
        case 15:  return "Category";
        case 20:  return "SuplementalCategories";
        case 25:  return "Keywords";
        case 40:  return "Spec. Instr.";
        case 45:  return "Country Code";
        case 55:  return "DateCreated";
        case 60:  return "Time Created";
        case 80:  return "Byline";
        case 85:  return "Byline Title";
        case 90:  return "City";
        case 92:  return "Sub Location";
        case 95:  return "State";
        case 100: return "Ref. Service";
        case 101: return "Country";
        case 103: return "OriginalTransmissionReference";
        case 105: return "Headline";
        case 110: return "Credit";
        case 115: return "Source";
        case 116: return "(C)Notice";
        case 120: return "Caption";
        case 122: return "Author";
        case 130: return "Image type";
        default:  return nullptr;
    }
}

//==============================================================================
void printImageReport (bool withFileLines, const ExifReader& reader)
{
    const ExifImageInfo& info = reader.getImageInfo();

    // File lines only when asked for; date is filled by formatFileTime before it is printed.
    if (withFileLines)
    {
        char date[20];
        formatFileTime (date, info);
        std::printf ("File name    : %.*s\n", fieldLength (info.fileName, sizeof (info.fileName)), info.fileName);
        std::printf ("File size    : %d bytes\n", (int) info.fileSize);
        std::printf ("File date    : %s\n", date);
    }

    // The model is printed only together with the make, so a model without a make is not shown.
    if (info.cameraMake[0] != 0)
    {
        std::printf ("Camera make  : %.*s\n", fieldLength (info.cameraMake, sizeof (info.cameraMake)), info.cameraMake);
        std::printf ("Camera model : %.*s\n", fieldLength (info.cameraModel, sizeof (info.cameraModel)), info.cameraModel);
    }
    if (info.dateTime[0] != 0)
        std::printf ("Date/Time    : %.*s\n", fieldLength (info.dateTime, sizeof (info.dateTime)), info.dateTime);

    // Always printed, even as 0 x 0 when no frame size was read.
    std::printf ("Resolution   : %d x %d\n", (int) info.width, (int) info.height);

    // Orientation 1 is left out, as are 0 and values without a name.
    if (info.orientation > 1 && getOrientationName (info.orientation) != nullptr)
        std::printf ("Orientation  : %s\n", getOrientationName (info.orientation));

    if (! info.isColour)
        std::printf ("Color/bw     : Black and white\n");

    // A negative flashUsed leaves the line out entirely.
    if (info.flashUsed >= 0)
    {
        // Bit 0 decides Yes or No. Among the No values, only 24 gets a suffix.
        if ((info.flashUsed & 1) != 0)
            std::printf ("Flash used   : Yes%s", flashSuffix (info.flashUsed));
        else
            std::printf ("Flash used   : No%s", info.flashUsed == 24 ? " (auto)" : "");
        std::printf ("\n");
    }

    if (info.focalLength != 0)
    {
        std::printf ("Focal length : %4.1fmm", (double) info.focalLength);
        if (info.focalLength35mmEquiv != 0)
            std::printf ("  (35mm equivalent: %dmm)", info.focalLength35mmEquiv);
        std::printf ("\n");
    }

    if (info.digitalZoomRatio > 1)
        std::printf ("Digital Zoom : %1.3fx\n", (double) info.digitalZoomRatio);
    if (info.ccdWidth != 0)
        std::printf ("CCD width    : %4.2fmm\n", (double) info.ccdWidth);

    if (info.exposureTime != 0)
    {
        // Times below 10 ms get four decimals: 0.004 prints "0.0040 s".
        if (info.exposureTime < 0.010)
            std::printf ("Exposure time: %6.4f s ", (double) info.exposureTime);
        else
            std::printf ("Exposure time: %5.3f s ", (double) info.exposureTime);
        // Times up to half a second also show a reciprocal: 0.004 gives 0.5 + 250 = 250.5,
        // truncated to "(1/250)"; 0.5 gives "(1/2)".
        if (info.exposureTime <= 0.5)
            std::printf (" (1/%d)", reciprocalOf (info.exposureTime));
        std::printf ("\n");
    }

    if (info.aperture != 0)
        std::printf ("Aperture     : f/%3.1f\n", (double) info.aperture);
    if (info.subjectDistance != 0)
    {
        // A negative distance is shown as infinite focus.
        if (info.subjectDistance < 0)
            std::printf ("Focus dist.  : Infinite\n");
        else
            std::printf ("Focus dist.  : %4.2fm\n", (double) info.subjectDistance);
    }
    if (info.isoEquivalent != 0)
        std::printf ("ISO equiv.   : %2d\n", info.isoEquivalent);
    if (info.exposureBias != 0)
        std::printf ("Exposure bias: %4.2f\n", (double) info.exposureBias);

    // The value 0 prints Auto, so this line appears whenever the field is 0.
    switch (info.whiteBalance)
    {
        case 0: std::printf ("Whitebalance : Auto\n"); break;
        case 1: std::printf ("Whitebalance : Manual\n"); break;
        default: break;
    }

    switch (info.lightSource)
    {
        case 1:  std::printf ("Light Source : Daylight\n"); break;
        case 2:  std::printf ("Light Source : Fluorescent\n"); break;
        case 3:  std::printf ("Light Source : Incandescent\n"); break;
        case 4:  std::printf ("Light Source : Flash\n"); break;
        case 9:  std::printf ("Light Source : Fine weather\n"); break;
        case 11: std::printf ("Light Source : Shade\n"); break;
        default: break;
    }

    // Only positive modes are printed. Values without a name are shown with their number.
    if (info.meteringMode > 0)
    {
        std::printf ("Metering Mode: ");
        switch (info.meteringMode)
        {
            case 1:   std::printf ("average\n"); break;
            case 2:   std::printf ("center weight\n"); break;
            case 3:   std::printf ("spot\n"); break;
            case 4:   std::printf ("multi spot\n"); break;
            case 5:   std::printf ("pattern\n"); break;
            case 6:   std::printf ("partial\n"); break;
            case 255: std::printf ("other\n"); break;
            default:  std::printf ("unknown (%d)\n", info.meteringMode); break;
        }
    }

    switch (info.exposureProgram)
    {
        case 1: std::printf ("Exposure     : Manual\n"); break;
        case 2: std::printf ("Exposure     : program (auto)\n"); break;
        case 3: std::printf ("Exposure     : aperture priority (semi-auto)\n"); break;
        case 4: std::printf ("Exposure     : shutter priority (semi-auto)\n"); break;
        case 5: std::printf ("Exposure     : Creative Program (based towards depth of field)\n"); break;
        case 6: std::printf ("Exposure     : Action program (based towards fast shutter speed)\n"); break;
        case 7: std::printf ("Exposure     : Portrait Mode\n"); break;
        case 8: std::printf ("Exposure     : LandscapeMode \n"); break;
        default: break;
    }

    switch (info.exposureMode)
    {
        case 1: std::printf ("Exposure Mode: Manual\n"); break;
        case 2: std::printf ("Exposure Mode: Auto bracketing\n"); break;
        default: break;
    }

    // A range other than 1 to 3 prints the label with an empty value.
    if (info.subjectDistanceRange != 0)
    {
        std::printf ("Focus range  : ");
        switch (info.subjectDistanceRange)
        {
            case 1: std::printf ("macro"); break;
            case 2: std::printf ("close"); break;
            case 3: std::printf ("distant"); break;
            default: break;
        }
        std::printf ("\n");
    }

    // Baseline (0xC0) is not shown. A jpegProcess of 0 has no name, so it prints "Unknown".
    if (info.jpegProcess != 0xC0)
    {
        if (const char* name = getJpegProcessName (info.jpegProcess))
            std::printf ("Jpeg process : %s\n", name);
        else
            std::printf ("Jpeg process : Unknown\n");
    }

    // Latitude and longitude are printed whenever GPS is present; altitude only when it is
    // non-empty.
    if (info.gpsInfoPresent)
    {
        std::printf ("GPS Latitude : %.*s\n", fieldLength (info.gpsLat, sizeof (info.gpsLat)), info.gpsLat);
        std::printf ("GPS Longitude: %.*s\n", fieldLength (info.gpsLong, sizeof (info.gpsLong)), info.gpsLong);
        if (info.gpsAlt[0] != 0)
            std::printf ("GPS Altitude : %.*s\n", fieldLength (info.gpsAlt, sizeof (info.gpsAlt)), info.gpsAlt);
    }

    // Zero means no quality estimate was made.
    if (info.qualityGuess != 0)
        std::printf ("JPEG Quality : %d\n", info.qualityGuess);

    // A wide comment counts as empty when its first unit is zero (both bytes); a narrow one when
    // its first byte is zero.
    const bool hasComment = info.commentWidth != 0 ? (info.comment[0] != 0 || info.comment[1] != 0)
                                                   : info.comment[0] != 0;
    if (hasComment)
        printComment (info);
}

void printImageSummary (const ExifReader& reader)
{
    const ExifImageInfo& info = reader.getImageInfo();
    // Only the quoted name and the size are always printed; every later field is appended only
    // when it holds a value.
    std::printf ("\"%.*s\"", fieldLength (info.fileName, sizeof (info.fileName)), info.fileName);
    std::printf (" %dx%d", (int) info.width, (int) info.height);

    if (info.exposureTime != 0)
    {
        // The rule matches the report: up to half a second shows a reciprocal, and longer times
        // show one decimal, so 2.0 gives "(2.0)".
        if (info.exposureTime <= 0.5)
            std::printf (" (1/%d)", reciprocalOf (info.exposureTime));
        else
            std::printf (" (%1.1f)", (double) info.exposureTime);
    }
    if (info.aperture != 0)
        std::printf (" f/%3.1f", (double) info.aperture);
    if (info.focalLength35mmEquiv != 0)
        std::printf (" f(35)=%dmm", info.focalLength35mmEquiv);
    // Only bit 0 of a non-negative value marks a fired flash.
    if (info.flashUsed >= 0 && (info.flashUsed & 1) != 0)
        std::printf (" (flash)");
    if (! info.isColour)
        std::printf (" (bw)");
    std::printf ("\n");
}

//==============================================================================
void printExifValues (const uint8_t* value, int format, int byteCount, const ExifReader& reader)
{
    const int size = ExifReader::bytesPerFormat (format);
    // Formats 2 and 7 are not printed here, and neither is any format with no byte size.
    const bool printable = size > 0 && format != 2 && format != 7;
    if (! printable)
    {
        std::printf ("Unknown format %d:", format);
        return;
    }

    // A negative byteCount counts as 0, and a trailing partial component is dropped: with 10 bytes
    // and a size of 4, two values are printed.
    const int count = std::max (byteCount, 0) / size;
    for (int n = 0; n < count; ++n)
    {
        // At most 16 values are printed; "..." marks the rest.
        if (n >= 16)
        {
            std::printf ("...");
            break;
        }
        if (n > 0)
            std::printf (", ");

        const uint8_t* p = value + (size_t) n * (size_t) size;
        switch (format)
        {
            // Formats 1 and 6 print as two hex digits. Format 8 takes the same 16 bits as format 3
            // but casts them to short to show the sign. Formats 5 and 10 print as
            // numerator/denominator. Formats 11 and 12 go through exifValueAsDouble.
            case 1: case 6: std::printf ("%02x", p[0]); break;
            case 3:         std::printf ("%d", reader.read16u (p)); break;
            case 4: case 9: std::printf ("%d", (int) reader.read32s (p)); break;
            case 5:         std::printf ("%u/%u", reader.read32u (p), reader.read32u (p + 4)); break;
            case 8:         std::printf ("%hd", (short) reader.read16u (p)); break;
            case 10:        std::printf ("%d/%d", (int) reader.read32s (p), (int) reader.read32s (p + 4)); break;
            case 11: case 12: std::printf ("%f", reader.exifValueAsDouble (p, format)); break;
            default: break;
        }
    }
}

void printXmpText (const JpegSection& section)
{
    const uint8_t* data = section.data.get();
    // A section without data gets a size of 0 and prints nothing.
    const int size = data != nullptr ? section.size : 0;

    char line[101];
    int length = 0;
    bool previousHadText = false;

    // A line of only spaces, or an empty line, is printed only after a line with text. Runs of
    // blank lines therefore collapse to one: "a\n\n\nb" prints "a", one empty line, then "b".
    auto endLine = [&] {
        line[length] = 0;
        bool hasText = false;
        for (int i = 0; i < length; ++i)
            hasText = hasText || line[i] != ' ';
        if (hasText || previousHadText)
            std::printf ("%s\n", line);
        previousHadText = hasText;
        length = 0;
    };

    // Starts at 2 to skip the section's length bytes.
    for (int a = 2; a < size; ++a)
    {
        const uint8_t c = data[a];
        if (c == '\n')
        {
            endLine();
            continue;
        }
        // Bytes outside 32 to 127 are shown as '?'. A line is broken at 100 characters, leaving
        // room in line for the terminator.
        line[length++] = (c >= 32 && c <= 127) ? (char) c : '?';
        if (length >= 100)
            endLine();
    }
    // Flushes the last line when the data does not end in a line feed.
    if (length > 0)
        endLine();
}

void printIptcBlock (const uint8_t* data, int length)
{
    static const char signature[] = "Photoshop 3.0";
    // Anything of 24 bytes or fewer is rejected before the signature is compared.
    if (data == nullptr || length <= 24)
    {
        reportNonFatal ("Pointer corruption in IPTC\n");
        return;
    }

    auto mismatch = [] {
        if (getExifDumpSwitches().showTags)
            reportNonFatal ("IPTC type signature mismatch\n");
    };

    // The signature is compared after the two length bytes, over its 13 characters without the
    // terminator. The resource walk then starts at 16, just past the signature and the byte that
    // follows it.
    if (std::memcmp (data + 2, signature, 13) != 0)
    {
        mismatch();
        return;
    }

    // Photoshop resource blocks: "8BIM", type, padded Pascal name, 32-bit size, data
    // padded to an even length. Type 0x0404 holds the IPTC records.
    int64_t pos = 16;
    int64_t end = 0;
    // Resource blocks are skipped until the first of type 0x0404. Each read is preceded by a bound
    // check, so a truncated or mismatched block ends the dump.
    for (;;)
    {
        if (pos + 6 > length || std::memcmp (data + pos, "8BIM", 4) != 0)
        {
            mismatch();
            return;
        }
        const int type = ExifReader::readBigEndian16 (data + pos + 4);
        pos += 6;
        if (pos >= length)
        {
            reportNonFatal ("Pointer corruption in IPTC\n");
            return;
        }
        // The Pascal name takes its length byte plus that many characters, padded to even. An
        // empty name uses 2 bytes; a 3-character name uses 4.
        const int nameBytes = data[pos] + 1;
        pos += nameBytes + (nameBytes & 1);
        if (pos + 4 > length)
        {
            reportNonFatal ("Pointer corruption in IPTC\n");
            return;
        }
        // The size is read as unsigned 32 bits into int64_t, so a large value cannot turn negative
        // or overflow pos.
        const int64_t size = (uint32_t) readBigEndian32 (data + pos);
        pos += 4;
        if (type == 0x0404)
        {
            // The IPTC range is clipped to the section's length.
            end = std::min<int64_t> (pos + size, length);
            break;
        }
        // A block's data is padded to even. A size reaching past the section fails the check at
        // the top of the loop.
        pos += size + (size & 1);
    }

    std::printf ("======= IPTC data: =======\n");
    // Each record is 0x1C, record 1 or 2, a dataset number and a 16-bit length. The first byte
    // sequence that does not match ends the list.
    while (pos + 5 <= end)
    {
        if (data[pos] != 0x1C || (data[pos + 1] != 0x01 && data[pos + 1] != 0x02))
            break;
        const int dataset = data[pos + 2];
        const int recordLength = ExifReader::readBigEndian16 (data + pos + 3);
        pos += 5;
        if (pos + recordLength > end)
        {
            reportNonFatal ("Pointer corruption in IPTC\n");
            break;
        }

        if (dataset == 0)
        {
            // Dataset 0 holds the record version, read only when it has at least two bytes.
            std::printf ("Record vers.  : %d\n", recordLength >= 2 ? ExifReader::readBigEndian16 (data + pos) : 0);
        }
        else if (const char* label = getIptcDatasetLabel (dataset))
        {
            char padded[40];
            std::snprintf (padded, sizeof (padded), "%-14s:", label);
            // Width and precision are both recordLength, so the text needs no terminator and is
            // padded to its length.
            std::printf ("%s %*.*s\n", padded, recordLength, recordLength, (const char*) (data + pos));
        }
        else
        {
            std::printf ("Unrecognised IPTC tag: %d\n", dataset);
        }
        pos += recordLength;
    }
}

void dumpMakerNoteBytes (const uint8_t* data, int size)
{
    // Shows up to 11 bytes in hex, then "..." when there are more. A negative size shows no bytes
    // but still prints its count.
    const int shown = std::min (std::max (size, 0), 11);
    for (int a = 0; a < shown; ++a)
        std::printf (" %02x", data[a]);
    if (size > 11)
        std::printf ("...");
    std::printf (" (%d bytes)\n", size);
}
