#pragma once

#include "Geometry.h"

#include <juce_core/juce_core.h>

class SxPropertySet;
class SxImageRgbaBytes;


//==============================================================================
/** The cached terms that map an image point into the unit square spanned by four corners:
    corner 0 maps to (0, 0), corner 2 to (1, 0), corner 1 to (0, 1) and corner 3 to (1, 1).
    The terms are in their stored order: shear, x correction, y correction, origin (corner 0),
    inverse length of the first edge (corner 0 to corner 2), that edge's unit direction and
    the perpendicular scale.

    For a true rectangle the shear and both corrections are 0 and the mapping is a rotation
    and a scale; for a general quadrilateral the corrections bend it so the four corners
    still land on the unit square's corners. */
struct SxLocalMapping
{
    float shear = 0, xCorrection = 0, yCorrection = 0;
    float originX = 0, originY = 0;
    float inverseEdgeLength = 0;
    float edgeDirectionX = 0, edgeDirectionY = 0;
    float perpendicularScale = 0;

    /** The intermediate values of the last compute(): corner 1 in the first edge's frame
        (X1, Y1) and corner 3 in it (X3, Y3). */
    FloatPoint corner1InEdgeFrame, corner3InEdgeFrame;
    float E = 0, F = 0;

    /** Recomputes the terms from the four corners. A degenerate quadrilateral (corners 0 and
        2 equal, or corner 1 on the first edge's line) gives infinite or NaN terms; callers
        keep sizes non-zero. */
    void compute (const FloatPoint corners[4]) noexcept;

    /** (u, v) of the image point (x, y). Per-pixel: cached terms only, two divisions. */
    FloatPoint map (float x, float y) const noexcept
    {
        const float px = x - originX, py = y - originY;
        const float q = (edgeDirectionX * py - edgeDirectionY * px) * perpendicularScale;
        const float p = shear * q + (edgeDirectionX * px + edgeDirectionY * py) * inverseEdgeLength;
        return { (float) ((double) p / (double) (xCorrection * q + 1.0f)),
                 (float) ((double) q / (double) (yCorrection * p + 1.0f)) };
    }
};

/** The closed unit-square test of hits and coverage. */
inline bool isInsideClosedUnitSquare (const FloatPoint& uv) noexcept
{
    return uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f;
}

/** The half-open unit-square test of drawing: a point at local coordinate 1 is not drawn,
    so two abutting rectangles never both draw the pixel on their shared edge. */
inline bool isInsideHalfOpenUnitSquare (const FloatPoint& uv) noexcept
{
    return uv.x >= 0.0f && uv.x < 1.0f && uv.y >= 0.0f && uv.y < 1.0f;
}

/** Bilinear interpolation of four corners at the unit-square point (u, v). */
FloatPoint interpolateCorners (const FloatPoint corners[4], float u, float v) noexcept;

//==============================================================================
/**
    A rotated rectangle: centre, orientation and size, with its four corners and the terms
    that map image points into its unit square.

    A positive orientation (radians) turns the rectangle counter-clockwise on the y-down
    image. At orientation 0 the corners are top-left (0), bottom-left (1), top-right (2) and
    bottom-right (3).

    The corners and mapping terms are valid only after updateCorners(): every operation that
    maps or tests relies on the caller having called it after the last change of centre,
    orientation or scale.
*/
class SxTransform
{
public:
    /** Centre (0, 0), orientation 0, size 100 x 100, corners at (0, 0). */
    SxTransform() = default;

    /** Sets centre, orientation and size only; call updateCorners() before mapping. */
    SxTransform (FloatPoint centre, double orientation, FloatPoint scale);

    virtual ~SxTransform() = default;

    SxTransform (const SxTransform&) = default;
    SxTransform& operator= (const SxTransform&) = default;

    //==============================================================================
    /** Recomputes the corners from centre, orientation and size, then the mapping terms. */
    virtual void updateCorners();

    /** A transform with this one's centre, orientation and size and its corners computed;
        this one's corners are left alone (a render thread may be computing them). */
    SxTransform withFreshCorners() const;

    /** rescalePoint (mode 1 stretch, 2 fill, 3 fit, 4 fit and centre) on the centre, then on
        the size; the corners are not recomputed. Under mode 4 the size receives the centring
        offset as well, as rescalePoint gives it. */
    virtual void rescale (const FloatPoint& toSize, const FloatPoint& fromSize, int mode);

    //==============================================================================
    /** The integer bounding box of the corners as an inclusive pixel rectangle: a rectangle
        at integer positions covers exactly its pixels. Coordinates are truncated towards
        zero; one wholly at negative coordinates gives right or bottom -1. */
    void getCornerBounds (FloatRect& out) const noexcept;

    /** The unit-square coordinates (u, v) of the image point (x, y). */
    FloatPoint mapToLocal (float x, float y) const noexcept { return mapping.map (x, y); }

    /** The image point of the unit-square point (u, v), by bilinear interpolation of the
        corners. */
    FloatPoint mapFromLocal (float u, float v) const noexcept { return interpolateCorners (corners, u, v); }

    /** Corner i (0 to 3). */
    FloatPoint getCorner (int i) const noexcept { return corners[i & 3]; }

    /** 1 or 0 whether (x, y) maps into the closed unit square; with antialias the share of
        nine samples around (x, y) (offsets 0.8 and 1.6 along x and y) that do. */
    float coverageAt (float x, float y, bool antialias) const noexcept;

    /** Antialiased coverage is non-zero: points up to 1.6 pixels beyond an edge along x or
        y count as hits. */
    bool hitTest (const FloatPoint& point) const noexcept;

    /** Resizes so that corner `handle` (0 to 3) follows point while the opposite corner
        (3 - handle) stays where it is (unless keepCentre, which keeps the centre instead).
        The size never falls below minimumSize; keepAspect keeps width / height as it was.
        Any other handle number changes nothing. Corners are not recomputed. */
    void resizeFromHandle (int handle, const FloatPoint& point, bool keepAspect, bool keepCentre,
                           const FloatPoint& minimumSize);

    /** Draws source stretched onto the rectangle into destination, over the pixels whose
        integer positions map into the half-open unit square, within the corner bounds
        clipped to the destination and to clip (when given). Samples bilinearly or at the
        nearest pixel; antialias scales the alpha by the coverage; opacity scales it again
        when it is not 1. Recomputes the corners first. */
    void drawImage (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                    const FloatRect* clip, bool antialias, bool bilinear, float opacity);

    /** Draws source as mapped by sourceTransform (its corners taken as they are), only
        where the destination pixel also maps into this rectangle; nearest pixel, no
        opacity; antialias scales the alpha by this rectangle's coverage. Recomputes this
        rectangle's corners first. */
    void drawImageWithin (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                          const SxTransform& sourceTransform, const FloatRect* clip, bool antialias);

    //==============================================================================
    FloatPoint centre;
    double orientation = 0.0;
    FloatPoint scale { 100.0f, 100.0f };   // width and height in pixels
    FloatPoint corners[4];
    SxLocalMapping mapping;
};

//==============================================================================
/**
    A transform with a selected flag that can store itself in a property set in a
    size-independent 1000 x 1000 reference frame.
*/
class SxPlacement : public SxTransform
{
public:
    using SxTransform::SxTransform;

    /** Stores centre and size converted from imageSize to the 1000 x 1000 frame with
        rescalePoint (mode), the orientation (single precision) and "isSelected" ("1"/"0")
        in a nested set kept under key in plist form. */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key,
                                    const FloatPoint& imageSize, int mode) const;

    /** Reads the nested set under key: missing values read as 0 (a missing or unparsable
        set gives all zeros), centre and size are converted from the 1000 x 1000 frame to
        imageSize with rescalePoint (mode), and the corners are recomputed. */
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key,
                                      const FloatPoint& imageSize, int mode);

    bool isSelected = false;
};

//==============================================================================
/**
    The unit-square mapping of a free quadrilateral. Corners 0 and 2 span the first edge,
    corner 1 lies across from corner 0 and corner 3 across from corner 2, as for
    SxTransform. Local coordinates are multiplied by the scale factors (1 by default).
*/
class SxQuadTransform
{
public:
    /** Scale factors 1, 1; set the corners and call updateMapping() before mapping. */
    SxQuadTransform() = default;

    /** Takes the four corners and computes the mapping. */
    SxQuadTransform (FloatPoint c0, FloatPoint c1, FloatPoint c2, FloatPoint c3);

    virtual ~SxQuadTransform() = default;

    /** Recomputes the mapping terms from the corners. */
    virtual void updateMapping();

    /** The average of the four corners. */
    virtual FloatPoint getCentre() const noexcept;

    virtual FloatPoint getCorner (int i) const noexcept { return corners[i & 3]; }

    /** Sets corner i; the mapping is not updated. */
    virtual void setCorner (int i, const FloatPoint& point) noexcept { corners[i & 3] = point; }

    /** The unit-square mapping, then u times scaleFactorX and v times scaleFactorY. */
    FloatPoint mapToLocal (float x, float y) const noexcept;

    /** Divides by the scale factors, then interpolates the corners bilinearly. */
    FloatPoint mapFromLocal (float x, float y) const noexcept;

    /** corner 0.x <= x <= corner 2.x and corner 0.y <= y <= corner 3.y. */
    bool isInsideCornerBox (const FloatPoint& point) const noexcept;

    FloatPoint corners[4];
    SxLocalMapping mapping;
    float scaleFactorX = 1.0f, scaleFactorY = 1.0f;
};
