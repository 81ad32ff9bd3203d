/*
 * Writes traced paths as SVG path data, with shared state in `data`: the current grid point that
 * relative operators measure from, the last operator so that a repeated letter can be left out,
 * and the output column used for wrapping. svg_page checks the page, writes the header and
 * transform, then hands the tree to svg_paths_plain or svg_paths_opaque. Both walk the tree with
 * walkTree, open each element with openElement and let subpath write each outline through svg_path
 * or svg_pixel_outline. Their operators format text with svg_ship and wrap it token by token with
 * svg_token. An element's first subpath must be absolute, because later ones are measured from the
 * point the previous subpath left in data.current.
 */
#include "SvgOutput.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
    struct PathData
    {
        // Characters on the current line of path data, started at the length of the element's
        // opening text.
        int column = 0;
        // Set only by openElement, so the first token follows the opening quote with no space
        // before it.
        bool atLineStart = true;
        // Reset to 0 by openElement, so the first operator of an element always writes its letter.
        char lastOperator = 0;
        // After a closed subpath this is back at that subpath's start, which is also where SVG
        // leaves the current point after z, so the next relative subpath measures from the same
        // place.
        trace_point current;
    } data;

    // A token whose separating space would carry the line past this column starts a new line
    // instead.
    constexpr int maximumColumns = 75;

    potrace_dpoint_t toPoint (trace_point p)
    {
        return { (double) p.x, (double) p.y };
    }

    // The opening is written directly rather than as a token, so the column starts at its length:
    // "<path d=\"" leaves it at 9.
    void openElement (FILE* stream, const char* opening)
    {
        std::fputs (opening, stream);
        data.column = (int) std::strlen (opening);
        data.atLineStart = true;
        data.lastOperator = 0;
    }

    // The z sticks to the last token with no space. lastOperator is kept, but every subpath begins
    // with M or m, which writes its letter anyway.
    void closeSubpath (FILE* stream)
    {
        std::fputc ('z', stream);
        data.column += 1;
        data.atLineStart = false;
    }

    // At debug level 1 this draws the pixel outline from the inner record, whose presence svg_page
    // has already checked; otherwise it draws the public curve.
    void subpath (FILE* stream, const potrace_path_t* path, int absolute)
    {
        if (trace_settings.debug_level == 1)
        {
            const auto& pt = trace_private_of (path)->pt;
            svg_pixel_outline (stream, pt.data(), (int) pt.size(), absolute);
        }
        else
        {
            svg_path (stream, path->curve, absolute);
        }
    }

    // Walks a tree level by level without recursion: 'open' writes a node's elements, then
    // the subtrees under each of its children follow, then 'close'.
    void walkTree (const potrace_path_t* tree, const std::function<void (const potrace_path_t*)>& open,
                   const std::function<void (const potrace_path_t*)>& close)
    {
        // node is the path whose holes are being visited; child is the next hole whose subtree is
        // still to come.
        struct Frame { const potrace_path_t* node; const potrace_path_t* child; };
        std::vector<Frame> stack;
        auto enter = [&] (const potrace_path_t* node)
        {
            open (node);
            stack.push_back ({ node, node->childlist });
        };
        if (tree != nullptr)
            enter (tree);
        while (! stack.empty())
        {
            Frame& frame = stack.back();
            // The frame is advanced before enter, and the loop restarts right away, because enter
            // may grow the vector and leave the frame reference dangling.
            if (frame.child != nullptr)
            {
                const potrace_path_t* child = frame.child;
                frame.child = child->sibling;
                // Outlines inside a hole form a sibling list. Only the first is entered here; the
                // rest follow one by one as each is closed.
                if (child->childlist != nullptr)
                    enter (child->childlist);
                continue;
            }
            // With all holes done, the node is closed and its sibling takes over its frame, so the
            // stack grows with nesting depth, not with the number of siblings.
            close (frame.node);
            const potrace_path_t* next = frame.node->sibling;
            stack.pop_back();
            if (next != nullptr)
                enter (next);
        }
    }

    // Holes are checked through their parent's childlist, so every outline and every hole is
    // looked up.
    bool pixelOutlinesMissing (const potrace_path_t* tree)
    {
        if (trace_settings.debug_level != 1)
            return false;
        bool missing = false;
        auto check = [&] (const potrace_path_t* node)
        {
            missing = missing || trace_private_of (node) == nullptr;
            for (const potrace_path_t* c = node->childlist; c != nullptr; c = c->sibling)
                missing = missing || trace_private_of (c) == nullptr;
        };
        walkTree (tree, check, [] (const potrace_path_t*) {});
        return missing;
    }
}

//==============================================================================
void svg_token (FILE* stream, const char* text)
{
    const int length = (int) std::strlen (text);
    if (! data.atLineStart)
    {
        // At column 70, a two-character token needs 70 + 2 + 1 = 73 and gets a space. At column 73
        // it would need 76, so it starts a new line and leaves the column at 2.
        if (data.column + length + 1 > maximumColumns)
        {
            std::fputc ('\n', stream);
            data.column = 0;
        }
        else
        {
            std::fputc (' ', stream);
            data.column += 1;
        }
    }
    std::fputs (text, stream);
    data.column += length;
    data.atLineStart = false;
}

void svg_ship (FILE* stream, const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start (args, format);
    const int length = trace_vformat (buffer, sizeof (buffer), format, args);
    va_end (args);
    if (length < 0)
    {
        std::fputs ("\n<!-- text too long -->", stream);   // never with this file's templates
        return;
    }
    // strtok splits the text in place, and runs of spaces yield no empty tokens. Each number, with
    // any operator letter fused to the first one, becomes one wrappable token.
    for (char* token = std::strtok (buffer, " "); token != nullptr; token = std::strtok (nullptr, " "))
        svg_token (stream, token);
}

void svg_moveto (FILE* stream, potrace_dpoint_t p)
{
    data.current = grid_point (p);
    // This is the only absolute operator. The stored grid point becomes the base for the relative
    // operators that follow.
    svg_ship (stream, "M%ld %ld", data.current.x, data.current.y);
    data.lastOperator = 'M';
}

void svg_rmoveto (FILE* stream, potrace_dpoint_t p)
{
    const trace_point q = grid_point (p);
    svg_ship (stream, "m%ld %ld", q.x - data.current.x, q.y - data.current.y);
    data.current = q;
    data.lastOperator = 'm';
}

void svg_lineto (FILE* stream, potrace_dpoint_t p)
{
    const trace_point q = grid_point (p);
    // From current (0,0), a line to grid (30,10) writes "l30 10". A following line to (50,10)
    // writes only "20 0", since SVG repeats the last operator for extra coordinate pairs.
    svg_ship (stream, data.lastOperator == 'l' ? "%ld %ld" : "l%ld %ld", q.x - data.current.x, q.y - data.current.y);
    data.current = q;
    data.lastOperator = 'l';
}

void svg_curveto (FILE* stream, potrace_dpoint_t p1, potrace_dpoint_t p2, potrace_dpoint_t p3)
{
    const trace_point q1 = grid_point (p1), q2 = grid_point (p2), q3 = grid_point (p3);
    const trace_point c = data.current;
    // All three points are offsets from the segment's start c, as SVG's c expects, so the current
    // point moves only after formatting.
    svg_ship (stream, data.lastOperator == 'c' ? "%ld %ld %ld %ld %ld %ld" : "c%ld %ld %ld %ld %ld %ld",
              q1.x - c.x, q1.y - c.y, q2.x - c.x, q2.y - c.y, q3.x - c.x, q3.y - c.y);
    data.current = q3;
    data.lastOperator = 'c';
}

void svg_path (FILE* stream, const potrace_curve_t& curve, int absolute)
{
    const int n = curve.n;
    // A curve without segments writes nothing, not even z.
    if (n <= 0)
        return;
    // A closed curve ends where it starts, so the subpath begins at the end point of its last
    // segment.
    if (absolute)
        svg_moveto (stream, curve.c[n - 1][2]);
    else
        svg_rmoveto (stream, curve.c[n - 1][2]);
    for (int i = 0; i < n; ++i)
    {
        if (curve.tag[i] == POTRACE_CURVETO)
        {
            svg_curveto (stream, curve.c[i][0], curve.c[i][1], curve.c[i][2]);
        }
        else
        {
            // A corner segment becomes two straight lines: one to the corner at c[i][1], then one
            // to the end point c[i][2].
            svg_lineto (stream, curve.c[i][1]);
            svg_lineto (stream, curve.c[i][2]);
        }
    }
    closeSubpath (stream);
}

void svg_pixel_outline (FILE* stream, const trace_point* points, int count, int absolute)
{
    if (count <= 0)
        return;
    // An absolute subpath walks the points forward from the last one. A relative subpath walks
    // them backward from the first, tracing the outline the other way round.
    const trace_point start = absolute ? points[count - 1] : points[0];
    trace_point cur = start, prev = start;
    if (absolute)
        svg_moveto (stream, toPoint (cur));
    else
        svg_rmoveto (stream, toPoint (cur));
    for (int k = 0; k < count; ++k)
    {
        const trace_point q = points[absolute ? k : count - 1 - k];
        // A point sharing neither coordinate with cur means the turn happened at prev. For points
        // (1,0),(1,1),(0,1),(0,0) walked forward from (0,0), lines go to (1,0), (1,1) and (0,1),
        // and then back to the start.
        if (q.x != cur.x && q.y != cur.y)
        {
            cur = prev;
            svg_lineto (stream, toPoint (cur));
        }
        prev = q;
    }
    svg_lineto (stream, toPoint (start));
    closeSubpath (stream);
}

void svg_paths_plain (FILE* stream, const potrace_path_t* tree)
{
    walkTree (tree, [stream] (const potrace_path_t* node)
    {
        if (trace_settings.group_paths)
            std::fputs ("<g>\n", stream);
        // Each outline becomes one element, with the outline absolute and its holes relative in
        // the same d attribute. The </g> waits for the close callback, so groups of outlines
        // nested in holes sit inside their parent's group.
        openElement (stream, "<path d=\"");
        subpath (stream, node, 1);
        for (const potrace_path_t* child = node->childlist; child != nullptr; child = child->sibling)
            subpath (stream, child, 0);
        std::fputs ("\"/>\n", stream);
    },
    [stream] (const potrace_path_t*)
    {
        if (trace_settings.group_paths)
            std::fputs ("</g>\n", stream);
    });
}

void svg_paths_opaque (FILE* stream, const potrace_path_t* tree)
{
    // Each element has only one subpath, so it starts absolute. The colour keeps the low 24 bits
    // as six hex digits.
    auto element = [stream] (const potrace_path_t* path, int color)
    {
        char opening[64];
        std::snprintf (opening, sizeof (opening), "<path fill=\"#%06x\" stroke=\"none\" d=\"", color & 0xffffff);
        openElement (stream, opening);
        subpath (stream, path, 1);
        std::fputs ("\"/>\n", stream);
    };
    walkTree (tree, [&] (const potrace_path_t* node)
    {
        if (trace_settings.group_paths)
            std::fputs ("<g>\n<g>\n", stream);
        element (node, trace_settings.ink_color);
        for (const potrace_path_t* child = node->childlist; child != nullptr; child = child->sibling)
            element (child, trace_settings.opaque_color);
        if (trace_settings.group_paths)
            std::fputs ("</g>\n", stream);
    },
    [stream] (const potrace_path_t*)
    {
        if (trace_settings.group_paths)
            std::fputs ("</g>\n", stream);
    });
}

//==============================================================================
int svg_page (FILE* stream, const potrace_path_t* tree, const page_geometry& g)
{
    // Both checks come before the first byte, so a rejected page leaves the stream untouched.
    if (check_page_geometry (g) != trace_ok)
        return trace_failed;
    if (pixelOutlinesMissing (tree))
        return trace_no_private_record;

    const int w = (int) std::ceil (g.margin_left + g.box_width + g.margin_right);
    const int h = (int) std::ceil (g.box_height + g.margin_top + g.margin_bottom);
    // ty counts from the height because SVG's y axis points down. The negative sy flips the grid's
    // y to match.
    const double tx = g.margin_left + g.origin_x, ty = h - g.origin_y - g.margin_bottom;
    // Grid integers are pixels times grid_unit, so sx turns them back into points. Width 200,
    // pixel_width 100 and grid_unit 10 give 0.2, taking grid 500 (pixel 50) to 100 points.
    const double sx = g.width / g.pixel_width / trace_settings.grid_unit;
    const double sy = -(g.height / g.pixel_height / trace_settings.grid_unit);

    char text[512];
    // A line too long for text is skipped rather than written cut.
    auto line = [&] (const char* format, ...)
    {
        va_list args;
        va_start (args, format);
        if (trace_vformat (text, sizeof (text), format, args) >= 0)
            std::fputs (text, stream);
        va_end (args);
    };
    line ("<?xml version=\"1.0\" standalone=\"no\"?>\n");
    line ("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n");
    line (" \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n");
    line ("<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n");
    line (" width=\"%dpt\" height=\"%dpt\" viewBox=\"0 0 %d %d\"\n", w, h, w, h);
    line (" preserveAspectRatio=\"xMidYMid meet\">\n");
    line ("<metadata>\nCreated by </metadata>\n");
    line ("<g transform=\"");
    // The translation is rounded to whole points and left out when both parts are zero.
    if (tx != 0 || ty != 0)
        line ("translate(%.0f,%.0f) ", tx, ty);
    if (trace_settings.rotation != 0)
        line ("rotate(%.2f) ", -trace_settings.rotation);
    line ("scale(%f,%f)", sx, sy);
    line ("\"\n");
    line ("fill=\"#%06x\" stroke=\"none\">\n", trace_settings.ink_color & 0xffffff);
    if (trace_settings.opaque_holes)
        svg_paths_opaque (stream, tree);
    else
        svg_paths_plain (stream, tree);
    line ("</g>\n");
    line ("</svg>\n");
    // Flushing first lets ferror also catch write errors in text that was still buffered.
    return std::fflush (stream) != 0 || std::ferror (stream) ? trace_failed : trace_ok;
}
