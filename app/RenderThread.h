#pragma once

#include <juce_events/juce_events.h>

#include <exception>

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
    juce::uint64 serial;
};

//==============================================================================
/** The preview render: renders the whole stack once, then posts its completion message.
    It checks no stop request: every render runs to its end. What a layer throws (an
    allocation that fails, say) ends the render as well: it is kept for the completion,
    and the message is posted all the same. */
class RenderThread : public juce::Thread
{
public:
    explicit RenderThread (GenericAppComponent& component);
    ~RenderThread() override;

    void run() override;

    /** Unique to this thread: a new thread may be allocated where a finished one was,
        so the address alone cannot tell which render a message or a waiter meant. */
    const juce::uint64 serial;

    /** What the render threw, or null when it ran to its end; read once the thread has
        ended. */
    std::exception_ptr failure;

private:
    GenericAppComponent& component;
    juce::ReferenceCountedObjectPtr<RenderPreviewCompleteMessage> completion;
};

/** The one preview render thread in flight, or null. Message thread only. */
RenderThread*& runningPreviewRender() noexcept;

/** True while the render with this serial is the one in flight. */
bool isRunningPreviewRender (juce::uint64 serial) noexcept;
