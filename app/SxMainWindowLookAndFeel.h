/*
 * Declares the main window's look-and-feel: the overrides of the framework's classic look, which
 * its source file fills with fixed dark colours.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The main window's look-and-feel: dark menus for the window's menu bar and a dark
    bubble; every colour is fixed here, none comes from the colour table. */
class SxMainWindowLookAndFeel : public juce::LookAndFeel_V2
{
public:
    // Makes the interface typeface the default sans-serif face for everything this look draws.
    SxMainWindowLookAndFeel();

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    // textColour is not used, because the row colours are fixed.
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    // Draws the scroll arrows exactly as the classic look does.
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    // While the bar is enabled, an item is highlighted while its menu is open or the mouse is over
    // it.
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;
};
