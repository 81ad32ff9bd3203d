/*
 * Tests the PNG codec against files written directly with libpng, whose pixels follow the
 * fixture's formula. Decoded pixels are compared through storedArgb as the raw bytes the image
 * holds, so the expected values are premultiplied the same way before comparison. The tests cover
 * pHYs in both directions, between dots per inch and pixels per metre, each colour type and bit
 * depth the fixture writes, and images written by the codec read back by it, including the size of
 * its sBIT chunk.
 */
#include "CodecFixtures.h"
#include "foundation/ImageFormats.h"
#include "foundation/PngFormat.h"

#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <png.h>

using namespace codecfixtures;

namespace
{
    // Decodes with PNGImageFormat directly; the vector outlives the non-owning stream within the
    // call.
    DecodedImage decodePng (const std::vector<uint8_t>& bytes)
    {
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        DecodedImage result;
        result.image = PNGImageFormat().decodeImageWithProperties (stream, result.properties);
        return result;
    }

    /** (a, r, g, b) as the image holds them in memory; a is 255 for an RGB image. */
    std::array<int, 4> storedArgb (const juce::Image& image, int x, int y)
    {
        // Reads the pixel's bytes through BitmapData, so values are compared in the form they are
        // stored; an RGB image reports alpha 255 so every format compares as four values.
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
        const juce::uint8* p = bitmap.getPixelPointer (x, y);
        const bool alpha = image.getFormat() == juce::Image::ARGB;
        return { alpha ? p[juce::PixelARGB::indexA] : 255, p[juce::PixelRGB::indexR], p[juce::PixelRGB::indexG], p[juce::PixelRGB::indexB] };
    }

    std::vector<uint8_t> encodePng (const juce::Image& image, const juce::NamedValueSet& properties)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (PNGImageFormat().writeImageWithProperties (image, properties, out));
        return toBytes (out.getMemoryBlock());
    }
}

TEST (CodecPng, PhysRoundTrip)
{
    // Written: dots per inch x 39.3701, rounded to the nearest; 72 when absent.
    struct Written { const char* name; juce::var dpi; uint32_t perMetre; };
    // Worked: 72 x 39.3701 = 2834.65 gives 2835, 96 gives 3779.53 and 3780, 300 gives 11811.03 and
    // 11811, and 299.999267578125 gives 11811.00 and 11811 too.
    const Written written[] = {
        { "absent", juce::var(), 2835 },
        { "72", 72, 2835 },
        { "96", 96.0, 3780 },
        { "read from 11811", 299.999267578125, 11811 },
        { "300", 300, 11811 },
    };

    juce::Image image (juce::Image::RGB, 2, 2, true);
    for (const auto& c : written)
    {
        SCOPED_TRACE (c.name);
        juce::NamedValueSet properties;
        if (! c.dpi.isVoid())
        {
            properties.set ("resX", c.dpi);
            properties.set ("resY", c.dpi);
        }
        const auto phys = pngChunk (encodePng (image, properties), "pHYs");
        // Two big-endian 32-bit counts and a unit byte; 1 is the metre unit.
        ASSERT_EQ (phys.size(), 9u);
        EXPECT_EQ (readBigEndian32 (&phys[0]), c.perMetre);
        EXPECT_EQ (readBigEndian32 (&phys[4]), c.perMetre);
        EXPECT_EQ (phys[8], 1);
    }

    // Read: pixels per metre / 39.3701 in single precision; nothing without a metre unit.
    struct Read { const char* name; bool phys; uint32_t x, y; int unit; double resX, resY; };
    // Worked: 2835 / 39.3701 is about 72.009 and 2834 about 71.984, each kept in single precision
    // and widened; -1 marks a case where neither property may be set.
    const Read read[] = {
        { "2835 per metre",  true,  2835, 2835, 1, 72.00896453857422, 72.00896453857422 },
        { "2834 per metre",  true,  2834, 11811, 1, 71.98356628417969, 299.999267578125 },
        { "no pHYs",         false, 0, 0, 1, -1, -1 },
        { "unit 0",          true,  2835, 2835, 0, -1, -1 },
    };

    for (const auto& c : read)
    {
        SCOPED_TRACE (c.name);
        PngRecipe recipe;
        recipe.withPhys = c.phys;
        recipe.physX = c.x;
        recipe.physY = c.y;
        recipe.physUnit = c.unit;
        const DecodedImage decoded = decodePng (makePng (recipe));
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.properties.contains ("resX"), c.resX > 0);
        EXPECT_EQ (decoded.properties.contains ("resY"), c.resY > 0);
        if (c.resX > 0)
        {
            EXPECT_EQ ((double) decoded.properties["resX"], c.resX);
            EXPECT_EQ ((double) decoded.properties["resY"], c.resY);
            // The resolution is stored as a double, not rounded to a whole number.
            EXPECT_TRUE (decoded.properties["resX"].isDouble());
        }
    }

    // Ours back through ours: 300 dpi reads as 299.99...
    juce::NamedValueSet properties;
    properties.set ("resX", 300);
    properties.set ("resY", 300);
    // 300 dpi goes through 11811 per metre and returns as 299.999267578125, the "from a PNG" value
    // the JPEG writer test rounds back to 300.
    EXPECT_EQ ((double) decodePng (encodePng (image, properties)).properties["resX"], 299.999267578125);
}

TEST (CodecPng, PixelLayoutsDecode)
{
    // Expected (a, r, g, b) of pixel (x, y) from the fixture's formula.
    const auto rgb = [] (int x, int y) { return std::array<int, 4> { 255, 40 * x + 10, 50 * y + 20, 90 }; };

    struct Case { const char* name; PngRecipe recipe; juce::Image::PixelFormat format; std::function<std::array<int, 4> (int, int)> pixel; };
    // Recipe fields are positional: width, height, colour type, bit depth, interlaced, withPhys,
    // physX, physY, physUnit, paletteTransparency. Worked for RGB pixel (2, 1): red 90, green 70,
    // blue 90, alpha 255; 16-bit files are expected to give the same 8-bit values.
    const Case cases[] = {
        { "RGB", { 3, 2, PNG_COLOR_TYPE_RGB, 8 }, juce::Image::RGB, rgb },
        { "RGB 16 bits", { 3, 2, PNG_COLOR_TYPE_RGB, 16 }, juce::Image::RGB, rgb },
        { "RGB interlaced", { 3, 2, PNG_COLOR_TYPE_RGB, 8, true }, juce::Image::RGB, rgb },
        { "RGBA", { 3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8 }, juce::Image::ARGB,
          [] (int x, int y) { return std::array<int, 4> { 255 - 60 * x, 40 * x + 10, 50 * y + 20, 90 }; } },
        { "grey", { 3, 2, PNG_COLOR_TYPE_GRAY, 8 }, juce::Image::RGB,
          [] (int x, int) { return std::array<int, 4> { 255, 40 * x + 10, 40 * x + 10, 40 * x + 10 }; } },
        { "grey with alpha", { 3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8 }, juce::Image::ARGB,
          [] (int x, int) { return std::array<int, 4> { 255 - 60 * x, 40 * x + 10, 40 * x + 10, 40 * x + 10 }; } },
        { "palette", { 3, 2, PNG_COLOR_TYPE_PALETTE, 8 }, juce::Image::RGB, rgb },
        { "palette with transparency", { 3, 2, PNG_COLOR_TYPE_PALETTE, 8, false, false, 0, 0, 1, true }, juce::Image::ARGB,
          [&rgb] (int x, int y) { return x == 0 && y == 0 ? std::array<int, 4> { 0, 0, 0, 0 } : rgb (x, y); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const DecodedImage decoded = decodePng (makePng (c.recipe));
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.image.getFormat(), c.format);
        // The flag must be set exactly when the decoded image is ARGB, transparent palettes
        // included.
        EXPECT_EQ ((bool) decoded.properties["originalImageHadAlpha"], c.format == juce::Image::ARGB);

        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
            {
                // Premultiplied in memory, as the framework's own decoders store it.
                const auto e = c.pixel (x, y);
                juce::PixelARGB expected ((juce::uint8) e[0], (juce::uint8) e[1], (juce::uint8) e[2], (juce::uint8) e[3]);
                // Worked for RGBA pixel (1, 0): alpha 195 and red 50, which premultiplies to 38.
                expected.premultiply();
                EXPECT_EQ (storedArgb (decoded.image, x, y), (std::array<int, 4> { expected.getAlpha(), expected.getRed(),
                                                                                   expected.getGreen(), expected.getBlue() }))
                    << x << "," << y;
            }
    }
}

TEST (CodecPng, WrittenPixelsReadBack)
{
    // The alpha-1 pixel loses nearly all colour precision once unpremultiplied and premultiplied
    // again, so it checks that the expected values below apply the same rounding.
    juce::Image argb (juce::Image::ARGB, 4, 2, true);
    argb.setPixelAt (0, 0, juce::Colour ((juce::uint8) 255, 0, 0, (juce::uint8) 128));
    argb.setPixelAt (1, 0, juce::Colour ((juce::uint8) 10, 200, 30, (juce::uint8) 255));
    argb.setPixelAt (2, 1, juce::Colour ((juce::uint8) 90, 90, 90, (juce::uint8) 1));

    juce::Image rgb (juce::Image::RGB, 4, 2, true);
    rgb.setPixelAt (3, 1, juce::Colour (1, 2, 3));

    juce::Image mask (juce::Image::SingleChannel, 4, 2, true);
    mask.setPixelAt (1, 1, juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 77));

    for (const auto& image : { argb, rgb, mask })
    {
        const auto bytes = encodePng (image, {});
        // sBIT has 3 entries for RGB and 4 for ARGB, and 4 for the mask, which is written and read
        // back as ARGB.
        EXPECT_EQ (pngChunk (bytes, "sBIT").size(), image.getFormat() == juce::Image::RGB ? 3u : 4u);
        const DecodedImage decoded = decodePng (bytes);
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.image.getFormat(), image.getFormat() == juce::Image::RGB ? juce::Image::RGB : juce::Image::ARGB);

        // The file holds straight colour: un-premultiplied on writing, premultiplied again
        // on reading, both by the framework's rules.
        const juce::Image source = image.convertedToFormat (decoded.image.getFormat());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
            {
                auto e = storedArgb (source, x, y);
                juce::PixelARGB p ((juce::uint8) e[0], (juce::uint8) e[1], (juce::uint8) e[2], (juce::uint8) e[3]);
                // Undoing and redoing premultiplication yields exactly what the write and read
                // should give, rounding losses included.
                p.unpremultiply();
                p.premultiply();
                e = { p.getAlpha(), p.getRed(), p.getGreen(), p.getBlue() };
                EXPECT_EQ (storedArgb (decoded.image, x, y), e) << x << "," << y;
            }
    }
}
