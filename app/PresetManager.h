#pragma once

#include "app/PresetImageList.h"
#include "app/PresetSegmentController.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxModalRelease.h"
#include "widgets/SxScroller.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;
class PresetManagerCallback;
class SxColorComponent;
class SxComponent;

//==============================================================================
/** The preset drawer: a panel that slides up from the bottom edge of the main component
    and shows a row of effect tiles (one per effect of the current group) above the grid
    of that effect's saved presets, with buttons to save a preset, to switch the grid into
    delete mode and to randomise the effect's settings. A small arrow button on the main
    component ("upArrowButton") opens it again after it was closed.

    The drawer never touches files or effects itself: it reports through the main
    component's PresetManagerCallback. The creator adds it to the main component, sets the
    callback, the bounds ("0, parent.height, left + parent.width, top + 140") and the
    component ID ("presetControlComponent"), then calls build. */
class PresetManager : public juce::Component,
                      public PresetImageListCallback,
                      public PresetSegmentControllerCallback,
                      public juce::Button::Listener,
                      public juce::MultiTimer,
                      public SxScrollerCallback,
                      public SxModalReleaseReceiver
{
public:
    /** An empty drawer: no children until build. */
    PresetManager();
    ~PresetManager() override;

    /** The first call builds the drawer (and the up-arrow button on the parent, which must
        exist by then); later calls refresh the grid for the selected effect tile. */
    void build();

    /** Replaces the effect tiles with new ones for the current group and refreshes the grid
        (tile 0 selected). */
    virtual void rebuildEffectTiles();

    /** With a group tab bar, would select its tab; this drawer has none, so nothing. */
    virtual void selectCategoryTab (int index);

    /** Selects the tile titled exactly name (every such tile, in order) and shows that
        effect's presets. */
    void showEffectByName (const juce::String& name);

    /** Selects tile index and shows the presets of that effect of the current group. */
    void showEffectPresets (int index);

    /** The title would show on a panel background; this drawer's background is a plain
        colour, so nothing changes. */
    void setTitle (const juce::String& text);

    /** Slide the drawer up into view or down out of view (150 ms), as its arrows ask. Asked
        while the drawer slides, it follows once that slide has ended, so a quick second
        request is not lost; asked for where it is already, nothing happens. */
    void open();
    void close();

    /** Whether the drawer's top is above its parent's bottom edge. */
    bool isOpen() const;

    /** Where the last request sends the drawer, whether it is there, on its way or still
        finishing a slide the other way: open or closed as the panel toggle counts it. */
    bool isWantedOpen() const noexcept { return wantOpen; }

    /** Whether the drawer is built for several effect groups (never in this product). */
    bool hasSeveralGroups() const;

    /** Passes the flag to the effect tiles and the save, delete, randomise and change-group
        buttons and keeps it: effect-tile clicks count only while it is set. The drawer's
        own framework enablement stays (the framework's setEnabled is not virtual: call
        this one). False until the first call. */
    void setEnabled (bool shouldBeEnabled);
    bool isEnabledFlag() const noexcept { return enabledFlag; }

    // The grid's operations, for whoever needs them.
    void toggleDeleteMode();
    bool isDeleteMode() const;
    void fadeOutSelection();
    bool isSelectionShown() const;

    //==============================================================================
    void resized() override;
    void inputAttemptWhenModal() override;

    /** A release outside the drawer while it is modal (host modes 5 and 6) closes it. */
    void mouseUpOutsideModal() override;

    void presetChosen (const juce::File& file, PresetImageList* grid) override;
    void presetSegmentChanged (int index, PresetSegmentController* source, juce::Button* button) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    void scrollerVisibleAreaChanged (SxScroller* scroller, juce::Rectangle<int> visibleArea) override;

    static constexpr int closedTimer = 200, openedTimer = 201, effectChoiceTimer = 350;
    static constexpr int tileRowHeight = 28, animationMilliseconds = 150;

    /** The main component's preset operations; not owned. */
    PresetManagerCallback* callback = nullptr;

    /** The tile index remembered between a tile click and timer 350. */
    static inline int chosenTileIndex = 0;

    PresetImageList* getGrid() const noexcept                 { return grid; }
    PresetSegmentController* getEffectTiles() const noexcept  { return effectTiles; }
    SxScroller* getTileScroller() const noexcept              { return tileScroller; }
    juce::Component* getTileHolder() const noexcept           { return tileHolder; }
    juce::ImageButton* getUpArrowButton() const noexcept      { return upArrowButton.getComponent(); }
    EaseComponentAnimator& getAnimator() noexcept             { return animator; }

private:
    void createChildren();
    void addEffectTiles();
    void placeTileScroller();
    bool startSlide (int direction, int easing, int timerId);
    bool isSliding();
    void followWantedState();
    void slideOpen();
    void slideClosed();
    juce::ImageButton* makeImageButton (juce::Component& parent, const juce::String& name, const juce::String& bounds,
                                        const juce::String& normal, const juce::String& over, const juce::String& down,
                                        bool resizeToImage, bool keepProportions, const juce::String& tooltip);
    Layer* getEffect (int index) const;
    int getCurrentEffectCount() const;
    void storeOpenState (bool opened);

    SxColorComponent* background = nullptr;
    SxComponent* mainInside = nullptr;
    SxComponent* scrollerParent = nullptr;
    SxScroller* tileScroller = nullptr;
    juce::Component* tileHolder = nullptr;          // owned by the tile scroller
    juce::ImageButton* leftArrowButton = nullptr;
    juce::ImageButton* rightArrowButton = nullptr;
    PresetImageList* grid = nullptr;
    PresetSegmentController* effectTiles = nullptr; // a child of the tile holder
    juce::Button* changeAppButton = nullptr;
    juce::ImageButton* addPresetButton = nullptr;
    juce::ImageButton* removePresetButton = nullptr;
    juce::ImageButton* randomizeEffectButton = nullptr;
    juce::ImageButton* presetArrowDownButton = nullptr;
    juce::Component::SafePointer<juce::ImageButton> upArrowButton;   // a child of the main component
    EaseComponentAnimator animator;
    bool enabledFlag = false;
    bool wantOpen = false;   // built closed
    int restingHeight = 0;   // the height before a slide; the eased edges may round it off

    /** Places the tile scroller again once the strip it lives in has its new width (the
        drawer's own resized comes before its children's positioners). */
    struct StripWatcher : public juce::ComponentListener
    {
        explicit StripWatcher (PresetManager& o) : owner (o) {}
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { if (wasResized) owner.placeTileScroller(); }
        PresetManager& owner;
    } stripWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
