#pragma once

#include "app/GenericAppComponent.h"

#include <functional>
#include <memory>

class Layer;
class StaticImageLayer;

/** A fault a TestAppComponent finds on its own, such as a question nobody expected. The
    unit tests' support (TestComponentFaults.cpp) fails the running test with it; the fuzz
    targets, which link no test framework, define their own (tests/fuzz/FuzzFaults.cpp). */
void reportTestComponentFault (const juce::String& what);

/** A main component for tests: no window, no interface build. It becomes the process's
    main component while it lives, counts what the layers ask of it, and lets a test
    switch the product answers and install a photo. Construct one per test. */
class TestAppComponent : public GenericAppComponent
{
public:
    TestAppComponent();
    ~TestAppComponent() override;

    /** Installs a full-size photo of fullWidth x fullHeight and a working copy of
        width x height (both gradients), and puts a base layer showing the working copy
        at index 0 of the stack. Returns the base layer. */
    StaticImageLayer* openPhoto (int width, int height, int fullWidth, int fullHeight);

    /** Whether the swap file holds the opened photo, as a successful write at the open
        leaves it (openPhoto writes none). */
    void setSwapFileHoldsPhoto (bool holds) noexcept { swapFileWritten = holds; }

    /** Makes a pan tool (the default canvas tool). */
    void makePanTool();

    /** An effect owned by this component's effect group, the way the product owns its
        scene effect: the stack only ever borrows it. */
    Layer* addToEffectGroup (std::unique_ptr<Layer> effect);

    juce::String getApplicationDisplayName() const override { return "Quillmere"; }
    bool isLayerMode() const override        { return layerMode; }
    bool usesSharedToolBar() const override  { return sharedToolBar; }
    int getLayerPanelLimit() const override  { return layerLimit; }

    /** The save question over unsaved edits is answered at once with saveQuestionAnswer
        and counted; a question nobody expected (questionsExpected) fails the test. */
    void askToSaveChanges (const juce::String&, std::function<void (QuitAnswer)> answered) override
    {
        ++saveQuestions;
        answered (saveQuestionAnswer);
    }

    void startPreviewRender (bool showBusyIndicator) override { ++previewRenderRequests; }
    void pushUndoSnapshot() override                          { ++undoSnapshots; }
    void resetProject (bool keepObjects) override             { ++projectResets; }

    bool layerMode = false;
    bool sharedToolBar = false;
    int layerLimit = -1;
    int previewRenderRequests = 0;
    int undoSnapshots = 0;
    int projectResets = 0;
    int saveQuestions = 0;
    QuitAnswer saveQuestionAnswer = QuitAnswer::dontSave;
    bool questionsExpected = false;

private:
    std::vector<std::unique_ptr<Layer>> effectGroup;
};
