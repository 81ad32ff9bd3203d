/*
 * Tests the app's look-and-feel classes by drawing into images and reading pixels back. drawRow
 * paints one ticked popup row on a flat grey background, so every changed pixel comes from the
 * drawing. The other tests cover tooltip sizing, the alert sound following modal panels, the
 * window menus' fill colours and the menu bar's gloss.
 */
#include "tests/app/AppTestSupport.h"

#include "app/SxMainLookAndFeel.h"
#include "app/SxMainWindowLookAndFeel.h"

namespace
{
    // separator and active go to drawPopupMenuItem's isSeparator and isActive. The row is never
    // highlighted, always ticked and has no submenu.
    juce::Image drawRow (juce::LookAndFeel& lf, int width, int height, bool separator, bool active)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        // A known grey background lets the tests compare untouched pixels exactly.
        g.fillAll (juce::Colour (128, 128, 128));
        lf.drawPopupMenuItem (g, { 0, 0, width, height }, separator, active, false, true, false,
                              "Item", {}, nullptr, nullptr);
        return image;
    }
}

TEST (MainLookAndFeel, SeparatorLinesSitAtHalfHeight)
{
    SxMainLookAndFeel lf;
    const auto image = drawRow (lf, 200, 8, true, true);
    const juce::Colour grey (128, 128, 128);

    // A one-pixel dark line centred on y = 4 (rows 3 and 4 take half each) and a light one
    // on y = 5 (rows 4 and 5), from x = 5.5 to 194.5; nothing else.
    EXPECT_LT (image.getPixelAt (100, 3).getBrightness(), grey.getBrightness());
    EXPECT_GT (image.getPixelAt (100, 5).getBrightness(), grey.getBrightness());
    // Rows outside the two lines keep the background grey.
    for (int y : { 0, 1, 2, 6, 7 })
        EXPECT_EQ (image.getPixelAt (100, y), grey) << y;
    // x = 3 and x = 197 fall outside the 5.5 to 194.5 span, so the lines' ends are checked too.
    EXPECT_EQ (image.getPixelAt (3, 3), grey);
    EXPECT_EQ (image.getPixelAt (197, 5), grey);
}

TEST (MainLookAndFeel, InactiveRowIsFainter)
{
    SxMainLookAndFeel lf;
    const juce::Colour grey (128, 128, 128);
    // Sums each pixel's brightness distance from the grey background, a measure of how much ink
    // the row drew.
    auto inked = [&] (const juce::Image& image)
    {
        double sum = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += std::abs (image.getPixelAt (x, y).getBrightness() - grey.getBrightness());
        return sum;
    };

    const double active = inked (drawRow (lf, 120, 20, false, true));
    const double inactive = inked (drawRow (lf, 120, 20, false, false));
    EXPECT_GT (active, 0.0);
    EXPECT_NEAR (inactive / active, 0.3, 0.08); // text and tick at 30 % opacity
}

TEST (MainLookAndFeel, TooltipBoxIsTheTextPlusEight)
{
    const juce::String longText = juce::String::repeatedString ("A tooltip with a fairly long explanation of a control ", 4);
    const auto layout = SxMainLookAndFeel::layoutTooltipText (longText, juce::Colours::black);
    const auto size = SxMainLookAndFeel::getTooltipSize (longText);

    EXPECT_LE (layout.getWidth(), 300.0f);
    EXPECT_GT (layout.getNumLines(), 1);
    // The box is the text layout plus 8, truncated to int. A 291.6-wide layout gives 299.
    EXPECT_EQ (size.x, (int) (layout.getWidth() + 8.0f));
    EXPECT_EQ (size.y, (int) (layout.getHeight() + 8.0f));

    SxMainLookAndFeel lf;
    const auto bounds = lf.getTooltipBounds (longText, { 100, 100 }, { 0, 0, 2000, 2000 });
    EXPECT_EQ (bounds.getWidth(), size.x);
    EXPECT_EQ (bounds.getHeight(), size.y);
    // The box sits 24 right of and 6 below the 100,100 mouse point, and fits inside the 2000 ×
    // 2000 area.
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (124, 106));
}

TEST (MainLookAndFeel, AlertSoundFollowsTheModalPanels)
{
    StartedComponent app;
    juce::Component panel, grid;
    EXPECT_TRUE (app.isAlertSoundEnabled());
    // One modal panel is enough to silence the alert sound.
    app.modalShown (&panel, true);
    app.modalShown (&grid, false);          // the preset grid's delete mode
    EXPECT_FALSE (app.isAlertSoundEnabled());
    app.modalDismissed (&grid);
    EXPECT_FALSE (app.isAlertSoundEnabled()); // a panel is still up
    app.modalDismissed (&panel);
    EXPECT_TRUE (app.isAlertSoundEnabled());
}

TEST (MainWindowLookAndFeel, DarkMenus)
{
    SxMainWindowLookAndFeel lf;
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuBackground (g, 40, 20);
    }
    // Popup menus fill with 64,64,64.
    EXPECT_EQ (image.getPixelAt (20, 10), juce::Colour (64, 64, 64));

    juce::MenuBarComponent bar;
    {
        juce::Graphics g (image);
        lf.drawMenuBarBackground (g, 40, 20, false, bar);
    }
    // The menu bar fills with the darker 40,40,40.
    EXPECT_EQ (image.getPixelAt (20, 10), juce::Colour (40, 40, 40));
}

TEST (MainLookAndFeel, MenuBarIsShinyOnlyWhileEnabled)
{
    SxMainLookAndFeel lf;
    juce::MenuBarComponent bar;
    bar.setLookAndFeel (&lf);

    auto draw = [&]
    {
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        lf.drawMenuBarBackground (g, 60, 24, false, bar);
        return image;
    };

    const auto enabled = draw();
    // Rows 2 and 16 differ only if a vertical gradient is drawn.
    EXPECT_NE (enabled.getPixelAt (30, 2), enabled.getPixelAt (30, 16)); // the gloss gradient
    // The top row is fully opaque.
    EXPECT_EQ (enabled.getPixelAt (30, 0).getAlpha(), 255);

    bar.setEnabled (false);
    const auto disabled = draw();
    EXPECT_EQ (disabled.getPixelAt (30, 2), disabled.getPixelAt (30, 16)); // a flat fill
    bar.setLookAndFeel (nullptr);

    // Too small for its own outline: nothing is drawn.
    juce::Image tiny (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (tiny);
        SxMainLookAndFeel::drawShinyButtonShape (g, 0, 0, 0.44f, 4, 2, juce::Colours::red, 0.4f, false, false, false, false);
    }
    // A transparent pixel shows that nothing was drawn.
    EXPECT_EQ (tiny.getPixelAt (0, 1).getAlpha(), 0);
}
