#pragma once

#include "canvas/SxPlacementTool.h"

class SxFunItem;
class SxFunStuffPlacementToolCallback;

//==============================================================================
/**
    The canvas tool with which the user arranges the decorative objects on the photo:
    hover frames, the selected object's frame with its corner discs and handles, moving,
    free transform (every corner turns and scales about the centre; Shift scales without
    turning), duplicating, locking, closing and restacking.

    The objects and their owner are reached through the callback; the tool reorders the
    owner's list in place and appends duplicates to it. A press chooses an action from the
    pointer's distances (15 view pixels) to the selected object's corners, handles and
    body; a drag performs moves and transforms and has the changed rectangle rendered; a
    release performs the handle actions of a click and reports finished edits.

    The hovered and current objects are looked up in the owner's list before every use, so
    an object that left the list (closed, undone, replaced by a preset) is never touched.

    Message thread only; no render may read the list while the tool changes it.
*/
class SxFunStuffPlacementTool : public SxPlacementTool
{
public:
    enum Action
    {
        actionNone = 0,
        actionMove = 1,
        actionTransform = 2,
        actionEdit = 10,
        actionDuplicate = 11,
        actionReset = 12,
        actionLock = 20,
        actionClose = 666
    };

    static constexpr float hitRadius = 15.0f;
    static constexpr float handleSpacing = 34.0f;

    SxFunStuffPlacementTool (const juce::String& name, const juce::Image& normalImage,
                             const juce::Image& overImage, const juce::Image& downImage);

    /** Moves the selected object (the one whose selected flag is set) to the end of the
        list (drawn last); nothing when no object is selected or fewer than two are placed.
        Neither repaints nor renders. */
    virtual void bringSelectedToFront();

    /** Moves the selected object to the start of the list (drawn first); nothing when no
        object is selected or fewer than two are placed. */
    virtual void sendSelectedToBack();

    /** Makes item (or nothing) the only selected object and tells the callback. */
    virtual void selectItemAndNotify (SxFunItem* item);

    /** The view position of handle k (0 close, 1 lock or edit, 2 clone, 4 reset) of item,
        spaced s view pixels apart along the top edge. */
    virtual FloatPoint getHandlePosition (SxFunItem* item, float spacing, int k);

    /** The top edge is at least 110 view pixels long. */
    virtual bool hasRoomForHandles (SxFunItem* item);

    /** The view rectangle that item's frame, corner discs, rotation handle and handle
        buttons cover when it is drawn selected. */
    juce::Rectangle<int> getSelectedExtentInView (SxFunItem& item);

    /** After the base's steps: on activation with objects present, reports the first
        selected object, or selects the first object when none is. On deactivation (a
        space-bar pan hands the pointer to the pan tool) the hover is forgotten: the view may
        move under the pointer meanwhile. */
    void setSelected (bool shouldBeSelected) override;

    void paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView) override;

    /** Hover: the topmost unlocked object under the pointer, else the topmost locked one. */
    void canvasMouseMove (const CanvasPointer& e) override;
    void canvasMouseDown (const CanvasPointer& e) override;
    void canvasMouseDrag (const CanvasPointer& e) override;
    void canvasMouseUp (const CanvasPointer& e) override;

    //==============================================================================
    SxFunItem* currentItem = nullptr;
    bool bringToFrontOnSelect = false;
    bool hoverFrame = true;
    bool framesAroundAll = true;
    SxFunItem* hoveredItem = nullptr;
    bool paintWhileRendering = true;
    bool liveRegionRender = true;
    bool freeTransform = true;
    SxFunStuffPlacementToolCallback* callback = nullptr;
    int action = actionNone;
    int transformDragMode = 0;
    bool twoPointerGesture = false;
    FloatPoint pressPoint;
    float pointerDistance = 0.0f;   // start orientation and angle are the base's

private:
    juce::OwnedArray<SxFunItem>* getList();
    void forgetObjectsNotInList();
    SxFunItem* topmostUnderPoint (const FloatPoint& imagePoint);
    int indexOfSelectedObject();   // the last object with its selected flag set; -1 when none
    void moveSelectedTo (bool front);
    void renderRegion (const FloatRect& r, bool flag);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxFunStuffPlacementTool)
};
