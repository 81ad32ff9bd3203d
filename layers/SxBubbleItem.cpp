/*
 * A speech-bubble placed object with its editing panel and font-menu look. buildControls fills a
 * container with a text editor, font chooser, colour picker, date button and alignment segments.
 * Each control's listener updates the shared textColor, fontIndex or alignment and calls
 * renderText. renderText draws the text, at the largest font size that fits textBox, into a copy
 * of the bubble image and asks for a render of the item's area. getImage returns that copy once it
 * exists. Controls are reached through safe pointers, so any of them may already be gone.
 */
#include "layers/SxBubbleItem.h"

#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "foundation/PixelImage.h"
#include "foundation/Random.h"
#include "layers/FunItemHost.h"
#include "resources/EmbeddedTables.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxButtons.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxColorPickers.h"
#include "widgets/SxLabel.h"
#include "widgets/SxSegments.h"

namespace
{
    // Looks up embedded image bytes by name; an unknown name gives an empty image instead of
    // failing.
    juce::Image funItemUiImage (const juce::String& name)
    {
        const uint8_t* data = nullptr;
        int size = 0;
        findFunItemUiImageData (name, data, size);
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }

    // Eight entries, matching the factor of 8 used to pick one in buildControls.
    const char* const greetings[] = { "Aha!", "Yes!", "Huh?", "Hey", "Hi", "What's Up?", "Cool Beans", "Sup?" };

    // Returns the label, although the callers here ignore it.
    juce::Label* addCaption (juce::Component& container, const juce::String& name, const juce::String& text,
                             juce::Rectangle<int> bounds)
    {
        auto* label = new SxLabel (name, text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setBounds (bounds);
        container.addAndMakeVisible (label);
        return label;
    }
}

//==============================================================================
const juce::StringArray& SxBubbleLookAndFeel::getTypefaceNames()
{
    // The function-local static lists the system typefaces once, on first use; that list is shared
    // by every bubble's font list and by the menu drawing.
    static const juce::StringArray names = juce::Font::findAllTypefaceNames();
    return names;
}

void SxBubbleLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);
    // Tints one-pixel stripes every third row over the background, then outlines the menu in the
    // text colour at 60 percent alpha.
    g.setColour (background.overlaidWith (juce::Colour (0x2badd8e6)));
    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void SxBubbleLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    const float h = (float) height;
    // The fill is solid at mid-height and fades to clear at the bottom edge for the up arrow, or
    // the top edge for the down arrow.
    g.setGradientFill (juce::ColourGradient (background, 0.0f, h * 0.5f, background.withAlpha (0.0f), 0.0f,
                                             isScrollUpArrow ? h : 0.0f, false));
    g.fillRect (1, 1, width - 2, height - 2);

    const float centre = (float) width * 0.5f;
    // For the up arrow the base sits at 0.6 of the height and the apex at 0.3, so it points up;
    // the down arrow swaps them. The base is 0.6 of the height wide.
    const float y1 = isScrollUpArrow ? h * 0.6f : h * 0.3f;
    const float y2 = isScrollUpArrow ? h * 0.3f : h * 0.6f;
    juce::Path triangle;
    triangle.addTriangle (centre - h * 0.3f, y1, centre + h * 0.3f, y1, centre, y2);
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
    g.fillPath (triangle);
}

void SxBubbleLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                             bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                             const juce::String& text, const juce::String& shortcutText,
                                             const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    const int width = area.getWidth(), height = area.getHeight();

    // A dark line with a light one a pixel below, then nothing else is drawn.
    if (isSeparator)
    {
        const float y = (float) height * 0.5f;
        g.setColour (juce::Colour (0x33000000));
        g.drawLine (5.5f, y, (float) width - 5.5f, y);
        g.setColour (juce::Colour (0x66ffffff));
        g.drawLine (5.5f, y + 1.0f, (float) width - 5.5f, y + 1.0f);
        return;
    }

    auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (1, 1, width - 2, height - 2);
        textColour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.3f));

    // An item whose text names an installed typeface is drawn in that typeface, so the font
    // chooser previews each font. The size is capped at height / 1.3; for example, a 13 px item
    // gets 10 px.
    juce::Font font = getTypefaceNames().contains (text) ? juce::Font (text, 15.0f, juce::Font::plain) : juce::Font (15.0f);
    const float maxFontHeight = (float) height / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The left gutter holds the icon or tick and is 5/4 of the item height; for example, a 20 px
    // item gets 25 px.
    const int leftBorder = (height * 5) / 4;
    const int rightBorder = 4;

    if (icon != nullptr)
    {
        auto iconArea = juce::Rectangle<float> (2.0f, 1.0f, (float) leftBorder - 4.0f, (float) height - 2.0f);
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          isActive ? 1.0f : 0.3f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        const float th = font.getAscent();
        const float ty = ((float) height - th) * 0.5f;
        // Scales the tick into the gutter at the font's ascent height, centred vertically.
        g.fillPath (tick, tick.getTransformToScaleToFit (2.0f, ty, (float) (leftBorder - 4), th, true));
    }

    // One line of text, squeezed horizontally to as little as 0.7 before it is cut.
    g.drawFittedText (text, leftBorder, 0, width - (leftBorder + rightBorder), height,
                      juce::Justification::centredLeft, 1, 0.7f);

    if (shortcutText.isNotEmpty())
    {
        juce::Font small (font);
        small.setHeight (font.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        // The shortcut uses a font 0.75 times the size and is right-aligned 4 px further in than
        // the main text.
        g.drawText (shortcutText, leftBorder, 0, width - (leftBorder + rightBorder + 4), height,
                    juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        // A right-pointing triangle placed 0.6 of the height in from the right edge.
        const float x = (float) width - (float) height * 0.6f;
        juce::Path arrow;
        arrow.addTriangle (x, (float) height * 0.3f, x, (float) height * 0.7f, x + (float) height * 0.3f, (float) height * 0.5f);
        g.fillPath (arrow);
    }
}

//==============================================================================
SxBubbleItem::SxBubbleItem()
    : textColor (packColour (255, 0, 0, 0)),
      fonts (SxBubbleLookAndFeel::getTypefaceNames())
{
    // Scaling by size - 1 keeps the index at or below size - 1 for any factor up to 1; for
    // example, 10 fonts and 0.5 give index 4.
    fontIndex = fonts.isEmpty() ? 0 : (int) (randomFloat() * (float) (fonts.size() - 1));
}

SxBubbleItem::~SxBubbleItem()
{
    releaseChooserLook();
}

void SxBubbleItem::releaseChooserLook()
{
    // The chooser is reached through a safe pointer, so one already deleted with its panel is
    // skipped; a live one stops using this item's look before the item and its look are destroyed.
    if (fontChooser != nullptr)
        fontChooser->setLookAndFeel (nullptr);
}

void SxBubbleItem::copyFrom (const SxFunItem& other)
{
    SxFunItem::copyFrom (other);

    // Bubble fields are copied only from another bubble. The rendered image is a fresh copy, so
    // the two items never share pixels.
    if (auto* bubble = dynamic_cast<const SxBubbleItem*> (&other))
    {
        alignment = bubble->alignment;
        textBox = bubble->textBox;
        renderedImage.reset (bubble->renderedImage != nullptr ? new SxImageRgbaBytes (*bubble->renderedImage) : nullptr);
    }
}

SxFunItem* SxBubbleItem::createInstance()
{
    return new SxBubbleItem();
}

FloatPoint SxBubbleItem::getDefaultSize()
{
    // The height is 200 canvas-scaled units and the width follows the image's aspect ratio; for
    // example, scale 1 and a 400 by 300 image give about 266.7 by 200. With no image, or zero
    // height, the result is square.
    const float h = getCanvasImageScale() * 200.0f;
    const float w = image != nullptr && image->getHeight() > 0 ? (float) image->getWidth() / (float) image->getHeight()
                                                                : 1.0f;
    return { w * h, h };
}

SxImageRgbaBytes* SxBubbleItem::getImage()
{
    return renderedImage != nullptr ? renderedImage.get() : image;
}

juce::Font SxBubbleItem::makeChosenFont (int index) const
{
    // An index outside the list falls back to the default typeface, still at 40.
    if (juce::isPositiveAndBelow (index, fonts.size()))
        return juce::Font (fonts[index], 40.0f, juce::Font::plain);
    return juce::Font (40.0f);
}

//==============================================================================
void SxBubbleItem::buildControls (juce::Component* container)
{
    if (container == nullptr)
        return;

    // bubbleLookAndFeel is reused across rebuilds, so the previous chooser is detached from it
    // before a new chooser is made.
    releaseChooserLook();

    auto* editor = new juce::TextEditor ("SxBubbleItemTextEditor");
    editor->setBounds (8, 10, 304, 176);
    editor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    editor->setMultiLine (true, true);
    editor->addListener (this);
    container->addAndMakeVisible (editor);
    textEditor = editor;

    auto* bar = new SxImageComponent ({});
    bar->setImage (getInterfaceImage ("ui_butn-bar"), juce::RectanglePlacement::stretchToFit);
    bar->setBounds (0, 194, 320, 44);
    container->addAndMakeVisible (bar);

    addCaption (*container, "textFontLabel", "Text Font : ", { 5, 245, 72, 17 });

    if (bubbleLookAndFeel == nullptr)
        bubbleLookAndFeel = std::make_unique<SxBubbleLookAndFeel>();

    auto* chooser = new juce::ComboBox();
    chooser->setBounds (74, 240, 240, 26);
    chooser->addListener (this);
    chooser->setColour (juce::ComboBox::textColourId, colourFromPacked (textColor));
    chooser->setLookAndFeel (bubbleLookAndFeel.get());
    // Item ids are index + 1 because a ComboBox id of 0 means no selection; comboBoxChanged
    // subtracts one again.
    for (int i = 0; i < fonts.size(); ++i)
        chooser->addItem (fonts[i], i + 1);
    // Sets the selection without a notification, so building the panel does not trigger a render.
    chooser->setSelectedItemIndex (fontIndex, juce::dontSendNotification);
    container->addAndMakeVisible (chooser);
    fontChooser = chooser;

    editor->setColour (juce::TextEditor::textColourId, colourFromPacked (textColor));
    editor->applyFontToAllText (makeChosenFont (fontIndex));

    addCaption (*container, "SxLabelColorPickerLabel", "Text Color : ", { 5, 205, 80, 17 });

    auto* picker = new SxColorPicker ("SxBubbleItemColorPicker", juce::Colour (135, 206, 250), juce::Colours::black,
                                      false, false);
    picker->setBounds (74, 201, 26, 25);
    picker->callback = this;
    container->addAndMakeVisible (picker);
    colorPicker = picker;

    auto* date = new SxThreeImageButton ("SxBubbleItemDateButton", {}, false);
    date->setBounds (134, 201, 59, 25);
    date->addListener (this);
    container->addAndMakeVisible (date);
    dateButton = date;

    // The calendar sits centred over the button as the container's own child (a plain
    // button does not delete its children); it lets clicks through to the button.
    auto* calendar = new juce::ImageComponent();
    calendar->setImage (funItemUiImage ("butn_calender"));
    // Centres the 25 by 20 icon on the 59 by 25 button: x = 134 + 17 = 151, and y = 201 + 2 = 203
    // with integer division.
    calendar->setBounds (134 + (59 - 25) / 2, 201 + (25 - 20) / 2, 25, 20);
    calendar->setInterceptsMouseClicks (false, false);
    container->addAndMakeVisible (calendar);

    auto* segments = new SegmentController (95);
    segments->setName ("componentSegController");
    segments->setBounds (223, 200, 95, 27);
    segments->callback = this;
    // Three blank titles, so the alignment icons added below carry the meaning; segment indices 0,
    // 1 and 2 map to left, centre and right in renderText.
    segments->addSegmentTitles (" ", 3);
    segments->createSegmentButtons();
    const char* const alignImages[] = { "align_left", "align_center", "align_right" };
    for (int i = 0; i < segments->getButtons().size() && i < 3; ++i)
    {
        auto* icon = new juce::ImageComponent();
        icon->setImage (funItemUiImage (alignImages[i]));
        icon->setInterceptsMouseClicks (false, false);
        auto* button = segments->getButtons()[i];
        // The icon is inset 4 px and lets clicks through, so the segment button still gets the
        // press.
        icon->setBounds (button->getLocalBounds().reduced (4));
        button->addAndMakeVisible (icon);
    }
    container->addAndMakeVisible (segments);
    alignmentControl = segments;

    const int pick = (int) (randomFloat() * 8.0f);
    // The range check rejects a factor of exactly 1, which would give 8. The text is set without a
    // change message, so nothing renders here; itemClicked renders while no rendered image exists.
    if (juce::isPositiveAndBelow (pick, 8))
        editor->setText (greetings[pick], false);
}

//==============================================================================
bool SxBubbleItem::layoutFittedText (const juce::Font& font, const juce::String& text, float width, float height,
                                     int maxLines, juce::StringArray& lines)
{
    // Greedy word wrap. Tabs and runs of spaces collapse to single spaces, and the result is left
    // empty on failure.
    lines.clear();
    juce::StringArray words;
    words.addTokens (text, " \t", {});
    words.removeEmptyStrings();

    juce::String line;
    for (const auto& word : words)
    {
        // A single word wider than the box cannot fit at this size, so the caller tries a smaller
        // one.
        if (font.getStringWidthFloat (word) > width)
        {
            lines.clear();
            return false;
        }

        const auto candidate = line.isEmpty() ? word : line + " " + word;
        if (font.getStringWidthFloat (candidate) <= width)
        {
            line = candidate;
            continue;
        }

        // This never adds an empty line, because a line's first word always passes the width check
        // above.
        lines.add (line);
        line = word;
    }

    if (line.isNotEmpty())
        lines.add (line);

    // Fails when there are more than maxLines lines or their total height overflows the box. Text
    // with no words succeeds with no lines.
    if (lines.size() > maxLines || (float) lines.size() * font.getHeight() > height)
    {
        lines.clear();
        return false;
    }
    return true;
}

void SxBubbleItem::renderText()
{
    // Cleared first, so on the early return getImage falls back to the bare bubble image.
    renderedImage.reset();
    lastFittedHeight = 0;

    if (image == nullptr || ! image->hasPixels())
        return;

    // Draws on an independent copy, so the bubble image itself is never altered.
    auto canvasImage = makeIndependentJuceImage (*image);
    {
        juce::Graphics g (canvasImage);
        g.setOpacity (1.0f);
        g.setColour (colourFromPacked (textColor).withAlpha (1.0f));

        auto font = textEditor != nullptr ? textEditor->getFont() : makeChosenFont (fontIndex);
        const auto text = textEditor != nullptr ? textEditor->getText() : juce::String();
        const auto horizontal = alignment == 0 ? juce::Justification::left
                              : alignment == 2 ? juce::Justification::right
                                               : juce::Justification::horizontallyCentred;

        // textBox is inclusive, hence the + 1. For example, left 10 and right 109 give W = 100;
        // the drawing box is then inset 5 percent on each side, starting at x 15 with width 90.
        const int W = (int) (textBox.right - textBox.left + 1.0f);
        const int H = (int) (textBox.bottom - textBox.top + 1.0f);
        const juce::Rectangle<float> box (textBox.left + 0.05f * (float) W, textBox.top + 0.05f * (float) H,
                                          0.9f * (float) W, 0.9f * (float) H);

        if (box.getWidth() > 0.0f && box.getHeight() > 0.0f && text.isNotEmpty())
        {
            juce::StringArray lines;
            // Sizes fall by 5 percent with truncation (225, 213, 202, 191, 181, and so on) and
            // stop at 7. If no size fits, nothing is drawn and lastFittedHeight stays 0.
            for (int s = 225; s > 7; s = (int) (0.95 * s))
            {
                font.setHeight ((float) s);
                if (! layoutFittedText (font, text, box.getWidth(), box.getHeight(), 8, lines))
                    continue;

                g.setFont (font);
                // Each line gets its own row, one font height tall, counted down from the top of
                // the box and justified by the alignment.
                for (int i = 0; i < lines.size(); ++i)
                    g.drawText (lines[i], box.withY (box.getY() + (float) i * font.getHeight()).withHeight (font.getHeight()),
                                horizontal | juce::Justification::top, false);
                lastFittedHeight = s;
                break;
            }
        }
    }

    // Made even when no text was drawn, in which case it is a plain copy of the bubble.
    renderedImage = std::make_unique<SxImageRgbaBytes> (canvasImage);

    // Asks for a render of the item's corner bounds, so the new text appears on the canvas.
    FloatRect area;
    getCornerBounds (area);
    requestRegionRender (area);
}

void SxBubbleItem::showAlignment()
{
    if (alignmentControl != nullptr)
        alignmentControl->setSelectedSegment (alignment);
}

void SxBubbleItem::refreshControls()
{
    if (colorPicker != nullptr)
    {
        colorPicker->setColor (textColor);
        colorPicker->repaint();
    }
    if (fontChooser != nullptr)
        fontChooser->setSelectedItemIndex (fontIndex, juce::dontSendNotification);
}

//==============================================================================
void SxBubbleItem::textEditorTextChanged (juce::TextEditor& editor)
{
    const auto text = editor.getText();
    // Removing line breaks keeps the text as one paragraph. The corrected text is set without a
    // change message, so this listener is not entered again.
    const auto oneLine = text.removeCharacters ("\r\n");
    if (oneLine != text)
        editor.setText (oneLine, false);
    renderText();
}

void SxBubbleItem::comboBoxChanged (juce::ComboBox* box)
{
    // Only the bubble's own font chooser counts, and id 0 means nothing is selected.
    if (box == nullptr || box != fontChooser.getComponent())
        return;

    const int id = box->getSelectedId();
    if (id <= 0)
        return;

    fontIndex = id - 1;
    if (textEditor != nullptr)
        textEditor->applyFontToAllText (makeChosenFont (fontIndex));
    renderText();
}

void SxBubbleItem::colorChanged (juce::Component*, uint32_t colour)
{
    // With the same colour there is nothing to redo, so no render happens.
    if (colour == textColor)
        return;

    textColor = colour;
    if (textEditor != nullptr)
        textEditor->applyColourToAllText (colourFromPacked (textColor));
    // Updates the picker and chooser to match before rendering.
    refreshControls();
    renderText();
}

void SxBubbleItem::segmentChanged (int index, juce::Component* source)
{
    // Only this bubble's alignment control changes the alignment, but a render happens in either
    // case.
    if (source != nullptr && source == alignmentControl.getComponent())
        alignment = index;
    renderText();
}

void SxBubbleItem::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == dateButton.getComponent())
    {
        if (textEditor != nullptr)
        {
            const auto now = juce::Time::getCurrentTime();
            // The date is month-day-year with no zero padding; getMonth counts from zero, hence
            // the + 1.
            textEditor->insertTextAtCaret (juce::String::formatted ("%d-%d-%d", now.getMonth() + 1,
                                                                    now.getDayOfMonth(), now.getYear()));
            textEditor->repaint();
        }
        return;
    }

    // The close button is recognised by name. It updates the controls, closes the call-out,
    // removes the panel from the app component and then tells the delegate.
    if (button->getName() == "sxTindlewickFunCloseButton")
    {
        updateControls();
        callOutClosed();
        if (auto* app = getAppComponent(); app != nullptr && controlPanel != nullptr)
            app->removeChildComponent (controlPanel.get());
        if (delegate != nullptr)
            delegate->funItemControlChanged (button);
    }
}

void SxBubbleItem::itemClicked()
{
    // The segment control shows the stored alignment first. The text is rendered only while no
    // rendered image exists.
    showAlignment();

    if (renderedImage == nullptr)
        renderText();

    // The shared call-out of the placed objects: a box at the bubble, modal until dismissed.
    if (controlPanel != nullptr && canvas != nullptr)
        showCallOut();
}
