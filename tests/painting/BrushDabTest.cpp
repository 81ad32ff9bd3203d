#include "painting/BrushDabs.h"

#include "foundation/PixelOps.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace
{
    uint8_t& at (SxImageAlphaByte& m, int x, int y) { return m.data[(size_t) y * (size_t) m.width + (size_t) x]; }

    void fillMask (SxImageAlphaByte& m, uint8_t v) { std::fill (m.data, m.data + m.getByteCount(), v); }

    uint32_t packed (int a, int r, int g, int b) { return (uint32_t) a | (uint32_t) r << 8 | (uint32_t) g << 16 | (uint32_t) b << 24; }

    /** A hard brush of the diameter with its tip built: 255 inside the disc. */
    std::unique_ptr<SxBrush> hardBrush (float diameter)
    {
        auto b = std::make_unique<SxBrush> (diameter, 0.0f, 1.0f);
        b->buildTip();
        return b;
    }

    /** The placement rule as written: for one axis, the target positions a dab takes and
        the tip position each one reads (-1 for none). Includes the rule that a tip position
        must lie in 0..W' - 1. */
    std::vector<int> referenceAxis (float c, int tw, float diameter, int size)
    {
        const auto clampTo = [] (int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
        const int window = std::min (std::max ((int) (c + (float) tw + 1.0f), (int) diameter), size);
        const int x0 = (int) (c - (float) tw * 0.5f);
        const int from = std::max (clampTo (x0, 0, window - 1), 0);
        const int to = std::min (clampTo ((int) (c + (float) tw * 0.5f), 0, window - 1), x0 + tw - 1);
        std::vector<int> tipAt ((size_t) size, -1);
        for (int x = from; x <= to; ++x)
            if (x - x0 >= 0 && x - x0 <= window - 1 && x >= 0 && x < size)
                tipAt[(size_t) x] = x - x0;
        return tipAt;
    }
}

TEST (BrushDab, PlacementMatchesTheRule)
{
    // The mask dab at strength 255 over a zero mask leaves exactly the tip byte where the
    // dab lands, so the mask shows which tip pixel each target pixel took.
    struct Case { float cx, cy; float diameter; int w, h; };
    const Case cases[] = {
        { 0.0f, 0.0f, 10, 20, 20 },      // covers 0..4 with tip 5..9
        { 10.0f, 10.0f, 10, 20, 20 },
        { 19.5f, 3.2f, 10, 20, 20 },     // past the right edge
        { -0.4f, -0.6f, 7, 12, 9 },      // -0.5 truncates to 0
        { 2.0f, 2.0f, 10, 5, 5 },        // a target smaller than the tip drops its far side
        { 4.0f, 1.0f, 12, 6, 30 },
        { 9.0f, 9.0f, 10, 3, 3 },
        { -3.0f, 2.0f, 10, 20, 20 },
    };
    for (const auto& c : cases)
    {
        auto brush = hardBrush (c.diameter);
        const SxImageAlphaByte& tip = *brush->getTip();
        SxImageAlphaByte mask (c.w, c.h);
        paintBrushDabIntoMask (mask, nullptr, { c.cx, c.cy }, 255, *brush);

        const auto cols = referenceAxis (c.cx, tip.width, c.diameter, c.w);
        const auto rows = referenceAxis (c.cy, tip.height, c.diameter, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                const int i = cols[(size_t) x], j = rows[(size_t) y];
                const int expected = (i >= 0 && j >= 0 && i < tip.width && j < tip.height)
                                   ? tip.data[(size_t) j * (size_t) tip.width + (size_t) i] : 0;
                EXPECT_EQ (at (mask, x, y), expected) << "centre " << c.cx << "," << c.cy << " at " << x << "," << y;
            }
    }

    // Centres far outside (and a NaN) change nothing.
    auto brush = hardBrush (10);
    for (FloatPoint centre : { FloatPoint { -100, 5 }, FloatPoint { 5, 500 }, FloatPoint { 3e9f, -3e9f }, FloatPoint { NAN, NAN } })
    {
        SxImageAlphaByte mask (20, 20);
        paintBrushDabIntoMask (mask, nullptr, centre, 255, *brush);
        EXPECT_EQ (*std::max_element (mask.data, mask.data + 400), 0) << centre.x;
    }
}

TEST (BrushDab, MaskAndAlphaPixelRules)
{
    auto brush = hardBrush (10); // the centre pixel (5, 5) of a dab at (5, 5) has t = 255
    struct Case { const char* name; uint8_t start; int clip; std::function<void (SxImageAlphaByte&, const SxImageAlphaByte*)> dab; int expected; };
    const Case cases[] = {
        { "paint 255 fills",        200, 255, [&] (auto& m, auto* c) { paintBrushDabIntoMask (m, c, { 5, 5 }, 255, *brush); }, 255 },
        { "paint 100 over 200",     200, 255, [&] (auto& m, auto* c) { paintBrushDabIntoMask (m, c, { 5, 5 }, 100, *brush); }, 221 },
        { "paint through clip 128", 0,   128, [&] (auto& m, auto* c) { paintBrushDabIntoMask (m, c, { 5, 5 }, 255, *brush); }, 128 },
        { "clip 0 leaves it",       40,  0,   [&] (auto& m, auto* c) { paintBrushDabIntoMask (m, c, { 5, 5 }, 255, *brush); }, 40 },
        { "erase 1 clears",         200, 255, [&] (auto& m, auto* c) { eraseBrushDabFromMask (m, c, { 5, 5 }, *brush, 1.0f); }, 0 },
        { "erase 0.5 of 200",       200, 255, [&] (auto& m, auto* c) { eraseBrushDabFromMask (m, c, { 5, 5 }, *brush, 0.5f); }, 72 },
        { "erase negative limited", 200, 255, [&] (auto& m, auto* c) { eraseBrushDabFromMask (m, c, { 5, 5 }, *brush, -1.0f); }, 255 },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte mask (10, 10), clip (10, 10);
        fillMask (mask, c.start);
        fillMask (clip, (uint8_t) c.clip);
        c.dab (mask, &clip);
        EXPECT_EQ (at (mask, 5, 5), c.expected) << c.name;
        EXPECT_EQ (at (mask, 0, 0), c.start) << c.name; // outside the disc
    }

    // The alpha dab lowers alpha by w and keeps the colour.
    SxImageRgbaBytes image (10, 10);
    testimages::fill (image, 200, 10, 20, 30);
    SxImageAlphaByte clip (10, 10);
    fillMask (clip, 128);
    eraseBrushDabFromAlpha (image, &clip, { 5, 5 }, *brush);
    EXPECT_EQ (testimages::pixelOf (image, 5, 5), (std::vector<uint8_t> { 72, 10, 20, 30 }));
    eraseBrushDabFromAlpha (image, nullptr, { 5, 5 }, *brush);
    EXPECT_EQ (testimages::pixelOf (image, 5, 5), (std::vector<uint8_t> { 0, 10, 20, 30 }));
    EXPECT_EQ (testimages::pixelOf (image, 0, 0), (std::vector<uint8_t> { 200, 10, 20, 30 }));
}

TEST (BrushDab, Weights)
{
    // t x c / 255 rounded: the mask dab at strength 255 over a zero mask stores w itself.
    struct Case { uint8_t texel; uint8_t clip; int weight; };
    const Case cases[] = { { 255, 128, 128 }, { 1, 1, 0 }, { 1, 255, 1 }, { 255, 255, 255 }, { 128, 128, 64 }, { 3, 85, 1 } };
    for (const auto& c : cases)
    {
        SxBrush brush (10.0f, 0.0f, 1.0f);
        auto texture = std::make_unique<SxImageAlphaByte> (10, 10);
        fillMask (*texture, c.texel);
        brush.setTexture (std::move (texture));
        brush.buildTip();

        SxImageAlphaByte mask (10, 10), clip (10, 10);
        fillMask (clip, c.clip);
        paintBrushDabIntoMask (mask, &clip, { 5, 5 }, 255, brush);
        EXPECT_EQ (at (mask, 5, 5), c.weight) << (int) c.texel << " x " << (int) c.clip;
    }
}

TEST (BrushDab, ClipMasksOfAnotherSize)
{
    auto brush = hardBrush (10);

    // Mask dabs read the clip at the target's coordinates; outside a smaller clip nothing
    // is painted (and nothing is read past it).
    SxImageAlphaByte mask (10, 10), small (6, 4);
    fillMask (small, 255);
    paintBrushDabIntoMask (mask, &small, { 5, 5 }, 255, *brush);
    EXPECT_EQ (at (mask, 5, 3), 255);
    EXPECT_EQ (at (mask, 5, 4), 0);
    EXPECT_EQ (at (mask, 6, 3), 0);

    // Colour dabs sample a clip of another width at (x, y) * clip width / target width: a
    // clip twice the size whose left half is open lets only the left half of the dab through.
    SxImageRgbaBytes image (10, 10);
    SxImageAlphaByte wide (20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            at (wide, x, y) = 255;
    paintColorBrushDab (image, &wide, { 5, 5 }, packed (255, 9, 8, 7), *brush, 1.0f);
    EXPECT_EQ (testimages::pixelOf (image, 4, 5), (std::vector<uint8_t> { 255, 9, 8, 7 }));
    EXPECT_EQ (testimages::pixelOf (image, 5, 5), (std::vector<uint8_t> { 0, 0, 0, 0 }));

    // Same width but fewer rows: the rows below the clip are left alone.
    SxImageAlphaByte shortClip (10, 5);
    fillMask (shortClip, 255);
    SxImageRgbaBytes other (10, 10);
    paintColorBrushDab (other, &shortClip, { 5, 5 }, packed (255, 1, 1, 1), *brush, 1.0f);
    EXPECT_EQ (testimages::pixelOf (other, 5, 4)[0], 255);
    EXPECT_EQ (testimages::pixelOf (other, 5, 5)[0], 0);
}

TEST (BrushDab, ColourAndImageDabs)
{
    auto brush = hardBrush (10);

    // At tip scale 0.5 the 5 x 5 tip covers far fewer pixels.
    SxImageRgbaBytes full (20, 20), half (20, 20);
    paintColorBrushDab (full, nullptr, { 10, 10 }, packed (128, 200, 100, 50), *brush, 1.0f);
    paintColorBrushDab (half, nullptr, { 10, 10 }, packed (128, 200, 100, 50), *brush, 0.5f);
    EXPECT_EQ (testimages::pixelOf (full, 10, 10), (std::vector<uint8_t> { 128, 200, 100, 50 }));
    EXPECT_EQ (testimages::pixelOf (full, 7, 10)[0], 128);
    EXPECT_EQ (testimages::pixelOf (half, 10, 10)[0], 128);
    EXPECT_EQ (testimages::pixelOf (half, 7, 10)[0], 0);

    // The image dab copies the source through the tip, within the clip rectangle.
    std::unique_ptr<SxImageRgbaBytes> source (testimages::makeGradient (20, 20));
    SxImageRgbaBytes destination (20, 20);
    const FloatRect clipRect { 10, 0, 30, 30 }; // intersected with the image: columns 10..19
    paintImageBrushDab (destination, *source, nullptr, { 10, 10 }, *brush, &clipRect, 1.0f);
    EXPECT_EQ (testimages::pixelOf (destination, 12, 10), testimages::pixelOf (*source, 12, 10));
    EXPECT_EQ (testimages::pixelOf (destination, 9, 10)[0], 0);
    const FloatRect beside { 0, 0, 3, 19 };
    SxImageRgbaBytes untouched (20, 20);
    paintImageBrushDab (untouched, *source, nullptr, { 15, 10 }, *brush, &beside, 1.0f);
    EXPECT_EQ (*std::max_element (untouched.getPixels(), untouched.getPixels() + untouched.getByteCount()), 0);

    // A source smaller than the destination is never read past its edges.
    std::unique_ptr<SxImageRgbaBytes> smallSource (testimages::makeGradient (8, 8));
    SxImageRgbaBytes target (20, 20);
    paintImageBrushDab (target, *smallSource, nullptr, { 8, 8 }, *brush, nullptr, 1.0f);
    EXPECT_EQ (testimages::pixelOf (target, 7, 7), testimages::pixelOf (*smallSource, 7, 7));
    EXPECT_EQ (testimages::pixelOf (target, 8, 8)[0], 0);
}

TEST (BrushDab, TexturedColourDab)
{
    auto brush = hardBrush (10);
    const uint32_t colour = packed (255, 40, 50, 60);

    // Without a texture, opacity 1 over a full tip pixel lays the colour as it is.
    SxImageRgbaBytes plain (12, 12);
    paintTexturedColorDab (plain, { 6, 6 }, colour, *brush, 1.0f, 0.0f, nullptr);
    EXPECT_EQ (testimages::pixelOf (plain, 6, 6), (std::vector<uint8_t> { 255, 40, 50, 60 }));

    // A 2 x 1 texture (0, 255) tiles the image: every other column is painted. With
    // strength 0.85 the factor is (0.85 + 0.15) = 1.
    SxImageAlphaByte stripes (2, 1);
    at (stripes, 1, 0) = 255;
    SxImageRgbaBytes striped (12, 12);
    paintTexturedColorDab (striped, { 6, 6 }, colour, *brush, 1.0f, 0.85f, &stripes);
    EXPECT_EQ (testimages::pixelOf (striped, 5, 6), (std::vector<uint8_t> { 255, 40, 50, 60 }));
    EXPECT_EQ (testimages::pixelOf (striped, 6, 6)[0], 0);

    // Half opacity: alpha a = int(255 x 255 x 0.5 / 65025 x 255) = 127 over a transparent pixel.
    SxImageRgbaBytes faint (12, 12);
    paintTexturedColorDab (faint, { 6, 6 }, colour, *brush, 0.5f, 0.0f, nullptr);
    EXPECT_EQ (testimages::pixelOf (faint, 6, 6)[0], 127);

    // A texture without pixels lays nothing.
    SxImageAlphaByte empty (0, 0);
    SxImageRgbaBytes none (12, 12);
    paintTexturedColorDab (none, { 6, 6 }, colour, *brush, 1.0f, 1.0f, &empty);
    EXPECT_EQ (*std::max_element (none.getPixels(), none.getPixels() + none.getByteCount()), 0);
}

TEST (BrushDab, AngleToCacheEntry)
{
    const double pi = 3.141592653589793;
    struct Case { double angle; int entry; };
    const Case cases[] = {
        { -0.1, 355 },       // int(-5.73) = -5, plus 360
        { 2 * pi, 0 },
        { 0.0, 0 },
        { pi, 180 },
        { 0.0174, 0 },       // just under one degree
        { 0.01746, 1 },
        { 4 * pi + 0.02, 1 }, // wraps by a true modulo, not once
        { -3 * pi, 180 },
        { -720.0 / 360.0 * 2 * pi - 0.02, 359 },
        { NAN, 0 },
        { INFINITY, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rotationCacheEntryForAngle (c.angle), c.entry) << c.angle;
    for (double a : { 1e20, -1e20, 123456.789 })
    {
        const int d = rotationCacheEntryForAngle (a);
        EXPECT_TRUE (d >= 0 && d < 360) << a;
    }
}

TEST (BrushDab, RotatedDabUsesTheCacheEntry)
{
    auto brush = hardBrush (10);
    const uint32_t colour = packed (255, 1, 2, 3);

    // Only entry 355 holds a tip: a 3 x 3 block of 255.
    RotationCache cache (360);
    cache[355] = std::make_unique<SxImageAlphaByte> (3, 3);
    fillMask (*cache[355], 255);

    SxImageRgbaBytes image (12, 12);
    paintRotatedColorDab (image, { 6, 6 }, colour, *brush, -0.1f, 1.0f, &cache);
    EXPECT_EQ (testimages::pixelOf (image, 6, 6), (std::vector<uint8_t> { 255, 1, 2, 3 }));
    EXPECT_EQ (testimages::pixelOf (image, 5, 5)[0], 255);
    EXPECT_EQ (testimages::pixelOf (image, 4, 6)[0], 255);
    EXPECT_EQ (testimages::pixelOf (image, 3, 6)[0], 0); // the 3 x 3 tip, not the brush's disc

    SxImageRgbaBytes missing (12, 12);
    paintRotatedColorDab (missing, { 6, 6 }, colour, *brush, 0.0f, 1.0f, &cache); // entry 0 is empty
    RotationCache shortCache (10);
    paintRotatedColorDab (missing, { 6, 6 }, colour, *brush, -0.1f, 1.0f, &shortCache);
    EXPECT_EQ (*std::max_element (missing.getPixels(), missing.getPixels() + missing.getByteCount()), 0);

    // Without a cache the brush's own tip is used, with opacity t x opacity / 255.
    SxImageRgbaBytes own (12, 12);
    paintRotatedColorDab (own, { 6, 6 }, colour, *brush, 1.0f, 0.5f, nullptr);
    EXPECT_EQ (testimages::pixelOf (own, 4, 6)[0], 127);
    EXPECT_EQ (testimages::pixelOf (own, 1, 1)[0], 0);
}

TEST (BrushDab, WetDabExchangesPaint)
{
    auto brush = hardBrush (4);
    SxImageRgbaBytes canvas (8, 8), reservoir (4, 4);
    testimages::fill (canvas, 255, 200, 0, 0);

    // Pick-up only: the reservoir takes the canvas colour (e = 255 x 255 >> 8 = 254) and
    // the canvas keeps its own (deposit 0).
    paintWetBrushDab (canvas, reservoir, { 4, 4 }, *brush, 0.0f, 0.0f, 1.0f, nullptr);
    EXPECT_EQ (testimages::pixelOf (reservoir, 2, 2), (std::vector<uint8_t> { 254, 200, 0, 0 }));
    EXPECT_EQ (testimages::pixelOf (reservoir, 0, 0), (std::vector<uint8_t> { 0, 0, 0, 0 })); // t = 0 there
    EXPECT_EQ (testimages::pixelOf (canvas, 4, 4), (std::vector<uint8_t> { 255, 200, 0, 0 }));

    // Deposit onto a blue canvas: the red paint of the reservoir mixes in.
    testimages::fill (canvas, 255, 0, 0, 200);
    paintWetBrushDab (canvas, reservoir, { 4, 4 }, *brush, 1.0f, 0.0f, 0.0f, nullptr);
    const auto mixed = testimages::pixelOf (canvas, 4, 4);
    EXPECT_EQ (mixed[0], 255);
    EXPECT_GT (mixed[1], 150);
    EXPECT_LT (mixed[3], 50);
    EXPECT_EQ (testimages::pixelOf (canvas, 0, 0), (std::vector<uint8_t> { 255, 0, 0, 200 }));

    // A reservoir smaller than the tip: tip pixels outside it are left alone.
    SxImageRgbaBytes tiny (1, 1), wide (8, 8);
    testimages::fill (wide, 255, 0, 90, 0);
    auto big = hardBrush (6);
    paintWetBrushDab (wide, tiny, { 4, 4 }, *big, 1.0f, 0.0f, 1.0f, nullptr);
    EXPECT_EQ (testimages::pixelOf (wide, 4, 4), (std::vector<uint8_t> { 255, 0, 90, 0 }));
}
