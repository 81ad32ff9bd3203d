/*
 * Tests the paper looks, which shade an RGBA image with a height map built from registered grey
 * paper textures, along with helpers that pick two textures by seed, modulate an alpha mask by a
 * tiled texture and cut an image's alpha by one. preparedPaper and mixedPapers rebuild by hand the
 * map each look should use, so a look's output can be checked byte for byte against shadeMapImage
 * run on that map. Bad numbers, missing papers and empty images must make a look return false and
 * leave the image unchanged.
 */
#include "painting/PaperTextures.h"
#include "resources/ImageNameRegistry.h"
#include "filters/Blur.h"
#include "filters/ToneAdjust.h"
#include "foundation/PixelOps.h"
#include "foundation/Random.h"
#include "stylise/shading/HeightShading.h"

#include "tests/support/TestImages.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
    std::unique_ptr<SxImageRgbaBytes> photo()
    {
        // Each call gives a fresh 40 x 32 gradient, so every comparison starts from identical
        // bytes.
        return std::unique_ptr<SxImageRgbaBytes> (testimages::makeGradient (40, 32));
    }

    SxImageAlphaByte maskOf (std::initializer_list<uint8_t> bytes)
    {
        // A one-row alpha image holding the given bytes, used as a texture or a mask.
        SxImageAlphaByte mask ((int) bytes.size(), 1);
        std::copy (bytes.begin(), bytes.end(), mask.data);
        return mask;
    }

    /** A registered paper prepared at the image's size as the looks take it: its top-left
        part (scale, at most 1) drawn over the image, or the whole of it resized; inverted. */
    std::unique_ptr<SxImageAlphaByte> preparedPaper (const juce::String& name, int width, int height, float scale,
                                                     bool whole)
    {
        std::unique_ptr<SxImageAlphaByte> texture (loadAlphaImageByName (name));
        // An unknown name loads as null, and the helper passes that on.
        if (texture == nullptr)
            return nullptr;
        auto out = std::make_unique<SxImageAlphaByte> (width, height);
        if (whole)
        {
            // The texture is resized in place to width x height, and its first width x height
            // bytes are then copied.
            resize (*texture, width, height, 1);
            std::copy (texture->data, texture->data + (size_t) width * (size_t) height, out->data);
        }
        else
        {
            // Scale is capped at 1: with a 1024 texture and scale 0.5, the source rectangle runs
            // 0..511 in each axis and is stretched over the whole output.
            const float s = std::min (1.0f, scale);
            drawScaled (*out, *texture, { 0, 0, (float) texture->width * s - 1, (float) texture->height * s - 1 },
                        { 0, 0, (float) width - 1, (float) height - 1 }, 4);
        }
        // The result is inverted, so dark paper becomes high in the map.
        for (int i = 0; i < width * height; ++i)
            out->data[i] = (uint8_t) (255 - out->data[i]);
        return out;
    }

    /** The two papers the seed picks, mixed by its blend. */
    std::unique_ptr<SxImageAlphaByte> mixedPapers (const char* base, int seed, int width, int height, float scale, bool whole)
    {
        // The choice holds two texture numbers and a blend; the base plus a number forms the
        // registered name, e.g. "Gouche" and 3 give "Gouche3".
        const auto choice = choosePaperTextures (seed);
        auto first = preparedPaper (base + juce::String (choice.first), width, height, scale, whole);
        auto second = preparedPaper (base + juce::String (choice.second), width, height, scale, whole);
        // The second paper is blended into the first by the chosen amount, and the first is
        // returned.
        blendMask (*first, *second, choice.blend);
        return first;
    }
}

TEST (PaperTextures, TheEightPapersAreRegisteredGreyTextures)
{
    // Four numbered textures are expected under each of the two base names, all 1024 x 1024.
    for (const char* base : { "Gouche", "Realism-" })
        for (int digit = 1; digit <= 4; ++digit)
        {
            const juce::String name = base + juce::String (digit);
            std::unique_ptr<SxImageAlphaByte> texture (loadAlphaImageByName (name));
            ASSERT_NE (texture, nullptr) << name;
            EXPECT_EQ (texture->width, 1024) << name;
            EXPECT_EQ (texture->height, 1024) << name;
            const auto [lo, hi] = std::minmax_element (texture->data, texture->data + texture->getByteCount());
            EXPECT_GT (*hi - *lo, 120) << name << " has relief, not a flat grey";
        }
}

TEST (PaperTextures, LooksFollowTheirShareDepthAndScale)
{
    // Each look against the same steps taken by hand on the registered papers.
    const int w = 40, h = 32, seed = 7;
    // Inverts a grey copy of the image and sharpens it by 2.2, with a second value that scales
    // with the larger side: 40 / 1024 x 0.8 = 0.03125 here.
    auto grey = [&] (const SxImageRgbaBytes& image)
    {
        auto g = std::make_unique<SxImageAlphaByte> (image);
        for (int i = 0; i < w * h; ++i)
            g->data[i] = (uint8_t) (255 - g->data[i]);
        sharpenMaskFractional (*g, *g, 2.2f, (float) std::max (w, h) / 1024.0f * 0.8f);
        return g;
    };
    struct Case
    {
        const char* name;
        std::function<bool (SxImageRgbaBytes&)> look;
        std::function<void (SxImageRgbaBytes&)> byHand;
    };
    // Each look is paired with its hand-built steps, and the seventh shadeMapImage argument comes
    // from the amount: 0.6 x 45 + 10 = 37 for the named looks, (0.5 x 45 + 15) x 1.5 = 56.25 for
    // gouache, 0.8 x 50 x 0.5 = 20 for realism.
    const Case cases[] = {
        { "named, scale 2 taken as 1",
          [&] (SxImageRgbaBytes& i) { return applyNamedPaperTexture (i, seed, 0.6f, "Realism-", 2.0f); },
          [&] (SxImageRgbaBytes& i) { shadeMapImage (i, *mixedPapers ("Realism-", seed, w, h, 1.0f, false), nullptr, 1, -45, 55, 0.6f * 45 + 10, 0, 0); } },
        { "named, scale 0.5: the top-left quarter",
          [&] (SxImageRgbaBytes& i) { return applyNamedPaperTexture (i, seed, 0.6f, "Gouche", 0.5f); },
          [&] (SxImageRgbaBytes& i) { shadeMapImage (i, *mixedPapers ("Gouche", seed, w, h, 0.5f, false), nullptr, 1, -45, 55, 0.6f * 45 + 10, 0, 0); } },
        { "gouache, light paper: 35 %",
          [&] (SxImageRgbaBytes& i) { return applyGouachePaper (i, seed, 0.5f, 1.5f, true, 1.0f); },
          [&] (SxImageRgbaBytes& i) { auto g = grey (i); blendMask (*g, *mixedPapers ("Gouche", seed, w, h, 1.0f, false), 0.35f);
                                      // Gouache blends the papers into the image's own sharpened
                                      // grey, 0.35 of paper for light paper and 0.65 for dark.
                                      shadeMapImage (i, *g, nullptr, 1, -45, 55, (0.5f * 45 + 15) * 1.5f, 0, 0.35f); } },
        { "gouache, dark paper: 65 %",
          [&] (SxImageRgbaBytes& i) { return applyGouachePaper (i, seed, 0.5f, 1.5f, false, 1.0f); },
          [&] (SxImageRgbaBytes& i) { auto g = grey (i); blendMask (*g, *mixedPapers ("Gouche", seed, w, h, 1.0f, false), 0.65f);
                                      shadeMapImage (i, *g, nullptr, 1, -45, 55, (0.5f * 45 + 15) * 1.5f, 0, 0.35f); } },
        { "realism: whole papers resized",
          [&] (SxImageRgbaBytes& i) { return applyRealismPaper (i, seed, 0.8f, 0.5f); },
          [&] (SxImageRgbaBytes& i) { shadeMapImage (i, *mixedPapers ("Realism-", seed, w, h, 1.0f, true), nullptr, 1, -45, 55, 0.8f * 50 * 0.5f, 0, 0.35f); } },
    };
    std::vector<std::vector<uint8_t>> results;
    for (const auto& c : cases)
    {
        auto looked = photo(), expected = photo();
        // The look must report success, match the hand-built result exactly and differ from an
        // untouched photo.
        ASSERT_TRUE (c.look (*looked)) << c.name;
        c.byHand (*expected);
        EXPECT_EQ (testimages::bytesOf (*looked), testimages::bytesOf (*expected)) << c.name;
        EXPECT_NE (testimages::bytesOf (*looked), testimages::bytesOf (*photo())) << c.name;
        results.push_back (testimages::bytesOf (*looked));
    }
    EXPECT_NE (results[2], results[3]) << "the paper's share shows";
}

TEST (PaperTextures, PapersAreRepeatablePerSeed)
{
    // A seed that picks another pair or another blend than seed 1.
    const auto first = choosePaperTextures (1);
    // Stops at the first seed from 2 whose texture pair differs from seed 1's; the assert requires
    // one below 100.
    int other = 2;
    while (other < 100)
    {
        const auto c = choosePaperTextures (other);
        if (c.first != first.first || c.second != first.second)
            break;
        ++other;
    }
    ASSERT_LT (other, 100);

    using Apply = std::function<bool (SxImageRgbaBytes&, int)>;
    const std::pair<const char*, Apply> papers[] = {
        { "named",   [] (SxImageRgbaBytes& i, int seed) { return applyNamedPaperTexture (i, seed, 0.8f, "Gouche", 1.0f); } },
        { "gouache", [] (SxImageRgbaBytes& i, int seed) { return applyGouachePaper (i, seed, 0.8f, 1.0f, false, 1.0f); } },
        { "realism", [] (SxImageRgbaBytes& i, int seed) { return applyRealismPaper (i, seed, 0.8f, 1.0f); } },
    };
    for (const auto& [name, apply] : papers)
    {
        auto a = photo(), b = photo(), c = photo(), original = photo();
        // Two runs with seed 1 must agree, the other seed must give different bytes, and every run
        // must change the photo.
        EXPECT_TRUE (apply (*a, 1)) << name;
        apply (*b, 1);
        apply (*c, other);
        EXPECT_EQ (testimages::bytesOf (*a), testimages::bytesOf (*b)) << name;
        EXPECT_NE (testimages::bytesOf (*a), testimages::bytesOf (*c)) << name;
        EXPECT_NE (testimages::bytesOf (*a), testimages::bytesOf (*original)) << name;
    }

    // Every pair is two textures of 1..4; the choice reseeds the shared generator.
    for (int seed = 0; seed < 50; ++seed)
    {
        const auto c = choosePaperTextures (seed);
        EXPECT_GE (c.first, 1);   EXPECT_LE (c.first, 4);
        EXPECT_GE (c.second, 1);  EXPECT_LE (c.second, 4);
        // The blend is expected to lie in [0, 1).
        EXPECT_GE (c.blend, 0.0f); EXPECT_LT (c.blend, 1.0f);
    }
}

TEST (PaperTextures, LooksRefuseMissingPapersAndBadNumbers)
{
    const float nan = std::nanf (""), inf = INFINITY;
    using Apply = std::function<bool (SxImageRgbaBytes&)>;
    const std::pair<const char*, Apply> cases[] = {
        { "missing paper",           [] (SxImageRgbaBytes& i) { return applyNamedPaperTexture (i, 3, 0.5f, "NoSuchPaper", 1.0f); } },
        { "named, NaN amount",       [=] (SxImageRgbaBytes& i) { return applyNamedPaperTexture (i, 3, nan, "Gouche", 1.0f); } },
        { "named, huge amount",      [] (SxImageRgbaBytes& i) { return applyNamedPaperTexture (i, 3, 1.0e30f, "Gouche", 1.0f); } },
        { "named, zero scale",       [] (SxImageRgbaBytes& i) { return applyNamedPaperTexture (i, 3, 0.5f, "Gouche", 0.0f); } },
        { "named, NaN scale",        [=] (SxImageRgbaBytes& i) { return applyNamedPaperTexture (i, 3, 0.5f, "Gouche", nan); } },
        { "named, infinite scale",   [=] (SxImageRgbaBytes& i) { return applyNamedPaperTexture (i, 3, 0.5f, "Gouche", inf); } },
        { "gouache, NaN depth",      [=] (SxImageRgbaBytes& i) { return applyGouachePaper (i, 3, 0.5f, nan, true, 1.0f); } },
        { "gouache, infinite amount",[=] (SxImageRgbaBytes& i) { return applyGouachePaper (i, 3, inf, 1.0f, true, 1.0f); } },
        { "gouache, negative scale", [] (SxImageRgbaBytes& i) { return applyGouachePaper (i, 3, 0.5f, 1.0f, true, -1.0f); } },
        { "realism, huge depth",     [] (SxImageRgbaBytes& i) { return applyRealismPaper (i, 3, 0.5f, -1.0e30f); } },
        { "realism, NaN amount",     [=] (SxImageRgbaBytes& i) { return applyRealismPaper (i, 3, nan, 1.0f); } },
    };
    // Each refused call must return false and leave the photo's bytes unchanged.
    for (const auto& [name, apply] : cases)
    {
        auto image = photo();
        EXPECT_FALSE (apply (*image)) << name;
        EXPECT_EQ (testimages::bytesOf (*image), testimages::bytesOf (*photo())) << name;
    }
    // A default-built image is refused by all three looks.
    SxImageRgbaBytes empty;
    EXPECT_FALSE (applyNamedPaperTexture (empty, 3, 0.5f, "Gouche", 1.0f));
    EXPECT_FALSE (applyGouachePaper (empty, 3, 0.5f, 1.0f, false, 1.0f));
    EXPECT_FALSE (applyRealismPaper (empty, 3, 0.5f, 1.0f));
}

TEST (PaperTextures, ModulatingAMask)
{
    struct Case { const char* name; SxImageAlphaByte texture; float scale, level; bool levelMode; float mix;
                  std::vector<uint8_t> expected; };
    // Shared starting mask values; a texture shorter than the 4-pixel mask repeats along it.
    const std::vector<uint8_t> start { 200, 100, 7, 255 };
    const Case cases[] = {
        { "mix 0 leaves the mask",                maskOf ({ 0, 255 }), 1, 0.5f, false, 0, start },
        { "level 0.75 on 255 keeps the mask",     maskOf ({ 255 }), 1, 0.75f, true, 1, start },
        // h = int(0.5 x T), tiled: T = 0, 200, 0, 200.
        { "level 0.25 tiles the texture",         maskOf ({ 0, 200 }), 1, 0.25f, true, 1, { 0, 39, 0, 100 } },
        { "half mix",                             maskOf ({ 0 }), 1, 0.25f, true, 0.5f, { 100, 50, 3, 127 } },
        { "a scale to nothing still tiles 1 x 1",  maskOf ({ 255, 0 }), 0.01f, 0.75f, true, 1, start },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte mask (4, 1);
        std::copy (start.begin(), start.end(), mask.data);
        modulateMaskByTexture (mask, c.texture, c.scale, c.level, c.levelMode, c.mix);
        EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + 4), c.expected) << c.name;
    }

    // The curve mode darkens a mid-grey texture's share and keeps white.
    SxImageAlphaByte mask (2, 1);
    mask.data[0] = mask.data[1] = 200;
    // levelMode false selects the curve: texture 128 must lower 200, while 255 must not raise it.
    modulateMaskByTexture (mask, maskOf ({ 128, 255 }), 1, 0, false, 1);
    EXPECT_LT (mask.data[0], 200);
    EXPECT_LE (mask.data[1], 200);
}

TEST (PaperTextures, CuttingAlphaByATexture)
{
    // The four texture values line up with four image pixels, all of alpha 200 in the first byte.
    const auto texture = maskOf ({ 0, 100, 200, 255 });
    struct Case { const char* name; float threshold; bool soft; std::vector<int> alphas; };
    const Case cases[] = {
        // Soft edge, threshold 0: c = 255 leaves no range, every pixel transparent.
        { "soft, threshold 0",  0.0f, true,  { 0, 0, 0, 0 } },
        // Threshold 1: c = 0, alpha scaled by T / 255 (alpha 200).
        { "soft, threshold 1",  1.0f, true,  { 0, 78, 156, 200 } },
        // c = 127: v = (T - 127) / 128 x 255 for T >= 127 (145 for T = 200), alpha v / 255 x 200.
        { "soft, threshold 0.5", 0.5f, true, { 0, 0, 113, 200 } },
        // Hard edge: (T - c) / c, so 73 / 127 -> 0 and 128 / 127 -> 1.
        { "hard, threshold 0.5", 0.5f, false, { 0, 0, 0, 0 } },
        { "hard, threshold 1",  1.0f, false, { 200, 200, 200, 200 } },
        { "hard, c rounds to 0", 0.999f, false, { 200, 200, 200, 200 } },
        { "hard, threshold 0.1", 0.1f, false, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image (4, 1);
        testimages::fill (image, 200, 10, 20, 30);
        // Source and destination are the same image, so the call works in place.
        applyTextureToAlpha (image, image, texture, 1, c.threshold, c.soft);
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ ((int) testimages::pixelOf (image, x, 0)[0], c.alphas[(size_t) x]) << c.name << " x " << x;
            // The second byte stays 10, so only alpha is changed.
            EXPECT_EQ (testimages::pixelOf (image, x, 0)[1], 10) << c.name;
        }
    }

    // Only the area the two images share is written; the rest of a larger destination stays.
    SxImageRgbaBytes source (2, 1), destination (4, 2);
    testimages::fill (source, 255, 1, 2, 3);
    testimages::fill (destination, 9, 9, 9, 9);
    // A 255 texture at threshold 1 keeps full alpha, and only the 2 x 1 overlap is written.
    applyTextureToAlpha (source, destination, maskOf ({ 255 }), 1, 1, true);
    EXPECT_EQ (testimages::pixelOf (destination, 1, 0), (std::vector<uint8_t> { 255, 1, 2, 3 }));
    EXPECT_EQ (testimages::pixelOf (destination, 2, 0), (std::vector<uint8_t> { 9, 9, 9, 9 }));
    EXPECT_EQ (testimages::pixelOf (destination, 0, 1), (std::vector<uint8_t> { 9, 9, 9, 9 }));
}
