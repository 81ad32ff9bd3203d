#pragma once

#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"

#include <cstdint>
#include <memory>
#include <vector>

/** Fixtures shared by the blend, tone and grain tests. */
namespace blendfixtures
{
    /** A packed colour: alpha in the low byte, then R, G, B. */
    inline uint32_t packed (int a, int r, int g, int b)
    {
        return (uint32_t) a | (uint32_t) r << 8 | (uint32_t) g << 16 | (uint32_t) b << 24;
    }

    /** A w x h image of repeatable pseudo-random bytes (alpha included) for a seed. */
    inline std::unique_ptr<SxImageRgbaBytes> makeNoiseImage (int w, int h, uint32_t seed)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        uint32_t state = seed;
        uint8_t* p = image->getPixels();
        for (uint64_t i = 0; i < image->getByteCount(); ++i)
        {
            state = state * 1664525u + 1013904223u;
            p[i] = (uint8_t) (state >> 24);
        }
        return image;
    }

    inline std::unique_ptr<SxImageAlphaByte> makeNoiseMask (int w, int h, uint32_t seed)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (w, h);
        uint32_t state = seed;
        for (uint64_t i = 0; i < mask->getByteCount(); ++i)
        {
            state = state * 1664525u + 1013904223u;
            mask->data[i] = (uint8_t) (state >> 24);
        }
        return mask;
    }

    inline uint32_t pixelWord (const SxImageRgbaBytes& image, int x, int y)
    {
        return loadPixel (image.getRowPointer (y) + (size_t) x * 4u);
    }

    /** A one-row image of the given colours. */
    inline SxImageRgbaBytes rowImage (const std::vector<uint32_t>& colours)
    {
        SxImageRgbaBytes image ((int) colours.size(), 1);
        for (size_t i = 0; i < colours.size(); ++i)
            storePixel (image.getPixels() + i * 4u, colours[i]);
        return image;
    }

    inline void fillWith (SxImageRgbaBytes& image, uint32_t colour)
    {
        for (uint64_t i = 0; i < image.getPixelCount(); ++i)
            storePixel (image.getPixels() + i * 4u, colour);
    }

    /** The word p moved towards v by t (lerpPixel). */
    inline uint32_t lerpWord (uint32_t p, uint32_t v, float t)
    {
        uint8_t bytes[4];
        storePixel (bytes, p);
        lerpPixel (bytes, v, t);
        return loadPixel (bytes);
    }
}
