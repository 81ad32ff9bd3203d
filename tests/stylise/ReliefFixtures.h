#pragma once

#include "stylise/relief/ReliefRecords.h"

#include "foundation/PixelImage.h"
#include "tests/support/TestImages.h"

#include <cmath>
#include <cstdint>
#include <memory>

/** Small scenes for the relief lighting tests. */
namespace relieftest
{
    using testimages::packed;

    /** Hills and a ridge, so every normal differs and the edges are not flat. */
    inline std::unique_ptr<FloatMap> makeBumps (int w, int h, float scale = 1.0f)
    {
        auto map = std::make_unique<FloatMap> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                map->samples[y * w + x] = scale * (std::sin ((float) x * 0.7f) * std::cos ((float) y * 0.4f) + (x > w / 2 ? 0.5f : 0.0f));
        return map;
    }

    inline std::unique_ptr<SxImageAlphaByte> makeTexture (int w, int h)
    {
        auto texture = std::make_unique<SxImageAlphaByte> (w, h);
        for (int i = 0; i < w * h; ++i)
            texture->data[i] = (uint8_t) ((i * 37) & 0xFF);
        return texture;
    }

    /** A w x h gradient image (see TestImages.h), owned. */
    inline std::unique_ptr<SxImageRgbaBytes> makeImage (int w, int h)
    {
        return std::unique_ptr<SxImageRgbaBytes> (testimages::makeGradient (w, h));
    }

    /** Everything the engine can do at once: a bump texture, reflection, overlay, refraction,
        gloss, a second directional light and a spot light. */
    struct BusyScene
    {
        BusyScene (int w, int h)
            : heights (makeBumps (w, h, 3.0f)), texture (makeTexture (7, 5)),
              environment (makeImage (11, 9)), overlay (makeImage (6, 13))
        {
            material.setup (heights.get(), false);
            material.bumpTexture = texture.get();
            material.environmentImage = environment.get();
            material.overlayImage = overlay.get();
            material.overlayAmount = 0.3f;
            material.refraction = 0.8f;
            material.perspective = 0.2f;
            shading.gloss = 0.5f;
            shading.lights.add (new SxLight (0.3f, 0.6f, packed (200, 255, 128, 64)));
            auto* spot = shading.lights.add (new SxLight (0.0f, 0.0f, packed (255, 0, 255, 0)));
            spot->lightType = 1;
        }

        std::unique_ptr<FloatMap> heights;
        std::unique_ptr<SxImageAlphaByte> texture;
        std::unique_ptr<SxImageRgbaBytes> environment, overlay;
        SxMaterial material;
        SxShading shading;
    };
}
