/*
 * Checks every embedded built-in preset by parsing it from its plist XML. Each must hold the scene
 * keys in range, name clouds and objects that exist in the embedded tables, and list exactly
 * placementPointsSize nested items. The thumbnail stored just before each preset must be 200 by
 * 200.
 */
#include "foundation/PropertySet.h"
#include "resources/EmbeddedTables.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
    /** A preset file's property set, read from its plist XML form. */
    SxPropertySet parsePreset (int index)
    {
        SxPropertySet set;
        // The embedded bytes carry an explicit size, so the text is built from the size, not read
        // to a terminator.
        const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (gBuiltInPresetFilesData[index]), gBuiltInPresetFilesSizes[index]);
        // On a parse failure the set stays empty, so the key checks below fail instead of
        // crashing.
        if (const auto plist = juce::XmlDocument::parse (text))
            set.fromPlistXml (*plist);
        return set;
    }
}

TEST (BuiltInPresets, EveryPresetIsAScenePropertySetNamingExistingAssets)
{
    const auto objects = getObjectImageTable();
    const auto clouds = getCloudImageTable();
    // Odd indices are the .pre files, and each one's thumbnail sits at the index before it.
    for (int i = 1; i < gBuiltInPresetFilesCount; i += 2)
    {
        const juce::String name = gBuiltInPresetFilesNames[i];
        SCOPED_TRACE (name);
        const SxPropertySet set = parsePreset (i);
        for (const char* key : { "strength", "cloudFileName", "toneColorStrength", "toneColorRed", "toneColorGreen", "toneColorBlue",
                                 "toneColorAlpha", "brightnessStrength", "contrastStrength", "objectBlend", "placementPointsSize" })
            EXPECT_TRUE (set.containsKey (key)) << key;
        EXPECT_GE (findEmbeddedTableIndex (clouds, set.getValue ("cloudFileName")), 0) << set.getValue ("cloudFileName");
        for (const char* key : { "strength", "toneColorStrength", "brightnessStrength", "contrastStrength", "objectBlend" })
        {
            // The defaults -1.0 and 2.0 lie outside 0 to 1, so a missing or unreadable key fails
            // one of the two checks.
            EXPECT_GE (set.getDoubleValue (key, -1.0), 0.0) << key;
            EXPECT_LE (set.getDoubleValue (key, 2.0), 1.0) << key;
        }

        const int count = set.getIntValue ("placementPointsSize", 0);
        EXPECT_GE (count, 2);
        for (int k = 0; k < count; ++k)
        {
            // Items are keyed FunItemPreset_0 up to FunItemPreset_(count - 1).
            const SxPropertySet item = SxPropertySet::getNestedSet (set, "FunItemPreset_" + juce::String (k));
            EXPECT_GE (findEmbeddedTableIndex (objects, item.getValue ("fileName")), 0) << item.getValue ("fileName");
            for (const char* key : { "imageSize.x", "imageSize.y", "scaleX", "scaleY", "centerX", "centerY", "orientation" })
                EXPECT_TRUE (item.containsKey (key)) << key;
            EXPECT_GT (item.getDoubleValue ("scaleX", 0.0), 0.0);
            EXPECT_FALSE (item.containsKey ("objectBlend"));     // the layer's value applies
            EXPECT_FALSE (item.containsKey ("isFreeFormAspect"));
        }
        // Nothing may sit past the stated count.
        EXPECT_FALSE (set.containsKey ("FunItemPreset_" + juce::String (count)));

        const juce::Image thumb = juce::ImageFileFormat::loadFrom (gBuiltInPresetFilesData[i - 1], (size_t) gBuiltInPresetFilesSizes[i - 1]);
        EXPECT_EQ (thumb.getWidth(), 200);
        EXPECT_EQ (thumb.getHeight(), 200);
    }
}
