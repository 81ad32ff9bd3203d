// Cast shadows of a 100 x 100 object on a transparent 4000 x 3000 image (12 MP) and, for
// comparison, on a 200 x 200 one: each light's blur works only around what it drew, so
// the time should follow the object rather than the image. Arguments: image side index
// (0: 200 x 200, 1: 4000 x 3000) and the number of lights.

#include "stylise/relief/ReliefRecords.h"
#include "stylise/shading/CastShadows.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{
    void castShadowsOfASmallObject (benchmark::State& state)
    {
        const bool large = state.range (0) != 0;
        const int w = large ? 4000 : 200, h = large ? 3000 : 200;
        SxImageRgbaBytes image (w, h);
        for (int y = h / 2 - 50; y < h / 2 + 50; ++y)
            for (int x = w / 2 - 50; x < w / 2 + 50; ++x)
            {
                const uint8_t blue[4] = { 255, 0, 0, 250 };
                image.setPixelBytes (blue, x, y);
            }
        const FloatMap depth (w, h);
        SxShading shading;   // one default light
        for (int i = 1; i < state.range (1); ++i)
            shading.lights.add (new SxLight (0.1f * (float) i, 0.4f, 0xFFFFFFFFu));

        for (auto _ : state)
        {
            state.PauseTiming();
            SxImageRgbaBytes copy (image);
            state.ResumeTiming();
            castLightShadowsFromAlpha (shading, copy, depth, nullptr, 1.0f, 1.0f);
            benchmark::DoNotOptimize (copy.getPixels());
        }
    }
}

BENCHMARK (castShadowsOfASmallObject)->ArgsProduct ({ { 0, 1 }, { 1, 2 } })->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
