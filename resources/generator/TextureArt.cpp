#include "AssetArt.h"

#include <cmath>

namespace assetgen
{
namespace
{
    constexpr float kPi = 3.14159265f;

    /** A small repeatable generator for the texture art (the same bytes on every run). */
    struct ArtRandom
    {
        uint32_t state;
        float next() noexcept
        {
            state = state * 1664525u + 1013904223u;
            return (float) (state >> 8) / 16777216.0f;
        }
    };

    uint8_t toByte (float v) noexcept
    {
        return (uint8_t) (v < 0.0f ? 0 : (v > 255.0f ? 255 : (int) (v + 0.5f)));
    }

    /** Woven canvas: warp and weft threads 8 pixels wide passing over and under each other,
        each thread rounded across its width, with a fine grain. Tiles seamlessly. */
    GreyImage drawCanvas()
    {
        GreyImage image;
        image.width = image.height = 256;
        image.pixels.resize (256u * 256u);
        ArtRandom random { 0xC0FFEEu };
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
            {
                const bool warpOnTop = ((x / 8) + (y / 8)) % 2 == 0;
                const float across = warpOnTop ? (float) (x % 8) : (float) (y % 8);
                const float along = warpOnTop ? (float) (y % 8) : (float) (x % 8);
                // Rounded thread: bright on its crest, dark where it dives under the crossing one.
                const float crest = std::cos ((across - 3.5f) / 8.0f * kPi);
                const float dive = 0.75f + 0.25f * std::sin ((along + 0.5f) / 8.0f * kPi);
                const float grain = (random.next() - 0.5f) * 36.0f;
                image.pixels[(size_t) y * 256u + (size_t) x] = toByte (40.0f + 190.0f * crest * dive + grain);
            }
        return image;
    }

    /** Paper fibres: a light ground crossed by many thin curved strands, darker and lighter,
        softened by one smoothing pass. */
    GreyImage drawFibers()
    {
        constexpr int size = 512;
        std::vector<float> field ((size_t) size * (size_t) size, 215.0f);
        ArtRandom random { 0xF1BE125u };
        for (int strand = 0; strand < 2600; ++strand)
        {
            float x = random.next() * size, y = random.next() * size;
            float angle = random.next() * 2.0f * kPi;
            const int length = 12 + (int) (random.next() * 48.0f);
            const float shade = random.next() < 0.7f ? -(60.0f + random.next() * 90.0f) : 30.0f + random.next() * 10.0f;
            for (int step = 0; step < length; ++step)
            {
                angle += (random.next() - 0.5f) * 0.35f;
                x += std::cos (angle);
                y += std::sin (angle);
                const int px = ((int) std::floor (x) % size + size) % size, py = ((int) std::floor (y) % size + size) % size;
                float& v = field[(size_t) py * size + (size_t) px];
                v = v + shade * 0.6f;
            }
        }
        GreyImage image;
        image.width = image.height = size;
        image.pixels.resize ((size_t) size * (size_t) size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                float sum = 0.0f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += field[(size_t) ((y + dy + size) % size) * size + (size_t) ((x + dx + size) % size)] * (dx == 0 && dy == 0 ? 4.0f : 1.0f);
                image.pixels[(size_t) y * size + (size_t) x] = toByte (sum / 12.0f);
            }
        return image;
    }
}

GreyImage drawTexture (const juce::String& name)
{
    return name == "Canvas" ? drawCanvas() : drawFibers();
}
}
