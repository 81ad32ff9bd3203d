// Sampling at fractional positions, scaled copies, resizing and nine-slice drawing.
#include "PixelOps.h"
#include "PixelOpsInternal.h"
#include "BandWorkers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

using namespace pixelops;

// Cubic convolution kernel evaluated at the distance |x|: the inner piece covers distances below
// 1, the outer piece 1 up to 2. At whole distances it gives 1 at 0 and 0 at 1 and 2, so a
// whole-number position reproduces the pixel exactly. At fraction 0.5 the four weights are
// -0.0625, 0.5625, 0.5625 and -0.0625, which sum to 1. The negative lobes are why bicubic results
// can leave 0..255.
float bicubicWeight (float x) noexcept
{
    const float a = std::fabs (x);
    if (a < 1.0f)
        return 1.5f * a * a * a - 2.5f * a * a + 1.0f;
    return -0.5f * a * a * a + 2.5f * a * a - 4.0f * a + 2.0f;
}

namespace
{
    /** From this many destination pixels on, a scaled draw runs in row bands. */
    constexpr int64_t kBandedScalingPixels = 1 << 18;

    /** Runs drawRows over the rows of r: in row bands on the band workers from
        kBandedScalingPixels destination pixels on, on this thread below. */
    template <typename DrawRows>
    void drawRowsOf (const PixelRange& r, const DrawRows& drawRows)
    {
        // The count is formed in 64 bits so a large rectangle cannot overflow int. 1 << 18 is
        // 262144 pixels, for example 512 x 512.
        if ((int64_t) (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) >= kBandedScalingPixels)
            runRowBands (r.y0, r.y1, 0, drawRows);
        else
            drawRows (r.y0, r.y1);
    }

    // Clamps an index into 0..size - 1, so a neighbour past an edge repeats the edge pixel.
    inline int clampIndex (int i, int size) noexcept { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

    /** v limited to 0..limit; NaN becomes 0. */
    inline float clampCoordinate (float v, float limit) noexcept
    {
        // Written as a negated >= so that NaN, for which every comparison is false, takes the 0
        // branch along with negative values.
        if (! (v >= 0.0f))
            return 0.0f;
        return v > limit ? limit : v;
    }

    /** The bilinear neighbours along one axis of a coordinate already inside 0..size - 1. */
    struct LinearStep
    {
        // i0 is the lower neighbour and i1 the one after it, or i0 again at the last index.
        int i0, i1;
        // f is the distance from i0, which is also the weight of i1.
        float f;
    };

    inline LinearStep linearStep (float v, int size) noexcept
    {
        const int i0 = clampIndex (truncToInt (v), size);
        // At the last index both neighbours are the same pixel, so the fraction has no effect.
        // Example: v 3.7 with size 10 gives i0 3, i1 4 and f 0.7; v 9 gives 9, 9 and 0.
        return { i0, i0 < size - 1 ? i0 + 1 : i0, v - (float) i0 };
    }

    /** Bilinear colour from two rows: across by fx on each row (truncating), then down by fy.
        This is lerpPixel three times; with both fractions in 0..1 every mix already lies in
        0..255, so the clamps drop out and the four channels can run side by side. The SSE2
        form does the same single-precision multiplies and adds in the same order (no fused
        multiply-add), so its bytes equal the scalar form's. */
    inline void bilinearPixel (const uint8_t* row0, const uint8_t* row1, const LinearStep& sx, float fy, uint8_t* out) noexcept
    {
        // All four words are read before out is written: the compiler cannot rule out that
        // out aliases a source row, and byte stores between the reads would serialise them.
        const uint32_t a0 = loadPixel (row0 + (size_t) sx.i0 * 4u), a1 = loadPixel (row0 + (size_t) sx.i1 * 4u);
        const uint32_t b0 = loadPixel (row1 + (size_t) sx.i0 * 4u), b1 = loadPixel (row1 + (size_t) sx.i1 * 4u);
        // keepX and keepY weigh the first neighbour on each axis. With fx 0.25, channels 100 and
        // 200 mix as 200 * 0.25 + 100 * 0.75 = 125.
        const float fx = sx.f, keepX = 1.0f - fx, keepY = 1.0f - fy;
#if defined (__SSE2__)
        // channels spreads the four bytes of a word into four float lanes, lowest byte in lane 0,
        // by widening each byte to 16 and then 32 bits against zero.
        const __m128i zero = _mm_setzero_si128();
        auto channels = [zero] (uint32_t w) {
            return _mm_cvtepi32_ps (_mm_unpacklo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) w), zero), zero));
        };
        const __m128 vfx = _mm_set1_ps (fx), vkeepX = _mm_set1_ps (keepX);
        // Converting the truncated integers back to float reproduces the scalar form's int
        // truncation of each row mix before the vertical step.
        const __m128 top = _mm_cvtepi32_ps (_mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (channels (a1), vfx), _mm_mul_ps (channels (a0), vkeepX))));
        const __m128 bottom = _mm_cvtepi32_ps (_mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (channels (b1), vfx), _mm_mul_ps (channels (b0), vkeepX))));
        const __m128i mixed = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (bottom, _mm_set1_ps (fy)), _mm_mul_ps (top, _mm_set1_ps (keepY))));
        // Both packs only narrow: every lane already holds 0..255, so saturation changes nothing
        // and each byte returns to the position it was read from.
        const __m128i packed = _mm_packus_epi16 (_mm_packs_epi32 (mixed, zero), zero);
        storePixel (out, (uint32_t) _mm_cvtsi128_si32 (packed));
#else
        uint32_t result = 0;
        // The scalar form takes one byte per pass, at shifts 0, 8, 16 and 24, and ORs each mixed
        // byte back at the same shift.
        for (int shift = 0; shift < 32; shift += 8)
        {
            auto channel = [shift] (uint32_t w) { return (float) ((w >> shift) & 0xFF); };
            const int top = (int) (channel (a1) * fx + channel (a0) * keepX);
            const int bottom = (int) (channel (b1) * fx + channel (b0) * keepX);
            result |= (uint32_t) (int) ((float) bottom * fy + (float) top * keepY) << shift;
        }
        storePixel (out, result);
#endif
    }

    /** The weights of the columns -1, 0, +1, +2 around a position with fraction f. */
    inline void bicubicWeights (float f, float* w) noexcept
    {
        // The distances from the sample point to columns ix - 1, ix, ix + 1 and ix + 2 are f + 1,
        // f, 1 - f and 2 - f.
        w[0] = bicubicWeight (f + 1.0f);
        w[1] = bicubicWeight (f);
        w[2] = bicubicWeight (1.0f - f);
        w[3] = bicubicWeight (2.0f - f);
    }

    // Rounds half up by adding 0.5 before truncating, then clamps, because the kernel's negative
    // lobes can push a sum past 255 or below 0. For example, 255.7 gives 255 and -3.2 gives 0.
    inline uint8_t roundToByte (float v) noexcept { return (uint8_t) clampByte (truncToInt (v + 0.5f)); }

    /** The 4 x 4 neighbourhood (clamped into the image) of (int(x), int(y)) as channel
        values; channels is 4 for colour images, 1 for masks. */
    template <int channels>
    void gatherNeighbours (const uint8_t* data, int width, int height, int ix, int iy, float (*n)[4][channels]) noexcept
    {
        // Row j covers iy - 1 + j and column i covers ix - 1 + i, each clamped, so near an edge
        // the border row or column fills the missing taps. Rows are taken as width * channels
        // bytes apart.
        for (int j = 0; j < 4; ++j)
        {
            const uint8_t* row = data + (size_t) clampIndex (iy - 1 + j, height) * (size_t) width * channels;
            for (int i = 0; i < 4; ++i)
            {
                const uint8_t* p = row + (size_t) clampIndex (ix - 1 + i, width) * channels;
                for (int c = 0; c < channels; ++c)
                    n[j][i][c] = (float) p[c];
            }
        }
    }

    template <int channels>
    void bicubicSample (const uint8_t* data, int width, int height, float x, float y, uint8_t* out) noexcept
    {
        // The integer parts choose the neighbourhood and the fractions x - ix and y - iy choose
        // the weights.
        const int ix = truncToInt (x), iy = truncToInt (y);
        float n[4][4][channels], wx[4], wy[4];
        gatherNeighbours<channels> (data, width, height, ix, iy, n);
        bicubicWeights (x - (float) ix, wx);
        bicubicWeights (y - (float) iy, wy);
        for (int c = 0; c < channels; ++c)
        {
            float sum = 0.0f;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    sum += n[j][i][c] * (wx[i] * wy[j]);
            out[c] = roundToByte (sum);
        }
    }

    /** Bicubic colour: the scalar sum per channel, or with SSE2 the four channels in the
        lanes of one register, each lane adding the same products in the same order. */
    void bicubicColourSample (const SxImageRgbaBytes& image, float x, float y, uint8_t* out) noexcept
    {
#if defined (__SSE2__)
        const int width = image.getWidth(), height = image.getHeight();
        const int ix = truncToInt (x), iy = truncToInt (y);
        float wx[4], wy[4];
        bicubicWeights (x - (float) ix, wx);
        bicubicWeights (y - (float) iy, wy);
        const __m128i zero = _mm_setzero_si128();
        __m128 sum = _mm_setzero_ps();
        for (int j = 0; j < 4; ++j)
        {
            // Rows come through getRowPointer, and rows and columns are clamped as in
            // gatherNeighbours.
            const uint8_t* row = image.getRowPointer (clampIndex (iy - 1 + j, height));
            for (int i = 0; i < 4; ++i)
            {
                const uint32_t w = loadPixel (row + (size_t) clampIndex (ix - 1 + i, width) * 4u);
                const __m128 channels = _mm_cvtepi32_ps (_mm_unpacklo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) w), zero), zero));
                // One multiply and add per tap, with the weight product formed once in scalar and
                // broadcast to all four channels.
                sum = _mm_add_ps (sum, _mm_mul_ps (channels, _mm_set1_ps (wx[i] * wy[j])));
            }
        }
        // The saturating packs are the clamp to 0..255 of the truncated, rounded sums.
        const __m128i rounded = _mm_cvttps_epi32 (_mm_add_ps (sum, _mm_set1_ps (0.5f)));
        storePixel (out, (uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (_mm_packs_epi32 (rounded, zero), zero)));
#else
        bicubicSample<4> (image.getPixels(), image.getWidth(), image.getHeight(), x, y, out);
#endif
    }

    // Separable cubic: each of the four rows is interpolated across at fx with interpolateCubic,
    // then the four row results are interpolated down at fy. Only the final value is rounded and
    // clamped.
    void cubicSample (const uint8_t* data, int width, int height, float x, float y, uint8_t* out) noexcept
    {
        const int ix = truncToInt (x), iy = truncToInt (y);
        const float fx = x - (float) ix, fy = y - (float) iy;
        float n[4][4][4];
        gatherNeighbours<4> (data, width, height, ix, iy, n);
        for (int c = 0; c < 4; ++c)
        {
            float rows[4];
            for (int j = 0; j < 4; ++j)
                rows[j] = interpolateCubic (fx, n[j][0][c], n[j][1][c], n[j][2][c], n[j][3][c]);
            out[c] = roundToByte (interpolateCubic (fy, rows[0], rows[1], rows[2], rows[3]));
        }
    }

    /** sample mode 1 of a colour image, with the coordinates clamped. */
    inline void sampleBilinear (const SxImageRgbaBytes& image, float x, float y, uint8_t* out) noexcept
    {
        // Each axis is clamped into the image, then the rows of y's two neighbours are blended
        // across by x's step and down by y's fraction.
        const int w = image.getWidth(), h = image.getHeight();
        const LinearStep sx = linearStep (clampCoordinate (x, (float) (w - 1)), w);
        const LinearStep sy = linearStep (clampCoordinate (y, (float) (h - 1)), h);
        bilinearPixel (image.getRowPointer (sy.i0), image.getRowPointer (sy.i1), sx, sy.f, out);
    }

    /** The neighbours of a mask coordinate along one axis and the 8.8 fixed-point weight of
        the second: the coordinate is not clamped (the position is the caller's), but its
        neighbours are. */
    struct MaskTap
    {
        // i0 and i1 are as in LinearStep; m is the fraction times 256, so 256 - m weighs i0 and m
        // weighs i1.
        int i0, i1, m;
    };

    inline MaskTap maskTap (float v, int size) noexcept
    {
        const int i0 = clampIndex (truncToInt (v), size);
        // Example: v 2.5 gives i0 2, i1 3 and m 128. Because v is not clamped, m can leave 0..256
        // for positions outside the image. Past the far edge both taps are the last pixel, so the
        // blend still returns that pixel.
        return { i0, i0 < size - 1 ? i0 + 1 : i0, truncToInt ((v - (float) i0) * 256.0f) };
    }

    /** Across by x on both rows (rounding), then down by my. */
    inline uint8_t blendMaskTaps (const uint8_t* r0, const uint8_t* r1, const MaskTap& x, int my) noexcept
    {
        // Each row mix adds 127 before the shift, which rounds to nearest with halves going down.
        // Values 100 and 200 with m 64 give (19200 + 12800 + 127) >> 8 = 125. The final value is
        // clamped because an m outside 0..256 can take the mix out of 0..255.
        const int64_t top = ((int64_t) r0[x.i0] * (256 - x.m) + (int64_t) x.m * r0[x.i1] + 127) >> 8;
        const int64_t bottom = ((int64_t) r1[x.i0] * (256 - x.m) + (int64_t) x.m * r1[x.i1] + 127) >> 8;
        const int64_t v = (top * (256 - my) + (int64_t) my * bottom + 127) >> 8;
        return (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
    }

    /** sample mode 1 of a mask, 8.8 fixed point. */
    inline uint8_t sampleMaskBilinear (const SxImageAlphaByte& image, float x, float y) noexcept
    {
        // The row taps select two source rows by their start pointers; the column taps are then
        // read from both rows.
        const MaskTap ty = maskTap (y, image.height);
        return blendMaskTaps (byteAt (image, 0, ty.i0), byteAt (image, 0, ty.i1), maskTap (x, image.width), ty.m);
    }

    /** The destination range of a scaled copy: d clipped to the destination image. */
    PixelRange destinationRange (const FloatRect& d, int width, int height) noexcept
    {
        // Truncated corners clipped to the image, with right and bottom inclusive. Example: d from
        // -5.5 to 300.9 on a 256-wide image gives columns 0..255.
        return { std::max (truncToInt (d.left), 0), std::max (truncToInt (d.top), 0),
                 std::min (truncToInt (d.right), width - 1), std::min (truncToInt (d.bottom), height - 1) };
    }

    /** A source span [from, to) of one destination row or column for area averaging. */
    struct Span
    {
        // Source coordinates; to is exclusive.
        float from, to;
    };

    inline Span areaSpan (float from, float to, int limit) noexcept
    {
        // An empty or reversed span becomes one source pixel wide, so every destination pixel
        // averages something, and the end is capped at the source size. The from end is not
        // clamped: callers count negative rows and columns as transparent, and a from at or past
        // limit leaves nothing to average. Example: 3.2..3.2 becomes 3.2..4.2, which the callers'
        // loops read as rows 3 and 4.
        if (from >= to)
            to = from + 1.0f;
        return { from, std::min (to, (float) limit) };
    }
}

//==============================================================================
uint8_t* sample (const SxImageRgbaBytes& image, uint8_t* out, float x, float y, int mode) noexcept
{
    // An image without pixels yields four zero bytes.
    if (! image.hasPixels())
    {
        std::memset (out, 0, 4);
        return out;
    }
    const int w = image.getWidth(), h = image.getHeight();
    // Both coordinates are clamped before the mode is chosen, so every colour mode samples inside
    // the image.
    x = clampCoordinate (x, (float) (w - 1));
    y = clampCoordinate (y, (float) (h - 1));

    // Mode 0 is nearest by truncation, 1 is bilinear and 2 is bicubic. Every other value, negative
    // ones included, uses the separable cubic.
    switch (mode)
    {
        case 0:  std::memcpy (out, pixelAt (image, truncToInt (x), truncToInt (y)), 4); break;
        case 1:  sampleBilinear (image, x, y, out); break;
        case 2:  bicubicColourSample (image, x, y, out); break;
        default: cubicSample (image.getPixels(), w, h, x, y, out); break;
    }
    return out;
}

uint8_t sample (const SxImageAlphaByte& image, uint8_t& out, float x, float y, int mode) noexcept
{
    // out is zeroed first, so a missing buffer or an out-of-range mode-0 index returns 0.
    out = 0;
    if (image.data == nullptr)
        return out;

    switch (mode)
    {
        case 0:
        {
            // Mode 0 reads the flat index width * y + x without clamping; an index outside the
            // buffer leaves 0. Example: width 10, x 3 and y 2 give index 23, which is row 2,
            // column 3.
            const float index = (float) image.width * y + x;
            if (index >= 0.0f && (double) index < (double) image.getByteCount())
                out = image.data[(size_t) index];
            break;
        }
        case 1:
            // Unlike in the colour sample, the coordinates are not clamped here; only their
            // neighbours are, inside maskTap.
            out = sampleMaskBilinear (image, x, y);
            break;
        case 3:
            // Mode 3 is nearest, with both indices clamped to the edges.
            out = *byteAt (image, clampIndex (truncToInt (x), image.width), clampIndex (truncToInt (y), image.height));
            break;
        default:
            // Mode 2 and every mode not listed use the bicubic kernel on the single channel.
            bicubicSample<1> (image.data, image.width, image.height, x, y, &out);
            break;
    }
    return out;
}

//==============================================================================
void drawScaled (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, const FloatRect& s,
                 const FloatRect& d, int mode)
{
    if (! image.hasPixels() || ! source.hasPixels())
        return;

    const int sw = truncToInt (s.right - s.left), sh = truncToInt (s.bottom - s.top);
    // Equal truncated widths and heights mean no scaling, so the source rectangle is copied at d's
    // top-left through copyRectFrom and mode is ignored. Example: s 0..99 by 0..49 onto d 10..109
    // by 10..59 gives 99 and 49 on both sides.
    if (sw == truncToInt (d.right - d.left) && sh == truncToInt (d.bottom - d.top))
    {
        image.copyRectFrom (source, { s.left, s.top, s.left + (float) sw, s.top + (float) sh }, { d.left, d.top });
        return;
    }

    const PixelRange r = destinationRange (d, image.getWidth(), image.getHeight());
    // Mode 4 picks bilinear when d is wider than s and area averaging otherwise; only the widths
    // decide.
    if (mode == 4)
        mode = (d.right - d.left) > (s.right - s.left) ? 1 : 3;

    // Here the corners are inclusive, so each count is the difference plus 1. Columns 0..99 onto
    // 0..49 give 100 and 50 columns, so kx is 2 source columns per destination column.
    const int sourceColumns = truncToInt (s.right - s.left + 1.0f), sourceRows = truncToInt (s.bottom - s.top + 1.0f);
    const int destColumns = truncToInt (d.right - d.left + 1.0f), destRows = truncToInt (d.bottom - d.top + 1.0f);
    // A non-positive destination count draws nothing, and this also keeps kx and ky from dividing
    // by zero.
    if (destColumns <= 0 || destRows <= 0)
        return;
    const float kx = (float) sourceColumns / (float) destColumns, ky = (float) sourceRows / (float) destRows;
    // SW and SH are the size of the whole source, which bounds every lookup below, not just the
    // rectangle s.
    const int SW = source.getWidth(), SH = source.getHeight();

    // Every destination row depends on the source alone, so a large destination is drawn in
    // row bands on the band workers, with the same bytes.
    const auto drawRows = [&] (int y0, int y1) noexcept
    {
        switch (mode)
        {
            case 0:
                // Nearest: each destination pixel maps through (X - d.left) * kx + s.left,
                // truncated, and a position outside the source writes transparent zero. Example:
                // with kx 2, d.left 0 and s.left 0, X 10 reads column 20.
                for (int Y = y0; Y <= y1; ++Y)
                {
                    const int sy = truncToInt (((float) Y - d.top) * ky + s.top);
                    // pixelAt at column 0 gives the row start, so X indexes absolute destination
                    // columns.
                    uint8_t* out = pixelAt (image, 0, Y);
                    for (int X = r.x0; X <= r.x1; ++X)
                    {
                        const int sx = truncToInt (((float) X - d.left) * kx + s.left);
                        const bool inside = sx >= 0 && sy >= 0 && sx < SW && sy < SH;
                        storePixel (out + (size_t) X * 4u, inside ? loadPixel (pixelAt (source, sx, sy)) : 0u);
                    }
                }
                break;

            case 1: case 2: case 5:
                // Modes 1, 2 and 5 all draw bilinear. The source row pair is found once per row,
                // and each column position is clamped into the source, so positions past the
                // source repeat its edge.
                for (int Y = y0; Y <= y1; ++Y)
                {
                    const LinearStep sy = linearStep (clampCoordinate (((float) Y - d.top) * ky + s.top, (float) (SH - 1)), SH);
                    const uint8_t* row0 = source.getRowPointer (sy.i0);
                    const uint8_t* row1 = source.getRowPointer (sy.i1);
                    uint8_t* out = pixelAt (image, 0, Y);
                    for (int X = r.x0; X <= r.x1; ++X)
                    {
                        const LinearStep sx = linearStep (clampCoordinate (((float) X - d.left) * kx + s.left, (float) (SW - 1)), SW);
                        bilinearPixel (row0, row1, sx, sy.f, out + (size_t) X * 4u);
                    }
                }
                break;

            case 3:
                for (int Y = y0; Y <= y1; ++Y)
                {
                    // Area average: each destination pixel covers the source span from its own
                    // mapped edge to the next pixel's. With kx 2 that is two source columns for
                    // each destination column.
                    const Span rows = areaSpan (((float) Y - d.top) * ky + s.top, ((float) (Y + 1) - d.top) * ky + s.top, SH);
                    uint8_t* out = pixelAt (image, 0, Y);
                    for (int X = r.x0; X <= r.x1; ++X)
                    {
                        const Span cols = areaSpan (((float) X - d.left) * kx + s.left, ((float) (X + 1) - d.left) * kx + s.left, SW);
                        int count = 0, sum[4] = { 0, 0, 0, 0 };
                        for (int row = truncToInt (rows.from); (float) row < rows.to; ++row)
                        {
                            // firstColumn can be negative when the span starts left of the source.
                            // Columns past the source never appear, because areaSpan capped
                            // cols.to.
                            const int firstColumn = truncToInt (cols.from);
                            if (row < 0)
                            {
                                // Pixels at negative coordinates count, as transparent black.
                                for (int col = firstColumn; (float) col < cols.to; ++col)
                                    ++count;
                                continue;
                            }
                            const uint8_t* line = source.getRowPointer (row);
                            for (int col = firstColumn; (float) col < cols.to; ++col)
                            {
                                ++count;
                                if (col < 0)
                                    continue;
                                const uint8_t* p = line + (size_t) col * 4u;
                                sum[0] += p[0]; sum[1] += p[1]; sum[2] += p[2]; sum[3] += p[3];
                            }
                        }
                        uint8_t* o = out + (size_t) X * 4u;
                        // The sums are truncated after multiplying by the reciprocal: four alphas
                        // 255, 255, 0 and 0 give 510 / 4 = 127.5, stored as 127. A span with no
                        // pixels, one that starts at or past the source end, gives count 0 and a
                        // zero pixel.
                        const float inv = count > 0 ? 1.0f / (float) count : 0.0f;
                        for (int c = 0; c < 4; ++c)
                            o[c] = (uint8_t) truncToInt ((float) sum[c] * inv);
                    }
                }
                break;

            // Any other mode leaves the destination untouched.
            default:
                break;
        }
    };

    // Each band writes only its own destination rows and reads the source and the captured values,
    // none of which the draw changes.
    drawRowsOf (r, drawRows);
}

void drawScaled (SxImageAlphaByte& image, const SxImageAlphaByte& source, const FloatRect& s,
                 const FloatRect& d, int mode)
{
    if (image.data == nullptr || source.data == nullptr)
        return;

    const int sw = truncToInt (s.right - s.left), sh = truncToInt (s.bottom - s.top);
    // The same unscaled shortcut as in the colour version.
    if (sw == truncToInt (d.right - d.left) && sh == truncToInt (d.bottom - d.top))
    {
        image.copyRectFrom (source, { s.left, s.top, s.left + (float) sw, s.top + (float) sh }, { d.left, d.top });
        return;
    }

    const PixelRange r = destinationRange (d, image.width, image.height);
    if (mode == 4)
        mode = (d.right - d.left) > (s.right - s.left) ? 1 : 3;
    // Area averaging divides by d's width and height, so a degenerate or reversed d draws nothing
    // in mode 3.
    if (mode == 3 && ! (d.right > d.left && d.bottom > d.top))
        return;
    // An empty destination range or a mode outside 0..3, after mode 4 has been resolved, draws
    // nothing.
    if (r.y0 > r.y1 || r.x0 > r.x1 || mode < 0 || mode > 3)
        return;

    // Endpoint to endpoint: the destination's extent maps onto the source's.
    const float spanX = s.right - s.left, spanY = s.bottom - s.top;
    // bx and by are at least 1, so the divisions below stay finite. Example: s 0..100 onto d 0..50
    // gives spanX 100 over bx 50, two source columns per destination column.
    const int bx = std::max (truncToInt (d.right - d.left), 1), by = std::max (truncToInt (d.bottom - d.top), 1);
    const int SW = source.width, SH = source.height;

    // Bilinear sampling: the columns' neighbours and weights are the same on every row.
    const float rx = 1.0f / (float) bx, ry = 1.0f / (float) by;
    // columns[i] belongs to destination column r.x0 + i. The taps use the unclamped source
    // position and leave edge handling to maskTap.
    std::vector<MaskTap> columns;
    if (mode == 1)
        for (int X = r.x0; X <= r.x1; ++X)
            columns.push_back (maskTap (((float) X - d.left) * spanX * rx + s.left, SW));

    // Every destination row depends only on the source and itself: a large draw (a cloud
    // fitted to a whole photo) goes in row bands.
    const auto drawRows = [&] (int firstRow, int lastRow)
    {
        switch (mode)
        {
            case 0:
                for (int Y = firstRow; Y <= lastRow; ++Y)
                {
                    // Nearest: the endpoint-mapped position is truncated, and 0 is written where
                    // it falls off the source.
                    const int sy = truncToInt (((float) Y - d.top) * spanY / (float) by + s.top);
                    uint8_t* out = byteAt (image, 0, Y);
                    for (int X = r.x0; X <= r.x1; ++X)
                    {
                        const int sx = truncToInt (((float) X - d.left) * spanX / (float) bx + s.left);
                        out[X] = (sx >= 0 && sy >= 0 && sx < SW && sy < SH) ? *byteAt (source, sx, sy) : 0;
                    }
                }
                break;

            case 1:
                for (int Y = firstRow; Y <= lastRow; ++Y)
                {
                    const MaskTap ty = maskTap (((float) Y - d.top) * spanY * ry + s.top, SH);
                    const uint8_t* r0 = byteAt (source, 0, ty.i0);
                    const uint8_t* r1 = byteAt (source, 0, ty.i1);
                    // out starts at column r.x0, so out[i] lines up with columns[i].
                    uint8_t* out = byteAt (image, r.x0, Y);
                    for (size_t i = 0; i < columns.size(); ++i)
                        out[i] = blendMaskTaps (r0, r1, columns[i], ty.m);
                }
                break;

            case 2:
                for (int Y = firstRow; Y <= lastRow; ++Y)
                {
                    const float sy = ((float) Y - d.top) * spanY * ry + s.top;
                    uint8_t* out = byteAt (image, 0, Y);
                    for (int X = r.x0; X <= r.x1; ++X)
                        out[X] = sample (source, out[X], ((float) X - d.left) * spanX * rx + s.left, sy, 2);
                }
                break;

            case 3:
            {
                // Area averaging here scales by d's extent rather than by bx and by. As in the
                // colour version, off-source taps count as zero.
                const float ax = 1.0f / (d.right - d.left), ay = 1.0f / (d.bottom - d.top);
                for (int Y = firstRow; Y <= lastRow; ++Y)
                {
                    const Span rows = areaSpan (((float) Y - d.top) * spanY * ay + s.top, ((float) (Y + 1) - d.top) * spanY * ay + s.top, SH);
                    uint8_t* out = byteAt (image, 0, Y);
                    for (int X = r.x0; X <= r.x1; ++X)
                    {
                        const Span cols = areaSpan (((float) X - d.left) * spanX * ax + s.left, ((float) (X + 1) - d.left) * spanX * ax + s.left, SW);
                        int count = 0, sum = 0;
                        for (int row = truncToInt (rows.from); (float) row < rows.to; ++row)
                            for (int col = truncToInt (cols.from); (float) col < cols.to; ++col)
                            {
                                ++count;
                                if (row >= 0 && col >= 0)
                                    sum += *byteAt (source, col, row);
                            }
                        // The average is truncated as in the colour path, and an empty span stores
                        // 0.
                        out[X] = (uint8_t) (count > 0 ? truncToInt ((float) sum * (1.0f / (float) count)) : 0);
                    }
                }
                break;
            }

            default:
                break;
        }
    };

    drawRowsOf (r, drawRows);
}

//==============================================================================
void resize (SxImageRgbaBytes& image, int w, int h, int mode)
{
    const int oldWidth = image.getWidth(), oldHeight = image.getHeight();
    // A width or height below 1 leaves the image with no buffer.
    if (w < 1 || h < 1)
    {
        image.adoptBuffer (nullptr, 0, 0);
        return;
    }
    // Freed when the scaling throws (its column tables need memory too).
    std::unique_ptr<uint8_t, decltype (&std::free)> buffer ((uint8_t*) allocateZeroed ((uint64_t) w * (uint64_t) h, 4),
                                                            &std::free);
    {
        // scaled draws straight into the zeroed buffer. The block ends scaled's lifetime before
        // the buffer is handed to image.
        SxImageRgbaBytes scaled (w, h, buffer.get());
        // Mode 4 is settled here by width alone: shrinking the width averages areas, while keeping
        // or growing it goes bilinear.
        if (mode == 4)
            mode = oldWidth > w ? 3 : 1;
        // The corners are inclusive on both sides, so 200 columns to 100 gives kx 2. Equal sizes
        // take drawScaled's copy path.
        drawScaled (scaled, image, { 0, 0, (float) (oldWidth - 1), (float) (oldHeight - 1) },
                    { 0, 0, (float) (w - 1), (float) (h - 1) }, mode);
    }
    // release hands the buffer to image, so the unique_ptr no longer frees it.
    image.adoptBuffer (buffer.release(), w, h);
}

void resize (SxImageAlphaByte& image, int w, int h, int mode)
{
    if (w < 1 || h < 1)
    {
        image.adoptBuffer (nullptr, 0, 0);
        return;
    }
    SxImageAlphaByte scaled (w, h);
    // Here growing the width goes bilinear, while keeping or shrinking it averages areas.
    if (mode == 4)
        mode = w > image.width ? 1 : 3;
    // The mask drawScaled maps endpoints, so the full width and height are the ends, not width -
    // 1. Going from 200 to 100 gives spanX 200 over bx 100, two source columns each.
    drawScaled (scaled, image, { 0, 0, (float) image.width, (float) image.height }, { 0, 0, (float) w, (float) h }, mode);
    image.adoptBuffer (scaled.data, w, h);
    // scaled's data is cleared once image holds the buffer, so scaled no longer refers to it.
    scaled.data = nullptr;
}

void resizeToFit (SxImageRgbaBytes& image, const FloatRect& rect)
{
    const int W = image.getWidth(), H = image.getHeight();
    if (! image.hasPixels())
        return;
    // Inclusive sizes of rect: tw is kept as a whole count and th as a float.
    const int tw = truncToInt (rect.right - rect.left + 1.0f);
    const float th = rect.bottom - rect.top + 1.0f;

    int newWidth = W, newHeight = H;
    // Only an image that is wider or taller than rect is shrunk.
    if (W > tw || truncToInt (th) < H)
    {
        // g is width over height. A landscape image takes rect's height and derives its width; any
        // other takes rect's width and derives its height. Example: 400 x 200 into 0..299 by 0..99
        // gives g 2, height 100 and width 200.
        const float g = (float) W / (float) H;
        if (g > 1.0f)
        {
            newHeight = truncToInt (th);
            newWidth = truncToInt ((float) newHeight * g);
        }
        else
        {
            newWidth = tw;
            newHeight = truncToInt ((float) tw / g);
        }
        // The image is never enlarged: if either side would exceed the original, the original size
        // is kept.
        if (newWidth > W || newHeight > H)
        {
            newWidth = W;
            newHeight = H;
        }
    }
    // Resizing runs even at the original size, which then copies the pixels into a fresh buffer
    // through drawScaled's equal-size path.
    resize (image, newWidth, newHeight, 4);
}

void scaleFrom (SxImageAlphaByte& image, const SxImageAlphaByte& source, float factor) noexcept
{
    // A missing buffer, or a factor that is zero, negative or NaN, does nothing.
    if (image.data == nullptr || source.data == nullptr || ! (factor > 0.0f))
        return;
    const float sw = (float) source.width, sh = (float) source.height;
    for (int y = 0; y < image.height; ++y)
    {
        // Destination row y reads source row y / factor wrapped by fmod, so the source tiles the
        // destination. Example: factor 2 with height 10 makes y 25 read row 2.5.
        const float sy = std::fmod ((float) y / factor, sh);
        uint8_t* out = byteAt (image, 0, y);
        for (int x = 0; x < image.width; ++x)
            out[x] = sampleMaskBilinear (source, std::fmod ((float) x / factor, sw), sy);
    }
}

void drawNineSlice (SxImageRgbaBytes& destination, const std::array<const SxImageRgbaBytes*, 9>& pieces,
                    float scale, const FloatRect& rect) noexcept
{
    const float l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // w and h give a piece's scaled size, or 0 for a missing piece, so the neighbouring pieces
    // close the gap.
    auto w = [&] (int i) { return pieces[(size_t) i] != nullptr ? (float) pieces[(size_t) i]->getWidth() * scale : 0.0f; };
    auto h = [&] (int i) { return pieces[(size_t) i] != nullptr ? (float) pieces[(size_t) i]->getHeight() * scale : 0.0f; };
    // Each present piece is drawn whole, bilinear, into the truncated rectangle; a missing piece
    // draws nothing.
    auto draw = [&] (int i, float left, float top, float right, float bottom) {
        const SxImageRgbaBytes* piece = pieces[(size_t) i];
        if (piece == nullptr)
            return;
        const FloatRect whole { 0, 0, (float) (piece->getWidth() - 1), (float) (piece->getHeight() - 1) };
        drawScaled (destination, *piece, whole,
                    { (float) truncToInt (left), (float) truncToInt (top), (float) truncToInt (right), (float) truncToInt (bottom) }, 1);
    };

    // Pieces run row by row: 0 to 2 on top, 3 to 5 in the middle and 6 to 8 at the bottom. Corners
    // keep their scaled size, edges stretch between them and the centre fills what remains.
    // Because rectangles are inclusive, neighbours share their boundary column or row, and a later
    // draw overwrites an earlier one there; the centre, drawn last, wins its border.
    draw (0, l, t, w (0) + l, h (0) + t);
    draw (1, w (0) + l, t, r - w (2), h (0) + t);
    draw (2, r - w (2), t, r, h (0) + t);
    draw (6, l, b - h (6), w (6) + l, b);
    draw (7, w (6) + l, b - h (6), r - w (8), b);
    draw (8, r - w (8), b - h (6), r, b);
    draw (3, l, h (0) + t, w (3) + l, b - h (6));
    draw (5, r - w (5), h (2) + t, r, b - h (6));
    draw (4, w (3) + l, h (1) + t, r - w (5), b - h (7));
}
