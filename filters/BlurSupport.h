#pragma once

#include "BlurMaps.h"
#include "BlurRunningSums.h"
#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

/** Small shared pieces of the blur and sharpening operations. Internal to the filters. */
namespace blursupport
{
    inline const void* samplesOf (const SxImageRgbaBytes& image) noexcept { return image.getPixels(); }
    inline const void* samplesOf (const SxImageAlphaByte& image) noexcept { return image.data; }
    inline const void* samplesOf (const Gray16Map& map) noexcept          { return map.samples; }
    inline const void* samplesOf (const FloatMap& map) noexcept           { return map.samples; }

    inline int widthOf (const SxImageRgbaBytes& image) noexcept  { return image.getWidth(); }
    inline int heightOf (const SxImageRgbaBytes& image) noexcept { return image.getHeight(); }
    template <typename Map> int widthOf (const Map& map) noexcept  { return map.width; }
    template <typename Map> int heightOf (const Map& map) noexcept { return map.height; }

    /** Two images share their pixels: a neighbourhood operation must read a copy. */
    template <typename Image>
    bool sharePixels (const Image& a, const Image& b) noexcept
    {
        return samplesOf (a) == samplesOf (b);
    }

    /** How a blur from source into destination must treat its source. */
    template <typename Image>
    blurengine::SourceUse sourceUse (const Image& source, const Image& destination) noexcept
    {
        return sharePixels (source, destination) ? blurengine::SourceUse::overwrittenByOutput
                                                 : blurengine::SourceUse::separate;
    }

    /** Copies source into destination unless they share their pixels; differing sizes
        copy the common top-left area. */
    void copyImage (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination) noexcept;
    void copyImage (const SxImageAlphaByte& source, SxImageAlphaByte& destination) noexcept;
    void copyImage (const Gray16Map& source, Gray16Map& destination) noexcept;
    void copyImage (const FloatMap& source, FloatMap& destination) noexcept;

    /** The start of every blur: a radius below minimum (or NaN) copies the source into
        the destination and returns false; otherwise width and height become the common
        size of the two images, and the result says whether it holds any pixel. */
    template <typename Image>
    bool commonAreaOrCopy (const Image& source, Image& destination, float radius, float minimum, int& width, int& height)
    {
        if (! (radius >= minimum))
        {
            copyImage (source, destination);
            return false;
        }
        width = std::min (widthOf (source), widthOf (destination));
        height = std::min (heightOf (source), heightOf (destination));
        return width > 0 && height > 0;
    }

    /** The source itself, or a private copy of it when it shares its pixels with the
        destination; the copy lives as long as this object. */
    template <typename Image>
    class SourceOrCopy
    {
    public:
        SourceOrCopy (const Image& source, const Image& destination) : image (&source)
        {
            if (sharePixels (source, destination))
            {
                copy.reset (new Image (source));
                image = copy.get();
            }
        }

        const Image& get() const noexcept { return *image; }

    private:
        std::unique_ptr<Image> copy;
        const Image* image;
    };

    /** truncate(value) limited to lowest..highest; NaN gives lowest. */
    inline int truncateInto (float value, int lowest, int highest) noexcept
    {
        if (! (value > (float) lowest))
            return lowest;
        if (value >= (float) highest)
            return highest;
        return (int) value;
    }

    /** r = truncate(radius + 0.5) in float, limited to 0..largest. A radius past the
        image's larger side changes nothing: every window already holds the whole line. */
    inline int roundedRadius (float radius, int largest) noexcept
    {
        return truncateInto (radius + 0.5f, 0, largest);
    }

    /** The output rectangle of a blur over a width x height extent; a null rectangle is
        the whole extent. Edges are truncated; left and top below 0 become 0, right and
        bottom beyond the last column and row become it. With limitEveryEdge every edge
        is limited into the extent (a rectangle beside the image keeps its nearest
        column or row); otherwise a rectangle beside the image is empty. Returns false
        when nothing is left to write. */
    bool resolveArea (const FloatRect* rect, int width, int height, bool limitEveryEdge, blurengine::Area& area) noexcept;

    /** The running sums of a colour box blur of radius r over rows firstRow .. lastRow. */
    inline blurengine::RunningSums<4, uint8_t> rgbaRunningSums (const SxImageRgbaBytes& source, int width, int height,
                                                              int firstRow, int lastRow, int r, blurengine::SourceUse use)
    {
        blurengine::Area area;
        area.width = width;
        area.height = height;
        area.left = 0;
        area.top = firstRow;
        area.right = width - 1;
        area.bottom = lastRow;
        return blurengine::RunningSums<4, uint8_t> (source.getPixels(), (size_t) source.getLineStride(), area, { r, r }, use);
    }

    /** The box blur of boxBlurRgba over the top-left width x height area of source with
        the whole radius r, each finished row handed to the writer (see
        blurengine::RgbaMeanWriter), for the output rows firstRow .. lastRow only (a band:
        its column sums are primed from the rows above it, whole numbers and so exact). */
    template <typename Writer>
    void runBoxBlurRgba (const SxImageRgbaBytes& source, int width, int height, int firstRow, int lastRow, int r,
                         blurengine::SourceUse use, Writer& writer)
    {
        auto sums = rgbaRunningSums (source, width, height, firstRow, lastRow, r, use);
        sums.run (writer);
    }

    /** The same two rows at a time (RunningSums::runInPairs), second writing the second
        row of each pair; with a source overwritten by the output, one row at a time. */
    template <typename Writer>
    void runBoxBlurRgbaInPairs (const SxImageRgbaBytes& source, int width, int height, int firstRow, int lastRow, int r,
                                blurengine::SourceUse use, Writer& writer, Writer& second)
    {
        auto sums = rgbaRunningSums (source, width, height, firstRow, lastRow, r, use);
        sums.runInPairs (writer, second);
    }

    /** The same over every row. */
    template <typename Writer>
    void runBoxBlurRgba (const SxImageRgbaBytes& source, int width, int height, int r, blurengine::SourceUse use,
                         Writer& writer)
    {
        runBoxBlurRgba (source, width, height, 0, height - 1, r, use, writer);
    }

    /** Runs filter (line, count) on every column of a width x height image of
        bytesPerPixel-byte pixels, stride bytes a row; the filter works on the line in
        place. Sixteen columns at a time are copied into contiguous lines and back, so
        the image is read and written in row segments rather than a byte per row. */
    template <typename Filter>
    void filterColumns (uint8_t* pixels, size_t stride, int width, int height, int bytesPerPixel, Filter filter)
    {
        const int block = 16;
        const size_t p = (size_t) bytesPerPixel, lineBytes = (size_t) height * p;
        std::vector<uint8_t> lines ((size_t) block * lineBytes);
        for (int first = 0; first < width; first += block)
        {
            const int n = std::min (block, width - first);
            for (int y = 0; y < height; ++y)
            {
                const uint8_t* row = pixels + (size_t) y * stride + (size_t) first * p;
                for (int k = 0; k < n; ++k)
                    std::memcpy (lines.data() + (size_t) k * lineBytes + (size_t) y * p, row + (size_t) k * p, p);
            }
            for (int k = 0; k < n; ++k)
                filter (lines.data() + (size_t) k * lineBytes, height);
            for (int y = 0; y < height; ++y)
            {
                uint8_t* row = pixels + (size_t) y * stride + (size_t) first * p;
                for (int k = 0; k < n; ++k)
                    std::memcpy (row + (size_t) k * p, lines.data() + (size_t) k * lineBytes + (size_t) y * p, p);
            }
        }
    }
}
