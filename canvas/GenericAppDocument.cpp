/*
 * Keeps a borrowed working image on screen through a framework copy of its pixels, maps between
 * image and view coordinates with a zoom and an offset, paints the layers of the view and routes
 * mouse input to the current tool. Each image operation first updates the remembered size and the
 * display copy, then repaints. paint draws from the copies: the alternate copy takes the working
 * copy's place and the overlay copy is drawn over it. The alternate, overlay and extra images are
 * tied to the view by reference counts taken in hold and dropped in release or the destructor.
 * Mouse events become CanvasPointer snapshots, go into the active-event list and then reach the
 * tool.
 */
#include "canvas/GenericAppDocument.h"

#include "app/GenericAppComponent.h"
#include "canvas/CanvasCallbacks.h"
#include "canvas/SxTool.h"
#include "canvas/ToolSupport.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"

#include <cmath>

namespace
{
    /** A framework copy of image with its own pixels, premultiplied by truncation
        (c x a / 255), the way the framework's full copy of a pixel image is made. It
        keeps no reference on image, so the image may go while the copy is shown. */
    juce::Image makeDisplayCopy (const SxImageRgbaBytes& image)
    {
        // An image without pixels gives an invalid framework image, which paint and the refresh
        // helpers treat as nothing to show.
        if (! image.hasPixels())
            return {};

        // The image is not cleared on creation because the loop below writes every byte of every
        // pixel.
        juce::Image out (juce::Image::ARGB, image.getWidth(), image.getHeight(), false, juce::SoftwareImageType());
        juce::Image::BitmapData bitmap (out, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            const uint8_t* src = image.getRowPointer (y);
            uint8_t* dst = bitmap.getLinePointer (y);

            for (int x = 0; x < image.getWidth(); ++x, src += 4, dst += 4)
            {
                // The source stores alpha first, then red, green and blue. Each colour is scaled
                // by alpha and truncated: a = 128 with red 200 gives 200 x 128 / 255 = 100.39,
                // stored as 100.
                const unsigned a = src[0];
                dst[juce::PixelARGB::indexA] = (uint8_t) a;
                dst[juce::PixelARGB::indexR] = (uint8_t) (src[1] * a / 255u);
                dst[juce::PixelARGB::indexG] = (uint8_t) (src[2] * a / 255u);
                dst[juce::PixelARGB::indexB] = (uint8_t) (src[3] * a / 255u);
            }
        }
        return out;
    }

    /** Refreshes display from image: in place when the sizes match, else a new copy;
        then tells the display image's listeners. */
    void refreshDisplay (juce::Image& display, const SxImageRgbaBytes& image)
    {
        // Updating in place keeps the same framework image, so anything sharing it sees the new
        // pixels; a size change needs a new one.
        if (! image.hasPixels())
            display = {};
        else if (display.isValid() && display.getWidth() == image.getWidth() && display.getHeight() == image.getHeight())
            image.copyRectToJuceImage (display, { 0.0f, 0.0f, (float) image.getWidth() - 1.0f, (float) image.getHeight() - 1.0f });
        else
            display = makeDisplayCopy (image);

        // The data-change message tells listeners of these pixels that they changed, including
        // after an in-place copy.
        if (auto* data = display.getPixelData())
            data->sendDataChangeMessage();
    }

    /** Draws image scaled whole into the integer rectangle. */
    void drawScaled (juce::Graphics& g, const juce::Image& image, const juce::Rectangle<int>& area)
    {
        // Draws the whole source stretched into the area, whatever its aspect.
        g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                     0, 0, image.getWidth(), image.getHeight());
    }

    // Keeps only the low 8 bits of a stored setting: 300 becomes 44 and -1 becomes 255, so the
    // colour component stays within 0..255.
    int lowByte (int value) noexcept { return value & 0xff; }
}

//==============================================================================
GenericAppDocument::GenericAppDocument()
    : clock ([] { return juce::Time::getMillisecondCounter(); })
{
    setName ("GenericAppDocument");

    // The placeholder appears only when there is no main component or it reports host mode 0.
    auto* app = getAppComponent();
    if (app == nullptr || app->isHostMode (0))
    {
        placeholder = std::make_unique<juce::ImageComponent>();
        placeholder->setImage (getInterfaceImage ("drag-image-here"), juce::RectanglePlacement::stretchToFit);
        placeholder->setSize (273, 273);
        addAndMakeVisible (placeholder.get());
        // The expression centres the placeholder on each parent resize; right and bottom follow
        // left and top plus 273, so its size stays fixed.
        setBoundsExpression (*placeholder, "(parent.width / 2) - (width / 2), (parent.height / 2) - (height / 2), left + 273, top + 273");
    }
}

GenericAppDocument::~GenericAppDocument()
{
    // The animation timer is stopped first so that no tick runs on a view that is being torn down.
    stopTimer (animationTimerId);

    // References are dropped directly rather than through release, which would also clear the copy
    // and repaint a view that is going away.
    for (auto* held : { &alternate, &overlay, &extra })
        if (held->image != nullptr)
            held->image->dropReference();

    // Deleting the placeholder first takes it out of the child list, so deleteAllChildren cannot
    // delete it a second time.
    placeholder.reset();
    deleteAllChildren();
}

//==============================================================================
void GenericAppDocument::setImage (SxImageRgbaBytes* image)
{
    const juce::MessageManagerLock lock;

    // A stale alternate would hide the new working image, so it is let go before anything else.
    setAlternateImage (nullptr);
    // The placeholder goes on every call, even one with null.
    placeholder.reset();

    if (image == nullptr)
    {
        workingImage = nullptr;
        workingWidth = workingHeight = 0;
        displayImage = {};
        repaint();
        return;
    }

    // The size is copied now, so the getters and the size check in updateImageRegion compare
    // against the size the display copy was made from.
    workingImage = image;
    workingWidth = image->getWidth();
    workingHeight = image->getHeight();
    refreshDisplay (displayImage, *image);
    repaint();
}

void GenericAppDocument::updateImageRegion (const FloatRect& rect)
{
    if (workingImage == nullptr)
        return;

    setAlternateImage (nullptr);
    const juce::MessageManagerLock lock;

    // Any mismatch between the working image and its copy means the region cannot be patched in
    // place.
    if (! workingImage->hasPixels() || ! displayImage.isValid() || displayImage.getWidth() != workingImage->getWidth()
          || displayImage.getHeight() != workingImage->getHeight())
    {
        // The image changed its size (or lost its pixels) since it was handed over:
        // nothing of the old display copy can be kept.
        workingWidth = workingImage->getWidth();
        workingHeight = workingImage->getHeight();
        refreshDisplay (displayImage, *workingImage);
        repaintArea (getLocalBounds());
    }
    else
    {
        // Clipping keeps the copy inside the image's pixels even when the caller's rectangle
        // reaches past them.
        FloatRect clipped = rect;
        clipRectTo (clipped, getImageBounds());
        workingImage->copyRectToJuceImage (displayImage, clipped);
        if (auto* data = displayImage.getPixelData())
            data->sendDataChangeMessage();

        // The repaint area uses the unclipped rectangle: left and top are floored, and the
        // inclusive right and bottom get 1 added before ceiling. With left 2.5, right 4.2, zoom 2
        // and offset 10, left = 2 x 2 + 10 = 14 and right = ceil (6 x 2 + 10) = 22, so 8 view
        // pixels are repainted.
        const float left = std::floor (rect.left) * zoom + offsetX;
        const float top = std::floor (rect.top) * zoom + offsetY;
        const float right = std::ceil (std::ceil (rect.right + 1.0f) * zoom + offsetX);
        const float bottom = std::ceil (std::ceil (rect.bottom + 1.0f) * zoom + offsetY);
        repaintArea ({ (int) left, (int) top, (int) (right - left), (int) (bottom - top) });
    }

    // Pending repaints are carried out now instead of waiting for the message loop, so the update
    // shows before this call returns.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

void GenericAppDocument::release (HeldImage& held)
{
    // Nothing is held, so there is nothing to drop and no repaint.
    if (held.image == nullptr)
        return;

    held.image->dropReference();
    held.image = nullptr;
    // Clearing the copy is what makes paint stop drawing this image.
    held.display = {};
    repaint();
}

void GenericAppDocument::hold (HeldImage& held, SxImageRgbaBytes* image)
{
    // Giving the image already held takes no second reference; the caller still refreshes the
    // display copy.
    if (held.image == image)
        return;

    if (held.image != nullptr)
        held.image->dropReference();

    // The image must not be null; every caller handles null before calling hold.
    image->addReference();
    held.image = image;
}

void GenericAppDocument::setAlternateImage (SxImageRgbaBytes* image)
{
    const juce::MessageManagerLock lock;

    if (image == nullptr)
    {
        release (alternate);
        return;
    }

    hold (alternate, image);
    // The alternate copy is refreshed in place when its size matches, so giving the same image
    // again after editing it shows the edit.
    refreshDisplay (alternate.display, *image);
    repaint();
}

void GenericAppDocument::setOverlayImage (SxImageRgbaBytes* image)
{
    const juce::MessageManagerLock lock;

    if (image == nullptr)
    {
        release (overlay);
        return;
    }

    hold (overlay, image);
    // The overlay always gets a new copy, whether or not its size changed.
    overlay.display = makeDisplayCopy (*image);
    if (auto* data = overlay.display.getPixelData())
        data->sendDataChangeMessage();
    repaint();
}

void GenericAppDocument::clearExtraImage (SxImageRgbaBytes* image)
{
    const juce::MessageManagerLock lock;

    // A non-null argument does nothing at all.
    if (image == nullptr)
        release (extra);
}

//==============================================================================
FloatRect GenericAppDocument::getImageBounds() const
{
    if (workingImage == nullptr)
        return {};

    // The edges are inclusive: a 100 x 50 image gives (0, 0, 99, 49). They come from the
    // remembered size, not from the image object.
    return { 0.0f, 0.0f, (float) workingWidth - 1.0f, (float) workingHeight - 1.0f };
}

FloatPoint GenericAppDocument::getImageSize() const
{
    if (workingImage == nullptr)
        return {};

    return { (float) workingWidth, (float) workingHeight };
}

float GenericAppDocument::getImageScale() const
{
    if (workingImage == nullptr)
        return 1.0f;

    // A 2048 x 1000 image gives 2048 / 1024 = 2.
    return (float) juce::jmax (workingWidth, workingHeight) / 1024.0f;
}

FloatRect GenericAppDocument::getImageRectInView() const
{
    if (workingImage == nullptr || ! displayImage.isValid())
        return {};

    const int dw = displayImage.getWidth(), dh = displayImage.getHeight();
    FloatRect rect { 0.0f, 0.0f, (float) dw - 1.0f, (float) dh - 1.0f };
    // The target is the zoomed size truncated, minus 1 for inclusive edges: 200 x 100 at zoom 1.5
    // gives (0, 0, 299, 149).
    fitAspectRectInside (rect, { 0.0f, 0.0f, (float) ((int) ((float) dw * zoom) - 1), (float) ((int) ((float) dh * zoom) - 1) });
    return { rect.left + offsetX, rect.top + offsetY, rect.right + offsetX, rect.bottom + offsetY };
}

FloatRect GenericAppDocument::getPaintRect() const
{
    // Unlike getImageRectInView, the offsets are truncated toward zero so the image is drawn on
    // whole pixels: 10.7 becomes 10 and -3.7 becomes -3.
    const float x = (float) (int) offsetX, y = (float) (int) offsetY;
    const int dw = displayImage.getWidth(), dh = displayImage.getHeight();
    FloatRect rect { 0.0f, 0.0f, (float) dw - 1.0f, (float) dh - 1.0f };
    fitAspectRectInside (rect, { 0.0f, 0.0f, (float) ((int) ((float) dw * zoom) - 1), (float) ((int) ((float) dh * zoom) - 1) });
    return { rect.left + x, rect.top + y, rect.right + x, rect.bottom + y };
}

FloatPoint GenericAppDocument::imageToView (const FloatPoint& p) const noexcept
{
    return { p.x * zoom + offsetX, p.y * zoom + offsetY };
}

FloatPoint GenericAppDocument::viewToImage (const FloatPoint& p) const noexcept
{
    // The inverse of imageToView: the offset is taken away and the result divided by the zoom.
    return { p.x / zoom - offsetX / zoom, p.y / zoom - offsetY / zoom };
}

FloatRect GenericAppDocument::imageRectToView (const FloatRect& r) const noexcept
{
    const auto topLeft = imageToView ({ r.left, r.top });
    const auto bottomRight = imageToView ({ r.right, r.bottom });
    return { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y };
}

FloatRect GenericAppDocument::viewRectToImage (const FloatRect& r) const noexcept
{
    const auto topLeft = viewToImage ({ r.left, r.top });
    const auto bottomRight = viewToImage ({ r.right, r.bottom });
    return { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y };
}

//==============================================================================
void GenericAppDocument::paint (juce::Graphics& g)
{
    if (workingImage == nullptr || ! displayImage.isValid())
        return;

    // Each part is drawn on its own: one that runs out of memory is left out of this paint
    // and the others are drawn, and the view is painted again a moment later. Nothing may
    // escape into the framework, which would end the program.
    const auto part = [this, &g] (auto&& draw)
    {
        try
        {
            const juce::Graphics::ScopedSaveState state (g);
            draw();
        }
        catch (const std::bad_alloc&)
        {
            // The part is left out of this paint and the retry timer asks for another paint.
            startTimer (repaintTimerId, repaintRetryInterval);
        }
    };

    // The tool's canvas is set even when its painting is suppressed.
    if (auto* tool = currentTool.getComponent(); tool != nullptr && tool->isSelected())
    {
        tool->canvas = this;
        if (! suppressToolPainting)
            part ([&] { tool->paintUnderImage (g); });
    }

    const FloatRect rect = getPaintRect();
    const auto area = canvastools::wholePixelArea (rect);

    // The layers are drawn in this order, each over the last: shadow, backdrop, image, overlay,
    // layer overlay, tool overlay.
    part ([&] { paintShadow (g, rect); });

    auto* app = getAppComponent();
    // In host mode 7 the checkerboard and tint are not drawn.
    if (app != nullptr && app->isHostMode (7))
        g.setColour (juce::Colours::white);
    else
        part ([&] { paintBackdrop (g, area); });

    part ([&]
    {
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        // A valid alternate copy is drawn instead of the working image's copy, never together with
        // it.
        drawScaled (g, alternate.display.isValid() ? alternate.display : displayImage, area);

        if (overlay.display.isValid())
            drawScaled (g, overlay.display, area);
    });

    if (app != nullptr)
        if (auto* layers = app->getCanvasOverlayCallback())
            part ([&] { layers->paintSelectedLayerOverlay (g, this, rect, { 0.0f, 0.0f, (float) getWidth() - 1.0f, (float) getHeight() - 1.0f }); });

    if (auto* tool = currentTool.getComponent(); tool != nullptr && tool->isSelected())
    {
        tool->canvas = this;
        if (! suppressToolPainting)
            part ([&] { tool->paintOverlay (g, rect); });
    }
}

void GenericAppDocument::paintShadow (juce::Graphics& g, const FloatRect& r) const
{
    struct Piece { const char* name; int x, y, w, h; };

    const auto corner = getInterfaceImage ("doc_shadow-up-L");
    // Half the corner image's size is the thickness of every piece. With a 20 x 20 corner and
    // r.left 100, l5 is 105 and the left pieces start at x 95.
    const int w2 = corner.getWidth() / 2, h2 = corner.getHeight() / 2;
    const float l5 = r.left + 5.0f, t5 = r.top + 5.0f, r3 = r.right - 3.0f, b3 = r.bottom - 3.0f;

    const Piece pieces[] = {
        { "doc_shadow-up-L",   (int) (l5 - (float) w2), (int) (t5 - (float) h2), w2, h2 },
        { "doc_shadow-up-R",   (int) r3,                (int) (t5 - (float) h2), w2, h2 },
        { "doc_shadow-low-L",  (int) (l5 - (float) w2), (int) b3,                w2, h2 },
        { "doc_shadow-low-R",  (int) r3,                (int) b3,                w2, h2 },
        { "doc_shadow-cntr-T", (int) l5,                (int) (t5 - (float) h2), (int) (r3 - l5), h2 },
        { "doc_shadow-cntr-B", (int) l5,                (int) b3,                (int) (r3 - l5), h2 },
        { "doc_shadow-cntr-L", (int) (l5 - (float) w2), (int) t5,                w2, (int) (b3 - t5) },
        { "doc_shadow-cntr-R", (int) r3,                (int) t5,                w2, (int) (b3 - t5) },
    };

    g.setOpacity (0.7f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    for (const auto& piece : pieces)
    {
        const auto image = getInterfaceImage (piece.name);
        // A piece whose image is missing is skipped, and so is one whose length is not positive,
        // as on a very small image rectangle.
        if (image.isValid() && piece.w > 0 && piece.h > 0)
            g.drawImage (image, piece.x, piece.y, piece.w, piece.h, 0, 0, image.getWidth(), image.getHeight());
    }

    // The opacity is set back to 1 so later drawing with this context is not faded.
    g.setOpacity (1.0f);
}

void GenericAppDocument::paintBackdrop (juce::Graphics& g, const juce::Rectangle<int>& area) const
{
    // Without settings the tint is white with alpha 0, so only the grey and the checkerboard show.
    int red = 255, green = 255, blue = 255, alpha = 0;

    if (auto* app = getAppComponent())
        if (auto* settings = app->getSettings())
        {
            red = settings->getIntValue ("backgroundColor.red", 255);
            green = settings->getIntValue ("backgroundColor.green", 255);
            blue = settings->getIntValue ("backgroundColor.blue", 255);
            alpha = settings->getIntValue ("backgroundColor.alpha", 0);
        }

    const juce::Graphics::ScopedSaveState state (g);
    // A grey base, a translucent checkerboard with 8-pixel cells, then the colour from the
    // settings laid over both.
    g.setColour (juce::Colour (120, 120, 120));
    g.fillRect (area);
    g.fillCheckerBoard (area.toFloat(), 8.0f, 8.0f,
                        juce::Colour::fromFloatRGBA (0.9f, 0.9f, 0.9f, 0.4f),
                        juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 0.4f));
    g.setColour (juce::Colour::fromFloatRGBA ((float) lowByte (red) / 255.0f, (float) lowByte (green) / 255.0f,
                                              (float) lowByte (blue) / 255.0f, (float) lowByte (alpha) / 255.0f));
    g.fillRect (area);
}

void GenericAppDocument::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();

    // The first resize only records the size. Later ones shift the offset by half the change,
    // keeping the image where it was relative to the view centre: a width going from 800 to 1000
    // adds 100 to offsetX.
    if (! (previousWidth == 0.0f && previousHeight == 0.0f))
    {
        offsetX += (w - previousWidth) * 0.5f;
        offsetY += (h - previousHeight) * 0.5f;
    }

    previousWidth = w;
    previousHeight = h;
}

//==============================================================================
SxTool* GenericAppDocument::toolToCall()
{
    auto* tool = currentTool.getComponent();

    // Without an image no tool hears the mouse, even when one is selected.
    if (tool == nullptr || ! tool->isSelected() || workingImage == nullptr)
        return nullptr;

    tool->canvas = this;
    return tool;
}

void GenericAppDocument::pointerMove (const CanvasPointer& p)
{
    if (auto* tool = toolToCall())
        tool->canvasMouseMove (p);
}

void GenericAppDocument::pointerEnter (const CanvasPointer& p)
{
    if (auto* tool = toolToCall())
        tool->canvasMouseEnter (p);
}

void GenericAppDocument::pointerExit (const CanvasPointer& p)
{
    if (auto* tool = toolToCall())
        tool->canvasMouseExit (p);
}

void GenericAppDocument::pointerDown (const CanvasPointer& p)
{
    // The pointer is recorded before the tool is called, so the tool already sees it among the
    // active events.
    activeEvents.add (p);

    if (auto* tool = toolToCall())
        tool->canvasMouseDown (p);
}

void GenericAppDocument::pointerDrag (const CanvasPointer& p)
{
    // Only the entry with the same pointer index is replaced; a drag from an unknown pointer is
    // not added.
    for (auto& event : activeEvents)
        if (event.pointerIndex == p.pointerIndex)
        {
            event = p;
            break;
        }

    if (auto* tool = toolToCall())
        tool->canvasMouseDrag (p);
}

void GenericAppDocument::pointerUp (const CanvasPointer& p)
{
    // With one entry left the list is cleared whatever its index, so a stray entry cannot outlive
    // the last up. The list is updated before the tool hears the up.
    if (activeEvents.size() > 1)
        activeEvents.removeIf ([&p] (const CanvasPointer& event) { return event.pointerIndex == p.pointerIndex; });
    else
        activeEvents.clear();

    if (auto* tool = toolToCall())
        tool->canvasMouseUp (p);
}

// Each framework handler takes a snapshot of the event and passes it to the matching pointer
// method.
void GenericAppDocument::mouseMove (const juce::MouseEvent& e)  { pointerMove (CanvasPointer::fromMouseEvent (e)); }
void GenericAppDocument::mouseEnter (const juce::MouseEvent& e) { pointerEnter (CanvasPointer::fromMouseEvent (e)); }
void GenericAppDocument::mouseExit (const juce::MouseEvent& e)  { pointerExit (CanvasPointer::fromMouseEvent (e)); }
void GenericAppDocument::mouseDown (const juce::MouseEvent& e)  { pointerDown (CanvasPointer::fromMouseEvent (e)); }
void GenericAppDocument::mouseDrag (const juce::MouseEvent& e)  { pointerDrag (CanvasPointer::fromMouseEvent (e)); }
void GenericAppDocument::mouseUp (const juce::MouseEvent& e)    { pointerUp (CanvasPointer::fromMouseEvent (e)); }

void GenericAppDocument::buttonClicked (juce::Button* button)
{
    // Buttons are told apart by component name; any other button is ignored.
    if (button->getName() == "zoomOutButton")
        zoomOut();
    else if (button->getName() == "zoomInButton")
        zoomIn();
}
