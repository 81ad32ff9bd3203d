#pragma once

// How the fuzz targets for the layer stack, the preset files and the colour history feed
// their input, shared with the unit tests that replay kept inputs
// (tests/layers/LayerFuzzRegressionTest.cpp, tests/app/PresetFuzzRegressionTest.cpp). The
// first input byte picks the road; the rest is what that road reads. The targets read into
// a bare stack, fresh for each input: a base layer showing a small photo and the scene
// effect above it, with no window and no main component, so thousands of inputs run a
// second. The replays also take each kept input the whole way through a windowless main
// component, as the product loads an undo step or a preset.

#include "app/ColorHistoryAddon.h"
#include "app/PresetFiles.h"
#include "foundation/PropertySet.h"
#include "layers/EffectRegistry.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/Quillmere.h"
#include "layers/StaticImageLayer.h"
#include "tests/fuzz/FoundationFuzzReaders.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"

#include <memory>

namespace fuzzreaders
{
    /** Every layer's settings written back and the stack rendered, as an undo step or a
        loaded preset is shown. */
    inline void writeBackAndRender (LayerManager& stack)
    {
        SxPropertySet saved;
        stack.saveLayers (saved, true);
        touchPairs (saved);
        touchPixels (stack.renderStack (nullptr, false, false));
    }

    /** The scene effect at index 1 of a bare stack over a 24 x 18 photo: a host that only
        holds the photo, no window, no main component. The stack borrows the scene, whose
        prototype is registered for the stack to recreate it by class name. */
    struct FuzzStack
    {
        struct Host : LayerCallback
        {
            SxImageRgbaBytes* getSourceImage() override   { return source.get(); }
            SxImageRgbaBytes* getOriginalImage() override { return original.get(); }

            // A copy of a gradient drawn once: a copy costs less than drawing one.
            template <int w, int h>
            static SxImageRgbaBytes* gradientCopy()
            {
                static const std::unique_ptr<SxImageRgbaBytes> drawn { testimages::makeGradient (w, h) };
                return new SxImageRgbaBytes (*drawn);
            }

            std::unique_ptr<SxImageRgbaBytes> source { gradientCopy<24, 18>() };
            std::unique_ptr<SxImageRgbaBytes> original { gradientCopy<48, 36>() };
        };

        FuzzStack()
        {
            auto* base = new StaticImageLayer();
            base->host = &host;
            base->layerManager = &stack;
            base->image = host.source.get();
            stack.insertLayerAt (base, -1);

            scene.host = &host;
            scene.layerManager = &stack;
            registerEffect (&scene);
            stack.setEffectLayer (&scene, false);
            scene.documentImageChanged (host.source.get(), false);
        }

        // The stack goes before the scene it borrows; instances made from the prototype are
        // the stack's own.
        ~FuzzStack() { unregisterEffect (&scene); }

        LayerManager& layers() { return stack; }
        LayerCallback* layerHost() { return &host; }

        Host host;
        Quillmere scene;
        LayerManager stack;
    };

    /** The same over a windowless main component, as the product holds its stack. */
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

        LayerManager& layers() { return *app.getLayerManager(); }
        LayerCallback* layerHost() { return &app; }

        TestAppComponent app;
        Quillmere* scene = nullptr;
    };

    /** A damaged pair list loaded into the stack (bit 1 clear) or into the scene effect
        alone (bit 1 set), as an undo step (bit 0) or a preset; bit 2 also renders the
        result. */
    template <typename Fixture>
    void loadLayerStackInto (const uint8_t* data, size_t size)
    {
        if (size < 1)
            return;
        const bool undo = (data[0] & 1) != 0, sceneOnly = (data[0] & 2) != 0, render = (data[0] & 4) != 0;
        SxPropertySet set = pairsFromBytes (data + 1, size - 1);

        Fixture fixture;
        Quillmere& scene = static_cast<Quillmere&> (*fixture.layers().getFirstEffectLayer());
        if (sceneOnly)
            scene.loadState (set, undo);
        else
            fixture.layers().loadLayers (set, fixture.layerHost(), undo);

        if (render)
            writeBackAndRender (fixture.layers());
    }

    /** fuzz_layer_stack: the input read into a bare stack. */
    inline void readLayerStackInput (const uint8_t* data, size_t size, const juce::File&)
    {
        loadLayerStackInto<FuzzStack> (data, size);
    }

    /** The same input read into a main component's stack. */
    inline void readLayerStackInputInMainComponent (const uint8_t* data, size_t size, const juce::File&)
    {
        loadLayerStackInto<FuzzScene> (data, size);
    }

    /** fuzz_preset_file: the bytes as the contents of a ".pre" file (any "VER2", plist or
        text form) applied to the scene effect of a bare stack; bit 0 also renders. */
    inline void readPresetFileInput (const uint8_t* data, size_t size, const juce::File&)
    {
        if (size < 1)
            return;
        const juce::MemoryBlock bytes (data + 1, size - 1);
        auto contents = readPresetData (bytes);
        if (contents.form == PresetForm::empty)
            return;   // nothing to apply: applyPreset refuses it before touching the effect

        FuzzStack fixture;
        applyPreset (fixture.scene, contents);
        if ((data[0] & 1) != 0)
            writeBackAndRender (fixture.layers());
    }

    /** The same bytes as a ".pre" file opened through a main component. */
    inline void readPresetFileInputInMainComponent (const uint8_t* data, size_t size, const juce::File& scratch)
    {
        if (size < 1)
            return;
        const auto file = scratch.withFileExtension ("pre");
        writeFile (file, data + 1, size - 1);

        FuzzScene fixture;
        fixture.app.loadPreset (file);
        if ((data[0] & 1) != 0)
            writeBackAndRender (fixture.layers());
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
