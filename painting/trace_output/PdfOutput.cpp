/*
 * Writes traced paths as a PDF document through one file-wide Writer that pdf_begin resets, each
 * pdf_page extends and pdf_end completes. Every piece passes through shipWith, which formats it,
 * hands it to the selected filter and adds the bytes actually written to the count. newObject
 * records that count as an object's offset, so it must be called just before the object's header.
 * Page object numbers and offsets live in arrays that grow on demand, and once any write or
 * allocation fails the failed flag stays set, so later pages and the end fail too.
 */
#include "PdfOutput.h"

#include "StreamEncoders.h"

#include <cinttypes>
#include <cmath>
#include <new>
#include <vector>

namespace
{
    // The one document in progress; only one PDF can be built at a time.
    struct Writer
    {
        FILE* stream = nullptr;
        stream_filter filter = pass_through_filter;
        bool failed = false;
        int64_t byteCount = 0;
        std::vector<int64_t> objectOffsets;   // object k + 1 at index k
        int objectCount = 0;
        std::vector<int> pageObjects;
        int pageCount = 0;
        int64_t streamStart = 0;
        int colorCache = -1;
    } pdf;

    // Stores a value at an index of a growable array, growing it to index + 1024 entries.
    template <typename T>
    bool store (std::vector<T>& array, size_t index, T value)
    {
        // Growing 1024 entries past the index keeps resizes rare; a failed allocation marks the
        // document failed and stores nothing.
        try
        {
            if (index >= array.size())
                array.resize (index + 1024);
        }
        catch (const std::bad_alloc&)
        {
            pdf.failed = true;
            return false;
        }
        array[index] = value;
        return true;
    }

    // Hands out the next object number and records where it starts.
    int newObject()
    {
        ++pdf.objectCount;
        // The offset is the byte count right now, so the object's "N 0 obj" must be the next thing
        // written. A failed store shows only through pdf.failed.
        store (pdf.objectOffsets, (size_t) pdf.objectCount - 1, pdf.byteCount);
        return pdf.objectCount;
    }

    // flag 1 marks page content, 0 document structure. The count grows by what the filter reports
    // written, not by the formatted length, so compressed content is counted as it lands in the
    // file.
    int shipWith (int flag, const char* format, va_list args)
    {
        char buffer[4096];
        const int length = trace_vformat (buffer, sizeof (buffer), format, args);
        const int written = length < 0 || pdf.stream == nullptr ? -1 : pdf.filter (pdf.stream, flag, buffer, length);
        if (written < 0)
        {
            pdf.failed = true;
            return trace_failed;
        }
        pdf.byteCount += written;
        return trace_ok;
    }

    int flushResult()
    {
        // The failed flag is sticky, so an earlier failure is reported here even when this flush
        // works.
        if (pdf.stream == nullptr || std::fflush (pdf.stream) != 0 || std::ferror (pdf.stream))
            pdf.failed = true;
        return pdf.failed ? trace_failed : trace_ok;
    }

    void releaseArrays()
    {
        // Swapping with empty vectors frees their capacity, which clear() would keep.
        std::vector<int64_t>().swap (pdf.objectOffsets);
        std::vector<int>().swap (pdf.pageObjects);
    }
}

void pdf_select_filter (FILE* stream)
{
    stream_filters_discard_open_section();
    pdf.stream = stream;
    pdf.filter = trace_settings.compress_streams ? pdf_stream_filter : pass_through_filter;
}

int pdf_ship (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    const int result = shipWith (1, format, args);
    va_end (args);
    return result;
}

int pdf_ship_plain (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    const int result = shipWith (0, format, args);
    va_end (args);
    return result;
}

//==============================================================================
void pdf_point (potrace_dpoint_t p)
{
    const trace_point q = grid_point (p);
    pdf_ship ("%ld %ld ", q.x, q.y);
}

void pdf_moveto (potrace_dpoint_t p)
{
    pdf_point (p);
    pdf_ship ("m\n");
}

void pdf_lineto (potrace_dpoint_t p)
{
    pdf_point (p);
    pdf_ship ("l\n");
}

void pdf_curveto (potrace_dpoint_t p1, potrace_dpoint_t p2, potrace_dpoint_t p3)
{
    const trace_point q1 = grid_point (p1), q2 = grid_point (p2), q3 = grid_point (p3);
    pdf_ship ("%ld %ld %ld %ld %ld %ld c\n", q1.x, q1.y, q2.x, q2.y, q3.x, q3.y);
}

const char* pdf_color_text (int color)
{
    // The text lives in one static buffer, so it must be used before the next call.
    static char buffer[64];
    trace_color_text (buffer, sizeof (buffer), color, "g", "rg");
    return buffer;
}

void pdf_set_color (int color)
{
    if (color == pdf.colorCache)
        return;
    pdf.colorCache = color;
    pdf_ship ("%s\n", pdf_color_text (color));
}

void pdf_path (const potrace_curve_t& curve)
{
    const int n = curve.n;
    if (n <= 0)
        return;
    // The curve is closed, so the path starts at its last end point; a corner becomes two lines,
    // through the vertex to the end point.
    pdf_moveto (curve.c[n - 1][2]);
    for (int i = 0; i < n; ++i)
    {
        if (curve.tag[i] == POTRACE_CURVETO)
        {
            pdf_curveto (curve.c[i][0], curve.c[i][1], curve.c[i][2]);
        }
        else
        {
            pdf_lineto (curve.c[i][1]);
            pdf_lineto (curve.c[i][2]);
        }
    }
}

//==============================================================================
int pdf_begin (FILE* stream)
{
    // Every piece of state is reset here; the "%%" in the header format prints as one "%".
    releaseArrays();
    pdf.objectCount = 0;
    pdf.pageCount = 0;
    pdf.byteCount = 0;
    pdf.failed = false;
    pdf_select_filter (stream);

    pdf_ship_plain ("%%PDF-1.3\n");
    newObject();
    pdf_ship_plain ("1 0 obj\n<</Type/Catalog/Pages 3 0 R>>\nendobj\n");
    newObject();
    pdf_ship_plain ("2 0 obj\n<</Creator()>>\nendobj\n");
    // Number 3 is reserved without an offset; pdf_end stores it at index 2 when it writes the page
    // tree.
    ++pdf.objectCount;   // 3: the page tree, written by pdf_end
    return flushResult();
}

int pdf_page (FILE* stream, const potrace_path_t* paths, const page_geometry& g)
{
    // A document that already failed stays failed: its offsets could not all be kept.
    if (check_page_geometry (g) != trace_ok || pdf.failed)
        return trace_failed;
    pdf_select_filter (stream);
    // Each content stream starts in the default graphics state, so the colour cache must not carry
    // over from the last page.
    pdf.colorCache = -1;

    const int mediaWidth = (int) std::ceil (g.margin_left + g.box_width + g.margin_right);
    const int mediaHeight = (int) std::ceil (g.box_height + g.margin_top + g.margin_bottom);
    const double unit = trace_settings.grid_unit;
    // Points are emitted as integer grid units, so the matrix scales by pixel size over grid_unit
    // to bring them back to page units, then rotates and moves by the margins and origin.
    const double sx = g.width / g.pixel_width / unit, sy = g.height / g.pixel_height / unit;
    const double tx = g.margin_left + g.origin_x, ty = g.margin_bottom + g.origin_y;
    const double theta = trace_settings.rotation * M_PI / 180.0;

    const int page = newObject();
    pdf_ship_plain ("%d 0 obj\n", page);
    pdf_ship_plain ("<</Type/Page/Parent 3 0 R/Resources<</ProcSet[/PDF]>>");
    pdf_ship_plain ("/MediaBox[0 0 %d %d]", mediaWidth, mediaHeight);
    // The content is object page + 1; its length is object page + 2, written after the stream once
    // known.
    pdf_ship_plain ("/Contents %d 0 R>>\n", page + 1);
    pdf_ship_plain ("endobj\n");
    // A failed store leaves the page out of the count and the document marked failed.
    if (store (pdf.pageObjects, (size_t) pdf.pageCount, page))
        ++pdf.pageCount;

    newObject();
    pdf_ship_plain ("%d 0 obj\n", page + 1);
    pdf_ship_plain ("<</Length %d 0 R>>\n", page + 2);
    pdf_ship_plain ("stream\n");
    // The length counts from just after "stream\n".
    pdf.streamStart = pdf.byteCount;

    pdf_ship ("%f %f %f %f %.0f %.0f cm\n", std::cos (theta) * sx, std::sin (theta) * sx,
              -std::sin (theta) * sy, std::cos (theta) * sy, tx, ty);
    // Without opaque holes the ink colour is set once, and the paths up to the next "+" path, or
    // up to the last path, share one "f".
    if (! trace_settings.opaque_holes)
        pdf_set_color (trace_settings.ink_color);
    for (const potrace_path_t* p = paths; p != nullptr; p = p->next)
    {
        pdf_path (p->curve);
        pdf_ship ("h\n");
        // Each path is filled on its own: "+" paths in ink, the others in the opaque colour.
        if (trace_settings.opaque_holes)
        {
            pdf_set_color (p->sign == '+' ? trace_settings.ink_color : trace_settings.opaque_color);
            pdf_ship ("f\n");
        }
        else if (p->next == nullptr || p->next->sign == '+')
        {
            pdf_ship ("f\n");
        }
    }

    // An empty structure piece comes first, so whatever the filter emits on the switch from
    // content to structure is counted before the length is taken.
    pdf_ship_plain ("%s", "");
    const int64_t length = pdf.byteCount - pdf.streamStart;
    pdf_ship_plain ("endstream\nendobj\n");

    newObject();
    pdf_ship_plain ("%d 0 obj\n%" PRId64 "\nendobj\n", page + 2, length);
    return flushResult();
}

int pdf_end (FILE* stream)
{
    // A failed document writes no tail, but its arrays are still freed.
    if (pdf.failed)
    {
        releaseArrays();
        return trace_failed;
    }
    pdf_select_filter (stream);
    // Object 3's offset is where the page tree now begins.
    store (pdf.objectOffsets, 2, pdf.byteCount);

    pdf_ship_plain ("3 0 obj\n<</Type/Pages/Count %d/Kids[\n", pdf.pageCount);
    for (int i = 0; i < pdf.pageCount; ++i)
        pdf_ship_plain ("%d 0 R\n", pdf.pageObjects[(size_t) i]);
    pdf_ship_plain ("]>>\nendobj\n");

    const int64_t xref = pdf.byteCount;
    // The table covers objects 0 to objectCount; entry 0 is the free head, and every entry is 20
    // bytes with a ten-digit offset.
    pdf_ship_plain ("xref\n0 %d\n", pdf.objectCount + 1);
    pdf_ship_plain ("0000000000 65535 f \n");
    for (int k = 0; k < pdf.objectCount; ++k)
        pdf_ship_plain ("%010" PRId64 " 00000 n \n", pdf.objectOffsets[(size_t) k]);
    pdf_ship_plain ("trailer\n<</Size %d/Root 1 0 R/Info 2 0 R>>\n", pdf.objectCount + 1);
    // startxref gives the offset of the "xref" keyword; "%%%%" prints as "%%".
    pdf_ship_plain ("startxref\n%" PRId64 "\n%%%%EOF\n", xref);

    const int result = flushResult();
    releaseArrays();
    return result;
}
