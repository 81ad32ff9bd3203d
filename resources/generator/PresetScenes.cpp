/*
 * Holds the built-in scene presets as a fixed table and turns one scene into two outputs: the
 * preset file text and a small thumbnail. Both read the same Scene record, whose object centres
 * and heights are fractions of a kSceneWidth by kSceneHeight working copy. presetText converts
 * these fractions to pixel centres and sizes on that copy. presetThumbnail rescales them onto a
 * 200-pixel square and draws whatever images the caller's objectImage returns for each object
 * name.
 */
#include "PresetScenes.h"

#include "foundation/PropertySet.h"

namespace assetgen
{
// Built once on first call and kept for the program's lifetime, so the returned reference stays
// valid. Each row reads name, cloud file, tone red, green and blue (0..255), then toneStrength,
// darken, contrast, cloudStrength and objectBlend, then the objects as name, centreX, centreY,
// height and orientation. For example, Caldron Crypt's crypt is centred 30% across and 55% down,
// with a height of 70% of the scene.
const std::vector<Scene>& builtInScenes()
{
    static const std::vector<Scene> scenes {
        { "Caldron Crypt", "02-gloom-b", 0, 200, 0, 0.32f, 0.45f, 0.6f, 0.55f, 0.35f,
          { { "crypt", 0.3f, 0.55f, 0.7f, 0 }, { "caldron", 0.68f, 0.78f, 0.36f, 0 }, { "green-vapor", 0.68f, 0.5f, 0.4f, 0 }, { "c_bats01", 0.8f, 0.18f, 0.2f, 0.1f } } },
        { "Dead End Cemetery", "06-storm-clouds", 0, 0, 200, 0.3f, 0.55f, 0.7f, 0.6f, 0.52f,
          { { "c_graveyard02", 0.45f, 0.74f, 0.45f, 0 }, { "02-gravestones-left", 0.12f, 0.8f, 0.35f, 0 }, { "c_fence-01", 0.72f, 0.86f, 0.22f, 0 },
            { "crow", 0.78f, 0.62f, 0.14f, 0 }, { "object-moon", 0.8f, 0.16f, 0.22f, 0 } } },
        { "Ghost Scene", "01-mist", 0, 0, 200, 0.35f, 0.4f, 0.55f, 0.65f, 0.75f,
          { { "01-ghost", 0.3f, 0.45f, 0.45f, -0.15f }, { "c_ghosts01", 0.7f, 0.35f, 0.35f, 0 }, { "04-ghost", 0.55f, 0.7f, 0.3f, 0.1f }, { "mist", 0.5f, 0.9f, 0.25f, 0 } } },
        { "Ghostly Graveyard", "09-Mist", 0, 200, 200, 0.28f, 0.5f, 0.6f, 0.7f, 0.52f,
          { { "01-tombstones", 0.5f, 0.8f, 0.35f, 0 }, { "03-ghost", 0.35f, 0.42f, 0.4f, 0 }, { "02-gravestone", 0.82f, 0.78f, 0.3f, 0 }, { "moon-3", 0.15f, 0.15f, 0.2f, 0 } } },
        { "Ghostly Greetings", "01-mist 2", 180, 0, 180, 0.3f, 0.35f, 0.55f, 0.6f, 0.75f,
          { { "victorian-ghosttwins", 0.3f, 0.6f, 0.6f, 0 }, { "word-07", 0.62f, 0.18f, 0.2f, 0 }, { "05-ghost", 0.78f, 0.55f, 0.4f, 0.1f } } },
        { "Happy Halloween", "03-clouds", 200, 118, 0, 0.35f, 0.3f, 0.6f, 0.55f, 0.35f,
          { { "01-words_t", 0.5f, 0.16f, 0.22f, 0 }, { "c_pumpkin01", 0.25f, 0.8f, 0.3f, 0 }, { "c_pumpkin05", 0.75f, 0.82f, 0.25f, 0 },
            { "01-bats1", 0.78f, 0.4f, 0.22f, 0 }, { "object-moon", 0.15f, 0.4f, 0.22f, 0 } } },
        { "Happy Haunting", "03-clouds 2", 200, 128, 0, 0.3f, 0.35f, 0.6f, 0.5f, 0.52f,
          { { "02-words_t", 0.5f, 0.14f, 0.2f, 0 }, { "haunted-house", 0.7f, 0.6f, 0.55f, 0 }, { "c_ghost04", 0.22f, 0.55f, 0.35f, -0.1f }, { "02-bats2", 0.4f, 0.35f, 0.2f, 0 } } },
        { "Haunted Crypt", "02-gloom-b", 0, 200, 200, 0.3f, 0.55f, 0.65f, 0.6f, 0.35f,
          { { "crypt", 0.55f, 0.55f, 0.75f, 0 }, { "skeleton", 0.2f, 0.65f, 0.5f, 0 }, { "candlesticks-ghouls", 0.85f, 0.75f, 0.35f, 0 }, { "c_spiderweb", 0.1f, 0.14f, 0.28f, 0 } } },
        { "Haunted Hayfield", "03-clouds-b", 200, 200, 0, 0.3f, 0.3f, 0.55f, 0.5f, 0.52f,
          { { "haystacks", 0.7f, 0.78f, 0.3f, 0 }, { "hay-bail-2", 0.2f, 0.85f, 0.2f, 0 }, { "scarecrow", 0.42f, 0.58f, 0.7f, 0 },
            { "crow", 0.6f, 0.3f, 0.12f, 0.2f }, { "c_pumpkin02", 0.55f, 0.88f, 0.16f, 0 } } },
        { "Haunted House", "07-storm-clouds", 0, 0, 200, 0.32f, 0.5f, 0.7f, 0.65f, 0.52f,
          { { "haunted-house", 0.55f, 0.6f, 0.7f, 0 }, { "lightning-bolt_01", 0.2f, 0.3f, 0.5f, 0 }, { "01-bats1", 0.78f, 0.2f, 0.2f, 0 }, { "scary-tree", 0.9f, 0.6f, 0.8f, 0 } } },
        { "Horrid Rat", "02-gloom-b", 180, 0, 180, 0.25f, 0.5f, 0.65f, 0.45f, 0.75f,
          { { "horror-rat", 0.55f, 0.75f, 0.35f, 0 }, { "skull", 0.22f, 0.8f, 0.2f, 0.2f }, { "c_spiderweb", 0.88f, 0.16f, 0.3f, 0 } } },
        { "Scarecrow Pumpkins", "03-clouds", 200, 128, 0, 0.3f, 0.3f, 0.55f, 0.5f, 0.35f,
          { { "scarecrow", 0.35f, 0.55f, 0.75f, 0 }, { "c_pumpkin06", 0.68f, 0.82f, 0.22f, 0 }, { "c_pumpkin07", 0.85f, 0.85f, 0.18f, 0 },
            { "jack-o-lantern_family", 0.15f, 0.85f, 0.22f, 0 } } },
        { "Spooky Trees", "01-mist", 0, 200, 0, 0.28f, 0.45f, 0.6f, 0.6f, 0.52f,
          { { "spooky-trees", 0.5f, 0.62f, 0.8f, 0 }, { "scary-tree-2", 0.12f, 0.55f, 0.85f, 0 }, { "spooky-eyes", 0.62f, 0.7f, 0.1f, 0 }, { "object-moon", 0.8f, 0.18f, 0.22f, 0 } } },
        { "Torch Light", "02-gloom-b", 200, 118, 0, 0.4f, 0.6f, 0.65f, 0.5f, 0.75f,
          { { "stonewall", 0.5f, 0.85f, 0.3f, 0 }, { "torch-pumpkin", 0.25f, 0.55f, 0.55f, 0 }, { "torch-skull", 0.78f, 0.55f, 0.55f, 0 } } },
        { "Trick or Treat", "03-clouds 2", 200, 128, 0, 0.32f, 0.3f, 0.6f, 0.5f, 0.35f,
          { { "word-03", 0.5f, 0.16f, 0.2f, 0 }, { "pumpkin-candy", 0.3f, 0.72f, 0.38f, 0 }, { "c_hat", 0.7f, 0.5f, 0.22f, -0.2f }, { "black-cat-01", 0.78f, 0.8f, 0.3f, 0 } } },
        { "Zombie Scene", "08-storm-rain", 0, 200, 0, 0.35f, 0.55f, 0.7f, 0.6f, 0.52f,
          { { "zombie", 0.35f, 0.6f, 0.7f, 0 }, { "zombie01", 0.7f, 0.62f, 0.65f, 0 }, { "02-hand_t", 0.12f, 0.85f, 0.3f, 0 },
            { "c_tombstone01", 0.9f, 0.84f, 0.25f, 0 }, { "c_moon-bats", 0.85f, 0.15f, 0.24f, 0 } } },
    };
    return scenes;
}

juce::String presetText (const Scene& scene)
{
    // The keys and their order are those the scene effect's saveState writes, with the
    // layer-level "objectBlend" that built-in presets carry instead of per-object blends.
    SxPropertySet set;
    // Layer name, opacity, visibility and tone alpha are the same for every built-in preset; only
    // the values after them vary by scene.
    set.setStringValue ("layerName", "");
    set.setDoubleValue ("layerOpacity", 1.0f);
    set.setBoolValue ("visible", true);
    set.setDoubleValue ("strength", scene.cloudStrength);
    set.setStringValue ("cloudFileName", scene.cloud);
    set.setDoubleValue ("toneColorStrength", scene.toneStrength);
    set.setIntValue ("toneColorRed", scene.red);
    set.setIntValue ("toneColorGreen", scene.green);
    set.setIntValue ("toneColorBlue", scene.blue);
    set.setIntValue ("toneColorAlpha", 255);
    set.setDoubleValue ("brightnessStrength", scene.darken);
    set.setDoubleValue ("contrastStrength", scene.contrast);
    set.setDoubleValue ("objectBlend", scene.objectBlend);
    // The count equals the number of FunItemPreset_N sets written below, with N running from 0 to
    // count - 1.
    set.setIntValue ("placementPointsSize", (int) scene.objects.size());
    for (size_t i = 0; i < scene.objects.size(); ++i)
    {
        const auto& o = scene.objects[i];
        const ObjectLayout layout = describeObject (o.name);
        // Height becomes pixels of the working copy: a height of 0.7 gives 0.7 × 825 = 577.5.
        const float height = o.height * (float) kSceneHeight;
        // Width keeps the object's own aspect from describeObject: a 400 by 300 layout would turn
        // that 577.5 into 770.
        const float width = height * (float) layout.width / (float) layout.height;
        SxPropertySet item;
        item.setStringValue ("fileName", o.name);
        // Each item records the working-copy size next to its values, because its centre and scale
        // are in pixels of that 1100 by 825 image.
        item.setIntValue ("imageSize.x", kSceneWidth);
        item.setIntValue ("imageSize.y", kSceneHeight);
        item.setDoubleValue ("scaleX", width);
        item.setDoubleValue ("scaleY", height);
        // Centre fractions become pixels: centreX 0.3 gives 330 and centreY 0.55 gives 453.75.
        item.setDoubleValue ("centerX", o.centreX * (float) kSceneWidth);
        item.setDoubleValue ("centerY", o.centreY * (float) kSceneHeight);
        item.setDoubleValue ("orientation", o.orientation);
        item.setBoolValue ("isCurrentlyLocked", false);
        // Items are nested under FunItemPreset_0, FunItemPreset_1 and so on, in the order of the
        // scene's objects.
        SxPropertySet::setNestedSet (set, "FunItemPreset_" + juce::String ((int) i), item);
    }
    return set.toPlistXml()->toString();
}

juce::Image presetThumbnail (const Scene& scene, const GreyImage& cloud,
                             const std::function<juce::Image (const juce::String&)>& objectImage)
{
    const int size = 200;
    juce::Image thumb (juce::Image::RGB, size, size, false);
    juce::Graphics g (thumb);
    const juce::Colour tone (juce::uint8 (scene.red), juce::uint8 (scene.green), juce::uint8 (scene.blue));
    // The backdrop is a vertical gradient. It runs from a dark blue-grey mixed 25% toward the
    // scene's tone at the top to a near-black mixed 15% toward it at the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1c2c).interpolatedWith (tone, 0.25f), 0, 0,
                                             juce::Colour (0xff07080c).interpolatedWith (tone, 0.15f), 0, (float) size, false));
    g.fillAll();

    // The cloud adds light where it is above its mean and takes it away below.
    juce::Image overlay (juce::Image::ARGB, size, size, true);
    {
        juce::Image::BitmapData data (overlay, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // Both indexes scale by cloud.height, so the square of side cloud.height at the
                // cloud's left edge fills the thumbnail. For an 1100 by 825 cloud, thumbnail x 199
                // reads column 199 × 825 / 200 = 820.
                const int v = cloud.pixels[(size_t) (y * cloud.height / size) * (size_t) cloud.width + (size_t) (x * cloud.height / size)];
                // Overlay alpha follows the cloud strength: 0.55 gives 0.55 × 0.55 ≈ 0.30, and a
                // strength of zero leaves the backdrop untouched.
                data.setPixelColour (x, y, juce::Colour::greyLevel (v / 255.0f).withAlpha (0.55f * scene.cloudStrength));
            }
    }
    g.drawImageAt (overlay, 0, 0);

    // The scene is wider than the thumbnail: it is covered, its sides cut off.
    const float scale = (float) size / (float) kSceneHeight;
    // scale is 200 / 825 ≈ 0.242, so the 1100-wide scene becomes about 266.7 pixels. An offsetX of
    // about -33.3 centres it, cutting roughly 33 pixels from each side.
    const float offsetX = ((float) size - (float) kSceneWidth * scale) / 2;
    for (const auto& o : scene.objects)
    {
        const juce::Image image = objectImage (o.name);
        // This reduces to height × 200, so an object of height 0.7 is 140 pixels tall.
        const float h = o.height * (float) kSceneHeight * scale;
        // Width comes from the supplied image's own aspect, not from describeObject as in
        // presetText.
        const float w = h * (float) image.getWidth() / (float) image.getHeight();
        // For centreX 0.3, cx is -33.3 + 0.3 × 266.7 ≈ 46.7.
        const float cx = offsetX + o.centreX * (float) kSceneWidth * scale, cy = o.centreY * (float) kSceneHeight * scale;
        // State is saved and restored around each object so its rotation and opacity do not carry
        // into the next object or the final tone wash.
        g.saveState();
        // The rotation turns about the object's own centre, with the orientation negated.
        g.addTransform (juce::AffineTransform::rotation (-o.orientation, cx, cy));
        // Opacity runs from 1 at objectBlend 0 down to 0.75 at objectBlend 1; an objectBlend of
        // 0.35 gives 0.9125.
        g.setOpacity (0.75f + 0.25f * (1.0f - scene.objectBlend));
        g.drawImage (image, { cx - w / 2, cy - h / 2, w, h }, juce::RectanglePlacement::stretchToFit);
        g.restoreState();
    }
    // A last wash of the tone covers everything at toneStrength × 0.35 alpha; for example, 0.32
    // gives 0.112.
    g.fillAll (tone.withAlpha (scene.toneStrength * 0.35f));
    return thumb;
}
}
