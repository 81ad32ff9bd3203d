#include "app/AppSettings.h"

#include "platform/AppFolders.h"

juce::PropertiesFile::Options makeProductFileOptions (const juce::String& name, const juce::String& displayName,
                                                      int saveDelayMs)
{
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.filenameSuffix = "plist";
    // An absolute folder name is taken as it is by the framework's default-file rule.
    options.folderName = getRoamingAppDataFolder().getChildFile (displayName).getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = saveDelayMs;
    return options;
}

juce::File getProductPropertiesFile (const juce::String& name, const juce::String& displayName)
{
    return makeProductFileOptions (name, displayName, -1).getDefaultFile();
}

juce::PropertiesFile::Options makeMainSettingsOptions (const juce::String& displayName)
{
    return makeProductFileOptions (displayName, displayName, 3000);
}
