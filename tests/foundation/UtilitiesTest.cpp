/*
 * Checks small helpers: minimum and maximum for several number types, including the argument order
 * with NaN; stripping a class prefix and parsing hex text; a cached processor count with nested
 * scoped overrides; and folders that lie under the home folder.
 */
#include "foundation/Utilities.h"
#include "platform/AppFolders.h"

#include <gtest/gtest.h>
#include <cmath>

TEST (Utilities, MinimumAndMaximum)
{
    EXPECT_EQ (maxInt (3, 3), 3);
    EXPECT_EQ (minInt (3, 3), 3);
    EXPECT_EQ (minInt (2, 5), 2);
    EXPECT_EQ (maxDouble (2, 5), 5);
    // Any comparison with NaN is false, so in these three calls the second argument is what comes
    // back.
    EXPECT_EQ (minFloat (NAN, 1.0f), 1.0f);
    EXPECT_TRUE (std::isnan (minFloat (1.0f, NAN)));
    EXPECT_TRUE (std::isnan (maxFloat (1.0f, NAN)));
}

TEST (Utilities, TextHelpers)
{
    EXPECT_EQ (stripClassPrefix ("class StaticImageLayer"), "StaticImageLayer");
    // The prefix is matched without regard to case.
    EXPECT_EQ (stripClassPrefix ("CLASS Foo"), "Foo");
    EXPECT_EQ (stripClassPrefix ("Foo"), "Foo");
    EXPECT_EQ (parseHexText ("FF"), 255u);
    EXPECT_EQ (parseHexText ("1A"), 26u);
    // Empty text parses to 0.
    EXPECT_EQ (parseHexText (""), 0u);
    EXPECT_EQ (parseHexText ("100000000"), 0u); // wraps modulo 2^32
}

TEST (Utilities, CpuCountIsPositiveAndStable)
{
    EXPECT_GE (getCachedCpuCount(), 1);
    EXPECT_EQ (getCachedCpuCount(), getCachedCpuCount());

    const int real = getCachedCpuCount();
    {
        // Overrides nest: leaving the inner scope restores 4, and leaving both restores the real
        // count.
        ScopedCpuCountOverride four (4);
        EXPECT_EQ (getCachedCpuCount(), 4);
        {
            ScopedCpuCountOverride none (0); // below 1 counts as one processor
            EXPECT_EQ (getCachedCpuCount(), 1);
        }
        EXPECT_EQ (getCachedCpuCount(), 4);
    }
    EXPECT_EQ (getCachedCpuCount(), real);
}

TEST (Utilities, FoldersLiveUnderTheTestHome)
{
    // The test runner points HOME and XDG_CONFIG_HOME at a temporary folder.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The folder names are fixed strings, compared exactly.
    EXPECT_TRUE (getProductFolder().isAChildOf (home));
    EXPECT_EQ (getProductFolder().getFileName(), "Quillmere");
    EXPECT_EQ (getCommonAppFolder().getFileName(), "KorvaneCommon");
}
