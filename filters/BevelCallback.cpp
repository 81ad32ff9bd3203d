#include "BevelCallback.h"

namespace
{
    /** The torn profiles: 1 at t >= 1, 0 at t <= 0, otherwise whether t beats the noise
        (compared in double; keepEqual decides a tie). */
    float tornHeight (float t, const ValueNoise& noise, float noiseScale, float x, float y, float scale, bool keepEqual)
    {
        if (t >= 1.0f)
            return 1.0f;
        if (t <= 0.0f)
            return 0.0f;
        const float period = noiseScale * 12.0f;
        const double v = noise.evaluate (x / scale / period + 100.0f, y / scale / period + 100.0f);
        return ((double) t > v || (keepEqual && (double) t == v)) ? 1.0f : 0.0f;
    }
}

float SxBevelStraight::profileHeight (float t, float, float, float)
{
    return t > 0.0f ? 1.0f : 0.0f;
}

float SxBevelRipInside::profileHeight (float t, float x, float y, float scale)
{
    return tornHeight (t, noise, noiseScale, x, y, scale, false);
}

float SxBevelRipOutside::profileHeight (float t, float x, float y, float scale)
{
    return tornHeight (t, noise, noiseScale, x, y, scale, true);
}
