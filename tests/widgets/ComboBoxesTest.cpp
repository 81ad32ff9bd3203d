/*
 * Tests the combo boxes. SxPopoverComboBox lays its entries and separators out in a scrolled list,
 * and a click reports the entry's index and closes the call-out. SxComboBox notifies only when the
 * selection really changes and shows the chosen entry in its own font. SxLabelComboBox passes its
 * box's changes on to a listener. Chosen records each pick as the box's name and the index.
 */
#include "CompositeTestApp.h"
#include "KitTestHelpers.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxComboBoxes.h"
#include "widgets/SxScroller.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    struct Chosen : SxPopoverComboBoxCallback
    {
        void popoverItemChosen (SxPopoverComboBox* box, int index) override { picks.add (box->getName() + " " + juce::String (index)); }
        juce::StringArray picks;
    };
}

TEST (SxPopoverComboBox, ListIs35PerEntryWithEntriesEvery37AndAClickReportsItsIndexAndClosesTheBox)
{
    CompositeTestApp app;
    juce::Component anchor;
    app.addAndMakeVisible (anchor);
    anchor.setBounds (300, 300, 40, 20);
    Chosen chosen;
    std::unique_ptr<SxPopoverComboBox> box;

    // The list is 35 pixels per entry (at most the maximum height) while the entries sit
    // every 37: from three entries on, the last one reaches below the content.
    struct Case { int entries; int listHeight; int contentHeight; int separatorsInside; };
    // With 3 entries the list and content are 3 x 35 = 105, but the third entry spans 74 to 106,
    // past the content. With 6 entries the content is 210 and the list is capped at the 150
    // maximum. Only the separator after the last entry falls outside.
    for (const auto& c : { Case { 0, 0, 0, 0 }, Case { 3, 105, 105, 2 }, Case { 6, 150, 210, 5 } })
    {
        // Width 100 and a maximum list height of 150, the cap seen in the six-entry case.
        box = std::make_unique<SxPopoverComboBox> ("duplicateLayerPopoverBox", 100, 150, true);
        box->callback = &chosen;
        for (int i = 0; i < c.entries; ++i)
            box->addItem ("Entry " + juce::String (i));
        box->showPopover (&anchor);
        box->showPopover (&anchor);   // a second show places the same entries again
        ASSERT_NE (box->getCallOutBox(), nullptr);
        EXPECT_EQ (box->getScroller()->getHeight(), c.listHeight) << c.entries;
        EXPECT_EQ (box->getContent()->getHeight(), c.contentHeight) << c.entries;
        // Each entry adds a button and a separator. The count staying at 2 x entries after a
        // second show proves the entries were not added twice.
        EXPECT_EQ (box->getContent()->getNumChildComponents(), 2 * c.entries) << c.entries;
        int separatorsInside = 0;
        for (auto* child : box->getContent()->getChildren())
            if (dynamic_cast<juce::Button*> (child) == nullptr)
                separatorsInside += child->getY() < c.contentHeight ? 1 : 0;
        EXPECT_EQ (separatorsInside, c.separatorsInside) << c.entries;
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ (box->getEntryButton (i)->getBounds(), juce::Rectangle<int> (0, 37 * i, 100, 32));
        EXPECT_TRUE (app.hasModalComponent());
    }

    // Only the last case's box, with six entries, is still alive, so entry 4 exists.
    box->getEntryButton (4)->triggerClick();
    // Pumping lets the close after the click finish before the state is checked.
    kittest::pump (20);
    EXPECT_EQ (chosen.picks, juce::StringArray ("duplicateLayerPopoverBox 4"));
    EXPECT_EQ (box->getCallOutBox(), nullptr);
    EXPECT_FALSE (app.hasModalComponent());
}

TEST (SxComboBox, SelectingTheShownIdSendsNothingAndUnknownIdsShowNothing)
{
    struct Count : juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox*) override { ++changes; }
        int changes = 0;
    } count;
    // Built with a maximum pop-up height of 120, checked further down.
    SxComboBox box ("fonts", 120, false);
    box.addItem ("First", 1);
    box.addItem ("Second", 2);
    box.addListener (&count);

    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (count.changes, 1);
    EXPECT_EQ (box.getText(), "Second");
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // The label draws the selected entry's text in a font whose typeface is named after the entry,
    // at height 17.
    EXPECT_EQ (label->getFont().getTypefaceName(), "Second");   // the entry's own font, height 17
    EXPECT_EQ (label->getFont().getHeight(), 17.0f);

    // Arrow keys move the selection through the box's own path.
    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (label->getFont().getTypefaceName(), "First");
    kittest::pump (20);
    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (box.getSelectedId(), 2);
    kittest::pump (20);
    // Three changes: the first selection, then up, then down.
    EXPECT_EQ (count.changes, 3);
    // Selecting the id already shown sends nothing.
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (count.changes, 3);
    box.setSelectedId (9, juce::sendNotificationSync);   // a change, to an id with no entry
    EXPECT_EQ (count.changes, 4);
    EXPECT_EQ (box.getText(), "");
    EXPECT_EQ (box.getMaxPopupHeight(), 120);
    EXPECT_EQ (box.findColour (juce::ComboBox::backgroundColourId), juce::Colour (65, 65, 65));
    box.removeListener (&count);

    // The row forwards the box's changes to its listener.
    SxLabelComboBox row ("blendRow", "Blend", &count);
    row.addItem ("Normal", 1);
    row.addItem ("Screen", 2);
    row.setSelectedId (2);
    kittest::pump (20);
    EXPECT_EQ (count.changes, 5);
    // Id 2 is the second entry, so its index is 1.
    EXPECT_EQ (row.getSelectedItemIndex(), 1);
    EXPECT_EQ (row.getComboBox()->getMaxPopupHeight(), 120);
}
