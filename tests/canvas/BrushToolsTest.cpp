// The mask, colour and line brushes driven headless through the canvas view's pointer
// entry points.
#include "canvas/SxBrushTool.h"
#include "painting/BrushDabs.h"
#include "painting/SxBrush.h"
#include "tests/canvas/DrawingToolFixture.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace drawingtest;

namespace
{
    /** Supplies a mask (or a colour image) of the canvas image's size, an optional shift
        of every point and an optional dab spacing. */
    struct Target : public SxColorBrushToolCallback
    {
        // With withTarget false both getters return null, so a test can check that strokes still
        // run with nothing to paint on.
        SxImageAlphaByte* getMask() override             { return withTarget ? &mask : nullptr; }
        SxImageRgbaBytes* getColorImage() override       { return withTarget ? &colour : nullptr; }
        // Only x is shifted, so a dab at x + 5 shows that the tool paints at the mapped point
        // rather than the pressed one.
        FloatPoint mapPoint (FloatPoint p) override      { return { p.x + shift, p.y }; }
        // With useSpacing false the base callback's spacing is used.
        float getDabSpacing (float w) override           { return useSpacing ? spacing : SxBrushToolCallback::getDabSpacing (w); }

        // The tests' fills and byte compares assume these 200 x 150 sizes.
        SxImageAlphaByte mask { 200, 150 };
        SxImageRgbaBytes colour { 200, 150 };
        bool withTarget = true;
        float shift = 0.0f;
        bool useSpacing = false;
        float spacing = 0.0f;
    };

    /** The non-zero pixels of a mask, as (x, y) pairs in row order. */
    std::vector<std::pair<int, int>> touched (const SxImageAlphaByte& mask)
    {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                if (mask.data[y * mask.width + x] != 0)
                    out.push_back ({ x, y });
        return out;
    }

    /** A hard tip of diameter 2 is 2 x 2 with one pixel set, its centre (1, 1); its
        corner lands on int (c - 1), so the dab touches pixel int (c - 1) + 1. */
    std::pair<int, int> onePixelDab (float x, float y)
    {
        // For x = 20: int (19) + 1 = 20; for x = 25.5: int (24.5) + 1 = 25.
        return { (int) (x - 1.0f) + 1, (int) (y - 1.0f) + 1 };
    }

    /** The mask byte after k dabs of amount a through a tip byte t, by the dab's rule. */
    int maskAfterDabs (int k, int t, int a)
    {
        // Each dab adds v = t x a / 255, scaled by the room left (255 - m), with integer
        // truncation: for k = 2, t = a = 127, v = 63, the first dab gives 63 and the second adds
        // 63 x 192 / 255 = 47, ending at 110.
        int m = 0;
        for (int i = 0; i < k; ++i)
        {
            const int v = (int) (t / 255.0 * a);
            m += v * (255 - m) / 255;
        }
        return m;
    }
}

TEST (BrushAmounts, StrengthTableAndDefaultSpacing)
{
    struct Case { float strength; int amount; };
    // A NaN strength must come out as 0 like a zero strength.
    const Case cases[] = { { 0.5f, 127 }, { 0.003f, 195 }, { 1.0f, 255 }, { 0.0f, 0 },
                           { std::numeric_limits<float>::quiet_NaN(), 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (maskDabAmount (c.strength), c.amount) << c.strength;

    SxBrushToolCallback defaults;
    // The base callback's spacing is an eighth of the width given (40 gives 5), unlike the tool's
    // spacing with no callback at all, checked in NoTargetNoCallbackAndTheDefaultSpacing.
    EXPECT_FLOAT_EQ (defaults.getDabSpacing (40.0f), 5.0f);
    EXPECT_EQ (defaults.getMask(), nullptr);
    EXPECT_FLOAT_EQ (defaults.mapPoint ({ 3, 4 }).y, 4.0f);

    SxBrushTool tool ("brushTool", {}, {}, {}, false);
    EXPECT_FLOAT_EQ (tool.getStrength(), 0.5f);
    EXPECT_FLOAT_EQ (tool.getSize(), 40.0f);
    EXPECT_FLOAT_EQ (tool.getSoftness(), 1.0f);
    // At scale 1 the scaled tip is exactly as wide as the size, 40.
    EXPECT_EQ (tool.getBrush().getScaledTip (1.0f)->width, 40);
}

struct MaskBrushTest : public ::testing::Test
{
    // Size 2 and softness 0 make a tip that sets one pixel (see onePixelDab), and a spacing of 10
    // makes every dab's position easy to predict.
    MaskBrushTest()
    {
        tool.callback = &target;
        tool.setSize (2.0f);
        tool.setSoftness (0.0f);
        target.useSpacing = true;
        target.spacing = 10.0f;
    }

    Target target;
    // Members are built in declaration order, so the tool exists before the canvas that takes it
    // and is destroyed after it.
    SxBrushTool tool { "brushTool", {}, {}, {}, false };
    ToolCanvas canvas { tool };
};

TEST_F (MaskBrushTest, PressLaysOneDabAndADragOneMoreForEverySpacing)
{
    struct Case { float length; int dabs; };
    // A drag lays one dab per whole spacing past the press: 9 lays none, 35 lays dabs at 30, 40
    // and 50, and 60 lays six, up to 80.
    for (const Case c : { Case { 9, 0 }, Case { 10, 1 }, Case { 35, 3 }, Case { 60, 6 } })
    {
        SCOPED_TRACE (c.length);
        // The mask is cleared because every case shares the fixture's mask.
        std::fill (target.mask.data, target.mask.data + 200 * 150, (uint8_t) 0);
        canvas.down (at (20, 30));
        ASSERT_EQ (touched (target.mask).size(), 1u);

        canvas.drag (at (20 + c.length, 30, true));
        std::vector<std::pair<int, int>> expected { onePixelDab (20, 30) };
        for (int i = 1; i <= c.dabs; ++i)
            expected.push_back (onePixelDab (20.0f + 10.0f * (float) i, 30));
        EXPECT_EQ (touched (target.mask), expected);
        // Once any dab is laid, the last dab point is the drag's end (55 for the 35 case) even
        // though the last dab sits at 50; with no dab it stays at the press.
        EXPECT_FLOAT_EQ (tool.getLastDabPoint().x, c.dabs > 0 ? 20 + c.length : 20.0f);
        canvas.up (at (20 + c.length, 30, true));
    }
}

TEST_F (MaskBrushTest, ShortStepsKeepTheirStartUntilTheSpacingIsReached)
{
    canvas.down (at (20, 30));
    // 6 from the press is below the spacing: no dab, and the start stays at 20.
    canvas.drag (at (26, 30, true));
    canvas.drag (at (32, 30, true));   // 12 from the press: one dab, at 30
    canvas.up (at (32, 30, true));

    const std::vector<std::pair<int, int>> expected { onePixelDab (20, 30), onePixelDab (30, 30) };
    EXPECT_EQ (touched (target.mask), expected);
    // The last dab point is the drag's end, 32, not the dab at 30.
    EXPECT_FLOAT_EQ (tool.getLastDabPoint().x, 32.0f);
}

TEST_F (MaskBrushTest, SpacingOfZeroOrBelowLaysOneDabAtThePoint)
{
    // Zero, negative, NaN and tiny spacings all lay a single dab at the drag's end; stepping by
    // 1e-30 over 25 pixels would take about 2.5e31 dabs.
    for (float spacing : { 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 1.0e-30f })
    {
        SCOPED_TRACE (spacing);
        std::fill (target.mask.data, target.mask.data + 200 * 150, (uint8_t) 0);
        target.spacing = spacing;
        canvas.down (at (20, 30));
        canvas.drag (at (45, 30, true));
        // A second drag to the same point adds no dab, so only the press and one drag dab are
        // expected.
        canvas.drag (at (45, 30, true));
        canvas.up (at (45, 30, true));

        const std::vector<std::pair<int, int>> expected { onePixelDab (20, 30), onePixelDab (45, 30) };
        EXPECT_EQ (touched (target.mask), expected);
        EXPECT_FLOAT_EQ (tool.getLastDabPoint().x, 45.0f);
    }
}

TEST_F (MaskBrushTest, ClickLaysTwoDabsOnTheMappedPoint)
{
    // The shift of 5 moves the dab from the pressed 20 to 25.
    target.shift = 5.0f;
    canvas.down (at (20, 30));
    canvas.up (at (20, 30));

    const auto dab = onePixelDab (25, 30);
    ASSERT_EQ (touched (target.mask), (std::vector<std::pair<int, int>> { dab }));
    // Two dabs of the default strength's amount 127 through a tip byte of 127 give 110, against 63
    // for one, so the click is seen to lay two.
    EXPECT_EQ (target.mask.data[dab.second * 200 + dab.first], maskAfterDabs (2, 127, 127));
    EXPECT_NE (maskAfterDabs (2, 127, 127), maskAfterDabs (1, 127, 127));

    // The press and the click dab each rendered their box: the tip's half (1) + 1.
    const FloatRect box { 23, 28, 27, 32 };
    // Both boxes surround (25, 30): 25 ± 2 and 30 ± 2.
    EXPECT_EQ (canvas.app.regions, (std::vector<FloatRect> { box, box }));
    EXPECT_EQ (tool.getDirtyBounds(), box);
}

TEST_F (MaskBrushTest, EraseModeLowersTheMask)
{
    SxBrushTool eraser ("eraser", {}, {}, {}, true);
    eraser.callback = &target;
    eraser.setSize (2.0f);
    eraser.setSoftness (0.0f);
    // The canvas passes its pointer events to the active tool, so the eraser must be made active
    // to receive them.
    canvas.app.setActiveTool (&eraser);
    std::fill (target.mask.data, target.mask.data + 200 * 150, (uint8_t) 200);

    canvas.down (at (20, 30));
    const auto dab = onePixelDab (20, 30);
    // m - w x strength x 0.35 = 200 - 127 x 0.175
    EXPECT_EQ (target.mask.data[dab.second * 200 + dab.first], (int) (200 - 127 * 0.175f));
    canvas.up (at (20, 30));
    // The fixture's tool is made active again before the local eraser is destroyed.
    canvas.app.setActiveTool (&tool);
}

TEST_F (MaskBrushTest, NoTargetNoCallbackAndTheDefaultSpacing)
{
    // Without a mask nothing is painted, yet the strokes run and render their boxes.
    target.withTarget = false;
    canvas.down (at (20, 30));
    canvas.drag (at (60, 30, true));
    canvas.up (at (60, 30, true));
    // Two boxes are rendered for the press and the 40-pixel drag even though no mask is painted.
    EXPECT_EQ (canvas.app.regions.size(), 2u);

    // Without a callback the spacing is the tip width / 5: 8 for a 40-pixel tip.
    tool.callback = nullptr;
    tool.setSize (40.0f);
    canvas.app.regions.clear();
    canvas.down (at (20, 30));
    canvas.drag (at (27, 30, true));
    // 7 is below the spacing of 8: no new box.
    EXPECT_EQ (canvas.app.regions.size(), 1u);
    canvas.drag (at (28, 30, true));
    // 8 from the press reaches the spacing: a second box.
    ASSERT_EQ (canvas.app.regions.size(), 2u);
    // A 40-pixel tip's half is 20, plus 1 gives 21 on each side of (28, 30).
    EXPECT_EQ (canvas.app.regions[1], (FloatRect { 28 - 21, 30 - 21, 28 + 21, 30 + 21 }));
    canvas.up (at (28, 30, true));
}

TEST_F (MaskBrushTest, ScaleWithZoomRebuildsTheTipAtThePress)
{
    tool.setSize (40.0f);
    tool.scaleWithZoom = true;
    canvas.view->setZoomAndOffset (2.0f, 0.0f, 0.0f);
    canvas.down (at (40, 60));
    // At zoom 2 a size of 40 that scales with the zoom becomes a 20-pixel tip in the image when
    // the press rebuilds it.
    EXPECT_FLOAT_EQ (tool.getBrush().diameter, 20.0f);
    canvas.up (at (40, 60));
}

TEST_F (MaskBrushTest, EnterAndExitSwitchTheCursorsAndTheCursorFollowsZoom)
{
    tool.setSize (40.0f);
    tool.setSoftness (1.0f);
    ASSERT_NE (tool.getCursorImage(), nullptr);
    EXPECT_EQ (tool.getCursorImage()->getWidth(), 68);   // int (0.85 x 40) x 2

    canvas.view->setZoomAndOffset (2.0f, 0.0f, 0.0f);
    tool.viewChanged();
    // Doubling the zoom doubles the cursor: 68 becomes 136.
    EXPECT_EQ (tool.getCursorImage()->getWidth(), 136);

    canvas.view->pointerExit (at (10, 10));
    EXPECT_TRUE (canvas.view->getMouseCursor() == juce::MouseCursor::NormalCursor);
    // On exit the tool drops its own cursor position as well as the view's cursor.
    EXPECT_FLOAT_EQ (tool.getCursorPosition().x, SxBrushTool::noCursor);

    canvas.view->pointerEnter (at (10, 10));
    // Inside the view the system pointer is hidden, since the tool draws its own cursor.
    EXPECT_TRUE (canvas.view->getMouseCursor() == juce::MouseCursor::NoCursor);
    canvas.view->pointerMove (at (50, 60));
    EXPECT_FLOAT_EQ (tool.getCursorPosition().x, 50.0f);

    // The tip cursor is an image of the tip at twice the screen size.
    tool.outlineCursor = false;
    tool.viewChanged();
    // A 40 tip at zoom 2 shows at 80 on screen and is made at 160.
    EXPECT_EQ (tool.getCursorImage()->getWidth(), 160);
}

TEST_F (MaskBrushTest, PreviewShowsTheMaskInRedWhilePressed)
{
    tool.setSize (9.0f);
    // With zoom 2 and offset 10 a view point maps to (view - 10) / 2, so (110, 90) is image (50,
    // 40) and (160, 90) is (75, 40), outside the 9-pixel tip.
    canvas.view->setZoomAndOffset (2.0f, 10.0f, 10.0f);
    juce::Image out (juce::Image::ARGB, 300, 300, true);

    canvas.down (at (110, 90));   // image (50, 40)
    {
        juce::Graphics g (out);
        tool.paintOverlay (g, {});
    }
    const auto red = out.getPixelAt (110, 90);
    EXPECT_GT (red.getRed(), 100);
    EXPECT_EQ (red.getGreen(), 0);
    EXPECT_TRUE (out.getPixelAt (160, 90).isTransparent());
    canvas.up (at (110, 90));

    juce::Image after (juce::Image::ARGB, 300, 300, true);
    {
        juce::Graphics g (after);
        tool.paintOverlay (g, {});
    }
    // After the release the overlay draws nothing at the same spot.
    EXPECT_TRUE (after.getPixelAt (110, 90).isTransparent());
}

TEST (ColorBrush, ClickLaysTwoColourDabsAndDragsSpaceThem)
{
    Target target;
    SxColorBrushTool tool ("colorBrush", {}, {}, {}, false);
    tool.callback = &target;
    EXPECT_EQ (tool.getColor(), 0x0000FFFFu);
    tool.setColor (0x80FF0080u);   // half transparent
    tool.setSize (6.0f);
    ToolCanvas canvas (tool);

    canvas.down (at (40, 40));
    canvas.up (at (40, 40));

    // The same two dabs laid straight onto a fresh image.
    SxImageRgbaBytes reference (200, 150);
    // The reference brush is built to match the tool's, so identical bytes mean the tool laid
    // exactly two such dabs at (40, 40).
    SxBrush brush (6.0f, 1.0f, 0.5f);
    brush.buildTip();
    for (int i = 0; i < 2; ++i)
        paintColorBrushDab (reference, nullptr, { 40, 40 }, 0x80FF0080u, brush, 1.0f);
    EXPECT_EQ (std::memcmp (reference.getPixels(), target.colour.getPixels(), 200 * 150 * 4), 0);
    EXPECT_EQ (canvas.app.regions.back(), (FloatRect { 34, 34, 46, 46 }));   // half 3 + 3

    // Default spacing: 6 x 0.125; a drag of 3 lays 4 dabs.
    SxImageRgbaBytes before (target.colour);
    canvas.down (at (100, 40));
    canvas.drag (at (103, 40, true));
    canvas.up (at (103, 40, true));
    // A spacing of 0.75 from the press at 100 puts dabs at 100.75, 101.5, 102.25 and 103, after
    // the press's own dab at 100.
    for (float x : { 100.0f, 100.75f, 101.5f, 102.25f, 103.0f })
        paintColorBrushDab (before, nullptr, { x, 40 }, 0x80FF0080u, brush, 1.0f);
    EXPECT_EQ (std::memcmp (before.getPixels(), target.colour.getPixels(), 200 * 150 * 4), 0);

    // Its pointer is a cursor made from the tip.
    EXPECT_FALSE (canvas.view->getMouseCursor() == juce::MouseCursor::NormalCursor);
    EXPECT_FALSE (canvas.view->getMouseCursor() == juce::MouseCursor::NoCursor);

    // Without an image nothing happens.
    target.withTarget = false;
    // Neither stroke checks anything: both must simply run without failing.
    canvas.stroke ({ { 10, 10 }, { 30, 10 } });
    tool.callback = nullptr;
    canvas.stroke ({ { 10, 10 }, { 30, 10 } });
}

TEST (ColorBrush, EraseModeLowersTheAlpha)
{
    Target target;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            setPixelUnchecked (target.colour, 0xFF0000FFu, x, y);

    SxColorBrushTool tool ("colorEraser", {}, {}, {}, true);
    tool.callback = &target;
    ToolCanvas canvas (tool);
    canvas.down (at (50, 50));

    uint8_t pixel[4];
    target.colour.getPixel (pixel, 50, 50);
    // Under the dab byte 0 drops below 255 while byte 3 stays 255; the pixel at 150, outside the
    // dab, keeps byte 0 at 255.
    EXPECT_LT (pixel[0], 255);
    EXPECT_EQ (pixel[3], 0xFF);
    target.colour.getPixel (pixel, 150, 50);
    EXPECT_EQ (pixel[0], 255);
    canvas.up (at (50, 50));
}

namespace
{
    struct LineOwner : public SxBrushLineToolCallback
    {
        float getDabSpacing (float) override { return 10.0f; }
        void drawLineSegment (SxBrushLineTool*, FloatPoint to, FloatPoint from, SxBrush&, bool erase) override
        {
            // Stored as (from, to), although the callback passes to before from.
            segments.push_back ({ from.x, to.x });
        }
        void lineFinished (SxBrushLineTool*, const PointList& line) override { finished.push_back (line); }
        // Counts each time the tool asks whether to render a box.
        bool wantsRegionRender() override { ++renderQuestions; return renderWanted; }

        std::vector<std::pair<float, float>> segments;
        std::vector<PointList> finished;
        int renderQuestions = 0;
        bool renderWanted = true;
    };
}

TEST (BrushLine, SegmentsKeepTheirSpacingAcrossDragEvents)
{
    LineOwner owner;
    SxBrushLineTool tool ("lineBrush", {}, {}, {}, false);
    tool.lineCallback = &owner;
    ToolCanvas canvas (tool);

    canvas.down (at (0, 20));
    canvas.drag (at (15, 20, true));
    canvas.drag (at (25, 20, true));   // 15 from the last dab point (10): one more, at 20
    canvas.drag (at (27, 20, true));   // 7: none
    canvas.up (at (27, 20, true));

    // The press gives a segment from 0 to itself, the drag to 15 gives 0 to 10, and the drag to 25
    // gives 10 to 20.
    const std::vector<std::pair<float, float>> expected { { 0, 0 }, { 0, 10 }, { 10, 20 } };
    EXPECT_EQ (owner.segments, expected);
    ASSERT_EQ (owner.finished.size(), 1u);
    ASSERT_EQ (owner.finished[0].size(), 3u);
    // The finished line holds the three dab points 0, 10 and 20, not the release at 27.
    EXPECT_FLOAT_EQ (owner.finished[0][2].x, 20.0f);
    EXPECT_FLOAT_EQ (tool.getLastDabPoint().x, 27.0f);
    // One question per event (the press, three drags and the release), each rendering a box while
    // renderWanted is true.
    EXPECT_EQ (owner.renderQuestions, 5);
    EXPECT_EQ (canvas.app.regions.size(), 5u);

    // A click: one segment from the point to itself, then the line.
    owner.segments.clear();
    owner.renderWanted = false;
    canvas.app.regions.clear();
    canvas.down (at (50, 20));
    canvas.up (at (50, 20));
    EXPECT_EQ (owner.segments, (std::vector<std::pair<float, float>> { { 50, 50 } }));
    EXPECT_EQ (owner.finished.size(), 2u);
    // With renderWanted false the click renders no box.
    EXPECT_TRUE (canvas.app.regions.empty());

    // Without a line callback the stroke runs and calls nothing.
    tool.lineCallback = nullptr;
    canvas.stroke ({ { 10, 10 }, { 40, 10 } });
    // The count stays at 2: the stroke without a callback adds no finished line.
    EXPECT_EQ (owner.finished.size(), 2u);
}

TEST (BrushCursor, IsNeverLargerThanTheViewsDiagonalWhateverTheZoom)
{
    // A 10 x 8 photo fitted at zoom 83 with a 40-pixel brush: the cursor would be made at
    // over 6600 pixels a side.
    SxBrushTool tool ("brushTool", {}, {}, {}, false);
    tool.setSize (40.0f);
    ToolCanvas canvas (tool, 10, 8);
    canvas.view->setZoomAndOffset (83.0f, 0.0f, 0.0f);
    // At zoom 83 a 40-pixel brush would be 3320 pixels on screen and 6640 as made; the cursor is
    // instead capped at the view's diagonal.
    const float diagonal = std::hypot ((float) canvas.view->getWidth(), (float) canvas.view->getHeight());
    ASSERT_GT (diagonal, 100.0f);

    for (const bool outline : { true, false })
    {
        tool.outlineCursor = outline;
        tool.viewChanged();
        ASSERT_NE (tool.getCursorImage(), nullptr) << outline;
        // Made at twice the size it is shown at.
        EXPECT_LE (tool.getCursorImage()->getWidth(), 2.0f * std::ceil (diagonal) + 2.0f) << outline;
        EXPECT_GT (tool.getCursorImage()->getWidth(), 2.0f * diagonal - 2.0f) << outline;
    }
}
