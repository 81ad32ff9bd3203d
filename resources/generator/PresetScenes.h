#pragma once

#include "AssetArt.h"

#include <functional>
#include <vector>

/** The built-in scene presets: each a cloud, a tone, strengths and a few placed objects. */
namespace assetgen
{
    struct SceneObject
    {
        const char* name;
        float centreX, centreY;   // fractions of the working copy
        float height;             // fraction of the working copy's height
        float orientation;        // radians
    };

    struct Scene
    {
        const char* name;
        const char* cloud;
        int red, green, blue;
        float toneStrength, darken, contrast, cloudStrength, objectBlend;
        std::vector<SceneObject> objects;
    };

    /** The sixteen scenes, in the order of the preset table. */
    const std::vector<Scene>& builtInScenes();

    /** The size of the working copy the scenes' objects were placed on. */
    constexpr int kSceneWidth = 1100;
    constexpr int kSceneHeight = 825;

    /** The preset file text (plist XML of the scene effect's stored form). */
    juce::String presetText (const Scene& scene);

    /** A placeholder thumbnail: the cloud over a toned backdrop with the objects on it. */
    juce::Image presetThumbnail (const Scene& scene, const GreyImage& cloud,
                                 const std::function<juce::Image (const juce::String&)>& objectImage);
}
