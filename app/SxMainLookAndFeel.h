#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The colours a classic pop-up menu row is drawn with. */
struct PopupRowColours
{
    juce::Colour highlightFill;  ///< fill of a highlighted row
    juce::Colour text;           ///< text of a normal row
    juce::Colour highlightedText;///< text of a highlighted row
};

/** Draws one pop-up menu row in the classic style the program's look-and-feels share
    (separator lines, a highlighted row filled, inactive rows at opacity 0.3, the text
    and tick or icon after a left border of h x 5 / 4, the shortcut right-aligned, the
    sub-menu arrow). area is in the menu's coordinates. */
void drawClassicPopupMenuItem (juce::LookAndFeel& lf, juce::Graphics& g, const juce::Rectangle<int>& area,
                               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                               const juce::String& text, const juce::String& shortcutKeyText,
                               const juce::Drawable* icon, const PopupRowColours& colours);

//==============================================================================
/** The main component's look-and-feel, also the process's default: the framework's
    classic drawing with the program's pop-up menus, menu bar, tooltips and shiny button
    shapes, and an alert sound that a modal panel can silence. */
class SxMainLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainLookAndFeel();

    /** Plays the framework's alert sound only while the main component's alert-sound
        flag is set (always when there is no main component). */
    void playAlertSound() override;

    /** The classic message box, with its icon drawn whole in the space the box keeps for
        it left of the text (the framework's classic drawing starts the icon outside the
        box's top-left corner, so that its left and top edges are cut off). */
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;

    /** The tooltip's box is its laid-out text (bold 13, lines balanced within 300
        pixels) plus 8 pixels each way; it is placed beside the mouse as the framework
        places it. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The size of a tooltip's box for text. */
    static juce::Point<int> getTooltipSize (const juce::String& text);

    /** The tooltip's text layout: bold 13-pixel text in colour, balanced lines of at most
        300 pixels. */
    static juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

    /** A button's base colour: saturation x 1.3 with keyboard focus (else x 0.9); then
        contrasting by 0.2 when pressed, else by 0.1 under the mouse. */
    static juce::Colour getButtonBaseColour (juce::Colour colour, bool hasFocus, bool isMouseOver, bool isPressed);

    /** The shiny button shape: a rounded rectangle (a corner rounded only where neither
        side is flat) filled with a vertical gradient over colour and outlined in
        0x80000000; nothing when w or h is not above 1.1 x strokeWidth. */
    static void drawShinyButtonShape (juce::Graphics&, float x, float y, float w, float h, float maxCornerSize,
                                      juce::Colour colour, float strokeWidth,
                                      bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom);
};
