/*
 * Tests the dialogs and panels. SxNamingDialog filters typed names, slides in, hands a name over
 * only once and deletes itself after sliding out. SxPanelComponent draws a titled or bare frame.
 * SxPreferenceComponent writes each change to the settings file at once and keeps its two location
 * checkboxes exclusive. SxSlideInComponent slides into the control column and goes away after one
 * close. Self-deleting dialogs are watched through SafePointers, and message pumping lets their
 * animations and deletion run.
 */
#include "CompositeTestApp.h"
#include "KitTestHelpers.h"
#include "tests/support/ModalSteps.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxButtons.h"
#include "widgets/SxColorPickerCompounds.h"
#include "widgets/SxDialogs.h"

#include <gtest/gtest.h>

namespace
{
    struct NameRecorder : public SxNamingDialogCallback
    {
        void namingDialogFinished (juce::String name, SxNamingDialog*) override { names.add (name); }
        juce::StringArray names;
    };

    /** A naming dialog that has finished sliding in. */
    SxNamingDialog* openDialog (SxNamingDialogCallback& callback)
    {
        // Created on the heap, since the dialog later deletes itself.
        auto* dialog = new SxNamingDialog ("PresetSaveDialog", &callback, "Save Preset");
        // Ending the animation at its end state puts the dialog where it rests, ready for input.
        dialog->getAnimator().cancelAnimation (dialog, true);
        return dialog;
    }
}

TEST (SxNamingDialog, FiltersTheNameToTwentyAllowedCharacters)
{
    CompositeTestApp app;
    NameRecorder recorder;
    juce::Component::SafePointer<SxNamingDialog> dialog (openDialog (recorder));

    struct Case { const char* typed; const char* kept; };
    const Case cases[] = {
        { "Winter_Night-2 b", "Winter_Night-2 b" },
        { "a!b?c.d/e", "abcde" },
        { "\xc3\xa9t\xc3\xa9", "t" },                        // letters outside A-Z are refused
        { "abcdefghijklmnopqrstu", "abcdefghijklmnopqrst" },    // the 21st character
    };
    for (const auto& c : cases)
    {
        auto& box = dialog->getNameBox();
        box.clear();
        // Inserting at the caret goes through the box's input filter, as typing would.
        box.insertTextAtCaret (juce::String::fromUTF8 (c.typed));
        EXPECT_EQ (box.getText(), juce::String::fromUTF8 (c.kept)) << c.typed;
    }
    // Never closed, the dialog is deleted by the test.
    delete dialog.getComponent();
}

TEST (SxNamingDialog, SlidesToMinus25AndHandsTheNameOverOnceThenGoes)
{
    CompositeTestApp app;
    NameRecorder recorder;
    juce::Component::SafePointer<SxNamingDialog> dialog (new SxNamingDialog ("PresetSaveDialog", &recorder, "Save Preset"));
    // The dialog starts just above the top, at -151 for a height of 150, and is centred: (800 -
    // 400) / 2 = 200.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -151, 400, 150));
    EXPECT_TRUE (app.hasModalComponent());

    // A click while it slides in is ignored.
    dialog->buttonClicked (&dialog->getDoneButton());
    EXPECT_TRUE (recorder.names.isEmpty());

    dialog->getAnimator().cancelAnimation (dialog, true);
    EXPECT_EQ (dialog->getY(), -25);
    // The buttons are centred on the 400-wide dialog with a 10-pixel gap: Cancel ends at 98 + 97 =
    // 195 and Done starts at 205.
    EXPECT_EQ (dialog->getDoneButton().getBounds(), juce::Rectangle<int> (205, 97, 97, 31));
    EXPECT_EQ (dialog->getCancelButton().getBounds(), juce::Rectangle<int> (98, 97, 97, 31));

    // An empty name is handed over; a second OK (by Return) during the slide out is not.
    dialog->buttonClicked (&dialog->getDoneButton());
    // Return is still consumed, but it does not hand over a second name.
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_EQ (recorder.names, juce::StringArray (""));

    // Pumps up to 100 times until the dialog has slid out and deleted itself.
    for (int i = 0; i < 100 && dialog != nullptr; ++i)
        kittest::pump (20);
    EXPECT_EQ (dialog.getComponent(), nullptr);
    EXPECT_FALSE (app.hasModalComponent());
    EXPECT_EQ (recorder.names.size(), 1);
}

TEST (SxNamingDialog, EscapeCancelsWithoutAName)
{
    CompositeTestApp app;
    NameRecorder recorder;
    juce::Component::SafePointer<SxNamingDialog> dialog (openDialog (recorder));
    dialog->getNameBox().setText ("kept out");
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // After Escape, ordinary keys are no longer consumed.
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));
    for (int i = 0; i < 100 && dialog != nullptr; ++i)
        kittest::pump (20);
    EXPECT_EQ (dialog.getComponent(), nullptr);
    EXPECT_TRUE (recorder.names.isEmpty());
}

TEST (SxPanelComponent, TitledAndUntitledFrames)
{
    SxPanelComponent titled (false, false), bare (true, true);
    for (auto* panel : { &titled, &bare })
    {
        panel->setSize (300, 200);
        panel->setTitle ("First");
        // The title is set before and after buildPanel, and the label shows the later one.
        panel->buildPanel();
        panel->setTitle ("Colours");
    }
    ASSERT_NE (titled.getTitleLabel(), nullptr);
    EXPECT_EQ (titled.getTitleLabel()->getText(), "Colours");
    EXPECT_TRUE (titled.getTitleLabel()->isShowing() || titled.getTitleLabel()->getParentComponent() == &titled);
    // The 190-wide label is centred in 300: (300 - 190) / 2 = 55.
    EXPECT_EQ (titled.getTitleLabel()->getBounds(), juce::Rectangle<int> (55, 3, 190, 23));
    EXPECT_EQ (bare.getTitleLabel()->getParentComponent(), nullptr);   // made, never shown

    // The inner fill ends 10 pixels higher with the extra margin.
    auto image = kittest::render (titled);
    EXPECT_EQ (image.getPixelAt (150, 140), juce::Colour (32, 32, 32));
    auto bareImage = kittest::render (bare);
    // At y = 168 the bare panel no longer shows the inner fill, while y = 100 still does.
    EXPECT_NE (bareImage.getPixelAt (150, 168), juce::Colour (32, 32, 32));
    EXPECT_EQ (bareImage.getPixelAt (150, 100), juce::Colour (32, 32, 32));
}

TEST (SxPreferenceComponent, WritesEveryChangeAtOnceAndKeepsTheSaveLocationChoice)
{
    // Held in a unique_ptr, so the app can be reached after the panel's scope to reopen settings.
    auto app = std::make_unique<CompositeTestApp>();
    auto* settings = app->getSettings();
    const auto file = settings->getFile();
    {
        SxPreferenceComponent panel;
        panel.setSize (450, 235);
        EXPECT_TRUE (panel.useImageLocationCheckbox->isChecked());
        EXPECT_FALSE (panel.useSaveLocationCheckbox->isChecked());
        EXPECT_TRUE (panel.showTooltipsCheckbox->isChecked());
        EXPECT_EQ (panel.backgroundColour, packColour (0, 255, 255, 255));   // white, transparent

        panel.useSaveLocationCheckbox->setChecked (true);
        // The test calls controlChanged itself, standing in for the checkbox's report. Checking
        // save location unchecks image location.
        panel.controlChanged (panel.useSaveLocationCheckbox);
        EXPECT_FALSE (panel.useImageLocationCheckbox->isChecked());
        EXPECT_FALSE (app->getUseImageLocation());

        panel.showTooltipsCheckbox->setChecked (false);
        panel.controlChanged (panel.showTooltipsCheckbox);

        // The chip's pop-up opened by a click, a colour set in its selector, then dismissed.
        auto* chip = panel.colourChip->getPicker();
        testsupport::clickWithModalSteps (*chip, {
            [chip] { chip->getSelector()->setCurrentColour (juce::Colour ((uint8_t) 10, (uint8_t) 20, (uint8_t) 30, (uint8_t) 128)); },
            [chip] { chip->getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } });
        // Alpha 128 is stored too, in the packed colour and in the chip.
        EXPECT_EQ (panel.backgroundColour, packColour (128, 10, 20, 30));
        EXPECT_EQ (chip->getColour(), juce::Colour ((uint8_t) 10, (uint8_t) 20, (uint8_t) 30, (uint8_t) 128));

        // Each change is already on disk.
        juce::PropertiesFile onDisk (file, makeMainSettingsOptions ("Quillmere"));
        EXPECT_FALSE (onDisk.getBoolValue ("useImageLocation", true));
        EXPECT_FALSE (onDisk.getBoolValue ("showToolTips", true));
        EXPECT_EQ (onDisk.getIntValue ("backgroundColor.red"), 10);
        EXPECT_EQ (onDisk.getIntValue ("backgroundColor.green"), 20);
        EXPECT_EQ (onDisk.getIntValue ("backgroundColor.blue"), 30);
        EXPECT_EQ (onDisk.getIntValue ("backgroundColor.alpha"), 128);

    }

    // A new start reads the choices back.
    app->openSettings();
    SxPreferenceComponent again;
    EXPECT_FALSE (again.useImageLocationCheckbox->isChecked());
    EXPECT_TRUE (again.useSaveLocationCheckbox->isChecked());
    EXPECT_FALSE (again.showTooltipsCheckbox->isChecked());
    EXPECT_EQ (again.backgroundColour, packColour (128, 10, 20, 30));

    again.useImageLocationCheckbox->setChecked (true);
    // The exclusion works the other way as well.
    again.controlChanged (again.useImageLocationCheckbox);
    EXPECT_FALSE (again.useSaveLocationCheckbox->isChecked());
    EXPECT_TRUE (app->getUseImageLocation());
    EXPECT_TRUE (juce::PropertiesFile (file, makeMainSettingsOptions ("Quillmere")).getBoolValue ("useImageLocation", false));
}

TEST (SxPreferenceComponent, DoneGoesToTheMainComponent)
{
    CompositeTestApp app;
    SxPreferenceComponent panel;
    panel.setSize (450, 235);
    juce::Button* done = nullptr;
    for (auto* child : panel.getChildren())
        if (child->getName() == "savePreferenceDoneButton")
            done = dynamic_cast<juce::Button*> (child);
    ASSERT_NE (done, nullptr);
    // Done is centred: (450 - 92) / 2 = 179. Its bottom, at 202 + 23 = 225, is 10 above the
    // panel's foot.
    EXPECT_EQ (done->getBounds(), juce::Rectangle<int> (179, 202, 92, 23));
    panel.buttonClicked (done);
    // The main component's controlChanged receives the button by name.
    EXPECT_EQ (app.reported, juce::StringArray ("savePreferenceDoneButton"));
}

TEST (SxSlideInComponent, SlidesInOverTheControlColumnAndGoesAfterClosing)
{
    CompositeTestApp app (800, 600);
    juce::Component column ("effectControlComponent");
    app.addAndMakeVisible (column);
    // The column takes the right 256 pixels: 800 - 256 = 544.
    column.setBounds (544, 33, 256, 500);

    struct Owner : public SxSlideInOwner
    {
        void slideInClosed (juce::Component* panel) override { closed.add (panel); }
        juce::Array<juce::Component*> closed;
    } owner;

    // Created on the heap, since the panel deletes itself once closed.
    juce::Component::SafePointer<SxSlideInComponent> panel (new SxSlideInComponent ("colourHelp", &owner));
    auto* content = new juce::Component ("content");
    content->setBounds (40, 40, 100, 50);
    panel->show ("Help", content);
    EXPECT_EQ (panel->getParentComponent(), &column);
    // The panel starts one column width to the right (x = 256) and slides to x = 0.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (256, 0, 256, 500));
    EXPECT_EQ (content->getParentComponent(), panel->getInside());
    // The content is moved to the inside area's origin, whatever its earlier position.
    EXPECT_EQ (content->getPosition(), juce::Point<int>());
    EXPECT_TRUE (app.hasModalComponent());

    // Pumps until the panel has reached x = 0 and its animator is idle.
    for (int i = 0; i < 100 && (panel->getX() != 0 || panel->getAnimator().hasRunningTasks()); ++i)
        kittest::pump (10);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 256, 500));

    juce::Button* closeButton = nullptr;
    for (auto* child : panel->getChildren())
        if (child->getName() == "closeButton")
            closeButton = dynamic_cast<juce::Button*> (child);
    ASSERT_NE (closeButton, nullptr);
    panel->buttonClicked (closeButton);
    panel->mouseUpOutsideModal();   // a second close does nothing
    // The owner hears one close.
    EXPECT_EQ (owner.closed.size(), 1);
    EXPECT_FALSE (app.hasModalComponent());
    // Pumps until the closed panel has deleted itself.
    for (int i = 0; i < 100 && panel != nullptr; ++i)
        kittest::pump (10);
    EXPECT_EQ (panel.getComponent(), nullptr);
}

TEST (SxPreferenceComponent, BackgroundColourLabelIsDrawnWhole)
{
    // The label is right-aligned inside the chip and clipped by it: the part of it the chip
    // shows must hold the whole text.
    CompositeTestApp app;
    SxPreferenceComponent panel;
    panel.setSize (450, 235);
    auto& chip = *panel.colourChip;
    const auto* label = chip.label;
    ASSERT_NE (label, nullptr);
    // Only the part of the label inside the chip is drawn.
    const auto shown = label->getBounds().getIntersection (chip.getLocalBounds());
    // The space the text needs is its string width plus the label's left and right border.
    const auto textWidth = label->getFont().getStringWidthFloat (label->getText())
                           + (float) label->getBorderSize().getLeftAndRight();
    EXPECT_EQ (label->getText(), "Background Color");
    EXPECT_GE ((float) shown.getWidth(), textWidth);
    // The chip square stays where the panel's layout puts it.
    EXPECT_EQ (chip.getRight() - 24, 266);
}
