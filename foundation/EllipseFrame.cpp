/*
 * Implements the turned soft-edged ellipse: point mapping between image space and the unit circle,
 * distance and containment tests, box corners and side midpoints, and rendering. The cached sines,
 * cosines and inverse radii set by updateCache feed imageToLocal and localToImage, and therefore
 * pointAtAngle, the corners, the bounds and the handles. normalizedDistance divides by the radii
 * directly. The soft edge comes from a linear ramp between softness and 1 on the normalised
 * distance, shaped by smoothstep. The outline is drawn as a closed chain of lines between points
 * at fixed angle steps.
 */
#include "EllipseFrame.h"
#include "PixelImage.h"
#include "PixelOps.h"
#include "PointLists.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;
    constexpr uint32_t opaqueBlack = 0x000000FFu;   // alpha in the low byte
}

void EllipseFrame::updateCache() noexcept
{
    cosAngle = std::cos (angle);
    sinAngle = std::sin (angle);
    cosNegAngle = std::cos (-angle);
    sinNegAngle = std::sin (-angle);
    inverseRx = 1.0 / radii.x;
    // The inverse radii are only used by imageToLocal; a zero radius makes them infinite.
    inverseRy = 1.0 / radii.y;
}

double EllipseFrame::normalizedDistance (FloatPoint point) const noexcept
{
    double dx = (double) (point.x - centre.x), dy = (double) (point.y - centre.y);
    // The offset is turned by -angle into the ellipse's own axes; an angle of exactly 0 skips the
    // trigonometry.
    if (angle != 0)
    {
        const double tx = cosAngle * dx + sinAngle * dy;
        dy = cosAngle * dy - sinAngle * dx;
        dx = tx;
    }
    const double u = dx / radii.x, v = dy / radii.y;
    return std::sqrt (v * v + u * u);
}

bool EllipseFrame::containsPoint (FloatPoint point) const noexcept
{
    const double d = normalizedDistance (point);
    // r is 0 up to d = softness and 1 from d = 1 on. With softness 0.5 and d 0.75, r is (0.75 -
    // 0.5) / 0.5 = 0.5.
    const double r = std::min (1.0, std::max ((d - softness) / (1.0 - softness), 0.0));
    // False once r reaches 1, so points on the outline itself count as outside.
    return 1.0 - r > 0.0;
}

void EllipseFrame::localToImage (FloatPoint& point) const noexcept
{
    // Scaling comes before turning, so a unit-circle point first becomes an axis-aligned ellipse
    // point.
    double x = (double) point.x * radii.x, y = (double) point.y * radii.y;
    if (angle != 0)
    {
        // Turning by +angle, written with the cached values of -angle.
        const double tx = x * cosNegAngle + y * sinNegAngle;
        y = y * cosNegAngle - x * sinNegAngle;
        x = tx;
    }
    point = { (float) (x + centre.x), (float) (y + centre.y) };
}

void EllipseFrame::imageToLocal (FloatPoint& point) const noexcept
{
    double x = (double) (point.x - centre.x), y = (double) (point.y - centre.y);
    if (angle != 0)
    {
        const double tx = cosAngle * x + sinAngle * y;
        y = cosAngle * y - sinAngle * x;
        x = tx;
    }
    // The turn comes first, then the scale by the cached inverse radii, which undoes localToImage.
    point = { (float) (x * inverseRx), (float) (y * inverseRy) };
}

float EllipseFrame::radiusAtAngle (double a) const noexcept
{
    const double x = std::cos (a) * radii.x, y = std::sin (a) * radii.y;
    return (float) std::sqrt (x * x + y * y);
}

void EllipseFrame::pointAtAngle (double a, FloatPoint& out) const noexcept
{
    out = { (float) std::cos (a), (float) std::sin (a) };
    localToImage (out);
}

void EllipseFrame::getCornerPoint (int i, FloatPoint& out) const noexcept
{
    // Bit 0 picks the x sign and i < 2 picks the top edge: 0 (-1, -1), 1 (1, -1), 2 (-1, 1), 3 (1,
    // 1).
    out = { (i & 1) != 0 ? 1.0f : -1.0f, i < 2 ? -1.0f : 1.0f };
    localToImage (out);
}

void EllipseFrame::getSideMidpoint (int i, FloatPoint& out) const noexcept
{
    // Corner pairs per side: top 0-1, right 1-3, bottom 2-3, left 0-2.
    static constexpr int sideCorners[4][2] = { { 0, 1 }, { 1, 3 }, { 2, 3 }, { 0, 2 } };
    if (i < 0 || i > 3)
    {
        out = { 0.0f, 0.0f };
        return;
    }
    FloatPoint a, b;
    getCornerPoint (sideCorners[i][0], a);
    getCornerPoint (sideCorners[i][1], b);
    midpointWith (a, b, out);
}

void EllipseFrame::rescale (FloatPoint toSize, FloatPoint fromSize, int mode) noexcept
{
    rescalePoint (centre, toSize, fromSize, mode);
    rescalePoint (radii, toSize, fromSize, mode);
}

void EllipseFrame::getBounds (FloatRect& out) const noexcept
{
    // Because right and bottom start at 0, a box lying wholly at negative coordinates still gets
    // right and bottom of 0, and so -1 after the subtraction below.
    int left = 50000, top = 50000, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i)
    {
        FloatPoint corner;
        getCornerPoint (i, corner);
        // Clamping to plus or minus 1e9 keeps the float-to-int conversion within int range; trunc
        // rounds towards zero.
        const int x = (int) std::trunc (std::max (-1.0e9f, std::min (corner.x, 1.0e9f)));
        const int y = (int) std::trunc (std::max (-1.0e9f, std::min (corner.y, 1.0e9f)));
        left = std::min (left, x);
        top = std::min (top, y);
        right = std::max (right, x);
        bottom = std::max (bottom, y);
    }
    // Right and bottom are reduced by one, so the box stops a pixel short of the largest corner
    // coordinates.
    out = { (float) left, (float) top, (float) (right - 1), (float) (bottom - 1) };
}

//==============================================================================
double EllipseFrame::edgeWeight (int x, int y, bool invert) const noexcept
{
    const double d = normalizedDistance ({ (float) x, (float) y });
    const double r = std::min (1.0, std::max ((d - softness) / (1.0 - softness), 0.0));
    // Smoothstep 3r^2 - 2r^3: r 0.5 gives 0.5, and r 0 and 1 stay fixed with flat ends.
    const double w = (3.0 - 2.0 * r) * r * r;
    return invert ? 1.0 - w : w;
}

void EllipseFrame::renderIntoMask (SxImageAlphaByte& mask, bool invert, bool withinBounds)
{
    // The cache is refreshed first, so callers need not call updateCache before rendering.
    updateCache();
    if (mask.data == nullptr)
        return;

    int left = 0, top = 0, right = mask.width - 1, bottom = mask.height - 1;
    if (withinBounds)
    {
        FloatRect bounds;
        getBounds (bounds);
        // The bounds are truncated to int and intersected with the mask. An empty intersection
        // leaves the loops without iterations.
        left = std::max (left, (int) bounds.left);
        top = std::max (top, (int) bounds.top);
        right = std::min (right, (int) bounds.right);
        bottom = std::min (bottom, (int) bounds.bottom);
    }

    for (int y = top; y <= bottom; ++y)
    {
        uint8_t* row = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = left; x <= right; ++x)
        {
            // The dither of (randomFloat() - 0.5) * 3 is added before truncation, so values near
            // the ends can overshoot and are clamped below.
            const double v = (randomFloat() - 0.5) * 3.0 + edgeWeight (x, y, invert) * 255.0;
            row[x] = (uint8_t) std::max (0, std::min ((int) v, 255));
        }
    }
}

void EllipseFrame::renderIntoImage (SxImageRgbaBytes& image, uint32_t colour, bool invert)
{
    updateCache();
    const uint32_t colourAlpha = colour & 0xFFu;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        uint8_t* p = image.getRowPointer (y);
        for (int x = 0; x < image.getWidth(); ++x, p += 4)
        {
            // Only the colour's own alpha is scaled; its RGB bytes are kept and the low byte is
            // replaced with the weighted alpha.
            const uint32_t alpha = (uint32_t) (int) (colourAlpha * edgeWeight (x, y, invert));
            compositePixelOver (p, (colour & ~0xFFu) | alpha);
        }
    }
}

namespace
{
    /** Lines from point to point around the outline at angle steps of step, closing on the
        point at 2 pi - step. */
    template <typename DrawSegment>
    void walkOutline (const EllipseFrame& ellipse, double step, DrawSegment drawSegment)
    {
        // The negated comparison also rejects a NaN step.
        if (! (step > 0))
            return;     // a zero or infinite radius leaves no outline to walk
        FloatPoint previous;
        // Starting from the last sampled point makes the first segment close the loop.
        ellipse.pointAtAngle (twoPi - step, previous);
        // The angle accumulates in double, so the final point may fall a little short of or past 2
        // pi - step, and previous may not match the last point exactly.
        for (double a = 0; a < twoPi; a += step)
        {
            FloatPoint p;
            ellipse.pointAtAngle (a, p);
            drawSegment (previous, p);
            previous = p;
        }
    }

    double outlineScale (const EllipseFrame& ellipse) noexcept
    {
        // The hypotenuse of the radii sets the step size. For rx = ry = 100 it is about 141.4.
        return std::sqrt ((double) ellipse.radii.x * ellipse.radii.x + (double) ellipse.radii.y * ellipse.radii.y);
    }
}

void EllipseFrame::drawOutlineIntoMask (SxImageAlphaByte& mask, bool erase)
{
    updateCache();
    const uint8_t value = erase ? 0 : 255;
    // The 0.5 radian cap bounds the step for small ellipses. For radii of 100 the step is 30 /
    // 141.4, about 0.21 radians, or roughly 30 segments.
    walkOutline (*this, std::min (30.0 / outlineScale (*this), 0.5),
                 [&] (FloatPoint a, FloatPoint b) { drawLine (mask, a, b, value); });
}

void EllipseFrame::drawOutlineIntoImage (SxImageRgbaBytes& image, bool erase)
{
    updateCache();
    const uint32_t value = erase ? 0 : opaqueWhite;
    // This step has no cap. For radii of 100 it is about 0.035 radians, close to 178 segments.
    walkOutline (*this, 5.0 / outlineScale (*this),
                 [&] (FloatPoint a, FloatPoint b) { drawLine (image, a, b, value); });
}

void EllipseFrame::drawHandles (SxImageRgbaBytes& image, bool erase, float handleRadius, float crossSize, bool withCentre)
{
    updateCache();
    const uint32_t mark = erase ? 0 : opaqueWhite;
    const float cx = centre.x, cy = centre.y;

    if (crossSize > 0)
    {
        drawLine (image, { cx, cy - crossSize }, { cx, cy + crossSize }, mark);
        drawLine (image, { cx - crossSize, cy }, { cx + crossSize, cy }, mark);
    }
    if (withCentre)
    {
        // The black disc one pixel wider goes down first, so the mark disc drawn over it keeps a
        // dark rim. When erasing, both discs are 0.
        fillCircle (image, centre, handleRadius + 1.0f, erase ? 0 : opaqueBlack);
        fillCircle (image, centre, handleRadius, mark);
    }
    // Side midpoints come from getSideMidpoint, so they follow the turned box and use the cached
    // angle refreshed above.
    for (int i = 0; i < 4; ++i)
    {
        FloatPoint p;
        getSideMidpoint (i, p);
        fillCircle (image, p, handleRadius, mark);
    }
}
