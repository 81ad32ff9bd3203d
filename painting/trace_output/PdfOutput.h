#pragma once

#include "TraceOutput.h"

#include <cstdio>

/** Traced paths as a PDF 1.3 document, one page per traced image: pdf_begin, any number of
    pdf_page, pdf_end on one stream. Objects: 1 catalog, 2 information, 3 page tree (written
    last); page k uses 3k + 1 (page), 3k + 2 (content stream) and 3k + 3 (the stream's
    length). Every byte reaching the stream is counted for the cross-reference table, so the
    stream must write bytes unchanged. Each operation returns 0, or 1 when memory ran out, the
    stream failed or the page geometry cannot be written (checked before the page starts). */

int pdf_begin (FILE* stream);
int pdf_page (FILE* stream, const potrace_path_t* paths, const page_geometry& geometry);
int pdf_end (FILE* stream);

/** Takes the stream and the filter for the following writes: the PDF stream filter when
    compress_streams is set, else the pass-through filter. */
void pdf_select_filter (FILE* stream);

/** Formats a piece (numbers always with ".") and passes it to the filter as page content
    (pdf_ship) or document structure (pdf_ship_plain), adding what was written to the byte
    count. Returns 0, or 1 when the text did not fit or the stream failed. */
int pdf_ship (const char* format, ...) __attribute__ ((format (printf, 1, 2)));
int pdf_ship_plain (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

void pdf_point (potrace_dpoint_t p);     // absolute grid point
void pdf_moveto (potrace_dpoint_t p);
void pdf_lineto (potrace_dpoint_t p);
void pdf_curveto (potrace_dpoint_t p1, potrace_dpoint_t p2, potrace_dpoint_t p3);

/** "0 g", "1 g", "%.3f g" for a grey or "%.3f %.3f %.3f rg"; one static buffer. */
const char* pdf_color_text (int color);

/** Writes the fill colour unless the page already has it. */
void pdf_set_color (int color);

/** A path's public curve, absolute coordinates; nothing for a curve without segments. */
void pdf_path (const potrace_curve_t& curve);
