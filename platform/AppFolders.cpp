#include "AppFolders.h"

#include <mutex>

namespace
{
    juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
            return juce::File (value);
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
    }

    std::mutex nameLock;
    juce::String& displayName()
    {
        static juce::String name ("Quillmere");
        return name;
    }
}

juce::File getRoamingAppDataFolder() { return xdgFolder ("XDG_CONFIG_HOME", ".config"); }
juce::File getLocalAppDataFolder()   { return xdgFolder ("XDG_DATA_HOME", ".local/share"); }

juce::String getProductDisplayName()
{
    const std::lock_guard<std::mutex> guard (nameLock);
    return displayName();
}

void setProductDisplayName (const juce::String& name)
{
    const std::lock_guard<std::mutex> guard (nameLock);
    displayName() = name;
}

juce::File getProductFolder()   { return getRoamingAppDataFolder().getChildFile (getProductDisplayName()); }
juce::File getCommonAppFolder() { return getRoamingAppDataFolder().getChildFile ("KorvaneCommon"); }
