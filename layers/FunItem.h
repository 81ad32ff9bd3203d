#pragma once

#include "foundation/PixelImage.h"
#include "foundation/Transform.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class SxPropertySet;
class SxImageAlphaByte;
class SxFunItem;
class SxFunStuffPlacementTool;
class GenericAppDocument;
class SxCallOutBox;
class SxPanelComponent;
class SxUpdateComponent;

//==============================================================================
/** How a placed object reaches the layer that owns it. */
class FunStuffDelegate
{
public:
    virtual ~FunStuffDelegate() = default;

    /** The layer's rendered scene; none by default. */
    virtual SxImageRgbaBytes* getSceneImage() { return nullptr; }

    virtual void reservedDelegateHook() {}

    /** One of the object's own controls changed its bound value. */
    virtual void funItemControlChanged (juce::Component* control) {}
};

/** How the canvas placement tool reaches the objects it edits and their owner. */
class SxFunStuffPlacementToolCallback
{
public:
    virtual ~SxFunStuffPlacementToolCallback() = default;

    /** After a move, scale, rotation or duplicate has changed the scene, with the item's
        placement from before the change. */
    virtual void itemWillTransform (SxFunStuffPlacementTool* tool, SxFunItem* item,
                                    SxPlacement previous, bool flag) {}

    /** The ordered list the tool edits (drawing order, last on top); the tool reorders it
        in place and appends duplicates to it. */
    virtual juce::OwnedArray<SxFunItem>& getFunItems (SxFunStuffPlacementTool* tool) = 0;

    /** The close handle was used on item. */
    virtual void deleteFunItem (SxFunStuffPlacementTool* tool, SxFunItem* item) {}

    /** The selection changed or was confirmed; item is null when nothing is selected. */
    virtual void funItemSelected (SxFunStuffPlacementTool* tool, SxFunItem* item) {}

    /** The reset handle was used on item. */
    virtual void resetFunItem (SxFunItem* item) {}

    /** The flag passed with the region renders of a drag. */
    virtual bool isDragRenderMode() { return false; }
};

//==============================================================================
/**
    A decorative image standing on the picture inside a rotated rectangle: a placement with
    an image, an optional control panel and the flags that tell the placement tool which
    handles to offer (by default only the delete handle).

    Geometry is in the pixels of the host's working copy. The stored form keeps the working
    copy's size beside the geometry, so loading onto a working copy of another size keeps
    the object's place relative to the picture.
*/
class SxFunItem : public SxPlacement
{
public:
    /** Centre (0, 0), orientation 0, size 1 x 1, not selected, no image. */
    SxFunItem();
    ~SxFunItem() override;

    //==============================================================================
    /** Copies placement, flags, delegate, canvas and name; clones the image when the other
        owns its image (else shares it) and builds a control panel of its own. */
    virtual void copyFrom (const SxFunItem& other);

    /** A new plain object; the duplicate handle fills it with copyFrom. */
    virtual SxFunItem* createInstance();

    /** loadState (set, false). */
    virtual void restoreState (SxPropertySet& set);

    /** Recomputes the corners and builds the titled panel (its size from
        getControlPanelSize) holding the item's controls, made by buildControls; the
        panel's updatable controls are registered in controls. The item owns the panel. */
    virtual void createControlPanel();
    virtual juce::Point<int> getControlPanelSize() { return { 320, 320 }; }

    /** Adds the item's own controls to container; none here. */
    virtual void buildControls (juce::Component* container) {}

    /** Height 150 x the canvas image scale, width following the image's aspect; (0, 0)
        without an image or a canvas. */
    virtual FloatPoint getDefaultSize();

    virtual void buttonClicked (juce::Button* button) {}

    /** The user released the object without moving it. */
    virtual void itemClicked() {}

    virtual void reservedItemHook() {}

    /** Shows the control panel in a call-out box pointing at the object in the canvas
        view, recorded with the main component as modal, and waits (a modal loop) until the
        box is dismissed; the box is then deleted and callOutClosed called. Nothing without
        a panel or while a call-out of this object is up. The object may be deleted while
        it waits: the box goes with it, and nothing after the wait touches it. */
    virtual void showCallOut();

    /** Flips the locked flag and returns the new value. */
    virtual bool toggleLocked();

    virtual void callOutClosed() {}

    /** Refreshes the registered controls from their bound values. */
    virtual void updateControls();

    virtual void reservedItemHook2() {}

    /** Reads the stored keys (see saveState). Sizes and centre are mapped from the stored
        working-copy size to the current one (fit, and fit and centre); a missing or zero
        stored size keeps the stored geometry unscaled. Missing keys read as 0 or false,
        except "isFreeFormAspect", which reads as true. isUndoState is not used. */
    virtual void loadState (SxPropertySet& set, bool isUndoState);

    /** Writes "placementImageFileName" (when not empty), "imageSize.x", "imageSize.y" (the
        host's working copy), "scaleX", "scaleY", "centerX", "centerY", "orientation",
        "isCurrentlyLocked" and "isFreeFormAspect", in this order. */
    virtual void saveState (SxPropertySet& set, bool isUndoState);

    virtual juce::String getClassName() { return "FunItem"; }

    /** The pixels the object is drawn from. */
    virtual SxImageRgbaBytes* getImage() { return image; }

    //==============================================================================
    /** Replaces the image (the old owned one is deleted); the item owns the new one. */
    void setImage (SxImageRgbaBytes* newImage);

    /** The size of the host's working copy, (0, 0) when there is none. */
    static FloatPoint getWorkingCopySize();

    //==============================================================================
    FunStuffDelegate* delegate = nullptr;       // the owning layer; not owned
    GenericAppDocument* canvas = nullptr;       // not owned
    juce::String placementImageFileName;
    SxImageRgbaBytes* image = nullptr;          // deleted with the item when ownsImage
    bool ownsImage = true;
    bool hasControlPanel = false;
    bool canShowPanel = false;
    bool canLock = false;
    bool canDelete = true;
    bool canDuplicate = false;
    bool canCustomAction = false;
    bool isCurrentlyLocked = false;
    bool isPanelTitled = true;
    bool isFreeFormAspect = false;
    std::unique_ptr<SxPanelComponent> controlPanel;
    std::unique_ptr<SxCallOutBox> callOutBox;   // only while showCallOut runs
    juce::Array<SxUpdateComponent*> controls;   // not owned: children of the panel

private:
    /** Cleared by the destructor; showCallOut's wait holds a copy to learn of it. */
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

public:

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxFunItem)
};
