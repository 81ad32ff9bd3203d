// Brush dabs in dabs per second, at brush diameters 8, 24 and 64 on a preview-sized target
// (1100 x 825), and a stroke list painted into a mask: stroke painters press one dab per
// point of every stroke, so the cost of one dab sets theirs.
#include "painting/BrushDabs.h"
#include "painting/BrushStrokes.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{
    constexpr int kWidth = 1100, kHeight = 825;

    /** Centres walking over the target, so that dabs do not all hit one cached spot. */
    FloatPoint centreFor (int64_t i)
    {
        return { (float) ((i * 37) % kWidth), (float) ((i * 53) % kHeight) };
    }

    void countDabs (benchmark::State& state)
    {
        state.counters["dabs/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    }

    void maskDab (benchmark::State& state)
    {
        SxBrush brush ((float) state.range (0), 0.5f, 1.0f);
        brush.buildTip();
        SxImageAlphaByte mask (kWidth, kHeight);
        int64_t i = 0;
        for (auto _ : state)
            paintBrushDabIntoMask (mask, nullptr, centreFor (i++), 200, brush);
        countDabs (state);
    }

    void colourDab (benchmark::State& state)
    {
        SxBrush brush ((float) state.range (0), 0.5f, 1.0f);
        brush.buildTip();
        SxImageRgbaBytes image (kWidth, kHeight);
        int64_t i = 0;
        for (auto _ : state)
            paintColorBrushDab (image, nullptr, centreFor (i++), 0x20406080u, brush, 1.0f);
        countDabs (state);
    }

    void wetDab (benchmark::State& state)
    {
        const int d = (int) state.range (0);
        SxBrush brush ((float) d, 0.5f, 1.0f);
        brush.buildTip();
        SxImageRgbaBytes canvas (kWidth, kHeight), reservoir (d, d);
        for (uint64_t p = 0; p < canvas.getByteCount(); ++p)
            canvas.getPixels()[p] = (uint8_t) (p * 7);
        initBlendTables();
        int64_t i = 0;
        for (auto _ : state)
            paintWetBrushDab (canvas, reservoir, centreFor (i++), brush, 0.6f, 0.0f, 0.3f, nullptr);
        countDabs (state);
    }

    void strokesIntoMask (benchmark::State& state)
    {
        StrokeList strokes;
        for (int s = 0; s < 100; ++s)
        {
            PointList line;
            for (int k = 0; k < 50; ++k)
                line.push_back (centreFor (s * 50 + k));
            SxStroke stroke (line, 0xFFFFFFFFu, 0.8f);
            stroke.mDiameter = (float) state.range (0);
            strokes.push_back (stroke);
        }
        SxImageAlphaByte mask (kWidth, kHeight);
        for (auto _ : state)
            paintStrokesIntoMask (mask, strokes);
        state.counters["dabs/s"] = benchmark::Counter (5000.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
    }
}

BENCHMARK (maskDab)->Arg (8)->Arg (24)->Arg (64);
BENCHMARK (colourDab)->Arg (8)->Arg (24)->Arg (64);
BENCHMARK (wetDab)->Arg (8)->Arg (24)->Arg (64);
BENCHMARK (strokesIntoMask)->Arg (24);

BENCHMARK_MAIN();
