#pragma once

#include "widgets/EaseComponentAnimator.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxComponent.h"

/** Draws an alert's message: white-ish text of height 17, fitted into the whole component,
    left-justified, at most 8 lines. */
class SxAlertPaintComponent : public SxComponent
{
public:
    SxAlertPaintComponent() : SxComponent ({}) {}
    void paint (juce::Graphics& g) override;

    juce::String message;
};

/** An in-window message with an "OK" button. It adds itself to the main component, slides down
    from above its top edge and, after "OK", slides back up, tells the owner 300 ms after the
    click (with itself as source) and deletes itself. The owner never deletes it. */
class SxAlertComponent : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public SxControlChangedCallback
{
public:
    SxAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                      SxControlChangedCallback* callback);
    ~SxAlertComponent() override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    void controlChanged (juce::Component*) override {}

    EaseComponentAnimator& getAnimator() noexcept { return animator; }
    juce::Button* getDoneButton() const noexcept  { return doneButton; }

    static constexpr int restTimer = 1, tellTimer = 2, deleteTimer = 3;

private:
    EaseComponentAnimator animator;
    SxControlChangedCallback* callback;
    juce::Button* doneButton = nullptr;
};

/** The question asked when a host application's editor session is quit: "Apply" (told at
    once, source the button), "Quit" (told 300 ms later, source the button) or "Cancel" (told
    300 ms later with the alert as source, which then deletes itself). After "Apply" or
    "Quit" the alert stays out of sight above the edge until the application ends. */
class SxPluginAlertComponent : public SxComponent,
                               public juce::Button::Listener,
                               public juce::MultiTimer,
                               public SxControlChangedCallback
{
public:
    SxPluginAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                            SxControlChangedCallback* callback);
    ~SxPluginAlertComponent() override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    void controlChanged (juce::Component*) override {}

    EaseComponentAnimator& getAnimator() noexcept { return animator; }
    juce::Button* getApplyButton() const noexcept  { return applyButton; }
    juce::Button* getQuitButton() const noexcept   { return quitButton; }
    juce::Button* getCancelButton() const noexcept { return cancelButton; }

    static constexpr int restTimer = 1, tellTimer = 2, deleteTimer = 3, quitTimer = 20;

private:
    EaseComponentAnimator animator;
    juce::Button* applyButton = nullptr;
    juce::Button* quitButton = nullptr;
    juce::Button* cancelButton = nullptr;
    SxControlChangedCallback* callback;
};

/** A message that fades in over its parent, stays 1500 ms, fades out and deletes itself; a
    press on it removes it at once. */
class SxAlertFadeMessage : public SxComponent,
                           public juce::MultiTimer,
                           public SxControlChangedCallback
{
public:
    /** parent null: the main component. kept is stored and never read. */
    SxAlertFadeMessage (const juce::String& name, const juce::String& text, void* kept, int fadeMilliseconds,
                        juce::Component* parent);
    ~SxAlertFadeMessage() override;

    void timerCallback (int timerId) override;
    void mouseDown (const juce::MouseEvent&) override;
    void controlChanged (juce::Component*) override {}

    EaseComponentAnimator& getAnimator() noexcept { return animator; }

    static constexpr int fadeInTimer = 1, fadeOutTimer = 2, deleteTimer = 3;

private:
    EaseComponentAnimator animator;
    int fadeMilliseconds;
    [[maybe_unused]] void* kept;   // stored and never read
};
