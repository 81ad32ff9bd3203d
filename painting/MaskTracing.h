#pragma once

#include "BezierPath.h"
#include "foundation/PixelImage.h"

#include <potracelib.h>

#include <memory>
#include <vector>

/** Tracing a one-byte mask into outlines through the potrace library.

    The mask is thresholded into the library's bitmap: with low = -1 a byte is foreground
    above 75, otherwise when low <= byte <= high. Mask row y is bitmap row y (no flip), so
    traced coordinates are mask pixel coordinates with integer values on pixel corners.
    The library traces with its defaults, turdsize set to the caller's turdSize (the largest
    outline area that is dropped) and alphamax 1. Failures of the library are written to the
    standard error stream; the caller sees only that nothing came back. */

/** Bits per bitmap word, from the library's word type. */
constexpr int tracingWordBits = (int) sizeof (potrace_word) * 8;

/** A bitmap of w x h with every bit clear (the words of a row cover (w + B - 1) / B words,
    the leftmost pixel of a word in its top bit). Null when w or h is below 1, the size
    overflows or memory is short. Free with freeTracingBitmap. */
potrace_bitmap_t* newTracingBitmap (int w, int h);
void freeTracingBitmap (potrace_bitmap_t* bitmap) noexcept;

/** Whether the byte is foreground under the threshold rule. */
bool isTracingForeground (uint8_t value, int low, int high) noexcept;

/** Writes the thresholded mask into a bitmap of the mask's size. */
void fillTracingBitmap (potrace_bitmap_t& bitmap, const SxImageAlphaByte& mask, int low, int high) noexcept;

/** Whether bit (x, y) of the bitmap is set. */
bool tracingBitmapBit (const potrace_bitmap_t& bitmap, int x, int y) noexcept;

//==============================================================================
/** Appends every traced outline as open pieces: corner segments give a node at the vertex
    and one at the end point, curve segments one node at their second control point (its
    handles the first control point and the end point). A piece is cut when the running
    length (truncated to whole pixels after each addition) exceeds maxPieceLength; the next
    piece starts at the last node of the one before. Entries already in paths stay. */
void traceMaskToPolylines (std::vector<std::unique_ptr<BezierPath>>& paths, const SxImageAlphaByte& mask,
                           int maxPieceLength, int turdSize, int low, int high);

/** Smooths every traced outline (smoothPoints and smoothHandles by smoothing, 0 leaving the
    traced nodes), flattens it at 100 steps a segment and fills it into target (not cleared
    first): 255 for an outer outline, 0 for a hole, in the library's order (outline before
    the holes inside it). Target normally has the mask's size; pixels outside it are
    skipped. */
void smoothMaskOutlines (const SxImageAlphaByte& mask, SxImageAlphaByte& target, int turdSize, int low, int high,
                         float smoothing);

/** Appends every traced outline as one closed path; holes have outer false. */
void traceMaskToPaths (std::vector<BezierPath>& paths, const SxImageAlphaByte& mask, int turdSize, int low, int high);
