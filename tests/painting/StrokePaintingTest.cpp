/*
 * Tests the stroke painters by comparing whole canvases. Each painter paints a stroke onto a fresh
 * canvas, and the result must match, byte for byte, a second canvas on which the expected dabs
 * were placed one at a time with the matching single-dab function. The wet painter is checked
 * differently: whether it changes the canvas at all, whether a fixed seed repeats, and whether
 * tiny or negative brush diameters are survived. Further checks confirm that no painter alters the
 * caller's stroke list and that shuffleStrokes gives a reordering that is repeatable per seed and
 * keeps each line with its stroke.
 */
#include "painting/StrokePainting.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
    constexpr uint32_t red = 0x0000FFFFu;   // A = 255, R = 255, G = 0, B = 0

    // Every test stroke uses the same colour, so only the line and opacity vary; the default 0.8
    // is the opacity the expected dabs in DabsAlongAStroke carry.
    SxStroke strokeOf (PointList line, float opacity = 0.8f) { return SxStroke (std::move (line), red, opacity); }

    // A fresh 64 by 24 image filled with one uniform colour, so two canvases start byte-identical
    // and any later difference comes from painting alone.
    std::unique_ptr<SxImageRgbaBytes> canvas()
    {
        auto image = std::make_unique<SxImageRgbaBytes> (64, 24);
        testimages::fill (*image, 255, 20, 120, 200);
        return image;
    }

    // One expected dab: its centre and the opacity handed to the single-dab painter.
    struct Dab { FloatPoint at; float opacity; };
}

TEST (StrokePainting, DabsAlongAStroke)
{
    SxBrush brush (7, 0.5f, 1);
    brush.buildTip();

    // Points far enough apart that the dabs do not overlap.
    struct Case { const char* name; PointList line; std::vector<Dab> dabs; };
    // With one point the stroke gets a single dab there; otherwise the first point gets none,
    // repeated points add none, and in the four-point case the last dab's 0.8 * 0.25 is the stroke
    // opacity times the fade factor.
    const Case cases[] = {
        { "one point: one dab at full opacity", { { 10, 10 } }, { { { 10, 10 }, 0.8f } } },
        { "two points: one dab, at the second", { { 10, 10 }, { 30, 10 } }, { { { 30, 10 }, 0.8f } } },
        { "equal points: no dab", { { 10, 10 }, { 10, 10 }, { 10, 10 } }, {} },
        // half = 2: points 1 and 2 at full opacity, point 3 at (1 - 1/2)^2.
        { "the second half fades", { { 5, 10 }, { 15, 10 }, { 30, 10 }, { 45, 10 } },
          { { { 15, 10 }, 0.8f }, { { 30, 10 }, 0.8f }, { { 45, 10 }, 0.8f * 0.25f } } },
        { "a repeated point gets no second dab", { { 5, 10 }, { 20, 10 }, { 20, 10 } }, { { { 20, 10 }, 0.8f } } },
        { "no points", {}, {} },
    };

    using Painter = std::function<void (SxImageRgbaBytes&, std::vector<SxStroke>)>;
    using DirectDab = std::function<void (SxImageRgbaBytes&, const Dab&)>;
    // Each entry pairs a whole-stroke painter with the single-dab painter that should reproduce
    // it; the extra arguments of the two lambdas must agree, or the canvases differ for reasons
    // other than where the dabs fall.
    const std::tuple<const char*, Painter, DirectDab> painters[] = {
        { "textured",
          [&] (SxImageRgbaBytes& t, std::vector<SxStroke> s) { paintStrokesTextured (nullptr, t, s, brush, 0, 0.4f, nullptr, 1, false); },
          [&] (SxImageRgbaBytes& t, const Dab& d) { paintTexturedColorDab (t, d.at, red, brush, d.opacity, 0.4f, nullptr); } },
        { "rotated",
          [&] (SxImageRgbaBytes& t, std::vector<SxStroke> s) { paintStrokesRotated (nullptr, t, s, brush, 0, false); },
          [&] (SxImageRgbaBytes& t, const Dab& d) { paintRotatedColorDab (t, d.at, red, brush, 0, d.opacity, nullptr); } },
    };

    // Every case runs against both painters, each on its own pair of fresh canvases.
    for (const auto& [painterName, paint, dab] : painters)
        for (const auto& c : cases)
        {
            auto painted = canvas(), expected = canvas();
            paint (*painted, { strokeOf (c.line) });
            for (const auto& d : c.dabs)
                dab (*expected, d);
            // The message names the painter and the case, so a failure identifies the combination.
            EXPECT_EQ (testimages::bytesOf (*painted), testimages::bytesOf (*expected)) << painterName << ": " << c.name;
        }
}

TEST (StrokePainting, WetPaintingAndTheCallersList)
{
    SxBrush brush (6, 0.5f, 1);
    brush.buildTip();
    const PointList five { { 10, 10 }, { 12, 10 }, { 14, 10 }, { 16, 10 }, { 18, 10 } };
    auto six = five;
    six.push_back ({ 20, 10 });

    // paints means any byte differs from an untouched canvas: five points without resampling leave
    // it unchanged, six points change it, and resampling makes five points paint too.
    struct Case { const char* name; std::vector<SxStroke> strokes; bool resample; bool paints; };
    const Case cases[] = {
        { "five points: no dabs", { strokeOf (five) }, false, false },
        { "five points resampled into more paint", { strokeOf (five) }, true, true },
        { "six points paint", { strokeOf (six) }, false, true },
        { "no strokes", {}, true, false },
    };
    for (const auto& c : cases)
    {
        auto painted = canvas(), original = canvas();
        paintStrokesWet (*painted, c.strokes, brush, 0.9f, 3, c.resample, 0.2f);
        EXPECT_EQ (testimages::bytesOf (*painted) != testimages::bytesOf (*original), c.paints) << c.name;
    }

    // The same seed paints the same; a brush of negative diameter paints safely.
    auto a = canvas(), b = canvas();
    paintStrokesWet (*a, { strokeOf (six) }, brush, 0.9f, 3, true, 0.2f);
    paintStrokesWet (*b, { strokeOf (six) }, brush, 0.9f, 3, true, 0.2f);
    EXPECT_EQ (testimages::bytesOf (*a), testimages::bytesOf (*b));
    // Only that these calls return is checked; no image is compared for a diameter that is
    // negative, zero or below one.
    for (float diameter : { -3.0f, 0.0f, 0.5f })
    {
        SxBrush tiny (diameter, 0.5f, 1);
        tiny.buildTip();
        auto c = canvas();
        paintStrokesWet (*c, { strokeOf (six) }, tiny, 0.9f, 3, true, 0.2f);
        paintStrokesTextured (nullptr, *c, { strokeOf (six) }, tiny, 0, 0.4f, nullptr, 1, true);
        paintStrokesRotated (nullptr, *c, { strokeOf (six) }, tiny, 0, true);
    }

    // Every painter works on its own copy: the caller's list stays as it was.
    std::vector<SxStroke> strokes;
    // Six two-point strokes with opacities 0.1 to 0.6; all three painters then run on this one
    // list, the textured one with a uniform paper, before it is compared to the snapshot.
    for (int i = 0; i < 6; ++i)
        strokes.push_back (strokeOf ({ { 2.0f + i * 9, 4 }, { 6.0f + i * 9, 20 } }, 0.1f * (float) (i + 1)));
    const auto before = strokes;
    SxImageAlphaByte paper (8, 8);
    std::fill (paper.data, paper.data + 64, 180);
    auto target = canvas();
    paintStrokesTextured (nullptr, *target, strokes, brush, 0, 0.5f, &paper, 1, true);
    paintStrokesRotated (nullptr, *target, strokes, brush, 0, true);
    paintStrokesWet (*target, strokes, brush, 0.5f, 1, true, 0.5f);
    ASSERT_EQ (strokes.size(), before.size());
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        EXPECT_EQ (strokes[i].mOpacity, before[i].mOpacity);
        ASSERT_EQ (strokes[i].mLine.size(), before[i].mLine.size());
        // Comparing the second point's x catches a painter that resamples or moves points in
        // place.
        EXPECT_EQ (strokes[i].mLine[1].x, before[i].mLine[1].x);
    }
}

TEST (StrokePainting, ShufflingIsRepeatablePerSeed)
{
    std::vector<SxStroke> strokes;
    // Stroke i has opacity i and one point at x = i, so opacity identifies a stroke and the x
    // check proves its line moved with it.
    for (int i = 0; i < 12; ++i)
        strokes.push_back (strokeOf ({ { (float) i, 0 } }, (float) i));

    auto orderOf = [] (const std::vector<SxStroke>& list)
    {
        std::vector<float> order;
        for (const auto& s : list)
            order.push_back (s.mOpacity);
        return order;
    };

    auto a = strokes, b = strokes, c = strokes;
    shuffleStrokes (a, 7);
    shuffleStrokes (b, 7);
    shuffleStrokes (c, 8);
    EXPECT_EQ (orderOf (a), orderOf (b));
    // With these twelve strokes, seeds 7 and 8 give different orders and seed 7 differs from the
    // starting order.
    EXPECT_NE (orderOf (a), orderOf (c));
    EXPECT_NE (orderOf (a), orderOf (strokes));
    // A reordering, nothing lost: the line travels with its stroke.
    auto sorted = orderOf (a);
    std::sort (sorted.begin(), sorted.end());
    EXPECT_EQ (sorted, orderOf (strokes));
    for (const auto& s : a)
        EXPECT_EQ (s.mLine[0].x, s.mOpacity);

    // A one-stroke list is shuffled to check that the single-element case keeps its one entry.
    std::vector<SxStroke> one { strokeOf ({ { 1, 1 } }) };
    shuffleStrokes (one, 7);
    EXPECT_EQ (one.size(), 1u);
}
