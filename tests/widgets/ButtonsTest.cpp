/*
 * Checks the custom button classes by rendering them offscreen and reading pixels, and by calling
 * their click, drag-and-drop and layout entry points directly. Most checks use kittest::dominant,
 * which these tests read as 0, 1 or 2 for a red, green or blue pixel; that is why paintSlices
 * fills the left cap, centre and right cap with red, green and blue, and why drawn images are
 * solid colours. Other tests check the state of a button: which image set a state shows, and its
 * label, badge and tile layout. The last tests check the sizes of the bundled interface images and
 * the loader that reads images from a development folder.
 */
#include "KitTestHelpers.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxButtons.h"

#include <gtest/gtest.h>

namespace
{
    /** Gives a three-slice button caps and centres of distinct colours: normal set red,
        green, blue; active set a darker version of each. */
    void paintSlices (SxThreeImageButton& b)
    {
        // Slices are 12 by 54, twice what is drawn on a 27-high button, matching the doubled
        // interface images.
        b.normalLeft = kittest::solid (12, 54, juce::Colours::red);
        b.normalCentre = kittest::solid (12, 54, juce::Colours::lime);
        b.normalRight = kittest::solid (12, 54, juce::Colours::blue);
        b.activeLeft = kittest::solid (12, 54, juce::Colour (128, 0, 0));
        b.activeCentre = kittest::solid (12, 54, juce::Colour (0, 128, 0));
        b.activeRight = kittest::solid (12, 54, juce::Colour (0, 0, 128));
    }

    // Records every component passed to controlChanged, in order, so a test can check both the
    // count and the source of the notices.
    struct Recorder : public SxControlChangedCallback
    {
        void controlChanged (juce::Component* source) override { sources.add (source); }
        juce::Array<juce::Component*> sources;
    };
}

TEST (SxThreeImageButton, CentreIsAlwaysWidthLessTwelveFromSix)
{
    // The centre always spans columns 6 to width - 7; at width 13 that is the single column 6.
    for (int width : { 100, 40, 13 })
    {
        SxThreeImageButton button ("b", "", false);
        paintSlices (button);
        button.setSize (width, 27);
        const auto image = kittest::render (button);
        EXPECT_EQ (kittest::dominant (image, 0, 13), 0) << width;
        EXPECT_EQ (kittest::dominant (image, 5, 13), 0) << width;
        EXPECT_EQ (kittest::dominant (image, 6, 13), 1) << width;
        EXPECT_EQ (kittest::dominant (image, width - 7, 13), 1) << width;
        EXPECT_EQ (kittest::dominant (image, width - 6, 13), 2) << width;
        EXPECT_EQ (kittest::dominant (image, width - 1, 26), 2) << width;
    }
}

TEST (SxThreeImageButton, SetAndOpacityByState)
{
    // An alpha of 230 is 0.9 of 255, rounded; active means the darker set, whose centre has green
    // 128.
    struct Case { bool selected; juce::Button::ButtonState state; bool active; int alpha; };
    const Case cases[] = {
        { false, juce::Button::buttonNormal, false, 230 },
        { false, juce::Button::buttonOver,   false, 255 },
        { false, juce::Button::buttonDown,   true,  230 },   // pressed, unselected: 0.9
        { true,  juce::Button::buttonNormal, true,  255 },   // selected: 1.0, hovered or not
        { true,  juce::Button::buttonOver,   true,  255 },
    };
    for (const auto& c : cases)
    {
        SxThreeImageButton button ("b", "", false);
        paintSlices (button);
        button.setSize (60, 27);
        button.setSelected (c.selected);
        button.setState (c.state);
        const auto pixel = kittest::render (button).getPixelAt (30, 13);
        EXPECT_NEAR (pixel.getAlpha(), c.alpha, 1) << (int) c.state << c.selected;
        EXPECT_NEAR (pixel.getGreen(), c.active ? 128 : 255, 2) << (int) c.state << c.selected;
    }
}

TEST (SxThreeImageButton, AltStyleShowsTheActiveImagesOnlyWhileEnabled)
{
    SxThreeImageButton alt ("alt", "Apply", true);
    EXPECT_TRUE (alt.normalCentre.isValid());
    // In the alt style the active centre is shared with the normal one while enabled, and
    // disabling gives the normal centre a different image.
    EXPECT_TRUE (alt.normalCentre == alt.activeCentre);
    alt.setEnabled (false);
    EXPECT_FALSE (alt.normalCentre == alt.activeCentre);
    alt.setEnabled (true);
    EXPECT_TRUE (alt.normalCentre == alt.activeCentre);

    ASSERT_NE (alt.getLabel(), nullptr);
    EXPECT_EQ (alt.getLabel()->getName(), "altlabel");
    EXPECT_EQ (alt.getLabel()->getText(), "Apply");

    // Without alt style there is no label, and the normal and active centres differ.
    SxThreeImageButton plain ("plain", "", false);
    EXPECT_EQ (plain.getLabel(), nullptr);
    EXPECT_FALSE (plain.normalCentre == plain.activeCentre);
    EXPECT_EQ (plain.normalLeft.getWidth(), 12);
    EXPECT_EQ (plain.normalLeft.getHeight(), 54);
}

TEST (SxRightArrowThreeImageButton, ArrowAtTheRightAtHalfSize)
{
    SxRightArrowThreeImageButton button ("next", "Next");
    // The arrow is drawn at half its 24 by 28 size, 12 by 14, covering x 83 to 94 and y 8 to 21.
    // The points checked below sit just inside and just outside that area.
    ASSERT_EQ (button.arrowImage.getWidth(), 24);
    ASSERT_EQ (button.arrowImage.getHeight(), 28);
    paintSlices (button);
    button.arrowImage = kittest::solid (24, 28, juce::Colours::yellow);
    button.setSize (100, 30);
    const juce::Colour yellow (juce::Colours::yellow);

    // (100 - 12 - 5, (30 - 14) / 2) at half the arrow's size
    auto image = kittest::render (button);
    EXPECT_EQ (image.getPixelAt (84, 9), yellow);
    EXPECT_EQ (image.getPixelAt (93, 20), yellow);
    for (auto p : { juce::Point<int> (81, 15), juce::Point<int> (96, 15), juce::Point<int> (88, 23), juce::Point<int> (88, 6) })
        EXPECT_NE (image.getPixelAt (p.x, p.y), yellow) << p.toString();

    button.setSelected (true);   // selected: the down arrow
    image = kittest::render (button);
    // When selected, the centre of the arrow's area no longer shows the yellow image.
    EXPECT_NE (image.getPixelAt (88, 15), yellow);

    // The label leaves the right 12 pixels free, and its height is 28.
    EXPECT_EQ (button.getLabel()->getBounds().getWidth(), 100 - 12);
    EXPECT_EQ (button.getLabel()->getBounds().getHeight(), 28);
}

TEST (ImageButtons, PlacementOfTheFittedAndTheCoveringImage)
{
    const auto image = kittest::solid (32, 32, juce::Colours::red);

    SxCheckboxImageButton check ("check");
    check.setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
    check.setSize (190, 31);
    // The square image is fitted to the 31-pixel height at the left edge, leaving the rest of the
    // 190 width empty.
    EXPECT_EQ (check.getImagePlacement (32, 32), juce::Rectangle<int> (0, 0, 31, 31));
    auto drawn = kittest::render (check);
    EXPECT_EQ (kittest::dominant (drawn, 30, 15), 0);
    EXPECT_EQ (drawn.getPixelAt (32, 15).getAlpha(), 0);

    SxScaleToFillImageButton fill ("fill", nullptr, 0);
    const auto big = kittest::solid (200, 200, juce::Colours::red);
    fill.setImages (false, true, true, big, 1.0f, {}, big, 1.0f, {}, big, 1.0f, {});
    fill.setSize (100, 50);
    // The covering scale is the larger of the two ratios. For 200 by 200 that is max(0.5, 0.25) =
    // 0.5, giving 100 by 100 centred at y -25; for 400 by 100 it is max(0.25, 0.5) = 0.5, giving
    // 200 by 50 at x -50.
    EXPECT_EQ (fill.getImagePlacement (200, 200), juce::Rectangle<int> (0, -25, 100, 100));
    EXPECT_EQ (fill.getImagePlacement (400, 100), juce::Rectangle<int> (-50, 0, 200, 50));
    drawn = kittest::render (fill);
    EXPECT_EQ (kittest::dominant (drawn, 0, 0), 0);
    EXPECT_EQ (kittest::dominant (drawn, 99, 49), 0);
}

TEST (SxScaleToFillImageButton, AcceptsDroppedPhotosOnlyWhenAsked)
{
    struct Case { const char* path; bool accepted; };
    // Extensions are matched without regard to case; a name merely ending in tiff is accepted,
    // while a further extension after .tiff is refused.
    const Case cases[] = {
        { "/photos/a.Tiff", true }, { "/photos/a.TIF", true }, { "/photos/a.jpeg", true },
        { "/photos/a.JPG", true }, { "/photos/a.png", true }, { "/photos/a.gif", false },
        { "/photos/tiff", true }, { "/photos/a.tiff.txt", false },
    };

    struct Drop : public SxScaleToFillDropCallback
    {
        void imageFileDropped (juce::Component*, const juce::String& path) override { paths.add (path); }
        juce::StringArray paths;
    } drop;

    // The third argument enables drops: with 0 every file is refused.
    SxScaleToFillImageButton accepting ("a", &drop, 1), refusing ("r", &drop, 0);
    for (const auto& c : cases)
    {
        EXPECT_EQ (accepting.isInterestedInFileDrag ({ c.path }), c.accepted) << c.path;
        EXPECT_FALSE (refusing.isInterestedInFileDrag ({ c.path })) << c.path;
    }
    // A list is accepted when any file in it is accepted.
    EXPECT_TRUE (accepting.isInterestedInFileDrag ({ "/a.gif", "/b.TIFF" }));

    accepting.filesDropped ({ "/photos/first.Tiff", "/photos/second.png" }, 0, 0);
    // Only the first dropped path reaches the callback.
    EXPECT_EQ (drop.paths, juce::StringArray ("/photos/first.Tiff"));
}

TEST (SxCheckbox, ClicksToggleAndNotifySetCheckedDoesNot)
{
    Recorder recorder;
    SxCheckbox box ("autoClose", "Close after choosing", &recorder);
    EXPECT_EQ (box.getName(), "autoClose");
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 190, 31));
    EXPECT_EQ (box.getImageButton().getName(), "autoClose");
    EXPECT_EQ (box.getImageButton().getBounds(), box.getLocalBounds());
    EXPECT_EQ (box.getLabel().getText(), "Close after choosing");
    EXPECT_FALSE (box.isChecked());

    // The click's notice arrives through the message loop, hence the pump after each triggerClick.
    box.getImageButton().triggerClick();
    kittest::pump();
    EXPECT_TRUE (box.isChecked());
    box.getImageButton().triggerClick();
    kittest::pump();
    EXPECT_FALSE (box.isChecked());
    // The notice names the check box itself, not its inner image button.
    EXPECT_EQ (recorder.sources, (juce::Array<juce::Component*> { &box, &box }));

    // setChecked changes the state without adding a notice.
    box.setChecked (true);
    EXPECT_TRUE (box.isChecked());
    EXPECT_EQ (recorder.sources.size(), 2);

    SxCheckbox silent ("silent", "", nullptr);   // no callback: the notice is skipped
    silent.getImageButton().triggerClick();
    kittest::pump();
    EXPECT_TRUE (silent.isChecked());

    // The check box image of 32 x 32 sits at the left edge, 31 x 31.
    const auto drawn = kittest::render (box.getImageButton());
    EXPECT_GT (drawn.getPixelAt (15, 15).getAlpha(), 0);
    EXPECT_EQ (drawn.getPixelAt (40, 15).getAlpha(), 0);
}

TEST (SxMainMenuButton, FrameShowsAtRestOnlyWhenSelected)
{
    SxMainMenuButton button ("toolButton", juce::Image(), "A tool");
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 51, 30));
    EXPECT_EQ (button.getTooltip(), "A tool");

    // At rest and unselected the frame is transparent; hovering or selecting shows it.
    EXPECT_EQ (kittest::render (button).getPixelAt (25, 15).getAlpha(), 0);
    button.setState (juce::Button::buttonOver);
    EXPECT_GT (kittest::render (button).getPixelAt (25, 15).getAlpha(), 0);

    button.setState (juce::Button::buttonNormal);
    button.setSelected (true);
    EXPECT_GT (kittest::render (button).getPixelAt (25, 15).getAlpha(), 0);
    button.setSelected (false);
    EXPECT_EQ (kittest::render (button).getPixelAt (25, 15).getAlpha(), 0);
}

TEST (SxNotifyButton, BadgeShowsANonZeroNumber)
{
    SxNotifyButton button ("notify", kittest::solid (40, 40, juce::Colours::white), "Notices");
    EXPECT_FALSE (button.getBadge().isVisible());
    // The badge is 13 by 13, half of the 26-pixel circle image, and is hidden while the number is
    // 0.
    EXPECT_EQ (button.getBadge().getBounds(), juce::Rectangle<int> (30, 15, 13, 13));

    button.setNumber (12);
    EXPECT_TRUE (button.getBadge().isVisible());
    EXPECT_TRUE (button.getNumberLabel().isVisible());
    EXPECT_EQ (button.getNumberLabel().getText(), "12");

    // Setting 0 hides the badge again, and the number reads back as 0.
    button.setNumber (0);
    EXPECT_FALSE (button.getBadge().isVisible());
    EXPECT_EQ (button.getNumber(), 0);
}

TEST (SxTiledButtons, OneTilePerButtonNamedByIndex)
{
    SxTiledButtons tiles (true);
    // Each 100 by 60 image is shown at half size, 50 by 30.
    tiles.setSize (400, 40);
    for (auto* text : { "One", "Two", "Three" })
        tiles.addButton (kittest::solid (100, 60, juce::Colours::red), kittest::solid (100, 60, juce::Colours::lime),
                         kittest::solid (100, 60, juce::Colours::blue), text);
    tiles.layoutButtons();
    // Laying out twice must not duplicate the row or its buttons.
    tiles.layoutButtons();   // a second layout rebuilds the row with the same buttons

    ASSERT_EQ (tiles.getNumChildComponents(), 1);
    auto* row = tiles.getChildComponent (0);
    // Three 50-wide tiles make a 150-wide row, centred: (400 - 150) / 2 = 125.
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (125, 0, 150, 40));   // centred, 3 x 50 wide
    ASSERT_EQ (row->getNumChildComponents(), 3);
    for (int i = 0; i < 3; ++i)
    {
        auto* button = tiles.getButtons()[i];
        EXPECT_EQ (button->getName(), juce::String (i));
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (i * 50, 0, 50, 30));
        ASSERT_EQ (button->getNumChildComponents(), 1);
        auto* caption = dynamic_cast<juce::Label*> (button->getChildComponent (0));
        ASSERT_NE (caption, nullptr);
        EXPECT_EQ (caption->getText(), juce::StringArray ({ "One", "Two", "Three" })[i]);
        EXPECT_EQ (caption->getBounds().getCentre(), juce::Point<int> (25, 15));
    }

    auto* first = tiles.getButtons()[0];
    // The tile draws at 0.9 alpha at rest; hovering gives full alpha and shows the second image
    // given to addButton, the green one.
    EXPECT_NEAR (kittest::render (*first).getPixelAt (25, 5).getAlpha(), 230, 1);   // normal at 0.9
    first->setState (juce::Button::buttonOver);
    const auto over = kittest::render (*first).getPixelAt (25, 5);
    EXPECT_EQ (over.getAlpha(), 255);
    EXPECT_EQ (kittest::dominant (kittest::render (*first), 25, 5), 1);
}

TEST (Kit, InterfaceImagesAtTwiceTheirDisplaySize)
{
    struct Case { const char* name; int w, h; };
    const Case cases[] = {
        { "butn_tool", 102, 60 }, { "butn_tool-down", 102, 60 }, { "Notify_Number_Circle", 26, 26 },
        { "Button_Cyan_Left", 12, 54 }, { "Button_Cyan_Center_Active", 12, 54 }, { "Button_Cyan_Right", 12, 54 },
        { "buttonArrowR", 24, 28 }, { "buttonArrowR-down", 24, 28 },
        { "check_box_square_active", 32, 32 }, { "check_box_square_inactive", 32, 32 },
        { "box_big_drag_here", 116, 116 }, { "butn_close", 46, 46 },
        { "activity-window2", 472, 338 }, { "Activity_Indicator", 130, 130 }, { "Activity_Indicator_Still", 130, 130 },
        { "ui_slider_thumb_phone", 38, 38 }, { "tool_divider_1", 502, 94 }, { "tool_divider_2or4", 502, 94 },
        { "icon_vert_divider", 4, 40 }, { "seg_phone_center_active", 12, 54 }, { "seg_small_R_right", 12, 44 },
    };
    // Every listed image is twice its display size; an unknown name gives an invalid image.
    for (const auto& c : cases)
    {
        const auto image = getInterfaceImage (c.name);
        EXPECT_EQ (image.getWidth(), c.w) << c.name;
        EXPECT_EQ (image.getHeight(), c.h) << c.name;
    }
    EXPECT_FALSE (getInterfaceImage ("no such image").isValid());
}

TEST (SxImageButton, DevelopmentLoaderNeedsBothImages)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("design");
    // Writes two 10 by 6 images into a design folder under the home directory for the loader to
    // find.
    folder.createDirectory();
    for (auto* name : { "up.png", "down.png" })
    {
        juce::FileOutputStream out (folder.getChildFile (name));
        juce::PNGImageFormat().writeImageToStream (kittest::solid (10, 6, juce::Colours::red), out);
    }

    SxImageButton button ("dev");
    button.setNormalImageName ("up.png");
    button.setDownImageName ("down.png");
    // While no development folder is set, setting an image name loads nothing.
    EXPECT_FALSE (button.getNormalImage().isValid());       // no design folder set: nothing loads

    getDevelopmentImageFolder() = folder;
    button.setNormalImageName ("missing.png");
    // The down image exists, yet a missing normal image leaves both unloaded.
    EXPECT_FALSE (button.getNormalImage().isValid());       // one file missing: unchanged
    button.setNormalImageName ("up.png");
    EXPECT_EQ (button.getNormalImage().getWidth(), 10);
    EXPECT_EQ (button.getDownImage().getHeight(), 6);

    SxImageComponent image ("image");
    image.setImageFile ("down.png");
    EXPECT_EQ (image.getImageName(), "down.png");
    EXPECT_EQ (image.getImage().getWidth(), 10);
    // Clears the shared development folder so later tests start with none set.
    getDevelopmentImageFolder() = juce::File();
}
