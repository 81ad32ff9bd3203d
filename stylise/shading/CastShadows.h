#pragma once

#include "filters/BlurMaps.h"
#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

class SxShading;

/** Soft shadows that the lights of a shading cast of an object onto what lies behind it.

    The object is a mask (or the image's alpha). Each light's shadow is the mask moved away
    from the light by T x shadowHeight x scale pixels, T = tan((1 - elevation) x pi / 2)
    limited to 0..10, pushed further by the depth map (times depthFactor x 3.5 x scale),
    blurred by (shadowRadius x 0.85 + 3) x scale and laid under the image's own pixels in
    shadowColor at shadowStrength. Narrow blurs are drawn two or three times larger and
    averaged down so their edges stay smooth. With two or more lights the shadows are
    gathered in a buffer first and the image is laid over them once.

    Pixels whose mask value is 255 are never changed. With a given mask, every pixel of the
    shadow's bounds takes its own alpha times the mask value. workRect (inclusive; null or
    empty: the whole image) limits what changes.

    Refused (nothing changes) unless the image has pixels and the mask (given or made from
    the alpha) and the depth map have the image's size. */
void castLightShadows (const SxShading& shading, SxImageRgbaBytes& image, const SxImageAlphaByte* mask,
                       const FloatMap& depth, const FloatRect* workRect, float scale, float depthFactor);

/** castLightShadows with the mask made from the image's alpha. */
void castLightShadowsFromAlpha (const SxShading& shading, SxImageRgbaBytes& image, const FloatMap& depth,
                                const FloatRect* workRect, float scale, float depthFactor);

/** The supersampling factor for the smallest blur radius m over the lights (1000 without
    lights): 1 when m > 7, else 2 when scale > 2, else 3. */
int shadowSupersampling (float smallestBlurRadius, float scale) noexcept;
