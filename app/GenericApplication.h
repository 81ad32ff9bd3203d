#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppComponent;
class KorvMainWindow;
class SingleInstanceChannel;

/** The path a command line names: when it starts with a double quote, every leading
    double quote and then every leading backslash is removed; when the text ended with a
    double quote, the last character of what remains is dropped. */
juce::String trimCommandLinePath (const juce::String& commandLine);

/** The file a trimmed path names, relative paths taken from the working folder; the
    default file for an empty path. */
juce::File fileFromCommandLinePath (const juce::String& path);

//==============================================================================
/** The application object: one instance per user, the main window and its start-up
    order, the command line, the hand-over from a second start and quitting.

    Start-up: the crash handler first (constructor); then, in initialise, the upright
    orientation, the main window (which makes, initialises and builds the main
    component), the window's title, the command-line photo and one
    InitializeCompleteMessage. A second start hands its command line to the running
    instance (a photo to open, or a project path) and quits. */
class GenericApplication : public juce::JUCEApplication
{
public:
    GenericApplication();

    /** Deletes the main window (and with it the main component), then releases the
        process-wide objects before the framework shuts down. */
    ~GenericApplication() override;

    const juce::String getApplicationName() override;    ///< "GenericApp"
    const juce::String getApplicationVersion() override; ///< "1.12"

    /** The framework's own single-instance mechanism is not used (on this system it
        locks machine-wide and delivers nothing): the program keeps one instance per user
        and settings folder itself (allowsMoreThanOneInstance). */
    bool moreThanOneInstanceAllowed() override { return true; }

    /** False: a second start hands its command line to the running instance. */
    virtual bool allowsMoreThanOneInstance() const { return false; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void suspended() override;
    void resumed() override;
    void memoryWarningReceived() override;

    /** Creates the main component (the main window owns it). */
    virtual GenericAppComponent* createAppComponent();

    /** Opens the photo a command line names (an existing file, not a folder). */
    void openCommandLineFile (const juce::String& commandLine);

    /** A second start's command line: a path ending in ".kqp" or ".krp" (any case) goes to
        the project opener, an existing file to the photo opener; both wait for a running
        preview render to finish. */
    void openFileFromAnotherInstance (const juce::String& commandLine);

    GenericAppComponent* getMainComponent() const noexcept { return mainComponent; }
    void setMainComponent (GenericAppComponent* component) noexcept { mainComponent = component; }
    KorvMainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

private:
    /** True when another instance took the command line (this one then quits). */
    bool handOverToRunningInstance (const juce::String& commandLine);

    std::unique_ptr<KorvMainWindow> mainWindow;
    GenericAppComponent* mainComponent = nullptr;
    std::unique_ptr<SingleInstanceChannel> instanceChannel;

    JUCE_DECLARE_NON_COPYABLE (GenericApplication)
};

/** The running application object, or null. */
GenericApplication* getApplication() noexcept;

//==============================================================================
/** Posted once at the end of start-up; tells the main component that start-up is
    complete (GenericAppComponent::onInitialiseComplete). */
class InitializeCompleteMessage : public juce::CallbackMessage
{
public:
    void messageCallback() override;
};
