// Documents written from traced and hand-made paths, read back by Debian's own readers
// (ghostscript, qpdf, pdftoppm) and compared with the mask they came from.
#include "TraceTestSupport.h"

#include "painting/trace_output/PdfOutput.h"
#include "painting/trace_output/PostScriptOutput.h"

#include <gtest/gtest.h>

#include <random>

using namespace tracetest;

namespace
{
    using Rendering = SettingsTest;

    // This side is used both in points for the page and in pixels for the rendered and expected
    // masks.
    constexpr int size = 36;

    // The hand-made outline and holes, in the library's coordinates (y up) on a 36-point page,
    // and the mask they cover.
    RectanglePaths handMadePaths (double beta)
    {
        // '+' rectangles are outlines and '-' rectangles are holes.
        return RectanglePaths ({ { 3, 4, 33, 30, '+' }, { 7, 8, 15, 16, '-' }, { 20, 10, 28, 26, '-' } }, beta);
    }

    Mask handMadeMask()
    {
        // Mask rows count from the top, so library y becomes size - y. For example, the outline's
        // y range 4..30 becomes rows 6..32.
        Mask mask (size, size);
        mask.fillRect (3, size - 30, 33, size - 4, 255);
        mask.fillRect (7, size - 16, 15, size - 8, 0);
        mask.fillRect (20, size - 26, 28, size - 10, 0);
        return mask;
    }

    // Scattered blobs of a few pixels: many short paths, a long page.
    Mask blobMask (int side)
    {
        // A fixed seed makes every call return the same mask, so two calls in one test can be
        // compared.
        std::mt19937 random (3);
        Mask mask (side, side);
        for (int y = 1; y + 3 < side; y += 4)
            for (int x = 1; x + 3 < side; x += 4)
                mask.fillRect (x, y, x + 2 + (int) (random() % 2), y + 2 + (int) (random() % 2), 255);
        return mask;
    }

    // The traced square touches the mask's pixels at its corners only where the library cuts
    // them; a few cells may differ there.
    constexpr int cornerTolerance = 8;
}

TEST_F (Rendering, EncapsulatedPostScriptMatchesTheMask)
{
    const Mask traced = squareWithHole (size);
    Trace trace (traced);
    ASSERT_NE (trace.paths(), nullptr);
    RectanglePaths handMade = handMadePaths (0.3);
    const Mask handMadeCover = handMadeMask();

    const struct { int compress, level; } codings[] = { { 0, 2 }, { 1, 2 } };
    for (bool compact : { false, true })
        for (int opaque : { 0, 1 })
            for (const auto& coding : codings)
            {
                // This is reset on every pass, and only compact passes install the hand-made
                // records again.
                trace_settings.private_path = nullptr;
                if (compact)
                    handMade.install();
                trace_settings.opaque_holes = opaque;
                trace_settings.compress_streams = coding.compress;
                trace_settings.ps_level = coding.level;
                const std::string name = std::string (compact ? "compact" : "plain") + "-opaque" + std::to_string (opaque)
                                       + "-compress" + std::to_string (coding.compress) + "-level" + std::to_string (coding.level);

                int result = -1;
                const std::string eps = capture ([&] (FILE* f)
                {
                    return eps_page (f, compact ? handMade.paths() : trace.paths(), pageFor (size, size));
                }, &result);
                ASSERT_EQ (result, trace_ok) << name;
                // LZWDecode must appear exactly once when compression is on and never when it is
                // off.
                EXPECT_EQ (countOf (eps, "LZWDecode"), coding.compress) << name;
                if (! coding.compress)
                {
                    // The compact coding writes its segments as "V" lines, and the plain coding
                    // writes rlineto lines.
                    EXPECT_GT (countOf (eps, compact ? "V\n" : " rlineto\n"), 0) << name;
                    // Level 3 compression is plain text in this system.
                    trace_settings.compress_streams = 1;
                    trace_settings.ps_level = 3;
                    std::string level3 = capture ([&] (FILE* f) { return eps_page (f, compact ? handMade.paths() : trace.paths(), pageFor (size, size)); });
                    // Apart from the level line, compressed level-3 output must be byte for byte
                    // the same as uncompressed level 2. The settings changed here are reset at the
                    // top of the next pass.
                    EXPECT_EQ (level3.replace (level3.find ("Level: 3"), 8, "Level: 2"), eps) << name;
                }

                const std::string file = tempPath (name + ".eps");
                writeFile (file, eps);
                const Mask rendered = renderPostScript (file, size, size);
                const Mask& expected = compact ? handMadeCover : traced;
                // The hand-made rectangles must render exactly. The traced square may differ at
                // its cut corners.
                EXPECT_LE (rendered.countDifferences (expected), compact ? 0 : cornerTolerance) << name;
            }
}

TEST_F (Rendering, CompactCurvesRenderLikeTheirPlainCoding)
{
    // Rounded shapes: the compact coding keeps alpha and beta as small integers, so its curves
    // may move by a fraction of a grid step, never by a point.
    RectanglePaths rounded ({ { 3, 4, 33, 30, '+' }, { 7, 8, 15, 16, '-' }, { 20, 10, 28, 26, '-' } }, 0.4, 0.6);
    auto render = [&] (const std::string& name)
    {
        const std::string file = tempPath (name);
        writeFile (file, capture ([&] (FILE* f) { return eps_page (f, rounded.paths(), pageFor (size, size)); }));
        return renderPostScript (file, size, size);
    };
    // The plain rendering has to come before install, so it uses the plain coding.
    const Mask plain = render ("rounded-plain.eps");
    rounded.install();
    const Mask compact = render ("rounded-compact.eps");
    ASSERT_EQ (plain.width, size);
    EXPECT_LE (compact.countDifferences (plain), 2);
    EXPECT_GT (plain.countDifferences (handMadeMask()), 20);   // the corners really are round
}

TEST_F (Rendering, MultiPagePostScriptMatchesEachPage)
{
    const Mask traced = squareWithHole (size);
    Trace trace (traced);
    RectanglePaths handMade = handMadePaths (0.5);
    handMade.install();   // the traced paths have no inner records and keep the plain coding
    trace_settings.compress_streams = 1;
    // Each page uses the same size as the masks they are compared with.
    trace_settings.paper_width = trace_settings.paper_height = size;

    const std::string file = tempPath ("pages.ps");
    writeFile (file, capture ([&] (FILE* f)
    {
        // The results are OR'd together, so any failing call shows up in the combined value.
        return ps_begin (f) | ps_page (f, trace.paths(), pageFor (size, size))
             | ps_page (f, handMade.paths(), pageFor (size, size)) | ps_page (f, trace.paths(), pageFor (size, size))
             | ps_end (f);
    }));
    // Pages are rendered one at a time by number. Only the hand-made second page must match
    // exactly.
    EXPECT_LE (renderPostScript (file, size, size, 1).countDifferences (traced), cornerTolerance);
    EXPECT_EQ (renderPostScript (file, size, size, 2).countDifferences (handMadeMask()), 0);
    EXPECT_LE (renderPostScript (file, size, size, 3).countDifferences (traced), cornerTolerance);
}

TEST_F (Rendering, CompressedPageRendersLikeThePlainPage)
{
    // Long enough for the codes to widen past 9 bits and for the table to start over.
    const int side = 120;
    Trace trace (blobMask (side));
    trace_settings.paper_width = trace_settings.paper_height = side;
    auto document = [&]
    {
        return capture ([&] (FILE* f)
        {
            return ps_begin (f) | ps_page (f, trace.paths(), pageFor (side, side)) | ps_end (f);
        });
    };
    const std::string plain = document();
    trace_settings.compress_streams = 1;
    const std::string compressed = document();

    // The compressed sections are decoded here, independently of the PostScript interpreter.
    const LzwDecoded decoded = decodeLzwSections (compressed);
    EXPECT_TRUE (decoded.wellFormed);
    EXPECT_GE (decoded.clearCodes, 4);   // two sections' first codes and at least two resets
    // The tail of the decoded data must appear in the plain document, which ties the decoded
    // stream to the plain text.
    EXPECT_NE (plain.find (decoded.data.substr (decoded.data.size() - 200)), std::string::npos);

    const std::string plainFile = tempPath ("long-plain.ps"), compressedFile = tempPath ("long-lzw.ps");
    writeFile (plainFile, plain);
    writeFile (compressedFile, compressed);
    const Mask fromPlain = renderPostScript (plainFile, side, side);
    ASSERT_EQ (fromPlain.width, side);
    EXPECT_EQ (renderPostScript (compressedFile, side, side).countDifferences (fromPlain), 0);
    // Up to 5% of the pixels, 720 of 14400, may differ from the source mask.
    EXPECT_LE (fromPlain.countDifferences (blobMask (side)), side * side / 20);
}

//==============================================================================
TEST_F (Rendering, PdfDocumentsPassQpdfAndMatchTheMask)
{
    const Mask traced = squareWithHole (size);
    Trace trace (traced);
    // Zero pages checks that a document with an empty page list still passes qpdf.
    for (int pages : { 0, 1, 3 })
        for (int opaque : { 0, 1 })
        {
            trace_settings.opaque_holes = opaque;
            const std::string file = tempPath ("doc" + std::to_string (pages) + "-" + std::to_string (opaque) + ".pdf");
            int result = -1;
            const std::string pdf = capture ([&] (FILE* f)
            {
                int r = pdf_begin (f);
                for (int i = 0; i < pages; ++i)
                    r |= pdf_page (f, trace.paths(), pageFor (size, size));
                return r | pdf_end (f);
            }, &result);
            ASSERT_EQ (result, trace_ok);
            writeFile (file, pdf);
            EXPECT_EQ (run ("qpdf --check '" + file + "' >/dev/null 2>&1"), 0) << pages << " pages";
            for (int page = 1; page <= pages; ++page)
                EXPECT_LE (renderPdf (file, size, size, page).countDifferences (traced), cornerTolerance) << page;
        }
}

TEST_F (Rendering, PdfStructureTexts)
{
    const std::string empty = capture ([] (FILE* f) { return pdf_begin (f) | pdf_end (f); });
    // The header "%PDF-1.3\n" is 9 bytes long, which is why object 1's cross-reference entry below
    // is 0000000009.
    EXPECT_EQ (empty.rfind ("%PDF-1.3\n1 0 obj\n", 0), 0u);
    EXPECT_NE (empty.find ("/Count 0/Kids[\n]>>"), std::string::npos);
    // Four entries cover the free entry and objects 1 to 3.
    EXPECT_NE (empty.find ("xref\n0 4\n0000000000 65535 f \n0000000009 00000 n \n"), std::string::npos);
    EXPECT_NE (empty.find ("trailer\n<</Size 4/Root 1 0 R/Info 2 0 R>>\n"), std::string::npos);
    EXPECT_NE (empty.find ("2 0 obj\n<</Creator()>>\nendobj\n"), std::string::npos);

    RectanglePaths paths ({ { 3, 4, 33, 30, '+' }, { 7, 8, 15, 16, '-' }, { 20, 10, 28, 26, '-' }, { 40, 4, 50, 8, '+' } });
    trace_settings.opaque_holes = 1;
    page_geometry page = pageFor (size, size);
    page.box_width = 100.5;
    const std::string one = capture ([&] (FILE* f) { return pdf_begin (f) | pdf_page (f, paths.paths(), page) | pdf_end (f); });
    // A box width of 100.5 is written as 101. The fourth rectangle lies past the 36-point side but
    // is still written.
    EXPECT_NE (one.find ("/MediaBox[0 0 101 36]"), std::string::npos);
    // Six objects plus the free entry give a size of 7.
    EXPECT_NE (one.find ("/Size 7/"), std::string::npos);

    // The length object holds the bytes between "stream\n" and "endstream".
    const size_t start = one.find ("stream\n") + 7, end = one.find ("endstream");
    EXPECT_NE (one.find ("6 0 obj\n" + std::to_string (end - start) + "\nendobj\n"), std::string::npos);

    // Opaque: a colour before a fill only when it changes.
    std::string fills;
    for (const auto& line : linesOf (one.substr (start, end - start)))
        if (line == "f" || line == "0 g" || line == "1 g")
            fills += line + ";";
    // The first outline is black, both holes are white with only one colour change, and the last
    // outline returns to black.
    EXPECT_EQ (fills, "0 g;f;1 g;f;f;0 g;f;");

    // Every cross-reference entry is the byte offset of its object.
    const size_t xref = one.find ("xref\n0 7\n") + 9 + 20;
    for (int object = 1; object <= 6; ++object)
    {
        const long offset = std::stol (one.substr (xref + 20 * (size_t) (object - 1), 10));
        EXPECT_EQ (one.compare ((size_t) offset, 8, std::to_string (object) + " 0 obj\n"), 0) << object;
    }
    // startxref must hold the byte offset of the xref keyword itself.
    EXPECT_NE (one.find ("startxref\n" + std::to_string (one.find ("xref\n0 7")) + "\n%%EOF\n"), std::string::npos);
}

//==============================================================================
TEST_F (Rendering, DebugRenderingsAreReadByGhostscript)
{
    RectanglePaths paths = handMadePaths (0.5);
    paths.install();
    potrace_param_t* params = potrace_param_default();
    trace_settings.tracing_params = params;

    // Each case pairs a debug level and opticurve setting with whether red lines and "times1"
    // labels are expected. In these cases, red appears at levels 3 and 4 with opticurve on, and
    // labels at levels 4 and -1.
    const struct { int level, opticurve; bool red, labels; } cases[] = {
        { 1, 1, false, false }, { 2, 1, false, false }, { 3, 1, true, false }, { 3, 0, false, false },
        { 4, 1, true, true }, { -1, 0, false, true },
    };
    std::string files;
    for (const auto& c : cases)
    {
        trace_settings.debug_level = c.level;
        params->opticurve = c.opticurve;
        int result = -1;
        const std::string eps = capture ([&] (FILE* f) { return eps_page (f, paths.paths(), pageFor (size, size)); }, &result);
        ASSERT_EQ (result, trace_ok) << c.level;
        // At every level the unit is defined as 10, a scale factor that shows up in the outline
        // coordinates below.
        EXPECT_NE (eps.find ("/unit { 10.000000 } def\n"), std::string::npos);
        EXPECT_EQ (countOf (eps, "1.000 0.000 0.000 setrgbcolor") > 0, c.red) << c.level;
        EXPECT_EQ (countOf (eps, "times1 (") > 0, c.labels) << c.level;
        // The grey is not cached: the first black after it is written.
        const size_t grey = eps.find (".9 setgray\n");
        ASSERT_NE (grey, std::string::npos);
        EXPECT_NE (eps.find ("0 setgray\n", grey), std::string::npos) << c.level;

        const std::string file = tempPath ("debug" + std::to_string (c.level) + std::to_string (c.opticurve) + ".eps");
        writeFile (file, eps);
        files += " '" + file + "'";
    }
    // The parameters are freed before gs runs; the files written so far no longer depend on them.
    potrace_param_free (params);
    // One run reads them all; an error in any of them ends it with a failure.
    EXPECT_EQ (run ("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage" + files + " >/dev/null 2>&1"), 0);
}

TEST_F (Rendering, PixelOutlineWritesOnlyItsCorners)
{
    // This is a single pixel, from (2, 3) to (3, 4).
    RectanglePaths pixel ({ { 2, 3, 3, 4, '+' } });
    pixel.install();
    trace_settings.debug_level = 1;
    const std::string eps = capture ([&] (FILE* f) { return eps_page (f, pixel.paths(), pageFor (8, 8)); });
    const size_t grey = eps.find (".9 setgray\n");
    const std::string outline = eps.substr (grey, eps.find ("fill\n", grey) - grey);
    // With a unit of 10, the outline starts at the corner (2, 4) and takes one 10-point step per
    // side, with nothing between its corners.
    EXPECT_EQ (outline, ".9 setgray\n20 40 moveto\n0 -10 rlineto\n10 0 rlineto\n0 10 rlineto\n-10 0 rlineto\n");
}
