#pragma once

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxComponent.h"
#include "widgets/SxScroller.h"

#include <map>
#include <memory>
#include <vector>

class SxSlider;

//==============================================================================
/** Stacks panels top to bottom with per-panel gaps, by rewriting the vertical term of each
    panel's stored bounds text; measures the column and can animate panels in and out.
    Panels become children at the first layout and are deleted with the controller. */
class SxLayoutController : public juce::Component,
                           public juce::MultiTimer,
                           private juce::ComponentListener
{
public:
    explicit SxLayoutController (int spacing);

    /** Finishes every animation, then deletes the children (every panel laid out so far). */
    ~SxLayoutController() override;

    virtual void addPanel (juce::Component* panel, bool keepOwnBounds);
    virtual void removePanel (juce::Component* panel);
    virtual void addFullWidthPanel (juce::Component* panel, bool keepOwnBounds);
    virtual void addPanelPair (juce::Component* left, juce::Component* right, bool keepOwnBounds);
    virtual void addPanelTriple (juce::Component* a, juce::Component* b, juce::Component* c, bool keepOwnBounds);
    virtual void insertPanelAfter (juce::Component* panel, juce::Component* after, bool keepOwnBounds);
    virtual void insertPanelBefore (juce::Component* panel, juce::Component* before, bool keepOwnBounds);
    virtual void insertPanelAtTop (juce::Component* panel, bool keepOwnBounds);

    /** Empties the list and the spaces; keep-own-bounds flags stay; nothing is deleted. */
    virtual void removeAllPanels();
    virtual void setSpaceAbove (juce::Component* panel, int pixels);
    virtual void setSpaceBelow (juce::Component* panel, int pixels);

    /** The first panel of that name that is a slider compound; null when none. */
    virtual SxSlider* findSlider (const juce::String& name);
    /** The first panel of that name; null when none. */
    virtual juce::Component* findPanel (const juce::String& name);

    virtual void layoutPanels();
    virtual void measureHeight (bool skipHidden);

    /** Asks for a panel to be shown or hidden by the next visibility animation (nothing when
        it already is). */
    void queuePanelVisibility (juce::Component* panel, bool show);
    void startVisibilityAnimation (int milliseconds, bool restackWhenIdle);

    void paint (juce::Graphics&) override {}
    void timerCallback (int timerId) override;

    const juce::Array<juce::Component*>& getPanels() const noexcept { return panels; }
    int getSpaceAbove (juce::Component* panel) const;
    int getSpaceBelow (juce::Component* panel) const;
    bool keepsOwnBounds (juce::Component* panel) const;

    int topMargin = 0;
    int totalHeight = 0;
    EaseComponentAnimator animator;

private:
    struct Entry { int above = 0, below = 0; bool keep = false; };
    Entry& entryFor (juce::Component* panel);
    void setKeepOwnBounds (juce::Component* panel, bool keep);
    void componentBeingDeleted (juce::Component& component) override;
    void animatedLayout (int milliseconds, int easing);
    bool isShown (juce::Component* panel) const;

    juce::Array<juce::Component*> panels;
    int spacing;
    // Keyed by the panel itself; an entry goes when its panel is deleted.
    std::map<juce::Component*, Entry> entries;

    struct Request { juce::Component* panel; bool show; };
    std::vector<Request> pending;
    juce::Array<juce::Component*> toShow, toHide;
    int duration = 300;
};

/** Two or three panels side by side in one row of a column. */
class SxLayoutControllerCombinedComponent : public SxComponent
{
public:
    SxLayoutControllerCombinedComponent() : SxComponent ({}) {}
};

//==============================================================================
/** A scrolling page around a column of panels, which keeps the list of its controls that
    re-read the model, so one update() refreshes the whole page. */
class SxLayoutComponent : public SxComponent
{
public:
    SxLayoutComponent (bool fillWidth, bool scrollable);
    ~SxLayoutComponent() override;

    virtual void updateContentSize();
    virtual void rebuild (int spacing, int topMargin);
    virtual void layoutPanels();
    virtual void measurePanels();
    virtual void addPanel (juce::Component* panel, bool keepOwnBounds);
    virtual void removePanel (juce::Component* panel);
    virtual void addFullWidthPanel (SxComponent* panel, bool keepOwnBounds);
    virtual void addPanelPair (juce::Component* left, juce::Component* right, bool keepOwnBounds);
    virtual void insertPanelAfter (juce::Component* panel, juce::Component* after, bool keepOwnBounds);
    virtual void insertPanelBefore (juce::Component* panel, juce::Component* before, bool keepOwnBounds);
    virtual void insertPanelAtTop (juce::Component* panel, bool keepOwnBounds);
    virtual void removeAllPanels();
    virtual void setSpaceAbove (juce::Component* panel, int pixels);
    virtual void setSpaceBelow (juce::Component* panel, int pixels);

    /** Registers an updatable child, then adds it to the page itself (not to the column).
        Kit code adds children of a page through this. */
    void addAndMakeVisible (juce::Component* child, int zOrder = -1);
    void addAndMakeVisible (juce::Component& child, int zOrder = -1) { addAndMakeVisible (&child, zOrder); }

    /** update() of every registered control, in registration order. */
    void updateControls();
    void update() override { updateControls(); }

    /** The scroller takes the page's size first (its expression would follow only after
        this call), then the column is measured and the content sized. */
    void resized() override;
    void paint (juce::Graphics&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    SxLayoutController* getController() const noexcept { return controller; }
    SxScroller* getScroller() const noexcept          { return scroller; }
    SxComponent* getContent() const noexcept          { return content; }

protected:
    /** Registers the panel when it is an updatable control. */
    void registerUpdatable (juce::Component* panel);

private:
    bool fillWidth, scrollable;
    juce::Array<SxUpdateComponent*> updatables;
    SxScroller* scroller = nullptr;
    SxComponent* content = nullptr;
    SxLayoutController* controller = nullptr;
};
