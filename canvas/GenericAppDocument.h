#pragma once

#include "canvas/CanvasPointer.h"
#include "foundation/Geometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

class SxImageRgbaBytes;
class SxTool;

//==============================================================================
/** The zoom animation's record: where it started, how far it goes, and its clock. */
struct ZoomAnimation
{
    float startZoom = 1.0f, startX = 0.0f, startY = 0.0f;
    float zoomChange = 0.0f, xChange = 0.0f, yChange = 0.0f;
    uint32_t startTime = 0;   ///< clock milliseconds at the first tick
    bool started = false;     ///< false until the first tick has read the clock
    int elapsed = 0;          ///< milliseconds
    int duration = 400;       ///< milliseconds
};

/** The zoom steps: the step strictly above z (zoom in, and every set zoom), at most 8
    (anything from 4 up gives 8) and at least 0.125. */
float zoomStepAbove (float z) noexcept;

/** The step strictly below z (zoom out), at most 16 and at least 0.125. */
float zoomStepBelow (float z) noexcept;

//==============================================================================
/** The canvas view: shows the image being edited at a zoom and an offset over a backdrop
    inside a soft shadow frame, and hands the mouse input on it to the current canvas tool.

    Coordinates: image pixels map to view pixels as view = image x zoom + offset.
    Rectangles passed in and out are FloatRects with inclusive right and bottom edges.

    Images. The working image is not owned: its owner keeps it alive while it is shown
    and hands the view another image (or null) before deleting it. The view draws from
    its own framework copy (the display image), which never refers back to the working
    image, and remembers the working image's size, so painting and the size getters stay
    safe even when an owner forgets. The alternate, overlay and extra images are held by a
    reference (addReference while held, dropReference when let go).

    Tools. Mouse events and the two paint calls reach the current tool only while a tool
    is set, selected, and a working image is shown; the view stores itself as the tool's
    canvas before each call. The latest event of every pointer that is down is kept in
    the active events list, updated before the tool is called.

    Threads: events, paint and the zoom animation run on the message thread; the five
    image operations take the message-manager lock for their whole body. */
class GenericAppDocument : public juce::Component,
                           public juce::Button::Listener,
                           public juce::MultiTimer
{
public:
    /** Named "GenericAppDocument", zoom 1, offset 0, no tool, no images. In standalone
        mode (or without a main component) shows the "drag-image-here" placeholder,
        273 x 273 and centred, until the first setImage. */
    GenericAppDocument();

    /** Lets go of the held images, deletes the placeholder and stops the animation. */
    ~GenericAppDocument() override;

    //==============================================================================
    // Images

    /** Lets go of the alternate image; image (or null for none) becomes the working
        image. The display image is refreshed in place when its size matches, otherwise
        made anew; the view repaints. The first call removes the placeholder for good. */
    virtual void setImage (SxImageRgbaBytes* image);

    /** Copies the part of the inclusive image rectangle that lies inside the working
        image into the display image and repaints the view area of the whole (unclipped)
        rectangle at once. When the working image's size no longer matches the display
        image, the whole image is refreshed instead. Nothing without a working image. */
    virtual void updateImageRegion (const FloatRect& rect);

    /** Shows image instead of the working image (held by a reference), or stops doing so
        for null. Giving the held image again refreshes its display copy. */
    virtual void setAlternateImage (SxImageRgbaBytes* image);

    /** Draws image over the image (held by a reference), or stops doing so for null. */
    virtual void setOverlayImage (SxImageRgbaBytes* image);

    /** With null lets go of the extra image; any other argument is ignored. */
    virtual void clearExtraImage (SxImageRgbaBytes* image);

    //==============================================================================
    // Mapping

    /** (0, 0, width - 1, height - 1) of the working image; (0, 0, 0, 0) without one. */
    virtual FloatRect getImageBounds() const;

    /** The image's rectangle in view coordinates (inclusive edges), the display image
        fitted into its zoomed size and moved by the offset; (0, 0, 0, 0) without an
        image. */
    virtual FloatRect getImageRectInView() const;

    /** max(width, height) / 1024 of the working image; 1 without one. */
    virtual float getImageScale() const;

    /** (width, height) of the working image; (0, 0) without one. */
    virtual FloatPoint getImageSize() const;

    FloatPoint imageToView (const FloatPoint& p) const noexcept;
    FloatPoint viewToImage (const FloatPoint& p) const noexcept;
    FloatRect imageRectToView (const FloatRect& r) const noexcept;
    FloatRect viewRectToImage (const FloatRect& r) const noexcept;

    /** The latest event of every pointer that is down, oldest pointer first. */
    juce::Array<CanvasPointer> getActiveMouseEvents() const { return activeEvents; }

    bool hasImage() const noexcept { return workingImage != nullptr; }
    SxImageRgbaBytes* getWorkingImage() const noexcept { return workingImage; }
    const juce::Image& getDisplayImage() const noexcept { return displayImage; }

    //==============================================================================
    // Zoom and pan

    /** One step down or up the zoom ladder, keeping the view centre; no margin clamp.
        They work without an image too. The tool hears viewChanged. */
    virtual void zoomOut();
    virtual void zoomIn();

    /** Sets the step strictly above zoom. Immediate: keeps the view centre and 45 view
        pixels of the image inside the view, then viewChanged. Animated: moves to the
        centred image. Nothing without an image. */
    virtual void setZoom (float zoom, bool animated);

    /** The offset that keeps the view centre in place at zoom. */
    virtual FloatPoint getOffsetForZoom (float zoom) const;

    /** Animated: zooms to exactly zoom around the view point, so that at twice the zoom
        the image point under it stays there. Not animated: setZoom (zoom, false). */
    virtual void zoomAroundPoint (float zoom, const FloatPoint& viewPoint, bool animated);

    /** Fits the image at 95 % of the view, centred. Nothing without an image or in a view
        without area. */
    virtual void zoomToFit (bool animated);

    /** Zoom 1, image centred. Nothing without an image. */
    virtual void zoomToActualSize();

    /** Moves the offset by delta but keeps at least 45 view pixels of the image inside the
        view on each axis; an axis that meets its limit is set to the limit and reads 0 in
        delta afterwards. The tool is not told. Nothing without an image. */
    virtual void panBy (FloatPoint& delta);

    float getZoom() const noexcept { return zoom; }
    FloatPoint getOffset() const noexcept { return { offsetX, offsetY }; }

    /** Sets zoom and offset directly, without steps, margins or notices (tests, restore). */
    void setZoomAndOffset (float newZoom, float x, float y);

    bool isAnimating() const { return isTimerRunning (animationTimerId); }
    const ZoomAnimation& getAnimation() const noexcept { return animation; }

    /** The millisecond clock the animation reads; the system's by default. Tests install a
        clock of their own and drive the ticks with timerCallback (animationTimerId). */
    std::function<uint32_t()> clock;

    static constexpr int animationTimerId = 100;
    static constexpr int animationInterval = 30;

    /** A paint that ran out of memory left out what it could not draw; the view is painted
        again this many milliseconds later. */
    static constexpr int repaintTimerId = 101;
    static constexpr int repaintRetryInterval = 250;

    //==============================================================================
    // Mouse input, in the order the framework delivers it. The framework's handlers
    // below take a snapshot of the event and call these.

    void pointerMove (const CanvasPointer& p);
    void pointerEnter (const CanvasPointer& p);
    void pointerExit (const CanvasPointer& p);
    void pointerDown (const CanvasPointer& p);
    void pointerDrag (const CanvasPointer& p);
    void pointerUp (const CanvasPointer& p);

    //==============================================================================
    /** The current tool; set by the main component, cleared by a tool that is deselected
        or destroyed while it is current. Not owned. */
    juce::Component::SafePointer<SxTool> currentTool;

    /** Set by the main component while a full-resolution render runs: the tool's paint
        calls are skipped. */
    bool suppressToolPainting = false;

    /** The placeholder shown before the first image; null once it is gone. */
    juce::Component* getPlaceholder() const noexcept { return placeholder.get(); }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;

protected:
    /** Repaints an area of the view; every region update goes through here. */
    virtual void repaintArea (const juce::Rectangle<int>& area) { repaint (area); }

private:
    /** The tool to call: the current one when it is selected and an image is shown, with
        this view stored as its canvas; null otherwise. */
    SxTool* toolToCall();

    /** The image rectangle as paint uses it: offsets truncated to whole pixels. */
    FloatRect getPaintRect() const;

    FloatPoint centreKeepingOffset (float newZoom) const noexcept;
    void stepZoomKeepingCentre (float newZoom);
    void changed();
    void startAnimation (float targetZoom, float targetX, float targetY);
    void paintShadow (juce::Graphics& g, const FloatRect& rect) const;
    void paintBackdrop (juce::Graphics& g, const juce::Rectangle<int>& area) const;

    /** A held image (alternate, overlay, extra) with its display copy. */
    struct HeldImage
    {
        SxImageRgbaBytes* image = nullptr;
        juce::Image display;
    };

    /** Lets go of the held image; repaints when one was held. */
    void release (HeldImage& held);
    /** Holds image (letting go of another one first). */
    static void hold (HeldImage& held, SxImageRgbaBytes* image);

    float zoom = 1.0f;
    float offsetX = 0.0f, offsetY = 0.0f;

    SxImageRgbaBytes* workingImage = nullptr;
    int workingWidth = 0, workingHeight = 0;
    juce::Image displayImage;

    std::unique_ptr<juce::ImageComponent> placeholder;
    HeldImage alternate, overlay, extra;

    ZoomAnimation animation;
    juce::Array<CanvasPointer> activeEvents;

    /** The view's size at the previous resize; 0 x 0 before the first. */
    float previousWidth = 0.0f, previousHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppDocument)
};
