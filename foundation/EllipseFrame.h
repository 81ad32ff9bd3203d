#pragma once

#include "Geometry.h"

#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** The record behind an elliptical selection: a turned ellipse with a soft edge, the
    geometry to test and map points, the handle positions an editing tool draws and drags,
    and routines that render it as a soft mask, a tinted overlay or an outline.

    A positive angle turns the ellipse clockwise on the y-down image, the opposite sense of
    SxTransform. The radii must be non-zero and the softness below 1.

    Every operation except the rendering routines (which refresh it themselves) reads the
    cached sines, cosines and inverse radii as they are: call updateCache after changing
    the angle or the radii. */
struct EllipseFrame
{
    FloatPoint centre;
    /** (rx, ry) in pixels. */
    FloatPoint radii;
    /** Radians. */
    double angle = 0;
    /** 0 to below 1: the share of the radius, from the centre, where the soft edge begins. */
    double softness = 0;
    /** Kept for the ellipse tool; nothing here reads it. */
    int64_t toolData = 0;

    double cosAngle = 1, sinAngle = 0, cosNegAngle = 1, sinNegAngle = 0;
    double inverseRx = 0, inverseRy = 0;

    //==============================================================================
    /** Recomputes the cached values from the angle and the radii. */
    void updateCache() noexcept;

    /** sqrt ((dy' / ry)^2 + (dx' / rx)^2) of the offset from the centre turned back by the
        angle: 1 on the outline. */
    double normalizedDistance (FloatPoint point) const noexcept;

    /** True when the soft edge weight has not reached 1, that is inside the outline. */
    bool containsPoint (FloatPoint point) const noexcept;

    /** Unit-circle coordinates to the image and back. */
    void localToImage (FloatPoint& point) const noexcept;
    void imageToLocal (FloatPoint& point) const noexcept;

    /** sqrt ((cos a rx)^2 + (sin a ry)^2). */
    float radiusAtAngle (double a) const noexcept;

    /** The image point of the unit-circle point (cos a, sin a). */
    void pointAtAngle (double a, FloatPoint& out) const noexcept;

    /** Corner i of the turned box: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
        of the unturned box. */
    void getCornerPoint (int i, FloatPoint& out) const noexcept;

    /** The middle of side i of the turned box (0 top, 1 right, 2 bottom, 3 left), where the
        ellipse tool puts its drag handles; any other i gives (0, 0). */
    void getSideMidpoint (int i, FloatPoint& out) const noexcept;

    /** Maps the centre, then the radii, from an image of fromSize to one of toSize
        (rescalePoint's modes). */
    void rescale (FloatPoint toSize, FloatPoint fromSize, int mode) noexcept;

    /** The truncated box of the turned corners: left and top the smallest coordinates (from
        50000), right and bottom the largest (from 0) minus 1. */
    void getBounds (FloatRect& out) const noexcept;

    //==============================================================================
    /** Writes the soft ellipse into the mask: 0 inside the inner radius rising to 255 on and
        beyond the outline (the other way round with invert), each value dithered by up to
        1.5 levels with one draw of randomFloat per visited pixel in row order. withinBounds
        visits only getBounds clipped to the mask; other pixels are not touched. */
    void renderIntoMask (SxImageAlphaByte& mask, bool invert, bool withinBounds);

    /** Composites the colour (a pixel word) over every pixel with its alpha scaled by the
        soft edge weight (or its inverse). */
    void renderIntoImage (SxImageRgbaBytes& image, uint32_t colour, bool invert);

    /** The outline as a closed polygon of short lines (angle steps of
        min (30 / sqrt (rx^2 + ry^2), 0.5) radians): 255, or 0 when erasing, clipped to the
        mask. */
    void drawOutlineIntoMask (SxImageAlphaByte& mask, bool erase);

    /** The same in opaque white, or 0 when erasing, with steps of 5 / sqrt (rx^2 + ry^2). */
    void drawOutlineIntoImage (SxImageRgbaBytes& image, bool erase);

    /** The handle marks in opaque white (0 when erasing): a cross of half-size crossSize at
        the centre when crossSize > 0; with withCentre a black disc of handleRadius + 1 and
        a mark disc of handleRadius at the centre; then a mark disc at each side midpoint. */
    void drawHandles (SxImageRgbaBytes& image, bool erase, float handleRadius, float crossSize, bool withCentre);

private:
    /** The smoothstep weight of the soft edge at a pixel, inverted on request. */
    double edgeWeight (int x, int y, bool invert) const noexcept;
};
