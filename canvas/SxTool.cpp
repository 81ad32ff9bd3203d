/*
 * Base behaviour for canvas tools: an image button that listens to itself, whose selected state
 * picks its images and is reported to the tool callback, plus an owned options panel and a
 * two-pointer zoom and pan. Down records both pointers' midpoint and distance, each drag by
 * pointer 0 zooms by the change in distance and pans by the change in midpoint, and up clears
 * both. All three do nothing unless the main component reports isHostMode (7). A midpoint of (0,
 * 0) means no gesture is running.
 */
#include "canvas/SxTool.h"

#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxBounds.h"
#include "widgets/SxComponent.h"

#include <cmath>

namespace
{
    /** Only the host modes 5 and 6 use the base class's two-pointer gesture. */
    bool gestureModeActive()
    {
        auto* app = getAppComponent();
        return app != nullptr && app->isHostMode (7);
    }

    float distanceOf (juce::Point<int> a, juce::Point<int> b)
    {
        return a.toFloat().getDistanceFrom (b.toFloat());
    }
}

SxTool::SxTool (const juce::String& name, const juce::Image& normal,
                const juce::Image& over, const juce::Image& down)
    : juce::ImageButton (juce::String()),
      optionsPanel (std::make_unique<SxComponent> ("toolUIComponent")),
      normalImage (normal), overImage (over), downImage (down)
{
    // Keeps the panel at the origin, sized to its parent.
    setBoundsExpression (*optionsPanel, "0, 0, left + parent.width, top + parent.height");
    setName (name);
    applyImages();
    addListener (this);
}

SxTool::~SxTool()
{
    removeListener (this);

    // The panel is detached before deletion so its parent keeps no pointer to a deleted child.
    if (auto* holder = optionsPanel->getParentComponent())
        holder->removeChildComponent (optionsPanel.get());
    optionsPanel.reset();

    if (auto* view = canvas.getComponent(); view != nullptr && view->currentTool == this)
        view->currentTool = nullptr;

    if (auto* app = getAppComponent(); app != nullptr && app->getCurrentTool() == this)
        app->forgetCurrentTool();

    deleteAllChildren();
}

//==============================================================================
void SxTool::viewChanged() {}

void SxTool::setSelected (bool shouldBeSelected)
{
    const bool wasSelected = selected;
    selected = shouldBeSelected;

    if (toolCallback != nullptr)
        toolCallback->toolSelectionChanged (this, selected);

    applyImages();

    auto* view = canvas.getComponent();

    // wasSelected limits this to a real change from selected to deselected.
    if (view != nullptr && view->currentTool == this && wasSelected && ! selected)
        view->currentTool = nullptr;

    if (! selected && view != nullptr)
        view->setMouseCursor (juce::MouseCursor::NormalCursor);
}

void SxTool::updateOptionsPanel()
{
    if (optionsPanel == nullptr)
        return;

    // Only direct children of the panel are checked.
    for (auto* child : optionsPanel->getChildren())
        if (auto* updatable = dynamic_cast<SxUpdateComponent*> (child))
            updatable->update();
}

void SxTool::paintUnderImage (juce::Graphics&) {}
void SxTool::paintOverlay (juce::Graphics&, const FloatRect&) {}
bool SxTool::toolKeyPressed (const juce::KeyPress&) { return false; }
bool SxTool::toolKeyStateChanged (bool) { return false; }
void SxTool::canvasMouseMove (const CanvasPointer&) {}
void SxTool::canvasMouseEnter (const CanvasPointer&) {}
void SxTool::canvasMouseExit (const CanvasPointer&) {}

//==============================================================================
void SxTool::canvasMouseDown (const CanvasPointer&)
{
    if (! gestureModeActive())
        return;

    gestureMidpoint = {};

    auto* view = canvas.getComponent();
    if (view == nullptr)
        return;

    const auto events = view->getActiveMouseEvents();
    // A gesture starts only with exactly two active pointers. The distance comes from where they
    // went down, the midpoint from where they are now.
    if (events.size() == 2)
    {
        const auto a = events[0].position, b = events[1].position;
        gestureMidpoint = { (float) (a.x + b.x) * 0.5f, (float) (a.y + b.y) * 0.5f };
        gestureDistance = distanceOf (events[0].mouseDownPosition, events[1].mouseDownPosition);
    }
}

void SxTool::canvasMouseDrag (const CanvasPointer& e)
{
    if (! gestureModeActive())
        return;

    auto* view = canvas.getComponent();
    if (view == nullptr || ! view->hasImage())
        return;

    const auto events = view->getActiveMouseEvents();
    // Only pointer 0's moves step the gesture, so the second pointer's moves do not add steps.
    if (events.size() != 2 || e.pointerIndex != 0 || gestureMidpoint.x == 0.0f || gestureMidpoint.y == 0.0f)
        return;

    const auto a = events[0].position, b = events[1].position;
    // Example: pointers 100 pixels apart at the last step and 150 now, at zoom 1, ask for 1.5. The
    // zoom is held between 3 and half the fitting zoom, which is 0.25 for a 1600 x 1200 image in
    // an 800 x 600 view. A last distance of 0 with the pointers apart gives infinity, which is
    // held at 3.
    const float d = distanceOf (a, b);

    // Two pointers that went down on one spot and are still together give no scale
    // (0 / 0): the step only pans then.
    if (float requested = d / gestureDistance * view->getZoom(); ! std::isnan (requested))
    {
        const auto size = view->getImageSize();
        const float fit = juce::jmin ((float) view->getWidth() / size.x, (float) view->getHeight() / size.y);

        if (requested > 3.0f)
            requested = 3.0f;
        else if (requested < fit * 0.5f)
            requested = fit * 0.5f;

        view->setZoom (requested, false);
    }
    // Each step is relative to the last step, not to the press.
    gestureDistance = d;

    const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    // The pan uses whole pixels, with each component of the midpoint's move truncated toward zero.
    FloatPoint delta { (float) (int) ((float) mx - gestureMidpoint.x), (float) (int) ((float) my - gestureMidpoint.y) };
    view->panBy (delta);
    gestureMidpoint = { (float) mx, (float) my };
}

void SxTool::canvasMouseUp (const CanvasPointer&)
{
    if (! gestureModeActive())
        return;

    gestureDistance = 0.0f;
    gestureMidpoint = {};
}

//==============================================================================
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
