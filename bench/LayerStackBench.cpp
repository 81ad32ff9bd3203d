// The cost of one stack render over a 1100 x 825 working copy with one effect, in the
// three states a render meets: every layer clean (the completion pass, which must cost
// next to nothing), the effect dirty (one slider change), and the final render whose
// result the caller owns. The effect copies its input row by row, so the dirty case is
// the stack's overhead plus one pass over memory; a plain copy of the image is the
// yardstick.
#include "foundation/PixelImage.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <memory>

namespace
{
    class CopyEffect : public Layer
    {
    public:
        void render (RenderContext& ctx) override
        {
            Layer::render (ctx);
            const auto& in = *ctx.inputImage;
            const size_t rowBytes = (size_t) in.getLineStride();
            for (int y = 0; y < in.getHeight(); ++y)
                std::memcpy (outputImage->getRowPointer (y), in.getRowPointer (y), rowBytes);
        }
    };

    struct Stack
    {
        Stack() : photo (1100, 825)
        {
            auto* base = new StaticImageLayer();
            base->image = &photo;
            manager.appendLayer (base);
            effect = new CopyEffect();
            manager.appendLayer (effect);
            manager.renderStack (nullptr, false, false);
        }

        SxImageRgbaBytes photo;
        LayerManager manager;
        CopyEffect* effect = nullptr;
    };

    void setPixelCounters (benchmark::State& state, const SxImageRgbaBytes& image)
    {
        state.counters["Mpixel/s"] = benchmark::Counter ((double) image.getPixelCount() * (double) state.iterations() / 1.0e6,
                                                         benchmark::Counter::kIsRate);
    }

    void BM_CleanStack (benchmark::State& state)
    {
        Stack s;
        for (auto _ : state)
            benchmark::DoNotOptimize (s.manager.renderStack (nullptr, false, false));
        setPixelCounters (state, s.photo);
    }

    void BM_DirtyEffect (benchmark::State& state)
    {
        Stack s;
        for (auto _ : state)
        {
            s.effect->setDirty (true);
            benchmark::DoNotOptimize (s.manager.renderStack (nullptr, false, false));
        }
        setPixelCounters (state, s.photo);
    }

    void BM_FinalRenderOwnedResult (benchmark::State& state)
    {
        Stack s;
        s.manager.isFinalRender = true;
        for (auto _ : state)
            delete s.manager.renderStack (nullptr, false, true);
        setPixelCounters (state, s.photo);
    }

    void BM_PlainCopy (benchmark::State& state)
    {
        SxImageRgbaBytes source (1100, 825), destination (1100, 825);
        for (auto _ : state)
        {
            destination.copyFrom (source);
            benchmark::ClobberMemory();
        }
        setPixelCounters (state, source);
    }
}

BENCHMARK (BM_CleanStack);
BENCHMARK (BM_DirtyEffect);
BENCHMARK (BM_FinalRenderOwnedResult);
BENCHMARK (BM_PlainCopy);
