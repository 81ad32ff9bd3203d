/*
 * Pins the fixed file type lists and the rules that pick a list and its selected entry from a
 * dialog's mode, pattern text and current file. It also tests how pattern text is split, which
 * extension a save defaults to, and how a saved name without an extension is completed from the
 * selected entry.
 */
#include "platform/NativeFileDialog.h"

#include <gtest/gtest.h>

namespace
{
    // Renders each entry as "name=patterns", so a whole list compares as one StringArray.
    juce::StringArray namesOf (const FileTypeFilterList& list)
    {
        juce::StringArray names;
        for (auto& f : list)
            names.add (f.name + "=" + f.patterns);
        return names;
    }
}

TEST (NativeFileDialog, FixedLists)
{
    // The open list starts with "All", which joins every photo pattern, and each entry also lists
    // the upper-case spellings.
    EXPECT_EQ (namesOf (getOpenFilterList()),
               juce::StringArray ({ "All=*.jpg;*.JPG;*.JPEG;*.jpeg;*.png;*.PNG;*.tiff;*.tif;*.TIFF",
                                    "JPG=*.jpg;*.JPG;*.JPEG;*.jpeg", "PNG=*.png;*.PNG", "TIFF=*.tiff;*.tif;*.TIFF" }));
    // The save list is the open list without "All".
    EXPECT_EQ (namesOf (getSaveFilterList()),
               juce::StringArray ({ "JPG=*.jpg;*.JPG;*.JPEG;*.jpeg", "PNG=*.png;*.PNG", "TIFF=*.tiff;*.tif;*.TIFF" }));
    EXPECT_EQ (namesOf (getProjectFilterList()), juce::StringArray ({ "Project=*.kqp" }));
    EXPECT_EQ (namesOf (getSecondProjectFilterList()), juce::StringArray ({ "Project=*.krp" }));
    EXPECT_EQ (namesOf (getColourPaletteFilterList()), juce::StringArray ({ "Color Palette=*.kpl" }));
}

TEST (NativeFileDialog, ListAndSelectedEntry)
{
    struct Case { bool save; const char* patterns; const char* current; const char* expected; };
    // Open dialogs with photo patterns always select "All", even with a current file. Save dialogs
    // select by the current file's extension, ignoring case and the pattern text. An unknown or
    // missing extension, or no file, falls back to PNG. Project patterns choose a project list
    // whatever the current file. With both .kpl and .krp given, the .krp list wins.
    const Case cases[] = {
        { false, "*.jpg;*.jpeg;*.png;*.tiff;*.tif", "", "All" },
        { false, "*.jpg;*.jpeg;*.png;*.tiff;*.tif", "/photos/x.png", "All" },
        { true, "*.jpg", "/photos/photo.JPEG", "JPG" },
        { true, "*.jpg", "/photos/photo.jpg", "JPG" },
        { true, "*.jpg", "/photos/photo.PNG", "PNG" },
        { true, "*.jpg", "/photos/photo.tif", "TIFF" },
        { true, "*.jpg", "/photos/photo.Tiff", "TIFF" },
        { true, "*.jpg", "/photos/photo.bmp", "PNG" },
        { true, "*.jpg", "/photos/photo", "PNG" },
        { true, "*.jpg", "", "PNG" },
        { false, "*.kqp", "", "Project=*.kqp" },
        { true, "*.kqp", "/p/a.jpg", "Project=*.kqp" },
        { false, "*.krp", "", "Project=*.krp" },
        { true, "*.kpl;*.krp", "", "Project=*.krp" },
        { false, "*.kpl", "", "Color Palette=*.kpl" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.patterns) + " " + c.current);
        const auto filters = chooseFileDialogFilters (c.save, c.patterns, juce::String (c.current).isEmpty() ? juce::File() : juce::File (c.current));
        ASSERT_NE (filters.list, nullptr);
        const auto& f = filters.selected();
        const juce::String expected (c.expected);
        // Both project lists are named "Project", so those cases compare the patterns too.
        EXPECT_EQ (expected.contains ("=") ? f.name + "=" + f.patterns : f.name, expected);
        if (! expected.contains ("="))
        {
            // Photo cases must select from the shared fixed list objects, compared by address.
            EXPECT_EQ (filters.list, c.save ? &getSaveFilterList() : &getOpenFilterList());
        }
    }
}

TEST (NativeFileDialog, PatternsAndDefaultExtension)
{
    // Splits on ';' and ',', trims spaces and drops empty items. A quoted item stays whole, quotes
    // included.
    EXPECT_EQ (splitFilePatterns (" *.jpg ; *.png,, '*.a;b' ;\"*.c,d\" "),
               juce::StringArray ({ "*.jpg", "*.png", "'*.a;b'", "\"*.c,d\"" }));

    struct Case { bool save; const char* patterns; const char* expected; };
    // A single pattern gives its own extension, trimmed. A bare "*.", empty text or an open dialog
    // gives "png", as does the first case's mixed list.
    const Case cases[] = {
        { true, "*.jpg;*.jpeg;*.png;*.tif", "png" },
        { true, "*.tif", "tif" },
        { true, "  *.jpeg ; ", "jpeg" },
        { true, "*.", "png" },
        { true, "", "png" },
        { false, "*.tif", "png" },
    };
    for (auto& c : cases)
        EXPECT_EQ (getDefaultSaveExtension (c.save, c.patterns), c.expected) << c.patterns;
}

TEST (NativeFileDialog, SavedNamesWithoutExtensionGetTheSelectedEntrysExtension)
{
    const auto& save = getSaveFilterList();
    struct Case { const char* chosen; const FileTypeFilter& filter; const char* expected; };
    // Uses the selected entry's first pattern, e.g. TIFF's "*.tiff" gives ".tiff". An existing
    // extension is kept whatever the entry. A dot in a folder name does not count as an extension.
    const Case cases[] = {
        { "/out/photo", save[0], "/out/photo.jpg" },
        { "/out/photo", save[1], "/out/photo.png" },
        { "/out/photo", save[2], "/out/photo.tiff" },
        { "/out/photo.tif", save[1], "/out/photo.tif" },
        { "/out/photo.JPG", save[2], "/out/photo.JPG" },
        { "/out/my.photos/photo", save[0], "/out/my.photos/photo.jpg" },
        { "/out/palette", getColourPaletteFilterList()[0], "/out/palette.kpl" },
    };
    for (auto& c : cases)
        EXPECT_EQ (completeSaveFileName (juce::File (c.chosen), c.filter, "png").getFullPathName(), c.expected);

    // An entry whose pattern has no usable extension falls back to the passed default, here "tif".
    EXPECT_EQ (completeSaveFileName (juce::File ("/out/x"), { "Any", "*.*" }, "tif").getFullPathName(), "/out/x.tif");
    // An empty File comes back empty and gets no extension.
    EXPECT_EQ (completeSaveFileName (juce::File(), save[0], "png"), juce::File());
}
