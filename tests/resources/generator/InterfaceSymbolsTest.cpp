/*
 * Checks the interface image generator against the fonts it draws with. Every committed image name
 * must draw without needing a character the fonts lack. The character-map lookup must agree with
 * characters known to be present or absent, and a refused draw must leave the image untouched.
 * Every state of a button must show the same symbol. Fonts load once for the whole suite, and ink
 * is judged by compositing each image onto black and keeping only bright pixels.
 */
#include "resources/generator/AssetArt.h"
#include "tests/support/SourceTree.h"

#include <gtest/gtest.h>

namespace
{
    class InterfaceSymbols : public ::testing::Test
    {
    protected:
        // A failed load fails the suite's setup, so no test runs against missing fonts.
        static void SetUpTestSuite()    { ASSERT_TRUE (assetgen::loadFonts()); }
        static void TearDownTestSuite() { assetgen::releaseFonts(); }
    };

    juce::StringArray committedNames (const char* table)
    {
        juce::StringArray lines;
        // The names come from one text file per table, found relative to the source tree; blank
        // lines are dropped.
        getSourceTree().getChildFile ("resources/generator/names").getChildFile (juce::String (table) + ".txt").readLines (lines);
        lines.removeEmptyStrings();
        return lines;
    }

    juce::Image drawNamed (const juce::String& name, bool funItemUi)
    {
        // The JPEG flag is an out-parameter that these tests don't read.
        bool asJpeg = false;
        return funItemUi ? assetgen::drawFunItemUiImage (name) : assetgen::drawInterfaceImage (name, asJpeg);
    }

    /** The pixels of the image, laid on black, light enough to be the symbol's ink and not
        a button face. */
    std::vector<bool> inkOf (const juce::Image& image)
    {
        // Compositing over opaque black makes transparent areas read as dark, so only light drawn
        // pixels pass the 0.8 brightness test. The result is row-major and width times height
        // long.
        juce::Image onBlack (juce::Image::RGB, image.getWidth(), image.getHeight(), true);
        juce::Graphics (onBlack).drawImageAt (image, 0, 0);
        std::vector<bool> ink;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink.push_back (onBlack.getPixelAt (x, y).getBrightness() > 0.8f);
        return ink;
    }
}

//==============================================================================
TEST_F (InterfaceSymbols, EveryImageDrawsOnlyCharactersTheFontHas)
{
    juce::StringArray missing;
    int drawn = 0;
    for (const bool funItemUi : { false, true })
        for (const auto& name : committedNames (funItemUi ? "gFunItemUiImages" : "gInterfaceImages"))
        {
            try
            {
                // An image that comes back invalid without throwing counts as neither drawn nor
                // missing, which brings the total below the expected count.
                drawn += drawNamed (name, funItemUi).isValid() ? 1 : 0;
            }
            catch (const assetgen::MissingSymbol& e)
            {
                missing.add (e.what());
            }
        }
    // Together the two committed tables must yield 585 plus 19 outcomes, so a dropped or added
    // name also fails here.
    EXPECT_EQ (drawn + missing.size(), 585 + 19);
    EXPECT_TRUE (missing.isEmpty()) << missing.joinIntoString ("\n");
}

TEST_F (InterfaceSymbols, TheCheckReadsTheFontsCharacterMap)
{
    struct Case { juce::juce_wchar character; bool inFont; };
    const Case cases[] = {
        { 'A', true }, { 0x2715, true }, { 0x21B6, true }, { 0x2B1A, true },   // letter, close, undo, selection
        { 0x2317, false }, { 0x270B, false }, { 0x27B0, false }, { 0x29C9, false }, { 0x29C8, false },
    };
    for (const auto& c : cases)
        for (const bool bold : { false, true })
        {
            // Each character is checked in regular and in bold, and any failure shows its code in
            // hex.
            SCOPED_TRACE (juce::String::toHexString ((int) c.character) + (bold ? " bold" : " regular"));
            EXPECT_EQ (assetgen::sansFontHas (c.character, bold), c.inFont);
        }

    // Drawing refuses a character the font lacks and names it and the image; one it has is drawn.
    juce::Image image (juce::Image::ARGB, 60, 54, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    try
    {
        // The first character is in the font and the second is not, so the draw must throw on the
        // second.
        assetgen::drawSymbol (g, juce::String::charToString (0x2715) + juce::String::charToString (0x2317),
                              image.getBounds().toFloat(), 30.0f, "tool_crop");
        ADD_FAILURE() << "a symbol the font lacks was drawn";
    }
    catch (const assetgen::MissingSymbol& e)
    {
        EXPECT_EQ (e.character, (juce::juce_wchar) 0x2317);
        EXPECT_TRUE (juce::String (e.what()).contains ("U+2317")) << e.what();
        EXPECT_TRUE (juce::String (e.what()).contains ("tool_crop")) << e.what();
    }
    const auto ink = inkOf (image);
    // Zero ink shows that the whole string is checked before anything is painted, because the
    // first character alone would have left ink.
    EXPECT_EQ (std::count (ink.begin(), ink.end(), true), 0) << "nothing is drawn before the check";
    assetgen::drawSymbol (g, juce::String::charToString (0x2715), image.getBounds().toFloat(), 30.0f, "butn_close");
    const auto drawnInk = inkOf (image);
    EXPECT_GT (std::count (drawnInk.begin(), drawnInk.end(), true), 20);
}

TEST_F (InterfaceSymbols, EveryStateOfAButtonShowsTheSameSymbol)
{
    // The states differ in their face, which stays darker than the symbol's ink.
    const std::vector<std::vector<const char*>> families = {
        { "tool_pan-clear", "tool_pan-hover", "tool_pan-down" },
        { "butn_edit_crop_phone", "butn_edit_crop_phone_down" },
        { "tool_M_layer_duplicate", "tool_M_layer_duplicate_down" },
    };
    for (const auto& family : families)
    {
        const auto first = inkOf (drawNamed (family[0], false));
        const auto inkPixels = std::count (first.begin(), first.end(), true);
        EXPECT_GT (inkPixels, 20) << family[0];
        for (size_t i = 1; i < family.size(); ++i)
        {
            const auto other = inkOf (drawNamed (family[i], false));
            // Ink vectors are compared pixel by pixel, so the states must share one size.
            ASSERT_EQ (other.size(), first.size()) << family[i];
            size_t differing = 0;
            for (size_t p = 0; p < first.size(); ++p)
                differing += first[p] != other[p] ? 1 : 0;
            // Edge pixels blend with the face; a different symbol differs in most of its ink.
            EXPECT_LT (differing, (size_t) inkPixels / 10) << family[0] << " and " << family[i];
        }
    }
}
