// Speed of the blurs and of the scene look's unsharp mask, in megapixels per second,
// beside a plain memory copy of the same image (the cost of one pass over its bytes).
// Sizes: the 1100 x 825 preview and a 6000 x 4000 photo. Run on one core:
//   build/bench/bench_blur --benchmark_counters_tabular=true

#include "filters/Blur.h"
#include "filters/UnsharpMask.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
    /** A photo-like image: smooth gradients with a fine pattern, fully opaque. */
    std::unique_ptr<SxImageRgbaBytes> makePhoto (int w, int h)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        uint32_t state = 12345;
        for (int y = 0; y < h; ++y)
        {
            uint8_t* p = image->getRowPointer (y);
            for (int x = 0; x < w; ++x, p += 4)
            {
                state = state * 214013u + 2531011u;
                const int noise = (int) ((state >> 16) & 31);
                p[0] = 255;
                p[1] = (uint8_t) ((x * 255 / w + noise) & 255);
                p[2] = (uint8_t) ((y * 255 / h + noise) & 255);
                p[3] = (uint8_t) (((x + y) / 7 + noise) & 255);
            }
        }
        return image;
    }

    /** Touches every page of a new image, so the timings leave out the first-touch page
        faults of the benchmark's own buffers. */
    void touch (uint8_t* bytes, uint64_t count)
    {
        std::memset (bytes, 0, (size_t) count);
    }

    void setRate (benchmark::State& state, int w, int h)
    {
        state.counters["MP/s"] = benchmark::Counter ((double) w * h * 1.0e-6 * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }

    void BM_Memcpy (benchmark::State& state)
    {
        const int w = (int) state.range (0), h = (int) state.range (1);
        auto source = makePhoto (w, h);
        SxImageRgbaBytes destination (w, h);
        touch (destination.getPixels(), destination.getByteCount());
        for (auto _ : state)
        {
            std::memcpy (destination.getPixels(), source->getPixels(), (size_t) source->getByteCount());
            benchmark::ClobberMemory();
        }
        setRate (state, w, h);
    }

    /** The scene look's call: destination and source the same image, radius 100 x render
        scale (a box radius of 175 x scale), amount 0.75 x contrast + 0.25. */
    void BM_UnsharpMaskScene (benchmark::State& state)
    {
        const int w = (int) state.range (0), h = (int) state.range (1);
        auto image = makePhoto (w, h);
        const double scale = std::max (w, h) / 1024.0;
        const double contrast = 0.5;
        for (auto _ : state)
        {
            unsharpMaskRgba (*image, *image, scale * 100.0, contrast * 0.75 + 0.25);
            benchmark::ClobberMemory();
        }
        setRate (state, w, h);
        state.counters["boxRadius"] = (double) (int) ((float) (scale * 100.0 * 1.75) + 0.5f);
    }

    template <void (*Blur) (const SxImageRgbaBytes&, SxImageRgbaBytes&, float)>
    void BM_ColourBlur (benchmark::State& state)
    {
        const int w = (int) state.range (0), h = (int) state.range (1);
        auto source = makePhoto (w, h);
        SxImageRgbaBytes destination (w, h);
        touch (destination.getPixels(), destination.getByteCount());
        for (auto _ : state)
        {
            Blur (*source, destination, (float) state.range (2));
            benchmark::ClobberMemory();
        }
        setRate (state, w, h);
    }

    void BM_BoxBlurMask (benchmark::State& state)
    {
        const int w = (int) state.range (0), h = (int) state.range (1);
        SxImageAlphaByte source (*makePhoto (w, h)), destination (w, h);
        touch (destination.data, destination.getByteCount());
        for (auto _ : state)
        {
            boxBlurMask (source, destination, (float) state.range (2));
            benchmark::ClobberMemory();
        }
        setRate (state, w, h);
    }

    void BM_GaussianUnsharpMask (benchmark::State& state)
    {
        const int w = (int) state.range (0), h = (int) state.range (1);
        auto image = makePhoto (w, h);
        for (auto _ : state)
        {
            gaussianUnsharpMaskRgba (*image, *image, (double) state.range (2), 0.5);
            benchmark::ClobberMemory();
        }
        setRate (state, w, h);
    }

    void BM_GaussianBlurMask (benchmark::State& state)
    {
        const int w = (int) state.range (0), h = (int) state.range (1);
        SxImageAlphaByte mask (*makePhoto (w, h));
        for (auto _ : state)
        {
            gaussianBlurMask (mask, (double) state.range (2));
            benchmark::ClobberMemory();
        }
        setRate (state, w, h);
    }

    void sizes (benchmark::internal::Benchmark* b)
    {
        b->Args ({ 1100, 825 })->Args ({ 6000, 4000 })->Unit (benchmark::kMillisecond)->UseRealTime();
    }

    void sizesAndRadii (benchmark::internal::Benchmark* b)
    {
        for (int radius : { 5, 50, 500 })
            for (auto [w, h] : { std::pair { 1100, 825 }, { 6000, 4000 } })
                b->Args ({ w, h, radius });
        b->Unit (benchmark::kMillisecond)->UseRealTime();
    }
}

BENCHMARK (BM_Memcpy)->Apply (sizes);
BENCHMARK (BM_UnsharpMaskScene)->Apply (sizes);
BENCHMARK_TEMPLATE (BM_ColourBlur, boxBlurRgba)->Name ("BM_BoxBlurRgba")->Apply (sizesAndRadii);
BENCHMARK_TEMPLATE (BM_ColourBlur, stackBlurRgba)->Name ("BM_StackBlurRgba")->Apply (sizesAndRadii);
BENCHMARK (BM_BoxBlurMask)->Apply (sizesAndRadii);

// The library's Gaussian forms: a kernel below radius 10, triple box passes above.
BENCHMARK (BM_GaussianUnsharpMask)->Args ({ 1100, 825, 5 })->Args ({ 1100, 825, 50 })->Args ({ 6000, 4000, 50 })
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_GaussianBlurMask)->Args ({ 1100, 825, 5 })->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
