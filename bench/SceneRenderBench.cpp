// The scene render with five placed objects: a preview of a 1100 x 825 working copy and a
// final render of a 6000 x 4000 photo, beside a plain copy of the same image, with the
// render's steps timed one by one to show where the time goes. Run on two cores:
//   taskset -c 0,1 build/bench/scene_render_bench

#include "filters/FilmGrain.h"
#include "filters/UnsharpMask.h"
#include "foundation/PixelImage.h"
#include "foundation/PropertySet.h"
#include "layers/Quillmere.h"
#include "layers/QuillmereItem.h"
#include "layers/QuillmereNames.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
    constexpr int kPreviewWidth = 1100, kPreviewHeight = 825;
    constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;

    std::unique_ptr<SxImageRgbaBytes> makePhoto (int w, int h)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        for (int y = 0; y < h; ++y)
        {
            uint8_t* row = image->getRowPointer (y);
            for (int x = 0; x < w; ++x)
            {
                row[x * 4] = 255;
                row[x * 4 + 1] = (uint8_t) (x * 255 / w);
                row[x * 4 + 2] = (uint8_t) (y * 255 / h);
                row[x * 4 + 3] = (uint8_t) ((x ^ y) & 255);
            }
        }
        return image;
    }

    float renderScaleOf (const SxImageRgbaBytes& image)
    {
        return (float) std::max (image.getWidth(), image.getHeight()) / 1024.0f;
    }

    /** A scene over a working copy with five embedded objects spread over it, and as many
        more as asked for in a grid over it. */
    struct BenchScene
    {
        explicit BenchScene (int moreObjects = 0)
        {
            // Fixed parameters: a new scene draws random ones.
            scene.toneColor = packColour (255, 200, 128, 0);
            scene.toneColorStrength = 0.6f;
            scene.brightnessStrength = 0.4f;
            scene.contrastStrength = 0.5f;
            scene.strength = 0.5f;
            scene.cloudFileName = "03-clouds";
            const char* names[] = { "haunted-house", "castle", "crow", "c_pumpkin01", "skeleton" };
            const float places[5][4] = { { 300, 300, 380, 300 }, { 800, 250, 300, 330 }, { 550, 150, 220, 160 },
                                         { 250, 650, 200, 200 }, { 850, 600, 180, 320 } };
            for (int i = 0; i < 5; ++i)
            {
                auto* item = new QuillmereItem();
                item->owner = &scene;
                item->delegate = &scene;
                item->objectName = names[i];
                item->objectBlend = 0.6f;
                item->reloadImage (false);
                item->centre = { places[i][0], places[i][1] };
                item->scale = { places[i][2], places[i][3] };
                item->orientation = 0.1 * (i - 2);
                item->updateCorners();
                scene.getFunItems().add (item);
            }
            for (int i = 0; i < moreObjects; ++i)
            {
                auto* item = new QuillmereItem();
                item->owner = &scene;
                item->delegate = &scene;
                item->objectName = funObjectImageNames[(i * 3 + 1) % kFunObjectImageCount];
                item->objectBlend = 0.6f;
                item->reloadImage (false);
                item->centre = { 60.0f + (float) (i % 8) * 140.0f, 60.0f + (float) (i / 8) * 150.0f };
                item->scale = { 120, 120 };
                item->updateCorners();
                scene.getFunItems().add (item);
            }
        }

        /** How many of the scene's objects have no full-size image kept for a save. */
        int fullSizeImagesMissing()
        {
            int missing = 0;
            for (auto* item : scene.getFunItems())
                if (auto* sceneItem = dynamic_cast<QuillmereItem*> (item))
                    missing += FullSizeObjectPreparation::isReady (sceneItem->objectName) ? 0 : 1;
            return missing;
        }

        /** Waits (ten seconds at most) until the decoding a preview queued has kept every
            object's full-size image. */
        void waitForFullSizeImages()
        {
            for (int wait = 0; wait < 1000 && fullSizeImagesMissing() > 0; ++wait)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        SxImageRgbaBytes* preview()
        {
            RenderContext ctx;
            ctx.inputImage = workingCopy.get();
            ctx.renderScale = renderScaleOf (*workingCopy);
            scene.setDirty (true);
            return scene.getRenderedImage (ctx);
        }

        SxImageRgbaBytes* finalRender (SxImageRgbaBytes& photo)
        {
            scene.imageCropped (workingCopy.get(), &photo);
            RenderContext ctx;
            ctx.inputImage = &photo;
            ctx.renderScale = renderScaleOf (photo);
            ctx.isFinalRender = true;
            scene.setDirty (true);
            auto* result = scene.getRenderedImage (ctx);
            scene.imageCropReverted (workingCopy.get(), &photo);
            return result;
        }

        std::unique_ptr<SxImageRgbaBytes> workingCopy = makePhoto (kPreviewWidth, kPreviewHeight);
        Quillmere scene;
    };

    void reportRate (benchmark::State& state, int w, int h)
    {
        state.counters["MP/s"] = benchmark::Counter ((double) w * (double) h / 1.0e6,
                                                     benchmark::Counter::kIsIterationInvariantRate);
    }

    /** FNV-1a over every byte, as text, to compare the render's bytes between builds. */
    juce::String checksumOf (const SxImageRgbaBytes* image)
    {
        uint64_t h = 1469598103934665603ull;
        if (image != nullptr && image->hasPixels())
            for (size_t i = 0; i < (size_t) image->getByteCount(); ++i)
                h = (h ^ image->getPixels()[i]) * 1099511628211ull;
        return juce::String::toHexString ((juce::int64) h);
    }

    /** The bytes of a preview, a region render and a final render as checksums in the
        label: a change of speed must leave them as they were. */
    void renderChecksums (benchmark::State& state)
    {
        juce::String label;
        for (auto _ : state)
        {
            BenchScene bench;
            label = "preview " + checksumOf (bench.preview());
            auto* item = bench.scene.getFunItems()[0];
            item->centre = { item->centre.x + 37.0f, item->centre.y - 21.0f };
            item->updateCorners();
            RenderContext ctx;
            ctx.inputImage = bench.workingCopy.get();
            ctx.renderScale = renderScaleOf (*bench.workingCopy);
            item->getCornerBounds (ctx.dirtyRect);
            label << " region " << checksumOf (bench.scene.getRenderedImage (ctx));
            auto photo = makePhoto (kPhotoWidth, kPhotoHeight);
            label << " final " << checksumOf (bench.finalRender (*photo));
        }
        state.SetLabel (label.toStdString());
    }

    void copyImage (benchmark::State& state)
    {
        const int w = (int) state.range (0), h = (int) state.range (1);
        const auto source = makePhoto (w, h);
        SxImageRgbaBytes destination (w, h);
        std::memset (destination.getPixels(), 1, (size_t) destination.getByteCount());
        for (auto _ : state)
        {
            std::memcpy (destination.getPixels(), source->getPixels(), (size_t) source->getByteCount());
            benchmark::ClobberMemory();
        }
        reportRate (state, w, h);
    }

    void previewRender (benchmark::State& state)
    {
        BenchScene bench;
        bench.preview();
        for (auto _ : state)
            benchmark::DoNotOptimize (bench.preview());
        reportRate (state, kPreviewWidth, kPreviewHeight);
    }

    /** Previews of a scene of 40 objects (the picker offers 137), each followed by the time
        the decoding of full-size images it queued takes (in process CPU time): once they are
        all kept, a preview queues nothing. "missing" counts the objects without a kept
        full-size image after the last preview. */
    void previewFortyObjects (benchmark::State& state)
    {
        BenchScene bench (35);
        bench.preview();
        bench.waitForFullSizeImages();
        for (auto _ : state)
        {
            benchmark::DoNotOptimize (bench.preview());
            std::this_thread::sleep_for (std::chrono::milliseconds (300));
        }
        state.counters["missing"] = bench.fullSizeImagesMissing();
    }

    /** The reset button of a scene of 30 objects and an undo straight after it, as the
        message thread runs them: the undo brings every object back, fitted from the
        full-size images the cache still keeps (24 at most, its bound). "undo decodes" counts
        the objects the undo decoded, "preview decodes" those decoded again for the preview
        after it (not timed), both for one reset and undo. */
    void resetAndUndo (benchmark::State& state)
    {
        BenchScene bench (25);
        bench.preview();
        bench.waitForFullSizeImages();
        juce::Component reset;
        reset.setName ("resetHalloweenStuffButton");
        int64_t undoDecodes = 0, previewDecodes = 0;
        for (auto _ : state)
        {
            SxPropertySet undoStep;
            bench.scene.saveState (undoStep, true);
            bench.scene.controlChanged (&reset);
            const auto before = Quillmere::getObjectDecodeCount();
            bench.scene.loadState (undoStep, true);
            const auto afterUndo = Quillmere::getObjectDecodeCount();
            undoDecodes += afterUndo - before;

            state.PauseTiming();
            bench.preview();
            bench.waitForFullSizeImages();
            previewDecodes += Quillmere::getObjectDecodeCount() - afterUndo;
            state.ResumeTiming();
        }
        state.counters["undo decodes"] = benchmark::Counter ((double) undoDecodes, benchmark::Counter::kAvgIterations);
        state.counters["preview decodes"] = benchmark::Counter ((double) previewDecodes, benchmark::Counter::kAvgIterations);
    }

    /** A preview after the scene's strength changed, as when its slider is dragged: the
        objects' looks do not depend on it. */
    void previewAfterStrengthChange (benchmark::State& state)
    {
        BenchScene bench;
        bench.preview();
        int step = 0;
        for (auto _ : state)
        {
            bench.scene.strength = (++step & 1) != 0 ? 0.6f : 0.5f;
            benchmark::DoNotOptimize (bench.preview());
        }
        reportRate (state, kPreviewWidth, kPreviewHeight);
    }

    /** Moving one object: the clean copy restored and the objects redrawn in its box. */
    void regionRender (benchmark::State& state)
    {
        BenchScene bench;
        bench.preview();
        auto* item = bench.scene.getFunItems()[0];
        RenderContext ctx;
        ctx.inputImage = bench.workingCopy.get();
        ctx.renderScale = renderScaleOf (*bench.workingCopy);
        item->getCornerBounds (ctx.dirtyRect);
        for (auto _ : state)
            benchmark::DoNotOptimize (bench.scene.getRenderedImage (ctx));
        reportRate (state, kPreviewWidth, kPreviewHeight);
    }

    void finalRenders (benchmark::State& state, bool afterPreview)
    {
        BenchScene bench;
        auto photo = makePhoto (kPhotoWidth, kPhotoHeight);
        if (afterPreview)
        {
            bench.preview();
            std::this_thread::sleep_for (std::chrono::milliseconds (1500));
        }
        for (auto _ : state)
            benchmark::DoNotOptimize (bench.finalRender (*photo));
        reportRate (state, kPhotoWidth, kPhotoHeight);
    }

    void finalRender (benchmark::State& state) { finalRenders (state, false); }

    /** The first final render of a process, after a preview and a pause as in the
        application, where a save comes a while after the objects were placed: the cloud is
        fitted to the photo for the first time, and the objects' full-size images are
        decoded then unless the preview has had them prepared meanwhile. Only the first run
        of a process shows it: run it alone, once a process,
        --benchmark_filter=firstFinalRender. */
    void firstFinalRender (benchmark::State& state) { finalRenders (state, true); }

    /** A final render between previews, as when a picture is saved while editing: the
        output and the cloud change size twice and the objects are decoded at full size and
        fitted again. */
    void finalBetweenPreviews (benchmark::State& state)
    {
        BenchScene bench;
        auto photo = makePhoto (kPhotoWidth, kPhotoHeight);
        bench.preview();
        for (auto _ : state)
        {
            benchmark::DoNotOptimize (bench.finalRender (*photo));
            benchmark::DoNotOptimize (bench.preview());
        }
        reportRate (state, kPhotoWidth, kPhotoHeight);
    }

    //==============================================================================
    // The steps of the preview one by one: the scene's own sweep (sharpen, look, grain,
    // clean copy), the objects' looks, and drawing the objects over the scene.
    RenderContext previewContext (BenchScene& bench)
    {
        RenderContext ctx;
        ctx.inputImage = bench.workingCopy.get();
        ctx.renderScale = renderScaleOf (*bench.workingCopy);
        return ctx;
    }

    void previewSceneSweep (benchmark::State& state)
    {
        BenchScene bench;
        bench.preview();
        juce::OwnedArray<SxFunItem> objects;
        while (! bench.scene.getFunItems().isEmpty())
            objects.add (bench.scene.getFunItems().removeAndReturn (0));
        auto ctx = previewContext (bench);
        for (auto _ : state)
            bench.scene.render (ctx);
        reportRate (state, kPreviewWidth, kPreviewHeight);
    }

    void previewObjectLooks (benchmark::State& state)
    {
        BenchScene bench;
        bench.preview();
        auto ctx = previewContext (bench);
        for (auto _ : state)
            for (auto* item : bench.scene.getFunItems())
            {
                auto* sceneItem = static_cast<QuillmereItem*> (item);
                sceneItem->processedFrom = {};   // made again every time, as after a change of the look
                sceneItem->applySceneLook (ctx);
            }
        reportRate (state, kPreviewWidth, kPreviewHeight);
    }

    void previewObjectDrawing (benchmark::State& state)
    {
        BenchScene bench;
        auto* scene = bench.preview();
        auto ctx = previewContext (bench);
        for (auto _ : state)
            bench.scene.renderFunItems (*scene, ctx);
        reportRate (state, kPreviewWidth, kPreviewHeight);
    }

    //==============================================================================
    // The steps of the final render one by one.
    void stepSharpen (benchmark::State& state)
    {
        auto photo = makePhoto (kPhotoWidth, kPhotoHeight);
        const double radius = renderScaleOf (*photo) * 100.0;
        for (auto _ : state)
            unsharpMaskRgba (*photo, *photo, radius, 0.85);
        reportRate (state, kPhotoWidth, kPhotoHeight);
    }

    void stepSceneLookInBands (benchmark::State& state)
    {
        BenchScene bench;
        auto photo = makePhoto (kPhotoWidth, kPhotoHeight);
        for (auto _ : state)
            bench.scene.applySceneLookInBands (*photo);
        reportRate (state, kPhotoWidth, kPhotoHeight);
    }

    void stepCloudGrain (benchmark::State& state)
    {
        auto photo = makePhoto (kPhotoWidth, kPhotoHeight);
        SxImageAlphaByte cloud (kPhotoWidth, kPhotoHeight);
        std::memset (cloud.data, 140, (size_t) cloud.getByteCount());
        for (auto _ : state)
            addFilmGrain (*photo, &cloud, 0.0f, 1.0f, 0, 1.2f, nullptr);
        reportRate (state, kPhotoWidth, kPhotoHeight);
    }

    void stepLoadCloud (benchmark::State& state)
    {
        BenchScene bench;
        RenderContext ctx;
        auto photo = makePhoto (kPhotoWidth, kPhotoHeight);
        ctx.inputImage = photo.get();
        bench.scene.Layer::render (ctx);   // the output at the photo's size
        for (auto _ : state)
        {
            bench.scene.cloudImage.reset();
            bench.scene.loadCloudImage();
        }
        reportRate (state, kPhotoWidth, kPhotoHeight);
    }

    void stepObjectsFullSize (benchmark::State& state)
    {
        BenchScene bench;
        auto photo = makePhoto (kPhotoWidth, kPhotoHeight);
        bench.scene.imageCropped (bench.workingCopy.get(), photo.get());
        RenderContext ctx;
        ctx.inputImage = photo.get();
        ctx.renderScale = renderScaleOf (*photo);
        ctx.isFinalRender = true;
        bench.scene.Layer::render (ctx);
        bench.scene.loadCloudImage();
        for (auto _ : state)
        {
            for (auto* item : bench.scene.getFunItems())
                static_cast<QuillmereItem*> (item)->applySceneLook (ctx);
            bench.scene.renderFunItems (*photo, ctx);
        }
        reportRate (state, kPhotoWidth, kPhotoHeight);
    }
}

BENCHMARK (renderChecksums)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (copyImage)->Args ({ kPreviewWidth, kPreviewHeight })->Args ({ kPhotoWidth, kPhotoHeight })->Unit (benchmark::kMillisecond);
BENCHMARK (previewRender)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (previewFortyObjects)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations (10);
BENCHMARK (resetAndUndo)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (previewAfterStrengthChange)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (regionRender)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (previewSceneSweep)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (previewObjectLooks)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (previewObjectDrawing)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (firstFinalRender)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations (1);
BENCHMARK (finalRender)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations (3);
BENCHMARK (finalBetweenPreviews)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations (3);
BENCHMARK (stepSharpen)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (stepSceneLookInBands)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (stepCloudGrain)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (stepLoadCloud)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (stepObjectsFullSize)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
