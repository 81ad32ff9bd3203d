#pragma once

#include "layers/FunItem.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct RenderContext;
class Quillmere;

//==============================================================================
/**
    A placed object of the scene effect: a named embedded object with its blend with the
    scene and its scene-looked image.

    image holds the decoded object (fitted into 900 x 900 for previews, full size during a
    final render); processedImage holds it after the scene look, rebuilt by a full render
    of the owner when what it was made from has changed (processedFrom).
*/
class QuillmereItem : public SxFunItem,
                      public juce::Slider::Listener
{
public:
    QuillmereItem() = default;
    ~QuillmereItem() override;

    /** The "Object Blend" slider ("objectBlendSlider", bound to objectBlend, this item its
        listener) across the top of container, when an owner is set. */
    void buildControls (juce::Component* container) override;

    /** The base keys, then the images are dropped (the owner decodes the image again by
        name) and "objectBlend" is read; a missing one takes the owner's objectBlend. */
    void loadState (SxPropertySet& set, bool isUndoState) override;

    /** The base keys, then "objectBlend". */
    void saveState (SxPropertySet& set, bool isUndoState) override;

    /** processedImage, made as a copy of image first when it is missing. The render
        creates it before the two drawing bands start, so the bands never create it. */
    SxImageRgbaBytes* getImage() override;

    /** Gives the object's image the scene look into processedImage (see
        QuillmereRender.cpp). */
    virtual void applySceneLook (const RenderContext& ctx);

    /** "objectBlendSlider" reaches the owner's controlChanged. */
    virtual void objectSliderChanged (juce::Slider* slider);
    void sliderValueChanged (juce::Slider* slider) override { objectSliderChanged (slider); }

    /** Drops the scene-looked image. */
    void releaseProcessedImage();

    /** Replaces the image with the embedded object decoded again by name, fitted into
        900 x 900 unless fullSize; drops processedImage. False (image gone) when the name
        is unknown. */
    bool reloadImage (bool fullSize);

    /** What processedImage was made from: the render makes it again only when one of
        these changed. The cloud and the scene's strength are laid over the object as it is
        drawn, so changing them keeps it. Images are told apart by their ids as well, so a
        new image at a freed one's address is never taken for it. */
    struct LookInputs
    {
        std::shared_ptr<const void> look;   // the owner's scene look tables, kept alive
        const SxImageRgbaBytes* image = nullptr;
        juce::String imageId, processedId;
        double radius = 0.0, amount = 0.0;
        float blend = 0.0f;

        bool operator== (const LookInputs& other) const noexcept;
    };

    //==============================================================================
    float objectBlend = -1.0f;
    std::unique_ptr<SxImageRgbaBytes> processedImage;
    LookInputs processedFrom;   // valid while processedImage is the image it names
    juce::String objectName;
    Quillmere* owner = nullptr;   // not owned

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereItem)
};

//==============================================================================
/**
    The placed objects' full-size images decoded ahead of a final render, on a thread of
    its own, into the cache reloadImage (true) reads: the first save after objects were
    placed then copies them instead of decoding each PNG. Destroying it waits for the
    decode under way, if any, and drops the rest.
*/
class FullSizeObjectPreparation
{
public:
    FullSizeObjectPreparation() = default;
    ~FullSizeObjectPreparation();

    /** Queues the names whose full-size images are not kept yet (empty names are left
        out) and starts the thread when it is not running. The full-size images of these
        names stay kept, whatever their number, until a later call of prepare or keepOnly
        leaves them out or this object goes: each is decoded once for as long as the scene
        holds it. */
    void prepare (const juce::StringArray& names);

    /** Of the names prepared, keeps the full-size images of those among names only, and
        drops the queued names that are not among them: for objects deleted, or replaced
        by stored ones, between previews. Released images fall under the cache's own
        bounds. */
    void keepOnly (const juce::StringArray& names);

    /** Keeps the full-size images of names too, those kept now and those kept later,
        besides those prepared, until a later call of prepare or keepOnly leaves them out:
        for a scene loading stored objects, whose fitted images, kept one by one, must not
        push out of the cache the full-size images the next objects are fitted from. */
    void holdAlso (const juce::StringArray& names);

    /** Waits until every queued name has been decoded. */
    void waitUntilDone();

    /** True when the full-size image of name is kept, ready to be copied. */
    static bool isReady (const juce::String& name);

private:
    void run();

    /** Pins names and takes back the pins of the last call; called with lock held. */
    void pinInstead (const juce::StringArray& names);

    std::mutex lock;
    std::condition_variable done;
    std::deque<juce::String> queue;
    bool running = false, stopping = false;
    std::thread worker;
    juce::StringArray pinned;   // the names of the last prepare, kept by the cache

    JUCE_DECLARE_NON_COPYABLE (FullSizeObjectPreparation)
};
