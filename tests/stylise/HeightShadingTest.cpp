#include "MaskFixtures.h"

#include "foundation/Utilities.h"
#include "stylise/relief/ReliefRecords.h"
#include "stylise/shading/HeightShading.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <memory>

using namespace masktest;
using testimages::bytesOf;
using testimages::pixelOf;

namespace
{
    std::unique_ptr<SxImageAlphaByte> makeHills (int w, int h)
    {
        auto map = std::make_unique<SxImageAlphaByte> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                at (*map, x, y) = (uint8_t) ((x * 37 + y * y * 11 + (x * y) % 23) % 256);
        return map;
    }
}

//==============================================================================
TEST (ShadePixelByLight, HandWorkedValues)
{
    // A light along +x on the image plane (lz = 0); its colour is red 255, green 0, blue 128.
    const SxLight light (0.0f, 0.0f, packed (255, 255, 0, 128));
    struct Case { FloatVec3 normal; float weight, ambient, highlight; int r, g, b; };
    const Case cases[] = {
        // s = 1/sqrt 2 facing the light: + 255 x 0.7071 x 0.2 = 36.06 (blue 18.03)
        { { 1.0f, 0.0f, 1.0f }, 0.2f, 0.0f, 0.0f, 136, 100, 118 },
        // with highlight 0.1: + 255 x (0.5 x 16 x 0.1) x 0.2 = 40.8 more (blue 20.4)
        { { 1.0f, 0.0f, 1.0f }, 0.2f, 0.0f, 0.1f, 176, 100, 138 },
        // turned away: - 36.06
        { { -1.0f, 0.0f, 1.0f }, 0.2f, 0.0f, 0.1f, 63, 100, 81 },
        // flat: s = lz, only the ambient lift of 0.1 x 255
        { { 0.0f, 0.0f, 1.0f }, 1.0f, 0.1f, 0.5f, 125, 125, 125 },
        // weight 0 (a full mask): only the ambient lift
        { { 1.0f, 0.0f, 1.0f }, 0.0f, 0.1f, 0.5f, 125, 125, 125 },
        // clamped at both ends
        { { 1.0f, 0.0f, 0.0f }, 1.0f, 0.0f, 0.0f, 255, 100, 228 },
        { { -1.0f, 0.0f, 0.0f }, 1.0f, 0.0f, 0.0f, 0, 100, 0 },
    };
    for (const auto& c : cases)
    {
        uint8_t pixel[4] = { 77, 100, 100, 100 };
        shadePixelByLight (pixel, c.normal, c.weight, light, c.ambient, c.highlight);
        EXPECT_EQ (pixel[0], 77);
        EXPECT_EQ ((int) pixel[1], c.r) << c.normal.x << " " << c.highlight;
        EXPECT_EQ ((int) pixel[2], c.g) << c.normal.x << " " << c.highlight;
        EXPECT_EQ ((int) pixel[3], c.b) << c.normal.x << " " << c.highlight;
    }
}

TEST (ShadeMapImage, FlatMapGivesOnlyTheAmbientLift)
{
    auto image = std::unique_ptr<SxImageRgbaBytes> (testimages::makeGradient (12, 9));
    SxImageAlphaByte flat (12, 9);
    fillMask (flat, 90);
    const auto before = bytesOf (*image);
    shadeMapImage (*image, flat, nullptr, 1.0f, -45.0f, 55.0f, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ (bytesOf (*image), before);

    shadeMapImage (*image, flat, nullptr, 1.0f, -45.0f, 55.0f, 1.0f, 0.02f, 0.5f);   // + 5.1
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ ((int) bytesOf (*image)[i], i % 4 == 0 ? before[i] : std::min (before[i] + 5, 255)) << i;
}

TEST (ShadeMapImage, ThreadedHalvesEqualOneThread)
{
    auto hills = makeHills (21, 17);
    SxImageAlphaByte mask (21, 17);
    for (int i = 0; i < 21 * 17; ++i)
        mask.data[i] = (uint8_t) (i * 7);
    std::unique_ptr<SxImageRgbaBytes> one (testimages::makeGradient (21, 17)), four (testimages::makeGradient (21, 17));
    {
        ScopedCpuCountOverride cpus (1);
        shadeMapImage (*one, *hills, &mask, 1.0f, 30.0f, 40.0f, 2.0f, 0.0f, 0.3f);
    }
    {
        ScopedCpuCountOverride cpus (4);
        shadeMapImage (*four, *hills, &mask, 1.0f, 30.0f, 40.0f, 2.0f, 0.0f, 0.3f);
    }
    EXPECT_EQ (bytesOf (*one), bytesOf (*four));
    std::unique_ptr<SxImageRgbaBytes> plain (testimages::makeGradient (21, 17));
    EXPECT_NE (bytesOf (*one), bytesOf (*plain));
}

TEST (ShadeMapImage, SlopeWindowSitsOneColumnRight)
{
    // Heights step up at column 6: the pixel at column 4 sees the step in its window
    // (columns 4..6), the pixel at column 6 does not (6..8), and the last columns are flat.
    SxImageAlphaByte step (10, 5);
    fillBlock (step, 6, 0, 9, 4, 200);
    SxImageRgbaBytes image (10, 5);
    testimages::fill (image, 255, 100, 100, 100);
    shadeMapImage (image, step, nullptr, 1.0f, 90.0f, 45.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_NE (pixelOf (image, 4, 2)[1], 100);
    EXPECT_NE (pixelOf (image, 5, 2)[1], 100);
    EXPECT_EQ (pixelOf (image, 6, 2)[1], 100);
    EXPECT_EQ (pixelOf (image, 3, 2)[1], 100);
    EXPECT_EQ (pixelOf (image, 9, 2)[1], 100);
}

TEST (ShadeMapImage, MaskOfAnotherSizeIsRefused)
{
    auto hills = makeHills (8, 8);
    SxImageAlphaByte mask (4, 8);
    SxImageRgbaBytes image (8, 8);
    testimages::fill (image, 255, 100, 100, 100);
    const auto before = bytesOf (image);
    shadeMapImage (image, *hills, &mask, 1.0f, 30.0f, 40.0f, 2.0f, 0.1f, 0.3f);
    EXPECT_EQ (bytesOf (image), before);
}

//==============================================================================
TEST (EmbossImage, FlatMapAndUntouchedBorders)
{
    SxImageAlphaByte flat (8, 7);
    fillMask (flat, 40);
    SxImageRgbaBytes image (8, 7);
    testimages::fill (image, 255, 200, 100, 0);
    embossImage (image, flat, 1.0f, 30.0f, 45.0f, 10.0f, 100.0f);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool untouched = y == 0 || y >= 5 || x == 7;
            EXPECT_EQ (pixelOf (image, x, y), untouched ? (std::vector<uint8_t> { 255, 200, 100, 0 })
                                                        : (std::vector<uint8_t> { 255, 199, 99, 0 })) << x << "," << y;
        }
}

TEST (EmbossImage, HandWorkedStep)
{
    // Heights 0 left of column 5, 100 from it. At elevation 45 and bevel width 10:
    // Lz = 180, Nz = 153; columns 3 and 4 see Nx = -300, Ny = 0.
    SxImageAlphaByte step (10, 6);
    fillBlock (step, 5, 0, 9, 5, 100);
    struct Case { float azimuth; int x, expected; };
    // Azimuth 0: N.L = -300 x 180 + 153 x 180 < 0, shade cut(sin 45 x 100) = 70: 100 x 70 / 180.31.
    // Azimuth 180: N.L = 81540, |N| = 336.76, shade 242: 100 x 242 / 180.31.
    // Column 2's window (2..4) is flat: shade Lz = 180, 100 x 180 / 180.31.
    for (const Case c : { Case { 0.0f, 3, 38 }, Case { 0.0f, 4, 38 }, Case { 180.0f, 3, 134 }, Case { 0.0f, 2, 99 } })
    {
        SxImageRgbaBytes image (10, 6);
        testimages::fill (image, 255, 100, 100, 100);
        embossImage (image, step, 1.0f, c.azimuth, 45.0f, 10.0f, 100.0f);
        EXPECT_EQ ((int) pixelOf (image, c.x, 2)[1], c.expected) << c.azimuth << " " << c.x;
    }
}

TEST (EmbossImage, LightOnOrBelowThePlaneChangesNothing)
{
    auto hills = makeHills (9, 9);
    for (float elevation : { 0.0f, -30.0f })
    {
        std::unique_ptr<SxImageRgbaBytes> image (testimages::makeGradient (9, 9));
        const auto before = bytesOf (*image);
        embossImage (*image, *hills, 1.0f, 30.0f, elevation, 10.0f, 100.0f);
        EXPECT_EQ (bytesOf (*image), before) << elevation;
    }
}

//==============================================================================
TEST (MaskShadows, DropShadowLandsAtTheOffset)
{
    // Blur radius 1: a box radius of 0.5 copies, so the shadow is the block itself.
    SxImageAlphaByte mask (60, 60);
    fillBlock (mask, 20, 20, 29, 29, 255);
    fillBlock (mask, 2, 2, 5, 5, 255);   // too close to the top left: read from outside the region
    SxImageRgbaBytes image (60, 60);
    dropShadowFromMask (image, mask, packed (255, 0, 0, 0), 1.0f, 10.0f, 10.0f);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            EXPECT_EQ ((int) pixelOf (image, x, y)[0], (x >= 30 && x <= 39 && y >= 30 && y <= 39) ? 255 : 0) << x << "," << y;

    const FloatRect inverted { 10.0f, 10.0f, 5.0f, 20.0f };
    SxImageRgbaBytes untouched (60, 60);
    dropShadowFromMask (untouched, mask, packed (255, 0, 0, 0), 1.0f, 10.0f, 10.0f, &inverted);
    EXPECT_EQ (bytesOf (untouched), std::vector<uint8_t> (60 * 60 * 4, 0));
}

TEST (MaskShadows, FractionalRegionAndLargeMaskStayInside)
{
    // Fractional region edges and a mask larger than the image: nothing is read or written
    // outside (the sanitizers watch); the blur spreads the shadow's alpha.
    SxImageAlphaByte mask (90, 70);
    fillBlock (mask, 30, 30, 50, 50, 255);
    SxImageRgbaBytes image (60, 60);
    const FloatRect region { 10.75f, 9.5f, 55.25f, 58.25f };
    dropShadowFromMask (image, mask, packed (200, 0, 0, 0), 6.0f, 3.0f, -2.0f, &region);
    EXPECT_GT (pixelOf (image, 43, 38)[0], 150);
    EXPECT_GT (pixelOf (image, 32, 38)[0], 0);
    EXPECT_LT (pixelOf (image, 32, 38)[0], pixelOf (image, 43, 38)[0]);
}

TEST (MaskShadows, StampShiftsTheBlurredMask)
{
    SxImageAlphaByte mask (20, 20);
    fillBlock (mask, 4, 4, 7, 7, 255);
    SxImageRgbaBytes image (20, 20);
    stampBlurredMask (image, mask, packed (128, 10, 20, 30), 1.0f, 5.0f, 3.0f, { 1.0f, 0.0f });
    // Pixel (j, i) takes the mask at (j + 1 - 5, i - 3): the block lands at (8..11, 7..10).
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ ((int) pixelOf (image, x, y)[0], (x >= 8 && x <= 11 && y >= 7 && y <= 10) ? 128 : 0) << x << "," << y;
}
