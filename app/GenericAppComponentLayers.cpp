// The main component's layer mode: the layer panel and its delegate, the splitter of the
// effect control area, whole-stack undo snapshots and presets, and the deferred preset load.

#include "app/GenericAppComponent.h"
#include "app/StartupGlobals.h"

#include "app/AppSettings.h"
#include "app/PresetFiles.h"
#include "app/ThreadedActivityWindow.h"
#include "canvas/GenericAppDocument.h"
#include "foundation/PropertySet.h"
#include "layers/EffectRegistry.h"
#include "layers/Layer.h"
#include "layers/LayerController.h"
#include "layers/LayerManager.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxActivity.h"
#include "widgets/SxBounds.h"
#include "widgets/SxComboBoxes.h"
#include "widgets/SxLabel.h"
#include "widgets/SxPanels.h"

namespace
{
    // Settings keys for the layer panel's and the effect holder's sizes. layoutLayerSplitter
    // writes them and buildLayerModeInterface reads them back as the preferred sizes of layout
    // items 0 and 2.
    const char* const layerSplitterKey = "layerSplitterBarSize";
    const char* const controlSplitterKey = "controlSplitterBarSize";

    /** The splitter bar between the layer panel and the inner effect holder. */
    class GenericAppComponentStretchableLayoutResizerBar : public juce::StretchableLayoutResizerBar
    {
    public:
        // The false third argument makes this a horizontal bar, dragged up and down between items
        // stacked vertically. The item index is the bar's own slot in the layout, which is 1 here.
        GenericAppComponentStretchableLayoutResizerBar (juce::StretchableLayoutManager* layout, int item,
                                                         std::function<void()> moved)
            : juce::StretchableLayoutResizerBar (layout, item, false), onMoved (std::move (moved))
        {
        }

        // This replaces the base class's reaction to a drag, which asks the parent to lay itself
        // out. The callback is called instead, and a null callback makes a drag do nothing
        // further.
        void hasBeenMoved() override
        {
            if (onMoved != nullptr)
                onMoved();
        }

    private:
        std::function<void()> onMoved;
    };

    /** Before the whole stack is rebuilt: no tool stays current and no layer above the base
        keeps its controls. */
    void dropStackControls (GenericAppComponent& app)
    {
        app.setActiveTool (nullptr);
        auto& stack = *app.getLayerManager();
        // The loop starts at 1, so the base layer at index 0 keeps its controls. A stack with zero
        // or one layer runs no iteration.
        for (int i = 1; i < stack.getLayerCount(); ++i)
            stack.getLayer (i)->deleteControls();
    }
}

//==============================================================================
/** What layer mode adds to the interface; the components belong to the effect control
    area, which deletes them. */
struct LayerModeInterface : public juce::ComponentListener
{
    explicit LayerModeInterface (GenericAppComponent& o) : owner (o) {}

    // The effect area owns the components and may already be gone. The SafePointer is null then,
    // and no listener is removed from a deleted component.
    ~LayerModeInterface() override
    {
        if (effectArea != nullptr)
            effectArea->removeComponentListener (this);
    }

    /** The effect control area changed size: the splitter lays its parts out again. */
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        // A move alone leaves the sizes unchanged, so only a resize lays the splitter out again.
        if (wasResized)
            owner.layoutLayerSplitter();
    }

    GenericAppComponent& owner;
    // All of these are SafePointers because the effect area deletes the components. Each goes null
    // once its component is gone, which the getters and layoutLayerSplitter check.
    juce::Component::SafePointer<juce::Component> effectArea;
    juce::Component::SafePointer<LayerController> panel;
    juce::Component::SafePointer<juce::Component> holder;
    juce::Component::SafePointer<juce::Component> bar;
    juce::Component::SafePointer<juce::Label> title;
    juce::Component::SafePointer<juce::Button> randomizeEffectButton;
    // Item 0 is the panel, 1 is the bar and 2 is the holder, the same order layoutLayerSplitter
    // passes them in.
    juce::StretchableLayoutManager layout;
    // Unlike the other parts, this panel is owned here. deferLayerModePreset creates it and
    // applyDeferredPreset lets it go.
    std::unique_ptr<SxActivityContainer> loadingPanel;
};

// Defined here, where LayerModeInterface is a complete type, so the delete runs its destructor.
void GenericAppComponent::LayerModeInterfaceDeleter::operator() (LayerModeInterface* parts) const
{
    delete parts;
}

juce::String& GenericAppComponent::getLastPresetPath()
{
    // The reference lets deferLayerModePreset store the path that applyDeferredPreset reads back
    // later.
    return ::getLastPresetPath();   // the process-wide start-up value
}

LayerController* GenericAppComponent::getLayerPanel() const
{
    return layerModeInterface != nullptr ? layerModeInterface->panel.getComponent() : nullptr;
}

juce::Component* GenericAppComponent::getLayerModeEffectHolder() const
{
    return layerModeInterface != nullptr ? layerModeInterface->holder.getComponent() : nullptr;
}

juce::Label* GenericAppComponent::getLayerModeTitle() const
{
    return layerModeInterface != nullptr ? layerModeInterface->title.getComponent() : nullptr;
}

juce::String GenericAppComponent::getAdjustTitle (Layer* layer) const
{
    const auto name = layer != nullptr ? layer->getEffectName() : juce::String();
    // For example, an effect named Blur gives "ADJUST : Blur" in layer mode and just "Blur"
    // otherwise. A null layer gives "ADJUST : " or an empty string.
    return isLayerMode() ? "ADJUST : " + name : name;
}

//==============================================================================
void GenericAppComponent::buildLayerModeInterface (juce::Component* effectArea)
{
    // The interface is built at most once, so calls after the first return at once.
    if (! isLayerMode() || effectArea == nullptr || layerModeInterface != nullptr)
        return;

    layerModeInterface.reset (new LayerModeInterface (*this));
    auto& parts = *layerModeInterface;
    parts.effectArea = effectArea;
    // Listening to the effect area makes each resize re-run layoutLayerSplitter.
    effectArea->addComponentListener (&parts);

    auto* panel = new LayerController();
    panel->delegate = this;
    panel->layerManager = layerManager.get();
    panel->setComponentID ("layerContainer");
    effectArea->addAndMakeVisible (panel);
    // These expressions split the area in half with 4 pixels on each side of the middle. They hold
    // only until layoutLayerSplitter removes them.
    setBoundsExpression (*panel, "0, 0, parent.width, parent.height/2 - 4");
    panel->update();
    parts.panel = panel;

    auto* holder = new SxComponent (juce::String());
    holder->setComponentID ("effectControlComponent");
    effectArea->addAndMakeVisible (holder);
    setBoundsExpression (*holder, "0, parent.height/2 + 4, left + parent.width, parent.height");
    parts.holder = holder;

    auto* strip = new SxColorComponent();
    strip->setName ("effectTabSegmentTitleBar");
    strip->setColor (packColour (255, 77, 77, 77));
    holder->addAndMakeVisible (strip);
    setBoundsExpression (*strip, "0,0,parent.width,30");

    auto* title = new SxLabel ({}, "ADJUST");
    title->setFont (juce::Font (14.0f, juce::Font::plain));
    title->setJustificationType (juce::Justification::centredLeft);
    title->setColour (juce::Label::textColourId, juce::Colours::white);
    holder->addAndMakeVisible (title);
    setBoundsExpression (*title, "2,3, 300, top + 23");
    parts.title = title;

    auto* randomize = new juce::ImageButton ("randomizeEffectButton");
    randomize->setImages (false, true, true, getInterfaceImage ("tool_random-style_light"), 1.0f,
                          juce::Colours::transparentBlack, getInterfaceImage ("tool_random-style-hover_light"), 1.0f,
                          juce::Colours::transparentBlack, getInterfaceImage ("tool_random-style-hover"), 1.0f,
                          juce::Colours::transparentBlack, 0.0f);
    randomize->setTooltip ("Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
    randomize->addListener (this);
    randomize->setAlwaysOnTop (true);
    holder->addAndMakeVisible (randomize);
    setBoundsExpression (*randomize, "parent.width - 50, -7, left + 44, top + 44");
    // The button is hidden when the current group holds exactly one effect. With no group chosen
    // (index -1) it stays visible.
    const bool oneEffect = currentGroupIndex >= 0 && effectGroups[(size_t) currentGroupIndex].effects.size() == 1;
    randomize->setVisible (! oneEffect);
    parts.randomizeEffectButton = randomize;

    auto* settingsFile = getSettings();
    // Negative sizes are proportions for StretchableLayoutManager, so -0.25 means a quarter of the
    // height. Without a settings file, or without a stored key, the panel gets a quarter and the
    // holder three quarters.
    const double panelSize = settingsFile != nullptr ? settingsFile->getDoubleValue (layerSplitterKey, -0.25) : -0.25;
    const double holderSize = settingsFile != nullptr ? settingsFile->getDoubleValue (controlSplitterKey, -0.75) : -0.75;
    // The panel and the holder can each take between 25% and 80% of the height. The bar between
    // them is fixed at 8 pixels.
    parts.layout.setItemLayout (0, -0.25, -0.8, panelSize);
    parts.layout.setItemLayout (1, 8, 8, 8);
    parts.layout.setItemLayout (2, -0.25, -0.8, holderSize);

    // The bar calls layoutLayerSplitter on each drag. It captures this, while the effect area owns
    // the bar.
    auto* bar = new GenericAppComponentStretchableLayoutResizerBar (&parts.layout, 1, [this] { layoutLayerSplitter(); });
    effectArea->addAndMakeVisible (bar);
    // The bar starts across the 8-pixel gap the two bounds expressions leave at the middle.
    setBoundsExpression (*bar, "0, parent.height / 2 -4, parent.width, top + 8");
    parts.bar = bar;
}

void GenericAppComponent::layoutLayerSplitter()
{
    if (! isLayerMode() || layerModeInterface == nullptr)
        return;

    auto& parts = *layerModeInterface;
    if (parts.effectArea == nullptr || parts.holder == nullptr || parts.panel == nullptr || parts.bar == nullptr)
        return;

    // The order must match the layout's item indices, because layOutComponents places items by
    // array position.
    juce::Component* items[] = { parts.panel.getComponent(), parts.bar.getComponent(), parts.holder.getComponent() };
    for (auto* item : items)
    {
        // The positioner and the stored expression are removed first. Otherwise the bounds
        // expressions would put the parts back at the half split on the next resize.
        item->setPositioner (nullptr);
        item->getProperties().remove (kBoundsExpressionProperty);
    }

    // The items are stacked vertically. With resizeOtherDimension false, each item keeps its
    // current x and width.
    parts.layout.layOutComponents (items, 3, 0, 0, parts.effectArea->getWidth(), parts.effectArea->getHeight(), true, false);

    if (auto* file = getSettings())
    {
        // The current sizes are stored in the form setItemLayout reads back as preferred sizes, so
        // the split survives a restart.
        file->setValue (layerSplitterKey, (float) parts.layout.getItemCurrentRelativeSize (0));
        file->setValue (controlSplitterKey, (float) parts.layout.getItemCurrentRelativeSize (2));
    }
}

void GenericAppComponent::refreshLayerPanel (bool scroll)
{
    if (auto* panel = getLayerPanel())
    {
        panel->update();
        // Scrolling happens only after update, so the selection it scrolls to reflects the
        // refreshed list.
        if (scroll)
            panel->scrollToSelection();
    }
}

//==============================================================================
bool GenericAppComponent::addLayerToPanel (Layer* layer)
{
    // This returns false only for a null layer or outside layer mode. Every other case adds the
    // layer and returns true.
    if (layer == nullptr || ! isLayerMode())
        return false;

    if (auto* panel = getLayerPanel())
    {
        panel->addLayerItem (layer, -1);
        return true;
    }

    // Layer mode without the panel's interface: the stack takes the layer directly.
    waitForPreviewRender();
    // A running preview render reads the stack, so it finishes before the stack grows.
    layerManager->appendLayer (layer);
    return true;
}

void GenericAppComponent::selectFirstEffect()
{
    selectEffect (0, false);
    requestPreviewRender();
}

void GenericAppComponent::finishLayerModeReset()
{
    selectFirstEffect();

    // The flag makes restoreInterface run once for the life of the component, however many resets
    // follow.
    if (! interfaceRestored)
    {
        restoreInterface();
        interfaceRestored = true;
    }
}

//==============================================================================
void GenericAppComponent::saveLayerModeSnapshot (SxPropertySet& set)
{
    layerManager->saveLayers (set, true);
    // The selection is recorded only when exactly one layer is selected. A snapshot taken with a
    // multiple or empty selection stores no ActiveUndoLayer.
    if (layerManager->getSelectedLayers().size() == 1)
        set.setIntValue ("ActiveUndoLayer", layerManager->getSelectedIndex());
}

void GenericAppComponent::loadLayerModeSnapshot (SxPropertySet& set)
{
    // Controls are dropped even for an empty snapshot. An empty set then leaves the stack as it
    // is, and a render is still requested.
    dropStackControls (*this);

    if (set.getAllProperties().size() > 0)
    {
        layerManager->loadLayers (set, this, true);
        refreshLayerPanel (true);
        if (auto* selected = layerManager->getSelectedLayer())
            showAdjustPanel (selected);
    }

    requestPreviewRender();
}

//==============================================================================
void GenericAppComponent::deferLayerModePreset (const juce::File& file)
{
    // The path is stored before anything is shown, because applyDeferredPreset reads it back
    // instead of taking an argument.
    getLastPresetPath() = file.getFullPathName();

    // Outside layer mode, or before the interface is built, a bare interface is made just to hold
    // the loading panel.
    if (layerModeInterface == nullptr)
        layerModeInterface.reset (new LayerModeInterface (*this));

    auto& parts = *layerModeInterface;
    if (canvas != nullptr)
    {
        // An existing panel is reused. Without a canvas no panel is shown, but the timer still
        // starts.
        if (parts.loadingPanel == nullptr)
            parts.loadingPanel = std::make_unique<SxActivityContainer>();
        canvas->addAndMakeVisible (parts.loadingPanel.get());
        parts.loadingPanel->setCentreRelative (0.5f, 0.5f);
        parts.loadingPanel->setMessage ("Loading Preset");
        parts.loadingPanel->setIndicatorImage (false);
        parts.loadingPanel->startIndicator();
    }

    // applyDeferredPreset stops this same timer before loading, so each deferral loads once.
    startTimer (deferredPresetTimerId, 100);
}

void GenericAppComponent::applyDeferredPreset()
{
    // The timer is stopped first, so a load that returns early does not repeat.
    stopTimer (deferredPresetTimerId);

    if (layerModeInterface != nullptr && layerModeInterface->loadingPanel != nullptr)
    {
        layerModeInterface->loadingPanel->stopIndicator();
        layerModeInterface->loadingPanel.reset();
    }

    // The stack is rebuilt: a running render finishes first.
    waitForPreviewRender();

    // Controls are dropped before the path and the file are checked. The checks below can
    // therefore return with the stack's controls already gone.
    dropStackControls (*this);

    const juce::File file (getLastPresetPath());
    if (getLastPresetPath().isEmpty() || ! file.existsAsFile())
        return;

    auto contents = readPresetFile (file);
    // Only the pairs and plist forms are loaded. Any other form, or an empty set, leaves the stack
    // untouched.
    if (contents.form != PresetForm::pairs && contents.form != PresetForm::plist)
        return;
    if (contents.set.getAllProperties().size() == 0)
        return;

    layerManager->loadLayers (contents.set, this, false);
    refreshLayerPanel (true);
    // The base layer, at index 0, never opens the adjust panel.
    if (auto* selected = layerManager->getSelectedLayer(); selected != nullptr && selected != layerManager->getLayer (0))
        showAdjustPanel (selected);
    // The snapshot is pushed after the load, so one undo step takes the stack back to its state
    // before the preset.
    pushUndoSnapshot();
    requestPreviewRender();
}

//==============================================================================
namespace
{
    /** Saves a preset of the whole stack on its job thread while the busy panel shows. */
    class SavePresetActivityWindow : public ThreadedActivityWindow
    {
    public:
        SavePresetActivityWindow (const juce::String& message, int stopTimeOutMs, const juce::String& name,
                                  GenericAppComponent* component)
            : ThreadedActivityWindow (message, stopTimeOutMs), presetName (name), mainComponent (component)
        {
        }

        // This runs on the job thread. With a null component, saved stays false.
        void runJob() override
        {
            if (mainComponent != nullptr)
                saved = mainComponent->savePreset (presetName);
        }

        // The caller reads this after runWithActivityWindow returns.
        bool saved = false;

    private:
        juce::String presetName;
        GenericAppComponent* mainComponent;
    };
}

bool GenericAppComponent::savePresetInActivityWindow (const juce::String& name)
{
    // The job thread reads the stack: no preview render may run at the same time.
    waitForPreviewRender();

    // The window lives on this stack frame, so the raw component pointer it holds outlives the
    // job. It is given a 10000 ms stop timeout.
    SavePresetActivityWindow window ("Saving Preset...", 10000, name, this);
    window.runWithActivityWindow (juce::Thread::Priority::normal);
    return window.saved;
}

//==============================================================================
void GenericAppComponent::addLayerModeEditItems (juce::PopupMenu& menu)
{
    // Select All is offered only in layer mode, and only when a command manager exists to route
    // it.
    if (isLayerMode() && getCommandManager() != nullptr)
        menu.addCommandItem (getCommandManager(), selectAllCommandId);
}

juce::Label* GenericAppComponent::addLayerModePresetLabel (juce::Component& drawerInside)
{
    if (! isLayerMode())
        return nullptr;

    auto* label = new SxLabel ({}, "PRESETS");
    label->setFont (juce::Font (15.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (67, 67, 67));
    label->setJustificationType (juce::Justification::centred);
    drawerInside.addAndMakeVisible (label);
    // The label is 60 pixels wide and 30 high, centred horizontally. A parent 400 wide, for
    // example, gives x from 170 to 230.
    setBoundsExpression (*label, "parent.width / 2 - 30, 0, parent.width/2 + 30, 30");
    return label;
}

void GenericAppComponent::loadLayerModeHostAction (SxPropertySet& set)
{
    // This follows the same order as applyDeferredPreset: wait, drop controls, load, refresh. No
    // undo snapshot or preview render is requested here.
    waitForPreviewRender();
    dropStackControls (*this);
    layerManager->loadLayers (set, this, false);
    refreshLayerPanel (true);
}
