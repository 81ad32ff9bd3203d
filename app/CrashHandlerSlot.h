#pragma once

#include <juce_core/juce_core.h>

/** The folder crash dumps are written to: "CrashDumps" in the folder shared by the maker's
    applications ("KorvaneCommon" in the roaming application-data folder). */
juce::File getCrashDumpFolder();

/** Installs the crash-dump handler; the application's constructor calls it before it
    makes any other object of the program. Creates the dump folder when it is missing and
    installs the platform's handler with the product's entries ("prod", "ver"), so that a
    crash leaves one ".dmp" file there. Returns false when nothing could be installed. */
bool installCrashHandler();
