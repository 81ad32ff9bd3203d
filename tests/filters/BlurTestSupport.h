#pragma once

#include "foundation/PixelImage.h"
#include "tests/support/TestImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

/** Fixtures and brute-force references shared by the blur and sharpening tests. */
namespace blurtest
{
    /** Every byte from a fixed pseudo-random sequence, alpha included, so that no two
        channels or neighbours are alike. */
    inline void fillNoise (uint8_t* bytes, size_t count, uint32_t seed)
    {
        for (size_t i = 0; i < count; ++i)
        {
            seed = seed * 214013u + 2531011u;
            bytes[i] = (uint8_t) (seed >> 16);
        }
    }

    inline std::unique_ptr<SxImageRgbaBytes> noiseImage (int w, int h, uint32_t seed = 7)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        fillNoise (image->getPixels(), (size_t) image->getByteCount(), seed);
        return image;
    }

    inline std::unique_ptr<SxImageAlphaByte> noiseMask (int w, int h, uint32_t seed = 11)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (w, h);
        fillNoise (mask->data, (size_t) mask->getByteCount(), seed);
        return mask;
    }

    using testimages::bytesOf;

    struct Size
    {
        int w, h;
    };

    /** The plain mean of the window x - r .. x + r, y - r .. y + r inside the image, per
        channel, integer division (the same quotient as the float division while the
        window holds fewer than 65793 pixels and the sums stay below 2^24). samples has
        channels interleaved. */
    template <typename Sample>
    std::vector<Sample> windowedMean (const Sample* samples, int w, int h, int channels, int r)
    {
        std::vector<Sample> out ((size_t) w * (size_t) h * (size_t) channels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c)
                {
                    int64_t sum = 0, count = 0;
                    for (int j = std::max (y - r, 0); j <= std::min (y + r, h - 1); ++j)
                        for (int i = std::max (x - r, 0); i <= std::min (x + r, w - 1); ++i, ++count)
                            sum += samples[((size_t) j * (size_t) w + (size_t) i) * (size_t) channels + (size_t) c];
                    out[((size_t) y * (size_t) w + (size_t) x) * (size_t) channels + (size_t) c] = (Sample) (sum / count);
                }
        return out;
    }

    /** The box blur's own loop, transcribed step by step: per-column float sums and counts
        primed with rows 0 .. r - 1, the entering row added then the leaving row
        subtracted, the running row sums in float, truncate(sum / count). */
    inline std::vector<uint8_t> literalBoxBlur (const uint8_t* s, int w, int h, int r)
    {
        std::vector<float> columnSums ((size_t) w * 4, 0.0f), columnCounts ((size_t) w, 0.0f);
        auto at = [&] (int row, int column, int c) { return (float) s[((size_t) row * w + column) * 4 + c]; };
        for (int row = 0; row < r && row < h; ++row)
            for (int column = 0; column < w; ++column)
            {
                for (int c = 0; c < 4; ++c)
                    columnSums[(size_t) column * 4 + c] += at (row, column, c);
                columnCounts[(size_t) column] += 1.0f;
            }

        std::vector<uint8_t> out ((size_t) w * h * 4);
        for (int y = 0; y < h; ++y)
        {
            float sums[4] = {}, count = 0.0f;
            for (int column = 0; column <= w - 1 + r; ++column)
            {
                if (column < w)
                {
                    for (int c = 0; c < 4; ++c)
                    {
                        float& sum = columnSums[(size_t) column * 4 + c];
                        if (y + r < h)
                            sum += at (y + r, column, c);
                        if (y - r - 1 >= 0)
                            sum -= at (y - r - 1, column, c);
                    }
                    columnCounts[(size_t) column] += (y + r < h ? 1.0f : 0.0f) - (y - r - 1 >= 0 ? 1.0f : 0.0f);
                    for (int c = 0; c < 4; ++c)
                        sums[c] += columnSums[(size_t) column * 4 + c];
                    count += columnCounts[(size_t) column];
                }
                const int leaving = column - 2 * r - 1;
                if (leaving >= 0)
                {
                    for (int c = 0; c < 4; ++c)
                        sums[c] -= columnSums[(size_t) leaving * 4 + c];
                    count -= columnCounts[(size_t) leaving];
                }
                if (column - r >= 0)
                    for (int c = 0; c < 4; ++c)
                        out[((size_t) y * w + column - r) * 4 + c] = (uint8_t) std::clamp ((int) (sums[c] / count), 0, 255);
            }
        }
        return out;
    }

    /** The sharpening rule on one byte: truncate(s + (s - b) x k) in double, 0..255. */
    inline uint8_t sharpenedByte (uint8_t s, uint8_t b, double k)
    {
        const double v = std::trunc ((double) s + ((double) s - (double) b) * k);
        return (uint8_t) std::clamp (v, 0.0, 255.0);
    }

    inline std::vector<uint8_t> sharpened (const std::vector<uint8_t>& source, const std::vector<uint8_t>& blurred, double k)
    {
        std::vector<uint8_t> out (source.size());
        for (size_t i = 0; i < source.size(); ++i)
            out[i] = sharpenedByte (source[i], blurred[i], k);
        return out;
    }
}
