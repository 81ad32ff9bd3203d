#pragma once

#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

#include <cstdint>

/** Operations that look beyond one pixel: a highlight glow, seeded random spreads, placing
    an image at a float position, a median over per-row channel histograms, and the
    preparation of emboss lighting. Pixels are A, R, G, B bytes; packed colours have alpha
    in the low byte. Everything runs on the calling thread; the spreads draw from a
    generator of their own seeded like the program-wide one, so they repeat per seed. */

//==============================================================================
/** The emboss lighting terms (see lightVectorFromAngles). */
struct EmbossLight
{
    int lightX = 0;
    int lightY = 0;
    int normalZSquared = 0;
    int normalZTimesLightZ = 0;
    int lightZ = 0;
    double lightZUnit = 0.0;
    uint8_t table[256] {};
};

/** Composites a blurred glow of the image's highlights in the colour onto image.

    A pixel's weight is 1 from brightness 1 - width up, 0 at or below 1 - 2 width, a smooth
    step between; the glow pixel is the colour with alpha int(int(A / 255 * colour alpha) *
    weight), blurred by three box passes of radius blur * 0.5 + 5 (the second pass laid over
    the first) and composited with the opacity. The first argument is not written: the glow
    lands on image (pass the same image twice to glow it in place). */
void glowHighlightsRgba (SxImageRgbaBytes& unusedDestination, SxImageRgbaBytes& image, uint32_t colour,
                         float width, float blur, float opacity);

/** destination = source (copied unless they are the same image), then each source pixel,
    rows outer, is also copied to its position plus a seeded random offset within the radius
    (two draws a pixel: nx = int(u r + x - r / 2), ny = int(v r + y - r / 2)); offsets that
    leave the destination are skipped. The same seed gives the same result. */
void spreadPixelsRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius, int seed);

/** The same for masks, with the same offsets for the same seed and radius. */
void spreadPixelsMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius, int seed);

/** Composites image, resized (area average) to width x height when its size differs, over
    destination with its top-left corner at the position; the placed rectangle is clipped
    to the destination. */
void placeImageAt (SxImageRgbaBytes& destination, const SxImageRgbaBytes& image, int width, int height,
                   FloatPoint position);

/** Per-channel median of R, G and B over the (2r + 1)^2 window, r = int(radius + 0.5),
    edge pixels repeating; alpha is the source pixel's. A radius of 0, or one whose triple
    exceeds either side of the destination, copies the source. destination may be source. */
void medianFilterRgbHistogram (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);

/** The R, G and B medians over the (2r + 1)^2 windows (edge pixels repeating), through
    per-row channel histograms slid along the rows; alpha from the source, or the
    destination's own alpha kept when keepDestinationAlpha. destination may be source; only
    the area both share is written. */
void medianOfRgbWindows (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int radius,
                         bool keepDestinationAlpha = false);

/** Fills the emboss terms from the light's azimuth and elevation (degrees) and the bump
    width (below 1 counts as 1). */
void lightVectorFromAngles (EmbossLight& light, float azimuth, float elevation, float width) noexcept;

/** Rewrites a row in place as one grey byte per pixel, mapped through the table: with 1 or
    2 bytes a pixel the first byte (times the second / 255 with alpha), with 3 or 4 the Rec.
    709 luma of R, G, B (times A / 255 with alpha). */
void rowToGrayThroughTable (uint8_t* row, int count, int bytesPerPixel, bool hasAlpha, const uint8_t* table) noexcept;
