#pragma once

#include "widgets/EaseComponentAnimator.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxButtons.h"
#include "widgets/SxComponent.h"

#include <cstdint>

class SxCheckbox;
class SxLabelColorPicker;
class SxNamingDialog;

//==============================================================================
/** The standard framed panel: a 27-pixel title bar with a centred title, a body and a
    27-pixel bottom bar, all drawn from interface images. Built in two steps: construct, then
    buildPanel (the title may be set before or after). */
class SxPanelComponent : public SxComponent
{
public:
    SxPanelComponent (bool noTitleBar, bool extraBottomMargin);

    /** Stores the title and shows it on the title label once there is one. */
    void setTitle (const juce::String& newTitle);
    const juce::String& getTitle() const noexcept { return title; }

    virtual void buildPanel();
    virtual void buildTitleBar (juce::Component* container);

    juce::Label* getTitleLabel() const noexcept { return titleLabel; }

protected:
    bool noTitleBar, extraBottomMargin;

    /** False for a panel whose body, inset and fill reach its bottom edge, without the
        bottom bar: a panel too short for the bar to sit below its contents. Read by
        buildPanel. */
    bool hasBottomBar = true;

    juce::String title;
    juce::Label* titleLabel = nullptr;

private:
    std::unique_ptr<juce::Component> unshownTitleBar;
    std::unique_ptr<juce::Label> unshownTitleLabel;
};

/** The panel as a dialog's background. */
class SxDialogPanelComponent : public SxPanelComponent
{
public:
    SxDialogPanelComponent() : SxPanelComponent (false, false) {}

    /** A strip of three "ui_inset-rpanel-center" slices across the top 27 pixels. */
    virtual void buildTitleStrip();
};

//==============================================================================
/** Hears the name a naming dialog was given. */
class SxNamingDialogCallback
{
public:
    virtual ~SxNamingDialogCallback() = default;

    /** Called once, when "OK" is pressed; name may be empty. The dialog deletes itself
        after its slide out: do not delete it. */
    virtual void namingDialogFinished (juce::String name, SxNamingDialog* dialog) {}
};

/** Asks for a name of at most 20 characters of letters, digits, '_', '-' and space. Adds
    itself to the main component, slides down from above its top edge and, once "OK" or
    "Cancel" is accepted, slides back up and deletes itself. */
class SxNamingDialog : public SxDialogPanelComponent,
                       public juce::Button::Listener,
                       public juce::ChangeListener
{
public:
    SxNamingDialog (const juce::String& name, SxNamingDialogCallback* callback, const juce::String& prompt);
    ~SxNamingDialog() override;

    /** Escape: "Cancel"; Return: "OK"; both consumed. */
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::TextEditor& getNameBox() noexcept        { return *nameBox; }
    juce::Button& getDoneButton() noexcept         { return *doneButton; }
    juce::Button& getCancelButton() noexcept       { return *cancelButton; }
    EaseComponentAnimator& getAnimator() noexcept  { return animator; }

    static constexpr int slideInMs = 450, slideOutMs = 400;
    static constexpr const char* allowedCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";

private:
    SxNamingDialogCallback* callback;
    EaseComponentAnimator animator;
    juce::TextEditor* nameBox;
    SxImageButton* doneButton;
    SxImageButton* cancelButton;
    bool leaving = false;
};

//==============================================================================
/** The content of the preferences panel: save location, tooltips, background colour and the
    rebuild of the built-in presets; every change is written to the settings at once. */
class SxPreferenceComponent : public SxComponent,
                              public juce::Button::Listener,
                              public SxControlChangedCallback,
                              public SxColorPickerCallback
{
public:
    SxPreferenceComponent();

    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* control) override;
    void colorChanged (juce::Component* source, uint32_t colour) override;

    uint32_t backgroundColour = 0;
    SxCheckbox* useImageLocationCheckbox;
    SxCheckbox* useSaveLocationCheckbox;
    SxCheckbox* showTooltipsCheckbox;
    SxLabelColorPicker* colourChip;
};

//==============================================================================
/** Told when a slide-in panel closes. */
class SxSlideInOwner
{
public:
    virtual ~SxSlideInOwner() = default;
    virtual void slideInClosed (juce::Component* panel) {}
};

/** A titled panel that slides in over the effect control area from the right and closes
    itself on its "Close" button or a click outside it, then deletes itself. */
class SxSlideInComponent : public SxComponent,
                           public juce::Button::Listener,
                           public juce::MultiTimer
{
public:
    SxSlideInComponent (const juce::String& name, SxSlideInOwner* owner);
    ~SxSlideInComponent() override;

    /** Puts the panel just off its parent's right edge with the title and content, and slides
        it in 100 ms later. */
    virtual void show (const juce::String& title, juce::Component* content);

    void mouseUpOutsideModal() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;

    /** Starts the slide out (once). */
    void close();

    EaseComponentAnimator& getAnimator() noexcept { return animator; }
    SxComponent* getInside() const noexcept       { return inside; }

private:
    SxSlideInOwner* owner;
    EaseComponentAnimator animator;
    SxPanelComponent* frame = nullptr;
    SxComponent* inside = nullptr;
    bool closing = false;
};

/** The component named "effectControlComponent" inside the main component, or null. */
juce::Component* findEffectControlComponent();
