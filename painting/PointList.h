#pragma once

#include "foundation/Geometry.h"
#include "foundation/PointLists.h"
#include "foundation/PropertySet.h"

/* PointList, the polyline held by value, and its list operations (thinning, resampling,
   smoothing, filling) come from the foundation; this header adds the painting records' own. */

/** rescalePoint with the mode on every point of the list (mode 1 stretches x by
    toSize.x / fromSize.x and y by toSize.y / fromSize.y). */
void rescalePoints (PointList& list, const FloatPoint& toSize, const FloatPoint& fromSize, int mode) noexcept;

/** Stores the list under key as the framework's base-64 text of a block: int32 count, then
    count pairs of float x, float y, all little-endian (4 + 8 x count bytes). */
void savePointList (const PointList& list, SxPropertySet& set, const juce::String& key);

/** The most points the nested form is read with (8 MB of points); far more than a painted
    stroke's line holds. */
constexpr int kMaxNestedPointCount = 1 << 20;

/** Empties the list, then reads it back from key.
    - When the key holds XML, the nested form is read: a set with "Count" (default 0) and,
      for i from 0 to Count - 1, "Item=<i>ValueX" and "Item=<i>ValueY" (each default 0), so
      a count of 5 beside a single stored value gives five points. A count above
      kMaxNestedPointCount is taken as damaged and gives an empty list.
    - Otherwise non-empty text is decoded as the block above; the count is limited to the
      pairs the block really holds, and bytes after them are ignored.
    Anything else (no key, damaged text, a negative count) leaves the list empty. */
void loadPointList (PointList& list, const SxPropertySet& set, const juce::String& key);

/** The two readers of the nested form that loadPointList uses, each emptying the list first.
    loadPlainNestedPointList reads the plain plist text straight (white space, an optional
    declaration and document type, "plist" with plain attributes, "dict" and pairs of "key"
    and "string", "integer" or "real" elements of plain text) to the same points that
    loadNestedPointList gives for the tree of the guarded parse (parseStoredXml), and
    returns false, leaving the list empty, for any other text (entities, CDATA, comments,
    a '<' or '>' in an attribute value, other elements, a cut-off end), which loadPointList
    then gives to that parse. loadNestedPointList reads the framework's element tree of the
    record (its root's first child holds key and value elements in turn). */
bool loadPlainNestedPointList (PointList& list, const juce::String& text);
void loadNestedPointList (PointList& list, const juce::XmlElement& xml);
