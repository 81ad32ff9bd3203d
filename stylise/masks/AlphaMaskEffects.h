#pragma once

#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"

/** Operations on one-byte masks from which sketch, edge and texture looks are built:
    screening and subtracting masks, Sobel edges, table-driven thinning, the sketch edge
    masks (also computed at a reduced working size), division of a mask by its own blur and
    a fade.

    Every result byte is truncated and limited to 0..255. Masks of unequal size are worked
    on over the area both share (the binary operations) or refused (the sketch masks), so
    nothing is ever read or written outside a mask. No operation resizes a mask it is given;
    temporary masks live only for the call. */

//==============================================================================
/** d = d + (255 - d) x o / 255 (integer, truncated) inside the rectangle (inclusive,
    null: the whole destination), limited to both masks. */
void screenMask (SxImageAlphaByte& destination, const SxImageAlphaByte& other, const FloatRect* rect = nullptr) noexcept;

/** d = max(d - o, 0) over the area both masks share. */
void subtractMask (SxImageAlphaByte& destination, const SxImageAlphaByte& other) noexcept;

/** min(|gx| + |gy|, 255) of the 3 x 3 Sobel kernels on the source, written to every pixel
    off the one-pixel border (border pixels become 0), over the area both masks share. The
    source may be the destination. */
void sobelEdgeMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination);

/** Thins the foreground (values of 200 and more) in place until a cycle of four sub-passes
    (north, south, west, east) deletes nothing. Each sub-pass decides on the neighbourhoods
    as they were when it started; deleted pixels become 0, the others keep their values. */
void thinMask (SxImageAlphaByte& mask);

/** True for the 124 neighbourhood codes the thinning deletes (bit 256 north-west, 128
    north, 64 north-east, 32 west, 16 centre, 8 east, 4 south-west, 2 south, 1 south-east). */
bool isThinningDeletionCode (int code) noexcept;

//==============================================================================
/** The edge mask of a sketch: an optional dark-area layer (shadow > 0), a median of radius
    int((smoothing x 9 + 3) x scale) that also overwrites the source, optionally inverted
    (keepTone false), Sobel edges with a gain of strength x 5, a contrast curve, a blur of
    radius scale x 1.75, and the dark-area layer screened on top. Source and destination
    must have one size; otherwise nothing changes. */
void sketchEdgeMask (SxImageAlphaByte& source, SxImageAlphaByte& destination, float strength, float smoothing,
                     float shadow, bool keepTone, float scale);

/** Sobel edges of the source scaled to fit a workingSize square, with gain, contrast and a
    blur, drawn back over the whole destination. A working size below 2, or one that scales
    the source to nothing, gives an all-zero destination; the square is at most twice the
    source's longer side wide (1024 for smaller sources) whatever the working size. */
void edgeMaskAtSize (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float strength, float workingSize);

/** sketchEdgeMask (no dark-area layer, no inversion) at a working size, in place. A working
    size below 2, or one that scales the mask to nothing, clears the mask; the working square
    is limited as in edgeMaskAtSize. */
void sketchEdgeMaskAtSize (SxImageAlphaByte& mask, float strength, float detail, float workingSize);

//==============================================================================
/** The source divided by its blur of the given radius (0 blur: 255 over a set source
    pixel, else 0), then levels with black 120, white 255 and the gamma slider
    level x 0.5 - 0.1. Source and destination must have one size; otherwise nothing
    changes. The source may be the destination. */
void divideByBlurMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius, float level);

/** divideByBlurMask (source, destination, p1, p4); p2 and p3 are not used. */
void divideByBlurMaskEntry (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float p1, float p2,
                            float p3, float p4);

/** blurMaskFractional from a copy of the mask back into it. */
void blurMaskInPlace (SxImageAlphaByte& mask, float radius);

/** Every value v becomes int(v x (1 - x)), limited to 0..255. */
void fadeMask (SxImageAlphaByte& mask, float x) noexcept;
