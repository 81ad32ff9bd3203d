#pragma once

#include "TraceOutput.h"

#include <cstdio>

/** Traced paths for drawing programs: an XFig 3.2 drawing (one compound of closed
    approximated splines on the smallest standard paper that holds the paper size) and the text
    form of a GIMP path (anchors and control points in pixels, y down). Written straight to the
    stream; each returns 0, or 1 when the page geometry cannot be written (checked first) or the
    stream failed. */

int xfig_page (FILE* stream, const potrace_path_t* paths, const page_geometry& geometry);

/** One spline object: fill colour 32 for an outline, 33 for a hole. */
void xfig_path (FILE* stream, const potrace_curve_t& curve, int sign, const point_transform& transform);

/** "x y" of the transformed point rounded half-up (no grid unit). */
void xfig_point (FILE* stream, potrace_dpoint_t p, const point_transform& transform);

/** The name of the smallest paper of the XFig table that holds width x height points (one
    point of tolerance; the earlier entry on equal sums), or "Letter" when none does. */
const char* xfig_paper_name (int width, int height);

int gimp_path_page (FILE* stream, const potrace_path_t* paths, const page_geometry& geometry);

/** The points of one path; the first path starts with type 1, later ones with 3 (a new
    stroke). */
void gimp_path_curve (FILE* stream, const potrace_curve_t& curve, int first, const point_transform& transform);

/** "TYPE: t X: x Y: y" with the transformed point times the grid unit, rounded half-up. */
void gimp_path_point (FILE* stream, int type, potrace_dpoint_t p, const point_transform& transform);
