/*
 * Defines the settings that every writer reads, along with the shared numeric helpers: the page
 * check, rounding onto the output grid, a modulo for negative indices, interpolation and affine
 * maps, and locale-independent formatting for all document text. trace_private_of reads a path's
 * inner record through the caller's callback, so null means either that no callback is set or that
 * the path has no record.
 */
#include "TraceOutput.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>

trace_output_settings trace_settings;

const trace_private_path* trace_private_of (const potrace_path_t* path)
{
    return trace_settings.private_path ? trace_settings.private_path (path) : nullptr;
}

int check_page_geometry (const page_geometry& g)
{
    // Pages measure at most 10^8 points, and a bitmap side times the grid unit stays within
    // 2^31, so the page box and every grid integer fit an int.
    constexpr double limit = 1.0e8;
    const double numbers[] = { g.width, g.height, g.margin_left, g.margin_right, g.margin_top,
                               g.margin_bottom, g.box_width, g.box_height, g.origin_x, g.origin_y,
                               trace_settings.rotation };
    for (double v : numbers)
        if (! std::isfinite (v) || std::fabs (v) > limit)
            return trace_failed;

    const double unit = trace_settings.grid_unit;
    // The unit is checked before the products below, because a NaN unit would pass them, since
    // every comparison with NaN is false.
    if (g.pixel_width <= 0 || g.pixel_height <= 0 || ! std::isfinite (unit) || unit <= 0)
        return trace_failed;
    // The largest grid integer is a bitmap side times the unit: 100000 pixels at unit 10 gives
    // 10^6, well inside 2^31 - 1.
    if ((double) g.pixel_width * unit > 2147483647.0 || (double) g.pixel_height * unit > 2147483647.0)
        return trace_failed;
    return trace_ok;
}

trace_point grid_point (potrace_dpoint_t p)
{
    auto round = [] (double v)
    {
        constexpr double bound = 9007199254740992.0;   // 2^53
        // Rounds half-up: 1.25 at unit 10 gives floor(13) = 13, and -1.25 gives floor(-12) = -12.
        v = std::floor (v * trace_settings.grid_unit + 0.5);
        // The value is clamped before the cast because converting an out-of-range double to long
        // is undefined. NaN fails the comparison, lands here, and becomes 0.
        if (! (v > -bound))   // also NaN
            return v != v ? 0L : (long) -bound;
        return v < bound ? (long) v : (long) bound;
    };
    return { round (p.x), round (p.y) };
}

int mod (int a, int n)
{
    // n must be positive. Negative a goes through -1 - a, which cannot overflow even for the most
    // negative int: a = -6, n = 5 gives 5 - 1 - (5 % 5) = 4.
    return a >= n ? a % n : a >= 0 ? a : n - 1 - (-1 - a) % n;
}

potrace_dpoint_t interval (double lambda, potrace_dpoint_t a, potrace_dpoint_t b)
{
    return { a.x + lambda * (b.x - a.x), a.y + lambda * (b.y - a.y) };
}

potrace_dpoint_t transform_point (potrace_dpoint_t p, const point_transform& t)
{
    return { t.origin.x + t.x_vector.x * p.x + t.y_vector.x * p.y,
             t.origin.y + t.x_vector.y * p.x + t.y_vector.y * p.y };
}

int trace_vformat (char* buffer, size_t size, const char* format, va_list args)
{
    // Formatting under the "C" locale for this thread only keeps a comma-decimal locale of the
    // process out of the documents.
    static locale_t cLocale = newlocale (LC_ALL_MASK, "C", (locale_t) 0);
    const locale_t previous = uselocale (cLocale);
    const int length = std::vsnprintf (buffer, size, format, args);
    uselocale (previous);
    // vsnprintf returns the length the whole text needs, so a value at or above size means the
    // text was cut: ten characters into an 8-byte buffer give -1.
    return length < 0 || (size_t) length >= size ? -1 : length;
}

namespace
{
    int formatText (char* buffer, size_t size, const char* format, ...)
    {
        va_list args;
        va_start (args, format);
        const int length = trace_vformat (buffer, size, format, args);
        va_end (args);
        return length;
    }
}

void trace_color_text (char* buffer, size_t size, int color, const char* grey, const char* rgb)
{
    const int r = (color >> 16) & 0xff, g = (color >> 8) & 0xff, b = color & 0xff;
    int length = 0;
    // Pure black and white print as the integers 0 and 1. Another grey such as 0x808080 gives
    // 128/255, printed as 0.502.
    if (r == g && g == b && (r == 0 || r == 255))
        length = formatText (buffer, size, "%d %s", r / 255, grey);
    else if (r == g && g == b)
        length = formatText (buffer, size, "%.3f %s", r / 255.0, grey);
    else
        length = formatText (buffer, size, "%.3f %.3f %.3f %s", r / 255.0, g / 255.0, b / 255.0, rgb);
    // A failed format leaves an empty string rather than a cut one.
    if (length < 0 && size > 0)
        buffer[0] = 0;
}
