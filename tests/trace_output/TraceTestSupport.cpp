/*
 * Builds inputs for the tracing-output writers and checks what they write. A Mask is a one-byte
 * image. Trace packs a mask into the library's bitmap words and traces it, while RectanglePaths
 * builds path lists and their inner records by hand, and install points trace_settings at those
 * records. capture and the file helpers turn a writer's stream into text or files. The render
 * functions run an external renderer through run, read its PGM back with readPgm and reduce it to
 * one sample per point with sampleDark, so tests can compare a drawing with the mask.
 * decodeAscii85 and decodeLzw unpack the compressed sections of PostScript text.
 */
#include "TraceTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace tracetest
{
    // Ranges are half-open, and at does no bounds check, so the rectangle must lie inside the
    // mask.
    void Mask::fillRect (int x0, int y0, int x1, int y1, uint8_t value)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                at (x, y) = value;
    }

    int Mask::countDifferences (const Mask& other) const
    {
        // A size mismatch returns one more than any same-size comparison can reach, so it always
        // counts as worse than every pixel differing.
        if (other.width != width || other.height != height)
            return width * height + 1;
        int count = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            count += (pixels[i] != 0) != (other.pixels[i] != 0);
        return count;
    }

    Mask squareWithHole (int size)
    {
        Mask mask (size, size);
        // For size 36: a = 6, b = 30, c = 13, d = 23, so the square spans 6..30 (24 pixels, two
        // thirds) and the hole spans 13..23.
        const int a = size / 6, b = size - size / 6, c = size / 3 + 1, d = size - size / 3 - 1;
        mask.fillRect (a, a, b, b, 255);
        mask.fillRect (c, c, d, d, 0);
        return mask;
    }

    //==============================================================================
    Trace::Trace (const Mask& mask)
    {
        // Each bitmap row takes whole words, rounded up: with 64-bit words a width of 36 needs one
        // word per row and a width of 65 needs two.
        constexpr int bits = (int) (sizeof (potrace_word) * 8);
        const int dy = (mask.width + bits - 1) / bits;
        std::vector<potrace_word> words ((size_t) dy * (size_t) mask.height, 0);
        // Bitmap row y comes from mask row height - 1 - y because the library's y grows upward;
        // the leftmost pixel goes in a word's most significant bit, and values above 127 are
        // foreground.
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                if (mask.at (x, mask.height - 1 - y) > 127)
                    words[(size_t) y * (size_t) dy + (size_t) (x / bits)] |= (potrace_word) 1 << (bits - 1 - x % bits);

        // The bitmap points into the local words vector, which only has to outlive the
        // potrace_trace call below.
        potrace_bitmap_t bitmap { mask.width, mask.height, dy, words.data() };
        // The parameters are kept in a member so that params() can hand them out and the
        // destructor can free them together with the state.
        param = potrace_param_default();
        state = potrace_trace (param, &bitmap);
    }

    Trace::~Trace()
    {
        potrace_state_free (state);
        potrace_param_free (param);
    }

    const potrace_path_t* Trace::paths() const
    {
        // Null both when tracing returned no state and when it ended with a status other than OK.
        return state != nullptr && state->status == POTRACE_STATUS_OK ? state->plist : nullptr;
    }

    //==============================================================================
    RectanglePaths::RectanglePaths (std::vector<Rect> rects, double beta, double curveAlpha)
    {
        // All four parallel vectors are sized before any pointer into them is taken. The paths
        // hold raw pointers into tags, points and each other's elements in list, so these vectors
        // must not be resized afterwards.
        list.resize (rects.size());
        records.resize (rects.size());
        tags.resize (rects.size());
        points.resize (rects.size());
        for (size_t k = 0; k < rects.size(); ++k)
        {
            const Rect& r = rects[k];
            // Outlines run counter-clockwise (y up), holes clockwise, as the library's do.
            std::vector<potrace_dpoint_t> v { { r.x0, r.y0 }, { r.x1, r.y0 }, { r.x1, r.y1 }, { r.x0, r.y1 } };
            // Reversing the order keeps v[0] as the first vertex and turns the direction around.
            if (r.sign == '-')
                v = { v[0], v[3], v[2], v[1] };

            trace_private_path& priv = records[k];
            trace_private_curve& curve = priv.curve;
            curve.n = 4;
            curve.alphacurve = 1;
            for (int i = 0; i < 4; ++i)
            {
                const potrace_dpoint_t vertex = v[(size_t) i];
                // Going by the class comment, segment i starts at beta along the side coming into
                // vertex i and ends at beta along the side leaving it. With beta 0.5 on the unit
                // square, the segment at (1, 0) runs from (0.5, 0) to (1, 0.5).
                const potrace_dpoint_t start = interval (beta, v[(size_t) (i + 3) % 4], vertex);
                const potrace_dpoint_t end = interval (beta, vertex, v[(size_t) (i + 1) % 4]);
                // Every segment of every rectangle gets the same tag: curves when curveAlpha is
                // positive, corners otherwise.
                const int tag = curveAlpha > 0 ? POTRACE_CURVETO : POTRACE_CORNER;
                const potrace_dpoint_t c0 = tag == POTRACE_CURVETO ? interval (curveAlpha, start, vertex) : vertex;
                const potrace_dpoint_t c1 = tag == POTRACE_CURVETO ? interval (curveAlpha, end, vertex) : vertex;
                curve.tag.push_back (tag);
                // Corner segments put the vertex in both control slots; the same three points go
                // into the public curve through points[k].
                curve.c.push_back ({ c0, c1, end });
                curve.vertex.push_back (vertex);
                // Corner segments record alpha 1.0, whatever curveAlpha was passed.
                curve.alpha.push_back (curveAlpha > 0 ? curveAlpha : 1.0);
                curve.alpha0.push_back (curveAlpha > 0 ? curveAlpha : 1.0);
                curve.beta.push_back (beta);
                tags[k].push_back (tag);
                points[k].insert (points[k].end(), { c0, c1, end });
            }
            // The optimised curve is a copy of the plain one, so both inner curves hold the same
            // segments.
            priv.ocurve = curve;

            // The pixel outline: every lattice point along the sides, from the first vertex.
            for (int i = 0; i < 4; ++i)
            {
                const potrace_dpoint_t from = v[(size_t) i], to = v[(size_t) (i + 1) % 4];
                // po records the index in pt where each side begins.
                priv.po.push_back ((int) priv.pt.size());
                // Steps is the side's longer extent, rounded. A side from 0 to 10 adds lattice
                // points 0..9, and its end point is added as the start of the next side.
                const long steps = std::lround (std::max (std::fabs (to.x - from.x), std::fabs (to.y - from.y)));
                for (long s = 0; s < steps; ++s)
                    priv.pt.push_back ({ std::lround (from.x + (to.x - from.x) * (double) s / (double) steps),
                                         std::lround (from.y + (to.y - from.y) * (double) s / (double) steps) });
            }

            // The public path carries no area and no private pointer; tests reach the inner record
            // through privateOf instead.
            potrace_path_t& path = list[k];
            path.area = 0;
            path.sign = r.sign;
            path.curve.n = 4;
            path.curve.tag = tags[k].data();
            // points[k] holds three points per segment in a row, so it is read as an array of
            // three-point groups.
            path.curve.c = reinterpret_cast<potrace_dpoint_t (*)[3]> (points[k].data());
            path.priv = nullptr;
        }

        // The flat list in order, and the tree: each hole under the outline before it.
        potrace_path_t* lastOutline = nullptr;
        // Holes are chained under the most recent outline through childlist and then sibling. A
        // hole that comes before any outline stays out of the tree but still appears in the next
        // list.
        potrace_path_t* lastChild = nullptr;
        for (size_t k = 0; k < list.size(); ++k)
        {
            potrace_path_t& path = list[k];
            path.next = k + 1 < list.size() ? &list[k + 1] : nullptr;
            path.childlist = path.sibling = nullptr;
            if (path.sign == '+')
            {
                if (lastOutline != nullptr)
                    lastOutline->sibling = &path;
                lastOutline = &path;
                lastChild = nullptr;
            }
            else if (lastOutline != nullptr)
            {
                (lastChild != nullptr ? lastChild->sibling : lastOutline->childlist) = &path;
                lastChild = &path;
            }
        }
    }

    // Matches by address, so only pointers into this object's own list find a record; any other
    // pointer gets null.
    const trace_private_path* RectanglePaths::privateOf (const potrace_path_t* path) const
    {
        for (size_t k = 0; k < list.size(); ++k)
            if (&list[k] == path)
                return &records[k];
        return nullptr;
    }

    void RectanglePaths::install() const
    {
        // The hook captures this object, so it must outlive every use of
        // trace_settings.private_path. resetSettings replaces the whole settings object, which
        // drops the hook.
        trace_settings.private_path = [this] (const potrace_path_t* path) { return privateOf (path); };
    }

    //==============================================================================
    void resetSettings()
    {
        // Starting from a value-initialised object, every field not set below takes its default.
        trace_settings = trace_output_settings {};
        trace_settings.grid_unit = 10;
        trace_settings.ink_color = 0;
        trace_settings.opaque_color = 0xffffff;
        trace_settings.ps_level = 2;
        trace_settings.paper_width = 612;
        trace_settings.paper_height = 792;
    }

    // Resetting on both sides keeps one test's changes to the global trace_settings from reaching
    // the next test.
    void SettingsTest::SetUp() { resetSettings(); }
    void SettingsTest::TearDown() { resetSettings(); }

    // Pixel size, page size and box size are all equal; the other fields keep their defaults.
    page_geometry pageFor (int width, int height)
    {
        page_geometry g;
        g.pixel_width = width;
        g.pixel_height = height;
        g.width = g.box_width = width;
        g.height = g.box_height = height;
        return g;
    }

    std::string capture (const std::function<int (FILE*)>& write, int* result)
    {
        FILE* file = std::tmpfile();
        // The writer's return value is passed out through result, when one is given, even if the
        // stream is read back empty.
        const int r = write (file);
        if (result != nullptr)
            *result = r;
        std::fflush (file);
        // The writer's output is read back from the start of the temporary file, in 64 KiB chunks,
        // until fread returns nothing.
        std::rewind (file);
        std::string text;
        char buffer[65536];
        size_t n;
        while ((n = std::fread (buffer, 1, sizeof (buffer), file)) > 0)
            text.append (buffer, n);
        std::fclose (file);
        return text;
    }

    std::string tempPath (const std::string& name)
    {
        const char* home = std::getenv ("HOME");
        // Falls back to /tmp when HOME is unset.
        return std::string (home != nullptr ? home : "/tmp") + "/" + name;
    }

    void writeFile (const std::string& path, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // writeFile returns.
        std::ofstream (path, std::ios::binary) << text;
    }

    std::string readFile (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    int run (const std::string& command)
    {
        const int status = std::system (command.c_str());
        // The command's exit code, or -1 when the shell did not exit normally.
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    Mask readPgm (const std::string& path)
    {
        const std::string data = readFile (path);
        std::istringstream in (data);
        // Header fields may be separated by comment lines.
        auto field = [&in]
        {
            std::string word;
            // A word starting with '#' discards the rest of its line, so comment lines between
            // header fields are skipped.
            while (in >> word && word[0] == '#')
                std::getline (in, word);
            return word;
        };
        const std::string magic = field();
        const int w = std::atoi (field().c_str()), h = std::atoi (field().c_str()), maxValue = std::atoi (field().c_str());
        // Only P5 with maximum 255 is accepted. atoi yields 0 for a missing or non-numeric field,
        // which is rejected as well.
        if (magic != "P5" || w <= 0 || h <= 0 || maxValue != 255)
            return Mask (0, 0);
        // Skips the single whitespace byte between the maximum value and the raster.
        in.get();
        Mask mask (w, h);
        in.read (reinterpret_cast<char*> (mask.pixels.data()), (std::streamsize) mask.pixels.size());
        // A raster shorter than width x height leaves the stream failed and gives the empty mask.
        return in ? mask : Mask (0, 0);
    }

    Mask sampleDark (const Mask& rendering, int scale, int width, int height)
    {
        // The rendering must cover width x scale by height x scale pixels; an empty mask from a
        // failed read always fails this test.
        if (rendering.width < width * scale || rendering.height < height * scale)
            return Mask (0, 0);
        Mask sampled (width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                sampled.at (x, y) = rendering.at (x * scale + scale / 2, y * scale + scale / 2) < 128 ? 255 : 0;
        return sampled;
    }

    Mask renderPostScript (const std::string& file, int width, int height, int page, int scale)
    {
        // Ghostscript replaces %d with the page number, so page 2 is read from file-2.pgm.
        const std::string out = file + "-%d.pgm";
        // A resolution of 72 x scale makes each point exactly scale pixels, and the fixed media
        // keeps the page at width x height points.
        const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r" + std::to_string (72 * scale)
                                  + " -dDEVICEWIDTHPOINTS=" + std::to_string (width)
                                  + " -dDEVICEHEIGHTPOINTS=" + std::to_string (height)
                                  + " -dFIXEDMEDIA -sOutputFile='" + out + "' '" + file + "' >/dev/null 2>&1";
        if (run (command) != 0)
            return Mask (0, 0);
        return sampleDark (readPgm (file + "-" + std::to_string (page) + ".pgm"), scale, width, height);
    }

    Mask renderPdf (const std::string& file, int width, int height, int page, int scale)
    {
        const std::string prefix = file + "-page" + std::to_string (page);
        // Antialiasing is off so that edges stay sharp for the threshold in sampleDark. With
        // -singlefile the output has no page suffix, and -f/-l pick the page.
        const std::string command = "pdftoppm -gray -aa no -aaVector no -singlefile -r " + std::to_string (72 * scale)
                                  + " -f " + std::to_string (page) + " -l " + std::to_string (page)
                                  + " '" + file + "' '" + prefix + "' >/dev/null 2>&1";
        if (run (command) != 0)
            return Mask (0, 0);
        return sampleDark (readPgm (prefix + ".pgm"), scale, width, height);
    }

    int countOf (const std::string& text, const std::string& part)
    {
        int count = 0;
        // Matches do not overlap because the search resumes after each match: "aa" occurs twice in
        // "aaaa".
        for (size_t at = text.find (part); at != std::string::npos; at = text.find (part, at + part.size()))
            ++count;
        return count;
    }

    std::vector<std::string> linesOf (const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in (text);
        // A final newline adds no empty line: "a\nb\n" gives two lines.
        for (std::string line; std::getline (in, line);)
            lines.push_back (line);
        return lines;
    }

    //==============================================================================
    std::string decodeAscii85 (const std::string& text)
    {
        std::string out, group;
        auto flush = [&] (size_t n)
        {
            uint32_t w = 0;
            for (size_t i = 0; i < 5; ++i)
                w = w * 85 + (uint32_t) ((i < group.size() ? group[i] : 'u') - '!');
            for (size_t i = 0; i + 1 < n; ++i)
                out.push_back ((char) (w >> (24 - 8 * i)));
            group.clear();
        };
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            // Decoding stops at the first '~', which starts the end marker.
            if (c == '~')
                break;
            // 'z' counts only at the start of a group. Within a group it, whitespace and any other
            // character outside '!'..'u' are skipped.
            if (c == 'z' && group.empty())
                out.append (4, '\0');
            else if (c >= '!' && c <= 'u' && (group.push_back (c), group.size() == 5))
                flush (5);
        }
        if (! group.empty())
            flush (group.size());
        return out;
    }

    LzwDecoded decodeLzw (const std::string& bytes)
    {
        LzwDecoded result;
        std::vector<std::string> table;
        auto reset = [&]
        {
            // Entries 256 (clear) and 257 (end) stay empty strings, so the first code added gets
            // 258.
            table.assign (258, std::string());
            for (int i = 0; i < 256; ++i)
                table[(size_t) i] = std::string (1, (char) i);
        };
        reset();
        size_t bitPosition = 0;
        std::string previous;
        bool havePrevious = false;
        for (;;)
        {
            // With early change the width follows the code the next added entry will take. After a
            // reset the table holds 258 entries; once it holds 511 and a previous string exists,
            // next is 512 and codes are read 10 bits wide.
            const size_t next = table.size() + (havePrevious ? 1 : 0);
            const int width = next < 512 ? 9 : next < 1024 ? 10 : next < 2048 ? 11 : 12;
            // Running out of bits returns what was decoded, with wellFormed still false.
            if (bitPosition + (size_t) width > bytes.size() * 8)
                return result;
            unsigned code = 0;
            for (int i = 0; i < width; ++i, ++bitPosition)
                code = (code << 1) | (((unsigned char) bytes[bitPosition / 8] >> (7 - bitPosition % 8)) & 1);
            if (code == 256)
            {
                ++result.clearCodes;
                reset();
                havePrevious = false;
                continue;
            }
            if (code == 257)
            {
                result.wellFormed = true;
                return result;
            }
            std::string entry;
            if (code < table.size() && code != 256 && code != 257)
                entry = table[code];
            else if (code == table.size() && havePrevious)
                entry = previous + previous[0];
            else
                return result;
            if (havePrevious)
                table.push_back (previous + entry[0]);
            result.data += entry;
            previous = entry;
            havePrevious = true;
        }
    }


    LzwDecoded decodeLzwSections (const std::string& text)
    {
        const std::string header = "currentfile /ASCII85Decode filter /LZWDecode filter cvx exec\n";
        LzwDecoded all;
        // With no sections at all the result stays well formed and empty; otherwise one malformed
        // section makes the whole result malformed.
        all.wellFormed = true;
        for (size_t at = text.find (header); at != std::string::npos; at = text.find (header, at + 1))
        {
            const size_t start = at + header.size();
            // Each section's text runs to the next "~>"; if there is none, end is npos and substr
            // takes the rest of the text.
            const size_t end = text.find ("~>", start);
            const LzwDecoded section = decodeLzw (decodeAscii85 (text.substr (start, end - start)));
            all.data += section.data;
            all.clearCodes += section.clearCodes;
            all.wellFormed = all.wellFormed && section.wellFormed;
        }
        return all;
    }

    Mask renderSvg (const std::string& file, int width, int height, int scale)
    {
        const std::string dpi = std::to_string (72 * scale);
        // run sees only the last command of the pipe, so an earlier failure shows up as an
        // unreadable PGM and thus an empty mask.
        const std::string command = "rsvg-convert --dpi-x " + dpi + " --dpi-y " + dpi + " -b white '" + file
                                  + "' 2>/dev/null | pngtopnm 2>/dev/null | ppmtopgm > '" + file + ".pgm' 2>/dev/null";
        if (run (command) != 0)
            return Mask (0, 0);
        return sampleDark (readPgm (file + ".pgm"), scale, width, height);
    }

    std::vector<int> plainSamples (const std::string& file, int* width, int* height, int* maxValue)
    {
        *width = *height = -1;
        // Width and height stay -1 when pamtopnm fails.
        if (run ("pamtopnm -plain '" + file + "' > '" + file + ".plain' 2>/dev/null") != 0)
            return {};
        std::istringstream in (readFile (file + ".plain"));
        std::string magic;
        int w = 0, h = 0, m = 1;
        in >> magic >> w >> h;
        // Only P1 has no maximum value in its header, so for P1 the maximum stays 1.
        if (magic != "P1")
            in >> m;
        std::vector<int> samples;
        if (magic == "P1")
        {
            // Plain bits may run together without separators.
            for (char c; in >> c;)
                if (c == '0' || c == '1')
                    samples.push_back (c - '0');
        }
        else
        {
            // Samples are read until the first token that is not a number.
            for (int v; in >> v;)
                samples.push_back (v);
        }
        *width = w;
        *height = h;
        if (maxValue != nullptr)
            *maxValue = m;
        return samples;
    }
}
