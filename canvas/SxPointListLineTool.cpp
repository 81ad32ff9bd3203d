/*
 * Records a freehand stroke as image points while one pointer drags, and reports a click or a
 * re-spaced line on release. Down starts a stroke, drag adds one point per image pixel and grows
 * strokeBounds, and up adds the release point and calls the callback. Once a second pointer is
 * down, twoPointerGesture sends events to the base class until every pointer is up. paintOverlay
 * strokes only the points added since its last call and appends them to outlines kept in view
 * coordinates.
 */
#include "canvas/SxPointListLineTool.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/ToolSupport.h"
#include "foundation/Geometry.h"

#include <algorithm>
#include <cmath>

using namespace canvastools;

namespace
{
    const juce::Colour outlineGrey (128, 128, 128);
}

SxPointListLineTool::SxPointListLineTool (const juce::String& name, const juce::Image& normal,
                                          const juce::Image& over, const juce::Image& down, uint8_t tag)
    : SxTool (name, normal, over, down),
      strokeBounds (kEmptyRect),
      resultTag (tag)
{
    points.reserve (2);
}

void SxPointListLineTool::viewChanged() {}

void SxPointListLineTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    viewChanged();
}

int SxPointListLineTool::pointerCount() const
{
    return pointersDown (canvas.getComponent());
}

void SxPointListLineTool::canvasMouseMove (const CanvasPointer&)  {}
void SxPointListLineTool::canvasMouseEnter (const CanvasPointer&) {}
void SxPointListLineTool::canvasMouseExit (const CanvasPointer&)  {}

//==============================================================================
void SxPointListLineTool::canvasMouseDown (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    const int n = pointerCount();

    // A single press starts a stroke only outside a two-pointer gesture, so lifting one of two
    // pointers and pressing again does not draw.
    if (n == 1 && ! twoPointerGesture)
    {
        drawing = true;
        greyOutline.clear();
        whiteOutline.clear();
        outlinedCount = 0;

        const FloatPoint p = view->viewToImage (viewPoint (e));
        lastPoint = p;
        points.assign (1, p);
        strokeBounds = { p.x, p.y, p.x, p.y };

        if (useRegionRender)
            renderRegion (strokeBounds);
        else
            view->repaint();
    }
    else if (n == 2)
    {
        // The flag stays set until every pointer is up, so no stroke starts or continues while one
        // of the two pointers remains.
        twoPointerGesture = true;
        SxTool::canvasMouseDown (e);
    }
}

void SxPointListLineTool::canvasMouseDrag (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    const int n = pointerCount();

    if (n == 1 && ! twoPointerGesture)
    {
        const FloatPoint p = view->viewToImage (viewPoint (e));

        // The new segment's box, with both ends truncated to whole pixels. It is repainted even
        // when the move is under a pixel.
        const FloatRect segmentBox { (float) std::min ((int) p.x, (int) lastPoint.x), (float) std::min ((int) p.y, (int) lastPoint.y),
                                     (float) std::max ((int) p.x, (int) lastPoint.x), (float) std::max ((int) p.y, (int) lastPoint.y) };

        const float d = distanceBetween (lastPoint, p);

        // Example: from (0, 0) to (3.5, 0), d is 3.5, so points go in at x 1, 2 and 3, and the
        // next segment starts from (3.5, 0). A move under one pixel adds nothing and keeps
        // lastPoint, so small moves add up.
        if (d >= 1.0f)
        {
            // One point per image pixel along the segment; p itself only when d is whole.
            const float ux = (p.x - lastPoint.x) / d, uy = (p.y - lastPoint.y) / d;
            const int steps = (int) d;
            for (int i = 1; i <= steps; ++i)
                points.push_back ({ lastPoint.x + (float) i * ux, lastPoint.y + (float) i * uy });

            lastPoint = p;
            unionBounds (strokeBounds, segmentBox);
        }

        if (useRegionRender)
        {
            renderRegion (segmentBox);
        }
        else
        {
            FloatRect area = view->imageRectToView (segmentBox);
            if (! isEmptyRect (area))
                area = { area.left - 10.0f, area.top - 10.0f, area.right + 10.0f, area.bottom + 10.0f };
            view->repaint (wholePixelArea (area));
        }
    }
    else if (n == 2)
    {
        SxTool::canvasMouseDrag (e);
    }
}

void SxPointListLineTool::canvasMouseUp (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();
    const int n = pointerCount();

    if (view != nullptr && n == 0 && ! twoPointerGesture)
    {
        drawing = false;
        const FloatPoint p = view->viewToImage (viewPoint (e));
        // The release point is always appended, so the line ends under the pointer.
        points.push_back (p);
        lastPoint = p;
        unionBounds (strokeBounds, { p.x, p.y, p.x, p.y });

        PointList result;
        resamplePointList (points, result, 10.0f);

        if (! useRegionRender)
            view->repaint();

        // The owner normally sets the callback before the tool is used; without one the
        // result has nowhere to go.
        if (callback != nullptr)
        {
            // A gesture with no drag reports only the release point. Any drag, however short,
            // reports the resampled line.
            if (! e.wasDragged)
                callback->pointClicked (p, resultTag);
            else
                callback->pointListFinished (result, resultTag);
        }
    }
    else if (n == 1)
    {
        SxTool::canvasMouseUp (e);
    }

    if (n == 0)
        twoPointerGesture = false;
    drawing = false;
}

//==============================================================================
void SxPointListLineTool::paintOverlay (juce::Graphics& g, const FloatRect&)
{
    auto* view = canvas.getComponent();
    if (view == nullptr || ! view->hasImage() || useRegionRender || ! drawing || twoPointerGesture || points.empty())
        return;

    const auto toView = [view] (const FloatPoint& p) { return view->imageToView (p); };
    const juce::PathStrokeType::JointStyle joints = juce::PathStrokeType::mitered;
    const juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::butt;

    // End markers.
    juce::Path markers;
    // End circles have radius 5 in view pixels. The 3-pixel grey stroke under the 2-pixel white
    // one leaves a half-pixel grey border.
    const auto first = toView (points.front());
    markers.addEllipse (first.x - 5.0f, first.y - 5.0f, 10.0f, 10.0f);
    if (points.size() > 1)
    {
        const auto last = toView (points.back());
        markers.addEllipse (last.x - 5.0f, last.y - 5.0f, 10.0f, 10.0f);
    }
    g.setColour (outlineGrey);
    g.strokePath (markers, juce::PathStrokeType (3.0f, joints, ends));
    g.setColour (juce::Colours::white);
    g.strokePath (markers, juce::PathStrokeType (2.0f, joints, ends));

    // The points added since the last paint, joined to the part already outlined.
    const int count = (int) points.size();
    if (outlinedCount < count)
    {
        juce::Path segment;
        // Example: with outlinedCount 5 and 8 points, the piece starts at point 4, which is
        // already outlined, and runs to 7, so the pieces join. On the first call it starts at
        // point 0.
        const auto start = toView (points[(size_t) std::max (outlinedCount - 1, 0)]);
        segment.startNewSubPath (start.x, start.y);
        for (int i = outlinedCount; i < count; ++i)
        {
            const auto q = toView (points[(size_t) i]);
            segment.lineTo (q.x, q.y);
        }
        outlinedCount = count;

        juce::Path grey, white;
        // Stroking fixes each piece in the view coordinates of this paint. All pieces are refilled
        // on every paint, but no point is stroked twice.
        juce::PathStrokeType (3.0f, joints, ends).createStrokedPath (grey, segment, {}, 1.0f);
        juce::PathStrokeType (2.0f, joints, ends).createStrokedPath (white, segment, {}, 1.0f);
        greyOutline.addPath (grey);
        whiteOutline.addPath (white);
    }

    g.setColour (outlineGrey);
    g.fillPath (greyOutline);
    g.setColour (juce::Colours::white);
    g.fillPath (whiteOutline);
}
