#pragma once

#include "canvas/SxTool.h"
#include "foundation/PointLists.h"

#include <cstdint>

//==============================================================================
/** Receives what the polyline tool drew. One callback can serve several tools: each
    result carries the tag its tool was built with. */
class SxPointListLineToolCallback
{
public:
    virtual ~SxPointListLineToolCallback() = default;

    /** The gesture was a click at point (image coordinates). */
    virtual void pointClicked (const FloatPoint& point, uint8_t tag) = 0;

    /** The gesture drew a line, thinned and re-spaced to 10 image pixels; the list is the
        tool's copy and is valid for the call only. */
    virtual void pointListFinished (const PointList& polyline, uint8_t tag) = 0;
};

//==============================================================================
/** A canvas tool that records a freehand polyline while one pointer drags over the canvas
    view: one point per image pixel along the way, shown as a white line with a grey border
    and a small circle at each end. On release the callback hears a click or the line
    re-spaced to 10 image pixels. A second pointer hands the gesture to the base class's
    two-pointer zoom and pan until every pointer is up.

    With useRegionRender the tool draws no overlay and asks the main component to render
    the touched image region instead of repainting the view. */
class SxPointListLineTool : public SxTool
{
public:
    SxPointListLineTool (const juce::String& name, const juce::Image& normalImage,
                         const juce::Image& overImage, const juce::Image& downImage, uint8_t tag);

    /** The outlines are kept in view coordinates as they were drawn; nothing here. */
    void viewChanged() override;
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView) override;

    void canvasMouseUp (const CanvasPointer& e) override;
    void canvasMouseMove (const CanvasPointer& e) override;
    void canvasMouseDown (const CanvasPointer& e) override;
    void canvasMouseDrag (const CanvasPointer& e) override;
    void canvasMouseEnter (const CanvasPointer& e) override;
    void canvasMouseExit (const CanvasPointer& e) override;

    /** The line being drawn (image coordinates); thinned in place by the release. */
    const PointList& getPoints() const noexcept { return points; }
    FloatPoint getLastPoint() const noexcept { return lastPoint; }
    const FloatRect& getStrokeBounds() const noexcept { return strokeBounds; }
    bool isDrawing() const noexcept { return drawing; }
    bool isTwoPointerGesture() const noexcept { return twoPointerGesture; }
    uint8_t getResultTag() const noexcept { return resultTag; }

    /** Receives the results; not owned, null until the owner sets it. */
    SxPointListLineToolCallback* callback = nullptr;

    /** Render the touched region through the main component instead of repainting. */
    bool useRegionRender = false;

    /** The grey and white outlines built so far, and how many points they cover. */
    const juce::Path& getGreyOutline() const noexcept { return greyOutline; }
    const juce::Path& getWhiteOutline() const noexcept { return whiteOutline; }
    int getOutlinedCount() const noexcept { return outlinedCount; }

private:
    /** The number of pointers down, as the canvas view holds them. */
    int pointerCount() const;

    FloatPoint lastPoint;
    FloatRect strokeBounds;
    PointList points;
    juce::Path greyOutline, whiteOutline;
    int outlinedCount = 0;
    uint8_t resultTag = 0;
    bool twoPointerGesture = false;
    bool drawing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPointListLineTool)
};
