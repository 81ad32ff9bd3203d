/*
 * Holds the process-wide objects as function-local statics and tears them down at exit. Release
 * steps are collected under a mutex and run newest first by releaseStartupGlobals, which then
 * drops the images, strings, registries and look-and-feel these objects keep.
 */
#include "app/StartupGlobals.h"

#include "app/GenericAppComponent.h"
#include "layers/EffectRegistry.h"
#include "resources/EmbeddedTables.h"

#include <mutex>
#include <vector>

namespace
{
    std::mutex& releaseLock()
    {
        static std::mutex lock;
        return lock;
    }

    std::vector<std::function<void()>>& releaseSteps()
    {
        static std::vector<std::function<void()>> steps;
        return steps;
    }

    void copyBounded (wchar_t (&target)[CrashReportInfo::textSize], const wchar_t* text)
    {
        // Copies at most textSize - 1 characters and always writes the terminator, so a longer
        // text is cut at 63.
        int i = 0;
        for (; i < CrashReportInfo::textSize - 1 && text[i] != 0; ++i)
            target[i] = text[i];
        target[i] = 0;
    }
}

juce::String& getLastPresetPath()
{
    static juce::String path;
    return path;
}

juce::Image& getBackgroundTileImage()
{
    static juce::Image image;
    return image;
}

const CrashReportInfo& getCrashReportInfo()
{
    static const CrashReportInfo info = []
    {
        CrashReportInfo made {};
        copyBounded (made.names[0], L"prod");
        copyBounded (made.values[0], L"CrashTestApp");
        copyBounded (made.names[1], L"ver");
        copyBounded (made.values[1], L"1.0");
        return made;
    }();
    return info;
}

void registerShutdownRelease (std::function<void()> release)
{
    // An empty function is dropped here, so each stored step can be called.
    if (release == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (releaseLock());
    releaseSteps().push_back (std::move (release));
}

void releaseStartupGlobals()
{
    std::vector<std::function<void()>> steps;
    {
        const std::lock_guard<std::mutex> guard (releaseLock());
        // The steps are taken out under the lock and run outside it, so a step that registers
        // another one does not block; a second call finds the list empty.
        steps.swap (releaseSteps());
    }

    // Reverse order: a step registered later, which may rely on earlier objects, is released
    // before them.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        (*step)();

    getBackgroundTileImage() = juce::Image();
    getLastPresetPath() = juce::String();

    // A main component still alive watches its manager and deletes it itself.
    if (getAppComponent() == nullptr)
        deleteCommandManager();

    getSubLayerEffectRegistry().clear();
    getEffectRegistry().clear();

    clearEmbeddedImageCaches();

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
