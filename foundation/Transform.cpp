/*
 * Maps image points into the unit square of a rotated rectangle or a free quadrilateral, and draws
 * source images through that mapping. SxLocalMapping::compute turns four corners into cached terms
 * once, so each pixel's map() needs only a few products and two divisions.
 * SxTransform::updateCorners derives the corners from centre, orientation and size, then refreshes
 * those terms. The drawing routines refresh the corners themselves, walk the clipped corner
 * bounds, map each pixel to (u, v), sample the source there and composite it over the destination.
 */
#include "Transform.h"

#include "PixelOps.h"
#include "PropertySet.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** v truncated towards zero, as a conversion to int does, for any float: coordinates
        beyond +-2^28 (far outside any image) stop there, so sizes and sums of bounds stay
        integers too, and NaN reads as 0. */
    int truncateCoordinate (float v) noexcept
    {
        constexpr float limit = 268435456.0f;
        // NaN is the only float unequal to itself; without this test std::min (limit, NaN) would
        // return limit and NaN would become +2^28.
        if (! (v == v))
            return 0;
        return (int) std::max (-limit, std::min (limit, v));
    }

    /** P in the frame of the edge from A along e: (along the edge, across it), both in units
        of the edge's length. */
    FloatPoint projectOntoEdge (const FloatPoint& p, const FloatPoint& a, const FloatPoint& e) noexcept
    {
        const float lengthSquared = e.x * e.x + e.y * e.y;
        const float dx = p.x - a.x, dy = p.y - a.y;
        // Dot and cross product with e, each divided by |e|^2: e = (2, 0) and p - a = (1, 1) give
        // (0.5, 0.5).
        return { (dx * e.x + dy * e.y) / lengthSquared, (e.x * dy - e.y * dx) / lengthSquared };
    }
}

void SxLocalMapping::compute (const FloatPoint c[4]) noexcept
{
    originX = c[0].x;
    originY = c[0].y;
    const FloatPoint e { c[2].x - c[0].x, c[2].y - c[0].y };
    inverseEdgeLength = (float) (1.0 / std::sqrt ((double) (e.x * e.x + e.y * e.y)));
    edgeDirectionX = inverseEdgeLength * e.x;
    edgeDirectionY = inverseEdgeLength * e.y;

    corner1InEdgeFrame = projectOntoEdge (c[1], c[0], e);
    corner3InEdgeFrame = projectOntoEdge (c[3], c[0], e);
    const float x1 = corner1InEdgeFrame.x, y1 = corner1InEdgeFrame.y;
    const float x3 = corner3InEdgeFrame.x, y3 = corner3InEdgeFrame.y;

    // map() takes q = across / y1, then p = along - x1 * q, which puts corner 1 at (p 0, q 1) and
    // corner 2 at (p 1, q 0); its divisions by xCorrection * q + 1 and yCorrection * p + 1 leave
    // those two and corner 0 unchanged.
    shear = -x1;
    // E and F are corner 3's q and p, and xCorrection = (F - 1) / E makes its u exactly F / F = 1.
    E = y3 / y1;
    F = x3 - x1 * E;
    xCorrection = (F - 1.0f) / E;
    yCorrection = E - 1.0f;
    // Example: corners (0, 0), (0, 100), (200, 0), (200, 100) give x1 = 0, y1 = 0.5, E = F = 1,
    // both corrections 0 and perpendicularScale 0.01, so (50, 25) maps to p = 50 * 0.005 = 0.25, q
    // = 25 * 0.01 = 0.25.
    perpendicularScale = inverseEdgeLength / y1;
}

FloatPoint interpolateCorners (const FloatPoint c[4], float u, float v) noexcept
{
    const auto lerp = [] (float a, float b, float t) { return a + (b - a) * t; };
    // The inner lerps run along v (corner 0 to 1, corner 2 to 3) and the outer along u, so (0, 1)
    // gives corner 1 and (1, 0) corner 2.
    return { lerp (lerp (c[0].x, c[1].x, v), lerp (c[2].x, c[3].x, v), u),
             lerp (lerp (c[0].y, c[1].y, v), lerp (c[2].y, c[3].y, v), u) };
}

//==============================================================================
SxTransform::SxTransform (FloatPoint c, double o, FloatPoint s)
    : centre (c), orientation (o), scale (s)
{
}

void SxTransform::updateCorners()
{
    const double s = std::sin (orientation), c = std::cos (orientation);
    const double w = scale.x, h = scale.y;
    // a is half the height along -(sin, cos), b half the width along (cos, -sin); at orientation 0
    // a 200 x 100 size gives a = (0, -50), b = (100, 0).
    const float ax = (float) (h * s * -0.5), ay = (float) (h * c * -0.5);
    const float bx = (float) (w * c * 0.5),  by = (float) (w * s * -0.5);

    // Corner 0 is centre + a - b, 1 is -a - b, 2 is +a + b, 3 is -a + b: centre (100, 50) with the
    // size above gives (0, 0), (0, 100), (200, 0), (200, 100).
    corners[0] = { centre.x + ax - bx, centre.y + ay - by };
    corners[1] = { centre.x - ax - bx, centre.y - ay - by };
    corners[2] = { centre.x + ax + bx, centre.y + ay + by };
    corners[3] = { centre.x - ax + bx, centre.y - ay + by };
    // mapToLocal reads only these cached terms, so they must follow every change of the corners.
    mapping.compute (corners);
}

SxTransform SxTransform::withFreshCorners() const
{
    // Built through the constructor, so the result is a plain SxTransform and fields of a derived
    // class, such as SxPlacement's isSelected, are not carried over.
    SxTransform shape (centre, orientation, scale);
    shape.updateCorners();
    return shape;
}

void SxTransform::rescale (const FloatPoint& toSize, const FloatPoint& fromSize, int mode)
{
    rescalePoint (centre, toSize, fromSize, mode);
    rescalePoint (scale, toSize, fromSize, mode);
}

void SxTransform::getCornerBounds (FloatRect& out) const noexcept
{
    const FloatPoint& first = corners[0];
    // Left and top start from corner 0 capped at 50000, right and bottom from it floored at 0; the
    // loop only widens them, so right and bottom never end below 0.
    int left   = first.x >= 50000.0f ? 50000 : truncateCoordinate (first.x);
    int top    = first.y >= 50000.0f ? 50000 : truncateCoordinate (first.y);
    int right  = first.x <= 0.0f ? 0 : truncateCoordinate (first.x);
    int bottom = first.y <= 0.0f ? 0 : truncateCoordinate (first.y);

    for (int i = 1; i < 4; ++i)
    {
        const FloatPoint& p = corners[i];
        // A bound moves only when a corner lies strictly beyond it: with left 10, a corner at x
        // 9.5 makes left 9, one at 10.7 leaves it.
        if (p.x < (float) left)   left = truncateCoordinate (p.x);
        if (p.x > (float) right)  right = truncateCoordinate (p.x);
        if (p.y < (float) top)    top = truncateCoordinate (p.y);
        if (p.y > (float) bottom) bottom = truncateCoordinate (p.y);
    }
    // Subtracting 1 makes right and bottom inclusive: corners at x 0 and 200 give columns 0 to
    // 199, 200 pixels.
    out = { (float) left, (float) top, (float) (right - 1), (float) (bottom - 1) };
}

float SxTransform::coverageAt (float x, float y, bool antialias) const noexcept
{
    if (! antialias)
        return isInsideClosedUnitSquare (mapToLocal (x, y)) ? 1.0f : 0.0f;

    static constexpr float offsets[9][2] = {
        { 0.0f, 0.0f },
        { -1.6f, 0.0f }, { 0.0f, -1.6f }, { 1.6f, 0.0f }, { 0.0f, 1.6f },
        { -0.8f, 0.0f }, { 0.0f, -0.8f }, { 0.8f, 0.0f }, { 0.0f, 0.8f },
    };
    int inside = 0;
    for (const auto& o : offsets)
        if (isInsideClosedUnitSquare (mapToLocal (x + o[0], y + o[1])))
            ++inside;
    // Example: a point exactly on an axis-aligned left edge has its two left samples outside and
    // the other seven inside (u = 0 passes the closed test), giving 7/9.
    return (float) inside / 9.0f;
}

bool SxTransform::hitTest (const FloatPoint& point) const noexcept
{
    return coverageAt (point.x, point.y, true) != 0.0f;
}

void SxTransform::resizeFromHandle (int handle, const FloatPoint& point, bool keepAspect, bool keepCentre,
                                    const FloatPoint& minimumSize)
{
    if (handle < 0 || handle > 3)
        return;

    const float aspect = scale.x / scale.y;
    const float cs = (float) std::cos (orientation), sn = (float) std::sin (orientation);
    // u is the width axis (corner 0 towards corner 2) and v the height axis (corner 0 towards
    // corner 1), matching b and -a in updateCorners.
    const FloatPoint u { cs, -sn }, v { sn, cs };
    const FloatPoint& anchor = corners[3 - handle];
    const FloatPoint d { point.x - anchor.x, point.y - anchor.y };

    // Handles 2 and 3 lie on the +U side of the anchor, handles 1 and 3 on its +V side.
    const float su = (handle & 2) != 0 ? 1.0f : -1.0f;
    const float sv = (handle & 1) != 0 ? 1.0f : -1.0f;
    // Width and height are the drag point's distance from the anchor along each axis, negative
    // past the anchor; std::fmax raises such a value, or a NaN, to the minimum.
    float w = std::fmax (su * (d.x * u.x + d.y * u.y), minimumSize.x);
    float h = std::fmax (sv * (d.x * v.x + d.y * v.y), minimumSize.y);

    if (keepAspect)
    {
        // The side that outgrew the old aspect decides: aspect 2 and a drag to 300 x 100 give 300
        // > 200, so h becomes 150.
        if (std::fabs (w) > std::fabs (h * aspect))
            h = std::copysign (std::fabs (w / aspect), h);
        else
            w = std::copysign (std::fabs (h * aspect), w);
    }

    if (! keepCentre)
    {
        // Shifting the centre by half the change towards the dragged side keeps the anchor fixed:
        // width 200 to 300 moves the centre 50 along u, and the anchor, 100 behind the old centre,
        // is 150 behind the new one.
        const float dw = 0.5f * su * (w - scale.x), dh = 0.5f * sv * (h - scale.y);
        centre.x += dw * u.x + dh * v.x;
        centre.y += dw * u.y + dh * v.y;
    }
    scale = { w, h };
}

//==============================================================================
SxQuadTransform::SxQuadTransform (FloatPoint c0, FloatPoint c1, FloatPoint c2, FloatPoint c3)
    : corners { c0, c1, c2, c3 }
{
    updateMapping();
}

void SxQuadTransform::updateMapping()
{
    mapping.compute (corners);
}

FloatPoint SxQuadTransform::getCentre() const noexcept
{
    return { (corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4.0f,
             (corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4.0f };
}

FloatPoint SxQuadTransform::mapToLocal (float x, float y) const noexcept
{
    const FloatPoint uv = mapping.map (x, y);
    return { uv.x * scaleFactorX, uv.y * scaleFactorY };
}

FloatPoint SxQuadTransform::mapFromLocal (float x, float y) const noexcept
{
    // Undoes the scaling of mapToLocal, so local coordinates run from 0 to scaleFactorX and from 0
    // to scaleFactorY.
    return interpolateCorners (corners, x / scaleFactorX, y / scaleFactorY);
}

bool SxQuadTransform::isInsideCornerBox (const FloatPoint& p) const noexcept
{
    // Only corners 0, 2 and 3 are read; corner 1 takes no part in the test.
    return corners[0].x <= p.x && p.x <= corners[2].x && corners[0].y <= p.y && p.y <= corners[3].y;
}

//==============================================================================
namespace
{
    // Centre and size are stored as if the image were 1000 x 1000 and converted back on load with
    // the same mode, so a placement follows a change of image size.
    constexpr float kReferenceFrame = 1000.0f;

    void storePoint (SxPropertySet& set, const juce::String& prefix, const FloatPoint& p)
    {
        set.setDoubleValue (prefix + "x", p.x);
        set.setDoubleValue (prefix + "y", p.y);
    }

    FloatPoint readPoint (const SxPropertySet& set, const juce::String& prefix)
    {
        return { (float) set.getDoubleValue (prefix + "x", 0.0), (float) set.getDoubleValue (prefix + "y", 0.0) };
    }
}

void SxPlacement::saveToPropertySet (SxPropertySet& set, const juce::String& key,
                                     const FloatPoint& imageSize, int mode) const
{
    FloatPoint storedCentre = centre, storedScale = scale;
    rescalePoint (storedCentre, { kReferenceFrame, kReferenceFrame }, imageSize, mode);
    rescalePoint (storedScale, { kReferenceFrame, kReferenceFrame }, imageSize, mode);

    SxPropertySet nested;
    storePoint (nested, "transform.center.", storedCentre);
    storePoint (nested, "transform.scale.", storedScale);
    // The cast drops orientation to single precision before it is stored as a double.
    nested.setDoubleValue ("transform.orientation", (float) orientation);
    nested.setBoolValue ("isSelected", isSelected);
    SxPropertySet::setNestedSet (set, key, nested);
}

void SxPlacement::loadFromPropertySet (const SxPropertySet& set, const juce::String& key,
                                       const FloatPoint& imageSize, int mode)
{
    const SxPropertySet nested = SxPropertySet::getNestedSet (set, key);
    FloatPoint storedCentre = readPoint (nested, "transform.center.");
    FloatPoint storedScale = readPoint (nested, "transform.scale.");
    rescalePoint (storedCentre, imageSize, { kReferenceFrame, kReferenceFrame }, mode);
    rescalePoint (storedScale, imageSize, { kReferenceFrame, kReferenceFrame }, mode);

    centre = storedCentre;
    scale = storedScale;
    orientation = nested.getDoubleValue ("transform.orientation", 0.0);
    isSelected = nested.getIntValue ("isSelected", 0) != 0;
    // updateCorners is virtual, so an override in a derived class runs here.
    updateCorners();
}

//==============================================================================
namespace
{
    /** The corner bounds of t clipped to the destination, then to clip when given. */
    FloatRect drawingArea (const SxTransform& t, const SxImageRgbaBytes& destination, const FloatRect* clip) noexcept
    {
        FloatRect r;
        t.getCornerBounds (r);
        // The destination rectangle is inclusive, width - 1 by height - 1, the same form
        // getCornerBounds gives.
        clipRectTo (r, { 0.0f, 0.0f, (float) (destination.getWidth() - 1), (float) (destination.getHeight() - 1) });
        if (clip != nullptr)
            clipRectTo (r, *clip);
        return r;
    }

    uint32_t nearestPixel (const SxImageRgbaBytes& source, float u, float v) noexcept
    {
        uint8_t bytes[4];
        // Callers pass u and v from the half-open unit square and truncation picks the pixel: u
        // 0.5 on a 200-wide source reads column 100.
        source.getPixel (bytes, (int) (u * (float) source.getWidth()), (int) (v * (float) source.getHeight()));
        return loadPixel (bytes);
    }

    uint32_t withAlpha (uint32_t pixel, int alpha) noexcept
    {
        // Replaces the low byte, which these routines read as alpha, and keeps the other three.
        return (pixel & 0xffffff00u) | (uint32_t) (alpha & 0xff);
    }
}

void SxTransform::drawImage (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                             const FloatRect* clip, bool antialias, bool bilinear, float opacity)
{
    // Runs before the empty check, so the corners are refreshed even when nothing is drawn.
    updateCorners();
    if (! destination.hasPixels() || ! source.hasPixels())
        return;

    const FloatRect r = drawingArea (*this, destination, clip);
    const float sw = (float) source.getWidth(), sh = (float) source.getHeight();

    for (int y = (int) r.top; (float) y <= r.bottom; ++y)
    {
        for (int x = (int) r.left; (float) x <= r.right; ++x)
        {
            const FloatPoint uv = mapToLocal ((float) x, (float) y);
            if (! isInsideHalfOpenUnitSquare (uv))
                continue;

            uint32_t pixel;
            if (bilinear)
            {
                uint8_t bytes[4];
                pixel = loadPixel (sample (source, bytes, uv.x * sw, uv.y * sh, 1));
            }
            else
            {
                pixel = nearestPixel (source, uv.x, uv.y);
            }

            // Example: alpha 255 with coverage 7/9 gives (int) 198.33 = 198, then opacity 0.5
            // gives 99; each step truncates.
            int alpha = (int) (pixel & 0xffu);
            if (antialias)
                alpha = (int) (coverageAt ((float) x, (float) y, true) * (float) alpha);
            if (opacity != 1.0f)
                alpha = (int) ((float) alpha * opacity);

            // Four bytes a pixel; x and y stay within r, which drawingArea clipped to the
            // destination.
            compositePixelOver (destination.getRowPointer (y) + (size_t) x * 4u, withAlpha (pixel, alpha));
        }
    }
}

void SxTransform::drawImageWithin (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                   const SxTransform& sourceTransform, const FloatRect* clip, bool antialias)
{
    // Only this rectangle is refreshed; sourceTransform is const and used with the corners and
    // mapping it already holds.
    updateCorners();
    if (! destination.hasPixels() || ! source.hasPixels())
        return;

    const FloatRect r = drawingArea (*this, destination, clip);

    for (int y = (int) r.top; (float) y <= r.bottom; ++y)
    {
        for (int x = (int) r.left; (float) x <= r.right; ++x)
        {
            // This rectangle only masks: pixels outside it are skipped before the source is looked
            // up through its own transform.
            if (! isInsideHalfOpenUnitSquare (mapToLocal ((float) x, (float) y)))
                continue;
            const FloatPoint uv = sourceTransform.mapToLocal ((float) x, (float) y);
            if (! isInsideHalfOpenUnitSquare (uv))
                continue;

            const uint32_t pixel = nearestPixel (source, uv.x, uv.y);
            int alpha = (int) (pixel & 0xffu);
            if (antialias)
                alpha = (int) (coverageAt ((float) x, (float) y, true) * (float) alpha);

            compositePixelOver (destination.getRowPointer (y) + (size_t) x * 4u, withAlpha (pixel, alpha));
        }
    }
}
