#pragma once

#include "TraceOutput.h"

#include <cstdio>

/** Traced paths as an SVG 1.0 document: one group with the page transform and the ink colour,
    and path elements whose data is relative grid coordinates, repeated operator letters left
    out and lines wrapped at 75 columns. The paths are walked as the library's tree (outlines
    with their holes as children). Written straight to the stream. */

/** Returns 0; 1 when the page geometry cannot be written (checked first) or the stream
    failed; trace_no_private_record at debug level 1 (pixel outlines) for paths without inner
    records. */
int svg_page (FILE* stream, const potrace_path_t* tree, const page_geometry& geometry);

/** One token of path data: a space before it, or a new line when the line would pass 75
    columns. */
void svg_token (FILE* stream, const char* text);

/** Formats a text (numbers always with ".") and writes it as tokens split at its spaces. */
void svg_ship (FILE* stream, const char* format, ...) __attribute__ ((format (printf, 2, 3)));

/** Path operators on grid points, relative to the current point except for "M"; a letter
    that repeats the last operator is left out. */
void svg_moveto (FILE* stream, potrace_dpoint_t p);
void svg_rmoveto (FILE* stream, potrace_dpoint_t p);
void svg_lineto (FILE* stream, potrace_dpoint_t p);
void svg_curveto (FILE* stream, potrace_dpoint_t p1, potrace_dpoint_t p2, potrace_dpoint_t p3);

/** One closed subpath of a public curve, starting with "M" (absolute) or "m". */
void svg_path (FILE* stream, const potrace_curve_t& curve, int absolute);

/** One closed subpath along a pixel outline: only its corners. */
void svg_pixel_outline (FILE* stream, const trace_point* points, int count, int absolute);

/** The path elements of a tree level and everything below it: each outline with its holes
    as one element (plain), or outlines in the ink colour and holes in the hole colour as
    elements of their own (opaque). Walks the tree without recursion. */
void svg_paths_plain (FILE* stream, const potrace_path_t* tree);
void svg_paths_opaque (FILE* stream, const potrace_path_t* tree);
