#pragma once

#include "BlurMaps.h"
#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

#include <vector>

/** The blur family: box blurs with running sums for colour images, masks, 16-bit maps
    and float maps; fractional-radius wrappers; a stack blur; a Gaussian mask blur on
    run-length-encoded lines; a motion blur; a raised-cosine blur for float maps.

    Every blur takes the source before the destination. The destination may be the
    source (the same pixels): the blur then works from a private copy. All four bytes of
    a colour pixel (A, R, G, B) are blurred alike, without premultiplying the colours by
    alpha (except in motionBlurRgba). A radius or length that is NaN counts as 0; an
    infinite or huge one is limited where a larger value could not change the result
    (or, where it could, to a bound that keeps the work and memory finite). Source and
    destination are expected to have equal sizes; where they differ only the area both
    share is read and written.

    Results are byte-exact to the rule each operation states: running sums are kept in
    single precision in the order the box blur describes, so a sum that outgrows a
    float's 24-bit mantissa rounds exactly as it does there. */

//==============================================================================
/** Box blur of a colour image.

    A radius below 1 copies the source (nothing else happens). Otherwise r =
    truncate(radius + 0.5) and output (x, y) is the mean of the pixels in columns
    x - r .. x + r and rows y - r .. y + r that lie inside the image, each channel
    truncate(sum / count), sums and counts in float. The loops cover the smaller of the
    two images' widths and heights; the rest of the destination keeps its pixels. */
void boxBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);

/** Box blur for a fractional radius: radius <= 0 copies; below 3 the results of the
    two neighbouring whole radii are mixed by the fraction (lerpTowards rule: every
    channel, alpha included, truncate(other x f + own x (1 - f)) in float); from 3 on,
    two box passes of radius / 2. */
void blurRgbaFractional (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);

/** blurRgbaFractional at truncate(radius) and at ceil(radius), mixed by the fraction as
    above; a whole radius is blurRgbaFractional itself; radius <= 0 copies. */
void blurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);

//==============================================================================
/** Box blur of a mask, as boxBlurRgba on one channel.

    A radius below 1 copies the whole source whatever the rectangle. Otherwise only
    pixels inside the rectangle (inclusive, edges truncated) are written: its right and
    bottom edges are limited to the last column and row, and a negative left or top
    edge is clipped to 0. The windows still reach outside the rectangle into the
    image. A null rectangle means the whole mask. */
void boxBlurMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius,
                  const FloatRect* rect = nullptr);

/** As blurRgbaFractional for masks, with blendMask as the mix. */
void blurMaskFractional (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);

/** blurMaskFractional written only inside the rectangle (inclusive, edges truncated; its
    right and bottom edges are limited to the last column and row, a negative left or top
    edge is clipped to 0; a rectangle beside the mask writes nothing). The windows reach
    outside the rectangle into the mask, and the work and memory follow the rectangle grown
    by the windows' reach, not the mask. Inside the rectangle the bytes are those of the
    whole-mask blur (a radius of 256 or more may round its float window sums differently).
    A null rectangle is the whole-mask blur; a radius of 0 or less or NaN copies the
    rectangle. */
void blurMaskFractional (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius,
                         const FloatRect* rect);

/** As blurRgba for masks, with blendMask as the mix. */
void blurMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);

/** mask = (mask x (256 - d) + other x d + 127) >> 8 with d = truncate(f x 256) in float,
    limited to 0..255 (f outside 0..1 would leave the byte range); f NaN leaves the mask.
    The other mask is indexed with its own width; only the area both masks share changes. */
void blendMask (SxImageAlphaByte& mask, const SxImageAlphaByte& other, float f);

//==============================================================================
/** boxBlurMask on unsigned 16-bit samples (results limited to 0..65535); a radius
    below 1 copies with Gray16Map::copyFrom. */
void boxBlurGray16 (const Gray16Map& source, Gray16Map& destination, float radius,
                    const FloatRect* rect = nullptr);

/** Even-sized box blur of a float map: r = truncate(radius + 0.5), 1 when that is 0.
    Output (x, y) is the mean of the samples in columns x - r + 1 .. x + r and rows
    y - r + 1 .. y + r inside the map: a 2r x 2r window whose centre lies half a pixel
    right of and below the pixel. Only pixels inside the rectangle (edges truncated and
    limited to the map) are written; null means the whole map. */
void boxBlurFloatMap (const FloatMap& source, FloatMap& destination, float radius,
                      const FloatRect* rect = nullptr);

/** Raised-cosine weighted blur of a float map: r = truncate(radius + 0.5) and weights
    wt(i) = (cos(|i| / (r + 1) x 3.141592) + 1) x 0.5 in float for i = -r .. r; the
    output is the weighted mean over the offsets inside the map (column pass, then row
    pass). The rectangle is limited as for boxBlurFloatMap. */
void raisedCosineBlurFloatMap (const FloatMap& source, FloatMap& destination, float radius,
                               const FloatRect* rect = nullptr);

//==============================================================================
/** Stack blur (tent kernel with weights r + 1 - |i|, r = truncate(radius)): a
    horizontal then a vertical pass, positions beyond the image taken from the nearest
    edge pixel, each pass rounding down. r < 1 copies. */
void stackBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);

//==============================================================================
/** One entry of a run table: how many equal values follow a position (itself included),
    and that value. */
struct RunLengthPair
{
    int runLength = 0;
    int value = 0;
};

/** Writes count pairs: for every maximal run of n equal values (read every stride
    bytes) the pairs (n, v), (n - 1, v), ..., (1, v). Nothing happens for count < 1. */
void runLengthEncode (const uint8_t* values, RunLengthPair* pairs, int stride, int count);

/** Integer Gaussian weights for offsets -L .. L (index i + L), 255 at the centre and
    truncate(exp(-i^2 / (2 sigma^2)) x 255) elsewhere, with the half length
    L = ceil(sqrt(-2 sigma^2 ln(1/255))) written to halfLength. A sigma that is not a
    positive finite number gives L = 0 (the single weight 255). */
std::vector<int> buildGaussianKernelInt (double sigma, int& halfLength);

/** Gaussian blur of a mask in place, columns first, then rows. The reach is
    r = |1.35 x radius| + 1 with sigma chosen so that the curve falls to 1/255 at r;
    each line's ends are extended with their end values, and the window covers the
    offsets -L .. L - 1 of the integer kernel (one more tap before than after), the
    weighted sum divided by the total of those weights (integer division). A radius
    <= 0 or an empty mask leaves the mask unchanged. */
void gaussianBlurMask (SxImageAlphaByte& mask, double radius);

//==============================================================================
/** Motion blur: every pixel averages the up to L = truncate(length) pixels of a
    Bresenham walk from itself towards (x + dx, y + dy), dx = truncate(cos(angle) x L),
    dy = truncate(sin(angle) x L) in float; the walk stops where it would leave the
    image. Alpha is the plain mean; colours are weighted by alpha (integer divisions),
    and keep the destination's values when the mean alpha is 0.

    A length below 1 copies the source into the destination, like every other blur. */
void motionBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float length, float angle);
