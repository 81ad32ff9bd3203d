/*
 * Moves and zooms the canvas view. A press sets an integer anchor in view pixels, and each drag
 * step pans by the move from that anchor to a new point: the single pointer past the threshold, or
 * the midpoint of two pointers while pinching. Release either refits, zooms to twice the fit, or
 * does nothing, then clears the anchor, pinch distance and drag flag, so every gesture starts
 * fresh at the next press.
 */
#include "canvas/SxPanTool.h"

#include "canvas/GenericAppDocument.h"
#include "widgets/InterfaceImages.h"

#include <cmath>

namespace
{
    juce::Point<int> midpointOf (const CanvasPointer& a, const CanvasPointer& b)
    {
        // Integer division truncates, so x values of 3 and 4 give 3.
        return { (a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2 };
    }
}

const char* const SxPanTool::topBarBounds = "(parent.width - 256 - 130)/2 - 62 + 135 + 60, 1, left + 50, top + 30";

SxPanTool::SxPanTool (const juce::String& name, const juce::Image& normal,
                      const juce::Image& over, const juce::Image& down)
    : SxTool (name, normal, over, down)
{
}

std::unique_ptr<SxPanTool> SxPanTool::createMainPanTool (bool forToolTabBar)
{
    std::unique_ptr<SxPanTool> tool;

    if (forToolTabBar)
        tool = std::make_unique<SxPanTool> ("panTool", getInterfaceImage ("tool_move"),
                                            getInterfaceImage ("tool_move_active"), getInterfaceImage ("tool_move_active"));
    else
        tool = std::make_unique<SxPanTool> ("panTool", getInterfaceImage ("tool_pan-clear"),
                                            getInterfaceImage ("tool_pan-hover"), getInterfaceImage ("tool_pan-down"));

    tool->setTooltip ("Use this to move the image within the app.");
    return tool;
}

void SxPanTool::canvasMouseMove (const CanvasPointer&)  {}
void SxPanTool::canvasMouseEnter (const CanvasPointer&) {}
void SxPanTool::canvasMouseExit (const CanvasPointer&)  {}

void SxPanTool::canvasMouseDown (const CanvasPointer& e)
{
    // With no anchor set, every following drag is ignored until the next press.
    lastPosition = {};

    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    const auto events = view->getActiveMouseEvents();

    if (events.size() == 2)
    {
        lastPosition = midpointOf (events[0], events[1]);
        // The pinch starts from the press positions, not from where the pointers are now.
        pinchDistance = events[0].mouseDownPosition.toFloat().getDistanceFrom (events[1].mouseDownPosition.toFloat());
    }
    else if (panEnabled && events.size() == 1)
    {
        lastPosition = e.position;
    }
}

void SxPanTool::canvasMouseDrag (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();
    if (view == nullptr || ! hasAnchor())
        return;

    const auto events = view->getActiveMouseEvents();
    juce::Point<int> next;

    // Once the threshold is passed, dragging keeps panning even if the pointer comes back within 8
    // pixels of its press.
    if (panEnabled && (e.getDistanceFromDragStart() > dragThreshold || dragging) && events.size() == 1)
    {
        dragging = true;
        next = e.position;
    }
    else if (events.size() == 2 && e.pointerIndex == 0)
    {
        const float d = events[0].position.toFloat().getDistanceFrom (events[1].position.toFloat());
        // The scale is relative to the previous step. For example, a previous distance of 100, a
        // new one of 120 and zoom 1 request 1.2. A previous distance of 0 with a new one above 0
        // gives infinity, which the upper limit turns into 3.
        float requested = d / pinchDistance * view->getZoom();
        pinchDistance = d;

        // Two fingers that went down on one spot and are still together give no scale.
        if (! std::isnan (requested))
        {
            if (requested > 3.0f)
                requested = 3.0f;
            else if (requested < 0.125f)
                requested = 0.125f;

            view->setZoom (requested, false);
        }

        next = midpointOf (events[0], events[1]);
    }
    else
    {
        return;
    }

    // The pan is the move from the last anchor to the new point. For a pinch, this lets the
    // midpoint pan the view while the zoom changes.
    FloatPoint delta { (float) (next.x - lastPosition.x), (float) (next.y - lastPosition.y) };
    view->panBy (delta);
    lastPosition = next;
}

void SxPanTool::canvasMouseUp (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();

    if (view != nullptr && view->hasImage())
    {
        const auto size = view->getImageSize();
        // The fit is 85% of the view over the image size, on whichever side is tighter. For
        // example, a 1000×800 view and a 2000×1000 image give min(0.425, 0.68) = 0.425.
        const float fit = (float) juce::jmin ((double) view->getWidth() * 0.85 / size.x,
                                              (double) view->getHeight() * 0.85 / size.y);
        const float z = view->getZoom();

        if (e.clickCount >= 2)
        {
            // A zoom more than 0.1 from the fit goes back to the fit. A zoom near the fit goes to
            // twice the fit around the click.
            if (z >= fit + 0.1 || z <= fit - 0.1)
                view->zoomToFit (true);
            else
                view->zoomAroundPoint (2.0f * fit, { (float) e.position.x, (float) e.position.y }, true);
        }
        else if (hasAnchor() && view->getActiveMouseEvents().size() == 1 && fit >= z)
        {
            view->zoomToFit (true);
        }
    }

    pinchDistance = 0.0f;
    dragging = false;
    lastPosition = {};
}
