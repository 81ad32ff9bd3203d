#include "canvas/SxTool.h"

#include "app/GenericAppComponent.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxComponent.h"

SxTool::SxTool (const juce::String& name, const juce::Image& normal,
                const juce::Image& over, const juce::Image& down)
    : juce::ImageButton (juce::String()),
      optionsPanel (std::make_unique<SxComponent> ("toolUIComponent")),
      normalImage (normal), overImage (over), downImage (down)
{
    setName (name);
    applyImages();
    addListener (this);
}

SxTool::~SxTool()
{
    removeListener (this);
}

void SxTool::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;

    if (toolCallback != nullptr)
        toolCallback->toolSelectionChanged (this, selected);

    applyImages();
}

void SxTool::applyImages()
{
    const auto& normal = selected ? downImage : normalImage;
    const auto& over = selected ? downImage : overImage;

    setImages (false, true, true,
               normal, 1.0f, juce::Colours::transparentBlack,
               over, 1.0f, juce::Colours::transparentBlack,
               downImage, 1.0f, juce::Colours::transparentBlack,
               0.0f);
}

void SxTool::buttonClicked (juce::Button*)
{
    if (auto* app = getAppComponent())
        app->setActiveTool (selected ? nullptr : this);
}

void SxTool::timerCallback (int) {}
