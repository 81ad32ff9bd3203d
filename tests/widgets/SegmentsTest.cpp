/*
 * Tests the segmented button rows. SegmentController lays out left, centre and right buttons from
 * titles and tracks one selection. SxScrollingSegmentController puts fixed-width segments in a
 * scroller with arrows. SxLabelSegmentController adds a caption and keeps an int model in step.
 * Reports stands in for both callback kinds, recording clicked indices and the model value seen
 * when a change is reported, and click pumps the message loop so each click is handled before the
 * assertions.
 */
#include "KitTestHelpers.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxSegments.h"

#include <gtest/gtest.h>

namespace
{
    struct Reports : public SegmentControllerCallback, public SxControlChangedCallback
    {
        void segmentChanged (int index, juce::Component*) override { indices.add (index); }
        // modelSeen records -99 when no model pointer is set, so a report from an unwired row
        // still shows up.
        void controlChanged (juce::Component*) override { modelSeen.add (model != nullptr ? *model : -99); }
        juce::Array<int> indices, modelSeen;
        int* model = nullptr;
    };

    void click (juce::Button& button)
    {
        button.triggerClick();
        // JUCE's triggerClick delivers its click asynchronously, so the loop must run before
        // results are read.
        kittest::pump (20);
    }
}

TEST (SegmentController, WidthsAndTitles)
{
    struct Case { int width; int fullWidth; int n; std::vector<int> xs, ws; };
    // With fullWidth 0, four segments in 210 get 50 each and the last stretches to the row's end
    // at 210. With 1 they get 210 / 4 truncated to 52, and the last takes the 54 left over. One
    // segment in 100 gets 90.
    const Case cases[] = {
        { 210, 0, 4, { 0, 50, 100, 150 }, { 50, 50, 50, 60 } },   // the last fills the row
        { 210, 1, 4, { 0, 52, 104, 156 }, { 52, 52, 52, 54 } },
        { 100, 0, 1, { 0 }, { 90 } },                               // one: a single left segment
    };
    for (const auto& c : cases)
    {
        SegmentController segments (c.fullWidth);
        segments.setSize (c.width, 27);
        segments.addSegmentTitles ("", c.n);
        segments.createSegmentButtons();
        ASSERT_EQ (segments.getButtons().size(), c.n);
        for (int i = 0; i < c.n; ++i)
        {
            auto* b = segments.getButtons()[i];
            EXPECT_EQ (b->getX(), c.xs[(size_t) i]) << c.width << " " << i;
            EXPECT_EQ (b->getWidth(), c.ws[(size_t) i]) << c.width << " " << i;
            // Each button is named by its index, while its caption child shows the title.
            EXPECT_EQ (b->getName(), juce::String (i));
            auto* label = dynamic_cast<juce::Label*> (b->getChildComponent (0));
            ASSERT_NE (label, nullptr);
            EXPECT_EQ (label->getText(), juce::String (i + 1));   // empty titles number from 1
        }
        // The first button is a left piece; with more than one button, the last is a right piece.
        EXPECT_NE (dynamic_cast<SxSegmentLeftButton*> (segments.getButtons().getFirst()), nullptr);
        if (c.n > 1)
        {
            EXPECT_NE (dynamic_cast<SxSegmentRightButton*> (segments.getButtons().getLast()), nullptr);
        }
        EXPECT_EQ (segments.getSelectedSegment(), 0);
    }

    SegmentController none (0);   // no titles: nothing built, no division by zero
    none.setSize (100, 27);
    none.createSegmentButtons();
    EXPECT_TRUE (none.getButtons().isEmpty());
    // On an empty row, selection stays at -1 whatever index is asked for.
    none.setSelectedSegment (3);
    EXPECT_EQ (none.getSelectedSegment(), -1);
}

TEST (SegmentController, SelectionAndClicks)
{
    Reports reports;
    SegmentController segments (1);
    segments.setSize (300, 27);
    segments.addSegmentTitles ("A", 3);
    segments.createSegmentButtons();
    segments.callback = &reports;

    segments.setSelectedSegment (7);     // beyond the end: the last
    EXPECT_EQ (segments.getSelectedSegment(), 2);
    segments.setSelectedSegment (-1);    // negative: the last too
    EXPECT_EQ (segments.getSelectedSegment(), 2);
    // Selecting in code moves the highlight off the old segment but reports nothing to the
    // callback.
    segments.setSelectedSegment (1);
    EXPECT_FALSE (segments.getButtons()[2]->selected);
    EXPECT_TRUE (reports.indices.isEmpty());

    click (*segments.getButtons()[0]);
    click (*segments.getButtons()[0]);   // the selected one reports again
    EXPECT_EQ (reports.indices, juce::Array<int> ({ 0, 0 }));
    EXPECT_EQ (segments.getSelectedSegment(), 0);

    // With clicks disabled, a click neither changes the selection nor reports.
    segments.setClicksEnabled (false);
    click (*segments.getButtons()[2]);
    EXPECT_EQ (segments.getSelectedSegment(), 0);
    EXPECT_EQ (reports.indices.size(), 2);

    segments.setSegmentTitle (1, "Middle");   // rebuilt
    // The label is read from the button list as it stands after the rebuild.
    EXPECT_EQ (dynamic_cast<juce::Label*> (segments.getButtons()[1]->getChildComponent (0))->getText(), "Middle");
}

TEST (SxSegmentButton, DrawsThePhoneOrTheSmallImagesByHeight)
{
    // Height 27 picks the phone pieces, and 26 or 22 picks the small ones. The active suffix is
    // spelled differently in the two sets, so names are compared exactly.
    EXPECT_EQ (segmentPieceNames ('L', 27, true), juce::StringArray ({ "seg_phone_L_left-active", "seg_phone_center_active", "seg_phone_L_right-active" }));
    EXPECT_EQ (segmentPieceNames ('C', 26, false), juce::StringArray ({ "seg_small_C_left", "seg_small_center", "seg_small_C_right" }));
    EXPECT_EQ (segmentPieceNames ('R', 22, true), juce::StringArray ({ "seg_small_R_left_active", "seg_small_center_active", "seg_small_R_right_active" }));
    // Every piece, in both sets and both states, must be an image 12 pixels wide.
    for (auto active : { false, true })
        for (auto shape : { 'L', 'C', 'R' })
            for (int h : { 27, 22 })
                for (const auto& name : segmentPieceNames (shape, h, active))
                    EXPECT_EQ (getInterfaceImage (name).getWidth(), 12) << name;

    // A selected segment draws its active pieces; the disabled owner fades the others.
    juce::Component owner;
    SegmentController segments (1);
    owner.addAndMakeVisible (segments);
    segments.setSize (200, 27);
    segments.addSegmentTitles ("", 2);
    segments.createSegmentButtons();
    auto* left = segments.getButtons()[0];
    auto* right = segments.getButtons()[1];
    // The left segment starts selected, so its pixel at (50, 13) must differ from the unselected
    // right one.
    const auto selectedPixel = kittest::render (*left).getPixelAt (50, 13);
    const auto plainPixel = kittest::render (*right).getPixelAt (50, 13);
    EXPECT_NE (selectedPixel, plainPixel);
    owner.setEnabled (false);
    right->getChildComponent (0)->setVisible (false);   // the segment alone, without its caption
    // With the owner disabled, the unselected segment draws at 0.4 alpha, about 102 of 255.
    EXPECT_NEAR (kittest::render (*right).getPixelAt (50, 13).getAlpha(), 0.4 * 255, 2);
    segments.setSelectedSegment (1);
    EXPECT_EQ (kittest::render (*right).getPixelAt (50, 13).getAlpha(), 255);   // a selected right segment stays opaque
    owner.removeChildComponent (&segments);
}

TEST (SxScrollingSegmentController, FixedWidthSegmentsAndArrowsThatScroll)
{
    Reports reports;
    SxScrollingSegmentController segments (true);
    segments.setSize (300, 30);
    segments.segmentWidth = 100;
    segments.callback = &reports;
    for (auto* t : { "Custom", "Square" })
        segments.addSegmentTitle (t);
    segments.createSegmentButtons();
    ASSERT_EQ (segments.getButtons().size(), 2);
    EXPECT_EQ (segments.getContent()->getWidth(), 200);
    EXPECT_EQ (segments.getButtons()[1]->getBounds(), juce::Rectangle<int> (100, 0, 100, 30));
    // Two 100-wide segments make 200 of content, and the scroller is centred in 300: (300 - 200) /
    // 2 = 50.
    EXPECT_EQ (segments.getScroller()->getBounds(), juce::Rectangle<int> (50, 0, 200, 30));   // centred
    EXPECT_EQ (segments.getSelectedSegment(), 0);

    segments.setSelectedSegment (7);   // outside: nothing changes
    EXPECT_EQ (segments.getSelectedSegment(), 0);
    // The click selects the second segment and reports index 1 through the shared Reports.
    click (*segments.getButtons()[1]);
    EXPECT_EQ (reports.indices, juce::Array<int> { 1 });

    // Wider than the control: arrows, which scroll and select nothing.
    SxScrollingSegmentController wide (false);
    wide.setSize (300, 30);
    wide.callback = &reports;
    for (int i = 0; i < 10; ++i)
        wide.addSegmentTitle (juce::String (i));
    wide.createSegmentButtons();
    // Layout runs again after building, so the arrows reflect the width of ten segments; at the
    // start only the right arrow shows.
    wide.resized();
    EXPECT_TRUE (wide.getRightArrow()->isVisible());
    EXPECT_FALSE (wide.getLeftArrow()->isVisible());
    click (*wide.getRightArrow());
    // The arrow click reports no segment, so indices still holds only the earlier 1. It does start
    // the scroller's animation timer, which is stopped here by hand.
    EXPECT_EQ (reports.indices.size(), 1);
    EXPECT_TRUE (wide.getScroller()->isTimerRunning (SxScroller::animationTimer));
    wide.getScroller()->stopTimer (SxScroller::animationTimer);

    wide.createSegmentButtons();       // a rebuild replaces everything
    EXPECT_EQ (wide.getButtons().size(), 10);
    // A single direct child after the second build shows nothing from the first build is left
    // beside the new content.
    EXPECT_EQ (wide.getNumChildComponents(), 1);
}

TEST (SxLabelSegmentController, WritesTheModelBeforeTheListener)
{
    int model = 2;
    Reports reports;
    reports.model = &model;
    SxLabelSegmentController row ("aspect", "Aspect", &model, false, true);
    row.listener = &reports;
    row.setSize (250, 42);
    // With the caption above, the segments sit 8 in from the left and 20 down, filling the
    // remaining 242 x 22 of 250 x 42.
    EXPECT_EQ (row.getSegments().getBounds(), juce::Rectangle<int> (8, 20, 242, 22));
    // Text with an empty middle field yields three buttons.
    row.setSegmentTitlesFromText ("One,,Two,Three");
    ASSERT_EQ (row.getSegments().getButtons().size(), 3);

    // update reads model 2 into the selection without reporting.
    row.update();
    EXPECT_EQ (row.getSegments().getSelectedSegment(), 2);
    EXPECT_TRUE (reports.modelSeen.isEmpty());

    // Reports reads the model inside controlChanged, so seeing 0 proves the row wrote the model
    // before telling the listener.
    click (*row.getSegments().getButtons()[0]);
    EXPECT_EQ (model, 0);
    EXPECT_EQ (reports.modelSeen, juce::Array<int> { 0 });

    struct Case { const char* text; juce::StringArray titles; };
    // A single title is followed by two blank segments, and empty text gives two blanks.
    const Case cases[] = {
        { "Solo", { "Solo", " ", " " } },
        { "", { " ", " " } },
        { ",A,B", { "1", "A", "B" } },   // a leading comma: an empty first title, numbered
    };
    for (const auto& c : cases)
    {
        row.setSegmentTitlesFromText (c.text);
        juce::StringArray titles;
        for (auto* b : row.getSegments().getButtons())
            titles.add (dynamic_cast<juce::Label*> (b->getChildComponent (0))->getText());
        EXPECT_EQ (titles, c.titles) << c.text;
    }

    SxLabelSegmentController beside ("b", "Mode", &model, true, false);
    beside.setSize (250, 27);
    const int w = beside.getCaption().getTextWidth();
    // With the caption beside, the segments start 5 past the caption's text width and take the
    // rest of the 250 width at full height.
    EXPECT_EQ (beside.getSegments().getBounds(), juce::Rectangle<int> (w + 5, 0, 250 - w - 5, 27));
}
