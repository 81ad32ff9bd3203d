#pragma once

#include "ImageLink.h"
#include "PixelImage.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

/*  Conversions between the program's pixel images (A, R, G, B bytes, straight alpha) and the
    framework's images (ARGB: bytes B, G, R, A in memory, colour premultiplied; RGB: B, G, R;
    single channel: one byte).

    Two premultiply roundings exist on purpose and must not be unified:
      - a full copy for the framework (ImageRGBAPixelData, wrapAsJuceImage) truncates:
        c' = c x a / 255, so opaque white stays 255;
      - the rectangle copy of the canvas (SxImageRgbaBytes::copyRectToJuceImage) rounds as
        c' = (c x a + 127) >> 8, so opaque white gives 254.
    The way back un-premultiplies: a = 0 gives the zero pixel, otherwise
    c = min (255, c' x 255 / a) (integer division).

    Defined here as well (declared in PixelImage.h):
      SxImageRgbaBytes (const juce::Image&)   ARGB un-premultiplied (a = 255 unchanged), RGB
                                              and single-channel images opaque; any other
                                              format leaves the image transparent black.
      SxImageAlphaByte (const juce::Image&)   ARGB: 0 where a = 0, else (b + g + r) / 3 of the
                                              premultiplied bytes; RGB: (b + g + r) / 3;
                                              single channel: the byte; otherwise zeros.
      SxImageAlphaByte::toJuceImage (out)     a new ARGB image, pixel = opaque grey (v, v, v);
                                              a mask without data gives a null image.
      SxImageRgbaBytes::copyRectToJuceImage (image, rect)
      SxImageRgbaBytes::copyRectFromJuceImage (image, rect)
          rect (inclusive edges) is clipped to (0, 0, width - 1, height - 1) of the pixel
          image and further to the framework image; rows int (top)..bottom and columns
          int (left)..right are copied. A framework image that is not ARGB is left alone.
          To: a = 0 gives the zero word, otherwise the rounding above. From: the
          un-premultiply above.
*/

//==============================================================================
/** What the two pixel-data classes share: ARGB pixels with a stride of width x 4 bytes, the
    framework's software renderer, and a weak link to the source image (ImageLink.h).

    The framework image never keeps its source alive and never needs it alive: the source
    may be deleted directly, dropped by its last reference or leave its scope while
    framework images made from it live on (a preview on the canvas, a thumbnail, a cache).
    A clone (made by the framework when a shared image is written to, or by createCopy)
    is made again from the source's current pixels while the source lives with pixels of
    the same size; otherwise it copies the pixels the framework image holds. */
class SxImagePixelData : public juce::ImagePixelData
{
public:
    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    std::unique_ptr<juce::ImageType> createType() const override;

    /** Points the bitmap at the pixel memory; the mode makes no difference. */
    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override;

protected:
    SxImagePixelData (std::shared_ptr<SxImageLink> sourceLink, int width, int height);

    virtual uint8_t* getPixelMemory() const noexcept = 0;

    /** Runs fn (source) under the link's lock when the source lives with pixels of this
        data's size; false otherwise. */
    template <typename Function>
    bool withSameSizeSource (Function&& fn)
    {
        bool used = false;
        link->withImage ([&] (SxImageRgbaBytes& source)
        {
            if (source.hasPixels() && source.getWidth() == width && source.getHeight() == height)
            {
                fn (source);
                used = true;
            }
        });
        return used;
    }

    const int pixelStride = 4;
    const int lineStride;
    const std::shared_ptr<SxImageLink> link;

    JUCE_DECLARE_NON_COPYABLE (SxImagePixelData)
};

/** Framework pixel data holding a premultiplied copy of an SxImageRgbaBytes. */
class ImageRGBAPixelData : public SxImagePixelData
{
public:
    /** Copies and premultiplies source (which must have pixels). */
    explicit ImageRGBAPixelData (SxImageRgbaBytes& source);

    /** A copy of framework bytes (width x height x 4, premultiplied) linked to source's
        link; pixels may be null for a zeroed copy. */
    ImageRGBAPixelData (std::shared_ptr<SxImageLink> sourceLink, int width, int height, const uint8_t* pixels);

    ~ImageRGBAPixelData() override;

    /** A new copy made again from the source's current pixels while the source lives with
        pixels of this size; otherwise a copy of this data's pixels. */
    juce::ImagePixelData::Ptr clone() override;

private:
    uint8_t* getPixelMemory() const noexcept override { return buffer; }

    uint8_t* buffer = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageRGBAPixelData)
};

/** Framework pixel data over an SxImageRgbaBytes's own buffer, which wrapAsJuceImage has
    turned into the framework's layout. When the source is destroyed first, or its buffer is
    freed or replaced while it lives (resize, adoptBuffer, a load, swapped-out pixels
    freed), this data keeps the buffer's last bytes (the buffer itself when the source
    owned it) and goes on showing them at its own size: it never reads the source again. */
class ImageRGBAPixelDataNoCopy : public SxImagePixelData,
                                 private SxImageLink::Watcher
{
public:
    explicit ImageRGBAPixelDataNoCopy (SxImageRgbaBytes& source);
    ~ImageRGBAPixelDataNoCopy() override;

    /** Another view of the same source buffer while this data still views it; otherwise a
        copy of the bytes it kept. */
    juce::ImagePixelData::Ptr clone() override;

private:
    uint8_t* getPixelMemory() const noexcept override;
    void imageGoing (std::shared_ptr<uint8_t> pixels) override;

    std::shared_ptr<uint8_t> keptPixels; // the buffer's last bytes once the view ended
    bool viewing = true;                 // changed under the link's lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageRGBAPixelDataNoCopy)
};

//==============================================================================
/** The straight A, R, G, B pixel that the framework copy of in (createJuceImageCopy, which
    premultiplies by truncation) gives back when un-premultiplied as the framework does
    (juce::PixelARGB::unpremultiply): an opaque pixel unchanged, alpha 0 with zero colours,
    a translucent one with what the premultiplying lost. in and out may be the same bytes. */
void roundTripThroughFrameworkCopy (const uint8_t* in, uint8_t* out) noexcept;

/** True when every one of the width A, R, G, B pixels from row has alpha 255. */
bool isOpaqueRow (const uint8_t* row, int width) noexcept;

//==============================================================================
/** Stores into out a framework image over a new ImageRGBAPixelData of image (replacing
    what out held); an image without pixels gives a null image. The framework image is
    independent of image's lifetime (see SxImagePixelData). */
void createJuceImageCopy (SxImageRgbaBytes& image, juce::Image& out);

/** Converts image's own buffer in place to the framework's premultiplied B, G, R, A bytes
    (truncating) and stores into out a framework image over it. Afterwards image no longer
    holds A, R, G, B pixels; drawing through out writes into it. An image without pixels
    gives a null image and is left alone. */
void wrapAsJuceImage (SxImageRgbaBytes& image, juce::Image& out);

//==============================================================================
/** Decodes the stream when given, otherwise the memory block, by content through the
    program's formats, into a new image owned by the caller. Null when there is nothing to
    decode (no stream and no data or size 0), for 4 bytes or less of memory, or when no
    format can decode it. */
SxImageRgbaBytes* decodeColourImage (const void* data, size_t size, juce::InputStream* stream);

/** Decodes the same way into a new grey mask of (R + G + B) / 3 owned by the caller, or
    null. */
SxImageAlphaByte* decodeAlphaImage (const void* data, size_t size, juce::InputStream* stream);

//==============================================================================
/** Draws a rectangle (inclusive edges l, t, r, b) into image with the framework's renderer:
    W = int (r - l + 1), H = int (b - t + 1). With cornerSize > 0 the rounded rectangle at
    (l + k / 2, t + k / 2) of size (W - k, H - k) is filled in fillColour and outlined with
    thickness k in strokeColour; otherwise the rectangle (l, t, W, H) is filled and outlined
    inside. Colours are packed words (A in the low byte, then R, G, B). Every pixel of the
    image is then replaced by the drawn result, un-premultiplied. Edge values are the
    renderer's antialiasing. */
void drawRoundedRectIntoImage (SxImageRgbaBytes& image, const FloatRect& rect, uint32_t fillColour,
                               uint32_t strokeColour, float cornerSize, float lineThickness);

/** The same on a mask, drawn in opaque greys of fillValue and strokeValue; every byte of the
    mask becomes the red level of the drawn result. */
void drawRoundedRectIntoMask (SxImageAlphaByte& mask, const FloatRect& rect, uint8_t fillValue,
                              uint8_t strokeValue, float cornerSize, float lineThickness);
