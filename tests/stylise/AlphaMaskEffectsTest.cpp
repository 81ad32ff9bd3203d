/*
 * Exercises the byte-mask effects: screening and subtracting masks with clipping to both sizes,
 * the Sobel edge mask, table-driven thinning, the sketch and resized edge masks, division by a
 * blurred copy, and fading. Masks are built with the shared fixtures and read back as raw bytes or
 * single pixels. Expected values are exact except where only an edge's strength is bounded.
 */
#include "MaskFixtures.h"

#include "stylise/masks/AlphaMaskEffects.h"

#include <gtest/gtest.h>

using namespace masktest;

//==============================================================================
TEST (ScreenMask, ScreensInsideTheRectangleOnly)
{
    SxImageAlphaByte d (6, 5), o (6, 5);
    fillMask (d, 100);
    fillMask (o, 100);
    // The rectangle covers columns 1 to 3 and rows 1 to 2, so its fields read as origin, width and
    // height, with both ends inclusive in pixels.
    const FloatRect rect { 1.0f, 1.0f, 3.0f, 2.0f };
    screenMask (d, o, &rect);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ (at (d, x, y), (x >= 1 && x <= 3 && y >= 1 && y <= 2) ? 160 : 100) << x << "," << y;

    SxImageAlphaByte zero (6, 5), full (6, 5);
    fillMask (full, 255);
    // Without a rectangle the whole mask is screened; a zero mask leaves it as it was, and a full
    // one makes every pixel 255.
    screenMask (d, zero);
    EXPECT_EQ (at (d, 0, 0), 100);
    screenMask (d, full);
    EXPECT_EQ (bytesOf (d), std::vector<uint8_t> (30, 255));
}

TEST (ScreenMask, RectangleAndSizesAreClippedToBothMasks)
{
    // A rectangle reaching past the smaller mask, and masks of unequal width: no pixel is
    // read or written outside either (the sanitizers watch), and the shared area is screened.
    SxImageAlphaByte d (8, 6), o (4, 3);
    fillMask (d, 100);
    fillMask (o, 100);
    const FloatRect rect { -3.0f, -2.0f, 50.0f, 40.0f };
    screenMask (d, o, &rect);
    // Only the 4 x 3 area that both masks share is screened: (3, 2) is inside it, (4, 2) lies past
    // the smaller width and (0, 3) past its height.
    EXPECT_EQ (at (d, 3, 2), 160);
    EXPECT_EQ (at (d, 4, 2), 100);
    EXPECT_EQ (at (d, 0, 3), 100);

    SxImageAlphaByte small (3, 2);
    fillMask (small, 40);
    // 40 minus 160 or 100 clamps at 0 instead of wrapping.
    subtractMask (small, d);
    EXPECT_EQ (bytesOf (small), std::vector<uint8_t> (6, 0));
    subtractMask (d, small);
    // (7, 5) lies outside the 3 x 2 mask, so it keeps its value.
    EXPECT_EQ (at (d, 7, 5), 100);
}

//==============================================================================
TEST (SobelEdgeMask, VerticalStepUniformAndBorder)
{
    SxImageAlphaByte step (8, 6), edges (8, 6);
    fillBlock (step, 4, 0, 7, 5, 255);
    fillMask (edges, 77);
    // The step between columns 3 and 4 gives full edges on both sides of it; the one-pixel border
    // is written as 0, overwriting the 77 fill.
    sobelEdgeMask (step, edges);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool border = x == 0 || y == 0 || x == 7 || y == 5;
            EXPECT_EQ (at (edges, x, y), ! border && (x == 3 || x == 4) ? 255 : 0) << x << "," << y;
        }

    SxImageAlphaByte uniform (5, 5);
    fillMask (uniform, 90);
    // The source and the destination may be the same mask.
    sobelEdgeMask (uniform, uniform);
    EXPECT_EQ (bytesOf (uniform), std::vector<uint8_t> (25, 0));
}

//==============================================================================
TEST (ThinMask, DeletionTableHoldsTheCentreBit)
{
    int count = 0;
    // A 3 x 3 neighbourhood indexed by 9 bits gives 512 codes; every deletion code must have bit
    // 16, the centre, set.
    for (int code = 0; code < 512; ++code)
        if (isThinningDeletionCode (code))
        {
            ++count;
            EXPECT_NE (code & 16, 0) << code;
        }
    EXPECT_EQ (count, 124);
    // The centre alone, an isolated pixel, is not deleted; 19 is the centre plus two other bits,
    // and 511 is a full neighbourhood.
    EXPECT_FALSE (isThinningDeletionCode (16));
    EXPECT_TRUE (isThinningDeletionCode (19));
    EXPECT_TRUE (isThinningDeletionCode (511));
}

TEST (ThinMask, ShapesThinToTheirSkeletons)
{
    struct Case { const char* name; int w, h, x0, y0, x1, y1; std::vector<std::string> expected; };
    const Case cases[] = {
        { "isolated pixel", 3, 3, 1, 1, 1, 1, { "...", ".#.", "..." } },
        { "14 x 3 bar", 16, 5, 1, 1, 14, 3,
          { "................", "................", ".##############.", "................", "................" } },
        { "5 x 5 square", 7, 7, 1, 1, 5, 5,
          { ".......", ".......", ".......", "..###..", ".......", ".......", "......." } },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte m (c.w, c.h);
        fillBlock (m, c.x0, c.y0, c.x1, c.y1, 230);
        // Pixels at 230 count as foreground. The bar thins to its middle row at full length, and
        // the square thins to three pixels in its middle row.
        thinMask (m);
        EXPECT_EQ (shapeOf (m), c.expected) << c.name;
        for (int i = 0; i < c.w * c.h; ++i)
            EXPECT_TRUE (m.data[i] == 0 || m.data[i] == 230) << c.name;   // kept pixels keep their values
    }
}

TEST (ThinMask, WithoutForegroundNothingChanges)
{
    SxImageAlphaByte m (6, 4);
    for (int i = 0; i < 24; ++i)
        m.data[i] = (uint8_t) (i * 8);   // 0 .. 184, all below 200
    const auto before = bytesOf (m);
    thinMask (m);
    EXPECT_EQ (bytesOf (m), before);
}

//==============================================================================
TEST (SketchEdgeMask, ToneLayersAndRefusal)
{
    // A uniform source has no edges; with the dark-area layer a dark source screens to white.
    SxImageAlphaByte source (12, 10), destination (12, 10);
    fillMask (source, 20);
    // The source is changed in place: afterwards it holds its median, inverted when the boolean is
    // false.
    sketchEdgeMask (source, destination, 0.5f, 0.2f, 0.0f, true, 1.0f);
    EXPECT_EQ (bytesOf (destination), std::vector<uint8_t> (120, 0));
    EXPECT_EQ (bytesOf (source), std::vector<uint8_t> (120, 20));   // the median of a uniform mask

    // The fifth argument switches the dark-area layer on.
    sketchEdgeMask (source, destination, 0.5f, 0.2f, 1.0f, true, 1.0f);   // 20 < 27: dark
    EXPECT_EQ (bytesOf (destination), std::vector<uint8_t> (120, 255));

    fillMask (source, 20);
    sketchEdgeMask (source, destination, 0.5f, 0.2f, 0.0f, false, 1.0f);
    EXPECT_EQ (bytesOf (source), std::vector<uint8_t> (120, 235));   // the inverted median

    SxImageAlphaByte other (5, 5);
    fillMask (other, 9);
    // A destination of another size is refused and keeps its 9s.
    sketchEdgeMask (source, other, 0.5f, 0.2f, 1.0f, true, 1.0f);
    EXPECT_EQ (bytesOf (other), std::vector<uint8_t> (25, 9));
}

TEST (SketchEdgeMask, StepGivesAnEdgeAlongTheStep)
{
    SxImageAlphaByte source (30, 20), destination (30, 20);
    fillBlock (source, 15, 0, 29, 19, 255);
    sketchEdgeMask (source, destination, 0.5f, 0.0f, 0.0f, true, 1.0f);
    // The edge sits on column 14, the last dark column before the step at 15.
    EXPECT_GT (at (destination, 14, 10), 100);
    EXPECT_EQ (at (destination, 3, 10), 0);
    EXPECT_EQ (at (destination, 26, 10), 0);
}

TEST (EdgeMaskAtSize, WorkingSizesBelowTwoGiveAnEmptyMask)
{
    SxImageAlphaByte source (20, 10), destination (20, 10);
    fillBlock (source, 10, 0, 19, 9, 255);
    for (float size : { 1.0f, 0.0f, -5.0f })
    {
        // Prefilling with 50 shows that the all-zero result was actually written.
        fillMask (destination, 50);
        edgeMaskAtSize (source, destination, 1.0f, size);
        EXPECT_EQ (bytesOf (destination), std::vector<uint8_t> (200, 0)) << size;

        SxImageAlphaByte mask (source);
        // The sketch variant is given 1.9, 0.9 and -4.1, all still below two.
        sketchEdgeMaskAtSize (mask, 1.0f, 0.5f, size + 0.9f);
        EXPECT_EQ (bytesOf (mask), std::vector<uint8_t> (200, 0)) << size;
    }
}

TEST (EdgeMaskAtSize, EdgeFoundAtAReducedSize)
{
    SxImageAlphaByte source (40, 20), destination (40, 20);
    fillBlock (source, 20, 0, 39, 19, 255);
    // At a working size of 20, the 40-wide step still gives a strong edge at column 19.
    edgeMaskAtSize (source, destination, 1.0f, 20.0f);
    EXPECT_GT (at (destination, 19, 10), 60);
    EXPECT_EQ (at (destination, 2, 10), 0);

    SxImageAlphaByte mask (source);
    sketchEdgeMaskAtSize (mask, 1.0f, 0.5f, 20.0f);
    EXPECT_GT (at (mask, 19, 10), 60);
    EXPECT_EQ (at (mask, 37, 10), 0);
}

//==============================================================================
TEST (DivideByBlurMask, UniformMaskAndZeroBlur)
{
    SxImageAlphaByte source (9, 7), destination (9, 7);
    fillMask (source, 80);
    // A uniform mask divided by its own blur has a ratio of 1, which maps to 255.
    divideByBlurMask (source, destination, 3.0f, 1.0f);
    EXPECT_EQ (bytesOf (destination), std::vector<uint8_t> (63, 255));   // 255 is at the white point

    fillMask (source, 0);
    // An all-zero source gives 0 everywhere, even though its blur is zero too.
    divideByBlurMask (source, destination, 3.0f, 1.0f);
    EXPECT_EQ (bytesOf (destination), std::vector<uint8_t> (63, 0));
}

TEST (DivideByBlurMask, EntryIgnoresItsMiddleParameters)
{
    SxImageAlphaByte source (16, 12), a (16, 12), b (16, 12);
    for (int i = 0; i < 16 * 12; ++i)
        source.data[i] = (uint8_t) ((i * 53) % 256);
    divideByBlurMaskEntry (source, a, 2.0f, 0.0f, 0.0f, 0.7f);
    // Only the first and last arguments matter: very different middle values give the same bytes,
    // and so does the plain call with those two.
    divideByBlurMaskEntry (source, b, 2.0f, 9.0f, -4.0f, 0.7f);
    EXPECT_EQ (bytesOf (a), bytesOf (b));
    divideByBlurMask (source, b, 2.0f, 0.7f);
    EXPECT_EQ (bytesOf (a), bytesOf (b));
}

TEST (FadeMask, FadesAndClamps)
{
    struct Case { float x; int expected; };
    // The result is 200 times (1 - x), clamped to a byte: 0.25 gives 150, -1 would give 400 and
    // clamps to 255, and 2 would give -200 and clamps to 0.
    for (const Case c : { Case { 0.0f, 200 }, Case { 1.0f, 0 }, Case { 0.5f, 100 }, Case { 0.25f, 150 },
                          Case { -1.0f, 255 }, Case { 2.0f, 0 } })
    {
        SxImageAlphaByte m (3, 2);
        fillMask (m, 200);
        fadeMask (m, c.x);
        EXPECT_EQ (bytesOf (m), std::vector<uint8_t> (6, (uint8_t) c.expected)) << c.x;
    }
}
