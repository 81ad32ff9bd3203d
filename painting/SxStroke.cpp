/*
 * Rescales a stroke to another image size and stores it to, or loads it from, a nested property
 * set. The colour travels as four separate int fields, one byte each, and is packed back shift by
 * shift on load.
 */
#include "SxStroke.h"

#include "foundation/StoredText.h"

#include <algorithm>

SxStroke::SxStroke()
{
    mLine.reserve (2);
}

SxStroke::SxStroke (PointList line, uint32_t color, float opacity)
    : mLine (std::move (line)), mColor (color), mOpacity (opacity)
{
}

SxStroke::~SxStroke() = default;

void SxStroke::rescale (const FloatPoint& toSize, const FloatPoint& fromSize)
{
    if (fromSize.x == 0.0f || fromSize.y == 0.0f)
        return;
    rescalePoints (mLine, toSize, fromSize, 1);
    // Only the width ratio scales the diameter: mapping 1000 x 500 onto 500 x 500 halves it,
    // although the height is unchanged.
    mDiameter *= toSize.x / fromSize.x;
}

void SxStroke::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    savePointList (mLine, nested, "mLine");
    // Alpha is the low byte: 0x336699FF stores red 0x99, green 0x66, blue 0x33 and alpha 0xFF.
    nested.setIntValue ("mColor.red", (int) ((mColor >> 8) & 0xFF));
    nested.setIntValue ("mColor.green", (int) ((mColor >> 16) & 0xFF));
    nested.setIntValue ("mColor.blue", (int) ((mColor >> 24) & 0xFF));
    nested.setIntValue ("mColor.alpha", (int) (mColor & 0xFF));
    nested.setDoubleValue ("mOpacity", mOpacity);
    nested.setDoubleValue ("mDiameter", mDiameter);
    nested.setDoubleValue ("mSoftness", mSoftness);
    nested.setIntValue ("strokeStyle", strokeStyle);
    SxPropertySet::setNestedSet (set, key, nested);
}

void SxStroke::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    // Through the guarded parse: nesting a few hundred thousand levels deep overflows the
    // framework parser's stack.
    const auto xml = parseStoredXml (set.getValue (key, {}));
    if (xml == nullptr)
        return;
    SxPropertySet nested;
    nested.fromPlistXml (*xml);

    loadPointList (mLine, nested, "mLine");
    const auto component = [&nested] (const char* name, int shift)
    {
        // A missing component reads as 255, a stored 300 as 255 and -5 as 0.
        return (uint32_t) std::clamp (nested.getIntValue (name, 255), 0, 255) << shift;
    };
    mColor = component ("mColor.alpha", 0) | component ("mColor.red", 8)
           | component ("mColor.green", 16) | component ("mColor.blue", 24);
    mOpacity = (float) nested.getDoubleValue ("mOpacity", 1.0);
    mDiameter = (float) nested.getDoubleValue ("mDiameter", 50.0);
    mSoftness = (float) nested.getDoubleValue ("mSoftness", 1.0);
    strokeStyle = nested.getIntValue ("strokeStyle", 0);
}
