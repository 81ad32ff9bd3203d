/*
 * Adds a signed grey mask to the R, G and B bytes of RGBA images, to one-channel masks and to
 * single pixels; byte 0 of each pixel is left to the blend or mix step. addFilmGrain clips the
 * rectangle to the image and then to the mask, gets the mask from grainSource (the caller's, or a
 * noise mask held in a local unique_ptr for the whole call), builds one GrainShifts table for the
 * amount and runs apply on each row segment. apply uses an AVX2 eight-pixel pass when the CPU has
 * it, then an SSE2 four-pixel pass, then a scalar tail, each starting where the previous one
 * stopped.
 */
#include "FilmGrain.h"
#include "BlendRules.h"
#include "NoiseMask.h"

using namespace blendrules;

namespace
{
    /** The grain mask to use: the caller's, or a noise mask made for this call. */
    const SxImageAlphaByte* grainSource (const SxImageAlphaByte* given, int width, int height, float size,
                                         float scale, int seed, std::unique_ptr<SxImageAlphaByte>& owned)
    {
        if (given != nullptr)
            return given;
        // owned keeps the generated mask alive; the returned pointer is valid only while the
        // caller's owned stays in scope.
        owned = makeGrainNoiseMask (width, height, size, scale, seed);
        return owned.get();
    }

    void grainChannels (uint8_t* pixel, const int* noise, float amount) noexcept
    {
        // The word is saved before R, G and B are overwritten because the mix below needs both the
        // grained and the original word.
        const uint32_t before = loadPixel (pixel);
        for (int c = 1; c < 4; ++c)
            pixel[c] = (uint8_t) truncClamp255 ((float) (pixel[c] + (noise[c - 1] - 127)));
        // mixPixelWord takes the grained word, the saved word and 1 - amount, so the result lies
        // between the two words.
        storePixel (pixel, mixPixelWord (loadPixel (pixel), before, 1.0f - amount));
    }
}

//==============================================================================
void addFilmGrain (SxImageRgbaBytes& image, const SxImageAlphaByte* grainMask, float size, float scale, int seed,
                   float amount, const FloatRect* rect)
{
    PixelBounds b = boundsInImage (rect, image.getWidth(), image.getHeight());
    if (b.isEmpty())
        return;

    // Declared outside grainSource so a generated mask outlives the row loop below.
    std::unique_ptr<SxImageAlphaByte> owned;
    const SxImageAlphaByte* mask = grainSource (grainMask, image.getWidth(), image.getHeight(), size, scale, seed, owned);
    if (mask == nullptr || mask->data == nullptr)
        return;
    // Rows and columns beyond a smaller mask drop out here and stay unchanged; a larger mask is
    // fine because rows are indexed with the mask's own width.
    b = limitTo (b, mask->width, mask->height);

    const GrainShifts shifts (amount);
    // Bounds are inclusive: left 2, right 5 grains 4 pixels, starting 8 bytes into the row.
    for (int y = b.top; y <= b.bottom; ++y)
        shifts.apply (image.getRowPointer (y) + (size_t) b.left * 4u,
                      mask->data + (size_t) y * (size_t) mask->width + (size_t) b.left, b.right - b.left + 1);
}

GrainShifts::GrainShifts (float amountToApply) : amount (amountToApply)
{
    // For amount 0.5, mask 255 gives +64 and mask 0 gives -63.5.
    for (int m = 0; m < 256; ++m)
        shift[m] = (float) (m - 127) * amount;
}

#if defined (__x86_64__)
namespace
{
    /** GrainShifts::apply eight pixels at a time: R, G and B + their shift, alpha kept (the
        four-lane form adds 0 to it). The shifts are worked out as the table's are, one
        rounded product of (mask - 127) and the amount, which costs less than looking
        them up. Returns how many pixels it did. */
    QUILL_AVX2 int grainEights (uint8_t* p, const uint8_t* mask, int count, float amount) noexcept
    {
        const __m256 scale = _mm256_set1_ps (amount);
        const __m256i middle = _mm256_set1_epi32 (127);
        int i = 0;
        // p moves 32 bytes per step, eight 4-byte pixels; fewer than 8 remaining pixels are left
        // to the caller.
        for (; i + 8 <= count; i += 8, p += 32)
        {
            const __m256i words = _mm256_loadu_si256 ((const __m256i*) p);
            const __m256i maskBytes = _mm256_cvtepu8_epi32 (_mm_loadl_epi64 ((const __m128i*) (mask + i)));
            const __m256 n = _mm256_mul_ps (_mm256_cvtepi32_ps (_mm256_sub_epi32 (maskBytes, middle)), scale);
            const __m256i r = truncClamp255Lanes8 (_mm256_add_ps (channel8<8> (words), n));
            const __m256i g = truncClamp255Lanes8 (_mm256_add_ps (channel8<16> (words), n));
            const __m256i b = truncClamp255Lanes8 (_mm256_add_ps (channel8<24> (words), n));
            // The AND keeps the low byte of each 32-bit word, so byte 0 goes back unchanged.
            _mm256_storeu_si256 ((__m256i*) p, pixelWords8 (_mm256_and_si256 (words, _mm256_set1_epi32 (0xFF)), r, g, b));
        }
        return i;
    }
}
#endif

void GrainShifts::apply (uint8_t* p, const uint8_t* mask, int count) const noexcept
{
    int i = 0;
   #if defined (__x86_64__)
    if (hasAvx2())
    {
        i = grainEights (p, mask, count, amount);
        // grainEights advanced its own copy of p, so this p must skip the i pixels it wrote.
        p += (size_t) i * 4u;
    }
   #endif
   #if defined (__SSE2__)
    // Four pixels at a time: R, G and B + their shift, alpha + 0, the same sums as below.
    for (; i + 4 <= count; i += 4, p += 16)
    {
        __m128 lanes[4];
        loadPixelLanes (p, lanes);
        __m128i out[4];
        for (int k = 0; k < 4; ++k)
        {
            // The table lookup replaces the per-lane product; the result is the same rounded
            // value.
            const float n = shift[mask[i + k]];
            out[k] = truncClamp255Lanes (_mm_add_ps (lanes[k], _mm_set_ps (n, n, n, 0.0f)));
        }
        storePixelLanes (p, out);
    }
   #endif
    // Picks up where the vector passes stopped; without SIMD it handles the whole segment.
    for (; i < count; ++i, p += 4)
    {
        const float n = shift[mask[i]];
        p[1] = (uint8_t) truncClamp255 ((float) p[1] + n);
        p[2] = (uint8_t) truncClamp255 ((float) p[2] + n);
        p[3] = (uint8_t) truncClamp255 ((float) p[3] + n);
    }
}

void makeFilmGrainMask (SxImageAlphaByte& mask, const SxImageAlphaByte* grainMask, float size, float scale,
                        int seed, float amount)
{
    if (mask.data == nullptr)
        return;
    std::unique_ptr<SxImageAlphaByte> owned;
    const SxImageAlphaByte* grain = grainSource (grainMask, mask.width, mask.height, size, scale, seed, owned);
    if (grain == nullptr || grain->data == nullptr)
        return;

    // o is the old value's share out of 256: amount 0.25 gives o = 192, so old 100 with grain 227
    // gives v = 200 and (200 * 64 + 100 * 192 + 127) >> 8 = 125.
    int o = truncToInt ((double) ((1.0f - amount) * 256.0f));
    // An amount above 1 gives o = 0 (full grain); a negative amount gives o = 256, which returns
    // the old byte exactly.
    o = o < 0 ? 0 : (o > 256 ? 256 : o);
    blendMasks (mask, *grain, *grain, limitTo (wholeImage (mask.width, mask.height), grain->width, grain->height),
                [&] (int old, int g, int)
    {
        const int v = truncClamp255 ((float) ((g - 127) + old));
        return (v * (256 - o) + old * o + 127) >> 8;
    });
}

void grainPixel (uint8_t* pixel, uint8_t noise, float amount) noexcept
{
    // One noise byte is shifted into all three channels.
    const int n[3] = { noise, noise, noise };
    grainChannels (pixel, n, amount);
}

void grainPixelRgb (uint8_t* pixel, uint8_t noiseRed, uint8_t noiseGreen, uint8_t noiseBlue, float amount) noexcept
{
    const int n[3] = { noiseRed, noiseGreen, noiseBlue };
    grainChannels (pixel, n, amount);
}
