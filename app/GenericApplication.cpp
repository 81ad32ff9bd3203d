/*
 * Runs the application object from construction to shutdown. The constructor installs the crash
 * handler and publishes the object through getApplication. initialise then tries to pass the
 * command line to an instance already running for this user, and quits when that works. Otherwise
 * it sets up the font, the X event watch and the main window, opens the command-line file and
 * posts a completion message. Both its own command line and text from later starts go through
 * trimCommandLinePath and fileFromCommandLinePath. The main component arrives through
 * setMainComponent, and every use of it tolerates null.
 */
#include "app/GenericApplication.h"

#include "app/AppFont.h"
#include "app/CrashHandlerSlot.h"
#include "app/GenericAppComponent.h"
#include "app/KorvMainWindow.h"
#include "app/StartupGlobals.h"
#include "platform/AppFolders.h"
#include "platform/ApplicationQuit.h"
#include "platform/SingleInstance.h"
#include "platform/XEventQueueWatch.h"

namespace
{
    // Set by the constructor and cleared by the destructor only while it still points at that
    // object, so destroying an older object cannot unset a newer one.
    GenericApplication* gApplication = nullptr;
}

GenericApplication* getApplication() noexcept { return gApplication; }

juce::String trimCommandLinePath (const juce::String& commandLine)
{
    if (commandLine.isEmpty())
        return {};

    auto path = commandLine;

    // Example: the text "C:\photo.jpg" in quotes loses its leading quote here, then its trailing
    // one below, giving C:\photo.jpg.
    if (path.startsWithChar ('"'))
    {
        while (path.startsWithChar ('"'))
            path = path.substring (1);
        while (path.startsWithChar ('\\'))
            path = path.substring (1);
    }

    // Tests the untrimmed text, so an unquoted path that merely ends in a quote also loses its
    // last character.
    if (commandLine.endsWithChar ('"'))
        path = path.dropLastCharacters (1);

    return path;
}

juce::File fileFromCommandLinePath (const juce::String& path)
{
    if (path.isEmpty())
        return {};
    // Relative paths resolve against this process's working folder, while absolute paths come back
    // unchanged.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

//==============================================================================
GenericApplication::GenericApplication()
{
    // Installed before any other start-up work, so it covers everything that follows.
    installCrashHandler();
    mainWindow.reset();
    mainComponent = nullptr;
    gApplication = this;
}

GenericApplication::~GenericApplication()
{
    mainWindow.reset();
    // The channel's message callback captures this object, so the channel goes here, before the
    // object is gone.
    instanceChannel.reset();
    releaseStartupGlobals();

    if (gApplication == this)
        gApplication = nullptr;
}

const juce::String GenericApplication::getApplicationName()    { return "GenericApp"; }
const juce::String GenericApplication::getApplicationVersion() { return "1.12"; }

bool GenericApplication::handOverToRunningInstance (const juce::String& commandLine)
{
    instanceChannel = std::make_unique<SingleInstanceChannel> (getApplicationName(), getRoamingAppDataFolder());

    // A successful claim makes this start the first instance: it keeps the channel, routes
    // incoming text to anotherInstanceStarted and continues starting up.
    if (instanceChannel->claim())
    {
        instanceChannel->onMessage = [this] (const juce::String& text) { anotherInstanceStarted (text); };
        return false;
    }

    // Another instance listens: it gets the path with this start's working folder
    // resolved, as its own working folder may differ.
    const auto path = trimCommandLinePath (commandLine.trim());
    const auto text = path.isEmpty() ? juce::String() : fileFromCommandLinePath (path).getFullPathName();
    // When delivery fails, false is returned without a channel, and this start carries on as its
    // own instance.
    const bool delivered = instanceChannel->sendToRunningInstance (text);
    instanceChannel.reset();
    return delivered;
}

void GenericApplication::initialise (const juce::String& commandLine)
{
    // A subclass returning true from allowsMoreThanOneInstance never touches the channel.
    if (! allowsMoreThanOneInstance() && handOverToRunningInstance (commandLine))
    {
        quit();
        return;
    }

    juce::Desktop::getInstance().setOrientationsEnabled (juce::Desktop::upright);
    installInterfaceFont();
    startXEventQueueWatch();

    mainWindow.reset();
    mainWindow = std::make_unique<KorvMainWindow>();

    // Stays null unless building the window called setMainComponent, and then the window keeps its
    // default name.
    if (mainComponent != nullptr)
        mainWindow->setName (mainComponent->getApplicationDisplayName());

    // Opens the file first, then queues InitializeCompleteMessage, which runs later from the
    // message loop.
    openCommandLineFile (commandLine);

    (new InitializeCompleteMessage())->post();
}

void GenericApplication::shutdown() {}

void GenericApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    openFileFromAnotherInstance (commandLine);
}

void GenericApplication::systemRequestedQuit()
{
    // With no component, quitting is immediate; otherwise confirmQuit may refuse, and the
    // application keeps running.
    if (mainComponent == nullptr || mainComponent->confirmQuit())
        quitApplication();
}

void GenericApplication::suspended() {}

void GenericApplication::resumed()
{
    if (mainComponent != nullptr)
        mainComponent->applicationResumed();
    JUCEApplication::resumed();
}

void GenericApplication::memoryWarningReceived()
{
    if (mainComponent != nullptr)
        mainComponent->memoryWarning();
}

GenericAppComponent* GenericApplication::createAppComponent()
{
    return new GenericAppComponent();
}

void GenericApplication::openCommandLineFile (const juce::String& commandLine)
{
    // Before a main component exists, the command line is ignored.
    if (commandLine.isEmpty() || mainComponent == nullptr)
        return;

    const auto path = trimCommandLinePath (commandLine);

    // A path that names no file is still tried, so the person hears why nothing opened.
    if (path.isNotEmpty())
        mainComponent->openImageFile (fileFromCommandLinePath (path));
}

void GenericApplication::openFileFromAnotherInstance (const juce::String& commandLine)
{
    if (commandLine.isEmpty() || mainComponent == nullptr)
        return;

    const auto path = trimCommandLinePath (commandLine);
    auto* component = mainComponent;

    // The extension test runs on the trimmed path and ignores case: "Trip.KQP" goes to the project
    // opener. Both openers are deferred, and the lambdas copy the component pointer and the file.
    if (path.endsWithIgnoreCase (".kqp") || path.endsWithIgnoreCase (".krp"))
    {
        const auto file = fileFromCommandLinePath (path);
        component->runWhenNoRenderSaveOrBox ([component, file] { component->openProjectFile (file); });
        return;
    }

    const auto file = fileFromCommandLinePath (path);

    if (path.isNotEmpty())
        component->runWhenNoRenderSaveOrBox ([component, file] { component->openImageFile (file); });
}

//==============================================================================
void InitializeCompleteMessage::messageCallback()
{
    // Nothing happens when no component is available at that point.
    if (auto* component = getAppComponent())
        component->onInitialiseComplete();
}
