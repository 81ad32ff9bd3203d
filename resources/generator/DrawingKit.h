/*
 * Declares the drawing kit as free functions in one namespace. Each function takes the
 * juce::Graphics to draw into and an Area (a float rectangle), followed by its own choices:
 * colours, int variants, seeds, flags or text. Two helpers turn fractions of an Area into a
 * smaller Area or a point. Two more put a glow or an outlined fill under a given path.
 */
#pragma once

#include "AssetArt.h"

/** The vector drawing kit of the decorative objects. Every shape fills the area it is
    given (fractions of the area place its parts); variants and seeds change the details. */
namespace assetgen::kit
{
    using Area = juce::Rectangle<float>;

    /* The four fractions are taken of a's own size, so a part keeps its place inside the shape
       whatever size the shape is given. */
    Area sub (Area a, float fx, float fy, float fw, float fh);
    /* Returns only a point, for placing a single spot at the fractions fx, fy of a. */
    juce::Point<float> at (Area a, float fx, float fy);

    /** Soft light around a path: wide transparent strokes under the shape. */
    void glow (juce::Graphics& g, const juce::Path& p, juce::Colour c, float radius);
    /* Takes a juce::FillType, so the path can be filled with a solid colour, a gradient or an
       image, then outlined in its own colour and width. */
    void fillOutlined (juce::Graphics& g, const juce::Path& p, const juce::FillType& fill, juce::Colour outline, float width);

    void bat (juce::Graphics& g, Area a, juce::Colour c, int variant);
    void ghost (juce::Graphics& g, Area a, int variant, float lean);
    /* The text is passed in rather than fixed, so each tombstone can carry its own inscription. */
    void tombstone (juce::Graphics& g, Area a, int shape, const juce::String& text);
    void pumpkin (juce::Graphics& g, Area a, int face, bool lit);
    void cat (juce::Graphics& g, Area a, int pose, juce::Colour fur);
    void cauldron (juce::Graphics& g, Area a, juce::Colour brew);
    void hand (juce::Graphics& g, Area a, int style, bool downwards);
    void house (juce::Graphics& g, Area a, int style);
    void moon (juce::Graphics& g, Area a, bool crescent, juce::Colour c);
    void tree (juce::Graphics& g, Area a, int seed, juce::Colour c, bool withLeaves);
    void skull (juce::Graphics& g, Area a, juce::Colour bone);
    /* Takes two colours and a serif flag as well as the text and area. */
    void word (juce::Graphics& g, Area a, const juce::String& text, juce::Colour top, juce::Colour bottom, bool serif);
    void lightning (juce::Graphics& g, Area a, int seed);
    void mist (juce::Graphics& g, Area a, int seed, juce::Colour c);
    void fence (juce::Graphics& g, Area a, int style);
    void witchHat (juce::Graphics& g, Area a);
    void broom (juce::Graphics& g, Area a);
    void spiderWeb (juce::Graphics& g, Area a, bool withSpider);
    void crow (juce::Graphics& g, Area a, bool flying);
    void vulture (juce::Graphics& g, Area a, bool flying);
    void rat (juce::Graphics& g, Area a);
    void eyes (juce::Graphics& g, Area a, int pairs, juce::Colour c, int seed);
    void castle (juce::Graphics& g, Area a);
    void crypt (juce::Graphics& g, Area a);
    void gargoyle (juce::Graphics& g, Area a, int variant);
    void grimReaper (juce::Graphics& g, Area a);
    void scarecrow (juce::Graphics& g, Area a, bool pumpkinHead);
    void haystack (juce::Graphics& g, Area a, bool bale);
    void horseman (juce::Graphics& g, Area a);
    void mummy (juce::Graphics& g, Area a);
    void skeleton (juce::Graphics& g, Area a);
    void zombie (juce::Graphics& g, Area a, int variant);
    void witch (juce::Graphics& g, Area a);
    void candle (juce::Graphics& g, Area a);
    void flame (juce::Graphics& g, Area a);
    void torch (juce::Graphics& g, Area a, bool pumpkinHead);
    void bottle (juce::Graphics& g, Area a, juce::Colour vapour);
    void stars (juce::Graphics& g, Area a, int count, int seed);
    void window (juce::Graphics& g, Area a);
    void stoneWall (juce::Graphics& g, Area a, int seed);
    void pedestal (juce::Graphics& g, Area a);
    void statue (juce::Graphics& g, Area a);
    void face (juce::Graphics& g, Area a, int variant);
    void puffyCloud (juce::Graphics& g, Area a, int seed, juce::Colour c);
    void portal (juce::Graphics& g, Area a);
    void candy (juce::Graphics& g, Area a, int seed);
    void vapour (juce::Graphics& g, Area a, juce::Colour c, int seed);
    void victorianFigure (juce::Graphics& g, Area a, bool man);
    /* Takes only a seed besides the area, with no colour parameter. */
    void grass (juce::Graphics& g, Area a, int seed);
}
