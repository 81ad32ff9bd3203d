/*
 * Exercises shadows cast from an image's alpha. Each test builds the ShadowScene square, runs
 * castLightShadowsFromAlpha or castLightShadows with an SxShading and a depth map, and checks
 * alpha at chosen pixels. The cases cover the supersampling choice, the default light's direction,
 * an overhead light, refusals and no-op calls, a work rectangle, two lights, depth, and
 * out-of-range arguments that must not disturb the object.
 */
#include "MaskFixtures.h"

#include "stylise/relief/ReliefRecords.h"
#include "stylise/shading/CastShadows.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

using namespace masktest;
using testimages::bytesOf;
using testimages::pixelOf;

namespace
{
    /** A transparent 80 x 80 image with an opaque blue 20 x 20 square at (20, 20)..(39, 39). */
    struct ShadowScene
    {
        ShadowScene() : image (80, 80), depth (80, 80)
        {
            // The packed value reads back as the bytes 255, 0, 0, 250, as the last test checks.
            for (int y = 20; y < 40; ++y)
                for (int x = 20; x < 40; ++x)
                    storePixel (image.getRowPointer (y) + x * 4, packed (255, 0, 0, 250));
        }

        // Reads the first byte of pixel (x, y), which is its alpha.
        int alphaAt (int x, int y) const { return image.getRowPointer (y)[x * 4]; }

        SxImageRgbaBytes image;
        FloatMap depth;
    };
}

TEST (CastShadows, SupersamplingFollowsTheSmallestBlur)
{
    struct Case { float radius, scale; int expected; };
    // The first argument is built from a light's radius as (radius * 0.85 + 3) * scale. Radius 2
    // gives 4.7 and 3 samples at scale 1, but 10.34 and 1 sample at scale 2.2. Radius 0 at 2.2
    // gives 6.6 and 2.
    for (const Case c : { Case { 10.0f, 1.0f, 1 }, Case { 2.0f, 1.0f, 3 }, Case { 2.0f, 2.2f, 1 }, Case { 0.0f, 2.2f, 2 } })
        EXPECT_EQ (shadowSupersampling ((c.radius * 0.85f + 3.0f) * c.scale, c.scale), c.expected) << c.radius << " " << c.scale;
    EXPECT_EQ (shadowSupersampling (1000.0f, 1.0f), 1);   // no lights
}

TEST (CastShadows, DefaultLightCastsDownAndRight)
{
    ShadowScene scene;
    const auto square = pixelOf (scene.image, 30, 30);
    SxShading shading;   // one default light: azimuth -0.375, elevation 0.5, height 10, radius 10
    castLightShadowsFromAlpha (shading, scene.image, scene.depth, nullptr, 1.0f, 1.0f);

    EXPECT_EQ (pixelOf (scene.image, 30, 30), square);        // the object itself stays
    // Right of and below the object, about 7 pixels deep, then fading with the blur.
    for (const auto& p : { std::pair<int, int> { 41, 30 }, { 40, 46 }, { 46, 40 } })
    {
        EXPECT_GT (scene.alphaAt (p.first, p.second), 50) << p.first << "," << p.second;
        EXPECT_LE (scene.alphaAt (p.first, p.second), 153) << p.first << "," << p.second;   // cut(0.6 x 255)
        // Alpha must fall off further along the diagonal.
        EXPECT_GT (scene.alphaAt (p.first, p.second), scene.alphaAt (p.first + 12, p.second + 12));
    }
    EXPECT_EQ (pixelOf (scene.image, 41, 30)[3], 0);          // in the shadow colour, black
    // Up and left of the object, beyond the blur, nothing.
    for (const auto& p : { std::pair<int, int> { 8, 8 }, { 12, 30 }, { 30, 12 } })
        EXPECT_EQ (scene.alphaAt (p.first, p.second), 0) << p.first << "," << p.second;
}

TEST (CastShadows, OverheadLightLeavesOnlyTheBlurredRim)
{
    // Elevation 1 gives no offset; above 1 the offset term is held at 0 rather than reversed.
    for (const float elevation : { 1.0f, 1.6f })
    {
        ShadowScene scene;
        SxShading shading;
        // Only the first, default light is changed.
        shading.lights[0]->lightDirection.elevation = elevation;
        castLightShadowsFromAlpha (shading, scene.image, scene.depth, nullptr, 1.0f, 1.0f);
        // With no offset the rim is symmetric: column 18 is two pixels left of the square, and 41
        // is two pixels right of it.
        EXPECT_EQ (scene.alphaAt (18, 30), scene.alphaAt (41, 30)) << elevation;
        EXPECT_GT (scene.alphaAt (18, 30), 0) << elevation;
        EXPECT_EQ (scene.alphaAt (2, 2), 0) << elevation;
    }
}

TEST (CastShadows, NothingToDoOrRefused)
{
    ShadowScene scene;
    const auto before = bytesOf (scene.image);
    SxShading noLights;
    // With an empty light list every byte must stay.
    noLights.lights.clear();
    castLightShadowsFromAlpha (noLights, scene.image, scene.depth, nullptr, 1.0f, 1.0f);
    EXPECT_EQ (bytesOf (scene.image), before);

    SxShading shading;
    // A 10 x 10 depth map and an 80 x 10 mask do not match the 80 x 80 image, and both calls leave
    // it as it was.
    FloatMap smallDepth (10, 10);
    SxImageAlphaByte smallMask (80, 10);
    castLightShadowsFromAlpha (shading, scene.image, smallDepth, nullptr, 1.0f, 1.0f);
    castLightShadows (shading, scene.image, &smallMask, scene.depth, nullptr, 1.0f, 1.0f);
    EXPECT_EQ (bytesOf (scene.image), before);

    // In a fully opaque image the object covers any shadow, so every pixel keeps its colour.
    SxImageRgbaBytes opaque (40, 30);
    testimages::fill (opaque, 255, 10, 20, 30);
    FloatMap depth (40, 30);
    castLightShadowsFromAlpha (shading, opaque, depth, nullptr, 1.0f, 1.0f);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (pixelOf (opaque, x, y), (std::vector<uint8_t> { 255, 10, 20, 30 }));
}

TEST (CastShadows, WorkRectangleLimitsTheChange)
{
    ShadowScene scene;
    const auto before = bytesOf (scene.image);
    SxShading shading;
    // The rectangle reaches row 45. Shadow must appear inside it at (44, 44), while every row from
    // 46 down stays byte-identical.
    const FloatRect work { 0.0f, 0.0f, 79.0f, 45.0f };
    castLightShadowsFromAlpha (shading, scene.image, scene.depth, &work, 1.0f, 1.0f);
    EXPECT_GT (scene.alphaAt (44, 44), 0);
    for (int y = 46; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ (pixelOf (scene.image, x, y), (std::vector<uint8_t> (before.begin() + (y * 80 + x) * 4,
                                                                         before.begin() + (y * 80 + x) * 4 + 4)));
}

TEST (CastShadows, TwoLightsGatherBeforeTheImageIsLaidOver)
{
    ShadowScene one, two;
    SxShading single;
    SxShading pair;
    pair.lights.add (new SxLight (0.375f, 0.5f, 0xFFFFFF7Fu));   // from the lower left: shadow up and right
    castLightShadowsFromAlpha (single, one.image, one.depth, nullptr, 1.0f, 1.0f);
    castLightShadowsFromAlpha (pair, two.image, two.depth, nullptr, 1.0f, 1.0f);

    EXPECT_EQ (pixelOf (two.image, 30, 30), pixelOf (one.image, 30, 30));   // the object is laid on top once
    // (46, 14) lies above and right of the square, where only the second light casts.
    EXPECT_EQ (one.alphaAt (46, 14), 0);
    EXPECT_GT (two.alphaAt (46, 14), 30);                                     // the second light's shadow
    // Where both shadows may fall, the gathered result is at least as dark as one light's.
    EXPECT_GE (two.alphaAt (46, 46), one.alphaAt (46, 46));
}

TEST (CastShadows, DepthPushesTheShadowFurther)
{
    ShadowScene flat, raised;
    // The whole depth map is raised to 1.
    for (int i = 0; i < 80 * 80; ++i)
        raised.depth.samples[i] = 1.0f;
    SxShading shading;
    castLightShadowsFromAlpha (shading, flat.image, flat.depth, nullptr, 1.0f, 1.0f);
    castLightShadowsFromAlpha (shading, raised.image, raised.depth, nullptr, 1.0f, 1.0f);
    // Raised depth moves the shadow further out: more at (50, 46) and less just beside the square
    // at (41, 30).
    EXPECT_GT (raised.alphaAt (50, 46), flat.alphaAt (50, 46) + 10);
    EXPECT_LT (raised.alphaAt (41, 30), flat.alphaAt (41, 30));
}

TEST (CastShadows, OutOfRangeArgumentsStayInsideTheImage)
{
    const float nan = std::nanf (""), huge = 1.0e30f, inf = INFINITY;
    struct Case { const char* name; float scale, depthFactor, height, radius, elevation, depth; };
    const Case cases[] = {
        { "huge height", 1.0f, 1.0f, huge, 10.0f, 0.5f, 0.0f },
        { "huge negative height", 1.0f, 1.0f, -huge, 10.0f, 0.5f, 0.0f },
        { "NaN height", 1.0f, 1.0f, nan, 10.0f, 0.5f, 0.0f },
        { "huge scale", huge, 1.0f, 10.0f, 10.0f, 0.5f, 0.0f },
        { "NaN scale", nan, 1.0f, 10.0f, 10.0f, 0.5f, 0.0f },
        { "zero scale", 0.0f, 1.0f, 10.0f, 10.0f, 0.5f, 0.0f },
        { "huge depth push", 1.0f, huge, 10.0f, 10.0f, 0.5f, 1.0f },
        { "infinite depths", 1.0f, 1.0f, 10.0f, 10.0f, 0.5f, inf },
        { "NaN depths", 1.0f, 1.0f, 10.0f, 10.0f, 0.5f, nan },
        { "huge radius", 1.0f, 1.0f, 10.0f, huge, 0.5f, 0.0f },
        { "NaN radius", 1.0f, 1.0f, 10.0f, nan, 0.5f, 0.0f },
        { "NaN elevation", 1.0f, 1.0f, 10.0f, 10.0f, nan, 0.0f },
    };
    // Each case runs with the default light alone and again with a second light added. Every
    // light's height, radius and elevation are overwritten with the case's values.
    for (const auto& c : cases)
        for (const int lights : { 1, 2 })
        {
            ShadowScene scene;
            std::fill (scene.depth.samples, scene.depth.samples + 80 * 80, c.depth);
            SxShading shading;
            if (lights == 2)
                shading.lights.add (new SxLight (0.1f, 0.4f, packed (255, 255, 255, 255)));
            for (auto* light : shading.lights)
            {
                light->shadowHeight = c.height;
                light->shadowRadius = c.radius;
                light->lightDirection.elevation = c.elevation;
            }
            castLightShadowsFromAlpha (shading, scene.image, scene.depth, nullptr, c.scale, c.depthFactor);
            // Whatever the numbers, the square's centre must keep its original bytes, so nothing
            // is drawn over the object.
            EXPECT_EQ (pixelOf (scene.image, 30, 30), (std::vector<uint8_t> { 255, 0, 0, 250 })) << c.name;
        }
}
