#include "resources/EmbeddedTables.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
    /** The pairs of a plist XML property set: "dict" children alternate key and value. */
    juce::StringPairArray parsePlist (const juce::String& text)
    {
        juce::StringPairArray pairs;
        const auto plist = juce::XmlDocument::parse (text);
        if (plist == nullptr || plist->getFirstChildElement() == nullptr)
            return pairs;
        const auto* dict = plist->getFirstChildElement();
        for (int i = 0; i + 1 < dict->getNumChildElements(); i += 2)
            pairs.set (dict->getChildElement (i)->getAllSubText(), dict->getChildElement (i + 1)->getAllSubText());
        return pairs;
    }

    juce::String textOf (int index)
    {
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (gBuiltInPresetFilesData[index]), gBuiltInPresetFilesSizes[index]);
    }
}

TEST (BuiltInPresets, EveryPresetIsAScenePropertySetNamingExistingAssets)
{
    const auto objects = getObjectImageTable();
    const auto clouds = getCloudImageTable();
    for (int i = 1; i < gBuiltInPresetFilesCount; i += 2)
    {
        const juce::String name = gBuiltInPresetFilesNames[i];
        SCOPED_TRACE (name);
        const auto set = parsePlist (textOf (i));
        for (const char* key : { "strength", "cloudFileName", "toneColorStrength", "toneColorRed", "toneColorGreen", "toneColorBlue",
                                 "toneColorAlpha", "brightnessStrength", "contrastStrength", "objectBlend", "placementPointsSize" })
            EXPECT_TRUE (set.containsKey (key)) << key;
        EXPECT_GE (findEmbeddedTableIndex (clouds, set["cloudFileName"]), 0) << set["cloudFileName"];
        for (const char* key : { "strength", "toneColorStrength", "brightnessStrength", "contrastStrength", "objectBlend" })
        {
            EXPECT_GE (set[key].getDoubleValue(), 0.0) << key;
            EXPECT_LE (set[key].getDoubleValue(), 1.0) << key;
        }

        const int count = set["placementPointsSize"].getIntValue();
        EXPECT_GE (count, 2);
        for (int k = 0; k < count; ++k)
        {
            const auto item = parsePlist (set["FunItemPreset_" + juce::String (k)]);
            EXPECT_GE (findEmbeddedTableIndex (objects, item["fileName"]), 0) << item["fileName"];
            for (const char* key : { "imageSize.x", "imageSize.y", "scaleX", "scaleY", "centerX", "centerY", "orientation" })
                EXPECT_TRUE (item.containsKey (key)) << key;
            EXPECT_GT (item["scaleX"].getDoubleValue(), 0.0);
            EXPECT_FALSE (item.containsKey ("objectBlend"));     // the layer's value applies
            EXPECT_FALSE (item.containsKey ("isFreeFormAspect"));
        }
        EXPECT_FALSE (set.containsKey ("FunItemPreset_" + juce::String (count)));

        const juce::Image thumb = juce::ImageFileFormat::loadFrom (gBuiltInPresetFilesData[i - 1], (size_t) gBuiltInPresetFilesSizes[i - 1]);
        EXPECT_EQ (thumb.getWidth(), 200);
        EXPECT_EQ (thumb.getHeight(), 200);
    }
}
