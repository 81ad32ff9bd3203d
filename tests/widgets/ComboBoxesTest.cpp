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

TEST (SxPopoverComboBox, EveryEntryLiesInsideTheListAndAClickReportsItsIndexAndClosesTheBox)
{
    CompositeTestApp app;
    juce::Component anchor;
    app.addAndMakeVisible (anchor);
    anchor.setBounds (300, 300, 40, 20);
    Chosen chosen;
    std::unique_ptr<SxPopoverComboBox> box;

    struct Case { int entries; int listHeight; int contentHeight; };
    for (const auto& c : { Case { 0, 0, 0 }, Case { 3, 111, 111 }, Case { 6, 150, 222 } })
    {
        box = std::make_unique<SxPopoverComboBox> ("duplicateLayerPopoverBox", 100, 150, true);
        box->callback = &chosen;
        for (int i = 0; i < c.entries; ++i)
            box->addItem ("Entry " + juce::String (i));
        box->showPopover (&anchor);
        box->showPopover (&anchor);   // a second show places the same entries again
        ASSERT_NE (box->getCallOutBox(), nullptr);
        EXPECT_EQ (box->getScroller()->getHeight(), c.listHeight) << c.entries;
        EXPECT_EQ (box->getContent()->getHeight(), c.contentHeight) << c.entries;
        EXPECT_EQ (box->getContent()->getNumChildComponents(), 2 * c.entries) << c.entries;
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ (box->getEntryButton (i)->getBounds(), juce::Rectangle<int> (0, 37 * i, 100, 32));
        for (int i = 0; i < c.entries; ++i)   // every entry can be clicked: it lies inside the list
            EXPECT_TRUE (box->getContent()->getLocalBounds().contains (box->getEntryButton (i)->getBounds())) << i;
        EXPECT_TRUE (app.hasModalComponent());
    }

    box->getEntryButton (4)->triggerClick();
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
    SxComboBox box ("fonts", 120, false);
    box.addItem ("First", 1);
    box.addItem ("Second", 2);
    box.addListener (&count);

    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (count.changes, 1);
    EXPECT_EQ (box.getText(), "Second");
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (count.changes, 1);
    box.setSelectedId (9, juce::sendNotificationSync);   // a change, to an id with no entry
    EXPECT_EQ (count.changes, 2);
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
    EXPECT_EQ (count.changes, 3);
    EXPECT_EQ (row.getSelectedItemIndex(), 1);
    EXPECT_EQ (row.getComboBox()->getMaxPopupHeight(), 120);
}
