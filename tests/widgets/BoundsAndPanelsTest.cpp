/*
 * Checks the bounds-expression helpers and several simply painted panels. The expression tests
 * store text on a component and check that it is either followed as the parent resizes or, when
 * static, applied once, and that the text survives ordinary moves; they also split the text into
 * terms and format it from a pattern. The panel tests render each component offscreen with
 * kittest::render and compare pixels at known positions against the colours expected from its
 * geometry.
 */
#include "KitTestHelpers.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxLabel.h"
#include "widgets/SxPanels.h"

#include <gtest/gtest.h>

TEST (BoundsExpression, StoredAppliedAndKeptAcrossOtherMoves)
{
    juce::Component parent;
    parent.setSize (200, 100);
    juce::Label child;   // a plain framework component keeps its text too
    parent.addAndMakeVisible (child);

    EXPECT_EQ (getBoundsExpression (child), "");

    // The four terms read as x, y, right and bottom, so right = parent width 200 and bottom = top
    // + 30.
    setBoundsExpression (child, "0, 0, left + parent.width, top + 30");
    EXPECT_EQ (getBoundsExpression (child), "0, 0, left + parent.width, top + 30");
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (0, 0, 200, 30));

    parent.setSize (320, 100);   // the expression follows its parent
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (0, 0, 320, 30));

    // Direct moves and resizes leave the stored text as it was.
    child.setBounds (10, 10, 50, 50);
    child.setSize (60, 60);
    child.setTopLeftPosition (3, 4);
    EXPECT_EQ (getBoundsExpression (child), "0, 0, left + parent.width, top + 30");

    // Right and bottom are edges, not sizes: width 25 - 5 = 20 and height 46 - 6 = 40.
    setBoundsExpression (child, "5, 6, 25, 46");   // static: applied at once
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (5, 6, 20, 40));
    parent.setSize (100, 100);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (5, 6, 20, 40));

    // Setting empty text clears the stored expression.
    setBoundsExpression (child, "");
    EXPECT_EQ (getBoundsExpression (child), "");
}

TEST (BoundsExpression, ReadersSplitOnCommasKeepingSpaces)
{
    struct Case { const char* text; int terms; const char* second; };
    const Case cases[] = {
        { "0, 12, left + parent.width, top + 30", 4, " 12" },
        { "(parent.width / 2) - (width / 2), 0, left + 150, top + parent.height", 4, " 0" },
        { "0,0,left+23,top+23", 4, "0" },
        { "0, 0, 10", 3, " 0" },
        { "", 0, "" },
    };
    for (const auto& c : cases)
    {
        // Terms keep their spaces, so a comma followed by a space leaves a leading space on the
        // next term, and empty text gives no terms.
        const auto terms = splitBoundsExpression (c.text);
        EXPECT_EQ (terms.size(), c.terms) << c.text;
        EXPECT_EQ (terms[1], c.second) << c.text;
    }
    // formatBounds fills the pattern's %d fields in order.
    EXPECT_EQ (formatBounds ("0, %d, left + parent.width, top + %d", 45, 30), "0, 45, left + parent.width, top + 30");
}

TEST (SxLabel, TextWidthAddsTheLeftBorderOnce)
{
    SxLabel label ("caption", "");
    EXPECT_EQ (label.getName(), "caption");
    // With empty text getTextWidth still gives 5.
    EXPECT_EQ (label.getTextWidth(), 5);

    label.setText ("Brightness", juce::dontSendNotification);
    // The left border is 7 and the right 20; only the left 7 is added to the text width, within 2
    // pixels of tolerance.
    label.setBorderSize ({ 1, 7, 1, 20 });
    const float textWidth = label.getFont().getStringWidthFloat ("Brightness");
    EXPECT_NEAR ((float) label.getTextWidth(), textWidth + 7.0f, 2.0f);
}

TEST (SimplePanels, PaintGeometry)
{
    // End caps at half their 12-pixel width, the middle stretched between them.
    HorizontalTileComponent tile (kittest::solid (12, 20, juce::Colours::red), kittest::solid (4, 20, juce::Colours::lime),
                                  kittest::solid (12, 20, juce::Colours::blue));
    // Each 12-pixel cap is drawn 6 wide, so columns 0 to 5 are red, 94 to 99 blue and the middle
    // green.
    tile.setSize (100, 40);
    auto image = kittest::render (tile);
    EXPECT_EQ (kittest::dominant (image, 0, 20), 0);
    EXPECT_EQ (kittest::dominant (image, 4, 20), 0);
    EXPECT_EQ (kittest::dominant (image, 7, 20), 1);
    EXPECT_EQ (kittest::dominant (image, 92, 20), 1);
    EXPECT_EQ (kittest::dominant (image, 95, 20), 2);
    EXPECT_EQ (kittest::dominant (image, 99, 39), 2);

    // A colour bar paints only its first column, in the packed colour's channels.
    ScColorVerticalBar bar;
    // Read with the fill below, the last three arguments of packColour give red, green and blue,
    // so this packs pure blue.
    bar.setColor (packColour (255, 0, 0, 255));
    bar.setSize (20, 10);
    image = kittest::render (bar);
    EXPECT_EQ (image.getPixelAt (0, 5), juce::Colour (0, 0, 255));
    for (int x = 1; x < 20; ++x)
        EXPECT_EQ (image.getPixelAt (x, 5).getAlpha(), 0) << x;

    SxColorComponent fill;
    fill.setColor (packColour (255, 10, 20, 30));
    fill.setSize (4, 4);
    EXPECT_EQ (kittest::render (fill).getPixelAt (3, 3), juce::Colour (10, 20, 30));

    SxBorderComponent border (juce::Colours::red);
    // A one-pixel red edge, black just inside it, and a transparent centre.
    border.setSize (10, 10);
    image = kittest::render (border);
    EXPECT_EQ (image.getPixelAt (0, 5), juce::Colour (juce::Colours::red));
    EXPECT_EQ (image.getPixelAt (1, 5), juce::Colour (juce::Colours::black));
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);
}

TEST (SxRoundedComponent, BodyBarsAndACachedShadow)
{
    SxRoundedComponent panel ("panel", 12.7f, true, false, true, true);
    panel.setSize (200, 160);
    auto image = kittest::render (panel);

    EXPECT_EQ (image.getPixelAt (100, 42), juce::Colour (77, 77, 77));           // title bar: top 25 of the body at y 30
    EXPECT_EQ (image.getPixelAt (100, 80), juce::Colour::greyLevel (0.21f));     // body
    EXPECT_EQ (image.getPixelAt (100, 85), juce::Colour::greyLevel (0.21f));
    EXPECT_EQ (image.getPixelAt (100, 110), juce::Colour::greyLevel (0.24f));    // bottom bar from y 160 - 60
    EXPECT_EQ (image.getPixelAt (100, 98), juce::Colour::greyLevel (0.21f));
    EXPECT_GT (image.getPixelAt (25, 80).getAlpha(), 0);                         // shadow outside the body
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);

    // The shadow is rendered once, at the first positive size.
    EXPECT_EQ (panel.getShadowImage().getBounds(), juce::Rectangle<int> (0, 0, 200, 160));
    // Resizing does not re-render the cached shadow; it keeps the first size, 200 by 160.
    panel.setSize (400, 300);
    EXPECT_EQ (panel.getShadowImage().getBounds(), juce::Rectangle<int> (0, 0, 200, 160));
    image = kittest::render (panel);
    EXPECT_EQ (image.getPixelAt (100, 80), juce::Colour::greyLevel (0.21f));

    // Without the title bar the body colour begins near the top, inset by 2.
    SxRoundedComponent plain ("plain", 10.0f, false, true, false, false);
    plain.setSize (50, 50);
    image = kittest::render (plain);
    EXPECT_EQ (image.getPixelAt (25, 10), juce::Colour::greyLevel (0.21f));     // no title bar, inset by 2
}
