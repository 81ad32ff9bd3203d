#include "PhotoLoader.h"

#include "ExifOrientation.h"
#include "ExifReader.h"
#include "ImageBridges.h"
#include "ImageFormats.h"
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

    void readFrameworkRoad (const juce::String& path, LoadedPhoto& photo)
    {
        DecodedImage decoded = loadImageFrom (juce::File::getCurrentWorkingDirectory().getChildFile (path));
        if (! decoded.isValid())
            return;

        photo.image = std::make_unique<SxImageRgbaBytes> (decoded.image);
        photo.properties = std::move (decoded.properties);
        photo.resolutionX = (float) getResolutionProperty (photo.properties, "resX");
        photo.resolutionY = (float) getResolutionProperty (photo.properties, "resY");

        if (! isJpegPath (path))
            return;

        ExifReader& reader = getExifReader();
        reader.clearSectionList();
        reader.loadJpegMetadata (path.toRawUTF8(), ExifReader::readAnyFile);

        const ExifImageInfo& exif = reader.getImageInfo();
        if (exif.xResolution > 0 && exif.yResolution > 0)
        {
            photo.resolutionX = exif.xResolution;
            photo.resolutionY = exif.yResolution;
        }

        photo.exifOrientation = exif.orientation;
        if (exif.orientation == 6 || exif.orientation == 3 || exif.orientation == 8)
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
