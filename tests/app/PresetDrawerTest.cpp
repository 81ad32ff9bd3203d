// The preset drawer, its grid and its effect tiles, headless: layouts from their bounds
// texts, the grid read from real preset folders, delete mode across deletions, tile
// selection, the open and close slides with their timers and stored state. Real pointer
// input (long presses, releases outside, drags) is tested under Xvfb
// (tests/window/PresetDrawerWindowTest.cpp).
#include "tests/app/PhotoAppSupport.h"

#include "app/PresetFiles.h"
#include "app/PresetManager.h"
#include "foundation/PixelImage.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxScroller.h"

#include <gtest/gtest.h>

using apptest::pump;

namespace
{
    /** A preset pair in folder: settings with "level" and a thumbnail of one colour (none
        when colour is transparent). */
    void writePreset (const juce::File& folder, const juce::String& name, int level, juce::Colour colour)
    {
        SxPropertySet set;
        set.setIntValue ("level", level);
        ASSERT_TRUE (writePresetFile (folder.getChildFile (name + ".pre"), set));
        if (colour.isTransparent())
            return;
        SxImageRgbaBytes thumbnail (200, 200);
        const uint8_t px[4] = { 255, colour.getRed(), colour.getGreen(), colour.getBlue() };
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                thumbnail.setPixelBytes (px, x, y);
        ASSERT_TRUE (writePresetThumbnail (folder.getChildFile (name + ".jpg"), thumbnail));
    }

    /** A press on the grid that the long-press timer forgets: it ends the swallowing of
        the release that a toggle of delete mode starts, as a person's next press would. */
    void pressOn (PresetImageList& grid)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &grid, &grid, now, {}, now, 1, false);
        grid.mouseDown (e);
        grid.stopTimer (PresetImageList::longPressTimer);
    }

    juce::StringArray tileNames (const PresetImageList& grid)
    {
        juce::StringArray names;
        for (const auto& entry : grid.getEntries())
            names.add (entry.preset.getFileNameWithoutExtension());
        return names;
    }

    /** The main component with two tint effects, a photo open and the drawer placed. */
    class DrawerTest : public PhotoTest
    {
    protected:
        void SetUp() override
        {
            PhotoTest::SetUp();
            app = std::make_unique<PhotoApp>();
            app->setSize (1000, 700);
            presets = productFolder().getChildFile ("EffectPresets").getChildFile ("Tint");
            presets.createDirectory();
        }

        void TearDown() override
        {
            app.reset();
            PhotoTest::TearDown();
        }

        void openPhoto()
        {
            app->openAndSettle (writePhoto ("photo.png", 60, 40, juce::Colours::grey));
            ASSERT_NE (app->current(), nullptr);
        }

        std::unique_ptr<PhotoApp> app;
        juce::File presets;
    };
}

//==============================================================================
TEST (PresetSegments, TilesSelectionAndClicks)
{
    const auto normal = getInterfaceImage ("butn-style-bar-l_mac");
    const auto down = getInterfaceImage ("butn-style-bar-l-active_mac");
    ASSERT_EQ (normal.getWidth(), 214);

    struct Listener : public PresetSegmentControllerCallback
    {
        void presetSegmentChanged (int index, PresetSegmentController*, juce::Button*) override { reported.add (index); }
        juce::Array<int> reported;
    } listener;

    juce::Component parent;
    parent.setSize (500, 28);
    PresetSegmentController tiles (true);
    parent.addAndMakeVisible (tiles);
    tiles.setBounds (0, 0, 500, 28);
    tiles.callback = &listener;
    for (auto title : { "One", "Two", "Three" })
        tiles.addTile (normal, normal, down, title);
    tiles.layoutTiles();

    EXPECT_EQ (tiles.getTileWidth(), 107);
    EXPECT_EQ (tiles.getTileHeight(), 28);
    EXPECT_EQ (tiles.getContainer()->getWidth(), 321);
    EXPECT_NEAR (tiles.getContainer()->getBounds().getCentreX(), 250, 1);
    EXPECT_EQ (tiles.getTile (2)->getBounds(), juce::Rectangle<int> (214, 0, 107, 28));
    EXPECT_EQ (tiles.getTile (1)->getName(), "1");
    EXPECT_EQ (tiles.getTileLabel (1)->getText(), "Two");

    const auto white = colourFromPacked (tiles.selectedTitleColour), grey = juce::Colour (72, 72, 72);
    const auto labelColour = [&] (int i) { return tiles.getTileLabel (i)->findColour (juce::Label::textColourId); };
    EXPECT_EQ (tiles.getSelectedTile(), tiles.getTile (0));
    EXPECT_TRUE (tiles.getTile (0)->getNormalImage() == down);
    EXPECT_EQ (labelColour (0), white);
    EXPECT_EQ (labelColour (1), grey);

    // While the flag is clear (its value before the first setEnabled) clicks change nothing.
    tiles.getTile (1)->triggerClick();
    pump (50);
    EXPECT_EQ (tiles.getSelectedTile(), tiles.getTile (0));
    EXPECT_TRUE (listener.reported.isEmpty());

    tiles.setEnabled (true);
    tiles.getTile (0)->triggerClick();   // the selected tile reports nothing
    pump (50);
    EXPECT_TRUE (listener.reported.isEmpty());

    tiles.getTile (1)->triggerClick();
    pump (50);
    EXPECT_EQ (listener.reported, juce::Array<int> ({ 1 }));
    EXPECT_EQ (tiles.getSelectedTile(), tiles.getTile (1));
    EXPECT_TRUE (tiles.getTile (0)->getNormalImage() == normal);
    EXPECT_TRUE (tiles.getTile (1)->getNormalImage() == down);
    EXPECT_EQ (labelColour (0), grey);
    EXPECT_EQ (labelColour (1), white);

    // Past the last tile: the previous one gets its own look back and none is selected.
    tiles.selectTile (7);
    EXPECT_EQ (tiles.getSelectedTile(), nullptr);
    EXPECT_TRUE (tiles.getTile (1)->getNormalImage() == normal);
    EXPECT_EQ (labelColour (1), grey);
}

//==============================================================================
TEST_F (DrawerTest, OneEffectRowIsCentredWithoutArrowsOrRandomise)
{
    app.reset();   // one main component at a time: the product's own
    StartedComponent product;
    product.initialise();
    product.setSize (1000, 700);
    auto* drawer = placePresetDrawer (product);

    EXPECT_EQ (drawer->getBounds(), juce::Rectangle<int> (0, 700, 1000, 140));
    auto* tiles = drawer->getEffectTiles();
    ASSERT_EQ (tiles->getTileCount(), 1);
    EXPECT_EQ (tiles->getTitle (0), "Quillmere");
    EXPECT_EQ (tiles->getTile (0)->getBounds(), juce::Rectangle<int> (0, 0, 107, 28));
    EXPECT_EQ (drawer->getTileHolder()->getWidth(), 107);

    // The row is centred over the strip between the arrows (60 .. 1000 - 210).
    auto* scroller = drawer->getTileScroller();
    EXPECT_EQ (scroller->getWidth(), 107);
    EXPECT_NEAR (scroller->getParentComponent()->getX() + scroller->getBounds().getCentreX(), 60 + 730 / 2, 1);

    const auto child = [drawer] (const char* name) -> juce::Component*
    {
        std::function<juce::Component* (juce::Component&)> find = [&] (juce::Component& c) -> juce::Component*
        {
            for (auto* k : c.getChildren())
            {
                if (k->getName() == name)
                    return k;
                if (auto* found = find (*k))
                    return found;
            }
            return nullptr;
        };
        return find (*drawer);
    };
    EXPECT_FALSE (child ("leftArrowButton")->isVisible());
    EXPECT_FALSE (child ("rightArrowButton")->isVisible());
    EXPECT_FALSE (child ("randomizeEffectButton")->isVisible());
    EXPECT_EQ (child ("addPresetButton")->getBounds(), juce::Rectangle<int> (897, -8, 44, 44));
    EXPECT_EQ (child ("removePresetButton")->getBounds(), juce::Rectangle<int> (945, -8, 44, 44));
    EXPECT_EQ (child ("presetArrowDownButton")->getBounds(), juce::Rectangle<int> (0, -1, 41, 30));
    EXPECT_EQ (drawer->getGrid()->getBounds(), juce::Rectangle<int> (0, 28, 1000, 113));

    auto* up = drawer->getUpArrowButton();
    ASSERT_NE (up, nullptr);
    EXPECT_EQ (up->getParentComponent(), &product);
    EXPECT_EQ (up->getBounds(), juce::Rectangle<int> (0, 667, 41, 30));

    // The main component finds its drawer by the slot's ID.
    EXPECT_EQ (product.getPresetDrawer(), drawer);
}

TEST_F (DrawerTest, ThreePresetsLieAt5_86_167AndCentreInTheStrip)
{
    writePreset (presets, "gamma", 3, juce::Colours::blue);
    writePreset (presets, "alpha", 1, juce::Colours::red);
    writePreset (presets, "beta", 2, juce::Colours::transparentBlack);   // no thumbnail

    juce::Component parent;
    parent.setSize (400, 113);
    PresetImageList grid ("presetImageList", false);
    parent.addAndMakeVisible (grid);
    grid.setBounds (0, 0, 400, 113);
    grid.folderName = "Tint";
    grid.rebuild();

    ASSERT_EQ (grid.getTiles().size(), 3u);
    EXPECT_EQ (tileNames (grid).joinIntoString (","), "alpha,beta,gamma");
    EXPECT_EQ (grid.getInsideComponent()->getWidth(), 248);
    const int xs[] = { 5, 86, 167 };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (grid.getTiles()[(size_t) i]->getBounds(), juce::Rectangle<int> (xs[i], 5, 76, 76)) << i;
        auto* close = grid.getDeleteButtons()[i];
        EXPECT_EQ (close->getBounds(), juce::Rectangle<int> ((int) (76 * 0.1f + (float) xs[i]), 7, 29, 29)) << i;
        EXPECT_EQ (close->getAlpha(), 0.0f);
    }

    // Each tile has its own thumbnail; the one without keeps none and shifts nobody.
    const auto& tiles = grid.getTiles();
    EXPECT_GT (tiles[0]->getNormalImage().getPixelAt (100, 100).getRed(), 200);
    EXPECT_TRUE (tiles[1]->getNormalImage().isNull());
    EXPECT_GT (tiles[2]->getNormalImage().getPixelAt (100, 100).getBlue(), 200);

    // Labels: the names, font height 9, centred 12 pixels below the tiles.
    int labels = 0;
    for (auto* c : grid.getInsideComponent()->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (c))
        {
            EXPECT_EQ (label->getFont().getHeight(), 9.0f);
            EXPECT_EQ (label->getBounds().getCentreY(), 76 + 5 + 12);
            EXPECT_EQ (label->getText(), tileNames (grid)[labels]);
            EXPECT_EQ (label->getBounds().getCentreX(), xs[labels] + 38);
            ++labels;
        }
    EXPECT_EQ (labels, 3);

    // Wider than 308: the 248-pixel strip is centred; narrower: it fills the grid.
    EXPECT_EQ (grid.getScroller()->getBounds(), juce::Rectangle<int> (76, 0, 248, 113));
    grid.setBounds (0, 0, 300, 113);
    grid.rebuild();
    EXPECT_EQ (grid.getScroller()->getBounds(), juce::Rectangle<int> (0, 0, 300, 113));
}

TEST_F (DrawerTest, DeletingKeepsDeleteModeUntilTheLastPresetGoes)
{
    writePreset (presets, "a", 1, juce::Colours::red);
    writePreset (presets, "b", 2, juce::Colours::green);
    writePreset (presets, "c", 3, juce::Colours::blue);
    auto* drawer = placePresetDrawer (*app);
    openPhoto();
    auto* grid = drawer->getGrid();
    ASSERT_EQ (grid->getTiles().size(), 3u);   // the photo chose "Tint": its presets

    drawer->toggleDeleteMode();
    EXPECT_TRUE (grid->isDeleteMode());
    EXPECT_TRUE (grid->isCurrentlyModal (false));
    EXPECT_TRUE (app->hasModalComponent());
    pump (400);
    EXPECT_EQ (grid->getDeleteButtons()[1]->getAlpha(), 1.0f);

    // The middle close icon deletes exactly "b".
    pressOn (*grid);
    grid->getDeleteButtons()[1]->triggerClick();
    pump (100);
    EXPECT_FALSE (presets.getChildFile ("b.pre").exists());
    EXPECT_FALSE (presets.getChildFile ("b.jpg").exists());
    EXPECT_TRUE (presets.getChildFile ("a.pre").exists() && presets.getChildFile ("c.jpg").exists());
    ASSERT_EQ (grid->getTiles().size(), 2u);
    EXPECT_EQ (tileNames (*grid).joinIntoString (","), "a,c");
    EXPECT_TRUE (grid->isDeleteMode());
    EXPECT_TRUE (grid->isCurrentlyModal (false));
    EXPECT_EQ (grid->getDeleteButtons()[1]->getAlpha(), 1.0f);
    bool clicks = false, childClicks = true;
    grid->getDeleteButtons()[1]->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks);

    for (int left = 2; left > 0; --left)
    {
        pressOn (*grid);
        grid->getDeleteButtons()[0]->triggerClick();
        pump (100);
        EXPECT_EQ ((int) grid->getTiles().size(), left - 1);
    }
    EXPECT_FALSE (grid->isDeleteMode());
    EXPECT_FALSE (grid->isCurrentlyModal (false));
    EXPECT_FALSE (app->hasModalComponent());
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (DrawerTest, NoPhotoNoDeletionAndTileClicksLoadTheirPreset)
{
    writePreset (presets, "low", 40, juce::Colours::red);
    writePreset (presets, "high", 200, juce::Colours::green);

    auto* drawer = placePresetDrawer (*app);
    drawer->showEffectByName ("Tint");
    auto* grid = drawer->getGrid();
    ASSERT_EQ (grid->getTiles().size(), 2u);

    // Without a photo, neither a close icon nor a tile does anything.
    grid->getDeleteButtons()[0]->triggerClick();
    grid->getTiles()[0]->triggerClick();
    pump (100);
    EXPECT_TRUE (presets.getChildFile ("high.pre").exists());
    EXPECT_FALSE (grid->isSelectionShown());

    openPhoto();
    grid = drawer->getGrid();
    grid->getTiles()[1]->triggerClick();   // "low"
    pump (100);
    app->waitForPreviewRender();
    EXPECT_EQ (app->current()->level.load(), 40);
    EXPECT_TRUE (grid->getSelectionFrame()->isVisible());
    EXPECT_EQ (grid->getSelectionFrame()->getPosition(), grid->getTiles()[1]->getPosition());

    // Showing another effect's (empty) grid in delete mode ends the modal state with it.
    drawer->toggleDeleteMode();
    EXPECT_TRUE (app->hasModalComponent());
    drawer->showEffectByName ("Warm");
    EXPECT_TRUE (grid->getTiles().empty());
    EXPECT_FALSE (grid->isCurrentlyModal (false));
    EXPECT_FALSE (app->hasModalComponent());
}

//==============================================================================
TEST_F (DrawerTest, OpeningAndClosingSlideAndStoreTheState)
{
    auto* drawer = placePresetDrawer (*app);
    auto* settings = app->getSettings();

    drawer->buttonClicked (drawer->getUpArrowButton());
    pump (400);
    EXPECT_EQ (drawer->getBounds(), juce::Rectangle<int> (0, 560, 1000, 140));
    EXPECT_TRUE (settings->getBoolValue ("PresetManagerOpened", false));
    EXPECT_EQ (drawer->getUpArrowButton()->getAlpha(), 0.0f);

    // Resizing while open keeps it flush with the bottom edge.
    app->setSize (1100, 800);
    EXPECT_EQ (drawer->getBounds(), juce::Rectangle<int> (0, 660, 1100, 140));

    // Two clicks of the down arrow within 150 ms start one slide.
    juce::Button* down = nullptr;
    for (auto* c : drawer->getChildren())
        if (c->getName() == "presetArrowDownButton")
            down = dynamic_cast<juce::Button*> (c);
    ASSERT_NE (down, nullptr);
    drawer->buttonClicked (down);
    pump (40);
    drawer->buttonClicked (down);
    pump (500);
    EXPECT_EQ (drawer->getBounds(), juce::Rectangle<int> (0, 800, 1100, 140));
    EXPECT_EQ (drawer->getUpArrowButton()->getAlpha(), 1.0f);
    EXPECT_EQ (drawer->getUpArrowButton()->getBounds(), juce::Rectangle<int> (0, 767, 41, 30));

    // Closed is stored as an empty value: the next start reads it as false.
    EXPECT_TRUE (settings->containsKey ("PresetManagerOpened"));
    EXPECT_EQ (settings->getValue ("PresetManagerOpened"), juce::String());
    juce::PropertiesFile reread (makeMainSettingsOptions ("Quillmere"));
    EXPECT_FALSE (reread.getBoolValue ("PresetManagerOpened", true));

    // Resizing while closed keeps it below the bottom edge.
    app->setSize (900, 600);
    EXPECT_EQ (drawer->getBounds(), juce::Rectangle<int> (0, 600, 900, 140));

    // The up arrow opens it again.
    drawer->buttonClicked (drawer->getUpArrowButton());
    pump (400);
    EXPECT_EQ (drawer->getY(), 460);
}

TEST_F (DrawerTest, AnArrowClickedWhileTheDrawerMovesIsFollowedOnceItRests)
{
    auto* drawer = placePresetDrawer (*app);
    auto* up = drawer->getUpArrowButton();
    juce::Button* down = nullptr;
    for (auto* c : drawer->getChildren())
        if (c->getName() == "presetArrowDownButton")
            down = dynamic_cast<juce::Button*> (c);
    ASSERT_NE (down, nullptr);

    // Down, then up again: while the drawer still slides out, and once it is out with its
    // up arrow still fading in.
    for (const int gap : { 40, 200 })
    {
        SCOPED_TRACE (gap);
        drawer->buttonClicked (up);
        pump (500);
        ASSERT_EQ (drawer->getY(), 560);

        drawer->buttonClicked (down);
        pump (gap);
        drawer->buttonClicked (up);
        pump (700);
        EXPECT_EQ (drawer->getY(), 560);
        EXPECT_EQ (up->getAlpha(), 0.0f);
        EXPECT_TRUE (app->getSettings()->getBoolValue ("PresetManagerOpened", false));
    }
}

TEST_F (DrawerTest, EffectTilesChooseAtOnceOrAfterTheRowHasScrolled)
{
    openPhoto();
    auto* drawer = placePresetDrawer (*app);
    drawer->setEnabled (true);
    auto* tiles = drawer->getEffectTiles();
    ASSERT_EQ (tiles->getTileCount(), 2);
    EXPECT_EQ (tiles->getSelectedTile(), tiles->getTile (0));
    const int undoBefore = app->getUndoStore().getNewestPosition();

    // A row that fits cannot scroll: the effect changes at once, one undo step.
    tiles->getTile (1)->triggerClick();
    pump (50);
    app->waitForPreviewRender();
    EXPECT_EQ (app->current(), app->effect (1));
    EXPECT_EQ (app->getUndoStore().getNewestPosition(), undoBefore + 1);
    EXPECT_EQ (drawer->getGrid()->folderName, "Warm");

    // In a narrow window the row scrolls: the clicked tile is centred first and the
    // effect changes 400 ms later.
    app->setSize (400, 700);
    tiles->getTile (0)->triggerClick();   // already in view: at once
    pump (50);
    app->waitForPreviewRender();
    EXPECT_EQ (app->current(), app->effect (0));
    tiles->getTile (1)->triggerClick();
    pump (150);
    EXPECT_EQ (app->current(), app->effect (0));
    pump (600);
    app->waitForPreviewRender();
    EXPECT_EQ (app->current(), app->effect (1));
    EXPECT_GT (drawer->getTileScroller()->getViewPositionX(), 0);

    // Disabled, clicks are ignored.
    drawer->setEnabled (false);
    tiles->getTile (0)->triggerClick();
    pump (50);
    EXPECT_EQ (app->current(), app->effect (1));
}

TEST_F (DrawerTest, SwitchingTheGroupReplacesTheTilesWithTheDrawersFlag)
{
    auto* drawer = placePresetDrawer (*app);
    drawer->setEnabled (true);
    app->addEffectGroup ("Cold", {});
    app->addEffectToGroup (std::make_unique<TintLayer> ("Frost"));
    openPhoto();

    app->selectCategory (0, 0, false);
    ASSERT_EQ (drawer->getEffectTiles()->getTileCount(), 2);
    app->selectCategory (1, 0, false);
    auto* tiles = drawer->getEffectTiles();
    ASSERT_EQ (tiles->getTileCount(), 1);
    EXPECT_EQ (tiles->getTitle (0), "Frost");
    EXPECT_TRUE (tiles->isEnabledFlag());
    EXPECT_EQ (drawer->getTileHolder()->getWidth(), 107);
    EXPECT_EQ (drawer->getGrid()->folderName, "Frost");
}
