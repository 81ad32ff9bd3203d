#pragma once

#include <potracelib.h>

#include <array>
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <vector>

/** What the writers of traced paths share: the settings they read, the per-page geometry, the
    output grid and a few geometric helpers, and the record that carries the tracer's inner
    data of a path (outline, polygon, smoothing numbers) where a caller has it.

    Every writer returns an int code: 0 success, 1 failure (memory ran out, the stream could not
    be written, or the page geometry cannot be written), and trace_no_private_record when a
    debug rendering needs inner data that the caller did not supply.
    The writers keep process-wide state (current point, caches, counters): one document at a
    time, from one thread. */

enum : int
{
    trace_ok = 0,
    trace_failed = 1,
    trace_no_private_record = 2
};

/** An integer point: a point on the output grid, or a corner of the pixel outline. */
struct trace_point
{
    long x = 0, y = 0;
};

/** One curve of a path's inner record: the segments as in the library's public curve, and per
    segment the polygon vertex and the smoothing numbers. */
struct trace_private_curve
{
    int n = 0;
    std::vector<int> tag;                                  // POTRACE_CURVETO or POTRACE_CORNER
    std::vector<std::array<potrace_dpoint_t, 3>> c;        // control points, end point last
    int alphacurve = 0;                                    // set when alpha and beta are meaningful
    std::vector<potrace_dpoint_t> vertex;
    std::vector<double> alpha, alpha0, beta;
};

/** The tracer's inner data of one path. The packaged library publishes it only as an opaque
    pointer, so a caller that has it (its own tracer, or a test) hands it over through
    trace_output_settings::private_path. */
struct trace_private_path
{
    std::vector<trace_point> pt;    // the pixel outline: the corners it runs through
    std::vector<int> po;            // the polygon: indices into pt
    trace_private_curve curve;      // the smoothed curve
    trace_private_curve ocurve;     // the optimised curve (made when opticurve is on)
    bool final_is_optimised = false;

    const trace_private_curve& final_curve() const { return final_is_optimised ? ocurve : curve; }
};

/** The process-wide settings every writer reads and none writes; the caller fills every field
    before writing (there are no defaults). */
struct trace_output_settings
{
    potrace_param_t* tracing_params = nullptr;   // the debug renderings read opticurve
    int debug_level = 0;        // 0 normal output; others select debug renderings
    double rotation = 0;        // degrees, counter-clockwise
    int paper_width = 0, paper_height = 0;   // points
    double grid_unit = 10;      // output grid steps per pixel
    int compress_streams = 0;
    int ps_level = 2;
    int ink_color = 0;          // 0xRRGGBB
    int opaque_color = 0xffffff;
    double pgm_gamma = 1.0;
    int plain_operators = 0;
    int opaque_holes = 0;
    int group_paths = 0;

    /** The inner record of a path, or null when there is none (the library's own traces).
        Empty means no path has one. */
    std::function<const trace_private_path* (const potrace_path_t*)> private_path;
};

extern trace_output_settings trace_settings;

/** The inner record of a path through trace_settings.private_path, or null. */
const trace_private_path* trace_private_of (const potrace_path_t* path);

/** Geometry of one page. Sizes are points (pixels for the grey-map writer); a negative width
    or height mirrors that axis. */
struct page_geometry
{
    int pixel_width = 0, pixel_height = 0;
    double width = 0, height = 0;
    double margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
    double box_width = 0, box_height = 0;
    double origin_x = 0, origin_y = 0;
};

/** Checks a page before anything of it is written: pixel sizes and the grid unit above 0,
    every number finite, and every size small enough for the grid integers and the page box.
    Returns 0 when the page can be written, 1 otherwise. */
int check_page_geometry (const page_geometry& geometry);

/** An affine map: (px, py) -> origin + px * x_vector + py * y_vector. */
struct point_transform
{
    potrace_dpoint_t origin {}, x_vector {}, y_vector {};
};

//==============================================================================
/** A point on the output grid: floor(v * grid_unit + 0.5) per coordinate (half-up), held
    within +-2^53 so that no value (not even a non-finite one) overflows. */
trace_point grid_point (potrace_dpoint_t p);

/** The remainder in 0..n-1, also for negative a. */
int mod (int a, int n);

/** The point a + lambda * (b - a). */
potrace_dpoint_t interval (double lambda, potrace_dpoint_t a, potrace_dpoint_t b);

potrace_dpoint_t transform_point (potrace_dpoint_t p, const point_transform& transform);

/** The text of a colour from the low 24 bits of 0xRRGGBB: "0 <grey>" for black, "1 <grey>" for
    white, "%.3f <grey>" for another grey (r = g = b), else "%.3f %.3f %.3f <rgb>"; each
    component over 255. */
void trace_color_text (char* buffer, size_t size, int color, const char* grey, const char* rgb);

/** Formats like vsnprintf, always with "." as the decimal point whatever the process locale.
    Returns the length written, or -1 when the text does not fit the buffer (nothing of a
    truncated text may be used). */
int trace_vformat (char* buffer, size_t size, const char* format, va_list args);
