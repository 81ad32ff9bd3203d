#pragma once

#include <cstdint>

/** Straight-alpha "over" of the 32-bit pixel src (alpha in its low byte, then R, G, B)
    onto the four bytes A, R, G, B at dst. */
void compositePixelOver (uint8_t* dst, uint32_t src) noexcept;

/** Straight-alpha "over" of src (32-bit, alpha in the low byte) onto the four bytes
    A, R, G, B at dst, with the source alpha scaled by opacity first (not clamped). */
void compositePixelOverFloatOpacity (uint8_t* dst, uint32_t src, float opacity) noexcept;
