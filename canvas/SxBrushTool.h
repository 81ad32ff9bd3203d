#pragma once

#include "canvas/SxTool.h"
#include "foundation/PointLists.h"

#include <cmath>
#include <cstdint>
#include <memory>

class GenericAppDocument;
class SxBrush;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxSlider;

//==============================================================================
/** What the brush tools ask of their owner. Every operation has a default, so an owner
    overrides only what it needs. */
class SxBrushToolCallback
{
public:
    virtual ~SxBrushToolCallback() = default;

    /** A notice an owner may send itself about a brush tool; the tools never call it. */
    virtual void brushToolEvent (SxTool* tool, int event) {}

    /** The mask the mask brush paints into; none by default. */
    virtual SxImageAlphaByte* getMask() { return nullptr; }

    /** An image point mapped into the target's coordinates; unchanged by default. */
    virtual FloatPoint mapPoint (FloatPoint imagePoint) { return imagePoint; }

    /** The distance between dabs for a tip of the given width; width x 0.125 by default. */
    virtual float getDabSpacing (float tipWidth) { return tipWidth * 0.125f; }
};

/** The colour brush's owner also supplies the colour image it paints into. */
class SxColorBrushToolCallback : public SxBrushToolCallback
{
public:
    virtual SxImageRgbaBytes* getColorImage() { return nullptr; }
};

class SxBrushLineTool;

/** The line brush's owner draws the line itself, one segment per dab step. */
class SxBrushLineToolCallback : public SxBrushToolCallback
{
public:
    virtual void drawLineSegment (SxBrushLineTool* tool, FloatPoint to, FloatPoint from, SxBrush& brush, bool erase) {}
    virtual void paintLineOverlay (SxBrushLineTool* tool, juce::Graphics& g, GenericAppDocument* view,
                                   const FloatRect& imageRectInView) {}
    virtual void lineFinished (SxBrushLineTool* tool, const PointList& line) {}
    virtual bool wantsRegionRender() { return false; }
};

//==============================================================================
/** The settings and the tip the brush tools share: strength, size (tip diameter in
    target pixels), softness and the erase flag, and the brush built from them. */
struct BrushSettings
{
    float strength = 0.5f;
    float size = 40.0f;
    float softness = 1.0f;
    bool eraseMode = false;

    /** Built with diameter int(size) (as a float), the softness and the strength; its tip
        is rendered at once. */
    std::unique_ptr<SxBrush> brush;

    void rebuild();
    void rebuildWithDiameter (float diameter);

    /** The width of the tip at scale 1; 0 without a brush. */
    int tipWidth() const;
};

/** The amount a mask dab raises by for a strength: strength x 255, and once more x 255
    when that is 1 or less; the low byte of its truncation (0 for a non-number). */
uint8_t maskDabAmount (float strength) noexcept;

/** The evenly spaced dabs of one drag step from `from` towards p: calls dab (point) for
    from + u x spacing x i, i = 1 .. int(distance / spacing), when the distance is at least
    spacing, and returns the last point laid (from when none was). A spacing of 0 or below,
    or one that is not a number, lays one dab at p; so does a count too large to be an int.
    A step shorter than the spacing lays nothing. */
template <typename Dab>
FloatPoint layDabsAlong (FloatPoint from, FloatPoint p, float spacing, Dab&& dab);

//==============================================================================
/** What the mask and the colour brush share: the settings and the tip, the option
    sliders, and the stroke itself. A press lays one dab at the (mapped) pointer, each drag
    step lays dabs evenly spaced from the last dab point, a click lays a second dab on its
    spot, and every touched box is rendered through the main component. A second pointer
    hands the gesture to the base class's two-pointer zoom and pan. */
class SxDabBrushTool : public SxTool
{
public:
    SxDabBrushTool (const juce::String& name, const juce::Image& normalImage,
                    const juce::Image& overImage, const juce::Image& downImage, bool eraseMode, int dabBoxExtra);
    ~SxDabBrushTool() override;

    /** The base behaviour, then viewChanged, then the option sliders follow the flag. */
    void setSelected (bool shouldBeSelected) override;

    void canvasMouseUp (const CanvasPointer& e) override;
    void canvasMouseDown (const CanvasPointer& e) override;
    void canvasMouseDrag (const CanvasPointer& e) override;

    /** Each stores its value, rebuilds the tip and, while selected on a canvas, runs
        viewChanged. */
    void setStrength (float value);
    void setSize (float value);
    void setSoftness (float value);

    float getStrength() const noexcept { return settings.strength; }
    float getSize() const noexcept     { return settings.size; }
    float getSoftness() const noexcept { return settings.softness; }
    bool isEraseMode() const noexcept  { return settings.eraseMode; }
    SxBrush& getBrush() const noexcept { return *settings.brush; }

    FloatPoint getLastDabPoint() const noexcept { return lastDabPoint; }
    const FloatRect& getDirtyBounds() const noexcept { return dirtyBounds; }
    bool isPressed() const noexcept { return pressed; }
    bool hasMoved() const noexcept { return moved; }
    bool isTwoPointerGesture() const noexcept { return twoPointerGesture; }

    /** Option sliders whose enabled state follows the tool's selection; not owned. */
    SxSlider* firstOptionSlider = nullptr;
    SxSlider* secondOptionSlider = nullptr;

    /** No preview of the target while pressed. */
    bool hideTargetPreview = false;

protected:
    /** The owner's callback, for mapping points and the dab spacing; null when unset. */
    virtual SxBrushToolCallback* brushCallback() const = 0;

    /** One dab at p (target coordinates); nothing without a target. */
    virtual void layDab (FloatPoint p) = 0;

    /** Called at a one-pointer press before the first dab; nothing here. */
    virtual void pressStarting (GenericAppDocument& view) {}

    /** Called at a one-pointer drag step before its dabs; nothing here. */
    virtual void dragStepStarting (const CanvasPointer& e) {}

    /** Called after a setting changed, with the size before the change. */
    virtual void settingChanged (float oldSize);

    /** The box a dab at p touches: p grown by tip width / 2 + extra. */
    FloatRect dabBox (FloatPoint p, int extra) const;
    FloatRect dabBox (FloatPoint p) const { return dabBox (p, boxExtra); }

    /** The spacing between dabs: the callback's answer, or tip width / 5 without one. */
    float dabSpacing (SxBrushToolCallback* source) const;

    FloatPoint mapped (FloatPoint imagePoint) const;

    BrushSettings settings;
    FloatPoint lastDabPoint;
    FloatRect dirtyBounds;
    bool twoPointerGesture = false;
    bool pressed = false;
    bool moved = false;

private:
    int boxExtra;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxDabBrushTool)
};

//==============================================================================
/** A brush that raises (or, in erase mode, lowers) a one-byte mask its owner supplies. It
    shows the brush as an overlay cursor that follows the pointer, and while pressed a red
    preview of the mask over the canvas. */
class SxBrushTool : public SxDabBrushTool
{
public:
    SxBrushTool (const juce::String& name, const juce::Image& normalImage,
                 const juce::Image& overImage, const juce::Image& downImage, bool eraseMode);
    ~SxBrushTool() override;

    /** Rebuilds the overlay cursor for the current zoom and settings and hides the
        pointer; only with a canvas and while selected. */
    void viewChanged() override;
    void paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView) override;

    void canvasMouseMove (const CanvasPointer& e) override;
    void canvasMouseEnter (const CanvasPointer& e) override;
    void canvasMouseExit (const CanvasPointer& e) override;

    FloatPoint getCursorPosition() const noexcept { return cursorPosition; }
    const SxImageRgbaBytes* getCursorImage() const noexcept { return cursorImage.get(); }
    const juce::Image& getCursorDisplayImage() const noexcept { return cursorDisplayImage; }

    /** Supplies the mask; not owned, null until the owner sets it. */
    SxBrushToolCallback* callback = nullptr;

    /** Rebuild the tip at every press so that it keeps its size on screen. */
    bool scaleWithZoom = false;

    /** The cursor is a circle outline (true) or an image of the tip. */
    bool outlineCursor = true;

    /** Where the pointer is not. */
    static constexpr float noCursor = -1000.0f;

protected:
    SxBrushToolCallback* brushCallback() const override { return callback; }
    void layDab (FloatPoint p) override;
    void pressStarting (GenericAppDocument& view) override;
    void dragStepStarting (const CanvasPointer& e) override;

    /** Also repaints the cursor's area at the larger of the two sizes. */
    void settingChanged (float oldSize) override;

    /** Draws the overlay cursor at the pointer, when there is one. */
    void paintCursor (juce::Graphics& g) const;

    /** The cursor's repaint box around a view position. */
    FloatRect cursorBox (FloatPoint p) const;
    bool hasCursorPosition() const noexcept { return ! (cursorPosition.x == noCursor && cursorPosition.y == noCursor); }

    std::unique_ptr<SxImageRgbaBytes> cursorImage;
    juce::Image cursorDisplayImage;
    FloatPoint cursorPosition { noCursor, noCursor };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxBrushTool)
};

//==============================================================================
/** A brush that lays a colour on (or erases the alpha of) a colour image its owner
    supplies. Its pointer is a system cursor made from the tip. */
class SxColorBrushTool : public SxDabBrushTool
{
public:
    SxColorBrushTool (const juce::String& name, const juce::Image& normalImage,
                      const juce::Image& overImage, const juce::Image& downImage, bool eraseMode);
    ~SxColorBrushTool() override;

    void viewChanged() override;
    void paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView) override;

    void setColor (uint32_t packedColour) noexcept { paintColor = packedColour; }
    uint32_t getColor() const noexcept { return paintColor; }

    SxColorBrushToolCallback* callback = nullptr;

protected:
    SxBrushToolCallback* brushCallback() const override { return callback; }
    void layDab (FloatPoint p) override;

private:
    /** Opaque red, as a pixel word (alpha in the low byte). */
    uint32_t paintColor = 0x0000FFFFu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorBrushTool)
};

//==============================================================================
/** A brush whose owner draws the line: every dab step of a drag becomes one segment handed
    to the line callback, and the release hands over the whole line. The tool keeps its dab
    spacing across drag events and shows the overlay cursor of the mask brush. */
class SxBrushLineTool : public SxBrushTool
{
public:
    SxBrushLineTool (const juce::String& name, const juce::Image& normalImage,
                     const juce::Image& overImage, const juce::Image& downImage, bool eraseMode);
    ~SxBrushLineTool() override;

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView) override;
    void canvasMouseUp (const CanvasPointer& e) override;
    void canvasMouseDown (const CanvasPointer& e) override;
    void canvasMouseDrag (const CanvasPointer& e) override;

    const PointList& getLinePoints() const noexcept { return linePoints; }

    /** Draws the line; not owned, null until the owner sets it. */
    SxBrushLineToolCallback* lineCallback = nullptr;

private:
    bool wantsRegionRender() const;

    PointList linePoints;
    bool linePressed = false;
    bool lineMoved = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxBrushLineTool)
};

//==============================================================================
template <typename Dab>
FloatPoint layDabsAlong (FloatPoint from, FloatPoint p, float spacing, Dab&& dab)
{
    const float dx = p.x - from.x, dy = p.y - from.y;
    const float distance = std::sqrt (dx * dx + dy * dy);

    if (! (spacing > 0.0f))
    {
        dab (p);
        return p;
    }

    if (! (distance >= spacing))
        return from;

    const double count = (double) distance / (double) spacing;
    if (! (count < 2147483647.0))
    {
        dab (p);
        return p;
    }

    const int k = (int) count;
    const float ux = dx / distance, uy = dy / distance;
    FloatPoint last = from;
    for (int i = 1; i <= k; ++i)
    {
        last = { from.x + ux * spacing * (float) i, from.y + uy * spacing * (float) i };
        dab (last);
    }
    return last;
}
