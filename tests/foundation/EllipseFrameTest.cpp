#include "foundation/EllipseFrame.h"
#include "foundation/PixelImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    /** At (50, 50), radii (20, 10), softness 0.5, cache refreshed. */
    EllipseFrame makeEllipse (double angle = 0)
    {
        EllipseFrame e;
        e.centre = { 50, 50 };
        e.radii = { 20, 10 };
        e.angle = angle;
        e.softness = 0.5;
        e.updateCache();
        return e;
    }

    uint8_t at (const SxImageAlphaByte& mask, int x, int y) { return mask.data[y * mask.width + x]; }
}

TEST (EllipseFrame, ContainmentTurnsClockwise)
{
    const auto flat = makeEllipse();
    EXPECT_TRUE (flat.containsPoint ({ 69, 50 }));
    EXPECT_FALSE (flat.containsPoint ({ 70, 50 }));
    EXPECT_TRUE (flat.containsPoint ({ 50, 59 }));
    EXPECT_FALSE (flat.containsPoint ({ 50, 60 }));
    EXPECT_DOUBLE_EQ (flat.normalizedDistance ({ 70, 50 }), 1.0);

    const auto upright = makeEllipse (M_PI / 2);
    EXPECT_TRUE (upright.containsPoint ({ 50, 69 }));
    EXPECT_FALSE (upright.containsPoint ({ 69, 50 }));

    // A small positive angle moves the end of the long axis down (clockwise on screen).
    const auto tilted = makeEllipse (0.3);
    FloatPoint end;
    tilted.pointAtAngle (0, end);
    EXPECT_NEAR (end.x, 50 + 20 * std::cos (0.3), 1e-4);
    EXPECT_NEAR (end.y, 50 + 20 * std::sin (0.3), 1e-4);
    EXPECT_NEAR (tilted.normalizedDistance (end), 1.0, 1e-5);

    FloatPoint p { 61.5f, 44.25f };
    tilted.imageToLocal (p);
    tilted.localToImage (p);
    EXPECT_NEAR (p.x, 61.5f, 1e-4);
    EXPECT_NEAR (p.y, 44.25f, 1e-4);
    EXPECT_FLOAT_EQ (flat.radiusAtAngle (M_PI / 2), 10.0f);
}

TEST (EllipseFrame, HandlesAndBounds)
{
    const auto flat = makeEllipse();
    struct { int side; float x, y; } sides[] = { { 0, 50, 40 }, { 1, 70, 50 }, { 2, 50, 60 }, { 3, 30, 50 }, { 4, 0, 0 }, { -1, 0, 0 } };
    for (const auto& s : sides)
    {
        FloatPoint p { 7, 7 };
        flat.getSideMidpoint (s.side, p);
        EXPECT_NEAR (p.x, s.x, 1e-4) << s.side;
        EXPECT_NEAR (p.y, s.y, 1e-4) << s.side;
    }

    FloatPoint corner;
    flat.getCornerPoint (2, corner);
    EXPECT_EQ (corner.x, 30.0f);
    EXPECT_EQ (corner.y, 60.0f);

    FloatRect bounds;
    flat.getBounds (bounds);
    EXPECT_EQ (bounds, (FloatRect { 30, 40, 69, 59 }));

    makeEllipse (M_PI / 2).getBounds (bounds);
    EXPECT_EQ (bounds, (FloatRect { 40, 30, 59, 69 }));

    auto e = makeEllipse();
    e.rescale ({ 200, 200 }, { 100, 100 }, 1);
    EXPECT_EQ (e.centre.x, 100.0f);
    EXPECT_EQ (e.radii.y, 20.0f);
}

TEST (EllipseFrame, SoftMaskWithDither)
{
    auto e = makeEllipse();
    for (bool invert : { false, true })
    {
        SxImageAlphaByte mask (100, 100);
        e.renderIntoMask (mask, invert, false);
        // The dither moves a value by up to 1.5 levels, truncated and kept in 0..255.
        const uint8_t low = at (mask, invert ? 80 : 50, 50), high = at (mask, invert ? 50 : 80, 50);
        EXPECT_LE (low, 1) << invert;
        EXPECT_GE (high, 253) << invert;

        // Between the inner radius and the outline the weight rises as a smoothstep:
        // r = 0.5 at (65, 50), so w = 0.5.
        EXPECT_NEAR (at (mask, 65, 50), 127.5, 2.0);
    }

    // Within bounds only the box is visited; the rest keeps its bytes.
    SxImageAlphaByte mask (100, 100);
    std::memset (mask.data, 77, 100 * 100);
    e.renderIntoMask (mask, true, true);
    EXPECT_EQ (at (mask, 29, 50), 77);
    EXPECT_EQ (at (mask, 70, 50), 77);
    EXPECT_EQ (at (mask, 50, 39), 77);
    EXPECT_GE (at (mask, 50, 50), 253);
    EXPECT_LE (at (mask, 30, 40), 1);

    // An ellipse larger than the mask: the visited box is clipped to it.
    auto big = makeEllipse();
    big.radii = { 200, 150 };
    SxImageAlphaByte small (10, 10);
    big.renderIntoMask (small, true, true);
    EXPECT_GE (at (small, 9, 9), 253);
}

TEST (EllipseFrame, TintAndOutlines)
{
    auto e = makeEllipse();
    SxImageRgbaBytes image (100, 100);
    e.renderIntoImage (image, 0x0000FFFFu, true);   // opaque red where inside
    const uint8_t* inside = image.getRowPointer (50) + 50 * 4;
    const uint8_t* outside = image.getRowPointer (50) + 90 * 4;
    EXPECT_EQ (inside[0], 255);
    EXPECT_EQ (inside[1], 255);
    EXPECT_EQ (outside[0], 0);

    // The outline passes through the ends of both axes; one that leaves the mask is clipped.
    SxImageAlphaByte mask (100, 100);
    e.drawOutlineIntoMask (mask, false);
    EXPECT_EQ (at (mask, 70, 50), 255);
    EXPECT_EQ (at (mask, 50, 40), 255);
    EXPECT_EQ (at (mask, 50, 50), 0);
    e.drawOutlineIntoMask (mask, true);
    EXPECT_EQ (at (mask, 70, 50), 0);

    auto sticking = makeEllipse();
    sticking.centre = { 5, 5 };
    SxImageAlphaByte corner (30, 20);
    sticking.drawOutlineIntoMask (corner, false);
    EXPECT_EQ (at (corner, 25, 5), 255);

    SxImageRgbaBytes outline (100, 100);
    e.drawOutlineIntoImage (outline, false);
    EXPECT_EQ (loadPixel (outline.getRowPointer (50) + 30 * 4), 0xFFFFFFFFu);
}

TEST (EllipseFrame, HandleMarks)
{
    auto e = makeEllipse();
    SxImageRgbaBytes image (100, 100);
    e.drawHandles (image, false, 3, 8, true);
    auto px = [&] (int x, int y) { return loadPixel (image.getRowPointer (y) + x * 4); };
    EXPECT_EQ (px (50, 50), 0xFFFFFFFFu);
    EXPECT_EQ (px (54, 50), 0x000000FFu);      // the black ring around the centre disc
    EXPECT_EQ (px (57, 50), 0xFFFFFFFFu);      // the cross
    EXPECT_EQ (px (50, 40), 0xFFFFFFFFu);      // side midpoints
    EXPECT_EQ (px (70, 50), 0xFFFFFFFFu);
    EXPECT_EQ (px (28, 50), 0xFFFFFFFFu);
    EXPECT_EQ (px (20, 20), 0u);

    e.drawHandles (image, true, 3, 8, true);
    EXPECT_EQ (px (50, 50), 0u);
    EXPECT_EQ (px (54, 50), 0u);
    EXPECT_EQ (px (70, 50), 0u);
}
