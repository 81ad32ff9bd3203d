#pragma once

#include "TraceOutput.h"

/** Debug renderings of the PostScript writers: the tracing stages drawn instead of the filled
    result (pixel outline, polygon, corner marks with their alpha values, smoothed and optimised
    curves, numbered labels). They read each path's inner record (trace_private_path); without
    one for every path they cannot be made. Each returns 0, 1 when a curve could not be coded,
    or trace_no_private_record. */

/** The procedures the renderings call; its "%f" takes the grid unit. */
extern const char* const ps_debug_prolog;

/** True when a debug level is set and a path has no usable inner record (missing, or with
    polygon indices or per-segment arrays that do not match its counts). */
bool ps_debug_records_missing (const potrace_path_t* paths);

int render_debug_outline (const potrace_path_t* paths);    // level 1
int render_debug_curves (const potrace_path_t* paths);     // levels 2 and 3
int render_debug_full (const potrace_path_t* paths);       // every other non-zero level

/** The staircase outlines filled in light grey; only the corners are written. */
void draw_pixel_outline (const potrace_path_t* paths);

/** The polygon through a curve's vertices. */
void draw_polygon (const trace_private_curve& curve, int color);

/** One mark and one alpha label per corner of a curve. */
void draw_alpha_marks (const trace_private_curve& curve, int color);
