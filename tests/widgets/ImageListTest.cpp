/*
 * Tests GenericImageList, a thumbnail picker: its tile grid geometry across counts and column
 * settings, selection by name and by index, the deferred report of an inline pick, the cancel and
 * auto-close controls of the framed layout, and the sliding panel re-reporting its selection. It
 * also tests listUserImages, which gathers JPEG files from a folder beside the executable. Most
 * cases fill imageCount, the data, name and size tables, columns and size, and then call rebuild.
 * The tiles, grid and marker are read only after that call.
 */
#include "CompositeTestApp.h"
#include "KitTestHelpers.h"
#include "resources/EmbeddedTables.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxButtons.h"
#include "widgets/SxScroller.h"

#include <gtest/gtest.h>

namespace
{
    // Records each reported index in order, so a test can check both whether a pick arrived and
    // when it did.
    struct Picks : public GenericImageListCallback
    {
        void imageListItemClicked (GenericImageList*, int index) override { indices.add (index); }
        juce::Array<int> indices;
    };

    /** An inline picker of the first count cloud thumbnails, width x 300. */
    std::unique_ptr<GenericImageList> inlinePicker (int count, int columns, int width)
    {
        auto list = std::make_unique<GenericImageList> (false, false, juce::String(), false);
        list->imageCount = count;
        list->imageData = gCloudThumbnailsData;
        list->names = gCloudThumbnailsNames;
        list->imageSizes = gCloudThumbnailsSizes;
        list->columns = columns;
        list->setSize (width, 300);
        // Every table, the column count and the size are set before rebuild, and the tests read
        // the tiles and geometry only after it.
        list->rebuild();
        return list;
    }
}

TEST (GenericImageList, GridGeometry)
{
    // tile is the expected tileSize and gap is the horizontal gap. gridHeight is a 5-pixel top
    // plus one step of tile + gap per row, for example 81 = 68 + 13.
    struct Case { int count, columns, width; int tile, gap, gridHeight; };
    const Case cases[] = {
        { 7, 3, 256, 68, 13, 5 + 3 * 81 },        // (256 - 16) / 3 - 12; (256 - 204) / 4; last row incomplete
        { 6, 3, 256, 68, 13, 5 + 2 * 81 },        // complete rows
        { 2, 0, 100, 72, 14, 5 + 2 * 86 },        // 0 columns count as 1
        { 0, 3, 256, 68, 13, 5 },                 // no images: the first row's top
    };
    for (const auto& c : cases)
    {
        auto list = inlinePicker (c.count, c.columns, c.width);
        SCOPED_TRACE (c.count);
        EXPECT_EQ (list->tileSize, c.tile);
        EXPECT_EQ (list->getGap(), c.gap);
        // There is one tile per image, and a marker only when there is at least one image.
        EXPECT_EQ ((int) list->getTiles().size(), c.count);
        EXPECT_EQ (list->getGrid()->getHeight(), c.gridHeight);
        EXPECT_EQ (list->getMarker() != nullptr, c.count > 0);
        if (c.count > 1)
        {
            // With several columns, the second tile sits at gap + tile + gap, which is 94 for the
            // first case. With one column it starts a new row at x = gap.
            EXPECT_EQ (list->getTiles()[1]->getX(), c.columns > 1 ? 2 * c.gap + c.tile : c.gap);
        }
    }
}

TEST (GenericImageList, SelectByNameAndIndex)
{
    // "sun" appears twice, at index 0 and at index 2, to test which duplicate a name selects.
    const char* const names[] = { "sun", "rain", "sun", "fog" };
    const int sizes[] = { 0, 0, 0, 0 };
    // Null data and zero sizes still give four tiles, so selection can be tested without images.
    const uint8_t* const data[] = { nullptr, nullptr, nullptr, nullptr };
    GenericImageList list (false, false, {}, false);
    list.imageCount = 4;
    list.names = names;
    list.imageSizes = sizes;
    list.imageData = data;
    list.columns = 2;
    list.setSize (200, 300);
    list.rebuild();

    // With duplicate names the later match is selected, index 2.
    list.selectByName ("sun");
    EXPECT_EQ (list.selectedIndex, 2);
    // The marker sits 3 pixels up and 3 pixels left of the selected tile.
    EXPECT_EQ (list.getMarker()->getPosition(), list.getTiles()[2]->getPosition() - juce::Point<int> (3, 3));
    list.selectByName ("fog");
    EXPECT_EQ (list.selectedIndex, 3);
    // Names match case-sensitively. A name that matches nothing resets the selection from 3 to 0.
    list.selectByName ("Sun");
    EXPECT_EQ (list.selectedIndex, 0);
    // An out-of-range index also falls back to 0.
    list.setSelectedIndex (9);
    EXPECT_EQ (list.selectedIndex, 0);

    // The view position kept for the next opening.
    list.setSelectedIndex (3);
    // The saved position keeps x at 0, and keeps the tile's y only when that y is above 10;
    // otherwise y is 0.
    EXPECT_EQ (list.savedViewPosition, juce::Point<int> (0, list.getTiles()[3]->getY() > 10 ? list.getTiles()[3]->getY() : 0));

    // With no images, both selection calls leave index 0 and no tiles.
    GenericImageList empty (false, false, {}, false);
    empty.setSize (200, 300);
    empty.rebuild();
    empty.setSelectedIndex (0);
    empty.selectByName ("sun");
    EXPECT_EQ (empty.selectedIndex, 0);
    EXPECT_TRUE (empty.getTiles().empty());
}

TEST (GenericImageList, InlinePickReportsOnALaterTurnOnly)
{
    auto list = inlinePicker (5, 3, 256);
    Picks picks;
    list->callback = &picks;
    // The click selects the tile at once, but the callback is called only when the message loop
    // runs. pump runs that loop.
    list->buttonClicked (list->getTiles()[4]);
    EXPECT_TRUE (picks.indices.isEmpty());
    EXPECT_EQ (list->selectedIndex, 4);
    kittest::pump();
    EXPECT_EQ (picks.indices, juce::Array<int> { 4 });
    // After the pick, the inline picker does not report itself as an open list.
    EXPECT_FALSE (list->isListOpen());

    // Rebuilding with other columns leaves one scroller in the picker.
    list->setColumns (2);
    int scrollers = 0;
    for (auto* c : list->getChildren())
        scrollers += dynamic_cast<SxScroller*> (c) != nullptr ? 1 : 0;
    EXPECT_EQ (scrollers, 1);
    EXPECT_EQ (list->getTiles().size(), 5u);
}

TEST (ListUserImages, FindsJpegsInAnyCaseBesideTheProgram)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory()
                            .getChildFile ("quill-user-images-test");
    // The test starts with no folder, so files left by an earlier run are not counted.
    folder.deleteRecursively();
    folder.getChildFile ("a.JPG").create();
    folder.getChildFile ("sub/b.jpg").create();
    folder.getChildFile ("c.png").create();
    juce::Array<juce::File> files;
    // Matching ignores the case of the extension and includes the subfolder, so a.JPG and
    // sub/b.jpg count and c.png does not. The missing folder adds nothing.
    listUserImages ("quill-user-images-test", files);
    listUserImages ("missing-folder", files);
    // The folder is deleted before the assertion, so a failure still leaves no folder behind.
    folder.deleteRecursively();
    EXPECT_EQ (files.size(), 2);
}

TEST (GenericImageList, FramedCancelGoesToItsCallback)
{
    CompositeTestApp app;
    // Unlike the other lists here, the last constructor argument is true, and this list has a
    // cancel button and an auto-close checkbox.
    GenericImageList list (false, false, {}, true);
    list.imageCount = 4;
    list.imageData = gCloudThumbnailsData;
    list.names = gCloudThumbnailsNames;
    list.imageSizes = gCloudThumbnailsSizes;
    list.columns = 2;
    list.setSize (300, 400);
    list.rebuild();
    ASSERT_NE (list.getCancelButton(), nullptr);
    ASSERT_NE (list.getAutoCloseCheckbox(), nullptr);
    EXPECT_EQ (list.getCancelButton()->getParentComponent(), &list);
    // The scroller leaves 30 pixels above it and ends at y 327 in the 400-high list. It is 298
    // wide.
    EXPECT_EQ (list.getScroller()->getBounds(), juce::Rectangle<int> (0, 30, 298, 297));

    struct Cancel : public SxControlChangedCallback
    {
        void controlChanged (juce::Component* source) override { sources.add (source); }
        juce::Array<juce::Component*> sources;
    } cancel;
    list.buttonClicked (list.getCancelButton());   // no callback and no panel: nothing
    list.cancelCallback = &cancel;
    // Escape is handled, so keyPressed returns true. It reaches cancelCallback with the cancel
    // button as the source.
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &list));
    EXPECT_EQ (cancel.sources, juce::Array<juce::Component*> { list.getCancelButton() });

    // The auto-close box writes its setting at once.
    list.getAutoCloseCheckbox()->setChecked (false);
    // The change is passed in by hand. The settings file is then read afresh, which shows that the
    // value was written to the file.
    list.controlChanged (list.getAutoCloseCheckbox());
    EXPECT_FALSE (juce::PropertiesFile (app.getSettings()->getFile(), makeMainSettingsOptions ("Quillmere"))
                      .getBoolValue ("shouldCloseImageList", true));
}

TEST (GenericImageList, SlidingPanelReportsTheSelectionAgainAsItOpensAndCloses)
{
    CompositeTestApp app (700, 520);
    GenericImageList list (false, false, {}, false);
    kittest::showCloudThumbnails (list, 6, { 10, 10, 50, 50 });
    app.addAndMakeVisible (list);
    Picks picks;
    list.callback = &picks;
    list.setSelectedIndex (4);
    // Pumps in 10 ms steps while an animation or the open or closed timer still runs, for at most
    // 200 steps. It then pumps 30 ms more, so posted reports arrive.
    auto settle = [&list]
    {
        for (int i = 0; i < 200 && (list.getAnimator().hasRunningTasks() || list.isTimerRunning (GenericImageList::openTimer)
                                    || list.isTimerRunning (GenericImageList::closedTimer)); ++i)
            kittest::pump (10);
        kittest::pump (30);
    };

    // The animator's slides before the first button click are nobody's concern.
    list.getAnimator().animateComponent (&list, list.getBounds().translated (1, 0), 1.0f, 0, false, 0.5, 0.5, 0);
    settle();
    EXPECT_TRUE (picks.indices.isEmpty());

    list.clickImageButton();
    settle();
    ASSERT_TRUE (list.isListOpen());
    // Opening reports at least once, and closing must add further reports to this count.
    const int afterOpening = picks.indices.size();
    EXPECT_GE (afterOpening, 1);

    list.clickImageButton();
    settle();
    EXPECT_FALSE (list.isListOpen());
    EXPECT_GT (picks.indices.size(), afterOpening);
    for (int index : picks.indices)
        EXPECT_EQ (index, 4);   // the selection, unchanged
    // list is destroyed before app, so it is taken out of app first.
    app.removeChildComponent (&list);
}
