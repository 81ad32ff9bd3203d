#pragma once

// Small helpers the drawing tools share: pointer positions as image points, region
// renders through the main component and whole-pixel repaint areas.

#include "canvas/CanvasPointer.h"
#include "foundation/Geometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppDocument;

namespace canvastools
{
    /** The event position as a float point in view pixels. */
    inline FloatPoint viewPoint (const CanvasPointer& e) noexcept
    {
        return { (float) e.position.x, (float) e.position.y };
    }

    /** The number of pointers the canvas view holds as down; 0 without a view. */
    int pointersDown (const GenericAppDocument* view);

    /** Asks the main component (when there is one) for a synchronous render of the
        inclusive image rectangle. */
    void renderRegion (const FloatRect& rect);

    /** The integer rectangle (int left, int top, int (right - left + 1),
        int (bottom - top + 1)) of an inclusive view rectangle. */
    juce::Rectangle<int> wholePixelArea (const FloatRect& r) noexcept;

    /** A point's box grown by half on every side. */
    FloatRect boxAround (FloatPoint p, float half) noexcept;
}
