/*
 * Lets the user edit, through a canvas view, a short list of turned ellipses that an
 * SxEllipseToolCallback owns. A one-pointer press picks a drag mode from the selected ellipse's
 * four side handles, its centre or its inside, or else selects the ellipse under the press. Drags
 * then change that ellipse in place, and release tells the owner only when the shape differs from
 * the copy taken at press. A second pointer marks the gesture as two-pointer and passes every
 * event to SxTool until all pointers are up. Each outline is painted, along with handle marks for
 * the selected ellipse.
 */
#include "canvas/SxEllipseTool.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/ToolSupport.h"

#include <algorithm>
#include <cmath>

using namespace canvastools;

float distanceByPowers (const FloatPoint& a, const FloatPoint& b) noexcept
{
    return std::sqrt ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

namespace
{
    /** The selected index: the last ellipse marked selected, 0 when none is. */
    size_t selectedIndex (const std::vector<EllipseFrame>& ellipses)
    {
        size_t s = 0;
        for (size_t i = 0; i < ellipses.size(); ++i)
            if (isEllipseSelected (ellipses[i]))
                s = i;
        return s;
    }

    // Compares only centre, radii and angle, exactly. The selected mark in toolData is left out,
    // so a change of selection alone never counts as a shape change on release.
    bool sameShape (const EllipseFrame& a, const EllipseFrame& b)
    {
        return a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.radii.x == b.radii.x
            && a.radii.y == b.radii.y && a.angle == b.angle;
    }
}

SxEllipseTool::SxEllipseTool (const juce::String& name, const juce::Image& normal,
                              const juce::Image& over, const juce::Image& down)
    : SxTool (name, normal, over, down)
{
    // Gives the press copy non-zero radii and a built cache, so getPressCopy returns a usable
    // ellipse before the first press.
    pressCopy.radii = { 1.0f, 1.0f };
    pressCopy.updateCache();
}

std::vector<EllipseFrame>* SxEllipseTool::list() const
{
    return ellipseSource != nullptr ? &ellipseSource->getEllipses() : nullptr;
}

//==============================================================================
void SxEllipseTool::addEllipse (EllipseFrame& e)
{
    auto* ellipses = list();
    // When the list is already full, e's selected mark is left untouched.
    if (ellipses == nullptr || (int) ellipses->size() >= maxEllipses)
        return;

    for (auto& other : *ellipses)
        setEllipseSelected (other, false);

    // The mark is set on the caller's object before it is copied into the list, so the caller's e
    // stays marked as well.
    setEllipseSelected (e, true);
    ellipses->push_back (e);
    ellipseSource->ellipsesChanged();
}

void SxEllipseTool::deleteSelectedEllipse (bool allowEmpty)
{
    auto* ellipses = list();
    // With allowEmpty false, a single ellipse is never removed, even when it is selected.
    if (ellipses == nullptr || ellipses->empty() || (ellipses->size() == 1 && ! allowEmpty))
        return;

    // Removes every ellipse that is selected, not only the first one. When none is selected,
    // nothing is removed, but the front is still selected below and the owner is still told.
    ellipses->erase (std::remove_if (ellipses->begin(), ellipses->end(), isEllipseSelected), ellipses->end());

    if (! ellipses->empty())
        setEllipseSelected (ellipses->front(), true);

    ellipseSource->ellipsesChanged();
}

void SxEllipseTool::setSelected (bool shouldBeSelected)
{
    // Any change of the tool's own selection makes the outlines visible again, so a tool that was
    // left hidden comes back visible.
    if (shouldBeSelected != isSelected())
        overlayHidden = false;

    SxTool::setSelected (shouldBeSelected);
}

void SxEllipseTool::canvasMouseMove (const CanvasPointer&)  {}
void SxEllipseTool::canvasMouseEnter (const CanvasPointer&) {}
void SxEllipseTool::canvasMouseExit (const CanvasPointer&)  {}

//==============================================================================
void SxEllipseTool::canvasMouseDown (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();
    auto* ellipses = list();
    if (view == nullptr || ellipses == nullptr)
        return;

    const int n = pointersDown (view);

    // A finger that remains after a pinch cannot start an edit, because twoPointerGesture is only
    // cleared once every pointer is up.
    if (n == 1 && ! twoPointerGesture)
    {
        active = true;
        pressPoint = viewPoint (e);
        const FloatPoint pressedInImage = view->viewToImage (pressPoint);

        // Nothing is under the press until an ellipse says otherwise, so that a press on
        // an empty list never leaves the previous gesture's mode to act on.
        ellipseDragMode = dragNothing;

        for (auto& ellipse : *ellipses)
        {
            // An unselected ellipse never takes the press here. Unselected ellipses are only
            // considered by the selection search further down.
            if (! isEllipseSelected (ellipse))
            {
                ellipseDragMode = dragNothing;
                continue;
            }

            // The copy taken at press is what mouse up compares against to decide whether the
            // owner must be told.
            pressCopy = ellipse;
            ellipse.updateCache();

            FloatPoint handles[4];
            for (int i = 0; i < 4; ++i)
            {
                ellipse.getSideMidpoint (i, handles[i]);
                handles[i] = view->imageToView (handles[i]);
            }
            const FloatPoint centre = view->imageToView (ellipse.centre);

            const float dT = distanceBetween (pressPoint, handles[0]);
            const float dR = distanceBetween (pressPoint, handles[1]);
            const float dB = distanceBetween (pressPoint, handles[2]);
            const float dL = distanceBetween (pressPoint, handles[3]);
            const float dC = distanceBetween (pressPoint, centre);

            // Handles and centre are measured in view pixels, so the reach stays the same at any
            // zoom.
            if (dT < handleReach || dR < handleReach || dB < handleReach || dL < handleReach || dC < handleReach)
            {
                // When distances tie, the order of the test decides the winner: top, right,
                // bottom, left, then centre. For example, dT = 10 and dC = 10 gives dragTop.
                const float m = std::min ({ 5000.0f, dT, dB, dL, dR, dC });
                ellipseDragMode = m == dT ? dragTop : m == dR ? dragRight : m == dB ? dragBottom : m == dL ? dragLeft : dragMove;
            }
            else
            {
                ellipseDragMode = ellipse.containsPoint (pressedInImage) ? dragMove : dragNothing;
            }

            // The offset is in image units. Adding it back to the pointer's image position during
            // a drag keeps the grabbed spot under the pointer.
            moveOffset = { ellipse.centre.x - pressedInImage.x, ellipse.centre.y - pressedInImage.y };

            if (ellipseDragMode != dragNothing)
                break;
        }

        // No handle or inside of a selected ellipse was hit, so the first ellipse containing the
        // press becomes the selected one. The mode becomes selectionMoved only when some other
        // ellipse actually loses its mark. Pressing inside the one already selected leaves the
        // mode at dragNothing.
        if (ellipseDragMode == dragNothing)
        {
            for (size_t j = 0; j < ellipses->size(); ++j)
            {
                if (! (*ellipses)[j].containsPoint (pressedInImage))
                    continue;

                for (size_t i = 0; i < ellipses->size(); ++i)
                    if (i != j && isEllipseSelected ((*ellipses)[i]))
                    {
                        setEllipseSelected ((*ellipses)[i], false);
                        ellipseDragMode = selectionMoved;
                    }

                setEllipseSelected ((*ellipses)[j], true);
                pressCopy = (*ellipses)[j];
                break;
            }
        }
    }
    else if (n == 2)
    {
        twoPointerGesture = true;
        SxTool::canvasMouseDown (e);
    }
}

void SxEllipseTool::canvasMouseDrag (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();
    auto* ellipses = list();
    if (view == nullptr || ellipses == nullptr)
        return;

    const int n = pointersDown (view);

    if (n == 2)
    {
        SxTool::canvasMouseDrag (e);
        return;
    }

    if (n != 1 || twoPointerGesture || ! active)
        return;

    // These modes change nothing while dragging; they only repaint.
    if (ellipseDragMode == dragNothing || ellipseDragMode == selectionMoved || ellipses->empty())
    {
        view->repaint();
        return;
    }

    EllipseFrame& E = (*ellipses)[selectedIndex (*ellipses)];
    const FloatPoint p = viewPoint (e);
    const FloatPoint c = view->imageToView (E.centre);
    // atan2 is given (dx, dy), so t is measured from the view's +y axis. For a pointer straight to
    // the right, t is pi/2, and the right handle's angle becomes pi/2 - pi/2 = 0.
    const double dx = (double) p.x - (double) c.x, dy = (double) p.y - (double) c.y;
    const double t = std::atan2 (dx, dy);
    const bool shift = e.modifiers.isShiftDown();
    const double halfPi = juce::MathConstants<double>::halfPi, pi = juce::MathConstants<double>::pi;

    // ratio is the old radius over the new distance, both in image units. For example, radius 50
    // dragged to d = 100 gives ratio 0.5, so with Shift an other radius of 30 becomes 60. The
    // shift scaling is applied even when d is not past dragRadiusLimit and ownRadius stays
    // unchanged.
    const auto followHandle = [&] (float& ownRadius, float& otherRadius)
    {
        const float d = distanceBetween (view->viewToImage (p), E.centre);
        const float ratio = ownRadius / d;
        if (d > dragRadiusLimit)
            ownRadius = d;
        if (shift)
            otherRadius /= ratio;

        // A radius never reaches 0 (or turns into a non-number), so the ellipse stays
        // one that can be drawn, tested and mapped.
        if (! (otherRadius >= minimumRadius))
            otherRadius = minimumRadius;
    };

    switch (ellipseDragMode)
    {
        case dragRight:
        case dragLeft:
            // The pass through float rounds the stored angle to float precision. The left handle
            // adds pi because it sits opposite the right one.
            E.angle = (double) (float) (halfPi - t + (ellipseDragMode == dragLeft ? pi : 0.0));
            followHandle (E.radii.x, E.radii.y);
            break;

        case dragTop:
        case dragBottom:
            E.angle = (double) (float) (-t + (ellipseDragMode == dragBottom ? pi : 0.0));
            followHandle (E.radii.y, E.radii.x);
            break;

        case dragMove:
        {
            const FloatPoint q = view->viewToImage (p);
            E.centre = { q.x + moveOffset.x, q.y + moveOffset.y };
            // Only the centre moves; radii and angle stay as they were at press.
            pressPoint = p;
            break;
        }

        default:
            break;
    }

    E.updateCache();
    view->repaint();
}

void SxEllipseTool::canvasMouseUp (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();
    auto* ellipses = list();
    const int n = pointersDown (view);

    if (view != nullptr && ellipses != nullptr && n == 0 && ! twoPointerGesture && active)
    {
        // Only a plain click that hit nothing toggles the outlines. Any other release makes them
        // visible.
        if (ellipseDragMode == dragNothing && ! e.wasDragged)
            overlayHidden = ! overlayHidden;
        else
            overlayHidden = false;

        if (ellipseDragMode == dragNothing || ellipseDragMode == selectionMoved)
        {
            view->repaint();
            return;
        }

        view->repaint();
        // The selected ellipse is compared with the copy taken at press, so a drag that ends at
        // the starting shape does not notify the owner.
        if (! ellipses->empty() && ! sameShape ((*ellipses)[selectedIndex (*ellipses)], pressCopy))
            ellipseSource->ellipsesChanged();
        pressPoint = {};
    }
    else if (n == 1)
    {
        SxTool::canvasMouseUp (e);
    }

    // active is reset on every release, but the two-pointer flag is reset only once no pointer is
    // down.
    if (n == 0)
        twoPointerGesture = false;
    active = false;
}

//==============================================================================
void SxEllipseTool::paintOverlay (juce::Graphics& g, const FloatRect&)
{
    auto* view = canvas.getComponent();
    auto* ellipses = list();
    if (overlayHidden || view == nullptr || ellipses == nullptr)
        return;

    const juce::PathStrokeType thick (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const juce::PathStrokeType thin (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (const auto& ellipse : *ellipses)
    {
        // An unturned copy gives the axis-aligned box from its side midpoints in view pixels. The
        // path is then rotated about the view centre by the ellipse's angle.
        EllipseFrame level = ellipse;
        level.angle = 0.0;
        level.updateCache();

        FloatPoint sides[4];
        for (int i = 0; i < 4; ++i)
        {
            level.getSideMidpoint (i, sides[i]);
            sides[i] = view->imageToView (sides[i]);
        }
        const float left = sides[3].x, top = sides[0].y, right = sides[1].x, bottom = sides[2].y;
        const FloatPoint c = view->imageToView (ellipse.centre);

        juce::Path outline;
        outline.addEllipse (left, top, right - left, bottom - top);
        outline.applyTransform (juce::AffineTransform::rotation ((float) ellipse.angle, c.x, c.y));

        // The 3-pixel grey stroke lies under the 2-pixel white one, leaving a half-pixel grey edge
        // on each side.
        g.setColour (juce::Colour ((uint8_t) 128, (uint8_t) 128, (uint8_t) 128, (uint8_t) 150));
        g.strokePath (outline, thick);
        g.setColour (juce::Colour ((uint8_t) 255, (uint8_t) 255, (uint8_t) 255, (uint8_t) 150));
        g.strokePath (outline, thin);
    }

    // The loop works on copies, so updateCache changes nothing in the owner's list while painting.
    for (auto ellipse : *ellipses)
    {
        if (! isEllipseSelected (ellipse))
            continue;

        ellipse.updateCache();
        FloatPoint marks[5];
        for (int i = 0; i < 4; ++i)
        {
            ellipse.getSideMidpoint (i, marks[i]);
            marks[i] = view->imageToView (marks[i]);
        }
        marks[4] = view->imageToView (ellipse.centre);

        for (const auto& m : marks)
        {
            // A 16-pixel grey disc under a 14-pixel white one gives each mark a 1-pixel grey rim.
            g.setColour (juce::Colour (128, 128, 128));
            g.fillEllipse (m.x - 8.0f, m.y - 8.0f, 16.0f, 16.0f);
            g.setColour (juce::Colours::white);
            g.fillEllipse (m.x - 7.0f, m.y - 7.0f, 14.0f, 14.0f);
        }
    }
}
