/*
 * Builds, copies and writes grey-maps of 16-bit samples, and renders traced paths into one with
 * anti-aliasing. pgm_page sets up a transform, a white grey-map and an aa_renderer, then feeds
 * each path as aa_move_to, aa_line_to and aa_curve_to calls. aa_curve_to breaks curves into lines,
 * and aa_line_to walks the pixel cells a segment crosses, adding partial coverage per cell and
 * pairing row crossings through aa_defer_row. The renderer's carry and current cell persist
 * between calls, so a path's segments must come in order and end before the next move. The result
 * goes out through greymap_write_pgm, which maps samples by mode and gamma.
 */
#include "Greymap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

greymap* greymap_new (int width, int height)
{
    // The product is taken in 64 bits so a huge width times height cannot wrap before the limit
    // check.
    if (width <= 0 || height <= 0 || (int64_t) width * height > greymap_max_samples)
        return nullptr;
    auto* gm = new (std::nothrow) greymap;
    if (gm == nullptr)
        return nullptr;
    // calloc leaves every sample 0; if it fails, the struct is deleted so nothing leaks.
    gm->samples = static_cast<int16_t*> (std::calloc ((size_t) width * (size_t) height, sizeof (int16_t)));
    if (gm->samples == nullptr)
    {
        delete gm;
        return nullptr;
    }
    gm->width = width;
    gm->height = height;
    return gm;
}

void greymap_free (greymap* gm)
{
    if (gm != nullptr)
        std::free (gm->samples);
    delete gm;
}

// gm must not be null; the result is null when the new grey-map cannot be made.
greymap* greymap_dup (const greymap* gm)
{
    greymap* copy = greymap_new (gm->width, gm->height);
    if (copy != nullptr)
        std::memcpy (copy->samples, gm->samples, sizeof (int16_t) * (size_t) gm->width * (size_t) gm->height);
    return copy;
}

// The value is cast to int16_t, so it should lie in the 16-bit range; pgm_page clears to 255.
void greymap_clear (greymap* gm, int value)
{
    std::fill_n (gm->samples, (size_t) gm->width * (size_t) gm->height, (int16_t) value);
}

// Worked values: FOLD maps 300 to 210 and maps 600 to -90, then to 0; ZIGZAG maps -10 to 500 and
// then folds it to 10; NEGATE maps 255 to 255 and 510 to 0. Any other mode clamps.
int pgm_mode_value (int v, int mode)
{
    switch (mode)
    {
        case PGM_MODE_FOLD:
            if (v > 255)
                v = 510 - v;
            return v < 0 ? 0 : v;
        case PGM_MODE_ZIGZAG:
            // Adding 510 before the second remainder turns the negative remainder C++ gives for a
            // negative v into 0..509.
            v = ((v % 510) + 510) % 510;
            return v > 255 ? 510 - v : v;
        case PGM_MODE_NEGATE:
            return std::clamp (510 - v, 0, 255);
        default:
            return std::clamp (v, 0, 255);
    }
}

// Entry 0 stays 0 so log(0) is never taken. Example with gamma 2.2: i = 128 gives 255 * 0.731 +
// 0.5 = 186.9, stored as 186.
void pgm_gamma_table (double gamma, int table[256])
{
    for (int i = 0; i < 256; ++i)
        table[i] = gamma == 1.0 || i == 0 ? i : (int) (255.0 * std::exp (std::log (i / 255.0) / gamma) + 0.5);
}

int greymap_write_pgm (FILE* stream, const greymap* gm, const char* comment, int raw, int mode, double gamma)
{
    // A bad gamma is rejected before anything is written, so that failure leaves the stream
    // untouched.
    if (! std::isfinite (gamma) || gamma <= 0)
        return trace_failed;
    int table[256];
    pgm_gamma_table (gamma, table);

    std::fputs (raw ? "P5\n" : "P2\n", stream);
    if (comment != nullptr && *comment != 0)
        std::fprintf (stream, "# %s\n", comment);
    std::fprintf (stream, "%d %d 255\n", gm->width, gm->height);
    // Rows run from height - 1 down to 0 because row 0 is the bottom, while PGM starts at the top.
    for (int y = gm->height - 1; y >= 0; --y)
        for (int x = 0; x < gm->width; ++x)
        {
            // The mode first brings the sample into 0..255, the range the table is indexed by.
            const int v = table[pgm_mode_value (greymap_get (gm, x, y), mode)];
            if (raw)
                std::fputc (v, stream);
            else
                std::fprintf (stream, x == gm->width - 1 ? "%d\n" : "%d ", v);
        }
    // Errors from the earlier puts and prints are caught here by ferror, after the flush.
    return std::fflush (stream) != 0 || std::ferror (stream) ? trace_failed : trace_ok;
}

int greymap_print (FILE* stream, const greymap* gm)
{
    const int w = gm->width, h = gm->height;
    const int sw = std::min (w, 79);
    // From 79 columns on, the row count is h * 44 / w (the 79s cancel), squeezing rows to 44/79 of
    // the column scale; e.g. 158 x 100 gives 79 columns and 27 rows. A short, wide image can give
    // 0 rows and print nothing.
    const int sh = w < 79 ? h : (int) ((int64_t) h * sw * 44 / (79 * (int64_t) w));
    static const char shades[] = "*#=- ";
    for (int yy = sh - 1; yy >= 0; --yy)
    {
        for (int xx = 0; xx < sw; ++xx)
        {
            int64_t sum = 0, count = 0;
            // Each cell averages the pixels from xx * w / sw up to (xx + 1) * w / sw, and likewise
            // in y, so the blocks tile the image without overlap.
            for (int x = (int) ((int64_t) xx * w / sw); x < (int) ((int64_t) (xx + 1) * w / sw); ++x)
                for (int y = (int) ((int64_t) yy * h / sh); y < (int) ((int64_t) (yy + 1) * h / sh); ++y)
                {
                    sum += greymap_get (gm, x, y);
                    ++count;
                }
            // Averages outside 0..255 (a grey-map in the middle of filtering) take the ends.
            const int64_t index = count > 0 ? 5 * sum / (256 * count) : 4;
            std::fputc (shades[std::clamp<int64_t> (index, 0, 4)], stream);
        }
        std::fputc ('\n', stream);
    }
    return trace_ok;
}

//==============================================================================
namespace
{
    // Writes outside the grey-map and non-finite values are dropped; the value is truncated toward
    // zero and the sum saturates instead of wrapping.
    void addToPixel (aa_renderer* r, int x, int y, double value)
    {
        greymap* gm = r->target;
        if (x < 0 || y < 0 || x >= gm->width || y >= gm->height || ! std::isfinite (value))
            return;
        int16_t& sample = greymap_at (gm, x, y);
        sample = (int16_t) std::clamp<int64_t> ((int64_t) sample + (int64_t) value, INT16_MIN, INT16_MAX);
    }

    // floor as an int, held inside a range where every later step stays defined.
    int pixelOf (double v)
    {
        v = std::floor (v);
        return std::isfinite (v) ? (int) std::clamp (v, -1.0e9, 1.0e9) : 0;
    }
}

// gm must not be null. row_pending gets one zeroed entry per row, meaning no run is pending; the
// other fields start at their member defaults.
aa_renderer* aa_renderer_new (greymap* gm)
{
    auto* r = new (std::nothrow) aa_renderer;
    if (r == nullptr)
        return nullptr;
    r->row_pending = new (std::nothrow) int[(size_t) gm->height]();
    if (r->row_pending == nullptr)
    {
        delete r;
        return nullptr;
    }
    r->target = gm;
    return r;
}

void aa_renderer_free (aa_renderer* renderer)
{
    if (renderer != nullptr)
        delete[] renderer->row_pending;
    delete renderer;
}

// Pairs row crossings: the first on row y only records x + 1 (so 0 can mean none), and the second
// applies the run between them and clears the entry. The run's sign comes from the second call's b
// and from which crossing lies to the left; the first call's b is not kept. Example: a stored 3
// (x0 = 2), then x = 5 with b = 255, puts -255 on pixels 2, 3 and 4.
void aa_defer_row (aa_renderer* r, int x, int y, int b)
{
    greymap* gm = r->target;
    if (y < 0 || y >= gm->height)
        return;
    // Clamping to 0..width keeps the run inside the row; a crossing beyond either side acts as one
    // at that edge.
    x = std::clamp (x, 0, gm->width);
    if (r->row_pending[y] == 0)
    {
        r->row_pending[y] = x + 1;
        return;
    }
    const int x0 = r->row_pending[y] - 1;
    r->row_pending[y] = 0;
    if (x0 < x)
        for (int i = x0; i < x; ++i)
            addToPixel (r, i, y, -b);
    else
        for (int i = x; i < x0; ++i)
            addToPixel (r, i, y, b);
}

// Walks the cells from the current point to (x2, y2) in order of the segment parameter (0 at the
// start, 1 at the end), stopping at each grid line crossed.
void aa_line_to (aa_renderer* r, double x2, double y2)
{
    const double x1 = r->cur_x, y1 = r->cur_y;
    const int x1i = r->cur_cx, y1i = r->cur_cy;
    const int x2i = pixelOf (x2), y2i = pixelOf (y2);
    const int sn = std::abs (x2i - x1i), tn = std::abs (y2i - y1i);

    // 2 lies beyond the parameter range, so an axis without crossings never wins the comparison.
    // Example: x1 = 0.25 and x2 = 2.75 give sn = 2, s0 = 0.75 / 2.5 = 0.3 and ss = 0.4, so
    // vertical lines are met at 0.3 (x = 1) and 0.7 (x = 2).
    double s0 = 2, ss = 2, t0 = 2, ts = 2;
    if (sn > 0)
    {
        s0 = ((x2 > x1 ? x1i + 1 : x1i) - x1) / (x2 - x1);
        ss = std::fabs (1.0 / (x2 - x1));
    }
    if (tn > 0)
    {
        t0 = ((y2 > y1 ? y1i + 1 : y1i) - y1) / (y2 - y1);
        ts = std::fabs (1.0 / (y2 - y1));
    }

    double r0 = 0;
    int i = 0, j = 0, rx = x1i, ry = y1i;
    while (i < sn || j < tn)
    {
        double r1;
        bool vertical;
        // The next crossing is the smaller parameter of the two axes; a tie goes to the horizontal
        // line.
        if (j >= tn || (i < sn && s0 + i * ss < t0 + j * ts))
        {
            r1 = s0 + i * ss;
            ++i;
            vertical = true;
        }
        else
        {
            r1 = t0 + j * ts;
            ++j;
            vertical = false;
        }
        // Adds the signed area between this piece of the segment and the current cell's right
        // edge: the piece's height change times the distance from its midpoint to x = rx + 1.
        r->carry += (r1 - r0) * (y2 - y1) * (rx + 1 - ((r0 + r1) / 2 * (x2 - x1) + x1));
        if (vertical && x2 > x1)
        {
            addToPixel (r, rx, ry, r->carry * 255);
            // Moving right, the next cell starts with the strip from the row's floor up to the
            // crossing height.
            r->carry = y1 + r1 * (y2 - y1) - ry;
            ++rx;
        }
        else if (! vertical && y2 > y1)
        {
            addToPixel (r, rx, ry, r->carry * 255);
            r->carry = 0;
            // When the walk leaves a row, the cells to the right of the current one are left to
            // aa_defer_row, always in the row just below the crossed line: going up it is called
            // before ry rises, going down after ry falls.
            aa_defer_row (r, rx + 1, ry, 255);
            ++ry;
        }
        else if (vertical)
        {
            // Moving left, the same strip is taken off this cell instead, and the next cell starts
            // from zero.
            r->carry -= y1 + r1 * (y2 - y1) - ry;
            addToPixel (r, rx, ry, r->carry * 255);
            r->carry = 0;
            --rx;
        }
        else
        {
            addToPixel (r, rx, ry, r->carry * 255);
            r->carry = 0;
            --ry;
            aa_defer_row (r, rx + 1, ry, -255);
        }
        r0 = r1;
    }
    // The last piece up to the end point stays in carry; it is written at a later segment's next
    // cell change or by aa_close.
    r->carry += (1 - r0) * (y2 - y1) * (rx + 1 - ((r0 + 1) / 2 * (x2 - x1) + x1));
    r->cur_x = x2;
    r->cur_y = y2;
    r->cur_cx = x2i;
    r->cur_cy = y2i;
}

// dd is 6 times the larger second difference of the control polygon; t advances in steps of
// sqrt(0.8 / dd), or the curve is one straight line when dd is below 0.8. Example: dd = 20 gives
// e2 = 0.04 and a step of 0.2, so points at t = 0.2, 0.4, 0.6 and 0.8, then the end point.
void aa_curve_to (aa_renderer* r, double x2, double y2, double x3, double y3, double x4, double y4)
{
    const double x1 = r->cur_x, y1 = r->cur_y;
    const double dd0 = (x1 - 2 * x2 + x3) * (x1 - 2 * x2 + x3) + (y1 - 2 * y2 + y3) * (y1 - 2 * y2 + y3);
    const double dd1 = (x2 - 2 * x3 + x4) * (x2 - 2 * x3 + x4) + (y2 - 2 * y3 + y4) * (y2 - 2 * y3 + y4);
    const double dd = 6 * std::sqrt (std::max (dd0, dd1));
    const double e2 = dd >= 0.8 ? 0.8 / dd : 1;
    const double epsilon = std::sqrt (e2);
    // A step of 0 (dd infinite) would never advance t, so then the loop is skipped.
    if (epsilon > 0)
        for (double t = epsilon; t < 1; t += epsilon)
        {
            const double s = 1 - t;
            aa_line_to (r, x1 * s * s * s + 3 * x2 * s * s * t + 3 * x3 * s * t * t + x4 * t * t * t,
                        y1 * s * s * s + 3 * y2 * s * s * t + 3 * y3 * s * t * t + y4 * t * t * t);
        }
    aa_line_to (r, x4, y4);
}

// Returns to the start, then writes the carry into the start cell, which is the current cell after
// that line. carry is not reset here; aa_move_to does that.
void aa_close (aa_renderer* r)
{
    if (r->cur_x != r->start_x || r->cur_y != r->start_y)
        aa_line_to (r, r->start_x, r->start_y);
    addToPixel (r, r->start_cx, r->start_cy, r->carry * 255);
}

void aa_move_to (aa_renderer* r, double x, double y)
{
    // Closing first finishes the previous path; on the first move the zeroed state adds nothing.
    aa_close (r);
    r->start_x = r->cur_x = x;
    r->start_y = r->cur_y = y;
    r->start_cx = r->cur_cx = pixelOf (x);
    r->start_cy = r->cur_cy = pixelOf (y);
    r->carry = 0;
}

//==============================================================================
int pgm_page (FILE* stream, const potrace_path_t* paths, const page_geometry& g)
{
    if (check_page_geometry (g) != trace_ok)
        return trace_failed;
    // Sizes are rounded up to whole pixels; writing the test as ! (>= 1) also rejects NaN, and the
    // sample limit is checked before the casts to int.
    const double wd = std::ceil (g.margin_left + g.box_width + g.margin_right);
    const double hd = std::ceil (g.box_height + g.margin_top + g.margin_bottom);
    if (! (wd >= 1 && hd >= 1) || wd * hd > (double) greymap_max_samples)
        return trace_failed;

    // The transform rotates by the rotation setting in degrees, scales bitmap pixels to page
    // pixels, and places the origin past the left and bottom margins.
    const double theta = trace_settings.rotation * M_PI / 180.0;
    const double sx = g.width / g.pixel_width, sy = g.height / g.pixel_height;
    point_transform t;
    t.origin = { g.margin_left + g.origin_x, g.margin_bottom + g.origin_y };
    t.x_vector = { sx * std::cos (theta), sx * std::sin (theta) };
    t.y_vector = { -sy * std::sin (theta), sy * std::cos (theta) };

    greymap* gm = greymap_new ((int) wd, (int) hd);
    aa_renderer* r = gm != nullptr ? aa_renderer_new (gm) : nullptr;
    if (r == nullptr)
    {
        greymap_free (gm);
        return trace_failed;
    }
    // White background: a counter-clockwise path brings its inside from 255 down to 0.
    greymap_clear (gm, 255);
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
    {
        const potrace_curve_t& c = p->curve;
        if (c.n <= 0)
            continue;
        // A curve is closed, so its last end point is where its first segment starts.
        const potrace_dpoint_t start = transform_point (c.c[c.n - 1][2], t);
        aa_move_to (r, start.x, start.y);
        for (int i = 0; i < c.n; ++i)
        {
            if (c.tag[i] == POTRACE_CURVETO)
            {
                const potrace_dpoint_t a = transform_point (c.c[i][0], t), b = transform_point (c.c[i][1], t),
                                       e = transform_point (c.c[i][2], t);
                aa_curve_to (r, a.x, a.y, b.x, b.y, e.x, e.y);
            }
            else
            {
                // A corner segment is two straight lines, through the corner vertex to the end
                // point.
                const potrace_dpoint_t v = transform_point (c.c[i][1], t), e = transform_point (c.c[i][2], t);
                aa_line_to (r, v.x, v.y);
                aa_line_to (r, e.x, e.y);
            }
        }
    }
    aa_close (r);
    // A mirrored transform (sx * sy < 0) reverses the winding, so insides rise toward 510; NEGATE
    // maps them back as 510 - v, keeping white at 255 and such insides at 0.
    const int result = greymap_write_pgm (stream, gm, "created by ", 1, sx * sy < 0 ? PGM_MODE_NEGATE : PGM_MODE_CLAMP,
                                          trace_settings.pgm_gamma);
    aa_renderer_free (r);
    greymap_free (gm);
    return result;
}
