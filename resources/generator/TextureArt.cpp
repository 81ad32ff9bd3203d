#include "AssetArt.h"

#include <algorithm>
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

namespace
{
    //==============================================================================
    /* Paper: a float relief field of side x side that tiles, built from grain layers and then
       stretched to a mean of 128 with a fixed spread, so that every paper lights alike. */
    struct PaperField
    {
        int side;
        std::vector<float> v;

        explicit PaperField (int s) : side (s), v ((size_t) s * (size_t) s, 0.0f) {}

        float& at (int x, int y) noexcept
        {
            return v[(size_t) ((y % side + side) % side) * (size_t) side + (size_t) ((x % side + side) % side)];
        }
    };

    /** Smooth value noise on a lattice of cell pixels (side must be a multiple): random
        lattice values eased between, so it tiles with the field. */
    void addValueNoise (PaperField& f, int cell, float amplitude, uint32_t seed)
    {
        const int cells = f.side / cell;
        std::vector<float> lattice ((size_t) cells * (size_t) cells);
        ArtRandom random { seed };
        for (auto& l : lattice)
            l = random.next() * 2.0f - 1.0f;
        auto node = [&] (int i, int j) { return lattice[(size_t) (j % cells) * (size_t) cells + (size_t) (i % cells)]; };
        auto ease = [] (float t) { return t * t * (3.0f - 2.0f * t); };
        for (int y = 0; y < f.side; ++y)
        {
            const int j = y / cell;
            const float ty = ease ((float) (y % cell) / (float) cell);
            for (int x = 0; x < f.side; ++x)
            {
                const int i = x / cell;
                const float tx = ease ((float) (x % cell) / (float) cell);
                const float top = node (i, j) + (node (i + 1, j) - node (i, j)) * tx;
                const float bottom = node (i, j + 1) + (node (i + 1, j + 1) - node (i, j + 1)) * tx;
                f.at (x, y) += amplitude * (top + (bottom - top) * ty);
            }
        }
    }

    /** The tooth of pressed paper: one rounded bump around a random point in every cell
        (the distance to the nearest point, inverted), so the surface reads as packed grains. */
    void addTooth (PaperField& f, int cell, float amplitude, uint32_t seed)
    {
        const int cells = f.side / cell;
        std::vector<std::pair<float, float>> points ((size_t) cells * (size_t) cells);
        ArtRandom random { seed };
        for (auto& p : points)
            p = { random.next() * (float) cell, random.next() * (float) cell };
        for (int y = 0; y < f.side; ++y)
            for (int x = 0; x < f.side; ++x)
            {
                const int ci = x / cell, cj = y / cell;
                float nearest = 1.0e9f;
                for (int dj = -1; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di)
                    {
                        const int i = ci + di, j = cj + dj;
                        const auto& p = points[(size_t) ((j + cells) % cells) * (size_t) cells + (size_t) ((i + cells) % cells)];
                        const float dx = (float) (i * cell) + p.first - (float) x, dy = (float) (j * cell) + p.second - (float) y;
                        nearest = std::min (nearest, dx * dx + dy * dy);
                    }
                const float d = std::sqrt (nearest) / (float) cell;
                f.at (x, y) += amplitude * (0.5f - d * d * 1.6f);
            }
    }

    /** Loose fibres pressed into the sheet: short wandering strands, mostly lighter than the
        ground, with a soft edge one pixel wide. */
    void addFibres (PaperField& f, int count, float minLength, float maxLength, float amplitude, uint32_t seed)
    {
        ArtRandom random { seed };
        for (int strand = 0; strand < count; ++strand)
        {
            float x = random.next() * (float) f.side, y = random.next() * (float) f.side;
            float angle = random.next() * 2.0f * kPi;
            const int length = (int) (minLength + random.next() * (maxLength - minLength));
            const float shade = (random.next() < 0.75f ? 1.0f : -0.6f) * amplitude * (0.5f + random.next() * 0.5f);
            for (int step = 0; step < length; ++step)
            {
                angle += (random.next() - 0.5f) * 0.25f;
                x += std::cos (angle);
                y += std::sin (angle);
                const int px = (int) std::floor (x), py = (int) std::floor (y);
                f.at (px, py) += shade;
                f.at (px + 1, py) += shade * 0.35f;
                f.at (px, py + 1) += shade * 0.35f;
            }
        }
    }

    /** Laid paper: the fine ribs of the mould's wires across, and the chain lines along. */
    void addLaidLines (PaperField& f, int ribSpacing, int chainSpacing, float amplitude)
    {
        for (int y = 0; y < f.side; ++y)
            for (int x = 0; x < f.side; ++x)
            {
                const float rib = std::cos ((float) y / (float) ribSpacing * 2.0f * kPi);
                const float c = std::cos ((float) x / (float) chainSpacing * 2.0f * kPi);
                const float chain = std::pow (std::max (0.0f, c), 40.0f);
                f.at (x, y) += amplitude * (0.6f * rib - 1.2f * chain);
            }
    }

    /** The twill of the felt that pressed the sheet: faint diagonal ridges. */
    void addFeltMarks (PaperField& f, int period, float amplitude)
    {
        for (int y = 0; y < f.side; ++y)
            for (int x = 0; x < f.side; ++x)
            {
                const float ridge = std::sin ((float) (x + y) / (float) period * 2.0f * kPi);
                const float weave = std::sin ((float) (x - y) / (float) (period * 4) * 2.0f * kPi);
                f.at (x, y) += amplitude * ridge * (0.6f + 0.4f * weave);
            }
    }

    /** One 3 x 3 smoothing pass (the centre weighted 4), then the field to bytes with a mean
        of 128 and a standard deviation of 38. */
    GreyImage finishPaper (PaperField& f)
    {
        PaperField smooth (f.side);
        for (int y = 0; y < f.side; ++y)
            for (int x = 0; x < f.side; ++x)
            {
                float sum = 0.0f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += f.at (x + dx, y + dy) * (dx == 0 && dy == 0 ? 4.0f : 1.0f);
                smooth.at (x, y) = sum / 12.0f;
            }
        double mean = 0.0, square = 0.0;
        for (const float value : smooth.v)
        {
            mean += value;
            square += (double) value * value;
        }
        mean /= (double) smooth.v.size();
        const double deviation = std::sqrt (std::max (1.0e-9, square / (double) smooth.v.size() - mean * mean));
        GreyImage image;
        image.width = image.height = f.side;
        image.pixels.resize (smooth.v.size());
        for (size_t i = 0; i < smooth.v.size(); ++i)
            image.pixels[i] = toByte ((float) (128.0 + ((double) smooth.v[i] - mean) / deviation * 38.0));
        return image;
    }

    /** The gouache papers, 1024 x 1024: pressed watercolour sheets, from a fine tooth to a
        rough one, the last with the marks of its felt. */
    GreyImage drawGouachePaper (int kind)
    {
        PaperField f (1024);
        const uint32_t seed = 0x60C4E000u + (uint32_t) kind;
        switch (kind)
        {
            case 1:  addTooth (f, 8, 1.0f, seed);  addValueNoise (f, 64, 0.35f, seed + 10); addValueNoise (f, 4, 0.25f, seed + 20); break;
            case 2:  addTooth (f, 16, 1.0f, seed); addTooth (f, 8, 0.4f, seed + 5); addValueNoise (f, 128, 0.5f, seed + 10); addValueNoise (f, 4, 0.2f, seed + 20); break;
            case 3:  addTooth (f, 32, 1.0f, seed); addTooth (f, 16, 0.5f, seed + 5); addValueNoise (f, 256, 0.7f, seed + 10); addValueNoise (f, 8, 0.3f, seed + 20); break;
            default: addTooth (f, 8, 0.8f, seed);  addFeltMarks (f, 16, 0.35f); addValueNoise (f, 128, 0.35f, seed + 10); addValueNoise (f, 4, 0.2f, seed + 20); break;
        }
        addFibres (f, 900, 10.0f, 40.0f, 0.4f, seed + 30);
        return finishPaper (f);
    }

    /** The papers of the realistic look, 1024 x 1024: a smooth drawing sheet, a laid sheet,
        a fibrous handmade sheet and a mottled vellum. */
    GreyImage drawRealismPaper (int kind)
    {
        PaperField f (1024);
        const uint32_t seed = 0x5EA1000u + (uint32_t) kind;
        switch (kind)
        {
            case 1:  addValueNoise (f, 2, 0.5f, seed); addValueNoise (f, 8, 0.4f, seed + 10); addValueNoise (f, 64, 0.3f, seed + 20); addFibres (f, 600, 8.0f, 30.0f, 0.5f, seed + 30); break;
            case 2:  addLaidLines (f, 8, 128, 0.6f); addValueNoise (f, 4, 0.45f, seed); addValueNoise (f, 64, 0.35f, seed + 10); addFibres (f, 500, 8.0f, 30.0f, 0.5f, seed + 30); break;
            case 3:  addFibres (f, 4000, 12.0f, 60.0f, 0.5f, seed); addValueNoise (f, 4, 0.3f, seed + 10); addValueNoise (f, 128, 0.5f, seed + 20); break;
            default: addValueNoise (f, 256, 0.9f, seed); addValueNoise (f, 64, 0.6f, seed + 10); addValueNoise (f, 4, 0.3f, seed + 20); addFibres (f, 800, 8.0f, 30.0f, 0.4f, seed + 30); break;
        }
        return finishPaper (f);
    }
}

GreyImage drawTexture (const juce::String& name)
{
    // The papers' names end in their kind, 1..4.
    const int kind = (int) (name.getLastCharacter() - '0');
    if (name.startsWith ("Gouche"))
        return drawGouachePaper (kind);
    if (name.startsWith ("Realism-"))
        return drawRealismPaper (kind);
    return name == "Canvas" ? drawCanvas() : drawFibers();
}
}
