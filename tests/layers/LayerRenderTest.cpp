/*
 * Tests rendering at three levels. A layer's cached output is rendered again only when the layer
 * is dirty or its input size changes. The base StaticImageLayer hands back the photo itself and
 * writes its mask and a clipped region into the context. LayerManager::renderStack feeds each
 * visible layer's output to the next, skips hidden layers, and decides whether the caller or the
 * top layer owns the result. The copy and final-render flags choose between a copy, a handed-over
 * output and an image the top keeps.
 */
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "tests/layers/TestEffects.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
    // Only the input is set; every other context field keeps its default.
    RenderContext contextWithInput (SxImageRgbaBytes* input)
    {
        RenderContext ctx;
        ctx.inputImage = input;
        return ctx;
    }
}

//==============================================================================
TEST (LayerCache, RendersOnlyWhenDirtyOrTheInputSizeChanges)
{
    std::unique_ptr<SxImageRgbaBytes> small (testimages::makeGradient (4, 3));
    std::unique_ptr<SxImageRgbaBytes> sameSize (testimages::makeGradient (4, 3));
    std::unique_ptr<SxImageRgbaBytes> wider (testimages::makeGradient (6, 3));

    // A render either reuses the output it has (its old pixels still there) or gets a
    // new, zero-filled one; without a render the cached output itself comes back.
    enum Expect { cached, renderedIntoKeptOutput, renderedIntoNewOutput };
    struct Step { SxImageRgbaBytes* input; bool markDirty; Expect expect; };
    // Walks one effect through its cache states in order, so each row depends on what the row
    // before left behind.
    const Step steps[] = {
        { small.get(),    false, renderedIntoNewOutput },  // new layer: dirty, no output
        { small.get(),    false, cached },                 // clean, same size
        { sameSize.get(), false, cached },                 // another input of the same size
        { small.get(),    true,  renderedIntoKeptOutput }, // dirty
        { wider.get(),    false, renderedIntoNewOutput },  // clean, but the input size changed
    };

    InvertEffect effect;
    // The output of the previous step, compared against on cached steps.
    SxImageRgbaBytes* previous = nullptr;

    for (const auto& step : steps)
    {
        if (step.markDirty)
            effect.setDirty (true);

        const int rendersBefore = effect.renderCount;
        auto ctx = contextWithInput (step.input);
        auto* out = effect.getRenderedImage (ctx);

        ASSERT_NE (out, nullptr);
        EXPECT_EQ (effect.renderCount - rendersBefore, step.expect == cached ? 0 : 1);
        if (step.expect == cached)
            EXPECT_EQ (out, previous);
        else
            EXPECT_EQ (effect.outputWasZero, step.expect == renderedIntoNewOutput);
        EXPECT_EQ (out->getWidth(), step.input->getWidth());
        // Checks the inversion on the green channel at (1, 1): an input value of 100 must come out
        // as 155.
        EXPECT_EQ (testimages::pixelOf (*out, 1, 1)[1], 255 - testimages::pixelOf (*step.input, 1, 1)[1]);
        // Every call, cached or rendered, leaves the layer clean.
        EXPECT_FALSE (effect.isDirty());
        previous = out;
    }
}

TEST (LayerCache, AChangeDuringARenderIsNotLost)
{
    std::unique_ptr<SxImageRgbaBytes> input (testimages::makeGradient (3, 3));
    InvertEffect effect;
    // Marks the layer dirty while it renders. That mark must survive the end of the render and not
    // be cleared together with the render's own flag.
    effect.duringRender = [&effect] { effect.amount = 0.9f; effect.setDirty (true); };

    auto ctx = contextWithInput (input.get());
    effect.getRenderedImage (ctx);
    EXPECT_TRUE (effect.isDirty());

    effect.duringRender = nullptr;
    effect.getRenderedImage (ctx);
    // The second call renders again only because the dirty mark made during the first render
    // survived.
    EXPECT_EQ (effect.renderCount, 2);
    EXPECT_FALSE (effect.isDirty());
}

TEST (LayerCache, NoInputMeansNothingToRender)
{
    InvertEffect effect;
    RenderContext ctx;
    // Without an input the layer renders nothing and stays dirty, so it still renders once an
    // input arrives.
    EXPECT_EQ (effect.getRenderedImage (ctx), nullptr);
    EXPECT_EQ (effect.renderCount, 0);
    EXPECT_TRUE (effect.isDirty());
}

//==============================================================================
TEST (StaticImageLayer, ReturnsThePhotoAndSetsAZeroMaskOfItsSize)
{
    std::unique_ptr<SxImageRgbaBytes> photo (testimages::makeGradient (5, 4));
    StaticImageLayer base;
    base.image = photo.get();

    RenderContext ctx;
    EXPECT_EQ (base.getRenderedImage (ctx), photo.get());
    EXPECT_FALSE (base.isDirty());
    // For a 5 x 4 photo the region becomes {0, 0, 4, 3}, one less than each size.
    EXPECT_EQ (ctx.dirtyRect, (FloatRect { 0, 0, 4, 3 }));
    ASSERT_NE (ctx.maskImage, nullptr);
    // The mask belongs to the layer and is only exposed through the context.
    EXPECT_EQ (ctx.maskImage, base.getMask());
    EXPECT_EQ (ctx.maskImage->width, 5);
    EXPECT_EQ (ctx.maskImage->height, 4);

    // A region reaching outside is clipped in place; a new photo size makes a new mask.
    ctx.dirtyRect = { -3, 1, 40, 2 };
    base.getRenderedImage (ctx);
    // -3 is raised to 0 and 40 lowered to 4, while 1 and 2 already lie within.
    EXPECT_EQ (ctx.dirtyRect, (FloatRect { 0, 1, 4, 2 }));

    std::unique_ptr<SxImageRgbaBytes> other (testimages::makeGradient (2, 2));
    base.image = other.get();
    base.getRenderedImage (ctx);
    // A photo of another size replaces the mask with one of the new width.
    EXPECT_EQ (base.getMask()->width, 2);

    base.image = nullptr;
    RenderContext untouched;
    EXPECT_EQ (base.getRenderedImage (untouched), nullptr);
    // Without a photo the layer returns null and leaves the context as it was.
    EXPECT_EQ (untouched.maskImage, nullptr);
}

//==============================================================================
namespace
{
    /** A photo of 4 x 3 in a base layer and effects above it, hosted by a test main
        component. */
    struct RenderStack
    {
        explicit RenderStack (int effectCount, bool secondPassOnTop = false)
        {
            base = app.openPhoto (4, 3, 8, 6);
            for (int i = 0; i < effectCount; ++i)
            {
                // With secondPassOnTop the last effect becomes a TwoPassEffect, which is kept in
                // the InvertEffect list like the others.
                auto* effect = (secondPassOnTop && i == effectCount - 1) ? new TwoPassEffect() : new InvertEffect();
                effect->host = &app;
                effect->layerManager = &stack();
                stack().appendLayer (effect);
                effects.push_back (effect);
            }
        }

        LayerManager& stack() { return *app.getLayerManager(); }

        TestAppComponent app;
        StaticImageLayer* base = nullptr;
        std::vector<InvertEffect*> effects;
    };

    // Handed over means the top no longer holds its output and the caller owns it; owned means the
    // result is still the top's output or the photo.
    enum class Result { copyOfPhoto, copyOfTop, handedOverByTop, ownedByTop };
}

TEST (LayerManagerRender, OwnershipOfTheResult)
{
    struct Case
    {
        const char* what;
        int effects;
        std::vector<bool> visible;
        bool copyResult;
        bool finalRender;
        bool secondPass;
        Result result;
        int topIndex;                     // index of the layer the result comes from
        std::vector<bool> keepsOutput;    // per effect after the render
    };

    // A copied visible top hands its output over. A hidden top lets the layer below supply the
    // result, and with no visible effect the photo is copied. A final render frees every output
    // below the top. A second-pass top is copied from its work image instead.
    const Case cases[] = {
        { "base alone, copied",            0, {},                  true,  false, false, Result::copyOfPhoto,     0, {} },
        { "base alone, not copied",        0, {},                  false, false, false, Result::ownedByTop,      0, {} },
        { "one effect, copied",            1, { true },            true,  false, false, Result::handedOverByTop, 1, { false } },
        { "one effect, not copied",        1, { true },            false, false, false, Result::ownedByTop,      1, { true } },
        { "hidden effect, copied",         1, { false },           true,  false, false, Result::copyOfPhoto,     0, { false } },
        { "hidden top passes through",     2, { true, false },     true,  false, false, Result::handedOverByTop, 1, { false, false } },
        { "final render frees below",      3, { true, true, true }, true, true,  false, Result::handedOverByTop, 3, { false, false, false } },
        { "final render, not copied",      3, { true, true, true }, false, true, false, Result::ownedByTop,      3, { false, false, true } },
        { "preview keeps every output",    3, { true, true, true }, false, false, false, Result::ownedByTop,     3, { true, true, true } },
        { "second pass result is copied",  1, { true },            true,  false, true,  Result::copyOfTop,       1, { true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RenderStack s (c.effects, c.secondPass);
        for (size_t i = 0; i < c.visible.size(); ++i)
            s.effects[i]->setVisible (c.visible[i]);

        s.stack().isFinalRender = c.finalRender;
        // The pointer is taken before rendering, because a handed-over output is checked through
        // it afterwards.
        auto* topLayer = s.stack().getLayer (c.topIndex);
        auto* result = s.stack().renderStack (nullptr, false, c.copyResult);
        ASSERT_NE (result, nullptr);

        switch (c.result)
        {
            case Result::copyOfPhoto:
                EXPECT_NE (result, s.base->image);
                EXPECT_EQ (testimages::bytesOf (*result), testimages::bytesOf (*s.base->image));
                break;
            case Result::copyOfTop:
                EXPECT_NE (result, topLayer->getWorkImage());
                EXPECT_EQ (testimages::pixelOf (*result, 0, 0), (std::vector<uint8_t> { 255, 128, 128, 128 }));
                break;
            case Result::handedOverByTop:
                EXPECT_EQ (topLayer->getOutputImage(), nullptr);
                break;
            case Result::ownedByTop:
                EXPECT_EQ (result, c.topIndex == 0 ? s.base->image : topLayer->getOutputImage());
                break;
        }

        for (size_t i = 0; i < c.keepsOutput.size(); ++i)
            EXPECT_EQ (s.effects[i]->getOutputImage() != nullptr, (bool) c.keepsOutput[i]) << "effect " << i;

        EXPECT_NE (s.base->image, nullptr); // the photo is never freed

        // The caller owns the result only when a copy was requested.
        if (c.copyResult)
            delete result;
    }
}

TEST (LayerManagerRender, HiddenLayersPassTheirInputThrough)
{
    RenderStack s (3);
    s.effects[1]->setVisible (false);

    // Renders with the second argument set, which every layer's context then shows as
    // noCloudOnObjects.
    s.stack().renderStack (nullptr, true, false);

    EXPECT_EQ (s.effects[0]->lastInput, s.base->image);
    EXPECT_EQ (s.effects[1]->renderCount, 0);
    // The hidden middle layer is skipped, so the third effect receives the first effect's output
    // directly.
    EXPECT_EQ (s.effects[2]->lastInput, s.effects[0]->getOutputImage());

    // Every layer, hidden or not, holds a copy of the context.
    for (auto* effect : s.effects)
    {
        EXPECT_EQ (effect->getRenderContext()->baseImage, s.base->image);
        EXPECT_TRUE (effect->getRenderContext()->noCloudOnObjects);
        EXPECT_EQ (effect->getRenderContext()->maskImage, s.base->getMask());
        // For the 4 x 3 photo the default region is {0, 0, 3, 2}, the same clipped region the base
        // layer writes.
        EXPECT_EQ (effect->getRenderContext()->dirtyRect, (FloatRect { 0, 0, 3, 2 }));
    }
}

TEST (LayerManagerRender, HandedOverOutputIsRenderedAfreshAndCleanLayersAreCached)
{
    RenderStack s (1);
    // The copied render hands the output over, so the next render must produce it again, with the
    // same bytes. The third render finds a clean layer holding its output and returns that same
    // pointer without rendering.
    std::unique_ptr<SxImageRgbaBytes> first (s.stack().renderStack (nullptr, false, true));
    EXPECT_EQ (s.effects[0]->renderCount, 1);

    auto* second = s.stack().renderStack (nullptr, false, false);
    EXPECT_EQ (s.effects[0]->renderCount, 2);
    EXPECT_EQ (testimages::bytesOf (*second), testimages::bytesOf (*first));

    EXPECT_EQ (s.stack().renderStack (nullptr, false, false), second);
    EXPECT_EQ (s.effects[0]->renderCount, 2);
}

TEST (LayerManagerRender, ContextCarriesScaleRegionAndFinalFlag)
{
    RenderStack s (1);
    s.stack().isFinalRender = true;
    const FloatRect region { 1, 1, 2, 2 };
    s.stack().renderStack (&region, false, false);

    const auto* ctx = s.effects[0]->getRenderContext();
    EXPECT_TRUE (ctx->isFinalRender);
    // A given region reaches the layer unchanged.
    EXPECT_EQ (ctx->dirtyRect, region);
    EXPECT_FLOAT_EQ (ctx->renderScale, 4.0f / 1024.0f); // max (4, 3) of the working copy / 1024
}

TEST (LayerManagerRender, EmptyStackOrMissingPhotoGivesNull)
{
    LayerManager empty;
    // An empty manager has no base layer, so there is nothing to render.
    EXPECT_EQ (empty.renderStack (nullptr, false, true), nullptr);

    RenderStack s (1);
    s.base->image = nullptr;
    // A missing photo yields null before any effect is asked to render.
    EXPECT_EQ (s.stack().renderStack (nullptr, false, true), nullptr);
    EXPECT_EQ (s.effects[0]->renderCount, 0);
}
