/*
 * Checks the palette helpers: exact and nearest lookup, whole-image replacement with a palette
 * sorted in place, snapping to a path through palette colours, and hue replacement. It also checks
 * hue and Lab selections into a mask, swatch drawing, distinct colour collection and a five-stop
 * gradient map. Expected values come from worked projections and indices, and the banded and
 * single-band replacements are compared with each other.
 */
#include "BlendTestFixtures.h"
#include "tests/support/TestImages.h"
#include "filters/Palettes.h"
#include "foundation/ColorModels.h"
#include "foundation/PixelOps.h"

#include <gtest/gtest.h>

using namespace blendfixtures;
using testimages::bytesOf;


TEST (Palettes, FindingEntries)
{
    const uint8_t pixel[4] = { 255, 100, 100, 100 };
    // An empty palette gives -1 for the exact search but 0 for the nearest search.
    EXPECT_EQ (findPaletteColorIndex ({}, pixel), -1);
    // The exact search compares all four bytes: the first entry differs only in alpha (254), so
    // index 1 matches.
    EXPECT_EQ (findPaletteColorIndex ({ packed (254, 100, 100, 100), packed (255, 100, 100, 100) }, pixel), 1);
    EXPECT_EQ (findNearestPaletteColor ({}, pixel), 0);
    // Weighted distances: red differences count 0.3, green 0.59; equal distances keep the first.
    EXPECT_EQ (findNearestPaletteColor ({ packed (0, 100, 40, 100), packed (0, 0, 100, 100) }, pixel), 1);
    EXPECT_EQ (findNearestPaletteColor ({ packed (0, 110, 100, 100), packed (0, 90, 100, 100) }, pixel), 0);
}

TEST (Palettes, ReplacementOnTwoBandsEqualsOneBand)
{
    // Heights 1, 2 and 7 cover images too short to split as well as taller ones.
    for (int h : { 1, 2, 7 })
    {
        auto image = makeNoiseImage (9, h, (uint32_t) h);
        SxImageRgbaBytes single (*image);
        Palette palette { packed (255, 250, 250, 250), packed (128, 10, 200, 30), packed (255, 0, 0, 0), packed (9, 90, 40, 220) };
        // Each call sorts its palette in place, so the single-band call gets its own copy.
        Palette copy = palette;
        replaceColorsWithPalette (*image, palette, true);
        replaceColorsWithPaletteSingle (single, copy, true);
        EXPECT_EQ (bytesOf (*image), bytesOf (single)) << h << " rows";
        EXPECT_EQ (palette, (Palette { packed (255, 0, 0, 0), packed (9, 90, 40, 220), packed (128, 10, 200, 30),
                                       packed (255, 250, 250, 250) })) << "sorted by ascending luma";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_NE (findPaletteColorIndex (palette, image->getRowPointer (y) + x * 4), -1);
    }
    auto image = makeNoiseImage (3, 3, 1);
    const auto before = bytesOf (*image);
    Palette empty;
    replaceColorsWithPalette (*image, empty, false);
    EXPECT_EQ (bytesOf (*image), before);
}

TEST (Palettes, PalettePath)
{
    uint32_t colour = packed (7, 100, 50, 0);
    // With a single entry there is no segment, so the call returns 0 and leaves the colour as it
    // was.
    EXPECT_EQ (nearestPointOnPalettePath ({ packed (255, 1, 2, 3) }, colour), 0);
    EXPECT_EQ (colour, packed (7, 100, 50, 0));

    // Black to white: the projection of (100, 50, 0) is 150 / 765 of the way.
    const Palette greys { packed (255, 0, 0, 0), packed (255, 255, 255, 255), packed (255, 255, 0, 0) };
    EXPECT_EQ (nearestPointOnPalettePath (greys, colour), 1);
    // The point gets alpha 255 from the path and 50 in each channel, 150 / 765 of 255.
    EXPECT_EQ (colour, packed (255, 50, 50, 50));
    colour = packed (0, 250, 10, 20);
    EXPECT_EQ (nearestPointOnPalettePath (greys, colour), 2);
    // (250 - 255, 10 - 255, 20 - 255) against the direction (0, -255, -255) gives u = 480 / 510,
    // so green and blue become 255 - 240 = 15.
    EXPECT_EQ (colour, packed (255, 255, 15, 15)) << "u = 480 / 510 along white to red";

    SxImageRgbaBytes image = rowImage ({ packed (9, 100, 50, 0), packed (3, 0, 0, 0) });
    // The second pixel, black, sits at the path's start. The snap adds small jitter and keeps each
    // pixel's alpha.
    snapToPalettePath (image, greys);
    for (int x = 0; x < 2; ++x)
    {
        const uint32_t p = pixelWord (image, x, 0);
        EXPECT_EQ (p & 255, x == 0 ? 9u : 3u) << "alpha kept";
        for (int c = 1; c < 4; ++c)
        {
            // int(point + (r - 0.5) x 3) for r in 0..1 lies in point - 2 .. point + 1.
            const int v = (int) ((p >> (8 * c)) & 255), point = x == 0 ? 50 : 0;
            EXPECT_GE (v, point - 2);
            EXPECT_LE (v, point + 1);
        }
    }
}

TEST (Palettes, HueReplacementAndSelections)
{
    // Hues wrap at 360. Hue 5 is 15 from both 350 and 20, and the tie keeps the first; hue 6 is 16
    // from 350 and 14 from 20.
    EXPECT_EQ (nearestPaletteHue ({ 350, 20 }, 5), 350);
    EXPECT_EQ (nearestPaletteHue ({ 350, 20 }, 6), 20);

    SxImageRgbaBytes image = rowImage ({ packed (77, 255, 0, 0), packed (255, 100, 100, 100) });
    // Pure red takes hue 120 and becomes pure green, keeping alpha 77. The grey has no saturation
    // and stays as it is.
    replaceHuesFromList ({ 120 }, image);
    EXPECT_EQ (pixelWord (image, 0, 0), packed (77, 0, 255, 0));
    EXPECT_EQ (pixelWord (image, 1, 0), packed (255, 100, 100, 100));
    // An entry of blue 200 gives hue 240 and turns the green pixel full blue; the entry's level
    // and alpha are not copied.
    replaceHuesWithPalette ({ packed (0, 0, 0, 200) }, image);
    EXPECT_EQ (pixelWord (image, 0, 0), packed (77, 0, 0, 255));
    const auto before = bytesOf (image);
    replaceHuesFromList ({}, image);
    EXPECT_EQ (bytesOf (image), before);

    // Red, white, a dark orange; palette red. Level limits 0, 1 and 2.
    SxImageRgbaBytes colours = rowImage ({ packed (255, 255, 0, 0), packed (255, 255, 255, 255), packed (255, 120, 30, 0) });
    SxImageAlphaByte mask (3, 1);
    struct Case { int tolerance, levelLimit; std::vector<uint8_t> expected; };
    // Selected pixels get 200 and the others 55, and a level limit of 0 selects nothing.
    const Case cases[] = {
        { 30, 0, { 55, 55, 55 } },
        { 30, 1, { 200, 55, 200 } },    // white's hue 0 matches, but its level is not below 1
        { 10, 2, { 200, 200, 55 } },    // the orange's hue 15 lies outside 10
    };
    for (const auto& c : cases)
    {
        selectByPaletteHue (colours, mask, { packed (255, 200, 0, 0) }, c.tolerance, c.levelLimit, 200);
        EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + 3), c.expected) << c.tolerance << " " << c.levelLimit;
    }

    SxImageRgbaBytes lab = rowImage ({ packed (255, 255, 0, 0), packed (255, 250, 0, 0), packed (255, 0, 0, 255) });
    std::fill (mask.data, mask.data + 3, (uint8_t) 4);
    // Red and (250, 0, 0) lie within Lab distance 5 of the palette red and become 255. Blue keeps
    // its earlier 4, so pixels that are not selected are left as they were.
    selectByLabDistance (lab, mask, { packed (0, 255, 0, 0) }, 5.0f);
    EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + 3), (std::vector<uint8_t> { 255, 255, 4 }));
    SxImageRgbaFloat labFloat (3, 1);
    rgbToLab (lab, labFloat);
    std::fill (mask.data, mask.data + 3, (uint8_t) 4);
    // The float variant, run on Lab values from rgbToLab, must give the same mask.
    selectByLabDistanceFloat (labFloat, mask, { packed (0, 255, 0, 0) }, 5.0f);
    EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + 3), (std::vector<uint8_t> { 255, 255, 4 }));
}

TEST (Palettes, SwatchesAndDistinctColours)
{
    const Palette five { packed (255, 1, 0, 0), packed (255, 2, 0, 0), packed (255, 3, 0, 0), packed (255, 4, 0, 0),
                         packed (255, 5, 0, 0) };
    SxImageRgbaBytes image (6, 9);
    drawPaletteSwatches (image, five);   // 3 rows of 2 columns, 3 x 3 cells
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const int cell = (x / 3) + (y / 3) * 2;
            // The sixth cell has no colour and is filled with the word 255, which is opaque black.
            EXPECT_EQ (pixelWord (image, x, y), cell < 5 ? five[(size_t) cell] : 255u) << x << "," << y;
        }

    // Duplicates are dropped, leaving 5, 7 and 9.
    const Palette distinct = collectDistinctColors (rowImage ({ 5u, 7u, 5u, 9u, 7u }));
    EXPECT_EQ (distinct, (Palette { 5u, 7u, 9u }));
}

TEST (Palettes, GradientMapsThroughFiveStops)
{
    const Palette stops { packed (255, 10, 0, 0), packed (255, 0, 200, 0), packed (200, 0, 0, 100),
                          packed (255, 90, 90, 90), packed (255, 250, 240, 230) };
    SxImageRgbaBytes image = rowImage ({ packed (255, 0, 0, 0), packed (255, 255, 255, 255), packed (255, 128, 128, 128),
                                      packed (255, 255, 0, 0) });
    // The 0 to 204 index has 51 steps per segment, so black maps to stop 0 and white to stop 4.
    gradientMap (stops, image);
    EXPECT_EQ (pixelWord (image, 0, 0), stops[0]);
    EXPECT_EQ (pixelWord (image, 1, 0), stops[4]);
    EXPECT_EQ (pixelWord (image, 2, 0), stops[2]) << "grey 128: index 102 = 2 x 51";
    // Red: int(0.32 x 255 x 205 / 255) = 65 = 51 + 14.
    EXPECT_EQ (pixelWord (image, 3, 0), lerpWord (stops[1], stops[2], 14.0f / 51.0f));

    SxImageRgbaBytes flat (4, 4);
    for (int i = 0; i < 16; ++i)
        storePixel (flat.getPixels() + i * 4, packed (255, 128, 128, 128));
    gradientMapSharpened (flat, stops);
    // A flat grey is not changed by sharpening: index int(128 / (252 / 255)) = 129 = 2 x 63 + 3.
    EXPECT_EQ (pixelWord (flat, 2, 2), lerpWord (stops[2], stops[3], 3.0f / 63.0f));

    const auto before = bytesOf (image);
    // With only two stops the map leaves the image unchanged.
    gradientMap ({ stops[0], stops[1] }, image);
    EXPECT_EQ (bytesOf (image), before) << "fewer than five stops";
}
