/*
 * Turns a photo path into the program's pixel image. loadPhoto takes the TIFF road by name; every
 * other path goes through readFrameworkRoad. That function peeks at the first three bytes and
 * sends JPEG content to readJpegRoad, which decodes the pixels already turned by the Exif
 * orientation. Other content is decoded by the image formats and turned afterwards. A
 * std::bad_alloc thrown anywhere, including by readExif, is caught once in loadPhoto.
 * describeUnreadablePhoto independently reads the file's head to explain a failure, and
 * shrinkRectToBoxSide is a separate geometry helper.
 */
#include "PhotoLoader.h"

#include "ExifOrientation.h"
#include "ExifReader.h"
#include "ImageBridges.h"
#include "ImageFormats.h"
#include "JpegFormat.h"
#include "PixelOps.h"
#include "TiffReader.h"
#include "platform/NativeFileDialog.h"

#include <cstring>
#include <new>

namespace
{
    /** The photo turned upright for Exif orientation 6, 3 or 8. */
    std::unique_ptr<SxImageRgbaBytes> turnedUpright (const SxImageRgbaBytes& image, int orientation)
    {
        // Callers pass only 6, 3 or 8 (see turnsUpright), so every other value falls through to
        // the counter-clockwise turn for 8. The unique_ptr takes ownership of the turned copy.
        if (orientation == 6)
            return std::unique_ptr<SxImageRgbaBytes> (rotated90Clockwise (image));
        if (orientation == 3)
            return std::unique_ptr<SxImageRgbaBytes> (rotated180 (image));
        return std::unique_ptr<SxImageRgbaBytes> (rotated90CounterClockwise (image));
    }

    bool startsLikeJpeg (const juce::MemoryBlock& data) noexcept
    {
        const auto* b = static_cast<const uint8_t*> (data.getData());
        // The size is checked before any byte is read; the three bytes are the JPEG start-of-image
        // marker and the first byte of the following marker.
        return data.getSize() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    }

    /** The Exif reader over the file, as the open operation runs it. A read cut short by
        memory running out throws: the photo would otherwise open on its side, or at another
        resolution, as if the file said so. */
    const ExifImageInfo& readExif (const juce::String& path)
    {
        ExifReader& reader = getExifReader();
        // The reader is shared, so sections from a previously read file are dropped before this
        // one loads.
        reader.clearSectionList();
        reader.loadJpegMetadata (path.toRawUTF8(), ExifReader::readAnyFile);
        if (reader.ranOutOfMemory())
            throw std::bad_alloc();
        // The reference points into the shared reader, so it stays valid only until the next
        // readExif.
        return reader.getImageInfo();
    }

    /** What the Exif block gives a photo named as JPEG: its resolution when it has both
        values, and its orientation. */
    void keepExif (const ExifImageInfo& exif, LoadedPhoto& photo)
    {
        // When either value is missing, the resolution taken from the decoded properties stays.
        if (exif.xResolution > 0 && exif.yResolution > 0)
        {
            photo.resolutionX = exif.xResolution;
            photo.resolutionY = exif.yResolution;
        }
        // The orientation is recorded even when it is one that is not turned, such as a mirrored
        // value.
        photo.exifOrientation = exif.orientation;
    }

    bool turnsUpright (int orientation) noexcept { return orientation == 6 || orientation == 3 || orientation == 8; }

    void keepProperties (juce::NamedValueSet properties, LoadedPhoto& photo)
    {
        // This runs before keepExif, so an Exif resolution given in full overrides these values.
        photo.properties = std::move (properties);
        photo.resolutionX = (float) getResolutionProperty (photo.properties, "resX");
        photo.resolutionY = (float) getResolutionProperty (photo.properties, "resY");
    }

    /** JPEG content: decoded straight into the program's pixels and turned upright while
        the rows arrive, so the photo is never held twice. The Exif block is read first (it
        only picks the turn), which gives the bytes of decoding, then turning. */
    void readJpegRoad (const juce::String& path, const juce::MemoryBlock& data, LoadedPhoto& photo)
    {
        const bool namedJpeg = isJpegPath (path);
        // Only paths named as JPEG are read for Exif; a JPEG stored under another name decodes
        // with orientation 0 and is never turned.
        const ExifImageInfo* exif = namedJpeg ? &readExif (path) : nullptr;
        const int orientation = exif != nullptr ? exif->orientation : 0;

        juce::NamedValueSet properties;
        // Passing the orientation to the decoder turns the rows as they arrive, which avoids a
        // second full copy of the photo.
        photo.image = decodeJpegUpright (data, orientation, properties);
        if (photo.image == nullptr)
            return;

        keepProperties (std::move (properties), photo);
        if (exif == nullptr)
            return;
        keepExif (*exif, photo);
        if (turnsUpright (orientation))
            setExifOrientationInProperties (photo.properties, 1);
    }

    void readFrameworkRoad (const juce::String& path, LoadedPhoto& photo)
    {
        // A relative path is resolved against the working directory.
        const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        {
            juce::FileInputStream stream (file);
            uint8_t head[3] = {};
            // Three bytes are read first so that the whole file is loaded into memory only for
            // JPEG content.
            if (stream.openedOk() && stream.read (head, 3) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
            {
                juce::MemoryBlock data;
                // The file is read a second time, so the signature is checked again on the loaded
                // bytes; if the load fails or no longer matches, the code falls through to the
                // format decoders.
                if (file.loadFileAsData (data) && startsLikeJpeg (data))
                {
                    readJpegRoad (path, data, photo);
                    return;
                }
            }
        }

        DecodedImage decoded = loadImageFrom (file);
        if (! decoded.isValid())
            return;

        // Here the whole photo is decoded before any turn, so turning briefly holds two copies.
        photo.image = std::make_unique<SxImageRgbaBytes> (decoded.image);
        keepProperties (std::move (decoded.properties), photo);

        // Exif is read by name, so a PNG named "x.jpg" is still turned by whatever orientation the
        // Exif reader reports.
        if (! isJpegPath (path))
            return;

        const ExifImageInfo& exif = readExif (path);
        keepExif (exif, photo);
        if (turnsUpright (exif.orientation))
        {
            photo.image = turnedUpright (*photo.image, exif.orientation);
            setExifOrientationInProperties (photo.properties, 1);
        }
    }

    enum class ContentKind { unknown, jpeg, png, gif, tiff };

    ContentKind contentKindOf (const uint8_t* b, size_t size) noexcept
    {
        if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
            return ContentKind::jpeg;
        if (size >= 8 && memcmp (b, "\x89PNG\r\n\x1a\n", 8) == 0)
            return ContentKind::png;
        if (size >= 4 && memcmp (b, "GIF8", 4) == 0)
            return ContentKind::gif;
        if (size >= 4 && (memcmp (b, "II*\0", 4) == 0 || memcmp (b, "MM\0*", 4) == 0))
            return ContentKind::tiff;
        return ContentKind::unknown;
    }

    /** The width and height a PNG's header or a TIFF's first directory states, when the
        bytes read hold them; zeros otherwise. */
    juce::Point<int64_t> statedSize (ContentKind kind, const uint8_t* b, size_t size) noexcept
    {
        // PNG stores its header fields big-endian.
        auto be32 = [b] (size_t i) { return (int64_t) ((uint32_t) b[i] << 24 | (uint32_t) b[i + 1] << 16 | (uint32_t) b[i + 2] << 8 | b[i + 3]); };

        if (kind == ContentKind::png)
            return size >= 24 && memcmp (b + 12, "IHDR", 4) == 0 ? juce::Point<int64_t> (be32 (16), be32 (20)) : juce::Point<int64_t>();

        if (kind != ContentKind::tiff || size < 8)
            return {};

        // "II" marks a little-endian TIFF and "MM" a big-endian one.
        const bool little = b[0] == 'I';
        auto read = [&] (size_t at, int bytes) -> int64_t {
            int64_t v = 0;
            for (int i = 0; i < bytes; ++i)
                v |= (int64_t) b[at + (size_t) (little ? i : bytes - 1 - i)] << (8 * i);
            return v;
        };
        // Bytes 4 to 7 hold the offset of the first directory; one lying beyond the bytes read
        // gives zeros.
        const auto directory = (size_t) read (4, 4);
        if (directory + 2 > size)
            return {};

        juce::Point<int64_t> found;
        const auto entries = (size_t) read (directory, 2);
        // Each entry is 12 bytes after the 2-byte count, and the loop stops at the first entry not
        // wholly inside the bytes read.
        for (size_t e = 0; e < entries && directory + 2 + 12 * (e + 1) <= size; ++e)
        {
            const size_t at = directory + 2 + 12 * e;
            const auto tag = read (at, 2), type = read (at + 2, 2);
            // Only SHORT (3) and LONG (4) values are read, from the entry's value field at offset
            // 8; tag 256 is the width and tag 257 the height.
            if (type != 3 && type != 4)
                continue;
            const auto value = type == 3 ? read (at + 8, 2) : read (at + 8, 4);
            if (tag == 256)
                found.x = value;
            else if (tag == 257)
                found.y = value;
        }
        // A tag that was not found leaves its coordinate at zero.
        return found;
    }
}

//==============================================================================
juce::String describeUnreadablePhoto (const juce::String& path)
{
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (path.isEmpty() || ! file.exists())
        return "the file does not exist";
    if (file.isDirectory())
        return "it is a folder, not a photo";

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return "the file cannot be read";

    // 4096 bytes cover a PNG header; a TIFF whose directory lies beyond them reports no size and
    // falls through to "damaged".
    uint8_t head[4096] = {};
    const auto got = stream.read (head, (int) sizeof (head));
    if (got <= 0)
        return "the file is empty";

    const auto kind = contentKindOf (head, (size_t) got);
    if (kind == ContentKind::unknown)
        return "it is not a JPEG, PNG or TIFF photo";
    // The name checks use the same test as loadPhoto, because a TIFF not named as one took the
    // framework road and failed there.
    if (kind == ContentKind::tiff && ! isTiffPath (path))
        return "it holds a TIFF photo but its name does not end in .tif or .tiff";
    if (kind != ContentKind::tiff && isTiffPath (path))
        return "its name ends in .tif but it does not hold a TIFF photo";

    const auto size = statedSize (kind, head, (size_t) got);
    // Zeros mean no size was stated, as for JPEG and GIF content, so only a stated size is judged.
    if ((size.x != 0 || size.y != 0) && ! isAcceptableImageSize (size.x, size.y))
        return "it states a size of " + juce::String (size.x) + " x " + juce::String (size.y)
             + " pixels, more than this program can open";

    return "the file is damaged or cut short";
}

bool isTiffPath (const juce::String& path)
{
    return path.endsWithIgnoreCase ("TIF") || path.endsWithIgnoreCase ("TIFF")
        || juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase().contains ("tif");
}

bool isJpegPath (const juce::String& path)
{
    // The test is on the end of the whole path, so "myjpg" with no extension counts.
    return path.endsWithIgnoreCase ("JPG") || path.endsWithIgnoreCase ("JPEG");
}

LoadedPhoto loadPhoto (const juce::String& path)
{
    LoadedPhoto photo;
    if (path.isEmpty())
        return photo;

    try
    {
        if (isTiffPath (path))
        {
            TiffResolution resolution;
            photo.image = readTiffFile (path, &resolution);
            if (photo.image != nullptr)
            {
                photo.resolutionX = resolution.x;
                photo.resolutionY = resolution.y;
            }
        }
        else
        {
            readFrameworkRoad (path, photo);
        }
    }
    catch (const std::bad_alloc&)
    {
        // Everything read before the failure is discarded, so no partial image or properties
        // survive.
        photo = LoadedPhoto();
        photo.ranOutOfMemory = true;
    }
    return photo;
}

std::unique_ptr<SxImageRgbaBytes> loadImageFile (const juce::String& path)
{
    return loadPhoto (path).image;
}

juce::String chooseImageFile()
{
    juce::Array<juce::File> results;
    showNativeFileDialog (results, "Image Selection", juce::File(), "*.jpg;*.jpeg;*.png;*.tiff;*.tif",
                          false, true, false, false, false, nullptr);
    // The first chosen file is taken; a cancelled dialog gives an empty path.
    return results.isEmpty() ? juce::String() : results.getFirst().getFullPathName();
}

std::unique_ptr<SxImageRgbaBytes> chooseAndLoadImageFile()
{
    // An empty path from a cancelled chooser makes loadPhoto return early with a null image.
    return loadImageFile (chooseImageFile());
}

//==============================================================================
FloatRect shrinkRectToBoxSide (const FloatRect& rect, const FloatRect& box)
{
    // Edges are inclusive, hence the +1. A rectangle from 0 to 2999 by 0 to 1999 is 3000 x 2000.
    const int w = (int) (rect.right - rect.left + 1), h = (int) (rect.bottom - rect.top + 1);
    const int boxW = (int) (box.right - box.left + 1), boxH = (int) (box.bottom - box.top + 1);

    if ((w <= boxW && h <= boxH) || w <= 0 || h <= 0)
        return rect;

    const float aspect = (float) w / (float) h;
    int newW = boxW, newH = boxH;
    if (aspect > 1.0f)
        newW = (int) ((float) boxH * aspect);
    else
        newH = (int) ((float) boxW / aspect);

    // A 1200 x 500 rectangle in a 1000 x 1000 box gives an aspect of 2.4 and a width of 2400,
    // larger than 1200, so the rectangle is returned unchanged.
    if (newW > w || newH > h)
        return rect;

    return { rect.left, rect.top, rect.left + (float) newW - 1, rect.top + (float) newH - 1 };
}
