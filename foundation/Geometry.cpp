/*
 * Provides float rectangle and point helpers, vector rotation and rescaling, a cubic interpolation
 * applied per coordinate, and integer intersection of segments with each other and with rectangle
 * edges. Rectangles mark "no area yet" with the inverted kEmptyRect sentinel. clipRectTo and
 * unionBounds replace the sentinel with the other rectangle instead of combining the two.
 * SxSegment is stored in an SxPropertySet as a nested set of its four coordinates and read back
 * from that entry's stored XML.
 */
#include "Geometry.h"
#include "PropertySet.h"
#include "Random.h"
#include "StoredText.h"
#include "Utilities.h"

#include <cmath>
#include <cstdlib>

// Inverted bounds (left above right), so any real rectangle differs from it.
const FloatRect kEmptyRect { 50000.0f, 50000.0f, -50000.0f, -50000.0f };

bool isEmptyRect (const FloatRect& r) noexcept
{
    return r == kEmptyRect || (r.left == 0.0f && r.top == 0.0f && r.right == 0.0f && r.bottom == 0.0f);
}

// An empty r takes o whole. Otherwise each edge is clamped into o, so a rect lying fully outside
// collapses onto o's border: with o spanning 0 to 100, left 200 and right 300 both become 100.
void clipRectTo (FloatRect& r, const FloatRect& o) noexcept
{
    if (isEmptyRect (r))
    {
        r = o;
        return;
    }
    r.left   = minFloat (maxFloat (r.left, o.left), o.right);
    r.right  = maxFloat (minFloat (r.right, o.right), o.left);
    r.top    = minFloat (maxFloat (r.top, o.top), o.bottom);
    r.bottom = maxFloat (minFloat (r.bottom, o.bottom), o.top);
}

// Only the exact sentinel counts as empty here; an all-zero rect is merged as real and stretches
// the bounds to the origin.
void unionBounds (FloatRect& rect, const FloatRect& other) noexcept
{
    if (rect == kEmptyRect)
    {
        rect = other;
        return;
    }
    rect.left = minFloat (other.left, rect.left);
    rect.right = maxFloat (other.right, rect.right);
    rect.top = minFloat (other.top, rect.top);
    rect.bottom = maxFloat (other.bottom, rect.bottom);
}

bool rectContainsPoint (const FloatRect& r, const FloatPoint& p) noexcept
{
    if (isEmptyRect (r))
        return false;
    // Edges are inclusive, so points on the border count as inside.
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

//==============================================================================
bool isZeroPoint (const FloatPoint& p) noexcept { return p.x == 0.0f && p.y == 0.0f; }
float squareOf (float x) noexcept               { return x * x; }

float squaredDistanceBetween (const FloatPoint& a, const FloatPoint& b) noexcept
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

float distanceBetween (const FloatPoint& a, const FloatPoint& b) noexcept
{
    return std::sqrt (squaredDistanceBetween (a, b));
}

// Each coordinate reads its inputs before writing its own field, so out may be p or other.
FloatPoint& midpointWith (const FloatPoint& p, const FloatPoint& other, FloatPoint& out) noexcept
{
    out.x = (other.x + p.x) * 0.5f;
    out.y = (other.y + p.y) * 0.5f;
    return out;
}

// The cross product is twice the triangle's area, and dividing by the base length gives the
// height, measured to the infinite line through a and b. Needs a and b distinct, since their
// distance is the divisor.
float distanceToLine (const FloatPoint& p, const FloatPoint& a, const FloatPoint& b) noexcept
{
    const float cross = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
    return std::fabs (cross) / distanceBetween (a, b);
}

float vectorLength (const FloatPoint& v) noexcept { return std::sqrt (v.x * v.x + v.y * v.y); }

FloatPoint& perpendicularOf (const FloatPoint& v, FloatPoint& out, bool clockwise) noexcept
{
    // The copy lets out be v itself. Clockwise turns (1, 0) into (0, -1).
    const FloatPoint in = v;
    if (clockwise) { out.x = in.y;  out.y = -in.x; }
    else           { out.x = -in.y; out.y = in.x; }
    return out;
}

// With an angle of π/2 (c 0, s 1), (1, 0) becomes (0, -1).
void rotateVector (FloatPoint& v, float angle) noexcept
{
    const float c = std::cos (angle), s = std::sin (angle);
    const float x = v.x, y = v.y;
    v.x = x * c + y * s;
    v.y = y * c - x * s;
}

void rotatePointAround (FloatPoint& p, float angle, const FloatPoint& centre) noexcept
{
    p.x -= centre.x;
    p.y -= centre.y;
    rotateVector (p, angle);
    p.x += centre.x;
    p.y += centre.y;
}

// Returns the length before scaling; the vector must be non-zero, as its length is the divisor.
float normalizeVec3 (FloatVec3& v) noexcept
{
    const float length = std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z);
    const float inv = 1.0f / length;
    v.x *= inv;
    v.y *= inv;
    v.z *= inv;
    return length;
}

// Mode 1 stretches each axis by its own ratio, 2 scales uniformly by the larger ratio, 3 by the
// smaller, and 4 by the smaller and then centres; any other mode leaves p unchanged. In mode 4
// from 100×50 to 200×200, k is 2, the y offset is (200 − 100) / 2 = 50, and (50, 25) maps to (100,
// 100).
void rescalePoint (FloatPoint& p, const FloatPoint& toSize, const FloatPoint& fromSize, int mode) noexcept
{
    const float rx = toSize.x / fromSize.x;
    const float ry = toSize.y / fromSize.y;
    switch (mode)
    {
        case 1: p.x *= rx; p.y *= ry; break;
        case 2: { const float k = maxFloat (rx, ry); p.x *= k; p.y *= k; break; }
        case 3: { const float k = minFloat (rx, ry); p.x *= k; p.y *= k; break; }
        case 4:
        {
            const float k = minFloat (rx, ry);
            p.x = p.x * k + (toSize.x - fromSize.x * k) * 0.5f;
            p.y = p.y * k + (toSize.y - fromSize.y * k) * 0.5f;
            break;
        }
        default: break;
    }
}

float interpolateCubic (float t, float p0, float p1, float p2, float p3) noexcept
{
    // s is the smoothstep weight 3t² − 2t³ that blends curve b into curve a. At t 0, b reduces to
    // p1 and s is 0; at t 1, a reduces to p2 and s is 1. The result therefore runs from p1 to p2.
    const float s = (3.0f - 2.0f * t) * t * t;
    const float u = 1.0f - t;
    const float b = (p1 - (p0 + p2) / 2.0f) * (1.0f - t * t * t) + (p2 - p0) * (t + 1.0f) / 2.0f + p0;
    const float a = (1.0f - u * u * u) * (p2 - (p1 + p3) / 2.0f) + (p3 - p1) * t / 2.0f + p1;
    return a * s + (1.0f - s) * b;
}

FloatPoint& interpolateCubicPoint (FloatPoint& out, const FloatPoint& p0, const FloatPoint& p1,
                                   const FloatPoint& p2, const FloatPoint& p3, float t) noexcept
{
    out.x = interpolateCubic (t, p0.x, p1.x, p2.x, p3.x);
    out.y = interpolateCubic (t, p0.y, p1.y, p2.y, p3.y);
    return out;
}

FloatPoint& randomPointOnRectBorder (const FloatRect& rect, FloatPoint& out)
{
    // Sizes are inclusive and truncated to whole units; the point is placed relative to the
    // rectangle's own corner, not offset by left and top.
    const float w = (float) (int) (rect.right - rect.left + 1.0f);
    const float h = (float) (int) (rect.bottom - rect.top + 1.0f);
    const int side = (int) (randomFloat() * 4.0f);
    // Further draws until one differs from the side; they only advance the generator.
    while ((int) (randomFloat() * 4.0f) == side) {}
    // Sides 0 to 3 are top, right, bottom and left.
    switch (side)
    {
        case 0:  out = { randomFloat() * w, 0.0f }; break;
        case 1:  out = { w, randomFloat() * h }; break;
        case 2:  out = { randomFloat() * w, h }; break;
        default: out = { 0.0f, randomFloat() * h }; break;
    }
    return out;
}

//==============================================================================
namespace
{
    // Both endpoints strictly on one side of the other line means no crossing; a zero means an
    // endpoint touches the line, and that still counts.
    bool sameSignNonZero (int64_t a, int64_t b) noexcept
    {
        return a != 0 && b != 0 && ((a < 0) == (b < 0));
    }

    // Adds half the divisor's size away from zero before truncating, which rounds to nearest: 7/2
    // gives 8/2 = 4, and −7/2 gives −4.
    int64_t roundedQuotient (int64_t num, int64_t denom, int64_t offset) noexcept
    {
        return (num < 0 ? num - offset : num + offset) / denom;
    }
}

bool intersectSegments (const SxSegment& s1, const SxSegment& s2, FloatPoint& out) noexcept
{
    // 64-bit throughout: the numerators are products of three coordinates.
    const int64_t x1 = (int) s1.mPt1.x, y1 = (int) s1.mPt1.y, x2 = (int) s1.mPt2.x, y2 = (int) s1.mPt2.y;
    // Coordinates are truncated to integers, so the intersection is found on whole-unit endpoints.
    const int64_t x3 = (int) s2.mPt1.x, y3 = (int) s2.mPt1.y, x4 = (int) s2.mPt2.x, y4 = (int) s2.mPt2.y;

    // Line through the first segment as a·x + b·y + c = 0; the sign of that expression tells which
    // side a point lies on.
    const int64_t a1 = y2 - y1, b1 = x1 - x2, c1 = x2 * y1 - x1 * y2;
    if (sameSignNonZero (a1 * x3 + b1 * y3 + c1, a1 * x4 + b1 * y4 + c1))
        return false;

    const int64_t a2 = y4 - y3, b2 = x3 - x4, c2 = x4 * y3 - x3 * y4;
    if (sameSignNonZero (a2 * x1 + b2 * y1 + c2, a2 * x2 + b2 * y2 + c2))
        return false;

    const int64_t denom = a1 * b2 - a2 * b1;
    // Parallel or collinear segments have no single crossing point, so they report none.
    if (denom == 0)
        return false;

    const int64_t offset = (denom < 0 ? -denom : denom) / 2;
    // The crossing from Cramer's rule on the two line equations, rounded to whole units.
    out.x = (float) roundedQuotient (b1 * c2 - b2 * c1, denom, offset);
    out.y = (float) roundedQuotient (a2 * c1 - a1 * c2, denom, offset);
    return true;
}

bool rectIntersectSegment (const FloatRect& r, const SxSegment& segment, FloatPoint& out) noexcept
{
    const SxSegment edges[] = {
        { { r.left,  r.top },    { r.right, r.top } },
        { { r.right, r.top },    { r.right, r.bottom } },
        { { r.right, r.bottom }, { r.left,  r.bottom } },
        { { r.left,  r.bottom }, { r.left,  r.top } },
    };
    // Edges are tried top, right, bottom, left, and the first hit is returned, not the nearest
    // one.
    for (const auto& edge : edges)
        if (intersectSegments (edge, segment, out))
            return true;
    return false;
}

//==============================================================================
// Stored form of SxSegment: a nested set of the four coordinates under one key.
void SxSegment::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    nested.setDoubleValue ("mPt1.x", mPt1.x);
    nested.setDoubleValue ("mPt1.y", mPt1.y);
    nested.setDoubleValue ("mPt2.x", mPt2.x);
    nested.setDoubleValue ("mPt2.y", mPt2.y);
    SxPropertySet::setNestedSet (set, key, nested);
}

void SxSegment::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    const auto xml = parseStoredXml (set.getValue (key, {}));
    // When parseStoredXml gives null, the segment keeps its current points; coordinates missing
    // from the nested set become 0.
    if (xml == nullptr)
        return;
    SxPropertySet nested;
    nested.fromPlistXml (*xml);
    mPt1 = { (float) nested.getDoubleValue ("mPt1.x", 0.0), (float) nested.getDoubleValue ("mPt1.y", 0.0) };
    mPt2 = { (float) nested.getDoubleValue ("mPt2.x", 0.0), (float) nested.getDoubleValue ("mPt2.y", 0.0) };
}

void FloatRect::fitAspectAround (const FloatRect& target) noexcept
{
    const int w = (int) (right - left + 1.0f), h = (int) (bottom - top + 1.0f);
    const int tw = (int) (target.right - target.left + 1.0f), th = (int) (target.bottom - target.top + 1.0f);
    if (w <= 0 || h <= 0 || tw <= 0 || th <= 0)
        return;

    const double aspect = (double) w / (double) h;
    double newWidth, newHeight;
    // Scales this rect's aspect ratio until it covers target, then centres it there. For a 200×100
    // rect (aspect 2) and a 100×100 target, 100 > 100 / 2, so the height stays 100, the width
    // becomes 200 and left moves 50 before target.left.
    if ((double) th > (double) tw / aspect)
    {
        newHeight = th;
        newWidth = aspect * th;
    }
    else
    {
        newWidth = tw;
        newHeight = tw / aspect;
    }

    left = (float) (target.left - (newWidth - tw) / 2.0);
    top = (float) (target.top - (newHeight - th) / 2.0);
    right = (float) (left + newWidth - 1.0);
    bottom = (float) (top + newHeight - 1.0);
}
