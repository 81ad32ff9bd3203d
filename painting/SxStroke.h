#pragma once

#include "PointList.h"

#include <cstdint>

//==============================================================================
/** One painted stroke as data: the points at which its dabs are pressed, in painting
    order, its colour and opacity, its brush's diameter and softness, and a style.
    Strokes are kept by value in lists; copying one copies its line.

    Stored form: a nested set under one key (plist XML) holding, in this order, "mLine" (the
    point-list block of savePointList), "mColor.red", "mColor.green", "mColor.blue",
    "mColor.alpha" (ints 0..255: red first although the colour's bytes begin with alpha),
    "mOpacity", "mDiameter", "mSoftness" and "strokeStyle". */
class SxStroke
{
public:
    /** Empty line (room for 2 points), opaque white, opacity 1, diameter 10, softness 1,
        style 0. */
    SxStroke();

    /** The given line, colour and opacity; diameter 10, softness 1, style 0. */
    SxStroke (PointList line, uint32_t color, float opacity);

    SxStroke (const SxStroke&) = default;
    SxStroke& operator= (const SxStroke&) = default;
    virtual ~SxStroke();

    /** Maps the stroke from an image of fromSize (width, height) onto one of toSize: every
        point through rescalePoint in mode 1, the diameter times toSize.x / fromSize.x;
        softness, opacity and colour stay. A source width or height of 0 (nothing to map
        from) leaves the stroke unchanged. */
    virtual void rescale (const FloatPoint& toSize, const FloatPoint& fromSize);

    /** Stores the stroke as a nested set under key of set. */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;

    /** Reads the stroke back from the nested set under key; without XML under the key the
        stroke is left unchanged. Missing values read as: colour components 255 each,
        opacity 1, diameter 50 (not the constructor's 10), softness 1, style 0. Colour values
        outside 0..255 are limited to it. */
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    //==============================================================================
    void setColor (uint32_t c) noexcept      { mColor = c; }
    uint32_t getColor() const noexcept       { return mColor; }
    void setOpacity (float o) noexcept       { mOpacity = o; }
    float getOpacity() const noexcept        { return mOpacity; }
    void setDiameter (float d) noexcept      { mDiameter = d; }
    float getDiameter() const noexcept       { return mDiameter; }
    void setSoftness (float s) noexcept      { mSoftness = s; }
    float getSoftness() const noexcept       { return mSoftness; }

    //==============================================================================
    PointList mLine;                 ///< where the dabs go, in painting order
    uint32_t mColor = 0xFFFFFFFFu;   ///< packed A | R << 8 | G << 16 | B << 24
    float mOpacity = 1.0f;           ///< 0..1; above 1 the mask painter reads it as a byte value
    float mDiameter = 10.0f;         ///< pixels
    float mSoftness = 1.0f;          ///< 0..1
    int strokeStyle = 0;             ///< 1 erases, anything else paints
};

/** An ordered list of strokes, held by value. */
using StrokeList = std::vector<SxStroke>;
