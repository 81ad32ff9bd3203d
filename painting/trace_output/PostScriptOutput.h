#pragma once

#include "TraceOutput.h"

#include <cstdio>

/** Traced paths as Encapsulated PostScript (one document a call) and as multi-page PostScript
    (ps_begin, any number of ps_page, ps_end on one stream). Shapes are filled in ink_color with
    holes left unpainted, or with holes painted in opaque_color (opaque_holes); a non-zero
    debug_level draws the tracing stages instead. Every operation returns 0, 1 when memory ran
    out, the stream failed or the page geometry cannot be written (checked before anything of
    the page is written), or trace_no_private_record for a debug level on paths without inner
    records. A failed document is incomplete: the caller discards it. */

int eps_page (FILE* stream, const potrace_path_t* paths, const page_geometry& geometry);

int ps_begin (FILE* stream);
int ps_page (FILE* stream, const potrace_path_t* paths, const page_geometry& geometry);
int ps_end (FILE* stream);

/** The rendering the settings choose: the fills at debug level 0, else a debug rendering. */
int render_paths (const potrace_path_t* paths);

/** Outlines filled in the ink colour; an outline and the holes that follow it make one path. */
int render_fill (const potrace_path_t* paths);

/** Every path filled on its own: outlines in the ink colour, holes in the hole colour. */
int render_fill_opaque (const potrace_path_t* paths);
