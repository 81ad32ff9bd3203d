/*
 * Provides the kit's combo boxes and related pop-ups. A look-and-feel draws the box, its arrows
 * and the menu rows; in font-list mode it draws each row in the installed font named by that row's
 * text. SxComboBox uses that look, steps through enabled items by arrow keys and mouse wheel, and
 * can open its menu inside a temporary area sized to the room above or below it. That area exists
 * only between showPopup and popupFinished or the destructor. Alongside are a captioned wrapper
 * that forwards changes to one listener, a popover list of image buttons in a call-out box, and a
 * self-deleting message bubble.
 */
#include "widgets/SxComboBoxes.h"

#include "app/GenericAppComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxButtons.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxLabel.h"
#include "widgets/SxScroller.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
    // Shared by the box background, the bubble and the popover's menu colour.
    const juce::Colour grey65 (65, 65, 65);
    const juce::Colour kitText (250, 250, 250);

    /** The installed fonts, one per family in its "Regular" style when it has one; built once. */
    const juce::Array<juce::Font>& installedFonts()
    {
        // The lambda runs once, on first use, so the font scan is paid only once per process.
        static const juce::Array<juce::Font> fonts = []
        {
            juce::Array<juce::Font> list;
            juce::Font::findFonts (list);
            return list;
        }();
        return fonts;
    }
}

//==============================================================================
juce::Font SxComboBoxLookAndFeel::installedFont (const juce::String& name)
{
    // Linear search by typeface name; a name with no installed match yields a default font rather
    // than failing.
    for (const auto& font : installedFonts())
        if (font.getTypefaceName() == name)
            return font;
    return {};
}

void SxComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int bx, int by, int bw, int bh,
                                          juce::ComboBox& box)
{
    // The background is filled even when disabled, but the arrows are drawn only for an enabled
    // box.
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    juce::ignoreUnused (width, height);
    if (! box.isEnabled())
        return;
    const float x = (float) bx, y = (float) by, w = (float) bw, h = (float) bh;
    juce::Path arrows;
    // Two triangles in the button area, spanning 30% to 70% of its width: the upper has its apex
    // at 25% of the height and its base at 45%, the lower mirrors it between 55% and 75%.
    arrows.addTriangle (x + 0.5f * w, y + 0.25f * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    arrows.addTriangle (x + 0.5f * w, y + 0.75f * h, x + 0.7f * w, y + 0.55f * h, x + 0.3f * w, y + 0.55f * h);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrows);
}

juce::Font SxComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&) { return juce::Font (13.0f, juce::Font::plain); }

juce::Label* SxComboBoxLookAndFeel::createComboBoxTextBox (juce::ComboBox&) { return new juce::Label ({}, {}); }

void SxComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label stops short of the square button on the right; for a 200 x 24 box it is 179 x 22
    // at (1, 1).
    label.setBounds (1, 1, box.getWidth() - box.getHeight() + 3, box.getHeight() - 2);
    // In font-list mode the font set by setSelectedId is left in place, so the label shows the
    // chosen font itself.
    if (! fontListMode)
        label.setFont (getComboBoxFont (box));
    label.setColour (juce::Label::textColourId, box.findColour (juce::ComboBox::textColourId));
}

void SxComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font SxComboBoxLookAndFeel::getPopupMenuFont() { return juce::Font (13.0f, juce::Font::plain); }

void SxComboBoxLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool up)
{
    const float w = (float) width, h = (float) height;
    // y1 is the base and y2 the apex, so an up arrow has its base at 60% of the height and its tip
    // at 30%.
    const float y1 = up ? h * 0.6f : h * 0.3f, y2 = up ? h * 0.3f : h * 0.6f;
    juce::Path p;
    // The triangle is 0.6 of the height wide, centred horizontally.
    p.addTriangle (w / 2 - 0.3f * h, y1, w / 2 + 0.3f * h, y1, w / 2, y2);
    // A fixed colour, not taken from the colour scheme.
    g.setColour (juce::Colour (0, 255, 255));
    g.fillPath (p);
}

void SxComboBoxLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                                       int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A separator is half a standard row, or 10 pixels when no standard height is given.
        idealHeight = standardHeight > 0 ? standardHeight / 2 : 10;
        return;
    }
    auto font = getPopupMenuFont();
    // The font is capped so the row keeps a 1.3 ratio of row to text height; with no standard
    // height and the 13-point font the row is round (16.9) = 17 high and the text width plus 34
    // wide.
    if (standardHeight > 0 && font.getHeight() > (float) standardHeight / 1.3f)
        font.setHeight ((float) standardHeight / 1.3f);
    idealHeight = standardHeight > 0 ? standardHeight : juce::roundToInt (font.getHeight() * 1.3f);
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

void SxComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                               bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                               const juce::String& text, const juce::String&, const juce::Drawable* icon,
                                               const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // The separator is a 1-pixel dark line over a 1-pixel light line at the vertical middle,
        // inset 5 pixels on each side.
        auto r = area.reduced (5, 0);
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId));
    }
    // Applied after the colour is chosen, so it dims the text, tick and arrow but not the
    // highlight fill.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    if (fontListMode)
    {
        // A font-list row is drawn in the font its text names, shrunk to keep the 1.3 ratio to the
        // row height.
        font = installedFont (text);
        if (font.getHeight() > (float) area.getHeight() / 1.3f)
            font.setHeight ((float) area.getHeight() / 1.3f);
    }

    // The icon column is 5/4 of the row height wide, inset 3; for a 20-pixel row that is a
    // 25-pixel strip with a 19 x 14 icon area.
    auto iconArea = r.removeFromLeft (r.getHeight() * 5 / 4).reduced (3).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        // A tick is drawn only for a ticked row without its own icon.
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // Sized from the standard menu font, not from the row's font, so sub-menu arrows match in
        // font-list mode.
        const float a = 0.6f * getPopupMenuFont().getAscent();
        const auto strip = r.removeFromRight ((int) a);
        const float x = (float) strip.getX(), cy = (float) r.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (x, cy - a / 2, x, cy + a / 2, x + 0.6f * a, cy);
        g.fillPath (arrow);
    }
    // A 3-pixel right margin, then one line of text squeezed to at most 70% horizontal scale
    // before it is cut.
    r.removeFromRight (3);
    g.setFont (font);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.7f);
}

void SxComboBoxLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                        const juce::Rectangle<float>& body)
{
    juce::Path p;
    // The pointer's base is at most 15 pixels and at most a fifth of the body's width or height;
    // corners have radius 5.
    p.addBubble (body.reduced (0.5f), body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)), tip,
                 juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f), 5.0f);
    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    // A 2-pixel outline in 80% white is drawn over the fill.
    g.strokePath (p, juce::PathStrokeType (2.0f));
}

//==============================================================================
SxComboBox::SxComboBox (const juce::String& name, int maxHeight, bool fontList)
    : juce::ComboBox (name), fontListMode (fontList), maxPopupHeight (maxHeight)
{
    // Must be set before the look is installed, since the look's drawing branches on this copy.
    look.fontListMode = fontList;
    setLookAndFeel (&look);
    setColour (juce::ComboBox::backgroundColourId, grey65);
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::BubbleComponent::backgroundColourId, grey65);
    look.setColour (juce::PopupMenu::backgroundColourId, grey65);
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (119, 119, 119));
    look.setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    look.setColour (juce::ComboBox::arrowColourId, juce::Colour (180, 180, 180));
}

SxComboBox::~SxComboBox()
{
    // The menu and the popup area refer to this box, so both are removed while the box is still
    // whole.
    if (isPopupActive())
        hidePopup();
    popupArea.reset();
    // The look is a member that is destroyed after this body; detaching it first leaves the
    // component pointing at no look-and-feel.
    setLookAndFeel (nullptr);
}

// The first Label child, which is the text box the look's createComboBoxTextBox made; null before
// it exists.
juce::Label* SxComboBox::findLabel() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

void SxComboBox::setSelectedId (int id, juce::NotificationType notification)
{
    int index = -1;
    // No break, so with duplicate ids the last matching item wins.
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemId (i) == id)
            index = i;
    const auto text = index >= 0 ? getItemText (index) : juce::String();
    // Reselecting the current item with unchanged text returns early and sends no notification.
    if (id == getSelectedId() && getText() == text)
        return;
    if (text.isNotEmpty())
        if (auto* label = findLabel())
            label->setFont (juce::Font (text, text, 17.0f));
    juce::ComboBox::setSelectedId (id, notification);
    // An id with no item leaves the box showing no text.
    if (index < 0)
        setText ({}, juce::dontSendNotification);
}

void SxComboBox::nudgeSelection (int delta)
{
    // Steps away from the current item, skipping disabled ones, and stops at either end without
    // wrapping; with nothing selected, +1 starts at the first item and -1 does nothing.
    for (int i = getSelectedItemIndex() + delta; juce::isPositiveAndBelow (i, getNumItems()); i += delta)
        if (isItemEnabled (getItemId (i)))
        {
            setSelectedId (getItemId (i));
            return;
        }
}

bool SxComboBox::keyPressed (const juce::KeyPress& key)
{
    // Arrow keys are always consumed, even when the selection is already at an end.
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::leftKey)
    {
        nudgeSelection (-1);
        return true;
    }
    if (key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey)
    {
        nudgeSelection (1);
        return true;
    }
    return juce::ComboBox::keyPressed (key);
}

void SxComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The base class handles the wheel when the menu is open, the wheel is switched off, the event
    // came from a child such as the label, or there is no vertical movement.
    if (isPopupActive() || ! wheelEnabled || e.eventComponent != this || wheel.deltaY == 0.0f)
    {
        juce::ComboBox::mouseWheelMove (e, wheel);
        return;
    }
    // Each unit above 1 moves one item, and the remainder carries over. A deltaY of 0.5 adds 2.5,
    // steps up twice and keeps 0.5; wheel up moves towards the first item.
    wheelAccumulator += wheel.deltaY * 5.0f;
    for (; wheelAccumulator > 1.0f; wheelAccumulator -= 1.0f)
        nudgeSelection (-1);
    for (; wheelAccumulator < -1.0f; wheelAccumulator += 1.0f)
        nudgeSelection (1);
}

void SxComboBox::setScrollWheelEnabled (bool enabled) noexcept
{
    wheelEnabled = enabled;
    // Mirrored to the base class so its own wheel handling agrees with this flag.
    juce::ComboBox::setScrollWheelEnabled (enabled);
}

juce::Component* SxComboBox::makePopupArea (int border)
{
    popupArea.reset();
    auto* top = getTopLevelComponent();
    // A null result makes showPopup keep the look-and-feel's default placement.
    if (top == this || ! isShowing())
        return nullptr;

    // The menu window keeps 24 pixels of its parent area free and lays its entries out in
    // the rest; the area overlaps the box by one row, which the window then opens against.
    const auto box = top->getLocalArea (this, getLocalBounds());
    const int roomBelow = top->getHeight() - box.getBottom(), roomAbove = box.getY();
    // The menu opens below when the maximum height fits there or there is at least as much room
    // below as above.
    const bool below = roomBelow >= maxPopupHeight || roomBelow >= roomAbove;
    const int limit = juce::jmin (maxPopupHeight, juce::jmax (1, below ? roomBelow : roomAbove));
    // With a 600-high window, a box from y 100 to 124, maxPopupHeight 120 and border 4, the menu
    // goes below with limit 120, height 152 and y 119.
    const int height = limit + 24 + 2 * border;
    const int y = below ? box.getBottom() - 1 - border : box.getY() + 1 + border - height;

    popupArea = std::make_unique<juce::Component> ("comboBoxPopupArea");
    // The area itself ignores clicks, so clicks outside the menu fall through to the components
    // under it.
    popupArea->setInterceptsMouseClicks (false, true);
    top->addAndMakeVisible (popupArea.get());
    popupArea->setBounds (0, y, top->getWidth(), height);
    return popupArea.get();
}

void SxComboBox::showPopup()
{
    auto* label = findLabel();
    if (label == nullptr)
        return;

    // A copy, so the ticks set below never change the box's own menu.
    auto menu = *getRootMenu();
    if (menu.getNumItems() > 0)
    {
        const int selected = getSelectedId();
        // The iterator also walks sub-menus, so the ticks match the selected id at every level.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (auto& item = it.getItem(); item.itemID != 0)
                item.isTicked = item.itemID == selected;
    }
    else
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);

    auto& lf = getLookAndFeel();
    menu.setLookAndFeel (&lf);
    auto options = lf.getOptionsForComboBoxPopupMenu (*this, *label);
    // A negative maxPopupHeight opts out of the custom area.
    if (maxPopupHeight >= 0)
        if (auto* area = makePopupArea (lf.getPopupMenuBorderSizeWithOptions (options)))
            options = options.withParentComponent (area);
    // forComponent passes popupFinished a null box if this box is deleted while the menu is open.
    menu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (popupFinished, this));
}

void SxComboBox::popupFinished (int result, SxComboBox* box)
{
    if (box == nullptr)
        return;
    box->popupArea.reset();
    box->hidePopup();
    // A result of 0 means the menu closed without a choice, so the selection is kept.
    if (result != 0)
        box->setSelectedId (result);
}

//==============================================================================
SxLabelComboBox::SxLabelComboBox (const juce::String& name, const juce::String& captionText, juce::ComboBox::Listener* l)
    : SxComponent (name), listener (l)
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 20");

    caption = new SxLabel ("SxLabelSliderLabel", captionText);
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, kitText);
    addAndMakeVisible (caption);
    caption->setBounds (0, 1, 190, 23);
    caption->setJustificationType (juce::Justification::left);
    caption->setInterceptsMouseClicks (false, false);

    comboBox = new SxComboBox (name, 120, false);
    comboBox->setColour (juce::PopupMenu::backgroundColourId, grey65);
    addAndMakeVisible (comboBox);
    setBoundsExpression (*comboBox, "0, 0, left + parent.width, top + 24");
    // Places the combo box 5 pixels right of the caption text's width, filling the rest of the
    // width and the full height.
    setBoundsExpression (*comboBox, juce::String (caption->getTextWidth()) + " + 5, 0, left + parent.width - left, top + parent.height");
    comboBox->addListener (this);
}

SxLabelComboBox::~SxLabelComboBox()
{
    comboBox->removeListener (this);
}

void SxLabelComboBox::addItem (const juce::String& text, int itemId) { comboBox->addItem (text, itemId); }
// Sends the change at once, so it reaches comboBoxChanged and the outer listener.
void SxLabelComboBox::setSelectedId (int itemId)                     { comboBox->setSelectedId (itemId, juce::sendNotification); }
int SxLabelComboBox::getSelectedItemIndex()                          { return comboBox->getSelectedItemIndex(); }

void SxLabelComboBox::comboBoxChanged (juce::ComboBox* box)
{
    // With no listener, changes are dropped.
    if (listener != nullptr)
        listener->comboBoxChanged (box);
}

//==============================================================================
SxPopoverComboBox::SxPopoverComboBox (const juce::String& name, int width, int maxHeight, bool vertical)
    : SxComponent ({}), listWidth (width), maxListHeight (maxHeight), verticalOnly (vertical)
{
    setName (name);
}

SxPopoverComboBox::~SxPopoverComboBox()
{
    // Runs first so the scroller is moved back into this component before the entries and children
    // are torn down.
    deleteCallOutBox();
    shownPieces.clear();
    for (auto& entry : entries)
        entry.button->removeListener (this);
    entries.clear();   // before the scroller and its content go with the children
}

void SxPopoverComboBox::addItem (const juce::String& title)
{
    // The button is named by its index, which buttonClicked reads back with getIntValue.
    auto button = std::make_unique<SxImageButton> (juce::String ((int) entries.size()));
    const auto image = getInterfaceImage ("ShareTableButton_Down");
    // The image has opacity 0 when normal and 1 when over or down, so an entry shows its highlight
    // only under the mouse or while pressed.
    button->setImages (false, true, false, image, 0.0f, {}, image, 1.0f, {}, image, 1.0f, {}, 0.0f);
    button->addListener (this);
    button->setEnabled (true);
    entries.push_back ({ title, std::move (button) });
}

void SxPopoverComboBox::showPopover (juce::Component* anchor)
{
    const int n = (int) entries.size();
    // The content is entryExtent pixels per entry while the entries sit every entryPitch:
    // from three entries on, the last one reaches below it.
    const int contentHeight = n * entryExtent;
    const int h = juce::jmin (contentHeight, maxListHeight);

    // The scroller and its content are made once and reused by every later showPopover.
    if (scroller == nullptr)
    {
        scroller = new SxScroller ("SxPopoverComponentScroller");
        scroller->addMouseListener (this, true);
        scroller->setInterceptsMouseClicks (true, true);
        addAndMakeVisible (scroller);
        scroller->setScrollBarsShown (true, false);
        scroller->setScrollBarThickness (10);
        scroller->horizontalDrag = false;
        content = new juce::Component ("SxLayoutComponentScrollerInsideComponent");
        scroller->setViewedComponent (content, true);
        // The content's mouse events go to the scroller as well, since horizontal dragging is off
        // and only vertical scrolling remains.
        content->addMouseListener (scroller, true);
    }
    scroller->setBounds (0, 0, listWidth, h);

    // Labels and separators are rebuilt on each show, while the buttons persist and are only
    // repositioned.
    shownPieces.clear();
    content->setSize (listWidth, contentHeight);
    const auto separator = getInterfaceImage ("breaker-bar_share");
    for (int i = 0; i < n; ++i)
    {
        const int y = entryPitch * i;
        auto* button = entries[(size_t) i].button.get();
        content->addAndMakeVisible (button);
        button->setBounds (0, y, content->getWidth(), entryHeight);

        auto* label = new juce::Label ("popovercomboBoxLabel" + juce::String (i), entries[(size_t) i].title);
        shownPieces.add (label);
        label->setFont (juce::Font (14.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, kitText);
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        button->addAndMakeVisible (label);
        setBoundsExpression (*label, "0, 0, left + parent.width, top + parent.height");

        auto* line = new SxImageComponent ({});
        shownPieces.add (line);
        line->setImage (separator, juce::RectanglePlacement::stretchToFit);
        line->setInterceptsMouseClicks (false, false);
        content->addAndMakeVisible (line);
        // Each separator sits 6 pixels below its entry, inset 3 pixels on each side, at half the
        // separator image's height.
        line->setBounds (3, y + entryHeight + 6, content->getWidth() - 6, separator.getHeight() / 2);
    }

    // Any earlier box goes first, taking the scroller back before the new box takes it.
    deleteCallOutBox();
    auto* app = getAppComponent();
    auto* window = app != nullptr ? app->getTopLevelComponent() : nullptr;
    juce::Rectangle<int> area;
    // With no anchor or window, the box gets an empty target rectangle.
    if (anchor != nullptr && window != nullptr)
        area = window->getLocalArea (anchor, anchor->getLocalBounds());
    callOutBox = std::make_unique<SxCallOutBox> (*scroller, area, window, verticalOnly);
    callOutBox->owner = this;
    if (app != nullptr)
        app->modalShown (callOutBox.get(), false);
    // Modal without taking keyboard focus; the app is told first so it can track the box.
    callOutBox->enterModalState (false);
}

void SxPopoverComboBox::deleteCallOutBox()
{
    if (callOutBox == nullptr)
        return;
    // The box's back-pointer is cleared and it is marked dismissed before it is destroyed.
    callOutBox->owner = nullptr;
    callOutBox->dismissed = true;
    if (scroller != nullptr && scroller->getParentComponent() == callOutBox.get())
        addChildComponent (scroller);   // the scroller stays with this box between shows
    callOutBox.reset();
}

void SxPopoverComboBox::buttonClicked (juce::Button* button)
{
    const int index = button->getName().getIntValue();
    // The callback is told before the pop-up closes, while the call-out box still exists.
    if (callback != nullptr)
        callback->popoverItemChosen (this, index);
    if (callOutBox != nullptr)
    {
        if (auto* app = getAppComponent())
            app->modalDismissed (callOutBox.get());
        // The box never owns the scroller, so the entry being clicked outlives it.
        deleteCallOutBox();
    }
}

//==============================================================================
void showMessageBubble (juce::Component* target, const juce::AttributedString& text, juce::Point<float> offset, int durationMs)
{
    auto* app = getAppComponent();
    if (app == nullptr || target == nullptr)
        return;
    // The constructor argument is the fade-out time in milliseconds.
    auto* bubble = new juce::BubbleMessageComponent (150);
    if (auto* window = app->getTopLevelComponent())
        bubble->setLookAndFeel (&window->getLookAndFeel());
    app->addChildComponent (bubble);
    // A copy is recoloured white throughout, so the caller's text is not changed.
    auto white = text;
    white.setColour (juce::Colours::white);
    auto position = app->getLocalArea (target, target->getLocalBounds());
    // The target's bounds in app coordinates, moved by offset and truncated to whole pixels.
    position.setPosition ((int) ((float) position.getX() + offset.x), (int) ((float) position.getY() + offset.y));
    // Removed on a mouse click or after durationMs; the last argument makes the bubble delete
    // itself, so nothing keeps it.
    bubble->showAt (position, white, durationMs, true, true);
}
