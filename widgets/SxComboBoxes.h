#pragma once

#include "widgets/KitCallbacks.h"
#include "widgets/SxButtons.h"
#include "widgets/SxComponent.h"

#include <memory>
#include <vector>

class SxCallOutBox;
class SxLabel;
class SxScroller;

/** The kit's dark combo-box look; in font-list mode each entry is drawn in the installed font
    of its own name. */
class SxComboBoxLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    /** The installed font named exactly name (the default font when none is). */
    static juce::Font installedFont (const juce::String& name);

    bool fontListMode = false;
};

/** The framework combo box in the kit's colours. It keeps the tallest its list may be shown
    (-1: the framework's own limit) and, in font-list mode, shows the chosen entry in the font
    of its name. */
class SxComboBox : public juce::ComboBox,
                   public SxUpdateComponent
{
public:
    SxComboBox (const juce::String& name, int maxPopupHeight, bool fontListMode);
    ~SxComboBox() override;

    void update() override {}

    /** As the framework's: nothing happens when id is selected and shown already; otherwise
        the label takes the font whose typeface and style are the entry's text (height 17)
        and shows the text, empty for an unknown id, and a change is sent as notification
        asks. Picks from the list, arrow keys and wheel steps all come through here (the
        framework's own method is not virtual). */
    virtual void setSelectedId (int id, juce::NotificationType notification = juce::sendNotificationAsync);

    /** Shows the list in the framework's menu window; with a maxPopupHeight of 0 or more the
        window lays its entries out within that height (scrolling beyond it), placed below
        the box, or above it when there is more room there. */
    void showPopup() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    /** Whether wheel steps move the selection (the framework's flag has no getter). */
    void setScrollWheelEnabled (bool enabled) noexcept;

    int getMaxPopupHeight() const noexcept { return maxPopupHeight; }
    SxComboBoxLookAndFeel& getLook() noexcept { return look; }

    bool fontListMode;

private:
    static void popupFinished (int result, SxComboBox* box);
    juce::Label* findLabel() const;
    /** A click-through strip of the top-level component, as tall as the list may be plus the
        menu window's margins; the menu window, placed inside it, keeps within the limit. */
    juce::Component* makePopupArea (int border);
    void nudgeSelection (int delta);

    int maxPopupHeight;
    SxComboBoxLookAndFeel look;
    std::unique_ptr<juce::Component> popupArea;
    float wheelAccumulator = 0.0f;
    bool wheelEnabled = true;
};

/** A caption and a combo box filling the rest of a 20-pixel row; the box's changes go to the
    listener. */
class SxLabelComboBox : public SxComponent,
                        public juce::ComboBox::Listener
{
public:
    SxLabelComboBox (const juce::String& name, const juce::String& caption, juce::ComboBox::Listener* listener);
    ~SxLabelComboBox() override;

    virtual void addItem (const juce::String& text, int itemId);
    virtual void setSelectedId (int itemId);
    virtual int getSelectedItemIndex();

    void comboBoxChanged (juce::ComboBox* box) override;

    SxLabel* getCaption() const noexcept     { return caption; }
    SxComboBox* getComboBox() const noexcept { return comboBox; }

private:
    SxLabel* caption = nullptr;
    SxComboBox* comboBox = nullptr;
    juce::ComboBox::Listener* listener;
};

/** A list of titled entries shown in a call-out box pointing at an anchor; a click on an
    entry reports its index to the callback and closes the box, a click outside only hides
    it. */
class SxPopoverComboBox : public SxComponent,
                          public juce::Button::Listener,
                          public SxControlChangedCallback
{
public:
    SxPopoverComboBox (const juce::String& name, int listWidth, int maxListHeight, bool verticalOnly);
    ~SxPopoverComboBox() override;

    virtual void addItem (const juce::String& title);
    virtual void showPopover (juce::Component* anchor);

    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component*) override {}

    /** Entries entryHeight tall sit every entryPitch pixels; the list is entryExtent tall per
        entry. */
    static constexpr int entryPitch = 37, entryHeight = 32, entryExtent = 35;

    SxScroller* getScroller() const noexcept       { return scroller; }
    juce::Component* getContent() const noexcept   { return content; }
    SxCallOutBox* getCallOutBox() const noexcept   { return callOutBox.get(); }
    juce::Button* getEntryButton (int index) const { return entries[(size_t) index].button.get(); }

    SxPopoverComboBoxCallback* callback = nullptr;

private:
    struct Entry { juce::String title; std::unique_ptr<SxImageButton> button; };

    void deleteCallOutBox();

    int listWidth, maxListHeight;
    bool verticalOnly;
    std::vector<Entry> entries;
    SxScroller* scroller = nullptr;
    juce::Component* content = nullptr;
    std::unique_ptr<SxCallOutBox> callOutBox;
    juce::OwnedArray<juce::Component> shownPieces;   // labels and separators of the last show
};

/** A short white text in a bubble over target (moved by offset, in the main component), gone
    after duration milliseconds or on a click. */
void showMessageBubble (juce::Component* target, const juce::AttributedString& text, juce::Point<float> offset,
                        int durationMs);
