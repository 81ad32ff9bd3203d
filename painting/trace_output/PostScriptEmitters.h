#pragma once

#include "StreamEncoders.h"
#include "TraceOutput.h"

#include <cstdio>

/** The PostScript output channel and path emitters shared by the EPS, PostScript and debug
    writers: a current point on the output grid, colour and line-width caches, and the plain
    and compact codings of a closed curve. All of it is process-wide: one document at a time. */

//==============================================================================
/** Takes the stream for the following writes and the filter the settings ask for: LZW with
    ASCII85 when compress_streams is set and ps_level is 2, the flate filter at level 3, else
    the pass-through filter. Clears the channel's failure mark, and drops a compressed section
    that an abandoned document left open. */
void ps_select_filter (FILE* stream);

/** Formats a piece (at most 4095 bytes, numbers always with ".") and passes it to the filter
    as compressible text (ps_ship) or as plain text that closes an open section first
    (ps_ship_plain). Returns 0, or 1 when the text did not fit or the stream failed; a failure
    also marks the channel. */
int ps_ship (const char* format, ...) __attribute__ ((format (printf, 1, 2)));
int ps_ship_plain (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

/** 1 when a write failed since the last ps_select_filter. */
int ps_output_failed();

/** Flushes the stream; 1 when it or any write since the last ps_select_filter failed. */
int ps_flush_result();

//==============================================================================
void ps_point (potrace_dpoint_t p);     // absolute "x y "; sets the current point
void ps_rpoint (potrace_dpoint_t p);    // "dx dy " from the current point; moves it
void ps_moveto (potrace_dpoint_t p);
void ps_moveto_offset (potrace_dpoint_t p, double dx, double dy);   // offsets in pixels
void ps_lineto (potrace_dpoint_t p);
void ps_curveto (potrace_dpoint_t p1, potrace_dpoint_t p2, potrace_dpoint_t p3);

/** "0 setgray", "1 setgray", "%.3f setgray" for a grey, or "%.3f %.3f %.3f setrgbcolor", from
    the low 24 bits of 0xRRGGBB. The text lives in one static buffer until the next call. */
const char* ps_color_text (int color);

/** Writes the colour or line width (in pixels) unless the cache already holds it. */
void ps_set_color (int color);
void ps_set_linewidth (double width);

/** Marks both caches as not set: every document and page starts so. */
void ps_reset_caches();

/** A closed curve: the compact coding when plain_operators is off and the curve carries
    smoothing data, else the plain coding with standard operators. Returns 0, or 1 when the
    compact coding's work arrays cannot be had (nothing is written then). */
int ps_path (const trace_private_curve& curve);

/** A path's final curve: from its inner record when the caller supplied one, else the
    library's public curve in the plain coding. Returns as ps_path. */
int ps_path_of (const potrace_path_t* path);

/** The prolog of the compact coding's procedures; its two "%s" take the ink and hole colour
    texts. */
extern const char* const ps_compact_prolog;
