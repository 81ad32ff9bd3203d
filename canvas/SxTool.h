#pragma once

#include "canvas/CanvasPointer.h"
#include "foundation/Geometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppDocument;
class SxComponent;
class SxToolCallback;

//==============================================================================
/** The base class of every canvas tool: a button the user clicks in a tool bar to make
    the tool current, the owner of the tool's options panel, and the receiver of the
    canvas view's mouse events, the main component's keys and the view's two paint calls.

    The main component decides which tool is current (LayerCallback::setActiveTool); a
    tool only asks for it. Layers own their tools and destroy them through the virtual
    destructor.

    The base class carries a two-pointer zoom-and-pan gesture that works only in the host
    modes 5 and 6 of the main component; outside them its mouse handlers do nothing. */
class SxTool : public juce::ImageButton,
               public juce::Button::Listener,
               public juce::MultiTimer
{
public:
    /** Builds an unselected tool button named name, showing the three images (rescaled
        with the button, proportions kept, opacity 1, no overlay colour), with an empty
        options panel named "toolUIComponent" that fills whatever holds it. The tool
        listens to its own button. */
    SxTool (const juce::String& name, const juce::Image& normalImage,
            const juce::Image& overImage, const juce::Image& downImage);

    /** Takes the options panel out of its parent and deletes it, leaves the canvas view
        and the main component without a current tool when it was this one, and deletes
        the tool's own children. */
    ~SxTool() override;

    //==============================================================================
    /** The canvas view's zoom or offset changed; nothing here. */
    virtual void viewChanged();

    /** Stores the new state; tells the tool callback (when set); re-styles the button
        (selected: the down image in all three states); a tool that is deselected while it
        is its canvas view's current tool clears the view's tool; a deselected tool resets
        the view's mouse cursor to the normal arrow. */
    virtual void setSelected (bool shouldBeSelected);

    /** Re-reads the bound values of every updatable child of the options panel. */
    virtual void updateOptionsPanel();

    /** Called by the canvas view before it draws anything else; nothing here. */
    virtual void paintUnderImage (juce::Graphics& g);

    /** Called by the canvas view after the image and the overlays, with the image's
        rectangle in view coordinates (inclusive right and bottom); nothing here. */
    virtual void paintOverlay (juce::Graphics& g, const FloatRect& imageRectInView);

    /** A key the main component passes on; true when handled. False here. */
    virtual bool toolKeyPressed (const juce::KeyPress& key);

    /** A key went up or down; true when handled. False here. */
    virtual bool toolKeyStateChanged (bool isKeyDown);

    /** Pointer events of the canvas view, in view pixels. Base: the two-pointer gesture
        ends on up, starts on down and steps on drag (host modes 5 and 6 only). */
    virtual void canvasMouseUp (const CanvasPointer& e);
    virtual void canvasMouseMove (const CanvasPointer& e);
    virtual void canvasMouseDown (const CanvasPointer& e);
    virtual void canvasMouseDrag (const CanvasPointer& e);
    virtual void canvasMouseEnter (const CanvasPointer& e);
    virtual void canvasMouseExit (const CanvasPointer& e);

    //==============================================================================
    /** The selected flag. */
    bool isSelected() const noexcept { return selected; }

    /** The panel holding the tool's options; owned by the tool. */
    SxComponent* getOptionsPanel() const noexcept { return optionsPanel.get(); }

    /** A click asks the main component to make this tool current, or to leave no tool
        current when this one is selected already. */
    void buttonClicked (juce::Button* button) override;

    /** The base timer callback does nothing. */
    void timerCallback (int timerId) override;

    /** Told after the selected state changed; not owned, null until a tool bar sets it. */
    SxToolCallback* toolCallback = nullptr;

    /** The canvas view the tool works on; set by the main component when it activates
        the tool and by the view before each call. Not owned; null once the view is gone. */
    juce::Component::SafePointer<GenericAppDocument> canvas;

    /** The two-pointer gesture's midpoint in view pixels ((0, 0) when none runs) and the
        distance between the pointers at its last step. */
    FloatPoint gestureMidpoint;
    float gestureDistance = 0.0f;

protected:
    std::unique_ptr<SxComponent> optionsPanel;
    juce::Image normalImage, overImage, downImage;

private:
    void applyImages();

    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTool)
};
