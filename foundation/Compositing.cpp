/*
 * Composites one straight-alpha source pixel over one destination pixel in place, with the alpha
 * in the first byte and the colour channels after it. Each routine returns early when the
 * effective source alpha is zero or fully opaque. Otherwise it works out the destination's
 * remaining coverage w and the combined alpha, then sets each colour channel to the alpha-weighted
 * average of source and destination.
 */
#include "Compositing.h"

void compositePixelOver (uint8_t* dst, uint32_t src) noexcept
{
    const int sa = (int) (src & 0xFF);
    if (sa == 0)
        return;
    // Fully opaque source replaces all four bytes, written low byte first.
    if (sa == 255)
    {
        dst[0] = (uint8_t) src;
        dst[1] = (uint8_t) (src >> 8);
        dst[2] = (uint8_t) (src >> 16);
        dst[3] = (uint8_t) (src >> 24);
        return;
    }
    const int t = (255 - sa) * dst[0];
    // w is (255 - sa) * dstAlpha / 255 rounded, with the division done as the shift-and-add form
    // of x / 255. For example, sa 128 and dst alpha 255 give t 32385 and w 127, so a is 255.
    const int w = (t + ((t + 128) >> 8) + 128) >> 8;
    const int a = sa + w;
    // 1 / a in double, rounded to float, for every a the sums can reach (1 .. 510): read
    // from a table made once instead of dividing for every pixel.
    static const struct Inverses
    {
        float of[511];
        Inverses() noexcept
        {
            of[0] = 0.0f;
            for (int i = 1; i < 511; ++i)
                of[i] = (float) (1.0 / (double) i);
        }
    } inverses;
    const float inv = inverses.of[a];
    for (int c = 1; c < 4; ++c)
    {
        const int s = (int) ((src >> (8 * c)) & 0xFF);
        // (s * sa + d * w) / a, truncated, so the result stays within 0..255 because it is a
        // weighted average.
        dst[c] = (uint8_t) (int) ((float) (s * sa + dst[c] * w) * inv);
    }
    dst[0] = (uint8_t) a;
}

void compositePixelOverFloatOpacity (uint8_t* dst, uint32_t src, float opacity) noexcept
{
    // Opacity scales the source alpha before any test, and the product is truncated, so opacity
    // 0.5 on alpha 255 gives 127.
    const int a = (int) ((float) (src & 0xFF) * opacity);
    if (a <= 0)
        return;
    if (a == 255)
    {
        dst[0] = (uint8_t) src;
        dst[1] = (uint8_t) (src >> 8);
        dst[2] = (uint8_t) (src >> 16);
        dst[3] = (uint8_t) (src >> 24);
        return;
    }
    const int t = (255 - a) * dst[0];
    const int w = (t + ((t + 128) >> 8) + 128) >> 8;
    const int outA = a + w;
    // The reciprocal is computed per pixel here rather than read from a table.
    const float r = (float) (1.0 / (double) outA);
    for (int c = 1; c < 4; ++c)
    {
        const int s = (int) ((src >> (8 * c)) & 0xFF);
        dst[c] = (uint8_t) (int) ((float) (s * a + dst[c] * w) * r);
    }
    dst[0] = (uint8_t) outA;
}
