/*
 * Sets up the test main component's photo, pan tool and effect group, and on destruction reports
 * any save question that was not expected.
 */
#include "tests/support/TestAppComponent.h"

#include "canvas/SxTool.h"
#include "foundation/PixelImage.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "tests/support/TestImages.h"

TestAppComponent::TestAppComponent() = default;

TestAppComponent::~TestAppComponent()
{
    if (! questionsExpected && saveQuestions != 0)
        reportTestComponentFault (juce::String (saveQuestions) + " save question(s) nobody expected were asked");

    // The stack goes first: it may still hold effects of the group.
    layerManager.reset();
}

StaticImageLayer* TestAppComponent::openPhoto (int width, int height, int fullWidth, int fullHeight)
{
    originalImage.reset (testimages::makeGradient (fullWidth, fullHeight));
    sourceImage.reset (testimages::makeGradient (width, height));

    auto* base = layerManager->getBaseLayer();

    // An existing base layer is reused, so a second call swaps the image without adding a layer.
    if (base == nullptr)
    {
        base = new StaticImageLayer();
        base->host = this;
        base->layerManager = layerManager.get();
        layerManager->insertLayerAt (base, -1);
    }

    // Both images are owned by this component and replaced on each call; the layer only points at
    // the working copy.
    base->image = sourceImage.get();
    return base;
}

void TestAppComponent::makePanTool()
{
    panTool = std::make_unique<SxTool> ("panTool", juce::Image(), juce::Image(), juce::Image());
}

Layer* TestAppComponent::addToEffectGroup (std::unique_ptr<Layer> effect)
{
    effectGroup.push_back (std::move (effect));
    // The returned pointer stays valid for as long as this component lives.
    return effectGroup.back().get();
}
