/*
 * Base effect layer: a working default for every virtual, plus ownership and teardown of images,
 * tools, add-ons, control pages and sub-layers. Rendering enters through getRenderedImage, which
 * clears the atomic dirty flag and calls render; render runs the add-ons and then sizes the output
 * to the input. A clean layer whose output already has the input's size returns the cached output.
 * Control changes, image changes, crops and activation fan out to the add-ons in list order. Pages
 * are built by buildControls and torn down through destroyControlPages, from deleteControls or the
 * destructor.
 */
#include "layers/Layer.h"

#include "app/GenericAppComponent.h"
#include "canvas/SxTool.h"
#include "foundation/PixelImage.h"
#include "layers/AddonCallback.h"
#include "layers/LayerManager.h"
#include "platform/AppFolders.h"
#include "widgets/SxComponent.h"
#include "widgets/SxTabs.h"

// The spare component is made with an empty name and is only released, never used, here.
Layer::Layer()
    : spareComponent (std::make_unique<SxComponent> (juce::String()))
{
}

Layer::~Layer()
{
    outputImage.reset();
    workImage.reset();
    secondWorkImage.reset();

    // An add-on unregisters itself when destroyed; the list is taken first so that it
    // finds nothing to remove.
    auto ownedAddons = std::move (addons);
    // The moved-from array is cleared explicitly, so it is surely empty while the add-ons'
    // destructors run.
    addons.clear();
    for (auto* addon : ownedAddons)
    {
        // The owner is cleared before delete, so the add-on no longer points at the layer being
        // torn down.
        addon->owner = nullptr;
        delete addon;
    }

    // Qualified call: inside the destructor only Layer's version could run anyway. It also unhooks
    // the main component's current tool if it is one of these tools.
    Layer::deleteTools();
    spareComponent.reset();

    // Pages that deleteControls already destroyed are gone from the guard list, so only pages
    // still alive are deleted here.
    destroyControlPages();

    // Only sub-layers still listed are destroyed; removeSubLayer has already handed the others
    // back.
    for (auto* subLayer : subLayers)
        delete subLayer;
}

//==============================================================================
void Layer::imageListItemClicked (GenericImageList*, int) {}

void Layer::deleteTools()
{
    auto* app = getAppComponent();

    for (auto* tool : tools)
    {
        // Forgotten before delete, so the main component is not left holding a deleted tool.
        if (app != nullptr && app->getCurrentTool() == tool)
            app->forgetCurrentTool();

        delete tool;
    }

    tools.clear();
    currentTool = nullptr;
}

Layer* Layer::createInstance() { return new Layer(); }

namespace
{
    // Null until setLayerItemFactory installs a factory; until then createLayerItem returns null.
    LayerItem* (*layerItemFactory) (Layer*) = nullptr;
}

void setLayerItemFactory (LayerItem* (*factory) (Layer*))
{
    layerItemFactory = factory;
}

LayerItem* Layer::createLayerItem()
{
    return layerItemFactory != nullptr ? layerItemFactory (this) : nullptr;
}

void Layer::deleteControls()
{
    for (auto* addon : addons)
        addon->deleteControls();

    // Only a shared tool bar can show this layer's tool after its controls go, so only then is the
    // active tool cleared.
    if (auto* app = getAppComponent(); app != nullptr && app->usesSharedToolBar())
        if (tools.contains (app->getCurrentTool()))
            app->setActiveTool (nullptr);

    destroyControlPages();
    updateComponents.clear();
}

void Layer::destroyControlPages()
{
    // The host's page switcher lets go of the pages first, so it never shows or lists a
    // page that is gone.
    if (auto* app = getAppComponent())
        if (auto* switcher = app->getPageSwitcher(); switcher != nullptr && switcher->ownerLayer == this)
        {
            switcher->removeAllPages();
            switcher->ownerLayer = nullptr;
        }

    // The list is taken first, so nothing reached from a page's destruction finds a page
    // that is half gone.
    auto guards = std::move (controlPageGuards);
    controlPageGuards.clear();
    // The page list is emptied together with the guards; the pages themselves are reached only
    // through the moved guards.
    controlPages.clear();

    // A guard reads null once its page was destroyed elsewhere, so such a page is skipped, not
    // deleted twice.
    for (auto& guard : guards)
        if (auto* page = guard.getComponent())
        {
            // Children go first, then the page itself.
            page->deleteAllChildren();
            delete page;
        }
}

void Layer::aboutToShowControls() {}
bool Layer::hasOpacityControl() const { return opacityControlEnabled; }
void Layer::resetToDefaults() {}
void Layer::reservedHook1() {}
void Layer::randomize() {}

juce::String Layer::getEffectName() const        { return "Layer"; }
juce::String Layer::getPresetFolderName() const  { return getEffectName(); }
// Example: name "Sky" gives "Sky"; an empty name gives the effect name, "Layer" here.
juce::String Layer::getDisplayName() const       { return name.isNotEmpty() ? name : getEffectName(); }

//==============================================================================
void Layer::addTool (SxTool* tool)
{
    if (tool == nullptr)
        return;

    tools.add (tool);
    // The current tool stays the list's first entry: adding a second tool does not make it
    // current.
    currentTool = tools.getFirst();
}

void Layer::removeTool (SxTool* tool)
{
    if (tools.isEmpty())
        return;

    tools.removeAllInstancesOf (tool);
    // Example: with tools A, B, removing A makes B current; removing both leaves null.
    currentTool = tools.isEmpty() ? nullptr : tools.getFirst();
}

SxTool* Layer::getCurrentTool() const { return currentTool; }
bool Layer::hasTools() const          { return ! tools.isEmpty(); }

juce::Component* Layer::getTopBarComponent()
{
    // Asking for the top bar counts as activation: the add-ons hear of it here, even though no
    // component is returned.
    for (auto* addon : addons)
        addon->layerActivated (this);

    return nullptr;
}

bool Layer::acceptsTool (SxTool*) { return true; }

void Layer::activateTool (SxTool* tool)
{
    // A tool already selected is left as it is, and the main component is not asked again.
    if (tool != nullptr && tool->isSelected())
        return;

    if (auto* app = getAppComponent())
        app->setActiveTool (tool);
}

void Layer::reservedHook2() {}

void Layer::addAddon (AddonCallback* addon)
{
    if (addon != nullptr)
        addons.add (addon);
}

void Layer::removeAddon (AddonCallback* addon)
{
    // The add-on is not deleted; the caller owns it again.
    addons.removeFirstMatchingValue (addon);
}

//==============================================================================
void Layer::buildControls()
{
    // Tools from the previous build go first, so rebuilding controls never doubles them.
    deleteTools();
    createControlPages();
}

void Layer::controlsShown() {}
bool Layer::getControlPageFlag() const { return false; }

void Layer::createControlPages()
{
    // Example: a count of 0 still gives one page, "0"; a count of 3 gives pages "0", "1" and "2".
    const int count = juce::jmax (1, getControlPageCount());

    for (int i = 0; i < count; ++i)
    {
        auto* page = new SxMainTabComponent (0, getControlPageFlag() ? 1 : 0);
        page->setName (juce::String (i));
        controlPages.add (page);
        // The guard is added beside the page, so destroyControlPages can tell whether it still
        // lives.
        controlPageGuards.add (page);
        page->setBounds (0, 0, 256, 1000);
        // Only page 0 starts visible; the page switcher shows the others.
        page->setVisible (i == 0);
    }
}

int Layer::getControlPageCount() const { return 0; }

void Layer::updateControls()
{
    for (auto* page : controlPages)
        static_cast<SxUpdateComponent*> (page)->update();

    for (auto* component : updateComponents)
        component->update();

    for (auto* addon : addons)
        addon->updateControls();
}

void Layer::requestUndoSnapshot()
{
    if (host != nullptr)
        host->pushUndoSnapshot();
}

juce::Array<Layer::ControlPage*> Layer::getControlPages() const { return controlPages; }

SxTool* Layer::getDefaultTool()
{
    auto* app = getAppComponent();
    return app != nullptr ? app->getPanTool() : nullptr;
}

//==============================================================================
juce::File Layer::getPresetFolder (const juce::String& folderName) const
{
    // Example: with an empty folderName and effect "Layer", the result is the product folder, then
    // EffectPresets, then Layer.
    return getProductFolder().getChildFile ("EffectPresets")
                             .getChildFile (folderName.isNotEmpty() ? folderName : getPresetFolderName());
}

bool Layer::hasPresetFolder() { return getPresetFolder().isDirectory(); }

void Layer::installBuiltInPresets() {}

bool Layer::installPresetFile (const juce::String& fileName, const void* data, int size,
                               const juce::String& folderName)
{
    // A name with folder parts or ".." would leave the preset folder.
    if (fileName.isEmpty() || fileName == "." || fileName == ".."
         || fileName.containsAnyOf ("/\\") || size < 0 || (size > 0 && data == nullptr))
        return false;

    const auto file = getPresetFolder (folderName).getChildFile (fileName);

    // Fails when a folder already holds the target name, or when the preset folder cannot be made.
    if (file.isDirectory() || file.getParentDirectory().createDirectory().failed())
        return false;

    // Written beside the target and moved over it, so a failed write never leaves a
    // half-written preset in place of the previous one.
    juce::TemporaryFile temporary (file);
    {
        // Scoped, so the stream is closed before the temporary is moved over the target.
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen() || (size > 0 && ! out.write (data, (size_t) size)))
            return false;

        out.flush();

        // Checked after the flush, so a failure of buffered writes is caught before the move.
        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

//==============================================================================
void Layer::invalidate() { setDirty (true); }

void Layer::documentImageChanged (SxImageRgbaBytes* image, bool keepObjects)
{
    // The second work image is dropped before the add-ons are told; the output is released only
    // after them.
    secondWorkImage.reset();

    for (auto* addon : addons)
        addon->documentImageChanged (image, keepObjects);

    releaseOutputImage();
}

void Layer::releaseImages()
{
    secondWorkImage.reset();
    releaseOutputImage();
}

SxImageRgbaBytes* Layer::getFullResolutionSource (SxImageRgbaBytes* photo) { return photo; }

void Layer::imageCropped (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    for (auto* addon : addons)
        addon->imageCropped (oldImage, newImage);
}

void Layer::imageCropReverted (SxImageRgbaBytes* image, SxImageRgbaBytes* previousImage)
{
    for (auto* addon : addons)
        addon->imageCropReverted (image, previousImage);
}

bool Layer::isLocked() const                 { return false; }
bool Layer::isSelected() const               { return selected; }
void Layer::setSelected (bool shouldBeSelected) { selected = shouldBeSelected; }

int Layer::getSelectedPageIndex() const      { return selectedPageIndex != -1 ? selectedPageIndex : getDefaultPageIndex(); }
void Layer::pageChosen (int index)           { selectedPageIndex = index; }
int Layer::getDefaultPageIndex() const       { return 0; }

bool Layer::isVisible() const                { return visible; }
void Layer::setVisible (bool shouldBeVisible) { visible = shouldBeVisible; }

bool Layer::isDirty() const                  { return dirty.load(); }

void Layer::setDirty (bool value)
{
    // Sets the flag recursively, so every nested sub-layer gets the same value.
    dirty.store (value);

    for (auto* subLayer : subLayers)
        subLayer->setDirty (value);
}

//==============================================================================
void Layer::render (RenderContext& ctx)
{
    for (auto* addon : addons)
        addon->render (ctx);

    // The output is sized after the add-ons run; a derived effect then draws into it.
    prepareOutputImage (ctx);
}

namespace
{
    bool hasSizeOf (const SxImageRgbaBytes* image, const SxImageRgbaBytes& other) noexcept
    {
        // A null image never matches, so prepareImage allocates one.
        return image != nullptr && image->getWidth() == other.getWidth() && image->getHeight() == other.getHeight();
    }
}

SxImageRgbaBytes* Layer::getRenderedImage (RenderContext& ctx)
{
    // Without an input the flag is left as it is, so the next call with an input still renders.
    if (ctx.inputImage == nullptr)
        return nullptr;

    // Cleared before the render, not after it: a control that marks the layer dirty
    // while the render runs leaves the flag set, and the next render picks it up.
    const bool wasDirty = dirty.exchange (false);

    // Example: a clean layer with an 800 x 600 output and an 800 x 600 input returns the cache; a
    // 1600 x 1200 input renders even though the layer is clean.
    if (! wasDirty && hasSizeOf (outputImage.get(), *ctx.inputImage))
        return outputImage.get();

    render (ctx);
    return outputImage.get();
}

void Layer::prepareImage (std::unique_ptr<SxImageRgbaBytes>& image, const RenderContext& ctx)
{
    if (ctx.inputImage == nullptr || hasSizeOf (image.get(), *ctx.inputImage))
        return;

    // The old image is freed before the new one is allocated, so both are never held at once.
    image.reset();
    image = std::make_unique<SxImageRgbaBytes> (ctx.inputImage->getWidth(), ctx.inputImage->getHeight());
}

void Layer::prepareOutputImage (RenderContext& ctx)      { prepareImage (outputImage, ctx); }
void Layer::prepareSecondWorkImage (RenderContext& ctx)  { prepareImage (secondWorkImage, ctx); }
void Layer::prepareWorkImage (RenderContext& ctx)        { prepareImage (workImage, ctx); }

void Layer::releaseOutputImage()                         { outputImage.reset(); }
bool Layer::needsSecondPass() const                      { return false; }
SxImageRgbaBytes* Layer::renderSecondPass (RenderContext&) { return nullptr; }
void Layer::releaseWorkImage()                           { workImage.reset(); }

void Layer::paintOverlay (juce::Graphics&, GenericAppDocument*, const FloatRect&, const FloatRect&) {}
bool Layer::keyPressed (const juce::KeyPress&)           { return false; }
bool Layer::keyStateChanged (bool)                       { return false; }
RenderContext* Layer::getRenderContext()                 { return &renderContext; }
void Layer::reservedHook3() {}

//==============================================================================
void Layer::addSubLayer (Layer* subLayer)
{
    if (subLayer != nullptr)
        subLayers.add (subLayer);
}

void Layer::insertSubLayer (Layer* subLayer, int index)
{
    // Placed at index + 1: index -1 gives position 0, index 2 gives 3, and an index past the end
    // appends.
    if (subLayer != nullptr)
        subLayers.insert (index + 1, subLayer);
}

void Layer::insertSubLayerBefore (Layer* subLayer, Layer* other)
{
    if (subLayer == nullptr)
        return;

    // -1 when other is null or absent, which leads to an append.
    const int index = subLayers.indexOf (other);
    if (index < 0)
        subLayers.add (subLayer);
    else
        subLayers.insert (index, subLayer);
}

void SubLayer::subLayerChanged()
{
    // Needs both a parent and its manager; a sub-layer not attached to a stack reports nothing.
    if (parentLayer != nullptr && parentLayer->layerManager != nullptr)
        parentLayer->layerManager->invalidateFrom (parentLayer, true);
}

void Layer::removeSubLayer (Layer* subLayer)
{
    subLayers.removeFirstMatchingValue (subLayer);
}

void Layer::subLayersImageCropped (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    for (auto* subLayer : subLayers)
        subLayer->imageCropped (oldImage, newImage);
}

void Layer::subLayersImageCropReverted (SxImageRgbaBytes* image, SxImageRgbaBytes* previousImage)
{
    for (auto* subLayer : subLayers)
        subLayer->imageCropReverted (image, previousImage);
}

void Layer::forwardToSubLayers1 (const juce::var& a, const juce::var& b)
{
    for (auto* subLayer : subLayers)
        if (auto* extension = dynamic_cast<SubLayer*> (subLayer))
            extension->extensionA (a, b);
}

void Layer::forwardToSubLayers2 (const juce::var& a, const juce::var& b, const juce::var& c,
                                 const juce::var& d, const juce::var& e)
{
    for (auto* subLayer : subLayers)
        if (auto* extension = dynamic_cast<SubLayer*> (subLayer); extension != nullptr && extension->isVisible())
            extension->extensionB (a, b, c, d, e);
}

void Layer::forwardToSubLayers3 (const juce::var& a, const juce::var& b, const juce::var& c,
                                 const juce::var& d, const juce::var& e, const juce::var& f)
{
    for (auto* subLayer : subLayers)
        if (auto* extension = dynamic_cast<SubLayer*> (subLayer); extension != nullptr && extension->isVisible())
            extension->extensionC (a, b, c, d, e, f);
}

juce::String Layer::getClassName() const { return "Layer"; }

//==============================================================================
void Layer::buttonClicked (juce::Button* button)       { controlChanged (button); }
void Layer::sliderValueChanged (juce::Slider* slider)  { controlChanged (slider); }

void Layer::controlChanged (juce::Component* control)
{
    for (auto* addon : addons)
        addon->controlChanged (control);
}

// Stopped on its first tick, so each timer a layer starts fires exactly once.
void Layer::timerCallback (int timerId) { stopTimer (timerId); }

void Layer::requestRerender()
{
    // Without a layer manager nothing is marked and no render is asked for.
    if (layerManager != nullptr)
        layerManager->invalidateFrom (this, true);
}
