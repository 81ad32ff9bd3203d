#include "ReliefFixtures.h"

#include "stylise/relief/MaskToFloatMap.h"
#include "stylise/relief/PerspectiveWarp.h"
#include "stylise/relief/ReliefLighting.h"
#include "stylise/relief/ReliefVariants.h"

#include "foundation/Utilities.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace relieftest;
using testimages::bytesOf;

namespace
{
    const FloatRect kAll { 0.0f, 0.0f, 1.0e6f, 1.0e6f };

    void fillMap (FloatMap& map, float value)
    {
        std::fill (map.samples, map.samples + map.width * map.height, value);
    }

    /** Red runs 8 a column, the other channels stay put, so a bilinear sample between two
        columns is easy to work out. */
    std::unique_ptr<SxImageRgbaBytes> makeRamp (int w, int h)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint8_t p[4] = { 255, (uint8_t) (x * 8), 40, 90 };
                image->setPixelBytes (p, x, y);
            }
        return image;
    }
}

//==============================================================================
TEST (PerspectiveWarp, NoDisplacementLeavesTheImage)
{
    const auto before = makeImage (9, 7);
    FloatMap zeros (9, 7);
    const auto bumps = makeBumps (9, 7, 2.0f);

    struct Case { const char* name; const FloatMap* map; float perspective; };
    for (const Case c : { Case { "perspective 0", bumps.get(), 0.0f }, Case { "zero heights", &zeros, 5.0f } })
    {
        SxMaterial material;
        material.setup (const_cast<FloatMap*> (c.map), false);
        material.perspective = c.perspective;
        for (const int cpus : { 1, 2, 4 })
        {
            const ScopedCpuCountOverride force (cpus);
            auto image = makeImage (9, 7);
            perspectiveWarp (*image, *c.map, material, { 4.5f, 3.5f });
            EXPECT_EQ (bytesOf (*image), bytesOf (*before)) << c.name << ", " << cpus << " cpus";
        }
        auto image = makeImage (9, 7);
        perspectiveWarpImage (*image, *c.map, material);
        EXPECT_EQ (bytesOf (*image), bytesOf (*before)) << c.name;
    }
}

TEST (PerspectiveWarp, HeightMapOfAnotherSizeIsRefused)
{
    // A smaller map once let every pixel beyond it sample the map's last column: a 20 x 10
    // image under a 10 x 10 map of zeros at perspective 0 changed 100 bytes.
    struct Case { const char* name; int mapW, mapH; float perspective; };
    for (const Case c : { Case { "narrower", 10, 10, 0.0f }, Case { "wider", 21, 10, 0.0f },
                          Case { "shorter", 20, 9, 3.0f }, Case { "no samples", 0, 0, 3.0f } })
    {
        FloatMap map (c.mapW, c.mapH);
        SxMaterial material;
        material.perspective = c.perspective;
        const auto before = makeRamp (20, 10);
        auto banded = makeRamp (20, 10), whole = makeRamp (20, 10), band = makeRamp (20, 10);
        perspectiveWarp (*banded, map, material, { 10.0f, 5.0f });
        perspectiveWarpImage (*whole, map, material);
        perspectiveWarpBand (*before, *band, map, material, { 10.0f, 5.0f }, kAll);
        for (const auto* image : { banded.get(), whole.get(), band.get() })
            EXPECT_EQ (bytesOf (*image), bytesOf (*before)) << c.name;
    }
}

TEST (PerspectiveWarp, RaisedPartsSwell)
{
    // One raised pixel right of the centre samples from nearer the centre:
    // x' = 24 - (24 - 16) / 16 x 1 x 2.75 x f with f = 32 x 32 / 1024 = 1, so 22.625,
    // between red 176 and 184: int(184 x 0.625 + 176 x 0.375) = 181.
    auto image = makeRamp (32, 8);
    const auto before = bytesOf (*image);
    FloatMap map (32, 8);
    map.samples[4 * 32 + 24] = 1.0f;
    SxMaterial material;
    material.setup (&map, false);
    material.perspective = 32.0f;
    perspectiveWarp (*image, map, material, { 16.0f, 4.0f });
    EXPECT_EQ (testimages::pixelOf (*image, 24, 4), (std::vector<uint8_t> { 255, 181, 40, 90 }));
    image->setPixelBytes (before.data() + (4 * 32 + 24) * 4, 24, 4);
    EXPECT_EQ (bytesOf (*image), before); // nothing else moved

    // With heights everywhere the bands still give the bytes of one band.
    const auto bumps = makeBumps (20, 9, 1.5f);
    material.setup (bumps.get(), false);
    material.perspective = 20.0f;
    std::vector<uint8_t> results[3];
    int i = 0;
    for (const int cpus : { 1, 2, 4 })
    {
        const ScopedCpuCountOverride force (cpus);
        auto warped = makeImage (20, 9);
        perspectiveWarp (*warped, *bumps, material, { 8.0f, 3.0f });
        results[i++] = bytesOf (*warped);
    }
    EXPECT_NE (results[0], bytesOf (*makeImage (20, 9)));
    EXPECT_EQ (results[1], results[0]);
    EXPECT_EQ (results[2], results[0]);
}

//==============================================================================
TEST (ReliefVariants, TexturedBandMatchesTheTwoPassEngine)
{
    // Taking the texture off each of the five heights is what the depth map does once.
    BusyScene scene (10, 8);
    const auto source = makeImage (10, 8);
    auto engine = makeImage (10, 8), textured = makeImage (10, 8);
    scene.shading.prepareLights (*source, scene.material, true);
    scene.shading.illuminateRelief (*source, *engine, nullptr, *scene.heights, scene.material, 0.8f);
    SxShading::illuminateBandTextured (scene.shading, *source, *textured, nullptr, *scene.heights, scene.material,
                                       0.8f, { 0, 0, 9, 7 });
    EXPECT_EQ (bytesOf (*textured), bytesOf (*engine));

    // A transparent pixel is lit too (its alpha is kept).
    SxImageRgbaBytes clear (10, 8);
    SxShading::illuminateBandTextured (scene.shading, *source, clear, nullptr, *scene.heights, scene.material,
                                       1.0f, { 0, 0, 9, 7 });
    const auto pixel = testimages::pixelOf (clear, 3, 3);
    EXPECT_EQ (pixel[0], 0);
    EXPECT_GT (pixel[1] + pixel[2] + pixel[3], 0);
}

TEST (ReliefVariants, LightTermsOnAFlatMap)
{
    SxShading shading;
    SxMaterial material;
    FloatMap heights (5, 4), diffuse (5, 4), highlight (5, 4);
    fillMap (heights, 2.0f);
    material.setup (&heights, false);
    SxImageRgbaBytes image (5, 4);
    testimages::fill (image, 255, 100, 150, 200);
    shading.prepareLights (image, material, true);

    precomputeLightTerms (shading, diffuse, highlight, heights, material, 0, kAll);
    const float z = shading.lights[0]->direction.z;
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_FLOAT_EQ (diffuse.samples[i], z);
        EXPECT_NEAR (highlight.samples[i], std::pow (0.70710678f, 6.25f) * 1.5f * 0.3f, 1e-6f);
    }

    // With no diffuse light only the ambient share is left, times the exposure, and the
    // alpha gets no share of its own: (255, 100, 150, 200) x 127/255 x 64/62.
    fillMap (diffuse, 0.0f);
    applyLightTerms (shading, image, diffuse, highlight, 0, 1.0f, kAll);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (testimages::pixelOf (image, x, y), (std::vector<uint8_t> { 131, 51, 77, 102 }));

    // A light index outside the lights, or maps of another size, change nothing.
    FloatMap small (4, 4), probe (5, 4);
    fillMap (probe, -7.0f);
    const auto before = bytesOf (image);
    for (const int index : { -1, 1 })
    {
        applyLightTerms (shading, image, diffuse, highlight, index, 1.0f, kAll);
        precomputeLightTerms (shading, probe, highlight, heights, material, index, kAll);
    }
    applyLightTerms (shading, image, small, highlight, 0, 1.0f, kAll);
    precomputeLightTerms (shading, probe, small, heights, material, 0, kAll);
    EXPECT_EQ (bytesOf (image), before);
    EXPECT_EQ (probe.samples[0], -7.0f);
}

TEST (ReliefVariants, GreyRelief)
{
    SxShading shading;
    SxMaterial material;
    FloatMap heights (8, 8);
    material.setup (&heights, false);
    shading.prepareLights (SxImageRgbaBytes (8, 8), material, true);

    // Flat: (0.7071 x 0.5 + 0.125 + 0.7071^6.25 x 1.5 x 0.15) x 64/62 x 255 = 132.76.
    SxImageAlphaByte grey (8, 8);
    renderReliefGrey (shading, grey, heights, material, kAll);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (grey.data[i], 132);

    // Turned a little away from the light (d = -0.131 with the normal (2, 0, 1)): no
    // highlight, (d x 0.5 + 0.125) x 64/62 x 255 = 15.66.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            heights.samples[y * 8 + x] = -(float) x;
    shading.normalScale = 2.0f;
    renderReliefGrey (shading, grey, heights, material, kAll);
    EXPECT_EQ (grey.data[3 * 8 + 4], 15);

    // Steeper still: the intensity stops at 0.
    for (int i = 0; i < 64; ++i)
        heights.samples[i] *= 10.0f;
    renderReliefGrey (shading, grey, heights, material, kAll);
    EXPECT_EQ (grey.data[3 * 8 + 4], 0);
}

TEST (MaskToFloatMap, ConvertsWhereMapAndMaskOverlap)
{
    SxImageAlphaByte mask (3, 2);
    const uint8_t bytes[6] = { 0, 255, 51, 128, 1, 254 };
    std::copy (bytes, bytes + 6, mask.data);

    FloatMap same (3, 2);
    maskToFloatMap (same, mask);
    EXPECT_EQ (same.samples[0], 0.0f);
    EXPECT_EQ (same.samples[1], 1.0f);
    EXPECT_EQ (same.samples[2], 51.0f / 255.0f);
    EXPECT_EQ (same.samples[5], 254.0f / 255.0f);

    // A larger map keeps its values outside the mask; a smaller one takes only what it covers.
    FloatMap larger (4, 3), smaller (2, 1);
    fillMap (larger, -1.0f);
    maskToFloatMap (larger, mask);
    maskToFloatMap (smaller, mask);
    EXPECT_EQ (larger.samples[1], 1.0f);
    EXPECT_EQ (larger.samples[4 + 0], 128.0f / 255.0f);
    EXPECT_EQ (larger.samples[3], -1.0f);
    EXPECT_EQ (larger.samples[8], -1.0f);
    EXPECT_EQ (smaller.samples[0], 0.0f);
    EXPECT_EQ (smaller.samples[1], 1.0f);
}
