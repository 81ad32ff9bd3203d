#pragma once

#include <cstdint>

/** Process-wide blend tables, built once and never freed.

    gWeightedValues[w * 256 + v] = trunc(v * (w / 255)) and
    gInverseWeightedValues[w * 256 + v] = trunc((1 - w / 255) * v), in single precision in
    that order (the inverse table differs from the exact integer formula in 807 entries,
    which stored looks rely on). The ramps map a pixel's R + G + B (0..765) to a weight:
    gToneRampRising[s] = (s / 765 * 2) * 255, gToneRampFalling[s] = (1 - (s / 765 - 0.5) * 2) * 255.

    The pointers are null until built; the builders run their work exactly once, so the
    tables may be read from any thread after the builder returned. */
extern const int* gWeightedValues;
extern const int* gInverseWeightedValues;
extern const float* gToneRampRising;
extern const float* gToneRampFalling;

void initWeightedValueTables();

/** Builds the two square tables (through initWeightedValueTables), then the two ramps. */
void initToneRampTables();

/** blend(o, n, k) = inverse[k][o] + weighted[k][n]: never above 255. Tables must exist. */
inline uint8_t blendThroughTables (int o, int n, int k) noexcept
{
    return (uint8_t) (gInverseWeightedValues[k * 256 + o] + gWeightedValues[k * 256 + n]);
}

/** R, G, B of dst blended towards src by the source alpha; dst alpha kept. Pixels are
    four bytes A, R, G, B. */
void blendPixelByAlpha (uint8_t* dst, const uint8_t* src);

/** The same with the row (source alpha * opacity) / 256; opacity 256 is full strength. */
void blendPixelByScaledAlpha (uint8_t* dst, const uint8_t* src, int opacity);
