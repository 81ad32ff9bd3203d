#pragma once

#include "painting/trace_output/TraceOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/** Fixtures shared by the tracing-output tests: masks traced through the library, the inner
    records the tests build themselves, documents written to strings and files, and the Debian
    readers (ghostscript, qpdf, poppler) that check what was written. */
namespace tracetest
{
    /** A one-byte image, rows top-down; 255 is foreground. */
    struct Mask
    {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;

        Mask (int w, int h) : width (w), height (h), pixels ((size_t) w * (size_t) h, 0) {}
        uint8_t& at (int x, int y) { return pixels[(size_t) y * (size_t) width + (size_t) x]; }
        uint8_t at (int x, int y) const { return pixels[(size_t) y * (size_t) width + (size_t) x]; }
        void fillRect (int x0, int y0, int x1, int y1, uint8_t value);   // x1, y1 exclusive
        int countDifferences (const Mask& other) const;
    };

    /** The test's square (side 2/3 of the size) with a square hole in its middle. */
    Mask squareWithHole (int size);

    /** A traced mask: the library's path list, rows mapped so that the mask's top row is at the
        top of the page (the library's y grows upward). Frees the trace on destruction. */
    class Trace
    {
    public:
        explicit Trace (const Mask& mask);
        ~Trace();
        const potrace_path_t* paths() const;
        potrace_param_t* params() const { return param; }

    private:
        potrace_param_t* param = nullptr;
        potrace_state_t* state = nullptr;
    };

    /** Hand-made paths with inner records on rectangles: the polygon's vertices on the corners,
        the segments' end points at beta along the sides. With curveAlpha 0 every segment is a
        corner, so every coding draws exactly the rectangle; otherwise every segment is a curve
        whose control points lie at curveAlpha from its ends towards its vertex. The public
        curves hold the same segments. */
    class RectanglePaths
    {
    public:
        struct Rect { double x0, y0, x1, y1; char sign; };
        RectanglePaths (std::vector<Rect> rects, double beta = 0.5, double curveAlpha = 0);

        const potrace_path_t* paths() const { return list.empty() ? nullptr : &list.front(); }
        const trace_private_path* privateOf (const potrace_path_t* path) const;
        trace_private_path& record (size_t index) { return records[index]; }

        /** Makes trace_settings hand out these records. */
        void install() const;

    private:
        std::vector<potrace_path_t> list;
        std::vector<trace_private_path> records;
        std::vector<std::vector<int>> tags;
        std::vector<std::vector<potrace_dpoint_t>> points;   // 3 per segment
    };

    /** A test that starts and ends with the base settings (resetSettings). */
    class SettingsTest : public testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;
    };

    /** Resets trace_settings to the tests' base values (grid unit 10, black ink, white holes,
        compact operators, no compression, level 2, no debug, no inner records). */
    void resetSettings();

    /** A page of the mask's size in points, no margins. */
    page_geometry pageFor (int width, int height);

    /** What a writer puts into a stream, and its result. */
    std::string capture (const std::function<int (FILE*)>& write, int* result = nullptr);

    /** A fresh file path inside the test's temporary home. */
    std::string tempPath (const std::string& name);
    void writeFile (const std::string& path, const std::string& text);
    std::string readFile (const std::string& path);

    /** Runs a shell command; returns its exit status (output to the given file, if any). */
    int run (const std::string& command);

    /** Reads a binary PGM (P5, max 255) into a mask, or an empty mask. */
    Mask readPgm (const std::string& path);

    /** Samples a rendering made at 'scale' pixels per point at the centre of every point
        cell: dark (below 128) becomes 255. */
    Mask sampleDark (const Mask& rendering, int scale, int width, int height);

    /** Renders a PostScript or EPS file with ghostscript at 'scale' x 72 dpi on a page of
        width x height points; returns the sampled page 'page' (from 1), or an empty mask when
        ghostscript failed. */
    Mask renderPostScript (const std::string& file, int width, int height, int page = 1, int scale = 4);

    /** Renders a page of a PDF file with pdftoppm the same way. */
    Mask renderPdf (const std::string& file, int width, int height, int page = 1, int scale = 4);

    /** Counts the occurrences of a text. */
    int countOf (const std::string& text, const std::string& part);

    /** The lines of a text. */
    std::vector<std::string> linesOf (const std::string& text);

    /** ASCII85 as the PostScript reader takes it: whitespace ignored, "z" four zero bytes, a
        final group of n characters n - 1 bytes, "~>" the end. */
    std::string decodeAscii85 (const std::string& text);

    /** The PostScript LZWDecode filter with its default early change: the code width grows
        one code before the table needs it. */
    struct LzwDecoded
    {
        std::string data;
        int clearCodes = 0;      // including the one every section starts with
        bool wellFormed = false; // ended by the end code
    };
    LzwDecoded decodeLzw (const std::string& bytes);

    /** The decoded data of every LZW section of a PostScript text, joined, and the number of
        clear codes seen. */
    LzwDecoded decodeLzwSections (const std::string& text);

    /** Renders an SVG file with rsvg-convert on a white background at 'scale' x 72 dpi and
        samples it as renderPostScript does. */
    Mask renderSvg (const std::string& file, int width, int height, int scale = 4);

    /** A PNM file read back through netpbm's pamtopnm -plain: the numbers after the header
        (width, height and maximum value are returned through the pointers; -1 when the
        reader refused the file). */
    std::vector<int> plainSamples (const std::string& file, int* width, int* height, int* maxValue = nullptr);
}
