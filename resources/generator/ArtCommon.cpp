/*
 * Holds the generator's four DejaVu faces and the drawing helpers built on them. loadFonts must
 * run first: it reads each face from the system font folder, records from the font's own character
 * map which characters map to a glyph, and fails if any face is missing or maps nothing.
 * sansFontHas and drawSymbol use those sorted lists to refuse characters the bold sans face cannot
 * draw. sansFont and serifFont wrap the stored typefaces, and releaseFonts empties them again.
 * makeThumbnail does not use the fonts.
 */
#include "AssetArt.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace assetgen
{
namespace
{
    /** A font file's typeface and the characters its character map gives a glyph of their own. */
    struct Face
    {
        juce::Typeface::Ptr typeface;
        std::vector<juce::juce_wchar> characters;   // ascending
    };

    struct Fonts
    {
        Face sans, sansBold, serif, serifBold;
    };

    Fonts& fonts()
    {
        // A single set shared by the whole process; loadFonts and releaseFonts replace its
        // contents in place.
        static Fonts f;
        return f;
    }

    /** The characters the font's character map maps to a glyph: the framework's typeface
        would draw any other character with glyph 0, the font's empty "missing" box, and
        does not tell the two apart. */
    std::vector<juce::juce_wchar> mappedCharacters (const juce::MemoryBlock& data)
    {
        std::vector<juce::juce_wchar> characters;
        FT_Library library = nullptr;
        if (FT_Init_FreeType (&library) != 0)
            return characters;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data.getData()), (FT_Long) data.getSize(), 0, &face) == 0)
        {
            FT_UInt glyph = 0;
            // FreeType reports glyph index 0 once the character map is exhausted, which ends the
            // walk. A map with no entries therefore gives an empty list.
            for (FT_ULong c = FT_Get_First_Char (face, &glyph); glyph != 0; c = FT_Get_Next_Char (face, c, &glyph))
                characters.push_back ((juce::juce_wchar) c);
            FT_Done_Face (face);
        }
        FT_Done_FreeType (library);
        // The list is sorted so that sansFontHas can binary-search it.
        std::sort (characters.begin(), characters.end());
        return characters;
    }

    Face loadFace (const char* fileName)
    {
        const juce::File folder ("/usr/share/fonts/truetype/dejavu");
        juce::MemoryBlock data;
        // A file that cannot be read yields an empty Face, which loadFonts then treats as a
        // failure.
        if (! folder.getChildFile (fileName).loadFileAsData (data))
            return {};
        return { juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()), mappedCharacters (data) };
    }
}

MissingSymbol::MissingSymbol (juce::juce_wchar c, const juce::String& image)
    : std::runtime_error (("the interface font has no glyph for U+" + juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 4)
                           + " in the image " + image + ": draw it as a shape or choose a character the font has").toStdString()),
      character (c)
{
}

bool sansFontHas (juce::juce_wchar c, bool bold)
{
    const auto& characters = (bold ? fonts().sansBold : fonts().sans).characters;
    return std::binary_search (characters.begin(), characters.end(), c);
}

void drawSymbol (juce::Graphics& g, const juce::String& symbol, juce::Rectangle<float> area, float height, const juce::String& image)
{
    // Every character is checked before anything is drawn, so a missing one throws with the
    // image's name and leaves the area untouched. The check always uses the bold sans list, which
    // matches the font set below.
    for (const auto c : symbol)
        if (! sansFontHas (c, true))
            throw MissingSymbol (c, image);
    g.setFont (sansFont (height, true));
    g.drawText (symbol, area, juce::Justification::centred);
}

bool loadFonts()
{
    auto& f = fonts();
    f.sans = loadFace ("DejaVuSans.ttf");
    f.sansBold = loadFace ("DejaVuSans-Bold.ttf");
    f.serif = loadFace ("DejaVuSerif.ttf");
    f.serifBold = loadFace ("DejaVuSerif-Bold.ttf");
    const Face* faces[] = { &f.sans, &f.sansBold, &f.serif, &f.serifBold };
    if (std::any_of (std::begin (faces), std::end (faces), [] (const Face* face) { return face->typeface == nullptr || face->characters.empty(); }))
        return false;
    // The interface symbols plus printable ASCII 32 to 126 are run through each face. The outlines
    // are fetched and then discarded, so this pass leaves its results only inside the typefaces.
    juce::String characters = interfaceSymbols();
    for (juce::juce_wchar c = 32; c < 127; ++c)
        characters += juce::String::charToString (c);
    for (const Face* face : faces)
    {
        auto* typeface = face->typeface.get();
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (characters, glyphs, offsets);
        for (int glyph : glyphs)
        {
            juce::Path outline;
            typeface->getOutlineForGlyph (glyph, outline);
        }
    }
    return true;
}

void releaseFonts()
{
    fonts() = {};
}

juce::Font sansFont (float height, bool bold)
{
    return juce::Font ((bold ? fonts().sansBold : fonts().sans).typeface).withHeight (height);
}

juce::Font serifFont (float height, bool bold)
{
    return juce::Font ((bold ? fonts().serifBold : fonts().serif).typeface).withHeight (height);
}

juce::Image makeThumbnail (const juce::Image& image, int size, juce::Colour background)
{
    juce::Image thumb (juce::Image::RGB, size, size, false);
    juce::Graphics g (thumb);
    // The background is a vertical gradient from a lighter tone at the top to a darker one at the
    // bottom.
    g.setGradientFill (juce::ColourGradient (background.brighter (0.25f), 0.0f, 0.0f,
                                             background.darker (0.3f), 0.0f, (float) size, false));
    g.fillAll();
    // Each side gets a 6% margin, and the image is scaled by the smaller of the two ratios so it
    // fits the box with its aspect kept. For size 128 and a 400 x 200 image: the box is 112.64,
    // the scale is 0.2816, and the result is 113 x 56, drawn at (7, 36).
    const float margin = (float) size * 0.06f;
    const juce::Rectangle<float> box (margin, margin, (float) size - 2 * margin, (float) size - 2 * margin);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const float scale = juce::jmin (box.getWidth() / (float) image.getWidth(), box.getHeight() / (float) image.getHeight());
    // jmax keeps each side at least one pixel wide, even for very thin images.
    const juce::Image small = image.rescaled (juce::jmax (1, juce::roundToInt ((float) image.getWidth() * scale)),
                                              juce::jmax (1, juce::roundToInt ((float) image.getHeight() * scale)),
                                              juce::Graphics::highResamplingQuality);
    g.drawImageAt (small, (size - small.getWidth()) / 2, (size - small.getHeight()) / 2);
    return thumb;
}
}
