/*
 * Builds and runs the preset drawer: createChildren lays out a background, a horizontally
 * scrolling row of effect tiles, the preset grid and the tool buttons, each placed by a bounds
 * expression so it follows the drawer's size. Clicks on tiles, the grid and the buttons come back
 * here as callbacks and go on to the PresetManagerCallback or the main component. Opening and
 * closing go through a wanted state: open and close set wantOpen, startSlide animates the drawer
 * one height up or down and starts a timer, and timerCallback sets the resting bounds, stores the
 * state in the settings and checks wantOpen again. The enabled flag is kept here and pushed to
 * tiles and buttons, including ones created after it was set.
 */
#include "app/PresetManager.h"

#include "app/AppSettings.h"
#include "app/GenericAppComponent.h"
#include "app/PresetManagerCallback.h"
#include "layers/Layer.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxButtons.h"
#include "widgets/SxPanels.h"

namespace
{
    // Bottom-left corner of the main component, 41 by 30. Creation, slideOpen and the close timer
    // all use it, so the arrow always returns to the same spot.
    const juce::String kUpArrowBounds ("0, parent.height - 33, left + 41, top + 30");

    // Full-width bounds text for a child of the tile row, with the left edge given as text. With
    // tileRowHeight 28, "0" gives "0, 0, left + parent.width, top + 28".
    juce::String tileRowBounds (const char* left)
    {
        return juce::String (left) + ", 0, left + parent.width, top + " + juce::String (PresetManager::tileRowHeight);
    }
}

PresetManager::PresetManager() = default;

PresetManager::~PresetManager()
{
    // Timers and animations stop first so that no callback reaches a drawer being torn down.
    stopTimer (closedTimer);
    stopTimer (openedTimer);
    stopTimer (effectChoiceTimer);
    animator.cancelAllAnimations (false);

    // Children that call back or listen are detached before deleteAllChildren, so nothing they
    // send while being deleted reaches this object.
    if (tileScroller != nullptr)
        tileScroller->callback = nullptr;
    if (scrollerParent != nullptr)
        scrollerParent->removeComponentListener (&stripWatcher);
    if (grid != nullptr)
        grid->callback = nullptr;

    // The up-arrow button stands on the main component; it goes with the drawer unless the
    // main component has deleted it already.
    delete upArrowButton.getComponent();
    deleteAllChildren();
}

//==============================================================================
bool PresetManager::hasSeveralGroups() const
{
    // A missing app or callback, or host mode 7 or 2, counts as one group. Otherwise two or more
    // category names mean several.
    auto* app = getAppComponent();
    if (app == nullptr || app->isHostMode (7) || app->isHostMode (2) || callback == nullptr)
        return false;

    return callback->getCategoryNames().size() >= 2;
}

Layer* PresetManager::getEffect (int index) const
{
    // Looks in the current group's effect list. A negative group index, or an index outside
    // 0..count-1, gives nullptr; for example index 3 with three effects.
    auto* app = getAppComponent();
    if (app == nullptr || app->getCurrentGroupIndex() < 0)
        return nullptr;

    const auto& effects = app->getEffectGroups()[(size_t) app->getCurrentGroupIndex()].effects;
    return juce::isPositiveAndBelow (index, (int) effects.size()) ? effects[(size_t) index].get() : nullptr;
}

int PresetManager::getCurrentEffectCount() const
{
    // Gives 0 when there is no app or no current group, so loops over the effects simply do not
    // run.
    auto* app = getAppComponent();
    if (app == nullptr || app->getCurrentGroupIndex() < 0)
        return 0;

    return (int) app->getEffectGroups()[(size_t) app->getCurrentGroupIndex()].effects.size();
}

juce::ImageButton* PresetManager::makeImageButton (juce::Component& parent, const juce::String& name, const juce::String& bounds,
                                                   const juce::String& normal, const juce::String& over, const juce::String& down,
                                                   bool resizeToImage, bool keepProportions, const juce::String& tooltip)
{
    // Every button made here listens to this drawer, so buttonClicked tells them apart by name
    // alone. The bounds expression keeps the button placed as its parent resizes.
    auto* button = new juce::ImageButton (name);
    button->setImages (resizeToImage, true, keepProportions,
                       getInterfaceImage (normal), 1.0f, juce::Colours::transparentBlack,
                       getInterfaceImage (over), 1.0f, juce::Colours::transparentBlack,
                       getInterfaceImage (down), 1.0f, juce::Colours::transparentBlack);
    button->setTooltip (tooltip);
    button->addListener (this);
    parent.addAndMakeVisible (button);
    setBoundsExpression (*button, bounds);
    return button;
}

//==============================================================================
void PresetManager::build()
{
    // Once the grid and tiles exist, a call only points the grid at the selected tile's preset
    // folder and rebuilds it. The tile's name is read as the effect index. With no tile selected,
    // nothing changes.
    if (grid != nullptr && effectTiles != nullptr)
    {
        auto* selected = effectTiles->getSelectedTile();
        if (selected == nullptr)
            return;

        if (auto* effect = getEffect (selected->getName().getIntValue()))
            grid->folderName = effect->getPresetFolderName();
        grid->rebuild();
        return;
    }

    // First call: the children do not exist yet.
    createChildren();
}

void PresetManager::createChildren()
{
    auto* app = getAppComponent();
    // This flag decides much of the layout: the 30-pixel group strip on top, the tile strip
    // margins, swapped tool images and the change-app button.
    const bool several = hasSeveralGroups();
    const bool hostPanel = app != nullptr && app->isHostMode (7);
    const bool layerMode = app != nullptr && app->isLayerMode();
    const juce::String rowHeight (tileRowHeight);

    background = new SxColorComponent();
    // Host mode 7 takes a darker grey (52) than the other modes (77).
    background->setColor (hostPanel ? packColour (255, 52, 52, 52) : packColour (255, 77, 77, 77));
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top + parent.height");

    if (several)
    {
        auto* groupStrip = new SxColorComponent();
        groupStrip->setColor (packColour (255, 65, 65, 65));
        background->addAndMakeVisible (groupStrip);
        setBoundsExpression (*groupStrip, "0, 0, left + parent.width, top + 30");
    }

    mainInside = new SxComponent ("mainInsideComponent");
    mainInside->setComponentID ("mainInsideComponent");
    addAndMakeVisible (mainInside);
    // With a group strip, mainInside starts 30 pixels down, below it.
    setBoundsExpression (*mainInside, several ? "0, 30, left + parent.width, top + parent.height"
                                              : "0, 0, left + parent.width, top + parent.height");

    scrollerParent = new SxComponent ("scrollerParent");
    scrollerParent->setComponentID ("scrollerParent");
    mainInside->addAndMakeVisible (scrollerParent);
    // With several groups, the strip leaves 30 pixels on each side for the arrows. Otherwise it
    // starts at 60 and ends 210 short of the right edge, which leaves room for the tool buttons.
    setBoundsExpression (*scrollerParent, (several ? "30, 0, left + parent.width-60, top + "
                                                   : "60, 0, left + parent.width-60-210, top + ") + rowHeight);

    auto* tileBar = new juce::ImageComponent ("tileBar");
    tileBar->setImage (getInterfaceImage (hostPanel ? "butn-style-bar-stretch"
                                                    : (several ? "butn-style-bar-stretch_mac_multiApps" : "butn-style-bar-stretch_mac")),
                       juce::RectanglePlacement::stretchToFit);
    // The bar image is only a backdrop; clicks pass through it to the tiles.
    tileBar->setInterceptsMouseClicks (false, false);
    mainInside->addAndMakeVisible (tileBar);
    setBoundsExpression (*tileBar, tileRowBounds ("0"));

    tileScroller = new SxScroller ("PresetScroller");
    tileScroller->setComponentID ("PresetScrollerComponent");
    // Only horizontal scrolling, with no visible bar. The row is moved by dragging or by the arrow
    // buttons.
    tileScroller->setScrollBarsShown (false, true);
    tileScroller->setScrollBarThickness (0);
    tileScroller->horizontalDrag = true;
    scrollerParent->addAndMakeVisible (tileScroller);
    setBoundsExpression (*tileScroller, tileRowBounds ("0"));

    tileHolder = new juce::Component ("tileHolder");
    // Placeholder width of 32 until addEffectTiles sets it to the tile count times the tile width.
    tileHolder->setBounds (0, 0, 32, tileRowHeight);
    tileHolder->setVisible (true);

    addEffectTiles();

    // The arrows sit just outside the tile strip, 30 pixels wide. The left one starts hidden
    // because the row starts scrolled to 0.
    leftArrowButton = makeImageButton (*mainInside, "leftArrowButton", "scrollerParent.left - 30, 0, left + 30, top + " + rowHeight,
                                       "tool_arrowL", "tool_arrowL-hover", "tool_arrowL-down", false, true, {});
    leftArrowButton->setVisible (false);
    rightArrowButton = makeImageButton (*mainInside, "rightArrowButton", "scrollerParent.right, 0, left + 30, top + " + rowHeight,
                                        "tool_arrowR", "tool_arrowR-hover", "tool_arrowR-down", false, true, {});

    grid = new PresetImageList ("presetImageList", false);
    mainInside->addAndMakeVisible (grid);
    // The grid sits under the 28-pixel tile row and is 113 high. build and showEffectPresets later
    // point it at an effect's folder.
    setBoundsExpression (*grid, "0, " + rowHeight + ", left + parent.width, top + 113");
    grid->callback = this;
    grid->rebuild();

    // With one group, the arrow sits one pixel higher and uses the grey image.
    presetArrowDownButton = makeImageButton (*this, "presetArrowDownButton", several ? "0, 0, left + 41, top + 30" : "0, -1, left + 41, top + 30",
                                             several ? "ui_arrow-down" : "ui_arrow_down_grey",
                                             several ? "ui_arrow-down" : "ui_arrow_down_grey",
                                             several ? "ui_arrow-down" : "ui_arrow_down_grey",
                                             true, true, "Click to hide the Style Browser.");

    if (several)
    {
        auto* changeApp = new SxRoundRectangleButton ("changeAppButton", "Change App", {}, 4,
                                                      packColour (255, 40, 40, 40), packColour (255, 20, 20, 20),
                                                      packColour (255, 96, 96, 96), packColour (255, 60, 60, 60));
        changeApp->setTooltip ("Choose which application you would like to use.");
        changeApp->addListener (this);
        changeApp->setEnabled (enabledFlag);
        addAndMakeVisible (changeApp);
        setBoundsExpression (*changeApp, "50, 3, left + 120, top + 22");
        changeAppButton = changeApp;
    }

    // The up arrow lives on the parent so it stays visible while the drawer lies below the
    // parent's bottom edge. Without a parent at this point it is never made.
    if (auto* parent = getParentComponent())
    {
        auto* up = makeImageButton (*parent, "upArrowButton", kUpArrowBounds, "ui_arrow-up", "ui_arrow-up", "ui_arrow-up",
                                    true, true, "Click to show the Style Browser.");
        upArrowButton = up;
    }

    // Several groups swap the normal and down images of the three tool buttons.
    const auto toolImages = [several] (const char* stem, juce::String& normal, juce::String& down)
    {
        // For example, "tool_save-preset" gives normal "tool_save-preset" and down
        // "tool_save-preset-down"; the two trade places when several is set.
        normal = stem;
        down = juce::String (stem) + "-down";
        if (several)
            std::swap (normal, down);
    };
    juce::String normal, down;

    toolImages ("tool_save-preset", normal, down);
    // The tool buttons stand at parent.width - 150 (randomise), - 103 (save) and - 55 (delete), 44
    // square, each 8 pixels above the drawer's top.
    addPresetButton = makeImageButton (*this, "addPresetButton", "parent.width - 103, -8, left + 44, top + 44", normal, normal, down, false, false,
                                       "Save Preset. This saves the current settings to a file located in the 'Style Browser' "
                                       "and allows you to apply the settings to future projects.");
    toolImages ("tool_delete-preset", normal, down);
    removePresetButton = makeImageButton (*this, "removePresetButton", "parent.width - 55, -8, left + 44, top + 44", normal, normal, down, false, true,
                                          "Blue delete icons will appear on the preset thumbnails in the 'Style Browser'- use them to delete. "
                                          "If you delete a default preset (one that came with the app), go to the File menu in Preferences "
                                          "and choose 'Rebuild Default Presets'.");
    toolImages ("tool_random-style", normal, down);
    randomizeEffectButton = makeImageButton (*this, "randomizeEffectButton", "parent.width - 150, -8, left + 44, top + 44", normal, normal, down, false, true,
                                             "Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
    randomizeEffectButton->setAlwaysOnTop (true);
    // Randomise is hidden in layer mode and when the group has a single effect.
    if (layerMode || getCurrentEffectCount() == 1)
        randomizeEffectButton->setVisible (false);

    // The buttons take the stored flag, because setEnabled may already have run before build.
    for (auto* button : { addPresetButton, removePresetButton, randomizeEffectButton })
        button->setEnabled (enabledFlag);

    tileScroller->setAlwaysOnTop (true);
    scrollerParent->setAlwaysOnTop (true);

    // placeTileScroller needs the holder's final width from addEffectTiles. A row narrower than
    // the strip is centred and needs neither arrow.
    placeTileScroller();
    if (tileHolder->getWidth() < scrollerParent->getWidth())
    {
        leftArrowButton->setVisible (false);
        rightArrowButton->setVisible (false);
    }

    // Passing true lets the scroller delete tileHolder when it no longer views it.
    tileScroller->setViewedComponent (tileHolder, true);
    tileScroller->setScrollBarThickness (0);
    // Mouse events anywhere in the row, including on tiles, reach the scroller, so horizontalDrag
    // can move it.
    tileHolder->addMouseListener (tileScroller, true);
    tileScroller->callback = this;
    // stripWatcher places the scroller again once the strip's own positioner has set its new
    // width.
    scrollerParent->addComponentListener (&stripWatcher);

    if (layerMode)
    {
        // One list of whole-stack presets: no effect tiles, a title instead.
        scrollerParent->setVisible (false);
        // app is non-null here, since layerMode is only true when app exists.
        app->addLayerModePresetLabel (*mainInside);
    }
}

void PresetManager::addEffectTiles()
{
    auto* app = getAppComponent();
    const bool several = hasSeveralGroups();
    const bool hostPanel = app != nullptr && app->isHostMode (7);
    // Image names get a suffix: none in host mode 7, "_mac_multi" with several groups, otherwise
    // "_mac".
    const juce::String ending = hostPanel ? "" : (several ? "_mac_multi" : "_mac");

    effectTiles = new PresetSegmentController (true);
    effectTiles->setComponentID ("presetSegmentController");
    tileHolder->addAndMakeVisible (effectTiles);
    setBoundsExpression (*effectTiles, "0, 0, left + parent.width, top + parent.height");
    effectTiles->callback = this;
    // New tiles take the drawer's current flag rather than none.
    effectTiles->setEnabled (enabledFlag);

    const int count = getCurrentEffectCount();
    for (int i = 0; i < count; ++i)
    {
        const bool last = i == count - 1;
        // The last tile takes the plain bar image and the others the "-l" one. With three effects
        // and "_mac", tiles 0 and 1 use "butn-style-bar-l_mac" and tile 2 uses
        // "butn-style-bar_mac".
        const auto normal = getInterfaceImage ((last ? "butn-style-bar" : "butn-style-bar-l") + ending);
        const auto down = getInterfaceImage ((last ? "butn-style-bar-active" : "butn-style-bar-l-active") + ending);
        effectTiles->addTile (normal, normal, down, getEffect (i)->getEffectName());
    }

    effectTiles->layoutTiles();
    effectTiles->setAlwaysOnTop (true);
    // The holder is exactly as wide as the tiles; for example, 4 tiles 80 wide give 320.
    // placeTileScroller and the arrows compare this width with the strip's width.
    tileHolder->setBounds (0, 0, count * effectTiles->getTileWidth(), tileRowHeight);
}

void PresetManager::placeTileScroller()
{
    // Does nothing until all three exist, since resized can arrive before createChildren.
    if (tileScroller == nullptr || tileHolder == nullptr || scrollerParent == nullptr)
        return;

    const auto height = juce::String (tileScroller->getHeight());
    // A short row is centred. For example, a 320-wide holder in a 600-wide strip gives x = 300 -
    // 160 = 140 and width 320. Otherwise the scroller fills the strip and scrolls.
    if (tileHolder->getWidth() < scrollerParent->getWidth())
        setBoundsExpression (*tileScroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (tileHolder->getWidth())
                                                + ", top + " + height);
    else
        setBoundsExpression (*tileScroller, "0, 0, left + parent.width, top + " + height);
}

void PresetManager::rebuildEffectTiles()
{
    // Before the first build there is nothing to replace.
    if (tileHolder == nullptr)
        return;

    // The old controller leaves tileHolder as it is deleted. New tiles follow for the current
    // group's effects.
    delete effectTiles;
    effectTiles = nullptr;

    addEffectTiles();
    placeTileScroller();
    // build then refreshes the grid for whichever tile the new controller reports as selected.
    build();
}

void PresetManager::selectCategoryTab (int) {}
void PresetManager::setTitle (const juce::String&) {}

void PresetManager::showEffectByName (const juce::String& name)
{
    if (grid == nullptr || effectTiles == nullptr)
        build();

    // Each match calls showEffectPresets, so with duplicate titles the last match stays selected.
    for (int i = 0; i < effectTiles->getTileCount(); ++i)
        if (effectTiles->getTitle (i) == name)
            showEffectPresets (i);
}

void PresetManager::showEffectPresets (int index)
{
    if (grid == nullptr || effectTiles == nullptr)
        build();

    effectTiles->selectTile (index);
    // When index has no effect, the grid keeps its folder and is only rebuilt.
    if (auto* effect = getEffect (index))
        grid->folderName = effect->getPresetFolderName();
    grid->rebuild();
}

//==============================================================================
bool PresetManager::isSliding()
{
    // The up arrow's fade runs on the same animator and is no slide.
    return animator.isAnimating (this) || isTimerRunning (openedTimer) || isTimerRunning (closedTimer);
}

bool PresetManager::isOpen() const
{
    auto* parent = getParentComponent();
    // Closed, the drawer sits at y = parent.height. Any y at least one pixel higher counts as
    // open; for example, y 599 with parent height 600.
    return parent != nullptr && getY() <= parent->getHeight() - 1;
}

bool PresetManager::startSlide (int direction, int easing, int timerId)
{
    // One slide at a time. A request made during a slide gets false here and is left to
    // followWantedState when the slide's timer ends.
    if (isSliding())
        return false;

    // The drawer moves freely while it slides; the timer gives it its bounds text back.
    setPositioner (nullptr);
    const auto b = getBounds();
    restingHeight = b.getHeight();
    // Moves one height plus a pixel. With parent height 600 and height 140, opening goes from 600
    // to 459, and the timer then sets the resting 460 through the bounds text.
    animator.animateComponent (this, b.withY (b.getY() + direction * (b.getHeight() + 1)), 1.0f, animationMilliseconds,
                               false, 0.5, 0.5, easing);
    // The timer lasts as long as the animation, and its id tells timerCallback which end state to
    // set.
    startTimer (timerId, animationMilliseconds);
    return true;
}

void PresetManager::open()
{
    wantOpen = true;
    followWantedState();
}

void PresetManager::close()
{
    wantOpen = false;
    followWantedState();
}

void PresetManager::followWantedState()
{
    // A request made while the drawer slides is carried out when the slide has ended (the
    // timers come back here); one for where the drawer already is changes nothing.
    if (isOpen() == wantOpen)
        return;

    if (wantOpen)
        slideOpen();
    else
        slideClosed();
}

void PresetManager::slideOpen()
{
    // Direction -1 moves up. Nothing else happens when a slide is already running.
    if (! startSlide (-1, 1, openedTimer))
        return;

    if (auto* up = upArrowButton.getComponent())
    {
        animator.cancelAnimation (up, false);   // a fade-in from the last close would bring it back
        // The arrow is made transparent rather than hidden, and put back on top of the parent in
        // its corner, ready to fade in after the next close.
        up->setAlpha (0.0f);
        if (auto* parent = getParentComponent())
        {
            parent->addAndMakeVisible (up);
            up->toFront (false);
        }
        setBoundsExpression (*up, kUpArrowBounds);
    }

    auto* app = getAppComponent();
    // In host mode 7 the main component is told a modal panel appeared; slideClosed tells it when
    // the panel goes.
    if (app != nullptr && app->isHostMode (7))
        app->modalShown (this, true);
}

void PresetManager::slideClosed()
{
    if (! startSlide (1, 0, closedTimer))
        return;

    auto* app = getAppComponent();
    if (app != nullptr && app->isHostMode (7))
        app->modalDismissed (this);
}

void PresetManager::storeOpenState (bool opened)
{
    auto* app = getAppComponent();
    if (auto* settings = app != nullptr ? app->getSettings() : nullptr)
    {
        // Closed is stored as an empty value, which reads back as false.
        settings->setValue (settingskeys::presetManagerOpened, opened ? juce::var (true) : juce::var (juce::String()));
        // Writes the settings now if the value changed, rather than leaving it for later.
        settings->saveIfNeeded();
    }
}

void PresetManager::timerCallback (int timerId)
{
    // Every timer here fires once, so it is stopped straight away.
    stopTimer (timerId);

    // The slide is over: its last step must not move the drawer after its bounds text does.
    if (timerId == closedTimer || timerId == openedTimer)
        animator.cancelAnimation (this, false);
    // The height from startSlide comes first because the eased animation may round the current one
    // off. A stored 0 means no slide ran, so the current height is used.
    const auto height = juce::String (restingHeight > 0 ? restingHeight : getHeight());

    if (timerId == closedTimer)
    {
        // Closed: the top sits at parent.height, so the drawer lies just below the parent and
        // follows it as the parent resizes.
        setBoundsExpression (*this, "0, parent.height, left + parent.width, top + " + height);
        if (auto* up = upArrowButton.getComponent())
        {
            // The up arrow fades in over 300 ms once the drawer is gone. The open state is stored
            // in both branches, with or without the arrow.
            animator.fadeIn (up, 300);
            storeOpenState (false);
            if (auto* parent = getParentComponent())
            {
                parent->addAndMakeVisible (up);
                up->toFront (false);
            }
            setBoundsExpression (*up, kUpArrowBounds);
        }
        else
        {
            storeOpenState (false);
        }
    }
    else if (timerId == openedTimer)
    {
        // Open: the bottom lines up with the parent's bottom; for example, parent 600 and height
        // 140 give y 460.
        setBoundsExpression (*this, "0, parent.height - " + height + ", left + parent.width, top + " + height);
        storeOpenState (true);
    }
    else if (timerId == effectChoiceTimer)
    {
        // The effect choice delayed by a tile click, sent once the row has scrolled to centre that
        // tile.
        if (callback != nullptr)
            callback->selectEffectWithUndo (chosenTileIndex);
    }

    // Only once the end state is set can followWantedState see the true position and start the
    // opposite slide if the request changed meanwhile.
    if (timerId == closedTimer || timerId == openedTimer)
        followWantedState();
}

//==============================================================================
void PresetManager::setEnabled (bool shouldBeEnabled)
{
    // Null checks let this run before build. Buttons that do not exist yet are skipped and pick up
    // the flag when they are made.
    if (effectTiles != nullptr)
        effectTiles->setEnabled (shouldBeEnabled);

    for (juce::Component* button : { (juce::Component*) addPresetButton, (juce::Component*) removePresetButton,
                                     (juce::Component*) randomizeEffectButton, (juce::Component*) changeAppButton })
        if (button != nullptr)
            button->setEnabled (shouldBeEnabled);

    // Stored so that createChildren and addEffectTiles can give it to children they create later.
    enabledFlag = shouldBeEnabled;
}

// Each of these forwards to the grid, and before build does nothing or reports false.
void PresetManager::toggleDeleteMode()       { if (grid != nullptr) grid->toggleDeleteMode(); }
bool PresetManager::isDeleteMode() const     { return grid != nullptr && grid->isDeleteMode(); }
void PresetManager::fadeOutSelection()       { if (grid != nullptr) grid->fadeOutSelection(); }
bool PresetManager::isSelectionShown() const { return grid != nullptr && grid->isSelectionShown(); }

void PresetManager::resized()
{
    // The strip may change width with the drawer; StripWatcher covers the positioner pass that
    // comes later.
    placeTileScroller();
}

void PresetManager::inputAttemptWhenModal()
{
    // Arms the release hook for this drawer, then keeps the framework's default handling.
    armModalReleaseHook (*this);
    juce::Component::inputAttemptWhenModal();
}

void PresetManager::mouseUpOutsideModal()
{
    close();
}

void PresetManager::presetChosen (const juce::File& file, PresetImageList*)
{
    if (callback != nullptr)
        callback->loadPreset (file);
}

void PresetManager::presetSegmentChanged (int index, PresetSegmentController* source, juce::Button* button)
{
    // Tile clicks are ignored while the flag is off, which includes the time before the first
    // setEnabled call.
    if (! enabledFlag)
        return;

    if (source == effectTiles && tileScroller != nullptr)
    {
        // Centre the clicked tile; the effect changes once the row has got there.
        const int visibleWidth = tileScroller->getViewWidth();
        // The scroll target centres the tile. For example, a tile at x 240 and 80 wide, in a view
        // 300 wide, gives 40 + 240 - 150 = 130.
        const int x = (int) ((float) button->getWidth() * 0.5f + (float) button->getX() - (float) visibleWidth * 0.5f);
        // When animateScrollTo reports true, the effect change waits 400 ms through timer 350 and
        // chosenTileIndex; otherwise it happens at once.
        if (tileScroller->animateScrollTo ({ x, 0 }, false, true))
        {
            chosenTileIndex = index;
            startTimer (effectChoiceTimer, 400);
        }
        else if (callback != nullptr)
        {
            callback->selectEffectWithUndo (index);
        }
        return;
    }

    // Any other controller is treated as the group selector, and index picks the category.
    if (callback != nullptr)
        callback->selectCategory (index, 0, true);
}

void PresetManager::scrollerVisibleAreaChanged (SxScroller* scroller, juce::Rectangle<int> area)
{
    if (scroller != tileScroller || tileHolder == nullptr || leftArrowButton == nullptr || rightArrowButton == nullptr)
        return;

    // The right arrow shows while the view's right edge falls short of the row's end; for example,
    // view x 100 and width 300 against a 500-wide row give 400 < 500. The left arrow shows
    // whenever the view is off 0.
    rightArrowButton->setVisible (area.getX() + area.getWidth() < tileHolder->getWidth());
    leftArrowButton->setVisible (area.getX() != 0);
}

void PresetManager::buttonClicked (juce::Button* button)
{
    // Buttons are told apart by the names given in makeImageButton and createChildren.
    const auto name = button->getName();

    if (name == "changeAppButton")
    {
        if (callback == nullptr)
            return;

        juce::PopupMenu menu;
        // Menu ids start at 1 because a result of 0 means the menu was dismissed; result - 1 maps
        // back to the category index.
        int id = 1;
        for (const auto& group : callback->getCategoryNames())
            menu.addItem (id++, group);

        // The SafePointer lets the asynchronous menu result check whether the drawer was deleted
        // in the meantime.
        juce::Component::SafePointer<PresetManager> self (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button), [self] (int result)
        {
            if (self != nullptr && result > 0 && self->callback != nullptr)
                self->callback->selectCategory (result - 1, 0, true);
        });
    }
    else if (name == "presetArrowDownButton")
    {
        close();
    }
    else if (name == "upArrowButton")
    {
        open();
    }
    else if (name == "addPresetButton")
    {
        if (auto* app = getAppComponent())
            app->showSavePresetDialog();
    }
    else if (name == "removePresetButton")
    {
        toggleDeleteMode();
    }
    else if (name == "randomizeEffectButton")
    {
        if (callback != nullptr)
            callback->randomizeEffectSettings();
    }
    else if (name == "leftArrowButton")
    {
        if (tileScroller != nullptr)
            tileScroller->animateScrollTo ({ 0, 0 }, false, false);
    }
    else if (name == "rightArrowButton")
    {
        // Asks for the row's full width as x, a target past its last position.
        if (tileScroller != nullptr && tileHolder != nullptr)
            tileScroller->animateScrollTo ({ tileHolder->getWidth(), 0 }, false, false);
    }
}
