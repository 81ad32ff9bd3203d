#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

/** Small fixtures shared by the image tests. */
namespace testimages
{
    /** A w x h image whose pixel (x, y) is (a, r, g, b) = (255, x * 16 + y, y * 16 + x, x ^ y),
        so every pixel of a small image differs from its neighbours. */
    SxImageRgbaBytes* makeGradient (int w, int h);

    /** Fills every pixel with one A, R, G, B colour. */
    void fill (SxImageRgbaBytes& image, uint8_t a, uint8_t r, uint8_t g, uint8_t b);

    /** The image's bytes as a vector, for whole-image comparisons. */
    std::vector<uint8_t> bytesOf (const SxImageRgbaBytes& image);
    std::vector<uint8_t> bytesOf (const SxImageAlphaByte& mask);

    /** A pixel's four bytes A, R, G, B read as one little-endian word. */
    inline uint32_t packed (int a, int r, int g, int b)
    {
        return (uint32_t) a | (uint32_t) r << 8 | (uint32_t) g << 16 | (uint32_t) b << 24;
    }

    /** The four bytes of pixel (x, y). */
    std::vector<uint8_t> pixelOf (const SxImageRgbaBytes& image, int x, int y);
}
