#pragma once

/** The profile of a bevel across its band: maps the normalised height t (0..1) at pixel
    (x, y) to the height drawn. The base profile is straight: it returns t unchanged. */
class SxBevelCallback
{
public:
    virtual ~SxBevelCallback() = default;

    virtual float profileHeight (float t, float /*x*/, float /*y*/, float /*scale*/) { return t; }
};
