#pragma once

#include "canvas/SxTool.h"

//==============================================================================
/** The canvas tool that moves the view: a single pointer dragged more than 8 pixels pans
    the image, two pointers pinch-zoom (onto the zoom steps) and pan by their midpoint,
    and a double click toggles between the fitted image and twice the fit around the
    clicked point. It works only through the canvas view's zoom and pan operations. */
class SxPanTool : public SxTool
{
public:
    SxPanTool (const juce::String& name, const juce::Image& normalImage,
               const juce::Image& overImage, const juce::Image& downImage);

    /** The main component's pan tool, "panTool" with its tooltip. With the tool tab bar
        it shows "tool_move" (normal) and "tool_move_active" (over and down); without it
        the top-bar images "tool_pan-clear", "tool_pan-hover" and "tool_pan-down". */
    static std::unique_ptr<SxPanTool> createMainPanTool (bool forToolTabBar);

    /** The bounds text of the pan tool on a top bar without the tool tab bar. */
    static const char* const topBarBounds;

    /** Press: anchors at the pointer (one pointer, panning enabled) or at the midpoint of
        two pointers. Drag: pans past the threshold, or pinches. Release: refits after a
        double click or a pinch that left the image small. */
    void canvasMouseDown (const CanvasPointer& e) override;
    void canvasMouseDrag (const CanvasPointer& e) override;
    void canvasMouseUp (const CanvasPointer& e) override;
    void canvasMouseMove (const CanvasPointer& e) override;
    void canvasMouseEnter (const CanvasPointer& e) override;
    void canvasMouseExit (const CanvasPointer& e) override;

    /** When false a single pointer does not pan; true at construction. */
    void setPanEnabled (bool enabled) noexcept { panEnabled = enabled; }

    /** The anchor of the next pan step in view pixels; (0, 0) when there is none. */
    juce::Point<int> getLastPosition() const noexcept { return lastPosition; }
    bool isDragging() const noexcept { return dragging; }

    /** How far from its press a single pointer must move before the view follows. */
    static constexpr int dragThreshold = 8;

private:
    bool hasAnchor() const noexcept { return lastPosition.x != 0 && lastPosition.y != 0; }

    bool panEnabled = true;
    juce::Point<int> lastPosition;
    bool dragging = false;
    float pinchDistance = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPanTool)
};
