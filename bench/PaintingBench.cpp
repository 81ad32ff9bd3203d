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

    /** Times dab (brush, centre) at walking centres with a brush of the state's diameter. */
    template <typename Dab>
    void runDabs (benchmark::State& state, Dab dab)
    {
        SxBrush brush ((float) state.range (0), 0.5f, 1.0f);
        brush.buildTip();
        int64_t i = 0;
        for (auto _ : state)
            dab (brush, centreFor (i++));
        state.counters["dabs/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    }

    void maskDab (benchmark::State& state)
    {
        SxImageAlphaByte mask (kWidth, kHeight);
        runDabs (state, [&] (SxBrush& brush, FloatPoint c) { paintBrushDabIntoMask (mask, nullptr, c, 200, brush); });
    }

    void colourDab (benchmark::State& state)
    {
        SxImageRgbaBytes image (kWidth, kHeight);
        runDabs (state, [&] (SxBrush& brush, FloatPoint c) { paintColorBrushDab (image, nullptr, c, 0x20406080u, brush, 1.0f); });
    }

    void wetDab (benchmark::State& state)
    {
        const int d = (int) state.range (0);
        SxImageRgbaBytes canvas (kWidth, kHeight), reservoir (d, d);
        for (uint64_t p = 0; p < canvas.getByteCount(); ++p)
            canvas.getPixels()[p] = (uint8_t) (p * 7);
        initBlendTables();
        runDabs (state, [&] (SxBrush& brush, FloatPoint c) { paintWetBrushDab (canvas, reservoir, c, brush, 0.6f, 0.0f, 0.3f, nullptr); });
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
