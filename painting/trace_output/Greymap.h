#pragma once

#include "TraceOutput.h"

#include <cstdint>
#include <cstdio>

/** The tracer's grey image: 16-bit signed samples, nominally 0 (black) to 255 (white), row 0
    at the bottom. Sample (x, y) is at index y * width + x. */
struct greymap
{
    int width = 0;
    int height = 0;
    int16_t* samples = nullptr;
};

/** The most samples a grey-map or bitmap may hold (width x height, counted in 64 bits). */
constexpr int64_t greymap_max_samples = (int64_t) 1 << 28;

/** A new grey-map with every sample 0, or null for a size of 0 or less, one over
    greymap_max_samples, or when memory ran out. */
greymap* greymap_new (int width, int height);
void greymap_free (greymap* gm);
greymap* greymap_dup (const greymap* gm);
void greymap_clear (greymap* gm, int value);

inline int16_t& greymap_at (greymap* gm, int x, int y) { return gm->samples[(int64_t) y * gm->width + x]; }
inline int greymap_get (const greymap* gm, int x, int y) { return gm->samples[(int64_t) y * gm->width + x]; }

/** How a sample becomes 0..255 in a PGM file. */
enum
{
    PGM_MODE_FOLD = 1,      // above 255 folds back (510 - v), then below 0 is 0
    PGM_MODE_ZIGZAG = 2,    // v mod 510, then above 255 folds back
    PGM_MODE_CLAMP = 3,
    PGM_MODE_NEGATE = 4     // 510 - v, clamped
};

/** A sample mapped by a PGM mode to 0..255. */
int pgm_mode_value (int v, int mode);

/** The gamma table of the PGM writer: entry i = trunc(255 * (i / 255)^(1 / gamma) + 0.5), or
    i itself for a gamma of 1. */
void pgm_gamma_table (double gamma, int table[256]);

/** Writes a raw (P5) or plain (P2) PGM, top row first, with an optional comment line.
    Returns 0, or 1 for a gamma of 0 or less (or not finite) or when the stream failed. */
int greymap_write_pgm (FILE* stream, const greymap* gm, const char* comment, int raw, int mode, double gamma);

/** A text preview of at most 79 columns, "*#=- " from dark to light. Returns 0. */
int greymap_print (FILE* stream, const greymap* gm);

//==============================================================================
/** Anti-aliased rendering of closed paths into a grey-map by sweeping area: inside a path
    traced counter-clockwise the samples fall by 255 per turn, partly covered pixels by their
    covered fraction. Whole runs of a row are applied once per pair of crossings. Samples
    saturate at the 16-bit limits. */
struct aa_renderer
{
    greymap* target = nullptr;          // not owned
    double start_x = 0, start_y = 0;
    double cur_x = 0, cur_y = 0;
    int start_cx = 0, start_cy = 0;
    int cur_cx = 0, cur_cy = 0;
    double carry = 0;
    int* row_pending = nullptr;         // per row: 0, or x + 1 of a postponed run
};

aa_renderer* aa_renderer_new (greymap* gm);
void aa_renderer_free (aa_renderer* renderer);

void aa_move_to (aa_renderer* renderer, double x, double y);
void aa_line_to (aa_renderer* renderer, double x, double y);
void aa_curve_to (aa_renderer* renderer, double x2, double y2, double x3, double y3, double x4, double y4);
void aa_close (aa_renderer* renderer);
void aa_defer_row (aa_renderer* renderer, int x, int y, int b);

/** The traced paths rendered into a white grey-map of the page's size (in pixels) and written
    as a raw PGM. Returns 0, or 1 when the page is not a usable size (checked before the
    grey-map is made), memory ran out or the stream failed. */
int pgm_page (FILE* stream, const potrace_path_t* paths, const page_geometry& geometry);
