/*
 * Keeps the objects in the callback's list under the pointer's control: it highlights the one
 * hovered, keeps one selected, paints its frame, handle buttons and corner discs over the canvas,
 * and turns single-pointer gestures into moving, rotating, scaling, resizing, deleting,
 * duplicating, locking, editing or resetting it. A press decides the action and stores the
 * starting state (currentItem, action, pressPoint, pressPlacement, startAngle, pointerDistance,
 * startOrientation, transformDragMode). Drags apply that action, and the release finishes button
 * clicks or reports the change through itemWillTransform. Each entry point first drops hover and
 * current pointers to objects no longer in the list, because the list can change under the tool.
 * Two-pointer gestures go to the SxTool base until every pointer is up.
 */
#include "layers/SxFunStuffPlacementTool.h"

#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "foundation/Geometry.h"
#include "layers/FunItem.h"
#include "widgets/InterfaceImages.h"

#include <algorithm>
#include <cmath>

namespace
{
    bool isNothing (const FloatRect& r)
    {
        return isEmptyRect (r);
    }

    // Grows the rectangle by the same amount on all four sides, in the rectangle's own units; by 5
    // turns a 100 x 40 box into 110 x 50.
    void widen (FloatRect& r, float by)
    {
        r.left -= by;
        r.top -= by;
        r.right += by;
        r.bottom += by;
    }

    // Frames, rotation handle and discs of locked objects use this grey; unlocked ones use white.
    const juce::Colour kLockedGrey (150, 150, 150);
}

SxFunStuffPlacementTool::SxFunStuffPlacementTool (const juce::String& name, const juce::Image& normal,
                                                  const juce::Image& over, const juce::Image& down)
    : SxPlacementTool (name, normal, over, down)
{
}

//==============================================================================
juce::OwnedArray<SxFunItem>* SxFunStuffPlacementTool::getList()
{
    // Null without a callback, and every caller checks it. A non-null list therefore also means
    // callback is non-null wherever it is used after the check.
    return callback != nullptr ? &callback->getFunItems (this) : nullptr;
}

// Only pointer equality is tested, so stale pointers are cleared without being dereferenced. They
// are cleared when the list is missing or no longer holds the object, as after a delete.
void SxFunStuffPlacementTool::forgetObjectsNotInList()
{
    auto* list = getList();
    if (list == nullptr || ! list->contains (hoveredItem))
        hoveredItem = nullptr;
    if (list == nullptr || ! list->contains (currentItem))
        currentItem = nullptr;
}

// Scans from the end of the list, which is the top of the drawing order, and refreshes corners
// before each hit test. The first unlocked hit wins at once. A locked object is returned only when
// no unlocked one lies under the point, and then it is the topmost locked one. With [A unlocked, B
// locked] both under q, A is returned even though B is drawn above it.
SxFunItem* SxFunStuffPlacementTool::topmostUnderPoint (const FloatPoint& q)
{
    auto* list = getList();
    if (list == nullptr)
        return nullptr;
    SxFunItem* locked = nullptr;
    for (int i = list->size(); --i >= 0;)
    {
        auto* item = list->getUnchecked (i);
        item->updateCorners();
        if (! item->hitTest (q))
            continue;
        if (! item->isCurrentlyLocked)
            return item;
        if (locked == nullptr)
            locked = item;
    }
    return locked;
}

void SxFunStuffPlacementTool::renderRegion (const FloatRect& r, bool flag)
{
    if (auto* app = getAppComponent())
        app->renderRegion (r, flag);
}

//==============================================================================
FloatPoint SxFunStuffPlacementTool::getHandlePosition (SxFunItem* item, float s, int k)
{
    const auto shape = item->withFreshCorners();
    const FloatPoint p0 = canvas->imageToView (shape.getCorner (0));
    const FloatPoint p2 = canvas->imageToView (shape.getCorner (2));
    const FloatPoint m { (p0.x + p2.x) * 0.5f, (p0.y + p2.y) * 0.5f };
    const float length = distanceBetween (p0, p2);
    // A zero-length diagonal gives a zero direction, so every handle falls on the midpoint instead
    // of dividing by zero.
    const FloatPoint u = length > 0.0f ? FloatPoint { (p2.x - p0.x) / length, (p2.y - p0.y) / length } : FloatPoint {};
    // Counts the handles laid along the corner-0-to-corner-2 diagonal: close always, plus
    // duplicate, plus one shared slot for lock or edit.
    const int n = 1 + (item->canDuplicate ? 1 : 0) + ((item->canLock || item->canShowPanel) ? 1 : 0);
    const auto along = [&] (float t) { return FloatPoint { m.x + t * u.x, m.y + t * u.y }; };

    switch (k)
    {
        case 0:
            // With two handles they sit half a spacing either side of the midpoint. Close goes on
            // the negative side when duplicate takes +s/2, and on the positive side when lock or
            // edit takes -s/2. Without room, close stays at the midpoint, where it is drawn alone.
            if (n == 2 && hasRoomForHandles (item))
                return along (item->canDuplicate ? -s * 0.5f : s * 0.5f);
            return m;
        // With three handles, close stays at the midpoint and lock/edit and duplicate sit a full
        // spacing before and after it.
        case 1:  return along (n == 3 ? -s : -s * 0.5f);
        case 2:  return along (n == 3 ? s : s * 0.5f);
        // The reset handle sits at the midpoint of the other diagonal, between corners 1 and 3.
        case 4:
        {
            const FloatPoint p1 = canvas->imageToView (shape.getCorner (1));
            const FloatPoint p3 = canvas->imageToView (shape.getCorner (3));
            return { (p1.x + p3.x) * 0.5f, (p1.y + p3.y) * 0.5f };
        }
        default: return m;
    }
}

bool SxFunStuffPlacementTool::hasRoomForHandles (SxFunItem* item)
{
    const auto shape = item->withFreshCorners();
    // Room means the corner-0-to-corner-2 diagonal is at least 110 view pixels; exactly 110 counts
    // as room.
    return ! (distanceBetween (canvas->imageToView (shape.getCorner (0)), canvas->imageToView (shape.getCorner (2))) < 110.0f);
}

//==============================================================================
void SxFunStuffPlacementTool::selectItemAndNotify (SxFunItem* item)
{
    // Previously selected objects get fresh corners as they are deselected. A null item or one not
    // in the list leaves selectedIndex at -1, and the callback then gets nullptr.
    auto* list = getList();
    if (list == nullptr)
        return;
    for (auto* each : *list)
        if (each->isSelected)
        {
            each->updateCorners();
            each->isSelected = false;
        }
    if (item != nullptr)
        item->isSelected = true;

    selectedIndex = list->indexOf (item);
    // Moving to the front rewrites selectedIndex, so the callback receives the object at its new
    // position.
    if (bringToFrontOnSelect)
        bringSelectedToFront();
    callback->funItemSelected (this, selectedIndex >= 0 ? list->getUnchecked (selectedIndex) : nullptr);
}

int SxFunStuffPlacementTool::indexOfSelectedObject()
{
    auto* list = getList();
    if (list == nullptr)
        return -1;
    // Scans from the top, so with several objects flagged the topmost selected one is reported; -1
    // when none is.
    for (int i = list->size(); --i >= 0;)
        if (list->getUnchecked (i)->isSelected)
            return i;
    return -1;
}

void SxFunStuffPlacementTool::moveSelectedTo (bool front)
{
    // The selected index is not enough: the overlay leaves 0 in it when nothing is selected,
    // and an undo replaces the objects without telling the tool, so it may name an object
    // nobody selected.
    auto* list = getList();
    const int index = indexOfSelectedObject();
    // A non-negative index implies the list exists, because indexOfSelectedObject returns -1
    // without one. With fewer than two objects there is nothing to reorder.
    if (index < 0 || list->size() < 2)
        return;
    selectedIndex = front ? list->size() - 1 : 0;
    // The other objects shift to close the gap; with four objects and index 1 moved to the front,
    // it lands at 3 and those at 2 and 3 move to 1 and 2.
    list->move (index, selectedIndex);
}

void SxFunStuffPlacementTool::bringSelectedToFront() { moveSelectedTo (true); }
void SxFunStuffPlacementTool::sendSelectedToBack()   { moveSelectedTo (false); }

juce::Rectangle<int> SxFunStuffPlacementTool::getSelectedExtentInView (SxFunItem& item)
{
    item.updateCorners();
    // Covers everything paintOverlay draws for the object: four corners, centre and the four
    // handle slots. The last slot repeats the centre so the array is full even when no rotation
    // handle is shown.
    FloatPoint points[10] = { canvas->imageToView (item.getCorner (0)), canvas->imageToView (item.getCorner (1)),
                              canvas->imageToView (item.getCorner (2)), canvas->imageToView (item.getCorner (3)),
                              canvas->imageToView (item.centre),
                              getHandlePosition (&item, handleSpacing, 0), getHandlePosition (&item, handleSpacing, 1),
                              getHandlePosition (&item, handleSpacing, 2), getHandlePosition (&item, handleSpacing, 4),
                              canvas->imageToView (item.centre) };
    if (! freeTransform)
        points[9] = getRotationHandlePoint (item);

    float left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const auto& p : points)
    {
        left = std::min (left, p.x);
        top = std::min (top, p.y);
        right = std::max (right, p.x);
        bottom = std::max (bottom, p.y);
    }
    // Half a 23-pixel handle button and the 16-pixel discs, with a pixel of antialiasing.
    const float reach = 13.0f;
    return juce::Rectangle<float>::leftTopRightBottom (left - reach, top - reach, right + reach, bottom + reach)
        .getSmallestIntegerContainer();
}

void SxFunStuffPlacementTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    // Leaving the tool repaints the whole canvas so the hover frame disappears with the pointer.
    if (! shouldBeSelected && hoveredItem != nullptr)
    {
        if (canvas != nullptr)
            canvas->repaint();
        hoveredItem = nullptr;
    }
    auto* list = getList();
    if (! shouldBeSelected || list == nullptr || list->isEmpty())
        return;
    // On activation, an object that is already selected is reported again. Otherwise the first
    // object in the list, the bottom one, becomes selected.
    for (auto* each : *list)
        if (each->isSelected)
        {
            callback->funItemSelected (this, each);
            return;
        }
    selectItemAndNotify (list->getFirst());
}

//==============================================================================
void SxFunStuffPlacementTool::paintOverlay (juce::Graphics& g, const FloatRect&)
{
    if (canvas == nullptr)
        return;
    // During a preview render the overlay is skipped unless paintWhileRendering is set.
    if (! paintWhileRendering)
        if (auto* app = getAppComponent(); app != nullptr && app->isPreviewRenderRunning())
            return;
    auto* list = getList();
    if (list == nullptr || list->isEmpty())
        return;
    forgetObjectsNotInList();

    // Unselected objects get a 2-pixel frame each when framesAroundAll is set. Otherwise only the
    // hovered one gets a thinner, translucent frame, and only with hoverFrame.
    for (auto* item : *list)
    {
        if (item->isSelected)
            continue;
        const juce::Colour colour = item->isCurrentlyLocked ? kLockedGrey : juce::Colours::white;
        if (framesAroundAll)
            paintFrameLines (g, *item, 2.0f, colour);
        else if (item == hoveredItem && hoverFrame)
            paintFrameLines (g, *item, 1.1f, colour.withAlpha ((juce::uint8) 150));
    }

    const int selected = indexOfSelectedObject();
    // Clamped to 0 when nothing is selected; moveSelectedTo therefore does not trust
    // selectedIndex.
    selectedIndex = juce::jmax (0, selected);
    if (selected < 0)
        return;
    auto* item = list->getUnchecked (selected);

    const auto shape = item->withFreshCorners();
    const bool locked = item->isCurrentlyLocked;
    paintFrameLines (g, *item, 2.0f, locked ? kLockedGrey : juce::Colours::white);
    if (! freeTransform)
        paintRotationHandle (g, {}, item);

    const auto drawHandle = [&] (const char* name, int k)
    {
        // Static, so the decoded images are shared by every tool instance and by every later
        // paint, keyed by image name.
        static juce::HashMap<juce::String, juce::Image> cache;   // decoded once per process
        if (! cache.contains (name))
            cache.set (name, getInterfaceImage (name));
        const auto image = cache[name];
        const FloatPoint h = getHandlePosition (item, handleSpacing, k);
        g.setOpacity (1.0f);
        // Draws each handle 23 pixels square with its top-left 11 pixels up and left of the handle
        // position, so the image is centred on it.
        g.drawImage (image, (int) (h.x - 11.0f), (int) (h.y - 11.0f), 23, 23, 0, 0, image.getWidth(), image.getHeight());
    };
    const bool room = hasRoomForHandles (item);
    // Close is drawn whenever deletion is allowed, even without room, when it sits on the
    // midpoint. Duplicate and lock/edit need room, and lock wins the shared slot over edit.
    if (item->canDelete)
        drawHandle ("butn_close", 0);
    if (item->canDuplicate && room)
        drawHandle ("butn_clone", 2);
    if (room)
    {
        if (item->canLock)
            drawHandle (locked ? "butn_lock" : "butn_unlock", 1);
        else if (item->canShowPanel)
            drawHandle ("butn_edit", 1);
    }
    if (item->canCustomAction)
        drawHandle ("butn_reset", 4);

    const FloatPoint points[5] = { canvas->imageToView (shape.getCorner (0)), canvas->imageToView (shape.getCorner (2)),
                                   canvas->imageToView (shape.getCorner (1)), canvas->imageToView (shape.getCorner (3)),
                                   canvas->imageToView (item->centre) };
    for (const auto& p : points)
        paintDisc (g, p, 16.0f, 14.0f, locked ? kLockedGrey : juce::Colours::white);
}

void SxFunStuffPlacementTool::canvasMouseMove (const CanvasPointer& e)
{
    auto* list = getList();
    if (list == nullptr || list->isEmpty() || canvas == nullptr)
        return;
    forgetObjectsNotInList();

    lastPointerPosition = { (float) e.position.x, (float) e.position.y };
    // While hovering, pressPoint holds the pointer in image coordinates; a press that starts a
    // move reuses it as an offset from the centre.
    pressPoint = canvas->viewToImage (lastPointerPosition);

    auto* previous = hoveredItem;
    hoveredItem = topmostUnderPoint (pressPoint);
    if (hoveredItem == previous)
        return;

    // The repaint covers the union of the previously and newly hovered objects' bounds, widened by
    // 5 x zoom. When neither exists, the empty rectangle is passed through unchanged.
    FloatRect r = kEmptyRect;
    if (previous != nullptr)
        previous->getCornerBounds (r);
    if (hoveredItem != nullptr)
    {
        FloatRect now;
        hoveredItem->getCornerBounds (now);
        if (isNothing (r))
            r = now;
        else
            unionBounds (r, now);
    }
    if (! isNothing (r))
        widen (r, 5.0f * canvas->getZoom());
    repaintImageRect (r);
}

//==============================================================================
void SxFunStuffPlacementTool::canvasMouseDown (const CanvasPointer& e)
{
    if (canvas == nullptr)
        return;
    const auto events = canvas->getActiveMouseEvents();
    // Any count other than one pointer, or a two-pointer gesture still in progress, bypasses
    // object editing. A second pointer marks the gesture, which stays marked until every pointer
    // is released.
    if (events.size() != 1 || twoPointerGesture)
    {
        if (events.size() == 2)
        {
            twoPointerGesture = true;
            SxTool::canvasMouseDown (e);
        }
        return;
    }

    action = actionNone;
    auto* list = getList();
    if (list == nullptr || list->isEmpty())
        return;
    forgetObjectsNotInList();

    const FloatPoint p { (float) e.position.x, (float) e.position.y };
    lastPointerPosition = p;
    const FloatPoint q = canvas->viewToImage (p);
    pressPoint = q;

    currentItem = nullptr;
    // Fresh corners for every object, with currentItem defaulting to the first selected one in
    // list order.
    for (auto* item : *list)
    {
        item->updateCorners();
        if (item->isSelected && currentItem == nullptr)
            currentItem = item;
    }

    bool selectByPointing = true;
    for (auto* s : *list)
    {
        s->updateCorners();
        if (! s->isSelected)
            continue;

        currentItem = s;
        pressPlacement = *s;

        const auto view = [this] (FloatPoint ip) { return canvas->imageToView (ip); };
        const float d0 = distanceBetween (p, view (s->getCorner (0))), d2 = distanceBetween (p, view (s->getCorner (2)));
        const float d1 = distanceBetween (p, view (s->getCorner (1))), d3 = distanceBetween (p, view (s->getCorner (3)));
        const float dC = distanceBetween (p, view (s->centre));
        const float dR = distanceBetween (p, getRotationHandlePoint (*s));
        const float h0 = distanceBetween (p, getHandlePosition (s, handleSpacing, 0));
        const float h2 = distanceBetween (p, getHandlePosition (s, handleSpacing, 2));
        const float h1 = distanceBetween (p, getHandlePosition (s, handleSpacing, 1));
        const float h4 = distanceBetween (p, getHandlePosition (s, handleSpacing, 4));
        const bool inside = s->hitTest (q);

        const bool nearCorner = d0 < hitRadius || d2 < hitRadius || d3 < hitRadius || d1 < hitRadius;
        const bool nearRotation = ! freeTransform && dR < hitRadius;
        // A press counts for the selected object when it is near a corner, the rotation handle,
        // any handle slot, or inside the shape. Only the first selected object hit is examined,
        // because of the break below.
        const bool hit = nearCorner || inside || h0 < hitRadius || h2 < hitRadius || h1 < hitRadius
                         || h4 < hitRadius || nearRotation;
        if (! hit)
            continue;

        // The nearest target among the corners and the close handle, capped at 5000. The centre
        // joins only for small objects, where corner 0 to corner 3 is under 50 view pixels, and
        // the rotation handle only outside free transform.
        float best = std::min ({ 5000.0f, d0, d2, d1, d3, h0 });
        if (distanceBetween (view (s->getCorner (0)), view (s->getCorner (3))) < 50.0f)
            best = std::min (best, dC);
        if (! freeTransform)
            best = std::min (best, dR);

        const bool locked = s->isCurrentlyLocked;
        // A transform starts only when the nearest target is a corner or the rotation handle. So
        // with d0 = 8 and h0 = 5 inside a hit radius of 10, best is h0 and the press closes
        // instead of resizing. A nearest centre is not a corner and falls through to move.
        const bool bestIsCorner = best == d0 || best == d2 || best == d1 || best == d3
                                  || (! freeTransform && best == dR);
        const bool room = hasRoomForHandles (s);
        selectByPointing = false;

        if (! locked && (nearCorner || nearRotation) && bestIsCorner)
        {
            action = actionTransform;
            // The angle is measured with atan2(dx, dy); drags compare against it with the same
            // argument order.
            startAngle = (float) std::atan2 (q.x - s->centre.x, q.y - s->centre.y);
            pointerDistance = distanceBetween (q, s->centre);
            startOrientation = (float) s->orientation;
            // The first corner within reach, tested in the order 0, 2, 3, 1, becomes the resize
            // handle; 4 means rotation.
            transformDragMode = d0 < hitRadius ? 0 : d2 < hitRadius ? 2 : d3 < hitRadius ? 3 : d1 < hitRadius ? 1 : 4;
        }
        else if (s->canDelete && h0 < hitRadius && best == h0)            action = actionClose;
        else if (h1 < hitRadius && s->canShowPanel && room)               action = actionEdit;
        else if (h2 < hitRadius && s->canDuplicate && room)               action = actionDuplicate;
        else if (h1 < hitRadius && s->canLock && room)                    action = actionLock;
        else if (h4 < hitRadius && locked)                                selectByPointing = true;
        else if (h4 < hitRadius && s->canCustomAction)                    action = actionReset;
        else if (locked)                                                  selectByPointing = true;
        else if (inside)
        {
            action = actionMove;
            // Stored as the offset from the centre so the object keeps its position relative to
            // the pointer instead of jumping to it.
            pressPoint = { q.x - s->centre.x, q.y - s->centre.y };
        }
        else
        {
            selectByPointing = true;
        }
        break;
    }

    if (selectByPointing)
    {
        action = actionNone;
        currentItem = topmostUnderPoint (q);
        selectItemAndNotify (currentItem);
        canvas->repaint();
        return;
    }

    // In drag render mode with live region rendering, the whole image is rendered once with the
    // flag set as a move or transform begins.
    if (currentItem != nullptr && (action == actionMove || action == actionTransform)
        && callback->isDragRenderMode() && liveRegionRender)
        renderRegion (canvas->getImageBounds(), true);
}

void SxFunStuffPlacementTool::canvasMouseDrag (const CanvasPointer& e)
{
    if (canvas == nullptr)
        return;
    const auto events = canvas->getActiveMouseEvents();
    if (events.size() != 1 || twoPointerGesture)
    {
        if (events.size() == 2)
            SxTool::canvasMouseDrag (e);
        return;
    }

    auto* list = getList();
    if (list == nullptr || list->isEmpty())
        return;
    forgetObjectsNotInList();
    if (action == actionNone || currentItem == nullptr)
        return;

    auto& item = *currentItem;
    const bool shift = e.modifiers.isShiftDown();
    const FloatPoint p = canvas->viewToImage ({ (float) e.position.x, (float) e.position.y });
    item.updateCorners();
    FloatRect oldBounds;
    item.getCornerBounds (oldBounds);

    if (action == actionMove)
    {
        const FloatPoint old = item.centre;
        const FloatPoint size = canvas->getImageSize();
        // The new centre is the pointer minus the press offset. A centre outside (0, width] x (0,
        // height] is refused. With width 1000, pointer x 1010 and offset 5, x would be 1005, so
        // the old centre stays.
        item.centre = { p.x - pressPoint.x, p.y - pressPoint.y };
        if (item.centre.x <= 0.0f || item.centre.x > size.x || item.centre.y <= 0.0f || item.centre.y > size.y)
            item.centre = old;
        item.updateCorners();
    }
    else if (action == actionTransform && freeTransform)
    {
        const float a = (float) std::atan2 (p.x - item.centre.x, p.y - item.centre.y);
        // Orientation is the press orientation plus the angle swept since the press. It is
        // recomputed from the start each time, not accumulated.
        const float newOrientation = startOrientation - (startAngle - a);
        const float d = distanceBetween (p, item.centre);
        // A pointer on the centre would scale to nothing and the next step divide by 0.
        if (d > 0.0f && pointerDistance > 0.0f)
        {
            // Scale changes by the ratio to the previous pointer distance, which is then updated,
            // so each drag step scales incrementally.
            float ratio = d / pointerDistance;
            pointerDistance = d;
            const int m = (int) (15.0f / canvas->getZoom());
            // Shrinking stops once the larger scale would fall under 3 x (15 / zoom, truncated).
            // At zoom 1 the floor is 45, so a scale of 50 with ratio 0.8 (giving 40) keeps ratio
            // 1.
            if ((float) (3 * m) > std::max (item.scale.x, item.scale.y) * ratio && ratio < 1.0f)
                ratio = 1.0f;
            item.scale = { item.scale.x * ratio, item.scale.y * ratio };
            // Shift scales without rotating.
            if (! shift)
                item.orientation = newOrientation;
        }
        item.updateCorners();
    }
    else if (action == actionTransform)
    {
        if (transformDragMode >= 0 && transformDragMode <= 3)
            item.resizeFromHandle (transformDragMode, p, shift, false, { 50.0f, 50.0f });
        else if (transformDragMode == 4)
            item.orientation = startOrientation - (startAngle - (float) std::atan2 (p.x - item.centre.x, p.y - item.centre.y));
        item.updateCorners();
    }

    FloatRect r;
    item.getCornerBounds (r);
    unionBounds (r, oldBounds);
    if (! isNothing (r))
        widen (r, (freeTransform ? 25.0f : 75.0f) / canvas->getZoom());

    if (liveRegionRender)
        renderRegion (r, callback->isDragRenderMode());
    else
        repaintImageRect (r);
}

void SxFunStuffPlacementTool::canvasMouseUp (const CanvasPointer& e)
{
    if (canvas == nullptr)
        return;
    const auto events = canvas->getActiveMouseEvents();
    forgetObjectsNotInList();

    // Actions finish only when the last pointer is up, outside a two-pointer gesture, and with an
    // object pressed; a click is a release without dragging.
    if (events.isEmpty() && ! twoPointerGesture && currentItem != nullptr && callback != nullptr)
    {
        const bool click = ! e.wasDragged;
        auto* item = currentItem;
        switch (action)
        {
            case actionClose:
                if (click)
                {
                    // The deleted object's frame and handles go, the next selected one's
                    // come, all of them whole.
                    auto extent = getSelectedExtentInView (*item);
                    callback->deleteFunItem (this, item);
                    forgetObjectsNotInList();
                    if (auto* list = getList())
                        for (auto* each : *list)
                            if (each->isSelected)
                                extent = extent.getUnion (getSelectedExtentInView (*each));
                    canvas->repaint (extent);
                    return;
                }
                break;
            case actionEdit:
                if (click) { item->showCallOut(); return; }
                break;
            case actionReset:
                if (click) { callback->resetFunItem (item); return; }
                break;
            case actionDuplicate:
                if (click)
                {
                    item->isSelected = false;
                    auto* copy = item->createInstance();
                    copy->copyFrom (*item);
                    copy->isSelected = true;
                    // The copy is shifted 30 image units down and right, appended at the top of
                    // the drawing order, selected, and reported with its own placement.
                    copy->centre = { copy->centre.x + 30.0f, copy->centre.y + 30.0f };
                    copy->updateCorners();
                    callback->getFunItems (this).add (copy);
                    callback->funItemSelected (this, copy);
                    callback->itemWillTransform (this, copy, *copy, true);
                    FloatRect bounds;
                    copy->getCornerBounds (bounds);
                    renderRegion (bounds, false);
                    canvas->repaint();
                    return;
                }
                break;
            case actionLock:
                if (click) { item->toggleLocked(); canvas->repaint(); return; }
                break;
            case actionMove:
            case actionTransform:
                // A move click whose centre stayed within 10 units of the press acts as a click on
                // the object. Otherwise the callback receives the object with its placement from
                // the press.
                if (action == actionMove && click && distanceBetween (item->centre, pressPlacement.centre) < 10.0f)
                    item->itemClicked();
                else
                    callback->itemWillTransform (this, item, pressPlacement, true);
                // The full image is rendered here whenever dragging did not already keep it
                // current through live region rendering.
                if (callback->isDragRenderMode() || ! liveRegionRender)
                    renderRegion (canvas->getImageBounds(), false);
                break;
            default:
                break;
        }
    }
    else if (events.size() == 1)
    {
        // With one pointer still down after a release, the end goes to the base tool.
        SxTool::canvasMouseUp (e);
    }

    // The gesture flag and action reset only when no pointer remains, so a two-pointer gesture
    // cannot turn into an object drag midway.
    if (events.isEmpty())
    {
        twoPointerGesture = false;
        action = actionNone;
    }
}
