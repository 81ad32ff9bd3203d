// Compositing, sampling and resizing on a preview-sized (1100 x 825) and a photo-sized
// (6000 x 4000) image, in megapixels of the source image per second, beside a plain memory
// copy of the same image: the cost of one pass over its memory.
#include "foundation/PixelOps.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
    // Fills each byte from its byte column x, its row y and the seed. Different seeds give the
    // source and the destination different contents, so compositing never meets identical pixels.
    std::unique_ptr<SxImageRgbaBytes> makeImage (int w, int h, int seed)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        for (int y = 0; y < h; ++y)
        {
            uint8_t* row = image->getRowPointer (y);
            for (int x = 0; x < w * 4; ++x)
                row[x] = (uint8_t) ((x * 37 + y * 91 + seed * 29 + ((x * y) >> 3)) & 0xFF);
        }
        return image;
    }

    // Mask bytes cycle through 0 to 255 as (i * 13) >> 4 cut to a byte. For example, i = 20 gives
    // 260 >> 4 = 16; each step adds less than one, so every coverage level occurs.
    std::unique_ptr<SxImageAlphaByte> makeMask (int w, int h)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (w, h);
        for (uint64_t i = 0; i < mask->getByteCount(); ++i)
            mask->data[i] = (uint8_t) ((i * 13) >> 4);
        return mask;
    }

    /** Writes every byte once, so that first-touch page faults stay out of the timing. */
    void touch (SxImageRgbaBytes& image)
    {
        std::memset (image.getPixels(), 1, (size_t) image.getByteCount());
    }

    // Reports w x h megapixels per iteration as a rate over the elapsed time. Callers pass the
    // source size even when the destination is a different size.
    void countPixels (benchmark::State& state, int w, int h)
    {
        state.counters["MP/s"] = benchmark::Counter ((double) w * h * 1e-6 * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }

    // The first argument is the width and the second the height, as set by QUILL_SIZES.
    int width (const benchmark::State& state)  { return (int) state.range (0); }
    int height (const benchmark::State& state) { return (int) state.range (1); }
}

static void BM_Memcpy (benchmark::State& state)
{
    // The yardstick: one straight copy of the whole buffer, against which every pass below can be
    // read.
    const auto source = makeImage (width (state), height (state), 1);
    SxImageRgbaBytes destination (width (state), height (state));
    touch (destination);
    for (auto _ : state)
    {
        std::memcpy (destination.getPixels(), source->getPixels(), (size_t) source->getByteCount());
        // ClobberMemory makes the copied bytes count as written, so the compiler cannot drop the
        // copy.
        benchmark::ClobberMemory();
    }
    countPixels (state, width (state), height (state));
}

static void BM_CompositeOver (benchmark::State& state)
{
    const auto source = makeImage (width (state), height (state), 1);
    // The destination is composited into again and again, so from the second iteration on each
    // pass blends over the earlier results.
    const auto destination = makeImage (width (state), height (state), 2);
    for (auto _ : state)
        compositeOver (*destination, *source);
    countPixels (state, width (state), height (state));
}

static void BM_CompositeOverWithOpacity (benchmark::State& state)
{
    const auto source = makeImage (width (state), height (state), 1);
    const auto destination = makeImage (width (state), height (state), 2);
    for (auto _ : state)
        compositeOverWithOpacity (*destination, *source, 0.6f);
    countPixels (state, width (state), height (state));
}

static void BM_CompositeOverThroughMask (benchmark::State& state)
{
    const auto source = makeImage (width (state), height (state), 1);
    const auto destination = makeImage (width (state), height (state), 2);
    const auto mask = makeMask (width (state), height (state));
    for (auto _ : state)
        compositeOverThroughMask (*destination, *source, *mask);
    countPixels (state, width (state), height (state));
}

/** One sample per pixel at a fractional position, in the given mode. */
static void BM_Sample (benchmark::State& state, int mode)
{
    const auto source = makeImage (width (state), height (state), 1);
    SxImageRgbaBytes destination (width (state), height (state));
    touch (destination);
    for (auto _ : state)
        for (int y = 0; y < height (state); ++y)
        {
            // Every sample lies 0.3 to the right of and 0.6 below an integer position, so the
            // interpolating modes never land exactly on a pixel.
            uint8_t* row = destination.getRowPointer (y);
            for (int x = 0; x < width (state); ++x)
                sample (*source, row + x * 4, (float) x + 0.3f, (float) y + 0.6f, mode);
        }
    countPixels (state, width (state), height (state));
}

/** drawScaled of the whole image into a destination scaled by numerator / denominator. */
static void BM_DrawScaled (benchmark::State& state, int numerator, int denominator, int mode)
{
    const int w = width (state), h = height (state);
    const auto source = makeImage (w, h, 1);
    // Integer scaling rounds down. For example, 1100 x 825 halves to 550 x 412 and doubles to 2200
    // x 1650.
    const int dw = w * numerator / denominator, dh = h * numerator / denominator;
    SxImageRgbaBytes destination (dw, dh);
    touch (destination);
    // Both rectangles end at the last pixel index, w - 1 and dw - 1, not at the width.
    for (auto _ : state)
        drawScaled (destination, *source, { 0, 0, (float) (w - 1), (float) (h - 1) },
                    { 0, 0, (float) (dw - 1), (float) (dh - 1) }, mode);
    countPixels (state, w, h);
}

/** resize to half size with mode 4 (area average), the new buffer included. */
static void BM_ResizeToHalf (benchmark::State& state)
{
    const auto source = makeImage (width (state), height (state), 1);
    for (auto _ : state)
    {
        // resize changes the image it is given, so each iteration starts from a full-size copy
        // made with timing paused.
        state.PauseTiming();
        SxImageRgbaBytes image (*source);
        state.ResumeTiming();
        resize (image, width (state) / 2, height (state) / 2, 4);
        benchmark::DoNotOptimize (image.getPixels());
    }
    countPixels (state, width (state), height (state));
}

/** The Exif quarter turn of the photo opening: strips of 64 decoded rows laid into a
    turned image (already touched). */
static void BM_TurnStrips (benchmark::State& state)
{
    const int w = width (state), h = height (state), strip = 64;
    // One 64-row source strip is laid in at every strip position. turned swaps the sides, so it is
    // h wide and w high.
    const auto source = makeImage (w, strip, 1);
    SxImageRgbaBytes turned (h, w);
    touch (turned);
    // The last strip is shorter when h is not a multiple of 64: 825 rows end with a strip of 57,
    // and 4000 rows end with a strip of 32.
    for (auto _ : state)
        for (int first = 0; first < h; first += strip)
            copyRowsTurnedUpright (turned, source->getPixels(), (size_t) source->getLineStride(), w, h, first,
                                   std::min (strip, h - first), 6);
    countPixels (state, w, h);
}

// Every benchmark with this suffix runs at both the preview size and the photo size, reported in
// milliseconds.
#define QUILL_SIZES ->Args ({ 1100, 825 })->Args ({ 6000, 4000 })->Unit (benchmark::kMillisecond)

BENCHMARK (BM_Memcpy) QUILL_SIZES;
BENCHMARK (BM_CompositeOver) QUILL_SIZES;
BENCHMARK (BM_CompositeOverWithOpacity) QUILL_SIZES;
BENCHMARK (BM_CompositeOverThroughMask) QUILL_SIZES;
BENCHMARK_CAPTURE (BM_Sample, nearest, 0) QUILL_SIZES;
BENCHMARK_CAPTURE (BM_Sample, bilinear, 1) QUILL_SIZES;
BENCHMARK_CAPTURE (BM_Sample, bicubic, 2) QUILL_SIZES;
BENCHMARK_CAPTURE (BM_DrawScaled, half_area, 1, 2, 3) QUILL_SIZES;
BENCHMARK_CAPTURE (BM_DrawScaled, double_bilinear, 2, 1, 1) QUILL_SIZES;
BENCHMARK (BM_ResizeToHalf) QUILL_SIZES;
BENCHMARK (BM_TurnStrips) QUILL_SIZES;

BENCHMARK_MAIN();
