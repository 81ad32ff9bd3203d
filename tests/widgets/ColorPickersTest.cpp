/*
 * Tests the colour controls: SxColorPicker's swatch painting, its selector and the two ways it
 * opens (a call-out box, or a panel that fills the main component), SxColorButton's frames and
 * states, and the host rows that bind pickers to packed colours. ColourRecorder logs each
 * colorChanged with its source and packed value, so the tests can check how many reports there
 * were, who sent them and what they carried. Modal flows go through
 * testsupport::clickWithModalSteps, which clicks the picker and then runs the given steps in turn.
 * packColour takes alpha first, then red, green and blue.
 */
#include "CompositeTestApp.h"
#include "KitTestHelpers.h"
#include "tests/support/ModalSteps.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxColorPickerCompounds.h"
#include "widgets/SxColorPickers.h"
#include "widgets/SxDialogs.h"

#include <gtest/gtest.h>

namespace
{
    struct ColourRecorder : public SxColorPickerCallback
    {
        // Keeps the source next to the colour, so the tests can tell a host's report from its
        // picker's.
        void colorChanged (juce::Component* source, uint32_t colour) override { reports.add ({ source, colour }); }
        juce::Array<std::pair<juce::Component*, uint32_t>> reports;
    };
}

TEST (SxColorPicker, SwatchFillCheckerboardAndDisabledGrey)
{
    // The picker starts fully transparent red with a white border.
    SxColorPicker picker ("p", juce::Colours::red.withAlpha ((uint8_t) 0), juce::Colours::white, false, false);
    picker.setSize (20, 20);

    // Without alpha the transparent red draws opaque; with it, a 2 x 2 checkerboard.
    auto plain = kittest::render (picker);
    // With alpha off, the transparent red is painted opaque.
    EXPECT_EQ (plain.getPixelAt (10, 10), juce::Colours::red);
    EXPECT_EQ (plain.getPixelAt (0, 0), juce::Colours::white);   // border
    // Pixel (1,1) is black because a non-black border gets an inner black frame.
    EXPECT_EQ (plain.getPixelAt (1, 1), juce::Colours::black);   // inner frame: border not black

    picker.setUseAlpha (true);
    auto checks = kittest::render (picker);
    // With 2 x 2 cells, x = 4 and x = 6 fall in neighbouring cells (cells 2 and 3), so they must
    // be opposite colours.
    const auto a = checks.getPixelAt (4, 4), b = checks.getPixelAt (6, 4);
    EXPECT_TRUE ((a == juce::Colours::white && b == juce::Colours::black) || (a == juce::Colours::black && b == juce::Colours::white));
    // (4,6) lies in cell (2,3), which has the same parity as (3,2), the cell of (6,4), so it must
    // match b.
    EXPECT_EQ (checks.getPixelAt (4, 6), b);

    // A disabled picker draws dim grey and ignores setColor, swatch and selector alike.
    picker.setUseAlpha (false);
    picker.setPickerEnabled (false);
    // The selector's colour is read before setColor, so the test can show setColor left it alone.
    const auto shownBySelector = picker.getSelector()->getCurrentColour();
    picker.setColor (packColour (255, 0, 0, 255));
    EXPECT_EQ (picker.getColour(), juce::Colours::red.withAlpha ((uint8_t) 0));
    EXPECT_EQ (picker.getSelector()->getCurrentColour(), shownBySelector);
    // A disabled swatch is painted grey (105, 105, 105) whatever its colour.
    EXPECT_EQ (kittest::render (picker).getPixelAt (10, 10), juce::Colour (105, 105, 105));

    // A black border has no inner frame.
    SxColorPicker framed ("f", juce::Colours::blue, juce::Colours::black, false, false);
    framed.setSize (20, 20);
    // The border is black, so there is no inner frame and (1,1) already shows the fill.
    EXPECT_EQ (kittest::render (framed).getPixelAt (1, 1), juce::Colours::blue);
}

TEST (SxColorPicker, SelectorSlidersAlphaSectionAndReports)
{
    SxColorPicker picker ("p", juce::Colours::white, juce::Colours::white, false, false);
    auto* selector = picker.getSelector();
    EXPECT_EQ (selector->getChannelSlider (0)->getName(), "Red");
    EXPECT_EQ (selector->getChannelSlider (1)->getName(), "Green");
    EXPECT_EQ (selector->getChannelSlider (2)->getName(), "Blue");
    // A missing alpha slider counts as hidden, since slider 3 may not exist until alpha is turned
    // on.
    auto alphaShown = [&picker]
    {
        auto* alpha = picker.getSelector()->getChannelSlider (3);
        return alpha != nullptr && alpha->isVisible();
    };
    EXPECT_FALSE (alphaShown());
    // Turning alpha off while it is already off keeps the slider hidden.
    picker.setUseAlpha (false);
    EXPECT_FALSE (alphaShown());
    picker.setUseAlpha (true);
    EXPECT_TRUE (alphaShown());
    EXPECT_EQ (picker.getSelector()->getChannelSlider (3)->getName(), "Alpha");
    picker.setUseAlpha (false);
    EXPECT_FALSE (alphaShown());

}

TEST (SxColorPicker, PlainPopUpFollowsItsSelectorAndReportsAsAsked)
{
    // The flags set the picker's notification options and whether alpha is used; reports and
    // reported are the count and value expected from the recorder.
    struct Case { const char* name; bool whileChanging, onClose, alpha, dismissAtOnce; int reports; uint32_t reported; };
    // Both share the same RGB: opaque has alpha 255, withAlpha has alpha 40. The selector is
    // always set to withAlpha, so any report with alpha off is expected to carry opaque.
    const uint32_t opaque = packColour (255, 1, 2, 3), withAlpha = packColour (40, 1, 2, 3);
    const Case cases[] = {
        { "defaults: each change", true, false, false, false, 1, opaque },
        { "dismissed right after the change", true, false, false, true, 1, opaque },
        { "on close only", false, true, false, false, 1, opaque },
        { "while changing and on close, with alpha", true, true, true, false, 2, withAlpha },
        { "neither", false, false, false, false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh app for each case, so no modal state is left over from the one before.
        CompositeTestApp app (600, 500);
        SxColorPicker picker ("chipColor", juce::Colours::white, juce::Colours::white, false, false);
        app.addAndMakeVisible (picker);
        picker.setBounds (60, 40, 23, 23);
        picker.setNotifyWhileChanging (c.whileChanging);
        picker.setNotifyOnClose (c.onClose);
        picker.setUseAlpha (c.alpha);
        ColourRecorder recorder;
        picker.callback = &recorder;

        bool boxWasUp = false;
        auto change = [&] { picker.getSelector()->setCurrentColour (colourFromPacked (withAlpha)); };
        // Records whether the box was shown and modal just before Escape, then dismisses it.
        auto dismiss = [&]
        {
            boxWasUp = picker.getCallOutBox() != nullptr && picker.getCallOutBox()->isVisible() && app.hasModalComponent();
            if (picker.getCallOutBox() != nullptr)
                picker.getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        };
        // With dismissAtOnce, the change and the Escape run in one step, so nothing runs between
        // them.
        if (c.dismissAtOnce)
            testsupport::clickWithModalSteps (picker, { [&] { change(); dismiss(); } });
        else
            testsupport::clickWithModalSteps (picker, { change, dismiss });

        EXPECT_TRUE (boxWasUp);
        // Inside the pop-up, the selector is 300 x 300.
        EXPECT_EQ (picker.getSelector()->getBounds().withZeroOrigin(), juce::Rectangle<int> (300, 300));
        // With both flags set there are two reports: one for the change and one on close. With
        // neither there are none.
        ASSERT_EQ (recorder.reports.size(), c.reports);
        for (const auto& r : recorder.reports)
        {
            EXPECT_EQ (r.first, &picker);
            EXPECT_EQ (r.second, c.reported);
        }
        // With alpha off, the swatch keeps the selector's colour at full opacity.
        EXPECT_EQ (packedFromColour (picker.getColour()), c.alpha ? withAlpha : withAlpha | 0xffu) << "the swatch follows";
        EXPECT_EQ (picker.getCallOutBox(), nullptr);
        EXPECT_FALSE (app.hasModalComponent());

        // Closed, the selector's changes no longer reach the picker.
        picker.getSelector()->setCurrentColour (juce::Colours::green);
        // Runs any pending messages, so a late asynchronous report would show up before the count
        // is checked.
        kittest::pump();
        EXPECT_EQ (recorder.reports.size(), c.reports);
    }
}

TEST (SxColorPicker, NarrowDialogPanelFillsTheMainComponentAndDoneReportsOnce)
{
    CompositeTestApp app (320, 480);
    // Built with its last flag true, the picker uses the narrow panel style instead of a call-out
    // box.
    SxColorPicker picker ("chipColor", juce::Colours::green, juce::Colours::white, false, true);
    app.addAndMakeVisible (picker);
    picker.setBounds (10, 10, 23, 23);
    ColourRecorder recorder;
    picker.callback = &recorder;

    picker.buttonClicked (&picker);   // the narrow style runs no modal loop
    auto* panel = picker.getPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), &app);
    // The panel covers the whole 320 x 480 main component.
    EXPECT_EQ (panel->getBounds(), app.getLocalBounds());
    EXPECT_EQ (panel->getTitle(), "Select Color");
    // The selector keeps 15 pixels on each side: 320 - 2 x 15 = 290 wide.
    EXPECT_EQ (picker.getSelector()->getBounds(), juce::Rectangle<int> (15, 45, 290, 340));
    ASSERT_NE (picker.doneButton, nullptr);
    // Done is centred: (320 - 97) / 2 = 111. Its bottom, at 425 + 31 = 456, is 24 above the
    // panel's foot.
    EXPECT_EQ (picker.doneButton->getBounds(), juce::Rectangle<int> (111, 425, 97, 31));
    EXPECT_EQ (picker.getCallOutBox(), nullptr);
    EXPECT_TRUE (app.hasModalComponent());

    // Escape acts as Done: one report of the selector's colour, then the panel goes.
    picker.getSelector()->setCurrentColour (juce::Colour (9, 8, 7), juce::dontSendNotification);
    EXPECT_FALSE (picker.keyPressed (juce::KeyPress ('x'), panel));
    EXPECT_TRUE (picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), panel));
    // Once the panel is gone, a second Escape is not consumed.
    EXPECT_FALSE (picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), panel));
    ASSERT_EQ (recorder.reports.size(), 1);
    // The report carries the selector's (9, 8, 7) at full alpha.
    EXPECT_EQ (recorder.reports[0].second, packColour (255, 9, 8, 7));
    EXPECT_EQ (picker.getPanel(), nullptr);
    EXPECT_EQ (picker.getSelector()->getParentComponent(), nullptr);
    kittest::pump();
    // After pending messages run, only the picker is left under the main component.
    EXPECT_EQ (app.getNumChildComponents(), 1);
    EXPECT_FALSE (app.hasModalComponent());
}

TEST (SxColorButton, StatesAndFrames)
{
    // second is the button's second colour, which selects the frame; over and down are the paint
    // states; centre and outer are the expected pixels.
    struct Case { juce::Colour second; bool over, down; juce::Colour centre, outer; };
    const auto c = juce::Colour (200, 60, 30);
    const Case cases[] = {
        { juce::Colours::black, false, false, c, juce::Colours::black },                    // one black frame
        { juce::Colours::red, false, false, c, juce::Colours::white },                      // the pair
        { juce::Colours::red, false, true, juce::Colour (110, 150, 120), juce::Colours::white }, // down: -90 / +90
        { juce::Colours::red, true, false, juce::Colour (160, 110, 120), juce::Colours::white }, // over: -40 / +90
        { juce::Colours::transparentBlack, false, false, c, c },                            // no frame
    };
    for (const auto& k : cases)
    {
        SxColorButton button ("b", c, k.second, true);
        button.setSize (20, 20);
        // The image starts cleared to transparent, so each pixel checked comes only from
        // paintButton.
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        button.paintButton (g, k.over, k.down);
        EXPECT_EQ (image.getPixelAt (10, 10), k.centre) << k.over << k.down;
        // The corner shows the outer frame: black with one black frame, white with the red pair,
        // and the fill colour itself when the second colour is transparent.
        EXPECT_EQ (image.getPixelAt (0, 0), k.outer) << k.over << k.down;
    }
}

TEST (SxColorPickerHosts, StoreOnlyRealChangesAndTellTheirCallback)
{
    uint32_t bound = packColour (255, 1, 2, 3);
    // The host binds its picker to bound, and the picker's name is the host's name with "Color"
    // added.
    SxLabelColorPicker host ("chip", "Background Color", &bound, false, false);
    ColourRecorder recorder;
    host.callback = &recorder;
    EXPECT_EQ (host.getPicker()->getName(), "chipColor");
    // The picker starts from the bound value, (1, 2, 3) at alpha 255.
    EXPECT_EQ (host.getPicker()->getColour(), juce::Colour (1, 2, 3));

    host.colorChanged (host.getPicker(), bound);                       // equal: nothing
    // A change in alpha alone counts as a real change and is stored.
    host.colorChanged (host.getPicker(), packColour (254, 1, 2, 3));   // alpha only: a change
    ASSERT_EQ (recorder.reports.size(), 1);
    // The callback hears from the host, not from the picker.
    EXPECT_EQ (recorder.reports[0].first, &host);
    EXPECT_EQ (bound, packColour (254, 1, 2, 3));

    juce::Component parent;
    parent.setSize (300, 100);
    parent.addAndMakeVisible (host);
    // The host takes the parent's full width at a height of 35.
    EXPECT_EQ (host.getBounds(), juce::Rectangle<int> (0, 0, 300, 35));
    // The picker sits at the right edge: 300 - 24 = 276.
    EXPECT_EQ (host.getPicker()->getBounds(), juce::Rectangle<int> (276, 0, 23, 23));
    // The label runs from 83 to 273, ending 3 pixels before the picker.
    EXPECT_EQ (host.label->getBounds(), juce::Rectangle<int> (83, 0, 190, 23));
    parent.removeChildComponent (&host);
}

TEST (SxColorPickerHosts, RowsPlaceTheirControlsAndStartSkyBlue)
{
    // Only the first bound colour is non-zero, so update() shows a visible change.
    uint32_t colours[6] = { packColour (255, 10, 0, 0), 0, 0, 0, 0, 0 };
    SxLabelFiveColorPickers five ("five", "Five", &colours[0], &colours[1], &colours[2], &colours[3], &colours[4], false);
    SxLabelSixColorPickers six ("six", "Six", &colours[0], &colours[1], &colours[2], &colours[3], &colours[4], &colours[5], false);
    const uint32_t seven[7] = { 1, 2, 3, 4, 5, 6, 7 };
    const uint32_t* sevenPointer = seven;
    // The row is given the address of a pointer to seven packed values.
    SxLabelSevenColorButton buttons ("seven", "Seven", &sevenPointer);

    for (juce::Component* row : { (juce::Component*) &five, (juce::Component*) &six, (juce::Component*) &buttons })
        row->setSize (325, 50);
    // b = (325 - 125) / 4 = 50; (325 - 148) / 5 = 35; (325 - 171) / 6 = 25
    const int fiveX[] = { 11, 83, 155, 227, 299 };
    const int sixX[] = { 11, 69, 127, 185, 243, 299 };
    const int sevenX[] = { 11, 59, 107, 155, 203, 251, 299 };
    // In a row 50 high, the pickers sit at y = 25.
    for (int i = 0; i < 5; ++i) EXPECT_EQ (five.pickers[i]->getBounds(), juce::Rectangle<int> (fiveX[i], 25, 23, 23));
    for (int i = 0; i < 6; ++i) EXPECT_EQ (six.pickers[i]->getX(), sixX[i]) << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ (buttons.buttons[(size_t) i]->getX(), sevenX[i]) << i;
    // The third button takes the third value, 3.
    EXPECT_EQ (buttons.buttons[2]->colour, colourFromPacked (3));
    EXPECT_EQ (buttons.buttons[6]->getName(), "seven6");

    // Before update(), the first picker shows sky blue (135, 206, 250) rather than its bound
    // value.
    EXPECT_EQ (five.pickers[0]->getColour(), juce::Colour (135, 206, 250));
    five.update();
    EXPECT_EQ (five.pickers[0]->getColour(), juce::Colour (10, 0, 0));

    // A source that is none of the row's pickers still reaches the callback.
    ColourRecorder recorder;
    six.callback = &recorder;
    // six is built from none of five's pickers, yet the report still reaches the callback.
    six.colorChanged (&five, 42);
    EXPECT_EQ (recorder.reports.size(), 1);
}
