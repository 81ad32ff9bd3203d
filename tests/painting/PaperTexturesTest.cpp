#include "painting/PaperTextures.h"
#include "resources/ImageNameRegistry.h"

#include "tests/support/TestImages.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

namespace
{
    /** The eight paper textures are not among the embedded images: register small grey
        ones of our own under their names, each with a pattern of its own. */
    void registerTestPapers()
    {
        static std::vector<std::unique_ptr<juce::MemoryBlock>> encoded;
        if (! encoded.empty())
            return;

        for (const char* base : { "Gouche", "Realism-" })
            for (int digit = 1; digit <= 4; ++digit)
            {
                juce::Image image (juce::Image::RGB, 24, 24, true);
                for (int y = 0; y < 24; ++y)
                    for (int x = 0; x < 24; ++x)
                    {
                        const auto v = (juce::uint8) (((x * digit + y * (5 - digit)) * 37) & 0xFF);
                        image.setPixelAt (x, y, juce::Colour (v, v, v));
                    }
                juce::MemoryOutputStream out;
                juce::PNGImageFormat().writeImageToStream (image, out);
                encoded.push_back (std::make_unique<juce::MemoryBlock> (out.getData(), out.getDataSize()));
                getImageNameRegistry().add (juce::String (base) + juce::String (digit), (int) encoded.back()->getSize(),
                                            encoded.back()->getData());
            }
    }

    std::unique_ptr<SxImageRgbaBytes> photo()
    {
        return std::unique_ptr<SxImageRgbaBytes> (testimages::makeGradient (20, 16));
    }

    SxImageAlphaByte maskOf (std::initializer_list<uint8_t> bytes)
    {
        SxImageAlphaByte mask ((int) bytes.size(), 1);
        std::copy (bytes.begin(), bytes.end(), mask.data);
        return mask;
    }
}

TEST (PaperTextures, PapersAreRepeatablePerSeed)
{
    registerTestPapers();

    // A seed that picks another pair or another blend than seed 1.
    const auto first = choosePaperTextures (1);
    int other = 2;
    while (other < 100)
    {
        const auto c = choosePaperTextures (other);
        if (c.first != first.first || c.second != first.second)
            break;
        ++other;
    }
    ASSERT_LT (other, 100);

    using Apply = std::function<void (SxImageRgbaBytes&, int)>;
    const std::pair<const char*, Apply> papers[] = {
        { "named",   [] (SxImageRgbaBytes& i, int seed) { applyNamedPaperTexture (i, seed, 0.8f, "Gouche", 1.0f); } },
        { "gouache", [] (SxImageRgbaBytes& i, int seed) { applyGouachePaper (i, seed, 0.8f, 1.0f, false, 1.0f); } },
        { "realism", [] (SxImageRgbaBytes& i, int seed) { applyRealismPaper (i, seed, 0.8f, 1.0f); } },
    };
    for (const auto& [name, apply] : papers)
    {
        auto a = photo(), b = photo(), c = photo(), original = photo();
        apply (*a, 1);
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
        EXPECT_GE (c.blend, 0.0f); EXPECT_LT (c.blend, 1.0f);
    }

    // A texture scale above 1 is taken as 1.
    auto scaled = photo(), whole = photo();
    applyNamedPaperTexture (*scaled, 3, 0.5f, "Gouche", 2.0f);
    applyNamedPaperTexture (*whole, 3, 0.5f, "Gouche", 1.0f);
    EXPECT_EQ (testimages::bytesOf (*scaled), testimages::bytesOf (*whole));

    // A paper that cannot be found leaves the image alone.
    auto untouched = photo(), original = photo();
    applyNamedPaperTexture (*untouched, 3, 0.5f, "NoSuchPaper", 1.0f);
    EXPECT_EQ (testimages::bytesOf (*untouched), testimages::bytesOf (*original));
}

TEST (PaperTextures, ModulatingAMask)
{
    struct Case { const char* name; SxImageAlphaByte texture; float scale, level; bool levelMode; float mix;
                  std::vector<uint8_t> expected; };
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
    modulateMaskByTexture (mask, maskOf ({ 128, 255 }), 1, 0, false, 1);
    EXPECT_LT (mask.data[0], 200);
    EXPECT_LE (mask.data[1], 200);
}

TEST (PaperTextures, CuttingAlphaByATexture)
{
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
        applyTextureToAlpha (image, image, texture, 1, c.threshold, c.soft);
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ ((int) testimages::pixelOf (image, x, 0)[0], c.alphas[(size_t) x]) << c.name << " x " << x;
            EXPECT_EQ (testimages::pixelOf (image, x, 0)[1], 10) << c.name;
        }
    }

    // Only the area the two images share is written; the rest of a larger destination stays.
    SxImageRgbaBytes source (2, 1), destination (4, 2);
    testimages::fill (source, 255, 1, 2, 3);
    testimages::fill (destination, 9, 9, 9, 9);
    applyTextureToAlpha (source, destination, maskOf ({ 255 }), 1, 1, true);
    EXPECT_EQ (testimages::pixelOf (destination, 1, 0), (std::vector<uint8_t> { 255, 1, 2, 3 }));
    EXPECT_EQ (testimages::pixelOf (destination, 2, 0), (std::vector<uint8_t> { 9, 9, 9, 9 }));
    EXPECT_EQ (testimages::pixelOf (destination, 0, 1), (std::vector<uint8_t> { 9, 9, 9, 9 }));
}
