/*
 * Adjusts packed four-byte pixels (alpha in byte 0, red, green and blue in bytes 1 to 3):
 * desaturation, brightness and contrast, overlaying a colour with a grey, and conversion between
 * RGB and a 0..255 HSL. Desaturation and brightness/contrast precompute per-value tables once per
 * call, then run the widest available vector path, AVX-512, AVX2 or SSE2, with the scalar loop
 * finishing the remainder; every path is written to give the scalar loop's exact bytes. The region
 * functions clip a rectangle to the images and apply a table row by row. brightnessContrastPixel
 * keeps its own tables in a per-thread cache that it rebuilds only when its parameters change.
 */
#include "PixelColor.h"
#include "BlendRules.h"

#include <algorithm>
#include <cmath>
#include <vector>
using namespace blendrules;

namespace
{
   #if defined (__x86_64__)
    /** DesaturateTables::apply eight pixels at a time, each channel in a vector of its own,
        with the same single-precision products and sums in the same order. Returns how
        many pixels it did (a multiple of eight). */
    QUILL_AVX2 int desaturateEights (const uint8_t* source, uint8_t* destination, int count, const float* weights,
                                     float keep, float greyShare) noexcept
    {
        // Every output channel is value × keep + grey × greyShare, as in the scalar loop of
        // DesaturateTables::apply.
        const __m256 keepLanes = _mm256_set1_ps (keep), shareLanes = _mm256_set1_ps (greyShare);
        const __m256 redWeight = _mm256_set1_ps (weights[0]), greenWeight = _mm256_set1_ps (weights[1]),
                     blueWeight = _mm256_set1_ps (weights[2]);
        int i = 0;
        // Only whole groups of eight are done; the caller finishes the rest, so a count of 19
        // returns 16.
        for (; i + 8 <= count; i += 8, source += 32, destination += 32)
        {
            const __m256i words = _mm256_loadu_si256 ((const __m256i*) source);
            // The lanes take bytes 0 to 3 of each pixel, the same alpha, red, green and blue the
            // scalar loop reads from source[0] to source[3].
            const __m256 a = channel8<0> (words), r = channel8<8> (words), g = channel8<16> (words), b = channel8<24> (words);
            // Green, then red, then blue are added in the scalar loop's order; float addition is
            // not associative, so another order could move a truncated grey by one.
            const __m256 weighted = _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (g, greenWeight), _mm256_mul_ps (r, redWeight)),
                                                   _mm256_mul_ps (b, blueWeight));
            // The grey is truncated and clamped to 0..255 before it is scaled, matching
            // truncClamp255 in the scalar loop.
            const __m256 greyPart = _mm256_mul_ps (_mm256_cvtepi32_ps (truncClamp255Lanes8 (weighted)), shareLanes);
            const __m256i outA = truncClamp255Lanes8 (_mm256_add_ps (_mm256_mul_ps (a, keepLanes), _mm256_mul_ps (a, shareLanes)));
            const __m256i outR = truncClamp255Lanes8 (_mm256_add_ps (_mm256_mul_ps (r, keepLanes), greyPart));
            const __m256i outG = truncClamp255Lanes8 (_mm256_add_ps (_mm256_mul_ps (g, keepLanes), greyPart));
            const __m256i outB = truncClamp255Lanes8 (_mm256_add_ps (_mm256_mul_ps (b, keepLanes), greyPart));
            _mm256_storeu_si256 ((__m256i*) destination, pixelWords8 (outA, outR, outG, outB));
        }
        return i;
    }
   #endif

    /** The S curve halves for one exponent: h = 2 (1 - i / 255) in double, u = 2 (i / 255)
        with the quotient formed in single precision. */
    void buildContrastCurve (double exponent, uint8_t* upper, uint8_t* lower) noexcept
    {
        // Worked example, exponent 2: at i = 127, u ≈ 0.996 gives 0.992 × 0.5 × 255 ≈ 126.5, so
        // lower is 126; at i = 255, h = 0 gives upper 255.
        for (int i = 0; i < 256; ++i)
        {
            const double h = 2.0 * (1.0 - (double) i / 255.0);
            // The float quotient here and the double one above both reach the table, so changing
            // either precision can move entries by one.
            const double u = 2.0 * (double) ((float) i / 255.0f);
            upper[i] = (uint8_t) truncClamp255 ((1.0 - std::pow (h, exponent) * 0.5) * 255.0);
            lower[i] = (uint8_t) truncClamp255 (std::pow (u, exponent) * 0.5 * 255.0);
        }
    }

    /** Stored as bytes without a limit: brightness within -1..1 keeps every entry a byte. */
    void buildBrightnessTable (float b, uint8_t* table) noexcept
    {
        for (int i = 0; i < 256; ++i)
        {
            // A negative b scales toward black (b = -0.5, i = 200 gives 100); a positive one lifts
            // toward 255 (b = 0.5, i = 100 gives 77.5 + 100, stored as 177).
            const float v = b < 0.0f ? (b + 1.0f) * (float) i
                                     : (1.0f - (float) i / 255.0f) * b * 255.0f + (float) i;
            table[i] = (uint8_t) truncToInt (v);
        }
    }

    float limitBrightness (float b) noexcept
    {
        return b < -1.0f ? -1.0f : (b > 1.0f ? 1.0f : b);
    }

    /** The brightness and contrast tables of brightnessContrastPixel with the parameters
        they were built for; -5 at start so that the first call builds them. */
    struct PixelCurveCache
    {
        // Brightness is limited to -1..1 before it is compared, so -5 never matches and the first
        // call builds the tables.
        float brightness = -5.0f, contrast = -5.0f;
        uint8_t bright[256] {}, upper[256] {}, lower[256] {};
    };
}

//==============================================================================
DesaturateTables::DesaturateTables (float wr, float wg, float wb, float amount)
{
    // The products are the same floats the per-pixel formula forms, so the sums match it.
    keep = 1.0f - amount;
    greyShare = 1.0f - keep;
    weights[0] = wr;
    weights[1] = wg;
    weights[2] = wb;
    // One product per channel value lets the scalar loop form the grey with three lookups and no
    // multiplications.
    for (int i = 0; i < 256; ++i)
    {
        redWeighted[i] = (float) i * wr;
        greenWeighted[i] = (float) i * wg;
        blueWeighted[i] = (float) i * wb;
    }
}

void DesaturateTables::apply (const uint8_t* source, uint8_t* destination, int count) const noexcept
{
    int i = 0;
   #if defined (__x86_64__)
    if (hasAvx2())
    {
        // The vector paths share i, and the pointers move past the pixels already done so that
        // each later loop starts where the previous one stopped.
        i = desaturateEights (source, destination, count, weights, keep, greyShare);
        source += (size_t) i * 4u;
        destination += (size_t) i * 4u;
    }
   #endif
   #if defined (__SSE2__)
    // Four pixels at a time: each lane value x keep + grey x share (the alpha lane's "grey"
    // is the alpha itself), the same products and sums as one pixel at a time below.
    const __m128 keepLanes = _mm_set1_ps (keep), shareLanes = _mm_set1_ps (greyShare);
    const __m128 redWeight = _mm_set1_ps (weights[0]), greenWeight = _mm_set1_ps (weights[1]),
                 blueWeight = _mm_set1_ps (weights[2]);
    for (; i + 4 <= count; i += 4, source += 16, destination += 16)
    {
        __m128 lanes[4];
        // Each lanes[k] holds one pixel's four channels; the transpose below turns them into one
        // vector per channel.
        loadPixelLanes (source, lanes);
        // The four greys at once from the channels side by side: (G wg + R wr) + B wb.
        __m128 a = lanes[0], r = lanes[1], g = lanes[2], b = lanes[3];
        _MM_TRANSPOSE4_PS (a, r, g, b);
        const __m128 weighted = _mm_add_ps (_mm_add_ps (_mm_mul_ps (g, greenWeight), _mm_mul_ps (r, redWeight)),
                                            _mm_mul_ps (b, blueWeight));
        const __m128 greys = _mm_cvtepi32_ps (truncClamp255Lanes (weighted));
        // Lane 0 of each greyLanes[k] is swapped for the pixel's own alpha, so alpha becomes a ×
        // keep + a × greyShare, as in the scalar loop.
        const __m128 greyLanes[4] = {
            _mm_move_ss (_mm_shuffle_ps (greys, greys, _MM_SHUFFLE (0, 0, 0, 0)), lanes[0]),
            _mm_move_ss (_mm_shuffle_ps (greys, greys, _MM_SHUFFLE (1, 1, 1, 1)), lanes[1]),
            _mm_move_ss (_mm_shuffle_ps (greys, greys, _MM_SHUFFLE (2, 2, 2, 2)), lanes[2]),
            _mm_move_ss (_mm_shuffle_ps (greys, greys, _MM_SHUFFLE (3, 3, 3, 3)), lanes[3])
        };
        __m128i out[4];
        for (int k = 0; k < 4; ++k)
            out[k] = truncClamp255Lanes (_mm_add_ps (_mm_mul_ps (lanes[k], keepLanes), _mm_mul_ps (greyLanes[k], shareLanes)));
        storePixelLanes (destination, out);
    }
   #endif
    // Finishes the pixels the vector loops left and does all of them in builds without those
    // loops.
    for (; i < count; ++i, source += 4, destination += 4)
    {
        // All four source bytes are read before any byte is written, so source and destination may
        // be the same buffer.
        const int a = source[0], r = source[1], g = source[2], bl = source[3];
        const float greyPart = (float) truncClamp255 (greenWeighted[g] + redWeighted[r] + blueWeighted[bl]) * greyShare;
        destination[1] = (uint8_t) truncClamp255 ((float) r * keep + greyPart);
        destination[2] = (uint8_t) truncClamp255 ((float) g * keep + greyPart);
        destination[3] = (uint8_t) truncClamp255 ((float) bl * keep + greyPart);
        destination[0] = (uint8_t) truncClamp255 ((float) a * keep + (float) a * greyShare);
    }
}

void DesaturateTables::applyToTransparent (uint8_t* destination, int count) const noexcept
{
    static const uint8_t transparent[4] = { 0, 0, 0, 0 };
    // One pixel per call takes the scalar path, giving what desaturation makes of a fully
    // transparent black pixel.
    for (int i = 0; i < count; ++i, destination += 4)
        apply (transparent, destination, 1);
}

void desaturateRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                     float wr, float wg, float wb, float amount, const FloatRect* rect)
{
    const PixelBounds b = boundsInImage (rect, destination.getWidth(), destination.getHeight());
    if (b.isEmpty())
        return;

    const DesaturateTables tables (wr, wg, wb, amount);
    const int sourceWidth = source.getWidth();
    for (int y = b.top; y <= b.bottom; ++y)
    {
        uint8_t* d = destination.getRowPointer (y) + (size_t) b.left * 4u;
        // inside counts the row's pixels that also lie in the source: with left 10, right 49 and a
        // source width of 30, it is 20, and the remaining 20 are filled as transparent.
        const int inside = y < source.getHeight() ? std::max (0, std::min (b.right + 1, sourceWidth) - b.left) : 0;
        if (inside > 0)
            tables.apply (source.getRowPointer (y) + (size_t) b.left * 4u, d, inside);
        tables.applyToTransparent (d + (size_t) inside * 4u, b.right - b.left + 1 - inside);
    }
}

BrightnessContrastTable::BrightnessContrastTable (float brightness, float contrast)
{
    brightness = limitBrightness (brightness);
    // Keeping contrast inside ±0.99 keeps e2 = 1 / (1 - contrast) finite: 0.99 gives 100.
    if (contrast >= 1.0f)
        contrast = 0.99f;
    else if (contrast <= -1.0f)
        contrast = -0.99f;
    // e1 is below 1 and flattens the S curve, e2 is above 1 and steepens it: with contrast 0.5, e2
    // = 2 turns 64 into 32.
    const float e1 = contrast + 1.0f;
    const float e2 = 1.0f / (1.0f - contrast);

    uint8_t curveUpper[256], curveLower[256], bright[256];
    buildBrightnessTable (brightness, bright);
    if (contrast < 0.0f)
        buildContrastCurve ((double) e1, curveUpper, curveLower);
    else if (contrast > 0.0f)
        buildContrastCurve ((double) e2, curveUpper, curveLower);

    // Brightness then the curve, folded into one table.
    for (int i = 0; i < 256; ++i)
    {
        // A zero brightness or contrast skips its table, so arrays that were never built are never
        // read.
        int v = brightness != 0.0f ? bright[i] : i;
        if (contrast < 0.0f || contrast > 0.0f)
            v = v > 127 ? curveUpper[v] : curveLower[v];
        lut[i] = (uint8_t) v;
        // The same entries as 32-bit ints, the element size the AVX2 gather reads.
        wideLut[i] = v & 0xFF;
    }
}

#if defined (__x86_64__)
namespace
{
    /** BrightnessContrastTable::apply eight pixels at a time. Returns how many it did. */
    QUILL_AVX2 int brightnessContrastEights (const uint8_t* source, uint8_t* destination, int count, const int32_t* lut) noexcept
    {
        const __m256i byte = _mm256_set1_epi32 (0xFF);
        int i = 0;
        for (; i + 8 <= count; i += 8, source += 32, destination += 32)
        {
            const __m256i words = _mm256_loadu_si256 ((const __m256i*) source);
            const __m256i r = _mm256_i32gather_epi32 ((const int*) lut, _mm256_and_si256 (_mm256_srli_epi32 (words, 8), byte), 4);
            const __m256i g = _mm256_i32gather_epi32 ((const int*) lut, _mm256_and_si256 (_mm256_srli_epi32 (words, 16), byte), 4);
            // Blue is the top byte, so the shift alone leaves it in 0..255 with no mask.
            const __m256i b = _mm256_i32gather_epi32 ((const int*) lut, _mm256_srli_epi32 (words, 24), 4);
            // ANDing the words with 0xFF keeps the source alpha unchanged.
            _mm256_storeu_si256 ((__m256i*) destination, pixelWords8 (_mm256_and_si256 (words, byte), r, g, b));
        }
        return i;
    }

// GCC 12 warns of the undefined upper lanes its own AVX-512 helpers start from (clang, which
// builds the fuzz targets, has no such warning and would warn of the unknown name).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if ! defined (__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    /** BrightnessContrastTable::apply sixteen pixels at a time: every byte looked up in the
        table's two halves by its low seven bits, the half picked by its top bit, and the
        alpha bytes (every fourth, from the first) kept from the source. */
    QUILL_AVX512VBMI int brightnessContrastSixteens (const uint8_t* source, uint8_t* destination, int count,
                                                     const uint8_t* lut) noexcept
    {
        // The four quarters of the 256-byte table, held in vectors.
        const __m512i t0 = _mm512_loadu_si512 (lut), t1 = _mm512_loadu_si512 (lut + 64);
        const __m512i t2 = _mm512_loadu_si512 (lut + 128), t3 = _mm512_loadu_si512 (lut + 192);
        // One bit for every fourth byte, from byte 0, which are the alpha bytes.
        const __mmask64 alpha = 0x1111111111111111ull;
        int i = 0;
        for (; i + 16 <= count; i += 16, source += 64, destination += 64)
        {
            const __m512i v = _mm512_loadu_si512 (source);
            const __m512i low = _mm512_permutex2var_epi8 (t0, v, t1);
            const __m512i high = _mm512_permutex2var_epi8 (t2, v, t3);
            // The top bit of each source byte picks the table half: values of 128 and above come
            // from t2 and t3.
            const __m512i looked = _mm512_mask_blend_epi8 (_mm512_movepi8_mask (v), low, high);
            _mm512_storeu_si512 (destination, _mm512_mask_blend_epi8 (alpha, looked, v));
        }
        return i;
    }
#pragma GCC diagnostic pop
}
#endif

void BrightnessContrastTable::apply (const uint8_t* source, uint8_t* destination, int count) const noexcept
{
   #if defined (__x86_64__)
    // Each wider path lowers count for the next: 45 pixels are done as 32 by sixteens, 8 by eights
    // and 5 singly.
    if (hasByteLookup512())
    {
        const int done = brightnessContrastSixteens (source, destination, count, lut);
        source += (size_t) done * 4u;
        destination += (size_t) done * 4u;
        count -= done;
    }
    if (hasAvx2())
    {
        const int done = brightnessContrastEights (source, destination, count, wideLut);
        source += (size_t) done * 4u;
        destination += (size_t) done * 4u;
        count -= done;
    }
   #endif
    for (int i = 0; i < count; ++i, source += 4, destination += 4)
    {
        destination[0] = source[0];
        destination[1] = lut[source[1]];
        destination[2] = lut[source[2]];
        destination[3] = lut[source[3]];
    }
}

void brightnessContrastRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                             float brightness, float contrast, const FloatRect* rect)
{
    PixelBounds b = boundsInImage (rect, source.getWidth(), source.getHeight());
    // The bounds are taken from the source and then limited to the destination, so every row and
    // column visited exists in both images.
    b = limitTo (b, destination.getWidth(), destination.getHeight());
    if (b.isEmpty())
        return;

    const BrightnessContrastTable table (brightness, contrast);
    for (int y = b.top; y <= b.bottom; ++y)
        table.apply (source.getRowPointer (y) + (size_t) b.left * 4u, destination.getRowPointer (y) + (size_t) b.left * 4u,
                     b.right - b.left + 1);
}

void overlayColorWithGray (uint8_t* pixel, uint32_t colour, uint8_t grey) noexcept
{
    // The colour keeps its alpha, each of its channels is overlaid with the grey, and the result
    // is composited over the pixel.
    const uint32_t result = makeWord (channelOf (colour, 0),
                                      overlayChannel (channelOf (colour, 1), grey),
                                      overlayChannel (channelOf (colour, 2), grey),
                                      overlayChannel (channelOf (colour, 3), grey));
    compositePixelOver (pixel, result);
}

//==============================================================================
void rgbToHsl255 (uint8_t* pixel) noexcept
{
    // Hue, lightness and saturation replace bytes 1 to 3 on a 0..255 scale; alpha is untouched.
    const int r = pixel[1], g = pixel[2], b = pixel[3];
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const double l = (double) ((float) (mx + mn) * 0.5f);

    double h = 0.0, s = 0.0;
    if (mx != mn)
    {
        const double d = (double) (mx - mn);
        // 511, not 510: stored looks depend on the slightly smaller light saturations.
        s = l < 128.0 ? d * 255.0 / (double) (mx + mn) : d * 255.0 / (double) (511 - mn - mx);
        if (r == mx)
            h = (double) (g - b) / d;
        else if (g == mx)
            h = (double) (b - r) / d + 2.0;
        else
            h = (double) (r - g) / d + 4.0;
        // 42.5 is 255 / 6, one hue sector: pure blue gives 4 × 42.5 = 170.
        h *= 42.5;
        // A negative hue wraps around: (255, 0, 128) gives -21.3, stored as 233.
        if (h < 0.0)
            h += 255.0;
        else if (h > 255.0)
            h -= 255.0;
    }
    pixel[1] = (uint8_t) (int) h;
    pixel[2] = (uint8_t) (int) l;
    pixel[3] = (uint8_t) (int) s;
}

// Takes p and q as fractions of 1 and a hue on the 0..255 circle, wrapped once. The channel ramps
// from p to q over 0..42.5, holds q up to 127.5, falls back to p by 170 and stays at p beyond.
int hueToChannel255 (double p, double q, double h) noexcept
{
    if (h > 255.0)
        h -= 255.0;
    else if (h < 0.0)
        h += 255.0;
    double v;
    if (h < 42.5)
        v = ((q - p) * h / 42.5 + p) * 255.0;
    else if (h < 127.5)
        v = q * 255.0;
    else if (h < 170.0)
        v = ((170.0 - h) / 42.5 * (q - p) + p) * 255.0;
    else
        v = p * 255.0;
    return truncToInt (v);
}

void hslToRgb255 (uint8_t* pixel) noexcept
{
    const double h = pixel[1], l = pixel[2], s = pixel[3];
    if (s == 0.0)
    {
        pixel[1] = pixel[2] = pixel[3] = (uint8_t) (int) l;
        return;
    }
    // For l below 128 this is l / 255 × (1 + s / 255).
    const double q = l < 128.0 ? (s + 255.0) * l / 65025.0 : (s + l - s * l / 255.0) / 255.0;
    const double p = l / 127.5 - q;
    // Red and blue read the circle a third (85) either side of the hue: hue 0, l 127, s 255 gives
    // q ≈ 0.996 and p ≈ 0, so (254, 0, 0).
    pixel[1] = (uint8_t) hueToChannel255 (p, q, h + 85.0);
    pixel[2] = (uint8_t) hueToChannel255 (p, q, h);
    pixel[3] = (uint8_t) hueToChannel255 (p, q, h - 85.0);
}

int lightnessOfColor (uint32_t colour) noexcept
{
    const int r = channelOf (colour, 1), g = channelOf (colour, 2), b = channelOf (colour, 3);
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // Integer halving truncates: pure red gives 127.
    return (mx + mn) / 2;
}

//==============================================================================
void brightnessContrastPixel (uint8_t* pixel, float brightness, float contrast) noexcept
{
    // One cache per thread: callers on several threads with different parameters never
    // read a table another thread is rebuilding.
    thread_local PixelCurveCache cache;
    brightness = limitBrightness (brightness);
    // The tables are rebuilt only when the limited brightness or the contrast changes, so a run of
    // calls with the same parameters reuses them.
    if (brightness != cache.brightness || contrast != cache.contrast)
    {
        // The same exponents as BrightnessContrastTable, though contrast is not limited here.
        const float k = contrast < 0.0f ? contrast + 1.0f : 1.0f / (1.0f - contrast);
        buildContrastCurve ((double) k, cache.upper, cache.lower);
        buildBrightnessTable (brightness, cache.bright);
        cache.brightness = brightness;
        cache.contrast = contrast;
    }
    // Only red, green and blue change; alpha is left as it was.
    for (int c = 1; c < 4; ++c)
    {
        const int v = cache.bright[pixel[c]];
        pixel[c] = v > 127 ? cache.upper[v] : cache.lower[v];
    }
}

float brightnessContrastValue (float v, float b, float c) noexcept
{
    // The brightness step of buildBrightnessTable on the 0..1 scale.
    v = b < 0.0f ? v * (b + 1.0f) : v + (1.0f - v) * b;
    if (c == 0.0f)
        return v;

    // x is the distance to the nearer end, so the curve is symmetric around 0.5: v = 0.75 with c =
    // 0.5 gives x = 0.25, k = 2, e = 0.125, result 0.875.
    float x = v > 0.5f ? 1.0f - v : v;
    float k;
    if (c < 0.0f)
    {
        k = c + 1.0f;
    }
    else
    {
        // A negative base with a fractional exponent would make pow return NaN.
        x = x > 0.0f ? x : 0.0f;
        // When c is exactly 1 the exponent is set to 127 rather than dividing by zero.
        k = c == 1.0f ? 127.0f : 1.0f / (1.0f - c);
    }
    const float e = std::pow (2.0f * x, k) * 0.5f;
    return v > 0.5f ? 1.0f - e : e;
}
