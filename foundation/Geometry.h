#pragma once

#include <cstdint>

class SxPropertySet;
namespace juce { class String; }

//==============================================================================
/** A float rectangle. In pixel loops both right and bottom are inclusive: the rectangle
    of a whole w x h image is (0, 0, w - 1, h - 1). */
struct FloatRect
{
    float left = 0, top = 0, right = 0, bottom = 0;

    /** Becomes the smallest rectangle of its own aspect ratio that covers target, centred on
        it (widths and heights counted inclusively, as int (right - left + 1)). A rectangle or
        target whose width or height is 0 or less (the empty rectangle among them) has no
        aspect to keep or nothing to cover: the rectangle is then left unchanged. */
    void fitAspectAround (const FloatRect& target) noexcept;
};

/** A float point; sizes (width, height) travel as points too. */
struct FloatPoint
{
    float x = 0, y = 0;
};

/** A three-component vector, used only by normalizeVec3. */
struct FloatVec3
{
    float x = 0, y = 0, z = 0;
};

/** Two points: the line of a stroke or a paper crease. */
class SxSegment
{
public:
    SxSegment() = default;
    SxSegment (FloatPoint a, FloatPoint b) : mPt1 (a), mPt2 (b) {}

    // Stored form: a nested set under key holding "mPt1.x", "mPt1.y",
    // "mPt2.x" and "mPt2.y" as numbers, kept in plist form.
    /** Stores the two points in a nested set under key. */
    void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;

    /** Reads the points from the nested set under key (each missing value reads as 0);
        without a nested set under key the segment is left unchanged. */
    void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    FloatPoint mPt1, mPt2;
};

/** The empty rectangle (50000, 50000, -50000, -50000). */
extern const FloatRect kEmptyRect;

inline bool operator== (const FloatRect& a, const FloatRect& b) noexcept
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!= (const FloatRect& a, const FloatRect& b) noexcept { return ! (a == b); }

//==============================================================================
/** True for the empty rectangle and for the all-zero rectangle. */
bool isEmptyRect (const FloatRect& rect) noexcept;

/** Clamps each edge of rect into other, in place. An empty rect (by isEmptyRect)
    becomes a copy of other; a rect wholly outside collapses onto other's nearest edge. */
void clipRectTo (FloatRect& rect, const FloatRect& other) noexcept;

/** Grows rect to include other. Only the empty sentinel counts as empty here: it becomes
    a copy of other; the all-zero rectangle takes part as the box at the origin. */
void unionBounds (FloatRect& rect, const FloatRect& other) noexcept;

/** Inclusive containment; false for an empty rectangle (by isEmptyRect) and for NaN. */
bool rectContainsPoint (const FloatRect& rect, const FloatPoint& point) noexcept;

//==============================================================================
bool isZeroPoint (const FloatPoint& p) noexcept;
float squareOf (float x) noexcept;
float distanceBetween (const FloatPoint& a, const FloatPoint& b) noexcept;
float squaredDistanceBetween (const FloatPoint& a, const FloatPoint& b) noexcept;
FloatPoint& midpointWith (const FloatPoint& p, const FloatPoint& other, FloatPoint& out) noexcept;

/** Distance of p from the infinite line through a and b (a and b must differ). */
float distanceToLine (const FloatPoint& p, const FloatPoint& a, const FloatPoint& b) noexcept;
float vectorLength (const FloatPoint& v) noexcept;

/** clockwise: (v.y, -v.x); otherwise (-v.y, v.x). */
FloatPoint& perpendicularOf (const FloatPoint& v, FloatPoint& out, bool clockwise) noexcept;

/** Rotates in place by angle radians: (x cos a + y sin a, y cos a - x sin a), which is
    counter-clockwise on a y-down image for a positive angle. */
void rotateVector (FloatPoint& v, float angle) noexcept;
void rotatePointAround (FloatPoint& p, float angle, const FloatPoint& centre) noexcept;

/** Normalises v in place and returns its former length; v must be non-zero. */
float normalizeVec3 (FloatVec3& v) noexcept;

/** Maps p in place from an image of fromSize to one of toSize.
    mode 1 stretch, 2 fill, 3 fit, 4 fit and centre; any other mode leaves p unchanged. */
void rescalePoint (FloatPoint& p, const FloatPoint& toSize, const FloatPoint& fromSize, int mode) noexcept;

/** Cubic interpolation from p1 (t = 0) to p2 (t = 1) shaped by neighbours p0 and p3. */
float interpolateCubic (float t, float p0, float p1, float p2, float p3) noexcept;
FloatPoint& interpolateCubicPoint (FloatPoint& out, const FloatPoint& p0, const FloatPoint& p1,
                                   const FloatPoint& p2, const FloatPoint& p3, float t) noexcept;

/** A random point on the border of a rectangle of rect's size (not offset by left/top),
    drawn from the framework's shared generator. */
FloatPoint& randomPointOnRectBorder (const FloatRect& rect, FloatPoint& out);

//==============================================================================
/** Exact integer intersection of two segments (coordinates truncated first).
    False when they do not meet or are parallel; touching counts as meeting. */
bool intersectSegments (const SxSegment& s1, const SxSegment& s2, FloatPoint& out) noexcept;

/** The first of the edges top, right, bottom, left that the segment crosses. */
bool rectIntersectSegment (const FloatRect& rect, const SxSegment& segment, FloatPoint& out) noexcept;
