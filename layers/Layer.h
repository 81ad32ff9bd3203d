#pragma once

#include "layers/RenderContext.h"
#include "widgets/KitCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class AddonCallback;
class GenericAppDocument;
class GenericImageList;
class LayerCallback;
class LayerItem;
class LayerManager;
class SxComponent;
class SxImageRgbaBytes;
class SxMainTabComponent;
class SxPropertySet;
class SxTool;
class SxUpdateComponent;

//==============================================================================
/** The base class of every effect in the document's layer stack.

    A layer holds its name, opacity, visible, selected and dirty flags, its copy of the
    current render context, an owned output image and two owned work images, the canvas
    tools it contributes, its control pages, optional add-ons and sub-layers, the stack
    that holds it and its host. Every operation has a working default, so a plain Layer
    is a complete, transparent effect; an effect overrides what it needs.

    A layer is the listener of all its own controls: buttons, sliders and the kit's
    callbacks all end in SxControlChangedCallback::controlChanged.

    Threads: control, tool, page, selection, state and preset operations run on the
    message thread; getRenderedImage, render, the image preparers and the second pass
    run on the thread that renders the stack. The dirty flag is the one field both
    sides touch; it is atomic and cleared before a render starts, so a change made while
    a render runs is never lost.

    Ownership: the output and work images, tools, add-ons, control pages (until
    deleteControls) and the spare component are owned. Sub-layers still in the list
    when the layer is destroyed are destroyed with it; removeSubLayer hands a sub-layer
    back to the caller. */
class Layer : public GenericImageListCallback,
              public SegmentControllerCallback,
              public juce::Button::Listener,
              public SxControlChangedCallback,
              public juce::Slider::Listener,
              public juce::MultiTimer,
              public SxMainTabComponentCallback,
              public SxPageOwnerCallback
{
public:
    /** A control page of a layer: a kit page with its own tab button, which the host shows
        in its page switcher. */
    using ControlPage = SxMainTabComponent;

    /** New: dirty, visible, not selected, no images, host, manager, tools or pages. */
    Layer();

    /** Destroys the output and work images, the add-ons, the tools (as deleteTools), the
        spare component, control pages deleteControls has not destroyed and the
        sub-layers still attached. */
    ~Layer() override;

    //==============================================================================
    /** Empty. */
    void imageListItemClicked (GenericImageList* list, int index) override;

    /** Destroys every tool. When the main component's current tool is one of them, the
        main component forgets it first. The list is emptied and there is no current
        tool. */
    virtual void deleteTools();

    /** A new object of the same class with default settings; the registries create
        layers by class name through this. */
    virtual Layer* createInstance();

    /** Copies other into this layer through a property set, sub-layers included: other's
        saved state is loaded here and each sub-layer of a registered class is recreated
        and appended after the sub-layers this layer already has. Takes other's manager
        and host; this layer ends unselected and dirty. */
    virtual void copyFrom (const Layer& other);

    /** A new row of the layer panel for this layer (a LayerItem); the caller places and
        owns it. Null in a program built without the layer panel. */
    virtual LayerItem* createLayerItem();

    /** Tells the add-ons, drops the host's current tool when the host uses a shared
        tool bar and the tool is this layer's, then destroys every control page with all
        its children. The page and update-component lists are emptied. */
    virtual void deleteControls();

    /** Empty; the host calls it before it asks for controls. */
    virtual void aboutToShowControls();

    virtual bool hasOpacityControl() const;
    virtual void resetToDefaults();
    virtual void reservedHook1();
    virtual void randomize();

    /** "Layer". */
    virtual juce::String getEffectName() const;

    /** The folder of the effect's presets below "EffectPresets": getEffectName. */
    virtual juce::String getPresetFolderName() const;

    /** The user's name for the layer, or the effect name while that is empty. */
    virtual juce::String getDisplayName() const;

    /** Appends a tool, which the layer then owns; the current tool becomes the first
        tool of the list. */
    virtual void addTool (SxTool* tool);

    /** Removes every occurrence of tool (not destroyed: the caller takes it back); the
        current tool becomes the first remaining tool or null. Nothing happens on an
        empty list. */
    virtual void removeTool (SxTool* tool);

    virtual SxTool* getCurrentTool() const;
    virtual bool hasTools() const;

    /** Tells every add-on that the layer became current; returns the component to
        place in the host's top bar, null here. */
    virtual juce::Component* getTopBarComponent();

    /** True; asked by the host before it switches the canvas tool. */
    virtual bool acceptsTool (SxTool* tool);

    /** Asks the main component to make tool current unless the tool is selected. */
    virtual void activateTool (SxTool* tool);

    virtual void reservedHook2();

    /** Appends an add-on, which the layer then owns. */
    virtual void addAddon (AddonCallback* addon);

    /** Removes the first occurrence (not destroyed); nothing when absent. */
    virtual void removeAddon (AddonCallback* addon);

    /** Destroys the tools of the previous build (deleteTools: the effect makes them
        afresh with its controls), then createControlPages. An effect calls this first
        and then fills its pages. */
    virtual void buildControls();

    /** Empty; the host calls it after it has laid out the layer's pages. */
    virtual void controlsShown();

    /** False; the second construction argument of every control page. */
    virtual bool getControlPageFlag() const;

    /** Creates max(1, getControlPageCount) pages, each made with (0, getControlPageFlag),
        named "0", "1", ..., at (0, 0, 256, 1000), only the first visible. */
    virtual void createControlPages();

    /** 0 (one page is still created). */
    virtual int getControlPageCount() const;

    /** Re-reads bound values into every page, then every registered update component,
        then every add-on, without notifying anyone. */
    virtual void updateControls();

    /** Asks the host for an undo snapshot when a host is set. */
    virtual void requestUndoSnapshot();

    /** A copy of the page list; the pages stay owned by the layer. */
    virtual juce::Array<ControlPage*> getControlPages() const;

    /** The main component's pan tool (null without a main component). */
    virtual SxTool* getDefaultTool();

    /** Whether the layer's preset folder exists (see getPresetFolder). */
    virtual bool hasPresetFolder();

    /** Empty; an effect with built-in presets writes them with installPresetFile. */
    virtual void installBuiltInPresets();

    /** The add-ons' state, then "layerName", "layerOpacity" and "visible" ("1"/"0").
        isUndoState is true for undo snapshots, false for presets and copies. */
    virtual void saveState (SxPropertySet& set, bool isUndoState);

    /** Drops the second work image, loads the add-ons, reads "layerName" (default
        empty), "layerOpacity" (default 0) and "visible" (non-zero integer, default 1),
        then marks the layer dirty. */
    virtual void loadState (SxPropertySet& set, bool isUndoState);

    /** Marks the layer (and its sub-layers) dirty. */
    virtual void invalidate();

    /** A new photo or working copy replaced the previous one: drops the second work
        image, tells the add-ons, releases the output image. */
    virtual void documentImageChanged (SxImageRgbaBytes* image, bool keepObjects);

    /** Drops the second work image and the output image. */
    virtual void releaseImages();

    /** The image the full-resolution render starts from when this layer is the first
        effect: photo itself here. */
    virtual SxImageRgbaBytes* getFullResolutionSource (SxImageRgbaBytes* photo);

    /** The image the layers work on was replaced by one of another size; tells the
        add-ons. */
    virtual void imageCropped (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage);

    /** The reverse of imageCropped; tells the add-ons. */
    virtual void imageCropReverted (SxImageRgbaBytes* image, SxImageRgbaBytes* previousImage);

    virtual bool isLocked() const;
    virtual bool isSelected() const;
    virtual void setSelected (bool shouldBeSelected);

    /** selectedPageIndex, or getDefaultPageIndex while that is -1. */
    virtual int getSelectedPageIndex() const;
    /** Remembers the page the page switcher showed for this layer in selectedPageIndex. */
    void pageChosen (int index) override;
    virtual int getDefaultPageIndex() const;

    virtual bool isVisible() const;

    /** Sets the flag only; the caller invalidates and renders. */
    virtual void setVisible (bool shouldBeVisible);

    virtual bool isDirty() const;

    /** Sets the dirty flag of this layer and of every sub-layer. */
    virtual void setDirty (bool value);

    /** Runs the add-ons' render, then prepareOutputImage. An effect calls this first
        and then draws its result into outputImage. */
    virtual void render (RenderContext& ctx);

    /** The layer's output for ctx. A clean layer whose output has the input's size
        returns its cached output without rendering. Otherwise the dirty flag is cleared
        first, the layer renders, and the output is returned; a change that marks the
        layer dirty while it renders therefore leaves it dirty for the next render.
        Without an input image there is nothing to render: null, the flag untouched. */
    virtual SxImageRgbaBytes* getRenderedImage (RenderContext& ctx);

    /** Keeps an output image of the input's size as it is (pixels not cleared);
        otherwise replaces it with a new zero-filled image of the input's size. Nothing
        happens without an input image. */
    virtual void prepareOutputImage (RenderContext& ctx);

    virtual void releaseOutputImage();

    /** False. */
    virtual bool needsSecondPass() const;

    /** The second-pass output: null here. */
    virtual SxImageRgbaBytes* renderSecondPass (RenderContext& ctx);

    virtual void releaseWorkImage();

    /** Paints the layer's own overlay on the canvas view, given the image's rectangle in
        view coordinates and the view's bounds (0, 0, width - 1, height - 1), both with
        inclusive edges; empty. */
    virtual void paintOverlay (juce::Graphics& g, GenericAppDocument* view,
                               const FloatRect& imageRectInView, const FloatRect& viewBounds);

    /** False: the host offers every key press to the shown layer first. */
    virtual bool keyPressed (const juce::KeyPress& key);
    virtual bool keyStateChanged (bool isKeyDown);

    /** The layer's copy of the current render context. */
    virtual RenderContext* getRenderContext();

    /** As prepareOutputImage, for the second work image. */
    virtual void prepareSecondWorkImage (RenderContext& ctx);

    virtual void reservedHook3();

    /** Appends a sub-layer (the layer owns it while it is in the list). */
    virtual void addSubLayer (Layer* subLayer);

    /** Inserts subLayer directly after the sub-layer at position index, so that it ends
        at index + 1 and the entries after it move up; index -1 puts it first, an index
        at or past the end appends it. */
    virtual void insertSubLayer (Layer* subLayer, int index);

    /** Inserts subLayer just before other in the sub-layer list, or appends it when other
        is not in the list. */
    void insertSubLayerBefore (Layer* subLayer, Layer* other);

    /** Removes the sub-layer (not destroyed: the caller takes it back); nothing when
        absent. */
    virtual void removeSubLayer (Layer* subLayer);

    virtual void subLayersImageCropped (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage);
    virtual void subLayersImageCropReverted (SxImageRgbaBytes* image, SxImageRgbaBytes* previousImage);

    /** Forward their arguments to the extension operations of every sub-layer that is a
        SubLayer (B and C only to the visible ones). Nothing calls them. */
    virtual void forwardToSubLayers1 (const juce::var& a, const juce::var& b);
    virtual void forwardToSubLayers2 (const juce::var& a, const juce::var& b, const juce::var& c,
                                      const juce::var& d, const juce::var& e);
    virtual void forwardToSubLayers3 (const juce::var& a, const juce::var& b, const juce::var& c,
                                      const juce::var& d, const juce::var& e, const juce::var& f);

    /** The class name stored with the layer and matched by the registries: the class's
        own name without namespace ("Layer" here). Every layer class returns its own. */
    virtual juce::String getClassName() const;

    //==============================================================================
    /** Each calls controlChanged with the button or slider. */
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** Tells every add-on. An effect overrides it and tells its controls apart by their
        component names. */
    void controlChanged (juce::Component* control) override;

    /** Stops the timer with that id: every timer a layer starts fires once. */
    void timerCallback (int timerId) override;

    //==============================================================================
    /** Marks this layer and every layer above it that follows lower changes dirty and
        asks the host for a render (through the layer manager; nothing without one). */
    void requestRerender();

    /** Writes one preset file into the preset folder (folderName in place of the preset
        folder name when it is not empty), creating missing folders. The bytes go to a
        temporary file beside the target that then replaces any file of that name; a size
        of 0 leaves an empty file. Returns false, leaving any previous file as it was,
        when the file could not be written, and writes nothing when fileName is not a
        plain file name (empty, "." or "..", or with a folder separator). */
    bool installPresetFile (const juce::String& fileName, const void* data, int size,
                            const juce::String& folderName);

    /** The preset folder: the product's folder in the user's application data, then
        "EffectPresets", then folderName or, when it is empty, getPresetFolderName. */
    juce::File getPresetFolder (const juce::String& folderName = {}) const;

    /** As prepareOutputImage, for the first work image; nothing calls it. */
    void prepareWorkImage (RenderContext& ctx);

    //==============================================================================
    SxImageRgbaBytes* getOutputImage() const noexcept     { return outputImage.get(); }
    SxImageRgbaBytes* getWorkImage() const noexcept       { return workImage.get(); }
    SxImageRgbaBytes* getSecondWorkImage() const noexcept { return secondWorkImage.get(); }
    const juce::Array<SxTool*>& getTools() const noexcept { return tools; }
    const juce::Array<AddonCallback*>& getAddons() const noexcept { return addons; }
    const juce::Array<Layer*>& getSubLayers() const noexcept { return subLayers; }

    //==============================================================================
    /** Layer opacity 0..1, saved as "layerOpacity"; not applied by the stack render. */
    float opacity = 1.0f;

    /** Returned by hasOpacityControl. */
    bool opacityControlEnabled = false;

    /** The user's name for the layer, saved as "layerName". */
    juce::String name;

protected:
    /** The first tool of the list (not owned separately). */
    SxTool* currentTool = nullptr;

    /** The canvas tools the layer contributes; owned. */
    juce::Array<SxTool*> tools;

    /** Owned. */
    juce::Array<AddonCallback*> addons;

    /** Owned from creation until deleteControls. */
    juce::Array<ControlPage*> controlPages;

    /** Watches the pages: a page destroyed by someone else (a host that deleted its page
        switcher with the pages still in it) is never destroyed a second time. */
    juce::Array<juce::Component::SafePointer<juce::Component>> controlPageGuards;

    /** Reserved; nothing reads it. */
    int reservedIndex = -1;

public:
    /** Further controls updateControls refreshes; not owned. */
    juce::Array<SxUpdateComponent*> updateComponents;

    /** The control page to show; -1 means getDefaultPageIndex. */
    int selectedPageIndex = -1;

protected:
    std::unique_ptr<SxImageRgbaBytes> outputImage;
    std::unique_ptr<SxImageRgbaBytes> workImage;
    std::unique_ptr<SxImageRgbaBytes> secondWorkImage;

public:
    /** The host; not owned. Set by whoever places the layer in a stack. */
    LayerCallback* host = nullptr;

    /** The stack that holds the layer; not owned. Set by whoever places it there. */
    LayerManager* layerManager = nullptr;

protected:
    RenderContext renderContext;
    bool selected = false;
    bool visible = true;
    std::atomic<bool> dirty { true };

public:
    /** The layer renders again whenever a layer below it changes. */
    bool followsLowerChanges = true;

protected:
    /** Created with the layer; not used by the base class. Owned. */
    std::unique_ptr<SxComponent> spareComponent;

public:
    /** The layer panel's row grows by one sub-row per sub-layer while this is true. */
    bool subLayersExpanded = true;

protected:
    juce::Array<Layer*> subLayers;

public:
    /** For a sub-layer, the layer it belongs to; not owned. */
    Layer* parentLayer = nullptr;

private:
    friend class LayerManager;

    void prepareImage (std::unique_ptr<SxImageRgbaBytes>& image, const RenderContext& ctx);

    /** Destroys every page still alive (with its children) and empties the page list. */
    void destroyControlPages();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Layer)
};

/** Installs how Layer::createLayerItem makes rows. The layer panel's row code installs
    itself when it is part of the program, so programs without the panel (the build's
    own asset tools) do not carry the interface it needs. */
void setLayerItemFactory (LayerItem* (*factory) (Layer*));

//==============================================================================
/** The class sub-layer effects derive from. Nothing in this system derives from it; the
    forwarding operations of Layer reach these extension operations. */
class SubLayer : public Layer
{
public:
    /** Reports a change of the sub-layer (added, shown or hidden): its parent layer and
        the followers above it render again. */
    virtual void subLayerChanged();
    virtual void extensionA (const juce::var& a, const juce::var& b) {}
    virtual void extensionB (const juce::var& a, const juce::var& b, const juce::var& c,
                             const juce::var& d, const juce::var& e) {}
    virtual void extensionC (const juce::var& a, const juce::var& b, const juce::var& c,
                             const juce::var& d, const juce::var& e, const juce::var& f) {}
};
