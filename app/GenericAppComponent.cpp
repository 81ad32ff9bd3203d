/*
 * The main editor component: it owns the layer stack, the effect groups, the crop mode, the
 * settings and the process-wide command manager, and it switches controls off while any modal box
 * is up. The constructor registers the single global main component, the commands and the
 * look-and-feel. initialise then reads the settings, creates the effect layers and the canvas,
 * loads, installs presets and reads the exchange files, in that order. Each shown box goes through
 * modalShown, which records it, disables the controls and attaches an end callback. When the box
 * ends, modalDismissed forgets it and, once none is left, the controls come back and a posted
 * modalBoxesClosed follows. The destructor tears down in a fixed order because later steps still
 * reach objects that earlier steps remove.
 */
#include "app/GenericAppComponent.h"

#include "app/AppSettings.h"
#include "app/CropMode.h"
#include "app/SxMainLookAndFeel.h"
#include "canvas/GenericAppDocument.h"
#include "canvas/SxPanTool.h"
#include "canvas/SxToolBar.h"
#include "filters/TextureSource.h"
#include "foundation/PixelImage.h"
#include "layers/EffectRegistry.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "platform/NativeFileDialog.h"
#include "resources/EmbeddedTables.h"
#include "resources/ImageNameRegistry.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxBounds.h"
#include "widgets/SxTabs.h"

namespace
{
    // Used both in the switched list and alone, as the one control enabled before a photo is open.
    const char* const getPhotoButtonName = "getPhotoButton";

    // A function-local static, so getCommandManager and deleteCommandManager share one slot; the
    // constructor fills it and the destructor empties it.
    std::unique_ptr<juce::ApplicationCommandManager>& commandManagerSlot()
    {
        static std::unique_ptr<juce::ApplicationCommandManager> manager;
        return manager;
    }

    /** The application icon at 128 x 128 (a null image when it cannot be decoded). */
    juce::Image makeGroupIcon()
    {
        // findEmbeddedResource writes the size; a null pointer or a size of zero or less gives a
        // null image without decoding.
        int size = 0;
        const auto* data = findEmbeddedResource ("icon_png", size);
        if (data == nullptr || size <= 0)
            return {};

        const auto icon = juce::ImageCache::getFromMemory (data, size);
        // Rescaled to 128 x 128 whatever the decoded size; a failed decode gives a null image.
        return icon.isValid() ? icon.rescaled (128, 128, juce::Graphics::mediumResamplingQuality) : juce::Image();
    }

    // Depth-first over every descendant, so controls nested in panels are found by name; a
    // matching child's own children are visited too.
    void enableNamedChildren (juce::Component& parent, const juce::StringArray& names, bool enabled)
    {
        for (auto* child : parent.getChildren())
        {
            if (names.contains (child->getName()))
                child->setEnabled (enabled);
            enableNamedChildren (*child, names, enabled);
        }
    }
}

// Null before the constructor has run and after the destructor or deleteCommandManager.
juce::ApplicationCommandManager* getCommandManager() noexcept { return commandManagerSlot().get(); }
void deleteCommandManager()                                    { commandManagerSlot().reset(); }

//==============================================================================
GenericAppComponent::GenericAppComponent()
    : juce::ImageComponent (juce::String()),
      layerManager (std::make_unique<LayerManager>()),
      cropMode (std::make_unique<CropMode> (*this)),
      saveReturned (std::make_unique<CallbackUpdater> ([this] { runWhatWaitedForTheSave(); })),
      currentVersion (kCurrentVersionNumber)
{
    // Only one main component may exist; the destructor clears gMainComponent only while it still
    // points here.
    jassert (gMainComponent == nullptr);
    layerManager->callback = this;
    gMainComponent = this;

    // Any earlier manager in the slot is replaced. Both this component's and the application's
    // commands are registered, and the key mappings listen for keys so shortcuts reach them.
    auto& manager = commandManagerSlot();
    manager = std::make_unique<juce::ApplicationCommandManager>();
    manager->registerAllCommandsForTarget (this);
    if (auto* app = juce::JUCEApplication::getInstance())
        manager->registerAllCommandsForTarget (app);
    addKeyListener (manager->getKeyMappings());
    setApplicationCommandManagerToWatch (manager.get());

    mainLookAndFeel = std::make_unique<SxMainLookAndFeel>();
    setLookAndFeel (mainLookAndFeel.get());
    // Also made the default so components made without this parent draw with it; the destructor
    // resets the default only while it is still this one.
    juce::LookAndFeel::setDefaultLookAndFeel (mainLookAndFeel.get());

    // The true flag delivers the mouse events of every nested child here as well.
    addMouseListener (this, true);

    // The file choosers are boxes like the others: they hold work and give the keys back.
    setFileDialogShownHook ([this] (juce::Component& dialog) { modalShown (&dialog, false); });
}

GenericAppComponent::~GenericAppComponent()
{
    // Cleared first: the hook captures this, and a dialog shown during teardown would otherwise
    // record itself on a half-destroyed component.
    setFileDialogShownHook ({});
    cropMode.reset();   // an open crop box may stand among the children
    hideToolTips();     // it draws with the look-and-feel that goes below
    if (dialogAnimator != nullptr)
        dialogAnimator->cancelAllAnimations (false);
    if (effectAreaAnimator != nullptr)
        effectAreaAnimator->cancelAllAnimations (false);
    removeMouseListener (this);

    // A render thread reads the stack and the images about to go.
    stopRunningPreviewRender();

    // The pan tool may stand among the children but is owned here.
    if (panTool != nullptr)
        removeChildComponent (panTool.get());

    // The control pages belong to their layers, and the tool bar lets go of the tools
    // (the layers' and the pan tool) only in its own destructor: its holder is a plain
    // component that does not delete its children.
    if (pageSwitcher != nullptr)
        pageSwitcher->removeAllPages();
    // Deleted before deleteAllChildren; a component's destructor takes it out of its parent, so
    // deleteAllChildren does not reach it a second time.
    delete toolTabBar;
    toolTabBar = nullptr;
    // This also deletes the canvas, which was added as a raw child, so its pointer is cleared
    // after.
    deleteAllChildren();
    canvas = nullptr;
    // The effects destroyed below ask for the page switcher and the title: both are gone.
    pageSwitcher = nullptr;
    effectTitleLabel = nullptr;

    // The command manager goes with the component that made it, and the process-wide
    // pointer with it, so nothing can delete it a second time.
    setApplicationCommandManagerToWatch (nullptr);
    // The key listener is removed while the mappings still exist, before the manager is deleted.
    if (auto& manager = commandManagerSlot(); manager != nullptr)
    {
        removeKeyListener (manager->getKeyMappings());
        manager.reset();
    }

    // The groups own their effects and the stack only borrows them: take them out of the
    // stack first, then the stack goes (the layers may still ask for the main component
    // while they are destroyed), then the effects themselves.
    if (layerManager != nullptr)
        for (auto& group : effectGroups)
            for (auto& effect : group.effects)
                layerManager->detachLayer (effect.get());

    // The stack goes before the effects, after each effect was detached from it above.
    layerManager.reset();
    // The current tool may be the pan tool or a layer's tool, both about to go.
    currentTool = nullptr;
    panTool.reset();

    // Each effect is unregistered before the groups that own it are cleared.
    for (auto& group : effectGroups)
        for (auto& effect : group.effects)
            unregisterEffect (effect.get());
    effectGroups.clear();

    settings.reset();

    setLookAndFeel (nullptr);
    // The default is reset only while it is still this component's look-and-feel, which is deleted
    // next.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == mainLookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    mainLookAndFeel.reset();

    if (gMainComponent == this)
        gMainComponent = nullptr;
}

SxCanvasOverlayCallback* GenericAppComponent::getCanvasOverlayCallback() const noexcept
{
    return layerManager.get();
}

//==============================================================================
void GenericAppComponent::initialise()
{
    // The filters' texture looks find their textures in the embedded tables, which sit above
    // the filters and are linked here.
    setTextureLoader (loadTextureAlpha);

    // Host detection comes first; it is switched off in this program (the mode stays 0).
    detectHostModeIfEnabled();

    // The options go to dropUnreadablePropertiesFile before they become the storage parameters, so
    // it acts before the file is opened.
    settings = std::make_unique<juce::ApplicationProperties>();
    const auto settingsOptions = makeMainSettingsOptions (getApplicationDisplayName());
    dropUnreadablePropertiesFile (settingsOptions);
    settings->setStorageParameters (settingsOptions);

    auto* file = getSettings();
    useImageLocation = file->getBoolValue (settingskeys::useImageLocation, settingsdefaults::useImageLocation);
    // Read before the next line overwrites it: installBuiltInPresetsWhereMissing compares this
    // older value.
    storedVersion = file->getIntValue (settingskeys::lastVersionNumber, settingsdefaults::lastVersionNumber);
    file->setValue (settingskeys::lastVersionNumber, currentVersion);

    createEffectLayers();

    // Made after createEffectLayers, so currentTool below is whatever tool that step set.
    canvas = new GenericAppDocument();
    addAndMakeVisible (canvas);
    canvas->toFront (false);
    canvas->currentTool = currentTool;
    // The width is the parent's less 300 and the height less 150: a 1280 x 800 parent gives a 980
    // x 650 canvas at (30, 34).
    setBoundsExpression (*canvas, "30, 34, left+parent.width - 300, top+parent.height - 150");

    // Set before load, which runs next.
    historyFolderName = getApplicationDisplayName();
    load();

    installBuiltInPresetsWhereMissing();

    buildExchangePaths();
    readExchangeFiles();
}

void GenericAppComponent::installBuiltInPresetsWhereMissing()
{
    const int threshold = getPresetInstallThreshold();
    // A threshold of -1 (the value here) never counts as older. With a threshold of 50 and a
    // current version of 60, a stored 40 counts as older; a stored 50 does not.
    const bool versionIsOlder = threshold != -1 && storedVersion < threshold && storedVersion < currentVersion;

    if (isLayerMode())
    {
        installLayerPresets (versionIsOlder);
        return;
    }

    // Each effect without a preset folder gets the built-in presets; when the stored version is
    // older, every effect does.
    for (auto& group : effectGroups)
        for (auto& effect : group.effects)
            if (! effect->hasPresetFolder() || versionIsOlder)
                effect->installBuiltInPresets();
}

void GenericAppComponent::buildPanTool()
{
    // A second call keeps the first tool.
    if (panTool != nullptr)
        return;

    auto tool = SxPanTool::createMainPanTool (usesToolTabBar());
    // With the tool tab bar the tool is not made a child here; otherwise it sits in the top bar.
    if (! usesToolTabBar())
    {
        addAndMakeVisible (tool.get());
        setBoundsExpression (*tool, SxPanTool::topBarBounds);
    }

    panTool = std::move (tool);
    applicationTools.add (panTool.get());
    // setActiveTool may still refuse it when the consulted layer does not accept it.
    setActiveTool (panTool.get());
}

void GenericAppComponent::interfaceBuilt()                  {}

void GenericAppComponent::createEffectLayers()              {}
// -1 switches the version-based preset install off.
int GenericAppComponent::getPresetInstallThreshold() const  { return -1; }
void GenericAppComponent::installLayerPresets (bool)        {}

//==============================================================================
juce::String GenericAppComponent::getApplicationDisplayName() const { return "Dapplecrest"; }
juce::String GenericAppComponent::getMakerName() const              { return "Korvane"; }
juce::String GenericAppComponent::getBundleIdentifier() const       { return "com.korvane.dapplecrest"; }
juce::String GenericAppComponent::getProductTag() const             { return {}; }

bool GenericAppComponent::isLayerMode() const               { return false; }
bool GenericAppComponent::usesToolTabBar() const            { return false; }
bool GenericAppComponent::hasCropButton() const             { return true; }
bool GenericAppComponent::hasProductTips() const            { return false; }
bool GenericAppComponent::hasProjectFiles() const           { return false; }
bool GenericAppComponent::hasNewProjectCommand() const      { return false; }
bool GenericAppComponent::usesLayerCrop() const             { return isLayerMode(); }
bool GenericAppComponent::notifiesOnLayerLoad() const       { return true; }
bool GenericAppComponent::limitsPhotoSize() const           { return false; }
bool GenericAppComponent::usesAreaAverageScaling() const    { return false; }
bool GenericAppComponent::rerendersPreviewAfterSave() const { return true; }
bool GenericAppComponent::isHostDetectionEnabled() const    { return false; }
int GenericAppComponent::getLayerPanelLimit() const         { return -1; }
bool GenericAppComponent::usesSharedToolBar() const         { return false; }
// A 1024-pixel square, the same size getRenderScale measures against.
FloatRect GenericAppComponent::getWorkingImageBounds() const { return { 0.0f, 0.0f, 1024.0f, 1024.0f }; }

juce::String GenericAppComponent::getNotificationPageUrl() const  { return {}; }
juce::String GenericAppComponent::getNotificationCountUrl() const { return {}; }
juce::String GenericAppComponent::getInfoPageUrl() const          { return {}; }

juce::String GenericAppComponent::getMakerWebServer() const
{
    auto* file = getSettings();
    // Null before initialise made the settings, giving an empty address; a set address is trimmed.
    return file != nullptr ? file->getValue (settingskeys::makerWebServer).trim() : juce::String();
}

void GenericAppComponent::openUrl (const juce::String& url)
{
    if (url.isNotEmpty())
        juce::URL (url).launchInDefaultBrowser();
}

namespace
{
    /** What a web page item says when no address is set: the address of the maker's web
        server is a setting, empty unless someone sets it. */
    juce::String noWebAddressText (const juce::String& page)
    {
        // Shared by the info and products items so that both say the same thing.
        return "No web address is set for the maker's web site, so the " + page + " cannot be opened.";
    }
}

void GenericAppComponent::openInfoPage()
{
    const auto url = getInfoPageUrl();
    if (url.isEmpty())
        showWarning ("Page not opened", noWebAddressText ("info page"));
    else
        openUrl (url);
}

void GenericAppComponent::openProductsPage()
{
    // The products page is the server address with "/products.html" added; an empty address warns
    // instead of opening.
    const auto server = getMakerWebServer();
    if (server.isEmpty())
        showWarning ("Page not opened", noWebAddressText ("products page"));
    else
        openUrl (server + "/products.html");
}

void GenericAppComponent::showProductTips()  {}
void GenericAppComponent::selectAll()        {}

//==============================================================================
void GenericAppComponent::memoryWarning()      {}
void GenericAppComponent::applicationResumed() {}

void GenericAppComponent::requestQuit()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

//==============================================================================
void GenericAppComponent::openProject()                     {}
void GenericAppComponent::openProjectFile (const juce::File&) {}
void GenericAppComponent::saveProject()                     {}
void GenericAppComponent::startNewProject()                 {}

//==============================================================================
void GenericAppComponent::renderFinished() {}

void GenericAppComponent::showRenderedImage (SxImageRgbaBytes* image)
{
    if (canvas != nullptr)
        canvas->setImage (image);
}

// Returns false on the one call that clears a set flag and true on every call after it.
bool GenericAppComponent::takeFirstRunFlag() noexcept
{
    if (! firstRunFlag)
        return true;

    firstRunFlag = false;
    return false;
}

//==============================================================================
void GenericAppComponent::addEffectGroup (const juce::String& name, const juce::Image& icon)
{
    EffectGroup group;
    group.name = name;
    group.icon = icon;
    effectGroups.push_back (std::move (group));
    // The new group becomes current, so the next addEffectToGroup calls fill it.
    currentGroupIndex = (int) effectGroups.size() - 1;
}

void GenericAppComponent::addEffectToGroup (std::unique_ptr<Layer> effect)
{
    if (effect == nullptr)
        return;

    // Without a group, the first effect makes one named after the application, with the group
    // icon.
    if (effectGroups.empty())
        addEffectGroup (getApplicationDisplayName(), makeGroupIcon());

    effectGroups[(size_t) currentGroupIndex].effects.push_back (std::move (effect));
}

juce::String GenericAppComponent::getCurrentGroupName() const
{
    // -1 before any group is added gives an empty name; getCurrentGroupIcon gives a null image the
    // same way.
    return currentGroupIndex >= 0 ? effectGroups[(size_t) currentGroupIndex].name : juce::String();
}

juce::Image GenericAppComponent::getCurrentGroupIcon() const
{
    return currentGroupIndex >= 0 ? effectGroups[(size_t) currentGroupIndex].icon : juce::Image();
}

void GenericAppComponent::addEffectLayer (Layer* layer, bool notify)
{
    if (layer == nullptr)
        return;

    Layer* placed = layer;

    // In layer mode the passed layer is only a template: a new instance is randomized and appended
    // to the stack. Otherwise the layer itself becomes the effect layer and is selected.
    if (isLayerMode())
    {
        placed = layer->createInstance();
        if (placed == nullptr)
            return;
        placed->randomize();
        placed->layerManager = layerManager.get();
        placed->host = this;
        layerManager->appendLayer (placed);
        placed->documentImageChanged (getSourceImage(), false);
    }
    else
    {
        placed->layerManager = layerManager.get();
        placed->host = this;
        layerManager->setEffectLayer (placed, false);
        layerManager->selectLayer (placed, true);
    }

    // Marked dirty and invalidated from itself so the render starts again from this layer.
    placed->setDirty (true);
    layerManager->invalidateFrom (placed, notify);
}

//==============================================================================
const juce::StringArray& GenericAppComponent::getSwitchedControlNames()
{
    // Built once, at the first call.
    static const juce::StringArray names { getPhotoButtonName, "savePhotoButton", "zoomInButton", "undoButton",
                                           "cropButton", "zoomOutButton", "redoButton", "originalButton",
                                           "randomizeButton", "randomizeEffectButton" };
    return names;
}

void GenericAppComponent::setSwitchedControlsEnabled (bool enabled)
{
    enableNamedChildren (*this, getSwitchedControlNames(), enabled);
}

void GenericAppComponent::enableControls()
{
    // Before a photo is open only the way to one is offered.
    if (getSourceImage() == nullptr)
    {
        // The other controls keep their state, and controlsEnabled is left unchanged.
        enableNamedChildren (*this, { getPhotoButtonName }, true);
        return;
    }

    controlsEnabled = true;
    setSwitchedControlsEnabled (true);
    if (toolTabBar != nullptr)
        toolTabBar->setEnabled (true);
    setPresetDrawerEnabled (true);
    menuItemsChanged();
}

void GenericAppComponent::disableControls()
{
    controlsEnabled = false;
    setSwitchedControlsEnabled (false);
    // The get-photo button comes back only when no photo is open and no recorded box is up.
    if (getSourceImage() == nullptr && ! hasModalComponent())
        enableNamedChildren (*this, { getPhotoButtonName }, true);
    if (toolTabBar != nullptr)
        toolTabBar->setEnabled (false);
    setPresetDrawerEnabled (false);
    menuItemsChanged();
}

void GenericAppComponent::restoreInterface()
{
    enableControls();

    if (isShowing())
        grabKeyboardFocus();

    repaint();
}

void GenericAppComponent::showWarning (const juce::String& title, const juce::String& text)
{
    // Without a message manager or any display nothing is shown and nothing is recorded.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, {}, nullptr, nullptr);
    // Relies on the box being modal at once, so that recordMessageBox finds it.
    recordMessageBox();
}

void GenericAppComponent::recordMessageBox()
{
    // The framework's message boxes come up modal at once, on top of the others.
    if (auto* box = juce::Component::getCurrentlyModalComponent())
        modalShown (box, true);
}

void GenericAppComponent::modalShown (juce::Component* component, bool soundAllowed)
{
    // The latest caller decides: message boxes allow the sound, file choosers and the crop box do
    // not.
    alertSoundEnabled = soundAllowed;

    if (component != nullptr)
    {
        // A second call for the same box neither adds it again nor attaches a second callback, but
        // it still disables the controls.
        const bool recorded = modalComponents.contains (component);
        if (! recorded)
            modalComponents.add (component);

        // Modal without taking the focus; a caller that runs the component's own modal
        // loop afterwards finds it modal already.
        if (! component->isCurrentlyModal (false))
            component->enterModalState (false, nullptr, false);

        if (! recorded)
            watchBoxEnd (*component, true);
    }

    disableControls();
}

void GenericAppComponent::watchBoxEnd (juce::Component& box, bool forget)
{
    // However the box ends (dismissed, cancelled, deleted), its end comes here: a recorded
    // box is forgotten, and once none is left the keys come back and what waited runs. The
    // framework calls this before a box it deletes on dismissal is gone, so the rest is
    // posted.
    juce::ModalComponentManager::getInstance()->attachCallback (
        &box, juce::ModalCallbackFunction::create (
                  [self = juce::Component::SafePointer<GenericAppComponent> (this),
                   watched = juce::Component::SafePointer<juce::Component> (&box), forget] (int) {
                      // Safe pointers: a box that ends after this component is gone does nothing.
                      if (self == nullptr)
                          return;
                      if (forget)
                          self->modalDismissed (watched.getComponent());
                      // Posted, because the framework calls back before it deletes a box dismissed
                      // this way.
                      juce::MessageManager::callAsync ([self] {
                          if (self != nullptr)
                              self->modalBoxesClosed();
                      });
                  }));
}

void GenericAppComponent::watchUnrecordedBoxes()
{
    // A modal component the editor did not show (a menu, say) holds work too; its end must
    // let that work run.
    watchedBoxes.removeIf ([] (const auto& box) { return box == nullptr || ! box->isCurrentlyModal (false); });
    for (auto* box : getModalBoxes())
    {
        if (modalComponents.contains (box) || watchedBoxes.contains (box))
            continue;
        watchedBoxes.add (box);
        watchBoxEnd (*box, false);
    }
}

void GenericAppComponent::modalDismissed (juce::Component* component)
{
    // Entries that have become null are dropped too.
    modalComponents.removeIf ([component] (const auto& recorded) { return recorded == nullptr || recorded == component; });

    // Leaving the modal state fires the callback from watchBoxEnd, which calls here again and
    // finds the box already forgotten and no longer modal.
    if (component != nullptr && component->isCurrentlyModal (false))
        component->exitModalState (1);

    // While any recorded box remains the controls stay off and the sound is off.
    if (hasModalComponent())
    {
        alertSoundEnabled = false;
        return;
    }

    alertSoundEnabled = true;
    enableControls();
}

bool GenericAppComponent::hasModalComponent() const noexcept
{
    for (const auto& recorded : modalComponents)
        if (recorded != nullptr)
            return true;

    return false;
}

SxCallOutBox* GenericAppComponent::getCropCallOutBox() const { return cropMode->getCropCallOutBox(); }

std::unique_ptr<SxImageRgbaBytes> GenericAppComponent::replaceFullSizePhoto (std::unique_ptr<SxImageRgbaBytes> photo)
{
    // A swap: the caller owns the photo it had, which CropMode keeps or frees.
    std::swap (originalImage, photo);
    return photo;
}

//==============================================================================
SxImageRgbaBytes* GenericAppComponent::getSourceImage()   { return sourceImage.get(); }
SxImageRgbaBytes* GenericAppComponent::getOriginalImage() { return originalImage.get(); }

void GenericAppComponent::setActiveTool (SxTool* tool)
{
    if (tool == currentTool)
        return;

    // The consulted layer can veto the tool; the same choice as getKeyLayer.
    auto* consulted = isLayerMode() ? layerManager->getSelectedLayer() : layerManager->getFirstEffectLayer();

    if (consulted != nullptr && ! consulted->acceptsTool (tool))
        return;

    if (currentTool != nullptr)
    {
        currentTool->setSelected (false);
        // The old tool keeps its canvas when the tool is cleared to null.
        if (tool != nullptr)
            currentTool->canvas = nullptr;
    }

    currentTool = tool;

    if (canvas != nullptr)
    {
        canvas->currentTool = tool;
        if (tool == nullptr)
            canvas->setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    if (tool != nullptr)
    {
        tool->canvas = canvas;
        tool->setSelected (true);
    }

    if (canvas != nullptr)
        canvas->repaint();
}

void GenericAppComponent::forgetCurrentTool()
{
    if (canvas != nullptr && canvas->currentTool == currentTool)
        canvas->currentTool = nullptr;

    currentTool = nullptr;
}

float GenericAppComponent::getRenderScale()
{
    if (getSourceImage() == nullptr)
        return 1.0f;

    auto* base = layerManager->getBaseLayer();

    if (base == nullptr || base->image == nullptr)
        return 1.0f;

    // The longer side over 1024: 4096 x 3072 gives 4.0, a 1024 square gives 1.0.
    return (float) juce::jmax (base->image->getWidth(), base->image->getHeight()) * 0.0009765625f;
}

//==============================================================================
void GenericAppComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (120, 120, 120));
}

void GenericAppComponent::mouseUp (const juce::MouseEvent&) {}

Layer* GenericAppComponent::getKeyLayer() const
{
    return isLayerMode() ? layerManager->getSelectedLayer() : layerManager->getFirstEffectLayer();
}

SxTool* GenericAppComponent::getToolForKeys() const
{
    // A tool gets keys only while it is selected and no preview render is running.
    return currentTool != nullptr && currentTool->isSelected() && ! isPreviewRenderRunning() ? currentTool : nullptr;
}

