#pragma once

#include "canvas/CanvasCallbacks.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxComponent.h"
#include "widgets/SxLabel.h"
#include "widgets/SxTabs.h"

class SxTool;

//==============================================================================
/** The row of canvas-tool buttons above the canvas: the application's tools, then the
    selected layer's, a divider and an option area showing the chosen tool's options. The
    tool buttons and option panels belong to the application and the layers: the bar only
    adds and removes them, and lets go of them before it is destroyed. */
class SxToolTabController : public SxComponent,
                            public SxToolCallback,
                            public SxControlChangedCallback,
                            public SxMainTabControllerCallback
{
public:
    explicit SxToolTabController (SxLayerToolsCallback* layerTools);
    ~SxToolTabController() override;

    virtual void rebuild (bool showLayerTools, bool showOptionArea);

    /** Disabled: a cover over the whole bar keeps every tool out of reach. */
    void setEnabled (bool enabled);

    void toolSelectionChanged (juce::Component* tool, bool selected) override;

    SxTool* getChosenTool() const noexcept           { return chosenTool; }
    SxComponent* getOptionArea() const noexcept      { return optionArea; }
    SxComponent* getBlockingCover() const noexcept   { return blockingCover; }

private:
    /** Removes the tool buttons and option panels, which are not the bar's. */
    void detachForeignChildren();
    juce::Array<SxTool*> layerTools() const;

    SxLayerToolsCallback* layers;
    SxComponent* blockingCover = nullptr;
    SxComponent* optionArea = nullptr;
    SxImageComponent* divider = nullptr;
    SxTool* chosenTool = nullptr;
};

//==============================================================================
/** A panel row showing one or two tool buttons over a divider image, with a caption. */
class SxToolHoldingComponent : public SxComponent
{
public:
    SxToolHoldingComponent (const juce::String& name, const juce::String& caption, juce::Component* firstTool,
                            juce::Component* secondTool = nullptr);
    ~SxToolHoldingComponent() override;

    virtual void refresh() {}

    const juce::Array<juce::Component*>& getTools() const noexcept { return tools; }

private:
    juce::Array<juce::Component*> tools;
    SxImageComponent* divider = nullptr;
};
