#pragma once

#include <juce_events/juce_events.h>

class GenericAppComponent;
class RenderThread;

//==============================================================================
/** Posted by a finished preview render thread; its callback, on the message thread,
    hands the thread back to the main component that started it. */
class RenderPreviewCompleteMessage : public juce::CallbackMessage
{
public:
    RenderPreviewCompleteMessage (GenericAppComponent& component, RenderThread& thread);
    void messageCallback() override;

private:
    juce::Component::SafePointer<juce::Component> owner;
    RenderThread* thread;
};

//==============================================================================
/** The preview render: renders the whole stack once, then posts its completion message.
    It checks no stop request: every render runs to its end. */
class RenderThread : public juce::Thread
{
public:
    explicit RenderThread (GenericAppComponent& component);
    ~RenderThread() override;

    void run() override;

private:
    GenericAppComponent& component;
    juce::ReferenceCountedObjectPtr<RenderPreviewCompleteMessage> completion;
};

/** The one preview render thread in flight, or null. Message thread only. */
RenderThread*& runningPreviewRender() noexcept;
