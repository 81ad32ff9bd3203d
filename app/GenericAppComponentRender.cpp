#include "app/GenericAppComponent.h"
#include "app/AppSettings.h"
#include "app/CropMode.h"
#include "app/RenderThread.h"

#include "canvas/GenericAppDocument.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "widgets/SxActivity.h"

//==============================================================================
RenderThread*& runningPreviewRender() noexcept
{
    static RenderThread* running = nullptr;
    return running;
}

bool isRunningPreviewRender (juce::uint64 serial) noexcept
{
    auto* running = runningPreviewRender();
    return running != nullptr && running->serial == serial;
}

static juce::uint64 nextRenderSerial() noexcept
{
    static juce::uint64 last = 0;   // threads are made on the message thread only
    return ++last;
}

RenderPreviewCompleteMessage::RenderPreviewCompleteMessage (GenericAppComponent& component, RenderThread& t)
    : owner (&component), serial (t.serial)
{
}

void RenderPreviewCompleteMessage::messageCallback()
{
    // The component waits for and deletes its thread when it goes first; then the
    // message finds nothing to complete.
    auto* component = dynamic_cast<GenericAppComponent*> (owner.getComponent());
    if (component != nullptr && isRunningPreviewRender (serial))
        component->previewThreadCompleted();
}

RenderThread::RenderThread (GenericAppComponent& c)
    : juce::Thread ("Rendering..."), serial (nextRenderSerial()), component (c), completion (new RenderPreviewCompleteMessage (c, *this))
{
}

RenderThread::~RenderThread() { stopThread (-1); }

void RenderThread::run()
{
    try
    {
        component.getLayerManager()->renderStack (nullptr, false, false);
    }
    catch (...)
    {
        failure = std::current_exception();
    }

    // Without its message the render would hold the editor for good. Posting needs a
    // little memory, which a failed render has just given back: it is tried until it goes
    // or the component, going first, stops the thread.
    while (! threadShouldExit())
    {
        try
        {
            completion->post();
            return;
        }
        catch (const std::bad_alloc&)
        {
            wait (10);
        }
    }
}

//==============================================================================
bool GenericAppComponent::isPreviewRenderRunning() const { return runningPreviewRender() != nullptr; }

void GenericAppComponent::startPreviewRender (bool showBusy)
{
    // The layers' dirty flags already carry the change: the running render's completion
    // pass shows it, or the render that follows a save.
    if (savingPhoto)
        previewOwedAfterSave = true;

    if (renderSuppressed || savingPhoto || runningPreviewRender() != nullptr)
        return;

    // A render that cannot start holds nothing: the change stays in the dirty flags.
    try
    {
        launchPreviewRender (showBusy);
    }
    catch (...)
    {
        auto failure = std::current_exception();
        if (auto* thread = std::exchange (runningPreviewRender(), nullptr))
        {
            thread->stopThread (-1);
            delete thread;
        }
        endModalBusyPanel();
        renderInProgress = false;
        previewRenderFailed (failure);
    }
}

void GenericAppComponent::launchPreviewRender (bool showBusy)
{
    renderInProgress = true;
    if (canvas != nullptr)
        canvas->repaint();

    juce::Component* holder = canvas != nullptr ? static_cast<juce::Component*> (canvas) : this;

    if (busyPanel == nullptr)
        busyPanel = std::make_unique<SxActivityContainer>();

    auto& panel = static_cast<SxActivityContainer&> (*busyPanel);

    // The framework withholds input from the window only while its modal component is
    // showing, so the panel is always attached and visible; when it is not to be seen it
    // has no size.
    holder->addAndMakeVisible (panel);
    panel.toFront (false);

    if (takeFirstRunFlag() && showBusy)
    {
        panel.setCentreRelative (0.5f, 0.5f);
        panel.setMessage ("Rendering...");
        panel.startIndicator();
    }
    else
    {
        panel.setBounds (holder->getWidth() / 2, holder->getHeight() / 2, 0, 0);
    }

    if (! panel.isCurrentlyModal (false))
    {
        if (takeFirstRunFlag())
            modalShown (&panel, true);

        if (! panel.isCurrentlyModal (false))
            panel.enterModalState (false, nullptr, false);
    }

    layerManager->isFinalRender = false;

    auto thread = std::make_unique<RenderThread> (*this);
    runningPreviewRender() = thread.get();
    if (! thread->startThread())
    {
        runningPreviewRender() = nullptr;
        throw std::runtime_error ("the render thread could not be started");
    }
    ++previewThreadsStarted;
    thread.release();
}

void GenericAppComponent::endModalBusyPanel()
{
    if (busyPanel == nullptr)
        return;

    modalDismissed (busyPanel.get());
    busyPanel->exitModalState (0);

    if (auto* parent = busyPanel->getParentComponent())
        parent->removeChildComponent (busyPanel.get());

    busyPanel.reset();
}

void GenericAppComponent::previewThreadCompleted()
{
    // The render is over whatever follows: the thread goes first, so that nothing below,
    // a failure included, can leave the editor waiting for it.
    std::unique_ptr<RenderThread> thread (std::exchange (runningPreviewRender(), nullptr));
    std::exception_ptr failure;
    if (thread != nullptr)
    {
        thread->stopThread (-1);
        failure = thread->failure;
        thread.reset();
    }

    // The completion pass re-renders what was marked dirty while the thread ran.
    if (failure == nullptr)
        failure = renderPreviewNow (nullptr, false);

    try
    {
        endModalBusyPanel();
    }
    catch (...)
    {
        busyPanel.reset();
        if (failure == nullptr)
            failure = std::current_exception();
    }
    renderInProgress = false;

    if (failure != nullptr)
        previewRenderFailed (failure);
    else if (! showingOriginal)
        showRenderedImage (lastPreviewImage);

    renderFinished();
    previewRenderFinished();

    if (hasModalComponent() == false && getSourceImage() != nullptr && interfaceRestored)
        enableControls();
}

std::exception_ptr GenericAppComponent::renderPreviewNow (const FloatRect* region, bool noCloudOnObjects,
                                                          SxImageRgbaBytes** rendered)
{
    try
    {
        layerManager->isFinalRender = false;
        auto* result = layerManager->renderStack (region, noCloudOnObjects, false);
        if (result != nullptr || region == nullptr)
            lastPreviewImage = result;
        if (rendered != nullptr)
            *rendered = result;
        return {};
    }
    catch (...)
    {
        return std::current_exception();
    }
}

void GenericAppComponent::previewRenderFailed (std::exception_ptr failure)
{
    // What the render left in the layers cannot be trusted, and the change it was to show
    // must not be lost: every layer renders again with the next change. The view keeps the
    // last preview while a layer still holds it, and shows the working copy otherwise.
    layerManager->invalidateAll();
    if (! layerManager->holdsOutput (lastPreviewImage))
        lastPreviewImage = nullptr;
    if (! showingOriginal)
        showRenderedImage (lastPreviewImage != nullptr ? lastPreviewImage : getSourceImage());

    showWarning ("Preview not updated", "The preview could not be brought up to date: "
                                            + describeFailure (failure, "there is not enough memory")
                                            + ". The next change renders it again.");
}

juce::String GenericAppComponent::describeFailure (std::exception_ptr failure, const juce::String& outOfMemory)
{
    try
    {
        std::rethrow_exception (failure);
    }
    catch (const std::bad_alloc&)
    {
        return outOfMemory;
    }
    catch (const std::exception& e)
    {
        const auto text = juce::String (e.what()).trim();
        return text.isNotEmpty() ? text : juce::String ("an error stopped it");
    }
    catch (...)
    {
        return "an error stopped it";
    }
}

void GenericAppComponent::stopRunningPreviewRender()
{
    auto* thread = runningPreviewRender();
    if (thread == nullptr)
        return;

    thread->stopThread (-1);
    delete thread;
    runningPreviewRender() = nullptr;
    busyPanel.reset();
    renderInProgress = false;
}

void GenericAppComponent::waitForPreviewRender()
{
    // The completion message comes through the message loop: run it until the thread has
    // been handed back. When the loop cannot run here (a nested call from a modal
    // state), complete directly once the thread has ended.
    while (runningPreviewRender() != nullptr)
    {
        // The loop may complete this render and start the next one, which may be
        // allocated at the same address: the serial tells them apart.
        const auto serial = runningPreviewRender()->serial;
        runningPreviewRender()->waitForThreadToExit (-1);

        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
            mm->runDispatchLoopUntil (5);

        if (isRunningPreviewRender (serial))
            previewThreadCompleted();
    }
}

void GenericAppComponent::runWhenNoRenderSaveOrBox (std::function<void()> action)
{
    if (action == nullptr)
        return;

    // Behind whatever waits already, also when the wait has just ended and what waited
    // has not run yet: work runs in the order it arrived.
    waitingWork.push_back (std::move (action));
    runWaitingWork();
    if (! waitingWork.empty())
        watchUnrecordedBoxes();
}

bool GenericAppComponent::isWorkHeld() const
{
    return isPreviewRenderRunning() || savingPhoto || askingToSave || isModalBoxUp();
}

bool GenericAppComponent::isModalBoxUp() const
{
    return hasModalComponent() || (cropMode != nullptr && getCropCallOutBox() != nullptr)
           || ! getModalBoxes().isEmpty();
}

juce::Array<juce::Component*> GenericAppComponent::getModalBoxes() const
{
    // The preview render's busy panel is modal too, but it is the render, which holds work
    // on its own and ends without being a box the person closes.
    juce::Array<juce::Component*> boxes;
    if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
        for (int i = 0; i < modal->getNumModalComponents(); ++i)
            if (auto* box = modal->getModalComponent (i); box != nullptr && box != busyPanel.get())
                boxes.add (box);
    return boxes;
}

bool GenericAppComponent::waitsForItsTurn (std::function<void()> retry)
{
    // What the queue runs has waited its turn already; anything else goes behind what
    // waits, so nothing overtakes work that arrived before it.
    if (! isWorkHeld() && (runningWaitingItem || waitingWork.empty()))
        return false;

    waitingWork.push_back (std::move (retry));
    watchUnrecordedBoxes();
    return true;
}

void GenericAppComponent::runWaitingWork()
{
    // An action that waits for a render inside runs this again from the render's
    // completion; the loop below carries on with what arrived meanwhile, in order.
    if (runningWaitingWork)
        return;

    {
        const juce::ScopedValueSetter<bool> running (runningWaitingWork, true);
        while (! waitingWork.empty() && ! isWorkHeld())
        {
            auto action = std::move (waitingWork.front());
            waitingWork.erase (waitingWork.begin());
            const juce::ScopedValueSetter<bool> item (runningWaitingItem, true);
            action();
        }
    }

    // A box that came up after the work was queued (a menu opened meanwhile) may be what
    // holds it now: its end must run it.
    if (! waitingWork.empty())
        watchUnrecordedBoxes();
}

void GenericAppComponent::modalBoxesClosed()
{
    if (isModalBoxUp())
    {
        if (! waitingWork.empty())
            watchUnrecordedBoxes();
        return;
    }

    takeKeysBack();
    runWaitingWork();
}

void GenericAppComponent::previewRenderFinished() { runWaitingWork(); }

//==============================================================================
struct GenericAppComponent::StepStart
{
    SxPropertySet edit;
    SxUndo::Saved undo;
    bool photoChangedSinceSave = false;
    juce::String savedEditState;

    // The photo and what came with it.
    SxImageRgbaBytes* photo = nullptr;
    SxImageRgbaBytes* working = nullptr;
    juce::File photoFile;
    juce::NamedValueSet metadata;
    juce::String title;
    float resolutionX = 72.0f, resolutionY = 72.0f;
    bool swapFileWritten = false;
    FloatRect cropFractions;
    int cropMode = 0;
    juce::StringPairArray settings;
    juce::StringArray unsetSettings;

    /** The images the step replaced, until it has ended. */
    std::vector<std::unique_ptr<SxImageRgbaBytes>> replaced;

    static inline const char* const photoSettings[] = { settingskeys::imagePath, settingskeys::freshProject,
                                                        settingskeys::freshProjectUndoCount,
                                                        settingskeys::needsToLoadImagePath };
};

void GenericAppComponent::StepStartDeleter::operator() (StepStart* start) const noexcept { delete start; }

std::unique_ptr<GenericAppComponent::StepStart, GenericAppComponent::StepStartDeleter> GenericAppComponent::beginStep()
{
    std::unique_ptr<StepStart, StepStartDeleter> start (new StepStart());
    start->replaced.reserve (4);
    if (getSourceImage() != nullptr)
        captureEditState (start->edit);
    start->undo = undoStore.save();
    start->photoChangedSinceSave = photoChangedSinceSave;
    start->savedEditState = savedEditState;
    start->photo = originalImage.get();
    start->working = sourceImage.get();
    start->photoFile = photoFile;
    start->metadata = photoMetadata;
    start->title = titleText;
    start->resolutionX = resolutionX;
    start->resolutionY = resolutionY;
    start->swapFileWritten = swapFileWritten;
    start->cropFractions = cropMode->getCropFractions();
    start->cropMode = cropMode->getCropAspectMode();
    if (auto* file = getSettings())
        for (auto* key : StepStart::photoSettings)
        {
            if (file->containsKey (key))
                start->settings.set (key, file->getValue (key));
            else
                start->unsetSettings.add (key);
        }

    stepStart = start.get();
    return start;
}

void GenericAppComponent::keepUntilStepEnds (std::unique_ptr<SxImageRgbaBytes> image)
{
    if (stepStart != nullptr && image != nullptr)
        stepStart->replaced.push_back (std::move (image));   // room was made when the step began
}

void GenericAppComponent::stepFailed (std::unique_ptr<StepStart, StepStartDeleter> start, std::exception_ptr failure,
                                      const char* title, const char* failed)
{
    // A step that failed before it could note where it started changed nothing.
    if (start != nullptr)
    {
        try
        {
            rollBack (*start);
        }
        catch (...)
        {
            // Taking it back needs memory too: what could not be put back renders again at
            // the next change.
            layerManager->invalidateAll();
        }
    }
    stepStart = nullptr;
    start.reset();

    showWarning (title, juce::String (failed) + ": " + describeFailure (failure, "there is not enough memory")
                            + ". The photo and its edits are as they were.");
}

void GenericAppComponent::rollBack (StepStart& start)
{
    // A render the step started reads what is put back here.
    waitForPreviewRender();

    auto takeBack = [&start] (std::unique_ptr<SxImageRgbaBytes>& slot, SxImageRgbaBytes* wanted) {
        if (slot.get() == wanted)
            return;
        for (auto& kept : start.replaced)
            if (kept.get() == wanted)
            {
                std::swap (slot, kept);
                return;
            }
    };

    if (originalImage.get() != start.photo || sourceImage.get() != start.working)
    {
        if (auto* base = layerManager->getBaseLayer())
            base->image = nullptr;
        if (canvas != nullptr)
            canvas->setImage (nullptr);
        lastPreviewImage = nullptr;

        if (originalImage.get() != start.photo)
        {
            auto fromCrop = cropMode->takeBackPhotoAsOpened (start.photo);
            if (fromCrop != nullptr)
                start.replaced.push_back (std::move (fromCrop));
        }
        takeBack (originalImage, start.photo);
        takeBack (sourceImage, start.working);

        cropMode->setStoredCrop (start.cropFractions, start.cropMode);

        if (auto* base = layerManager->getBaseLayer())
            base->image = sourceImage.get();
        for (auto& group : effectGroups)
            for (auto& effect : group.effects)
                if (! isLayerMode())
                    effect->documentImageChanged (sourceImage.get(), false);
        showRenderedImage (sourceImage.get());
    }

    // An open wrote the swap file of the photo it brought.
    swapFileWritten = swapFileWritten && photoFile == start.photoFile && start.swapFileWritten;
    photoFile = start.photoFile;
    photoMetadata = start.metadata;
    if (titleText != start.title)
    {
        titleText = start.title;
        if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
            window->setName (titleText);
    }
    resolutionX = start.resolutionX;
    resolutionY = start.resolutionY;

    if (auto* file = getSettings())
    {
        for (auto& key : start.settings.getAllKeys())
            file->setValue (key, start.settings[key]);
        for (auto& key : start.unsetSettings)
            file->removeValue (key);
    }

    if (start.edit.getAllProperties().size() > 0)
        applyEditState (start.edit);
    undoStore.restore (start.undo);
    photoChangedSinceSave = start.photoChangedSinceSave;
    savedEditState = start.savedEditState;

    // The layers' outputs are of what the step left: the preview is rendered again.
    layerManager->invalidateAll();
    if (sourceImage != nullptr)
        requestPreviewRender();
}

//==============================================================================
void GenericAppComponent::renderRegion (const FloatRect& rect, bool noCloudOnObjects)
{
    if (savingPhoto)
        previewOwedAfterSave = true;

    if (isPreviewRenderRunning() || savingPhoto)
        return;

    SxImageRgbaBytes* result = nullptr;
    if (auto failure = renderPreviewNow (&rect, noCloudOnObjects, &result))
        return previewRenderFailed (failure);

    if (canvas == nullptr || result == nullptr)
        return;

    // The stack renders into the image the view shows unless a layer had to make a new
    // one; then the view gets the new image whole.
    if (canvas->getWorkingImage() == result)
        canvas->updateImageRegion (rect);
    else
        canvas->setImage (result);
}

void GenericAppComponent::showOriginal (bool show)
{
    if (getSourceImage() == nullptr)
        return;

    if (show)
    {
        showingOriginal = true;
        showRenderedImage (getSourceImage());
        return;
    }

    waitForPreviewRender();
    showingOriginal = false;
    if (auto failure = renderPreviewNow (nullptr, false))
        return previewRenderFailed (failure);
    showRenderedImage (lastPreviewImage);
}
