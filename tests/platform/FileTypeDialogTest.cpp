// The file dialog off the screen: its type list, the files each type lets through and what
// its action button returns. The same dialog in a real window, driven by X input, is
// tests/window/file_dialog_test.sh.
#include "platform/FileTypeDialog.h"

#include <gtest/gtest.h>

namespace
{
    class FileTypeDialogTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A name of its own: the tests of this fixture run at once in separate processes,
            // and two of them could pick the same free name before either made it.
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("dialog-" + juce::Uuid().toString());
            ASSERT_TRUE (folder.createDirectory());
            for (auto* name : { "a.jpg", "b.JPEG", "c.png", "d.tif", "e.TIFF", "f.txt", "g.Jpg" })
                ASSERT_TRUE (folder.getChildFile (name).create());
            ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
        }

        void TearDown() override { folder.deleteRecursively(); }

        static FileTypeDialog::Options optionsFor (bool save, const juce::File& current, const juce::String& patterns)
        {
            FileTypeDialog::Options o;
            o.mode = save ? FileTypeDialog::Mode::save : FileTypeDialog::Mode::open;
            o.currentFileOrFolder = current;
            o.filters = chooseFileDialogFilters (save, patterns, current);
            o.defaultExtension = getDefaultSaveExtension (save, patterns);
            return o;
        }

        /** The names in the folder that the dialog's list would show, in name order. */
        juce::StringArray shownNames (FileTypeDialog& dialog) const
        {
            juce::StringArray names;
            for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
                if (f.isDirectory() ? dialog.getBrowser().isDirectorySuitable (f) : dialog.getBrowser().isFileSuitable (f))
                    names.add (f.getFileName());
            names.sort (false);
            return names;
        }

        juce::File folder;
    };

    const char* const photoPatterns = "*.jpg;*.jpeg;*.png;*.tiff;*.tif";
}

TEST_F (FileTypeDialogTest, OpenDialogListsEveryTypeAndFiltersByTheChosenOne)
{
    FileTypeDialog dialog (optionsFor (false, folder, photoPatterns));
    EXPECT_EQ (dialog.getTypeNames().joinIntoString ("|"), "All|JPG|PNG|TIFF");
    EXPECT_EQ (dialog.getSelectedTypeIndex(), 1);

    // Patterns match whatever the case of the name, as on the system the lists come from.
    struct Case { int type; const char* shown; };
    const Case cases[] = {
        { 1, "a.jpg b.JPEG c.png d.tif e.TIFF g.Jpg sub" },
        { 2, "a.jpg b.JPEG g.Jpg sub" },
        { 3, "c.png sub" },
        { 4, "d.tif e.TIFF sub" },
        { 1, "a.jpg b.JPEG c.png d.tif e.TIFF g.Jpg sub" },
    };
    for (auto& c : cases)
    {
        dialog.selectType (c.type);
        EXPECT_EQ (dialog.getSelectedTypeIndex(), c.type);
        EXPECT_EQ (shownNames (dialog).joinIntoString (" "), c.shown) << "type " << c.type;
    }
}

TEST_F (FileTypeDialogTest, ProjectPatternsShowOnlyTheProjectList)
{
    FileTypeDialog dialog (optionsFor (false, folder, "*.kqp"));
    EXPECT_EQ (dialog.getTypeNames().joinIntoString ("|"), "Project");
    ASSERT_TRUE (folder.getChildFile ("p.kqp").create());
    EXPECT_EQ (shownNames (dialog).joinIntoString (" "), "p.kqp sub");
}

TEST_F (FileTypeDialogTest, SaveDialogSelectsTheCurrentFilesTypeAndCompletesTypedNames)
{
    struct Case { const char* current; const char* patterns; int selectBefore; const char* typed; int expectedType; const char* expected; };
    const Case cases[] = {
        { "photo.png", photoPatterns, 0, "out", 2, "out.png" },
        { "photo.JPEG", photoPatterns, 0, "out", 1, "out.jpg" },
        { "photo.tif", photoPatterns, 0, "out", 3, "out.tiff" },
        { "photo.bmp", photoPatterns, 0, "out", 2, "out.png" },
        { "photo.png", photoPatterns, 1, "out", 1, "out.jpg" },      // the user switched to "JPG"
        { "photo.png", photoPatterns, 0, "out.tif", 2, "out.tif" },  // a typed extension is kept
        { "photo.png", photoPatterns, 0, "photo.png", 2, "photo.png" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + " " + c.typed);
        FileTypeDialog dialog (optionsFor (true, folder.getChildFile (c.current), c.patterns));
        EXPECT_EQ (dialog.getTypeNames().joinIntoString ("|"), "JPG|PNG|TIFF");
        if (c.selectBefore > 0)
            dialog.selectType (c.selectBefore);
        EXPECT_EQ (dialog.getSelectedTypeIndex(), c.expectedType);

        dialog.getBrowser().setFileName (c.typed);
        dialog.getActionButton().onClick();
        EXPECT_EQ (dialog.getResults(), juce::Array<juce::File> ({ folder.getChildFile (c.expected) }));
    }
}

TEST_F (FileTypeDialogTest, OpenDialogReturnsOnlyExistingFiles)
{
    struct Case { const char* typed; bool chosen; };
    const Case cases[] = { { "c.png", true }, { "missing.png", false }, { "sub", false } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        FileTypeDialog dialog (optionsFor (false, folder, photoPatterns));
        dialog.getBrowser().setFileName (c.typed);
        dialog.getActionButton().onClick();
        const auto expected = c.chosen ? juce::Array<juce::File> ({ folder.getChildFile (c.typed) }) : juce::Array<juce::File>();
        EXPECT_EQ (dialog.getResults(), expected);
    }
}
