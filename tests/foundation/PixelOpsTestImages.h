#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>
#include <memory>

/** Fixtures of the pixel operation tests: small images whose every byte differs, alpha included. */
namespace pixelopstest
{
    /** Byte c of pixel (x, y): a spread of values over 0..255, with seed choosing the pattern. */
    inline uint8_t patternByte (int x, int y, int c, int seed) noexcept
    {
        return (uint8_t) ((x * 37 + y * 91 + c * 53 + seed * 29 + (x * y * 7)) & 0xFF);
    }

    inline std::unique_ptr<SxImageRgbaBytes> makePattern (int w, int h, int seed)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    image->getRowPointer (y)[x * 4 + c] = patternByte (x, y, c, seed);
        return image;
    }

    inline std::unique_ptr<SxImageAlphaByte> makeMaskPattern (int w, int h, int seed)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mask->data[y * w + x] = patternByte (x, y, 0, seed);
        return mask;
    }

    inline const uint8_t* pixel (const SxImageRgbaBytes& image, int x, int y)
    {
        return image.getRowPointer (y) + x * 4;
    }

    inline uint32_t word (uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        return (uint32_t) a | ((uint32_t) r << 8) | ((uint32_t) g << 16) | ((uint32_t) b << 24);
    }
}
