#include "PhotoLoader.h"

#include "ExifOrientation.h"
#include "ExifReader.h"
#include "ImageBridges.h"
#include "ImageFormats.h"
#include "JpegFormat.h"
#include "PixelOps.h"
#include "TiffReader.h"
#include "platform/NativeFileDialog.h"

namespace
{
    /** The photo turned upright for Exif orientation 6, 3 or 8. */
    std::unique_ptr<SxImageRgbaBytes> turnedUpright (const SxImageRgbaBytes& image, int orientation)
    {
        if (orientation == 6)
            return std::unique_ptr<SxImageRgbaBytes> (rotated90Clockwise (image));
        if (orientation == 3)
            return std::unique_ptr<SxImageRgbaBytes> (rotated180 (image));
        return std::unique_ptr<SxImageRgbaBytes> (rotated90CounterClockwise (image));
    }

    bool startsLikeJpeg (const juce::MemoryBlock& data) noexcept
    {
        const auto* b = static_cast<const uint8_t*> (data.getData());
        return data.getSize() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    }

    /** The Exif reader over the file, as the open operation runs it. */
    const ExifImageInfo& readExif (const juce::String& path)
    {
        ExifReader& reader = getExifReader();
        reader.clearSectionList();
        reader.loadJpegMetadata (path.toRawUTF8(), ExifReader::readAnyFile);
        return reader.getImageInfo();
    }

    /** What the Exif block gives a photo named as JPEG: its resolution when it has both
        values, and its orientation. */
    void keepExif (const ExifImageInfo& exif, LoadedPhoto& photo)
    {
        if (exif.xResolution > 0 && exif.yResolution > 0)
        {
            photo.resolutionX = exif.xResolution;
            photo.resolutionY = exif.yResolution;
        }
        photo.exifOrientation = exif.orientation;
    }

    bool turnsUpright (int orientation) noexcept { return orientation == 6 || orientation == 3 || orientation == 8; }

    void keepProperties (juce::NamedValueSet properties, LoadedPhoto& photo)
    {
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
        const ExifImageInfo* exif = namedJpeg ? &readExif (path) : nullptr;
        const int orientation = exif != nullptr ? exif->orientation : 0;

        juce::NamedValueSet properties;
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
        const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        {
            juce::FileInputStream stream (file);
            uint8_t head[3] = {};
            if (stream.openedOk() && stream.read (head, 3) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
            {
                juce::MemoryBlock data;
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

        photo.image = std::make_unique<SxImageRgbaBytes> (decoded.image);
        keepProperties (std::move (decoded.properties), photo);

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
}

//==============================================================================
bool isTiffPath (const juce::String& path)
{
    return path.endsWithIgnoreCase ("TIF") || path.endsWithIgnoreCase ("TIFF");
}

bool isJpegPath (const juce::String& path)
{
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
        photo = LoadedPhoto();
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
    return results.isEmpty() ? juce::String() : results.getFirst().getFullPathName();
}

std::unique_ptr<SxImageRgbaBytes> chooseAndLoadImageFile()
{
    return loadImageFile (chooseImageFile());
}

//==============================================================================
FloatRect shrinkRectToBoxSide (const FloatRect& rect, const FloatRect& box)
{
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

    if (newW > w || newH > h)
        return rect;

    return { rect.left, rect.top, rect.left + (float) newW - 1, rect.top + (float) newH - 1 };
}
