#pragma once

#include "app/ColorHistoryAddon.h"
#include "app/PresetManagerCallback.h"
#include "app/SxUndo.h"
#include "foundation/Geometry.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManagerCallback.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxModelInputCallback.h"
#include "widgets/SxDialogs.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class GenericAppDocument;
class Layer;
class LayerManager;
class SxImageRgbaBytes;
class SxMainLookAndFeel;
class SxPropertySet;
class SxTool;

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

    /** Builds the window's content. The interface build comes with the panels; until
        then nothing is built. */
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
    virtual void openInfoPage();
    virtual void openProductsPage();
    virtual void showProductTips();
    virtual void selectAll();

    //==============================================================================
    // Application events

    virtual void memoryWarning();
    virtual void applicationResumed();

    /** Whether the program may quit now: true when it runs on its own. */
    virtual bool confirmQuit();

    /** Asks the running application to quit (through its quit request). */
    virtual void requestQuit();

    /** Host-application exchange: the mode is 0 (standalone) in this program. */
    bool isHostMode() const noexcept { return hostMode != 0; }

    /** Whether the host mode is of a kind: 1 asks for modes 2 or 4, 7 for modes 5 or 6,
        any other kind for that mode itself (0: standalone). */
    bool isHostMode (int kind) const noexcept
    {
        if (kind == 1)
            return hostMode == 2 || hostMode == 4;
        if (kind == 7)
            return hostMode == 5 || hostMode == 6;
        return hostMode == kind;
    }
    virtual void buildExchangePaths();
    virtual void readExchangeFiles();

    //==============================================================================
    // Photos and projects

    /** Opens a photo file. Until photo opening is built the file is only recorded as the
        photo last asked for (getPhotoFile, "ImagePath"). */
    virtual void openImageFile (const juce::File& file);

    /** Project files; nothing in a product without them. */
    virtual void openProject();
    virtual void openProjectFile (const juce::File& file);
    virtual void saveProject();
    virtual void startNewProject();

    /** Resets the project so that the stack is the base layer and the current effect
        again, as after opening a photo; keepObjects keeps the effect's placed objects.
        Nothing until photo opening is built. */
    virtual void resetProject (bool keepObjects);

    /** The file last opened (or asked for). */
    const juce::File& getPhotoFile() const noexcept { return photoFile; }

    //==============================================================================
    // Rendering

    /** Whether a preview render is running; nothing may touch the layer stack meanwhile. */
    virtual bool isPreviewRenderRunning() const;

    /** Runs action now when no preview render runs; otherwise keeps it (in order) until
        the running render has finished (previewRenderFinished). */
    void runWhenNoRenderRuns (std::function<void()> action);

    /** Called when a preview render and its completion pass are done: runs what waited. */
    virtual void previewRenderFinished();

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

    /** Puts an effect into the stack. Outside layer mode the given layer (owned by its
        group) replaces the layer at index 1 and is selected; in layer mode a new
        randomised instance of its class is appended. The layer is marked dirty and the
        stack invalidated from it, asking for a render when notify is true. */
    virtual void addEffectLayer (Layer* layer, bool notify);

    /** Makes effect effectIndex of the current group current; nothing for an index out
        of range or the current effect. A render is asked for when notify is true. */
    virtual void selectEffect (int effectIndex, bool notify);

    /** A uniformly drawn index into the current group's effects (0 for an empty group). */
    virtual int pickRandomEffectIndex();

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
    virtual void rebuildPresetDrawer() {}

    /** Gives the preset drawer its title and lets it rebuild its effect tiles; nothing
        until the drawer is built. */
    virtual void presetGroupChanged (const juce::String& groupName) {}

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

    bool areControlsEnabled() const noexcept { return controlsEnabled; }

    /** The names of the top-bar controls enableControls and disableControls switch. */
    static const juce::StringArray& getSwitchedControlNames();

    /** Records a modal component (a panel, an alert, a call-out box); controls are
        disabled while one is recorded; the alert-sound flag takes soundAllowed. */
    virtual void modalShown (juce::Component* component, bool soundAllowed);

    /** Forgets a modal component; when none remains the alert sound is allowed again. */
    virtual void modalDismissed (juce::Component* component);

    /** True while a recorded modal component exists (one deleted without being
        dismissed no longer counts). */
    bool hasModalComponent() const noexcept;

    bool isAlertSoundEnabled() const noexcept { return alertSoundEnabled; }

    /** A control of the shell reports a change; its bound variable already holds the new
        value. Nothing in the generic component. */
    void controlChanged (juce::Component* source) override;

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

    /** The canvas view, a child made by initialise; null before. */
    GenericAppDocument* getCanvas() const noexcept { return canvas; }

    /** The layer stack; owned. */
    LayerManager* getLayerManager() const noexcept { return layerManager.get(); }

    /** The application's own canvas tools, shown first in the tool bar; empty until the
        interface build fills it. Not owned through this list (the pan tool, for one, is
        owned by panTool). */
    const juce::Array<SxTool*>& getApplicationTools() const noexcept { return applicationTools; }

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

    /** See getApplicationTools. */
    juce::Array<SxTool*> applicationTools;

private:
    void installBuiltInPresetsWhereMissing();
    void setSwitchedControlsEnabled (bool enabled);

    std::unique_ptr<SxMainLookAndFeel> mainLookAndFeel;
    std::vector<EffectGroup> effectGroups;
    int currentGroupIndex = -1;
    SxNamingDialog* savePresetDialog = nullptr;  // not owned; only compared

    /** The layer offered keys first: the selected layer in layer mode, else the effect. */
    Layer* getKeyLayer() const;
    SxTool* getToolForKeys() const;

    juce::Array<juce::Component::SafePointer<juce::Component>> modalComponents;

    /** The tool to give back when the space bar is released; set while it is held. */
    juce::Component::SafePointer<SxTool> toolBeforeSpace;
    bool spacePanning = false;
    std::vector<std::function<void()>> waitingForRender;

    bool firstRunFlag = false;
    bool controlsEnabled = false;
    bool alertSoundEnabled = true;
    bool useImageLocation = true;
    int storedVersion = 0;
    int currentVersion = 0;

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
