#pragma once

#include "foundation/Geometry.h"
#include "layers/FunItem.h"
#include "widgets/KitCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class SegmentController;
class SxColorPicker;
class SxThreeImageButton;

//==============================================================================
/** The font chooser's look: menu entries drawn in their own typefaces over a lightly
    lined background. */
class SxBubbleLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    /** The installed typeface names, enumerated once for the program's life. */
    static const juce::StringArray& getTypefaceNames();
};

//==============================================================================
/** A placed object showing user text inside a bubble image. Its control panel holds a
    text editor, a font chooser, a text colour picker, a date button and a three-way
    alignment control; the text is drawn into a copy of the bubble image at the largest
    font height that fits the text box (renderText).

    The bubble image is the inherited image (the creator supplies it) and textBox, in
    that image's pixels, the area that holds the text. Message thread only; the render
    threads read getImage. */
class SxBubbleItem : public SxFunItem,
                     public juce::ComboBox::Listener,
                     public SxColorPickerCallback,
                     public juce::Button::Listener,
                     public SegmentControllerCallback,
                     public juce::TextEditor::Listener
{
public:
    SxBubbleItem();
    ~SxBubbleItem() override;

    //==============================================================================
    void copyFrom (const SxFunItem& other) override;
    SxFunItem* createInstance() override;
    juce::Point<int> getControlPanelSize() override { return { 340, 320 }; }
    void buildControls (juce::Component* container) override;

    /** Height 200 x the canvas image scale, width following the image's aspect (a
        square without an image). */
    FloatPoint getDefaultSize() override;

    /** The date button inserts today's date ("month-day-year") at the caret; a button
        named "sxTindlewickFunCloseButton" ends the call-out. */
    void buttonClicked (juce::Button* button) override;

    /** Shows the control panel in a call-out over the item (rendering the text first
        when nothing was rendered yet). */
    void itemClicked() override;

    juce::String getClassName() override { return "BubbleItem"; }

    /** The rendered bubble when there is one, else the plain bubble image. */
    SxImageRgbaBytes* getImage() override;

    //==============================================================================
    virtual void reservedBubbleHook() {}

    /** Selects segment alignment of the alignment control. */
    virtual void showAlignment();

    /** Draws the editor's text into a copy of the bubble image: in the text box shrunk by
        5 % on every side, at the first font height from 225 down (each step 0.95 x the
        last, truncated, while above 7) whose layout fits in at most 8 lines; no text when
        none fits. Then the item's area is rendered again. */
    virtual void renderText();

    /** Shows textColor in the picker and re-selects fontIndex in the chooser; nothing
        calls it. */
    void refreshControls();

    //==============================================================================
    void comboBoxChanged (juce::ComboBox* box) override;
    void colorChanged (juce::Component* source, uint32_t colour) override;
    void segmentChanged (int index, juce::Component* source) override;

    /** Line breaks are removed from the text, which is set back without notification;
        then renderText. */
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}

    //==============================================================================
    /** Lays text out in font inside width x height, word-wrapped, at most maxLines lines;
        false (lines left empty) when a word is wider than the box, more lines are needed
        or their height exceeds the box. */
    static bool layoutFittedText (const juce::Font& font, const juce::String& text, float width, float height,
                                  int maxLines, juce::StringArray& lines);

    std::unique_ptr<SxBubbleLookAndFeel> bubbleLookAndFeel;
    std::unique_ptr<SxImageRgbaBytes> renderedImage;
    int fontIndex = 0;
    int alignment = 1;
    FloatRect textBox { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
    juce::Component::SafePointer<juce::TextEditor> textEditor;
    juce::Component::SafePointer<juce::ComboBox> fontChooser;
    juce::Component::SafePointer<SxColorPicker> colorPicker;
    uint32_t textColor;
    juce::Component::SafePointer<SxThreeImageButton> dateButton;
    juce::Component::SafePointer<SegmentController> alignmentControl;
    juce::StringArray fonts;

    /** The font height of the last renderText that drew text; 0 when nothing fitted. */
    int lastFittedHeight = 0;

private:
    juce::Font makeChosenFont (int index) const;
    void releaseChooserLook();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxBubbleItem)
};
