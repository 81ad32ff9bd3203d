/*
 * Edits rotated rectangles that an item provider lists. A press picks what to drag on the selected
 * item, a drag resizes, turns or moves that item in image coordinates, and the release reports any
 * change and asks for a region render. dragMode carries the press's choice through drag and
 * release: 0 to 3 a corner, 4 the rotation handle, 5 the body and 10 nothing. pressPlacement keeps
 * the item as it was at the press, so the release can tell whether it changed and pass the old
 * placement on.
 */
#include "canvas/SxPlacementTool.h"

#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "foundation/Geometry.h"

#include <cmath>

SxPlacementTool::SxPlacementTool (const juce::String& name, const juce::Image& normal,
                                  const juce::Image& over, const juce::Image& down)
    : SxTool (name, normal, over, down)
{
}

FloatPoint SxPlacementTool::getRotationHandlePoint (const SxTransform& item) const
{
    // The direction (sin θ, cos θ) has unit length, so the handle lies reach view pixels from the
    // centre: half the item's y scale at the current zoom, plus 25. With zoom 2 and scale.y 100,
    // reach is 125, so at orientation 0 the handle sits 125 view pixels along +y from the centre.
    const FloatPoint m = canvas->imageToView (item.centre);
    const float sx = (float) std::sin (item.orientation), sy = (float) std::cos (item.orientation);
    const float length = std::sqrt (sx * sx + sy * sy);
    const float reach = canvas->getZoom() * item.scale.y * 0.5f + 25.0f;
    return { m.x + sx / length * reach, m.y + sy / length * reach };
}

void SxPlacementTool::paintDisc (juce::Graphics& g, FloatPoint c, float outer, float inner, juce::Colour fill)
{
    g.setColour (juce::Colour (128, 128, 128));
    g.fillEllipse (c.x - outer * 0.5f, c.y - outer * 0.5f, outer, outer);
    g.setColour (fill);
    g.fillEllipse (c.x - inner * 0.5f, c.y - inner * 0.5f, inner, inner);
}

void SxPlacementTool::paintFrameLines (juce::Graphics& g, const SxTransform& item, float width, juce::Colour colour) const
{
    // Corner indices are not in perimeter order. Visiting 0, 2, 3, 1 and back to 0 walks round the
    // rectangle, drawing one line per pair.
    static constexpr int order[5] = { 0, 2, 3, 1, 0 };
    // Painting works on corners of its own: a preview render may be computing the item's.
    const auto shape = item.withFreshCorners();
    g.setColour (colour);
    for (int i = 0; i < 4; ++i)
    {
        const FloatPoint a = canvas->imageToView (shape.getCorner (order[i]));
        const FloatPoint b = canvas->imageToView (shape.getCorner (order[i + 1]));
        g.drawLine (a.x, a.y, b.x, b.y, width);
    }
}

void SxPlacementTool::paintItemFrame (juce::Graphics& g, const FloatRect&, SxPlacement* item)
{
    if (item == nullptr || ! item->isSelected || canvas == nullptr)
        return;
    const auto shape = item->withFreshCorners();
    paintFrameLines (g, shape, 2.0f, juce::Colours::white);
    // The outer disc is 2 pixels wider than the inner one, which leaves a 1-pixel grey rim round
    // each white handle.
    for (int k : { 0, 2, 1, 3 })
        paintDisc (g, canvas->imageToView (shape.getCorner (k)), 12.0f, 10.0f, juce::Colours::white);
    paintDisc (g, canvas->imageToView (item->centre), 12.0f, 10.0f, juce::Colours::white);
}

void SxPlacementTool::paintRotationHandle (juce::Graphics& g, const FloatRect&, SxPlacement* item)
{
    if (item == nullptr || canvas == nullptr)
        return;
    const FloatPoint m = canvas->imageToView (item->centre);
    const FloatPoint h = getRotationHandlePoint (*item);
    g.setColour (juce::Colours::white);
    g.drawLine (m.x, m.y, h.x, h.y, 2.0f);
    paintDisc (g, h, 12.0f, 10.0f, juce::Colours::white);
}

void SxPlacementTool::selectItem (SxPlacement* item)
{
    if (itemProvider == nullptr)
        return;
    // Corners are refreshed on every item and every flag is cleared first, so at most one listed
    // item stays selected. If item appears twice, the last index wins. An item missing from the
    // list is still flagged, but selectedIndex keeps its old value.
    const auto items = itemProvider->getItems (this);
    for (auto* each : items)
    {
        each->updateCorners();
        each->isSelected = false;
    }
    if (item != nullptr)
    {
        item->isSelected = true;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == item)
                selectedIndex = (int) i;
    }
}

void SxPlacementTool::paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView)
{
    if (itemProvider == nullptr)
        return;
    const auto items = itemProvider->getItems (this);
    if (items.empty())
        return;
    // With nothing selected, the index falls back to 0. That item then fails the check below, so
    // nothing is drawn.
    selectedIndex = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->isSelected)
            selectedIndex = (int) i;
    auto* item = items[(size_t) selectedIndex];
    if (item->isSelected)
    {
        paintItemFrame (g, imageRectInView, item);
        paintRotationHandle (g, imageRectInView, item);
    }
}

//==============================================================================
namespace
{
    // Returns the index of the last selected item, or 0 when none is selected; drag and release
    // act on that item.
    int lastSelectedIndex (const std::vector<SxPlacement*>& items)
    {
        int index = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->isSelected)
                index = (int) i;
        return index;
    }
}

void SxPlacementTool::canvasMouseDown (const CanvasPointer& e)
{
    if (itemProvider == nullptr || canvas == nullptr)
        return;
    const auto items = itemProvider->getItems (this);
    const FloatPoint p { (float) e.position.x, (float) e.position.y };
    lastPointerPosition = p;
    const FloatPoint q = canvas->viewToImage (p);

    // Nothing is under the press until a selected item says otherwise: a press with
    // nothing selected never leaves the previous gesture's mode to act on.
    dragMode = 10;

    for (size_t i = 0; i < items.size(); ++i)
    {
        auto* item = items[i];
        item->updateCorners();
        if (! item->isSelected)
            continue;
        pressPlacement = *item;
        const auto near = [&] (FloatPoint viewPoint) { return distanceBetween (p, viewPoint) < 15.0f; };
        const auto corner = [&] (int k) { return canvas->imageToView (item->getCorner (k)); };
        // The first test that succeeds wins: corners 0, 2, 3 and 1 within 15 view pixels, then the
        // rotation handle, then the body, which hitTest checks in image coordinates. A corner
        // close to the handle therefore takes the press.
        dragMode = near (corner (0)) ? 0 : near (corner (2)) ? 2 : near (corner (3)) ? 3 : near (corner (1)) ? 1
                 : near (getRotationHandlePoint (*item)) ? 4 : item->hitTest (q) ? 5 : 10;
        const FloatPoint m = canvas->imageToView (item->centre);
        startOrientation = (float) item->orientation;
        // atan2 (dx, dy) measures angles the same way getRotationHandlePoint places the handle, so
        // a press on the handle gives roughly the item's orientation.
        startAngle = (float) std::atan2 (p.x - m.x, p.y - m.y);
        grabOffset = { item->centre.x - q.x, item->centre.y - q.y };
        if (dragMode != 10)
        {
            selectedIndex = (int) i;
            return;
        }
    }

    // No part of a selected item was hit, so the lowest-drawn item under the pointer becomes the
    // only selected one. dragMode stays 10, so this press starts no drag. A press on empty canvas
    // keeps the selection.
    for (auto* item : items)
        if (item->hitTest (q))
        {
            selectItem (item);
            pressPlacement = *item;
            return;
        }
}

void SxPlacementTool::canvasMouseDrag (const CanvasPointer& e)
{
    if (itemProvider == nullptr || canvas == nullptr)
        return;
    if (dragMode == 10)
    {
        canvas->repaint();
        return;
    }
    const auto items = itemProvider->getItems (this);
    if (items.empty())
        return;
    const FloatPoint p = canvas->viewToImage ({ (float) e.position.x, (float) e.position.y });
    selectedIndex = lastSelectedIndex (items);
    auto& item = *items[(size_t) selectedIndex];
    item.updateCorners();
    FloatRect oldBounds;
    item.getCornerBounds (oldBounds);

    // A turn adds to the press orientation the angle the pointer has swept about the centre since
    // the press. A move keeps the press's offset between pointer and centre.
    if (dragMode >= 0 && dragMode <= 3)
        item.resizeFromHandle (dragMode, p, e.modifiers.isShiftDown(), false, { 50.0f, 50.0f });
    else if (dragMode == 4)
        item.orientation = startOrientation - (startAngle - (float) std::atan2 (p.x - item.centre.x, p.y - item.centre.y));
    else if (dragMode == 5)
        item.centre = { p.x + grabOffset.x, p.y + grabOffset.y };

    item.updateCorners();
    FloatRect r;
    item.getCornerBounds (r);
    // The repaint covers both the old and the new bounds, so the frame's previous place is erased.
    // The 50-view-pixel margin is 25 image pixels at zoom 2; an empty rectangle gets no margin.
    unionBounds (r, oldBounds);
    if (! isEmptyRect (r))
    {
        const float by = 50.0f / canvas->getZoom();
        r = { r.left - by, r.top - by, r.right + by, r.bottom + by };
    }
    repaintImageRect (r);
}

void SxPlacementTool::repaintImageRect (const FloatRect& r)
{
    if (canvas == nullptr)
        return;
    const FloatPoint a = canvas->imageToView ({ r.left, r.top });
    const FloatPoint b = canvas->imageToView ({ r.right, r.bottom });
    // Right and bottom are inclusive, hence the extra pixel in each size.
    canvas->repaint ((int) a.x, (int) a.y, (int) (b.x - a.x + 1.0f), (int) (b.y - a.y + 1.0f));
}

void SxPlacementTool::canvasMouseUp (const CanvasPointer&)
{
    if (itemProvider == nullptr || canvas == nullptr)
        return;
    const auto items = itemProvider->getItems (this);
    canvas->repaint();
    if (items.empty() || dragMode == 10)
        return;
    selectedIndex = lastSelectedIndex (items);
    auto* item = items[(size_t) selectedIndex];
    item->updateCorners();
    // Fields are compared exactly, so only a real change reaches the provider, with the press
    // placement as previous. The region render follows either way.
    if (item->centre.x != pressPlacement.centre.x || item->centre.y != pressPlacement.centre.y
        || item->scale.x != pressPlacement.scale.x || item->scale.y != pressPlacement.scale.y
        || item->orientation != pressPlacement.orientation)
        itemProvider->itemTransformed (this, item, pressPlacement, true);
    FloatRect bounds;
    item->getCornerBounds (bounds);
    if (auto* app = getAppComponent())
        app->renderRegion (bounds, false);
    lastPointerPosition = {};
}
