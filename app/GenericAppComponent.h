#pragma once

#include "app/ColorHistoryAddon.h"
#include "app/HostExchange.h"
#include "app/PresetManagerCallback.h"
#include "app/SxUndo.h"
#include "foundation/Geometry.h"
#include "layers/LayerCallback.h"
#include "layers/LayerControllerDelegate.h"
#include "layers/LayerManagerCallback.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxDialogs.h"
#include "widgets/SxModelInputCallback.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class CropMode;
class EaseComponentAnimator;
class EaseComponentAnimatorLinkedBottomToTopComponent;
class GenericAppDocument;
class Layer;
class SxCallOutBox;
class SxLabel;
class SxMainTabController;
class LayerManager;
class SxCanvasOverlayCallback;
class PresetManager;
class SxImageRgbaBytes;
class SxMainLookAndFeel;
class SxPropertySet;
class SxMainTabController;
class SxNotifyButton;
class SxPreferenceComponent;
class SxTabSegmentController;
class SxTool;
class SxToolTabController;
class LayerController;
struct LayerModeInterface;

//==============================================================================
/** One group of effects the preset drawer shows: the effects (owned by the group), its
    name and its icon. */
struct EffectGroup
{
    std::vector<std::unique_ptr<Layer>> effects;
    juce::String name;
    juce::Image icon;
};

//==============================================================================
/** The application's main component: the content of the main window and the host of the
    layer stack, of every layer and of the interface.

    It owns the LayerManager, the full-size photo and its working copy, the settings
    file, the effect groups, the undo store and the pan tool; it implements the host
    interfaces the layer model declares and is the command target and menu-bar model of
    the window. A product derives from it and overrides the hooks whose answers differ
    (QuillmereAppComponent).

    There is one main component in the process; getAppComponent returns it from its
    construction until its destruction. The layer and canvas code reach it only through
    getAppComponent, its virtual operations and its inline accessors, so they need its
    declaration but not its library. */
class GenericAppComponent : public juce::ImageComponent, // a juce::SettableTooltipClient too
                            public LayerManagerCallback,
                            public LayerCallback,
                            public juce::MultiTimer,
                            public juce::Button::Listener,
                            public juce::FileDragAndDropTarget,
                            public juce::MenuBarModel,
                            public juce::ApplicationCommandTarget,
                            public SegmentControllerCallback,
                            public SxControlChangedCallback,
                            public SxModelInputCallback,
                            public juce::ComponentListener,
                            public LayerControllerDelegate,
                            public ColorHistoryAddon,
                            public PresetManagerCallback,
                            public SxNamingDialogCallback
{
public:
    /** Creates an empty layer stack with this component as its callback, makes this the
        process's main component, gives the process a new command manager holding this
        component's and the running application's commands, and sets its look-and-feel. */
    GenericAppComponent();

    /** Deletes the children, the command manager (clearing the process-wide pointer),
        the layer stack (after taking the groups' effects out of it) and then the groups'
        effects; then stops being the process's main component. */
    ~GenericAppComponent() override;

    //==============================================================================
    // Start-up

    /** Opens the settings, records the versions, creates the effects, loads the colour
        history and writes the built-in presets of every effect whose preset folder is
        missing. Called once by the main window, before the interface is built. */
    virtual void initialise();

    /** Builds the window's content: the top bar and its buttons, the preset drawer's slot,
        the effect control area, the sub-tool bar with the tool tab bar, the canvas view's
        place and the pan tool; then offers a crash report. Called once
        (app/GenericAppComponentInterface.cpp). */
    virtual void buildInterface();

    /** Called by the main window after the interface build; nothing. */
    virtual void interfaceBuilt();

    /** The end of start-up (the application posts it after the window is shown). */
    virtual void onInitialiseComplete();

    /** Creates the product's effects and puts them into groups; nothing here. */
    virtual void createEffectLayers();

    /** The version below which existing built-in presets are written again; -1: never. */
    virtual int getPresetInstallThreshold() const;

    /** Layer mode only: writes the built-in presets; nothing here. */
    virtual void installLayerPresets (bool versionIsOlder);

    //==============================================================================
    // Product answers

    /** "Dapplecrest"; the product's name. It names the settings file and the product's
        folder in the user's application data. */
    virtual juce::String getApplicationDisplayName() const;
    virtual juce::String getMakerName() const;         ///< "Korvane"
    virtual juce::String getBundleIdentifier() const;  ///< a reverse-domain identifier
    virtual juce::String getProductTag() const;        ///< empty

    virtual bool isLayerMode() const;                  ///< false
    virtual bool usesToolTabBar() const;               ///< false
    virtual bool hasCropButton() const;                ///< true
    virtual bool hasProductTips() const;               ///< false
    virtual bool hasProjectFiles() const;              ///< false
    virtual bool hasNewProjectCommand() const;         ///< false
    virtual bool usesLayerCrop() const;                ///< isLayerMode
    virtual bool notifiesOnLayerLoad() const;          ///< true
    virtual bool limitsPhotoSize() const;              ///< false
    virtual bool usesAreaAverageScaling() const;       ///< false
    virtual bool rerendersPreviewAfterSave() const;    ///< true
    virtual bool isHostDetectionEnabled() const;       ///< false

    /** The largest number of layers the layer panel may hold; -1: no limit. */
    virtual int getLayerPanelLimit() const;
    int getMaxLayerCount() const { return getLayerPanelLimit(); }

    /** True when the effect's tools are shown in the host's own tool bar; false. */
    virtual bool usesSharedToolBar() const;

    /** The box the working copy of a photo is fitted into: (0, 0, 1024, 1024). */
    virtual FloatRect getWorkingImageBounds() const;

    /** Addresses on the maker's web server; empty here. */
    virtual juce::String getNotificationPageUrl() const;
    virtual juce::String getNotificationCountUrl() const;
    virtual juce::String getInfoPageUrl() const;

    /** The maker's web server from the settings ("makerWebServer"); empty by default. */
    juce::String getMakerWebServer() const;

    /** Opens a web address in the browser; nothing for an empty address. */
    virtual void openUrl (const juce::String& url);

    /** The info page (getInfoPageUrl) and the products page on the maker's web server;
        without an address a message says that none is set. */
    virtual void openInfoPage();
    virtual void openProductsPage();
    virtual void showProductTips();
    virtual void selectAll();

    //==============================================================================
    // Crash reports and notices (app/CrashReporting.cpp, app/SxAppUpdateChecker.cpp)

    /** The crash-report endpoint on the maker's web server; empty without a server. */
    virtual juce::String getCrashReportUrl() const;

    /** Looks for crash dumps not yet seen and offers to send one; the last step of the
        interface build. */
    virtual void checkForCrashDumps();

    /** The notification timer's action: creates the checker when there is none and
        triggers its check. */
    void startNotificationCheck();

    /** The info button's action without product tips: with no notices page the
        information page opens; otherwise the badge is cleared, the notification value
        stored as "lastNotifyValue" and the notices page opened. */
    virtual void notificationClicked();

    /** Shows count on the info button's badge ("infoButton"); 0 hides it. The count is
        kept for a button made later (getNotificationBadge). */
    void setNotificationBadge (int count);
    int getNotificationBadge() const noexcept { return notificationBadge; }

    /** The last counter seen ("lastNotifyValue" at start, then each fetched counter). */
    int getNotificationValue() const noexcept { return notificationValue; }
    void setNotificationValue (int value) noexcept { notificationValue = value; }

    //==============================================================================
    // Application events

    virtual void memoryWarning();
    virtual void applicationResumed();

    /** Whether the program may quit now. On its own: true when nothing was edited since the
        photo was opened or last saved; otherwise the save question is asked and the answer
        is false: "Save" runs the save and quits when it wrote the photo, "Don't Save"
        quits, "Cancel" keeps the editor open. Asked while work is held (isWorkHeld: a
        save, a question, a box), the quit waits, shows nothing and answers false; once
        nothing holds it, it quits when nothing is left unsaved, or asks. A quit asked
        while another waits or asks is the same request. In a host mode the "Quit or
        Apply?" alert is shown (one at a time) and the answer is false. */
    virtual bool confirmQuit();

    /** The answers of the save question. */
    enum class QuitAnswer { cancel, save, dontSave };

    /** Shows the save question ("Save changes?" with Save, Don't Save and Cancel) with
        the text message and calls answered with the choice, later, on the message thread. */
    virtual void askToSaveChanges (const juce::String& message, std::function<void (QuitAnswer)> answered);

    /** Whether the edits differ from what the photo was opened or last saved with: the
        effect's settings and objects as the undo store keeps them, or a crop applied. */
    bool hasUnsavedEdits();

    /** Asks the running application to quit (through its quit request). */
    virtual void requestQuit();

    /** Host-application exchange: the mode is 0 (standalone) in this program. */
    bool isHostMode() const noexcept { return hostMode != 0; }

    /** Whether the host mode is of a kind: 1 asks for modes 2 or 4, 7 for modes 5 or 6,
        any other kind for that mode itself (0: standalone). */
    bool isHostMode (int kind) const noexcept { return hostexchange::isHostMode (hostMode, kind); }
    int getHostMode() const noexcept { return hostMode; }

    //==============================================================================
    // Host-application exchange (app/GenericAppComponentHost.cpp). Nothing of it runs in
    // a product whose detection is off: the mode stays 0 and every step returns at once.

    /** In Photoshop or Lightroom mode: waits 500 ms, then puts the exchange files into the
        local application-data folder. */
    virtual void buildExchangePaths();

    /** In Photoshop mode: the flag file and the image file must open (else the process ends
        with exchangeFailureExitCode); the image file's group name and action length are
        kept. */
    virtual void readExchangeFiles();

    /** The deferred start (timer hostStartTimerId): in Photoshop mode the image file is read
        fully; interactive sessions fit the photo into the view. */
    virtual void startHostMode();

    /** After a full read: with no recorded action the photo is opened for editing; otherwise
        the recorded settings are applied without the interface, and the result is written
        back (savePhoto), which ends the session. */
    virtual void replayHostAction();

    /** The photo composited over result through mask, then result's alpha multiplied by the
        photo's. */
    virtual void applyHostSelectionMask (SxImageRgbaBytes& result, const SxImageRgbaBytes& photo,
                                         const SxImageAlphaByte& mask);

    /** result with the host's selection applied, in the host's layout (empty when the host
        record does not describe it). */
    std::vector<uint8_t> copyResultToHostBuffer (SxImageRgbaBytes& result);

    /** Writes the action-data field: the effect's settings and "EffectName" as an
        "actionData" property-list document. */
    bool writeActionData (hostexchange::ExchangeFile& file);

    /** Reads the exchange image (only its header with headerOnly). A missing or rejected
        file ends the process (exitProcess); the photo and working copy change only after a
        successful full read, which then runs replayHostAction. */
    bool readHostImage (const juce::File& path, bool headerOnly);

    /** The mode the parent program asks for (prints the process line). */
    virtual int detectParentHostMode();

    /** Ends the process at once with code, without a message. */
    virtual void exitProcess (int code);

    /** Ends the application without the quit-or-apply question (the session is over). */
    virtual void quitWithoutAsking();

    const hostexchange::ExchangePaths& getExchangePaths() const noexcept { return exchangePaths; }
    const juce::String& getHostText() const noexcept { return hostText; }
    int getHostActionLength() const noexcept { return hostActionLength; }

    /** The one-shot timer that starts a host session after start-up. */

    //==============================================================================
    // Photos and projects

    /** The "Get Photo..." command: the photo chooser, then openImageFile on the chosen
        file ("ImagePath" records it only once it has opened). */
    virtual void choosePhotoToOpen();

    /** Opens a photo: over unsaved edits, first the save question (Cancel keeps the edits
        and drops file, Save opens file once the photo was written, Don't Save opens it);
        then decodes it (libtiff for TIFF names, the image formats otherwise,
        turned upright by its Exif orientation), and only when that succeeded records it
        ("ImagePath", the fresh-project keys, the title, metadata and resolution), keeps it
        as the full-size photo, writes the swap file and resets the project. A file that
        cannot be decoded changes nothing but a message naming the file and why it could
        not be opened. While work is held (isWorkHeld: a render, a save, a question, a
        box) or other work waits, the open waits its turn. */
    virtual void openImageFile (const juce::File& file);

    /** The decoding step of openImageFile alone; false when the file cannot be read. Throws
        std::bad_alloc when memory ran out while reading it. */
    virtual bool decodePhoto (const juce::File& file, std::unique_ptr<SxImageRgbaBytes>& image,
                              juce::NamedValueSet& metadata, float& resolutionX, float& resolutionY);

    /** The working copy's size for a photo of width x height fitted into box (inclusive
        extents, integer arithmetic): the longer side gets the box's extent + 1. */
    static juce::Point<int> getWorkingCopySize (int width, int height, const FloatRect& box);

    /** The name of the swap file of the upright full-size photo in the product folder. */
    static constexpr const char* swapFileName = "origBeforeEdit.tmp";

    /** Whether the swap file holds the photo opened last: its write at the open succeeded.
        Crop mode works from the full-size photo in memory otherwise. */
    bool swapFileHoldsPhoto() const noexcept { return swapFileWritten; }

    /** Writes the upright full-size photo to the swap file; false when it was not written. */
    virtual bool writeSwapFile (const SxImageRgbaBytes& photo);

    /** Project files; nothing in a product without them. */
    virtual void openProject();
    virtual void openProjectFile (const juce::File& file);
    virtual void saveProject();
    virtual void startNewProject();

    /** Resets the project so that the stack is the base layer and the current effect
        again, as after opening a photo; keepObjects keeps the effect's placed objects.
        Nothing until photo opening is built. */
    virtual void resetProject (bool keepObjects);

    /** Crop mode (the crop button's panel) and its stored rectangle. */
    CropMode& getCropMode() noexcept { return *cropMode; }

    /** The open crop call-out box; null while crop mode is closed. */
    virtual SxCallOutBox* getCropCallOutBox() const;

    /** Makes photo the full-size photo (a crop result) and returns the one it replaces; the
        working copy and the layer stack follow with resetProject. */
    virtual std::unique_ptr<SxImageRgbaBytes> replaceFullSizePhoto (std::unique_ptr<SxImageRgbaBytes> photo);

    /** The file last opened (or asked for). */
    const juce::File& getPhotoFile() const noexcept { return photoFile; }
    const juce::NamedValueSet& getPhotoMetadata() const noexcept { return photoMetadata; }
    float getResolutionX() const noexcept { return resolutionX; }
    float getResolutionY() const noexcept { return resolutionY; }

    /** The "Save Photo..." command: renders at full resolution, asks for a file and writes
        it (saveRenderedPhoto). True when the photo was written. From its start until it
        returns the component is busy (isSavingPhoto): what would change the layer stack,
        the full-size photo or the working copy meanwhile (a photo handed over or dropped, a
        command, a render request, another save) waits and runs once the save has returned. */
    virtual bool savePhoto();

    /** True while savePhoto runs: its full-resolution render, its chooser or its write. */
    bool isSavingPhoto() const noexcept { return savingPhoto; }

    /** Writes a full-resolution result to file by its ending (jpg/jpeg flattened onto
        white, png, tif/tiff) with the photo's metadata and resolution, through a temporary
        file renamed over the target. A name without an extension takes the one of
        "ImagePath". Returns the file written, or a non-existent file after a failure (the
        previous file stays); failures are reported to the user unless quietly. */
    juce::File saveRenderedPhoto (SxImageRgbaBytes& result, juce::File file, bool quietly = false);

    /** The same for a result not needed afterwards (the save's own): the memory of its rows
        goes back to the system as they are written. */
    juce::File saveRenderedPhoto (std::unique_ptr<SxImageRgbaBytes> result, juce::File file, bool quietly = false);

    /** The window title the photo gave; also set as the main window's name. */
    const juce::String& getTitleText() const noexcept { return titleText; }

    //==============================================================================
    // Rendering

    /** Whether a preview render is running; nothing may touch the layer stack meanwhile. */
    virtual bool isPreviewRenderRunning() const;

    /** The stack asks for a render: starts the one preview render thread unless renders
        are suppressed or one runs already (then the dirty flags carry the change to its
        completion pass). While it runs the busy panel holds the modal state. */
    void startPreviewRender (bool showBusyIndicator) override;

    /** startPreviewRender with the busy indicator allowed. */
    void requestPreviewRender() { startPreviewRender (true); }

    /** Called on the message thread when the render thread has ended: the completion pass
        renders the dirty rest and shows it, the modal state ends, the thread goes. */
    void previewThreadCompleted();

    /** Blocks (running the message loop) until no preview render runs. */
    void waitForPreviewRender();

    /** How many preview render threads were started since construction. */
    int getPreviewThreadsStarted() const noexcept { return previewThreadsStarted; }

    /** True shows the unrendered working copy; false renders on this thread and shows the
        result. */
    virtual void showOriginal (bool show);
    bool isShowingOriginal() const noexcept { return showingOriginal; }

    /** The last image the stack rendered for the screen; not owned. */
    SxImageRgbaBytes* getLastPreviewImage() const noexcept { return lastPreviewImage; }

    bool isRenderInProgress() const noexcept { return renderInProgress; }
    bool renderSuppressed = false;

    //==============================================================================
    // Steps a person starts

    /** Runs a step a person started (an open, a command, a preset, crop's Apply, an edit of
        the effect) whole or not at all. When it throws (an allocation that fails, say), what
        it changed is put back: the photo, the working copy and what the photo brought with
        it, the effect's settings and objects, the undo steps and the saved state; the layers
        render again, nothing stays busy, and the person is told once: title, and failed,
        the reason and that the photo and its edits are as they were. A step run inside
        another is part of it. Returns false after a failure. */
    template <typename Step>
    bool runWholeOrNotAtAll (const char* title, const char* failed, Step&& step)
    {
        if (stepStart != nullptr)
        {
            step();
            return true;
        }

        std::unique_ptr<StepStart, StepStartDeleter> start;
        try
        {
            start = beginStep();
            step();
        }
        catch (...)
        {
            stepFailed (std::move (start), std::current_exception(), title, failed);
            return false;
        }
        stepStart = nullptr;
        return true;
    }

    /** A layer's edit as a step: "Edit not made". */
    bool runEdit (Edit& edit) override
    {
        return runWholeOrNotAtAll ("Edit not made", "The edit could not be made", [&edit] { edit.make(); });
    }

    /** Keeps an image a step replaced until the step has ended, so that a step that fails
        can put it back; dropped at once outside a step. */
    void keepUntilStepEnds (std::unique_ptr<SxImageRgbaBytes> image);

    //==============================================================================
    // Work that waits

    /** Runs action now when nothing holds work (isWorkHeld) and nothing waits already;
        otherwise keeps it behind what waits, and runs it, oldest first, once nothing holds
        it: the running render has finished (previewRenderFinished), the save has returned,
        the question was answered and the modal box has closed (modalBoxesClosed). */
    void runWhenNoRenderSaveOrBox (std::function<void()> action);

    /** Called when a preview render and its completion pass are done: runs what waited. */
    virtual void previewRenderFinished();

    /** Runs what waits, oldest first, until something holds it again. Nothing when it runs
        already further out. */
    void runWaitingWork();

    /** The one rule for work that can replace the photo, change it or end the editor (an
        open from any road, a command, a quit): it waits while a preview render runs, a save
        runs, a save question is up or any modal box is open (the crop box until crop mode
        has finished, Preferences, the Save Preset dialog, a chooser, a message box, ...). */
    bool isWorkHeld() const;

    /** True while a modal box is open: one recorded by modalShown, the crop box, or any
        other component in the framework's modal state. */
    bool isModalBoxUp() const;

    /** Called once a modal box has closed (through the callback modalShown attaches to
        every box, and when crop mode has finished): when no box is left open, the keys come
        back to the editor and what waited runs. */
    void modalBoxesClosed();

    /** Called after every preview and full-resolution render; nothing. */
    virtual void renderFinished();

    /** Hands a rendered image to the canvas view, which shows it until it gets another;
        the image stays owned by the caller, who replaces it there before deleting it. */
    virtual void showRenderedImage (SxImageRgbaBytes* image);

    /** Renders the inclusive rectangle of the composition at once, on the message thread:
        the stack is rendered for that region (not final, the flag passed through), and
        only the clean layers' cached images are reused; the canvas view shows the region
        at once. Nothing while a preview render runs. */
    virtual void renderRegion (const FloatRect& rect, bool noCloudOnObjects);

    /** The full-resolution render of a save: the first effect's full-resolution source
        of the full-size photo goes into the base layer, every layer is told
        (notifyImageCropped), the stack is rendered as final with a result the caller
        owns, then the working copy goes back into the base layer and every layer is told
        again (notifyImageCropReverted). Returns null without a photo or base layer. */
    std::unique_ptr<SxImageRgbaBytes> renderFullResolution();

    /** The one-shot quiet-render flag: true while it is clear; when it is set, clears it
        and returns false (the next render then shows no busy indicator). */
    virtual bool takeFirstRunFlag() noexcept;

    /** Sets the quiet-render flag (a layer row after a visibility toggle that needs no
        layer rendered again). */
    void setFirstRunFlag() noexcept { firstRunFlag = true; }

    //==============================================================================
    // Effects and groups

    /** Appends a group with no effects and makes it current. */
    void addEffectGroup (const juce::String& name, const juce::Image& icon);

    /** Appends effect (taking ownership) to the current group; with no group yet, first
        adds one named after the display name with the application icon at 128 x 128. */
    void addEffectToGroup (std::unique_ptr<Layer> effect);

    juce::String getCurrentGroupName() const;
    juce::Image getCurrentGroupIcon() const;
    int getCurrentGroupIndex() const noexcept { return currentGroupIndex; }
    const std::vector<EffectGroup>& getEffectGroups() const noexcept { return effectGroups; }

    /** Makes effect index of the current group the effect above the base layer and
        rebuilds its controls; nothing before a photo is open or when it is current
        already. With notify the stack asks for a render. */
    virtual void selectEffect (int index, bool notify);

    /** A random index into the current group's effects (0 for a group of one). */
    int pickRandomEffectIndex() const;

    /** Deletes the controls of every effect layer and takes their pages out of the page
        switcher; then, for a layer, titles the panel with its effect name, builds its
        controls and shows its pages in the switcher at its remembered page. */
    void showAdjustPanel (Layer* layer) override;

    /** The effect control area's page switcher (linked with its tab bar) and its title
        label, which the interface build makes; null until then. */
    virtual SxMainTabController* getPageSwitcher() const { return pageSwitcher; }
    virtual juce::Label* getEffectPanelLabel() const { return effectTitleLabel; }

    //==============================================================================
    // The layer panel's delegate (the panel exists only in layer mode)

    /** A new randomised layer of the prototype's class with this component as its host,
        told the working copy and dirty; null for a null prototype. The caller owns it. */
    Layer* createLayerFromPrototype (Layer* prototype) override;

    /** Adds the effect name of every prototype of the effect registry, in registry order,
        to list as an entry. */
    void listEffects (SxPopoverComboBox* list) override;

    /** Makes a new layer of the effect at index of the first effect group and hands it to
        the layer panel (addLayerToPanel); the new layer asks for a render and this
        component repaints. An index outside the group, or no panel to take the layer,
        makes nothing. */
    void addEffectFromList (SxPopoverComboBox* list, int index) override;

    /** Hands a new layer to the layer panel, which adds it with its row at the end of the
        stack and owns it from then on (in layer mode without the panel's interface the
        stack takes it directly). False outside layer mode (this product): the caller keeps
        the layer. */
    virtual bool addLayerToPanel (Layer* layer);

    /** The "Undo" and "Redo" commands: load the snapshot before or after the current one
        into its effect and render; no snapshot is pushed. */
    virtual void undo();
    virtual void redo();

    /** Pushes the effect's state with "currentEffectName" and counts the snapshots since
        the photo was opened ("freshProject" turns false at the second). */
    void pushUndoSnapshot() override;

    //==============================================================================
    // Layer mode (app/GenericAppComponentLayers.cpp)

    /** selectEffect (0, false), then a preview render. */
    virtual void selectFirstEffect();

    /** Layer mode's part of the interface build inside the effect control area: the layer
        panel, the inner effect holder with its title strip, "ADJUST" title and
        randomize-effect button, and the splitter between panel and holder with its stored
        sizes. Nothing outside layer mode or without an area. */
    void buildLayerModeInterface (juce::Component* effectArea);

    /** Lays the layer panel, splitter bar and inner holder out in the effect control area
        and stores the splitter's sizes; nothing before the layer-mode interface exists. */
    void layoutLayerSplitter();

    /** The layer panel, the inner effect holder and the layer-mode title; null outside
        layer mode or before the interface build. */
    LayerController* getLayerPanel() const;
    juce::Component* getLayerModeEffectHolder() const;
    juce::Label* getLayerModeTitle() const;

    /** The adjust title for layer: its effect name, after "ADJUST : " in layer mode. */
    juce::String getAdjustTitle (Layer* layer) const;

    /** Rebuilds the layer panel's rows, scrolling to the selection when asked. */
    void refreshLayerPanel (bool scrollToSelection);

    /** The whole stack with "ActiveUndoLayer" when exactly one layer is selected. */
    void saveLayerModeSnapshot (SxPropertySet& set);

    /** Rebuilds the stack from an undo snapshot and shows the selected layer's controls. */
    void loadLayerModeSnapshot (SxPropertySet& set);

    /** Keeps file as the deferred preset, shows "Loading Preset" and starts timer 300. */
    void deferLayerModePreset (const juce::File& file);

    /** Timer 300: loads the deferred preset file as the whole stack. */
    void applyDeferredPreset();

    /** Saves the preset on a job thread inside an activity window ("Saving Preset..."). */
    bool savePresetInActivityWindow (const juce::String& name);

    /** Adds the layer-mode rows of the Edit menu (the select-all command). */
    void addLayerModeEditItems (juce::PopupMenu& menu);

    /** The "PRESETS" label of the preset drawer in layer mode. */
    juce::Label* addLayerModePresetLabel (juce::Component& drawerInside);

    /** A recorded host action in layer mode: the whole stack from set. */
    void loadLayerModeHostAction (SxPropertySet& set);

    /** The preset file whose loading waits for timer 300; empty when none. */
    static juce::String& getLastPresetPath();

    static constexpr int selectAllCommandId = 0x2009;

    /** Puts an effect into the stack. Outside layer mode the given layer (owned by its
        group) replaces the layer at index 1 and is selected; in layer mode a new
        randomised instance of its class is appended. The layer is marked dirty and the
        stack invalidated from it, asking for a render when notify is true. */
    virtual void addEffectLayer (Layer* layer, bool notify);


    //==============================================================================
    // Presets

    /** Asks for a preset name in a naming dialog titled "Save Preset". */
    virtual SxNamingDialog* showSavePresetDialog();

    /** Saves the preset when dialog is the save-preset dialog and name is not empty. */
    void namingDialogFinished (juce::String name, SxNamingDialog* dialog) override;

    /** Writes the current effect's settings as "name.pre" and a thumbnail of the render
        as "name.jpg" into its preset folder (replacing files of that name), then starts
        the drawer rebuild timer. Returns false when there is no effect or a file could not
        be written. */
    virtual bool savePreset (const juce::String& name);

    /** The set read from a file's plist XML; empty when the file is no XML. */
    virtual std::unique_ptr<SxPropertySet> parsePresetXml (const juce::File& file);

    /** The file's lines when it is no XML and not empty; else nothing. */
    virtual juce::StringArray readPresetLines (const juce::File& file);

    /** Picks a random effect of the current group, randomises the stack, renders and
        pushes an undo snapshot. */
    virtual void randomizeEffect();

    /** Writes every effect's built-in presets again and rebuilds the drawer. */
    virtual void rebuildPresets();

    /** The preset folder of the current effect (the "EffectPresets" folder in layer mode). */
    juce::File getCurrentPresetFolder() const;

    /** The "EffectPresets" folder in the product's folder. */
    juce::File getRoamingPresetRoot() const;

    /** Tells the user that a preset could not be written. */
    virtual void reportPresetSaveFailure (const juce::String& name);

    /** Rebuilds the preset drawer's grid; nothing until the drawer is built. */
    virtual void rebuildPresetDrawer();

    /** Gives the preset drawer its title and lets it rebuild its effect tiles; nothing
        until the drawer is built. */
    virtual void presetGroupChanged (const juce::String& groupName);

    /** Makes the preset drawer (a PresetManager reporting to this component) for the
        slot "presetControlComponent"; the interface build adds it, gives it its bounds and
        ID and builds it. */
    virtual std::unique_ptr<juce::Component> createPresetDrawer();

    /** The preset drawer among the children (ID "presetControlComponent"); null before
        the interface build. */
    PresetManager* getPresetDrawer() const;

    /** Lets the preset drawer show the presets of the effect of that name; nothing
        without a drawer. */
    virtual void showEffectInPresetDrawer (const juce::String& effectName);

    /** Passes enableControls and disableControls on to the preset drawer. */
    virtual void setPresetDrawerEnabled (bool enabled);

    void loadPreset (const juce::File& file) override;
    void randomizeEffectSettings() override;
    void selectEffectWithUndo (int effectIndex) override;
    std::vector<juce::Image> getCategoryIcons() override;
    std::vector<juce::String> getCategoryNames() override;
    void selectCategory (int group, int effectIndex, bool notify) override;
    void selectCategoryByName (const juce::String& name, int effectIndex, bool notify) override;

    /** The timer that rebuilds the preset drawer after a save. */
    static constexpr int presetRebuildTimerId = 500;

    //==============================================================================
    // Controls

    /** With a working copy: sets the controls-enabled flag and enables the top-bar
        controls; without one, nothing. Then refreshes the menus. */
    virtual void enableControls();

    /** Clears the flag and disables the top-bar controls; then refreshes the menus. */
    virtual void disableControls();

    /** enableControls, then takes the keyboard focus and repaints. */
    virtual void restoreInterface();

    /** A warning box with an OK button, when there is a display to show it on. Once it
        closes, the keys come back to this component while it is showing: the box held the
        focus and leaves none behind, and without a window manager the system gives the
        main window none either. */
    virtual void showWarning (const juce::String& title, const juce::String& text);

    /** The reason a step failed, as a person reads it after "could not ...: ": outOfMemory
        for a failed allocation, otherwise what the exception says. */
    static juce::String describeFailure (std::exception_ptr failure, const juce::String& outOfMemory);

    bool areControlsEnabled() const noexcept { return controlsEnabled; }

    /** The names of the top-bar controls enableControls and disableControls switch. */
    static const juce::StringArray& getSwitchedControlNames();

    /** Records a modal component (a panel, an alert, a call-out box) and puts it into the
        framework's modal state (without taking the focus) unless it is modal already;
        the controls are disabled; the alert-sound flag takes soundAllowed. */
    virtual void modalShown (juce::Component* component, bool soundAllowed);

    /** Forgets a modal component and takes it out of the modal state. While another is
        recorded the controls stay disabled and the alert sound off; otherwise the sound
        is allowed again and the controls enabled. */
    virtual void modalDismissed (juce::Component* component);

    /** True while a recorded modal component exists (one deleted without being
        dismissed no longer counts). */
    bool hasModalComponent() const noexcept;

    bool isAlertSoundEnabled() const noexcept { return alertSoundEnabled; }

    /** A control of the shell reports a change; its bound variable already holds the new
        value. Nothing in the generic component. */
    void controlChanged (juce::Component* source) override;

    //==============================================================================
    // Panels (app/GenericAppComponentInterface.cpp)

    /** With "showToolTips" on (the default) and no tooltip window yet, makes one; otherwise
        nothing. */
    virtual void showToolTipsIfEnabled();

    /** Deletes the tooltip window, if any. */
    virtual void hideToolTips();

    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

    /** Slides the preferences panel down from above the top edge; it is modal until it has
        left again. Nothing while one is up. */
    virtual void showPreferences();

    /** Slides the preferences panel up and deletes it 300 ms later; ignored while it moves. */
    virtual void closePreferences();

    SxPreferenceComponent* getPreferencesPanel() const noexcept { return preferencesPanel; }

    /** Slide the effect control area out to the right / in from the right (150 ms), as its
        arrows ask. Asked while the area slides, it follows once that slide has ended, so a
        quick second request is not lost; asked for where it is already, nothing happens.
        The state is kept as "effectControlComponentOpened". */
    virtual void hideEffectControlArea();
    virtual void showEffectControlArea();

    /** Open: the area's left edge is inside the component; the drawer's top is above its
        bottom edge. */
    bool isEffectControlAreaOpen() const;
    bool isPresetDrawerOpen() const;

    /** The panel toggle (Tab, "Hide Panels"): with both panels closed it opens both, by a
        click of "upArrowButton" and of "leftArrowButton"; otherwise it closes whichever is
        open, by "presetArrowDownButton" and "arrowRightButton". A panel counts as where
        the last request sent it, also while it is still sliding. */
    virtual void togglePanels();

    /** Delivers a click of a button named buttonName (or of button itself when given) to
        the preset drawer's button listener, as a real button of that name would; nothing
        when the drawer listens to no buttons. */
    virtual void clickPresetDrawerButton (const juce::String& buttonName, juce::Button* button = nullptr);

    juce::Component* getEffectControlArea() const noexcept    { return effectControlArea; }
    juce::Label* getEffectTitleLabel() const noexcept         { return effectTitleLabel; }
    SxToolTabController* getToolTabBar() const noexcept       { return toolTabBar; }
    EaseComponentAnimatorLinkedBottomToTopComponent* getEffectAreaAnimator() const noexcept { return effectAreaAnimator.get(); }

    /** The effect index timer 302 selects. */
    int deferredEffectIndex = 0;

    /** Timer identifiers of the panels, the deferred actions and start-up. */
    enum TimerIds
    {
        effectAreaClosedTimerId = 100, effectAreaOpenedTimerId = 101, deferredPresetTimerId = 300,
        randomEffectTimerId = 301, deferredEffectTimerId = 302, namingDialogTimerId = 400,
        preferencesClosedTimerId = 601, savePhotoTimerId = 3000, notificationTimerId = 8100,
        zoomToFitTimerId = 8200, hostStartTimerId = 8300, canvasRepaintTimerId = 9000
    };

    /** The command identifiers of the main component. */
    enum CommandIds
    {
        getPhotoCommand = 0x2011, openProjectCommand = 0x5000, savePresetCommand = 0x2000,
        savePhotoCommand = 0x2001, saveProjectCommand = 0x5001, newProjectCommand = 0x5002,
        preferencesCommand = 0x2010, undoCommand = 0x2002, redoCommand = 0x2003, cutCommand = 0x2004,
        copyCommand = 0x2005, pasteCommand = 0x2006, pasteMatchStyleCommand = 0x2007,
        deleteCommand = 0x2008, selectAllCommand = 0x2009, zoomInCommand = 0x3001,
        zoomOutCommand = 0x3002, fitInWindowCommand = 0x3003, actualSizeCommand = 0x3004,
        hidePanelsCommand = 0x3005, infoCommand = 0x4001, productTipsCommand = 0x4004,
        productsCommand = 0x4002
    };

    //==============================================================================
    // LayerCallback and LayerManagerCallback

    /** The working copy of the opened photo; null before a photo is open. */
    SxImageRgbaBytes* getSourceImage() override;

    /** The full-size photo; null before a photo is open. */
    SxImageRgbaBytes* getOriginalImage() override;

    /** Makes tool current. Nothing when it is current already, or when the consulted
        layer (the selected layer in layer mode, else the first effect) refuses it.
        Otherwise the previous tool is deselected and unlinked from the canvas view; a
        non-null tool becomes current, is linked with the canvas view both ways and is
        selected; null leaves no current tool and the view's normal cursor. Then the view
        repaints. */
    void setActiveTool (SxTool* tool) override;

    /** 1.0 while no photo is open; otherwise max(width, height) of the base layer's
        image / 1024, so pixel sizes inside effects scale with the photo. */
    float getRenderScale() override;

    //==============================================================================
    // Framework interfaces

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** While the canvas view shows an image: the space bar is kept here; other keys go to
        the current effect layer and, when it does not take them, to the current tool if it
        is selected and no render runs. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** While the canvas view shows an image and the controls are enabled: holding the
        space bar makes the pan tool current and its release gives the previous tool back;
        other changes go to the current effect layer, then to the current tool as for
        keyPressed. */
    bool keyStateChanged (bool isKeyDown) override;
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    //==============================================================================
    /** The current canvas tool; null when none. Not owned. */
    SxTool* getCurrentTool() const noexcept { return currentTool; }

    /** Forgets the current tool without touching it (its owner is destroying it); the
        canvas view forgets it too. */
    virtual void forgetCurrentTool();

    /** The pan tool, the default canvas tool; null until the interface is built. */
    SxTool* getPanTool() const noexcept { return panTool.get(); }

    /** The application's own canvas tools, shown first in the tool bar; empty until the
        interface build fills it. Not owned through this list (the pan tool, for one, is
        owned by panTool). */
    const juce::Array<SxTool*>& getApplicationTools() const noexcept { return applicationTools; }

    /** The canvas view, a child made by initialise; null before. */
    GenericAppDocument* getCanvas() const noexcept { return canvas; }

    /** The layer stack; owned. */
    LayerManager* getLayerManager() const noexcept { return layerManager.get(); }

    /** The layer stack as the canvas view sees it: what draws the selected layer's
        overlay. */
    SxCanvasOverlayCallback* getCanvasOverlayCallback() const noexcept;

    /** The main settings file; null before initialise. */
    juce::PropertiesFile* getSettings() const
    {
        return settings != nullptr ? settings->getUserSettings() : nullptr;
    }

    /** The undo store. */
    SxUndo& getUndoStore() noexcept { return undoStore; }

    /** "lastVersionNumber" as read at start, and this program's version. */
    int getStoredVersion() const noexcept  { return storedVersion; }
    int getCurrentVersion() const noexcept { return currentVersion; }

    bool getUseImageLocation() const noexcept { return useImageLocation; }
    void setUseImageLocation (bool shouldUse) noexcept { useImageLocation = shouldUse; }

    /** The main look-and-feel this component made and uses. */
    SxMainLookAndFeel* getMainLookAndFeel() const noexcept { return mainLookAndFeel.get(); }

protected:
    /** Makes the pan tool and makes it current. Without the tool tab bar it stands on
        the top bar; with it, the tab bar shows it. */
    void buildPanTool();

    SxTool* currentTool = nullptr;
    std::unique_ptr<SxTool> panTool;
    juce::Array<SxTool*> applicationTools;

    /** The canvas view: a child component, deleted with the other children. */
    GenericAppDocument* canvas = nullptr;

    /** The full-size photo and its working copy; owned, null before a photo is open. */
    std::unique_ptr<SxImageRgbaBytes> originalImage;
    std::unique_ptr<SxImageRgbaBytes> sourceImage;

    std::unique_ptr<LayerManager> layerManager;
    std::unique_ptr<juce::ApplicationProperties> settings;

    juce::File photoFile;
    juce::NamedValueSet photoMetadata;
    float resolutionX = 72.0f, resolutionY = 72.0f;

    SxUndo undoStore;

    int hostMode = 0;

    /** Host exchange state: the files (relative to the current folder until a host mode
        moves them), the image file's group name and action length, the host's record, its
        selection mask (inverted, photo size), the quit alert while it exists. */
    hostexchange::ExchangePaths exchangePaths = hostexchange::ExchangePaths::relativeTo (juce::File::getCurrentWorkingDirectory());
    juce::String hostText;
    int hostActionLength = 0;
    hostexchange::HostRecord hostRecord;
    std::unique_ptr<SxImageAlphaByte> hostSelectionMask;
    juce::Component::SafePointer<juce::Component> quitAlert;

    /** What the edits were when the photo was opened or last saved (the undo snapshot's
        text), whether the photo itself changed since (a crop), and whether the save
        question is up. */
    juce::String savedEditState;
    bool photoChangedSinceSave = false;
    bool askingToSave = false;
    bool writingActionData = false;
    bool replayingHostAction = false;   ///< while replayHostAction applies a recorded action
    int exchangeSettleMilliseconds = 500;   ///< the wait before the exchange files are used

    SxImageRgbaBytes* lastPreviewImage = nullptr;
    juce::String titleText;
    bool swapFileWritten = false;   ///< see swapFileHoldsPhoto

private:
    void installBuiltInPresetsWhereMissing();
    void detectHostModeIfEnabled();
    bool startHostSession();
    void writeBackToHost();
    bool writeHostResultFile (const std::vector<uint8_t>& buffer);
    std::unique_ptr<SxImageRgbaBytes> renderReplayedStack();
    void finishLayerModeReset();
    void loadUndoSnapshot (SxPropertySet set);
    void captureEditState (SxPropertySet& set);
    juce::String getEditStateText();
    void markEditsSaved();
    /** What a step may change, as it was when the step started (runWholeOrNotAtAll). */
    struct StepStart;
    struct StepStartDeleter { void operator() (StepStart*) const noexcept; };
    std::unique_ptr<StepStart, StepStartDeleter> beginStep();
    void stepFailed (std::unique_ptr<StepStart, StepStartDeleter> start, std::exception_ptr failure,
                     const char* title, const char* failed);
    void rollBack (StepStart& start);
    StepStart* stepStart = nullptr;

    /** Loads a state the undo store keeps: the effect it names is selected, then loaded. */
    void applyEditState (SxPropertySet& set);

    void endModalBusyPanel();
    void stopRunningPreviewRender();
    void launchPreviewRender (bool showBusy);

    /** Renders the stack for the screen on this thread (the region only, when given) and
        keeps the result as the last preview image; what the render threw, or null. */
    std::exception_ptr renderPreviewNow (const FloatRect* region, bool noCloudOnObjects,
                                         SxImageRgbaBytes** rendered = nullptr);

    /** A preview render that failed: every layer is left to render again, the view keeps
        the last preview while a layer still holds it (the working copy otherwise), and the
        person is told once why the preview is not up to date. */
    void previewRenderFailed (std::exception_ptr failure);
    juce::File writeRenderedPhoto (SxImageRgbaBytes& result, juce::File target, bool quietly, bool spent);
    bool saveRenderedStack();
    void runWhatWaitedForTheSave();

    /** Posts runWhatWaitedForTheSave once a save has returned. Made with the component, so
        that posting it needs no memory, also after a save that ran out of it. */
    struct CallbackUpdater : public juce::AsyncUpdater
    {
        explicit CallbackUpdater (std::function<void()> a) : action (std::move (a)) {}
        ~CallbackUpdater() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { action(); }
        std::function<void()> action;
    };
    void replacePhoto (const juce::File& file);
    void replacePhotoNow (const juce::File& file);
    juce::File getSaveStartFile() const;
    void takeKeysBack();

    /** Records the framework message box just shown (a question or a warning) as a box
        of the editor's, so that it holds work and gives the keys back when it closes. */
    void recordMessageBox();

    std::unique_ptr<juce::Component> busyPanel;
    bool interfaceRestored = false;
    bool renderInProgress = false;
    bool showingOriginal = false;
    bool savingPhoto = false;
    bool runningWaitingWork = false;
    bool previewOwedAfterSave = false;
    juce::Rectangle<int> canvasBoundsBeforeFit;
    int previewThreadsStarted = 0;
    void setSwitchedControlsEnabled (bool enabled);

    std::unique_ptr<SxMainLookAndFeel> mainLookAndFeel;
    std::vector<EffectGroup> effectGroups;
    int currentGroupIndex = -1;
    SxNamingDialog* savePresetDialog = nullptr;  // not owned; only compared

    /** The layer offered keys first: the selected layer in layer mode, else the effect. */
    Layer* getKeyLayer() const;
    SxTool* getToolForKeys() const;

    juce::Array<juce::Component::SafePointer<juce::Component>> modalComponents;
    std::unique_ptr<CropMode> cropMode;
    std::unique_ptr<CallbackUpdater> saveReturned;

    /** The tool to give back when the space bar is released; set while it is held. */
    juce::Component::SafePointer<SxTool> toolBeforeSpace;
    bool spacePanning = false;
    std::vector<std::function<void()>> waitingWork;

    /** Queues retry and answers true when work asked for now must wait (isWorkHeld, or
        earlier work still waits and this is not that work being run). */
    bool waitsForItsTurn (std::function<void()> retry);
    bool performNow (const InvocationInfo& info);

    /** Calls modalBoxesClosed (and, when forget is set, modalDismissed) once box leaves the
        modal state, however it does. */
    void watchBoxEnd (juce::Component& box, bool forget);

    /** watchBoxEnd for every modal component that is not one of the editor's recorded boxes
        (nor watched already), so that work held by it runs when it ends. */
    void watchUnrecordedBoxes();

    /** The components in the framework's modal state but the preview render's busy panel. */
    juce::Array<juce::Component*> getModalBoxes() const;
    juce::Array<juce::Component::SafePointer<juce::Component>> watchedBoxes;
    void askThenOpen (const juce::File& file);
    bool decideQuit();

    /** A quit asked for is one request until it is answered: while it waits or its
        question is up, another quit asks nothing more. */
    enum class QuitRequest { none, waiting, asking };
    QuitRequest quitRequest = QuitRequest::none;
    bool runningWaitingItem = false;

    std::unique_ptr<juce::AsyncUpdater> notificationChecker;
    int notificationValue = 0;
    int notificationBadge = 0;

    // The interface (all children, deleted with the others; null until built).
    void presentLayerControls (Layer* layer, bool placeSubToolBar);
    juce::Component* topBar = nullptr;
    juce::Component* presetDrawer = nullptr;
    juce::Component* effectControlArea = nullptr;
    juce::Label* effectTitleLabel = nullptr;
    SxTabSegmentController* effectTabBar = nullptr;
    SxMainTabController* pageSwitcher = nullptr;
    SxToolTabController* toolTabBar = nullptr;
    juce::Component* subToolBar = nullptr;
    juce::Component* subToolHolder = nullptr;
    juce::Button* arrowRightButton = nullptr;
    juce::Button* leftArrowButton = nullptr;
    SxPreferenceComponent* preferencesPanel = nullptr;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<EaseComponentAnimator> dialogAnimator;
    std::unique_ptr<EaseComponentAnimatorLinkedBottomToTopComponent> effectAreaAnimator;
    bool effectAreaWanted = false;   // built closed; see hideEffectControlArea
    bool isEffectControlAreaSliding() const;
    void followEffectAreaWanted();
    void slideEffectControlAreaOut();
    void slideEffectControlAreaIn();
    void finishEffectControlAreaSlide (bool opened);

    /** Whether a change of the view alone (zoom, the panels) waits its turn now: during a
        save, whose render shows a private copy of the view's image. */
    bool viewChangesWait() const noexcept { return savingPhoto; }

    // One toggle per press of Tab, whether the press arrives as a key state change, as the
    // command's key mapping, or both.
    bool tabKeyDown = false;
    juce::uint32 tabToggleTime = 0;
    bool tabToggledByKeyState = false;

    bool firstRunFlag = false;
    bool controlsEnabled = false;
    bool alertSoundEnabled = true;
    bool useImageLocation = true;
    int storedVersion = 0;
    int currentVersion = 0;

    struct LayerModeInterfaceDeleter { void operator() (LayerModeInterface*) const; };
    std::unique_ptr<LayerModeInterface, LayerModeInterfaceDeleter> layerModeInterface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppComponent)
};

//==============================================================================
/** The process's main component; set and cleared only by GenericAppComponent. */
inline GenericAppComponent* gMainComponent = nullptr;

/** The single main component, or null while none exists. */
inline GenericAppComponent* getAppComponent() noexcept { return gMainComponent; }

/** The process's command manager: made by each new main component (deleting a previous
    one) and deleted by it; null while none exists. */
juce::ApplicationCommandManager* getCommandManager() noexcept;

/** Deletes the process's command manager when one is left (at shutdown). */
void deleteCommandManager();
