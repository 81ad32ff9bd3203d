#pragma once

#include "foundation/Random.h"

/** The profile of a bevel across its band: maps the normalised height t (0..1) at pixel
    (x, y) to the height drawn. The base profile is straight: it returns t unchanged. */
class SxBevelCallback
{
public:
    virtual ~SxBevelCallback() = default;

    virtual float profileHeight (float t, float /*x*/, float /*y*/, float /*scale*/) { return t; }
};

/** A hard band: 1 wherever the height is above 0. */
class SxBevelStraight : public SxBevelCallback
{
public:
    float profileHeight (float t, float x, float y, float scale) override;
};

/** Torn bands: the band is kept where the height beats the value noise at the pixel, so the
    far edge frays by up to the band's full width; a larger noiseScale gives larger tears.
    The noise starts with seed 200 and its defaults; callers set the seed they want. */
class SxBevelRipInside : public SxBevelCallback
{
public:
    /** 1 at t >= 1, 0 at t <= 0, otherwise 1 when t > v, the noise at the pixel:
        v = noise (x / s / (noiseScale x 12) + 100, y / s / (noiseScale x 12) + 100). */
    float profileHeight (float t, float x, float y, float scale) override;

    ValueNoise noise { 200 };
    float noiseScale = 1.0f;
};

/** As SxBevelRipInside, but a height equal to the noise keeps the pixel (t >= v). */
class SxBevelRipOutside : public SxBevelCallback
{
public:
    float profileHeight (float t, float x, float y, float scale) override;

    ValueNoise noise { 200 };
    float noiseScale = 1.0f;
};
