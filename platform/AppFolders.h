#pragma once

#include <juce_core/juce_core.h>

/** Where the program keeps its files on this system.

    Roaming application data is $XDG_CONFIG_HOME (default ~/.config); local application
    data is $XDG_DATA_HOME (default ~/.local/share). Neither folder is created here. */
juce::File getRoamingAppDataFolder();
juce::File getLocalAppDataFolder();

/** The product's own folder: getProductDisplayName inside the roaming folder. It holds
    the settings, the presets, the crop swap file and image swap files; everything that
    names a file of the product goes through here, so they always share one folder. */
juce::File getProductFolder();

/** The name of the product folder: the main component's application display name
    (getAppComponent()->getApplicationDisplayName()), or kDefaultProductName while no main
    component exists (tools, tests without one). Asked while the main component's own
    constructor or destructor runs, the name is that of the class being built or torn
    down, so the product's files are named after construction and before destruction. */
juce::String getProductDisplayName();

/** "Quillmere": the generic main component's display name and the name used without one. */
extern const char* const kDefaultProductName;

/** The folder shared by the maker's applications ("KorvaneCommon" in the roaming folder). */
juce::File getCommonAppFolder();
