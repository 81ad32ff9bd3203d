#include "AppFolders.h"

// Only the inline getAppComponent and the main component's virtual name are used, so this
// library needs the declaration, not the application's library.
#include "app/GenericAppComponent.h"

namespace
{
    juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
            return juce::File (value);
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
    }
}

juce::File getRoamingAppDataFolder() { return xdgFolder ("XDG_CONFIG_HOME", ".config"); }
juce::File getLocalAppDataFolder()   { return xdgFolder ("XDG_DATA_HOME", ".local/share"); }

const char* const kDefaultProductName = "Quillmere";

juce::String getProductDisplayName()
{
    if (const auto* app = getAppComponent())
        return app->getApplicationDisplayName();
    return kDefaultProductName;
}

juce::File getProductFolder()   { return getRoamingAppDataFolder().getChildFile (getProductDisplayName()); }
juce::File getCommonAppFolder() { return getRoamingAppDataFolder().getChildFile ("KorvaneCommon"); }
