/*
 * Tests the GenericImageList variants and the compound rows built around them. It covers
 * multi-selection toggling, the colour-picker list reporting on close both as a sliding panel and
 * as a pop-over, the horizontal mobile strip that opens modally with no slide, and the names and
 * titles the compounds give their pickers. NamedPicks tags each report with the list's name, so
 * one recorder can tell several pickers apart. setUp turns a list into a 50 x 50 closed-button
 * picker inside the test app. Each list is declared after the app, so it is destroyed first.
 */
#include "CompositeTestApp.h"
#include "KitTestHelpers.h"
#include "resources/EmbeddedTables.h"
#include "widgets/SxButtons.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxColorPickerCompounds.h"
#include "widgets/SxImageListCompounds.h"
#include "widgets/SxImageListVariants.h"
#include "widgets/SxOffsetChipSliders.h"
#include "widgets/SxOffsetControl.h"
#include "widgets/SxScroller.h"

#include <gtest/gtest.h>

namespace
{
    struct NamedPicks : public GenericImageListCallback
    {
        // Each report reads as the list's name, a space, then the index, for example "tintList 0".
        void imageListItemClicked (GenericImageList* list, int index) override { reports.add (list->getName() + " " + juce::String (index)); }
        juce::StringArray reports;
    };

    /** A closed-button picker of the first count cloud thumbnails, 50 x 50, in the main component. */
    template <typename Picker>
    Picker* setUp (Picker* list, juce::Component& parent, int count)
    {
        kittest::showCloudThumbnails (*list, count, { 0, 0, 50, 50 });
        parent.addAndMakeVisible (list);
        return list;
    }

    void pumpFor (int ms) { kittest::pump (ms); }
}

TEST (MultiSelectionImageList, TilesToggleTheirNamesAndNothingIsReported)
{
    CompositeTestApp app;
    NamedPicks picks;
    std::unique_ptr<MultiSelectionImageList> list (setUp (new MultiSelectionImageList ("x", true, false, {}), app, 4));
    list->callback = &picks;
    list->clickImageButton();
    // A multi-selection list has no auto-close checkbox.
    EXPECT_EQ (list->getAutoCloseCheckbox(), nullptr);
    pumpFor (100);
    const auto reportsOfOpening = picks.reports;   // the opening slide re-reports the selection

    struct Case { std::initializer_list<int> clicks; std::initializer_list<int> selected; };
    // Each click toggles one name, and the names stay in the order they were first selected. For
    // example, { 2, 0, 2 } adds 2, adds 0 and then removes 2, which leaves only 0.
    const Case cases[] = {
        { { 2, 0, 2 }, { 0 } },
        { { 1, 3, 0 }, { 1, 3, 0 } },
        { { 1, 3, 1 }, { 3 } },
        { {}, {} },
    };
    for (const auto& c : cases)
    {
        // The names are cleared per case, so no case carries over into the next.
        list->selectedNames.clear();
        for (int i : c.clicks)
            list->buttonClicked (list->getTiles()[(size_t) i]);
        juce::StringArray expected;
        // The expected list is built from the thumbnails' own names, in order of selection.
        for (int i : c.selected)
            expected.add (gCloudThumbnailsNames[i]);
        EXPECT_EQ (list->selectedNames, expected);
    }
    pumpFor (30);
    // Toggling reports nothing: the reports are still exactly those of the opening, and the list
    // is still open.
    EXPECT_EQ (picks.reports, reportsOfOpening);
    EXPECT_TRUE (list->isListOpen());
}

TEST (SxColorPickerImageList, ClosingWithoutAPickStillReports)
{
    CompositeTestApp app;
    uint32_t colour = 0xff102030;
    NamedPicks picks;
    // The sliding panel: Close reports the current selection.
    std::unique_ptr<SxColorPickerImageList> list (setUp (new SxColorPickerImageList ("x", "Tint", &colour, true, false, {}), app, 3));
    list->setName ("tintList");
    list->callback = &picks;
    ASSERT_NE (list->getColorPicker(), nullptr);
    EXPECT_EQ (list->getColorPicker()->getName(), "colorPicker");
    // The colour picker belongs to the sliding panel, not to the list itself.
    EXPECT_EQ (list->getColorPicker()->getParentComponent(), list->getPanel());
    list->clickImageButton();
    // Finishing the opening slide at once and then pumping lets its re-reports arrive before they
    // are cleared.
    list->getAnimator().cancelAllAnimations (true);
    pumpFor (30);
    picks.reports.clear();   // what the opening slide re-reported
    // Cancel with nothing picked still reports the current selection, index 0. Every report must
    // be that one.
    list->buttonClicked (list->getCancelButton());
    pumpFor (30);
    ASSERT_FALSE (picks.reports.isEmpty());
    for (const auto& report : picks.reports)
        EXPECT_EQ (report, "tintList 0");

    // Pop-over mode: a click outside the box reports too.
    picks.reports.clear();
    // The two flags are swapped and a bounds string is given. clickImageButton then opens a
    // call-out box.
    std::unique_ptr<SxColorPickerImageList> popover (setUp (new SxColorPickerImageList ("x", "Tint", &colour, false, true, "0, 0, 300, 330"), app, 3));
    popover->setName ("popoverList");
    popover->callback = &picks;
    popover->clickImageButton();
    ASSERT_NE (popover->getCallOutBox(), nullptr);
    // A mouse-up outside the modal box must give exactly one report.
    popover->getCallOutBox()->mouseUpOutsideModal();
    pumpFor (30);
    EXPECT_EQ (picks.reports, juce::StringArray ("popoverList 0"));
}

TEST (SxHorizontalMobileImageList, OpensAsAStripAboveTheBottomWithoutSlidesAndClosesAtOnce)
{
    CompositeTestApp app (800, 600);
    std::unique_ptr<SxHorizontalMobileImageList> strip (new SxHorizontalMobileImageList ("x"));
    strip->rows = 0;   // counts as one row
    setUp (strip.get(), app, 5);
    ASSERT_NE (strip->getPanel(), nullptr);
    EXPECT_EQ (strip->getPanel()->getParentComponent(), nullptr);   // away until opened
    EXPECT_EQ ((int) strip->getTiles().size(), 5);
    EXPECT_EQ (strip->getAutoCloseCheckbox(), nullptr);
    EXPECT_EQ (strip->getCancelButton()->getParentComponent(), nullptr);
    const int tile = strip->tileSize;
    // With rows 0 taken as one, every tile shares y 5. The second tile starts 15 pixels after the
    // first tile, which itself starts at 15. Each tile box is tile + 8 square.
    EXPECT_EQ (strip->getTiles()[1]->getBounds(), juce::Rectangle<int> (15 + tile + 15, 5, tile + 8, tile + 8));

    strip->clickImageButton();
    const auto* panel = strip->getPanel();
    EXPECT_EQ (panel->getParentComponent(), &app);
    // The panel spans the full 800 width and sits 10 pixels above the bottom: y = 600 - height -
    // 10.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 600 - panel->getHeight() - 10, 800, panel->getHeight()));
    EXPECT_TRUE (app.hasModalComponent());
    // Opening starts none of the three timers and no slide, and the strip is modal at once.
    for (int id : { GenericImageList::openTimer, GenericImageList::closedTimer, GenericImageList::dismissedTimer })
        EXPECT_FALSE (strip->isTimerRunning (id)) << id;
    EXPECT_FALSE (strip->getAnimator().isAnimating (strip->getPanel()));

    // dismissList removes the panel and ends modality at once, with no pump needed.
    strip->dismissList();
    EXPECT_EQ (strip->getPanel()->getParentComponent(), nullptr);
    EXPECT_FALSE (app.hasModalComponent());
    EXPECT_FALSE (strip->isListOpen());
}

TEST (ImageListCompounds, PickersReportUnderTheirNames)
{
    CompositeTestApp app;
    // Two separate variables, so the round slider check can see which chip writes which.
    uint32_t colour = 0xff000000, second = 0xff000000;
    const auto* d = gCloudThumbnailsData;
    const auto* n = gCloudThumbnailsNames;
    const auto* s = gCloudThumbnailsSizes;

    SxLabelImageList single ("cloudList", "Clouds", 3, d, n, s, "Clouds", true, false, {}, true, true);
    SxLabelImageListWithColorPickerInImageList tinted ("tintRow", "Tint", "Colour", &colour, 3, d, n, s, "Tint", true, false, {});
    SxLabelDualImageList dual ("firstList", "A", 3, d, n, s, "First title", "B", 3, d, n, s, "Second title", true, false, {});
    SxMobileLabelDualImageListColorPicker mobile ("mobileFirst", "A", 3, d, n, s, "One", "B", 3, d, n, s, "Two", "Colour",
                                                  &colour, true, false, {});
    SxLabelMultiSelectionImageListSlider multi ("multiRow", nullptr, "Strength", 3, d, n, s, "Many", true, false, {}, true, true);
    SxLabelImageListSliderWithColorPickerInImageList withColour ("colourRow", nullptr, "Strength", "Colour", &colour, 3, d, n, s,
                                                                 "Shapes", true, false, {});
    // This row matches multi except for empty text in place of "Strength". It is expected to end
    // up with no picker.
    SxLabelMultiSelectionImageListSlider untitled ("bare", nullptr, "", 3, d, n, s, "Many", true, false, {}, true, true);

    struct Case { GenericImageList* picker; const char* name; const char* title; };
    // The expected names are those the test requires of each compound's picker. For tinted, and
    // for the second picker of dual and of mobile, they differ from the name passed in.
    const Case cases[] = {
        { single.picker, "cloudList", "Clouds" },
        { tinted.picker, "ImageListMainComponent", "Tint" },
        { dual.firstPicker, "firstList", "First title" },
        { dual.secondPicker, "First title", "Second title" },
        { mobile.firstPicker, "mobileFirst", "One" },
        { mobile.secondPicker, "Two", "Two" },
        { multi.picker, "multiRow", "Many" },
        { withColour.picker, "colourRow", "Shapes" },
    };
    for (const auto& c : cases)
    {
        ASSERT_NE (c.picker, nullptr) << c.name;
        EXPECT_EQ (c.picker->getName(), c.name);
        EXPECT_EQ (c.picker->title, c.title) << c.name;
        // Every compound's picker is expected to be in closed-button mode.
        EXPECT_TRUE (c.picker->closedButtonMode);
    }
    EXPECT_EQ (untitled.picker, nullptr);
    untitled.update();   // skips the missing picker

    // Alpha must reach the picker nested inside the image list.
    tinted.setAlphaShown (true);
    EXPECT_TRUE (tinted.picker->getColorPicker()->getPicker()->isUsingAlpha());

    // The dual round slider's chips write the colour their names point at.
    SxLabelSliderDualColorPickerRoundSlider round ("shadow", nullptr, "Shadow", &colour, &second, false);
    float angle = 0.0f, distance = 0.5f;
    round.offsetControl->setAngleVariable (&angle);
    round.offsetControl->setDistanceVariable (&distance);
    // The offset control's name is the row's name followed by "Blue".
    EXPECT_EQ (round.offsetControl->getName(), "shadowBlue");
    // Each chip writes only its own variable: secondChip writes second and chip writes colour.
    // Writing second first shows that the later write to colour does not overwrite it.
    round.colorChanged (round.secondChip, 0xff0000ffu);
    round.colorChanged (round.chip, 0xff00ff00u);
    EXPECT_EQ (second, 0xff0000ffu);
    EXPECT_EQ (colour, 0xff00ff00u);
}
