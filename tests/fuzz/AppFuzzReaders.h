#pragma once

// How the fuzz targets for the layer stack, the preset files and the colour history feed
// their input, shared with the unit tests that replay kept inputs
// (tests/layers/LayerFuzzRegressionTest.cpp, tests/app/PresetFuzzRegressionTest.cpp). The
// first input byte picks the road; the rest is what that road reads. Each input gets a
// fresh windowless main component whose stack holds the scene effect over a small photo,
// as the product shows it.

#include "app/ColorHistoryAddon.h"
#include "app/PresetFiles.h"
#include "foundation/PropertySet.h"
#include "layers/EffectRegistry.h"
#include "layers/LayerManager.h"
#include "layers/Quillmere.h"
#include "tests/fuzz/FoundationFuzzReaders.h"
#include "tests/support/TestAppComponent.h"

#include <memory>

namespace fuzzreaders
{
    /** The scene effect at index 1 of a windowless main component's stack over a 24 x 18
        photo; its prototype is registered for the stack to recreate it by class name. */
    struct FuzzScene
    {
        FuzzScene()
        {
            app.openPhoto (24, 18, 48, 36);
            scene = static_cast<Quillmere*> (app.addToEffectGroup (std::make_unique<Quillmere>()));
            scene->host = &app;
            scene->layerManager = app.getLayerManager();
            registerEffect (scene);
            app.getLayerManager()->setEffectLayer (scene, false);
            scene->documentImageChanged (app.getSourceImage(), false);
        }

        ~FuzzScene()
        {
            // The stack may hold instances made from the prototype: it goes before the group.
            app.getLayerManager()->removeLayers (false, true);
            unregisterEffect (scene);
        }

        /** Every layer's settings written back and the stack rendered, as an undo step or
            a loaded preset is shown. */
        void writeBackAndRender()
        {
            SxPropertySet saved;
            app.getLayerManager()->saveLayers (saved, true);
            touchPairs (saved);
            touchPixels (app.getLayerManager()->renderStack (nullptr, false, false));
        }

        TestAppComponent app;
        Quillmere* scene = nullptr;
    };

    /** fuzz_layer_stack: a damaged pair list loaded into the stack (bit 1 clear) or into the
        scene effect alone (bit 1 set), as an undo step (bit 0) or a preset; bit 2 also
        renders the result. */
    inline void readLayerStackInput (const uint8_t* data, size_t size, const juce::File& scratch)
    {
        juce::ignoreUnused (scratch);
        if (size < 1)
            return;
        const bool undo = (data[0] & 1) != 0, sceneOnly = (data[0] & 2) != 0, render = (data[0] & 4) != 0;
        SxPropertySet set = pairsFromBytes (data + 1, size - 1);

        FuzzScene fixture;
        if (sceneOnly)
            fixture.scene->loadState (set, undo);
        else
            fixture.app.getLayerManager()->loadLayers (set, &fixture.app, undo);

        if (render)
            fixture.writeBackAndRender();
    }

    /** fuzz_preset_file: the bytes as a ".pre" file loaded onto the scene effect through
        the main component (any "VER2", plist or text form); bit 0 also renders. */
    inline void readPresetFileInput (const uint8_t* data, size_t size, const juce::File& scratch)
    {
        if (size < 1)
            return;
        const auto file = scratch.withFileExtension ("pre");
        writeFile (file, data + 1, size - 1);

        FuzzScene fixture;
        fixture.app.loadPreset (file);
        if ((data[0] & 1) != 0)
            fixture.writeBackAndRender();
        file.deleteFile();
    }

    /** fuzz_color_history: 0 the bytes as the history file, loaded; 1 a pair list loaded
        as the history's property-set form. */
    inline void readColorHistoryInput (const uint8_t* data, size_t size, const juce::File& scratch)
    {
        juce::ignoreUnused (scratch);
        if (size < 1)
            return;
        ColorHistoryAddon history;
        history.historyFolderName = "FuzzHistory";
        const auto file = ColorHistoryAddon::getHistoryFile (history.historyFolderName);
        file.getParentDirectory().createDirectory();

        if ((data[0] & 1) == 0)
        {
            writeFile (file, data + 1, size - 1);
            history.load();
        }
        else
        {
            history.loadFromPropertySet (pairsFromBytes (data + 1, size - 1));
        }
        volatile size_t count = (size_t) history.getColors().size();
        juce::ignoreUnused (count);
        file.deleteFile();
    }
}
