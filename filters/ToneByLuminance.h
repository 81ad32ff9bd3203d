#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>

/** Toning by luminance: each pixel's brightness picks a point on a ramp from black
    through a tone colour to white (or a two-colour ramp), and that ramp is mixed into the
    pixel.

    Pixels are the four bytes A, R, G, B; packed colours have alpha in the low byte, then
    R, G, B. "Mix p towards v by t" means each of the four bytes becomes
    int(v * t + p * (1 - t)) limited to 0..255, in single precision. */

//==============================================================================
/** Tones every pixel of the image in place.

    e = (R + G + B) / 765: at e <= 0.5 the ramp runs from opaque black towards the colour by
    2e, above it from opaque white towards the colour by 1 - (e - 0.5) * 2; the ramp takes
    the pixel's alpha and the pixel moves towards it by strength. Alpha never changes.
    rect (inclusive) is clipped to the image; null or empty means the whole image, a
    rectangle with right < left or bottom < top or wholly outside changes nothing.
    Keeps no state: two threads may tone disjoint rectangles of one image at once. */
void toneByLuminance (SxImageRgbaBytes& image, uint32_t toneColour, float strength,
                      const FloatRect* rect = nullptr);

/** toneByLuminance's tables for one colour and strength, built once and applied to row
    segments in place; read-only once built, so threads may share it. */
class LuminanceToneTable
{
public:
    LuminanceToneTable (uint32_t toneColour, float strength);

    void apply (uint8_t* pixels, int count) const noexcept;

private:
    int applySixteens (uint8_t* pixels, int count) const noexcept;

    // For every channel sum: 0 and the ramp's R, G, B x strength, the lanes of a pixel.
    alignas (16) float rampPart[766][4];
    float keepPart[256];        // value x (1 - strength)
    float keep;
};

/** The toning rule on one pixel; its alpha ends as the mix of the alpha with itself. */
void toneLuminancePixel (uint8_t* pixel, uint32_t toneColour, float strength) noexcept;

/** The same toning through the shared truncated product tables, with the colour's alpha
    as the weight (255 = full strength); the pixel's alpha becomes 255. */
void tintByLuminance (uint8_t* pixel, uint32_t colour) noexcept;

/** tintByLuminance with the weight the low byte of truncate(colour alpha * opacity);
    alpha kept. A colour of alpha 0 leaves the pixel untouched. */
void tintByLuminanceOpacity (uint8_t* pixel, uint32_t colour, float opacity) noexcept;

/** Ramp from the colour (dark pixels) to opaque white (light pixels) by the pixel's
    average floor((R + G + B) / 3), with the pixel's alpha, mixed into every pixel by
    amount (the alpha is mixed with itself, so it stays unless the products round). */
void toneByAverageRgba (SxImageRgbaBytes& image, uint32_t colour, float amount);

/** Each pixel's R, G, B become the point of the ramp from dark to light at its average
    floor((R + G + B) / 3) / 255, truncated; alpha kept. */
void duotoneRgba (SxImageRgbaBytes& image, uint32_t darkColour, uint32_t lightColour);

/** The colour-and-tone blend of the colour looks: a two-step soft light of each source
    pixel under the destination pixel, laid into the source by half the destination's
    alpha (the source image changes too), moved back towards the untouched source pixel by
    x (the destination's alpha moving towards the source's by x too), then toned by
    luminance with the tone colour at toneStrength and stored in the destination. Walks
    the source's size, limited to the destination's; the third image is not read. */
void softLightToneRgba (SxImageRgbaBytes& destination, SxImageRgbaBytes& source, const SxImageRgbaBytes* unused,
                        float x, uint32_t toneColour, float toneStrength);
