#include "ToneByLuminance.h"
#include "BlendRules.h"
#include "ToneTables.h"

using namespace blendrules;

namespace
{
    /** The ramp point for a channel sum of 0..765: from opaque black to the colour over the
        dark half, from the colour to opaque white over the light half. */
    uint32_t luminanceRamp (int sum, uint32_t colour) noexcept
    {
        const float e = (float) sum / 765.0f;
        if (e <= 0.5f)
            return mixPixelWord (kOpaqueBlack, colour, (float) ((double) e * 2.0));
        return mixPixelWord (kOpaqueWhite, colour, (float) (1.0 - ((double) e - 0.5) * 2.0));
    }

    int channelSum (const uint8_t* p) noexcept { return p[1] + p[2] + p[3]; }

    uint32_t toneWord (uint32_t p, uint32_t colour, float strength) noexcept
    {
        const int sum = channelOf (p, 1) + channelOf (p, 2) + channelOf (p, 3);
        const uint32_t ramp = withAlpha (luminanceRamp (sum, colour), channelOf (p, 0));
        return mixPixelWord (p, ramp, strength);
    }

    void tintThroughTables (uint8_t* p, uint32_t colour, int weight) noexcept
    {
        initToneRampTables();
        const int s = channelSum (p);
        int w, base;
        if (s > 382)
        {
            w = (int) gToneRampFalling[s];
            base = gInverseWeightedValues[w * 256 + 255];
        }
        else
        {
            w = (int) gToneRampRising[s];
            base = gInverseWeightedValues[w * 256];
        }
        for (int c = 1; c < 4; ++c)
        {
            const int ramp = (uint8_t) (base + gWeightedValues[w * 256 + channelOf (colour, c)]);
            p[c] = blendThroughTables (p[c], ramp, weight);
        }
    }

    /** Soft light of a source channel b under a destination channel, in two passes. */
    int softLightTwoPass (int destinationChannel, int sourceChannel) noexcept
    {
        const float a = (float) destinationChannel / 255.0f;
        const float b = (float) sourceChannel;
        const float c = a > 0.5f ? b + (a - 0.5f) * b : b - (1.0f - b / 255.0f) * 255.0f * (1.0f - 2.0f * a);
        const int d = truncClamp255 (c);
        const float df = (float) d;
        const float e = df / 255.0f;
        return truncClamp255 (e > 0.5f ? df + (e - 0.5f) * df : df - (1.0f - 2.0f * e) * (1.0f - e) * 255.0f);
    }
}

//==============================================================================
LuminanceToneTable::LuminanceToneTable (uint32_t toneColour, float strength)
{
    // ramp * strength for every channel sum and value * (1 - strength) for every value: the
    // two products of the mix, so each pixel costs three additions.
    keep = 1.0f - strength;
    for (int s = 0; s <= 765; ++s)
    {
        const uint32_t ramp = luminanceRamp (s, toneColour);
        rampPart[s][0] = 0.0f;
        for (int c = 1; c < 4; ++c)
            rampPart[s][c] = (float) channelOf (ramp, c) * strength;
    }
    for (int v = 0; v < 256; ++v)
        keepPart[v] = (float) v * keep;
}

// GCC 12 warns of the undefined upper lanes its own AVX-512 helpers start from (clang, which
// builds the fuzz targets, has no such warning and would warn of the unknown name).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if ! defined (__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#if defined (__x86_64__)
/** apply sixteen pixels at a time where the processor has AVX-512: the channel sums worked
    out side by side, then four pixels to a vector, each pixel's lanes value x keep + its
    ramp part, the same products and sums as the four-lane form. Returns how many pixels
    it did. */
QUILL_AVX512VBMI int LuminanceToneTable::applySixteens (uint8_t* p, int count) const noexcept
{
    const __m512i byte = _mm512_set1_epi32 (0xFF);
    const __m512 keepLanes = _mm512_broadcast_f32x4 (_mm_set_ps (keep, keep, keep, 1.0f));
    const __m512 zero = _mm512_setzero_ps(), top = _mm512_set1_ps (255.0f);
    alignas (64) int32_t sums[16];
    int i = 0;
    for (; i + 16 <= count; i += 16, p += 64)
    {
        const __m512i words = _mm512_loadu_si512 (p);
        const __m512i r = _mm512_and_si512 (_mm512_srli_epi32 (words, 8), byte);
        const __m512i g = _mm512_and_si512 (_mm512_srli_epi32 (words, 16), byte);
        _mm512_store_si512 (sums, _mm512_add_epi32 (_mm512_add_epi32 (r, g), _mm512_srli_epi32 (words, 24)));
        for (int k = 0; k < 4; ++k)
        {
            const int32_t* s = sums + 4 * k;
            __m512 ramp = _mm512_broadcast_f32x4 (_mm_load_ps (rampPart[s[0]]));
            ramp = _mm512_insertf32x4 (ramp, _mm_load_ps (rampPart[s[1]]), 1);
            ramp = _mm512_insertf32x4 (ramp, _mm_load_ps (rampPart[s[2]]), 2);
            ramp = _mm512_insertf32x4 (ramp, _mm_load_ps (rampPart[s[3]]), 3);
            const __m512 lanes = _mm512_cvtepi32_ps (_mm512_cvtepu8_epi32 (_mm_loadu_si128 ((const __m128i*) (p + 16 * k))));
            const __m512 v = _mm512_add_ps (ramp, _mm512_mul_ps (lanes, keepLanes));
            _mm_storeu_si128 ((__m128i*) (p + 16 * k), _mm512_cvtepi32_epi8 (_mm512_cvttps_epi32 (_mm512_min_ps (_mm512_max_ps (v, zero), top))));
        }
    }
    return i;
}
#endif
#pragma GCC diagnostic pop

void LuminanceToneTable::apply (uint8_t* p, int count) const noexcept
{
    int i = 0;
   #if defined (__x86_64__)
    if (hasByteLookup512())
    {
        i = applySixteens (p, count);
        p += (size_t) i * 4u;
    }
   #endif
   #if defined (__SSE2__)
    // Four pixels at a time, each pixel's lanes value x keep + ramp part: the same products
    // and sums as the tables below. The alpha lane is alpha x 1 + 0, so alpha stays.
    const __m128 keepLanes = _mm_set_ps (keep, keep, keep, 1.0f);
    for (; i + 4 <= count; i += 4, p += 16)
    {
        __m128 lanes[4];
        loadPixelLanes (p, lanes);
        __m128i out[4];
        for (int k = 0; k < 4; ++k)
        {
            const __m128 ramp = _mm_load_ps (rampPart[channelSum (p + 4 * k)]);
            out[k] = truncClamp255Lanes (_mm_add_ps (ramp, _mm_mul_ps (lanes[k], keepLanes)));
        }
        storePixelLanes (p, out);
    }
   #endif
    for (; i < count; ++i, p += 4)
    {
        const float* ramp = rampPart[channelSum (p)];
        p[1] = (uint8_t) truncClamp255 (ramp[1] + keepPart[p[1]]);
        p[2] = (uint8_t) truncClamp255 (ramp[2] + keepPart[p[2]]);
        p[3] = (uint8_t) truncClamp255 (ramp[3] + keepPart[p[3]]);
    }
}

void toneByLuminance (SxImageRgbaBytes& image, uint32_t toneColour, float strength, const FloatRect* rect)
{
    const PixelBounds b = boundsInImage (rect, image.getWidth(), image.getHeight());
    if (b.isEmpty())
        return;

    const LuminanceToneTable table (toneColour, strength);
    for (int y = b.top; y <= b.bottom; ++y)
        table.apply (image.getRowPointer (y) + (size_t) b.left * 4u, b.right - b.left + 1);
}

void toneLuminancePixel (uint8_t* pixel, uint32_t toneColour, float strength) noexcept
{
    storePixel (pixel, toneWord (loadPixel (pixel), toneColour, strength));
}

void tintByLuminance (uint8_t* pixel, uint32_t colour) noexcept
{
    tintThroughTables (pixel, colour, channelOf (colour, 0));
    pixel[0] = 255;
}

void tintByLuminanceOpacity (uint8_t* pixel, uint32_t colour, float opacity) noexcept
{
    const int alpha = channelOf (colour, 0);
    if (alpha == 0)
        return;
    tintThroughTables (pixel, colour, truncToInt ((double) ((float) alpha * opacity)) & 0xFF);
}

void toneByAverageRgba (SxImageRgbaBytes& image, uint32_t colour, float amount)
{
    forEachPixel (image, wholeImage (image.getWidth(), image.getHeight()), [&] (uint8_t* p, int, int)
    {
        const int v = channelSum (p) / 3;
        const float t = 1.0f - (float) v * 0.003921569f;
        const uint32_t ramp = withAlpha (mixPixelWord (kOpaqueWhite, colour, t), p[0]);
        storePixel (p, mixPixelWord (loadPixel (p), ramp, amount));
    });
}

void duotoneRgba (SxImageRgbaBytes& image, uint32_t darkColour, uint32_t lightColour)
{
    forEachPixel (image, wholeImage (image.getWidth(), image.getHeight()), [&] (uint8_t* p, int, int)
    {
        const float x = (float) (channelSum (p) / 3) * (1.0f / 255.0f);
        for (int c = 1; c < 4; ++c)
            p[c] = (uint8_t) truncClamp255 ((float) channelOf (darkColour, c) * (1.0f - x)
                                            + (float) channelOf (lightColour, c) * x);
    });
}

void softLightToneRgba (SxImageRgbaBytes& destination, SxImageRgbaBytes& source, const SxImageRgbaBytes*,
                        float x, uint32_t toneColour, float toneStrength)
{
    const PixelBounds b = limitTo (wholeImage (source.getWidth(), source.getHeight()),
                                   destination.getWidth(), destination.getHeight());
    for (int y = b.top; y <= b.bottom; ++y)
    {
        uint8_t* destinationRow = destination.getRowPointer (y);
        uint8_t* sourceRow = source.getRowPointer (y);
        for (int col = b.left; col <= b.right; ++col)
        {
            uint8_t* qBytes = destinationRow + (size_t) col * 4u;
            uint8_t* pBytes = sourceRow + (size_t) col * 4u;
            const uint32_t q = loadPixel (qBytes);
            const uint32_t original = loadPixel (pBytes);
            const int qAlpha = channelOf (q, 0);

            const uint32_t softLight = perChannel (q, original, qAlpha, softLightTwoPass);
            const uint32_t p = mixPixelWord (original, softLight, (float) qAlpha / 255.0f * 0.5f);
            storePixel (pBytes, p);

            const uint32_t backTowardsSource = mixPixelWord (withAlpha (p, qAlpha), original, x);
            storePixel (qBytes, toneWord (backTowardsSource, toneColour, toneStrength));
        }
    }
}
