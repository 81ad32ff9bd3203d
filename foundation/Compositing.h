#pragma once

#include "Geometry.h"

#include <cstdint>

/** Straight-alpha "over" of src (32-bit, alpha in the low byte) onto the four bytes
    A, R, G, B at dst, with the source alpha scaled by opacity first (not clamped). */
void compositePixelOverFloatOpacity (uint8_t* dst, uint32_t src, float opacity) noexcept;

/** Grows rect to include other. Only the empty sentinel counts as empty here: it becomes
    a copy of other; the all-zero rectangle takes part as the box at the origin. */
void unionBounds (FloatRect& rect, const FloatRect& other) noexcept;

/** Inclusive containment; false for an empty rectangle (by isEmptyRect) and for NaN. */
bool rectContainsPoint (const FloatRect& rect, const FloatPoint& point) noexcept;
