/*
 * Draws the main window's menu bar, its pop-up menus and its help bubbles in fixed dark greys with
 * whitesmoke text, on top of the framework's classic look. Pop-up rows go through the shared
 * drawClassicPopupMenuItem with this file's colours, and the constructor makes the interface
 * typeface the default sans-serif face.
 */
#include "app/SxMainWindowLookAndFeel.h"

#include "app/AppFont.h"
#include "app/SxMainLookAndFeel.h"

using namespace juce;

namespace
{
    const Colour kMenuBackground (64, 64, 64);
    const Colour kMenuBarBackground (40, 40, 40);
    const Colour kHighlightedRow (94, 94, 94);
    const Colour kWhitesmoke (245, 245, 245);
}

SxMainWindowLookAndFeel::SxMainWindowLookAndFeel()
{
    setDefaultSansSerifTypefaceName (kInterfaceTypefaceName);
}

void SxMainWindowLookAndFeel::drawBubble (Graphics& g, BubbleComponent&, const Point<float>& tip,
                                          const Rectangle<float>& body)
{
    const auto reduced = body.reduced (0.5f);
    // The arrow's base is at most 15 pixels and at most a fifth of the body's smaller side; a 100
    // x 40 body gives min (15, 20, 8) = 8.
    const float arrowBase = jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f);

    Path path;
    // The union with a one-pixel box at the tip gives the path an area that holds both the body
    // and the arrow; corners are rounded by 5.
    path.addBubble (reduced, body.getUnion (Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)), tip, 5.0f, arrowBase);

    g.setColour (Colour::greyLevel (0.23f));
    g.fillPath (path);
    g.setColour (Colours::white.withAlpha (0.8f));
    g.strokePath (path, PathStrokeType (2.0f));
}

void SxMainWindowLookAndFeel::drawPopupMenuBackground (Graphics& g, int, int)
{
    g.setOpacity (1.0f);
    g.fillAll (kMenuBackground);
}

void SxMainWindowLookAndFeel::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area,
                                                 bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                 bool hasSubMenu, const String& text, const String& shortcutKeyText,
                                                 const Drawable* icon, const Colour*)
{
    // The textColour the menu passes is ignored: normal and highlighted text are both whitesmoke,
    // on the mid-grey highlight.
    drawClassicPopupMenuItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                              text, shortcutKeyText, icon, { kHighlightedRow, kWhitesmoke, kWhitesmoke });
}

void SxMainWindowLookAndFeel::drawPopupMenuUpDownArrow (Graphics& g, int width, int height, bool isScrollUpArrow)
{
    LookAndFeel_V2::drawPopupMenuUpDownArrow (g, width, height, isScrollUpArrow);
}

void SxMainWindowLookAndFeel::drawMenuBarBackground (Graphics& g, int, int, bool, MenuBarComponent&)
{
    g.setOpacity (1.0f);
    g.fillAll (kMenuBarBackground);
}

void SxMainWindowLookAndFeel::drawMenuBarItem (Graphics& g, int width, int height, int itemIndex, const String& itemText,
                                               bool isMouseOverItem, bool isMenuOpen, bool, MenuBarComponent& menuBar)
{
    // A disabled bar draws no highlight and takes its text colour from the bar's pop-up text
    // colour at half alpha.
    if (menuBar.isEnabled())
    {
        if (isMenuOpen || isMouseOverItem)
            g.fillAll (kMenuBackground);
        g.setColour (kWhitesmoke);
    }
    else
    {
        g.setColour (menuBar.findColour (PopupMenu::textColourId).withMultipliedAlpha (0.5f));
    }

    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    // One line only, squeezed to 70% of its width before the text is cut short.
    g.drawFittedText (itemText, 0, 0, width, height, Justification::centred, 1, 0.7f);
}
