#pragma once

#include "canvas/GenericAppDocument.h"
#include "canvas/SxTool.h"
#include "foundation/PixelImage.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <memory>

namespace canvastest
{
    /** A pointer event of pointer index at view (x, y), gone down at (downX, downY). */
    inline CanvasPointer pointer (int index, int x, int y, int downX, int downY, int clicks = 1)
    {
        CanvasPointer p;
        p.pointerIndex = index;
        p.position = { x, y };
        p.mouseDownPosition = { downX, downY };
        p.clickCount = clicks;
        return p;
    }

    inline CanvasPointer pointer (int index, int x, int y) { return pointer (index, x, y, x, y); }

    /** A main component after initialise, sized so that its canvas view is
        viewWidth x viewHeight, with a working image that the fixture owns. The image is
        declared first so that the view goes before it. */
    struct CanvasFixture
    {
        explicit CanvasFixture (int viewWidth = 1000, int viewHeight = 700)
        {
            app.initialise();
            app.setSize (viewWidth + 300, viewHeight + 150);
            view = app.getCanvas();
        }

        /** Shows a gradient image of w x h and returns it. */
        SxImageRgbaBytes* show (int w, int h)
        {
            image.reset (testimages::makeGradient (w, h));
            view->setImage (image.get());
            return image.get();
        }

        std::unique_ptr<SxImageRgbaBytes> image;
        TestAppComponent app;
        GenericAppDocument* view = nullptr;
    };

    /** The view's animation driven to its end on a clock that the test moves. */
    inline void runAnimation (GenericAppDocument& view, uint32_t start = 5000)
    {
        uint32_t now = start;
        view.clock = [&now] { return now; };
        for (int tick = 0; tick < 100 && view.isAnimating(); ++tick, now += GenericAppDocument::animationInterval)
            view.timerCallback (GenericAppDocument::animationTimerId);
        view.clock = [] { return juce::Time::getMillisecondCounter(); };
    }
}
