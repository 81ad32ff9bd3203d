#pragma once

#include "canvas/SxTool.h"
#include "foundation/Transform.h"

#include <vector>

class SxPlacementTool;

/** Lists the placements a placement tool edits and hears about finished drags. */
class SxPlacementItemProvider
{
public:
    virtual ~SxPlacementItemProvider() = default;

    /** A drag changed item; previous is its placement at the press. */
    virtual void itemTransformed (SxPlacementTool* tool, SxPlacement* item, SxPlacement previous, bool flag) = 0;

    /** The items in drawing order, the first drawn lowest. */
    virtual std::vector<SxPlacement*> getItems (SxPlacementTool* tool) = 0;
};

//==============================================================================
/**
    The generic canvas tool for rotated rectangles: it keeps the selection, the press
    state and the drawing of a selected item's frame and rotation handle. The
    decorative-object tool derives from it and brings its own pointer handling.

    The generic tool drags a corner to resize (at least 50 x 50 image pixels, Shift keeps
    the aspect), the rotation handle to turn and the body to move the last selected item;
    a press that misses the selected item selects the lowest item under the pointer
    without starting a drag. A release reports a changed item to the provider and asks
    for a region render of the item.

    Points are drawn in view coordinates (GenericAppDocument::imageToView) and items are
    changed in image coordinates. Message thread only.
*/
class SxPlacementTool : public SxTool
{
public:
    SxPlacementTool (const juce::String& name, const juce::Image& normalImage,
                     const juce::Image& overImage, const juce::Image& downImage);

    /** White 2-pixel frame through corners 0, 2, 3, 1 with grey-rimmed white discs on the
        corners and the centre; nothing for a null or unselected item. */
    virtual void paintItemFrame (juce::Graphics& g, const FloatRect& imageRectInView, SxPlacement* item);

    /** A white line from the centre to the handle point 25 view pixels beyond the middle
        of the bottom edge, and a grey-rimmed white disc on it; nothing for null. */
    virtual void paintRotationHandle (juce::Graphics& g, const FloatRect& imageRectInView, SxPlacement* item);

    /** Makes item (or nothing, for null) the only selected item of the provider's list. */
    virtual void selectItem (SxPlacement* item);

    /** Frame and rotation handle of the last selected item. */
    void paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView) override;

    void canvasMouseDown (const CanvasPointer& e) override;
    void canvasMouseDrag (const CanvasPointer& e) override;
    void canvasMouseUp (const CanvasPointer& e) override;
    void canvasMouseMove (const CanvasPointer&) override {}
    void canvasMouseEnter (const CanvasPointer&) override {}
    void canvasMouseExit (const CanvasPointer&) override {}

    /** The rotation handle's point in view coordinates. */
    FloatPoint getRotationHandlePoint (const SxTransform& item) const;

    //==============================================================================
    int selectedIndex = 0;
    FloatPoint grabOffset;
    float startOrientation = 0.0f;
    float startAngle = 0.0f;
    int dragMode = 10;
    FloatPoint lastPointerPosition;
    SxPlacement pressPlacement { {}, 0.0, { 1.0f, 1.0f } };
    SxPlacementItemProvider* itemProvider = nullptr;

protected:
    /** A disc of diameter outer in grey 128 under one of diameter inner in fill. */
    static void paintDisc (juce::Graphics& g, FloatPoint centre, float outer, float inner, juce::Colour fill);

    /** Repaints the view area of an inclusive image rectangle. */
    void repaintImageRect (const FloatRect& r);

    /** Lines of the given width through corners 0, 2, 3 and 1 back to 0, in view. */
    void paintFrameLines (juce::Graphics& g, const SxTransform& item, float width, juce::Colour colour) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPlacementTool)
};
