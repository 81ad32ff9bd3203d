// Writes a starting corpus for the layer stack, preset file, colour history, settings file and
// crash record targets into the folder named on the command line (sub-folders layer_stack/,
// preset_file/, color_history/, settings_file/, crash_record/), every file from the project's
// own writers and starting with the road byte its target reads (AppFuzzReaders.h,
// SettingsFuzzReaders.h). Run with HOME and the XDG folders in scratch space: the colour
// history, the settings and the crash record are written to their real files first.
#include "layers/QuillmereNames.h"
#include "tests/fuzz/AppFuzzReaders.h"
#include "tests/fuzz/SettingsFuzzReaders.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Every seed is the road byte its target reads first, followed by the payload unchanged; the
    // folder is created on demand, so callers never create the sub-folders themselves.
    void save (const juce::File& folder, const juce::String& name, uint8_t first, const void* data, size_t size)
    {
        Bytes b { first };
        b.insert (b.end(), (const uint8_t*) data, (const uint8_t*) data + size);
        folder.createDirectory();
        folder.getChildFile (name).replaceWithData (b.data(), b.size());
    }

    void saveBlock (const juce::File& folder, const juce::String& name, uint8_t first, const juce::MemoryBlock& block)
    {
        save (folder, name, first, block.getData(), block.getSize());
    }

    // Only the UTF-8 bytes are saved, with no terminating zero, so the reader sees exactly the
    // string's length.
    void saveText (const juce::File& folder, const juce::String& name, uint8_t first, const juce::String& text)
    {
        save (folder, name, first, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    juce::MemoryBlock fileBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    /** The main settings file as the program leaves it, in the framework's XML form and,
        as a file of another version might hold it, in its two binary forms. */
    void writeSettingsSeeds (const juce::File& folder)
    {
        using namespace settingskeys;
        // Each storage form gets its own seed named after it: xml, binary and compressed.
        const std::pair<juce::PropertiesFile::StorageFormat, const char*> forms[] = {
            { juce::PropertiesFile::storeAsXML, "xml" },
            { juce::PropertiesFile::storeAsBinary, "binary" },
            { juce::PropertiesFile::storeAsCompressedBinary, "compressed" },
        };
        for (const auto& [format, name] : forms)
        {
            // Fresh options are built for each form, so the storage format is the only difference
            // between the three files.
            auto options = makeMainSettingsOptions (fuzzreaders::kFuzzSettingsName);
            options.storageFormat = format;
            const auto file = options.getDefaultFile();
            {
                juce::PropertiesFile values (options);
                values.setValue (lastVersionNumber, kCurrentVersionNumber);
                values.setValue (freshProject, true);
                values.setValue (useImageLocation, juce::var());
                // The literal is split after the escape because "e" is a hex digit: written as one
                // literal, "\x9fe" would be read as a single escape.
                values.setValue (imagePath, juce::String::fromUTF8 ("/home/someone/Pictures/Stra\xc3\x9f" "e 1.jpg"));
                values.setValue (backgroundRed, 200);
                values.setValue (backgroundAlpha, 255);
                values.setValue (layerSplitterBarSize, -0.3125);
                values.setValue (windowSavedState, "fs 10 20 1280 800");
                values.setValue ("SxWizardControllerShouldOpen_layers", juce::var());
                values.saveIfNeeded();
            }
            // Written directly rather than through save, so these files hold the settings bytes
            // with no byte in front; deleting the file afterwards means the next form starts from
            // no file.
            const auto bytes = fileBytes (file);
            folder.createDirectory();
            folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
            file.deleteFile();
        }
    }

    /** The crash record as the check for new dumps stores it, and one in the older form. */
    void writeCrashRecordSeeds (const juce::File& folder, const juce::File& scratch)
    {
        // Two dump files for the check to find: one at the top with a lower-case ending, one in a
        // sub-folder with an upper-case ending.
        const auto dumps = scratch.getChildFile ("dumps");
        dumps.getChildFile ("sub").createDirectory();
        dumps.getChildFile ("a.dmp").replaceWithText ("dump");
        dumps.getChildFile ("sub/B.DMP").replaceWithText ("dump");

        CrashDumpCheck check;
        check.dumpFolder = dumps;
        check.uploadUrl = "http://127.0.0.1:9/crash";
        // askToSend answers no whenever it is asked; the record file the check leaves behind
        // becomes the seed with road byte 3.
        check.askToSend = [] { return false; };
        checkForCrashDumps (check);
        const auto file = makeCrashesFileOptions().getDefaultFile();
        saveBlock (folder, "record", 3, fileBytes (file));

        {
            // This reopens the record file just saved and replaces one key's value, giving the
            // second seed with road byte 11.
            juce::PropertiesFile record (makeCrashesFileOptions());
            record.setValue (kCrashDumpNamesKey, "a.dmpc.DMPrest");
            record.saveIfNeeded();
        }
        saveBlock (folder, "older-form", 11, fileBytes (file));
        // Both the real record file and the dump folder are removed once their bytes are in the
        // corpus.
        file.deleteFile();
        dumps.deleteRecursively();
    }

    juce::MemoryBlock pairBytes (const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        set.writePairs (out);
        return out.getMemoryBlock();
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
        return 1;
    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    {
        // The fixture and its scene live only in this block, so they are gone before the colour
        // history and settings seeds are written.
        fuzzreaders::FuzzScene fixture;
        auto& scene = *fixture.scene;
        scene.strength = 0.6f;
        scene.toneColorStrength = 0.3f;
        scene.cloudFileName = cloudImageNames[1];
        // Items 0 and 5 are added only when loading them by name succeeds; otherwise the scene
        // simply holds fewer items.
        for (int i : { 0, 5 })
            if (auto* image = Quillmere::loadObjectByName (funObjectImageNames[i]))
                scene.addFunItem (image, funObjectImageNames[i]);

        const auto stack = folder.getChildFile ("layer_stack");
        // Each pass saves the layer manager and the scene without, then with, undo. The road bytes
        // come out as stack 0, stack-undo 1, scene 2, scene-undo 3, stack-render 4 and
        // stack-undo-render 5; the render seeds repeat the stack bytes under another road.
        for (bool undo : { false, true })
        {
            SxPropertySet layers;
            fixture.app.getLayerManager()->saveLayers (layers, undo);
            saveBlock (stack, undo ? "stack-undo" : "stack", undo ? 1 : 0, pairBytes (layers));
            saveBlock (stack, undo ? "stack-undo-render" : "stack-render", undo ? 5 : 4, pairBytes (layers));

            SxPropertySet state;
            scene.saveState (state, undo);
            saveBlock (stack, undo ? "scene-undo" : "scene", undo ? 3 : 2, pairBytes (state));
        }

        // The preset goes through writePresetFile to a scratch file in the corpus folder; its
        // bytes become two seeds, roads 0 and 1, before the file is deleted.
        SxPropertySet preset;
        scene.saveState (preset, false);
        const auto presets = folder.getChildFile ("preset_file");
        const auto scratch = folder.getChildFile ("scratch.pre");
        writePresetFile (scratch, preset);
        juce::MemoryBlock written;
        scratch.loadFileAsData (written);
        scratch.deleteFile();
        saveBlock (presets, "ver2", 0, written);
        saveBlock (presets, "ver2-render", 1, written);
        // Road 0 also gets the preset as plist text and a hand-written text whose lines end in \n,
        // \r\n and \r.
        saveText (presets, "plist", 0, preset.toPlistXml()->toString());
        saveText (presets, "lines", 0, "strength\n0.5\r\nobjectBlend\r0.25\n");
    }

    const auto history = folder.getChildFile ("color_history");
    juce::Array<PackedColour> colours { packColour (255, 10, 20, 30), packColour (128, 200, 100, 0), packColour (0, 0, 0, 0) };
    ColorHistoryAddon addon;
    // setColors writes to the file that getHistoryFile names for this folder name; the seed is
    // read back from there, and that whole folder is then deleted.
    addon.historyFolderName = "FuzzSeeds";
    addon.setColors (colours);
    const auto file = ColorHistoryAddon::getHistoryFile (addon.historyFolderName);
    juce::MemoryBlock stored;
    file.loadFileAsData (stored);
    file.getParentDirectory().deleteRecursively();
    saveBlock (history, "file", 0, stored);
    // The same three colours are also stored as a pair list, saved with road 1.
    SxPropertySet set;
    ColorHistoryAddon::writeColorsToPropertySet (colours, set);
    saveBlock (history, "set", 1, pairBytes (set));

    // Both write to the real settings and crash-record files first, then delete those files.
    writeSettingsSeeds (folder.getChildFile ("settings_file"));
    writeCrashRecordSeeds (folder.getChildFile ("crash_record"), folder.getChildFile ("scratch"));
    // The crash-record seeds kept their dumps under scratch/, which is removed last.
    folder.getChildFile ("scratch").deleteRecursively();
    return 0;
}
