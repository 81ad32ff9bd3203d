#pragma once

#include "foundation/Geometry.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManagerCallback.h"
#include "widgets/KitCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class LayerManager;
class SxImageRgbaBytes;
class SxTool;

//==============================================================================
/** The application's main component: the host of the layer stack and of every layer.

    It owns the LayerManager, the full-size photo and its working copy and the pan
    tool, implements the host interfaces the layer model declares, and answers the
    product switches and names the layers and tools ask for. A product derives from it
    and overrides the switches it changes.

    There is one main component in the process; getAppComponent returns it from its
    construction until its destruction. The layer and canvas code reach it only through
    getAppComponent, its virtual operations and its inline accessors, so they need its
    declaration but not its library. */
class GenericAppComponent : public juce::Component,
                            public LayerCallback,
                            public LayerManagerCallback,
                            public SxControlChangedCallback
{
public:
    /** Creates an empty layer stack with this component as its callback and makes this
        the process's main component. */
    GenericAppComponent();

    /** Destroys the layer stack (and every layer it owns), then stops being the
        process's main component. */
    ~GenericAppComponent() override;

    //==============================================================================
    /** The application's display name; it names the product's folder in the user's
        application data (presets, swap files). The generic component answers the
        product folder's name, "Quillmere" unless the product set another. */
    virtual juce::String getApplicationDisplayName() const;

    /** Whether the multi-layer mode runs (undo and presets hold the whole stack, the
        layer panel is built). False. */
    virtual bool isLayerMode() const;

    /** True when the host shows the effect's tools in its own tool bar. False in the
        generic component. */
    virtual bool usesSharedToolBar() const;

    /** The largest number of effect layers the layer panel may hold; negative means no
        limit. -1. */
    virtual int getMaxLayerCount() const;

    /** Records a modal component (a call-out box); controls are disabled while one is
        recorded. The same component is recorded once. */
    virtual void modalShown (juce::Component* component, bool flag);

    /** Forgets a modal component; nothing when it was not recorded. */
    virtual void modalDismissed (juce::Component* component);

    /** A control of the shell (a hold button, a panel's button) reports a change; its
        bound variable already holds the new value. Nothing in the generic component. */
    void controlChanged (juce::Component* source) override;

    /** Renders the inclusive rectangle of the composition at once, on the message thread:
        the stack is rendered for that region (not final, the flag passed through), and
        only the clean layers' cached images are reused. */
    virtual void renderRegion (const FloatRect& rect, bool noCloudOnObjects);

    /** Resets the project so that the stack is the base layer and the current effect
        again, as after opening a photo; keepObjects keeps the effect's placed objects.
        Provided by the component that holds the effects. */
    virtual void resetProject (bool keepObjects) = 0;

    /** The full-resolution render of a save: the first effect's full-resolution source
        of the full-size photo goes into the base layer, every layer is told
        (notifyImageCropped), the stack is rendered as final with a result the caller
        owns, then the working copy goes back into the base layer and every layer is told
        again (notifyImageCropReverted). Returns null without a photo or base layer. */
    std::unique_ptr<SxImageRgbaBytes> renderFullResolution();

    /** True while a recorded modal component exists (one deleted without being
        dismissed no longer counts). */
    bool hasModalComponent() const noexcept;

    /** The one-shot quiet-render flag: true while it is clear; when it is set, clears it
        and returns false (the next render then shows no busy indicator). */
    bool takeFirstRunFlag() noexcept;

    /** Sets the quiet-render flag (a layer row after a visibility toggle that needs no
        layer rendered again). */
    void setFirstRunFlag() noexcept { firstRunFlag = true; }

    //==============================================================================
    /** The working copy of the opened photo; null before a photo is open. */
    SxImageRgbaBytes* getSourceImage() override;

    /** The full-size photo; null before a photo is open. */
    SxImageRgbaBytes* getOriginalImage() override;

    /** Makes tool current. Nothing when it is current already, or when the consulted
        layer (the selected layer in layer mode, else the first effect) refuses it.
        Otherwise the previous tool is deselected and a non-null tool becomes current
        and selected; null leaves no current tool. */
    void setActiveTool (SxTool* tool) override;

    /** 1.0 while no photo is open; otherwise max(width, height) of the base layer's
        image / 1024, so pixel sizes inside effects scale with the photo. */
    float getRenderScale() override;

    //==============================================================================
    /** The current canvas tool; null when none. Not owned. */
    SxTool* getCurrentTool() const noexcept { return currentTool; }

    /** Forgets the current tool without touching it: its owner is destroying it. */
    virtual void forgetCurrentTool();

    /** The pan tool, the default canvas tool; null until the interface is built. */
    SxTool* getPanTool() const noexcept { return panTool.get(); }

    /** The layer stack; owned. */
    LayerManager* getLayerManager() const noexcept { return layerManager.get(); }

    /** The application's own canvas tools, shown first in the tool bar; empty until the
        interface build fills it. Not owned through this list (the pan tool, for one, is
        owned by panTool). */
    const juce::Array<SxTool*>& getApplicationTools() const noexcept { return applicationTools; }

protected:
    SxTool* currentTool = nullptr;
    std::unique_ptr<SxTool> panTool;

    /** The full-size photo and its working copy; owned, null before a photo is open. */
    std::unique_ptr<SxImageRgbaBytes> originalImage;
    std::unique_ptr<SxImageRgbaBytes> sourceImage;

    std::unique_ptr<LayerManager> layerManager;

    /** See getApplicationTools. */
    juce::Array<SxTool*> applicationTools;

private:
    juce::Array<juce::Component::SafePointer<juce::Component>> modalComponents;
    bool firstRunFlag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppComponent)
};

//==============================================================================
/** The process's main component; set and cleared only by GenericAppComponent. */
inline GenericAppComponent* gMainComponent = nullptr;

/** The single main component, or null while none exists. */
inline GenericAppComponent* getAppComponent() noexcept { return gMainComponent; }
