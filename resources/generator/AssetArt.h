#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

/** What the generator draws: every function is deterministic for a name, so two runs
    write identical files, and safe to call from several threads at once. */
namespace assetgen
{
    //==============================================================================
    /** Pixel size of a decorative object and whether its file keeps an alpha channel. */
    struct ObjectLayout
    {
        int width = 800;
        int height = 800;
        bool hasAlpha = true;
    };

    ObjectLayout describeObject (const juce::String& name);

    /** Draws the object into a transparent image of its described size. */
    juce::Image drawObject (const juce::String& name);

    //==============================================================================
    /** A greyscale cloud overlay: width x height bytes, mean close to 127. */
    struct GreyImage
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
    };

    GreyImage drawCloud (const juce::String& name);

    /** A greyscale texture: of the filters' texture looks ("Canvas", "Fibers") or a paper
        of the painting's paper looks ("Gouche1".."Gouche4", "Realism-1".."Realism-4"). */
    GreyImage drawTexture (const juce::String& name);

    //==============================================================================
    /** An interface image at twice its display size; asJpeg tells the file format. */
    juce::Image drawInterfaceImage (const juce::String& name, bool& asJpeg);

    /** Every symbol the interface art draws from the font (loaded ahead of the drawing). */
    juce::String interfaceSymbols();

    /** Thrown by drawSymbol for a character the interface font has no glyph for: the image
        would show the font's empty box in its place. Its message names the character and
        the image. */
    struct MissingSymbol : std::runtime_error
    {
        MissingSymbol (juce::juce_wchar character, const juce::String& image);
        juce::juce_wchar character;
    };

    /** Draws a symbol in the interface font (bold sans) of the given height, centred in the
        area; throws MissingSymbol when the font's character map has no glyph for one of its
        characters. image names the image being drawn, for the message. */
    void drawSymbol (juce::Graphics& g, const juce::String& symbol, juce::Rectangle<float> area, float height,
                     const juce::String& image);

    /** Whether the character map of the interface font (bold or regular sans) gives the
        character a glyph of its own. False before loadFonts. */
    bool sansFontHas (juce::juce_wchar character, bool bold);

    /** One of the placed-object editing controls, at twice its display size. */
    juce::Image drawFunItemUiImage (const juce::String& name);

    /** The application icon at size x size. */
    juce::Image drawAppIcon (int size);

    //==============================================================================
    /** The fonts of the assets (DejaVu, loaded from the font files once). */
    juce::Font sansFont (float height, bool bold);
    juce::Font serifFont (float height, bool bold);

    /** Loads the font files and every glyph the assets use; false when a file is missing.
        Call once, before any drawing: the framework loads a glyph on its first use and
        that is not safe while other threads draw with the same font. */
    bool loadFonts();

    /** Drops the loaded fonts (before the program ends). */
    void releaseFonts();

    /** A square thumbnail: the image fitted with a margin onto the given background. */
    juce::Image makeThumbnail (const juce::Image& image, int size, juce::Colour background);
}
