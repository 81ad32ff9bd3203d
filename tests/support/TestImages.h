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

    /** The four bytes of pixel (x, y). */
    std::vector<uint8_t> pixelOf (const SxImageRgbaBytes& image, int x, int y);
}
