#pragma once

#include "foundation/Geometry.h"
#include "foundation/PointLists.h"
#include "foundation/PropertySet.h"

// PointList, the ordered, growable polyline held by value, is the foundation's
// (foundation/PointLists.h), so the painting code and the foundation's list operations
// (thinning, resampling, smoothing, filling) share one type.

/** rescalePoint with the mode on every point of the list (mode 1 stretches x by
    toSize.x / fromSize.x and y by toSize.y / fromSize.y). */
void rescalePoints (PointList& list, const FloatPoint& toSize, const FloatPoint& fromSize, int mode) noexcept;

/** Stores the list under key as the framework's base-64 text of a block: int32 count, then
    count pairs of float x, float y, all little-endian (4 + 8 x count bytes). */
void savePointList (const PointList& list, SxPropertySet& set, const juce::String& key);

/** Empties the list, then reads it back from key.
    - When the key holds XML, the nested form is read: a set with "Count" (default 0) and,
      for i from 0, "Item=<i>ValueX" and "Item=<i>ValueY" (each default 0). The count is
      limited to the number of keys the nested set holds, so a damaged count cannot make
      millions of points, while a count of 2 beside a single stored value still gives two.
    - Otherwise non-empty text is decoded as the block above; the count is limited to the
      pairs the block really holds, and bytes after them are ignored.
    Anything else (no key, damaged text, a negative count) leaves the list empty. */
void loadPointList (PointList& list, const SxPropertySet& set, const juce::String& key);
