#include "painting/SxBrush.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>

namespace
{
    uint8_t at (const SxImageAlphaByte& image, int x, int y) { return image.data[(size_t) y * (size_t) image.width + (size_t) x]; }

    std::unique_ptr<SxImageAlphaByte> uniformMask (int w, int h, uint8_t v)
    {
        auto m = std::make_unique<SxImageAlphaByte> (w, h);
        std::fill (m->data, m->data + m->getByteCount(), v);
        return m;
    }
}

TEST (BrushTip, HardTipsByteForByte)
{
    struct Case { float diameter; int size; std::function<uint8_t (int, int)> expected; };
    const Case cases[] = {
        // r < 5 from (5, 5) is 255: column 0 and row 0 touch the rim and stay 0.
        { 10.0f, 10, [] (int x, int y) { return (uint8_t) ((x - 5) * (x - 5) + (y - 5) * (y - 5) < 25 ? 255 : 0); } },
        { 1.0f,  1,  [] (int, int) { return (uint8_t) 0; } },                   // the pixel lies 0.707 out
        { 2.0f,  2,  [] (int x, int y) { return (uint8_t) (x == 1 && y == 1 ? 255 : 0); } },
        { 0.0f,  1,  [] (int, int) { return (uint8_t) 0; } },
        { -4.0f, 1,  [] (int, int) { return (uint8_t) 0; } },
        { 9.3f,  10, [] (int x, int y) { return (uint8_t) ((x - 5) * (x - 5) + (y - 5) * (y - 5) < 4.65f * 4.65f ? 255 : 0); } },
    };
    for (const auto& c : cases)
    {
        SxBrush brush (c.diameter, 0.0f, 1.0f);
        brush.buildTip();
        const SxImageAlphaByte& tip = *brush.getTip();
        ASSERT_EQ (tip.width, c.size) << c.diameter;
        ASSERT_EQ (tip.height, c.size) << c.diameter;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                EXPECT_EQ (at (tip, x, y), c.expected (x, y)) << "diameter " << c.diameter << " at " << x << "," << y;
    }
}

TEST (BrushTip, SoftProfilesFallFromTheCentre)
{
    // Softness 1: the whole disc is ring. The smoothstep and the pencil's fourth power both
    // give 255 at the centre pixel (5, 5), 0 at the rim, and never rise outward.
    SxBrush soft (10.0f, 1.0f, 1.0f);
    SxPencilBrush pencil (10.0f, 1.0f, 1.0f);
    for (SxBrush* brush : { &soft, static_cast<SxBrush*> (&pencil) })
    {
        brush->buildTip();
        const SxImageAlphaByte& tip = *brush->getTip();
        EXPECT_EQ (at (tip, 5, 5), 255);
        EXPECT_EQ (at (tip, 0, 5), 0);
        EXPECT_EQ (at (tip, 5, 0), 0);
        for (int x = 6; x < 10; ++x)
            EXPECT_LE (at (tip, x, 5), at (tip, x - 1, 5)) << x;
    }

    // The pencil's ring is (1 - r / R)^4 * 255 and the brush's the smoothstep of the same w.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const double r = std::sqrt ((x - 5.0) * (x - 5.0) + (y - 5.0) * (y - 5.0));
            const double w = r < 5.0 ? 1.0 - r / 5.0 : 0.0;
            EXPECT_NEAR (at (*pencil.getTip(), x, y), std::floor (std::pow (w, 4.0) * 255.0), 1.0) << x << "," << y;
            EXPECT_NEAR (at (*soft.getTip(), x, y), std::floor ((3.0 - 2.0 * w) * w * w * 255.0), 1.0) << x << "," << y;
        }
    EXPECT_GT (at (*soft.getTip(), 7, 5), at (*pencil.getTip(), 7, 5)); // the pencil is harder
}

TEST (BrushTip, StrengthIsLimitedNotWrapped)
{
    // 1.5 x 255 = 382 would keep its low byte 126: a brighter setting must not turn darker.
    SxBrush brush (10.0f, 0.0f, 1.5f);
    brush.buildTip();
    EXPECT_EQ (at (*brush.getTip(), 5, 5), 255);
    SxBrush negative (10.0f, 0.0f, -1.0f);
    negative.buildTip();
    EXPECT_EQ (at (*negative.getTip(), 5, 5), 0);
}

TEST (BrushTip, ScaledTipAndItsCache)
{
    SxBrush brush (10.0f, 0.0f, 1.0f);
    SxImageAlphaByte* same = brush.getScaledTip (1.0f); // builds the tip on demand
    ASSERT_NE (brush.getTip(), nullptr);
    EXPECT_EQ (same, brush.getTip());
    EXPECT_EQ (brush.tipValueAt (5.7f, 5.2f), 255);
    EXPECT_EQ (brush.tipValueAt (0.0f, 0.0f), 0);
    EXPECT_EQ (brush.tipValueAt (10.0f, 5.0f), 0); // outside the tip: checked, not read
    EXPECT_EQ (brush.tipValueAt (-1.0f, 5.0f), 0);

    const SxImageAlphaByte* tiny = brush.getScaledTip (0.01f);
    EXPECT_EQ (tiny->width, 1);
    EXPECT_EQ (tiny->height, 1);

    const SxImageAlphaByte* half = brush.getScaledTip (0.5f);
    EXPECT_EQ (half->width, 5);
    EXPECT_EQ (half->height, 5);
    EXPECT_EQ (brush.tipValueAt (2.0f, 2.0f), 255);
    EXPECT_EQ (brush.getScaledTip (0.52f), half); // the same size comes from the cache

    // New settings and a new tip: the resampled copy of the old tip must not come back.
    brush.strength = 0.4f;
    brush.buildTip();
    EXPECT_EQ (brush.tipValueAt (5.0f, 5.0f), 0); // nothing current after a rebuild
    const SxImageAlphaByte* rebuilt = brush.getScaledTip (0.5f);
    for (uint64_t i = 0; i < rebuilt->getByteCount(); ++i)
        EXPECT_LE (rebuilt->data[i], 102);
}

TEST (BrushTip, Textures)
{
    struct Case { int tw, th; float diameter; int w, h; };
    const Case cases[] = {
        { 100, 50, 20.0f, 20, 10 },
        { 10, 20, 20.0f, 20, 40 },  // a tall texture gives a tall tip
        { 1, 1, 6.0f, 6, 6 },
        { 50, 1, 5.0f, 5, 1 },      // never shorter than one row
    };
    for (const auto& c : cases)
    {
        SxBrush brush (c.diameter, 0.0f, 1.0f);
        ASSERT_TRUE (brush.setTexture (uniformMask (c.tw, c.th, 200)));
        brush.buildTip();
        const SxImageAlphaByte& tip = *brush.getTip();
        EXPECT_EQ (tip.width, c.w);
        EXPECT_EQ (tip.height, c.h);
        EXPECT_EQ (at (tip, c.w / 2, c.h / 2), 200); // texel x core value
    }

    // A textured pencil tip renders as the brush's.
    SxBrush soft (12.0f, 1.0f, 1.0f);
    SxPencilBrush pencil (12.0f, 1.0f, 1.0f);
    soft.setTexture (uniformMask (12, 12, 180));
    pencil.setTexture (uniformMask (12, 12, 180));
    soft.buildTip();
    pencil.buildTip();
    EXPECT_EQ (std::vector<uint8_t> (soft.getTip()->data, soft.getTip()->data + 144),
               std::vector<uint8_t> (pencil.getTip()->data, pencil.getTip()->data + 144));

    // A texture without pixels is refused and the brush keeps the one it had.
    EXPECT_FALSE (soft.setTexture (std::make_unique<SxImageAlphaByte> (0, 8)));
    EXPECT_FALSE (soft.setTexture (std::make_unique<SxImageAlphaByte> (8, 0)));
    ASSERT_NE (soft.getTexture(), nullptr);
    EXPECT_EQ (soft.getTexture()->width, 12);
    EXPECT_TRUE (soft.setTexture (nullptr));
    EXPECT_EQ (soft.getTexture(), nullptr);
}
