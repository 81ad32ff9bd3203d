// Renders one scene preset over one photo to a PNG, for looking at the result; not part of
// the application.
//
//   preset_preview <preset> <photo> <output.png> [--final | --saved]
//
// <preset> is the name of a built-in preset ("Ghost Scene") or the path of a ".pre" file in
// the plist form; <photo> any JPEG or PNG. The preview is rendered from a working copy
// fitted into 1100 x 1100 as the application makes it; --final renders the photo at full
// size the way saving does; --saved renders it so and writes it as saving the photo writes
// it (JPEG, PNG or TIFF by the output's ending, 72 dpi), to compare saved files between
// builds.

#include "app/GenericAppComponent.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "foundation/PropertySet.h"
#include "layers/Quillmere.h"
#include "resources/EmbeddedTables.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <iostream>
#include <memory>

namespace
{
    /** A main component without a window that holds the photo and its working copy. */
    struct PreviewHost : public GenericAppComponent
    {
        void setPhoto (std::unique_ptr<SxImageRgbaBytes> full, std::unique_ptr<SxImageRgbaBytes> working)
        {
            originalImage = std::move (full);
            sourceImage = std::move (working);
        }

        void resetProject (bool) override {}
    };

    /** The photo as straight-alpha pixels; null when it cannot be read. */
    std::unique_ptr<SxImageRgbaBytes> loadPhoto (const juce::File& file)
    {
        const juce::Image picture = juce::ImageFileFormat::loadFrom (file);
        if (! picture.isValid())
            return nullptr;
        auto image = std::make_unique<SxImageRgbaBytes> (picture.getWidth(), picture.getHeight());
        const juce::Image::BitmapData bits (picture, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < picture.getHeight(); ++y)
        {
            uint8_t* row = image->getRowPointer (y);
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const juce::Colour c = bits.getPixelColour (x, y);
                row[x * 4] = c.getAlpha();
                row[x * 4 + 1] = c.getRed();
                row[x * 4 + 2] = c.getGreen();
                row[x * 4 + 3] = c.getBlue();
            }
        }
        return image;
    }

    bool writePng (const SxImageRgbaBytes& image, const juce::File& file)
    {
        juce::Image picture (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        juce::Image::BitmapData bits (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const uint8_t* row = image.getRowPointer (y);
            for (int x = 0; x < image.getWidth(); ++x)
                bits.setPixelColour (x, y, juce::Colour (row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3], row[x * 4]));
        }
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out);
    }

    /** The save's own road: the result handed over and spent by the write. */
    bool savedAsTheApplicationSaves (PreviewHost& host, const SxImageRgbaBytes& result, const juce::File& file)
    {
        return host.saveRenderedPhoto (std::unique_ptr<SxImageRgbaBytes> (cloneRgbaImage (result)), file, true) == file;
    }

    /** The working copy: the photo fitted into 1100 x 1100, aspect kept. */
    std::unique_ptr<SxImageRgbaBytes> makeWorkingCopy (const SxImageRgbaBytes& photo)
    {
        const double k = std::min (1100.0 / photo.getWidth(), 1100.0 / photo.getHeight());
        std::unique_ptr<SxImageRgbaBytes> copy (cloneRgbaImage (photo));
        resize (*copy, std::max (1, (int) (photo.getWidth() * k)), std::max (1, (int) (photo.getHeight() * k)), 3);
        return copy;
    }

    bool readPreset (const juce::String& preset, SxPropertySet& set)
    {
        juce::String text;
        const EmbeddedTable table = getBuiltInPresetTable();
        const int index = findEmbeddedTableIndex (table, preset + ".pre");
        if (index >= 0)
            text = juce::String::fromUTF8 ((const char*) table.data[index], table.sizes[index]);
        if (text.isEmpty())
            text = juce::File::getCurrentWorkingDirectory().getChildFile (preset).loadFileAsString();
        const auto xml = juce::parseXML (text);
        if (xml == nullptr)
            return false;
        set.fromPlistXml (*xml);
        return true;
    }

    float renderScaleOf (const SxImageRgbaBytes& image)
    {
        return (float) std::max (image.getWidth(), image.getHeight()) / 1024.0f;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc < 4)
    {
        std::cerr << "usage: preset_preview <preset name or .pre file> <photo> <output.png> [--final | --saved]\n";
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const bool saved = argc > 4 && juce::String (argv[4]) == "--saved";
    const bool final = saved || (argc > 4 && juce::String (argv[4]) == "--final");

    SxPropertySet preset;
    if (! readPreset (argv[1], preset))
    {
        std::cerr << "no preset named " << argv[1] << "\n";
        return 1;
    }
    auto photo = loadPhoto (cwd.getChildFile (argv[2]));
    if (photo == nullptr)
    {
        std::cerr << "cannot read " << argv[2] << "\n";
        return 1;
    }

    PreviewHost host;
    auto working = makeWorkingCopy (*photo);
    auto* full = photo.get();
    auto* copy = working.get();
    host.setPhoto (std::move (photo), std::move (working));

    Quillmere scene;
    scene.host = &host;
    scene.documentImageChanged (copy, false);
    scene.loadState (preset, false);

    RenderContext ctx;
    ctx.inputImage = copy;
    if (final)
    {
        scene.imageCropped (copy, full);
        ctx.inputImage = full;
        ctx.isFinalRender = true;
    }
    ctx.renderScale = renderScaleOf (*ctx.inputImage);
    auto* result = scene.getRenderedImage (ctx);
    const auto output = cwd.getChildFile (argv[3]);
    if (result == nullptr
        || ! (saved ? savedAsTheApplicationSaves (host, *result, output) : writePng (*result, output)))
    {
        std::cerr << "cannot write " << argv[3] << "\n";
        return 1;
    }
    if (final)
        scene.imageCropReverted (copy, full);
    return 0;
}
