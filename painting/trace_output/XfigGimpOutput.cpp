/*
 * Writes traced potrace paths either as an XFig 3.2 drawing or as the text form of a GIMP path,
 * straight to a stream. Each page function first checks the page geometry, builds a
 * point_transform from pixel coordinates to the output's units, writes a header, and then walks
 * the path list, handing each curve to a per-curve writer that emits its points through a
 * per-point writer. Both formats share put for locale-independent formatting, roundHalfUp for
 * integer coordinates and finish, which turns any stream error into trace_failed. Rotation, paper
 * size, colours and the grid unit are read from trace_settings.
 */
#include "XfigGimpOutput.h"

#include <algorithm>
#include <cmath>

namespace
{
    struct Paper
    {
        const char* name;
        int width, height;
    };

    const Paper papers[] = {
        { "A9", 105, 149 }, { "A8", 149, 211 }, { "A7", 211, 298 }, { "A6", 298, 421 }, { "A5", 421, 595 },
        { "A4", 595, 842 }, { "A3", 842, 1191 }, { "A2", 1191, 1685 }, { "A1", 1685, 2383 }, { "A0", 2383, 3370 },
        { "B10", 91, 129 }, { "B9", 129, 182 }, { "B8", 182, 258 }, { "B7", 258, 365 }, { "B6", 365, 516 },
        { "B5", 516, 730 }, { "B4", 730, 1032 }, { "B3", 1032, 1460 }, { "B2", 1460, 2064 }, { "B1", 2064, 2920 },
        { "B0", 2920, 4127 }, { "Letter", 612, 792 }, { "Legal", 612, 1008 }, { "Tabloid", 792, 1224 },
        { "A", 612, 792 }, { "B", 792, 1224 }, { "C", 1224, 1584 }, { "D", 1584, 2448 }, { "E", 2448, 3168 },
    };

    constexpr double xfigUnitsPerPoint = 1200.0 / 72.0;

    // Writes a formatted text with "." for the decimal point; false when it did not fit.
    bool put (FILE* stream, const char* format, ...) __attribute__ ((format (printf, 2, 3)));
    // Text longer than the 511 characters the buffer holds is dropped whole, not cut; every caller
    // ignores the result, so such a loss only shows as a missing line, while stream errors surface
    // later through finish.
    bool put (FILE* stream, const char* format, ...)
    {
        char buffer[512];
        va_list args;
        va_start (args, format);
        const int length = trace_vformat (buffer, sizeof (buffer), format, args);
        va_end (args);
        if (length < 0)
            return false;
        std::fputs (buffer, stream);
        return true;
    }

    // floor (v + 0.5) rounds halves upward, so 2.5 gives 3 and -2.5 gives -2; NaN and infinities
    // give 0.
    long roundHalfUp (double v)
    {
        // Points come from checked pages; the bound only keeps a stray value defined.
        v = std::floor (v + 0.5);
        return std::isfinite (v) ? (long) std::clamp (v, -9.0e15, 9.0e15) : 0L;
    }

    int finish (FILE* stream)
    {
        // The flush comes first so that buffered writes that fail are seen by ferror before the
        // result is chosen.
        return std::fflush (stream) != 0 || std::ferror (stream) ? trace_failed : trace_ok;
    }
}

// Width is compared only with width and height with height, so no orientation is swapped. For 612
// x 792 both Letter and "A" fit with the sum 1404; the strict < keeps Letter, the earlier entry.
// 595 x 842 rules out Letter (792 < 841) and picks A4; a size larger than every entry falls back
// to "Letter".
const char* xfig_paper_name (int width, int height)
{
    const Paper* best = nullptr;
    for (const Paper& paper : papers)
        if (paper.width >= width - 1 && paper.height >= height - 1
            && (best == nullptr || paper.width + paper.height < best->width + best->height))
            best = &paper;
    return best != nullptr ? best->name : "Letter";
}

void xfig_point (FILE* stream, potrace_dpoint_t p, const point_transform& transform)
{
    const potrace_dpoint_t q = transform_point (p, transform);
    put (stream, "%ld %ld\n", roundHalfUp (q.x), roundHalfUp (q.y));
}

// The point count written in the object line must equal the points that follow: a curve segment
// contributes its two control points and any other segment only its corner c[i][1]. The trailing
// shape factors match one for one, "1 1" per curve segment and "0" per corner, so both loops must
// stay in step. An empty curve writes nothing.
void xfig_path (FILE* stream, const potrace_curve_t& curve, int sign, const point_transform& transform)
{
    const int n = curve.n;
    if (n <= 0)
        return;
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += curve.tag[i] == POTRACE_CURVETO ? 2 : 1;
    put (stream, "3 1 0 0 0 %d 50 0 20 0.000 0 0 0 %d\n", sign == '+' ? 32 : 33, count);
    for (int i = 0; i < n; ++i)
    {
        if (curve.tag[i] == POTRACE_CURVETO)
        {
            xfig_point (stream, curve.c[i][0], transform);
            xfig_point (stream, curve.c[i][1], transform);
        }
        else
        {
            xfig_point (stream, curve.c[i][1], transform);
        }
    }
    for (int i = 0; i < n; ++i)
        std::fputs (curve.tag[i] == POTRACE_CURVETO ? "1 1\n" : "0\n", stream);
}

int xfig_page (FILE* stream, const potrace_path_t* paths, const page_geometry& g)
{
    if (check_page_geometry (g) != trace_ok)
        return trace_failed;
    const double k = xfigUnitsPerPoint;
    const double theta = trace_settings.rotation * M_PI / 180.0;
    // sx and sy are points per pixel; multiplied by k they give XFig units per pixel, e.g. 0.5
    // points per pixel gives about 8.33 units.
    const double sx = g.width / g.pixel_width, sy = g.height / g.pixel_height;
    const double paperHeight = trace_settings.paper_height;

    point_transform t;
    // XFig's y grows downward, so the origin's y is measured from the top of the paper: with a
    // paper height of 842 and origin_y + margin_bottom = 100 it is 742 * 16.67, about 12367 units.
    t.origin = { (g.origin_x + g.margin_left) * k, (paperHeight - (g.origin_y + g.margin_bottom)) * k };
    t.x_vector = { sx * k * std::cos (theta), -sx * k * std::sin (theta) };
    t.y_vector = { -sy * k * std::sin (theta), -sy * k * std::cos (theta) };

    // The compound's box is truncated, not rounded, and its y values follow the same downward
    // axis, so top is bottom minus the box height.
    const long left = (long) (g.margin_left * k);
    const long bottom = (long) ((paperHeight - g.margin_bottom) * k);
    const long right = left + (long) (g.box_width * k);
    const long top = bottom - (long) (g.box_height * k);

    std::fputs ("#FIG 3.2\n#created by \nPortrait\nCenter\nInches\n", stream);
    put (stream, "%s\n", xfig_paper_name (trace_settings.paper_width, trace_settings.paper_height));
    std::fputs ("100.0\nSingle\n-2\n1200 2\n", stream);
    // Only the low 24 bits of each colour are written, as user colours 32 and 33, which xfig_path
    // chooses between by the path's sign.
    put (stream, "0 32 #%06x\n", trace_settings.ink_color & 0xffffff);
    put (stream, "0 33 #%06x\n", trace_settings.opaque_color & 0xffffff);
    put (stream, "6 %ld %ld %ld %ld\n", left - 75, top - 35, right + 75, bottom + 35);
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
        xfig_path (stream, p->curve, p->sign, t);
    std::fputs ("-6\n", stream);
    return finish (stream);
}

//==============================================================================
void gimp_path_point (FILE* stream, int type, potrace_dpoint_t p, const point_transform& transform)
{
    const potrace_dpoint_t q = transform_point (p, transform);
    const double unit = trace_settings.grid_unit;
    put (stream, "TYPE: %d X: %ld Y: %ld\n", type, roundHalfUp (unit * q.x), roundHalfUp (unit * q.y));
}

// a is the end point c[..][2] of the segment before, wrapping to the last segment for i = 0, so
// every segment starts from where the closed path last stood. A curve segment writes 3 points and
// a corner writes 6 (anchor a, controls on a and the corner, an anchor at the corner, controls on
// the corner and the end); these counts must match those summed in gimp_path_page. Only the first
// anchor gets the starting type; later anchors are 1 and controls 2.
void gimp_path_curve (FILE* stream, const potrace_curve_t& curve, int first, const point_transform& transform)
{
    const int n = curve.n;
    int type = first ? 1 : 3;
    for (int i = 0; i < n; ++i)
    {
        const potrace_dpoint_t a = curve.c[i == 0 ? n - 1 : i - 1][2];
        if (curve.tag[i] == POTRACE_CURVETO)
        {
            gimp_path_point (stream, type, a, transform);
            gimp_path_point (stream, 2, curve.c[i][0], transform);
            gimp_path_point (stream, 2, curve.c[i][1], transform);
        }
        else
        {
            gimp_path_point (stream, type, a, transform);
            gimp_path_point (stream, 2, a, transform);
            gimp_path_point (stream, 2, curve.c[i][1], transform);
            gimp_path_point (stream, 1, curve.c[i][1], transform);
            gimp_path_point (stream, 2, curve.c[i][1], transform);
            gimp_path_point (stream, 2, curve.c[i][2], transform);
        }
        type = 1;
    }
}

int gimp_path_page (FILE* stream, const potrace_path_t* paths, const page_geometry& g)
{
    if (check_page_geometry (g) != trace_ok)
        return trace_failed;
    // #POINTS must be known before any point is written, so the points are counted first with the
    // same 3 and 6 per segment that gimp_path_curve writes.
    long count = 0;
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
        for (int i = 0; i < p->curve.n; ++i)
            count += p->curve.tag[i] == POTRACE_CURVETO ? 3 : 6;

    const double theta = trace_settings.rotation * M_PI / 180.0;
    const double s = std::sin (theta), c = std::cos (theta);
    const double w = g.pixel_width, h = g.pixel_height;
    point_transform t;
    // Each max adds the shift that keeps a rotated corner of the w x h pixel rectangle from going
    // negative; at rotation 0 this is (0, h) with the y vector (0, -1), which flips potrace's
    // upward y to GIMP's downward y.
    t.origin = { std::max (-w * c, 0.0) + std::max (h * s, 0.0), std::max (w * s, 0.0) + std::max (h * c, 0.0) };
    t.x_vector = { c, -s };
    t.y_vector = { -s, -c };

    put (stream, "Name: Potrace Imported Path\n#POINTS: %ld\nCLOSED: 1\nDRAW: 0\nSTATE: 4\n", count);
    bool first = true;
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
    {
        // Empty curves are skipped without clearing first, so the next non-empty path still starts
        // with type 1.
        if (p->curve.n <= 0)
            continue;
        gimp_path_curve (stream, p->curve, first ? 1 : 0, t);
        first = false;
    }
    return finish (stream);
}
