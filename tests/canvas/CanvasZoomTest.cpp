// The canvas view's mapping between image and view, its zoom steps, fit, pan margins and
// the eased zoom animation.
#include "tests/canvas/CanvasTestSupport.h"

#include <cmath>

using namespace canvastest;

TEST (CanvasMapping, ImageAndViewRoundTripOverZoomsAndOffsets)
{
    CanvasFixture f;
    f.show (1100, 825);

    // 0.8060606 is 665 / 825, the zoom that fit gives this image in the 1000 x 700 view, and
    // (56.67, 17.5) are the offsets it centres the image at, so the grid includes the fitted
    // state.
    const float zooms[] = { 0.125f, 0.8060606f, 1.0f, 2.5f, 8.0f };
    const FloatPoint offsets[] = { { 0.0f, 0.0f }, { 56.67f, 17.5f }, { -300.25f, 12.75f } };
    const FloatPoint points[] = { { 0.0f, 0.0f }, { 10.5f, 20.25f }, { 1099.0f, 824.0f } };

    for (float z : zooms)
        for (const auto& o : offsets)
        {
            // Each zoom is set as given here; setZoomAndOffset does not snap to the ladder, unlike
            // setZoom.
            f.view->setZoomAndOffset (z, o.x, o.y);
            for (const auto& p : points)
            {
                const auto v = f.view->imageToView (p);
                EXPECT_FLOAT_EQ (v.x, p.x * z + o.x);
                EXPECT_FLOAT_EQ (v.y, p.y * z + o.y);
                // viewToImage divides by the zoom, so the round trip is checked to 1e-3 rather
                // than exactly; float rounding at zoom 0.125 and 8 would break an exact compare.
                const auto back = f.view->viewToImage (v);
                EXPECT_NEAR (back.x, p.x, 1e-3f) << z;
                EXPECT_NEAR (back.y, p.y, 1e-3f) << z;
            }

            // Only the left and bottom edges are checked forward and the right and top edges back,
            // so all four fields of the rectangle are exercised across the two mappings.
            const auto r = f.view->imageRectToView ({ 1.0f, 2.0f, 30.0f, 40.0f });
            EXPECT_FLOAT_EQ (r.left, 1.0f * z + o.x);
            EXPECT_FLOAT_EQ (r.bottom, 40.0f * z + o.y);
            const auto back = f.view->viewRectToImage (r);
            EXPECT_NEAR (back.right, 30.0f, 1e-3f);
            EXPECT_NEAR (back.top, 2.0f, 1e-3f);
        }
}

TEST (CanvasMapping, ImageRectangleInViewAndTheGettersWithoutAnImage)
{
    CanvasFixture f;
    // Without an image both rectangles are empty and the scale falls back to 1.
    EXPECT_EQ (f.view->getImageRectInView(), (FloatRect {}));
    EXPECT_EQ (f.view->getImageBounds(), (FloatRect {}));
    EXPECT_FLOAT_EQ (f.view->getImageScale(), 1.0f);

    f.show (1100, 825);
    f.view->setZoomAndOffset (0.806f, 56.67f, 17.5f);

    // int (1100 x 0.806) - 1 = 885 and int (825 x 0.806) - 1 = 663: the image's aspect
    // fills that box, then the fractional offset is added as it is.
    const auto r = f.view->getImageRectInView();
    EXPECT_FLOAT_EQ (r.left, 56.67f);
    EXPECT_FLOAT_EQ (r.top, 17.5f);
    EXPECT_FLOAT_EQ (r.right, 885.0f + 56.67f);
    EXPECT_FLOAT_EQ (r.bottom, 663.0f + 17.5f);

    EXPECT_EQ (f.view->getImageBounds(), (FloatRect { 0.0f, 0.0f, 1099.0f, 824.0f }));
    // The expected scale is the image width over 1024: 1100 / 1024 here.
    EXPECT_FLOAT_EQ (f.view->getImageScale(), 1100.0f / 1024.0f);
}

TEST (CanvasZoom, LadderSteps)
{
    struct Case { float from, up, down; };
    // From the cases: the step above is the next rung strictly greater on 0.125, 0.25, 0.5, 0.75,
    // 1, 2, 4, 8, and anything from 8 upward gives 8. The step below is the next rung strictly
    // lower, 16 included, and never goes under 0.125. So 1 goes up to 2 and down to 0.75, and 0.1
    // goes to 0.125 both ways.
    const Case cases[] = {
        { 20.0f, 8.0f, 16.0f }, { 16.0f, 8.0f, 8.0f }, { 9.5f, 8.0f, 8.0f }, { 4.0f, 8.0f, 2.0f },
        { 3.0f, 4.0f, 2.0f },   { 2.0f, 4.0f, 1.0f },  { 1.0f, 2.0f, 0.75f }, { 0.8f, 1.0f, 0.75f },
        { 0.75f, 1.0f, 0.5f },  { 0.5f, 0.75f, 0.25f }, { 0.3f, 0.5f, 0.25f }, { 0.25f, 0.5f, 0.125f },
        { 0.125f, 0.25f, 0.125f }, { 0.1f, 0.125f, 0.125f },
    };

    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (zoomStepAbove (c.from), c.up) << c.from;
        EXPECT_FLOAT_EQ (zoomStepBelow (c.from), c.down) << c.from;
    }
}

TEST (CanvasZoom, StepsKeepTheViewCentreWithoutMargins)
{
    CanvasFixture f;
    f.show (100, 80);
    f.view->setZoomAndOffset (9.5f, 900.0f, -50.0f);

    // zoomIn takes the step above 9.5, which by the ladder is 8, so here it lowers the zoom.
    f.view->zoomIn();
    EXPECT_FLOAT_EQ (f.view->getZoom(), 8.0f);
    // (900 - 500) / 9.5 x 8 + 500 and (-50 - 350) / 9.5 x 8 + 350: no margin is applied.
    EXPECT_NEAR (f.view->getOffset().x, 400.0f / 9.5f * 8.0f + 500.0f, 1e-3f);
    EXPECT_NEAR (f.view->getOffset().y, -400.0f / 9.5f * 8.0f + 350.0f, 1e-3f);

    f.view->setZoomAndOffset (0.125f, 10.0f, 10.0f);
    // At the lowest rung zoomOut finds no step below, so neither the zoom nor the offset changes.
    f.view->zoomOut();
    EXPECT_FLOAT_EQ (f.view->getZoom(), 0.125f);
    EXPECT_FLOAT_EQ (f.view->getOffset().x, 10.0f);

    // The buttons find the view by their names.
    juce::TextButton in ("zoomInButton"), other ("otherButton");
    // Starting from 0.125, the named button zooms in one rung to 0.25; the other name leaves the
    // zoom alone.
    f.view->buttonClicked (&in);
    EXPECT_FLOAT_EQ (f.view->getZoom(), 0.25f);
    f.view->buttonClicked (&other);
    EXPECT_FLOAT_EQ (f.view->getZoom(), 0.25f);
}

TEST (CanvasZoom, SetZoomSnapsUpAndKeepsTheMargins)
{
    CanvasFixture f;
    f.show (1100, 825);

    // setZoom takes the step above the requested value, so an exact rung such as 1 moves up to 2.
    const std::pair<float, float> snaps[] = { { 1.0f, 2.0f }, { 0.75f, 1.0f }, { 0.1f, 0.125f }, { 3.0f, 4.0f } };
    for (const auto& [requested, expected] : snaps)
    {
        f.view->setZoomAndOffset (1.0f, 0.0f, 0.0f);
        f.view->setZoom (requested, false);
        EXPECT_FLOAT_EQ (f.view->getZoom(), expected) << requested;
    }

    // Far right: the centre rule would put the image's left edge past W - 45.
    f.view->setZoomAndOffset (1.0f, 990.0f, 690.0f);
    // Requesting 1 snaps to 2. The centre rule gives (990 - 500) x 2 + 500 = 1480 and (690 - 350)
    // x 2 + 350 = 1030, which are clamped to 1000 - 45 and 700 - 45.
    f.view->setZoom (1.0f, false);
    EXPECT_FLOAT_EQ (f.view->getOffset().x, 955.0f);
    EXPECT_FLOAT_EQ (f.view->getOffset().y, 655.0f);

    // Far left: the right edge may not go below 45.
    f.view->setZoomAndOffset (1.0f, -2000.0f, -2000.0f);
    // 0.3 snaps to 0.5. The centre rule gives -750, which would put the right edge at -750 + 550 =
    // -200, so the offset is raised until that edge sits at 45.
    f.view->setZoom (0.3f, false);
    EXPECT_FLOAT_EQ (f.view->getZoom(), 0.5f);
    EXPECT_FLOAT_EQ (f.view->getOffset().x, 45.0f - 550.0f);
    EXPECT_FLOAT_EQ (f.view->getOffset().y, 45.0f - 412.5f);
}

TEST (CanvasZoom, FitAndActualSize)
{
    CanvasFixture f;
    ASSERT_EQ (f.view->getWidth(), 1000);
    ASSERT_EQ (f.view->getHeight(), 700);

    // zoomToFit needs an image; without one the default zoom of 1 stays.
    f.view->zoomToFit (false);   // no image: nothing
    EXPECT_FLOAT_EQ (f.view->getZoom(), 1.0f);

    f.show (1100, 825);
    f.view->zoomToFit (false);
    // 0.95 x min (1000 / 1100, 700 / 825) = 665 / 825. The offsets centre the result: (1000 -
    // 886.67) / 2 and (700 - 665) / 2.
    EXPECT_NEAR (f.view->getZoom(), 0.8060606f, 1e-6f);
    EXPECT_NEAR (f.view->getOffset().x, 56.67f, 0.01f);
    EXPECT_NEAR (f.view->getOffset().y, 17.5f, 0.01f);

    f.view->zoomToActualSize();
    EXPECT_FLOAT_EQ (f.view->getZoom(), 1.0f);
    // Actual size centres the image: (1000 - 1100) / 2 and (700 - 825) / 2.
    EXPECT_FLOAT_EQ (f.view->getOffset().x, -50.0f);
    EXPECT_FLOAT_EQ (f.view->getOffset().y, -62.5f);

    // A view without area keeps its zoom.
    GenericAppDocument empty;
    empty.setImage (f.image.get());
    empty.zoomToFit (false);
    EXPECT_FLOAT_EQ (empty.getZoom(), 1.0f);
}

TEST (CanvasPan, KeepsFortyFivePixelsOfTheImageInside)
{
    struct Case { float dx, dy, x, y, leftDx, leftDy; };
    // Each case starts at zoom 0.8, where the image is 880 x 660. An axis that would push the
    // image past the 45-pixel margin is clamped, and its component of delta is zeroed. An axis
    // that is not clamped keeps its delta unchanged.
    const Case cases[] = {
        { 10.0f, -5.0f, 66.67f, 12.5f, 10.0f, -5.0f },
        { 2000.0f, 0.0f, 955.0f, 17.5f, 0.0f, 0.0f },
        { -2000.0f, 3.0f, 45.0f - 1100.0f * 0.8f, 20.5f, 0.0f, 3.0f },
        { 0.0f, 1000.0f, 56.67f, 655.0f, 0.0f, 0.0f },
        { 0.0f, -1000.0f, 56.67f, 45.0f - 825.0f * 0.8f, 0.0f, 0.0f },
    };

    CanvasFixture f;
    f.show (1100, 825);

    for (const auto& c : cases)
    {
        f.view->setZoomAndOffset (0.8f, 56.67f, 17.5f);
        FloatPoint delta { c.dx, c.dy };
        // panBy takes delta by reference and writes back what is left of it, which the last two
        // expectations check.
        f.view->panBy (delta);
        EXPECT_NEAR (f.view->getOffset().x, c.x, 1e-3f) << c.dx << ", " << c.dy;
        EXPECT_NEAR (f.view->getOffset().y, c.y, 1e-3f) << c.dx << ", " << c.dy;
        EXPECT_FLOAT_EQ (delta.x, c.leftDx);
        EXPECT_FLOAT_EQ (delta.y, c.leftDy);
    }
}

TEST (CanvasZoom, AnimationRunsItsDurationOnTheClock)
{
    CanvasFixture f;
    f.show (1100, 825);
    f.view->setZoomAndOffset (2.0f, -300.0f, -200.0f);

    uint32_t now = 70000;
    // The clock is replaced so that elapsed time depends only on the loop's steps of 30 ms and not
    // on real time.
    f.view->clock = [&now] { return now; };

    f.view->zoomToFit (true);
    EXPECT_TRUE (f.view->isAnimating());
    EXPECT_FLOAT_EQ (f.view->getZoom(), 2.0f);   // nothing moves before the first tick

    // The animation runs toward the fit zoom of this image, and the expected curve eases on a sine
    // over 400 ms.
    const float target = 665.0f / 825.0f;
    std::vector<int> elapsed;
    for (int tick = 0; tick < 40 && f.view->isAnimating(); ++tick, now += 30)
    {
        f.view->timerCallback (GenericAppDocument::animationTimerId);
        elapsed.push_back (f.view->getAnimation().elapsed);

        if (f.view->getAnimation().elapsed == 210)
        {
            EXPECT_NEAR (f.view->getZoom(), 2.0f + (target - 2.0f) * std::sin (210.0f / 400.0f * juce::MathConstants<float>::halfPi), 1e-5f);
        }
    }

    // Ticks 30 ms apart: 0, 30, ..., 390, then the clamp to 400 ends it.
    ASSERT_EQ (elapsed.size(), 15u);
    EXPECT_EQ (elapsed[1], 30);
    EXPECT_EQ (elapsed[13], 390);
    EXPECT_EQ (elapsed.back(), 400);
    EXPECT_FALSE (f.view->isAnimating());

    EXPECT_NEAR (f.view->getZoom(), target, 1e-6f);
    EXPECT_FLOAT_EQ (f.view->getOffset().x, 56.0f);   // 56.67 truncated
    EXPECT_FLOAT_EQ (f.view->getOffset().y, 17.0f);   // 17.5 truncated
}

TEST (CanvasZoom, ZoomAroundAPointAtTwiceTheZoomKeepsThePointInPlace)
{
    CanvasFixture f;
    f.show (1100, 825);
    f.view->setZoomAndOffset (0.5f, 100.0f, 80.0f);

    const FloatPoint p { 300.0f, 200.0f };
    const auto underP = f.view->viewToImage (p);

    // Animated, the target 1 is reached as given without snapping; the 1-pixel tolerance allows
    // for offsets truncated at the end of the animation.
    f.view->zoomAroundPoint (1.0f, p, true);
    runAnimation (*f.view);
    EXPECT_FLOAT_EQ (f.view->getZoom(), 1.0f);
    const auto after = f.view->imageToView (underP);
    EXPECT_NEAR (after.x, p.x, 1.0f);
    EXPECT_NEAR (after.y, p.y, 1.0f);

    // Not animated it is an immediate set zoom, which snaps.
    f.view->zoomAroundPoint (1.0f, p, false);
    EXPECT_FLOAT_EQ (f.view->getZoom(), 2.0f);
}

TEST (CanvasView, ResizeKeepsTheImageAroundTheCentreAfterTheFirstOne)
{
    GenericAppDocument view;
    view.setZoomAndOffset (1.0f, 10.0f, 10.0f);
    view.setSize (400, 300);
    // The first size change keeps the offset as it was set.
    EXPECT_EQ (view.getOffset().x, 10.0f);
    // Later changes shift the offset by half the size change: 10 + (500 - 400) / 2 = 60 and 10 +
    // (260 - 300) / 2 = -10.
    view.setSize (500, 260);
    EXPECT_FLOAT_EQ (view.getOffset().x, 60.0f);
    EXPECT_FLOAT_EQ (view.getOffset().y, -10.0f);

    // The placeholder stays centred.
    ASSERT_NE (view.getPlaceholder(), nullptr);
    const auto placed = view.getPlaceholder()->getBounds();
    // The placeholder keeps its width of 273 and is re-centred on the new 500 x 260 bounds.
    EXPECT_EQ (placed.getWidth(), 273);
    EXPECT_NEAR (placed.getCentreX(), 250, 1);
    EXPECT_NEAR (placed.getCentreY(), 130, 1);
}
