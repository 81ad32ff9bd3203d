/*
 * Builds the tool bar above the canvas and the captioned rows that hold tool buttons.
 * SxToolTabController::rebuild clears the bar and picks a chosen tool. It then lays out the
 * application's tools and, optionally, the selected layer's tools from left to right, followed by
 * a divider and an option area showing the chosen tool's options panel. toolSelectionChanged swaps
 * that panel as tools are picked. Tool buttons and panels are parented here but belong elsewhere,
 * so they are detached before the bar's own parts are deleted. setEnabled adds or removes a cover
 * that sits above everything.
 */
#include "canvas/SxToolBar.h"

#include "app/GenericAppComponent.h"
#include "canvas/SxTool.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"

namespace
{
    // Empty when there is no application component, so callers need no null check of their own.
    juce::Array<SxTool*> applicationTools()
    {
        if (auto* app = getAppComponent())
            return app->getApplicationTools();
        return {};
    }
}

SxToolTabController::SxToolTabController (SxLayerToolsCallback* layerTools) : SxComponent ({}), layers (layerTools) {}

SxToolTabController::~SxToolTabController()
{
    // Lets go of the tool buttons and options panels so they stay unparented from a bar that is
    // going away.
    detachForeignChildren();
}

juce::Array<SxTool*> SxToolTabController::layerTools() const
{
    return layers != nullptr ? layers->getSelectedLayerTools() : juce::Array<SxTool*>();
}

void SxToolTabController::detachForeignChildren()
{
    if (optionArea != nullptr)
        optionArea->removeAllChildren();

    // Walks backwards so that removing a child does not shift the indices still to be visited; the
    // bar's own three parts are left in place.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = getChildComponent (i);
        if (child != optionArea && child != divider && child != blockingCover)
            removeChildComponent (child);
    }
}

void SxToolTabController::rebuild (bool showLayerTools, bool showOptionArea)
{
    // Once the foreign children are detached, removeAllChildren strips only the bar's own parts
    // and the old divider is deleted; the old option area lives on until it is replaced below.
    detachForeignChildren();
    removeAllChildren();
    delete divider;
    divider = nullptr;
    if (blockingCover != nullptr)
        addAndMakeVisible (blockingCover);   // a disabled bar stays covered

    const auto appTools = applicationTools();
    auto* layerTool = layers != nullptr ? layers->getSelectedLayerCurrentTool() : nullptr;
    const auto ownTools = layerTools();
    // With no tools at all the bar stays empty apart from the cover, and chosenTool is left as it
    // was.
    if (appTools.isEmpty() && ownTools.isEmpty())
        return;

    // Choice order: keep the previous tool if it is still offered; prefer the selected layer's
    // current tool when the kept one is not selected; otherwise use the pan tool, then the first
    // layer tool.
    if (chosenTool != nullptr && ! appTools.contains (chosenTool) && ! ownTools.contains (chosenTool))
        chosenTool = nullptr;
    if (layerTool != nullptr && (chosenTool == nullptr || ! chosenTool->isSelected()))
        chosenTool = layerTool;
    if (chosenTool == nullptr)
    {
        auto* app = getAppComponent();
        chosenTool = app != nullptr ? app->getPanTool() : nullptr;
        if (chosenTool == nullptr && ! ownTools.isEmpty())
            chosenTool = ownTools.getFirst();
    }

    int x = 0;
    // Each button is 24 wide on a 39-pixel step; with two app tools and one layer tool they sit at
    // x 0, 39 and 78, and x ends at 117.
    const auto place = [this, &x] (SxTool* tool)
    {
        addAndMakeVisible (tool);
        tool->toolCallback = this;
        setBoundsExpression (*tool, formatBounds ("%d, 3, left + 24, top + 24", x));
        x += 39;
    };
    for (auto* tool : appTools)
        place (tool);
    if (showLayerTools)
        for (auto* tool : ownTools)
            place (tool);

    divider = new SxImageComponent ({});
    divider->setImage (getInterfaceImage ("icon_vert_divider"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (divider);
    // The divider sits 3 pixels past the last step, for example at 120 in that case.
    setBoundsExpression (*divider, formatBounds ("%d, 3, left + 2, top + 23", x + 3));

    // The old area is emptied first so the tool-owned panels inside it are not deleted with it.
    if (optionArea != nullptr)
    {
        optionArea->removeAllChildren();
        delete optionArea;
    }
    optionArea = new SxComponent ("toolInsideUIComponent");
    addChildComponent (optionArea);
    // Starts 23 past the last step (140 in that example), spans the parent's width and is 27 tall.
    setBoundsExpression (*optionArea, formatBounds ("%d, 0, left + parent.width, top + 24 + 3", x + 23));
    optionArea->setVisible (showOptionArea);

    // Lifts the cover back above everything added since it was re-added at the start.
    if (blockingCover != nullptr)
        blockingCover->toFront (false);

    if (chosenTool != nullptr)
    {
        if (auto* app = getAppComponent())
            app->setActiveTool (chosenTool);
        if (auto* panel = chosenTool->getOptionsPanel())
            optionArea->addAndMakeVisible (panel);
    }
}

// Every change empties the option area, so a deselection leaves it blank. A selection refills it
// only for a tool in the app or selected-layer lists, and chosenTool follows only app tools.
void SxToolTabController::toolSelectionChanged (juce::Component* tool, bool selected)
{
    if (optionArea != nullptr)
        optionArea->removeAllChildren();
    if (! selected)
        return;

    const auto appTools = applicationTools();
    for (auto* known : appTools)
        if (known == tool)
            chosenTool = known;

    // Only the tools the bar knows are taken for canvas tools.
    SxTool* canvasTool = nullptr;
    for (auto* known : appTools)
        if (known == tool)
            canvasTool = known;
    for (auto* known : layerTools())
        if (known == tool)
            canvasTool = known;

    if (canvasTool != nullptr && optionArea != nullptr)
        if (auto* panel = canvasTool->getOptionsPanel())
            optionArea->addAndMakeVisible (panel);
}

void SxToolTabController::setEnabled (bool enabled)
{
    // Any earlier cover is dropped first, so repeated calls never stack covers; disabling makes a
    // fresh one covering the whole bar.
    delete blockingCover;
    blockingCover = nullptr;

    if (! enabled)
    {
        blockingCover = new SxComponent ("blockingComponent");
        addAndMakeVisible (blockingCover);
        setBoundsExpression (*blockingCover, "0, 0, left + parent.width, top + parent.height");
        blockingCover->toFront (false);
    }

    SxComponent::setEnabled (enabled);
}

//==============================================================================
SxToolHoldingComponent::SxToolHoldingComponent (const juce::String& name, const juce::String& captionText,
                                                juce::Component* first, juce::Component* second)
    : SxComponent (name)
{
    // A null first tool leaves an empty, unsized row with no caption or divider.
    if (first == nullptr)
        return;

    setBoundsExpression (*this, "0, 0, left + parent.width, top + 50");
    tools.add (first);
    if (second != nullptr)
        tools.add (second);

    auto* caption = new juce::Label ("SxLabelSliderLabel", captionText);
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (caption);
    caption->setBounds (0, 0, 190, 23);
    caption->setJustificationType (juce::Justification::centredLeft);
    caption->setInterceptsMouseClicks (false, false);

    divider = new SxImageComponent ({});
    divider->setImage (getInterfaceImage (second == nullptr ? "tool_divider_1" : "tool_divider_2or4"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (divider);
    setBoundsExpression (*divider, "5, 15, left + 251, top + 47");

    // The tools become children of the divider image, so their bounds are relative to it. A lone
    // tool sits at x 100; a pair is centred at 38.5% and 61% of the divider's width, less half
    // their 50-pixel width.
    divider->addAndMakeVisible (first);
    setBoundsExpression (*first, "100, 0, left + 50, top + 30");
    if (second != nullptr)
    {
        setBoundsExpression (*first, "parent.width * 0.385 - (50 / 2), 0, left + 50, top + 30");
        divider->addAndMakeVisible (second);
        setBoundsExpression (*second, "parent.width * 0.61 - (50 / 2), 0, left + 50, top + 30");
    }
}

// Only the tools are removed from the divider here.
SxToolHoldingComponent::~SxToolHoldingComponent()
{
    // The tools are their owners'; only the row's own parts go with it.
    for (auto* tool : tools)
        if (divider != nullptr)
            divider->removeChildComponent (tool);
}
