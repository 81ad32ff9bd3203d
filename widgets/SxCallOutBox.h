#pragma once

#include "widgets/KitCallbacks.h"
#include "widgets/SxModalRelease.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The kit's pop-over: the framework's call-out box painted in the kit's dark style. A mouse
    release outside it, Escape, or the box ceasing to show dismisses it: it marks itself
    dismissed, tells the main component, hides, and tells its owner once, as the very last
    thing it does (so the owner may delete the box from within that call). A press outside
    does nothing. The creator deletes the box. */
class SxCallOutBox : public juce::CallOutBox,
                     public SxControlChangedCallback,
                     public juce::ComponentMovementWatcher,
                     public SxModalReleaseReceiver
{
public:
    /** The content becomes the box's child (not owned). With verticalOnly the box sits only
        below or above the area, never beside it. parent null: the box goes on the desktop. */
    SxCallOutBox (juce::Component& content, juce::Rectangle<int> areaToPointTo, juce::Component* parent,
                  bool verticalOnly = false);
    ~SxCallOutBox() override;

    void paint (juce::Graphics& g) override;

    /** Escape dismisses the box and is consumed; other keys are not. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** A press outside neither dismisses the box nor plays the alert sound; it only lets the
        release that follows reach mouseUpOutsideModal. */
    void inputAttemptWhenModal() override;

    /** The dismissal, in this order: the flag, the main component's modalDismissed (the box's
        modal state ends), hide, then the owner (cleared first) hears controlChanged. */
    void mouseUpOutsideModal() override;

    void componentVisibilityChanged() override;
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}

    SxControlChangedCallback* owner = nullptr;
    float backgroundAlpha = 1.0f;
    bool dismissed = false;

private:
    struct Look;
    std::unique_ptr<Look> look;

    JUCE_DECLARE_NON_COPYABLE (SxCallOutBox)
};

//==============================================================================
/** The image button of a tab: keeps its tab's three images and title; the tab bar shows the
    selected image in every state for the chosen tab. */
class SxTabSegmentButton : public juce::ImageButton
{
public:
    SxTabSegmentButton() = default;

    /** Stores an integer with the button. */
    void setTag (int newTag) noexcept { tag = newTag; }
    int getTag() const noexcept       { return tag; }

    juce::Image normalImage, downImage, selectedImage;
    juce::String tabTitle;

private:
    int tag = 0;
};
