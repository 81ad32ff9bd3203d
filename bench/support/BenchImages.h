#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>
#include <memory>

/** Images shared by the benchmarks. */
namespace benchimages
{
    /** An opaque w x h image of uniform noise, the same on every run. */
    inline std::unique_ptr<SxImageRgbaBytes> makeNoisePhoto (int w, int h)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        uint32_t state = 12345;
        uint8_t* p = image->getPixels();
        for (uint64_t i = 0; i < image->getByteCount(); ++i)
        {
            state = state * 1664525u + 1013904223u;
            p[i] = (i & 3) == 0 ? 255 : (uint8_t) (state >> 24);
        }
        return image;
    }
}
