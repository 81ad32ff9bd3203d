#include "widgets/SxModalRelease.h"

namespace
{
    /** A desktop mouse listener that follows blocked presses to their release. Deleted at
        shutdown, before the desktop it listens to (which exists before it). */
    class ModalReleaseHook : private juce::MouseListener,
                             private juce::Timer,
                             private juce::DeletedAtShutdown
    {
    public:
        ModalReleaseHook()  { juce::Desktop::getInstance().addGlobalMouseListener (this); }
        ~ModalReleaseHook() override
        {
            juce::Desktop::getInstance().removeGlobalMouseListener (this);
            clearSingletonInstance();
        }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ModalReleaseHook)

        void arm (juce::Component& modal) { armedModal = &modal; }

    private:
        void mouseDown (const juce::MouseEvent& e) override
        {
            auto* modal = armedModal.getComponent();
            armedModal = nullptr;

            // Only a press the framework blocked, right after it asked the modal component.
            if (modal == nullptr || e.originalComponent == nullptr
                || ! e.originalComponent->isCurrentlyBlockedByAnotherModalComponent()
                || juce::Component::getCurrentlyModalComponent (0) != modal)
                return;

            // A new press means the previous one was released, even when the message loop
            // was too busy to see it before this press arrived.
            if (isTimerRunning())
                releaseSeen();

            pressed = e.originalComponent;
            source = std::make_unique<juce::MouseInputSource> (e.source);
            startTimer (10);
        }

        void timerCallback() override
        {
            if (source != nullptr && source->isDragging())
                return;

            releaseSeen();
        }

        void releaseSeen()
        {
            stopTimer();
            source.reset();
            auto* component = pressed.getComponent();
            pressed = nullptr;

            if (component == nullptr || ! component->isCurrentlyBlockedByAnotherModalComponent())
                return;

            if (auto* receiver = dynamic_cast<SxModalReleaseReceiver*> (juce::Component::getCurrentlyModalComponent (0)))
                receiver->mouseUpOutsideModal();
        }

        juce::Component::SafePointer<juce::Component> armedModal, pressed;
        std::unique_ptr<juce::MouseInputSource> source;
    };

    JUCE_IMPLEMENT_SINGLETON (ModalReleaseHook)
}

void armModalReleaseHook (juce::Component& modalComponent)
{
    ModalReleaseHook::getInstance()->arm (modalComponent);
}
