/*
 * Checks the process-wide startup state: the crash report's name and value texts, and
 * releaseStartupGlobals, which runs the registered shutdown releases in reverse order and empties
 * the background image, last preset path, thumbnail cache, effect registry, default look and feel
 * and command manager. A second call must run nothing again and leave the caches usable.
 */
#include "app/StartupGlobals.h"
#include "app/GenericAppComponent.h"
#include "layers/EffectRegistry.h"
#include "layers/Layer.h"
#include "resources/EmbeddedTables.h"

#include <gtest/gtest.h>

TEST (StartupGlobals, CrashReportTexts)
{
    const auto& info = getCrashReportInfo();
    EXPECT_EQ (std::wstring (info.names[0]), L"prod");
    EXPECT_EQ (std::wstring (info.values[0]), L"CrashTestApp");
    EXPECT_EQ (std::wstring (info.names[1]), L"ver");
    EXPECT_EQ (std::wstring (info.values[1]), L"1.0");
}

TEST (StartupGlobals, TearDownReleasesWhatTheFrameworkMustNotOutlive)
{
    juce::StringArray order;
    registerShutdownRelease ([&] { order.add ("first registered"); });
    registerShutdownRelease ([&] { order.add ("second registered"); });

    getBackgroundTileImage() = juce::Image (juce::Image::ARGB, 4, 4, true);
    getLastPresetPath() = "/presets/a.pre";

    // A cached image is held by its cache; the tear-down lets go of it.
    auto* cached = getCachedObjectThumbnail ("crow");
    ASSERT_NE (cached, nullptr);
    // The test's own reference comes on top of the cache's, so the count of 1 afterwards shows the
    // cache let go while the image stays alive.
    cached->addReference();
    ASSERT_EQ (cached->getReferenceCount(), 2);

    // The registries forget their prototypes without deleting them.
    Layer prototype;
    // A stack object: the registry must forget it without deleting it.
    registerEffect (&prototype);

    juce::LookAndFeel_V2 custom;
    juce::LookAndFeel::setDefaultLookAndFeel (&custom);

    releaseStartupGlobals();

    EXPECT_EQ (order.joinIntoString (","), "second registered,first registered");
    EXPECT_FALSE (getBackgroundTileImage().isValid());
    EXPECT_TRUE (getLastPresetPath().isEmpty());
    EXPECT_EQ (cached->getReferenceCount(), 1);
    EXPECT_TRUE (getEffectRegistry().empty());
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), (juce::LookAndFeel*) &custom);
    EXPECT_EQ (getCommandManager(), nullptr);

    // A second tear-down finds nothing to release twice, and the caches work again.
    releaseStartupGlobals();
    EXPECT_EQ (order.size(), 2);
    EXPECT_NE (getCachedObjectThumbnail ("crow"), nullptr);
    // Releases the test's own reference taken above.
    cached->dropReference();
}
