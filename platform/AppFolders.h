#pragma once

#include <juce_core/juce_core.h>

/** Where the program keeps its files on this system.

    Roaming application data is $XDG_CONFIG_HOME (default ~/.config); local application
    data is $XDG_DATA_HOME (default ~/.local/share). Neither folder is created here. */
juce::File getRoamingAppDataFolder();
juce::File getLocalAppDataFolder();

/** The product's own folder: the application's display name inside the roaming folder.
    It holds the settings, the presets, the crop swap file and image swap files. */
juce::File getProductFolder();

/** The display name that names the product folder ("Quillmere" unless the main component
    says otherwise). */
juce::String getProductDisplayName();
void setProductDisplayName (const juce::String& name);

/** The folder shared by the maker's applications ("KorvaneCommon" in the roaming folder). */
juce::File getCommonAppFolder();
