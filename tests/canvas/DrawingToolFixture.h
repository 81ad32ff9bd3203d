#pragma once

// A canvas with a main component that notes the region renders it is asked for, for the
// drawing tools' tests.

#include "canvas/GenericAppDocument.h"
#include "canvas/SxTool.h"
#include "foundation/PixelImage.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace drawingtest
{
    struct RegionRecordingApp : public TestAppComponent
    {
        void renderRegion (const FloatRect& rect, bool flag) override { regions.push_back (rect); }
        std::vector<FloatRect> regions;
    };

    /** A pointer event of pointer index at view (x, y); dragged marks it as moved since
        its press. */
    inline CanvasPointer at (float x, float y, bool dragged = false, int index = 0)
    {
        CanvasPointer p;
        p.pointerIndex = index;
        p.position = { (int) x, (int) y };
        p.mouseDownPosition = p.position;
        p.wasDragged = dragged;
        return p;
    }

    /** A 1000 x 700 canvas view showing a w x h image at zoom 1 and offset 0, with tool
        made current. The image is declared first so that the view goes before it. */
    struct ToolCanvas
    {
        explicit ToolCanvas (SxTool& tool, int w = 200, int h = 150)
        {
            app.initialise();
            app.setSize (1300, 850);
            view = app.getCanvas();
            image.reset (testimages::makeGradient (w, h));
            view->setImage (image.get());
            view->setZoomAndOffset (1.0f, 0.0f, 0.0f);
            app.setActiveTool (&tool);
        }

        ~ToolCanvas() { app.setActiveTool (nullptr); view->setImage (nullptr); }

        void down (const CanvasPointer& p) { view->pointerDown (p); }
        void drag (const CanvasPointer& p) { view->pointerDrag (p); }
        void up (const CanvasPointer& p)   { view->pointerUp (p); }

        /** Press at from, drag through each point, release at the last one. */
        void stroke (const std::vector<FloatPoint>& points)
        {
            down (at (points.front().x, points.front().y));
            for (size_t i = 1; i < points.size(); ++i)
                drag (at (points[i].x, points[i].y, true));
            up (at (points.back().x, points.back().y, points.size() > 1));
        }

        std::unique_ptr<SxImageRgbaBytes> image;
        RegionRecordingApp app;
        GenericAppDocument* view = nullptr;
    };
}
