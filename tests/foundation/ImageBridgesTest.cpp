/*
 * Checks the bridges between the pixel image types and framework images: copies, rectangle copies,
 * in-place wrapping, conversion of framework images into pixel images and masks, the lifetime of
 * framework images after their source ends or changes buffer, decoding from memory or a stream,
 * and square rectangle drawing. The helpers read and write framework pixels through the PixelARGB
 * index constants, so expectations are written as (b, g, r, a) whatever the platform's byte order.
 * Pixel images are read in their own byte order, which the expectations show as alpha, red, green,
 * blue.
 */
#include "foundation/ImageBridges.h"
#include "foundation/ImageFormats.h"
#include "foundation/ImagePersistence.h"
#include "foundation/PixelOps.h"
#include "platform/AppFolders.h"
#include "foundation/PngFormat.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
    using Bytes4 = std::array<int, 4>;

    /** A framework ARGB pixel as (b, g, r, a) memory values. */
    Bytes4 frameworkPixel (const juce::Image& image, int x, int y)
    {
        // A read-only bitmap view; the index constants give each channel's place within the four
        // pixel bytes.
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
        const uint8_t* p = bitmap.getPixelPointer (x, y);
        return { p[juce::PixelARGB::indexB], p[juce::PixelARGB::indexG], p[juce::PixelARGB::indexR], p[juce::PixelARGB::indexA] };
    }

    void setFrameworkPixel (juce::Image& image, int x, int y, Bytes4 bgra)
    {
        // Writes the four values as they are, with no premultiplication, so a test can plant
        // pixels that are not validly premultiplied.
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
        uint8_t* p = bitmap.getPixelPointer (x, y);
        p[juce::PixelARGB::indexB] = (uint8_t) bgra[0];
        p[juce::PixelARGB::indexG] = (uint8_t) bgra[1];
        p[juce::PixelARGB::indexR] = (uint8_t) bgra[2];
        p[juce::PixelARGB::indexA] = (uint8_t) bgra[3];
    }

    // Returns the pixel's bytes in the pixel image's own order: a framework colour (10, 20, 33)
    // comes out as { 255, 10, 20, 33 }.
    Bytes4 pixelBytes (const SxImageRgbaBytes& image, int x, int y)
    {
        const auto p = testimages::pixelOf (image, x, y);
        return { p[0], p[1], p[2], p[3] };
    }

    // Starts from a cleared ARGB image of the same size and copies the whole image through the
    // rectangle path; the right and bottom edges are inclusive, hence width - 1 and height - 1.
    juce::Image toRectCopy (const SxImageRgbaBytes& image)
    {
        juce::Image out (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        image.copyRectToJuceImage (out, { 0, 0, (float) image.getWidth() - 1, (float) image.getHeight() - 1 });
        return out;
    }
}

//==============================================================================
TEST (ImageBridges, PremultiplyCasesDifferBetweenCopyAndRectangleCopy)
{
    struct Case { const char* name; Bytes4 argb; Bytes4 copyBgra; Bytes4 rectBgra; };
    // argb is the source's memory bytes; the copy premultiplies by truncating c * a / 255, the
    // rectangle copy rounds with (c * a + 127) >> 8. Half-transparent red: 255 * 128 / 255 = 128
    // for the copy, but (32640 + 127) >> 8 = 127 for the rectangle; opaque white gives (65025 +
    // 127) >> 8 = 254.
    const Case cases[] = {
        { "transparent",        { 0, 200, 100, 50 },    { 0, 0, 0, 0 },         { 0, 0, 0, 0 } },
        { "half-transparent",   { 128, 255, 0, 0 },     { 0, 0, 128, 128 },     { 0, 0, 127, 128 } },
        { "barely visible",     { 1, 255, 0, 0 },       { 0, 0, 1, 1 },         { 0, 0, 1, 1 } },
        { "mostly opaque",      { 200, 100, 0, 0 },     { 0, 0, 78, 200 },      { 0, 0, 78, 200 } },
        { "opaque white",       { 255, 255, 255, 255 }, { 255, 255, 255, 255 }, { 254, 254, 254, 255 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes image (1, 1);
        const uint8_t bytes[4] = { (uint8_t) c.argb[0], (uint8_t) c.argb[1], (uint8_t) c.argb[2], (uint8_t) c.argb[3] };
        image.setPixelBytes (bytes, 0, 0);

        juce::Image copy;
        createJuceImageCopy (image, copy);
        EXPECT_EQ (frameworkPixel (copy, 0, 0), c.copyBgra);
        EXPECT_EQ (frameworkPixel (toRectCopy (image), 0, 0), c.rectBgra);

        juce::Image wrapped;
        // Wrapping premultiplies exactly as the copy does, so both are checked against the same
        // expected bytes.
        wrapAsJuceImage (image, wrapped);
        EXPECT_EQ (frameworkPixel (wrapped, 0, 0), c.copyBgra);
    }
}

TEST (ImageBridges, EveryColourAndAlphaAgainstTheFormulas)
{
    // Pixel (x, y) has alpha x and red y: all 65536 pairs through each conversion.
    SxImageRgbaBytes image (256, 256);
    // Each word has alpha x in its low byte, red y next, green 0 and blue 255 - y in the top byte,
    // so every alpha meets every red value.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            setPixelUnchecked (image, (uint32_t) x | ((uint32_t) y << 8) | ((uint32_t) (255 - y) << 24), x, y);

    juce::Image copy;
    createJuceImageCopy (image, copy);
    const juce::Image rect = toRectCopy (image);
    // Converting the truncated copy back into a pixel image undoes the premultiplication, as the
    // undo formula below traces.
    const SxImageRgbaBytes back (copy);

    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const int a = x, r = y, b = 255 - y;
            const Bytes4 truncated { b * a / 255, 0, r * a / 255, a };
            // Alpha 0 gives all zeros here, while the truncated form already yields 0 on its own;
            // for a = 128 and red 255 the two give 128 and 127.
            const Bytes4 rounded = a == 0 ? Bytes4 { 0, 0, 0, 0 } : Bytes4 { (b * a + 127) >> 8, 0, (r * a + 127) >> 8, a };
            ASSERT_EQ (frameworkPixel (copy, x, y), truncated) << "a " << a << " c " << r;
            ASSERT_EQ (frameworkPixel (rect, x, y), rounded) << "a " << a << " c " << r;

            // Undoing divides by alpha with a cap of 255, gives 0 at alpha 0 and keeps the value
            // at alpha 255; precision lost to truncation stays lost, so red 1 at alpha 128 comes
            // back as 0.
            const auto undo = [a] (int c) { return a == 0 ? 0 : a == 255 ? c : std::min (255, c * 255 / a); };
            ASSERT_EQ (pixelBytes (back, x, y), (Bytes4 { a, undo (truncated[2]), 0, undo (truncated[0]) }));
        }
}

TEST (ImageBridges, FrameworkImagesToPixelImagesAndMasks)
{
    juce::Image argb (juce::Image::ARGB, 3, 1, true);
    setFrameworkPixel (argb, 0, 0, { 64, 64, 64, 128 });     // half-transparent mid grey
    setFrameworkPixel (argb, 1, 0, { 128, 128, 128, 128 });  // half-transparent white
    setFrameworkPixel (argb, 2, 0, { 9, 9, 9, 0 });          // transparent (not a valid premultiplied pixel)
    const SxImageRgbaBytes fromArgb (argb);
    // Each colour is divided back by alpha: 64 * 255 / 128 = 127.5 truncates to 127, and 128 at
    // alpha 128 returns to full 255; at alpha 0 the stray colour bytes are dropped.
    EXPECT_EQ (pixelBytes (fromArgb, 0, 0), (Bytes4 { 128, 127, 127, 127 }));
    EXPECT_EQ (pixelBytes (fromArgb, 1, 0), (Bytes4 { 128, 255, 255, 255 }));
    EXPECT_EQ (pixelBytes (fromArgb, 2, 0), (Bytes4 { 0, 0, 0, 0 }));
    // With equal channels, the mask value is the stored premultiplied grey, not the alpha: the
    // first pixel has alpha 128 but gives 64.
    const SxImageAlphaByte maskFromArgb (argb);
    EXPECT_EQ (maskFromArgb.data[0], 64);
    EXPECT_EQ (maskFromArgb.data[1], 128);
    EXPECT_EQ (maskFromArgb.data[2], 0);

    juce::Image rgb (juce::Image::RGB, 1, 1, true);
    rgb.setPixelAt (0, 0, juce::Colour (10, 20, 33));
    EXPECT_EQ (pixelBytes (SxImageRgbaBytes (rgb), 0, 0), (Bytes4 { 255, 10, 20, 33 }));
    // An RGB image converts opaque; its mask value for (10, 20, 33) is 21, which here equals the
    // channels' mean, 63 / 3.
    EXPECT_EQ (SxImageAlphaByte (rgb).data[0], 21);

    juce::Image grey (juce::Image::SingleChannel, 1, 1, true);
    {
        const juce::Image::BitmapData bitmap (grey, juce::Image::BitmapData::writeOnly);
        // The single-channel image is written through a scoped bitmap view, so the write is
        // finished before the image is read below.
        bitmap.data[0] = 77;
    }
    EXPECT_EQ (pixelBytes (SxImageRgbaBytes (grey), 0, 0), (Bytes4 { 255, 77, 77, 77 }));
    EXPECT_EQ (SxImageAlphaByte (grey).data[0], 77);

    // A null framework image gives a pixel image without pixels and a mask with no data.
    EXPECT_FALSE (SxImageRgbaBytes (juce::Image()).hasPixels());
    EXPECT_EQ (SxImageAlphaByte (juce::Image()).data, nullptr);

    // A grey mask out to the framework: opaque greys.
    SxImageAlphaByte mask (2, 1);
    mask.data[0] = 0;
    mask.data[1] = 200;
    juce::Image shown;
    mask.toJuceImage (shown);
    EXPECT_EQ (frameworkPixel (shown, 0, 0), (Bytes4 { 0, 0, 0, 255 }));
    EXPECT_EQ (frameworkPixel (shown, 1, 0), (Bytes4 { 200, 200, 200, 255 }));
}

TEST (ImageBridges, RectangleCopiesClipToTheImage)
{
    std::unique_ptr<SxImageRgbaBytes> image (testimages::makeGradient (4, 3));
    // A sentinel pixel, not validly premultiplied, that marks every place the copy must not write.
    const Bytes4 untouched { 1, 2, 3, 4 };
    juce::Image target (juce::Image::ARGB, 4, 3, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            setFrameworkPixel (target, x, y, untouched);

    // Partly outside: rows 1..2 of every column are copied, row 0 is not.
    image->copyRectToJuceImage (target, { -2.0f, 1.0f, 10.0f, 5.5f });
    // The rectangle clips to rows 1..2 across all four columns. The expectation treats the
    // gradient as opaque, so each colour goes through the rounded formula at alpha 255; 255
    // becomes 254.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const auto p = pixelBytes (*image, x, y);
            const Bytes4 expected = y == 0 ? untouched : Bytes4 { (p[3] * 255 + 127) >> 8, (p[2] * 255 + 127) >> 8, (p[1] * 255 + 127) >> 8, 255 };
            EXPECT_EQ (frameworkPixel (target, x, y), expected) << x << "," << y;
        }

    // And back into a cleared image over columns 1..2 only.
    SxImageRgbaBytes back (4, 3);
    // Columns 1..2 and rows 0..1 after clipping; every other pixel of the cleared image stays
    // zero. Row 0 still holds the sentinel, so it comes back unpremultiplied at alpha 4: 1 * 255 /
    // 4 = 63.
    back.copyRectFromJuceImage (target, { 1.0f, -3.0f, 2.9f, 1.0f });
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const bool inside = x >= 1 && x <= 2 && y <= 1;
            const auto f = frameworkPixel (target, x, y);
            const auto undo = [&] (int c) { return std::min (255, c * 255 / f[3]); };
            const Bytes4 expected = inside ? Bytes4 { f[3], undo (f[2]), undo (f[1]), undo (f[0]) } : Bytes4 { 0, 0, 0, 0 };
            EXPECT_EQ (pixelBytes (back, x, y), expected) << x << "," << y;
        }

    // A framework image that is not ARGB is left alone.
    juce::Image rgb (juce::Image::RGB, 4, 3, true);
    // An RGB target is not written to, so its pixel stays the cleared black.
    image->copyRectToJuceImage (rgb, { 0, 0, 3, 2 });
    EXPECT_EQ (rgb.getPixelAt (1, 1), juce::Colour (0, 0, 0));
}

TEST (ImageBridges, CloneIsMadeAgainFromTheLivingSource)
{
    std::unique_ptr<SxImageRgbaBytes> source (testimages::makeGradient (2, 2));
    juce::Image copy;
    createJuceImageCopy (*source, copy);
    // The source's reference count stays at 1 after the copy.
    EXPECT_EQ (source->getReferenceCount(), 1); // the framework image holds no reference

    testimages::fill (*source, 255, 9, 8, 7);
    juce::Image shared (copy);
    shared.duplicateIfShared(); // what a writer to shared data does first
    // Duplicating the shared copy after the fill shows the fill's colours, so the duplicate is
    // made again from the source's current pixels, while the first copy keeps the bytes it was
    // made with.
    EXPECT_EQ (frameworkPixel (shared, 0, 0), (Bytes4 { 7, 8, 9, 255 }));
    EXPECT_EQ (frameworkPixel (copy, 0, 0), (Bytes4 { 0, 0, 0, 255 })); // the first copy's own pixels

    // A source that now has another size is not read: the clone copies the copy.
    source->adoptBuffer (static_cast<uint8_t*> (std::calloc (9 * 4, 1)), 3, 3);
    const juce::Image again = copy.createCopy();
    EXPECT_EQ (again.getWidth(), 2);
    EXPECT_EQ (frameworkPixel (again, 0, 0), (Bytes4 { 0, 0, 0, 255 }));
}

TEST (ImageBridges, FrameworkImagesOutliveTheirSource)
{
    // However the source ends, its framework images can still be drawn into, cloned and
    // released (the sanitizer build checks that nothing freed is touched).
    enum class End { deleted, lastReferenceDropped, scopeLeft };
    // Three endings times the two bridge modes give six runs, traced as end * 2 + wrapped, from 0
    // to 5.
    for (const End end : { End::deleted, End::lastReferenceDropped, End::scopeLeft })
    {
        for (const bool wrapped : { false, true })
        {
            SCOPED_TRACE ((int) end * 2 + (int) wrapped);
            juce::Image image;
            auto fromSource = [&] (SxImageRgbaBytes& source)
            {
                testimages::fill (source, 255, 40, 50, 60);
                wrapped ? wrapAsJuceImage (source, image) : createJuceImageCopy (source, image);
            };

            if (end == End::scopeLeft)
            {
                // The stack source is destroyed as this block closes, before the framework image
                // is used.
                SxImageRgbaBytes source (3, 2);
                fromSource (source);
            }
            else
            {
                auto* source = new SxImageRgbaBytes (3, 2);
                fromSource (*source);
                if (end == End::deleted)
                    delete source;
                else
                    source->dropReference();
            }

            // shared refers to the same data when the drawing happens, so all three images below
            // must show both the fill and the drawn pixel.
            juce::Image shared (image);
            {
                juce::Graphics g (image);
                g.setColour (juce::Colour (200, 100, 50));
                g.fillRect (1, 1, 1, 1);
            }
            shared.duplicateIfShared();
            const juce::Image copy = image.createCopy();

            for (const juce::Image* i : std::array<const juce::Image*, 3> { &image, &shared, &copy })
            {
                EXPECT_EQ (frameworkPixel (*i, 0, 0), (Bytes4 { 60, 50, 40, 255 }));
                // Colour (200, 100, 50) reads as (b, g, r, a) { 50, 100, 200, 255 }.
                EXPECT_EQ (frameworkPixel (*i, 1, 1), (Bytes4 { 50, 100, 200, 255 }));
            }
        }
    }
}

TEST (ImageBridges, WrappedImageKeepsItsBytesWhenTheSourceBufferIsReplaced)
{
    // The source lives on with another buffer (or none): the framework image keeps the bytes
    // it showed at its own size, can be drawn into all over, cloned and released, and never
    // touches the source's new buffer.
    ASSERT_TRUE (getProductFolder().createDirectory());
    ASSERT_TRUE (SxImagePersistence::saveRawToAppFolder (SxImageRgbaBytes (4, 4), "bridge-small.raw"));
    using Replace = std::function<void (SxImageRgbaBytes&)>;
    const std::pair<const char*, Replace> replacements[] = {
        { "resize",  [] (SxImageRgbaBytes& s) { resize (s, 4, 4, 1); } },
        { "adopt",   [] (SxImageRgbaBytes& s) { s.adoptBuffer (static_cast<uint8_t*> (std::calloc (4 * 4 * 4, 1)), 4, 4); } },
        { "release", [] (SxImageRgbaBytes& s) { s.releaseBuffer(); } },
        { "load",    [] (SxImageRgbaBytes& s) { ASSERT_TRUE (SxImagePersistence::loadRawFromAppFolder (s, "bridge-small.raw", false)); } },
        { "swap",    [] (SxImageRgbaBytes& s) { ASSERT_TRUE (SxImagePersistence::swapOut (s, true, true)); } },
    };
    for (const auto& [name, replace] : replacements)
    {
        SCOPED_TRACE (name);
        SxImageRgbaBytes source (64, 64);
        testimages::fill (source, 255, 40, 50, 60);
        juce::Image image;
        wrapAsJuceImage (source, image);
        replace (source);
        // A snapshot of whatever buffer the source now has, to prove that drawing into the wrapped
        // image does not reach it.
        const auto sourceAfter = source.hasPixels() ? testimages::bytesOf (source) : std::vector<uint8_t>();

        {
            juce::Graphics g (image);
            g.setColour (juce::Colour (200, 100, 50));
            // Covers every pixel from (1, 1) to (63, 63) of the 64 x 64 image, so only row 0 and
            // column 0 keep the fill.
            g.fillRect (1, 1, 63, 63);
        }
        const juce::Image copy = image.createCopy();
        for (const juce::Image* i : std::array<const juce::Image*, 2> { &image, &copy })
        {
            // The framework image keeps its 64 x 64 size although the source now holds a 4 x 4
            // buffer or none.
            EXPECT_EQ (i->getWidth(), 64);
            EXPECT_EQ (frameworkPixel (*i, 0, 0), (Bytes4 { 60, 50, 40, 255 }));
            EXPECT_EQ (frameworkPixel (*i, 63, 63), (Bytes4 { 50, 100, 200, 255 }));
        }
        if (source.hasPixels())
        {
            EXPECT_EQ (testimages::bytesOf (source), sourceAfter) << "drawing reached the new buffer";
        }
    }
}

TEST (ImageBridges, WrappedImageIsDrawnIntoDirectly)
{
    SxImageRgbaBytes image (3, 3);
    testimages::fill (image, 255, 10, 20, 30);
    juce::Image wrapped;
    wrapAsJuceImage (image, wrapped);
    // Wrapping reorders the source's bytes in place: blue 30 from the fill now sits at the
    // framework's blue index.
    EXPECT_EQ (image.getPixels()[juce::PixelARGB::indexB], 30); // the buffer is in framework order now
    {
        juce::Graphics g (wrapped);
        g.setColour (juce::Colour (200, 100, 50));
        g.fillRect (1, 1, 1, 1);
    }
    // Row 1 plus four bytes is pixel (1, 1); the drawing landed in the source's own buffer.
    const uint8_t* centre = image.getRowPointer (1) + 4;
    EXPECT_EQ (centre[juce::PixelARGB::indexR], 200);
    EXPECT_EQ (centre[juce::PixelARGB::indexB], 50);
}

TEST (ImageBridges, DecodersRefuseNothingAndGarbage)
{
    EXPECT_EQ (decodeColourImage (nullptr, 0, nullptr), nullptr);
    const uint8_t three[3] = { 'K', 'R', 'A' };
    // Three bytes are too few to decode, and with no stream given both decoders return null.
    EXPECT_EQ (decodeColourImage (three, sizeof (three), nullptr), nullptr);
    EXPECT_EQ (decodeAlphaImage (three, sizeof (three), nullptr), nullptr);

    // A real PNG decodes from memory and from a stream, as colours and as a mask.
    juce::Image drawn (juce::Image::RGB, 2, 1, true);
    drawn.setPixelAt (1, 0, juce::Colour (30, 60, 90));
    juce::MemoryOutputStream png;
    ASSERT_TRUE (PNGImageFormat().writeImageWithProperties (drawn, {}, png));

    std::unique_ptr<SxImageRgbaBytes> colour (decodeColourImage (png.getData(), png.getDataSize(), nullptr));
    ASSERT_NE (colour, nullptr);
    EXPECT_EQ (pixelBytes (*colour, 1, 0), (Bytes4 { 255, 30, 60, 90 }));

    juce::MemoryInputStream stream (png.getData(), png.getDataSize(), false);
    // With no data pointer the decoder reads the stream; the mask value for colour (30, 60, 90) is
    // 60, the same as their mean.
    std::unique_ptr<SxImageAlphaByte> mask (decodeAlphaImage (nullptr, 0, &stream));
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (mask->data[1], 60);
}

TEST (ImageBridges, SquareRectangleFillsAndOutlines)
{
    SxImageRgbaBytes image (30, 30);
    // Words hold alpha in the low byte: red is alpha 255 with red 255, blue is alpha 255 with blue
    // in the top byte.
    const uint32_t red = 0xFF | (255u << 8), blue = 0xFF | (255u << 24);
    // The expectations show the first colour filling the inside and the second drawing a one-pixel
    // border around the inclusive square 10..19; the mask call does the same with 100 and 250.
    drawRoundedRectIntoImage (image, { 10, 10, 19, 19 }, red, blue, 0.0f, 1.0f);

    SxImageAlphaByte mask (30, 30);
    drawRoundedRectIntoMask (mask, { 10, 10, 19, 19 }, 100, 250, 0.0f, 1.0f);

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
        {
            const bool inside = x >= 10 && x <= 19 && y >= 10 && y <= 19;
            const bool border = inside && (x == 10 || x == 19 || y == 10 || y == 19);
            const Bytes4 expected = ! inside ? Bytes4 { 0, 0, 0, 0 } : border ? Bytes4 { 255, 0, 0, 255 } : Bytes4 { 255, 255, 0, 0 };
            ASSERT_EQ (pixelBytes (image, x, y), expected) << x << "," << y;
            ASSERT_EQ (mask.data[y * 30 + x], ! inside ? 0 : border ? 250 : 100) << x << "," << y;
        }
}
