#pragma once

#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"

#include <cstdint>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif
#if defined (__x86_64__)
 #include <immintrin.h>
#endif

/** Channel rules and loop bounds shared by the blend, colour, tone and grain operations.
    Pixels travel as 32-bit words: alpha in the low byte, then red, green, blue (the
    in-memory order A, R, G, B read little-endian). */
namespace blendrules
{
    //==============================================================================
    /** Truncates towards zero, then limits to 0..255; NaN gives 0. */
    inline int truncClamp255 (float v) noexcept
    {
       #if defined (__SSE2__)
        // Branch-free: per-pixel values jump around 0 and 255 unpredictably. maxss returns
        // its second operand (0) for NaN.
        __m128 x = _mm_max_ss (_mm_set_ss (v), _mm_setzero_ps());
        x = _mm_min_ss (x, _mm_set_ss (255.0f));
        return _mm_cvttss_si32 (x);
       #else
        v = v > 0.0f ? v : 0.0f;
        return v < 255.0f ? (int) v : 255;
       #endif
    }
   #if defined (__SSE2__)
    /** truncClamp255 on four lanes: the same limiting (NaN gives 0) and truncation. */
    inline __m128i truncClamp255Lanes (__m128 v) noexcept
    {
        v = _mm_max_ps (v, _mm_setzero_ps());
        return _mm_cvttps_epi32 (_mm_min_ps (v, _mm_set1_ps (255.0f)));
    }

    /** Four pixels (16 bytes) as four vectors of their A, R, G, B values. */
    inline void loadPixelLanes (const uint8_t* p, __m128 lanes[4]) noexcept
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_loadu_si128 ((const __m128i*) p);
        const __m128i low = _mm_unpacklo_epi8 (bytes, zero), high = _mm_unpackhi_epi8 (bytes, zero);
        lanes[0] = _mm_cvtepi32_ps (_mm_unpacklo_epi16 (low, zero));
        lanes[1] = _mm_cvtepi32_ps (_mm_unpackhi_epi16 (low, zero));
        lanes[2] = _mm_cvtepi32_ps (_mm_unpacklo_epi16 (high, zero));
        lanes[3] = _mm_cvtepi32_ps (_mm_unpackhi_epi16 (high, zero));
    }

    /** Four pixels' values, each already within 0..255, stored as 16 bytes. */
    inline void storePixelLanes (uint8_t* p, const __m128i values[4]) noexcept
    {
        const __m128i low = _mm_packs_epi32 (values[0], values[1]), high = _mm_packs_epi32 (values[2], values[3]);
        _mm_storeu_si128 ((__m128i*) p, _mm_packus_epi16 (low, high));
    }
   #endif

   #if defined (__x86_64__)
    /** Eight pixels at a time where the processor has AVX2: the functions marked so are
        only called once hasAvx2() said yes. Each channel of eight pixels sits in a vector
        of its own, and the arithmetic is the four-lane forms' arithmetic, lane by lane. */
    #define QUILL_AVX2 __attribute__ ((target ("avx2")))

    inline bool hasAvx2() noexcept
    {
        static const bool has = __builtin_cpu_supports ("avx2");
        return has;
    }

    /** Sixty-four bytes at a time where the processor can look bytes up in a 128-byte
        table per instruction (AVX-512 VBMI): marked functions run only once hasByteLookup512()
        said yes. */
    #define QUILL_AVX512VBMI __attribute__ ((target ("avx512f,avx512bw,avx512vbmi")))

    inline bool hasByteLookup512() noexcept
    {
        static const bool has = __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512bw")
                                && __builtin_cpu_supports ("avx512vbmi");
        return has;
    }

    /** truncClamp255 on eight lanes: below 0 and NaN give 0 (max returns its second
        operand for NaN), above 255 gives 255. */
    QUILL_AVX2 inline __m256i truncClamp255Lanes8 (__m256 v) noexcept
    {
        return _mm256_cvttps_epi32 (_mm256_min_ps (_mm256_max_ps (v, _mm256_setzero_ps()), _mm256_set1_ps (255.0f)));
    }

    /** Byte Shift / 8 of eight pixel words (0 alpha, 8 red, 16 green, 24 blue) as floats. */
    template <int Shift>
    QUILL_AVX2 inline __m256 channel8 (__m256i words) noexcept
    {
        const __m256i moved = Shift == 0 ? words : _mm256_srli_epi32 (words, Shift);
        return _mm256_cvtepi32_ps (Shift == 24 ? moved : _mm256_and_si256 (moved, _mm256_set1_epi32 (0xFF)));
    }

    /** Eight pixel words from their channels, each already within 0..255. */
    QUILL_AVX2 inline __m256i pixelWords8 (__m256i a, __m256i r, __m256i g, __m256i b) noexcept
    {
        return _mm256_or_si256 (_mm256_or_si256 (a, _mm256_slli_epi32 (r, 8)),
                                _mm256_or_si256 (_mm256_slli_epi32 (g, 16), _mm256_slli_epi32 (b, 24)));
    }
   #endif

    inline int truncClamp255 (double v) noexcept
    {
        v = v > 0.0 ? v : 0.0;
        return v < 255.0 ? (int) v : 255;
    }
    inline int clamp255 (int v) noexcept { return v < 0 ? 0 : (v > 255 ? 255 : v); }

    /** Truncates towards zero; values beyond the int range saturate and NaN gives 0. */
    inline int truncToInt (double v) noexcept
    {
        return v >= 2147483647.0 ? 2147483647 : (v > -2147483648.0 ? (int) v : (v < 0.0 ? (-2147483647 - 1) : 0));
    }

    /** The rounded p * q / 255 of two bytes. */
    inline int mul255r (int p, int q) noexcept
    {
        const int v = p * q;
        return (v + ((v + 128) >> 8) + 128) >> 8;
    }

    /** Overlay of one channel, t the tested value: below 128 multiplies, else screens. */
    inline int overlayChannel (int t, int o) noexcept
    {
        const int v = t < 128 ? (2 * t * o) / 255 : 255 - (2 * (255 - t) * (255 - o)) / 255;
        return clamp255 (v);
    }

    /** The quick overlay: the halves are chosen in single precision and divided by 128. */
    inline int overlayChannelQuick (int t, int o) noexcept
    {
        if ((float) t / 255.0f < 0.5f)
            return clamp255 ((t * o) >> 7);
        return clamp255 (255 - (((255 - t) * (255 - o)) >> 7));
    }

    /** Soft light of one channel from the screen and the product of a and b, weighted by a. */
    inline int softLightChannel (int a, int b) noexcept
    {
        const int s = 255 - mul255r (255 - a, 255 - b);
        const int m = mul255r (a, b);
        return (uint8_t) (mul255r (s, a) + mul255r (m, 255 - a));
    }

    //==============================================================================
    /** Byte c of a pixel word: 0 alpha, 1 red, 2 green, 3 blue. */
    inline int channelOf (uint32_t word, int c) noexcept     { return (int) ((word >> (8 * c)) & 0xFFu); }
    inline uint32_t withChannel (uint32_t word, int c, int value) noexcept
    {
        return (word & ~(0xFFu << (8 * c))) | ((uint32_t) (value & 0xFF) << (8 * c));
    }
    inline uint32_t withAlpha (uint32_t word, int alpha) noexcept { return withChannel (word, 0, alpha); }
    inline uint32_t makeWord (int a, int r, int g, int b) noexcept
    {
        return (uint32_t) (a & 0xFF) | (uint32_t) (r & 0xFF) << 8 | (uint32_t) (g & 0xFF) << 16 | (uint32_t) (b & 0xFF) << 24;
    }

    constexpr uint32_t kOpaqueBlack = 0x000000FFu;
    constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

    /** lerpPixel on pixel words: each of the four bytes becomes int(v * t + p * (1 - t))
        limited to 0..255, in single precision. */
    inline uint32_t mixPixelWord (uint32_t p, uint32_t v, float t) noexcept
    {
        uint8_t bytes[4];
        storePixel (bytes, p);
        lerpPixel (bytes, v, t);
        return loadPixel (bytes);
    }

    /** The pixel at (x, y), or 0 (transparent black) outside the image. */
    inline uint32_t readOrZero (const SxImageRgbaBytes& image, int x, int y) noexcept
    {
        if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
            return 0;
        return loadPixel (image.getRowPointer (y) + (size_t) x * 4u);
    }

    inline uint8_t maskByteOrZero (const SxImageAlphaByte& mask, int x, int y) noexcept
    {
        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height)
            return 0;
        return mask.data[(size_t) y * (size_t) mask.width + (size_t) x];
    }

    //==============================================================================
    /** An inclusive range of whole pixels. */
    struct PixelBounds
    {
        int left = 0, top = 0, right = -1, bottom = -1;
        bool isEmpty() const noexcept { return right < left || bottom < top; }
    };

    /** The pixels of a w x h image that a loop over rect visits: the whole image for a null
        or empty rectangle (isEmptyRect), otherwise rect clipped to (0, 0, w - 1, h - 1) with
        clipRectTo and walked from the truncated left and top edges while <= right and bottom.
        A rectangle with right < left or bottom < top, or wholly outside the image, visits
        nothing (clipRectTo alone would collapse it onto the nearest edge). */
    PixelBounds boundsInImage (const FloatRect* rect, int w, int h) noexcept;

    /** The pixels of the image (or mask) inside the clip rectangle, the whole image without one. */
    inline PixelBounds loopOver (const SxImageRgbaBytes& image, const FloatRect* rect = nullptr) noexcept
    {
        return boundsInImage (rect, image.getWidth(), image.getHeight());
    }

    inline PixelBounds loopOver (const SxImageAlphaByte& mask, const FloatRect* rect = nullptr) noexcept
    {
        return boundsInImage (rect, mask.width, mask.height);
    }

    /** Shrinks the bounds so that they also lie inside a w x h image. */
    PixelBounds limitTo (PixelBounds b, int w, int h) noexcept;

    /** Calls fn (destinationBytes, x, y) for every pixel inside the bounds, rows outer. */
    template <typename Fn>
    void forEachPixel (SxImageRgbaBytes& destination, PixelBounds b, Fn&& fn)
    {
        b = limitTo (b, destination.getWidth(), destination.getHeight());
        for (int y = b.top; y <= b.bottom; ++y)
        {
            uint8_t* row = destination.getRowPointer (y);
            for (int x = b.left; x <= b.right; ++x)
                fn (row + (size_t) x * 4u, x, y);
        }
    }

    /** Calls fn (destinationByte, x, y) for every mask pixel inside the bounds, rows outer. */
    template <typename Fn>
    void forEachMaskPixel (SxImageAlphaByte& destination, PixelBounds b, Fn&& fn)
    {
        b = limitTo (b, destination.width, destination.height);
        for (int y = b.top; y <= b.bottom; ++y)
        {
            uint8_t* row = destination.data + (size_t) y * (size_t) destination.width;
            for (int x = b.left; x <= b.right; ++x)
                fn (row[x], x, y);
        }
    }

    inline PixelBounds wholeImage (int w, int h) noexcept { return { 0, 0, w - 1, h - 1 }; }

    //==============================================================================
    /** R, G, B from rule (channel of a, channel of b) with the given alpha. */
    template <typename Rule>
    uint32_t perChannel (uint32_t a, uint32_t b, int alpha, Rule&& rule)
    {
        return makeWord (alpha, rule (channelOf (a, 1), channelOf (b, 1)),
                                rule (channelOf (a, 2), channelOf (b, 2)),
                                rule (channelOf (a, 3), channelOf (b, 3)));
    }

    /** compositePixelOver of result onto the pixel word d. */
    inline uint32_t compositeWord (uint32_t d, uint32_t result) noexcept
    {
        uint8_t bytes[4];
        storePixel (bytes, d);
        compositePixelOver (bytes, result);
        return loadPixel (bytes);
    }

    /** The weight of a byte as a mixing factor, in single precision. */
    inline float byteWeight (int v) noexcept { return (float) v / 255.0f; }

    /** For every pixel inside the bounds (also limited to the destination), the destination
        word becomes rule (old destination, pixel of a, pixel of b); a and b read as
        transparent black outside their own size. The destination may be a or b. */
    template <typename Rule>
    void blendImages (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                      PixelBounds bounds, Rule&& rule)
    {
        forEachPixel (destination, bounds, [&] (uint8_t* d, int x, int y)
        {
            storePixel (d, rule (loadPixel (d), readOrZero (a, x, y), readOrZero (b, x, y)));
        });
    }

    /** The same for a source image and a mask (0 outside the mask). */
    template <typename Rule>
    void blendImageWithMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& a, const SxImageAlphaByte& mask,
                             PixelBounds bounds, Rule&& rule)
    {
        forEachPixel (destination, bounds, [&] (uint8_t* d, int x, int y)
        {
            storePixel (d, rule (loadPixel (d), readOrZero (a, x, y), maskByteOrZero (mask, x, y)));
        });
    }

    /** For every mask pixel inside the bounds: destination = rule (old, a, b). */
    template <typename Rule>
    void blendMasks (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b,
                     PixelBounds bounds, Rule&& rule)
    {
        forEachMaskPixel (destination, bounds, [&] (uint8_t& d, int x, int y)
        {
            d = (uint8_t) rule ((int) d, (int) maskByteOrZero (a, x, y), (int) maskByteOrZero (b, x, y));
        });
    }
}
