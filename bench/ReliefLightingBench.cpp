// Relief lighting of a 6000 x 4000 photo with 1, 2 and 4 workers (the processor count is
// forced for each run), in megapixels per second; the perspective warp beside it.

#include "stylise/relief/PerspectiveWarp.h"
#include "stylise/relief/ReliefLighting.h"

#include "bench/support/BenchImages.h"
#include "foundation/Utilities.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace
{
    // At 6000 x 4000 each pass covers 24 megapixels, the figure reportRate turns into a rate.
    constexpr int kWidth = 6000, kHeight = 4000;

    // Heights are a sine along x times a cosine along y, scaled by 20, so every sample lies
    // between -20 and 20 and the whole x = 0 column is flat.
    std::unique_ptr<FloatMap> makeHeights()
    {
        auto map = std::make_unique<FloatMap> (kWidth, kHeight);
        // The samples are stored row by row, so the sample at (x, y) sits at y * kWidth + x.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                map->samples[(size_t) y * kWidth + (size_t) x] = std::sin ((float) x * 0.01f) * std::cos ((float) y * 0.013f) * 20.0f;
        return map;
    }

    void reportRate (benchmark::State& state)
    {
        // With kIsIterationInvariantRate the library multiplies 24 by the iteration count and
        // divides by the elapsed time, so the counter reads megapixels per second.
        state.counters["MP/s"] = benchmark::Counter ((double) kWidth * kHeight / 1.0e6,
                                                     benchmark::Counter::kIsIterationInvariantRate);
    }

    /** The photo with rolling hills under it and the processor count forced to the
        benchmark's argument. */
    struct Scene
    {
        // Members are built in declaration order, so the processor count is forced before the
        // photo and heights are made and, being destroyed last, stays forced for the scene's whole
        // life.
        explicit Scene (const benchmark::State& state)
            : workers ((int) state.range (0)), image (benchimages::makeNoisePhoto (kWidth, kHeight)), heights (makeHeights())
        {
            // heights is declared before material, so the map exists before setup reads it and is
            // destroyed after material.
            material.setup (heights.get(), false);
        }

        ScopedCpuCountOverride workers;
        std::unique_ptr<SxImageRgbaBytes> image;
        std::unique_ptr<FloatMap> heights;
        SxMaterial material;
    };

    void lightRelief (benchmark::State& state)
    {
        Scene scene (state);
        SxShading shading;
        // The lights are prepared once, outside the timed loop, so only the illumination is timed.
        shading.prepareLights (*scene.image, scene.material, true);
        for (auto _ : state)
        {
            // The image is both source and destination, so each pass lights the output of the pass
            // before it.
            shading.illuminateRelief (*scene.image, *scene.image, nullptr, *scene.heights, scene.material, 1.0f);
            benchmark::ClobberMemory();
        }
        reportRate (state);
    }

    void warpPerspective (benchmark::State& state)
    {
        Scene scene (state);
        // The perspective is set before the loop, and the warp is centred on the photo's middle,
        // (3000, 2000).
        scene.material.perspective = 0.02f;
        for (auto _ : state)
        {
            perspectiveWarp (*scene.image, *scene.heights, scene.material, { kWidth / 2.0f, kHeight / 2.0f });
            benchmark::ClobberMemory();
        }
        reportRate (state);
    }
}

// Each benchmark runs with 1, 2 and 4 as state.range(0), which Scene passes to the processor count
// override; real time is reported because CPU time would add up the workers' time.
BENCHMARK (lightRelief)->ArgName ("cores")->Arg (1)->Arg (2)->Arg (4)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (warpPerspective)->ArgName ("cores")->Arg (1)->Arg (2)->Arg (4)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
