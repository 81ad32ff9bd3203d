/*
 * Implements the shared tool helpers, each a null-tolerant pass-through to the view or main
 * component, or a plain rectangle conversion.
 */
#include "canvas/ToolSupport.h"

#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"

namespace canvastools
{
    int pointersDown (const GenericAppDocument* view)
    {
        return view != nullptr ? view->getActiveMouseEvents().size() : 0;
    }

    void renderRegion (const FloatRect& rect)
    {
        if (auto* app = getAppComponent())
            app->renderRegion (rect, false);
    }

    juce::Rectangle<int> wholePixelArea (const FloatRect& r) noexcept
    {
        // Truncating, for example left 2.5 and right 5.0 gives x 2 and width int (3.5) = 3.
        return { (int) r.left, (int) r.top, (int) (r.right - r.left + 1.0f), (int) (r.bottom - r.top + 1.0f) };
    }

    FloatRect boxAround (FloatPoint p, float half) noexcept
    {
        return { p.x - half, p.y - half, p.x + half, p.y + half };
    }
}
