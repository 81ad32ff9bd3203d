/*
 * Easing curves of the form f(t, b, c, d): the value starts at b when t is 0 and reaches b + c
 * when t equals d. easeValue picks a curve by number: 0–2 sine, 3–5 quad, 6–8 circ, 9–11 back,
 * 12–14 elastic and 15–17 bounce, each group ordered in, out, in-out.
 */
#include "widgets/Easing.h"

#include <cmath>

namespace
{
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kPi = 3.1415927f;
    constexpr float kTwoPi = 6.2831855f;
    // These constants scale the back curves. At u = 1, 2.70158 - 1.70158 = 1, so the curve lands
    // exactly on b + c.
    constexpr float kBack = 1.70158f, kBackPlusOne = 2.70158f;
    constexpr float kBackInOut = 2.5949094f, kBackInOutPlusOne = 3.5949094f;
}

// Example: at t = d/2 sine-in gives b + c(1 - cos(π/4)) ≈ b + 0.29c, slower at the start; sine-out
// gives b + 0.71c.
float easeSineIn (float t, float b, float c, float d)    { return b + c - c * std::cos (t / d * kHalfPi); }
float easeSineOut (float t, float b, float c, float d)   { return b + c * std::sin (t / d * kHalfPi); }
float easeSineInOut (float t, float b, float c, float d) { return b - (c / 2.0f) * (std::cos (kPi * t / d) - 1.0f); }

float easeQuadIn (float t, float b, float c, float d)    { const float u = t / d; return b + c * u * u; }
float easeQuadOut (float t, float b, float c, float d)   { const float u = t / d; return b - c * u * (u - 2.0f); }

float easeQuadInOut (float t, float b, float c, float d)
{
    // In-out curves use time measured in half-durations: v < 1 covers the first half with one
    // shape and v from 1 to 2 the second with its mirror. For quad at v = 1, both branches give b
    // + c/2.
    const float v = t / (d / 2.0f);
    if (v < 1.0f)
        return b + (c / 2.0f) * v * v;
    return b - (c / 2.0f) * ((v - 1.0f) * (v - 3.0f) - 1.0f);
}

// Arguments of the square root stay within 0..1 only while t lies between 0 and d.
float easeCircIn (float t, float b, float c, float d)  { const float u = t / d; return b - c * (std::sqrt (1.0f - u * u) - 1.0f); }
float easeCircOut (float t, float b, float c, float d) { const float u = t / d - 1.0f; return b + c * std::sqrt (1.0f - u * u); }

float easeCircInOut (float t, float b, float c, float d)
{
    const float v = t / (d / 2.0f);
    if (v < 1.0f)
        return b - (c / 2.0f) * (std::sqrt (1.0f - v * v) - 1.0f);
    const float w = v - 2.0f;
    return b + (c / 2.0f) * (std::sqrt (1.0f - w * w) + 1.0f);
}

float easeBackIn (float t, float b, float c, float d)
{
    const float u = t / d;
    // For small u, the factor (2.70158u - 1.70158) is negative, so the value dips below b before
    // heading to b + c; back-out mirrors this by overshooting past b + c before settling.
    return b + c * u * u * (kBackPlusOne * u - kBack);
}

float easeBackOut (float t, float b, float c, float d)
{
    const float w = t / d - 1.0f;
    return b + c * (w * w * (kBackPlusOne * w + kBack) + 1.0f);
}

float easeBackInOut (float t, float b, float c, float d)
{
    const float v = t / (d / 2.0f);
    if (v < 1.0f)
        return b + (c / 2.0f) * (v * v * (kBackInOutPlusOne * v - kBackInOut));
    const float w = v - 2.0f;
    return b + (c / 2.0f) * (w * w * (kBackInOutPlusOne * w + kBackInOut) + 2.0f);
}

float easeElasticIn (float t, float b, float c, float d)
{
    // Elastic curves return the exact endpoints at t = 0 and u = 1 instead of relying on the
    // oscillation term. The period p is 0.3 of d, or 0.45 of d for in-out.
    if (t == 0.0f)
        return b;
    const float u = t / d;
    if (u == 1.0f)
        return b + c;
    const float p = d * 0.3f, s = p / 4.0f, w = u - 1.0f;
    return b - c * std::pow (2.0f, 10.0f * w) * std::sin ((w * d - s) * kTwoPi / p);
}

float easeElasticOut (float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    const float u = t / d;
    if (u == 1.0f)
        return b + c;
    const float p = d * 0.3f, s = p / 4.0f;
    return b + c + c * std::pow (2.0f, -10.0f * u) * std::sin ((u * d - s) * kTwoPi / p);
}

float easeElasticInOut (float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    const float v = t / (d / 2.0f);
    // For in-out, v reaches 2 only when t equals d.
    if (v == 2.0f)
        return b + c;
    const float p = d * 0.45f, s = p / 4.0f, w = v - 1.0f;
    if (v < 1.0f)
        return b - (c / 2.0f) * std::pow (2.0f, 10.0f * w) * std::sin ((w * d - s) * kTwoPi / p);
    return b + c + (c / 2.0f) * std::pow (2.0f, -10.0f * w) * std::sin ((w * d - s) * kTwoPi / p);
}

float easeBounceOut (float t, float b, float c, float d)
{
    const float u = t / d;
    // Bounce-out is built from four parabolic segments joined end to end. At u = 1 the last
    // segment gives 7.5625 · 0.04545² + 0.984375 ≈ 1, that is b + c.
    if (u < 0.36363637f)
        return b + c * (7.5625f * u * u);
    if (u < 0.72727275f)
    {
        const float w = u - 0.54545456f;
        return b + c * (7.5625f * w * w + 0.75f);
    }
    if ((double) u < 2.5 / 2.75)
    {
        const float w = u - 0.8181818f;
        return b + c * (7.5625f * w * w + 0.9375f);
    }
    const float w = u - 0.95454544f;
    return b + c * (7.5625f * w * w + 0.984375f);
}

float easeBounceIn (float t, float b, float c, float d)
{
    // Bounce-in runs bounce-out backwards in time and flips it: at t = 0 it gives b + c - c = b.
    return b + c - easeBounceOut (d - t, 0.0f, c, d);
}

float easeBounceInOut (float t, float b, float c, float d)
{
    // Each half runs a bounce over half the change: the first half as bounce-in, the second as
    // bounce-out starting from b + c/2.
    if (t < d / 2.0f)
        return b + (c - easeBounceOut (d - 2.0f * t, 0.0f, c, d)) / 2.0f;
    return b + c / 2.0f + easeBounceOut (2.0f * t - d, 0.0f, c, d) / 2.0f;
}

float easeValue (int type, float t, float b, float c, float d)
{
    using Curve = float (*) (float, float, float, float);
    static constexpr Curve curves[] = {
        easeSineIn, easeSineOut, easeSineInOut, easeQuadIn, easeQuadOut, easeQuadInOut,
        easeCircIn, easeCircOut, easeCircInOut, easeBackIn, easeBackOut, easeBackInOut,
        easeElasticIn, easeElasticOut, easeElasticInOut, easeBounceIn, easeBounceOut, easeBounceInOut,
    };
    // Any type outside the table yields 0 rather than a value near b.
    if (type < 0 || type >= (int) (sizeof (curves) / sizeof (curves[0])))
        return 0.0f;
    return curves[type] (t, b, c, d);
}
