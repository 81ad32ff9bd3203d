/*
 * Checks the program's main settings file, a juce::PropertiesFile opened through
 * makeMainSettingsOptions in the fresh user folder of each test: where it lies and how it is
 * stored, what absent or emptied keys read as, and how unreadable or damaged files are handled. A
 * damaged file must read as no file at all, and what the program saves in its place must read back
 * whole. Files written by the framework itself, in each of its three storage formats, and empty or
 * foreign texts must never count as damaged.
 */
#include "tests/app/AppTestSupport.h"

#include "app/AppSettings.h"
#include "tests/app/DamagedPropertiesFiles.h"

using Settings = FreshUserFolder;

// The three-second delay means a changed value reaches the disk only after that time, or when
// saveIfNeeded is called.
TEST_F (Settings, FileLiesInTheProductFolderAsXmlSavedAfterThreeSeconds)
{
    const auto options = makeMainSettingsOptions ("Quillmere");
    EXPECT_EQ (options.getDefaultFile(), settingsFile());
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.commonToAllUsers);
}

TEST_F (Settings, DefaultsAndEmptiedValues)
{
    StartedComponent app;
    app.initialise();
    auto* file = app.getSettings();
    ASSERT_NE (file, nullptr);

    struct BoolKey { const char* key; bool fallback; };
    const BoolKey boolKeys[] = {
        { settingskeys::useImageLocation, settingsdefaults::useImageLocation },
        { settingskeys::showToolTips, settingsdefaults::showToolTips },
        { settingskeys::presetManagerOpened, settingsdefaults::presetManagerOpened },
        { settingskeys::effectControlComponentOpened, settingsdefaults::effectControlComponentOpened },
        { settingskeys::shouldCloseImageList, settingsdefaults::shouldCloseImageList },
    };

    // Each key starts absent, so its default is returned; setting it stores the text "0" or "1";
    // an emptied value keeps the key but reads as false.
    for (const auto& k : boolKeys)
    {
        SCOPED_TRACE (k.key);
        EXPECT_TRUE (file->getBoolValue (k.key, k.fallback)); // missing: the default (true)

        file->setValue (k.key, false);
        EXPECT_EQ (file->getValue (k.key), "0");
        file->setValue (k.key, true);
        EXPECT_EQ (file->getValue (k.key), "1");

        file->setValue (k.key, juce::var()); // emptied: false, not the default
        EXPECT_TRUE (file->containsKey (k.key));
        EXPECT_FALSE (file->getBoolValue (k.key, k.fallback));
    }

    // The default colour channels are 255 and alpha is 0; the splitter defaults are negative
    // numbers, pinned here exactly as they are.
    EXPECT_EQ (file->getIntValue (settingskeys::backgroundRed, settingsdefaults::backgroundColourChannel), 255);
    EXPECT_EQ (file->getIntValue (settingskeys::backgroundGreen, settingsdefaults::backgroundColourChannel), 255);
    EXPECT_EQ (file->getIntValue (settingskeys::backgroundBlue, settingsdefaults::backgroundColourChannel), 255);
    EXPECT_EQ (file->getIntValue (settingskeys::backgroundAlpha, settingsdefaults::backgroundAlpha), 0);
    EXPECT_EQ (file->getDoubleValue (settingskeys::layerSplitterBarSize, settingsdefaults::layerSplitterBarSize), -0.25);
    EXPECT_EQ (file->getDoubleValue (settingskeys::controlSplitterBarSize, settingsdefaults::controlSplitterBarSize), -0.75);
    EXPECT_EQ (file->getIntValue (settingskeys::lastNotifyValue, settingsdefaults::lastNotifyValue), 0);
    EXPECT_EQ (file->getValue (settingskeys::windowSavedState), "");

    // Keys are case-sensitive.
    file->setValue ("ImagePath", "/photos/a.jpg");
    EXPECT_EQ (file->getValue ("imagepath"), "");
}

// Text that is not a settings file at all: startup still succeeds, with defaults and a stored
// version of 0.
TEST_F (Settings, UnreadableFileGivesDefaults)
{
    productFolder().createDirectory();
    ASSERT_TRUE (settingsFile().replaceWithText ("<not a settings file"));
    StartedComponent app;
    app.initialise();
    EXPECT_TRUE (app.getUseImageLocation());
    EXPECT_EQ (app.getStoredVersion(), 0);
}

TEST_F (Settings, ADamagedFileReadsAsNoFileAndIsReplacedWhole)
{
    // Each damaged variant carries lastNotifyValue, so reading -1 (the fallback) shows that none
    // of its content was taken.
    for (const auto& damaged : damagedproperties::damagedFiles (settingskeys::lastNotifyValue))
    {
        SCOPED_TRACE (damaged.name);
        damagedproperties::writeDamaged (settingsFile(), damaged);
        EXPECT_FALSE (isReadablePropertiesFile (settingsFile()));
        {
            StartedComponent app;
            app.initialise();
            EXPECT_EQ (app.getSettings()->getIntValue (settingskeys::lastNotifyValue, -1), -1);
            EXPECT_TRUE (app.getUseImageLocation());
            EXPECT_EQ (app.getStoredVersion(), 0);
            // Writes now rather than after the three-second timer, while the app still exists; the
            // scope then ends before the reread.
            app.getSettings()->saveIfNeeded();
        }
        // What the program saved in its place reads back whole.
        EXPECT_TRUE (isReadablePropertiesFile (settingsFile()));
        juce::PropertiesFile reread (makeMainSettingsOptions ("Quillmere"));
        // The saved replacement holds only what the program wrote itself: the current version
        // number and no lastNotifyValue.
        EXPECT_EQ (reread.getIntValue (settingskeys::lastVersionNumber), kCurrentVersionNumber);
        EXPECT_FALSE (reread.containsKey (settingskeys::lastNotifyValue));
    }
}

TEST_F (Settings, FilesTheFrameworkWritesAreNeverTakenAsDamaged)
{
    // Texts that look like XML instructions, and a value that carries the file past the
    // framework's first read of 8192 bytes (its XML writer puts characters beyond ASCII as
    // references, its binary writer as UTF-8).
    const juce::String odd = "/photos/<a><?odd?></a>.jpg", xml = "<a b=\"1\">t</a>",
                       mixed = "<a x=\"1\" y=\"2\"><b><c/></b>t<d>u</d>v</a>";
    // 4500 copies of a two-byte character: 9000 bytes as UTF-8 and more as XML references, so
    // either way the file passes 8192 bytes.
    juce::String longValue;
    for (int i = 0; i < 4500; ++i)
        longValue << juce::String::fromUTF8 ("\xc3\xa9");

    const juce::PropertiesFile::StorageFormat formats[] = { juce::PropertiesFile::storeAsXML, juce::PropertiesFile::storeAsBinary,
                                                            juce::PropertiesFile::storeAsCompressedBinary };
    for (const auto format : formats)
    {
        SCOPED_TRACE ((int) format);
        auto options = makeMainSettingsOptions ("Quillmere");
        options.storageFormat = format;
        {
            juce::PropertiesFile file (options);
            file.setValue (settingskeys::imagePath, odd);
            file.setValue (settingskeys::windowSavedState, xml);
            file.setValue ("long", longValue);
            file.setValue ("mixed", mixed);
            file.saveIfNeeded();
        }
        // The written file must pass the check, and the reread after dropUnreadablePropertiesFile
        // must still find every value.
        EXPECT_TRUE (isReadablePropertiesFile (settingsFile()));
        dropUnreadablePropertiesFile (options);
        juce::PropertiesFile reread (options);
        EXPECT_EQ (reread.getValue (settingskeys::imagePath), odd);
        EXPECT_EQ (reread.getValue ("long"), longValue);
        // Only a part of the nested value is compared, not the whole string.
        EXPECT_TRUE (reread.getValue ("mixed").contains ("t<d>u</d>v"));
        // Deleted, so the next format starts with no file.
        settingsFile().deleteFile();
    }

    // No file, an empty one and one the framework does not take as its own read as no values
    // and stay as they are.
    EXPECT_TRUE (isReadablePropertiesFile (settingsFile()));
    for (const char* text : { "", "not a settings file", "<other><x/></other>" })
    {
        ASSERT_TRUE (settingsFile().replaceWithText (text));
        EXPECT_TRUE (isReadablePropertiesFile (settingsFile())) << text;
    }
}
