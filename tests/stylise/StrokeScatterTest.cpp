#include "MaskFixtures.h"

#include "foundation/Random.h"
#include "stylise/strokes/StrokeScatter.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

using namespace masktest;
using testimages::bytesOf;
using testimages::pixelOf;

namespace
{
    const uint32_t kBlack = packed (255, 0, 0, 0);

    SxImageRgbaBytes whiteImage (int w, int h)
    {
        SxImageRgbaBytes image (w, h);
        testimages::fill (image, 255, 255, 255, 255);
        return image;
    }
}

TEST (DrawTaperedStroke, HandWorkedPixels)
{
    struct Case { float r1, r2, rm; int x, y, expected; };
    const Case cases[] = {
        { 4.0f, 4.0f, 0.0f, 15, 10, 0 },     // on the axis: opacity 255
        { 4.0f, 4.0f, 0.0f, 15, 12, 128 },   // halfway out: A = 127 over white
        { 4.0f, 4.0f, 0.0f, 15, 14, 255 },   // at the radius: skipped
        { 4.0f, 4.0f, 0.0f, 28, 10, 192 },   // end cap e = 0.75: A = 63
        { 4.0f, 4.0f, 0.0f, 30, 10, 255 },   // past the cap
        { 0.5f, 0.5f, 2.0f, 15, 10, 192 },   // drawn at the minimum radius, opacity 0.25: A = 63
        { 0.0f, 10.0f, 0.0f, 5, 10, 255 },   // a cone: radius 0 at its start draws nothing there
        { 0.0f, 10.0f, 0.0f, 4, 10, 255 },   // and its start cap is 0.01 pixels long
        { 0.0f, 10.0f, 0.0f, 15, 10, 0 },    // but it is drawn further on
    };
    for (const auto& c : cases)
    {
        auto image = whiteImage (40, 20);
        drawTaperedStroke (image, kBlack, 5.0f, 10.0f, c.r1, 1.0f, 25.0f, 10.0f, c.r2, 1.0f, c.rm);
        EXPECT_EQ ((int) pixelOf (image, c.x, c.y)[1], c.expected) << c.r1 << " " << c.rm << " at " << c.x << "," << c.y;
    }
}

TEST (DrawTaperedStroke, DegenerateStrokesDrawNothing)
{
    struct Case { float x2, r1, r2, rm; };
    for (const Case c : { Case { 5.0f, 4.0f, 4.0f, 1.0f }, Case { 25.0f, 0.0f, 0.0f, 0.0f }, Case { 25.0f, -1.0f, -2.0f, 0.0f } })
    {
        auto image = whiteImage (40, 20);
        drawTaperedStroke (image, kBlack, 5.0f, 10.0f, c.r1, 1.0f, c.x2, 10.0f, c.r2, 1.0f, c.rm);
        EXPECT_EQ (bytesOf (image), bytesOf (whiteImage (40, 20))) << c.x2 << " " << c.r1;
    }
    auto image = whiteImage (40, 20);   // far outside the image: nothing, and no overrun
    drawTaperedStroke (image, kBlack, -1.0e9f, -5.0f, 3.0f, 1.0f, -2.0e9f, 50.0f, 3.0f, 1.0f, 0.0f);
    EXPECT_EQ (bytesOf (image), bytesOf (whiteImage (40, 20)));
}

TEST (ScatterStrokes, RepeatableAndDrivenByTheMask)
{
    SxImageAlphaByte mask (50, 40);
    fillBlock (mask, 10, 10, 39, 29, 255);
    auto a = whiteImage (50, 40), b = whiteImage (50, 40);
    scatterStrokesFromMask (a, nullptr, mask, 2.0f, 6.0f, false, kBlack, 1.0f, 1.0f);
    scatterStrokesFromMask (b, nullptr, mask, 2.0f, 6.0f, false, kBlack, 1.0f, 1.0f);
    EXPECT_EQ (bytesOf (a), bytesOf (b));
    EXPECT_NE (bytesOf (a), bytesOf (whiteImage (50, 40)));
    EXPECT_EQ (pixelOf (a, 1, 1), pixelOf (whiteImage (50, 40), 1, 1));   // far from the mask

    struct Case { const char* name; float spacing, length, scale; bool zeroMask; };
    for (const Case c : { Case { "zero mask", 2.0f, 6.0f, 1.0f, true }, Case { "zero length", 2.0f, 0.0f, 1.0f, false },
                          Case { "zero spacing", 0.0f, 6.0f, 1.0f, false }, Case { "zero scale", 2.0f, 6.0f, 0.0f, false } })
    {
        SxImageAlphaByte m (50, 40);
        if (! c.zeroMask)
            m.copyFrom (mask);
        auto image = whiteImage (50, 40);
        scatterStrokesFromMask (image, nullptr, m, c.spacing, c.length, false, kBlack, 1.0f, c.scale);
        EXPECT_EQ (bytesOf (image), bytesOf (whiteImage (50, 40))) << c.name;
    }
}

TEST (ScatterStrokes, SourceColoursAndUnequalMask)
{
    // Every pixel of a full mask at spacing 1 places a stroke, coloured from the source
    // scaled to the image; a mask smaller than the image covers only its own area.
    SxImageRgbaBytes source (25, 20);
    testimages::fill (source, 255, 0, 200, 0);
    SxImageAlphaByte mask (30, 10);
    fillMask (mask, 255);
    auto image = whiteImage (50, 40);
    scatterStrokesFromMask (image, &source, mask, 1.0f, 2.0f, true, kBlack, 1.5f, 1.0f);
    EXPECT_EQ (pixelOf (image, 10, 5), (std::vector<uint8_t> { 255, 0, 200, 0 }));
    EXPECT_EQ (pixelOf (image, 10, 30), (std::vector<uint8_t> { 255, 255, 255, 255 }));
    EXPECT_EQ (pixelOf (image, 45, 5), (std::vector<uint8_t> { 255, 255, 255, 255 }));
}

TEST (ScatterStrokes, IndexIsRowTimesHeightPlusColumn)
{
    // The draws of pixel (k, i) use n = i x H + k with the image's height H: on a 200 x 100
    // image (150, 3) and (50, 4) share n = 450, so their strokes are the same shape, one
    // placed 100 pixels right of and a row above the other.
    auto strokeOf = [] (int k, int i)
    {
        SxImageAlphaByte mask (200, 100);
        mask.data[i * 200 + k] = 255;
        auto image = whiteImage (200, 100);
        scatterStrokesFromMask (image, nullptr, mask, 1.0f, 6.0f, false, kBlack, 1.5f, 1.0f);
        return image;
    };
    const auto upper = strokeOf (150, 3), lower = strokeOf (50, 4);
    ASSERT_NE (bytesOf (upper), bytesOf (whiteImage (200, 100)));
    for (int y = 1; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (pixelOf (upper, x + 100, y - 1), pixelOf (lower, x, y)) << x << ", " << y;
}

TEST (ScatterStrokes, SpacingFourPlacesAStrokeWhereTheDrawIsBelowOneSixteenth)
{
    // A full mask value at spacing 4 and scale 1 gives the density (1/4)^2 = 1/16: a pixel
    // gets a stroke exactly when hashRandom (n, 0) is below 1/16. Mask pixels 10 apart with
    // short strokes let each one be seen on its own.
    SxImageAlphaByte mask (200, 100);
    for (int i = 5; i < 100; i += 10)
        for (int k = 5; k < 200; k += 10)
            mask.data[i * 200 + k] = 255;
    auto image = whiteImage (200, 100);
    scatterStrokesFromMask (image, nullptr, mask, 4.0f, 0.5f, false, kBlack, 1.0f, 1.0f);

    int placed = 0;
    for (int i = 5; i < 100; i += 10)
        for (int k = 5; k < 200; k += 10)
        {
            const bool drawn = pixelOf (image, k, i)[1] != 255;
            EXPECT_EQ (drawn, hashRandom (i * 100 + k, 0) < 1.0f / 16.0f) << k << ", " << i;
            placed += drawn ? 1 : 0;
        }
    EXPECT_GE (placed, 6);    // of 200 mask pixels, about 12.5 expected
    EXPECT_LE (placed, 22);
}
