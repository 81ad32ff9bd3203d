/*
 * Implements the brush tools on the canvas. A pointer position is turned into image coordinates,
 * mapped through the owner's callback, and spread into evenly spaced dabs by layDabsAlong. Each
 * subclass's layDab then writes the dab into its target: a mask, a colour image, or, for the line
 * tool, segments drawn by its callback. The touched boxes are unioned into dirtyBounds and
 * rendered. Setting changes rebuild the SxBrush and, while the tool is selected, call viewChanged
 * so the cursor is rebuilt for the current zoom. A second pointer hands the gesture to SxTool.
 */
#include "canvas/SxBrushTool.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/ToolSupport.h"
#include "foundation/Geometry.h"
#include "foundation/ImageBridges.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "painting/BrushDabs.h"
#include "painting/SxBrush.h"
#include "widgets/SxSlider.h"

#include <algorithm>
#include <cmath>

using namespace canvastools;

namespace
{
    /** Opaque red as a pixel word (alpha in the low byte). */
    constexpr uint32_t opaqueRed = 0x0000FFFFu;

    /** An image of the tip: white with the tip byte as alpha, grey (150, 150, 150) where
        the byte is greyAtOrBelow or less. */
    std::unique_ptr<SxImageRgbaBytes> tipImage (const SxImageAlphaByte& tip, int greyAtOrBelow)
    {
        // Byte 0 holds the tip value as alpha, and bytes 1 to 3 hold the colour. Example: a tip
        // byte of 40 with threshold 55 becomes alpha 40 over grey 150.
        auto image = std::make_unique<SxImageRgbaBytes> (tip.width, tip.height);
        for (int y = 0; y < tip.height; ++y)
        {
            uint8_t* out = image->getRowPointer (y);
            for (int x = 0; x < tip.width; ++x, out += 4)
            {
                const uint8_t t = tip.data[(size_t) y * (size_t) tip.width + (size_t) x];
                const uint8_t c = t <= greyAtOrBelow ? 150 : 255;
                out[0] = t;
                out[1] = out[2] = out[3] = c;
            }
        }
        return image;
    }

    /** Draws image stretched from the view position of the image origin to that of
        (width, height). */
    void drawTargetPreview (juce::Graphics& g, GenericAppDocument& view, SxImageRgbaBytes& image)
    {
        juce::Image display;
        createJuceImageCopy (image, display);
        if (! display.isValid())
            return;

        // Mapping both image corners into the view makes the preview follow the zoom and pan. A
        // failed copy draws nothing.
        const auto topLeft = view.imageToView ({ 0.0f, 0.0f });
        const auto bottomRight = view.imageToView ({ (float) image.getWidth(), (float) image.getHeight() });
        g.drawImage (display, juce::Rectangle<float> (topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
    }

    void setSliderEnabled (SxSlider* slider, bool enabled)
    {
        if (slider != nullptr)
            slider->setSliderEnabled (enabled);
    }
}

//==============================================================================
void BrushSettings::rebuild()
{
    // The size is truncated, so 40.7 builds a tip of diameter 40.
    rebuildWithDiameter ((float) (int) size);
}

void BrushSettings::rebuildWithDiameter (float diameter)
{
    // Replaces any previous brush. Since the constructor calls rebuild, getBrush and tipWidth have
    // a brush from the start.
    brush = std::make_unique<SxBrush> (diameter, softness, strength);
    brush->buildTip();
}

int BrushSettings::tipWidth() const
{
    if (brush == nullptr)
        return 0;
    auto* tip = brush->getScaledTip (1.0f);
    return tip != nullptr ? tip->width : 0;
}

uint8_t maskDabAmount (float strength) noexcept
{
    // Example: strength 0.5 gives 127.5, truncated to 127. Strength 0.002 gives 0.51, then 130.05,
    // then 130. Strength 2 gives 510, whose low byte is 254. The clamp keeps the float in range
    // for the int64 conversion.
    float amount = strength * 255.0f;
    if (amount <= 1.0f)
        amount *= 255.0f;
    if (! std::isfinite (amount))
        return 0;
    return (uint8_t) ((int64_t) std::trunc (std::clamp (amount, -1.0e15f, 1.0e15f)) & 0xff);
}

//==============================================================================
SxDabBrushTool::SxDabBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                const juce::Image& down, bool eraseMode, int dabBoxExtra)
    : SxTool (name, normal, over, down),
      dirtyBounds (kEmptyRect),
      boxExtra (dabBoxExtra)
{
    settings.eraseMode = eraseMode;
    settings.rebuild();
}

SxDabBrushTool::~SxDabBrushTool() = default;

FloatPoint SxDabBrushTool::mapped (FloatPoint imagePoint) const
{
    // Without a callback the point is used as it is.
    auto* source = brushCallback();
    return source != nullptr ? source->mapPoint (imagePoint) : imagePoint;
}

FloatRect SxDabBrushTool::dabBox (FloatPoint p, int extra) const
{
    // Integer halving: a 41-pixel tip gives 20 + extra. The mask brush uses extra 1 and the colour
    // brush extra 3.
    return boxAround (p, (float) (settings.tipWidth() / 2 + extra));
}

float SxDabBrushTool::dabSpacing (SxBrushToolCallback* source) const
{
    const float w = (float) settings.tipWidth();
    // Without a callback a 40-pixel tip gives spacing 8. The callback's default gives 5.
    return source != nullptr ? source->getDabSpacing (w) : w / 5.0f;
}

void SxDabBrushTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    // Rebuilds the cursor for the current zoom as the tool becomes selected.
    viewChanged();
    setSliderEnabled (firstOptionSlider, shouldBeSelected);
    setSliderEnabled (secondOptionSlider, shouldBeSelected);
}

void SxDabBrushTool::setStrength (float value)
{
    settings.strength = value;
    // Passing the current size as the old size lets the override see that the size did not change.
    settingChanged (settings.size);
}

void SxDabBrushTool::setSoftness (float value)
{
    settings.softness = value;
    settingChanged (settings.size);
}

void SxDabBrushTool::setSize (float value)
{
    const float oldSize = settings.size;
    settings.size = value;
    settingChanged (oldSize);
}

void SxDabBrushTool::settingChanged (float)
{
    // The tip is always rebuilt. The cursor is rebuilt only while the tool is selected on a
    // canvas.
    settings.rebuild();
    if (isSelected() && canvas != nullptr)
        viewChanged();
}

//==============================================================================
void SxDabBrushTool::canvasMouseDown (const CanvasPointer& e)
{
    // These flags are reset at every press, even without a view.
    pressed = true;
    moved = false;

    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    const int n = pointersDown (view);

    if (n == 1 && ! twoPointerGesture)
    {
        // Runs before the point is mapped and dabbed, so a tip rebuilt for the zoom is the one
        // laid.
        pressStarting (*view);
        const FloatPoint p = mapped (view->viewToImage (viewPoint (e)));
        lastDabPoint = p;
        layDab (p);
        // Starts the stroke's accumulated bounds afresh from the first dab.
        dirtyBounds = dabBox (p);
        renderRegion (dirtyBounds);
    }
    else if (n == 2)
    {
        // The flag stays set until every pointer is up, so the remaining finger does not paint.
        twoPointerGesture = true;
        SxTool::canvasMouseDown (e);
    }
}

void SxDabBrushTool::canvasMouseDrag (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    const int n = pointersDown (view);
    if (n == 2)
        SxTool::canvasMouseDrag (e);
    // Any count other than one, or a drag left over from a two-pointer gesture, lays nothing.
    if (n != 1 || twoPointerGesture)
        return;

    dragStepStarting (e);

    const FloatPoint p = mapped (view->viewToImage (viewPoint (e)));
    FloatRect box = dabBox (p);
    int laid = 0;

    // Example: from (0, 0) to (10, 0) with spacing 4 lays dabs at x = 4 and x = 8. A step shorter
    // than the spacing lays nothing and leaves lastDabPoint in place, so short moves add up until
    // one reaches the spacing.
    layDabsAlong (lastDabPoint, p, dabSpacing (brushCallback()), [&] (FloatPoint q)
    {
        layDab (q);
        unionBounds (box, dabBox (q));
        ++laid;
    });

    if (laid > 0)
    {
        // Moves to the pointer rather than the last dab, so the leftover distance (2 in the
        // example) is not carried into the next step.
        lastDabPoint = p;
        unionBounds (dirtyBounds, box);
        moved = true;
        renderRegion (box);
    }
}

void SxDabBrushTool::canvasMouseUp (const CanvasPointer& e)
{
    pressed = false;

    auto* view = canvas.getComponent();
    const int n = pointersDown (view);

    if (view != nullptr && n == 0 && ! twoPointerGesture)
    {
        if (! moved)
        {
            // A click: a second dab on the same spot.
            const FloatPoint p = mapped (view->viewToImage (viewPoint (e)));
            layDab (p);
            lastDabPoint = p;
            const FloatRect box = dabBox (p);
            unionBounds (dirtyBounds, box);
            renderRegion (box);
        }
    }
    else if (n == 1)
    {
        SxTool::canvasMouseUp (e);
    }

    // Cleared only when the last pointer lifts.
    if (n == 0)
        twoPointerGesture = false;
}

//==============================================================================
SxBrushTool::SxBrushTool (const juce::String& name, const juce::Image& normal,
                          const juce::Image& over, const juce::Image& down, bool eraseMode)
    : SxDabBrushTool (name, normal, over, down, eraseMode, 1)
{
}

SxBrushTool::~SxBrushTool() = default;

void SxBrushTool::layDab (FloatPoint p)
{
    auto* mask = callback != nullptr ? callback->getMask() : nullptr;
    if (mask == nullptr)
        return;

    // Erasing takes strength × 0.35 directly, while painting takes the byte from maskDabAmount.
    // Strength 0.5 gives 0.175 and 127 respectively.
    if (settings.eraseMode)
        eraseBrushDabFromMask (*mask, nullptr, p, *settings.brush, settings.strength * 0.35f);
    else
        paintBrushDabIntoMask (*mask, nullptr, p, maskDabAmount (settings.strength), *settings.brush);
}

void SxBrushTool::pressStarting (GenericAppDocument& view)
{
    if (! scaleWithZoom)
        return;

    // Size 40 at zoom 2 gives diameter 20, which keeps the tip the same size on screen. The brush
    // is rebuilt only when the diameter differs.
    const float d = (float) (int) (settings.size / view.getZoom());
    if (d != settings.brush->diameter)
        settings.rebuildWithDiameter (d);
}

void SxBrushTool::dragStepStarting (const CanvasPointer& e)
{
    // The qualified call moves this tool's overlay cursor with the drag.
    SxBrushTool::canvasMouseMove (e);
}

void SxBrushTool::settingChanged (float oldSize)
{
    SxDabBrushTool::settingChanged (oldSize);

    if (oldSize == settings.size)
        return;

    auto* view = canvas.getComponent();
    // Half the larger size plus 1, in image pixels, is converted to view pixels. Example: a size
    // going from 40 to 60 at zoom 2 gives c = 62, so a 124-pixel square is repainted, which covers
    // the cursor at either size.
    float c = std::max (oldSize, settings.size) * 0.5f + 1.0f;
    if (view != nullptr)
    {
        c *= view->getZoom();
        if (hasCursorPosition())
            view->repaint ((int) (cursorPosition.x - c), (int) (cursorPosition.y - c), (int) (2.0f * c), (int) (2.0f * c));
    }
}

void SxBrushTool::viewChanged()
{
    auto* view = canvas.getComponent();
    if (view == nullptr || ! isSelected())
        return;

    cursorImage.reset();
    cursorDisplayImage = {};
    const float zoom = view->getZoom();

    // The cursor image is made at twice the size it is shown at, and it is never shown
    // larger than the view's diagonal: a small photo at a high zoom would otherwise ask
    // for an image of gigabytes.
    const float diagonal = std::hypot ((float) view->getWidth(), (float) view->getHeight());
    const float largest = 2.0f * std::ceil (diagonal);

    if (outlineCursor)
    {
        // Softness shrinks the circle by up to 15%. Example: softness 1 and size 40 give int(34) ×
        // 2 = 68. At zoom 1.5 that makes a 102-pixel image, shown at 51.
        const float b = std::clamp (settings.softness * 0.15f, 0.0f, 0.15f);
        const int c = (int) ((1.0f - b) * settings.size) * 2;
        const float shown = std::min ((float) c * zoom, largest);
        const int s = (int) shown;
        // The 3-pixel inset keeps the 4-pixel stroke inside the image.
        const float box = shown - 6.0f;

        // Outside this range no cursor image is built, and the pointer is still hidden below.
        if (s > 0 && s < 16384)
        {
            juce::Image image (juce::Image::ARGB, s, s, true, juce::SoftwareImageType());
            {
                // The inner scope ends the Graphics before the image is copied. A wide translucent
                // dark ring under a thin white one makes the outline visible on any background.
                juce::Graphics g (image);
                g.setColour (juce::Colour ((uint8_t) 0, (uint8_t) 0, (uint8_t) 0, (uint8_t) 100));
                g.drawEllipse (3.0f, 3.0f, box, box, 4.0f);
                g.setColour (juce::Colours::white);
                g.drawEllipse (3.0f, 3.0f, box, box, 2.0f);
            }
            cursorDisplayImage = image;
            cursorImage = std::make_unique<SxImageRgbaBytes> (image);
        }
    }
    else
    {
        // A temporary brush is built at twice the on-screen size, capped at largest, with the
        // current brush's softness and strength. The faint edge at or below 55 turns grey.
        SxBrush temporary ((float) (int) std::min (settings.size * zoom * 2.0f, largest), settings.brush->softness,
                           settings.brush->strength);
        if (auto* tip = temporary.getScaledTip (1.0f); tip != nullptr && tip->width < 16384 && tip->height < 16384)
        {
            cursorImage = tipImage (*tip, 55);
            createJuceImageCopy (*cursorImage, cursorDisplayImage);
        }
    }

    view->setMouseCursor (juce::MouseCursor::NoCursor);
}

void SxBrushTool::paintCursor (juce::Graphics& g) const
{
    if (cursorImage == nullptr || ! cursorDisplayImage.isValid() || ! hasCursorPosition())
        return;

    // Built at twice its screen size, drawn at half.
    const float d = (float) cursorDisplayImage.getWidth() * 0.25f;
    g.drawImage (cursorDisplayImage, (int) (cursorPosition.x - d), (int) (cursorPosition.y - d), (int) (2.0f * d), (int) (2.0f * d),
                 0, 0, cursorDisplayImage.getWidth(), cursorDisplayImage.getHeight());
}

FloatRect SxBrushTool::cursorBox (FloatPoint p) const
{
    // A quarter of the image width plus one pixel.
    const float r = (cursorImage != nullptr ? (float) cursorImage->getWidth() : 0.0f) * 0.25f + 1.0f;
    return { p.x - r, p.y - r, p.x + 2.0f * r, p.y + 2.0f * r };
}

void SxBrushTool::canvasMouseMove (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    // Unions the old and new boxes, so one repaint erases the old cursor and draws the new one.
    FloatRect area = kEmptyRect;
    if (hasCursorPosition())
        area = cursorBox (cursorPosition);
    cursorPosition = viewPoint (e);
    unionBounds (area, cursorBox (cursorPosition));
    view->repaint (wholePixelArea (area));
}

void SxBrushTool::canvasMouseEnter (const CanvasPointer&)
{
    if (auto* view = canvas.getComponent())
        view->setMouseCursor (juce::MouseCursor::NoCursor);
}

void SxBrushTool::canvasMouseExit (const CanvasPointer&)
{
    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    if (hasCursorPosition())
        view->repaint (wholePixelArea (cursorBox (cursorPosition)));
    // The sentinel makes hasCursorPosition false, so paintCursor draws nothing.
    cursorPosition = { noCursor, noCursor };
    view->setMouseCursor (juce::MouseCursor::NormalCursor);
}

void SxBrushTool::paintOverlay (juce::Graphics& g, const FloatRect&)
{
    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    // The preview is made only while pressed. The red is composited through the mask onto a
    // transparent image of the mask's size, and the result is stretched over the image area.
    if (auto* mask = callback != nullptr ? callback->getMask() : nullptr; mask != nullptr && ! hideTargetPreview && pressed)
    {
        SxImageRgbaBytes preview (mask->width, mask->height);   // made transparent
        compositeColourThroughMask (preview, opaqueRed, *mask);
        drawTargetPreview (g, *view, preview);
    }

    paintCursor (g);
}

//==============================================================================
SxColorBrushTool::SxColorBrushTool (const juce::String& name, const juce::Image& normal,
                                    const juce::Image& over, const juce::Image& down, bool eraseMode)
    : SxDabBrushTool (name, normal, over, down, eraseMode, 3)
{
}

SxColorBrushTool::~SxColorBrushTool() = default;

void SxColorBrushTool::layDab (FloatPoint p)
{
    auto* image = callback != nullptr ? callback->getColorImage() : nullptr;
    if (image == nullptr)
        return;

    // Erasing ignores the strength setting.
    if (settings.eraseMode)
        eraseBrushDabFromAlpha (*image, nullptr, p, *settings.brush);
    else
        paintColorBrushDab (*image, nullptr, p, paintColor, *settings.brush, 1.0f);
}

void SxColorBrushTool::viewChanged()
{
    auto* view = canvas.getComponent();
    if (view == nullptr || ! isSelected())
        return;

    // The tip is scaled to the zoom. An empty tip, or one larger than 1024, leaves the previous
    // pointer in place.
    auto* tip = settings.brush->getScaledTip (view->getZoom());
    if (tip == nullptr || tip->width < 1 || tip->height < 1 || tip->width > 1024 || tip->height > 1024)
        return;

    auto image = tipImage (*tip, 25);
    juce::Image display;
    createJuceImageCopy (*image, display);
    // The hotspot is the centre of the tip image.
    view->setMouseCursor (juce::MouseCursor (display, (int) ((float) display.getWidth() * 0.5f),
                                             (int) ((float) display.getHeight() * 0.5f)));
}

void SxColorBrushTool::paintOverlay (juce::Graphics& g, const FloatRect&)
{
    auto* view = canvas.getComponent();
    if (view == nullptr || hideTargetPreview || ! pressed || callback == nullptr)
        return;

    // The preview is the colour image itself, drawn over the canvas.
    if (auto* image = callback->getColorImage())
        drawTargetPreview (g, *view, *image);
}

//==============================================================================
SxBrushLineTool::SxBrushLineTool (const juce::String& name, const juce::Image& normal,
                                  const juce::Image& over, const juce::Image& down, bool eraseMode)
    : SxBrushTool (name, normal, over, down, eraseMode)
{
    linePoints.reserve (2);
}

SxBrushLineTool::~SxBrushLineTool()
{
    linePoints.clear();
}

bool SxBrushLineTool::wantsRegionRender() const
{
    // Without a line callback, nothing is rendered by region.
    return lineCallback != nullptr && lineCallback->wantsRegionRender();
}

void SxBrushLineTool::setSelected (bool shouldBeSelected)
{
    SxBrushTool::setSelected (shouldBeSelected);
    viewChanged();
}

void SxBrushLineTool::canvasMouseDown (const CanvasPointer& e)
{
    linePressed = true;
    lineMoved = false;

    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    const int n = pointersDown (view);

    if (n == 1 && ! twoPointerGesture)
    {
        // The point is not passed through mapPoint here, and no pressStarting runs.
        const FloatPoint p = view->viewToImage (viewPoint (e));
        lastDabPoint = p;
        linePoints.assign (1, p);

        if (lineCallback != nullptr)
            lineCallback->drawLineSegment (this, p, p, *settings.brush, settings.eraseMode);

        // A fixed extra of 3 is used, not the tool's box extra.
        dirtyBounds = dabBox (p, 3);
        if (wantsRegionRender())
            renderRegion (dirtyBounds);
    }
    else if (n == 2)
    {
        twoPointerGesture = true;
        SxTool::canvasMouseDown (e);
    }
}

void SxBrushLineTool::canvasMouseDrag (const CanvasPointer& e)
{
    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    const int n = pointersDown (view);
    if (n == 2)
        SxTool::canvasMouseDrag (e);
    if (n != 1 || twoPointerGesture)
        return;

    SxBrushTool::canvasMouseMove (e);

    const FloatPoint p = view->viewToImage (viewPoint (e));
    FloatRect box = dabBox (p, 3);
    // Each segment runs from the previous dab to the new one.
    FloatPoint previous = lastDabPoint;
    int laid = 0;

    const FloatPoint last = layDabsAlong (lastDabPoint, p, dabSpacing (lineCallback), [&] (FloatPoint q)
    {
        if (lineCallback != nullptr)
            lineCallback->drawLineSegment (this, q, previous, *settings.brush, settings.eraseMode);
        linePoints.push_back (q);
        previous = q;
        unionBounds (box, dabBox (q, 3));
        ++laid;
    });

    if (laid > 0)
    {
        // lastDabPoint moves to the last dab, not the pointer, so the spacing carries across
        // events. Example: from (8, 0), a move to (13, 0) lays a dab at 12.
        lastDabPoint = last;
        unionBounds (dirtyBounds, box);
        lineMoved = true;
        if (wantsRegionRender())
            renderRegion (box);
    }
    else if (wantsRegionRender())
    {
        // With no dab laid, the box around the pointer is still rendered when the callback asks
        // for it.
        renderRegion (box);
    }
}

void SxBrushLineTool::canvasMouseUp (const CanvasPointer& e)
{
    pressed = false;
    linePressed = false;

    auto* view = canvas.getComponent();
    const int n = pointersDown (view);

    if (view != nullptr && n == 0 && ! twoPointerGesture)
    {
        const FloatPoint p = view->viewToImage (viewPoint (e));
        lastDabPoint = p;
        const FloatRect box = dabBox (p, 3);
        unionBounds (dirtyBounds, box);

        if (lineCallback != nullptr)
            lineCallback->lineFinished (this, linePoints);
        if (wantsRegionRender())
            renderRegion (box);
    }
    else if (n == 1)
    {
        SxTool::canvasMouseUp (e);
    }

    if (n == 0)
        twoPointerGesture = false;
}

void SxBrushLineTool::paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView)
{
    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    if (lineCallback != nullptr)
        lineCallback->paintLineOverlay (this, g, view, imageRectInView);

    paintCursor (g);
}
