#include "ReliefFixtures.h"

#include "stylise/relief/ReliefLighting.h"
#include "stylise/relief/RowBands.h"

#include "foundation/Utilities.h"

#include <gtest/gtest.h>
#include <atomic>
#include <vector>

using namespace relieftest;
using testimages::bytesOf;

namespace
{
    /** Lights image in place with the default records over a map of equal heights. */
    void lightFlat (SxShading& shading, SxImageRgbaBytes& image, float opacity = 1.0f, const SxImageAlphaByte* mask = nullptr)
    {
        FloatMap flat (image.getWidth(), image.getHeight());
        for (int i = 0; i < flat.width * flat.height; ++i)
            flat.samples[i] = 0.5f;
        SxMaterial material;
        material.setup (&flat, false);
        shading.prepareLights (image, material, true);
        shading.illuminateRelief (image, image, mask, flat, material, opacity);
    }

    /** Lights a copy of the busy scene's w x h image with the processor count forced. */
    std::vector<uint8_t> lightBusy (int w, int h, int cpus, const SxImageAlphaByte* mask = nullptr)
    {
        const ScopedCpuCountOverride force (cpus);
        BusyScene scene (w, h);
        auto image = makeImage (w, h);
        scene.shading.prepareLights (*image, scene.material, true);
        scene.shading.illuminateRelief (*image, *image, mask, *scene.heights, scene.material, 0.9f);
        return bytesOf (*image);
    }

    /** Counts the visits of each row. */
    class RowCountingThread : public juce::Thread
    {
    public:
        RowCountingThread (std::vector<std::atomic<int>>& c, FloatRect b) : juce::Thread ("RowCountingThread"), counts (c), band (b) {}
        void run() override { countRows (counts, band); }

        static void countRows (std::vector<std::atomic<int>>& counts, const FloatRect& band)
        {
            for (int y = (int) band.top; y <= (int) band.bottom; ++y)
                counts[(size_t) y]++;
        }

    private:
        std::vector<std::atomic<int>>& counts;
        FloatRect band;
    };
}

//==============================================================================
TEST (ReliefLighting, RowBandsCoverEveryRowOnce)
{
    struct Case { int height, cpus; std::vector<std::pair<int, int>> bands; };
    const Case cases[] = {
        { 9, 4, { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 4, 8 } } },
        { 3, 4, { { 0, 2 } } },                 // fewer than four rows: the caller's band alone
        { 9, 2, { { 0, 3 }, { 4, 8 } } },
        { 9, 1, { { 0, 8 } } },
        { 16, 8, { { 0, 3 }, { 4, 6 }, { 7, 9 }, { 10, 15 } } },
    };
    for (const auto& c : cases)
    {
        const auto bands = splitRowsIntoBands (5, c.height, c.cpus);
        ASSERT_EQ (bands.size(), c.bands.size()) << c.height << " rows, " << c.cpus << " cpus";
        for (size_t i = 0; i < bands.size(); ++i)
        {
            EXPECT_EQ (bands[i].top, (float) c.bands[i].first);
            EXPECT_EQ (bands[i].bottom, (float) c.bands[i].second);
            EXPECT_EQ (bands[i].left, 0.0f);
            EXPECT_EQ (bands[i].right, 4.0f);
        }
    }

    // Every row of every height is visited exactly once, by the workers and the caller.
    for (const int cpus : { 1, 2, 3, 4 })
    {
        const ScopedCpuCountOverride force (cpus);
        for (int h = 0; h <= 13; ++h)
        {
            std::vector<std::atomic<int>> counts ((size_t) h);
            runInRowBands (5, h,
                           [&] (const FloatRect& band) { return std::make_unique<RowCountingThread> (counts, band); },
                           [&] (const FloatRect& band) { RowCountingThread::countRows (counts, band); });
            for (int y = 0; y < h; ++y)
                EXPECT_EQ (counts[(size_t) y].load(), 1) << "row " << y << " of " << h << ", " << cpus << " cpus";
        }
    }
}

TEST (ReliefLighting, PrepareLightsDerivesTheLitValues)
{
    SxShading shading;
    SxMaterial material;
    const SxImageRgbaBytes image (512, 256);
    shading.prepareLights (image, material, true);

    const SxLight& light = *shading.lights[0];
    EXPECT_NEAR (light.direction.z, 0.70710678f, 1e-6f);
    EXPECT_NEAR (light.scaledAlpha, 127.0f / 255.0f * 0.5f * (0.5f / 0.75f), 1e-6f);
    EXPECT_NEAR (light.scaledRed, 0.5f / 0.75f, 1e-6f);
    EXPECT_NEAR (shading.ambientRed, 127.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ (shading.exposure, 64.0f / 62.0f); // the grey test pixel comes out 62
    EXPECT_FLOAT_EQ (shading.normalScale, 0.4f);       // 0.2 / (512 / 1024) / 1
    EXPECT_EQ (shading.imageWidth, 512.0f);

    // A spot light keeps its colour and loses 30 % of its weight.
    shading.lights[0]->lightType = 1;
    shading.prepareLights (image, material, false);
    EXPECT_NEAR (light.scaledAlpha, 127.0f / 255.0f * 0.5f * 0.7f, 1e-6f);
    EXPECT_EQ (light.scaledRed, 1.0f);
    EXPECT_EQ (shading.exposure, 1.0f);

    // No light reaches the test pixel and no ambient light: the exposure stays 1.
    shading.ambientColor = relieftest::packed (0, 255, 255, 255);
    shading.prepareLights (image, material, true);
    EXPECT_EQ (shading.exposure, 1.0f);
}

TEST (ReliefLighting, FlatMapGivesTheWorkedValues)
{
    // Normal (0, 0, 1): ambient 127/255, diffuse at d = 0.7071 with the light's colour
    // scaled by 0.5 / 0.75, the highlight 0.7071^6.25 x 1.5 x 0.3, all times 64/62; the
    // alpha adds its own fraction and is then put back as it was.
    struct Case { uint8_t in[4], out[4]; };
    const Case cases[] = {
        { { 255, 100, 150, 200 }, { 255, 109, 159, 209 } },
        { { 255, 0, 0, 0 },       { 255, 9, 9, 9 } },        // the highlight alone
        { { 128, 255, 255, 255 }, { 128, 255, 255, 255 } },  // limited to 255
        { { 200, 10, 240, 60 },   { 200, 19, 249, 69 } },
    };
    for (const auto& c : cases)
    {
        SxShading shading;
        SxImageRgbaBytes image (4, 3);
        testimages::fill (image, c.in[0], c.in[1], c.in[2], c.in[3]);
        lightFlat (shading, image);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ (testimages::pixelOf (image, x, y), std::vector<uint8_t> (c.out, c.out + 4))
                    << "input " << (int) c.in[1] << " at " << x << ", " << y;
    }
}

TEST (ReliefLighting, ResultDoesNotDependOnTheWorkerCount)
{
    SxImageAlphaByte mask (10, 9);
    for (int i = 0; i < 90; ++i)
        mask.data[i] = (uint8_t) (i * 29);

    for (const int h : { 3, 9, 16 })
    {
        const auto one = lightBusy (10, h, 1);
        EXPECT_NE (one, bytesOf (*makeImage (10, h))); // the scene does light the image
        EXPECT_EQ (lightBusy (10, h, 2), one) << h << " rows";
        EXPECT_EQ (lightBusy (10, h, 4), one) << h << " rows";
    }
    EXPECT_EQ (lightBusy (10, 9, 4, &mask), lightBusy (10, 9, 1, &mask));
}

TEST (ReliefLighting, RefractionInPlaceReadsTheUnlitImage)
{
    const ScopedCpuCountOverride force (4);
    BusyScene scene (12, 10);
    const auto original = makeImage (12, 10);
    auto inPlace = makeImage (12, 10), separate = makeImage (12, 10);
    scene.shading.prepareLights (*original, scene.material, true);
    scene.shading.illuminateRelief (*inPlace, *inPlace, nullptr, *scene.heights, scene.material, 1.0f);
    scene.shading.illuminateRelief (*original, *separate, nullptr, *scene.heights, scene.material, 1.0f);
    EXPECT_EQ (bytesOf (*inPlace), bytesOf (*separate));
}

TEST (ReliefLighting, MaskAndOpacityLimitTheChange)
{
    const auto before = makeImage (6, 5);

    SxImageAlphaByte zeroMask (6, 5);
    SxImageAlphaByte halfMask (6, 5);
    std::fill (halfMask.data, halfMask.data + 30, (uint8_t) 128);

    struct Case { const char* name; float opacity; const SxImageAlphaByte* mask; };
    for (const Case c : { Case { "mask 0", 1.0f, &zeroMask }, Case { "opacity 0", 0.0f, nullptr } })
    {
        SxShading shading;
        auto image = makeImage (6, 5);
        lightFlat (shading, *image, c.opacity, c.mask);
        EXPECT_EQ (bytesOf (*image), bytesOf (*before)) << c.name;
    }

    // A mask byte of 128 lights at opacity 128 / 255.
    SxShading shading;
    auto masked = makeImage (6, 5), faded = makeImage (6, 5);
    lightFlat (shading, *masked, 1.0f, &halfMask);
    lightFlat (shading, *faded, 128.0f / 255.0f);
    EXPECT_EQ (bytesOf (*masked), bytesOf (*faded));
    EXPECT_NE (bytesOf (*masked), bytesOf (*before));
}

TEST (ReliefLighting, RefusesInputsItCannotLight)
{
    struct Case { const char* name; int mapW, mapH, sourceW, sourceH, maskW, maskH; float depth; };
    const Case cases[] = {
        { "height map too small", 5, 4, 6, 5, 0, 0, 1.0f },
        { "source of another size", 6, 5, 7, 5, 0, 0, 1.0f },
        { "mask of another size", 6, 5, 6, 5, 6, 4, 1.0f },
        { "relief depth 0", 6, 5, 6, 5, 0, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        BusyScene scene (c.mapW, c.mapH);
        const auto source = makeImage (c.sourceW, c.sourceH);
        auto target = makeImage (6, 5);
        const auto before = bytesOf (*target);
        const SxImageAlphaByte mask (c.maskW, c.maskH);
        scene.shading.reliefDepth = c.depth;
        scene.shading.prepareLights (*target, scene.material, true);
        scene.shading.illuminateRelief (*source, *target, c.maskW > 0 ? &mask : nullptr, *scene.heights,
                                        scene.material, 1.0f);
        EXPECT_EQ (bytesOf (*target), before) << c.name;
    }

    // An image without pixels lights nothing and keeps the normal scale finite.
    SxShading shading;
    SxMaterial material;
    SxImageRgbaBytes empty;
    FloatMap none (0, 0);
    shading.prepareLights (empty, material, true);
    EXPECT_EQ (shading.normalScale, 0.02f);
    shading.illuminateRelief (empty, empty, nullptr, none, material, 1.0f);
}

TEST (ReliefLighting, AlphaAndSpotLights)
{
    // Without writeAlpha every pixel keeps its alpha; with it the lit alpha is written, an
    // opaque pixel stays opaque and a transparent one is skipped.
    for (const bool writeAlpha : { false, true })
    {
        SxShading shading;
        shading.writeAlpha = writeAlpha;
        SxImageRgbaBytes image (3, 1);
        const uint8_t pixels[3][4] = { { 255, 90, 90, 90 }, { 0, 90, 90, 90 }, { 100, 90, 90, 90 } };
        for (int x = 0; x < 3; ++x)
            image.setPixelBytes (pixels[x], x, 0);
        lightFlat (shading, image);
        EXPECT_EQ (testimages::pixelOf (image, 0, 0)[0], 255);
        EXPECT_EQ (testimages::pixelOf (image, 1, 0), std::vector<uint8_t> (pixels[1], pixels[1] + 4));
        // Written: (100/255 x (ambient + diffuse) + highlight) x 64/62 + 100/255 = 0.650 of 255.
        EXPECT_EQ (testimages::pixelOf (image, 2, 0)[0], writeAlpha ? 165 : 100);
    }

    // A green spot at elevation 0, azimuth 0 sits at the right edge halfway down, radius
    // 0.375 x 40 = 15: full within 7.5 pixels, nothing beyond 15.
    SxShading plain, spotted;
    auto* spot = spotted.lights.add (new SxLight (0.0f, 0.0f, relieftest::packed (255, 0, 255, 0)));
    spot->lightType = 1;
    SxImageRgbaBytes a (40, 20), b (40, 20);
    testimages::fill (a, 255, 120, 120, 120);
    testimages::fill (b, 255, 120, 120, 120);
    lightFlat (plain, a);
    lightFlat (spotted, b);
    EXPECT_EQ (testimages::pixelOf (b, 0, 0), testimages::pixelOf (a, 0, 0));
    EXPECT_EQ (testimages::pixelOf (b, 24, 10), testimages::pixelOf (a, 24, 10)); // 16 away
    const auto near = testimages::pixelOf (b, 39, 10), lit = testimages::pixelOf (a, 39, 10);
    EXPECT_GT (near[2], lit[2]);
    EXPECT_LT (near[1], lit[1]);
    EXPECT_EQ (testimages::pixelOf (b, 34, 10), near); // within half the radius: the same weight
}

TEST (ReliefLighting, ReflectionOverlayAndGlossWorkedPixels)
{
    // One pixel (255, 100, 100, 100) or (255, 101, 101, 101) under the flat normal (0, 0, 1),
    // an ambient of 0.55 in every channel and exposure 1, so the lit channel is
    // cut(channel / 255 x 0.55 x 255) plus what the light adds; alpha always reaches 255.
    SxImageRgbaBytes environment (5, 4), overlay (3, 6), source (4, 3);
    testimages::fill (environment, 255, 201, 1, 51);
    testimages::fill (overlay, 255, 21, 221, 111);

    struct Case { const char* name; float reflection, overlayAmount, gloss; bool light; uint8_t grey; uint8_t out[4]; };
    const Case cases[] = {
        // Reflection 0.5: cut(100 x 0.5 + 201 x 0.5) = 150, 50, 75, then x 0.55: 82, 27, 41.
        { "reflection", 0.5f, 0.0f, 0.0f, false, 100, { 255, 82, 27, 41 } },
        // Overlay 0.3: cut(21 x 0.3 + 100 x 0.7) = 76, 136, 103, then x 0.55: 41, 74, 56.
        { "overlay", 0.0f, 0.3f, 0.0f, false, 100, { 255, 41, 74, 56 } },
        // One light straight above (d = e = 1), scaled colour 0.2 and alpha 0.3: the diffuse
        // share alone gives 101/255 x 0.75 x 255 = 75.75.
        { "no gloss", 0.0f, 0.0f, 0.0f, true, 101, { 255, 75, 75, 75 } },
        // Gloss 0.5: f = (1 x 0.16 + 1 x 0.84 - 0.024) x 0.5 = 0.488, k = 0.3 x 0.6667; the
        // sum gains k x 101/255 x f = 0.0387 and (f^2.346)^2 x 2.346 x 0.44 x k = 0.0071:
        // 0.3428 x 255 = 87.4.
        { "gloss", 0.0f, 0.0f, 0.5f, true, 101, { 255, 87, 87, 87 } },
    };
    for (const auto& c : cases)
    {
        SxShading shading;
        shading.ambientAlpha = shading.ambientRed = shading.ambientGreen = shading.ambientBlue = 0.55f;
        shading.exposure = 1.0f;
        shading.gloss = c.gloss;
        shading.lights.clear();
        if (c.light)
        {
            auto* light = shading.lights.add (new SxLight());
            light->direction = { 0.0f, 0.0f, 1.0f };
            light->scaledAlpha = 0.3f;
            light->scaledRed = light->scaledGreen = light->scaledBlue = 0.2f;
        }
        SxMaterial material;
        material.specularStrength = 0.0f;
        material.reflection = c.reflection;
        material.environmentImage = &environment;
        material.overlayAmount = c.overlayAmount;
        material.overlayImage = &overlay;
        uint8_t pixel[4] = { 255, c.grey, c.grey, c.grey };
        SxShading::illuminatePixel (shading, &source, pixel, { 0.0f, 0.0f, 1.0f }, material, 1.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_EQ (std::vector<uint8_t> (pixel, pixel + 4), std::vector<uint8_t> (c.out, c.out + 4)) << c.name;
    }
}
