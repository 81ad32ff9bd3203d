/*
 * Converts pixels between straight-alpha A, R, G, B images and the framework's premultiplied
 * images, and supplies the two pixel-data classes behind framework images made from them.
 * ImageRGBAPixelData owns its own malloc'd copy. ImageRGBAPixelDataNoCopy reads the source's
 * buffer through the shared link while viewing is set, and after imageGoing it reads the bytes
 * handed to it. Every full copy premultiplies with premultiplyTruncating and every way back uses
 * unpremultiplyInto; rectangle copies first pass through clipForCopy. Decoding and drawing go
 * through framework images and then convert the result back into the program's images.
 */
#include "ImageBridges.h"

#include "ImageFormats.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace
{
    // Per-platform byte offsets of B, G, R and A inside a framework ARGB pixel, so no code here
    // relies on a fixed byte order.
    constexpr int kB = juce::PixelARGB::indexB;
    constexpr int kG = juce::PixelARGB::indexG;
    constexpr int kR = juce::PixelARGB::indexR;
    constexpr int kA = juce::PixelARGB::indexA;

    /** One pixel A, R, G, B (straight) to the framework's bytes, premultiplied by truncation.
        in and out may be the same four bytes. */
    inline void premultiplyTruncating (const uint8_t* in, uint8_t* out) noexcept
    {
        // All four bytes are read before any write because out may alias in, and kB can land on
        // byte 0, which holds a. Example: a = 128, r = 100 gives 12800 / 255 = 50.
        const uint32_t a = in[0], r = in[1], g = in[2], b = in[3];
        out[kB] = (uint8_t) (b * a / 255);
        out[kG] = (uint8_t) (g * a / 255);
        out[kR] = (uint8_t) (r * a / 255);
        out[kA] = (uint8_t) a;
    }

    // a must not be 0. Example: c = 100, a = 128 gives 25500 / 128 = 199; a colour byte above
    // alpha is capped at 255.
    inline uint8_t unpremultiplied (uint32_t c, uint32_t a) noexcept
    {
        return (uint8_t) juce::jmin (255u, c * 255u / a);
    }

    /** Framework ARGB bytes to A, R, G, B: a = 0 the zero word, a = 255 unchanged. */
    inline void unpremultiplyInto (const uint8_t* in, uint8_t* out) noexcept
    {
        const uint32_t a = in[kA];

        // Fully transparent pixels lose their colour, so the way back never divides by 0.
        if (a == 0)
        {
            storePixel (out, 0);
            return;
        }

        out[0] = (uint8_t) a;
        // The a == 255 branch gives the same value as the division, c x 255 / 255 = c, and only
        // skips the arithmetic.
        out[1] = a == 255 ? in[kR] : unpremultiplied (in[kR], a);
        out[2] = a == 255 ? in[kG] : unpremultiplied (in[kG], a);
        out[3] = a == 255 ? in[kB] : unpremultiplied (in[kB], a);
    }

    /** The inclusive pixel range of a rectangle copy, clipped to both images. */
    struct PixelRange
    {
        int left, top, right, bottom;
        // Edges are inclusive, so left == right is one column; (0, 0, -1, -1) is the canonical
        // empty range.
        bool isEmpty() const noexcept { return left > right || top > bottom; }
    };

    PixelRange clipForCopy (FloatRect rect, const SxImageRgbaBytes& image, const juce::Image& other)
    {
        // NaN or infinite edges would make the int casts below meaningless, so such a rectangle
        // copies nothing.
        if (! (std::isfinite (rect.left) && std::isfinite (rect.top) && std::isfinite (rect.right) && std::isfinite (rect.bottom)))
            return { 0, 0, -1, -1 };

        // By clipRectTo's rule, a rectangle that isEmptyRect reports (the empty sentinel or all
        // zeros) becomes the whole image, so it copies everything. Example: (2.5, 1.7, 10.4, 5.9)
        // on an 8 x 8 image becomes (2.5, 1.7, 7, 5.9) and then the range 2, 1, 7, 5.
        clipRectTo (rect, { 0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1) });

        // The rows run from int (top) while y <= bottom: the last row is the largest
        // integer not above bottom.
        PixelRange range { (int) rect.left, (int) rect.top, (int) std::floor (rect.right), (int) std::floor (rect.bottom) };
        // The framework image may be smaller than the pixel image. left and top are already 0 or
        // more after the clip, so only right and bottom need the second limit.
        range.right = juce::jmin (range.right, other.getWidth() - 1);
        range.bottom = juce::jmin (range.bottom, other.getHeight() - 1);
        return range;
    }
}

//==============================================================================
SxImagePixelData::SxImagePixelData (std::shared_ptr<SxImageLink> sourceLink, int w, int h)
    : juce::ImagePixelData (juce::Image::ARGB, w, h),
      lineStride (w * 4),
      link (std::move (sourceLink))
{
}

std::unique_ptr<juce::LowLevelGraphicsContext> SxImagePixelData::createLowLevelContext()
{
    // Listeners of the image are told before drawing begins. The renderer wraps this same pixel
    // data, so drawing writes straight into getPixelMemory().
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (this));
}

std::unique_ptr<juce::ImageType> SxImagePixelData::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void SxImagePixelData::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                             juce::Image::BitmapData::ReadWriteMode)
{
    // Example: width 10 gives a lineStride of 40; x = 2, y = 3 gives an offset of 128, and with
    // height 5 the size is 200 - 128 = 72 bytes to the end of the buffer.
    const size_t offset = (size_t) y * (size_t) lineStride + (size_t) x * (size_t) pixelStride;
    bitmap.data = getPixelMemory() + offset;
    bitmap.size = (size_t) height * (size_t) lineStride - offset;
    bitmap.pixelFormat = juce::Image::ARGB;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = pixelStride;
}

//==============================================================================
ImageRGBAPixelData::ImageRGBAPixelData (SxImageRgbaBytes& source)
    : ImageRGBAPixelData (source.getLink(), source.getWidth(), source.getHeight(), nullptr)
{
    // The delegated constructor was given null pixels, so it calloc'd a zeroed buffer; each source
    // row is then premultiplied into it.
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = source.getRowPointer (y);
        uint8_t* out = buffer + (size_t) y * (size_t) lineStride;

        for (int x = 0; x < width; ++x, in += 4, out += 4)
            premultiplyTruncating (in, out);
    }
}

ImageRGBAPixelData::ImageRGBAPixelData (std::shared_ptr<SxImageLink> sourceLink, int w, int h, const uint8_t* pixels)
    : SxImagePixelData (std::move (sourceLink), w, h)
{
    // A height of 0 still allocates one row, so a zero height alone does not request zero bytes.
    // calloc zeroes the buffer only when nothing will be copied over it.
    const size_t bytes = (size_t) juce::jmax (height, 1) * (size_t) lineStride;
    buffer = static_cast<uint8_t*> (pixels != nullptr ? std::malloc (bytes) : std::calloc (bytes, 1));

    if (buffer == nullptr)
        throw std::bad_alloc();

    // pixels must hold height x width x 4 bytes already in framework order; they are copied as
    // they are, with no second premultiply.
    if (pixels != nullptr)
        std::memcpy (buffer, pixels, (size_t) height * (size_t) lineStride);
}

ImageRGBAPixelData::~ImageRGBAPixelData()
{
    std::free (buffer);
}

juce::ImagePixelData::Ptr ImageRGBAPixelData::clone()
{
    juce::ImagePixelData::Ptr fresh;

    // Under the link's lock, the source's current pixels are converted again when it lives at this
    // size; otherwise this buffer is duplicated. A clone can therefore differ from this data when
    // the source changed after the copy.
    if (! withSameSizeSource ([&] (SxImageRgbaBytes& source) { fresh = new ImageRGBAPixelData (source); }))
        fresh = new ImageRGBAPixelData (link, width, height, buffer);

    return fresh;
}

//==============================================================================
ImageRGBAPixelDataNoCopy::ImageRGBAPixelDataNoCopy (SxImageRgbaBytes& source)
    : SxImagePixelData (source.getLink(), source.getWidth(), source.getHeight())
{
    // Registering lets the link call imageGoing before the source's buffer is freed or replaced;
    // the destructor deregisters so the link never calls a dead watcher.
    link->addWatcher (*this);
}

ImageRGBAPixelDataNoCopy::~ImageRGBAPixelDataNoCopy()
{
    link->removeWatcher (*this);
}

uint8_t* ImageRGBAPixelDataNoCopy::getPixelMemory() const noexcept
{
    uint8_t* memory = nullptr;
    bool fromSource = false;

    // viewing is read inside withImage, so under the same lock that imageGoing runs under. When
    // the source is gone and the lambda does not run, fromSource stays false and the kept bytes
    // are used.
    link->withImage ([&] (SxImageRgbaBytes& source)
    {
        fromSource = viewing;
        if (fromSource)
            memory = source.getPixels();
    });

    return fromSource ? memory : keptPixels.get();
}

void ImageRGBAPixelDataNoCopy::imageGoing (std::shared_ptr<uint8_t> pixels)
{
    // From here on getPixelMemory returns these kept bytes and never touches the source again.
    keptPixels = std::move (pixels);
    viewing = false;
}

juce::ImagePixelData::Ptr ImageRGBAPixelDataNoCopy::clone()
{
    juce::ImagePixelData::Ptr fresh;

    link->withImage ([&] (SxImageRgbaBytes& source)
    {
        // A new view is made only while the source's buffer is still the one this data shows.
        if (viewing)
            fresh = new ImageRGBAPixelDataNoCopy (source);
    });

    if (fresh == nullptr)
        fresh = new ImageRGBAPixelData (link, width, height, keptPixels.get());

    return fresh;
}

//==============================================================================
void roundTripThroughFrameworkCopy (const uint8_t* in, uint8_t* out) noexcept
{
    uint8_t framework[4];
    // Uses the same truncating premultiply as createJuceImageCopy, so the result matches what that
    // copy gives back. Example: a = 128, r = 100 is stored as 50 before the framework
    // un-premultiplies it.
    premultiplyTruncating (in, framework);
    juce::PixelARGB p (framework[kA], framework[kR], framework[kG], framework[kB]);
    p.unpremultiply();
    out[0] = p.getAlpha();
    out[1] = p.getRed();
    out[2] = p.getGreen();
    out[3] = p.getBlue();
}

bool isOpaqueRow (const uint8_t* row, int width) noexcept
{
    // ANDing the alpha bytes keeps 255 only if every pixel is opaque. Example: alphas 255 and 254
    // give 254, so false; a width of 0 gives true.
    uint8_t all = 255;

    for (int x = 0; x < width; ++x)
        all &= row[(size_t) x * 4];

    return all == 255;
}

//==============================================================================
void createJuceImageCopy (SxImageRgbaBytes& image, juce::Image& out)
{
    // The copy keeps only the link, so out stays valid after image is destroyed.
    out = image.hasPixels() ? juce::Image (new ImageRGBAPixelData (image)) : juce::Image();
}

void wrapAsJuceImage (SxImageRgbaBytes& image, juce::Image& out)
{
    if (! image.hasPixels())
    {
        out = juce::Image();
        return;
    }

    for (int y = 0; y < image.getHeight(); ++y)
    {
        uint8_t* p = image.getRowPointer (y);

        for (int x = 0; x < image.getWidth(); ++x, p += 4)
        {
            // Each pixel is read into straight first and then overwritten in framework order in
            // the same place. After the loop, image's buffer must not be read as A, R, G, B.
            const uint8_t straight[4] = { p[0], p[1], p[2], p[3] };
            premultiplyTruncating (straight, p);
        }
    }

    // Created only after the conversion, so the view never shows unconverted bytes.
    out = juce::Image (new ImageRGBAPixelDataNoCopy (image));
}

//==============================================================================
SxImageRgbaBytes::SxImageRgbaBytes (const juce::Image& image)
    : SxImageRgbaBytes (image.getWidth(), image.getHeight())
{
    // When the delegated constructor left no buffer, there is nothing to fill.
    if (pixels == nullptr)
        return;

    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    const auto format = bitmap.pixelFormat;

    if (format != juce::Image::ARGB && format != juce::Image::RGB && format != juce::Image::SingleChannel)
        return;

    // The bitmap's own pixel stride is used because RGB and single-channel pixels are narrower
    // than four bytes.
    const int step = bitmap.pixelStride;

    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = bitmap.getLinePointer (y);
        uint8_t* out = getRowPointer (y);

        switch (format)
        {
            case juce::Image::ARGB:
                for (int x = 0; x < width; ++x, in += step, out += 4)
                    unpremultiplyInto (in, out);
                break;

            case juce::Image::RGB:
                for (int x = 0; x < width; ++x, in += step, out += 4)
                {
                    // RGB sources have no alpha, so every pixel becomes opaque with its colours
                    // copied unchanged.
                    out[0] = 255;
                    out[1] = in[juce::PixelRGB::indexR];
                    out[2] = in[juce::PixelRGB::indexG];
                    out[3] = in[juce::PixelRGB::indexB];
                }
                break;

            default:
                // A single-channel byte becomes an opaque grey, repeated into R, G and B.
                for (int x = 0; x < width; ++x, in += step, out += 4)
                {
                    out[0] = 255;
                    out[1] = out[2] = out[3] = in[0];
                }
                break;
        }
    }
}

void SxImageRgbaBytes::copyRectToJuceImage (juce::Image& image, FloatRect rect) const
{
    if (pixels == nullptr || ! image.isValid())
        return;

    const PixelRange range = clipForCopy (rect, *this, image);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readWrite);

    // A framework image that is not ARGB, or a range clipped to nothing, is left untouched.
    if (bitmap.pixelFormat != juce::Image::ARGB || range.isEmpty())
        return;

    for (int y = range.top; y <= range.bottom; ++y)
    {
        const uint8_t* in = getRowPointer (y) + (size_t) range.left * 4;
        uint8_t* out = bitmap.getPixelPointer (range.left, y);

        for (int x = range.left; x <= range.right; ++x, in += 4, out += bitmap.pixelStride)
        {
            const uint32_t a = in[0];

            // A transparent source pixel is written as the zero word, whatever colour it had.
            if (a == 0)
            {
                storePixel (out, 0);
                continue;
            }

            // Example: c = 100, a = 128 gives (12800 + 127) >> 8 = 50.
            out[kB] = (uint8_t) ((in[3] * a + 127) >> 8);
            out[kG] = (uint8_t) ((in[2] * a + 127) >> 8);
            out[kR] = (uint8_t) ((in[1] * a + 127) >> 8);
            out[kA] = (uint8_t) a;
        }
    }
}

void SxImageRgbaBytes::copyRectFromJuceImage (const juce::Image& image, FloatRect rect)
{
    if (pixels == nullptr || ! image.isValid())
        return;

    const PixelRange range = clipForCopy (rect, *this, image);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readWrite);

    if (bitmap.pixelFormat != juce::Image::ARGB || range.isEmpty())
        return;

    for (int y = range.top; y <= range.bottom; ++y)
    {
        const uint8_t* in = bitmap.getPixelPointer (range.left, y);
        uint8_t* out = getRowPointer (y) + (size_t) range.left * 4;

        // Only the clipped range is converted back; pixels outside it keep their previous values.
        for (int x = range.left; x <= range.right; ++x, in += bitmap.pixelStride, out += 4)
            unpremultiplyInto (in, out);
    }
}

//==============================================================================
SxImageAlphaByte::SxImageAlphaByte (const juce::Image& image)
    : SxImageAlphaByte (image.getWidth(), image.getHeight())
{
    if (data == nullptr)
        return;

    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    const auto format = bitmap.pixelFormat;

    if (format != juce::Image::ARGB && format != juce::Image::RGB && format != juce::Image::SingleChannel)
        return;

    const int step = bitmap.pixelStride;
    // The colour bytes sit at the same places in RGB and ARGB pixels.
    constexpr int b = juce::PixelRGB::indexB, g = juce::PixelRGB::indexG, r = juce::PixelRGB::indexR;

    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = bitmap.getLinePointer (y);
        uint8_t* out = data + (size_t) y * (size_t) width;

        switch (format)
        {
            case juce::Image::ARGB:
                // The premultiplied colour bytes are averaged with integer division. Example: b =
                // 30, g = 60, r = 90 gives 60; 1, 1, 0 gives 0.
                for (int x = 0; x < width; ++x, in += step)
                    out[x] = in[kA] == 0 ? 0 : (uint8_t) ((in[b] + in[g] + in[r]) / 3);
                break;

            case juce::Image::RGB:
                for (int x = 0; x < width; ++x, in += step)
                    out[x] = (uint8_t) ((in[b] + in[g] + in[r]) / 3);
                break;

            default:
                for (int x = 0; x < width; ++x, in += step)
                    out[x] = in[0];
                break;
        }
    }
}

void SxImageAlphaByte::toJuceImage (juce::Image& out) const
{
    if (data == nullptr)
    {
        out = juce::Image();
        return;
    }

    // The image is not cleared because the loop writes every pixel. With alpha 255 the
    // premultiplied bytes equal the straight grey.
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = data + (size_t) y * (size_t) width;
        uint8_t* p = bitmap.getLinePointer (y);

        for (int x = 0; x < width; ++x, p += bitmap.pixelStride)
        {
            p[kB] = p[kG] = p[kR] = in[x];
            p[kA] = 255;
        }
    }

    out = image;
}

//==============================================================================
namespace
{
    template <typename ImageType>
    ImageType* decodeAs (const void* data, size_t size, juce::InputStream* stream)
    {
        // A stream takes precedence over the memory block. An invalid decode returns null without
        // allocating.
        const DecodedImage decoded = stream != nullptr ? loadImageFrom (*stream) : loadImageFrom (data, size);

        if (! decoded.isValid())
            return nullptr;

        if constexpr (std::is_same_v<ImageType, SxImageRgbaBytes>)
            return new SxImageRgbaBytes (decoded.image);
        else
            return new SxImageAlphaByte (SxImageRgbaBytes (decoded.image));
    }
}

SxImageRgbaBytes* decodeColourImage (const void* data, size_t size, juce::InputStream* stream)
{
    // decodeAlphaImage has no such check and passes empty input straight to decodeAs.
    if (stream == nullptr && (data == nullptr || size == 0))
        return nullptr;

    return decodeAs<SxImageRgbaBytes> (data, size, stream);
}

SxImageAlphaByte* decodeAlphaImage (const void* data, size_t size, juce::InputStream* stream)
{
    return decodeAs<SxImageAlphaByte> (data, size, stream);
}

//==============================================================================
namespace
{
    juce::Colour colourFromPacked (uint32_t packed)
    {
        // juce::Colour takes red, green, blue, alpha. Example: 0x0000FF80 gives alpha 0x80, red
        // 0xFF, green 0, blue 0, a half-transparent red.
        return juce::Colour ((uint8_t) (packed >> 8), (uint8_t) (packed >> 16), (uint8_t) (packed >> 24), (uint8_t) packed);
    }

    void drawRoundedRect (juce::Image& image, const FloatRect& r, juce::Colour fill, juce::Colour stroke,
                          float cornerSize, float thickness)
    {
        juce::Graphics g (image);
        g.setOpacity (1.0f);

        // Inclusive widths are truncated. Example: left 2, right 11.6 gives int (10.6) = 10.
        const float w = (float) (int) (r.right - r.left + 1.0f);
        const float h = (float) (int) (r.bottom - r.top + 1.0f);

        if (cornerSize > 0.0f)
        {
            // The path is inset by half the thickness so that an outline centred on it stays
            // within the rectangle. Example: left 0, W 20, k 4 gives an area from x = 2 with width
            // 16.
            const juce::Rectangle<float> area (r.left + thickness / 2.0f, r.top + thickness / 2.0f, w - thickness, h - thickness);
            g.setColour (fill);
            g.fillRoundedRectangle (area, cornerSize);
            g.setColour (stroke);
            g.drawRoundedRectangle (area, cornerSize, thickness);
        }
        else
        {
            const juce::Rectangle<float> area (r.left, r.top, w, h);
            g.setColour (fill);
            g.fillRect (area);
            g.setColour (stroke);
            g.drawRect (area, thickness);
        }
    }
}

void drawRoundedRectIntoImage (SxImageRgbaBytes& image, const FloatRect& rect, uint32_t fillColour,
                               uint32_t strokeColour, float cornerSize, float lineThickness)
{
    juce::Image drawn;
    // image is left as it is until the final loop. Drawing happens on an independent premultiplied
    // copy, made by truncation.
    createJuceImageCopy (image, drawn);

    if (! drawn.isValid())
        return;

    drawRoundedRect (drawn, rect, colourFromPacked (fillColour), colourFromPacked (strokeColour), cornerSize, lineThickness);

    const juce::Image::BitmapData bitmap (drawn, juce::Image::BitmapData::readOnly);

    // Every pixel is replaced, including those the drawing missed. Translucent pixels therefore
    // come back as roundTripThroughFrameworkCopy gives them, not with their old values.
    for (int y = 0; y < image.getHeight(); ++y)
    {
        uint8_t* out = image.getRowPointer (y);

        for (int x = 0; x < image.getWidth(); ++x, out += 4)
        {
            const juce::Colour c = bitmap.getPixelColour (x, y);
            out[0] = c.getAlpha();
            out[1] = c.getRed();
            out[2] = c.getGreen();
            out[3] = c.getBlue();
        }
    }
}

void drawRoundedRectIntoMask (SxImageAlphaByte& mask, const FloatRect& rect, uint8_t fillValue,
                              uint8_t strokeValue, float cornerSize, float lineThickness)
{
    juce::Image drawn;
    // toJuceImage gives opaque greys, so the premultiplied bytes match the mask values.
    mask.toJuceImage (drawn);

    if (! drawn.isValid())
        return;

    drawRoundedRect (drawn, rect, juce::Colour (fillValue, fillValue, fillValue), juce::Colour (strokeValue, strokeValue, strokeValue),
                     cornerSize, lineThickness);

    const juce::Image::BitmapData bitmap (drawn, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            mask.data[(size_t) y * (size_t) mask.width + (size_t) x] = bitmap.getPixelColour (x, y).getRed();
}
