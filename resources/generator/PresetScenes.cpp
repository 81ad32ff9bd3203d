#include "PresetScenes.h"

#include <cstdio>

namespace assetgen
{
namespace
{
    /** Stored numbers: "%g" with six significant digits and a "." decimal point. */
    juce::String number (double v)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%g", v);
        return juce::String (text).replaceCharacter (',', '.');
    }

    struct Pairs
    {
        juce::StringArray keys, values;
        void add (const juce::String& k, const juce::String& v) { keys.add (k); values.add (v); }

        std::unique_ptr<juce::XmlElement> toPlist() const
        {
            auto plist = std::make_unique<juce::XmlElement> ("plist");
            auto* dict = plist->createNewChildElement ("dict");
            for (int i = 0; i < keys.size(); ++i)
            {
                dict->createNewChildElement ("key")->addTextElement (keys[i]);
                dict->createNewChildElement ("string")->addTextElement (values[i]);
            }
            return plist;
        }
    };
}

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
    Pairs set;
    set.add ("layerName", "");
    set.add ("layerOpacity", "1");
    set.add ("visible", "1");
    set.add ("strength", number (scene.cloudStrength));
    set.add ("cloudFileName", scene.cloud);
    set.add ("toneColorStrength", number (scene.toneStrength));
    set.add ("toneColorRed", juce::String (scene.red));
    set.add ("toneColorGreen", juce::String (scene.green));
    set.add ("toneColorBlue", juce::String (scene.blue));
    set.add ("toneColorAlpha", "255");
    set.add ("brightnessStrength", number (scene.darken));
    set.add ("contrastStrength", number (scene.contrast));
    set.add ("objectBlend", number (scene.objectBlend));
    set.add ("placementPointsSize", juce::String ((int) scene.objects.size()));
    for (size_t i = 0; i < scene.objects.size(); ++i)
    {
        const auto& o = scene.objects[i];
        const ObjectSpec spec = describeObject (o.name);
        const double height = o.height * kSceneHeight;
        const double width = height * spec.width / spec.height;
        Pairs item;
        item.add ("fileName", o.name);
        item.add ("imageSize.x", juce::String (kSceneWidth));
        item.add ("imageSize.y", juce::String (kSceneHeight));
        item.add ("scaleX", number (width));
        item.add ("scaleY", number (height));
        item.add ("centerX", number (o.centreX * kSceneWidth));
        item.add ("centerY", number (o.centreY * kSceneHeight));
        item.add ("orientation", number (o.orientation));
        item.add ("isCurrentlyLocked", "0");
        // A nested record is the one-line document text of its plist, after the XML declaration.
        set.add ("FunItemPreset_" + juce::String ((int) i),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                     + item.toPlist()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    }
    return set.toPlist()->toString();
}

juce::Image presetThumbnail (const Scene& scene, const GreyImage& cloud,
                             const std::function<juce::Image (const juce::String&)>& objectImage)
{
    const int size = 200;
    juce::Image thumb (juce::Image::RGB, size, size, false);
    juce::Graphics g (thumb);
    const juce::Colour tone (juce::uint8 (scene.red), juce::uint8 (scene.green), juce::uint8 (scene.blue));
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
                const int v = cloud.pixels[(size_t) (y * cloud.height / size) * (size_t) cloud.width + (size_t) (x * cloud.height / size)];
                data.setPixelColour (x, y, juce::Colour::greyLevel (v / 255.0f).withAlpha (0.55f * scene.cloudStrength));
            }
    }
    g.drawImageAt (overlay, 0, 0);

    // The scene is wider than the thumbnail: it is covered, its sides cut off.
    const float scale = (float) size / (float) kSceneHeight;
    const float offsetX = ((float) size - (float) kSceneWidth * scale) / 2;
    for (const auto& o : scene.objects)
    {
        const juce::Image image = objectImage (o.name);
        const float h = o.height * (float) kSceneHeight * scale;
        const float w = h * (float) image.getWidth() / (float) image.getHeight();
        const float cx = offsetX + o.centreX * (float) kSceneWidth * scale, cy = o.centreY * (float) kSceneHeight * scale;
        g.saveState();
        g.addTransform (juce::AffineTransform::rotation (-o.orientation, cx, cy));
        g.setOpacity (0.75f + 0.25f * (1.0f - scene.objectBlend));
        g.drawImage (image, { cx - w / 2, cy - h / 2, w, h }, juce::RectanglePlacement::stretchToFit);
        g.restoreState();
    }
    g.fillAll (tone.withAlpha (scene.toneStrength * 0.35f));
    return thumb;
}
}
