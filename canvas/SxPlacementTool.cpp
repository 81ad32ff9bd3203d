#include "canvas/SxPlacementTool.h"

#include "canvas/GenericAppDocument.h"

#include <cmath>

SxPlacementTool::SxPlacementTool (const juce::String& name, const juce::Image& normal,
                                  const juce::Image& over, const juce::Image& down)
    : SxTool (name, normal, over, down)
{
}

FloatPoint SxPlacementTool::getRotationHandlePoint (const SxTransform& item) const
{
    const FloatPoint m = canvas->imageToView (item.centre);
    const float sx = (float) std::sin (item.orientation), sy = (float) std::cos (item.orientation);
    const float length = std::sqrt (sx * sx + sy * sy);
    const float reach = canvas->getZoom() * item.scale.y * 0.5f + 25.0f;
    return { m.x + sx / length * reach, m.y + sy / length * reach };
}

void SxPlacementTool::paintDisc (juce::Graphics& g, FloatPoint c, float outer, float inner, juce::Colour fill)
{
    g.setColour (juce::Colour (128, 128, 128));
    g.fillEllipse (c.x - outer * 0.5f, c.y - outer * 0.5f, outer, outer);
    g.setColour (fill);
    g.fillEllipse (c.x - inner * 0.5f, c.y - inner * 0.5f, inner, inner);
}

void SxPlacementTool::paintFrameLines (juce::Graphics& g, const SxTransform& item, float width, juce::Colour colour) const
{
    static constexpr int order[5] = { 0, 2, 3, 1, 0 };
    g.setColour (colour);
    for (int i = 0; i < 4; ++i)
    {
        const FloatPoint a = canvas->imageToView (item.getCorner (order[i]));
        const FloatPoint b = canvas->imageToView (item.getCorner (order[i + 1]));
        g.drawLine (a.x, a.y, b.x, b.y, width);
    }
}

void SxPlacementTool::paintItemFrame (juce::Graphics& g, const FloatRect&, SxPlacement* item)
{
    if (item == nullptr || ! item->isSelected || canvas == nullptr)
        return;
    item->updateCorners();
    paintFrameLines (g, *item, 2.0f, juce::Colours::white);
    for (int k : { 0, 2, 1, 3 })
        paintDisc (g, canvas->imageToView (item->getCorner (k)), 12.0f, 10.0f, juce::Colours::white);
    paintDisc (g, canvas->imageToView (item->centre), 12.0f, 10.0f, juce::Colours::white);
}

void SxPlacementTool::paintRotationHandle (juce::Graphics& g, const FloatRect&, SxPlacement* item)
{
    if (item == nullptr || canvas == nullptr)
        return;
    const FloatPoint m = canvas->imageToView (item->centre);
    const FloatPoint h = getRotationHandlePoint (*item);
    g.setColour (juce::Colours::white);
    g.drawLine (m.x, m.y, h.x, h.y, 2.0f);
    paintDisc (g, h, 12.0f, 10.0f, juce::Colours::white);
}

void SxPlacementTool::selectItem (SxPlacement* item)
{
    if (itemProvider == nullptr)
        return;
    const auto items = itemProvider->getItems (this);
    for (auto* each : items)
    {
        each->updateCorners();
        each->isSelected = false;
    }
    if (item != nullptr)
    {
        item->isSelected = true;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == item)
                selectedIndex = (int) i;
    }
}

void SxPlacementTool::paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView)
{
    if (itemProvider == nullptr)
        return;
    const auto items = itemProvider->getItems (this);
    if (items.empty())
        return;
    selectedIndex = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->isSelected)
            selectedIndex = (int) i;
    auto* item = items[(size_t) selectedIndex];
    if (item->isSelected)
    {
        paintItemFrame (g, imageRectInView, item);
        paintRotationHandle (g, imageRectInView, item);
    }
}
