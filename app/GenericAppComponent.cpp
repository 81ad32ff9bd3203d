#include "app/GenericAppComponent.h"

#include "canvas/SxTool.h"
#include "foundation/PixelImage.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "platform/AppFolders.h"

GenericAppComponent::GenericAppComponent()
    : layerManager (std::make_unique<LayerManager>())
{
    jassert (gMainComponent == nullptr);
    layerManager->callback = this;
    gMainComponent = this;
}

GenericAppComponent::~GenericAppComponent()
{
    // The layers may still ask for the main component while they are destroyed.
    layerManager.reset();
    currentTool = nullptr;
    panTool.reset();

    if (gMainComponent == this)
        gMainComponent = nullptr;
}

//==============================================================================
juce::String GenericAppComponent::getApplicationDisplayName() const { return kDefaultProductName; }
bool GenericAppComponent::isLayerMode() const                      { return false; }
bool GenericAppComponent::usesSharedToolBar() const                { return false; }
int GenericAppComponent::getMaxLayerCount() const                  { return -1; }

void GenericAppComponent::modalShown (juce::Component* component, bool)
{
    if (component != nullptr && ! modalComponents.contains (component))
        modalComponents.add (component);
}

void GenericAppComponent::modalDismissed (juce::Component* component)
{
    modalComponents.removeIf ([component] (const auto& recorded) { return recorded == nullptr || recorded == component; });
}

void GenericAppComponent::controlChanged (juce::Component*)
{
}

bool GenericAppComponent::hasModalComponent() const noexcept
{
    for (const auto& recorded : modalComponents)
        if (recorded != nullptr)
            return true;

    return false;
}

void GenericAppComponent::renderRegion (const FloatRect& rect, bool noCloudOnObjects)
{
    layerManager->isFinalRender = false;
    layerManager->renderStack (&rect, noCloudOnObjects, false);
}

std::unique_ptr<SxImageRgbaBytes> GenericAppComponent::renderFullResolution()
{
    auto* base = layerManager->getBaseLayer();
    auto* working = getSourceImage();
    auto* photo = getOriginalImage();

    if (base == nullptr || working == nullptr || photo == nullptr)
        return {};

    auto* firstEffect = layerManager->getFirstEffectLayer();
    auto* source = firstEffect != nullptr ? firstEffect->getFullResolutionSource (photo) : photo;

    layerManager->isFinalRender = true;
    base->image = source;
    layerManager->notifyImageCropped (working, source);

    std::unique_ptr<SxImageRgbaBytes> result (layerManager->renderStack (nullptr, false, true));

    layerManager->isFinalRender = false;
    base->image = working;
    layerManager->notifyImageCropReverted (working, source);
    return result;
}

bool GenericAppComponent::takeFirstRunFlag() noexcept
{
    if (! firstRunFlag)
        return true;

    firstRunFlag = false;
    return false;
}

//==============================================================================
SxImageRgbaBytes* GenericAppComponent::getSourceImage()   { return sourceImage.get(); }
SxImageRgbaBytes* GenericAppComponent::getOriginalImage() { return originalImage.get(); }

void GenericAppComponent::setActiveTool (SxTool* tool)
{
    if (tool == currentTool)
        return;

    auto* consulted = isLayerMode() ? layerManager->getSelectedLayer() : layerManager->getFirstEffectLayer();

    if (consulted != nullptr && ! consulted->acceptsTool (tool))
        return;

    if (currentTool != nullptr)
        currentTool->setSelected (false);

    currentTool = tool;

    if (currentTool != nullptr)
        currentTool->setSelected (true);
}

void GenericAppComponent::forgetCurrentTool()
{
    currentTool = nullptr;
}

float GenericAppComponent::getRenderScale()
{
    if (getSourceImage() == nullptr)
        return 1.0f;

    auto* base = layerManager->getBaseLayer();

    if (base == nullptr || base->image == nullptr)
        return 1.0f;

    return (float) juce::jmax (base->image->getWidth(), base->image->getHeight()) * 0.0009765625f;
}
