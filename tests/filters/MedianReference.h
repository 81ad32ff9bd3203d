#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

/** Medians straight from their definition, for the median filter tests. */
namespace medianreference
{
    /** The median of every channel over the (2r + 1)^2 window with edge pixels repeated,
        by sorting the window: the value at which the count first exceeds 2r^2 + 2r. */
    inline std::vector<uint8_t> bruteForceMedian (const uint8_t* pixels, int w, int h, int channels, int r)
    {
        std::vector<uint8_t> out ((size_t) w * (size_t) h * (size_t) channels);
        std::vector<uint8_t> window;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c)
                {
                    window.clear();
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx)
                        {
                            const int sx = std::clamp (x + dx, 0, w - 1), sy = std::clamp (y + dy, 0, h - 1);
                            window.push_back (pixels[((size_t) sy * (size_t) w + (size_t) sx) * (size_t) channels + (size_t) c]);
                        }
                    std::sort (window.begin(), window.end());
                    out[((size_t) y * (size_t) w + (size_t) x) * (size_t) channels + (size_t) c] = window[(size_t) (2 * r * r + 2 * r)];
                }
        return out;
    }
}
