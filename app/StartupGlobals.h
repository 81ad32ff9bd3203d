#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

//==============================================================================
/* The program's process-wide objects. Each is made on first use (a function-local
   static), so none depends on the order in which the initialisers of different files
   run, and none touches a framework static before the framework exists. The embedded
   tables are constant data; the image registry, the table caches, the random generator
   and the effect registries live with their subsystems and are made the same way.

   releaseStartupGlobals runs once at normal exit, after the main window is gone and
   before the framework shuts down: everything these objects hold that belongs to the
   framework (images, look-and-feels, the command manager) is released then, not by the
   runtime after the framework has gone. */

/** The path of the preset whose loading was deferred; empty at start. */
juce::String& getLastPresetPath();

/** The main component's background tile (a null image until its paint decodes it). */
juce::Image& getBackgroundTileImage();

/** The two name/value pairs the crash handler reports ("prod", "ver"). */
struct CrashReportInfo
{
    static constexpr int textSize = 64;
    wchar_t names[2][textSize];
    wchar_t values[2][textSize];
};

/** "prod" = "CrashTestApp", "ver" = "1.0", copied with bounds into the buffers. */
const CrashReportInfo& getCrashReportInfo();

/** Registers a release step for something drawing code keeps in a function-local static
    (an image, a look-and-feel made on first use). Steps run in the reverse order of
    registration. */
void registerShutdownRelease (std::function<void()> release);

/** The tear-down: the registered release steps (newest first), the background tile, the
    deferred preset path, the command manager when one is left, the effect registries
    (their prototypes are not deleted: the effect groups own them) and the images of the
    embedded tables' caches; then the framework's default look-and-feel is reset to the
    framework's own. Safe to call more than once. */
void releaseStartupGlobals();
