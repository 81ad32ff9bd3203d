/*
 * Tests the texture-driven fibre and canvas looks and the colour, stamp, polygon, flood-fill and
 * grid helpers around them. A file-local loader answers every texture request with a flat 16 x 16
 * mask of one chosen value, and a scoped guard installs and removes it. With the guard, the looks
 * can be predicted by hand; without it, both looks must report failure and leave their target
 * untouched. Other tests rebuild the random tone curves, the relief look and the jittered grid
 * from the same seeded calls, and check the polygon and flood fills cell by cell against plain
 * inside rules.
 */
#include "BlendTestFixtures.h"
#include "filters/Blur.h"
#include "filters/ColorAdjust.h"
#include "filters/MedianFilter.h"
#include "filters/PixelColor.h"
#include "filters/TextureFills.h"
#include "filters/TextureSource.h"
#include "filters/ToneByLuminance.h"
#include "foundation/Random.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace blendfixtures;
using testimages::bytesOf;

namespace
{
    // Read by flatTexture; set only by ScopedTextures, so each scope fixes the value every texture
    // carries.
    int gTextureValue = 255;

    /** Every texture is a flat 16 x 16 mask of gTextureValue. */
    SxImageAlphaByte* flatTexture (const juce::String&)
    {
        auto* texture = new SxImageAlphaByte (16, 16);
        std::fill (texture->data, texture->data + 256, (uint8_t) gTextureValue);
        return texture;
    }

    // Guard whose constructor stores the value before installing the loader and whose destructor
    // installs nullptr, so code after the scope gets no texture.
    struct ScopedTextures
    {
        explicit ScopedTextures (int value) { gTextureValue = value; setTextureLoader (flatTexture); }
        ~ScopedTextures() { setTextureLoader (nullptr); }
    };

}

TEST (TextureFills, FibersLookTonesAndModulates)
{
    SxImageAlphaByte mask (5, 1);
    const uint8_t bytes[] = { 20, 100, 10, 0, 30 };
    std::copy (bytes, bytes + 5, mask.data);
    // Here no ScopedTextures is active, and the look is expected to return false and leave every
    // byte as it was.
    EXPECT_FALSE (applyFibersTexture (mask, 1.0f)) << "no texture is reported";
    EXPECT_EQ (bytesOf (mask), std::vector<uint8_t> (bytes, bytes + 5)) << "no texture: nothing changes";

    {
        ScopedTextures textures (255);
        EXPECT_TRUE (applyFibersTexture (mask, 1.0f));
        // 20 -> 193 -> min(255, 128 + int(65 / 128 x 255)); 100 -> 128 stays; 10 -> 96 -> 95.
        // 30 -> int((1 - 10 / 30) x 65 + 128) = 171 -> 128 + int(43 / 128 x 255) = 213.
        EXPECT_EQ (bytesOf (mask), (std::vector<uint8_t> { 255, 128, 95, 0, 213 }));
    }
    {
        ScopedTextures textures (64);
        std::copy (bytes, bytes + 5, mask.data);
        applyFibersTexture (mask, 2.0f);
        // 193 -> 128 + int(65 / 128 x 64) = 160 -> 255 after the gain; 96 -> 24 -> 48.
        EXPECT_EQ (bytesOf (mask), (std::vector<uint8_t> { 255, 255, 48, 0, 255 }));
    }
}

TEST (TextureFills, CanvasLookDisplacesThenMedians)
{
    auto source = makeNoiseImage (20, 16, 4);
    SxImageRgbaBytes out (20, 16);
    // Snapshot of the zero-filled destination, so a failed call can be shown to have written
    // nothing.
    const auto untouched = bytesOf (out);
    EXPECT_FALSE (applyCanvasTexture (*source, out, 3.0f)) << "a missing texture is reported";
    EXPECT_EQ (bytesOf (out), untouched) << "a missing texture leaves the destination alone";

    {
        ScopedTextures textures (0);   // value 0: no displacement
        // With a value-0 texture the output must equal a plain median of radius 2 of the source.
        EXPECT_TRUE (applyCanvasTexture (*source, out, 3.0f));
        SxImageRgbaBytes expected (20, 16);
        medianFilterRgba (*source, expected, 2);
        EXPECT_EQ (bytesOf (out), bytesOf (expected));
    }

    // A full texture value turns a whole circle: every pixel is pushed amount rows down.
    SxImageAlphaByte full (8, 8);
    std::fill (full.data, full.data + 64, (uint8_t) 255);
    // With a full texture and amount 2, each pixel takes the source pixel two rows up, and rows 0
    // and 1 keep their own pixels.
    displaceByTexture (*source, out, full, 1.0f, 2.0f);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ (pixelWord (out, x, y), pixelWord (*source, x, y < 2 ? y : y - 2)) << x << "," << y;
}

TEST (TextureFills, TextureLooksRefuseBadArguments)
{
    const ScopedTextures textures (200);
    const auto source = makeNoiseImage (6, 5, 7);
    struct Case { const char* name; int width, height; float strength; };
    // Each case must return false and leave the destination's bytes unchanged.
    const Case canvasCases[] = {
        { "NaN strength",        6, 5, std::nanf ("") },
        { "infinite strength",   6, 5, INFINITY },
        { "huge strength",       6, 5, 1.0e30f },
        { "negative strength",   6, 5, -1.0f },
        { "mismatched sizes",    5, 5, 2.0f },
        { "empty destination",   0, 0, 2.0f },
    };
    for (const auto& c : canvasCases)
    {
        SxImageRgbaBytes destination (c.width, c.height);
        const auto before = bytesOf (destination);
        EXPECT_FALSE (applyCanvasTexture (*source, destination, c.strength)) << c.name;
        EXPECT_EQ (bytesOf (destination), before) << c.name;
    }
    SxImageRgbaBytes empty;
    SxImageRgbaBytes destination (6, 5);
    EXPECT_FALSE (applyCanvasTexture (empty, destination, 2.0f)) << "empty source";

    // Non-finite gains are refused and the mask keeps its 33s.
    for (const float gain : { std::nanf (""), INFINITY, -INFINITY })
    {
        SxImageAlphaByte mask (3, 2);
        std::fill (mask.data, mask.data + 6, (uint8_t) 33);
        EXPECT_FALSE (applyFibersTexture (mask, gain)) << gain;
        EXPECT_EQ (bytesOf (mask), std::vector<uint8_t> (6, 33)) << gain;
    }
    SxImageAlphaByte noMask (0, 0);
    EXPECT_FALSE (applyFibersTexture (noMask, 1.0f));
    // A huge or zero gain is a valid, saturating one.
    SxImageAlphaByte mask (3, 2);
    std::fill (mask.data, mask.data + 6, (uint8_t) 20);
    // Gain 1e30 is accepted and drives 20 to 255, while gain 0 drives every byte to 0; the canvas
    // look, by contrast, refuses strength 1e30.
    EXPECT_TRUE (applyFibersTexture (mask, 1.0e30f));
    EXPECT_EQ (bytesOf (mask), std::vector<uint8_t> (6, 255));
    EXPECT_TRUE (applyFibersTexture (mask, 0.0f));
    EXPECT_EQ (bytesOf (mask), std::vector<uint8_t> (6, 0));
}

TEST (TextureFills, ToneCurvesStampsAndColourPasses)
{
    std::vector<uint8_t> r, g, b;
    // All three amounts 0 give identity curves.
    randomToneCurves (5, 0.0f, 0.0f, 0.0f, r, g, b);
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE (r[(size_t) i] == i && g[(size_t) i] == i && b[(size_t) i] == i);
    // The curves for seed 5 and amounts 1.0, 0.6 and 0.3 must match what jitterPixelColors does to
    // a grey pixel with the same arguments, channel by channel.
    randomToneCurves (5, 1.0f, 0.6f, 0.3f, r, g, b);
    for (int v = 0; v < 256; v += 15)
    {
        uint8_t pixel[4] = { 0, (uint8_t) v, (uint8_t) v, (uint8_t) v };
        jitterPixelColors (pixel, 5, 1.0f, 0.6f, 0.3f);
        EXPECT_EQ (r[(size_t) v], pixel[1]) << "the jitter's curve, value " << v;
        EXPECT_EQ (g[(size_t) v], pixel[2]);
        EXPECT_EQ (b[(size_t) v], pixel[3]);
    }
    // The jittered curves still fix 0 and 255.
    EXPECT_EQ (r[0], 0);
    EXPECT_EQ (r[255], 255);

    // A stamp through a full mask, partly outside the image.
    SxImageRgbaBytes image (4, 4);
    SxImageAlphaByte stamp (2, 2);
    std::fill (stamp.data, stamp.data + 4, (uint8_t) 255);
    // Only columns 2..3 of rows 0..1 are expected to take the colour; every other pixel stays
    // zero.
    stampColorThroughMask (image, stamp, packed (255, 9, 8, 7), 3, 3, { 2.0f, -1.0f });
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (pixelWord (image, x, y), x >= 2 && y <= 1 ? packed (255, 9, 8, 7) : 0u) << x << "," << y;

    // Colour passes: the neutral settings copy; brightness and contrast go through tables.
    auto source = makeNoiseImage (6, 5, 9);
    SxImageRgbaBytes adjusted (6, 5);
    // Brightness 0, contrast 0 and tint weight 0 must reproduce the source byte for byte.
    adjustColorsRgba (adjusted, *source, 0.0f, 0.0f, packed (0, 200, 0, 0), 1.0f, 0.0f);
    EXPECT_EQ (bytesOf (adjusted), bytesOf (*source));
    SxImageRgbaBytes grey (2, 1), greyOut (2, 1);
    storePixel (grey.getPixels(), packed (40, 64, 200, 192));
    storePixel (grey.getPixels() + 4, packed (40, 64, 200, 192));
    adjustColorsRgba (greyOut, grey, 0.0f, 0.5f, 0, 0.0f, 0.0f);
    EXPECT_EQ (pixelWord (greyOut, 0, 0), packed (40, 32, 231, 223));
    // The -0.5 adjustment halves 64, 200 and 192 to 32, 100 and 96, and the tint is then applied
    // as tintByLuminance would apply it to that pixel.
    adjustColorsRgba (greyOut, grey, -0.5f, 0.0f, packed (128, 255, 0, 0), 1.0f, 0.0f);
    uint8_t tinted[4] = { 40, 32, 100, 96 };
    tintByLuminance (tinted, packed (128, 255, 0, 0));
    EXPECT_EQ (pixelWord (greyOut, 1, 0), loadPixel (tinted));
    EXPECT_EQ (pixelWord (greyOut, 1, 0) & 255, 255u) << "a tint makes the pixel opaque";

    // Multiply through a mask: full where mask and colour alpha are high, none at mask 0.
    SxImageRgbaBytes multiplied (2, 1);
    storePixel (multiplied.getPixels(), packed (90, 200, 100, 50));
    storePixel (multiplied.getPixels() + 4, packed (90, 200, 100, 50));
    SxImageAlphaByte mask (2, 1);
    mask.data[0] = 255;
    // Mask byte 0 is 255 and byte 1 is 0, so only the first pixel may change.
    multiplyColorByMask (multiplied, mask, packed (255, 128, 255, 0));
    // The expected word is the multiplied colour (100, 99, 0) moved back toward the original by 1
    // - 254/255, and its alpha byte is then forced to 90.
    const uint32_t product = lerpWord (packed (90, 100, 99, 0), packed (90, 200, 100, 50), 1.0f - 254.0f / 255.0f);
    EXPECT_EQ (pixelWord (multiplied, 0, 0), (product & ~255u) | 90u);
    EXPECT_EQ (pixelWord (multiplied, 1, 0), packed (90, 200, 100, 50));

    // The relief look is its three steps.
    auto relief = makeNoiseImage (9, 7, 2);
    // expected starts as a copy of the relief source; brightness and contrast run in place on it,
    // the result is copied to sharp, blurred with radius 2 back into expected, and then soft-light
    // toned against sharp.
    SxImageRgbaBytes expected (*relief), sharp (9, 7);
    brightnessContrastRgba (expected, expected, 0.1f, 0.18f);
    sharp.copyFrom (expected);
    boxBlurRgba (sharp, expected, 2.0f);
    softLightToneRgba (expected, sharp, &sharp, 0.7f, packed (255, 200, 150, 100), 0.5f);
    blurredReliefBlend (*relief, packed (255, 200, 150, 100), 0.5f, 2.0f, 0.3f, 0.4f);
    EXPECT_EQ (bytesOf (*relief), bytesOf (expected));
}

TEST (TextureFills, PolygonFillAgainstAnInsideTest)
{
    SxImageAlphaByte mask (10, 10);
    // fillPolygonMask appends the first corner to close the list, so 4 points become 5.
    PointList square { { 2, 2 }, { 7, 2 }, { 7, 7 }, { 2, 7 } };
    fillPolygonMask (mask, square, 0.5f);
    EXPECT_EQ (square.size(), 5u) << "closed in place";
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ (mask.data[y * 10 + x], y >= 2 && y < 7 && x > 2 && x < 7 ? 127 : 0) << x << "," << y;

    // A right triangle: on row y the crossings are x = 0 and x = y.
    SxImageAlphaByte triangle (10, 10);
    // The list is already closed, so no point is added.
    PointList corners { { 0, 0 }, { 8, 8 }, { 0, 8 }, { 0, 0 } };
    fillPolygonMask (triangle, corners, 200.0f);
    EXPECT_EQ (corners.size(), 4u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ (triangle.data[y * 10 + x], y < 8 && x > 0 && x < y ? 200 : 0) << x << "," << y;

    // Outside the mask nothing is written and nothing overruns.
    SxImageAlphaByte small (4, 4);
    PointList big { { -20, -20 }, { 30, -20 }, { 30, 30 }, { -20, 30 } };
    // The polygon covers the whole 4 x 4 mask, so every byte is 255 and nothing outside is
    // touched.
    fillPolygonMask (small, big, 1.0f);
    EXPECT_EQ (bytesOf (small), std::vector<uint8_t> (16, 255));
}

TEST (TextureFills, FloodFillAndGridPoints)
{
    // A wall of red 200 splits a uniform image; red tolerance 0 keeps the fill on one side.
    SxImageRgbaBytes image (8, 5);
    // Uniform (50, 60, 70) with a red-200 wall in column 4; the fill from (1.5, 2) must stop at
    // the wall.
    fillWith (image, packed (255, 50, 60, 70));
    for (int y = 0; y < 5; ++y)
        storePixel (image.getRowPointer (y) + 4 * 4, packed (255, 200, 60, 70));
    SxImageAlphaByte mask (8, 5);
    floodFillRegion (image, mask, { 1.5f, 2.0f }, 0, 10, 10, 10);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (mask.data[y * 8 + x], x < 4 ? 255 : 0) << x << "," << y;

    // Wide tolerances: the soft fill value 255 (1 - distance) on the reachable side.
    std::fill (mask.data, mask.data + 40, (uint8_t) 0);
    // Pixel (0, 0) becomes red 60, 10 away from the seed colour in red.
    storePixel (image.getRowPointer (0) + 0, packed (255, 60, 60, 70));
    floodFillRegion (image, mask, { 1.0f, 2.0f }, 40, 40, 40, 40);
    EXPECT_EQ (mask.data[0], 191) << "255 - 10 / 40 x 255 = 191.25";
    EXPECT_EQ (mask.data[3], 255);
    EXPECT_EQ (mask.data[4], 0) << "the wall is 150 away in red";
    EXPECT_EQ (mask.data[7], 0);

    std::fill (mask.data, mask.data + 40, (uint8_t) 0);
    // x = 8 is just past the width and x = -1 is before it, so both calls must leave the cleared
    // mask at zero.
    floodFillRegion (image, mask, { 8.0f, 0.0f }, 40, 40, 40, 40);
    floodFillRegion (image, mask, { -1.0f, 0.0f }, 40, 40, 40, 40);
    EXPECT_EQ (bytesOf (mask), std::vector<uint8_t> (40, 0)) << "seeds outside do nothing";

    // Grid points repeat the shared generator's draws for the seed.
    const PointList points = jitteredGridPoints (10, 7, 4, 21);
    ASSERT_EQ (points.size(), (size_t) (3 * 4));
    setRandomSeed (21);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
        {
            const float r1 = seededRandomFloat(), r2 = seededRandomFloat();
            const FloatPoint p = points[(size_t) (i * 4 + j)];
            // For each point x is drawn before y; each is jittered by up to 2 either way around
            // index x 4 and truncated toward zero by the int cast.
            EXPECT_EQ (p.x, (float) (int) (r1 * 4.0f - 2.0f + (float) j * 4.0f));
            EXPECT_EQ (p.y, (float) (int) (r2 * 4.0f - 2.0f + (float) i * 4.0f));
        }
    // Spacing 0 gives no points.
    EXPECT_TRUE (jitteredGridPoints (10, 7, 0, 21).empty());
}
