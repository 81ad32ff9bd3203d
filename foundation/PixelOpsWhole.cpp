// Whole-image conversions, rectangle fills and the alpha operations.
#include "PixelOps.h"
#include "PixelOpsInternal.h"

#include <algorithm>
#include <cstring>
#if defined (__SSE2__)
 #include <emmintrin.h>
#endif
#if defined (__x86_64__)
 #include <immintrin.h>
#endif

using namespace pixelops;

#if defined (__x86_64__)
namespace
{
    bool hasAvx2() noexcept
    {
        // The CPU check runs once, and the static keeps its result for every later call.
        static const bool has = __builtin_cpu_supports ("avx2");
        return has;
    }

    /** lerpPixelsTowards eight pixels (32 bytes) at a time for x in 0..1, with the same
        single-precision products and sum per byte. Returns how many pixels it did. */
    __attribute__ ((target ("avx2"))) size_t lerpEights (uint8_t* pixels, const uint8_t* other, size_t count, float x) noexcept
    {
        // t weighs other and keep weighs pixels, as in lerpPixel.
        const __m256 t = _mm256_set1_ps (x), keep = _mm256_set1_ps (1.0f - x);
        // packs and packus work within each half: this puts the words back in order.
        const __m256i order = _mm256_setr_epi32 (0, 4, 1, 5, 2, 6, 3, 7);
        size_t i = 0;
        // Each pass takes eight pixels. A tail of fewer than eight is left to the caller, which
        // continues from the returned index.
        for (; i + 8 <= count; i += 8)
        {
            uint8_t* p = pixels + i * 4;
            const uint8_t* v = other + i * 4;
            __m256i mixed[4];
            for (int k = 0; k < 4; ++k)
            {
                // Each k widens two pixels (8 bytes) into eight float lanes, so mixed[k] holds
                // pixels 2k and 2k + 1.
                const __m256 pk = _mm256_cvtepi32_ps (_mm256_cvtepu8_epi32 (_mm_loadl_epi64 ((const __m128i*) (p + k * 8))));
                const __m256 vk = _mm256_cvtepi32_ps (_mm256_cvtepu8_epi32 (_mm_loadl_epi64 ((const __m128i*) (v + k * 8))));
                mixed[k] = _mm256_cvttps_epi32 (_mm256_add_ps (_mm256_mul_ps (vk, t), _mm256_mul_ps (pk, keep)));
            }
            // With x in 0..1 every sum lies in 0..255, so the packs saturate nothing. After
            // packing, the eight pixel words come out as pixels 0, 2, 4, 6, 1, 3, 5, 7, and order
            // picks them back into 0..7.
            const __m256i bytes = _mm256_packus_epi16 (_mm256_packs_epi32 (mixed[0], mixed[1]), _mm256_packs_epi32 (mixed[2], mixed[3]));
            _mm256_storeu_si256 ((__m256i*) p, _mm256_permutevar8x32_epi32 (bytes, order));
        }
        return i;
    }
}
#endif

//==============================================================================
void lerpPixel (uint8_t* p, uint32_t v, float t) noexcept
{
    lerpPixelInline (p, v, t);
}

void fitAspectRectInside (FloatRect& rect, const FloatRect& bounds) noexcept
{
    // The sizes are truncated differences held in 64 bits, so the cross products W * h and H * w
    // cannot overflow.
    const int64_t W = truncToInt (bounds.right - bounds.left), H = truncToInt (bounds.bottom - bounds.top);
    const int64_t w = truncToInt (rect.right - rect.left), h = truncToInt (rect.bottom - rect.top);
    // A zero-sized rect is left as it is, which also keeps the divisions below from dividing by
    // zero.
    if (w == 0 || h == 0)
        return;

    // The full bounds width is tried first; if the height that needs is too tall, the height is
    // fitted instead. Example: bounds 200 x 100 with rect 40 x 40: width 200 would need height
    // 200, so 100 x 100 is used, giving {50, 0, 150, 100}.
    int64_t nw = W, nh = W * h / w;
    if (H < nh)
    {
        nw = H * w / h;
        nh = H;
    }
    // The offsets centre the result within a W x H box that starts at zero; bounds.left and
    // bounds.top are not added.
    const int64_t left = (W - nw) / 2, top = (H - nh) / 2;
    rect = { (float) left, (float) top, (float) (nw + left), (float) (nh + top) };
}

//==============================================================================
void clear (SxImageRgbaBytes& image) noexcept
{
    if (image.hasPixels())
        std::memset (image.getPixels(), 0, (size_t) image.getByteCount());
}

void fill (SxImageRgbaBytes& image, uint32_t value) noexcept
{
    // value is written as a whole word per pixel, in the layout storePixel uses.
    forEachPixel (image, [value] (uint8_t* p) { storePixel (p, value); });
}

void invertColours (SxImageRgbaBytes& image) noexcept
{
    // Byte 0, which the alpha operations below treat as alpha, is kept; bytes 1 to 3 become 255
    // minus themselves.
    forEachPixel (image, [] (uint8_t* p) { p[1] = (uint8_t) (255 - p[1]); p[2] = (uint8_t) (255 - p[2]); p[3] = (uint8_t) (255 - p[3]); });
}

void toRgbaByteOrder (SxImageRgbaBytes& image) noexcept
{
    // Rotates each word right by 8 bits, so 0xAABBCCDD becomes 0xDDAABBCC; toArgbByteOrder rotates
    // it back.
    forEachPixel (image, [] (uint8_t* p) { const uint32_t w = loadPixel (p); storePixel (p, (w << 24) | (w >> 8)); });
}

void toArgbByteOrder (SxImageRgbaBytes& image) noexcept
{
    // Rotates each word left by 8 bits, so 0xAABBCCDD becomes 0xBBCCDDAA.
    forEachPixel (image, [] (uint8_t* p) { const uint32_t w = loadPixel (p); storePixel (p, (w << 8) | (w >> 24)); });
}

void fillRect (SxImageRgbaBytes& image, const FloatRect& rect, uint32_t value) noexcept
{
    // The last column is int(right), not the last column at or below right.
    PixelRange r = rangeOf (&rect, image.getWidth(), image.getHeight());
    r.x1 = truncToInt (rect.right);
    forEachInRange (image, r, [value] (uint8_t* p, int, int) { storePixel (p, value); });
}

void clearRect (SxImageRgbaBytes& image, const FloatRect& rect) noexcept
{
    const PixelRange r = rangeOf (&rect, image.getWidth(), image.getHeight());
    // An empty range or an image without pixels clears nothing. Otherwise each row is cleared with
    // one memset of its inclusive span.
    if (r.isEmpty() || ! image.hasPixels())
        return;
    for (int y = r.y0; y <= r.y1; ++y)
        std::memset (pixelAt (image, r.x0, y), 0, (size_t) (r.x1 - r.x0 + 1) * 4u);
}

void copyGreyFromAlphaImage (SxImageRgbaBytes& image, const SxImageAlphaByte& alpha) noexcept
{
    if (! image.hasPixels() || alpha.data == nullptr)
        return;
    // Only the overlap of the two sizes is copied.
    const int w = std::min (image.getWidth(), alpha.width), h = std::min (image.getHeight(), alpha.height);
    for (int y = 0; y < h; ++y)
    {
        uint8_t* d = image.getRowPointer (y);
        const uint8_t* s = byteAt (alpha, 0, y);
        for (int x = 0; x < w; ++x, d += 4)
            storePixel (d, (uint32_t) s[x] * 0x01010100u + 255u);
    }
}

void copyAlphaRectIntoImage (SxImageRgbaBytes& image, const SxImageAlphaByte& alpha,
                             const FloatRect& rect, const FloatPoint& position) noexcept
{
    // The column count comes from the inclusive corners; a count below 1 copies nothing.
    const int count = truncToInt (rect.right - rect.left + 1.0f);
    if (count <= 0 || ! image.hasPixels() || alpha.data == nullptr)
        return;
    const int x0 = truncToInt (rect.left), dx = truncToInt (position.x);
    for (int r = truncToInt (rect.top); (float) r <= rect.bottom; ++r)
    {
        // Source row r lands on destination row r - rect.top + position.y, truncated, starting at
        // column position.x.
        uint8_t* d = pixelAt (image, dx, truncToInt ((float) r - rect.top + position.y));
        const uint8_t* s = byteAt (alpha, x0, r);
        for (int i = 0; i < count; ++i, d += 4)
            storePixel (d, (uint32_t) s[i] * 0x01010101u);
    }
}

void multiplyAlphaByImageAlpha (SxImageRgbaBytes& image, const SxImageRgbaBytes& other) noexcept
{
    if (! sameSize (image, other))
        return;
    // o steps one pixel per call, so the pairing of pixels follows the order in which forEachPixel
    // visits them.
    const uint8_t* o = other.getPixels();
    // Example: a byte 0 of 128 in other scales 200 to 100, since 200 * 128 / 255 = 100.4 is
    // truncated.
    forEachPixel (image, [&o] (uint8_t* p) { p[0] = (uint8_t) (int) ((float) o[0] / 255.0f * (float) p[0]); o += 4; });
}

void multiplyAlphaByMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask) noexcept
{
    if (! sameSize (image, mask))
        return;
    const uint8_t* m = mask.data;
    // The mask is walked one byte per pixel and scales byte 0 the same way.
    forEachPixel (image, [&m] (uint8_t* p) { p[0] = (uint8_t) (int) ((float) *m++ / 255.0f * (float) p[0]); });
}

void fadeAlpha (SxImageRgbaBytes& image, float x, const FloatRect* rect) noexcept
{
    const float keep = 1.0f - x;
    // x is the fraction removed, so x 0.25 turns 200 into 150. Results are clamped, so any x above
    // 1 gives 0.
    forEachInRange (image, rangeOf (rect, image.getWidth(), image.getHeight()),
                    [keep] (uint8_t* p, int, int) { p[0] = (uint8_t) clampByte (truncToInt ((float) p[0] * keep)); });
}

void blendAlphaTowardsOpaque (SxImageRgbaBytes& image, float x) noexcept
{
    const float keep = 1.0f - x, add = x * 255.0f;
    // Moves byte 0 a fraction x of the way towards 255: 100 with x 0.5 gives 50 + 127.5, truncated
    // to 177.
    forEachPixel (image, [keep, add] (uint8_t* p) { p[0] = (uint8_t) clampByte (truncToInt ((float) p[0] * keep + add)); });
}

void lerpPixelsTowards (uint8_t* pixels, const uint8_t* other, size_t count, float x) noexcept
{
    size_t i = 0;
   #if defined (__x86_64__)
    // AVX2 handles eight pixels at a time first, and only when x lies in 0..1, so no sum needs
    // saturation. i records how far it got, and the later loops continue from there.
    if (x >= 0.0f && x <= 1.0f && hasAvx2())
        i = lerpEights (pixels, other, count, x);
   #endif
   #if defined (__SSE2__)
    // Four pixels at a time with the same single-precision products and sum as lerpPixel.
    // With x in 0..1 every sum lies in 0..255, where truncation needs no saturation.
    if (x >= 0.0f && x <= 1.0f)
    {
        const __m128 t = _mm_set1_ps (x), keep = _mm_set1_ps (1.0f - x);
        const __m128i zero = _mm_setzero_si128();
        for (; i + 4 <= count; i += 4)
        {
            const __m128i p = _mm_loadu_si128 ((const __m128i*) (pixels + i * 4));
            const __m128i v = _mm_loadu_si128 ((const __m128i*) (other + i * 4));
            // Bytes widen to 16 bits, with low holding pixels 0 and 1 and high holding pixels 2
            // and 3; mix widens each half again to 32 bits.
            const __m128i pLow = _mm_unpacklo_epi8 (p, zero), pHigh = _mm_unpackhi_epi8 (p, zero);
            const __m128i vLow = _mm_unpacklo_epi8 (v, zero), vHigh = _mm_unpackhi_epi8 (v, zero);
            auto mix = [&] (__m128i p16, __m128i v16, bool high)
            {
                const __m128i p32 = high ? _mm_unpackhi_epi16 (p16, zero) : _mm_unpacklo_epi16 (p16, zero);
                const __m128i v32 = high ? _mm_unpackhi_epi16 (v16, zero) : _mm_unpacklo_epi16 (v16, zero);
                const __m128 mixed = _mm_add_ps (_mm_mul_ps (_mm_cvtepi32_ps (v32), t),
                                                 _mm_mul_ps (_mm_cvtepi32_ps (p32), keep));
                return _mm_cvttps_epi32 (mixed);
            };
            // The signed pack to 16 bits and the unsigned pack to bytes keep lane order, so every
            // pixel returns to where it was read.
            const __m128i low = _mm_packs_epi32 (mix (pLow, vLow, false), mix (pLow, vLow, true));
            const __m128i high = _mm_packs_epi32 (mix (pHigh, vHigh, false), mix (pHigh, vHigh, true));
            _mm_storeu_si128 ((__m128i*) (pixels + i * 4), _mm_packus_epi16 (low, high));
        }
    }
   #endif
    // The scalar tail finishes whatever the vector loops left, and it handles every pixel when x
    // is outside 0..1.
    for (; i < count; ++i)
        lerpPixelInline (pixels + i * 4, loadPixel (other + i * 4), x);
}

void lerpTowards (SxImageRgbaBytes& image, const SxImageRgbaBytes& other, float x) noexcept
{
    if (! sameSize (image, other))
        return;
    // The two images must match in size; their pixels are then treated as one run of getPixelCount
    // pixels.
    lerpPixelsTowards (image.getPixels(), other.getPixels(), (size_t) image.getPixelCount(), x);
}

void lerpTowardsColour (SxImageRgbaBytes& image, uint32_t colour, float x) noexcept
{
    forEachPixel (image, [colour, x] (uint8_t* p) { lerpPixelInline (p, colour, x); });
}

void flattenOntoColour (SxImageRgbaBytes& image, uint32_t colour) noexcept
{
    // ca is the colour's low byte, used as its alpha.
    const int ca = (int) (colour & 0xFF);
    forEachPixel (image, [colour, ca] (uint8_t* p) {
        // e is the pixel's alpha: a fully transparent pixel becomes the colour and a fully opaque
        // one stays as it is.
        const int e = p[0];
        if (e == 0)
        {
            storePixel (p, colour);
            return;
        }
        if (e == 255)
            return;
        // f is the colour's share of the new alpha, (255 - e) * ca / 255 rounded, and g = e + f is
        // the composite alpha, at most 255. Each channel is the alpha-weighted average of pixel
        // and colour, truncated. Example: e 128 and ca 255 give f 127 and g 255, and channel 200
        // over colour 0 becomes 25600 / 255 = 100.
        const int f = mulDiv255Round ((255 - e) * ca);
        const int g = e + f;
        const float inv = (float) (1.0 / (double) g);
        for (int c = 1; c < 4; ++c)
            p[c] = (uint8_t) (int) ((float) (p[c] * e + f * (int) ((colour >> (8 * c)) & 0xFF)) * inv);
        p[0] = (uint8_t) g;
    });
}

void unpremultiplyInPlace (SxImageRgbaBytes& image) noexcept
{
    forEachPixel (image, [] (uint8_t* p) {
        // A zero alpha gives an all-zero pixel.
        const int a = p[0];
        if (a == 0)
        {
            storePixel (p, 0);
            return;
        }
        const int b1 = p[1], b2 = p[2], b3 = p[3];
        // Each channel is scaled by 255 / alpha and capped at 255, and bytes 1 and 3 also trade
        // places. Example: alpha 128 with channel 64 gives 64 * 255 / 128 = 127.
        p[1] = (uint8_t) std::min (255, b3 * 255 / a);
        p[2] = (uint8_t) std::min (255, b2 * 255 / a);
        p[3] = (uint8_t) std::min (255, b1 * 255 / a);
    });
}

//==============================================================================
namespace
{
    /** Bounds of the positions whose byte (at stride step) exceeds threshold. */
    FloatRect boundsAbove (const uint8_t* data, int width, int height, size_t step, int threshold) noexcept
    {
        // Starting left and top at the far edge and right and bottom at 0 lets min and max narrow
        // them in.
        int left = width, top = height, right = 0, bottom = 0;
        bool any = false;
        for (int y = 0; y < height && data != nullptr; ++y)
        {
            const uint8_t* row = data + (size_t) y * (size_t) width * step;
            for (int x = 0; x < width; ++x)
            {
                // The test is strictly greater than threshold, so threshold 0 finds any nonzero
                // byte.
                if (row[(size_t) x * step] > threshold)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    // Rows are scanned in increasing order, so the last row with a hit is the
                    // bottom.
                    bottom = y;
                    any = true;
                }
            }
        }
        if (! any)
            return { (float) width, (float) height, 0.0f, 0.0f };
        return { (float) left, (float) top, (float) right, (float) bottom };
    }

    template <typename ByteOf>
    void setFromPixels (SxImageAlphaByte& image, const SxImageRgbaBytes& source, ByteOf byteOf)
    {
        // A source without pixels gives a 0 x 0 result.
        const int w = source.hasPixels() ? source.getWidth() : 0, h = source.hasPixels() ? source.getHeight() : 0;
        const uint64_t count = (uint64_t) w * (uint64_t) h;
        auto* data = (uint8_t*) allocateZeroed (count, 1);
        const uint8_t* s = source.getPixels();
        // The source is walked as one run of w * h pixels, 4 bytes apart, with one output byte
        // each.
        for (uint64_t i = 0; i < count; ++i, s += 4)
            data[i] = byteOf (s);
        image.adoptBuffer (data, w, h);
    }
}

FloatRect getAlphaBoundsAbove (const SxImageRgbaBytes& image, int threshold) noexcept
{
    // Step 4 tests byte 0 of each pixel.
    return boundsAbove (image.getPixels(), image.getWidth(), image.getHeight(), 4, threshold);
}

FloatRect getBoundsAbove (const SxImageAlphaByte& image, int threshold) noexcept
{
    return boundsAbove (image.data, image.width, image.height, 1, threshold);
}

void fillRect (SxImageAlphaByte& image, const FloatRect& rect, uint8_t value) noexcept
{
    // Columns run from trunc(left) to trunc(right) inclusive, and rows from trunc(top) while the
    // row is at or below bottom.
    const int x0 = truncToInt (rect.left), x1 = truncToInt (rect.right);
    if (image.data == nullptr || x1 < x0)
        return;
    for (int y = truncToInt (rect.top); (float) y <= rect.bottom; ++y)
        std::memset (byteAt (image, x0, y), value, (size_t) (x1 - x0 + 1));
}

void setFromAlphaChannel (SxImageAlphaByte& image, const SxImageRgbaBytes& source)
{
    setFromPixels (image, source, [] (const uint8_t* p) { return p[0]; });
}

void setFromGrey (SxImageAlphaByte& image, const SxImageRgbaBytes& source)
{
    // The mean of bytes 1 to 3, truncated, so 10, 20 and 31 give 20.
    setFromPixels (image, source, [] (const uint8_t* p) { return (uint8_t) ((p[1] + p[2] + p[3]) / 3); });
}
