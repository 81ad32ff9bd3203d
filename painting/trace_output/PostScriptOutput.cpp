/*
 * Writes traced paths as a one-page EPS document or as a multi-page PostScript document, and picks
 * how each page's paths are painted. Each page call first validates geometry and debug records,
 * then selects the stream filter and resets the colour and line-width caches. Structure comments
 * go out with ps_ship_plain and drawing with ps_ship, so only the drawing can be compressed.
 * Multi-page output needs ps_begin, one ps_page per page, then ps_end on the same stream;
 * pageCounter carries the page number across those calls.
 */
#include "PostScriptOutput.h"

#include "PostScriptDebug.h"
#include "PostScriptEmitters.h"

#include <cmath>
#include <cstring>

namespace
{
    // Pages written since ps_begin; ps_end reports it as the document's page count.
    int pageCounter = 0;

    // True when the current group ends here: the list is over or the next path starts a new
    // outline.
    bool nextIsOutline (const potrace_path_t* path)
    {
        return path->next == nullptr || path->next->sign == '+';
    }

    // Both prologs, with ps_ship, as the settings ask.
    void writeProlog (bool compactProlog, bool debugProlog)
    {
        if (compactProlog)
        {
            char ink[64];
            // The ink text is copied out of ps_color_text's static buffer, because the call for
            // the hole colour would overwrite it before ps_ship formats both.
            std::strncpy (ink, ps_color_text (trace_settings.ink_color), sizeof (ink) - 1);
            ink[sizeof (ink) - 1] = 0;
            ps_ship (ps_compact_prolog, ink, ps_color_text (trace_settings.opaque_color));
        }
        if (debugProlog)
            ps_ship (ps_debug_prolog, trace_settings.grid_unit);
    }

    // Opens the page's graphics state and places the grid integers on the page in points.
    void writePlacement (const page_geometry& g)
    {
        const double tx = g.origin_x + g.margin_left, ty = g.origin_y + g.margin_bottom;
        ps_ship ("gsave\n");
        // Offsets are written as whole points, and a zero offset writes no translate.
        if (tx != 0 || ty != 0)
            ps_ship ("%.0f %.0f translate\n", tx, ty);
        if (trace_settings.rotation != 0)
            ps_ship ("%.2f rotate\n", trace_settings.rotation);
        // One pixel spans width / pixel_width points, and coordinates are in grid units, so the
        // scale also divides by grid_unit. Example: 200 points for 100 pixels at grid_unit 10
        // gives 0.2.
        ps_ship ("%f %f scale\n", g.width / g.pixel_width / trace_settings.grid_unit,
                 g.height / g.pixel_height / trace_settings.grid_unit);
    }

    // What can be known to fail before a page is started.
    int checkPage (const potrace_path_t* paths, const page_geometry& g)
    {
        if (check_page_geometry (g) != trace_ok)
            return trace_failed;
        // Checking records here, before the stream is touched, means a debug page without records
        // writes nothing at all.
        return ps_debug_records_missing (paths) ? trace_no_private_record : trace_ok;
    }
}

int eps_page (FILE* stream, const potrace_path_t* paths, const page_geometry& g)
{
    if (const int check = checkPage (paths, g))
        return check;
    ps_select_filter (stream);
    ps_reset_caches();

    // Content box plus margins, rounded up to whole points.
    const int boxWidth = (int) std::ceil (g.box_width + g.margin_left + g.margin_right);
    const int boxHeight = (int) std::ceil (g.box_height + g.margin_top + g.margin_bottom);
    // Structure comments go out as plain text so they stay outside compressed sections; the
    // doubled % in each format yields one %.
    ps_ship_plain ("%%!PS-Adobe-3.0 EPSF-3.0\n");
    ps_ship_plain ("%%%%LanguageLevel: %d\n", trace_settings.ps_level);
    ps_ship_plain ("%%%%BoundingBox: 0 0 %d %d\n", boxWidth, boxHeight);
    ps_ship_plain ("%%%%Pages: 1\n");
    ps_ship_plain ("%%%%EndComments\n");
    ps_ship_plain ("%%%%Page: 1 1\n");
    writeProlog (! trace_settings.plain_operators, trace_settings.debug_level != 0);
    writePlacement (g);
    // An error returns before grestore and the end comment; the next ps_select_filter drops any
    // compressed section left open.
    if (const int result = render_paths (paths))
        return result;
    ps_ship ("grestore\n");
    ps_ship_plain ("%%%%EOF\n");
    return ps_flush_result();
}

int ps_begin (FILE* stream)
{
    ps_select_filter (stream);
    ps_ship_plain ("%%!PS-Adobe-3.0\n");
    ps_ship_plain ("%%%%LanguageLevel: %d\n", trace_settings.ps_level);
    ps_ship_plain ("%%%%BoundingBox: 0 0 %d %d\n", trace_settings.paper_width, trace_settings.paper_height);
    ps_ship_plain ("%%%%Pages: (atend)\n");
    ps_ship_plain ("%%%%EndComments\n");
    // The setup section is written only when there is a prolog to put in it.
    if (! trace_settings.plain_operators || trace_settings.debug_level != 0)
    {
        ps_ship_plain ("%%%%BeginSetup\n");
        writeProlog (! trace_settings.plain_operators, trace_settings.debug_level != 0);
        ps_ship_plain ("%%%%EndSetup\n");
    }
    pageCounter = 0;
    return ps_flush_result();
}

int ps_page (FILE* stream, const potrace_path_t* paths, const page_geometry& g)
{
    if (const int check = checkPage (paths, g))
        return check;
    ps_select_filter (stream);
    ++pageCounter;
    ps_reset_caches();
    // The page label and the ordinal are both the running count.
    ps_ship_plain ("%%%%Page: %d %d\n", pageCounter, pageCounter);
    writePlacement (g);
    if (const int result = render_paths (paths))
        return result;
    ps_ship ("grestore\n");
    ps_ship ("showpage\n");
    // An empty plain write only closes the compressed section the drawing opened, so the encoded
    // data ends with this page.
    ps_ship_plain ("%s", "");
    return ps_flush_result();
}

int ps_end (FILE* stream)
{
    ps_select_filter (stream);
    ps_ship_plain ("%%%%Trailer\n");
    ps_ship_plain ("%%%%Pages: %d\n", pageCounter);
    ps_ship_plain ("%%%%EOF\n");
    return ps_flush_result();
}

//==============================================================================
int render_paths (const potrace_path_t* paths)
{
    switch (trace_settings.debug_level)
    {
        case 0: return trace_settings.opaque_holes ? render_fill_opaque (paths) : render_fill (paths);
        case 1: return render_debug_outline (paths);
        case 2:
        case 3: return render_debug_curves (paths);
        default: return render_debug_full (paths);
    }
}

int render_fill (const potrace_path_t* paths)
{
    // Plain operators need the ink colour set once; the compact b operator carries its colour from
    // the prolog.
    if (trace_settings.plain_operators)
        ps_set_color (trace_settings.ink_color);
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
    {
        if (ps_path_of (p) != trace_ok)
            return trace_failed;
        if (trace_settings.plain_operators)
        {
            ps_ship ("closepath\n");
            if (nextIsOutline (p))
                ps_ship ("fill\n");
        }
        else
        {
            // z only closes the subpath, so holes join their outline's path until the next b fills
            // the whole group.
            ps_ship (nextIsOutline (p) ? "b\n" : "z\n");
        }
    }
    return ps_output_failed();
}

int render_fill_opaque (const potrace_path_t* paths)
{
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
    {
        if (ps_path_of (p) != trace_ok)
            return trace_failed;
        const bool outline = p->sign == '+';
        if (trace_settings.plain_operators)
        {
            ps_ship ("closepath\n");
            // Each path is filled on its own, so the colour follows the sign; the cache keeps a
            // run of same-signed paths from repeating it.
            ps_set_color (outline ? trace_settings.ink_color : trace_settings.opaque_color);
            ps_ship ("fill\n");
        }
        else
        {
            // b and w each close and fill, painting in the ink and hole colours given to the
            // prolog.
            ps_ship (outline ? "b\n" : "w\n");
        }
    }
    return ps_output_failed();
}
