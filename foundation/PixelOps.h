#pragma once

#include "Compositing.h"
#include "Geometry.h"
#include "PixelImage.h"

#include <array>
#include <cstdint>

/** The operations on pixel images that effects, filters, tools and the canvas are built
    from: filling and drawing, whole-image conversions, compositing, sampling, scaled copies,
    resizing, quarter and half turns and the alpha image's own operations.

    Shared rules:
    - Pixels and packed colours are the straight-alpha words of SxImageRgbaBytes
      (A | R << 8 | G << 16 | B << 24, bytes A, R, G, B in memory).
    - Rectangles are inclusive: rows int(top) while row <= bottom, columns int(left) while
      column <= right (int truncates toward zero). A null rectangle is the whole image.
    - "Unclipped" operations write where the rectangle says: the caller keeps it inside
      the image. Clipped ones intersect with the image themselves.
    - "Same size" operations index both images at the same position; with images of
      different sizes they do nothing. Rectangle operations that read a second image at the
      same positions (source, mask) skip positions outside it rather than read past it.
    - Float expressions are single precision unless said; float to int truncates.
    - Nothing allocates except the resizes and rotations; nothing reports failure. */

//==============================================================================
// Helpers

/** The cubic convolution kernel with parameter -0.5, for |x| in 0..2. */
float bicubicWeight (float x) noexcept;

/** Moves the four bytes at p towards the word v: each channel becomes
    int(v_c * t + p_c * (1 - t)) limited to 0..255. */
void lerpPixel (uint8_t* p, uint32_t v, float t) noexcept;

/** Centres a rectangle of rect's aspect inside a bounds-sized box at (0, 0), in whole
    pixels (integer divisions). A rect with zero width or height is left unchanged.
    400 x 200 into 1100 x 1100 gives (0, 275, 1100, 825). */
void fitAspectRectInside (FloatRect& rect, const FloatRect& bounds) noexcept;

//==============================================================================
// Whole-image operations and alpha

void clear (SxImageRgbaBytes& image) noexcept;
void fill (SxImageRgbaBytes& image, uint32_t value) noexcept;
/** Red, green and blue become 255 - c; alpha is kept. */
void invertColours (SxImageRgbaBytes& image) noexcept;
/** Memory order A, R, G, B becomes R, G, B, A (word w -> w << 24 | w >> 8). */
void toRgbaByteOrder (SxImageRgbaBytes& image) noexcept;
/** The reverse: R, G, B, A becomes A, R, G, B (word w -> w << 8 | w >> 24). */
void toArgbByteOrder (SxImageRgbaBytes& image) noexcept;

/** Unclipped; each row from column int(left) to int(right) when int(right) >= int(left). */
void fillRect (SxImageRgbaBytes& image, const FloatRect& rect, uint32_t value) noexcept;
/** Unclipped; the rectangle's pixels become 0. */
void clearRect (SxImageRgbaBytes& image, const FloatRect& rect) noexcept;

/** Each pixel becomes opaque grey (255, v, v, v) of the mask byte; equal sizes copy every
    pixel, otherwise the common top-left area. */
void copyGreyFromAlphaImage (SxImageRgbaBytes& image, const SxImageAlphaByte& alpha) noexcept;

/** Unclipped copy of the mask rectangle to position, like SxImageRgbaBytes::copyRect, each
    byte v becoming the word with all four bytes v. */
void copyAlphaRectIntoImage (SxImageRgbaBytes& image, const SxImageAlphaByte& alpha,
                             const FloatRect& rect, const FloatPoint& position) noexcept;

/** Same size; alpha = int(other alpha / 255 * alpha). */
void multiplyAlphaByImageAlpha (SxImageRgbaBytes& image, const SxImageRgbaBytes& other) noexcept;
/** Same size; alpha = int(m / 255 * alpha). */
void multiplyAlphaByMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask) noexcept;

/** Unclipped; alpha = int(alpha * (1 - x)), limited to 0..255. */
void fadeAlpha (SxImageRgbaBytes& image, float x, const FloatRect* rect = nullptr) noexcept;
/** alpha = int(alpha * (1 - x) + x * 255), limited to 0..255. */
void blendAlphaTowardsOpaque (SxImageRgbaBytes& image, float x) noexcept;
/** Same size; every channel, alpha too, moves towards other's by x (lerpPixel). */
void lerpTowards (SxImageRgbaBytes& image, const SxImageRgbaBytes& other, float x) noexcept;
/** lerpTowards on count pixels: each byte of pixels moves towards other's by x. */
void lerpPixelsTowards (uint8_t* pixels, const uint8_t* other, size_t count, float x) noexcept;
/** Every channel, alpha too, moves towards the colour's by x (lerpPixel). */
void lerpTowardsColour (SxImageRgbaBytes& image, uint32_t colour, float x) noexcept;

/** Composites every pixel over the colour: alpha 0 becomes the colour, alpha 255 stays,
    others are blended (an opaque colour gives an opaque image). */
void flattenOntoColour (SxImageRgbaBytes& image, uint32_t colour) noexcept;

/** Byte 0 is taken as alpha a: a = 0 gives the zero word, otherwise byte 1 becomes
    min(255, byte 3 * 255 / a), byte 2 min(255, byte 2 * 255 / a) and byte 3
    min(255, byte 1 * 255 / a) (byte 1 and 3 trade places); byte 0 stays. */
void unpremultiplyInPlace (SxImageRgbaBytes& image) noexcept;

/** Smallest and largest column and row of the pixels whose alpha is above threshold;
    (width, height, 0, 0) when there is none. */
FloatRect getAlphaBoundsAbove (const SxImageRgbaBytes& image, int threshold) noexcept;

/** Unclipped, like the colour fillRect. */
void fillRect (SxImageAlphaByte& image, const FloatRect& rect, uint8_t value) noexcept;
/** Takes the source's size (new zero-filled buffer) and copies each pixel's alpha. */
void setFromAlphaChannel (SxImageAlphaByte& image, const SxImageRgbaBytes& source);
/** Takes the source's size and stores (R + G + B) / 3 of each pixel. */
void setFromGrey (SxImageAlphaByte& image, const SxImageRgbaBytes& source);
/** As getAlphaBoundsAbove, over the bytes. */
FloatRect getBoundsAbove (const SxImageAlphaByte& image, int threshold) noexcept;

//==============================================================================
// Drawing

/** A line from a to b (truncated to whole pixels), clipped to the image. A line whose ends
    fall on one pixel sets that pixel when a lies inside the image. Each step along the
    longer axis sets one pixel; the other coordinate is the truncating integer division of
    the running offset. */
void drawLine (SxImageRgbaBytes& image, FloatPoint a, FloatPoint b, uint32_t value) noexcept;

/** A filled midpoint circle of horizontal and vertical spans drawn with drawLine, so clipped. */
void fillCircle (SxImageRgbaBytes& image, FloatPoint centre, float radius, uint32_t value) noexcept;

/** The midpoint circle's outline points; points outside the image are skipped. */
void drawCircle (SxImageRgbaBytes& image, FloatPoint centre, float radius, uint32_t value) noexcept;

//==============================================================================
// Compositing. sa is the source alpha, m the mask byte at the same position.

/** Rule O: sa' = sa * o / 255 rounded; 0 leaves dst, 255 stores src as it is, otherwise
    compositePixelOver with sa' in place of sa. */
void compositePixelOverWithOpacity (uint8_t* dst, uint32_t src, uint8_t opacity) noexcept;

/** Unclipped; compositePixelOver of each source pixel at the same position. */
void compositeOver (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, const FloatRect* rect = nullptr) noexcept;

/** Same size; rule O with the opacity byte int(x * 255). */
void compositeOverWithOpacity (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, float x) noexcept;
/** Unclipped rectangle; rule O with int(x * 255). */
void compositeOverWithOpacityInRect (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, float x,
                                     const FloatRect& rect) noexcept;

/** Rule M, in double, with mask weight w: w <= 0 leaves the pixel; otherwise
    A = da + (255 - da) * w / 255, alpha int(A), colour int((w sc + dc (A - w)) / A + 0.5). */
void compositePixelThroughWeight (uint8_t* dst, uint32_t src, double w) noexcept;

/** Same size; rule M with w = sa * m / 255 (integer division). */
void compositeOverThroughMask (SxImageRgbaBytes& image, const SxImageRgbaBytes& source,
                               const SxImageAlphaByte& mask) noexcept;
/** Unclipped rectangle, same positions in all three images; w = sa * m / 255. */
void compositeOverThroughMaskInRect (SxImageRgbaBytes& image, const SxImageRgbaBytes& source,
                                     const SxImageAlphaByte& mask, const FloatRect& rect) noexcept;
/** Unclipped rectangle; w = (255 - m) * sa / 255. */
void compositeOverThroughInverseMaskInRect (SxImageRgbaBytes& image, const SxImageRgbaBytes& source,
                                            const SxImageAlphaByte& mask, const FloatRect& rect) noexcept;
/** Same size; w = int(m * factor * sa / 255), limited to 255 so the alpha byte cannot
    overflow for factors above 1. */
void compositeOverThroughScaledMask (SxImageRgbaBytes& image, const SxImageRgbaBytes& source,
                                     const SxImageAlphaByte& mask, float factor) noexcept;

/** Unclipped rectangle (null: the whole image), mask at the same positions;
    compositePixelOver of the colour with alpha int(colour alpha / 255 * m). */
void compositeColourThroughMask (SxImageRgbaBytes& image, uint32_t colour, const SxImageAlphaByte& mask,
                                 const FloatRect* rect = nullptr) noexcept;

/** As compositeColourThroughMask, but rect is in mask coordinates (null: (0, 0,
    image width - 1, image height - 1)) and mask pixel (i, j) lands on (i + offsetX,
    j + offsetY); positions outside the image, or outside the mask, are skipped. */
void compositeColourThroughMaskAt (SxImageRgbaBytes& image, uint32_t colour, const SxImageAlphaByte& mask,
                                   int offsetX, int offsetY, const FloatRect* rect = nullptr) noexcept;

/** Same size; the colour composited with alpha d = int(colour alpha / 255 * (255 - m))
    (d = 255 stores the colour opaque). */
void compositeColourThroughInverseMask (SxImageRgbaBytes& image, uint32_t colour,
                                        const SxImageAlphaByte& mask) noexcept;

//==============================================================================
// Sampling, scaled copies and resizing

/** The colour at (x, y), clamped into the image first. Modes: 0 nearest; 1 bilinear (two
    lerpPixel steps across, one down, each truncating); 2 bicubic (4 x 4 neighbours with
    bicubicWeight, unnormalised, rounded); others cubic interpolation along rows then down.
    Neighbours are clamped into the image. The image must have pixels. Returns out. */
uint8_t* sample (const SxImageRgbaBytes& image, uint8_t* out, float x, float y, int mode) noexcept;

/** The byte at (x, y). Mode 0: index int(width * y + x) (0 outside the image);
    1: bilinear in 8.8 fixed point; 3: the byte at the clamped (int(x), int(y)); others:
    bicubic. Coordinates are not clamped first, but no neighbour is read outside the
    image. Returns out. */
uint8_t sample (const SxImageAlphaByte& image, uint8_t& out, float x, float y, int mode) noexcept;

/** Draws source rectangle s of source into destination rectangle d of image, overwriting.
    Equal truncated extents: a clipped plain copy. Otherwise the destination range is d
    clipped to the image, and the scales are the truncated extents + 1 divided.
    Modes: 0 nearest (0 outside the source); 1, 2 and 5 bilinear; 3 area average (pixels
    at negative coordinates count as zero pixels); 4 becomes 1 when the destination is
    wider than the source, else 3; others change nothing. */
void drawScaled (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, const FloatRect& s,
                 const FloatRect& d, int mode);

/** The mask version: scales run endpoint to endpoint. Modes: 0 nearest, 1 bilinear,
    2 bicubic, 3 area average (needs d wider and taller than 0), 4 as above, 5 and up
    change nothing. */
void drawScaled (SxImageAlphaByte& image, const SxImageAlphaByte& source, const FloatRect& s,
                 const FloatRect& d, int mode);

/** Resizes in place to w x h through drawScaled of the full extents; mode 4 averages areas
    when shrinking, else samples bilinearly. The id and swapped flag stay; the image owns
    the new buffer. A size below 1 leaves an image without pixels. */
void resize (SxImageRgbaBytes& image, int w, int h, int mode);
void resize (SxImageAlphaByte& image, int w, int h, int mode);

/** Shrinks to fit the rectangle's size, keeping the aspect (never grows), then resizes
    with mode 4. */
void resizeToFit (SxImageRgbaBytes& image, const FloatRect& rect);

/** Fills image with source tiled at scale factor (bilinear); a factor <= 0 does nothing. */
void scaleFrom (SxImageAlphaByte& image, const SxImageAlphaByte& source, float factor) noexcept;

/** Draws a nine-slice frame into rect: pieces top-left, top, top-right, left, centre,
    right, bottom-left, bottom, bottom-right, each whole and bilinear, corners at scale.
    Absent (null) pieces are skipped. */
void drawNineSlice (SxImageRgbaBytes& destination, const std::array<const SxImageRgbaBytes*, 9>& pieces,
                    float scale, const FloatRect& rect) noexcept;

//==============================================================================
// Quarter and half turns: new images owned by the caller (W x H the source's size)

/** H x W; source (x, y) goes to (H - 1 - y, x). */
SxImageRgbaBytes* rotated90Clockwise (const SxImageRgbaBytes& image);

/** Rows firstRow .. firstRow + rowCount - 1 of a sourceWidth x sourceHeight image (given at
    stride bytes apart, starting with row firstRow) copied into result where a whole-image
    turn puts them: Exif orientation 6 as rotated90Clockwise, 3 as rotated180, 8 as
    rotated90CounterClockwise, any other value unturned. result must have the turned size
    (otherwise nothing is copied). Lets a decoder turn a photo as its rows arrive. */
void copyRowsTurnedUpright (SxImageRgbaBytes& result, const uint8_t* rows, size_t stride, int sourceWidth,
                            int sourceHeight, int firstRow, int rowCount, int orientation) noexcept;
/** W x H; source (x, y) goes to (W - 1 - x, H - 1 - y). */
SxImageRgbaBytes* rotated180 (const SxImageRgbaBytes& image);
/** H x W; source (x, y) goes to (y, W - 1 - x). */
SxImageRgbaBytes* rotated90CounterClockwise (const SxImageRgbaBytes& image);
