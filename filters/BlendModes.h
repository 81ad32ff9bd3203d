#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>

/** Two-image blend modes and their mask and colour forms.

    In every operation the destination comes first, then the first source (A), the second
    source (B) or a mask, the numbers, then an optional rectangle. c below is each of R, G,
    B in turn; packed colours have alpha in the low byte, then R, G, B. A result lands in
    the destination in one of three ways, named on each operation:
    - direct: it replaces the destination pixel;
    - mixed over P by t: each of the four bytes becomes int(result * t + P * (1 - t));
    - composited: straight-alpha over onto the destination pixel.

    Rounding: mul255r(p, q) is the rounded p * q / 255; ov(t, o) is the overlay of one
    channel with t the tested value (t < 128: 2 t o / 255, else 255 - 2 (255 - t)(255 - o) /
    255, integer divisions); ovq is the quick overlay (t / 255 < 0.5: (t o) >> 7, else
    255 - ((255 - t)(255 - o) >> 7)); float results are truncated, then limited to 0..255.

    Sizes: the loops run over the image each operation names; the other images should have
    the same size. Pixels outside a source read as transparent black (masks as 0), and
    nothing is written outside the destination. A rectangle (inclusive) is clipped to the
    loop image and the destination; null or empty means the whole image, and a rectangle
    with right < left or bottom < top or wholly outside changes nothing.

    The destination may be one of the sources: no operation looks at a neighbouring pixel. */

//==============================================================================
// HSL blends: both source pixels go to HSL (0..255 scale), a third pixel is assembled
// from the named components and converted back. Loops over A.

/** H and S from A, L from B, alpha B.A; mixed over B's own unconverted pixel by A.A / 255.
    The destination's old pixel is not used. */
void hslColorBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

/** H and S from A, L from B, alpha A.A; mixed over the destination by B.A / 255. */
void hslLuminosityBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

/** H from A, L and S from B, alpha A.A; mixed over the destination by B.A / 255. */
void hslHueBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

//==============================================================================
// Screen, overlay and soft light.

/** truncate(255 - (255 - B.c)(255 - A.c) / 255) in single precision, alpha B.A; mixed over
    the destination by B.A / 255. Loops over A. */
void screenBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

/** screenBlendRgba with the colour's channels and alpha for B's. Loops over A. */
void screenColorRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, uint32_t colour);

/** truncate(255 - (255 - a)(255 - b) / 255), direct. Loops over a. */
void screenMasksInto (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b);

/** ov(B.c, A.c), alpha truncate(B.A * opacity); composited. Loops over A. */
void overlayOverRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                      float opacity);

/** ov(b, a), direct. Loops over a. */
void overlayMasksInto (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b);

/** ov(C1.c, C2.c) with alpha truncate(C1.A * C2.A / 255.0), composited onto pixel. */
void overlayColors (uint8_t* pixel, uint32_t colour1, uint32_t colour2) noexcept;

/** ov(A.c, B.c), alpha truncate(B.A * A.A / 255.0); composited. Loops over A or the
    rectangle. When B's size differs from A's, B is read at column truncate(x * (B.width /
    A.width)) and row truncate(y * (B.height / A.height)), the ratios in single precision. */
void overlayBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                       const FloatRect* rect = nullptr);

/** overlayBlendRgba with the alpha byte then scaled by opacity (truncated). */
void overlayBlendRgbaOpacity (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                              float opacity, const FloatRect* rect = nullptr);

/** ov(A.c, B.c) without resampling, alpha mul255r(mul255r(B.A, A.A), mask); composited. */
void overlayBlendRgbaMasked (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                             const SxImageAlphaByte& mask, const FloatRect* rect = nullptr);

/** ov(A.c, K.c), alpha truncate(mul255r(K.A, mask) * A.A / 255.0); composited. */
void overlayColorMasked (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                         uint32_t colour, const FloatRect* rect = nullptr);

/** ovq(a, b), direct. Loops over a or the rectangle. */
void overlayMaskQuick (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b,
                       const FloatRect* rect = nullptr);

/** ovq(A.c, B.c); the alpha grows with the distance of B's grey (floor((R + G + B) / 3))
    from level: truncate(|grey - level| / 255 * (B.A * A.A) * f / 255) in single precision;
    composited. Loops over the destination. */
void overlayByLevelDistanceRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                                 float f, int level);

/** Soft light of A.c with B.c (the screen and the product of the two, weighted by A.c),
    alpha A.A; mixed over A's pixel by B.A / 255 and stored in the destination. */
void softLightBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                         const FloatRect* rect = nullptr);

//==============================================================================
// Lighten, darken, normal, dodge and burn.

/** max(A.c, truncate(B.c * f)) with f in 0..1, the destination's alpha; mixed over the
    destination by B.A / 255. Loops over the destination. */
void lightenBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, float f);

/** v = max(a, truncate(b * f)), d = truncate(b / 255 * 256); the destination byte becomes
    (v d + (256 - d) old + 127) >> 8. Loops over the destination. */
void lightenMaskInto (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b, float f);

/** min(A.c, B.c) with the destination's alpha, direct. Loops over A. */
void darkenBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

/** A over B: u = B.A (255 - A.A) / 255 + A.A and each colour (B.c * B.A (255 - A.A) / 255 +
    A.c * A.A) / u in single precision; alpha truncate(u); mixed over the destination by
    truncate(u) / 255. Where both alphas are 0 the destination pixel stays as it was.
    Loops over A. */
void normalBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

/** min(255, A.c * 256 / (256 - B.c)), alpha A.A; mixed over the destination by B.A / 255.
    Loops over A. */
void colorDodgeBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

/** Where A.c + B.c < 256: 255 for A.c = 255, else truncate(B.c * 128 / (255 - A.c));
    otherwise 255 + (A.c - 255) * 128 / B.c (integer division); alpha B.A; direct.
    Loops over B. */
void softBurnBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

/** 255 for A.c = 255, else min(255, B.c * B.c / (255 - A.c)); alpha B.A; direct.
    Loops over B. */
void reflectBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

/** B' = B faded towards opaque white by f (all four bytes); colour = the colour-burn table
    at (A.c, B'.c), alpha A.A; mixed over the destination by B'.A / 255. Loops over A. */
void colorBurnBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, float f);

/** The colour-burn table, 256 x 256 bytes, row = base value r, column = blend value i:
    255 - 256 (255 - r) / (i + 1) limited to 0..255. Built once per process, thread-safely,
    on first use; never freed. */
const uint8_t* getColorBurnTable();

/** max(0, B.c + A.c - 255), alpha A.A; mixed over the destination by B.A / 255. */
void linearBurnBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

//==============================================================================
// Multiply.

/** (B.c * A.c) >> 8, alpha A.A; mixed over the destination by B.A / 255. Loops over A or
    the rectangle. */
void multiplyBlendRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                        const FloatRect* rect = nullptr);

/** mul255r(A.c, K.c), alpha A.A; mixed over the destination by mul255r(K.A, mask) / 255. */
void multiplyColorMasked (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                          uint32_t colour);

/** (b * a) >> 8, direct. Loops over a. */
void multiplyMasksInto (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b);

/** v = mul255r(A.c, mask); when f is not 1, v = truncate(A.c (1 - f) + v (1 - (1 - f))) and
    the alpha goes through the same mix with itself; direct. Loops over A. */
void multiplyByMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                         float f);

/** w = secondMask's byte (255 without one); pixels with w = 0 are left alone;
    v = mul255r(A.c, mask); when opacity is not 1 or w is not 255, e = 1 - w / 255 * opacity
    and v = truncate(A.c e + v (1 - e)); alpha A.A; direct. Loops over A. */
void multiplyByMaskRgbaOpacity (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                                const SxImageAlphaByte* secondMask, float opacity);

/** Where the mask is not 0: R, G, B become mul255r(A.c, old.c), then the pixel moves back
    towards the old one by 1 - (((A.A * m) >> 8) & 255) / 255 * f; the old alpha is kept.
    Loops over the destination. */
void multiplyInPlaceMasked (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                            float f);
