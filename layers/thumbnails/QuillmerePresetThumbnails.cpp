// Renders the thumbnail of every built-in scene preset with the scene effect itself, over a
// drawn sample photo, as the application's preset save makes thumbnails: the render scaled
// to cover 200 x 200 (centred, overhang cut off) with area averaging, composited over opaque
// grey 127 and written as JPEG at quality 0.85.
//
// It runs during the build, after the asset generator and before the tables are assembled,
// so it cannot use the embedded tables: the scene effect's table lookups are answered here
// from the generator's output files (the same files the tables embed, decoded by the same bridges).
//
//   quill_preset_thumbnails --names <name lists> --assets <generator output> --stamp <file>

#include "foundation/ImageBridges.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "foundation/PropertySet.h"
#include "layers/Quillmere.h"
#include "resources/EmbeddedTables.h"
#include "resources/ImageNameRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdio>
#include <memory>

namespace
{
    constexpr int kPhotoWidth = 1100, kPhotoHeight = 825;   // the presets' working-copy size
    constexpr int kThumbnailSize = 200;

    juce::File gNamesFolder, gAssetsFolder;

    /** The generator's file of entry name in table, or a missing file. */
    juce::File tableFile (const char* table, const juce::String& name)
    {
        juce::StringArray names;
        gNamesFolder.getChildFile (juce::String (table) + ".txt").readLines (names);
        names.removeEmptyStrings();
        const int index = names.indexOf (name);
        if (index < 0)
            return {};
        const auto files = gAssetsFolder.getChildFile (table).findChildFiles (juce::File::findFiles, false,
                                                                               juce::String (index) + ".*");
        return files.isEmpty() ? juce::File() : files.getFirst();
    }

    /** A countryside at dusk: sky, hills, trees and a meadow, every pixel opaque. */
    std::unique_ptr<SxImageRgbaBytes> drawSamplePhoto()
    {
        const float w = (float) kPhotoWidth, h = (float) kPhotoHeight;
        juce::Image picture (juce::Image::ARGB, kPhotoWidth, kPhotoHeight, true);
        {
            juce::Graphics g (picture);
            g.setGradientFill (juce::ColourGradient (juce::Colour (62, 84, 128), 0, 0, juce::Colour (214, 190, 158), 0, h * 0.55f, false));
            g.fillAll();
            g.setGradientFill (juce::ColourGradient (juce::Colour (255, 236, 190).withAlpha (0.8f), w * 0.7f, h * 0.36f,
                                                     juce::Colour (255, 236, 190).withAlpha (0.0f), w * 0.7f + 160, h * 0.36f, true));
            g.fillEllipse (w * 0.7f - 160, h * 0.36f - 160, 320, 320);

            const auto hills = [&] (float base, float amplitude, float phase, juce::Colour top, juce::Colour bottom)
            {
                juce::Path p;
                p.startNewSubPath (0, h);
                for (float x = 0; x <= w; x += 10)
                    p.lineTo (x, base - amplitude * (0.6f * std::sin (x / 170.0f + phase) + 0.4f * std::sin (x / 63.0f + 2 * phase)));
                p.lineTo (w, h);
                p.closeSubPath();
                g.setGradientFill (juce::ColourGradient (top, 0, base - amplitude, bottom, 0, h, false));
                g.fillPath (p);
            };
            hills (h * 0.52f, 45, 0.3f, juce::Colour (92, 104, 122), juce::Colour (70, 82, 96));
            hills (h * 0.62f, 35, 1.9f, juce::Colour (74, 110, 70), juce::Colour (48, 74, 44));

            for (int i = 0; i < 7; ++i)
            {
                const float x = 60.0f + (float) i * 160.0f + (float) ((i * 37) % 50), base = h * 0.66f + (float) ((i * 23) % 30);
                g.setColour (juce::Colour (58, 42, 30));
                g.fillRect (x - 6, base - 70, 12.0f, 70.0f);
                g.setColour (juce::Colour (40 + i * 6, 86 + i * 4, 44));
                g.fillEllipse (x - 45, base - 150, 90, 100);
            }
            g.setGradientFill (juce::ColourGradient (juce::Colour (110, 120, 62), 0, h * 0.7f, juce::Colour (84, 70, 44), 0, h, false));
            g.fillRect (0.0f, h * 0.78f, w, h * 0.22f);
            g.setColour (juce::Colour (168, 150, 118));
            juce::Path lane;
            lane.startNewSubPath (w * 0.45f, h * 0.66f);
            lane.quadraticTo (w * 0.52f, h * 0.8f, w * 0.38f, h);
            g.strokePath (lane, juce::PathStrokeType (38.0f));
        }

        auto photo = std::make_unique<SxImageRgbaBytes> (kPhotoWidth, kPhotoHeight);
        const juce::Image::BitmapData bits (picture, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < kPhotoHeight; ++y)
        {
            uint8_t* row = photo->getRowPointer (y);
            for (int x = 0; x < kPhotoWidth; ++x)
            {
                const juce::Colour c = bits.getPixelColour (x, y);
                row[x * 4] = 255;
                row[x * 4 + 1] = c.getRed();
                row[x * 4 + 2] = c.getGreen();
                row[x * 4 + 3] = c.getBlue();
            }
        }
        return photo;
    }

    /** The render cut to a 200 x 200 thumbnail over grey, as a framework image. */
    juce::Image makeThumbnail (const SxImageRgbaBytes& render)
    {
        const float w = (float) render.getWidth() - 1.0f, h = (float) render.getHeight() - 1.0f;
        const float side = (float) kThumbnailSize - 1.0f;
        const float k = std::max (side / w, side / h);
        const float coverW = w * k, coverH = h * k;
        const FloatRect cover { (side - coverW) * 0.5f, (side - coverH) * 0.5f,
                                (side + coverW) * 0.5f, (side + coverH) * 0.5f };

        SxImageRgbaBytes scaled (kThumbnailSize, kThumbnailSize);
        fill (scaled, 0x000000FFu);
        drawScaled (scaled, render, { 0.0f, 0.0f, w, h }, cover, 3);
        SxImageRgbaBytes grey (kThumbnailSize, kThumbnailSize);
        fill (grey, 0x7F7F7FFFu);
        compositeOver (grey, scaled);

        juce::Image picture (juce::Image::RGB, kThumbnailSize, kThumbnailSize, false);
        juce::Image::BitmapData bits (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < kThumbnailSize; ++y)
        {
            const uint8_t* row = grey.getRowPointer (y);
            for (int x = 0; x < kThumbnailSize; ++x)
                bits.setPixelColour (x, y, juce::Colour (row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]));
        }
        return picture;
    }

    bool writeJpeg (const juce::Image& picture, const juce::File& file)
    {
        juce::MemoryOutputStream bytes;
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.85f);
        return jpeg.writeImageToStream (picture, bytes) && file.replaceWithData (bytes.getData(), bytes.getDataSize());
    }

    juce::String argumentAfter (const juce::StringArray& args, const char* flag)
    {
        const int i = args.indexOf (flag);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : juce::String();
    }
}

//==============================================================================
// The scene effect's table lookups, answered from the generator's files.
SxImageRgbaBytes* loadObjectImage (const juce::String& name)
{
    juce::MemoryBlock bytes;
    if (! tableFile ("gObjectImages", name).loadFileAsData (bytes))
        return nullptr;
    return decodeColourImage (bytes.getData(), bytes.getSize(), nullptr);
}

SxImageAlphaByte* loadCloudAlpha (const juce::String& name)
{
    juce::MemoryBlock bytes;
    if (! tableFile ("gCloudImages", name).loadFileAsData (bytes))
        return nullptr;
    return decodeAlphaImage (bytes.getData(), bytes.getSize(), nullptr);
}

EmbeddedTable getBuiltInPresetTable() noexcept
{
    return { nullptr, nullptr, nullptr, 0 };
}

// The main component's code (linked for its type information only) names the application
// icon; this tool never makes a main component.
const uint8_t* findEmbeddedResource (const char*, int& size) noexcept
{
    size = 0;
    return nullptr;
}

// The scene effect's control pages are linked with it but never built here: their image
// lookups find nothing.
void findInterfaceImageData (const juce::String&, const uint8_t*& data, int& size) noexcept   { data = nullptr; size = 0; }
void findCloudThumbnailData (const juce::String&, const uint8_t*& data, int& size) noexcept   { data = nullptr; size = 0; }
void findObjectThumbnailData (const juce::String&, const uint8_t*& data, int& size) noexcept  { data = nullptr; size = 0; }
void findFunItemUiImageData (const juce::String&, const uint8_t*& data, int& size) noexcept   { data = nullptr; size = 0; }
SxImageRgbaBytes* loadColourImageByName (const juce::String&)                                 { return nullptr; }
SxImageAlphaByte* loadAlphaImageByName (const juce::String&)                                  { return nullptr; }

// The start-up globals' release is linked with the main component's code: nothing is cached.
void clearEmbeddedImageCaches() {}

// The main component's start-up installs the texture loader of the filters' looks.
SxImageAlphaByte* loadTextureAlpha (const juce::String&)                                      { return nullptr; }

//==============================================================================
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    gNamesFolder = cwd.getChildFile (argumentAfter (args, "--names"));
    gAssetsFolder = cwd.getChildFile (argumentAfter (args, "--assets"));
    const auto stamp = cwd.getChildFile (argumentAfter (args, "--stamp"));

    juce::StringArray presets;
    gNamesFolder.getChildFile ("gBuiltInPresetFiles.txt").readLines (presets);
    presets.removeEmptyStrings();
    const auto presetFolder = gAssetsFolder.getChildFile ("gBuiltInPresetFiles");
    const auto photo = drawSamplePhoto();

    for (int i = 0; i + 1 < presets.size(); i += 2)
    {
        // The table holds each preset's thumbnail directly followed by its file.
        const auto presetFile = presetFolder.getChildFile (juce::String (i + 1) + ".pre");
        const auto xml = juce::parseXML (presetFile);
        if (xml == nullptr || ! presets[i].endsWith (".jpg"))
        {
            std::fprintf (stderr, "quill_preset_thumbnails: cannot read %s\n", presetFile.getFullPathName().toRawUTF8());
            return 1;
        }
        SxPropertySet preset;
        preset.fromPlistXml (*xml);

        Quillmere scene;
        scene.documentImageChanged (photo.get(), false);
        scene.loadState (preset, false);
        RenderContext ctx;
        ctx.inputImage = photo.get();
        ctx.renderScale = (float) std::max (kPhotoWidth, kPhotoHeight) / 1024.0f;
        const auto* render = scene.getRenderedImage (ctx);
        if (render == nullptr || ! writeJpeg (makeThumbnail (*render), presetFolder.getChildFile (juce::String (i) + ".jpg")))
        {
            std::fprintf (stderr, "quill_preset_thumbnails: cannot render %s\n", presets[i].toRawUTF8());
            return 1;
        }
    }
    return stamp.replaceWithText ("rendered\n") ? 0 : 1;
}
