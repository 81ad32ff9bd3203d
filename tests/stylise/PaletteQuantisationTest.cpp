/*
 * Checks the palette quantisation functions on small synthetic images. quantizeToPalette reduces
 * an image to at most a given colour count, and remapToGivenPalette maps each pixel onto a
 * caller's palette. paletteFromImage builds a palette without touching the image, and
 * quantizeMaskToPalette quantises a single-channel mask. The helpers compare colours with the
 * alpha byte masked off and check alpha separately, because every test expects only the colour
 * channels to change. Argument limits are probed at both ends, and a refused call must leave the
 * image and the output palette untouched.
 */
#include "stylise/quantise/PaletteQuantisation.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using testimages::packed;

namespace
{
    // Packs a pixel's colour with the alpha position set to 0, so colours that differ only in
    // alpha compare equal; pixelOf returns bytes in alpha, red, green, blue order.
    uint32_t rgbOf (const SxImageRgbaBytes& image, int x, int y)
    {
        const auto p = testimages::pixelOf (image, x, y);
        return packed (0, p[1], p[2], p[3]);
    }

    /** A smooth colourful image, with a row of half-transparent and one fully transparent pixel. */
    SxImageRgbaBytes makePhoto (int w, int h)
    {
        SxImageRgbaBytes image (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Row 0 is half transparent except its first pixel, which is fully transparent;
                // every other row is opaque.
                const uint8_t a = y == 0 ? (x == 0 ? 0 : 128) : 255;
                // Red rises across the width and green down the height, each spanning 0 to 255,
                // and std::max keeps a one-pixel side from dividing by zero. Blue is (x + y) x 3
                // cut to a byte, so it wraps on larger images: x + y = 90 gives 270, stored as 14.
                const uint8_t p[4] = { a, (uint8_t) (x * 255 / std::max (w - 1, 1)), (uint8_t) (y * 255 / std::max (h - 1, 1)),
                                       (uint8_t) ((x + y) * 3) };
                image.setPixelBytes (p, x, y);
            }
        return image;
    }

    std::set<uint32_t> coloursOf (const SxImageRgbaBytes& image)
    {
        std::set<uint32_t> colours;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                colours.insert (rgbOf (image, x, y));
        return colours;
    }

    // Compares byte 0 of each pixel, the alpha, with the same byte of the original; ASSERT_EQ
    // stops at the first pixel that differs.
    void expectAlphaKept (const std::vector<uint8_t>& before, const SxImageRgbaBytes& after)
    {
        const auto bytes = testimages::bytesOf (after);
        for (size_t i = 0; i < bytes.size(); i += 4)
            ASSERT_EQ (bytes[i], before[i]) << "pixel " << i / 4;
    }
}

TEST (PaletteQuantisation, FourDistinctColoursComeBackUnchanged)
{
    SxImageRgbaBytes image (8, 6);
    // Four distinct colours, one of them half transparent; a 4-colour quantisation has room for
    // all of them and must give back the exact bytes, with or without dithering.
    const uint32_t colours[] = { packed (255, 200, 10, 10), packed (255, 10, 180, 20),
                                 packed (128, 20, 30, 220), packed (255, 240, 240, 60) };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            setPixelUnchecked (image, colours[(x / 2 + y) % 4], x, y);
    const auto before = testimages::bytesOf (image);
    for (bool dither : { false, true })
    {
        // Each dither setting works on a fresh copy, so the second pass is not fed the first
        // pass's output.
        SxImageRgbaBytes copy (image);
        ASSERT_TRUE (quantizeToPalette (copy, 4, dither));
        EXPECT_EQ (testimages::bytesOf (copy), before);
    }
}

TEST (PaletteQuantisation, QuantisedImagesKeepAlphaAndUseAtMostTheColourCount)
{
    // 40 x 30 takes the histogram from the image itself, 500 x 10 from a 250 x 250 resample.
    for (auto size : { std::pair<int, int> { 40, 30 }, { 500, 10 } })
        for (int colours : { 2, 7 })
        {
            SxImageRgbaBytes image = makePhoto (size.first, size.second);
            const auto before = testimages::bytesOf (image);
            ASSERT_TRUE (quantizeToPalette (image, colours, true));
            expectAlphaKept (before, image);
            // Counted with alpha ignored; the lower bound of 2 checks that a smooth image is not
            // collapsed to a single colour.
            EXPECT_LE (coloursOf (image).size(), (size_t) colours);
            EXPECT_GE (coloursOf (image).size(), 2u);
        }
}

TEST (PaletteQuantisation, GivenPaletteColoursAreTheOnlyOnesInTheResult)
{
    const std::vector<uint32_t> palette = { packed (255, 250, 30, 30), packed (255, 20, 40, 200) };
    for (bool dither : { false, true })
    {
        // In this 32 x 24 image, pixel (31, 1), checked below, has red 255, green 1 x 255 / 23 =
        // 11 and blue 32 x 3 = 96, far nearer to (250, 30, 30) than to (20, 40, 200).
        SxImageRgbaBytes image = makePhoto (32, 24);
        const auto before = testimages::bytesOf (image);
        ASSERT_TRUE (remapToGivenPalette (image, palette, dither));
        expectAlphaKept (before, image);
        const auto colours = coloursOf (image);
        // Both palette entries must occur and nothing else; entries are compared with their low
        // byte masked off because each pixel keeps its own alpha.
        EXPECT_EQ (colours.size(), 2u);
        for (uint32_t c : colours)
            EXPECT_TRUE (c == (palette[0] & 0xFFFFFF00u) || c == (palette[1] & 0xFFFFFF00u)) << std::hex << c;
        // Red pixels (left) and blue-ish pixels keep to their nearer colour.
        EXPECT_EQ (rgbOf (image, 31, 1), palette[0] & 0xFFFFFF00u);
    }
}

TEST (PaletteQuantisation, OneColourPalettePaintsEveryVisiblePixel)
{
    SxImageRgbaBytes image = makePhoto (6, 4);
    const auto before = testimages::bytesOf (image);
    ASSERT_TRUE (remapToGivenPalette (image, { packed (255, 1, 2, 3) }, false));
    expectAlphaKept (before, image);
    // The fully transparent pixel (0, 0) keeps its original colour bytes, so it is left out of the
    // remap, while the half-transparent rest of row 0 is painted like the opaque rows.
    EXPECT_EQ (testimages::pixelOf (image, 0, 0), (std::vector<uint8_t> { 0, before[1], before[2], before[3] }));
    // Row 0 starts at x = 1 to skip that transparent pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = y == 0 ? 1 : 0; x < 6; ++x)
            EXPECT_EQ (rgbOf (image, x, y), packed (0, 1, 2, 3));
}

TEST (PaletteQuantisation, OutOfRangeArgumentsLeaveTheImageUnchanged)
{
    SxImageRgbaBytes image = makePhoto (9, 9);
    const auto before = testimages::bytesOf (image);
    std::vector<uint32_t> palette;
    // Colour counts of 1 and 257, an empty palette and one of 257 entries are all refused; a count
    // of 0 makes paletteFromImage fail and leave the palette empty.
    EXPECT_FALSE (quantizeToPalette (image, 1, false));
    EXPECT_FALSE (quantizeToPalette (image, 257, false));
    EXPECT_FALSE (remapToGivenPalette (image, {}, false));
    EXPECT_FALSE (remapToGivenPalette (image, std::vector<uint32_t> (257, packed (255, 1, 1, 1)), false));
    EXPECT_FALSE (paletteFromImage (palette, image, 0, true));
    EXPECT_TRUE (palette.empty());
    // None of the refused calls may have written to the image.
    EXPECT_EQ (testimages::bytesOf (image), before);

    SxImageRgbaBytes empty;
    // An image with no pixels is refused even with a valid count.
    EXPECT_FALSE (quantizeToPalette (empty, 4, false));
}

TEST (PaletteQuantisation, SortedPaletteRisesInBrightnessAndLeavesTheImage)
{
    SxImageRgbaBytes image = makePhoto (30, 20);
    const auto before = testimages::bytesOf (image);
    std::vector<uint32_t> palette;
    // true asks for a sorted palette: below, each entry must be opaque (low byte 0xFF), and the
    // red + green + blue sum must never fall from one entry to the next.
    ASSERT_TRUE (paletteFromImage (palette, image, 8, true));
    EXPECT_EQ (testimages::bytesOf (image), before);
    ASSERT_GE (palette.size(), 2u);
    EXPECT_LE (palette.size(), 8u);
    // Sums the three upper bytes, the colour channels of a packed value.
    const auto sum = [] (uint32_t c) { return (int) ((c >> 8) & 0xFF) + (int) ((c >> 16) & 0xFF) + (int) (c >> 24); };
    for (size_t i = 0; i < palette.size(); ++i)
    {
        EXPECT_EQ (palette[i] & 0xFFu, 0xFFu);
        if (i > 0)
        {
            EXPECT_LE (sum (palette[i - 1]), sum (palette[i]));
        }
    }
}

TEST (PaletteQuantisation, MaskQuantisedToTwoColoursHasTwoGreyLevels)
{
    SxImageAlphaByte mask (20, 10);
    for (int i = 0; i < 200; ++i)
        mask.data[i] = (uint8_t) (i % 20 * 13);
    ASSERT_TRUE (quantizeMaskToPalette (mask, 2, false));
    std::set<uint8_t> values (mask.data, mask.data + 200);
    EXPECT_EQ (values.size(), 2u);
    // The two levels keep the ramp's order: the darkest column gets the lower one.
    EXPECT_LT (mask.data[0], mask.data[19]);
}
