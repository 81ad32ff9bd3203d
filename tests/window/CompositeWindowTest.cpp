// The kit's composite controls in a real window under Xvfb, driven by real X input (xdotool).
// Pop-ups that run a modal loop inside their click handler are driven by a script that
// starts its next X input from a timer, which keeps ticking inside the nested loop.
#include "../widgets/CompositeTestApp.h"
#include "resources/EmbeddedTables.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxButtons.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxChipSliders.h"
#include "widgets/SxColorPickers.h"
#include "widgets/SxDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    void pump (int milliseconds)
    {
        // Runs the message loop, timers and X events included, for the given time.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Steps that each wait for a condition and then act, usually by starting xdotool without
        waiting for it. A timer runs them, so they also run inside a nested modal loop; a step
        waits for the xdotool started by the one before it to end. */
    struct Script : private juce::Timer
    {
        // Stops the timer first, so no step runs on a script that is being destroyed; processes
        // then deletes the ChildProcess objects.
        ~Script() override { stopTimer(); }

        // Returns the script, so steps can be chained in the order they must run.
        Script& then (std::function<bool()> ready, std::function<void()> act)
        {
            steps.push_back ({ std::move (ready), std::move (act) });
            return *this;
        }
        // A step with no condition, ready as soon as the step before it and its xdotool are done.
        Script& then (std::function<void()> act) { return then ([] { return true; }, std::move (act)); }

        /** Runs the steps (giving up after a few seconds), then lets late effects arrive. */
        void run()
        {
            // The timer checks for the next step every 20 ms; the loop gives up after 500 pumps of
            // 10 ms, about 5 s.
            startTimer (20);
            for (int i = 0; i < 500 && ! finished(); ++i)
                pump (10);
            stopTimer();
            // The timer is stopped first, so the last 250 ms only deliver effects and start no
            // step.
            pump (250);
            EXPECT_TRUE (finished()) << "stopped before step " << next;
        }

        /** Starts xdotool with the arguments. */
        void xdotool (const juce::StringArray& arguments)
        {
            juce::StringArray command ("xdotool");
            command.addArray (arguments);
            // Kept in the array, so busy() can ask whether the latest one is still running.
            auto* process = processes.add (new juce::ChildProcess());
            // Stream flags of 0 read neither output. start returns at once; the process runs on
            // its own.
            EXPECT_TRUE (process->start (command, 0));
        }

    private:
        bool finished() const { return next >= steps.size() && ! busy(); }
        // Only the latest process is checked: every earlier one was waited for before the step
        // after it could start.
        bool busy() const { return processes.size() > 0 && processes.getLast()->isRunning(); }

        void timerCallback() override
        {
            // A step runs only when all earlier steps have run, no xdotool is still running and
            // its condition holds; otherwise the timer tries again on its next tick.
            if (next >= steps.size() || busy() || ! steps[next].ready())
                return;
            // next is advanced before act runs, because act may open a modal pop-up whose nested
            // loop keeps firing this timer; the copy keeps the function alive while it runs.
            auto act = steps[next++].act;
            act();
        }

        struct Step { std::function<bool()> ready; std::function<void()> act; };
        std::vector<Step> steps;
        size_t next = 0;
        juce::OwnedArray<juce::ChildProcess> processes;
    };

    juce::StringArray clickAt (juce::Point<int> screen)
    {
        // Moves the pointer to a screen point, then clicks button 1.
        return { "mousemove", juce::String (screen.x), juce::String (screen.y), "click", "1" };
    }

    juce::Point<int> centreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }

    /** A desktop window holding a main component of the given size. */
    struct AppWindow : public juce::Component
    {
        AppWindow (int width, int height) : app (width, height)
        {
            setOpaque (true);
            setBounds (20, 20, width, height);
            addAndMakeVisible (app);
            // A temporary window: a plain top-level desktop window.
            addToDesktop (juce::ComponentPeer::windowIsTemporary);
            setVisible (true);
            // Waits up to 1 s for the window to come up on the display before bringing it forward.
            for (int i = 0; i < 100 && ! isShowing(); ++i)
                pump (10);
            // Takes keyboard focus, so typed keys and Escape reach the window.
            toFront (true);
            pump (200);
        }
        // The member is detached while it still exists; without this, the base Component
        // destructor would still list a child that has already been destroyed.
        ~AppWindow() override { removeChildComponent (&app); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202024)); }

        void shoot (const juce::String& name)
        {
            const auto shot = createComponentSnapshot (getLocalBounds());
            // A file is written only when this environment variable names a folder; otherwise the
            // snapshot is taken and dropped.
            if (const char* folder = std::getenv ("QUILL_WINDOW_SHOTS"))
            {
                auto file = juce::File (folder).getChildFile (name);
                // Deleted first because FileOutputStream appends to an existing file.
                file.deleteFile();
                juce::FileOutputStream out (file);
                juce::PNGImageFormat().writeImageToStream (shot, out);
            }
        }

        CompositeTestApp app;
    };

    struct ColourRecorder : public SxColorPickerCallback
    {
        // Records every reported colour, so the count of reports can be checked.
        void colorChanged (juce::Component*, uint32_t colour) override { reports.add (colour); }
        juce::Array<uint32_t> reports;
    };

    /** The main component's background, so the pop-ups have something to sit on. */
    struct Backdrop : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff406080)); }
    };
}

TEST (CompositeWindow, ColourDialogPopUpsReportOnlyOnDone)
{
    // 321 wide: the dialog panel, 320 x 480, sits in a call-out box; 320 wide: it fills the main
    // component. A release outside the box reports nothing; "Done" reports once.
    for (const int width : { 321, 320 })
    {
        SCOPED_TRACE (width);
        AppWindow window (width, 560);
        Backdrop backdrop;
        window.app.addAndMakeVisible (backdrop);
        backdrop.setBounds (window.app.getLocalBounds());
        SxColorPicker picker ("chipColor", juce::Colours::orange, juce::Colours::white, false, true);
        window.app.addAndMakeVisible (picker);
        picker.setBounds (40, 30, 44, 23);
        ColourRecorder recorder;
        picker.callback = &recorder;
        // True only while the picker's panel exists and is on screen.
        auto panelUp = [&picker] { return picker.getPanel() != nullptr && picker.getPanel()->isShowing(); };
        juce::Rectangle<int> panelBounds;
        juce::Component* panelParent = nullptr;

        Script script;
        script.then ([&] { script.xdotool (clickAt (centreOf (picker))); })
              .then (panelUp, [&]
                     {
                         // Read while the panel is up, because after "Done" the panel is gone.
                         panelBounds = picker.getPanel()->getBounds();
                         panelParent = picker.getPanel()->getParentComponent();
                         window.shoot ("colour-dialog-" + juce::String (width) + ".png");
                         if (picker.getCallOutBox() != nullptr)   // a release outside the box
                             script.xdotool (clickAt (window.app.getScreenBounds().getBottomRight() - juce::Point<int> (5, 5)));
                     })
              .then ([&] { return ! panelUp() || picker.getCallOutBox() == nullptr; }, [&]
                     {
                         // If the release outside closed the box, the picker is opened again. At
                         // width 320 there is no box, and the panel is still up.
                         if (! panelUp())
                             script.xdotool (clickAt (centreOf (picker)));   // open it again
                     })
              .then (panelUp, [&] { script.xdotool (clickAt (centreOf (*picker.doneButton))); })
              .then ([&] { return ! panelUp(); }, [] {});
        script.run();

        EXPECT_EQ (panelBounds.getWidth(), width == 320 ? 320 : 320);
        // At 320 the panel takes the main component's full 560-pixel height; in the call-out box
        // it keeps its 480.
        EXPECT_EQ (panelBounds.getHeight(), width == 320 ? 560 : 480);
        if (width == 320)
            EXPECT_EQ (panelParent, &window.app);
        else
            EXPECT_NE (panelParent, &window.app);
        // Only "Done" reports; the release outside the box reported nothing.
        EXPECT_EQ (recorder.reports.size(), 1);
        EXPECT_EQ (picker.getPanel(), nullptr);
        EXPECT_EQ (picker.getCallOutBox(), nullptr);
        EXPECT_FALSE (window.app.hasModalComponent());
    }
}

TEST (CompositeWindow, PlainSelectorCallOutClosesOnEscape)
{
    AppWindow window (600, 500);
    SxColorPicker picker ("chipColor", juce::Colours::orange, juce::Colours::white, false, false);
    window.app.addAndMakeVisible (picker);
    picker.setBounds (60, 40, 23, 23);
    ColourRecorder recorder;
    picker.callback = &recorder;
    // With this set, closing reports the stored colour once, as the last check expects.
    picker.setNotifyOnClose (true);
    juce::Rectangle<int> selectorBounds;
    juce::Image selectorShot;
    juce::Array<juce::Rectangle<int>> captions;
    auto boxUp = [&picker] { return picker.getCallOutBox() != nullptr && picker.getCallOutBox()->isShowing(); };

    Script script;
    script.then ([&] { script.xdotool (clickAt (centreOf (picker))); })
          .then (boxUp, [&]
                 {
                     auto* selector = picker.getSelector();
                     selectorBounds = selector->getBounds();
                     window.shoot ("colour-selector-callout.png");
                     // The snapshot is kept, so the captions can be measured after the box has
                     // closed.
                     selectorShot = selector->createComponentSnapshot (selector->getLocalBounds());
                     // The captions stand left of the channel sliders.
                     for (int i = 0; i < 3; ++i)
                         if (auto* slider = selector->getChannelSlider (i))
                             captions.add ({ 0, slider->getY(), slider->getX() - 8, slider->getHeight() });
                     // Escape closes the call-out box without any click.
                     script.xdotool ({ "key", "Escape" });
                 })
          .then ([&] { return ! boxUp(); }, [] {});
    script.run();

    // "Red:", "Green:" and "Blue:" stand out from the selector's background: each caption
    // holds pixels far from it in brightness.
    ASSERT_EQ (captions.size(), 3);
    // The brightness that caption pixels are compared against.
    const float background = picker.getSelector()->findColour (juce::ColourSelector::backgroundColourId).getPerceivedBrightness();
    for (const auto& caption : captions)
    {
        float strongest = 0.0f;
        for (int y = caption.getY(); y < caption.getBottom(); ++y)
            for (int x = caption.getX(); x < caption.getRight(); ++x)
                strongest = juce::jmax (strongest, std::abs (selectorShot.getPixelAt (x, y).getPerceivedBrightness() - background));
        // A difference above 0.5 means some caption pixel is far from the background, so the
        // caption's text is visible.
        EXPECT_GT (strongest, 0.5f) << "caption at row " << caption.getY();
    }

    EXPECT_EQ (selectorBounds.getWidth(), 300);
    EXPECT_EQ (selectorBounds.getHeight(), 300);
    EXPECT_EQ (picker.getCallOutBox(), nullptr);
    EXPECT_EQ (recorder.reports.size(), 1);   // notifyOnClose reports the stored colour
    EXPECT_FALSE (window.app.hasModalComponent());
}

TEST (CompositeWindow, NamingDialogTakesTypedTextAndReturn)
{
    AppWindow window (600, 400);
    struct Names : public SxNamingDialogCallback
    {
        void namingDialogFinished (juce::String name, SxNamingDialog*) override { names.add (name); }
        juce::StringArray names;
    } names;
    // A SafePointer, because the dialog deletes itself when it finishes.
    juce::Component::SafePointer<SxNamingDialog> dialog (new SxNamingDialog ("PresetSaveDialog", &names, "Save Preset"));
    juce::Image shot;
    juce::Rectangle<int> cancel, ok;

    Script script;
    // Waits until the dialog exists and its opening animation has ended, so the typed keys reach
    // the name box.
    script.then ([&] { return dialog != nullptr && ! dialog->getAnimator().isAnimating (dialog); }, [&]
                 {
                     EXPECT_TRUE (dialog->getNameBox().hasKeyboardFocus (false));
                     // Typed with 20 ms between keys. The "!" does not appear in the expected
                     // name, so the box refuses that character.
                     script.xdotool ({ "type", "--delay", "20", "Snow! day_2" });
                 })
          .then ([&]
                 {
                     window.shoot ("naming-dialog.png");
                     shot = dialog->createComponentSnapshot (dialog->getLocalBounds());
                     cancel = dialog->getCancelButton().getBounds();
                     ok = dialog->getDoneButton().getBounds();
                     // Two presses of Return, but only one name may be reported.
                     script.xdotool ({ "key", "Return", "Return" });
                 })
          .then ([&] { return dialog == nullptr; }, [] {});
    script.run();

    EXPECT_EQ (names.names, juce::StringArray ("Snow day_2"));
    EXPECT_EQ (dialog.getComponent(), nullptr);
    EXPECT_FALSE (window.app.hasModalComponent());

    // The buttons sit on the plain inner fill: beside them, left, between and right, and a
    // little above and below, no line of the frame crosses; the fill reaches down to the
    // frame's thin bottom edge, with no bar standing out below it.
    ASSERT_TRUE (shot.isValid());
    const juce::Colour fill (32, 32, 32);
    // Three columns: 12 left of Cancel, halfway between the buttons, and 12 right of OK, each from
    // 4 above the buttons to 6 below them.
    for (const int x : { cancel.getX() - 12, (cancel.getRight() + ok.getX()) / 2, ok.getRight() + 12 })
        for (int y = cancel.getY() - 4; y < cancel.getBottom() + 6; ++y)
            ASSERT_EQ (shot.getPixelAt (x, y), fill) << "frame beside the buttons at " << x << ", " << y;
    // Straight down the middle, from the buttons' bottom to 10 pixels above the snapshot's bottom
    // edge.
    for (int y = cancel.getBottom(); y < shot.getHeight() - 10; ++y)
        ASSERT_EQ (shot.getPixelAt (shot.getWidth() / 2, y), fill) << "below the buttons at row " << y;
}

TEST (CompositeWindow, SlidingThumbnailPanel)
{
    AppWindow window (700, 520);
    Backdrop backdrop;
    window.app.addAndMakeVisible (backdrop);
    backdrop.setBounds (window.app.getLocalBounds());
    juce::Component column ("effectControlComponent");
    column.setComponentID ("effectControlComponent");
    window.app.addAndMakeVisible (column);
    // The column sits at x 444 (700 - 256); the panel is expected to open there.
    column.setBounds (700 - 256, 33, 256, 420);

    auto* compound = new SxLabelImageListSlider ("cloudStrengthImageListSlider", nullptr, "Cloud Strength", gCloudThumbnailsCount,
                                                 gCloudThumbnailsData, gCloudThumbnailsNames, gCloudThumbnailsSizes, "Cloud",
                                                 false, false, "0, 0, left + parent.width, top + parent.height", true, true);
    // owned deletes the compound at the end of the test; it was declared after column, so it is
    // destroyed first.
    std::unique_ptr<juce::Component> owned (compound);
    column.addAndMakeVisible (compound);
    auto* list = compound->picker;
    struct Picks : public GenericImageListCallback
    {
        void imageListItemClicked (GenericImageList*, int index) override { indices.add (index); }
        juce::Array<int> indices;
    } picks;
    list->callback = &picks;
    auto* closedButton = list->getClosedButton();
    // True once no slide animation and none of the open and close timers are running.
    auto settled = [list] { return ! list->getAnimator().hasRunningTasks() && ! list->isTimerRunning (GenericImageList::openTimer)
                                   && ! list->isTimerRunning (GenericImageList::closedTimer); };
    // Gives -1 while the panel is missing or detached, so "closed" can be checked by position.
    auto panelX = [list] { return list->getPanel() != nullptr && list->getPanel()->getParentComponent() != nullptr ? list->getPanel()->getX() : -1; };
    juce::Array<int> picksOfSlides, picksOfAutoClose;
    int openedX = 0;

    Script script;
    // A double click on the closed button opens the panel once.
    script.then ([&] { script.xdotool (juce::StringArray { "mousemove", juce::String (centreOf (*closedButton).x), juce::String (centreOf (*closedButton).y),
                                                           "click", "--repeat", "2", "--delay", "80", "1" }); })
          .then ([&] { return list->isListOpen() && settled(); }, [&]
                 {
                     // Recorded once the panel is open and settled.
                     openedX = panelX();
                     window.shoot ("thumbnail-panel.png");
                     script.xdotool ({ "key", "Escape" });
                 })
          // Escape closes it like Close; opening and closing report the selection again.
          .then ([&] { return ! list->isListOpen() && settled(); }, [&]
                 {
                     EXPECT_EQ (panelX(), -1);
                     // Delivers the reports the animator has queued, so they are counted before
                     // the log is read.
                     list->getAnimator().dispatchPendingMessages();
                     picksOfSlides = picks.indices;
                     picks.indices.clear();
                     script.xdotool (clickAt (centreOf (*closedButton)));
                 })
          // With auto-close a pick closes the panel and reports (the closing slide at once,
          // the pick itself 350 ms later).
          .then ([&] { return list->isListOpen() && settled(); }, [&]
                 {
                     list->getAnimator().dispatchPendingMessages();
                     picks.indices.clear();
                     // Tile 7, so the auto-close reports can be told from the earlier ones at
                     // index 0.
                     script.xdotool (clickAt (centreOf (*list->getTiles()[7])));
                 })
          .then ([&] { return ! list->isListOpen() && settled() && ! list->isTimerRunning (GenericImageList::reportTimer); }, [&]
                 {
                     list->getAnimator().dispatchPendingMessages();
                     // Flushes the pending pick, so the reports are all in before they are read.
                     list->handleUpdateNowIfNeeded();
                     picksOfAutoClose = picks.indices;
                     script.xdotool (clickAt (centreOf (*closedButton)));
                 })
          // Auto-close off (the check box): a pick reports at once and the panel stays.
          .then ([&] { return list->isListOpen() && settled(); }, [&]
                 {
                     // Clicking the check box turns auto-close off; the setting is checked as
                     // false at the end.
                     script.xdotool (clickAt (list->getAutoCloseCheckbox()->getImageButton().getScreenBounds().getCentre()));
                     list->getAnimator().dispatchPendingMessages();
                     picks.indices.clear();
                 })
          .then ([&] { script.xdotool (clickAt (centreOf (*list->getTiles()[2]))); })
          .then ([&] { return picks.indices.size() == 1; }, [&] { window.shoot ("thumbnail-panel-open-after-pick.png"); });
    script.run();

    EXPECT_EQ (openedX, 700 - 256);
    EXPECT_GE (picksOfSlides.size(), 2) << "the opening and the closing";
    for (int index : picksOfSlides)
        EXPECT_EQ (index, 0);
    EXPECT_GE (picksOfAutoClose.size(), 2) << "the pick and the closing slide";
    for (int index : picksOfAutoClose)
        EXPECT_EQ (index, 7);
    EXPECT_EQ (picks.indices, juce::Array<int> { 2 });
    EXPECT_TRUE (list->isListOpen());
    // The check box state is stored in the main component's settings.
    EXPECT_FALSE (window.app.getSettings()->getBoolValue ("shouldCloseImageList", true));
    EXPECT_EQ (list->selectedIndex, 2);

    // Closing may hold a modal state briefly, so the test waits up to 1 s for it to clear.
    list->closeList();
    for (int i = 0; i < 100 && window.app.hasModalComponent(); ++i)
        pump (10);
    EXPECT_FALSE (window.app.hasModalComponent());
}

TEST (CompositeWindow, PopoverThumbnailPickerReportsOnlyAPick)
{
    AppWindow window (700, 520);
    Backdrop backdrop;
    window.app.addAndMakeVisible (backdrop);
    backdrop.setBounds (window.app.getLocalBounds());

    GenericImageList list (false, true, "0, 0, 300, 330", false);
    list.imageCount = gCloudThumbnailsCount;
    list.imageData = gCloudThumbnailsData;
    list.names = gCloudThumbnailsNames;
    list.imageSizes = gCloudThumbnailsSizes;
    list.columns = 3;
    list.closedButtonMode = true;
    list.title = "Cloud";
    // The 50 x 50 list acts as the closed button that opens the popover.
    list.setBounds (40, 40, 50, 50);
    // Called after every field is set, so the tiles are built from them.
    list.rebuild();
    window.app.addAndMakeVisible (list);
    struct Picks : public GenericImageListCallback
    {
        void imageListItemClicked (GenericImageList*, int index) override { indices.add (index); }
        juce::Array<int> indices;
    } picks;
    list.callback = &picks;
    auto boxUp = [&list] { return list.getCallOutBox() != nullptr && list.getCallOutBox()->isShowing(); };

    Script script;
    script.then ([&] { script.xdotool (clickAt (centreOf (list))); })
          .then (boxUp, [&]
                 {
                     window.shoot ("thumbnail-popover.png");
                     // A click outside closes the box without a pick.
                     script.xdotool (clickAt (window.app.getScreenBounds().getBottomRight() - juce::Point<int> (10, 10)));
                 })
          .then ([&] { return ! boxUp(); }, [&] { script.xdotool (clickAt (centreOf (list))); })
          .then (boxUp, [&] { script.xdotool (clickAt (centreOf (*list.getTiles()[3]))); })
          .then ([&] { return ! boxUp() && picks.indices.size() > 0; }, [] {});
    script.run();

    // Exactly one report: the closing without a pick reported nothing.
    EXPECT_EQ (picks.indices, juce::Array<int> { 3 });
    EXPECT_EQ (list.selectedIndex, 3);
    EXPECT_FALSE (list.isListOpen());
    EXPECT_FALSE (window.app.hasModalComponent());
    window.app.removeChildComponent (&list);
}

TEST (CompositeWindow, DragReleaseOnOneOfThreeSlidersWritesOnlyItsOwnValue)
{
    AppWindow window (600, 300);
    Backdrop backdrop;
    window.app.addAndMakeVisible (backdrop);
    backdrop.setBounds (window.app.getLocalBounds());
    juce::Component row;
    window.app.addAndMakeVisible (row);
    row.setBounds (20, 40, 540, 60);
    auto* three = new SxLabelThreeSliders ("threeSlider", nullptr, "Red", "Green", "Blue");
    std::unique_ptr<juce::Component> owned (three);
    row.addAndMakeVisible (three);
    // c starts at 0.1, so a drag to near the right end must leave it above 0.8, while a and b must
    // stay at 0.5.
    float a = 0.5f, b = 0.5f, c = 0.1f;
    three->setValuePointer (&a);
    three->setSecondValuePointer (&b);
    three->setThirdValuePointer (&c);
    // update() reads all three bound values into the sliders.
    three->update();

    struct Layer : public juce::Slider::Listener
    {
        // Reads the third value when the notification arrives, which shows whether the model was
        // written first.
        void sliderValueChanged (juce::Slider* s) override { heard.add (s); valueSeen = *third; }
        juce::Array<juce::Slider*> heard;
        float* third = nullptr;
        float valueSeen = -1.0f;
    } layer;
    layer.third = &c;
    three->addSliderListener (&layer);

    const auto track = three->thirdSlider->getScreenBounds();
    // 14 pixels in from each end of the track.
    const auto from = track.getCentre().withX (track.getX() + 14);
    const auto to = track.getCentre().withX (track.getRight() - 14);
    Script script;
    // One xdotool call presses, moves halfway and then to the end, and waits 0.1 s before the
    // release.
    script.then ([&] { script.xdotool ({ "mousemove", juce::String (from.x), juce::String (from.y), "mousedown", "1",
                                         "mousemove", juce::String ((from.x + to.x) / 2), juce::String (to.y),
                                         "mousemove", juce::String (to.x), juce::String (to.y), "sleep", "0.1", "mouseup", "1" }); })
          .then ([&] { return layer.heard.size() > 0; }, [&] { window.shoot ("three-sliders.png"); });
    script.run();

    EXPECT_GT (c, 0.8f);
    EXPECT_FLOAT_EQ (a, 0.5f);
    EXPECT_FLOAT_EQ (b, 0.5f);
    // Only the dragged slider notified the listener.
    EXPECT_EQ (layer.heard, juce::Array<juce::Slider*> { three->thirdSlider });
    EXPECT_FLOAT_EQ (layer.valueSeen, c);   // written before the listener ran
    row.removeChildComponent (three);
}
