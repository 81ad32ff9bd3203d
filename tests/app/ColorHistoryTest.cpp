/*
 * Checks the colour history: the byte order of packed colours, a default of 27 transparent entries
 * when no file exists, unreadable files read as missing, and edits that put the newest colour
 * first and keep the length. It also checks how totals and missing keys in a property set are
 * read, and that the file round-trips with the framework's properties format. Each case starts
 * from an emptied roaming folder, so no history file exists until a test writes one.
 */
#include "tests/app/AppTestSupport.h"

#include "app/AppSettings.h"
#include "app/ColorHistoryAddon.h"
#include "foundation/PropertySet.h"

namespace
{
    // Counts notifications and keeps the size and edited flag of the last one. A lastSize of -1
    // means no call has come.
    struct Recorder : public ColorHistoryListener
    {
        void colorHistoryChanged (juce::Array<PackedColour> colours, bool edited) override
        {
            lastSize = colours.size();
            lastEdited = edited;
            ++calls;
        }
        int calls = 0, lastSize = -1;
        bool lastEdited = false;
    };

    juce::File historyFile() { return ColorHistoryAddon::getHistoryFile ("Quillmere"); }

    // A new history that reads the saved file, used to check what a previous edit wrote to disk.
    ColorHistoryAddon loaded()
    {
        ColorHistoryAddon history;
        history.historyFolderName = "Quillmere";
        history.load();
        return history;
    }
}

using ColorHistory = FreshUserFolder;

TEST_F (ColorHistory, PackedColourByteOrder)
{
    // Alpha is the lowest byte and blue the highest: alpha 0x11, red 0x22, green 0x33 and blue
    // 0x44 pack to 0x44332211.
    const auto c = packColour (0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ (c, 0x44332211u);
    EXPECT_EQ (packedAlpha (c), 0x11);
    EXPECT_EQ (packedRed (c), 0x22);
    EXPECT_EQ (packedGreen (c), 0x33);
    EXPECT_EQ (packedBlue (c), 0x44);
    // Each argument keeps only its low byte: 256 + 7 gives 7, and -1 gives 255.
    EXPECT_EQ (packColour (256 + 7, -1, 0, 0), packColour (7, 255, 0, 0)); // low bytes
}

TEST_F (ColorHistory, NoFileGivesTwentySevenTransparentEntries)
{
    auto history = loaded();
    ASSERT_EQ (history.getColors().size(), 27);
    for (auto c : history.getColors())
        EXPECT_EQ (c, 0u);

    // A second load reads into a cleared list.
    history.load();
    EXPECT_EQ (history.getColors().size(), 27);
    // The file is "Color History.plist" directly inside the product folder.
    EXPECT_EQ (historyFile().getFileName(), "Color History.plist");
    EXPECT_EQ (historyFile().getParentDirectory(), productFolder());
}

TEST_F (ColorHistory, AFileTheXmlReaderCannotReadSafelyReadsAsNoFile)
{
    // A processing instruction inside the element, followed by text, would keep the
    // framework's parser busy for ever.
    historyFile().getParentDirectory().createDirectory();
    historyFile().replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"red0\" val=\"9\"/>"
                                   "<?x?>text</PROPERTIES>");
    auto history = loaded();
    ASSERT_EQ (history.getColors().size(), 27);
    // The red0 value of 9 in the unreadable file is not taken.
    EXPECT_EQ (history.getColors()[0], 0u);

    // Adding a colour saves a readable file over the broken one.
    history.addColor (packColour (255, 1, 2, 3));
    EXPECT_EQ (loaded().getColors()[0], packColour (255, 1, 2, 3));

    // Bytes that are not UTF-8 at the end, which the framework's file reader would walk past.
    const char broken[] = "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"red0\" val=\"9\"/></PROPERTIES>\xf0";
    // The size minus one leaves out the array's terminating zero, so the file ends in the 0xf0
    // byte.
    historyFile().replaceWithData (broken, sizeof (broken) - 1);
    EXPECT_EQ (loaded().getColors()[0], 0u);
}

TEST_F (ColorHistory, EditsTable)
{
    Recorder recorder;
    auto history = loaded();
    history.listener = &recorder;

    // A colour already listed (transparent black) changes nothing and writes no file.
    history.addColor (0);
    EXPECT_FALSE (historyFile().exists());
    EXPECT_EQ (recorder.calls, 0);

    // Each new colour goes to the front and the list stays at 27, so colour 1, the first added,
    // falls off after 28 adds. Colour 28 ends at index 0 and colour 2 at index 26.
    for (int i = 1; i <= 28; ++i)
        history.addColor (packColour (255, i, 0, 0));
    ASSERT_EQ (history.getColors().size(), 27);
    EXPECT_EQ (history.getColors()[0], packColour (255, 28, 0, 0));
    EXPECT_EQ (history.getColors()[26], packColour (255, 2, 0, 0));
    EXPECT_FALSE (history.contains (packColour (255, 1, 0, 0)));
    EXPECT_TRUE (recorder.lastEdited);
    EXPECT_TRUE (historyFile().existsAsFile());

    // Only alpha differs: a different colour.
    history.addColor (packColour (128, 28, 0, 0));
    EXPECT_EQ (history.getColors()[0], packColour (128, 28, 0, 0));
    EXPECT_EQ (history.getColors()[1], packColour (255, 28, 0, 0));

    // Removing an entry shifts the later ones up and fills the end with transparent black, keeping
    // the length at 27.
    history.removeColor (packColour (255, 28, 0, 0));
    ASSERT_EQ (history.getColors().size(), 27);
    EXPECT_EQ (history.getColors()[1], packColour (255, 27, 0, 0));
    EXPECT_EQ (history.getColors()[26], 0u);

    // The file holds what the list holds.
    auto reread = loaded();
    EXPECT_EQ (reread.getColors(), history.getColors());

    // Reset clears every entry to 0 and saves, as the re-read below shows.
    history.reset();
    for (auto c : history.getColors())
        EXPECT_EQ (c, 0u);
    EXPECT_EQ (history.getColors().size(), 27);
    EXPECT_EQ (loaded().getColors()[0], 0u);
}

TEST_F (ColorHistory, PropertySetForms)
{
    struct Case { const char* name; int total; int keysWritten; int expected; };
    // With no totalColors the length is 27. A negative total gives an empty list, and a huge total
    // is capped at maxStoredColors, with absent colour keys read as 0.
    const Case cases[] = {
        { "no totalColors", -1, 0, 27 },
        { "forty written", 40, 40, 40 },
        { "forty without their colour keys", 40, 0, 40 },
        { "a count far beyond the keys present", 2000000000, 3, ColorHistoryAddon::maxStoredColors },
        { "a negative count", -5, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Array<PackedColour> written;
        for (int i = 0; i < c.keysWritten; ++i)
            written.add (packColour (i, i + 1, i + 2, i + 3));

        SxPropertySet set;
        ColorHistoryAddon::writeColorsToPropertySet (written, set);
        if (c.total == -1)
            set.removeValue ("totalColors");
        else
            set.setIntValue ("totalColors", c.total);

        Recorder recorder;
        ColorHistoryAddon history;
        history.historyFolderName = "Quillmere";
        history.listener = &recorder;
        history.loadFromPropertySet (set);

        ASSERT_EQ (history.getColors().size(), c.expected);
        for (int i = 0; i < juce::jmin (c.keysWritten, c.expected); ++i)
            EXPECT_EQ (history.getColors()[i], written[i]);
        for (int i = c.keysWritten; i < c.expected; ++i)
            ASSERT_EQ (history.getColors()[i], 0u) << i;   // missing keys: transparent black
        // Loading from a property set notifies exactly once, with edited false.
        EXPECT_EQ (recorder.calls, 1);
        EXPECT_FALSE (recorder.lastEdited);

        // The list was saved: read back from the file at the same length, it is the same.
        ColorHistoryAddon reread;
        reread.historyFolderName = "Quillmere";
        // The capacity is set to the expected length so load reads back as many entries as were
        // saved.
        reread.capacity = c.expected;
        reread.load();
        EXPECT_EQ (reread.getColors(), history.getColors());
    }
}

// The file keeps the framework's properties form both ways: files written by the framework's
// properties object (as earlier versions wrote the history), XML or binary, load, and what
// the history saves the framework reads back, keys of higher indices included, also for a
// history at its bound of 4096 colours.
TEST_F (ColorHistory, TheFileKeepsTheFrameworksForm)
{
    const auto frameworkFile = [] (juce::PropertiesFile::StorageFormat format) {
        auto options = makeProductFileOptions ("Color History", "Quillmere", -1);
        options.storageFormat = format;
        return std::make_unique<juce::PropertiesFile> (options);
    };

    for (auto format : { juce::PropertiesFile::storeAsBinary, juce::PropertiesFile::storeAsXML })
    {
        // Each format starts from no file, so only the keys written here are present.
        historyFile().deleteFile();
        {
            auto file = frameworkFile (format);
            file->setValue ("alpha0", 4);
            file->setValue ("red0", 1);
            file->setValue ("green0", 2);
            file->setValue ("blue0", 3);
            // 300 is stored as written; the history keeps only its low byte, 44.
            file->setValue ("red1", 300);               // cut to its low byte
            file->setValue ("red40", 7);
            file->setValue ("note", "<kept a=\"1\"/>");    // held as an element of its own
            ASSERT_TRUE (file->saveIfNeeded());
        }
        auto history = loaded();
        EXPECT_EQ (history.getColors()[0], packColour (4, 1, 2, 3)) << (int) format;
        EXPECT_EQ (history.getColors()[1], packColour (0, 300 & 0xff, 0, 0)) << (int) format;

        // The add shifts every entry down one place and saves. Entry 0's alpha of 4 moves to
        // alpha1, while red40, beyond the list, and the foreign note key survive the save.
        history.addColor (packColour (255, 9, 8, 7));
        auto file = frameworkFile (juce::PropertiesFile::storeAsXML);
        EXPECT_EQ (file->getIntValue ("red0"), 9);
        EXPECT_EQ (file->getIntValue ("alpha1"), 4);
        EXPECT_EQ (file->getIntValue ("red40"), 7);
        EXPECT_EQ (file->getValue ("note"), "<kept a=\"1\"/>");
    }

    juce::Array<PackedColour> full;
    // 4096 distinct colours; packColour keeps the low byte of each channel.
    for (int i = 0; i < ColorHistoryAddon::maxStoredColors; ++i)
        full.add (packColour (i, i >> 4, i >> 8, i * 7));
    SxPropertySet set;
    ColorHistoryAddon::writeColorsToPropertySet (full, set);
    // One totalColors key plus four channel keys per colour.
    EXPECT_EQ (set.getAllProperties().size(), 1 + 4 * ColorHistoryAddon::maxStoredColors);
    EXPECT_EQ (set.getAllProperties().getAllKeys()[1], "ColorRed0");
    ColorHistoryAddon history;
    history.historyFolderName = "Quillmere";
    // At the full bound, the colours survive both the property set and the file written from it.
    history.loadFromPropertySet (set);
    EXPECT_EQ (history.getColors(), full);
    ColorHistoryAddon reread;
    reread.historyFolderName = "Quillmere";
    reread.capacity = ColorHistoryAddon::maxStoredColors;
    reread.load();
    EXPECT_EQ (reread.getColors(), full);
}
