// The kit's offset control, alerts, pop-over list and picker variants in a real window under
// Xvfb, driven by real X pointer input (xdotool).
#include "../widgets/CompositeTestApp.h"
#include "../widgets/KitTestHelpers.h"
#include "WindowInput.h"
#include "WindowShot.h"
#include "resources/EmbeddedTables.h"
#include "widgets/SxAlerts.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxComboBoxes.h"
#include "widgets/SxImageListVariants.h"
#include "widgets/SxOffsetControl.h"
#include "widgets/SxScroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace windowinput;

namespace
{
    // Builds xdotool arguments that move the pointer to a screen position; xdotool works in screen
    // coordinates, so callers convert local points first.
    juce::StringArray moveTo (juce::Point<int> screen) { return { "mousemove", juce::String (screen.x), juce::String (screen.y) }; }
    // Appends a press and release of button 1 at the moved-to position.
    juce::StringArray clickAt (juce::Point<int> screen) { return moveTo (screen) + juce::StringArray { "click", "1" }; }
    // Maps a point in c's own coordinates to the screen, taking the window's desktop position into
    // account.
    juce::Point<int> screenPoint (juce::Component& c, int x, int y) { return c.localPointToGlobal (juce::Point<int> (x, y)); }
    juce::Point<int> centreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }

    /** The main component's background; it counts presses so a test can wait for the server. */
    struct Backdrop : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff406080)); }
        // Each press that reaches the backdrop is counted, so a test can tell that the X server is
        // delivering input to the window.
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };

    /** A desktop window holding the main component (700 x 480) over a backdrop. */
    struct KitWindow : public juce::Component
    {
        // The main component gets a fixed 700 x 480 size, and the window is given the same size so
        // the app fills it exactly.
        KitWindow() : app (700, 480)
        {
            setOpaque (true);
            setBounds (20, 20, 700, 480);
            addAndMakeVisible (app);
            // The backdrop is a child of the app, not of the window, and spans all of it, so any
            // click not taken by a control lands on it.
            app.addAndMakeVisible (backdrop);
            backdrop.setBounds (app.getLocalBounds());
            windowinput::showOnDesktop (*this);
            toFront (true);
            pump (200);

            // On a busy machine the server may map the window a while after the framework
            // shows it: the tests start once a click reaches it.
            xdotool (clickAt (screenPoint (backdrop, 690, 470)));
            // The probe click at (690, 470) sits in the bottom-right corner, away from where the
            // tests place their controls, so the press it counts cannot also hit a control.
            waitFor ([this] { return backdrop.presses > 0; });
        }
        // Takes the app out of the window before the members are destroyed, so the app is already
        // unparented when its own destructor runs.
        ~KitWindow() override { removeChildComponent (&app); }

        CompositeTestApp app;
        Backdrop backdrop;
    };

    // Records the name of each control that reports a change, in order, so a test can check both
    // how many reports came and which control sent them.
    struct Told : public SxControlChangedCallback
    {
        void controlChanged (juce::Component* c) override { sources.add (c->getName()); }
        juce::StringArray sources;
    };

    // Both kinds of pick go into one list as "name index", so their relative order is kept, e.g.
    // "strip 2".
    struct Picks : public GenericImageListCallback, public SxPopoverComboBoxCallback
    {
        void imageListItemClicked (GenericImageList* list, int index) override { add (list, index); }
        void popoverItemChosen (SxPopoverComboBox* box, int index) override { add (box, index); }
        void add (juce::Component* c, int index) { reports.add (c->getName() + " " + juce::String (index)); }
        juce::StringArray reports;
    };

    /** A closed-button picker of the first count cloud thumbnails, 60 x 60 at (x, y). */
    template <typename Picker>
    void setUpPicker (Picker& list, juce::Component& parent, int count, int x, int y)
    {
        // The title is set before the thumbnails are shown and the picker is added, so it is in
        // place when the picker first lays out.
        list.title = "Clouds";
        kittest::showCloudThumbnails (list, count, { x, y, 60, 60 });
        parent.addAndMakeVisible (list);
    }

    const float pi = juce::MathConstants<float>::pi;
}

TEST (KitControlsWindow, OffsetControlFollowsADragAndShowsDegreesInRingMode)
{
    KitWindow window;
    // Both variables start at 7, a value the drags below never produce, so each expectation shows
    // the control really wrote to them.
    float angle = 7.0f, distance = 7.0f;
    Told told;
    SxOffsetControl control ("offsetBlue");
    control.setAngleVariable (&angle);
    control.setDistanceVariable (&distance);
    control.callback = &told;
    window.app.addAndMakeVisible (control);
    control.setBounds (60, 60, 100, 100);

    // Pressed at the centre: no distance. Dragged out beyond the right edge: angle 0 on the circle.
    xdotool (moveTo (screenPoint (control, 50, 50)) + juce::StringArray { "mousedown", "1" });
    // The press lands at (50, 50), the centre of the 100 x 100 control, so the distance is set to
    // 0 on the press itself.
    EXPECT_NEAR (distance, 0.0f, 1e-5f);
    // The drag passes (75, 50) and ends at (99, 50), both on the horizontal line through the
    // centre, so the angle is 0 and the distance reaches the edge.
    xdotool (moveTo (screenPoint (control, 75, 50)) + moveTo (screenPoint (control, 99, 50)));
    EXPECT_TRUE (told.sources.isEmpty()) << "nothing is told before the release";
    // Only the release reports the change; the intermediate drag positions produce no callback.
    xdotool ({ "mouseup", "1" });
    EXPECT_NEAR (angle, 0.0f, 1e-5f);
    EXPECT_NEAR (distance, 1.0f, 1e-5f);
    EXPECT_EQ (told.sources, juce::StringArray ("offsetBlue"));
    saveWindowShot (window, "offset-control.png");

    // Ring mode: a drag to the bottom shows "180" in the bubble until the release.
    control.ringMode = true;
    control.showPopup = true;
    control.popupParent = &window.app;
    xdotool (moveTo (screenPoint (control, 90, 50)) + juce::StringArray { "mousedown", "1" });
    // The drag ends at (50, 85), 35 pixels straight below the centre. A plain offset would be 35 /
    // 50 = 0.7, but the expected distance stays 1, so ring mode keeps the point on the ring and
    // changes only the angle.
    xdotool (moveTo (screenPoint (control, 70, 70)) + moveTo (screenPoint (control, 50, 85)));
    ASSERT_NE (control.getPopup(), nullptr);
    EXPECT_EQ (control.getPopup()->getText(), "180");
    EXPECT_TRUE (control.getPopup()->isShowing());
    EXPECT_NEAR (angle, pi / 2, 1e-5f);
    EXPECT_NEAR (distance, 1.0f, 1e-5f);
    saveWindowShot (window, "offset-control-ring-drag.png");
    xdotool ({ "mouseup", "1" });
    // The bubble is destroyed on release, not merely hidden, because getPopup returns null
    // afterwards.
    EXPECT_EQ (control.getPopup(), nullptr);
    // The second release adds a second report, for two in total.
    EXPECT_EQ (told.sources.size(), 2);
}

TEST (KitControlsWindow, AlertOkClickedTwiceTellsOnceAndThePluginAlertsButtonsReport)
{
    KitWindow window;
    Told told;
    // The alert is created with new and is never added by the test; the SafePointer turns null
    // when the alert deletes itself.
    juce::Component::SafePointer<SxAlertComponent> alert (
        new SxAlertComponent ("photoAlert", "Photo", "The photo could not be read.", &told));
    // Waiting for the entrance animation to finish means the Done button's screen position is
    // final before the pointer is aimed at it.
    ASSERT_TRUE (waitFor ([&] { return ! alert->getAnimator().isAnimating (alert); }));
    EXPECT_TRUE (window.app.hasModalComponent());
    int icons = 0;
    // Counts image children whose image is 1024 pixels wide; exactly one is expected.
    for (auto* child : alert->getChildren())
        if (auto* image = dynamic_cast<juce::ImageComponent*> (child))
            icons += image->getImage().getWidth() == 1024 ? 1 : 0;
    EXPECT_EQ (icons, 1) << "the application icon";
    saveWindowShot (window, "alert.png");

    // Two clicks 60 ms apart on Done: the second must not cause a second report, even if the alert
    // is still on screen.
    xdotool (moveTo (centreOf (*alert->getDoneButton())) + juce::StringArray { "click", "--repeat", "2", "--delay", "60", "1" });
    EXPECT_TRUE (waitFor ([&] { return alert == nullptr; }));
    // Extra pumping gives any late, duplicate report time to arrive before the single report is
    // checked.
    pump (200);
    EXPECT_EQ (told.sources, juce::StringArray ("photoAlert"));
    EXPECT_FALSE (window.app.hasModalComponent());

    // The host's quit question: Apply is told with its button, Cancel with the alert.
    struct Case { const char* button; const char* told; bool alertGoes; };
    // Each case names the button to click, the name that should be reported, and whether the
    // question should delete itself.
    for (const auto& c : { Case { "pluginQuitAlertApplyButton", "pluginQuitAlertApplyButton", false },
                           Case { "pluginQuitAlertQuitButton", "pluginQuitAlertQuitButton", false },
                           Case { "pluginQuitAlertCancelButton", "pluginQuitAlert", true } })
    {
        told.sources.clear();
        juce::Component::SafePointer<SxPluginAlertComponent> question (
            new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?", "Plugin is active, would you like to Quit or Apply?", &told));
        ASSERT_TRUE (waitFor ([&] { return ! question->getAnimator().isAnimating (question); }));
        // Only the first case saves a screenshot, so the image shows the question before any
        // button has been used.
        if (juce::String (c.button) == "pluginQuitAlertApplyButton")
            saveWindowShot (window, "plugin-alert.png");
        juce::Button* button = nullptr;
        // The button is found by its name rather than by position, so the case table drives the
        // choice.
        for (auto* b : { question->getApplyButton(), question->getQuitButton(), question->getCancelButton() })
            if (b->getName() == c.button)
                button = b;
        ASSERT_NE (button, nullptr);
        xdotool (clickAt (centreOf (*button)));
        EXPECT_TRUE (waitFor ([&] { return told.sources.size() > 0; })) << c.button;
        // After the first report, the long pump catches any second report and lets a closing
        // question finish deleting itself.
        pump (700);
        EXPECT_EQ (told.sources, juce::StringArray (c.told)) << c.button;
        EXPECT_EQ (question == nullptr, c.alertGoes) << c.button;
        EXPECT_FALSE (window.app.hasModalComponent());
        // This deletes a question that Apply or Quit left behind; after Cancel the pointer is
        // already null, and deleting null does nothing.
        delete question.getComponent();
    }
}

TEST (KitControlsWindow, PopoverListClickReportsItsIndexAndClosesTheBox)
{
    KitWindow window;
    juce::Component anchor;
    window.app.addAndMakeVisible (anchor);
    anchor.setBounds (300, 60, 40, 20);
    Picks picks;
    // The box takes its callback before the popover opens, so the click on an entry is reported.
    SxPopoverComboBox box ("layerMenu", 140, 200, true);
    box.callback = &picks;
    for (auto* title : { "Duplicate", "Merge Down", "Delete" })
        box.addItem (title);
    box.showPopover (&anchor);
    ASSERT_NE (box.getCallOutBox(), nullptr);
    // Waiting until the last entry is on screen ensures the call-out has been laid out before its
    // size is measured.
    ASSERT_TRUE (waitFor ([&] { return box.getEntryButton (2)->isShowing(); }));
    saveWindowShot (window, "popover-list.png");
    // Three entries at 35 pixels each give 105.
    EXPECT_EQ (box.getScroller()->getScreenBounds().getHeight(), 105) << "35 pixels per entry";

    // Clicking entry index 2, "Delete", reports that index and then dismisses the call-out.
    xdotool (clickAt (centreOf (*box.getEntryButton (2))));
    EXPECT_TRUE (waitFor ([&] { return box.getCallOutBox() == nullptr; }));
    EXPECT_EQ (picks.reports, juce::StringArray ("layerMenu 2"));
    EXPECT_FALSE (window.app.hasModalComponent());
}

TEST (KitControlsWindow, ComboBoxListKeepsItsHeightLimitAndAPickTakesTheEntrysFont)
{
    KitWindow window;
    struct Changes : juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox* box) override { ids.add (box->getSelectedId()); }
        juce::Array<int> ids;
    } changes;

    // A row (its box may show a list 120 pixels tall) and a plain box keeping the framework's
    // own limit, 30 entries each.
    juce::Component rowHolder, plainHolder;
    window.app.addAndMakeVisible (rowHolder);
    rowHolder.setBounds (40, 60, 300, 20);
    SxLabelComboBox row ("blendRow", "Blend", &changes);
    rowHolder.addAndMakeVisible (row);
    SxComboBox plain ("plainBox", -1, false);
    window.app.addAndMakeVisible (plain);
    plain.setBounds (400, 60, 200, 20);
    for (int i = 1; i <= 30; ++i)
    {
        row.addItem ("Entry " + juce::String (i), i);
        plain.addItem ("Entry " + juce::String (i), i);
    }
    auto* box = row.getComboBox();
    // A shown menu is detected as an active popup plus a current modal component, and that modal
    // component's bounds are used as the menu's bounds.
    auto menuShown = [] (juce::ComboBox& b) { return b.isPopupActive() && juce::Component::getCurrentlyModalComponent() != nullptr; };

    xdotool (clickAt (centreOf (*box)));
    ASSERT_TRUE (waitFor ([&] { return menuShown (*box); }));
    const auto menu = juce::Component::getCurrentlyModalComponent()->getScreenBounds();
    saveWindowShot (window, "combo-box-list.png");
    // Thirty entries of 18 pixels would need 540 pixels, so the 120 limit forces the list to
    // scroll.
    EXPECT_EQ (menu.getHeight(), 120) << "30 entries of 18 pixels scroll within the limit";
    EXPECT_EQ (menu.getY(), box->getScreenBounds().getBottom());

    // The third entry, picked with the pointer: the box's own selection path shows it in the
    // entry's font and the row's listener hears of it.
    xdotool (clickAt ({ menu.getCentreX(), menu.getY() + 2 + 18 * 2 + 9 }));
    // The wait ends only once the menu has closed and the row's listener has heard of the pick, so
    // the checks below see the final state.
    ASSERT_TRUE (waitFor ([&] { return ! box->isPopupActive() && changes.ids.size() == 1; }));
    saveWindowShot (window, "combo-box-picked.png");
    EXPECT_EQ (box->getSelectedId(), 3);
    EXPECT_EQ (changes.ids, juce::Array<int> { 3 });
    // The first child of the box is taken to be its text label; the checks read the font the pick
    // gave it.
    auto* label = dynamic_cast<juce::Label*> (box->getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getFont().getTypefaceName(), "Entry 3");
    EXPECT_EQ (label->getFont().getHeight(), 17.0f);
    EXPECT_FALSE (window.app.hasModalComponent());

    // Without a limit the framework's own one holds: the list stands far taller.
    xdotool (clickAt (centreOf (plain)));
    ASSERT_TRUE (waitFor ([&] { return menuShown (plain); }));
    const auto tallMenu = juce::Component::getCurrentlyModalComponent()->getScreenBounds();
    // Without the limit the same 30 entries open a list taller than 400 pixels.
    EXPECT_GT (tallMenu.getHeight(), 400);
    xdotool ({ "key", "Escape" });
    EXPECT_TRUE (waitFor ([&] { return ! plain.isPopupActive(); }));
    // Both boxes are detached from their holders before the locals are destroyed.
    window.app.removeChildComponent (&plain);
    rowHolder.removeChildComponent (&row);
}

TEST (KitControlsWindow, MultiSelectTilesToggleUnderRealClicks)
{
    KitWindow window;
    Picks picks;
    MultiSelectionImageList list ("objects", true, false, {});
    setUpPicker (list, window.app, 4, 40, 40);
    list.callback = &picks;

    xdotool (clickAt (centreOf (list)));
    // Tiles are only clicked once the list is open, the fourth tile is on screen and the panel has
    // stopped moving, so each click hits its final position.
    ASSERT_TRUE (waitFor ([&] { return list.isListOpen() && list.getTiles()[3]->isShowing()
                                       && ! list.getAnimator().isAnimating (list.getPanel()); }));
    // Pending animator messages are delivered now, so reports caused by the opening are already in
    // the list when it is copied.
    list.getAnimator().dispatchPendingMessages();
    const auto reportsOfOpening = picks.reports;   // the opening re-reports the selection
    // The clicks go to tiles 1, 3, 0 and then 1 again: 1 turns on, 3 on, 0 on, and 1 off, leaving
    // 3 and 0 selected in that order.
    for (int tile : { 1, 3, 0, 1 })
        xdotool (clickAt (centreOf (*list.getTiles()[(size_t) tile])));
    EXPECT_EQ (list.selectedNames, juce::StringArray (gCloudThumbnailsNames[3], gCloudThumbnailsNames[0]));
    saveWindowShot (window, "multi-select.png");
    pump (100);
    // Toggling tiles adds no reports and leaves the list open.
    EXPECT_EQ (picks.reports, reportsOfOpening) << "toggling tiles reports nothing";
    EXPECT_TRUE (list.isListOpen());
    list.closeList();
    // The panel is modal while open, so the test waits for it to close before detaching the list.
    waitFor ([&] { return ! window.app.hasModalComponent(); });
    window.app.removeChildComponent (&list);
}

TEST (KitControlsWindow, StripPickerOpensAtOnceAndAPickClosesIt)
{
    KitWindow window;
    Picks picks;
    SxHorizontalMobileImageList strip ("strip");
    strip.setName ("strip");   // the owner names its pickers
    setUpPicker (strip, window.app, 5, 40, 40);
    strip.callback = &picks;

    xdotool (clickAt (centreOf (strip)));
    // The panel exists straight after the click, with no wait, which shows this picker opens at
    // once.
    ASSERT_NE (strip.getPanel(), nullptr);
    ASSERT_TRUE (waitFor ([&] { return strip.getPanel()->isShowing(); }));
    // The panel ends 10 pixels above the app's bottom edge, at 480 - 10 = 470.
    EXPECT_EQ (strip.getPanel()->getBottom(), window.app.getHeight() - 10);
    EXPECT_FALSE (strip.getAnimator().isAnimating (strip.getPanel()));
    saveWindowShot (window, "strip-picker.png");

    xdotool (clickAt (centreOf (*strip.getTiles()[2])));
    EXPECT_TRUE (waitFor ([&] { return picks.reports.size() > 0; }));
    EXPECT_EQ (picks.reports, juce::StringArray ("strip 2"));
    // A single pick closes the list and takes the panel out of the hierarchy.
    EXPECT_FALSE (strip.isListOpen());
    EXPECT_EQ (strip.getPanel()->getParentComponent(), nullptr);
    EXPECT_FALSE (window.app.hasModalComponent());
    window.app.removeChildComponent (&strip);
}
