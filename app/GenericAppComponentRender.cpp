#include "app/GenericAppComponent.h"
#include "app/CropMode.h"
#include "app/RenderThread.h"

#include "canvas/GenericAppDocument.h"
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
    component.getLayerManager()->renderStack (nullptr, false, false);
    completion->post();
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

    ++previewThreadsStarted;
    auto* thread = new RenderThread (*this);
    runningPreviewRender() = thread;
    thread->startThread();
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
    auto* thread = runningPreviewRender();

    // The completion pass re-renders what was marked dirty while the thread ran.
    layerManager->isFinalRender = false;
    lastPreviewImage = layerManager->renderStack (nullptr, false, false);
    if (! showingOriginal)
        showRenderedImage (lastPreviewImage);

    endModalBusyPanel();
    renderInProgress = false;

    if (thread != nullptr)
    {
        thread->stopThread (-1);
        delete thread;
        runningPreviewRender() = nullptr;
    }

    renderFinished();
    previewRenderFinished();

    if (hasModalComponent() == false && getSourceImage() != nullptr && interfaceRestored)
        enableControls();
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

    const juce::ScopedValueSetter<bool> running (runningWaitingWork, true);
    while (! waitingWork.empty() && ! isWorkHeld())
    {
        auto action = std::move (waitingWork.front());
        waitingWork.erase (waitingWork.begin());
        const juce::ScopedValueSetter<bool> item (runningWaitingItem, true);
        action();
    }
}

void GenericAppComponent::modalBoxesClosed()
{
    if (isModalBoxUp())
        return;

    takeKeysBack();
    runWaitingWork();
}

void GenericAppComponent::previewRenderFinished() { runWaitingWork(); }

//==============================================================================
void GenericAppComponent::renderRegion (const FloatRect& rect, bool noCloudOnObjects)
{
    if (savingPhoto)
        previewOwedAfterSave = true;

    if (isPreviewRenderRunning() || savingPhoto)
        return;

    layerManager->isFinalRender = false;
    auto* result = layerManager->renderStack (&rect, noCloudOnObjects, false);
    if (result != nullptr)
        lastPreviewImage = result;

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
    layerManager->isFinalRender = false;
    lastPreviewImage = layerManager->renderStack (nullptr, false, false);
    showRenderedImage (lastPreviewImage);
    showingOriginal = false;
}
