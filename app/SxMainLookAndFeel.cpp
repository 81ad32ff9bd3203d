/*
 * Draws the program's menus, menu bar, alert boxes and tooltips, and the shiny button shape. Popup
 * rows go through drawClassicPopupMenuItem with a set of three colours; the menu bar fills its
 * background with drawShinyButtonShape in a colour from getButtonBaseColour. The popup background
 * and the scroll arrows come from the classic framework look. Tooltip size, placement and drawing
 * all share one text layout.
 */
#include "app/SxMainLookAndFeel.h"

#include "app/AppFont.h"
#include "app/GenericAppComponent.h"

using namespace juce;

void drawClassicPopupMenuItem (LookAndFeel& lf, Graphics& g, const Rectangle<int>& area,
                               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                               const String& text, const String& shortcutKeyText,
                               const Drawable* icon, const PopupRowColours& colours)
{
    // Restores the origin, colour, opacity and font on return, so the offset and the opacity set
    // below do not leak to later rows.
    Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());
    const int w = area.getWidth();
    const int h = area.getHeight();

    if (isSeparator)
    {
        // A dark line with a light one a pixel below it gives the etched separator.
        g.setColour (Colour (0x33000000));
        g.drawLine (5.5f, (float) h * 0.5f, (float) w - 5.5f, (float) h * 0.5f);
        g.setColour (Colour (0x66ffffff));
        g.drawLine (5.5f, (float) h * 0.5f + 1.0f, (float) w - 5.5f, (float) h * 0.5f + 1.0f);
        return;
    }

    Colour textColour = colours.text;

    if (isHighlighted)
    {
        g.setColour (colours.highlightFill);
        // Inset by one pixel on each side.
        g.fillRect (1, 1, w - 2, h - 2);
        textColour = colours.highlightedText;
    }

    g.setColour (textColour);

    // Set after the colour, so it dims text, icon, tick and arrow alike.
    if (! isActive)
        g.setOpacity (0.3f);

    Font font (lf.getPopupMenuFont());
    // The font is never taller than h / 1.3; a row 26 high caps it at 20.
    if (font.getHeight() > (float) h / 1.3f)
        font.setHeight ((float) h / 1.3f);

    const int leftBorder = h * 5 / 4;
    // For h = 20: reduced (1) leaves 18 high, removeFromLeft (18 * 5 / 4 = 22), and reduced (3)
    // gives a 16 x 12 box at (4, 4), inside the text's left border of 25.
    const auto iconArea = Rectangle<int> (0, 0, w, h).reduced (1).removeFromLeft ((h - 2) * 5 / 4).reduced (3);

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(), RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = lf.getTickShape (1.0f);
        const float ascent = font.getAscent();
        // The tick is scaled into a box one ascent high, centred vertically, from x = 2 to 2
        // pixels short of the left border, with its proportions kept.
        g.fillPath (tick, tick.getTransformToScaleToFit (Rectangle<float> (2.0f, (float) h * 0.5f - ascent * 0.5f,
                                                                           (float) leftBorder - 4.0f, ascent), true));
    }

    g.setFont (font);
    // One line, squeezed horizontally down to 70 % before it is cut off.
    g.drawFittedText (text, leftBorder, 0, w - leftBorder - 4, h, Justification::centredLeft, 1, 0.7f);

    if (shortcutKeyText.isNotEmpty())
    {
        Font shortcutFont (font);
        // The shortcut is three quarters of the item font's height, narrowed to 95 %,
        // right-aligned 8 pixels from the edge.
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, leftBorder, 0, w - leftBorder - 8, h, Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        const float arrow = 0.6f * lf.getPopupMenuFont().getAscent();
        // The arrow's size follows the look-and-feel's popup font, not the capped font; it starts
        // 0.6 h from the right edge and is 0.6 of its height wide.
        const float x = (float) w - (float) h * 0.6f;
        Path triangle;
        triangle.addTriangle (x, (float) h * 0.5f - arrow * 0.5f, x, (float) h * 0.5f + arrow * 0.5f,
                              x + arrow * 0.6f, (float) h * 0.5f);
        g.fillPath (triangle);
    }
}

//==============================================================================
SxMainLookAndFeel::SxMainLookAndFeel()
{
    // Fonts made without a typeface name use the interface face.
    setDefaultSansSerifTypefaceName (kInterfaceTypefaceName);
}

void SxMainLookAndFeel::playAlertSound()
{
    auto* app = getAppComponent();
    // Without a main component the sound plays; with one, only when alert sounds are enabled.
    if (app == nullptr || app->isAlertSoundEnabled())
        LookAndFeel::playAlertSound();
}

void SxMainLookAndFeel::drawAlertBox (Graphics& g, AlertWindow& alert, const Rectangle<int>& textArea, TextLayout& textLayout)
{
    g.fillAll (alert.findColour (AlertWindow::backgroundColourId));

    // The alert window's layout keeps 80 pixels left of the text for the icon.
    constexpr int iconSpace = 80;
    int iconSpaceUsed = 0;

    if (alert.getAlertType() != MessageBoxIconType::NoIcon)
    {
        // The icon is between 16 and 62 pixels square; a 150-high alert with its text at y = 20
        // gives 150 - 40 - 8 = 102, capped to 62.
        const float size = (float) jmax (16, jmin (iconSpace - 18, alert.getHeight() - 2 * textArea.getY() - 8));
        const Rectangle<float> iconRect ((float) textArea.getX() + 4.0f, (float) textArea.getY() + 4.0f, size, size);
        Path icon;
        uint32 colour;
        char character;

        if (alert.getAlertType() == MessageBoxIconType::WarningIcon)
        {
            colour = 0x55ff5555;
            character = '!';
            icon.addTriangle (iconRect.getCentreX(), iconRect.getY(), iconRect.getRight(), iconRect.getBottom(),
                              iconRect.getX(), iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (4.0f);
        }
        else
        {
            // Colours are packed ARGB, so all three icons are translucent.
            colour = alert.getAlertType() == MessageBoxIconType::InfoIcon ? (uint32) 0x605555ff : (uint32) 0x40b69900;
            character = alert.getAlertType() == MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect);
        }

        // The sign is cut out of the shape.
        GlyphArrangement glyphs;
        // The character is widened through uint8, so it is never sign-extended.
        glyphs.addFittedText (Font (size * 0.9f, Font::bold), String::charToString ((juce_wchar) (uint8) character),
                              iconRect.getX(), iconRect.getY(), iconRect.getWidth(), iconRect.getHeight(),
                              Justification::centred, false);
        glyphs.createPath (icon);
        // Even-odd filling turns the glyph's outline into a hole in the triangle or circle.
        icon.setUsingNonZeroWinding (false);
        g.setColour (Colour (colour));
        g.fillPath (icon);

        iconSpaceUsed = iconSpace;
    }

    g.setColour (alert.findColour (AlertWindow::textColourId));
    // The text moves right by the icon space only when an icon is drawn.
    textLayout.draw (g, textArea.withTrimmedLeft (iconSpaceUsed).toFloat());

    g.setColour (alert.findColour (AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}

// The classic framework drawing, kept explicitly: the background's faint stripes and the
// scroll arrows are part of this look.
void SxMainLookAndFeel::drawPopupMenuBackground (Graphics& g, int width, int height)
{
    LookAndFeel_V2::drawPopupMenuBackground (g, width, height);
}

void SxMainLookAndFeel::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const String& text, const String& shortcutKeyText,
                                           const Drawable* icon, const Colour* textColour)
{
    // An explicit text colour from the menu replaces the look-and-feel's text colour.
    const PopupRowColours colours { findColour (PopupMenu::highlightedBackgroundColourId),
                                    textColour != nullptr ? *textColour : findColour (PopupMenu::textColourId),
                                    findColour (PopupMenu::highlightedTextColourId) };
    drawClassicPopupMenuItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                              text, shortcutKeyText, icon, colours);
}

void SxMainLookAndFeel::drawPopupMenuUpDownArrow (Graphics& g, int width, int height, bool isScrollUpArrow)
{
    LookAndFeel_V2::drawPopupMenuUpDownArrow (g, width, height, isScrollUpArrow);
}

void SxMainLookAndFeel::drawMenuBarBackground (Graphics& g, int width, int height, bool, MenuBarComponent& menuBar)
{
    // The base colour is always taken as not focused, not hovered and not pressed.
    const auto base = getButtonBaseColour (menuBar.findColour (PopupMenu::backgroundColourId), false, false, false);

    if (menuBar.isEnabled())
        drawShinyButtonShape (g, -4.0f, 0.0f, (float) width + 8.0f, (float) height, 0.0f, base, 0.4f,
                              true, true, true, true);
    else
        g.fillAll (base);
}

void SxMainLookAndFeel::drawMenuBarItem (Graphics& g, int width, int height, int itemIndex, const String& itemText,
                                         bool isMouseOverItem, bool isMenuOpen, bool, MenuBarComponent& menuBar)
{
    if (! menuBar.isEnabled())
    {
        // A disabled bar draws its text at half alpha and shows no highlight.
        g.setColour (menuBar.findColour (PopupMenu::textColourId).withMultipliedAlpha (0.5f));
    }
    else if (isMenuOpen || isMouseOverItem)
    {
        g.fillAll (menuBar.findColour (PopupMenu::highlightedBackgroundColourId));
        g.setColour (menuBar.findColour (PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (menuBar.findColour (PopupMenu::textColourId));
    }

    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, Justification::centred, 1, 0.7f);
}

//==============================================================================
TextLayout SxMainLookAndFeel::layoutTooltipText (const String& text, Colour colour)
{
    AttributedString s;
    s.setJustification (Justification::left);
    s.append (text, Font (13.0f, Font::bold), colour);

    TextLayout layout;
    // Lines are balanced within a width of 300, so a long tip wraps into lines of similar length.
    layout.createLayoutWithBalancedLineLengths (s, 300.0f);
    return layout;
}

Point<int> SxMainLookAndFeel::getTooltipSize (const String& text)
{
    const auto layout = layoutTooltipText (text, Colours::black);
    // 4 pixels of padding on each side.
    return { (int) (layout.getWidth() + 8.0f), (int) (layout.getHeight() + 8.0f) };
}

Rectangle<int> SxMainLookAndFeel::getTooltipBounds (const String& tipText, Point<int> screenPos, Rectangle<int> parentArea)
{
    const auto size = getTooltipSize (tipText);
    const int w = size.x, h = size.y;

    // The tip goes to the side of the cursor away from the parent's centre: with the centre at x =
    // 500, a cursor at x = 700 and a tip 120 wide, x = 700 - 132 = 568; it is then moved to stay
    // inside the parent area.
    return Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                           screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                           w, h)
             .constrainedWithin (parentArea);
}

void SxMainLookAndFeel::drawTooltip (Graphics& g, const String& text, int width, int height)
{
    g.setOpacity (1.0f);
    g.fillAll (Colour (66, 66, 66));
    g.setColour (Colours::white);
    g.drawRect (0, 0, width, height, 1);
    // Drawn from (4, 3), matching the padding that getTooltipSize adds.
    layoutTooltipText (text, Colours::white).draw (g, Rectangle<float> (4.0f, 3.0f, (float) width, (float) height));
}

//==============================================================================
Colour SxMainLookAndFeel::getButtonBaseColour (Colour colour, bool hasFocus, bool isMouseOver, bool isPressed)
{
    // Focus raises saturation by 30 %, otherwise it drops by 10 %; pressed wins over hovered.
    auto base = colour.withMultipliedSaturation (hasFocus ? 1.3f : 0.9f);

    if (isPressed)
        return base.contrasting (0.2f);
    if (isMouseOver)
        return base.contrasting (0.1f);
    return base;
}

void SxMainLookAndFeel::drawShinyButtonShape (Graphics& g, float x, float y, float w, float h, float maxCornerSize,
                                              Colour colour, float strokeWidth,
                                              bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom)
{
    // Shapes no wider or taller than 1.1 stroke widths draw nothing.
    if (w <= strokeWidth * 1.1f || h <= strokeWidth * 1.1f)
        return;

    // The corner radius never exceeds half the width or height.
    const float corner = jmin (maxCornerSize, w * 0.5f, h * 0.5f);

    Path outline;
    // A corner is rounded only when neither of the two sides meeting at it is flat.
    outline.addRoundedRectangle (x, y, w, h, corner, corner,
                                 ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                                 ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));

    // A vertical gradient with a sharp step between 0.5 and 0.51 gives the glossy upper half.
    ColourGradient gradient (colour, 0.0f, y, colour.overlaidWith (Colour (0x070000ff)), 0.0f, y + h, false);
    gradient.addColour (0.5, colour.overlaidWith (Colour (0x33ffffff)));
    gradient.addColour (0.51, colour.overlaidWith (Colour (0x110000ff)));
    g.setGradientFill (gradient);
    g.fillPath (outline);

    g.setColour (Colour (0x80000000));
    // The outline is stroked in half-transparent black at the given width.
    g.strokePath (outline, PathStrokeType (strokeWidth));
}
