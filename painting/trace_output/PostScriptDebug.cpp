/*
 * Draws the tracing stages of each path as PostScript for the debug levels, reading every path's
 * inner record through trace_private_of. Each render_debug_* function first calls
 * ps_debug_records_missing, which rejects the whole list if any record is absent, has arrays
 * shorter than its counts, or has polygon indices outside its point list. After that check, the
 * drawing code indexes the arrays without further tests. All output goes through the shared
 * emitters, so the colour and line-width caches and the current point carry over between calls.
 * The mark and label procedures used here must already be defined by ps_debug_prolog.
 */
#include "PostScriptDebug.h"

#include "PostScriptEmitters.h"

namespace
{
    // Colours in 0xRRGGBB form, as ps_set_color takes them.
    constexpr int black = 0, blue = 0x0000ff, red = 0xff0000, green = 0x008000;

    // Widens an integer pixel point to the double point the emitters take.
    potrace_dpoint_t toPoint (trace_point p)
    {
        return { (double) p.x, (double) p.y };
    }

    // A missing parameter block counts as off, so ocurve is then neither checked nor drawn.
    bool opticurveOn()
    {
        return trace_settings.tracing_params != nullptr && trace_settings.tracing_params->opticurve;
    }

    // Every per-segment array the renderings index must hold at least n entries, and n = 0 with
    // empty arrays passes. A negative n fails on its own test even though its size_t cast is huge.
    bool curveUsable (const trace_private_curve& c)
    {
        const auto n = (size_t) c.n;
        return c.n >= 0 && c.tag.size() >= n && c.c.size() >= n && c.vertex.size() >= n
            && c.alpha.size() >= n && c.alpha0.size() >= n && c.beta.size() >= n;
    }

    // Checks the smoothed curve always, the optimised curve only when opticurve is on, and that
    // every po index names an entry of pt, because render_debug_outline reads pt through those
    // indices directly.
    bool recordUsable (const trace_private_path* priv)
    {
        if (priv == nullptr || ! curveUsable (priv->curve) || (opticurveOn() && ! curveUsable (priv->ocurve)))
            return false;
        for (int index : priv->po)
            if (index < 0 || (size_t) index >= priv->pt.size())
                return false;
        return true;
    }

    // Draws a curve in the given width and colour and closes and strokes it.
    int strokeCurve (const trace_private_curve& curve, double width, int color)
    {
        ps_set_linewidth (width);
        ps_set_color (color);
        // ps_path fails only when the compact coding cannot get its work arrays; nothing of the
        // path is written then, and the caller abandons the page.
        if (ps_path (curve) != trace_ok)
            return trace_failed;
        ps_ship ("closepath\n");
        ps_ship ("stroke\n");
        return trace_ok;
    }

    // usq draws its square relative to the current point, so each vertex is first made current
    // with a moveto.
    void markVertices (const trace_private_curve& curve)
    {
        for (int i = 0; i < curve.n; ++i)
        {
            ps_moveto (curve.vertex[(size_t) i]);
            ps_ship ("usq\n");
        }
    }

    // Marks each segment's end point c[i][2]; dot1 translates to the x y that ps_point leaves on
    // the operand stack.
    void dotEndPoints (const trace_private_curve& curve)
    {
        for (int i = 0; i < curve.n; ++i)
        {
            ps_point (curve.c[(size_t) i][2]);
            ps_ship ("dot1\n");
        }
    }

    // The optimised curve in red with its end points, as levels 3 and above draw it.
    int drawOptimisedCurve (const trace_private_curve& curve)
    {
        if (strokeCurve (curve, 0.05, red) != trace_ok)
            return trace_failed;
        dotEndPoints (curve);
        return trace_ok;
    }
}

// The writers ship this through ps_ship with grid_unit in the %f, so unit is one pixel in grid
// units and every mark and font scales with it.
const char* const ps_debug_prolog =
    "/unit { %f } def\n"
    "/box { newpath 0 0 moveto 0 1 lineto 1 1 lineto 1 0 lineto closepath } def\n"
    "/circ { newpath 0 0 1 0 360 arc closepath } def\n"
    "/dot { gsave .15 mul dup scale circ fill grestore } def\n"
    "/sq { gsave unit unit scale -.5 -.5 translate box .02 setlinewidth stroke grestore } def\n"
    "/sq1 { gsave translate sq unit .6 mul dot grestore } def\n"
    "/dot2 { gsave translate unit dot grestore } def\n"
    "/usq { gsave unit unit scale -.5 -.5 rmoveto 0 1 rlineto 1 0 rlineto 0 -1 rlineto closepath .02 setlinewidth stroke grestore } def\n"
    "/dot1 { gsave translate unit .3 mul dup scale circ fill grestore } def\n"
    "/times { /Times-Roman findfont unit .3 mul scalefont setfont } def\n"
    "/times1 { /Times-Roman findfont unit 10 mul scalefont setfont 0 0 0 setrgbcolor } def\n"
    "/times2 { /Times-Roman findfont unit 2 mul scalefont setfont 0 0 0 setrgbcolor } def\n";

// Level 0 needs no records, so the list is not examined. At any other level one unusable record
// fails the whole list, which lets the renderers dereference every record unchecked.
bool ps_debug_records_missing (const potrace_path_t* paths)
{
    if (trace_settings.debug_level == 0)
        return false;
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
        if (! recordUsable (trace_private_of (p)))
            return true;
    return false;
}

//==============================================================================
void draw_pixel_outline (const potrace_path_t* paths)
{
    // One grey is set here for every path this function fills.
    ps_ship (".9 setgray\n");
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
    {
        // The record is dereferenced without a test, so every path needs one; the renderers here
        // call ps_debug_records_missing first.
        const auto& pt = trace_private_of (p)->pt;
        const int len = (int) pt.size();
        if (len > 0)
        {
            // An outline runs forwards from its last point, a hole backwards from its first;
            // a point is written only where the run turns.
            const bool outline = p->sign == '+';
            const trace_point start = outline ? pt[(size_t) len - 1] : pt[0];
            trace_point cur = start, prev = start;
            ps_moveto (toPoint (cur));
            for (int k = 0; k < len; ++k)
            {
                const trace_point q = pt[(size_t) (outline ? k : len - 1 - k)];
                // A point that differs from the last written corner in both x and y shows that the
                // run turned at the previous point, so that point is written. Example: with cur
                // (0,0) and points (1,0), (2,0), (2,1), nothing is written until (2,1), and then
                // (2,0) is written.
                if (q.x != cur.x && q.y != cur.y)
                {
                    cur = prev;
                    ps_lineto (toPoint (cur));
                }
                prev = q;
            }
            // Returns to the start so the subpath ends where it began before the fill.
            ps_lineto (toPoint (start));
        }
        // fill is issued only when the list ends or the next path is an outline, so an outline and
        // the holes after it are filled as one path.
        if (p->next == nullptr || p->next->sign == '+')
            ps_ship ("fill\n");
    }
}

void draw_polygon (const trace_private_curve& curve, int color)
{
    // An empty curve draws nothing, and the moveto to vertex[n-1] below would be out of range.
    if (curve.n <= 0)
        return;
    ps_set_linewidth (0.02);
    ps_set_color (color);
    // Starting at the last vertex lets the loop's final lineto, to vertex[n-1], close the polygon.
    ps_moveto (curve.vertex[(size_t) curve.n - 1]);
    for (int i = 0; i < curve.n; ++i)
        ps_lineto (curve.vertex[(size_t) i]);
    ps_ship ("stroke\n");
}

void draw_alpha_marks (const trace_private_curve& curve, int color)
{
    const int n = curve.n;
    // With n = 0 the body never runs, so step % n and mod (k - 1, n) are never evaluated.
    for (int step = 1; step <= n; ++step)
    {
        const int k = step % n;   // 1, 2, ..., n - 1, then 0
        // mod wraps k = 0 to the end point of the last segment, the start of segment 0.
        const potrace_dpoint_t s = curve.c[(size_t) mod (k - 1, n)][2];
        const potrace_dpoint_t e = curve.c[(size_t) k][2];
        const potrace_dpoint_t vertex = curve.vertex[(size_t) k];
        // The mark crosses the corner between two points placed by interval with this fraction on
        // the lines from the neighbouring segment ends to the vertex.
        const double lambda = 0.75 * curve.alpha0[(size_t) k];
        // Width and colour are reissued each pass; the caches write nothing when they are
        // unchanged.
        ps_set_linewidth (0.02);
        ps_set_color (color);
        ps_moveto (interval (lambda, s, vertex));
        ps_lineto (interval (lambda, e, vertex));
        ps_ship ("stroke\n");
        ps_moveto_offset (vertex, -0.4, -0.4);
        // times sets a font scaled to the grid unit, and the label shows alpha0 to two decimals
        // 0.4 pixels down and left of the vertex.
        ps_ship ("times (%.2f) show\n", curve.alpha0[(size_t) k]);
    }
}

//==============================================================================
int render_debug_outline (const potrace_path_t* paths)
{
    // Every record is checked before the first write, so a missing one leaves the page untouched.
    if (ps_debug_records_missing (paths))
        return trace_no_private_record;
    draw_pixel_outline (paths);
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
    {
        const trace_private_path& priv = *trace_private_of (p);
        const auto& pt = priv.pt;
        const size_t len = pt.size();
        if (len == 0)
            continue;
        ps_set_linewidth (0.02);
        ps_set_color (black);
        // Each edge is stroked on its own path so sq1 can then mark its end point, consuming the x
        // y that ps_point pushed.
        for (size_t i = 1; i <= len; ++i)
        {
            // The last pass is the closing edge back to the first point.
            const trace_point from = pt[i - 1], to = pt[i % len];
            ps_moveto (toPoint (from));
            ps_lineto (toPoint (to));
            ps_ship ("stroke\n");
            ps_point (toPoint (to));
            ps_ship ("sq1\n");
        }

        // po lists the indices of the polygon's corners in pt, which recordUsable has bounded.
        // They are drawn as a thick blue closed line with a dot2 at each corner.
        const auto& po = priv.po;
        if (po.empty())
            continue;
        ps_set_linewidth (0.1);
        ps_set_color (blue);
        ps_moveto (toPoint (pt[(size_t) po[0]]));
        for (size_t i = 1; i < po.size(); ++i)
            ps_lineto (toPoint (pt[(size_t) po[i]]));
        ps_lineto (toPoint (pt[(size_t) po[0]]));
        ps_ship ("stroke\n");
        for (int index : po)
        {
            ps_point (toPoint (pt[(size_t) index]));
            ps_ship ("dot2\n");
        }
    }
    // The drawing calls ignore their own results; the channel's sticky failure mark reports any
    // write that failed.
    return ps_output_failed();
}

int render_debug_curves (const potrace_path_t* paths)
{
    if (ps_debug_records_missing (paths))
        return trace_no_private_record;
    draw_pixel_outline (paths);
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
    {
        const trace_private_path& priv = *trace_private_of (p);
        // Black polygon and alpha marks, then usq squares at the vertices, then the smoothed curve
        // in blue drawn over them.
        draw_polygon (priv.curve, black);
        draw_alpha_marks (priv.curve, black);
        markVertices (priv.curve);
        if (strokeCurve (priv.curve, 0.1, blue) != trace_ok)
            return trace_failed;
        // Only level 3 adds the optimised curve in red; level 2 shares this function but skips it,
        // as both levels do when opticurve is off.
        if (opticurveOn() && trace_settings.debug_level == 3 && drawOptimisedCurve (priv.ocurve) != trace_ok)
            return trace_failed;
    }
    return ps_output_failed();
}

int render_debug_full (const potrace_path_t* paths)
{
    if (ps_debug_records_missing (paths))
        return trace_no_private_record;
    draw_pixel_outline (paths);
    // Starts at -1 and is advanced before use, so the first path is labelled 0.
    int k = -1;
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
    {
        const trace_private_path& priv = *trace_private_of (p);
        const trace_private_curve& curve = priv.curve;
        ++k;
        // The path number sits 5 pixels up in y from the first vertex, which exists only when n >
        // 0.
        if (curve.n > 0)
        {
            ps_moveto_offset (curve.vertex[0], 0, 5);
            ps_ship ("times1 (%d) show\n", k);
        }
        draw_polygon (curve, black);
        draw_alpha_marks (curve, black);
        markVertices (curve);
        for (int i = 0; i < curve.n; ++i)
        {
            // Each vertex is numbered by its index, offset one pixel in x and in y.
            ps_moveto_offset (curve.vertex[(size_t) i], 1, 1);
            ps_ship ("times2 (%d) show\n", i);
        }
        if (strokeCurve (curve, 0.1, blue) != trace_ok)
            return trace_failed;

        // Adds the optimised polygon in green, its curve in red, and each optimised end point
        // labelled with beta to two decimals.
        if (opticurveOn())
        {
            const trace_private_curve& optimised = priv.ocurve;
            draw_polygon (optimised, green);
            if (drawOptimisedCurve (optimised) != trace_ok)
                return trace_failed;
            for (int i = 0; i < optimised.n; ++i)
            {
                ps_moveto_offset (optimised.c[(size_t) i][2], 0.4, -0.4);
                ps_ship ("times (%.2f) show\n", optimised.beta[(size_t) i]);
            }
        }
    }
    return ps_output_failed();
}
