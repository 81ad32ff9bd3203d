// The bevel height field of a mostly empty 6000 x 4000 mask (one 600 x 400 ellipse in the
// middle) at radii 20 and 200, inside and outside. The mask is streamed row by row, so the
// working memory stays in proportion to width x radius (the peak resident size is reported)
// and rows with no edge in reach cost little more than their copy.
//   build/bench/bench_bevel_mask --benchmark_counters_tabular=true

#include "filters/BevelProfile.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace
{
    constexpr int kWidth = 6000, kHeight = 4000;

    const SxImageAlphaByte& mostlyEmptyMask()
    {
        static const SxImageAlphaByte mask = []
        {
            SxImageAlphaByte m (kWidth, kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                {
                    const double dx = (x - kWidth / 2) / 300.0, dy = (y - kHeight / 2) / 200.0;
                    m.data[(size_t) y * kWidth + (size_t) x] = dx * dx + dy * dy <= 1.0 ? 255 : 0;
                }
            return m;
        }();
        return mask;
    }

    double peakResidentMegabytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_maxrss / 1024.0;
    }

    void BM_BevelMostlyEmptyMask (benchmark::State& state)
    {
        const auto& mask = mostlyEmptyMask();
        SxImageAlphaByte destination (kWidth, kHeight);
        const double before = peakResidentMegabytes();
        for (auto _ : state)
            bevelMask (mask, destination, (int) state.range (0), state.range (1) != 0);
        state.counters["MP/s"] = benchmark::Counter ((double) kWidth * kHeight * 1.0e-6 * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
        state.counters["peak RSS MB"] = peakResidentMegabytes();
        state.counters["RSS growth MB"] = peakResidentMegabytes() - before;
    }
}

BENCHMARK (BM_BevelMostlyEmptyMask)->ArgNames ({ "radius", "inside" })
    ->Args ({ 20, 1 })->Args ({ 200, 1 })->Args ({ 200, 0 })->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
