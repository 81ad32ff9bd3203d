#include "app/KorvMainWindow.h"

#include "app/AppSettings.h"
#include "app/GenericApplication.h"
#include "app/GenericAppComponent.h"
#include "app/SxMainWindowLookAndFeel.h"

juce::Point<int> firstWindowSize (int joinedDisplayWidth)
{
    const int unlimitedWidth = (int) (0.3 * (double) joinedDisplayWidth);
    const int height = (int) ((double) unlimitedWidth * 0.65);
    return { juce::jlimit (1024, 1920, unlimitedWidth), juce::jmax (601, height) };
}

int getJoinedDisplayWidth()
{
    juce::Rectangle<int> joined;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        joined = joined.isEmpty() ? display.userArea : joined.getUnion (display.userArea);
    return joined.getWidth();
}

//==============================================================================
KorvMainWindow::KorvMainWindow()
    : DocumentWindow ("KorvMainWindow", juce::Colour (211, 211, 211), DocumentWindow::allButtons, true)
{
    setResizable (true, false);
    setResizeLimits (1024, 660, 15000, 15000);
    setTitleBarHeight (22);

    if (auto* app = getApplication())
    {
        mainComponent = app->createAppComponent();
        app->setMainComponent (mainComponent);
    }
    else
    {
        mainComponent = new GenericAppComponent();
    }

    mainComponent->initialise();
    mainComponent->buildInterface();
    mainComponent->interfaceBuilt();

    const auto size = firstWindowSize (getJoinedDisplayWidth());
    mainComponent->setSize (size.x, size.y);

    // The native title bar first: the framework's own title bar and borders would otherwise
    // be counted into the size fitted around the component and stay in it afterwards.
    setUsingNativeTitleBar (true);

    setContentOwned (mainComponent, true);
    setMenuBar (mainComponent);
    setContentComponentSize (size.x, size.y);

    // Never below the window's limits, counted as the framework counts them when the window
    // is resized or restored (with the native frame, when the system reports one), so a
    // first start and a restart open at the same size.
    setBoundsConstrained (getBounds());
    centreWithSize (getWidth(), getHeight());

    windowLookAndFeel = std::make_unique<SxMainWindowLookAndFeel>();
    setLookAndFeel (windowLookAndFeel.get());

    if (auto* settings = mainComponent->getSettings())
    {
        const auto state = settings->getValue (settingskeys::windowSavedState);
        if (state.isNotEmpty())
            restoreWindowStateFromString (state);

        settings->setValue (settingskeys::freshProject, true);
        storingWindowState = true;
    }

    setVisible (true);
}

KorvMainWindow::~KorvMainWindow()
{
    storingWindowState = false;
    setMenuBar (nullptr);
    clearContentComponent();
    mainComponent = nullptr;

    if (auto* app = getApplication())
        app->setMainComponent (nullptr);

    setLookAndFeel (nullptr);
    windowLookAndFeel.reset();
}

void KorvMainWindow::storeWindowState()
{
    if (! storingWindowState || mainComponent == nullptr)
        return;

    if (auto* settings = mainComponent->getSettings())
    {
        settings->setValue (settingskeys::windowSavedState, getWindowStateAsString());
        settings->saveIfNeeded();
    }
}

void KorvMainWindow::resized()
{
    storeWindowState();
    DocumentWindow::resized();
}

void KorvMainWindow::moved()
{
    storeWindowState();
    DocumentWindow::moved();
}

void KorvMainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

void KorvMainWindow::focusGained (FocusChangeType cause)
{
    // The window takes the focus itself when the system activates it and nothing inside
    // held the focus last, as after a message window that had it went away.
    if (mainComponent != nullptr && mainComponent->isShowing() && ! mainComponent->hasKeyboardFocus (true))
        mainComponent->grabKeyboardFocus();
    else
        DocumentWindow::focusGained (cause);
}
