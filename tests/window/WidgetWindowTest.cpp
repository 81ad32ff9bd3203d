// The kit in a real window under Xvfb, driven by real X pointer input (xdotool).
#include "tests/support/TestAppComponent.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"
#include "widgets/SxActivity.h"
#include "widgets/SxButtons.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxSlider.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxComponent.h"
#include "widgets/SxPanels.h"
#include "widgets/SxScroller.h"
#include "widgets/SxSegments.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>

using namespace windowinput;

namespace
{
    /** Notes the mouse events it receives. */
    struct Recorder : public juce::Component
    {
        // Keeps a reference to the caller's log, so the log must outlive the recorder; the name
        // set here prefixes every entry, giving e.g. "background down".
        explicit Recorder (juce::StringArray& l, const juce::String& n) : log (l) { setName (n); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303040)); }
        // Each handler appends one entry, and the tests compare the whole log array, so both the
        // order and the number of events matter.
        void mouseDown (const juce::MouseEvent&) override        { log.add (getName() + " down"); }
        void mouseUp (const juce::MouseEvent&) override          { log.add (getName() + " up"); }
        void mouseDoubleClick (const juce::MouseEvent&) override { log.add (getName() + " double"); }
        juce::StringArray& log;
    };

    // A modal component that logs "outside" each time mouseUpOutsideModal is called.
    struct ModalPanel : public SxComponent
    {
        explicit ModalPanel (juce::StringArray& l) : SxComponent ("modalPanel"), log (l) {}
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff506070)); }
        // Logs first, then calls the base version, so whatever SxComponent does on a release
        // outside still happens after the entry is made.
        void mouseUpOutsideModal() override
        {
            log.add ("outside");
            SxComponent::mouseUpOutsideModal();
        }
        juce::StringArray& log;
    };

    /** The main component, recording what the hold buttons tell it. */
    struct RecordingApp : public TestAppComponent
    {
        // Reads the button's state at the moment of the notice: "down" only when the source is a
        // juce::Button that is down right now, otherwise "up".
        void controlChanged (juce::Component* source) override
        {
            // The cast yields null for a source that is not a button; such a source always reads
            // as "up".
            auto* button = dynamic_cast<juce::Button*> (source);
            notices.add (source->getName() + (button != nullptr && button->isDown() ? " down" : " up"));
        }
        juce::StringArray notices;
    };

    /** A window on the screen: a component on the desktop, shown and painted. */
    struct Window : public juce::Component
    {
        // Fixed bounds of 640 x 420 at (40, 40); the test children rely on this size for their own
        // bounds.
        Window()
        {
            setOpaque (true);
            setBounds (40, 40, 640, 420);
            windowinput::showOnDesktop (*this);
            pump (200);

            // On a busy machine the server may map the window a while after the framework
            // shows it: the tests start once a click reaches it.
            xdotool (moveTo (*this, 630, 410) + juce::StringArray { "click", "1" });
            // The point (630, 410) lies inside the 640 x 420 bounds, and children are only added
            // after construction, so the click lands on the window itself and raises presses.
            // waitFor gives up after about three seconds, and its result is ignored here.
            waitFor ([this] { return presses > 0; });
        }
        // Children that the tests create with new and add to the window are deleted here, so the
        // tests never delete them themselves.
        ~Window() override { deleteAllChildren(); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202024)); }
        // Counts only presses that reach the window itself, not presses on its children.
        void mouseDown (const juce::MouseEvent&) override { ++presses; }

        int presses = 0;
    };
}

// A release outside a modal panel should reach the panel once, reach its modal input callback
// once, and reach nothing under the pointer.
TEST (KitWindow, ReleaseOutsideAModalPanelReachesItOnce)
{
    juce::StringArray log;
    Window window;
    // The background covers x 0 to 300, the panel starts at x 350, so the clicks at x 100 and 120
    // are outside the panel.
    auto* background = new Recorder (log, "background");
    window.addAndMakeVisible (background);
    background->setBounds (0, 0, 300, 420);

    auto* panel = new ModalPanel (log);
    window.addAndMakeVisible (panel);
    panel->setBounds (350, 50, 200, 200);
    auto* inside = new Recorder (log, "inside");
    panel->addAndMakeVisible (inside);
    inside->setBounds (20, 20, 60, 60);

    struct Delegate : public SxModelInputCallback
    {
        void modalInputAttempted (juce::Component* source) override { sources.add (source); }
        juce::Array<juce::Component*> sources;
    } delegate;
    // The delegate collects every component passed to modalInputAttempted; one click outside is
    // expected to add the panel exactly once.
    panel->modalInputCallback = &delegate;

    // false: the panel does not take keyboard focus when it goes modal.
    panel->enterModalState (false);
    pump (100);
    ASSERT_EQ (juce::Component::getCurrentlyModalComponent (0), panel);

    // A click outside: the panel hears the release once; the component under the pointer
    // hears nothing.
    xdotool (moveTo (*background, 100, 100) + juce::StringArray { "click", "1" });
    // waitFor pumps a further 60 ms after the condition holds, so a second, unwanted entry would
    // still show up in the comparison below.
    waitFor ([&log] { return log.size() >= 1; });
    EXPECT_EQ (log, juce::StringArray ("outside"));
    EXPECT_EQ (delegate.sources, juce::Array<juce::Component*> { panel });

    // A double click outside: one notice per release, no double click delivered.
    log.clear();
    // Two clicks 60 ms apart, close enough together to form a double click for a component that is
    // not blocked.
    xdotool (moveTo (*background, 120, 140) + juce::StringArray { "click", "--repeat", "2", "--delay", "60", "1" });
    waitFor ([&log] { return log.size() >= 2; });
    EXPECT_EQ (log, juce::StringArray ({ "outside", "outside" }));

    // A click on the panel's own child is delivered normally and is not outside.
    log.clear();
    xdotool (moveTo (*inside, 30, 30) + juce::StringArray { "click", "1" });
    // Two entries are awaited here: one for the press and one for the release on the child.
    waitFor ([&log] { return log.size() >= 2; });
    EXPECT_EQ (log, juce::StringArray ({ "inside down", "inside up" }));

    // Without a modal panel the background gets its clicks again.
    panel->exitModalState (0);
    pump (50);
    log.clear();
    xdotool (moveTo (*background, 100, 100) + juce::StringArray { "click", "1" });
    waitFor ([&log] { return log.size() >= 2; });
    EXPECT_EQ (log, juce::StringArray ({ "background down", "background up" }));
}

// Hold buttons should send one notice on the press and one on the release, with the button's down
// state readable during the press notice.
TEST (KitWindow, HoldButtonsTellTheMainComponentOnPressAndRelease)
{
    RecordingApp app;
    Window window;

    auto* original = new SxOriginalButton ("originalButton");
    const auto face = getInterfaceImage ("butn_tool");
    // The same face image is used for all three states, so the look does not change between
    // states.
    original->setImages (false, true, true, face, 1.0f, {}, face, 1.0f, {}, face, 1.0f, {});
    window.addAndMakeVisible (original);
    original->setBounds (20, 20, 80, 40);

    auto* hold = new SxMainMenuButton ("compareButton", getInterfaceImage ("icon_Mtab_quillmere"), "Compare");
    hold->holdMode = true;
    window.addAndMakeVisible (hold);
    hold->setTopLeftPosition (200, 20);
    pump (50);

    // Press and release on the button: one notice each, the down state readable at the press.
    xdotool (moveTo (*original, 40, 20) + juce::StringArray { "mousedown", "1" });
    // Checked with no waitFor: xdotool already pumped the message loop for 150 ms after the press.
    EXPECT_TRUE (original->held);
    xdotool ({ "mouseup", "1" });
    waitFor ([&app] { return app.notices.size() >= 2; });
    EXPECT_FALSE (original->held);
    EXPECT_EQ (app.notices, juce::StringArray ({ "originalButton down", "originalButton up" }));

    // The hold-mode tool button: pressed, released away from it, then left.
    app.notices.clear();
    xdotool (moveTo (*hold, 25, 15) + juce::StringArray { "mousedown", "1" });
    EXPECT_TRUE (hold->pressed);
    // The release comes 200 pixels below the press, away from the button; three notices are
    // expected: the press, then two "up" notices, as the comment above says, one for the release
    // and one for leaving.
    xdotool (moveTo (*hold, 25, 200) + juce::StringArray { "mouseup", "1" });
    waitFor ([&app] { return app.notices.size() >= 3; });
    EXPECT_FALSE (hold->pressed);
    EXPECT_EQ (app.notices, juce::StringArray ({ "compareButton down", "compareButton up", "compareButton up" }));

    // A disabled hold button tells nobody.
    app.notices.clear();
    // No waitFor follows the click, so the only settling time is xdotool's own 150 ms pump.
    original->setEnabled (false);
    xdotool (moveTo (*original, 40, 20) + juce::StringArray { "click", "1" });
    EXPECT_TRUE (app.notices.isEmpty());
}

// A call-out box should be dismissed by a release outside it, not by the press, and by losing
// visibility; each dismissal tells the owner once.
TEST (KitWindow, CallOutBoxClosesOnAReleaseOutsideNotOnThePress)
{
    RecordingApp app;
    Window window;
    juce::StringArray log;
    auto* background = new Recorder (log, "background");
    window.addAndMakeVisible (background);
    background->setBounds (0, 0, 640, 420);

    struct Opener : public SxControlChangedCallback
    {
        void controlChanged (juce::Component* source) override
        {
            ++notices;
            delete source;   // the opener deletes the box inside its notice
        }
        int notices = 0;
    } opener;

    juce::Component content;
    content.setSize (120, 80);
    // A SafePointer turns null once the box is deleted, which is how the test sees that the opener
    // deleted it.
    juce::Component::SafePointer<SxCallOutBox> box (new SxCallOutBox (content, { 300, 100, 30, 30 }, &window, true));
    box->owner = &opener;
    // The app is told about the box here; after the dismissal it must report no modal component
    // left.
    app.modalShown (box, false);
    box->enterModalState (false);
    pump (100);
    ASSERT_TRUE (box->isShowing());

    xdotool (moveTo (*background, 40, 380) + juce::StringArray { "mousedown", "1" });
    EXPECT_NE (box.getComponent(), nullptr);        // a press outside does nothing
    EXPECT_EQ (opener.notices, 0);
    xdotool ({ "mouseup", "1" });
    waitFor ([&box] { return box.getComponent() == nullptr; });
    EXPECT_EQ (box.getComponent(), nullptr);        // the release dismissed it, and the opener deleted it
    EXPECT_EQ (opener.notices, 1);
    EXPECT_FALSE (app.hasModalComponent());
    // The background logs nothing: neither the press nor the release outside the box reaches it.
    EXPECT_TRUE (log.isEmpty());

    // A box that stops showing (its parent hidden) is dismissed as by a click outside.
    auto* holder = new juce::Component();
    window.addAndMakeVisible (holder);
    holder->setBounds (window.getLocalBounds());
    juce::Component content2;
    content2.setSize (120, 80);
    // This box is built without the fourth argument, unlike the first one.
    juce::Component::SafePointer<SxCallOutBox> second (new SxCallOutBox (content2, { 300, 100, 30, 30 }, holder));
    second->owner = &opener;
    pump (50);
    // No pump follows: the checks below expect the box to be dismissed and deleted during
    // setVisible itself.
    holder->setVisible (false);
    EXPECT_EQ (second.getComponent(), nullptr);
    EXPECT_EQ (opener.notices, 2);
}

// The slider should change on screen while dragging, but write the model and tell listeners only
// on release.
TEST (KitWindow, SliderWritesOnReleaseThenNotifies)
{
    RecordingApp app;
    Window window;
    float model = 0.5f;

    struct Owner : public juce::Slider::Listener
    {
        // Holds a reference to the model, so each entry in seen is the model's value at notice
        // time; a matching value proves the write came before the notice.
        explicit Owner (const float& m) : model (m) {}
        void sliderValueChanged (juce::Slider*) override { seen.add (model); }
        const float& model;
        juce::Array<float> seen;
    } owner (model);

    auto* compound = new SxSlider ("strengthSlider", &window);
    window.addAndMakeVisible (compound);
    compound->setBounds (40, 140, 305, 30);   // room above it for the value bubble
    compound->setValuePointer (&model);
    compound->addSliderListener (&owner);
    compound->update();
    pump (50);

    auto& slider = *compound->slider;
    // Slider pixel positions for the values 0.5 and 0.8, so the drag runs from the thumb to well
    // beyond 0.7.
    const int thumbX = (int) slider.getPositionOfValue (0.5), farX = (int) slider.getPositionOfValue (0.8);
    xdotool (moveTo (slider, thumbX, 10) + juce::StringArray { "mousedown", "1" } + moveTo (slider, thumbX + 20, 10)
             + moveTo (slider, farX, 10));
    EXPECT_GT (slider.getValue(), 0.7);             // moving on screen...
    // ...with the value bubble on the thumb, above it, not where the drag began.
    auto* bubble = slider.getCurrentPopupDisplay();
    ASSERT_NE (bubble, nullptr);
    // Screen point of the thumb at the current value, at the same height of 10 as the drag.
    const auto thumbOnScreen = slider.localPointToGlobal (juce::Point<int> ((int) slider.getPositionOfValue (slider.getValue()), 10));
    saveWindowShot (window, "slider-bubble-dragged.png");
    // The bubble's centre must be within 3 pixels of the thumb horizontally, and its bottom must
    // not be below the thumb's point.
    EXPECT_NEAR (bubble->getScreenBounds().getCentreX(), thumbOnScreen.x, 3);
    EXPECT_LE (bubble->getScreenBounds().getBottom(), thumbOnScreen.y);
    EXPECT_EQ (model, 0.5f);                        // ...but nothing written or told yet
    EXPECT_TRUE (owner.seen.isEmpty());
    xdotool ({ "mouseup", "1" });
    waitFor ([&owner] { return owner.seen.size() >= 1; });
    ASSERT_EQ (owner.seen.size(), 1);
    EXPECT_EQ (owner.seen[0], model);               // the owner read the new value
    EXPECT_FLOAT_EQ (model, (float) slider.getValue());

    // A drag that ends where it started writes nothing and tells nobody.
    model = 0.25f;
    const int x = (int) slider.getPositionOfValue (slider.getValue());
    xdotool (moveTo (slider, x, 10) + juce::StringArray { "mousedown", "1" } + moveTo (slider, x + 40, 10)
             + moveTo (slider, x, 10) + juce::StringArray { "mouseup", "1" });
    EXPECT_EQ (owner.seen.size(), 1);
    EXPECT_EQ (model, 0.25f);
}

// A drag within the 8-pixel band should leave the view still and let the child click; a longer
// drag should scroll and swallow the click.
TEST (KitWindow, ScrollerDragsAlongItsAxisAndSwallowsTheDraggedClick)
{
    Window window;
    auto* scroller = new SxScroller ("strip");
    window.addAndMakeVisible (scroller);
    scroller->setBounds (20, 20, 300, 100);
    auto* content = new juce::Component();
    content->setSize (3000, 100);
    juce::TextButton* button = new juce::TextButton ("button");
    content->addAndMakeVisible (button);
    button->setBounds (20, 20, 200, 60);
    int clicks = 0;
    button->onClick = [&clicks] { ++clicks; };
    scroller->setViewedComponent (content, true);
    // The scroller listens to every component inside the content, so it also sees drags that start
    // on the button.
    content->addMouseListener (scroller, true);
    pump (50);

    // Within the 8-pixel band: no scrolling, and the child gets its click.
    xdotool (moveTo (*button, 100, 30) + juce::StringArray { "mousedown", "1" } + moveTo (*scroller, 125, 50)
             + juce::StringArray { "mouseup", "1" });
    // The press is at button x 100, which is scroller x 120 with the view at 0; the move to x 125
    // is 5 pixels, inside the band.
    waitFor ([&clicks] { return clicks >= 1; });
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (scroller->getViewPosition(), juce::Point<int> (0, 0));

    // Beyond it: the view follows the pointer from the press point, and no click.
    xdotool (moveTo (*scroller, 200, 50) + juce::StringArray { "mousedown", "1" } + moveTo (*scroller, 191, 60)
             + moveTo (*scroller, 140, 70) + juce::StringArray { "mouseup", "1" });
    // Waits for the momentum timer to stop, so the view position read below is final.
    waitFor ([scroller] { return ! scroller->isTimerRunning (SxScroller::momentumTimer); });
    EXPECT_GE (scroller->getViewPosition().x, 60);   // 9 + 51 pixels, plus any momentum
    EXPECT_EQ (scroller->getViewPosition().y, 0);
    EXPECT_EQ (clicks, 1);
    bool self = false, children = false;
    // Both flags are written into self and children; the drag must not leave clicks switched off
    // after the release.
    scroller->getInterceptsMouseClicks (self, children);   // taken again after the release
    EXPECT_TRUE (self && children);
}

// Draws a set of controls and checks in the snapshot that text shows up where each control draws
// it.
TEST (KitWindow, ControlsAsDrawn)
{
    Window window;
    // Matches the size the window already has, so the snapshot covers exactly 640 x 420.
    window.setSize (640, 420);

    auto* plain = new SxThreeImageButton ("apply", "Apply", false);
    window.addAndMakeVisible (plain);
    plain->setBounds (20, 20, 120, 27);
    auto* alt = new SxThreeImageButton ("altApply", "Selected", true);
    window.addAndMakeVisible (alt);
    alt->setBounds (160, 20, 120, 27);
    auto* next = new SxRightArrowThreeImageButton ("next", "Next");
    window.addAndMakeVisible (next);
    next->setBounds (300, 20, 120, 27);

    auto* check = new SxCheckbox ("check", "Close after choosing", nullptr);
    window.addAndMakeVisible (check);
    check->setTopLeftPosition (20, 70);
    auto* checked = new SxCheckbox ("checked", "Checked", nullptr);
    checked->setChecked (true);
    window.addAndMakeVisible (checked);
    checked->setTopLeftPosition (220, 70);

    auto* notify = new SxNotifyButton ("notify", getInterfaceImage ("icon_Mtab_info"), "Notices");
    notify->setSelected (true);
    notify->setNumber (3);
    window.addAndMakeVisible (notify);
    notify->setTopLeftPosition (440, 70);

    auto* busy = new SxActivityContainer();
    busy->setMessage ("Rendering...");
    busy->setIndicatorImage (false);
    window.addAndMakeVisible (busy);
    busy->setTopLeftPosition (20, 120);

    auto* rounded = new SxRoundedComponent ("rounded", 10.0f, true, false, true, true);
    window.addAndMakeVisible (rounded);
    rounded->setBounds (280, 110, 320, 280);
    pump (200);

    const auto shot = window.createComponentSnapshot (window.getLocalBounds());

    saveShotImage (shot, "kit-controls.png");

    // The label of each button is drawn over its face, the busy message under the spinner.
    const auto lightPixels = [&shot] (juce::Rectangle<int> area)
    {
        // Counts pixels brighter than 0.85 within the area; more than 20 is taken as drawn light
        // text.
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += shot.getPixelAt (x, y).getBrightness() > 0.85f ? 1 : 0;
        return n;
    };
    EXPECT_GT (lightPixels (plain->getBounds()), 20);
    // The leftmost 31 pixels of the checkbox are left out of the count.
    EXPECT_GT (lightPixels (check->getBounds().withTrimmedLeft (31)), 20);
    // Only the part below the first 120 pixels of the container is counted, where the message is
    // expected.
    EXPECT_GT (lightPixels (busy->getBounds().withTrimmedTop (120)), 20);
}

// Draws sliders, segment rows, a tab bar with pages and a call-out box, then checks the selection,
// the tab holder and the box's visibility.
TEST (KitWindow, SlidersSegmentsTabsAndCallOutAsDrawn)
{
    RecordingApp app;
    Window window;

    float strength = 0.3f;
    auto* slider = new SxSlider ("strength", &window);
    window.addAndMakeVisible (slider);
    slider->setBounds (20, 20, 255, 30);
    slider->setValuePointer (&strength);
    slider->update();
    auto* disabled = new SxSlider ("disabled", &window);
    window.addAndMakeVisible (disabled);
    disabled->setBounds (20, 60, 255, 30);
    disabled->setSliderEnabled (false);

    // Starting at 1, the row is expected to select segment 1, "Square" among "Free,Square,Wide".
    int aspect = 1;
    auto* row = new SxLabelSegmentController ("aspect", "Aspect", &aspect, false, false);
    window.addAndMakeVisible (row);
    row->setBounds (20, 100, 255, 50);
    row->setSegmentTitlesFromText ("Free,Square,Wide");
    row->update();

    auto* scrolling = new SxScrollingSegmentController (true);
    window.addAndMakeVisible (scrolling);
    scrolling->setBounds (20, 170, 300, 30);
    scrolling->segmentWidth = 100;
    scrolling->addSegmentTitle ("Custom");
    scrolling->addSegmentTitle ("Square");
    scrolling->createSegmentButtons();

    auto* bar = new SxTabSegmentController();
    window.addAndMakeVisible (bar);
    bar->setBounds (20, 220, 300, 40);
    auto* switcher = new SxMainTabController();
    window.addAndMakeVisible (switcher);
    switcher->setBounds (20, 260, 300, 140);
    // The bar and the page switcher are linked both ways, each holding a plain pointer to the
    // other.
    bar->pageController = switcher;
    switcher->tabBar = bar;
    // The vector owns the pages; they are detached at the end before the vector is destroyed,
    // while the switcher still lives inside the window.
    std::vector<std::unique_ptr<SxMainTabComponent>> pages;
    for (auto* icon : { "icon_Mtab_quillmere", "icon_Mtab_cloud", "icon_Mtab_funobject" })
    {
        auto page = std::make_unique<SxMainTabComponent> (0, 1);
        page->setTabImages (getInterfaceImage (icon), getInterfaceImage (juce::String (icon) + "_active"),
                            getInterfaceImage (juce::String (icon) + "_active"));
        page->setName (icon);
        auto* pageSlider = new SxSlider (juce::String (icon) + "Slider", &window);
        page->addPanel (pageSlider, false);
        page->layoutPanels();
        switcher->addPage (page.get());
        pages.push_back (std::move (page));
    }
    switcher->layoutTabs();

    juce::Label content ("content", "Inside the box");
    content.setColour (juce::Label::textColourId, juce::Colours::white);
    content.setSize (140, 40);
    // The label is a stack object that lives until the end of the test.
    auto* box = new SxCallOutBox (content, { 400, 40, 30, 30 }, &window, true);
    pump (200);

    saveWindowShot (window, "kit-controls-2.png");
    EXPECT_EQ (row->getSegments().getSelectedSegment(), 1);
    EXPECT_TRUE (bar->getHolder()->isVisible());
    EXPECT_TRUE (box->isVisible());

    // The stack-owned label is detached before the box is deleted.
    box->removeChildComponent (&content);
    delete box;
    // Runs before the locals go out of scope, so the switcher holds no pages when the pages vector
    // is destroyed.
    switcher->removeAllPages();
}
