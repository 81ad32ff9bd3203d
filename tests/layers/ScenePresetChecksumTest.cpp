// The scene render's output pinned byte for byte: every built-in preset rendered over one
// generated photo, as a preview and as a final render, against checksums recorded from the
// step-by-step render. Any change to the render's speed must leave these untouched.

#include "tests/layers/QuillmereTestScene.h"

#include "foundation/PropertySet.h"
#include "foundation/Utilities.h"
#include "resources/EmbeddedTables.h"

#include <gtest/gtest.h>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace
{
    // Width and height go into the hashed size of every render, so changing either changes every
    // recorded checksum.
    constexpr int kWorkingWidth = 96, kWorkingHeight = 72, kFullFactor = 3;

    /** FNV-1a over the size and every byte. */
    uint64_t checksumOf (const SxImageRgbaBytes& image)
    {
        // Starts from the 64-bit FNV offset basis. Each byte is xored in and then multiplied by
        // the FNV prime, wrapping modulo 2^64 as unsigned arithmetic does.
        uint64_t h = 1469598103934665603ull;
        auto add = [&h] (uint8_t byte) { h = (h ^ byte) * 1099511628211ull; };
        // Width and height go in as four bytes each, lowest first and interleaved: a 96 x 72 image
        // adds 96, 72, 0, 0, 0, 0, 0, 0. Hashing the size keeps apart images that have the same
        // bytes but another shape.
        for (int shift = 0; shift < 32; shift += 8)
        {
            add ((uint8_t) (image.getWidth() >> shift));
            add ((uint8_t) (image.getHeight() >> shift));
        }
        for (int y = 0; y < image.getHeight(); ++y)
        {
            // Each row is read through its own pointer and only width x 4 bytes of it are hashed,
            // so any padding past a row is left out.
            const uint8_t* row = image.getRowPointer (y);
            for (size_t i = 0; i < (size_t) image.getWidth() * 4u; ++i)
                add (row[i]);
        }
        return h;
    }

    /** A photo-like picture: soft gradients, a bright disc and a hashed grain, opaque. The
        pattern is laid over the photo's own size, so the full-size photo and its working
        copy show the same scene. */
    void paintPhoto (SxImageRgbaBytes& image)
    {
        const int w = image.getWidth(), h = image.getHeight();
        for (int y = 0; y < h; ++y)
        {
            uint8_t* row = image.getRowPointer (y);
            for (int x = 0; x < w; ++x)
            {
                // The grain is fixed by the coordinates alone: (hash >> 7) % 23 lies in 0..22, so
                // the grain runs from -11 to 11 and is the same on every run.
                const uint32_t hash = ((uint32_t) x * 73856093u) ^ ((uint32_t) y * 19349663u);
                const int grain = (int) ((hash >> 7) % 23u) - 11;
                // Positions are percentages of the photo's size, so the disc sits at 65 % across
                // and 35 % down at any size. It covers squared distances under 300, a radius of
                // about 17 percent, and adds 90 there.
                const int dx = x * 100 / w - 65, dy = y * 100 / h - 35;
                const int disc = dx * dx + dy * dy < 300 ? 90 : 0;
                // The grain is added to each colour byte and the sum is clamped to 0..255, so no
                // byte wraps.
                auto channel = [grain] (int v) { return (uint8_t) std::min (255, std::max (0, v + grain)); };
                // Byte 0 is 255 on every pixel, which makes the picture opaque. Bytes 1 to 3 carry
                // the gradients, each rising over half the byte range from its own offset.
                row[x * 4] = 255;
                row[x * 4 + 1] = channel (x * 255 / w / 2 + 40 + disc);
                row[x * 4 + 2] = channel (y * 255 / h / 2 + 60 + disc);
                // This channel follows x + y, so it rises along the diagonal, and it gets only
                // half of the disc's boost.
                row[x * 4 + 3] = channel ((x + y) * 255 / (w + h) + disc / 2);
            }
        }
    }

    float renderScaleOf (const SxImageRgbaBytes& image)
    {
        // The larger side is divided by 1024: the 96 x 72 working copy gets 0.09375.
        return (float) std::max (image.getWidth(), image.getHeight()) / 1024.0f;
    }

    // A value of 0 stands for a render that returned no image.
    struct Checksums { uint64_t preview, final; };

    /** The checksums of one preset's preview and final render. */
    Checksums renderPreset (SxPropertySet& preset)
    {
        // Each call builds a fresh scene, so no preset sees state left behind by another.
        QuillmereTestScene s (kWorkingWidth, kWorkingHeight, kFullFactor);
        auto* photo = s.app.getOriginalImage();
        // Both images get the same picture, laid out over their own sizes, before the preset is
        // loaded.
        paintPhoto (s.workingCopy());
        paintPhoto (*photo);
        s.scene->loadState (preset, false);

        RenderContext ctx;
        ctx.inputImage = &s.workingCopy();
        ctx.renderScale = renderScaleOf (s.workingCopy());
        s.scene->setDirty (true);
        const auto* preview = s.scene->getRenderedImage (ctx);
        // A missing image hashes to 0, which matches no recorded sum. The test then fails instead
        // of dereferencing null.
        Checksums sums { preview != nullptr ? checksumOf (*preview) : 0, 0 };

        // The final render is bracketed by imageCropped and imageCropReverted on the working copy
        // and the full photo. The revert comes only after the final checksum is taken.
        s.scene->imageCropped (&s.workingCopy(), photo);
        RenderContext finalCtx;
        finalCtx.inputImage = photo;
        finalCtx.renderScale = renderScaleOf (*photo);
        // Only this second context is flagged final, and its scale follows the photo's own size.
        finalCtx.isFinalRender = true;
        s.scene->setDirty (true);
        const auto* full = s.scene->getRenderedImage (finalCtx);
        sums.final = full != nullptr ? checksumOf (*full) : 0;
        s.scene->imageCropReverted (&s.workingCopy(), photo);
        return sums;
    }

    /** Recorded from the render written out step by step on one thread per step. */
    const std::map<juce::String, Checksums>& recorded()
    {
        // The map is built once, on the first call, and shared by both tests. Keys keep the .pre
        // suffix, as the table's names do. A name missing here fails the parameterised test, and
        // at() throws for it in the workers test.
        static const std::map<juce::String, Checksums> sums = {
            { "Caldron Crypt.pre", { 0x1fb6bf710b053836ull, 0x20de67aa11c9e3b1ull } },
            { "Dead End Cemetery.pre", { 0x6f2025fe79fb54deull, 0xdcda1a2be137e744ull } },
            { "Ghost Scene.pre", { 0xe8b7aa89eb21466full, 0xb106415d6ac62b3full } },
            { "Ghostly Graveyard.pre", { 0xd8a606806a11d96full, 0xe6406a17a436083dull } },
            { "Ghostly Greetings.pre", { 0xaa2f8753fc667b87ull, 0xf270fd16dcb1e364ull } },
            { "Happy Halloween.pre", { 0xc68693937cc528feull, 0x129376a214878498ull } },
            { "Happy Haunting.pre", { 0xf830f719ea00bd10ull, 0xed32bae4d1a35a46ull } },
            { "Haunted Crypt.pre", { 0x78d4f4806aee18c8ull, 0xad875ff5306b6ad5ull } },
            { "Haunted Hayfield.pre", { 0xa3894e8dafe7a370ull, 0xb74c392665efd833ull } },
            { "Haunted House.pre", { 0xf8303d8fb28cf8bcull, 0xdb5887badc2ac56eull } },
            { "Horrid Rat.pre", { 0xc52af41550b6f7afull, 0x2a7f692cc61131full } },
            { "Scarecrow Pumpkins.pre", { 0xd59969ff645e415eull, 0x4e4b96cb19449a65ull } },
            { "Spooky Trees.pre", { 0x83724885d5db7826ull, 0x312917a2a44e512dull } },
            { "Torch Light.pre", { 0x6acf079f50a4e2d2ull, 0xefcfb7e0d7b4a11cull } },
            { "Trick or Treat.pre", { 0xfcbe038299241b97ull, 0xe0a893849eda4c8ull } },
            { "Zombie Scene.pre", { 0x79bda808085b58d8ull, 0xf87da99cb2231bd1ull } },
        };
        return sums;
    }

    std::vector<std::string> builtInPresetNames()
    {
        std::vector<std::string> names;
        // Only entries ending in .pre are kept, in the table's order. The workers test takes the
        // first of them.
        const EmbeddedTable table = getBuiltInPresetTable();
        for (int i = 0; i < table.count; ++i)
            if (juce::String (table.names[i]).endsWith (".pre"))
                names.push_back (table.names[i]);
        return names;
    }

    class ScenePresetChecksums : public testing::TestWithParam<std::string> {};
}

TEST_P (ScenePresetChecksums, PreviewAndFinalRenderKeepTheirBytes)
{
    // The parameter is the preset's file name, which is also its key in recorded().
    const juce::String name (GetParam());
    const uint8_t* data = nullptr;
    int size = 0;
    // A name the table does not hold leaves data null, which stops the test at the assert below.
    findBuiltInPresetData (name, data, size);
    ASSERT_NE (data, nullptr) << name;
    // The preset bytes are read as UTF-8 XML and then loaded into a property set as a plist.
    const auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*) data, size));
    ASSERT_NE (xml, nullptr) << name;
    SxPropertySet preset;
    preset.fromPlistXml (*xml);

    const Checksums sums = renderPreset (preset);
    const auto found = recorded().find (name);
    // A preset with no recorded entry counts as a mismatch rather than a crash.
    const bool same = found != recorded().end() && sums.preview == found->second.preview
                      && sums.final == found->second.final;
    // On failure the message prints the rendered sums as a ready map entry. std::hex stays set on
    // the stream, so both values print in hex.
    EXPECT_TRUE (same) << "rendered { \"" << name << "\", { 0x" << std::hex << sums.preview << "ull, 0x"
                       << sums.final << "ull } }";
}

TEST (ScenePresetChecksumsByWorkers, TheBytesDoNotDependOnTheNumberOfWorkers)
{
    // This preset must have a recorded entry, or at() below throws.
    const std::string name = builtInPresetNames().front();
    const uint8_t* data = nullptr;
    int size = 0;
    findBuiltInPresetData (name, data, size);
    ASSERT_NE (data, nullptr);
    const auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*) data, size));
    ASSERT_NE (xml, nullptr);
    SxPropertySet preset;
    preset.fromPlistXml (*xml);

    const auto& expected = recorded().at (name);
    // A render with 1 worker and a render with 3 must both give the recorded bytes. The override
    // object lives only for one iteration.
    for (const int workers : { 1, 3 })
    {
        const ScopedCpuCountOverride count (workers);
        const Checksums sums = renderPreset (preset);
        EXPECT_EQ (sums.preview, expected.preview) << workers << " workers";
        EXPECT_EQ (sums.final, expected.final) << workers << " workers";
    }
}

// One test is made for each .pre preset that the table holds when the suite is set up.
INSTANTIATE_TEST_SUITE_P (BuiltIn, ScenePresetChecksums, testing::ValuesIn (builtInPresetNames()),
                          [] (const testing::TestParamInfo<std::string>& info)
                          {
                              std::string id;
                              // Each test name drops the last four characters, the .pre suffix,
                              // and keeps only letters and digits: Happy Halloween.pre becomes
                              // HappyHalloween.
                              for (char c : info.param.substr (0, info.param.size() - 4))
                                  if (std::isalnum ((unsigned char) c))
                                      id += c;
                              return id;
                          });
