/*
 * Builds process-wide blend and ramp tables on first use and publishes them through the global
 * pointers, which are set only after filling. initToneRampTables builds the square tables first,
 * and the pixel blends call their builder before any lookup.
 */
#include "ToneTables.h"

#include <mutex>

const int* gWeightedValues = nullptr;
const int* gInverseWeightedValues = nullptr;
const float* gToneRampRising = nullptr;
const float* gToneRampFalling = nullptr;

void initWeightedValueTables()
{
    static std::once_flag once;
    // call_once runs the fill once even when threads race on the first call.
    std::call_once (once, []
    {
        static int weighted[256 * 256];
        static int inverse[256 * 256];
        for (int v = 0; v < 256; ++v)
        {
            for (int w = 0; w < 256; ++w)
            {
                const float wf = (float) w / 255.0f;
                weighted[w * 256 + v] = (int) ((float) v * wf);
                // Example w = 128, v = 200: weighted is trunc(200 × 0.50196) = 100, inverse is
                // trunc(0.49804 × 200) = 99.
                inverse[w * 256 + v] = (int) ((1.0f - wf) * (float) v);
            }
        }
        gWeightedValues = weighted;
        gInverseWeightedValues = inverse;
    });
}

void initToneRampTables()
{
    initWeightedValueTables();
    static std::once_flag once;
    std::call_once (once, []
    {
        static float rising[766];
        static float falling[766];
        for (int s = 0; s <= 765; ++s)
        {
            const float t = (float) s / 765.0f;
            rising[s] = (t * 2.0f) * 255.0f;
            falling[s] = (1.0f - (t - 0.5f) * 2.0f) * 255.0f;
        }
        gToneRampRising = rising;
        gToneRampFalling = falling;
    });
}

void blendPixelByAlpha (uint8_t* dst, const uint8_t* src)
{
    initWeightedValueTables();
    const int k = src[0];
    for (int c = 1; c < 4; ++c)
        dst[c] = blendThroughTables (dst[c], src[c], k);
}

void blendPixelByScaledAlpha (uint8_t* dst, const uint8_t* src, int opacity)
{
    initWeightedValueTables();
    // Alpha 255 at opacity 256 gives k = 255, so k stays a table row for opacities 0..256.
    const int k = (src[0] * opacity) / 256;
    for (int c = 1; c < 4; ++c)
        dst[c] = blendThroughTables (dst[c], src[c], k);
}
