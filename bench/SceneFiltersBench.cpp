// The per-pixel operations of the scene look and the object blend, on a preview-sized and a full-sized
// photo, in megapixels per second beside a plain copy of the same image.

#include "filters/FilmGrain.h"
#include "filters/PixelColor.h"
#include "filters/ToneByLuminance.h"
#include "bench/support/BenchImages.h"
#include "foundation/PixelOps.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace
{
    std::unique_ptr<SxImageRgbaBytes> makePhoto (int w, int h) { return benchimages::makeNoisePhoto (w, h); }

    // Each mask byte is (7x + 3y) taken modulo 256, for example x = 40 and y = 10 give 310, which
    // keeps 54.
    std::unique_ptr<SxImageAlphaByte> makeCloud (int w, int h)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mask->data[(size_t) y * (size_t) w + (size_t) x] = (uint8_t) ((x * 7 + y * 3) & 0xFF);
        return mask;
    }

    void reportRate (benchmark::State& state, const SxImageRgbaBytes& image)
    {
        // Pixel count in millions: 1100 x 825 gives 0.9075 per iteration and 6000 x 4000 gives 24.
        state.counters["MP/s"] = benchmark::Counter ((double) image.getPixelCount() / 1.0e6,
                                                     benchmark::Counter::kIsIterationInvariantRate);
    }

    void copyImage (benchmark::State& state)
    {
        // state.range(0) is the width and state.range(1) the height, both set by sizes.
        const auto source = makePhoto ((int) state.range (0), (int) state.range (1));
        SxImageRgbaBytes destination (source->getWidth(), source->getHeight());
        // Because every page is touched here, the timed copies do not include first-touch faults.
        std::memset (destination.getPixels(), 1, (size_t) destination.getByteCount()); // fault the pages in first
        for (auto _ : state)
        {
            std::memcpy (destination.getPixels(), source->getPixels(), (size_t) source->getByteCount());
            benchmark::ClobberMemory();
        }
        reportRate (state, *source);
    }

    void desaturate (benchmark::State& state)
    {
        auto image = makePhoto ((int) state.range (0), (int) state.range (1));
        for (auto _ : state)
        {
            // The image is both source and destination, so each iteration works on the previous
            // iteration's output.
            desaturateRgba (*image, *image, 0.33f, 0.34f, 0.33f, 0.34375f);
            benchmark::ClobberMemory();
        }
        reportRate (state, *image);
    }

    void tone (benchmark::State& state)
    {
        auto image = makePhoto ((int) state.range (0), (int) state.range (1));
        // The colour is passed to toneByLuminance packed as it stands.
        const uint32_t colour = 0xFF408CE6u;
        for (auto _ : state)
        {
            toneByLuminance (*image, colour, 0.5f);
            benchmark::ClobberMemory();
        }
        reportRate (state, *image);
    }

    void darken (benchmark::State& state)
    {
        auto image = makePhoto ((int) state.range (0), (int) state.range (1));
        for (auto _ : state)
        {
            brightnessContrastRgba (*image, *image, -0.1f, 0.0f);
            benchmark::ClobberMemory();
        }
        reportRate (state, *image);
    }

    void grain (benchmark::State& state)
    {
        auto image = makePhoto ((int) state.range (0), (int) state.range (1));
        // The mask has the photo's size, so it lines up pixel for pixel with the image.
        const auto cloud = makeCloud (image->getWidth(), image->getHeight());
        for (auto _ : state)
        {
            // The mask is passed as a pointer to the grain call; the image is changed in place on
            // every pass.
            addFilmGrain (*image, cloud.get(), 0.0f, 1.0f, 0, 0.05f);
            benchmark::ClobberMemory();
        }
        reportRate (state, *image);
    }

    /** The object blend: every byte towards another image's. */
    void blendTowards (benchmark::State& state)
    {
        auto image = makePhoto ((int) state.range (0), (int) state.range (1));
        // A second photo of the same size serves as the target of the blend.
        const auto other = makePhoto (image->getWidth(), image->getHeight());
        for (auto _ : state)
        {
            // The blend writes into image on every pass, so later passes start from the result of
            // earlier ones.
            lerpTowards (*image, *other, 0.45f);
            benchmark::ClobberMemory();
        }
        reportRate (state, *image);
    }

    void sizes (benchmark::internal::Benchmark* b)
    {
        // Every benchmark runs once at the 1100 x 825 preview size and once at the 6000 x 4000
        // full size, with the times shown in milliseconds.
        b->Args ({ 1100, 825 })->Args ({ 6000, 4000 })->Unit (benchmark::kMillisecond);
    }
}

// Apply registers each benchmark with both sizes from sizes.
BENCHMARK (copyImage)->Apply (sizes);
BENCHMARK (desaturate)->Apply (sizes);
BENCHMARK (tone)->Apply (sizes);
BENCHMARK (darken)->Apply (sizes);
BENCHMARK (grain)->Apply (sizes);
BENCHMARK (blendTowards)->Apply (sizes);

BENCHMARK_MAIN();
