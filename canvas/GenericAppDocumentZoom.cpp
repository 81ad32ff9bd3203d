/*
 * Keeps the view's zoom factor and the view position of the image origin (offsetX, offsetY). It
 * steps through fixed zoom levels, fits the image or shows it at 1:1, pans with a margin clamp,
 * and animates between states with a timer. Most changes end in changed(), which repaints and
 * calls the current tool's viewChanged so that tool cursors follow the zoom. panBy and
 * setZoomAndOffset only repaint. Animated paths store a start state and deltas in startAnimation,
 * and timerCallback eases them over 400 ms.
 */
#include "canvas/GenericAppDocument.h"

#include "canvas/SxTool.h"
#include "widgets/Easing.h"

namespace
{
    /** Pixels of the image that panning and immediate zooms keep inside the view. */
    constexpr float kMargin = 45.0f;
}

// The next level strictly above z on the ladder 0.125 … 8. For example, 1 gives 2 and 0.6 gives
// 0.75. Anything at 4 or above gives 8.
float zoomStepAbove (float z) noexcept
{
    if (z >= 4.0f)    return 8.0f;
    if (z >= 2.0f)    return 4.0f;
    if (z >= 1.0f)    return 2.0f;
    if (z >= 0.75f)   return 1.0f;
    if (z >= 0.5f)    return 0.75f;
    if (z >= 0.25f)   return 0.5f;
    if (z >= 0.125f)  return 0.25f;
    return 0.125f;
}

// The next level strictly below z. For example, 1 gives 0.75 and 32 gives 16. Anything at or below
// 0.25 gives 0.125.
float zoomStepBelow (float z) noexcept
{
    if (z > 16.0f)    return 16.0f;
    if (z > 8.0f)     return 8.0f;
    if (z > 4.0f)     return 4.0f;
    if (z > 2.0f)     return 2.0f;
    if (z > 1.0f)     return 1.0f;
    if (z > 0.75f)    return 0.75f;
    if (z > 0.5f)     return 0.5f;
    if (z > 0.25f)    return 0.25f;
    return 0.125f;
}

//==============================================================================
FloatPoint GenericAppDocument::centreKeepingOffset (float newZoom) const noexcept
{
    // Keeps the image point under the view centre fixed by scaling the offset's distance from the
    // centre by newZoom / zoom, so zoom must be non-zero. Example: width 800, offsetX 100, zoom 1
    // → 2 gives (100 − 400) × 2 + 400 = −200. Image x 300 was at the centre (400) and still is:
    // −200 + 300 × 2.
    const float halfW = (float) getWidth() * 0.5f, halfH = (float) getHeight() * 0.5f;
    return { (offsetX - halfW) / zoom * newZoom + halfW, (offsetY - halfH) / zoom * newZoom + halfH };
}

FloatPoint GenericAppDocument::getOffsetForZoom (float newZoom) const
{
    return centreKeepingOffset (newZoom);
}

void GenericAppDocument::changed()
{
    repaint();

    if (auto* tool = currentTool.getComponent())
        tool->viewChanged();
}

// Assigns the values as given, with no margin clamp, and repaints without notifying the tool.
void GenericAppDocument::setZoomAndOffset (float newZoom, float x, float y)
{
    zoom = newZoom;
    offsetX = x;
    offsetY = y;
    repaint();
}

void GenericAppDocument::stepZoomKeepingCentre (float newZoom)
{
    // The offset must be computed before zoom is assigned, because centreKeepingOffset divides by
    // the old zoom.
    const auto offset = centreKeepingOffset (newZoom);
    zoom = newZoom;
    offsetX = offset.x;
    offsetY = offset.y;
    changed();
}

void GenericAppDocument::zoomOut() { stepZoomKeepingCentre (zoomStepBelow (zoom)); }
void GenericAppDocument::zoomIn()  { stepZoomKeepingCentre (zoomStepAbove (zoom)); }

void GenericAppDocument::setZoom (float requested, bool animated)
{
    if (workingImage == nullptr)
        return;

    // The request is moved to the ladder level strictly above it: 1.5 gives 2, and 2 gives 4.
    const float newZoom = zoomStepAbove (requested);
    const float W = (float) getWidth(), H = (float) getHeight();
    const float w = (float) workingWidth, h = (float) workingHeight;

    if (animated)
    {
        // The animated path centres the whole image rather than keeping the view centre, and it
        // applies no margin clamp.
        startAnimation (newZoom, (W - w * newZoom) * 0.5f, (H - h * newZoom) * 0.5f);
        return;
    }

    auto offset = centreKeepingOffset (newZoom);

    // Keeps at least kMargin view pixels of the image visible on each axis. Example: width 800,
    // with offset.x 790 pinned to 755.
    if (offset.x >= W - kMargin)
        offset.x = W - kMargin;
    if (w * newZoom + offset.x <= kMargin)
        offset.x = kMargin - w * newZoom;
    if (offset.y >= H - kMargin)
        offset.y = H - kMargin;
    if (h * newZoom + offset.y <= kMargin)
        offset.y = kMargin - h * newZoom;

    zoom = newZoom;
    offsetX = offset.x;
    offsetY = offset.y;
    changed();
}

void GenericAppDocument::zoomAroundPoint (float newZoom, const FloatPoint& p, bool animated)
{
    if (! animated)
    {
        setZoom (newZoom, false);
        return;
    }

    // Only the animated path uses p; without animation the point is ignored and setZoom centres on
    // the view.
    const auto q = getOffsetForZoom (newZoom);
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    // The target is the centre-keeping offset shifted by k times the distance from the view centre
    // to p. Example: zoom 1 → 2 gives k = 1, so a p 100 px left of centre moves the target 100 px
    // right.
    const float k = newZoom / zoom * 0.5f;

    startAnimation (newZoom,
                    offsetX + (q.x - offsetX) + k * ((float) cx - p.x),
                    offsetY + (q.y - offsetY) + k * ((float) cy - p.y));
}

void GenericAppDocument::zoomToFit (bool animated)
{
    // Without a positive view size there is nothing to fit into.
    if (workingImage == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    const float W = (float) getWidth(), H = (float) getHeight();
    const float w = (float) workingWidth, h = (float) workingHeight;
    // The smaller ratio makes the image fit in 95% of the view on both axes. Example: view 1000 ×
    // 500 and image 2000 × 500 give min(0.475, 0.95) = 0.475, then x = 25 and y = 131.25.
    const float newZoom = juce::jmin (0.95f * W / w, 0.95f * H / h);
    const float x = (W - w * newZoom) * 0.5f, y = (H - h * newZoom) * 0.5f;

    if (animated)
    {
        startAnimation (newZoom, x, y);
        return;
    }

    zoom = newZoom;
    offsetX = x;
    offsetY = y;
    changed();
}

void GenericAppDocument::zoomToActualSize()
{
    if (workingImage == nullptr)
        return;

    zoom = 1.0f;
    // Centres the image at 1:1. The offset is negative when the image is larger than the view.
    offsetX = ((float) getWidth() - (float) workingWidth) * 0.5f;
    offsetY = ((float) getHeight() - (float) workingHeight) * 0.5f;
    changed();
}

void GenericAppDocument::panBy (FloatPoint& d)
{
    if (workingImage == nullptr)
        return;

    const float W = (float) getWidth(), H = (float) getHeight();
    const float w = (float) workingWidth, h = (float) workingHeight;

    // When a move would push past a margin, the offset is pinned to the limit and that axis of d
    // is set to 0. The caller thus gets back, through the reference, the delta that was actually
    // applied. The far-edge test sees any d already zeroed by the near-edge test.
    if (offsetX + d.x >= W - kMargin)
    {
        d.x = 0.0f;
        offsetX = W - kMargin;
    }
    if (w * zoom + (d.x + offsetX) <= kMargin)
    {
        d.x = 0.0f;
        offsetX = kMargin - w * zoom;
    }
    if (offsetY + d.y >= H - kMargin)
    {
        d.y = 0.0f;
        offsetY = H - kMargin;
    }
    if (h * zoom + (d.y + offsetY) <= kMargin)
    {
        d.y = 0.0f;
        offsetY = kMargin - h * zoom;
    }

    offsetX += d.x;
    offsetY += d.y;
    repaint();
}

//==============================================================================
void GenericAppDocument::startAnimation (float targetZoom, float targetX, float targetY)
{
    // Stores the start and the change rather than the target, so the eased value is start + change
    // × progress. A call during a running animation restarts it from the current state.
    animation.startZoom = zoom;
    animation.startX = offsetX;
    animation.startY = offsetY;
    animation.zoomChange = targetZoom - zoom;
    animation.xChange = targetX - offsetX;
    animation.yChange = targetY - offsetY;
    animation.startTime = 0;
    // The start time is taken at the first tick, not here.
    animation.started = false;
    animation.elapsed = 0;
    animation.duration = 400;
    startTimer (animationTimerId, animationInterval);
}

void GenericAppDocument::timerCallback (int timerId)
{
    // The repaint timer fires once, as a deferred repaint.
    if (timerId == repaintTimerId)
    {
        stopTimer (repaintTimerId);
        repaint();
        return;
    }

    if (timerId != animationTimerId)
        return;

    // The timer is stopped each tick and restarted only while time remains.
    stopTimer (animationTimerId);

    const uint32_t now = clock();
    if (! animation.started)
    {
        animation.started = true;
        animation.startTime = now;
    }

    // Elapsed time is measured from the first tick, so the animation lasts its duration
    // whatever the tick rate.
    animation.elapsed = juce::jmin ((int) (now - animation.startTime), animation.duration);

    // Elapsed is capped at the duration, so the last tick lands on the target values exactly. The
    // offsets are truncated to whole pixels.
    const auto t = (float) animation.elapsed, d = (float) animation.duration;
    zoom = easeValue (1, t, animation.startZoom, animation.zoomChange, d);
    offsetX = (float) (int) easeValue (1, t, animation.startX, animation.xChange, d);
    offsetY = (float) (int) easeValue (1, t, animation.startY, animation.yChange, d);
    changed();

    if (animation.elapsed < animation.duration)
        startTimer (animationTimerId, animationInterval);
}
