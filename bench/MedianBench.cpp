// The constant-time median on a 6000 x 4000 photo at radii 2, 20 and 100: its time per
// image should not grow with the radius. On one thread (medianFilterRgba) and split in two
// bands (medianFilterRgbaThreaded); colour images filter all four channels.
//   build/bench/bench_median --benchmark_counters_tabular=true

#include "filters/MedianFilter.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{
    constexpr int kWidth = 6000, kHeight = 4000;

    const SxImageRgbaBytes& photo()
    {
        // Built on the first call and kept for the whole run, so both benchmarks and all three
        // radii filter identical pixels.
        static const std::unique_ptr<SxImageRgbaBytes> image = []
        {
            auto p = std::make_unique<SxImageRgbaBytes> (kWidth, kHeight);
            uint32_t state = 12345;
            for (int y = 0; y < kHeight; ++y)
            {
                uint8_t* row = p->getRowPointer (y);
                for (int x = 0; x < kWidth; ++x, row += 4)
                {
                    // A linear congruential step; bits 16 to 21 of the state give a noise value
                    // from 0 to 63.
                    state = state * 214013u + 2531011u;
                    const int noise = (int) ((state >> 16) & 63);
                    // The first byte of every pixel stays at 255. The other three mix a gradient
                    // with noise and wrap with & 255 instead of clamping. For example, x = 5999
                    // gives 254, plus a noise of 63 makes 317, which is stored as 61.
                    row[0] = 255;
                    row[1] = (uint8_t) ((x * 255 / kWidth + noise) & 255);
                    row[2] = (uint8_t) ((y * 255 / kHeight + noise) & 255);
                    row[3] = (uint8_t) (((x + y) / 9 + noise) & 255);
                }
            }
            return p;
        }();
        return *image;
    }

    void setRate (benchmark::State& state)
    {
        state.counters["MP/s"] = benchmark::Counter ((double) kWidth * kHeight * 1.0e-6 * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }

    void BM_MedianOneThread (benchmark::State& state)
    {
        const auto& source = photo();
        // Output goes to a separate image, so the source stays unfiltered across iterations.
        SxImageRgbaBytes destination (kWidth, kHeight);
        for (auto _ : state)
            medianFilterRgba (source, destination, (int) state.range (0));
        setRate (state);
    }

    void BM_MedianTwoBands (benchmark::State& state)
    {
        const auto& source = photo();
        SxImageRgbaBytes image (kWidth, kHeight);
        for (auto _ : state)
        {
            // The threaded filter works in place, so each iteration first restores the unfiltered
            // photo, with that copy kept out of the timing.
            state.PauseTiming();
            image.copyFrom (source);
            state.ResumeTiming();
            medianFilterRgbaThreaded (image, (int) state.range (0));
        }
        setRate (state);
    }
}

// Exactly two iterations per radius keep the run short at this size. Real time measures elapsed
// wall time, which is what splitting into bands should shorten.
BENCHMARK (BM_MedianOneThread)->Arg (2)->Arg (20)->Arg (100)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_MedianTwoBands)->Arg (2)->Arg (20)->Arg (100)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();

BENCHMARK_MAIN();
