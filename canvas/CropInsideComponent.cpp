/*
 * Shows the owner's photo and lets the user drag a crop rectangle over it, all in view pixels.
 * fitImage fits the photo once into imageRect and starts cropRect as the whole of it. After that,
 * the other methods convert cropRect to and from fractions of imageRect, or resize and move it
 * within imageRect. A press picks a corner or the inside (dragMode), and later drags use that
 * choice. Each drag repaints only the strips that changed, and paint dims the photo outside the
 * crop.
 */
#include "canvas/CropInsideComponent.h"

#include "canvas/CropController.h"
#include "foundation/ImageBridges.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "foundation/Utilities.h"
#include "widgets/InterfaceImages.h"

#include <cmath>

namespace
{
    constexpr float kHandleReach = 20.0f;   // how near a press must be to pick a handle
    constexpr float kMinimumSide = 20.0f;   // the least a corner drag leaves between edges
    constexpr float kRepaintMargin = 45.0f; // covers the outline and the handles

    bool containsPoint (const FloatRect& r, const FloatPoint& p) noexcept
    {
        return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
    }

    FloatRect grown (const FloatRect& r, float by) noexcept
    {
        return { r.left - by, r.top - by, r.right + by, r.bottom + by };
    }
}

CropInsideComponent::CropInsideComponent() : SxComponent ({}) {}

CropInsideComponent::~CropInsideComponent()
{
    displayImage = {};
}

//==============================================================================
void CropInsideComponent::fitImage()
{
    // Once imageRect has been fitted it is never refitted, so the first call that succeeds fixes
    // the geometry.
    if (! isEmptyRect (imageRect) || owner == nullptr || owner->uncroppedPhoto == nullptr)
        return;

    auto& photo = *owner->uncroppedPhoto;
    if (photo.getWidth() < 1 || photo.getHeight() < 1 || getWidth() < 1 || getHeight() < 1)
        return;   // nothing to show: the editor stays empty and inert

    juce::Image img;
    createJuceImageCopy (photo, img);
    const float iw = (float) photo.getWidth(), ih = (float) photo.getHeight();
    const int vw = getWidth(), vh = getHeight();

    const float s = minFloat ((float) vw / iw, (float) vh / ih);
    const float a = iw / ih;
    // The margins keep the photo's shape: a 2:1 photo gets mx 10 and my 5, and a 1:2 photo gets mx
    // 5 and my 10.
    const float mx = a < 1.0f ? 10.0f * a : 10.0f;
    const float my = a < 1.0f ? 10.0f : 10.0f / a;

    const auto fitted = [&]
    {
        FloatRect fit { 0.0f, 0.0f, iw - 1.0f, ih - 1.0f };
        fitAspectRectInside (fit, { 0.0f, 0.0f, (float) ((int) (iw * s) - 1), (float) ((int) (ih * s) - 1) });
        return fit;
    };

    const FloatRect A = fitted();
    const int wC = (int) ((float) widthOf (A) - 2.0f * mx);
    const int hC = (int) ((float) heightOf (A) - 2.0f * my);

    FloatRect r;
    // This leaves 2 * mx on each side: for a fitted width of 400 in a 400-wide view with mx 10, wC
    // is 380, left is 10 + 10 = 20 and right is 20 + 379 - 20 = 379.
    r.left = (float) ((vw - wC) / 2) + mx;
    r.top = (float) ((vh - hC) / 2) + my;
    r.right = r.left + (float) (wC - 1) - 2.0f * mx;
    r.bottom = r.top + (float) (hC - 1) - 2.0f * my;

    // In a view too small for the margins the rectangle would turn inside out. It then falls back
    // to the fitted rectangle scaled by 0.85, centred without margins.
    if (r.left > r.right || r.top > r.bottom)
    {
        FloatRect small = fitted();
        small = { small.left * 0.85f, small.top * 0.85f, small.right * 0.85f, small.bottom * 0.85f };
        const int w = widthOf (small), h = heightOf (small);
        r.left = (float) ((vw - w) / 2);
        r.top = (float) ((vh - h) / 2);
        r.right = r.left + (float) (w - 1);
        r.bottom = r.top + (float) (h - 1);
    }

    imageRect = r;
    cropRect = r;

    // The display copy is 1.5 times the on-screen size and is stretched down when painted. An
    // empty image, when the rectangle has no area, makes paint draw nothing.
    const int dw = (int) ((double) widthOf (imageRect) * 1.5);
    const int dh = (int) ((double) heightOf (imageRect) * 1.5);
    displayImage = (dw > 0 && dh > 0) ? img.rescaled (dw, dh, juce::Graphics::highResamplingQuality) : juce::Image();
}

void CropInsideComponent::setCropFractions (const FloatRect& f)
{
    // Fractions 0 and 1 land on the image's first and last pixel: with imageRect 360 wide starting
    // at 20, the span is 359, so a left of 0.1 gives 55.9 and a right of 1 gives 379.
    fitImage();
    const float spanX = (float) (widthOf (imageRect) - 1);
    const float spanY = (float) (heightOf (imageRect) - 1);
    cropRect.left = spanX * f.left + imageRect.left;
    cropRect.right = spanX * f.right + imageRect.left;
    cropRect.top = spanY * f.top + imageRect.top;
    cropRect.bottom = spanY * f.bottom + imageRect.top;
    repaint();
}

FloatRect CropInsideComponent::getCropFractions() const
{
    const float spanX = (float) (widthOf (imageRect) - 1);
    const float spanY = (float) (heightOf (imageRect) - 1);
    if (spanX <= 0.0f || spanY <= 0.0f)
        return { 0.0f, 0.0f, 1.0f, 1.0f };   // no photo fitted: the whole photo

    return { (cropRect.left - imageRect.left) / spanX,
             (cropRect.top - imageRect.top) / spanY,
             1.0f - (imageRect.right - cropRect.right) / spanX,
             1.0f - (imageRect.bottom - cropRect.bottom) / spanY };
}

void CropInsideComponent::setAspectMode (int mode)
{
    aspectMode = mode;
    // Every other mode replaces the crop with a centred one that spans 80% of the image along its
    // tighter side.
    if (mode == 0 || heightOf (imageRect) < 1)
        return;

    // A crop of fraction size fw x fh has a pixel ratio of fw/fh times the photo's, so fw/fh must
    // equal q. Square on a 2:1 photo gives q 0.5 and { 0.3, 0.1, 0.7, 0.9 }, which is 0.4 x 2 by
    // 0.8, a ratio of 1.
    const float q = getAspectRatio() / ((float) widthOf (imageRect) / (float) heightOf (imageRect));
    FloatRect f;
    if (q >= 1.0f)
    {
        const float half = (0.8f / q) * 0.5f;
        f = { 0.1f, 0.5f - half, 0.9f, 0.5f + half };
    }
    else
    {
        const float half = q * 0.8f * 0.5f;
        f = { 0.5f - half, 0.1f, 0.5f + half, 0.9f };
    }
    setCropFractions (f);
}

float CropInsideComponent::getAspectRatio() const
{
    switch (aspectMode)
    {
        case 0:  return heightOf (imageRect) != 0 ? (float) widthOf (imageRect) / (float) heightOf (imageRect) : 1.0f;
        case 1:  return 1.0f;
        case 2:  return 0.6666667f;
        case 3:  return 1.5f;
        case 4:  return 0.75f;
        case 5:  return 1.25f;
        case 6:  return 1.777777f;
        default: return 1.0f;
    }
}

FloatPoint CropInsideComponent::constrainCropSize (FloatPoint& size) const
{
    if (aspectMode == 0)
        return size;

    // The ratio is width / height: a taller size loses height, a wider one loses width.
    const float r = getAspectRatio();
    // With Square, 100 x 120 becomes 100 x 100 and 150 x 100 becomes 100 x 100. size is changed in
    // place as well as returned.
    if (size.y > size.x)
        size.y = size.x / r;
    else
        size.x = size.y * r;
    return size;
}

FloatPoint CropInsideComponent::aspectFractionSize (FloatPoint size) const
{
    if (aspectMode == 0 || heightOf (imageRect) == 0)
        return size;

    const float photoAspect = (float) widthOf (imageRect) / (float) heightOf (imageRect);
    // Turns a width in image fractions into the height that gives the mode's ratio: Square on a
    // 2:1 photo turns 0.4 into 0.8, as setAspectMode does.
    size.y = size.x / (getAspectRatio() / photoAspect);
    return size;
}

//==============================================================================
void CropInsideComponent::mouseDown (const juce::MouseEvent& e)
{
    pressAt (e.x, e.y);
}

void CropInsideComponent::mouseDrag (const juce::MouseEvent& e)
{
    dragTo (e.x, e.y);
}

void CropInsideComponent::pressAt (int x, int y)
{
    lastCropPointer = { (float) x, (float) y };

    const float w = (float) widthOf (cropRect), h = (float) heightOf (cropRect);
    const float l = cropRect.left, t = cropRect.top;
    // Handles 0 to 3 are top-left, top-right, bottom-left and bottom-right. The first within
    // kHandleReach becomes dragMode 1 to 4, so on a small crop the earlier handle wins. Otherwise
    // a press inside gives 5, a move, and anywhere else 0, which dragTo ignores.
    const FloatPoint handles[] = { { l, t }, { l + w - 1.0f, t }, { l, t + h - 1.0f }, { l + w - 1.0f, t + h - 1.0f } };

    dragMode = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (distanceBetween (handles[i], lastCropPointer) <= kHandleReach)
        {
            dragMode = i + 1;
            break;
        }
    }
    if (dragMode == 0 && containsPoint (cropRect, lastCropPointer))
        dragMode = 5;

    repaint();
}

void CropInsideComponent::dragTo (int x, int y)
{
    const int imageLeft = (int) imageRect.left, imageTop = (int) imageRect.top;
    // The pointer is clamped to the image first, so resizing and moving both work from a point on
    // the image however far the pointer strays.
    const int px = juce::jmin (juce::jmax (x, imageLeft), (int ((float) widthOf (imageRect) + imageRect.left - 1.0f)));
    const int py = juce::jmin (juce::jmax (y, imageTop), (int ((float) heightOf (imageRect) + imageRect.top - 1.0f)));
    const float imgRight = (float) widthOf (imageRect) + imageRect.left - 1.0f;
    const float imgBottom = (float) heightOf (imageRect) + imageRect.top - 1.0f;
    const FloatRect before = cropRect;
    auto& c = cropRect;

    if (dragMode == 0)
        return;

    if (dragMode <= 4)
    {
        const auto clampX = [&] (float v) { return minFloat (maxFloat (v, imageRect.left), imgRight); };
        const auto clampY = [&] (float v) { return minFloat (maxFloat (v, imageRect.top), imgBottom); };
        float nx = clampX ((float) px), ny = clampY ((float) py);

        const bool movesLeft = dragMode == 1 || dragMode == 3;
        const bool movesTop = dragMode == 1 || dragMode == 2;
        // The moving edge keeps kMinimumSide from the fixed edge. The second clamp pulls it back
        // onto the image if that margin pushed it off, so near an image edge the side can end
        // below 20.
        nx = movesLeft ? minFloat (nx, c.right - kMinimumSide) : maxFloat (nx, c.left + kMinimumSide);
        ny = movesTop ? minFloat (ny, c.bottom - kMinimumSide) : maxFloat (ny, c.top + kMinimumSide);
        nx = clampX (nx);
        ny = clampY (ny);

        FloatPoint size { movesLeft ? c.right - nx : nx - c.left, movesTop ? c.bottom - ny : ny - c.top };
        constrainCropSize (size);

        if (movesLeft) c.left = c.right - size.x;  else c.right = c.left + size.x;
        if (movesTop)  c.top = c.bottom - size.y;  else c.bottom = c.top + size.y;
    }
    else
    {
        // dx and dy are positive when the pointer moved left or up, and each limit shortens the
        // step so the rectangle stops at the image edge with its size kept. With c.right at 370
        // and imgRight at 379, a move 15 px right makes dx -15; since 385 would pass 379, dx
        // becomes -9.
        float dx = lastCropPointer.x - (float) px;
        float dy = lastCropPointer.y - (float) py;
        if (imageRect.left > c.left - dx)
            dx = minFloat (c.left - imageRect.left, dx);
        if (c.right - dx > imgRight)
            dx = -minFloat (imgRight - c.right, -dx);
        if (imageRect.top > c.top - dy)
            dy = minFloat (c.top - imageRect.top, dy);
        if (c.bottom - dy > imgBottom)
            dy = -minFloat (imgBottom - c.bottom, -dy);

        c.left -= dx;
        c.right -= dx;
        c.top -= dy;
        c.bottom -= dy;
    }

    // The clamped pointer is stored, so motion outside the image is not counted when the pointer
    // comes back.
    lastCropPointer = { (float) px, (float) py };
    repaintAfterDrag (before);
}

//==============================================================================
void CropInsideComponent::repaintRect (const FloatRect& r)
{
    repaint ((int) r.left, (int) r.top, widthOf (r), heightOf (r));
}

// For a corner drag only the two edges meeting at that corner moved. So two strips, each spanning
// the old and new edge positions plus kRepaintMargin, are repainted instead of the whole view.
void CropInsideComponent::repaintAfterDrag (const FloatRect& o)
{
    const auto& n = cropRect;
    const float m = kRepaintMargin;
    using std::min;
    using std::max;

    switch (dragMode)
    {
        case 1:
            repaintRect ({ min (o.left, n.left) - m, min (o.top, n.top) - m, n.right + m, max (o.top, n.top) + m });
            repaintRect ({ min (o.left, n.left) - m, min (o.top, n.top) - m, max (o.left, n.left) + m, n.bottom + m });
            break;
        case 2:
            repaintRect ({ n.left - m, min (o.top, n.top) - m, max (o.right, n.right) + m, max (o.top, n.top) + m });
            repaintRect ({ min (o.right, n.right) - m, min (o.top, n.top) - m, max (o.right, n.right) + m, n.bottom + m });
            break;
        case 3:
            repaintRect ({ min (o.left, n.left) - m, n.top - m, max (o.left, n.left) + m, max (o.bottom, n.bottom) + m });
            repaintRect ({ min (o.left, n.left) - m, min (o.bottom, n.bottom) - m, n.right + m, max (o.bottom, n.bottom) + m });
            break;
        case 4:
            repaintRect ({ n.left - m, min (o.bottom, n.bottom) - m, max (o.right, n.right) + m, max (o.bottom, n.bottom) + m });
            repaintRect ({ min (o.right, n.right) - m, n.top - m, max (o.right, n.right) + m, max (o.bottom, n.bottom) + m });
            break;
        case 5:
        {
            // A move repaints the union of the old and new rectangles grown by the margin, minus
            // their overlap shrunk by the margin. Inside that overlap the photo stays undimmed and
            // holds no outline or handle. If the shrunk overlap has no area, the whole union is
            // repainted.
            FloatRect u { min (o.left, n.left), min (o.top, n.top), max (o.right, n.right), max (o.bottom, n.bottom) };
            if (! isEmptyRect (u))
                u = grown (u, m);
            FloatRect i { max (o.left, n.left), max (o.top, n.top), min (o.right, n.right), min (o.bottom, n.bottom) };
            if (! isEmptyRect (i))
                i = grown (i, -m);

            const auto asFloat = [] (const FloatRect& r)
            {
                return juce::Rectangle<float> (r.left, r.top, (float) widthOf (r), (float) heightOf (r));
            };
            juce::RectangleList<float> pieces (asFloat (u));
            if (i.right > i.left && i.bottom > i.top)
                pieces.subtract (asFloat (i));
            for (const auto& piece : pieces)
                repaint ((int) piece.getX(), (int) piece.getY(), (int) std::ceil (piece.getWidth()), (int) std::ceil (piece.getHeight()));
            break;
        }
        default:
            break;
    }
}

void CropInsideComponent::paint (juce::Graphics& g)
{
    if (! displayImage.isValid())
        return;

    const int l = (int) cropRect.left, t = (int) cropRect.top;
    const int w = widthOf (cropRect), h = heightOf (cropRect);
    const juce::Rectangle<float> imageArea ((float) (int) imageRect.left, (float) (int) imageRect.top,
                                            (float) widthOf (imageRect), (float) heightOf (imageRect));
    const auto placement = juce::RectanglePlacement::stretchToFit;

    {
        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        // First pass: the photo everywhere except the crop.
        g.excludeClipRegion ({ l, t, w, h });
        g.drawImage (displayImage, imageArea, placement);
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        // Second pass: darken the whole image, then redraw the photo clipped to the crop, so only
        // the outside stays dimmed.
        g.setColour (juce::Colour ((juce::uint8) 15, (juce::uint8) 15, (juce::uint8) 15, (juce::uint8) 160));
        g.fillRect (imageArea);
        g.reduceClipRegion (l, t, w, h);
        // setColour also set the context's opacity to 160/255, which drawImage uses. Resetting it
        // draws the crop area fully opaque.
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (displayImage, imageArea, placement);
    }

    const float left = cropRect.left, top = cropRect.top, fw = (float) w, fh = (float) h;
    g.setColour (juce::Colours::white);
    g.drawLine (left, top, left + fw, top, 3.0f);
    g.drawLine (left + fw, top, left + fw, top + fh, 3.0f);
    g.drawLine (left + fw, top + fh, left, top + fh, 3.0f);
    g.drawLine (left, top + fh, left, top, 3.0f);

    // The corner images come through the framework's image cache, so they are decoded once.
    static const char* const cornerNames[] = { "crop-circle-l.r", "crop-circle-l.l", "crop-circle-u.r", "crop-circle-u.l" };
    const FloatPoint corners[] = { { left, top }, { fw + left, top }, { left, fh + top }, { fw + left, fh + top } };
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    for (int i = 0; i < 4; ++i)
    {
        const auto image = getInterfaceImage (cornerNames[i]);
        if (image.isValid())
            g.drawImage (image, (int) (corners[i].x - 10.0f), (int) (corners[i].y - 10.0f), 20, 20,
                         0, 0, image.getWidth(), image.getHeight());
    }
}
