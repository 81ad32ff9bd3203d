// The main component's commands, menus, named controls, keys, timers and the end of
// start-up.

#include "app/GenericAppComponent.h"

#include "app/AppSettings.h"
#include "app/CropMode.h"
#include "app/PresetFiles.h"
#include "canvas/GenericAppDocument.h"
#include "canvas/SxTool.h"
#include "foundation/PixelImage.h"
#include "foundation/PropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxBounds.h"
#include "widgets/SxDialogs.h"

namespace
{
    /** A key press of the command manager's default keys: Ctrl is the command modifier. */
    juce::KeyPress ctrlKey (int keyCode, int extraModifiers = 0)
    {
        // The extra modifiers are OR'd into the command modifier, so ctrlKey ('v', shift | alt)
        // yields command+shift+alt+V; the key press carries no text character (0).
        return juce::KeyPress (keyCode, juce::ModifierKeys (juce::ModifierKeys::commandModifier | extraModifiers), 0);
    }

    /** How long after Tab went down its command still counts as the same press. */
    constexpr juce::uint32 kTabPressWindowMs = 1000;
}

//==============================================================================
// Commands

void GenericAppComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Each ID listed here has a case in getCommandInfo and in performNow, so a new command needs
    // all three places.
    commands.addArray ({ getPhotoCommand, openProjectCommand, savePresetCommand, savePhotoCommand, saveProjectCommand,
                         newProjectCommand, preferencesCommand, undoCommand, redoCommand, cutCommand, copyCommand,
                         pasteCommand, pasteMatchStyleCommand, deleteCommand, selectAllCommand, zoomInCommand,
                         zoomOutCommand, fitInWindowCommand, actualSizeCommand, hidePanelsCommand, infoCommand,
                         productTipsCommand, productsCommand });
}

// The command manager calls this to learn each command's name, description, active state and
// default keys. The active state is computed from controlsEnabled and the host mode at the moment
// of the call.
void GenericAppComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const bool enabled = controlsEnabled;
    const bool hostExchange = isHostMode (1);
    // Every command goes into the "General" category with no extra flags; only the name,
    // description and active state differ per case.
    const auto set = [&result] (const juce::String& name, const juce::String& description, bool active)
    {
        result.setInfo (name, description, "General", 0);
        result.setActive (active);
    };

    switch (commandID)
    {
        case getPhotoCommand:
            // Get Photo stays active while no canvas or no photo exists, even with the controls
            // disabled, so a first photo can always be opened. Once a photo is shown it follows
            // controlsEnabled, and it is never active under host mode 1.
            set ("Get Photo...", "Opens a photo from your hard drive",
                 ((canvas == nullptr || ! canvas->hasImage()) || enabled) && ! hostExchange);
            result.addDefaultKeypress ('o', juce::ModifierKeys::commandModifier);
            break;
        case openProjectCommand:   set ("Open Project", "Opens a Project File", ! hostExchange); break;
        case savePresetCommand:
            set ("Save Preset", "Saves your current effect into a preset", enabled);
            // Cmd+Shift+S saves a preset, while plain Cmd+S (savePhotoCommand) saves the photo:
            // the Shift key alone tells the two apart.
            result.addDefaultKeypress ('s', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
            break;
        case savePhotoCommand:
            // Mode 2 is tested first, then 4, then 3; only the description changes, and with none
            // of them the plain "Save Photo..." entry is used.
            if (isHostMode (2))
                set ("Apply to Photo...", "Save your changes and go back to Photoshop.", enabled);
            else if (isHostMode (4))
                set ("Apply to Photo...", "Save your changes and go back to Lightroom.", enabled);
            else if (isHostMode (3))
                set ("Apply to Photo...", "Save your changes and go back to Aperture.", enabled);
            else
                set ("Save Photo...", "Saves your current photo", enabled);
            result.addDefaultKeypress ('s', juce::ModifierKeys::commandModifier);
            break;
        case saveProjectCommand:   set ("Save Project", "Saves your current effect into a project", enabled && ! hostExchange); break;
        case newProjectCommand:
            set ("New Project", "Start a new workspace", ! hostExchange);
            result.addDefaultKeypress ('n', juce::ModifierKeys::commandModifier);
            break;
        // Preferences is always active, whatever controlsEnabled says.
        case preferencesCommand:   set ("Preferences", "Preferences", true); break;
        case undoCommand:
            set ("Undo", "This will revert your last change", enabled);
            result.addDefaultKeypress ('z', juce::ModifierKeys::commandModifier);
            break;
        case redoCommand:
            set ("Redo", "This will Apply your last change back", enabled);
            // Redo uses Undo's letter plus Shift, so Cmd+Z undoes and Cmd+Shift+Z redoes.
            result.addDefaultKeypress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
            break;
        case cutCommand:
            set ("Cut", "Cuts the selection", enabled);
            result.defaultKeypresses.add (ctrlKey ('x'));
            break;
        case copyCommand:
            set ("Copy", "Copies the selection", enabled);
            result.defaultKeypresses.add (ctrlKey ('c'));
            break;
        case pasteCommand:
            set ("Paste", "Pastes the clipboard", enabled);
            result.defaultKeypresses.add (ctrlKey ('v'));
            break;
        case pasteMatchStyleCommand:
            set ("Past and Match Style", "Pastes the clipboard in the current style", enabled);
            // Paste and Match Style is command+shift+alt+V, kept apart from plain paste's
            // command+V.
            result.defaultKeypresses.add (ctrlKey ('v', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier));
            break;
        // Delete gets no default key here.
        case deleteCommand:        set ("Delete", "Deletes the selection", enabled); break;
        case selectAllCommand:
            set ("Select All", "Selects All", enabled);
            result.defaultKeypresses.add (ctrlKey ('a'));
            break;
        case zoomInCommand:
            set ("Zoom In", "Zooms in one step", enabled);
            result.defaultKeypresses.add (ctrlKey ('='));
            break;
        case zoomOutCommand:
            set ("Zoom Out", "Zooms out one step", enabled);
            result.defaultKeypresses.add (ctrlKey ('-'));
            break;
        case fitInWindowCommand:
            set ("Fit In Window", "Fits the whole photo into the window", enabled);
            result.defaultKeypresses.add (ctrlKey ('0'));
            break;
        case actualSizeCommand:
            set ("Actual Size", "Shows the photo at its actual size", enabled);
            result.defaultKeypresses.add (ctrlKey ('1'));
            break;
        case hidePanelsCommand:
            set ("Hide Panels", "Hides or shows the panels", true);
            // Tab with no modifiers. The same press is also seen by keyStateChanged, which toggles
            // the panels itself; perform drops the duplicate command that this mapping then sends.
            result.addDefaultKeypress (juce::KeyPress::tabKey, juce::ModifierKeys::noModifiers);
            break;
        // The info and products entries have no description and are always active; Product Tips
        // follows controlsEnabled.
        case infoCommand:          set ("Korvane Info", {}, true); break;
        case productTipsCommand:   set ("Product Tips", {}, enabled); break;
        case productsCommand:      set ("Korvane Products", {}, true); break;
        default:                   break;
    }
}

// Three steps: a Tab command that duplicates a keyStateChanged toggle is swallowed; commands that
// change the photo or edits, and view commands while viewChangesWait holds, are queued when work
// is in progress; anything else runs at once through performNow.
bool GenericAppComponent::perform (const InvocationInfo& info)
{
    // The press of Tab that toggled (or queued its toggle) through keyStateChanged also
    // reaches the command through its key mapping: that is the same press, done already.
    // It is matched as it arrives, not once it has waited its turn.
    if (info.commandID == hidePanelsCommand)
    {
        // Swallowed only when the command came from a key press, keyStateChanged marked a toggle,
        // and under 1000 ms have passed. Example: toggle at counter 5000 and command at 5300 give
        // 300 < 1000, so it is dropped; a menu click at 5300 still toggles.
        const bool samePress = info.invocationMethod == InvocationInfo::fromKeyPress && tabToggledByKeyState
                               && juce::Time::getMillisecondCounter() - tabToggleTime < kTabPressWindowMs;
        // The mark is cleared by the first hidePanels command to arrive, swallowed or not, so at
        // most one command per toggle is dropped.
        tabToggledByKeyState = false;
        if (samePress)
            return true;
    }

    // A command that arrives while a render, a save, a question or a box holds work (their
    // modal loops deliver posted messages and keys) runs in its turn once nothing does.
    // The view's commands change neither the photo nor the edits: they run at once, but
    // for during a save (viewChangesWait).
    const bool viewOnly = info.commandID == zoomInCommand || info.commandID == zoomOutCommand
                          || info.commandID == fitInWindowCommand || info.commandID == actualSizeCommand
                          || info.commandID == hidePanelsCommand;
    // Non-view commands always go through the queue check; view commands do so only while
    // viewChangesWait() is true.
    if (! viewOnly || viewChangesWait())
    {
        bool waits = false;
        // When the wait cannot be noted, runWholeOrNotAtAll returns false and the command is
        // neither run nor queued, yet it is still reported as handled.
        const bool noted = runWholeOrNotAtAll ("Command not carried out", "The command could not be noted", [&] {
            // The queued call holds a SafePointer and a copy of info, so it does nothing if the
            // component is deleted before its turn, and it does not depend on the caller's
            // reference.
            juce::Component::SafePointer<GenericAppComponent> self (this);
            waits = waitsForItsTurn ([self, info] { if (self != nullptr) self->performNow (info); });
        });
        // Returning true for a queued command stops the manager from offering it to the next
        // target; performNow runs it later.
        if (waits || ! noted)
            return true;
    }

    // Nothing is in progress, or this is a view command outside a save, so the command runs now.
    return performNow (info);
}

// This returns false only for IDs it does not know, which lets the manager pass them on through
// getNextCommandTarget.
bool GenericAppComponent::performNow (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case getPhotoCommand:      choosePhotoToOpen(); return true;
        case openProjectCommand:   openProject(); return true;
        case savePresetCommand:    showSavePresetDialog(); return true;
        case savePhotoCommand:     savePhoto(); return true;
        case saveProjectCommand:   saveProject(); return true;
        case newProjectCommand:    startNewProject(); return true;
        case preferencesCommand:   showPreferences(); return true;
        case undoCommand:          undo(); return true;
        case redoCommand:          redo(); return true;
        case cutCommand:
        case copyCommand:
        case pasteCommand:
        case pasteMatchStyleCommand:
        case deleteCommand:        return true;
        case selectAllCommand:     selectAll(); return true;
        // With no canvas the zoom commands do nothing, but they still report that they were
        // handled.
        case zoomInCommand:        if (canvas != nullptr) canvas->zoomIn(); return true;
        case zoomOutCommand:       if (canvas != nullptr) canvas->zoomOut(); return true;
        case fitInWindowCommand:   if (canvas != nullptr) canvas->zoomToFit (false); return true;
        case actualSizeCommand:    if (canvas != nullptr) canvas->zoomToActualSize(); return true;
        case hidePanelsCommand:    togglePanels(); return true;
        case infoCommand:          openInfoPage(); return true;
        case productTipsCommand:   showProductTips(); return true;
        case productsCommand:      openProductsPage(); return true;
        default:                   return false;
    }
}

juce::ApplicationCommandTarget* GenericAppComponent::getNextCommandTarget()
{
    // Commands this component does not handle go to the nearest parent component that is itself a
    // command target.
    return findFirstTargetParentComponent();
}

//==============================================================================
// Menus

juce::StringArray GenericAppComponent::getMenuBarNames()
{
    // The order of these names fixes the indices 0 to 3 that getMenuForIndex switches on.
    return { "File", "Edit", "Window", "Help" };
}

// Returns an empty menu when there is no command manager, because command items cannot be built
// without one.
juce::PopupMenu GenericAppComponent::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    auto* manager = getCommandManager();
    if (manager == nullptr)
        return menu;

    // addCommandItem takes each item's name, active state and key from getCommandInfo, so the
    // menus grey out and label themselves from there.
    const auto add = [&menu, manager] (juce::CommandID id) { menu.addCommandItem (manager, id); };

    switch (topLevelMenuIndex)
    {
        case 0:
            add (getPhotoCommand);
            add (savePhotoCommand);
            menu.addSeparator();
            // The project entries and New Project each depend on their own test, so the File menu
            // can show either one, both or neither.
            if (hasProjectFiles())
            {
                add (openProjectCommand);
                add (saveProjectCommand);
            }
            if (hasNewProjectCommand())
                add (newProjectCommand);
            menu.addSeparator();
            add (savePresetCommand);
            menu.addSeparator();
            add (preferencesCommand);
            menu.addSeparator();
            // Quit is a standard ID that is not in getAllCommands, so the manager looks for it
            // further along the target chain.
            add (juce::StandardApplicationCommandIDs::quit);
            break;
        case 1:
            add (undoCommand);
            add (redoCommand);
            menu.addSeparator();
            add (juce::StandardApplicationCommandIDs::cut);
            add (juce::StandardApplicationCommandIDs::copy);
            add (juce::StandardApplicationCommandIDs::paste);
            // Layer-mode items are inserted between Paste and Deselect All.
            addLayerModeEditItems (menu);
            add (juce::StandardApplicationCommandIDs::deselectAll);
            break;
        case 2:
            add (zoomInCommand);
            add (zoomOutCommand);
            add (fitInWindowCommand);
            add (actualSizeCommand);
            menu.addSeparator();
            add (hidePanelsCommand);
            break;
        case 3:
            add (infoCommand);
            if (hasProductTips())
                add (productTipsCommand);
            add (productsCommand);
            break;
        default:
            break;
    }

    return menu;
}

// Every item is a command item that the manager invokes through perform, so nothing is left to do
// here.
void GenericAppComponent::menuItemSelected (int, int) {}

//==============================================================================
// Named controls

void GenericAppComponent::buttonClicked (juce::Button* button)
{
    // Buttons go through the same dispatch by component name as every other named control.
    controlChanged (button);
}

// The crop mode checks the control's identity first; every other control is matched by its
// component name, and an unknown name does nothing.
void GenericAppComponent::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;

    // The crop button, the crop panel's Apply button and the crop box, by identity first.
    if (cropMode->handleControlChanged (source))
        return;

    const auto name = source->getName();

    // The button pointer is null when the source is not a Button, and the drawer handler receives
    // it as it is.
    if (name == "randomizeEffectButton")
        clickPresetDrawerButton (name, dynamic_cast<juce::Button*> (source));
    else if (name == "getPhotoButton")
        choosePhotoToOpen();
    else if (name == "arrowRightButton")
        hideEffectControlArea();
    else if (name == "leftArrowButton")
        showEffectControlArea();
    else if (name == "cancelPreferenceButton" || name == "savePreferenceDoneButton")
        closePreferences();
    else if (name == "savePhotoButton")
        savePhoto();
    else if (name == "originalButton")
    {
        // With no original image, or a zero-sized one, the original button does nothing.
        if (originalImage != nullptr && originalImage->getWidth() > 0 && originalImage->getHeight() > 0)
        {
            auto* button = dynamic_cast<juce::Button*> (source);
            // A source that is not a Button counts as released, so it can only switch the original
            // view off.
            const bool down = button != nullptr && button->isDown();
            // The hold button reports its release and the framework its click: the second
            // "up" finds the rendered image shown already.
            if (down)
                showOriginal (true);
            else if (isShowingOriginal())
                showOriginal (false);
        }
    }
    else if (name == "randomizeButton")
        randomizeEffect();
    else if (name == "undoButton")
        undo();
    else if (name == "redoButton")
        redo();
    else if (name == "infoButton")
    {
        // Without product tips, the info button falls back to notificationClicked.
        if (hasProductTips())
            showProductTips();
        else
            notificationClicked();
    }
    else if (name == "productsButton")
        openProductsPage();
    else if (isHostMode (1) && name == "pluginQuitAlertApplyButton")
        savePhoto();
    else if (isHostMode (1) && name == "pluginQuitAlertQuitButton")
        quitWithoutAsking();   // the quit request would ask "Quit or Apply?" again
}

//==============================================================================
// Keys

bool GenericAppComponent::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets key presses pass to other handlers while no photo is shown.
    if (canvas == nullptr || ! canvas->hasImage())
        return false;

    if (key == juce::KeyPress::spaceKey)
        return true;   // the pan switch happens in keyStateChanged

    // The key layer gets the key before the tool. With no key layer the tool is not asked at all.
    auto* layer = getKeyLayer();
    if (layer == nullptr)
        return false;
    if (layer->keyPressed (key))
        return true;

    auto* tool = getToolForKeys();
    return tool != nullptr && tool->toolKeyPressed (key);
}

// Tab is detected here from its real key state rather than from keyPressed. Space swaps in the pan
// tool while it is held, and otherwise the key layer and then the tool see the change.
bool GenericAppComponent::keyStateChanged (bool isKeyDown)
{
    // Tab toggles the panels when it goes down, once per press: a later change of another
    // key while it is held, and the command its key mapping sends, do not toggle again.
    // During a save the toggle waits for it, as the command would.
    const bool tabNow = juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::tabKey);
    // Only the edge from up to down toggles. Example: Tab goes down and toggles; Shift is then
    // pressed while Tab is held, tabNow and tabKeyDown are both true, and nothing toggles again.
    if (tabNow && ! tabKeyDown)
    {
        juce::Component::SafePointer<GenericAppComponent> self (this);
        // waitsForItsTurn is tried only while viewChangesWait() holds; if it does not queue the
        // toggle, the panels toggle now.
        if (! (viewChangesWait() && waitsForItsTurn ([self] { if (self != nullptr) self->togglePanels(); })))
            togglePanels();
        // The mark and time are set even when the toggle was queued, so perform still drops the
        // mapped Tab command.
        tabToggledByKeyState = true;
        tabToggleTime = juce::Time::getMillisecondCounter();
    }
    // Updated on every call, key-up included, so the next press of Tab counts as a new edge.
    tabKeyDown = tabNow;

    // Unlike keyPressed, this consumes the change (true) when no photo is shown or the controls
    // are disabled, but only after the Tab handling above.
    if (canvas == nullptr || ! canvas->hasImage() || ! areControlsEnabled())
        return true;

    if (juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey))
    {
        // When the pan tool is already active, the earlier tool is neither saved nor replaced, so
        // repeated state changes while Space is held keep the first saved tool.
        if (currentTool != panTool.get() && panTool != nullptr)
        {
            toolBeforeSpace = currentTool;
            setActiveTool (panTool.get());
            spacePanning = true;
        }
        return true;
    }

    if (spacePanning)
    {
        spacePanning = false;
        // If the saved tool no longer exists, nothing is restored and the change falls through to
        // the key layer and the tool.
        if (auto* previous = toolBeforeSpace.getComponent())
        {
            toolBeforeSpace = nullptr;
            setActiveTool (previous);
            return true;
        }
    }

    auto* layer = getKeyLayer();
    if (layer == nullptr)
        return false;
    if (layer->keyStateChanged (isKeyDown))
        return true;

    if (auto* tool = getToolForKeys())
        tool->toolKeyStateChanged (isKeyDown);
    return true;
}

//==============================================================================
// Timers and the end of start-up

void GenericAppComponent::onInitialiseComplete()
{
    // Keyboard focus is needed for the Tab and Space handling in keyStateChanged.
    setWantsKeyboardFocus (true);
    repaint();
    if (auto* parent = getParentComponent())
        parent->toFront (true);

    auto* file = getSettings();
    // A missing settings file counts as both panels having been open.
    const bool drawerWasOpen = file == nullptr || file->getBoolValue (settingskeys::presetManagerOpened, settingsdefaults::presetManagerOpened);
    const bool areaWasOpen = file == nullptr
                             || file->getBoolValue (settingskeys::effectControlComponentOpened, settingsdefaults::effectControlComponentOpened);

    // A drawer whose top is at or below this component's bottom is closed; it is opened by acting
    // as if the up arrow had been clicked.
    if (drawerWasOpen && presetDrawer != nullptr && presetDrawer->getY() >= getHeight())
        clickPresetDrawerButton ("upArrowButton");

    // An area whose left edge is at or past the right edge is closed; it is opened through the
    // same path as a click on the left arrow.
    if (areaWasOpen && effectControlArea != nullptr && effectControlArea->getX() >= getWidth())
        controlChanged (leftArrowButton);

    // A photo named on the command line was fitted while both panels were still closed;
    // it is fitted again into the canvas they leave once their slides have ended.
    if (canvas != nullptr && canvas->hasImage())
    {
        // An empty rectangle makes the first tick see a change, so at least one 50 ms tick follows
        // before the canvas is fitted.
        canvasBoundsBeforeFit = {};
        startTimer (zoomToFitTimerId, 150);
    }

    // Host mode 1 checks for notices after 10 s and mode 0 after 3 s. Any other mode returns
    // before the notice value is read.
    if (isHostMode (1))
    {
        // The exchange's start: the image read, then timer 8300 (startHostMode).
        if (! startHostSession())
            return;
        // This is reached only when startHostSession succeeded; on failure the method returns
        // before any notice timer starts.
        startTimer (notificationTimerId, 10000);
    }
    else if (isHostMode (0))
    {
        startTimer (notificationTimerId, 3000);
    }
    else
    {
        return;
    }

    if (file != nullptr)
        notificationValue = file->getIntValue (settingskeys::lastNotifyValue, settingsdefaults::lastNotifyValue);
}

void GenericAppComponent::timerCallback (int timerId)
{
    // Every timer is one-shot: it is stopped before its work runs, and only the zoom-to-fit case
    // starts itself again.
    stopTimer (timerId);

    switch (timerId)
    {
        case effectAreaClosedTimerId:
        case effectAreaOpenedTimerId:
            finishEffectControlAreaSlide (timerId == effectAreaOpenedTimerId);
            break;

        case deferredPresetTimerId:
            // The deferred preset is applied only when no render, save or box is in progress.
            runWhenNoRenderSaveOrBox ([this] { applyDeferredPreset(); });
            break;

        case randomEffectTimerId:
            randomizeEffect();   // waits for a running render itself
            break;

        case deferredEffectTimerId:
            selectEffectWithUndo (deferredEffectIndex);   // likewise
            break;

        case namingDialogTimerId:
            for (auto* child : getChildren())
                if (child->getName() == "PresetSaveDialog")
                    setBoundsExpression (*child, "(parent.width / 2) - (width / 2), 5, left+600, top+200");
            break;

        case presetRebuildTimerId:
            rebuildPresetDrawer();
            break;

        case preferencesClosedTimerId:
            if (auto* panel = preferencesPanel)
            {
                // The member is cleared before modalDismissed and the delete, so nothing reaches
                // the deleted panel through preferencesPanel.
                preferencesPanel = nullptr;
                modalDismissed (panel);
                panel->deleteAllChildren();
                delete panel;
            }
            break;

        case savePhotoTimerId:
            savePhoto();
            break;

        case notificationTimerId:
            startNotificationCheck();
            break;

        case zoomToFitTimerId:
            // The canvas follows the panels as they slide: it is fitted once its size has
            // stayed the same for a tick.
            if (canvas != nullptr && canvas->getBounds() != canvasBoundsBeforeFit)
            {
                // Example: the first tick at 150 ms finds bounds different from the empty
                // rectangle, stores them and waits 50 ms; when the next tick finds the same
                // bounds, the canvas is fitted.
                canvasBoundsBeforeFit = canvas->getBounds();
                startTimer (zoomToFitTimerId, 50);
            }
            else if (canvas != nullptr)
            {
                canvas->zoomToFit (false);
            }
            break;

        case hostStartTimerId:
            startHostMode();
            break;

        case canvasRepaintTimerId:
            if (canvas != nullptr)
                canvas->repaint();
            break;

        default:
            break;
    }
}

