/*
 * Checks the remaining PixelOps operations: aspect fitting, whole-image per-pixel transforms,
 * flattening, rectangle fills and bounds, line and circle drawing with clipping, and quarter and
 * half turns. Most tests copy a generated pattern, run the operation on one copy and a formula on
 * another, and compare all bytes. Drawing tests use setPixels to turn an image into the set of
 * coordinates that are not zero, so the expected shape can be written as coordinates.
 */
#include "foundation/PixelOps.h"
#include "tests/foundation/PixelOpsTestImages.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace pixelopstest;

namespace
{
    using Bytes = std::vector<uint8_t>;

    /** The set of pixels that differ from zero. */
    std::set<std::pair<int, int>> setPixels (const SxImageRgbaBytes& image)
    {
        // An ordered set, so results compare equal whatever order the pixels are found in; a pixel
        // counts if any of its four bytes is non-zero.
        std::set<std::pair<int, int>> result;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (loadPixel (pixel (image, x, y)) != 0)
                    result.insert ({ x, y });
        return result;
    }
}

// Cases fit the rectangle's aspect inside the bounds and centre it, e.g. 400 x 200 in 1100 x 1100
// scales by 2.75 to a height of 550, and then (1100 - 550) / 2 = 275.
TEST (PixelOps, FitAspectRectInside)
{
    struct Case { FloatRect rect, bounds, expected; };
    // In the third case, 300 x 200 in 300 x 100 halves to 150 x 100 and centres at x = (300 - 150)
    // / 2 = 75, measured from (0, 0) rather than from the bounds' left and top.
    const Case cases[] {
        { { 0, 0, 400, 200 }, { 0, 0, 1100, 1100 }, { 0, 275, 1100, 825 } },
        { { 0, 0, 200, 400 }, { 0, 0, 1100, 1100 }, { 275, 0, 825, 1100 } },
        { { 10, 10, 310, 210 }, { 50, 50, 350, 150 }, { 75, 0, 225, 100 } },   // placed at (0, 0), not the bounds' corner
        { { 0, 0, 0, 200 }, { 0, 0, 1100, 1100 }, { 0, 0, 0, 200 } },         // no width: unchanged
    };
    for (const auto& c : cases)
    {
        FloatRect rect = c.rect;
        fitAspectRectInside (rect, c.bounds);
        // All four edges are streamed, since a rectangle prints nothing by itself.
        EXPECT_EQ (rect, c.expected) << rect.left << " " << rect.top << " " << rect.right << " " << rect.bottom;
    }
}

TEST (PixelOps, WholeImagePixelFormulas)
{
    const auto source = makePattern (4, 3, 1);
    const auto other = makePattern (4, 3, 2);
    const auto mask = makeMaskPattern (4, 3, 3);

    struct Case
    {
        const char* name;
        std::function<void (SxImageRgbaBytes&)> run;
        std::function<void (uint8_t* p, int x, int y)> expect;   // the formula on one pixel
    };
    // fl truncates toward zero and clamps to 0..255, matching the expected byte results.
    auto fl = [] (float v) { return (uint8_t) std::min (255, std::max (0, (int) v)); };
    const std::vector<Case> cases {
        { "fill", [] (SxImageRgbaBytes& i) { fill (i, 0x04030201u); }, [] (uint8_t* p, int, int) { storePixel (p, 0x04030201u); } },
        { "clear", [] (SxImageRgbaBytes& i) { clear (i); }, [] (uint8_t* p, int, int) { storePixel (p, 0); } },
        { "invertColours", [] (SxImageRgbaBytes& i) { invertColours (i); },
          [] (uint8_t* p, int, int) { for (int c = 1; c < 4; ++c) p[c] = (uint8_t) (255 - p[c]); } },
        { "toRgbaByteOrder", [] (SxImageRgbaBytes& i) { toRgbaByteOrder (i); },
          [] (uint8_t* p, int, int) { const Bytes o (p, p + 4); p[0] = o[1]; p[1] = o[2]; p[2] = o[3]; p[3] = o[0]; } },
        { "toArgbByteOrder", [] (SxImageRgbaBytes& i) { toArgbByteOrder (i); },
          [] (uint8_t* p, int, int) { const Bytes o (p, p + 4); p[0] = o[3]; p[1] = o[0]; p[2] = o[1]; p[3] = o[2]; } },
        { "multiplyAlphaByImageAlpha", [&] (SxImageRgbaBytes& i) { multiplyAlphaByImageAlpha (i, *other); },
          [&] (uint8_t* p, int x, int y) { p[0] = (uint8_t) (int) ((float) pixel (*other, x, y)[0] / 255.0f * (float) p[0]); } },
        { "multiplyAlphaByMask", [&] (SxImageRgbaBytes& i) { multiplyAlphaByMask (i, *mask); },
          [&] (uint8_t* p, int x, int y) { p[0] = (uint8_t) (int) ((float) mask->data[y * 4 + x] / 255.0f * (float) p[0]); } },
        { "fadeAlpha", [] (SxImageRgbaBytes& i) { fadeAlpha (i, 0.3f); },
          [&] (uint8_t* p, int, int) { p[0] = fl ((float) p[0] * (1.0f - 0.3f)); } },
        { "blendAlphaTowardsOpaque", [] (SxImageRgbaBytes& i) { blendAlphaTowardsOpaque (i, 0.3f); },
          [&] (uint8_t* p, int, int) { p[0] = fl ((float) p[0] * (1.0f - 0.3f) + 0.3f * 255.0f); } },
        { "lerpTowards", [&] (SxImageRgbaBytes& i) { lerpTowards (i, *other, 0.7f); },
          [&] (uint8_t* p, int x, int y) { for (int c = 0; c < 4; ++c) p[c] = fl ((float) pixel (*other, x, y)[c] * 0.7f + (float) p[c] * (1.0f - 0.7f)); } },
        { "lerpTowardsColour", [] (SxImageRgbaBytes& i) { lerpTowardsColour (i, word (10, 20, 30, 40), 0.25f); },
          [&] (uint8_t* p, int, int) { const int v[] = { 10, 20, 30, 40 }; for (int c = 0; c < 4; ++c) p[c] = fl ((float) v[c] * 0.25f + (float) p[c] * 0.75f); } },
        { "unpremultiplyInPlace", [] (SxImageRgbaBytes& i) { unpremultiplyInPlace (i); },
          [] (uint8_t* p, int, int) {
              // The expected unpremultiply also reverses the three colour bytes: byte 1 comes from
              // byte 3 and byte 3 from byte 1.
              const int a = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
              // Zero alpha gives an all-zero pixel, which avoids dividing by zero.
              if (a == 0) { storePixel (p, 0); return; }
              // Each channel is b x 255 / a, truncated and capped at 255, e.g. a = 128 and b = 64
              // give 127.
              p[1] = (uint8_t) std::min (255, b3 * 255 / a); p[2] = (uint8_t) std::min (255, b2 * 255 / a); p[3] = (uint8_t) std::min (255, b1 * 255 / a);
          } },
        { "copyGreyFromAlphaImage", [&] (SxImageRgbaBytes& i) { copyGreyFromAlphaImage (i, *mask); },
          [&] (uint8_t* p, int x, int y) { const uint8_t v = mask->data[y * 4 + x]; p[0] = 255; p[1] = p[2] = p[3] = v; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both start as copies of the same pattern; the operation runs on one, and the formula is
        // applied to the other pixel by pixel.
        SxImageRgbaBytes image (*source), expected (*source);
        c.run (image);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                c.expect (expected.getRowPointer (y) + x * 4, x, y);
        EXPECT_EQ (testimages::bytesOf (image), testimages::bytesOf (expected));
    }

    // A round trip through both byte orders is the identity.
    SxImageRgbaBytes twice (*source);
    toRgbaByteOrder (twice);
    toArgbByteOrder (twice);
    EXPECT_EQ (testimages::bytesOf (twice), testimages::bytesOf (*source));
}

TEST (PixelOps, FlattenOntoColour)
{
    SxImageRgbaBytes image (3, 1);
    storePixel (image.getRowPointer (0), word (0, 12, 34, 56));
    storePixel (image.getRowPointer (0) + 4, word (255, 12, 34, 56));
    storePixel (image.getRowPointer (0) + 8, word (128, 200, 100, 0));
    // All four bytes 255: an opaque colour whose channels are all 255.
    flattenOntoColour (image, 0xFFFFFFFFu);
    // A transparent pixel takes the flattening colour outright.
    EXPECT_EQ (loadPixel (pixel (image, 0, 0)), 0xFFFFFFFFu);
    // An opaque pixel keeps its colour.
    EXPECT_EQ (loadPixel (pixel (image, 1, 0)), word (255, 12, 34, 56));
    // f = 127 * 255 / 255 = 127, g = 255: colour (c * 128 + 127 * 255) / 255.
    EXPECT_EQ (loadPixel (pixel (image, 2, 0)), word (255, 227, 177, 127));
}

TEST (PixelOps, RectanglesAndBounds)
{
    SxImageRgbaBytes image (6, 5);
    fillRect (image, { 1.5f, 1, 3.9f, 2.5f }, 0x11223344u);      // columns 1..3, rows 1..2
    EXPECT_EQ (setPixels (image), (std::set<std::pair<int, int>> { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 1, 2 }, { 2, 2 }, { 3, 2 } }));
    // The fill's alpha is its low byte 0x44, so a threshold of 0x43 finds the rectangle and 0x44
    // finds nothing: the comparison is strictly above. Bounds are inclusive, and an empty result
    // comes back as the image size with right and bottom at zero.
    EXPECT_EQ (getAlphaBoundsAbove (image, 0x43), (FloatRect { 1, 1, 3, 2 }));
    EXPECT_EQ (getAlphaBoundsAbove (image, 0x44), (FloatRect { 6, 5, 0, 0 }));   // none above

    // The clear covers columns 2..3 of rows 1..2 inclusively, leaving only column 1 of the fill.
    clearRect (image, { 2, 1, 3, 2 });
    EXPECT_EQ (setPixels (image), (std::set<std::pair<int, int>> { { 1, 1 }, { 1, 2 } }));

    const FloatRect corner { 0, 0, 1, 1 };
    fill (image, word (200, 1, 2, 3));
    // The rectangle limits the fade to (0, 0)..(1, 1), so (1, 1) halves to 100 while (2, 1) keeps
    // 200.
    fadeAlpha (image, 0.5f, &corner);
    EXPECT_EQ (pixel (image, 1, 1)[0], 100);
    EXPECT_EQ (pixel (image, 2, 1)[0], 200);

    // Mask rectangle into the image at a position, each byte in all four bytes.
    const auto mask = makeMaskPattern (4, 4, 9);
    SxImageRgbaBytes target (6, 5);
    // Mask columns 1..2 and rows 2..3 land at (4, 0), so target (4, 0) takes mask (1, 2);
    // multiplying by 0x01010101 repeats the byte in all four.
    copyAlphaRectIntoImage (target, *mask, { 1, 2, 2, 3 }, { 4, 0 });
    EXPECT_EQ (loadPixel (pixel (target, 4, 0)), mask->data[2 * 4 + 1] * 0x01010101u);
    EXPECT_EQ (loadPixel (pixel (target, 5, 1)), mask->data[3 * 4 + 2] * 0x01010101u);
    EXPECT_EQ (setPixels (target).size(), 4u);

    // Alpha image fills, copies and bounds.
    SxImageAlphaByte alpha (5, 4);
    // Bounds are again strictly above and inclusive: threshold 8 finds the 9s, and 9 finds none.
    fillRect (alpha, { 1, 1, 2, 2 }, 9);
    EXPECT_EQ (getBoundsAbove (alpha, 8), (FloatRect { 1, 1, 2, 2 }));
    EXPECT_EQ (getBoundsAbove (alpha, 9), (FloatRect { 5, 4, 0, 0 }));

    SxImageRgbaBytes grey (2, 1);
    storePixel (grey.getRowPointer (0), word (77, 10, 20, 31));
    // The alpha image takes the grey image's size and byte 2 of each pixel, here 20, not the
    // alpha.
    setFromGrey (alpha, grey);
    EXPECT_EQ (alpha.width, 2);
    EXPECT_EQ (alpha.data[0], 20);
    // This reads byte 0; the second grey pixel was never written, so it gives 0.
    setFromAlphaChannel (alpha, grey);
    EXPECT_EQ (alpha.data[0], 77);
    EXPECT_EQ (alpha.data[1], 0);
}

//==============================================================================
TEST (PixelOps, LinesAreClipped)
{
    SxImageRgbaBytes image (10, 5);
    // Both endpoints are off the image, yet the whole of row 2 is drawn, clipped to the 10
    // columns.
    drawLine (image, { -5, 2 }, { 20, 2 }, 0xFFu);
    std::set<std::pair<int, int>> row;
    for (int x = 0; x < 10; ++x)
        row.insert ({ x, 2 });
    EXPECT_EQ (setPixels (image), row);

    SxImageRgbaBytes dot (10, 5);
    // A zero-length line still draws its one pixel.
    drawLine (dot, { 3, 3 }, { 3, 3 }, 0xFFu);
    EXPECT_EQ (setPixels (dot), (std::set<std::pair<int, int>> { { 3, 3 } }));
    drawLine (dot, { -0.5f, 1 }, { -0.2f, 1 }, 0xFFu);             // truncates to (0, 1) but lies outside
    EXPECT_EQ (setPixels (dot).size(), 1u);

    // Lines leaving the image, against the formula on an unbounded plane.
    struct Case { FloatPoint a, b; };
    for (const Case& c : { Case { { -4, -3 }, { 14, 8 } }, Case { { 8, -6 }, { 2, 12 } }, Case { { 12, 4 }, { -9, 1 } },
                           Case { { 1, 7 }, { 9, -30 } }, Case { { 50, 50 }, { 60, 70 } } })
    {
        SxImageRgbaBytes canvas (10, 5);
        drawLine (canvas, c.a, c.b, 0xFFu);
        // The reference truncates the endpoints and steps one pixel at a time along the longer
        // axis, placing the other coordinate with truncating integer division.
        const int x1 = (int) c.a.x, y1 = (int) c.a.y, x2 = (int) c.b.x, y2 = (int) c.b.y, dx = x2 - x1, dy = y2 - y1;
        std::set<std::pair<int, int>> expected;
        if (std::abs (dx) < std::abs (dy))
        {
            for (int y = std::min (y1, y2); y <= std::max (y1, y2); ++y)
                expected.insert ({ x1 + (y - y1) * dx / dy, y });
        }
        else
        {
            for (int x = std::min (x1, x2); x <= std::max (x1, x2); ++x)
                expected.insert ({ x, y1 + (x - x1) * dy / dx });
        }
        // Points off the 10 x 5 canvas are dropped, so the last case, which lies wholly outside,
        // expects an empty image.
        for (auto it = expected.begin(); it != expected.end();)
            it = (it->first < 0 || it->first >= 10 || it->second < 0 || it->second >= 5) ? expected.erase (it) : std::next (it);
        EXPECT_EQ (setPixels (canvas), expected) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
    }
}

TEST (PixelOps, Circles)
{
    // Radius 2 at (4, 4): the midpoint rounds give a filled disc of 21 pixels (5 x 5 less corners).
    SxImageRgbaBytes disc (9, 9);
    fillCircle (disc, { 4, 4 }, 2, 0xFFu);
    const auto filled = setPixels (disc);
    EXPECT_EQ (filled.size(), 21u);
    EXPECT_EQ (filled.count ({ 2, 2 }), 0u);
    EXPECT_EQ (filled.count ({ 4, 2 }), 1u);
    EXPECT_EQ (filled.count ({ 3, 2 }), 1u);

    SxImageRgbaBytes ring (9, 9);
    drawCircle (ring, { 4, 4 }, 3, 0xFFu);
    const auto outline = setPixels (ring);
    // Points at radius 3 on the axes and the diagonal-ish points (5, 7) and (6, 6) are on the
    // outline; the centre stays empty.
    for (std::pair<int, int> p : { std::pair { 4, 7 }, { 4, 1 }, { 7, 4 }, { 1, 4 }, { 5, 7 }, { 6, 6 } })
        EXPECT_EQ (outline.count (p), 1u) << p.first << "," << p.second;
    EXPECT_EQ (outline.count ({ 4, 4 }), 0u);

    // Circles reaching past the edges are clipped.
    SxImageRgbaBytes edge (6, 6);
    // Both circles extend past the edges, and (0, 0) is still drawn.
    fillCircle (edge, { 0, 0 }, 4, 0xFFu);
    drawCircle (edge, { 5, 5 }, 8, 0xFFu);
    EXPECT_EQ (setPixels (edge).count ({ 0, 0 }), 1u);
}

TEST (PixelOps, QuarterAndHalfTurns)
{
    const auto image = makePattern (3, 2, 4);
    struct Case
    {
        const char* name;
        // Each turn returns a new image that the caller owns; unique_ptr deletes it.
        SxImageRgbaBytes* (*turn) (const SxImageRgbaBytes&);
        int width, height;
        std::function<std::pair<int, int> (int x, int y)> to;
    };
    const Case cases[] {
        { "clockwise", rotated90Clockwise, 2, 3, [] (int x, int y) { return std::pair { 2 - 1 - y, x }; } },
        { "half", rotated180, 3, 2, [] (int x, int y) { return std::pair { 3 - 1 - x, 2 - 1 - y }; } },
        { "counter-clockwise", rotated90CounterClockwise, 2, 3, [] (int x, int y) { return std::pair { y, 3 - 1 - x }; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const std::unique_ptr<SxImageRgbaBytes> turned (c.turn (*image));
        ASSERT_EQ (turned->getWidth(), c.width);
        ASSERT_EQ (turned->getHeight(), c.height);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
            {
                const auto [tx, ty] = c.to (x, y);
                EXPECT_EQ (loadPixel (pixel (*turned, tx, ty)), loadPixel (pixel (*image, x, y)));
            }
    }
    // The source's top-left pixel lands at the top-right corner of a clockwise turn.
    const std::unique_ptr<SxImageRgbaBytes> cw (rotated90Clockwise (*image));
    EXPECT_EQ (loadPixel (pixel (*cw, 1, 0)), loadPixel (pixel (*image, 0, 0)));

    // Larger than one tile in both directions.
    const auto big = makePattern (130, 70, 5);
    // Turning clockwise and then counter-clockwise must reproduce the original bytes.
    const std::unique_ptr<SxImageRgbaBytes> a (rotated90Clockwise (*big)), b (rotated90CounterClockwise (*a));
    EXPECT_EQ (testimages::bytesOf (*b), testimages::bytesOf (*big));

    // A photo-sized turn (over 16 MB, written past the cache) still puts every pixel where
    // the clockwise turn's definition says.
    const int W = 2052, H = 2048;
    SxImageRgbaBytes photo (W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            storePixel (photo.getRowPointer (y) + (size_t) x * 4u, (uint32_t) (x * 7919 + y * 104729));
    const std::unique_ptr<SxImageRgbaBytes> upright (rotated90Clockwise (photo));
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            wrong += loadPixel (pixel (*upright, H - 1 - y, x)) != loadPixel (pixel (photo, x, y)) ? 1 : 0;
    EXPECT_EQ (wrong, 0);
}
