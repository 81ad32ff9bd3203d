#pragma once

#include "foundation/PixelImage.h"
#include "layers/Layer.h"
#include "tests/support/TestImages.h"

#include <functional>

/** A small effect for the layer tests: its output is its input with red, green and blue
    inverted. It counts its renders, notes whether the output it was handed was all zero,
    can run a hook in the middle of a render, and stores one parameter, "amount". */
class InvertEffect : public Layer
{
public:
    void render (RenderContext& ctx) override
    {
        Layer::render (ctx);
        ++renderCount;
        lastInput = ctx.inputImage;

        auto& out = *outputImage;
        outputWasZero = true;
        for (uint64_t i = 0; i < out.getByteCount(); ++i)
            outputWasZero = outputWasZero && out.getPixels()[i] == 0;

        if (duringRender)
            duringRender();

        const auto& in = *ctx.inputImage;
        for (int y = 0; y < in.getHeight(); ++y)
        {
            const uint8_t* src = in.getRowPointer (y);
            uint8_t* dst = out.getRowPointer (y);
            for (int x = 0; x < in.getWidth() * 4; x += 4)
            {
                dst[x] = src[x];
                dst[x + 1] = (uint8_t) (255 - src[x + 1]);
                dst[x + 2] = (uint8_t) (255 - src[x + 2]);
                dst[x + 3] = (uint8_t) (255 - src[x + 3]);
            }
        }
    }

    Layer* createInstance() override               { return new InvertEffect(); }
    juce::String getClassName() const override     { return "InvertEffect"; }
    juce::String getEffectName() const override    { return "Invert"; }

    void saveState (SxPropertySet& set, bool isUndoState) override;
    void loadState (SxPropertySet& set, bool isUndoState) override;

    float amount = 0.5f;
    int renderCount = 0;
    int loadCount = 0;
    bool outputWasZero = false;
    SxImageRgbaBytes* lastInput = nullptr;
    std::function<void()> duringRender;
};

/** An effect with a second pass: the pass fills its first work image with grey
    and returns it. */
class TwoPassEffect : public InvertEffect
{
public:
    bool needsSecondPass() const override { return true; }

    SxImageRgbaBytes* renderSecondPass (RenderContext& ctx) override
    {
        prepareWorkImage (ctx);
        testimages::fill (*workImage, 255, 128, 128, 128);
        return workImage.get();
    }

    Layer* createInstance() override           { return new TwoPassEffect(); }
    juce::String getClassName() const override { return "TwoPassEffect"; }
};
