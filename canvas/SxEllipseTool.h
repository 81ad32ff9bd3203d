#pragma once

#include "canvas/SxTool.h"
#include "foundation/EllipseFrame.h"

#include <vector>

//==============================================================================
/** Supplies the ellipses the ellipse tool edits and hears when they changed. */
class SxEllipseToolCallback
{
public:
    virtual ~SxEllipseToolCallback() = default;

    /** The tool changed the list or an ellipse in it. */
    virtual void ellipsesChanged() = 0;

    /** The owner's list; the tool reads and writes the records in place. */
    virtual std::vector<EllipseFrame>& getEllipses() = 0;
};

/** The selected mark the ellipse tool keeps in an ellipse's tool value. */
inline bool isEllipseSelected (const EllipseFrame& e) noexcept       { return e.toolData != 0; }
inline void setEllipseSelected (EllipseFrame& e, bool selected) noexcept { e.toolData = selected ? 1 : 0; }

/** The straight-line distance between two points. */
float distanceByPowers (const FloatPoint& a, const FloatPoint& b) noexcept;

//==============================================================================
/** A canvas tool that edits a small list of turned ellipses owned by someone else. It
    draws every outline and the handles of the selected ellipse; a press inside an
    ellipse selects it, dragging its centre or inside moves it, dragging one of the four
    side handles turns it and sets that radius (with Shift the other radius follows in
    proportion). A click on empty canvas hides or shows the outlines. A second pointer
    hands the gesture to the base class's two-pointer zoom and pan. */
class SxEllipseTool : public SxTool
{
public:
    /** What a press started. */
    enum DragMode
    {
        dragTop = 0, dragRight = 1, dragBottom = 2, dragLeft = 3,
        dragMove = 5, dragNothing = 10, selectionMoved = 12
    };

    SxEllipseTool (const juce::String& name, const juce::Image& normalImage,
                   const juce::Image& overImage, const juce::Image& downImage);

    /** Adds a copy of e as the selected ellipse (e's own selected mark is set too) while
        the list holds fewer than maxEllipses; otherwise nothing. */
    void addEllipse (EllipseFrame& e);

    /** Removes the selected ellipses and selects the first that remains. Nothing on an
        empty list, nor on a list of one unless allowEmpty. */
    void deleteSelectedEllipse (bool allowEmpty);

    /** A change of selection shows the outlines again. */
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView) override;

    void canvasMouseUp (const CanvasPointer& e) override;
    void canvasMouseMove (const CanvasPointer& e) override;
    void canvasMouseDown (const CanvasPointer& e) override;
    void canvasMouseDrag (const CanvasPointer& e) override;
    void canvasMouseEnter (const CanvasPointer& e) override;
    void canvasMouseExit (const CanvasPointer& e) override;

    int getDragMode() const noexcept { return ellipseDragMode; }
    bool isOverlayHidden() const noexcept { return overlayHidden; }
    bool isActive() const noexcept { return active; }
    const EllipseFrame& getPressCopy() const noexcept { return pressCopy; }

    /** Supplies the list; not owned, set by the owner before the tool is used. */
    SxEllipseToolCallback* ellipseSource = nullptr;

    static constexpr int maxEllipses = 4;

    /** How near (view pixels) a press must be to a handle or the centre to take it. */
    static constexpr float handleReach = 30.0f;

    /** The smallest radius a handle drag sets; no radius goes below minimumRadius. */
    static constexpr float dragRadiusLimit = 20.0f;
    static constexpr float minimumRadius = 1.0f;

private:
    std::vector<EllipseFrame>* list() const;

    bool overlayHidden = false;
    FloatPoint moveOffset;
    int ellipseDragMode = dragNothing;
    bool twoPointerGesture = false;
    bool active = false;
    EllipseFrame pressCopy;
    FloatPoint pressPoint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxEllipseTool)
};
