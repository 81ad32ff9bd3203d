#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** What a canvas tool is told about one pointer event: a plain copy of the parts of the
    framework's mouse event the tools use, in canvas view pixels. The canvas keeps the
    latest one of every pointer that is down, so tools can look at all fingers at once,
    and tests can drive the tools without a window. */
struct CanvasPointer
{
    /** The framework's input-source index (0 for the mouse, one per finger). */
    int pointerIndex = 0;

    /** Where the event happened and where this pointer went down, in view pixels. */
    juce::Point<int> position;
    juce::Point<int> mouseDownPosition;

    /** 1 for a single click, 2 for a double click, and so on. */
    int clickCount = 1;

    juce::ModifierKeys modifiers;

    /** True once the pointer moved far enough since going down to count as a drag. */
    bool wasDragged = false;

    /** The whole-pixel distance between position and mouseDownPosition. */
    int getDistanceFromDragStart() const noexcept
    {
        return juce::roundToInt (position.toFloat().getDistanceFrom (mouseDownPosition.toFloat()));
    }

    /** The snapshot of a framework event, whose positions are in the view's coordinates. */
    static CanvasPointer fromMouseEvent (const juce::MouseEvent& e)
    {
        CanvasPointer p;
        p.pointerIndex = e.source.getIndex();
        p.position = e.getPosition();
        p.mouseDownPosition = e.getMouseDownPosition();
        p.clickCount = e.getNumberOfClicks();
        p.modifiers = e.mods;
        p.wasDragged = e.mouseWasDraggedSinceMouseDown();
        return p;
    }
};
