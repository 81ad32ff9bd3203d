#pragma once

#include "Geometry.h"

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** Point lists: polylines as growable arrays of points, owned by their holder. The list
    operations either change a list in place or fill a second list the caller gives; an
    empty list is left as it is by all of them. Distances and steps are single precision. */
using PointList = std::vector<FloatPoint>;

//==============================================================================
/** Adds offset to every point. */
void translatePointList (PointList& list, FloatPoint offset);

/** Clears target, then appends every point of source. */
void copyPointList (const PointList& source, PointList& target);

/** In place: keeps the first point, then each point at least spacing away from the last
    kept one, and always the last point. */
void thinPointList (PointList& list, float spacing);

/** Thins list in place (thinPointList), then fills out with the first point, the points
    that walk from emitted point to emitted point towards each following vertex in
    n = max (distance / spacing, 1) equal steps (the vertex itself is not emitted, so
    corners are cut) and finally the last point. (0,0), (3,0) at spacing 1 gives
    (0,0), (1,0), (2,0), (3,0). Returns out. */
PointList& resamplePointList (PointList& list, PointList& out, float spacing);

/** Fills out with n evenly spaced points along each segment, ending in every vertex after
    the first: (count - 1) x n points. n <= 1 copies the list; fewer than two points give
    an empty out. Returns out. */
PointList& subdividePointList (const PointList& list, PointList& out, int n);

/** In place, front to back: each inner point moves towards the mean of its neighbours by
    weight (the predecessor already moved). Lists of one or two points stay. */
void smoothPointList (PointList& list, float weight);

/** In place: removes each inner point that turns by about a right angle or more (dot
    product of the incoming and outgoing steps below 0.1; the points up to three either
    side then become their neighbours' midpoints), or that lies closer than 4 to its
    predecessor. Lists of fewer than three points stay. */
void simplifyPointList (PointList& list);

/** Replaces the list by the first point and twenty cubic samples of each segment from
    point k to point k + 1 (k from 1 to count - 2), shaped by points k - 1 and k + 2 (an
    index past the end standing for point 0). Needs at least three points. */
void smoothPointListCubic (PointList& list);

//==============================================================================
/** A straight line of value into a mask, pixel for pixel the same as the colour
    drawLine (PixelOps.h): the ends are truncated, one pixel per step along the longer
    axis, and pixels outside the mask are skipped. */
void drawLine (SxImageAlphaByte& mask, FloatPoint from, FloatPoint to, uint8_t value) noexcept;

/** Fills the closed polygon through the points (coordinates truncated) into the mask by
    scanlines: on each row the pixels strictly between paired edge crossings get value, the
    crossings themselves do not. When the last point differs from the first, the first is
    appended to the caller's list to close it. Fewer than three points do nothing; pixels
    outside the mask are skipped. */
void fillPolygonIntoMask (PointList& list, SxImageAlphaByte& mask, uint8_t value);

/** Draws a copy of the list, thinned at spacing 1, segment by segment from the second
    segment on (the first segment is not drawn): opaque white lines into an image, 255
    into a mask. */
void drawPointListIntoImage (const PointList& list, SxImageRgbaBytes& image);
void drawPointListIntoMask (const PointList& list, SxImageAlphaByte& mask);
