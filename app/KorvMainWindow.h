#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppComponent;
class SxMainWindowLookAndFeel;

/** The first content size of the main window for a joined usable display width: a =
    int(0.3 x width), h = int(a x 0.65) from the unlimited a; then a is held to 1024 ..
    1920 and h raised to at least 601. */
juce::Point<int> firstWindowSize (int joinedDisplayWidth);

/** The width of the bounding box of every display's usable area. */
int getJoinedDisplayWidth();

//==============================================================================
/** The program's only top-level window. It creates the main component through the
    running application, initialises it and builds its interface, sizes itself from the
    displays (or restores the stored "windowSavedState"), shows the component's menu bar
    drawn by SxMainWindowLookAndFeel and stores its state on every move and resize once it
    is built. */
class KorvMainWindow : public juce::DocumentWindow
{
public:
    KorvMainWindow();

    /** Detaches the menu bar, deletes the main component, then the look-and-feel. */
    ~KorvMainWindow() override;

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;

    /** Hands the keyboard focus on to the main component: the key mappings listen there,
        and key presses sent to the window itself would reach none of them. */
    void focusGained (FocusChangeType cause) override;

    GenericAppComponent* getMainComponent() const noexcept { return mainComponent; }

    /** Whether moves and resizes are stored (true once the window is built). */
    bool isStoringWindowState() const noexcept { return storingWindowState; }

private:
    void storeWindowState();

    GenericAppComponent* mainComponent = nullptr;
    std::unique_ptr<SxMainWindowLookAndFeel> windowLookAndFeel;
    bool storingWindowState = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvMainWindow)
};
