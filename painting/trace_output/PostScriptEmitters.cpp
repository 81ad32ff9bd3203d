/*
 * Keeps the single PostScript output channel that all writers share, plus the emitters that put
 * points, moves, lines, curves, colours and line widths on it. Every piece of text passes through
 * shipPostScript, which formats it into a fixed buffer and hands it to the filter chosen by
 * ps_select_filter. Any failure sets a sticky mark, so drawing code may ignore single results and
 * ask ps_output_failed or ps_flush_result at the end. Points are rounded to grid integers, and
 * lines and curves are written relative to a shared current point, so a moveto must come first.
 * ps_path picks a plain coding with standard operators or a compact one that needs
 * ps_compact_prolog.
 */
#include "PostScriptEmitters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace
{
    // -1 in either cache means unset; ps_reset_caches restores that state.
    struct Channel
    {
        FILE* stream = nullptr;
        stream_filter filter = pass_through_filter;
        bool failed = false;
        // Last grid point written, the base for the relative steps of ps_rpoint and ps_curveto.
        trace_point current;
        int colorCache = -1;
        double lineWidthCache = -1;
    } channel;

    // flag 1 lets the filter compress, 0 makes it write plain text after closing any open section.
    // A negative length, a null stream or a negative filter count fails the piece and sets the
    // mark, which stays set until ps_select_filter.
    int shipPostScript (int flag, const char* format, va_list args)
    {
        char buffer[4096];
        const int length = trace_vformat (buffer, sizeof (buffer), format, args);
        if (length < 0 || channel.stream == nullptr
            || channel.filter (channel.stream, flag, buffer, length) < 0)
        {
            channel.failed = true;
            return trace_failed;
        }
        return trace_ok;
    }

    // Starts at the end of the last segment, where segment 0 begins, so n must be positive.
    // Non-curve segments draw two straight lines, through c[i][1] to c[i][2], and curves draw a
    // Bezier with controls c[i][0] and c[i][1].
    template <typename Segments>
    void plainCoding (int n, const int* tag, const Segments& c)
    {
        ps_moveto (c[n - 1][2]);
        for (int i = 0; i < n; ++i)
        {
            if (tag[i] == POTRACE_CURVETO)
            {
                ps_curveto (c[i][0], c[i][1], c[i][2]);
            }
            else
            {
                ps_lineto (c[i][1]);
                ps_lineto (c[i][2]);
            }
        }
    }

    // The larger absolute component, e.g. (3, -7) gives 7.
    double chebyshev (double dx, double dy)
    {
        return std::max (std::fabs (dx), std::fabs (dy));
    }

    // Rounds the vertices to grid integers, turns each edge's beta into an integer step count b
    // and each curved corner's alpha into an integer a, then writes relative vertex steps followed
    // by the prolog's one-letter operators. The lowercase forms stand for beta exactly 0.5 and
    // omit b.
    int compactCoding (const trace_private_curve& curve)
    {
        const int n = curve.n;
        // nothrow new lets an allocation failure return 1 before anything is written;
        // curveIsComplete has ensured n > 0.
        std::unique_ptr<long[]> b (new (std::nothrow) long[(size_t) n]);
        std::unique_ptr<long[]> a (new (std::nothrow) long[(size_t) n]);
        std::unique_ptr<trace_point[]> v (new (std::nothrow) trace_point[(size_t) n]);
        std::unique_ptr<potrace_dpoint_t[]> e (new (std::nothrow) potrace_dpoint_t[(size_t) n]);
        if (! b || ! a || ! v || ! e)
            return trace_failed;

        for (int i = 0; i < n; ++i)
            v[i] = grid_point (curve.vertex[(size_t) i]);

        // Steps shorter than 10 grid units are measured as 10, as the prolog's readers do.
        for (int i = 0; i < n; ++i)
        {
            const int j = mod (i + 1, n);
            // Example: beta 0.3 on an edge of Chebyshev length 40 gives b = 12, and e[j] lies
            // 12/40 = 0.3 of the way from v[i] to v[j].
            const double d = std::max (chebyshev ((double) (v[j].x - v[i].x), (double) (v[j].y - v[i].y)), 10.0);
            b[i] = (long) (curve.beta[(size_t) i] * d + 0.5);
            // At exactly 0.5 the unrounded midpoint is used, matching the lowercase operators,
            // which carry no b and use .5.
            const double t = curve.beta[(size_t) i] == 0.5 ? 0.5 : (double) b[i] / d;
            // Stored under j, the vertex the edge leads to, so e[i] always lies on vertex i's
            // incoming edge.
            e[j] = { (double) v[i].x + t * (double) (v[j].x - v[i].x),
                     (double) v[i].y + t * (double) (v[j].y - v[i].y) };
        }
        for (int i = 0; i < n; ++i)
        {
            const int j = mod (i + 1, n);
            // w is the larger distance from vertex i to e[i] on its incoming edge and to e[j] on
            // its outgoing edge, but at least 10.
            const double w = std::max ({ chebyshev (e[i].x - (double) v[i].x, e[i].y - (double) v[i].y),
                                         chebyshev ((double) v[i].x - e[j].x, (double) v[i].y - e[j].y),
                                         10.0 });
            a[i] = 0;
            if (curve.tag[(size_t) i] == POTRACE_CURVETO)
            {
                // Rounds alpha times w to the nearest integer and lowers it by one if it then
                // exceeds w. Example: w 12.3 and alpha 1.04 give 12.79, which rounds to 13,
                // exceeds w and becomes 12.
                a[i] = (long) (w * curve.alpha[(size_t) i] + 0.5);
                if ((double) a[i] > w)
                    --a[i];
            }
        }

        auto half = [&] (int i) { return curve.beta[(size_t) i] == 0.5; };
        ps_ship ("%ld %ld ", v[n - 1].x, v[n - 1].y);
        ps_ship ("%ld %ld ", v[0].x - v[n - 1].x, v[0].y - v[n - 1].y);
        if (half (n - 1))
            ps_ship ("i\n");
        else
            ps_ship ("%ld I\n", b[n - 1]);

        // Per vertex j: the step and b for edge j, except at j = n-1, whose edge the header
        // already wrote, then the corner's operator, with a for curves.
        for (int j = 0; j < n; ++j)
        {
            if (j < n - 1)
            {
                ps_ship ("%ld %ld ", v[j + 1].x - v[j].x, v[j + 1].y - v[j].y);
                if (! half (j))
                    ps_ship ("%ld ", b[j]);
            }
            if (curve.tag[(size_t) j] == POTRACE_CURVETO)
                ps_ship (half (j) ? "%ld c\n" : "%ld C\n", a[j]);
            else
                ps_ship (half (j) ? "v\n" : "V\n");
        }
        return trace_ok;
    }

    // The plain coding needs n > 0 and tag and c for n segments; the compact coding also reads
    // vertex, alpha and beta.
    bool curveIsComplete (const trace_private_curve& c, bool needSmoothing)
    {
        const auto n = (size_t) c.n;
        if (c.n <= 0 || c.tag.size() < n || c.c.size() < n)
            return false;
        return ! needSmoothing
            || (c.vertex.size() >= n && c.alpha.size() >= n && c.beta.size() >= n);
    }
}

//==============================================================================
void ps_select_filter (FILE* stream)
{
    // Drops a section an abandoned document left open, so its encoder state never reaches the new
    // stream.
    stream_filters_discard_open_section();
    channel.stream = stream;
    channel.failed = false;
    channel.filter = pass_through_filter;
    // Compression applies only at ps_level 2 or 3; at any other level compress_streams leaves the
    // pass-through filter in place.
    if (trace_settings.compress_streams && trace_settings.ps_level == 2)
        channel.filter = lzw_ascii85_filter;
    else if (trace_settings.compress_streams && trace_settings.ps_level == 3)
        channel.filter = ps_flate_filter;
}

int ps_ship (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    const int result = shipPostScript (1, format, args);
    va_end (args);
    return result;
}

int ps_ship_plain (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    const int result = shipPostScript (0, format, args);
    va_end (args);
    return result;
}

int ps_output_failed()
{
    return channel.failed ? trace_failed : trace_ok;
}

int ps_flush_result()
{
    // A null stream, a failed flush or the stream's error flag sets the mark; the result also
    // covers earlier failed writes.
    if (channel.stream == nullptr || std::fflush (channel.stream) != 0 || std::ferror (channel.stream))
        channel.failed = true;
    return ps_output_failed();
}

//==============================================================================
void ps_point (potrace_dpoint_t p)
{
    // The rounded point becomes current, so the following relative steps start from exactly the
    // position written.
    channel.current = grid_point (p);
    ps_ship ("%ld %ld ", channel.current.x, channel.current.y);
}

void ps_rpoint (potrace_dpoint_t p)
{
    const trace_point q = grid_point (p);
    // Taking the difference of rounded points, not a rounded difference, makes successive steps
    // add up to exact grid positions without drift.
    ps_ship ("%ld %ld ", q.x - channel.current.x, q.y - channel.current.y);
    channel.current = q;
}

void ps_moveto (potrace_dpoint_t p)
{
    ps_point (p);
    ps_ship ("moveto\n");
}

void ps_moveto_offset (potrace_dpoint_t p, double dx, double dy)
{
    ps_moveto ({ p.x + dx, p.y + dy });
}

void ps_lineto (potrace_dpoint_t p)
{
    ps_rpoint (p);
    ps_ship ("rlineto\n");
}

void ps_curveto (potrace_dpoint_t p1, potrace_dpoint_t p2, potrace_dpoint_t p3)
{
    // All three points are relative to the curve's start, as rcurveto expects, not to one another.
    const trace_point q1 = grid_point (p1), q2 = grid_point (p2), q3 = grid_point (p3);
    const trace_point c = channel.current;
    ps_ship ("%ld %ld %ld %ld %ld %ld rcurveto\n",
             q1.x - c.x, q1.y - c.y, q2.x - c.x, q2.y - c.y, q3.x - c.x, q3.y - c.y);
    channel.current = q3;
}

//==============================================================================
const char* ps_color_text (int color)
{
    // The static buffer is overwritten by the next call, which is why writeProlog copies the ink
    // text before asking for the hole colour.
    static char buffer[64];
    trace_color_text (buffer, sizeof (buffer), color, "setgray", "setrgbcolor");
    return buffer;
}

void ps_set_color (int color)
{
    if (color == channel.colorCache)
        return;
    channel.colorCache = color;
    ps_ship ("%s\n", ps_color_text (color));
}

void ps_set_linewidth (double width)
{
    if (width == channel.lineWidthCache)
        return;
    channel.lineWidthCache = width;
    // Coordinates are in grid units, pixels times grid_unit, so a width of 0.1 pixel at grid_unit
    // 10 is written as 1.000000.
    ps_ship ("%f setlinewidth\n", width * trace_settings.grid_unit);
}

void ps_reset_caches()
{
    channel.colorCache = -1;
    channel.lineWidthCache = -1;
}

//==============================================================================
int ps_path (const trace_private_curve& curve)
{
    // alphacurve marks a curve that carries smoothing data. The compact operators come from the
    // prolog, which the writers ship whenever plain_operators is off.
    const bool compact = ! trace_settings.plain_operators && curve.alphacurve;
    if (! curveIsComplete (curve, compact))
        return trace_ok;   // a curve without segments draws nothing
    if (compact)
        return compactCoding (curve);
    plainCoding (curve.n, curve.tag.data(), curve.c);
    return trace_ok;
}

int ps_path_of (const potrace_path_t* path)
{
    // A path with a record draws the curve final_curve picks; without one, the public curve is
    // written in plain coding, and an empty one writes nothing.
    if (const trace_private_path* priv = trace_private_of (path))
        return ps_path (priv->final_curve());
    if (path->curve.n > 0)
        plainCoding (path->curve.n, path->curve.tag, path->curve.c);
    return trace_ok;
}

//==============================================================================
const char* const ps_compact_prolog =
    "/D{bind def}def\n"
    "/R{roll}D\n"
    "/K{copy}D\n"
    "/P{pop}D\n"
    "/p{3 2 R add 3 1 R add exch}D\n"
    "/t{dup 4 3 R mul 3 1 R mul}D\n"
    "/a{dup 1 sub neg 4 1 R t 5 2 R t p}D\n"
    "/m{2 K le{exch}if P}D\n"
    "/n{abs exch abs m}D\n"
    "/d{-1 t p n}D\n"
    "/s{[4 2 R] cvx def}D\n"
    "/g{7 K P 4 K P P d 5 1 R d 10 m m div 5 K 12 8 R 5 4 R a 9 4 R 3 2 R a 6 4 R curveto}D\n"
    "/e{4 2 R lineto lineto P P}D\n"
    "/q{3 K P n 10 m div}D\n"
    "/f{x y 7 4 R 5 1 R 4 K p /y s 7 2 R 2 K 9 7 R 7 6 R t p 2 K /x s}D\n"
    "/C{4 1 R q f 7 6 R g}D\n"
    "/V{q f e}D\n"
    "/c{3 1 R .5 f 7 6 R g}D\n"
    "/v{.5 f e}D\n"
    "/j{5 K P p /y s 3 K t 7 5 R p /x s x moveto P}D\n"
    "/i{.5 j}D\n"
    "/I{dup 6 1 R q j 3 2 R}D\n"
    "/z{closepath}D\n"
    "/b{%s z fill}D\n"
    "/w{%s z fill}D\n";
