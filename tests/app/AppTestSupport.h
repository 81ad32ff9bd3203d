#pragma once

#include "app/QuillmereAppComponent.h"
#include "foundation/PixelImage.h"
#include "platform/AppFolders.h"

#include <gtest/gtest.h>
#include <memory>

namespace apptest
{
    /** Runs the message loop for the given time. */
    inline void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }
}

/** Every case starts without settings, colour history or presets: the test process's
    roaming folder is emptied. */
class FreshUserFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        getRoamingAppDataFolder().deleteRecursively();
        getRoamingAppDataFolder().createDirectory();
    }

    void TearDown() override { getRoamingAppDataFolder().deleteRecursively(); }

    static juce::File productFolder() { return getRoamingAppDataFolder().getChildFile ("Quillmere"); }
    static juce::File settingsFile()  { return productFolder().getChildFile ("Quillmere.plist"); }
    static juce::File presetFolder()  { return productFolder().getChildFile ("EffectPresets").getChildFile ("Quillmere"); }
};

/** The product's main component with a way to give it a working copy. */
class StartedComponent : public QuillmereAppComponent
{
public:
    void giveWorkingCopy() { sourceImage = std::make_unique<SxImageRgbaBytes> (8, 8); }
};

/** The first descendant of root of type T named name; null when none. */
template <typename T = juce::Component>
T* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<T*> (child); typed != nullptr && child->getName() == name)
            return typed;
        if (auto* below = findNamed<T> (*child, name))
            return below;
    }
    return nullptr;
}
