// The main component's side of the exchange with a host photo application that runs this
// program as its external editor. Detection is off in this product, so the mode stays 0 and
// every operation here returns at its first test.
#include "app/GenericAppComponent.h"

#include "app/CropMode.h"
#include "app/ThreadedActivityWindow.h"
#include "canvas/GenericAppDocument.h"
#include "foundation/PixelOps.h"
#include "foundation/PropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "platform/AppFolders.h"
#include "platform/ApplicationQuit.h"
#include "widgets/SxAlerts.h"

namespace
{
    /** Renders a stack the replay has prepared, once, without rendering the preview again. */
    class ReplayRenderJob : public ThreadedActivityWindow
    {
    public:
        explicit ReplayRenderJob (LayerManager& m) : ThreadedActivityWindow ("Rendering...", 10000), manager (m) {}

        void runJob() override { result.reset (manager.renderStack (nullptr, false, true)); }

        LayerManager& manager;
        std::unique_ptr<SxImageRgbaBytes> result;
    };
}

//==============================================================================
void GenericAppComponent::detectHostModeIfEnabled()
{
    if (isHostDetectionEnabled())
        hostMode = detectParentHostMode();
}

int GenericAppComponent::detectParentHostMode() { return hostexchange::detectHostMode(); }

void GenericAppComponent::exitProcess (int code) { hostexchange::endProcess (code); }

void GenericAppComponent::quitWithoutAsking()
{
    if (juce::JUCEApplicationBase::getInstance() != nullptr)
        quitApplication();
}

void GenericAppComponent::askToSaveChanges (const juce::String& message, std::function<void (QuitAnswer)> answered)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle ("Save changes?")
                             .withMessage (message)
                             .withButton ("Save")
                             .withButton ("Don't Save")
                             .withButton ("Cancel")
                             .withAssociatedComponent (this);

    // Without a screen nobody can answer: quitting then must not lose the edits.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        juce::MessageManager::callAsync ([answered] { answered (QuitAnswer::cancel); });
        return;
    }

    // The framework numbers the buttons 1, 2, ... and the last one 0. It deletes the box
    // only after the answer has run, and Save runs the save, its chooser included: the
    // answered question leaves the screen first.
    auto question = std::make_shared<juce::Component::SafePointer<juce::Component>>();
    juce::AlertWindow::showAsync (options, [answered, question] (int button) {
        if (auto* box = question->getComponent())
            box->setVisible (false);
        answered (button == 1 ? QuitAnswer::save : button == 2 ? QuitAnswer::dontSave : QuitAnswer::cancel);
    });
    *question = juce::Component::getCurrentlyModalComponent();
    recordMessageBox();
}

void GenericAppComponent::buildExchangePaths()
{
    if (! isHostMode (1))
        return;

    // The host's plug-in may still be finishing its files.
    juce::Thread::sleep (exchangeSettleMilliseconds);
    exchangePaths = hostexchange::ExchangePaths::relativeTo (getLocalAppDataFolder());
}

void GenericAppComponent::readExchangeFiles()
{
    if (! isHostMode (2))
        return;

    hostexchange::ExchangeFile flag;
    if (! flag.open (exchangePaths.flag, "r+b"))
    {
        exitProcess (hostexchange::exchangeFailureExitCode);
        return;
    }
    flag.close();

    readHostImage (exchangePaths.image, true);
}

bool GenericAppComponent::startHostSession()
{
    // Aperture and the further hosts start neither the session timer nor the notice check.
    if (! isHostMode (1))
        return false;

    if (isHostMode (2))
    {
        if (! readHostImage (exchangePaths.image, true))
            return false;
        if (! isLayerMode())
            selectCategoryByName (hostText, 0, false);
    }

    startTimer (hostStartTimerId, 325);
    return true;
}

void GenericAppComponent::startHostMode()
{
    if (! isHostMode())
        return;

    if (isHostMode (2) && ! readHostImage (exchangePaths.image, false))
        return;

    if (hostActionLength == 0 && canvas != nullptr)
        canvas->zoomToFit (false);
}

bool GenericAppComponent::readHostImage (const juce::File& path, bool headerOnly)
{
    if (! isHostMode())
        return false;

    // Read completely before anything is replaced: a rejected file ends the run as a
    // missing one does, and leaves the photo as it was.
    hostexchange::HostImage image;
    if (hostexchange::readHostImage (path, headerOnly, image) != hostexchange::ReadResult::ok)
    {
        exitProcess (hostexchange::exchangeFailureExitCode);
        return false;
    }

    hostText = image.groupName;
    hostActionLength = image.actionLength;
    if (headerOnly)
        return true;

    // The stack reads the images this replaces.
    waitForPreviewRender();

    cropMode->clearStoredCrop();
    hostRecord = image.record;
    hostSelectionMask = std::move (image.mask);
    photoMetadata.clear();
    resolutionX = resolutionY = 72.0f;
    originalImage = std::move (image.photo);
    swapFileWritten = false;   // the swap file holds no photo of the host's

    replayHostAction();
    return true;
}

void GenericAppComponent::replayHostAction()
{
    if (! isHostMode() || originalImage == nullptr)
        return;

    if (hostActionLength == 0)
    {
        resetProject (false);
        restoreInterface();
        return;
    }

    // Replay without the interface: nothing is rendered for the screen from now on.
    const juce::ScopedValueSetter<bool> replaying (replayingHostAction, true);
    renderSuppressed = true;
    resetProject (false);
    restoreInterface();

    auto actionSet = parsePresetXml (exchangePaths.actionData);
    if (actionSet == nullptr || actionSet->getAllProperties().size() == 0)
    {
        exitProcess (hostexchange::exchangeFailureExitCode);
        return;
    }

    if (isLayerMode())
    {
        loadLayerModeHostAction (*actionSet);
    }
    else
    {
        selectCategoryByName (hostText, 0, false);

        // An effect the current group does not carry leaves the group's first effect.
        const auto effectName = actionSet->getValue ("EffectName");
        const auto& effects = effectGroups[(size_t) juce::jmax (0, currentGroupIndex)].effects;
        for (size_t i = 0; i < effects.size(); ++i)
            if (effects[i]->getEffectName() == effectName)
                selectEffect ((int) i, false);

        if (auto* effect = layerManager->getFirstEffectLayer())
            effect->loadState (*actionSet, false);
    }

    auto* base = layerManager->getBaseLayer();
    auto* effect = layerManager->getFirstEffectLayer();
    if (base == nullptr || effect == nullptr)
    {
        exitProcess (hostexchange::exchangeFailureExitCode);
        return;
    }

    layerManager->isFinalRender = true;
    base->image = originalImage.get();
    if (isLayerMode())
        layerManager->notifyImageCropped (sourceImage.get(), originalImage.get());
    else
        effect->imageCropped (sourceImage.get(), originalImage.get());

    savePhoto();
}

//==============================================================================
void GenericAppComponent::applyHostSelectionMask (SxImageRgbaBytes& result, const SxImageRgbaBytes& photo,
                                                  const SxImageAlphaByte& mask)
{
    hostexchange::applyHostSelectionMask (result, photo, mask);
}

std::vector<uint8_t> GenericAppComponent::copyResultToHostBuffer (SxImageRgbaBytes& result)
{
    if (! isHostMode() || originalImage == nullptr)
        return {};

    if (hostSelectionMask != nullptr && hostSelectionMask->width > 0)
    {
        const int w = originalImage->getWidth(), h = originalImage->getHeight();
        SxImageAlphaByte scaled (w, h);
        drawScaled (scaled, *hostSelectionMask,
                    { 0.0f, 0.0f, (float) (hostSelectionMask->width - 1), (float) (hostSelectionMask->height - 1) },
                    { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) }, 1);
        applyHostSelectionMask (result, *originalImage, scaled);
    }

    return hostexchange::copyResultToHostBuffer (result, hostRecord);
}

bool GenericAppComponent::writeActionData (hostexchange::ExchangeFile& file)
{
    SxPropertySet actionSet;
    if (isLayerMode())
    {
        layerManager->saveLayers (actionSet, false);
    }
    else if (auto* effect = layerManager->getFirstEffectLayer())
    {
        effect->saveState (actionSet, false);
        actionSet.setValue ("EffectName", effect->getEffectName());
    }

    auto document = actionSet.toPlistXml();
    document->setTagName ("actionData");
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;

    writingActionData = true;
    const bool written = hostexchange::writeActionData (file, document->toString (format));
    writingActionData = false;
    return written;
}

std::unique_ptr<SxImageRgbaBytes> GenericAppComponent::renderReplayedStack()
{
    renderInProgress = true;
    ReplayRenderJob job (*layerManager);
    job.setActivityMessage ("Saving...");
    job.runWithActivityWindow (juce::Thread::Priority::normal);
    renderInProgress = false;
    renderFinished();
    return std::move (job.result);
}

bool GenericAppComponent::writeHostResultFile (const std::vector<uint8_t>& buffer)
{
    auto* app = juce::JUCEApplicationBase::getInstance();
    const auto name = app != nullptr ? app->getApplicationName() : getApplicationDisplayName();
    return hostexchange::writeHostResult (exchangePaths.image, name,
                                          [this] (hostexchange::ExchangeFile& file) { return writeActionData (file); },
                                          buffer);
}

void GenericAppComponent::writeBackToHost()
{
    if (getSourceImage() == nullptr || originalImage == nullptr)
        return;

    if (isHostMode (2))
    {
        auto result = hostActionLength != 0 ? renderReplayedStack() : renderFullResolution();
        if (result == nullptr)
            return;

        const auto buffer = copyResultToHostBuffer (*result);

        // The completion marker tells the host that a result is there: it is written only
        // after the whole result was.
        if (exchangePaths.image.exists())
            exchangePaths.data.deleteFile();
        if (buffer.empty() || ! writeHostResultFile (buffer) || ! hostexchange::writeCompletionMarker (exchangePaths.data))
        {
            showWarning ("Photo not applied", "The result could not be handed back to the host application.");
            return;
        }
        quitWithoutAsking();
        return;
    }

    // Lightroom and Aperture: the result replaces the photo file they handed over.
    auto result = renderFullResolution();
    if (result != nullptr && saveRenderedPhoto (std::move (result), photoFile).existsAsFile())
        quitWithoutAsking();
}

//==============================================================================
bool GenericAppComponent::confirmQuit()
{
    if (! isHostMode())
    {
        // One request until it is answered: a second quit while the first waits or asks
        // asks nothing more.
        if (quitRequest != QuitRequest::none)
            return false;

        // A quit during a save, a question or a box waits for it to end and then decides
        // on the edits as they are then (a save that wrote them leaves nothing to ask).
        juce::Component::SafePointer<GenericAppComponent> self (this);
        const bool waits = waitsForItsTurn ([self] {
            if (self == nullptr)
                return;
            self->quitRequest = QuitRequest::none;
            if (self->decideQuit())
                self->quitWithoutAsking();
        });
        if (waits)
        {
            quitRequest = QuitRequest::waiting;
            return false;
        }
        return decideQuit();
    }

    // One question at a time: a second quit while it is up asks nothing more.
    if (quitAlert == nullptr)
        quitAlert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?",
                                                "Plugin is active, would you like to Quit or Apply?", this);
    return false;
}

bool GenericAppComponent::decideQuit()
{
    // Comparing the edits waits for a running render and delivers messages meanwhile: a
    // quit asked then is the same request.
    quitRequest = QuitRequest::asking;
    askingToSave = true;
    if (! hasUnsavedEdits())
    {
        askingToSave = false;
        quitRequest = QuitRequest::none;
        return true;
    }

    const auto message = "Do you want to save the changes made to \"" + photoFile.getFileName() + "\" before quitting?";
    askToSaveChanges (message, [self = juce::Component::SafePointer<GenericAppComponent> (this)] (QuitAnswer answer) {
        if (self == nullptr)
            return;
        self->askingToSave = false;

        // Save quits only when this save wrote the photo: cancelled at its chooser or
        // failed, the editor stays with its edits.
        const bool quits = answer == QuitAnswer::dontSave || (answer == QuitAnswer::save && self->savePhoto());
        if (self == nullptr)
            return;
        self->quitRequest = QuitRequest::none;
        if (quits)
        {
            self->quitWithoutAsking();
            return;
        }
        self->runWaitingWork();
    });
    return false;
}

