// The asset generator: draws every embedded file of the program and writes them with an
// assembler file that embeds them (.incbin) as the tables of three parallel arrays.
//
//   quill_asset_generator --names FOLDER --out FOLDER [--contact-sheet FILE.png]
//                         [--interface-sheet FILE.png] [--threads N]
//
// --names holds the committed name lists (one name a line, in table order).
#include "AssetArt.h"
#include "ImageEncoders.h"
#include "PresetScenes.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using namespace assetgen;

namespace
{
    struct OutFile
    {
        juce::String name;
        juce::String extension;
        Bytes bytes;
    };

    struct OutTable
    {
        const char* symbol;
        std::vector<OutFile> files;
    };

    int gThreadCount = 0;

    /** Runs body (i) for i in 0..count-1 on the worker threads. False, after printing why,
        when a body failed (an image whose symbol the font lacks): every other body still
        runs, so one run names every such image. */
    [[nodiscard]] bool parallelFor (int count, const std::function<void (int)>& body)
    {
        std::atomic<int> next { 0 };
        std::mutex failureLock;
        bool failed = false;
        auto worker = [&]
        {
            for (int i = next++; i < count; i = next++)
            {
                try
                {
                    body (i);
                }
                catch (const std::exception& e)
                {
                    const std::lock_guard<std::mutex> lock (failureLock);
                    std::fprintf (stderr, "quill_asset_generator: %s\n", e.what());
                    failed = true;
                }
            }
        };
        std::vector<std::thread> threads;
        for (int t = 1; t < gThreadCount; ++t)
            threads.emplace_back (worker);
        worker();
        for (auto& t : threads)
            t.join();
        return ! failed;
    }

    /** A grey RGB copy of a one-channel image (whose drawing would treat it as a mask). */
    juce::Image greyToRgb (const juce::Image& grey)
    {
        juce::Image rgb (juce::Image::RGB, grey.getWidth(), grey.getHeight(), false);
        const juce::Image::BitmapData in (grey, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (rgb, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < grey.getHeight(); ++y)
            for (int x = 0; x < grey.getWidth(); ++x)
            {
                const uint8_t v = in.getLinePointer (y)[x * in.pixelStride];
                out.setPixelColour (x, y, juce::Colour (v, v, v));
            }
        return rgb;
    }

    /** A one-channel framework image of a grey image. */
    juce::Image greyImageOf (const GreyImage& grey)
    {
        juce::Image image (juce::Image::SingleChannel, grey.width, grey.height, false);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < grey.height; ++y)
        {
            uint8_t* row = data.getLinePointer (y);
            const uint8_t* in = grey.pixels.data() + (size_t) y * (size_t) grey.width;
            for (int x = 0; x < grey.width; ++x)
                row[x * data.pixelStride] = in[x];
        }
        return image;
    }

    juce::StringArray readNames (const juce::File& folder, const char* table)
    {
        juce::StringArray lines;
        folder.getChildFile (juce::String (table) + ".txt").readLines (lines);
        lines.removeEmptyStrings();
        return lines;
    }

    juce::String assemblerString (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    /** Writes every file of the tables and the assembler source that embeds them. */
    bool writeTables (const juce::File& out, const std::vector<OutTable>& tables)
    {
        juce::String s;
        s << "// Drawn by the asset generator: the embedded tables. Do not edit.\n";
        for (size_t t = 0; t < tables.size(); ++t)
        {
            const auto& table = tables[t];
            const juce::File folder = out.getChildFile (table.symbol);
            folder.createDirectory();
            const juce::String base = ".Lq" + juce::String ((int) t) + "_";
            s << "\n    .section .rodata.quill_assets,\"a\",%progbits\n";
            for (size_t i = 0; i < table.files.size(); ++i)
            {
                const auto& f = table.files[i];
                const juce::File file = folder.getChildFile (juce::String ((int) i) + "." + f.extension);
                if (! writeFile (file, f.bytes))
                    return false;
                s << "    .balign 16\n" << base << i << ":\n    .incbin " << assemblerString (file.getFullPathName())
                  << "\n" << base << i << "_end:\n";
            }
            s << "    .section .rodata.quill_asset_names,\"a\",%progbits\n";
            for (size_t i = 0; i < table.files.size(); ++i)
                s << base << "n" << i << ": .asciz " << assemblerString (table.files[i].name) << "\n";

            const juce::String sym (table.symbol);
            s << "    .section .data.rel.ro.quill_assets,\"aw\",%progbits\n    .balign 8\n"
              << "    .globl " << sym << "Names\n" << sym << "Names:\n";
            for (size_t i = 0; i < table.files.size(); ++i)
                s << "    .dc.a " << base << "n" << i << "\n";
            s << "    .globl " << sym << "Data\n" << sym << "Data:\n";
            for (size_t i = 0; i < table.files.size(); ++i)
                s << "    .dc.a " << base << i << "\n";
            s << "    .section .rodata.quill_asset_sizes,\"a\",%progbits\n    .balign 4\n"
              << "    .globl " << sym << "Sizes\n" << sym << "Sizes:\n";
            for (size_t i = 0; i < table.files.size(); ++i)
                s << "    .long " << base << i << "_end - " << base << i << "\n";
            s << "    .globl " << sym << "Count\n" << sym << "Count:\n    .long " << (int) table.files.size() << "\n";
        }
        s << "\n    .section .note.GNU-stack,\"\",%progbits\n";
        const juce::File source = out.getChildFile ("EmbeddedAssets.S");
        return source.replaceWithText (s);
    }

    /** A contact sheet of named images (objects, clouds, preset thumbnails, textures). */
    void writeContactSheet (const juce::File& file, const std::vector<std::pair<juce::String, juce::Image>>& items)
    {
        const int cell = 170, label = 34, columns = 12;
        const int rows = ((int) items.size() + columns - 1) / columns;
        juce::Image sheet (juce::Image::RGB, columns * cell, rows * (cell + label), true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff202020));
        for (size_t i = 0; i < items.size(); ++i)
        {
            const int x = ((int) i % columns) * cell, y = ((int) i / columns) * (cell + label);
            g.drawImage (items[i].second, juce::Rectangle<float> ((float) x + 5, (float) y + 5, (float) cell - 10, (float) cell - 10),
                         juce::RectanglePlacement::centred);
            g.setColour (juce::Colours::white);
            g.setFont (sansFont (13.0f, false));
            g.drawFittedText (items[i].first, x + 2, y + cell - 4, cell - 4, label, juce::Justification::centredTop, 2, 0.8f);
        }
        juce::FileOutputStream stream (file);
        if (stream.openedOk())
        {
            stream.setPosition (0);
            stream.truncate();
            juce::PNGImageFormat().writeImageToStream (sheet, stream);
        }
    }

    juce::String textOfSize (const juce::String& title, const juce::String& body, int size)
    {
        juce::String text = body;
        if (text.getNumBytesAsUTF8() > (size_t) size)
            return text.substring (0, size);
        text << "\n";
        while ((int) text.getNumBytesAsUTF8() < size)
            text << ((int) text.getNumBytesAsUTF8() + 60 < size ? "// " + title + ": reserved for the host plug-in build.\n" : juce::String ("/"));
        while ((int) text.getNumBytesAsUTF8() > size)
            text = text.dropLastCharacters (1);
        return text;
    }

    std::vector<OutFile> namedResources (const juce::File& namesFolder)
    {
        juce::StringArray lines;
        namesFolder.getChildFile ("gNamedResources.tsv").readLines (lines);
        lines.removeEmptyStrings();
        std::vector<OutFile> files;
        for (const auto& line : lines)
        {
            const auto parts = juce::StringArray::fromTokens (line, "\t", "");
            const juce::String name = parts[0];
            const int size = parts[1].getIntValue();
            OutFile f { name, "bin", {} };
            if (name.startsWith ("icon_"))
            {
                const int pixels = name.contains ("5122x") || name == "icon_png" ? 1024
                                 : name.fromFirstOccurrenceOf ("icon_", false, false).getIntValue();
                f.bytes = encodePng (drawAppIcon (pixels), true, 9, (size_t) size);
            }
            else
            {
                juce::String text;
                if (name.endsWith ("entitlements"))
                    text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "\t<key>com.apple.security.app-sandbox</key>\n\t<true/>\n"
                           "\t<key>com.apple.security.files.user-selected.read-write</key>\n\t<true/>\n</dict>\n</plist>\n";
                else
                    text = "// " + name + ": resource description of the photo-editing host's plug-in build.\n";
                text = textOfSize (name, text, size);
                f.bytes.assign (text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8());
            }
            files.push_back (std::move (f));
        }
        return files;
    }
}

/** Releases the fonts and the framework's caches, so that nothing is left for the leak
    checks of debug and sanitizer builds. */
static int finish (int result)
{
    releaseFonts();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}

int main (int argc, char** argv)
{
    juce::File namesFolder, outFolder, contactSheet, interfaceSheet;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        if (option == "--names")              namesFolder = file;
        else if (option == "--out")           outFolder = file;
        else if (option == "--contact-sheet") contactSheet = file;
        else if (option == "--interface-sheet") interfaceSheet = file;
        else if (option == "--threads")       gThreadCount = value.getIntValue();
    }
    if (namesFolder == juce::File() || (outFolder == juce::File() && contactSheet == juce::File() && interfaceSheet == juce::File()))
    {
        std::fprintf (stderr, "usage: quill_asset_generator --names FOLDER [--out FOLDER] [--contact-sheet FILE.png]"
                              " [--interface-sheet FILE.png] [--threads N]\n");
        return 2;
    }
    if (gThreadCount <= 0)
        gThreadCount = (int) juce::jlimit (1u, 8u, std::thread::hardware_concurrency());
    if (! loadFonts())
    {
        std::fprintf (stderr, "quill_asset_generator: the DejaVu font files are missing\n");
        return 1;
    }

    const auto objectNames = readNames (namesFolder, "gObjectImages");
    const auto cloudNames = readNames (namesFolder, "gCloudImages");
    const auto uiNames = readNames (namesFolder, "gFunItemUiImages");
    const auto interfaceNames = readNames (namesFolder, "gInterfaceImages");
    const auto presetNames = readNames (namesFolder, "gBuiltInPresetFiles");
    const auto textureNames = readNames (namesFolder, "gTextureImages");
    if (textureNames.size() != 10 || objectNames.size() != 137 || cloudNames.size() != 20 || uiNames.size() != 19
        || interfaceNames.size() != 585 || presetNames.size() != 32)
    {
        std::fprintf (stderr, "quill_asset_generator: incomplete name lists in %s\n", namesFolder.getFullPathName().toRawUTF8());
        return 1;
    }

    if (interfaceSheet != juce::File())
    {
        // The interface art is reviewed on a sheet of its own, on a checkerboard-free dark ground.
        std::vector<std::pair<juce::String, juce::Image>> items ((size_t) (uiNames.size() + interfaceNames.size()));
        if (! parallelFor ((int) items.size(), [&] (int i)
        {
            bool asJpeg = false;
            const bool ui = i < uiNames.size();
            const juce::String name = ui ? uiNames[i] : interfaceNames[i - uiNames.size()];
            items[(size_t) i] = { name, ui ? drawFunItemUiImage (name) : drawInterfaceImage (name, asJpeg) };
        }))
            return finish (1);
        writeContactSheet (interfaceSheet, items);
        if (outFolder == juce::File() && contactSheet == juce::File())
            return finish (0);
    }

    OutTable objects { "gObjectImages", std::vector<OutFile> ((size_t) objectNames.size()) };
    OutTable objectThumbs { "gObjectThumbnails", std::vector<OutFile> ((size_t) objectNames.size()) };
    std::vector<juce::Image> objectPreviews ((size_t) objectNames.size()), objectThumbImages ((size_t) objectNames.size());
    const juce::Colour thumbBackground (0xff3a3d48);
    if (! parallelFor (objectNames.size(), [&] (int i)
    {
        const auto& name = objectNames[i];
        const juce::Image image = drawObject (name);
        if (outFolder != juce::File())
            objects.files[(size_t) i] = { name, "png", encodePng (image, describeObject (name).hasAlpha, 6) };
        // One high-quality reduction serves the thumbnail, the preset thumbnails and the sheet.
        const float scale = 300.0f / (float) juce::jmax (image.getWidth(), image.getHeight());
        objectPreviews[(size_t) i] = image.rescaled (juce::roundToInt (image.getWidth() * scale), juce::roundToInt (image.getHeight() * scale),
                                                     juce::Graphics::highResamplingQuality);
        objectThumbImages[(size_t) i] = makeThumbnail (objectPreviews[(size_t) i], 200, thumbBackground);
        objectThumbs.files[(size_t) i] = { name, "jpg", encodeJpeg (objectThumbImages[(size_t) i], 85) };
    }))
        return finish (1);

    OutTable clouds { "gCloudImages", std::vector<OutFile> ((size_t) cloudNames.size()) };
    OutTable cloudThumbs { "gCloudThumbnails", std::vector<OutFile> ((size_t) cloudNames.size()) };
    std::vector<GreyImage> cloudImages ((size_t) cloudNames.size());
    std::vector<juce::Image> cloudThumbImages ((size_t) cloudNames.size());
    if (! parallelFor (cloudNames.size(), [&] (int i)
    {
        const auto& name = cloudNames[i];
        GreyImage cloud = drawCloud (name);
        if (outFolder != juce::File())
            clouds.files[(size_t) i] = { name, "jpg", encodeGreyJpeg (cloud.pixels.data(), cloud.width, cloud.height, 82) };
        const juce::Image full = greyImageOf (cloud);
        const int side = juce::jmin (cloud.width, cloud.height);
        cloudThumbImages[(size_t) i] = greyToRgb (full.getClippedImage ({ (cloud.width - side) / 2, 0, side, side })
                                                      .rescaled (200, 200, juce::Graphics::highResamplingQuality));
        cloudThumbs.files[(size_t) i] = { name, "jpg", encodeJpeg (cloudThumbImages[(size_t) i], 85) };
        cloudImages[(size_t) i] = std::move (cloud);
    }))
        return finish (1);

    std::map<juce::String, int> objectIndex, cloudIndex;
    for (int i = 0; i < objectNames.size(); ++i) objectIndex[objectNames[i]] = i;
    for (int i = 0; i < cloudNames.size(); ++i) cloudIndex[cloudNames[i]] = i;

    OutTable presets { "gBuiltInPresetFiles", {} };
    std::vector<std::pair<juce::String, juce::Image>> presetThumbImages;
    for (const auto& scene : builtInScenes())
    {
        const auto cloud = cloudIndex.find (scene.cloud);
        if (cloud == cloudIndex.end())
        {
            std::fprintf (stderr, "quill_asset_generator: scene %s names an unknown cloud\n", scene.name);
            return 1;
        }
        for (const auto& object : scene.objects)
            if (objectIndex.count (object.name) == 0)
            {
                std::fprintf (stderr, "quill_asset_generator: scene %s names an unknown object %s\n", scene.name, object.name);
                return 1;
            }
        const juce::Image thumb = presetThumbnail (scene, cloudImages[(size_t) cloud->second],
                                                   [&] (const juce::String& n) { return objectPreviews[(size_t) objectIndex[n]]; });
        presetThumbImages.emplace_back (scene.name, thumb);
        const juce::String text = presetText (scene);
        presets.files.push_back ({ juce::String (scene.name) + ".jpg", "jpg", encodeJpeg (thumb, 85) });
        presets.files.push_back ({ juce::String (scene.name) + ".pre", "pre",
                                   Bytes (text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8()) });
    }
    for (size_t i = 0; i < presets.files.size(); ++i)
        if (presets.files[i].name != presetNames[(int) i])
        {
            std::fprintf (stderr, "quill_asset_generator: preset %s is out of table order\n", presets.files[i].name.toRawUTF8());
            return 1;
        }

    std::vector<GreyImage> textureImages ((size_t) textureNames.size());
    if (! parallelFor (textureNames.size(), [&] (int i) { textureImages[(size_t) i] = drawTexture (textureNames[i]); }))
        return finish (1);

    if (contactSheet != juce::File())
    {
        std::vector<std::pair<juce::String, juce::Image>> items;
        for (int i = 0; i < objectNames.size(); ++i) items.emplace_back (objectNames[i], objectThumbImages[(size_t) i]);
        for (int i = 0; i < cloudNames.size(); ++i) items.emplace_back (cloudNames[i], cloudThumbImages[(size_t) i]);
        for (auto& p : presetThumbImages) items.push_back (p);
        // Textures at full scale: their top-left 160 pixels, so the grain shows as it is.
        for (int i = 0; i < textureNames.size(); ++i)
            items.emplace_back (textureNames[i], greyToRgb (greyImageOf (textureImages[(size_t) i]).getClippedImage ({ 0, 0, 160, 160 })));
        writeContactSheet (contactSheet, items);
    }
    if (outFolder == juce::File())
        return finish (0);

    OutTable ui { "gFunItemUiImages", std::vector<OutFile> ((size_t) uiNames.size()) };
    if (! parallelFor (uiNames.size(), [&] (int i)
    {
        ui.files[(size_t) i] = { uiNames[i], "png", encodePng (drawFunItemUiImage (uiNames[i]), true, 6) };
    }))
        return finish (1);
    OutTable interface { "gInterfaceImages", std::vector<OutFile> ((size_t) interfaceNames.size()) };
    if (! parallelFor (interfaceNames.size(), [&] (int i)
    {
        bool asJpeg = false;
        const juce::Image image = drawInterfaceImage (interfaceNames[i], asJpeg);
        interface.files[(size_t) i] = asJpeg ? OutFile { interfaceNames[i], "jpg", encodeJpeg (image, 88) }
                                             : OutFile { interfaceNames[i], "png", encodePng (image, true, 6) };
    }))
        return finish (1);
    OutTable textures { "gTextureImages", std::vector<OutFile> ((size_t) textureNames.size()) };
    if (! parallelFor (textureNames.size(), [&] (int i)
    {
        const GreyImage& texture = textureImages[(size_t) i];
        textures.files[(size_t) i] = { textureNames[i], "jpg", encodeGreyJpeg (texture.pixels.data(), texture.width, texture.height, 90) };
    }))
        return finish (1);
    OutTable named { "gNamedResources", namedResources (namesFolder) };

    outFolder.createDirectory();
    const std::vector<OutTable> tables { ui, interface, objects, clouds, objectThumbs, cloudThumbs, presets, named, textures };
    if (! writeTables (outFolder, tables))
    {
        std::fprintf (stderr, "quill_asset_generator: cannot write into %s\n", outFolder.getFullPathName().toRawUTF8());
        return finish (1);
    }
    return finish (0);
}
