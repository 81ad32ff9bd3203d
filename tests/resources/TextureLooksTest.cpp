/*
 * Checks that the embedded texture table decodes into greyscale images with real contrast, then
 * runs the canvas and fibres filters with that decoder installed as the texture loader. The loader
 * is global state, so the second test holds it only for its own duration through a scoped helper.
 */
#include "filters/TextureFills.h"
#include "filters/TextureSource.h"
#include "resources/EmbeddedTables.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

using testimages::bytesOf;

namespace
{
    /** The embedded textures for the looks, for the length of a test. */
    struct EmbeddedTextures
    {
        // Installs the embedded decoder for this scope; the destructor sets the loader back to
        // null so later tests don't inherit it.
        EmbeddedTextures()  { setTextureLoader (loadTextureAlpha); }
        ~EmbeddedTextures() { setTextureLoader (nullptr); }
    };
}

TEST (TextureLooks, EmbeddedTexturesDecodeAsVariedGreys)
{
    ASSERT_EQ (getTextureImageTable().count, 10);
    for (const char* name : { "Canvas", "Fibers" })
    {
        std::unique_ptr<SxImageAlphaByte> texture (loadTextureAlpha (name));
        ASSERT_NE (texture, nullptr) << name;
        EXPECT_GE (texture->width, 256);
        // Contrast check: the brightest and darkest bytes must be more than 100 apart.
        const auto [lo, hi] = std::minmax_element (texture->data, texture->data + texture->getByteCount());
        EXPECT_GT (*hi - *lo, 100) << name << " has texture, not a flat grey";
    }
    // A name that isn't in the table yields null.
    EXPECT_EQ (loadTextureAlpha ("Burlap"), nullptr);
}

TEST (TextureLooks, CanvasAndFibersThroughTheEmbeddedTextures)
{
    const EmbeddedTextures textures;
    SxImageRgbaBytes source (64, 48), canvas (64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
        {
            uint8_t* p = source.getRowPointer (y) + x * 4;
            p[0] = 255;
            // The channel ramps stay in byte range: x * 4 peaks at 252, y * 5 at 235, and (x ^ y)
            // * 3 at 189 when x ^ y is 63.
            p[1] = (uint8_t) (x * 4);
            p[2] = (uint8_t) (y * 5);
            p[3] = (uint8_t) ((x ^ y) * 3);
        }
    applyCanvasTexture (source, canvas, 4.0f);
    EXPECT_NE (bytesOf (canvas), bytesOf (source));

    SxImageAlphaByte mask (64, 48);
    for (int i = 0; i < 64 * 48; ++i)
        mask.data[i] = (uint8_t) (i % 60);
    applyFibersTexture (mask, 1.0f);
    // The bump table lifts 20 to 193 and the fibres modulate it around 128.
    int varied = 0;
    for (int i = 0; i < 64 * 48; ++i)
        varied += mask.data[i] != 128 && mask.data[i] != 0;
    EXPECT_GT (varied, 64 * 48 / 4);
}
