#pragma once

#include "tests/app/AppTestSupport.h"

#include "app/AppSettings.h"
#include "app/GenericAppComponent.h"
#include "app/PresetManager.h"
#include "canvas/GenericAppDocument.h"
#include "foundation/ImageFormats.h"
#include "foundation/PropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/RenderContext.h"
#include "layers/StaticImageLayer.h"
#include "widgets/SxBounds.h"

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

/** An effect that copies its input with the red channel set to its level. Its render
    waits while the gate is closed, so a test can act while a render thread runs. */
class TintLayer : public Layer
{
public:
    explicit TintLayer (juce::String effectName = "Tint") : effectName (std::move (effectName)) {}

    Layer* createInstance() override { return new TintLayer (effectName); }
    juce::String getEffectName() const override { return effectName; }
    juce::String getClassName() const override { return "TintLayer"; }

    void render (RenderContext& ctx) override
    {
        prepareOutputImage (ctx);
        const int red = level.load();
        const auto& in = *ctx.inputImage;
        for (int y = 0; y < in.getHeight(); ++y)
            for (int x = 0; x < in.getWidth(); ++x)
            {
                uint8_t px[4];
                in.getPixel (px, x, y);
                px[1] = (uint8_t) red;
                outputImage->setPixelBytes (px, x, y);
            }
        ++renders;
        while (! gate.load())
            juce::Thread::sleep (1);
    }

    void saveState (SxPropertySet& set, bool isUndoState) override
    {
        Layer::saveState (set, isUndoState);
        set.setIntValue ("level", level.load());
    }

    void loadState (SxPropertySet& set, bool isUndoState) override
    {
        Layer::loadState (set, isUndoState);
        level = set.getIntValue ("level", 0);
    }

    /** Writes a new level the way a control does: the layer is marked dirty and the stack
        asks for a render. */
    void change (int newLevel)
    {
        level = newLevel;
        setDirty (true);
        layerManager->invalidateFrom (this, true);
    }

    std::atomic<int> level { 0 };
    std::atomic<int> renders { 0 };
    static inline std::atomic<bool> gate { true };

private:
    juce::String effectName;
};

/** The generic main component with the product's working box and two tint effects. */
class PhotoApp : public GenericAppComponent
{
public:
    PhotoApp() { initialise(); }

    void createEffectLayers() override
    {
        addEffectToGroup (std::make_unique<TintLayer> ("Tint"));
        addEffectToGroup (std::make_unique<TintLayer> ("Warm"));
    }

    juce::String getApplicationDisplayName() const override { return "Quillmere"; }
    FloatRect getWorkingImageBounds() const override { return { 0.0f, 0.0f, 1100.0f, 1100.0f }; }

    TintLayer* effect (int index) const
    {
        return static_cast<TintLayer*> (getEffectGroups().front().effects[(size_t) index].get());
    }

    TintLayer* current() const { return dynamic_cast<TintLayer*> (getLayerManager()->getFirstEffectLayer()); }

    /** A question nobody expected fails the test that let it come, whatever it was
        answered: a default answer must not hide it. */
    ~PhotoApp() override
    {
        if (! questionsExpected)
        {
            EXPECT_TRUE (questions.isEmpty()) << "unexpected question: " << questions.joinIntoString ("; ");
        }
    }

    /** The save question asked over unsaved edits: its text is kept, and it is answered at
        once with answerAtOnce when that is set (Don't Save: tests about something else
        open over their edits, and say so with questionsExpected), otherwise later through
        answerSaveQuestion. */
    void askToSaveChanges (const juce::String& message, std::function<void (QuitAnswer)> answered) override
    {
        questions.add (message);
        if (answerAtOnce.has_value())
            answered (*answerAtOnce);
        else
            pendingQuestion = std::move (answered);
    }

    void answerSaveQuestion (QuitAnswer answer) { std::exchange (pendingQuestion, {}) (answer); }

    std::optional<QuitAnswer> answerAtOnce = QuitAnswer::dontSave;
    bool questionsExpected = false;
    std::function<void (QuitAnswer)> pendingQuestion;
    juce::StringArray questions;

    /** Opens file and lets its first render finish. */
    void openAndSettle (const juce::File& file)
    {
        openImageFile (file);
        waitForPreviewRender();
    }

protected:
    /** For a subclass with effects of its own: it calls initialise itself. */
    struct InitialisedLater {};
    explicit PhotoApp (InitialisedLater) {}
};

/** A fresh user folder, a scratch folder for photos, and the gate open. */
class PhotoTest : public FreshUserFolder
{
protected:
    void SetUp() override
    {
        FreshUserFolder::SetUp();
        TintLayer::gate = true;
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("photos");
        folder.deleteRecursively();
        folder.createDirectory();
    }

    void TearDown() override
    {
        TintLayer::gate = true;
        folder.deleteRecursively();
        FreshUserFolder::TearDown();
    }

    /** Writes a w x h image of one colour (or a gradient) in the format of the name. */
    juce::File writePhoto (const juce::String& name, int w, int h, juce::Colour colour,
                           juce::NamedValueSet properties = {})
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), colour);
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (writeImageToFile (image, properties, file));
        return file;
    }

    juce::File folder;
};

/** Makes the main component's preset drawer and places it the way the interface build
    does: closed below the bottom edge, 140 high, built. */
inline PresetManager* placePresetDrawer (GenericAppComponent& app)
{
    auto made = app.createPresetDrawer();
    auto* drawer = dynamic_cast<PresetManager*> (made.get());
    if (drawer == nullptr)
        return nullptr;
    app.addAndMakeVisible (made.release());
    drawer->setComponentID ("presetControlComponent");
    setBoundsExpression (*drawer, "0, parent.height, left + parent.width, top + 140");
    drawer->build();
    return drawer;
}
