#include "tests/app/AppTestSupport.h"

#include "app/AppSettings.h"

using Settings = FreshUserFolder;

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

TEST_F (Settings, UnreadableFileGivesDefaults)
{
    productFolder().createDirectory();
    ASSERT_TRUE (settingsFile().replaceWithText ("<not a settings file"));
    StartedComponent app;
    app.initialise();
    EXPECT_TRUE (app.getUseImageLocation());
    EXPECT_EQ (app.getStoredVersion(), 0);
}
