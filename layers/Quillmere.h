#pragma once

#include "canvas/SxBrushTool.h"
#include "layers/FunItem.h"
#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "widgets/InterfaceImages.h"   // packColour: toneColor is packed the kit's way, alpha in the low byte

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class SxImageAlphaByte;
class QuillmereItem;
class SxFunStuffPlacementTool;
class SxLabelImageListSlider;
class GenericImageList;

//==============================================================================
/**
    The scene effect: the photo sharpened, desaturated, toned by luminance, darkened and
    given a greyscale cloud overlay as grain, with decorative objects placed on it.

    Parameters (all 0..1 unless stated): toneColorStrength and toneColor (packed, alpha in
    the low byte, then red, green, blue), brightnessStrength ("Darken Scene"),
    contrastStrength, strength (cloud strength), cloudFileName (one of cloudImageNames) and
    objectBlend (the blend of objects stored without their own).

    The placed objects belong to this instance: its list holds and deletes them. A second
    Quillmere (a registry prototype, a rebuilt layer) has a list of its own and never
    touches another instance's objects.

    Threads: every operation here runs on the message thread, except the render operations
    (render, getRenderedImage, renderFunItems, drawFunItem, loadCloudImage), which run on
    the thread that renders the stack and split their rows over the process's band
    workers (foundation/BandWorkers.h), waiting for every band before going on. The host
    keeps message-thread changes of parameters, objects and caches from overlapping a
    render; the workers read the parameters without a lock.
*/
class FullSizeObjectPreparation;

class Quillmere : public Layer,
                  public SxBrushToolCallback,
                  public FunStuffDelegate,
                  public SxFunStuffPlacementToolCallback
{
public:
    /** Defaults, then randomised (resetToDefaults). */
    Quillmere();
    ~Quillmere() override;

    //==============================================================================
    /** Thumbnail clicks: the cloud picker ("cloudStrengthImageListSlider") chooses
        cloudImageNames[index]; the object picker ("halloweenImageList") places
        funObjectImageNames[index]. Then an undo snapshot and a re-render. An index outside
        the lists changes nothing but still asks for both. */
    void imageListItemClickedByName (const juce::String& listName, int index);

    /** A thumbnail picker reports a click: imageListItemClickedByName with its name. */
    void imageListItemClicked (GenericImageList* list, int index) override;

    Layer* createInstance() override;

    /** Drops the cloud and every object, sets the default values, then randomize(). */
    void resetToDefaults() override;

    /** Draws, in this order: toneColorStrength, brightnessStrength, contrastStrength,
        strength, the cloud and the tone colour (one of eight); objects and objectBlend
        stay. */
    void randomize() override;

    juce::String getEffectName() const override   { return "Quillmere"; }
    juce::String getClassName() const override    { return "Quillmere"; }

    /** Null, without telling the add-ons. */
    juce::Component* getTopBarComponent() override { return nullptr; }

    int getControlPageCount() const override      { return 2; }

    /** The "Scene" page (Tone, Darken Scene, Contrast, Cloud Strength) and the "Halloween
        Objects" page (the tool strip, the selected object's controls and the object picker),
        and the placement tool; then the pan tool is made current. Controls of an earlier
        build are deleted first. See QuillmereControls.cpp. */
    void buildControls() override;

    /** Forgets the pages' controls and the placement tool's page links, then Layer's. */
    void deleteControls() override;

    /** Layer's refresh, the cloud picker shows cloudFileName, then the objects page shows
        the selected object's controls: refreshed in place while they are that object's,
        rebuilt from the message loop otherwise (never inside a control's own notice). */
    void updateControls() override;

    /** The deferred rebuild of the selected object's controls; Layer's one-shot stop. */
    void timerCallback (int timerId) override;
    static constexpr int objectControlsTimerId = 7301;

    /** The placement tool once the controls are built; the host's pan tool before. */
    SxTool* getDefaultTool() override;

    /** Writes the 32 files of the built-in preset table into the effect's preset folder. */
    void installBuiltInPresets() override;

    /** Layer's keys, then the parameters, "placementPointsSize" and one
        "FunItemPreset_<i>" record per object (its "fileName" and its own keys). The
        layer-level "objectBlend" is never written. */
    void saveState (SxPropertySet& set, bool isUndoState) override;

    /** Replaces parameters and objects with the stored ones (missing keys: see the
        defaults of the stored form). Objects whose name is not among the embedded objects
        are left out; the others keep their order. A "placementPointsSize" larger than the
        records present loads the records present. Layer's keys are read last. */
    void loadState (SxPropertySet& set, bool isUndoState) override;

    /** A new document image: the caches are dropped; with keepObjects the objects are
        rescaled from the previous document size (fit for sizes, fit and centre for
        centres), otherwise deleted. */
    void documentImageChanged (SxImageRgbaBytes* image, bool keepObjects) override;

    /** Drops the clean copy and the cloud; the output stays. */
    void releaseImages() override;

    /** The objects are stretched from the old image's size to the new one's; the cloud is
        dropped (it is decoded again at the new size). */
    void imageCropped (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;
    void imageCropReverted (SxImageRgbaBytes* image, SxImageRgbaBytes* previousImage) override;

    /** The full scene render into the output image (see QuillmereRender.cpp). */
    void render (RenderContext& ctx) override;

    /** Renders when dirty, without output or with an input of another size; then restores
        the dirty rectangle from the clean copy and draws the objects into it. Null without
        an input image. */
    SxImageRgbaBytes* getRenderedImage (RenderContext& ctx) override;

    /** Reaction to the effect's own controls and to an object's "objectBlendSlider", by
        component name: "resetHalloweenStuffButton" deletes every object and goes on as any
        other control; "bringtToFrontButton" and "sentToBackButton" restack the selected
        object, render its region and, when the order changed, ask for an undo snapshot
        (when the list is not empty); any other control refreshes the controls, asks for
        an undo snapshot and a re-render. */
    void controlChanged (juce::Component* control) override;

    /** An edit made with a control, whole or not at all (LayerCallback::runEdit); false
        after a failure, when what the scene held may have been loaded again. */
    template <typename Function>
    bool runEdit (Function&& function)
    {
        return LayerCallback::runEdit (host, function);
    }
    void pickFromImageList (const juce::String& listName, int index);
    void applyControlChange (juce::Component* control);

    //==============================================================================
    juce::OwnedArray<SxFunItem>& getFunItems() noexcept { return funItems; }

    /** Makes sure cloudImage exists at the output's size: the chosen cloud, or "01-mist 2"
        for an unknown name; nothing without an output or with an empty name. */
    void loadCloudImage();

    /** Places a new object made from image (which the object then owns) under name:
        blend from the last object (or random for the first), a random size and centre, the
        image fitted into 900 x 900; it is appended, selected and its region rendered. */
    QuillmereItem* addFunItem (SxImageRgbaBytes* image, const juce::String& name);

    //==============================================================================
    /** The clean copy follows the input's size. */
    void prepareCleanCopy (const RenderContext& ctx);

    /** Draws every object into scene in list order, each split into an upper and a lower
        band drawn at once by the band workers. A final render then puts each object's
        image back at 900 x 900. */
    void renderFunItems (SxImageRgbaBytes& scene, const RenderContext& ctx);

    /** The two bands of an object with corner bounds b (inclusive): with n = its row count,
        the upper band takes int(n / 2) rows, the lower the rest. */
    static void splitObjectBands (const FloatRect& b, FloatRect& upper, FloatRect& lower) noexcept;

    /** Draws one object into scene inside band (inclusive), clipped to the scene and to the
        context's dirty rectangle. */
    void drawFunItem (SxImageRgbaBytes& scene, SxFunItem& item, const RenderContext& ctx, const FloatRect& band);

    /** The scene look (desaturate, tone by luminance, darken) on the whole image, its rows split over the band workers. The
        render fuses the look into the sharpening sweep instead (see QuillmereRender.cpp). */
    void applySceneLookInBands (SxImageRgbaBytes& image);

    /** The look's tables for the current parameters, rebuilt when they changed. Called on
        the rendering thread before bands start; the bands share the result. */
    struct SceneLookTables;
    std::shared_ptr<const SceneLookTables> sceneLookTables();

    //==============================================================================
    /** FunStuffDelegate: the output image; an object's control reaches controlChanged. */
    SxImageRgbaBytes* getSceneImage() override { return outputImage.get(); }
    void funItemControlChanged (juce::Component* control) override { controlChanged (control); }

    /** SxFunStuffPlacementToolCallback. */
    void itemWillTransform (SxFunStuffPlacementTool*, SxFunItem*, SxPlacement, bool) override;
    juce::OwnedArray<SxFunItem>& getFunItems (SxFunStuffPlacementTool*) override { return funItems; }

    /** Deletes item when it is in the list (an object that is not there changes nothing),
        selects the first remaining object, renders the deleted object's region and asks for
        an undo snapshot. */
    void deleteFunItem (SxFunStuffPlacementTool* tool, SxFunItem* item) override;

    /** Rebuilds the objects page for the selected object and renders its region. */
    void funItemSelected (SxFunStuffPlacementTool* tool, SxFunItem* item) override;

    //==============================================================================
    /** Selects item (none for null) alone and reports it through funItemSelected: through
        the placement tool when there is one, else the same steps here. */
    void selectFunItemAndNotify (SxFunItem* item);

    /** Creates the "placementTool" that edits the objects (hover frame on, no frames
        around unselected objects, nothing brought to front on selection), adds it to the
        layer's tools and asks the main component to make the pan tool current. Called by
        the control build; the tool is destroyed with the layer's tools. */
    SxFunStuffPlacementTool* createPlacementTool();

    /** Forgets the placement tool, then destroys the tools. */
    void deleteTools() override;

    /** The first selected object, or null. */
    SxFunItem* getSelectedFunItem() const;

    /** Fits image into a square of side (getPreviewObjectSide() when not given) in place,
        keeping its aspect (width - 1 and height - 1 give the ratio); a one-pixel side never
        divides by zero and no side becomes 0. A side below 1 counts as 1. */
    static void fitObjectImage (SxImageRgbaBytes& image);
    static void fitObjectImage (SxImageRgbaBytes& image, int side);

    /** The square objects are fitted into for previews: 900. Fitted images are cached by
        this side, so a fit reads it once and uses that value for both. */
    static int getPreviewObjectSide() noexcept;

    /** The fuzz targets, which render thousands of scenes a second, make the side small
        before any object is loaded. A side below 1 is refused (false, nothing changes). */
    static bool setPreviewObjectSide (int side) noexcept;

    /** The embedded object of that name, decoded at full size; null when unknown. */
    static SxImageRgbaBytes* loadObjectByName (const juce::String& name);

    /** How many objects loadObjectByName has decoded in this process, on any thread: a
        decode costs far more than a copy from the cache, and tests and benchmarks count
        them. */
    static int64_t getObjectDecodeCount() noexcept;

    //==============================================================================
    FloatPoint documentSize;
    bool hasDocumentSize = false;
    float toneColorStrength = 0.0f;
    uint32_t toneColor = 0;
    float brightnessStrength = 0.0f;
    float contrastStrength = 0.0f;
    float objectBlend = 0.0f;
    float strength = 0.0f;
    juce::String cloudFileName;
    std::shared_ptr<const SxImageAlphaByte> cloudImage;     // may be shared with the decoded-cloud cache
    // Owned by their pages; they read as null once their page is gone.
    juce::Component::SafePointer<SxLabelImageListSlider> cloudSlider;
    juce::Component::SafePointer<GenericImageList> objectList;
    SxFunStuffPlacementTool* placementTool = nullptr;   // owned through the layer's tools
    juce::Component::SafePointer<juce::Component> objectControls;

    /** The object whose controls objectControls shows; null when it shows none. Only
        compared, never followed. */
    const SxFunItem* objectControlsItem = nullptr;
    std::unique_ptr<SxImageRgbaBytes> cleanCopy;
    std::unique_ptr<SxImageRgbaBytes> spareOutput;   // the output of the size rendered before the last size change

private:
    std::shared_ptr<const SceneLookTables> lookTables;
    juce::OwnedArray<SxFunItem> funItems;
    std::unique_ptr<FullSizeObjectPreparation> fullSizeObjects;   // made by the first preview with objects

    /** The placed objects the render gives the scene look and whose full-size images it
        prepares: those of this scene (with an owner), in list order. */
    std::vector<QuillmereItem*> sceneItems() const;

    /** The names of sceneItems, in list order. */
    juce::StringArray heldObjectNames() const;

    /** Lets the full-size images of objects this scene no longer holds go (see
        FullSizeObjectPreparation::keepOnly); after every change of the list but adding
        one, which the next preview prepares. */
    void keepOnlyHeldObjectImages();

    /** Clears the object controls (no control may stay bound to an object that is gone),
        deletes every object, then keepOnlyHeldObjectImages. */
    void deleteAllFunItems();
    void clearObjectControls();
    void showObjectControls (SxFunItem* item);
    void renderRegionOf (const SxFunItem& item);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Quillmere)
};

