#include "AssetArt.h"

namespace assetgen
{
namespace
{
    struct Fonts
    {
        juce::Typeface::Ptr sans, sansBold, serif, serifBold;
    };

    Fonts& fonts()
    {
        static Fonts f;
        return f;
    }

    juce::Typeface::Ptr loadTypeface (const char* fileName)
    {
        const juce::File folder ("/usr/share/fonts/truetype/dejavu");
        juce::MemoryBlock data;
        if (! folder.getChildFile (fileName).loadFileAsData (data))
            return nullptr;
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}

bool loadFonts()
{
    auto& f = fonts();
    f.sans = loadTypeface ("DejaVuSans.ttf");
    f.sansBold = loadTypeface ("DejaVuSans-Bold.ttf");
    f.serif = loadTypeface ("DejaVuSerif.ttf");
    f.serifBold = loadTypeface ("DejaVuSerif-Bold.ttf");
    if (f.sans == nullptr || f.sansBold == nullptr || f.serif == nullptr || f.serifBold == nullptr)
        return false;
    juce::String characters = interfaceSymbols();
    for (juce::juce_wchar c = 32; c < 127; ++c)
        characters += juce::String::charToString (c);
    for (auto* typeface : { f.sans.get(), f.sansBold.get(), f.serif.get(), f.serifBold.get() })
    {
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
    return juce::Font (bold ? fonts().sansBold : fonts().sans).withHeight (height);
}

juce::Font serifFont (float height, bool bold)
{
    return juce::Font (bold ? fonts().serifBold : fonts().serif).withHeight (height);
}

juce::Image makeThumbnail (const juce::Image& image, int size, juce::Colour background)
{
    juce::Image thumb (juce::Image::RGB, size, size, false);
    juce::Graphics g (thumb);
    g.setGradientFill (juce::ColourGradient (background.brighter (0.25f), 0.0f, 0.0f,
                                             background.darker (0.3f), 0.0f, (float) size, false));
    g.fillAll();
    const float margin = (float) size * 0.06f;
    const juce::Rectangle<float> box (margin, margin, (float) size - 2 * margin, (float) size - 2 * margin);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const float scale = juce::jmin (box.getWidth() / (float) image.getWidth(), box.getHeight() / (float) image.getHeight());
    const juce::Image small = image.rescaled (juce::jmax (1, juce::roundToInt ((float) image.getWidth() * scale)),
                                              juce::jmax (1, juce::roundToInt ((float) image.getHeight() * scale)),
                                              juce::Graphics::highResamplingQuality);
    g.drawImageAt (small, (size - small.getWidth()) / 2, (size - small.getHeight()) / 2);
    return thumb;
}
}
