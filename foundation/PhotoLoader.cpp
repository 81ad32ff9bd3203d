#include "PhotoLoader.h"

#include "ExifReader.h"
#include "TiffReader.h"
#include "platform/NativeFileDialog.h"

namespace
{
    //==============================================================================
    // Stand-ins until the project's image formats and framework-image bridges are in.
    juce::Image decodeImageFile (const juce::File& file)
    {
        return juce::ImageFileFormat::loadFrom (file);
    }

    std::unique_ptr<SxImageRgbaBytes> toPixelImage (const juce::Image& image)
    {
        auto result = std::make_unique<SxImageRgbaBytes> (image.getWidth(), image.getHeight());
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
        {
            uint8_t* row = result->getRowPointer (y);
            for (int x = 0; x < image.getWidth(); ++x, row += 4)
            {
                const auto c = data.getPixelColour (x, y);
                row[0] = c.getAlpha(); row[1] = c.getRed(); row[2] = c.getGreen(); row[3] = c.getBlue();
            }
        }
        return result;
    }

    std::unique_ptr<SxImageRgbaBytes> turned (const SxImageRgbaBytes& source, int orientation)
    {
        const int w = source.getWidth(), h = source.getHeight();
        const bool quarter = orientation != 3;
        auto result = std::make_unique<SxImageRgbaBytes> (quarter ? h : w, quarter ? w : h);
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* s = source.getRowPointer (y);
            for (int x = 0; x < w; ++x, s += 4)
            {
                const int tx = orientation == 6 ? h - 1 - y : (orientation == 3 ? w - 1 - x : y);
                const int ty = orientation == 6 ? x : (orientation == 3 ? h - 1 - y : w - 1 - x);
                std::memcpy (result->getRowPointer (ty) + (size_t) tx * 4, s, 4);
            }
        }
        return result;
    }

    //==============================================================================
    float propertyOr72 (const juce::NamedValueSet& properties, const char* name)
    {
        const juce::var* value = properties.getVarPointer (name);
        return value != nullptr ? (float) static_cast<double> (*value) : 72.0f;
    }

    void readFrameworkRoad (const juce::String& path, LoadedPhoto& photo)
    {
        const juce::Image decoded = decodeImageFile (juce::File::getCurrentWorkingDirectory().getChildFile (path));
        if (! decoded.isValid())
            return;

        photo.image = toPixelImage (decoded);
        photo.properties = decoded.getProperties() != nullptr ? *decoded.getProperties() : juce::NamedValueSet();
        photo.resolutionX = propertyOr72 (photo.properties, "resX");
        photo.resolutionY = propertyOr72 (photo.properties, "resY");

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
            photo.image = turned (*photo.image, exif.orientation);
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
