// The main component's interface: the build of the editor's panels, the effect control
// area's slides, the panel toggle, tooltips, the preferences panel and the presentation of
// the current effect's controls.

#include "app/GenericAppComponent.h"

#include "app/AppSettings.h"
#include "app/PresetManager.h"
#include "app/SxMainLookAndFeel.h"
#include "canvas/GenericAppDocument.h"
#include "canvas/SxTool.h"
#include "canvas/SxToolBar.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxButtons.h"
#include "widgets/SxDialogs.h"
#include "widgets/SxLabel.h"
#include "widgets/SxPanels.h"
#include "widgets/SxTabs.h"

namespace
{
    /** The top bar's height, written into the bounds texts that hang below it. */
    constexpr int kTopBarHeight = 33;

    /** The effect control area's bounds texts, open and closed. */
    const char* const kEffectAreaOpen = "parent.width - 256, topBar.height, left + 256, presetControlComponent.top";
    // The closed text differs from the open one only in its x term: at parent.width the area's
    // left edge sits on the component's right edge, so the whole 256-wide area lies just
    // off-screen, while its top still hangs from the top bar and its bottom meets the preset
    // drawer's top.
    const char* const kEffectAreaClosed = "parent.width, topBar.height, left + 256, presetControlComponent.top";
    // The hide arrow sits just left of the open area, 256 + 33 in from the right edge and 41 by 30
    // in size; with a width of 1024 its x is 1024 - 256 - 33 = 735.
    const char* const kArrowRightBounds = "parent.width - 256 - 33, 33, left + 41, top + 30";
    // The show arrow sits 35 pixels in from the right edge, so it stays on screen while the area
    // is closed; with a width of 1024 its x is 989.
    const char* const kLeftArrowBounds = "parent.width - 35, 33, left + 41, top + 30";

    // The packed colour's alpha is fixed at 255, so every panel made here is opaque; only the
    // three channels vary. The panel comes back without a parent or bounds, which each caller then
    // gives it.
    SxColorComponent* makeColourPanel (uint8_t red, uint8_t green, uint8_t blue)
    {
        auto* panel = new SxColorComponent();
        panel->setColor (packColour ((uint8_t) 255, red, green, blue));
        return panel;
    }

    /** A tool-bar button: made with its first tooltip, which the table's tooltip replaces. */
    template <typename ButtonType = SxMainMenuButton>
    ButtonType* makeTopBarButton (juce::Component& parent, const char* name, const char* icon, const char* firstTooltip,
                                  const char* tooltip, const juce::String& bounds, juce::Button::Listener* listener)
    {
        auto* button = new ButtonType (name, getInterfaceImage (icon), firstTooltip);
        button->setTooltip (tooltip);
        // The button is parented, placed by its bounds text and wired to the listener. The pointer
        // is returned so that callers can go on to set holdMode, visibility or the enabled state.
        parent.addAndMakeVisible (button);
        setBoundsExpression (*button, bounds);
        button->addListener (listener);
        return button;
    }

    /** An arrow button of the effect control area: one image for every state. */
    juce::ImageButton* makeArrowButton (juce::Component& parent, const char* name, const char* image, const char* tooltip,
                                        const char* bounds, juce::Button::Listener* listener)
    {
        auto* button = new juce::ImageButton (name);
        const auto picture = getInterfaceImage (image);
        // The three leading flags resize the button to the picture, rescale it with the button and
        // keep its proportions. Normal, over and down states share the one picture at full opacity
        // with no overlay colour, so pressing the arrow changes nothing on screen.
        button->setImages (true, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
        button->setTooltip (tooltip);
        parent.addAndMakeVisible (button);
        setBoundsExpression (*button, bounds);
        button->addListener (listener);
        return button;
    }

    juce::String topBarButtonBounds (const char* xTerm)
    {
        // Every top-bar button shares y 1, width 50 and height 30, and only the x term varies;
        // "16" gives "16, 1, left + 50, top + 30", a button spanning x 16 to 66.
        return juce::String (xTerm) + ", 1, left + 50, top + 30";
    }
}

//==============================================================================
void GenericAppComponent::buildInterface()
{
    // A top bar that already exists means the interface has been built, so a second call returns
    // instead of adding a duplicate set of panels.
    if (topBar != nullptr)
        return;

    // This is the starting size that the bounds texts below resolve against; at width 1024,
    // kEffectAreaClosed puts the area at x 1024.
    setSize (1024, 768);

    // The project is marked fresh and saved at once. When there is no settings file, this step is
    // skipped.
    if (auto* file = getSettings())
    {
        file->setValue (settingskeys::freshProject, true);
        file->save();
    }

    // With no settings file, tips are shown. The null test comes first, so getBoolValue is only
    // ever called on a real file.
    const bool showTips = getSettings() == nullptr
                          || getSettings()->getBoolValue (settingskeys::showToolTips, settingsdefaults::showToolTips);
    if (showTips)
        showToolTipsIfEnabled();
    else
        hideToolTips();

    // Two animators are used: dialogAnimator fades the arrows and slides the preferences panel,
    // while effectAreaAnimator slides the effect area with the preset drawer linked to it.
    dialogAnimator = std::make_unique<EaseComponentAnimator>();
    effectAreaAnimator = std::make_unique<EaseComponentAnimatorLinkedBottomToTopComponent>();

    // The top bar and its shadow.
    topBar = makeColourPanel (65, 65, 65);
    topBar->setComponentID ("topBar");
    addAndMakeVisible (topBar);
    // The bar spans the full width and is 33 tall, the same value as kTopBarHeight.
    setBoundsExpression (*topBar, "0, 0, left+parent.width, top+33");

    auto* shadow = new juce::ImageComponent();
    shadow->setComponentID ("topBarShadow");
    shadow->setImage (getInterfaceImage ("bar_top-shadow"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (shadow);
    // The shadow is an 8-pixel strip hanging right under the bar at y 33. It is disabled and
    // ignores the mouse so that clicks reach whatever lies beneath it; it is raised above its
    // neighbours later in the build.
    setBoundsExpression (*shadow, formatBounds ("0, %d, topBar.width, top+8", kTopBarHeight));
    shadow->toBehind (topBar);
    shadow->setEnabled (false);
    shadow->setInterceptsMouseClicks (false, false);

    // The top bar's buttons.
    if (isHostMode (0) || isHostMode (7))
        makeTopBarButton (*this, "getPhotoButton", "tool_get-photo", "Click to get your photo!",
                          "Load a photo from your hard drive. ", topBarButtonBounds ("16"), this);

    // Host modes 2, 3 and 4 get a rounded Apply button whose tooltip names Photoshop for 2,
    // Lightroom for 4 and Aperture otherwise; every other mode gets a save button at x 82.
    if (isHostMode (2) || isHostMode (3) || isHostMode (4))
    {
        auto* apply = new SxRoundRectangleButton ("savePhotoButton", "Apply to Photo", {}, 4, packColour (255, 49, 49, 49),
                                                  packColour (255, 39, 39, 39), packColour (255, 129, 129, 129),
                                                  packColour (255, 79, 195, 212));
        apply->setTooltip (isHostMode (2) ? "Apply your image back to Photoshop."
                                          : isHostMode (4) ? "Apply your image back to Lightroom."
                                                           : "Apply your image back to Aperture.");
        addAndMakeVisible (apply);
        // The Apply button is 130 by 24 at x 15, which is wider than the 50-wide icon buttons.
        setBoundsExpression (*apply, "15, 5, left + 130, top + 24");
        apply->addListener (this);
    }
    else
    {
        makeTopBarButton (*this, "savePhotoButton", "tool_save", "Click to save your photo!",
                          "Save your image to your hard drive.", topBarButtonBounds ("82"), this);
    }

    // The crop button is made only when a crop is offered and the host mode is 0 or 7, and it
    // starts disabled.
    if (hasCropButton() && (isHostMode (0) || isHostMode (7)))
        makeTopBarButton (*this, "cropButton", "tool_crop", "Click to Crop your Image!", "Cut off unwanted areas around the image.",
                          topBarButtonBounds ("(parent.width - 256 - 130)/2 - 188 + 135"), this)->setEnabled (false);

    // These x terms centre the group in the space left of the effect area. At width 1024, (1024 -
    // 256 - 130)/2 = 319, so undo lands at 319 - 146 + 135 + 20 = 328 and zoom-in at 390.
    makeTopBarButton (*this, "undoButton", "tool_undo", "Click to undo your last change!", "Undo the last edit",
                      topBarButtonBounds ("(parent.width - 256 - 130)/2 - 146 + 135 + 20"), this);
    // The two zoom buttons report to the canvas rather than to this component, so their clicks
    // never pass through this component's button handling.
    makeTopBarButton (*this, "zoomInButton", "tool_zoom-in", "Click to zoom in!", "Zoom in to examine small details.",
                      topBarButtonBounds ("(parent.width - 256 - 130)/2 - 104 + 135 + 40"), canvas);
    makeTopBarButton (*this, "zoomOutButton", "tool_zoom-out", "Click to zoom out!",
                      "Zoom Out to view a larger proportion of your image.",
                      topBarButtonBounds ("(parent.width - 256 - 130)/2 - 20 + 135 + 80"), canvas);
    makeTopBarButton (*this, "redoButton", "tool_redo", "Click to redo your last change!", "Redo the last edit that was undone.",
                      topBarButtonBounds ("(parent.width - 256 - 130)/2 + 22 + 135 + 100"), this);
    makeTopBarButton (*this, "originalButton", "tool_original", "Click to go to the website!",
                      "Hold down to view the original image for a quick comparison.",
                      topBarButtonBounds ("(parent.width - 256 - 130)/2 + 64 + 135 + 120"), this)->holdMode = true;

    auto* info = makeTopBarButton<SxNotifyButton> (*this, "infoButton", "tool_info", "Click to go to the website!",
                                                   "Opens the Info Page for this product. Internet connection required to view Info Page using web browser.",
                                                   topBarButtonBounds ("parent.width - 180"), this);
    // The info button shows a badge number taken from getNotificationBadge when the bar is built.
    info->setNumber (getNotificationBadge());

    makeTopBarButton (*this, "productsButton", "tool_products", "Click to go to the website!", "Takes you to our website.",
                      topBarButtonBounds ("parent.width - 126"), this);
    makeTopBarButton (*this, "randomizeButton", "tool_randomize", "Click to go to the website!",
                      "Randomizes the Styles. This feature creates thousands of variations by switching 'Styles' and adjusting their settings.",
                      topBarButtonBounds ("parent.width - 68"), this)->setVisible (! isLayerMode());

    // The preset drawer's slot along the bottom, closed (just below the bottom edge).
    presetDrawer = createPresetDrawer().release();
    // When no drawer is supplied, an empty component fills the slot so that the bounds texts
    // naming presetControlComponent (those of the canvas and the effect area) still resolve.
    if (presetDrawer == nullptr)
        presetDrawer = new juce::Component();
    presetDrawer->setComponentID ("presetControlComponent");
    addAndMakeVisible (presetDrawer);
    // The drawer is 170 tall when there is more than one effect group and the host mode is not 2,
    // and 140 otherwise. Its top at parent.height (for example 768) puts it just below the visible
    // area.
    const bool tallDrawer = effectGroups.size() > 1 && ! isHostMode (2);
    setBoundsExpression (*presetDrawer, tallDrawer ? "0, parent.height, left + parent.width, top + 170"
                                                   : "0, parent.height, left + parent.width, top + 140");
    rebuildPresetDrawer();
    // With more than one group, the current group is applied once so that the drawer starts on it.
    if (effectGroups.size() > 1)
        presetGroupChanged (getCurrentGroupName());

    // The effect control area, closed (just outside the right edge).
    effectControlArea = makeColourPanel (52, 52, 52);
    // This ID is the name that the other bounds texts use, as in effectControlComponent.left.
    effectControlArea->setComponentID ("effectControlComponent");
    addAndMakeVisible (effectControlArea);
    setBoundsExpression (*effectControlArea, kEffectAreaClosed);

    auto* titleStrip = makeColourPanel (77, 77, 77);
    effectControlArea->addAndMakeVisible (titleStrip);
    setBoundsExpression (*titleStrip, "0,0,parent.width, 30");

    effectTitleLabel = new SxLabel ({}, {});
    effectTitleLabel->setFont (juce::Font (13.0f, juce::Font::plain));
    effectTitleLabel->setJustificationType (juce::Justification::centred);
    effectTitleLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    titleStrip->addAndMakeVisible (effectTitleLabel);
    setBoundsExpression (*effectTitleLabel, "0,5, parent.width, top + 23");

    effectTabBar = new SxTabSegmentController();
    effectTabBar->centred = false;
    titleStrip->addAndMakeVisible (effectTabBar);
    // The tab bar starts 40 pixels into the strip and shares it with the full-width title label.
    setBoundsExpression (*effectTabBar, "40, 0, parent.width, parent.height");

    pageSwitcher = new SxMainTabController();
    effectControlArea->addAndMakeVisible (pageSwitcher);
    setBoundsExpression (*pageSwitcher, "0, 30, left + parent.width, parent.height");
    // The switcher and the tab bar are linked both ways; presentLayerControls makes the same link
    // when it has to create a switcher later.
    pageSwitcher->tabBar = effectTabBar;
    effectTabBar->pageController = pageSwitcher;

    arrowRightButton = makeArrowButton (*this, "arrowRightButton", "ui_arrow-right", "Click to hide the Adjust Tab.",
                                        kArrowRightBounds, this);
    // The area starts closed, so the hide arrow starts transparent, while the show arrow starts
    // opaque and enabled.
    arrowRightButton->setAlpha (0.0f);
    leftArrowButton = makeArrowButton (*this, "leftArrowButton", "ui_arrow-left", "Click to show the Adjust Tab.",
                                       kLeftArrowBounds, this);
    leftArrowButton->setAlpha (1.0f);
    leftArrowButton->setEnabled (true);
    // The drawer is raised above the effect area and the arrows where they overlap, without taking
    // keyboard focus.
    presetDrawer->toFront (false);

    // The sub-tool bar under the top bar, and its holder of the effect's tools.
    subToolBar = makeColourPanel (77, 77, 77);
    subToolBar->setComponentID ("subToolBarComp");
    addAndMakeVisible (subToolBar);
    setBoundsExpression (*subToolBar, formatBounds ("0, %d, effectControlComponent.left, top+30", kTopBarHeight));
    subToolBar->toBehind (topBar);
    // This second bounds text replaces the first. At y 0 and 30 tall, the bar lies wholly behind
    // the 33-tall top bar and stays covered until the tool tab bar setup or presentLayerControls
    // moves it down.
    setBoundsExpression (*subToolBar, "0, 0, effectControlComponent.left, top+30");

    subToolHolder = new juce::Component ("subToolInsideControlComponent");
    addAndMakeVisible (subToolHolder);
    // The right-edge term "left + effectControlComponent.left - left" cancels to
    // effectControlComponent.left, so the holder ends where the effect area begins.
    setBoundsExpression (*subToolHolder, formatBounds ("0, 1+%d, left + effectControlComponent.left - left, top+29", kTopBarHeight));
    subToolHolder->toBehind (topBar);

    if (usesToolTabBar())
    {
        // Each row moves a top-bar button by name to an x centred on half the width, spaced 60
        // apart; at width 1024 crop goes to 237 and zoom-in to 297. A name with no matching child,
        // such as a crop button that was never made, is passed over.
        static const char* const groupedButtons[][2] = {
            { "cropButton", "(parent.width / 2 - 25) - 320 + 70, 1, left + 50, top + 30" },
            { "zoomInButton", "(parent.width / 2 - 25) - 260 + 70, 1, left + 50, top + 30" },
            { "undoButton", "(parent.width / 2 - 25) - 200 + 70, 1, left + 50, top + 30" },
            { "redoButton", "(parent.width / 2 - 25) - 140 + 70, 1, left + 50, top + 30" },
            { "zoomOutButton", "(parent.width / 2 - 25) - 80 + 70, 1, left + 50, top + 30" },
            { "originalButton", "(parent.width / 2 - 25) - 20 + 70, 1, left + 50, top + 30" },
        };
        for (const auto& entry : groupedButtons)
            for (auto* child : getChildren())
                if (child->getName() == entry[0])
                    setBoundsExpression (*child, entry[1]);

        // With the tool tab bar, the sub-tool bar comes out from behind the top bar to sit right
        // under it at y 33, and the holder starts 50 pixels in.
        setBoundsExpression (*subToolBar, formatBounds ("0, %d, effectControlComponent.left, top+30", kTopBarHeight));
        subToolBar->setVisible (true);
        subToolHolder->setVisible (true);
        setBoundsExpression (*subToolHolder, formatBounds ("50, %d, left + effectControlComponent.left - left, top+30", kTopBarHeight));

        toolTabBar = new SxToolTabController (layerManager.get());
        subToolHolder->addAndMakeVisible (toolTabBar);
        setBoundsExpression (*toolTabBar, "4, 0, left + parent.width, top + parent.height");
    }

    // The canvas fills the rest, overlapping its neighbours by a pixel.
    if (canvas != nullptr)
        setBoundsExpression (*canvas, "0, subToolBarComp.height + subToolBarComp.top, left + effectControlComponent.left - left + 1, "
                                      "top + presetControlComponent.top - top + 1");

    // Raising the shadow last puts it above the top bar, the sub-tool bar and the canvas edge.
    shadow->toFront (false);

    buildPanTool();
    if (toolTabBar != nullptr)
        toolTabBar->rebuild (true, true);

    // The controls start disabled, and the canvas repaint timer is started with a 600 ms period.
    disableControls();
    repaint();
    if (canvas != nullptr)
        canvas->repaint();
    startTimer (canvasRepaintTimerId, 600);

    buildLayerModeInterface (effectControlArea);
    checkForCrashDumps();
}

void GenericAppComponent::clickPresetDrawerButton (const juce::String& buttonName, juce::Button* button)
{
    // The drawer of the interface build, or one placed in its slot without the build.
    auto* drawer = presetDrawer != nullptr ? presetDrawer : static_cast<juce::Component*> (getPresetDrawer());
    // The drawer can only receive clicks if it is a Button::Listener; any other drawer makes this
    // call do nothing.
    auto* listener = dynamic_cast<juce::Button::Listener*> (drawer);
    if (listener == nullptr)
        return;

    if (button != nullptr)
    {
        listener->buttonClicked (button);
        return;
    }

    // No such button is shown: the listener hears the click a real one would send.
    juce::TextButton stand (buttonName);
    listener->buttonClicked (&stand);
}

//==============================================================================
void GenericAppComponent::showToolTipsIfEnabled()
{
    // Nothing happens when the settings turn tips off or when a window already exists, so repeated
    // calls never stack windows.
    auto* file = getSettings();
    if (file != nullptr && ! file->getBoolValue (settingskeys::showToolTips, settingsdefaults::showToolTips))
        return;
    if (tooltipWindow != nullptr)
        return;

    // The window has no parent, so it lives on the desktop. The 700 ms delay given to the
    // constructor is replaced by 800 ms on the next line.
    tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 700);
    tooltipWindow->setMillisecondsBeforeTipAppears (800);
    tooltipWindow->setLookAndFeel (getMainLookAndFeel());
}

void GenericAppComponent::hideToolTips()
{
    // The look and feel is detached before the window is destroyed.
    if (tooltipWindow != nullptr)
        tooltipWindow->setLookAndFeel (nullptr);
    tooltipWindow.reset();
}

//==============================================================================
bool GenericAppComponent::isEffectControlAreaOpen() const
{
    // The open x is width - 256 and the closed x is width. At width 1024, 768 ≤ 1023 counts as
    // open and 1024 does not, and any slide position that still shows a pixel on screen also
    // counts as open.
    return effectControlArea != nullptr && effectControlArea->getX() <= getWidth() - 1;
}

bool GenericAppComponent::isPresetDrawerOpen() const
{
    auto* drawer = getPresetDrawer();
    return drawer != nullptr && drawer->isOpen();
}

bool GenericAppComponent::isEffectControlAreaSliding() const
{
    // The slide ends with its timer, which may come a tick before or after the animator's last step.
    return effectAreaAnimator->isAnimating (effectControlArea) || isTimerRunning (effectAreaClosedTimerId)
           || isTimerRunning (effectAreaOpenedTimerId);
}

void GenericAppComponent::hideEffectControlArea()
{
    effectAreaWanted = false;
    followEffectAreaWanted();
}

void GenericAppComponent::showEffectControlArea()
{
    effectAreaWanted = true;
    followEffectAreaWanted();
}

void GenericAppComponent::followEffectAreaWanted()
{
    // A request made while the area slides is carried out when the slide has ended
    // (finishEffectControlAreaSlide comes back here); one for where the area already is
    // changes nothing: it would slide it further out of reach, or in over the canvas.
    if (effectControlArea == nullptr || isEffectControlAreaSliding() || isEffectControlAreaOpen() == effectAreaWanted)
        return;

    if (effectAreaWanted)
        slideEffectControlAreaIn();
    else
        slideEffectControlAreaOut();
}

// The bounds are read first and the positioner is removed so that the bounds text stops pinning
// the area during the slide. The target is shifted right by the area's own width, for example from
// x 768 to 1024, over 150 ms with the drawer linked.
void GenericAppComponent::slideEffectControlAreaOut()
{
    const auto bounds = effectControlArea->getBounds();
    effectControlArea->setPositioner (nullptr);
    effectAreaAnimator->animateLinkedComponent (effectControlArea, bounds.translated (bounds.getWidth(), 0), 1.0f, 150,
                                                false, 0.5, 0.5, 0, presetDrawer);

    dialogAnimator->fadeOut (arrowRightButton, 150);
    setBoundsExpression (*arrowRightButton, kArrowRightBounds);
    // The timer runs for as long as the slide, and isEffectControlAreaSliding reports true while
    // it runs.
    startTimer (effectAreaClosedTimerId, 150);
    arrowRightButton->setEnabled (false);

    if (auto* file = getSettings())
    {
        file->setValue (settingskeys::effectControlComponentOpened, juce::var (juce::String()));
        file->save();
    }
}

void GenericAppComponent::slideEffectControlAreaIn()
{
    // The opening slide mirrors the closing one, shifting the area left by its width, for example
    // from x 1024 to 768.
    const auto bounds = effectControlArea->getBounds();
    effectControlArea->setPositioner (nullptr);
    effectAreaAnimator->animateLinkedComponent (effectControlArea, bounds.translated (-bounds.getWidth(), 0), 1.0f, 150,
                                                false, 0.5, 0.5, 1, presetDrawer);

    dialogAnimator->fadeIn (arrowRightButton, 150);
    if (auto* file = getSettings())
    {
        file->setValue (settingskeys::effectControlComponentOpened, true);
        file->save();
    }
    setBoundsExpression (*arrowRightButton, kArrowRightBounds);
    // The hide arrow is enabled once the opened timer has started, while the show arrow is
    // switched off below.
    startTimer (effectAreaOpenedTimerId, 150);
    arrowRightButton->setEnabled (true);

    // The show arrow may still be fading in from the last hide; that fade must not bring it back.
    dialogAnimator->cancelAnimation (leftArrowButton, false);
    leftArrowButton->setAlpha (0.0f);
    leftArrowButton->setEnabled (false);
    setBoundsExpression (*leftArrowButton, kLeftArrowBounds);
}

void GenericAppComponent::finishEffectControlAreaSlide (bool opened)
{
    if (effectControlArea == nullptr)
        return;

    // The animator's last step must not move the area after its bounds text has placed it.
    effectAreaAnimator->cancelAnimation (effectControlArea, false);
    // An opened area is pinned by the open text and its hide arrow is made fully opaque. A closed
    // one is pinned off-screen while the show arrow fades back in over 300 ms.
    if (opened)
    {
        setBoundsExpression (*effectControlArea, kEffectAreaOpen);
        arrowRightButton->setAlpha (1.0f);
    }
    else
    {
        setBoundsExpression (*effectControlArea, kEffectAreaClosed);
        dialogAnimator->fadeIn (leftArrowButton, 300);
        leftArrowButton->setEnabled (true);
        setBoundsExpression (*leftArrowButton, kLeftArrowBounds);
    }
    // A request recorded during the slide is acted on here; for example, a hide asked for while
    // the area was opening can now start the slide out.
    followEffectAreaWanted();
}

void GenericAppComponent::togglePanels()
{
    // Each panel counts as where it was last sent, also while it still slides: a press that
    // comes before the slides of the last one have ended reads what that press asked for,
    // so quick presses keep both panels together unless an arrow moved one alone.
    auto* drawer = getPresetDrawer();
    const bool drawerOpen = drawer != nullptr && drawer->isWantedOpen();
    const bool areaOpen = effectAreaWanted;

    // When both panels are closed, both are opened: the drawer's up arrow is clicked and the show
    // arrow is pressed. Otherwise only the panels that are open are closed, so after one panel
    // alone had been opened, a press closes it and the next press opens both.
    if (! drawerOpen && ! areaOpen)
    {
        clickPresetDrawerButton ("upArrowButton");
        if (leftArrowButton != nullptr)
            controlChanged (leftArrowButton);
        return;
    }

    if (drawerOpen)
        clickPresetDrawerButton ("presetArrowDownButton");
    if (areaOpen && arrowRightButton != nullptr)
        controlChanged (arrowRightButton);
}

//==============================================================================
void GenericAppComponent::showPreferences()
{
    // Only one preferences panel exists at a time, and further calls are ignored while it does.
    if (preferencesPanel != nullptr)
        return;

    preferencesPanel = new SxPreferenceComponent();
    preferencesPanel->setName ("preferenceDialog");
    addAndMakeVisible (preferencesPanel);
    preferencesPanel->toFront (false);
    // The 235-tall panel starts just above the top edge at y -236, centred across the width.
    setBoundsExpression (*preferencesPanel, "(parent.width / 2) - (width / 2), -236, left+450, top+235");

    const auto bounds = preferencesPanel->getBounds();
    preferencesPanel->setPositioner (nullptr);
    // The slide moves it down by 235 - 25 = 210 over 300 ms, to y -26, so its top stays 26 pixels
    // off-screen.
    dialogAnimator->animateComponent (preferencesPanel, bounds.translated (0, bounds.getHeight() - 25), 1.0f, 300, false,
                                      0.5, 0.5, 10);
    modalShown (preferencesPanel, true);
}

void GenericAppComponent::closePreferences()
{
    // A close is ignored when there is no panel, while the panel is moving, or while an earlier
    // close is still timing out.
    if (preferencesPanel == nullptr || dialogAnimator->isAnimating (preferencesPanel) || isTimerRunning (preferencesClosedTimerId))
        return;

    const auto bounds = preferencesPanel->getBounds();
    preferencesPanel->setPositioner (nullptr);
    // The panel rises by its height plus 47, from y -26 to -308, in the same 300 ms that the
    // closed timer is given.
    dialogAnimator->animateComponent (preferencesPanel, bounds.translated (0, -bounds.getHeight() - 47), 1.0f, 300, false,
                                      0.5, 0.5, 9);
    startTimer (preferencesClosedTimerId, 300);
}

//==============================================================================
void GenericAppComponent::presentLayerControls (Layer* layer, bool placeSubToolBar)
{
    // A switcher is remade when missing but the effect area exists, and it gets the same two-way
    // link to the tab bar as in buildInterface.
    if (pageSwitcher == nullptr && effectControlArea != nullptr)
    {
        pageSwitcher = new SxMainTabController();
        effectControlArea->addAndMakeVisible (pageSwitcher);
        setBoundsExpression (*pageSwitcher, "0, 30, left + parent.width, top + parent.height");
        pageSwitcher->tabBar = effectTabBar;
        if (effectTabBar != nullptr)
            effectTabBar->pageController = pageSwitcher;
    }

    auto* switcher = getPageSwitcher();
    if (switcher == nullptr)
    {
        // No interface (a windowless component): the controls are made and shown nowhere.
        layer->buildControls();
        if (placeSubToolBar)
            showEffectInPresetDrawer (layer->getEffectName());
        return;
    }

    switcher->ownerLayer = layer;
    // The previous layer's pages are removed before the new layer builds its controls.
    switcher->removeAllPages();

    // In layer mode the title gains a prefix, so an effect named "Blur" reads "ADJUST : Blur".
    if (auto* label = getEffectPanelLabel())
        label->setText (isLayerMode() ? "ADJUST : " + layer->getEffectName() : layer->getEffectName(),
                        juce::dontSendNotification);

    layer->buildControls();
    // Pages that are tab components each get a tab. Any other page is added hidden, through
    // addChildComponent, sized to the whole switcher, and null pages are skipped.
    for (auto* page : layer->getControlPages())
    {
        if (auto* tabPage = dynamic_cast<SxMainTabComponent*> (page))
        {
            switcher->addPage (tabPage);
        }
        else if (page != nullptr)
        {
            // A page without a tab of its own fills the switcher as it is.
            switcher->addChildComponent (page);
            setBoundsExpression (*page, "0, 0, parent.width, parent.height");
        }
    }
    // The tabs are laid out before the layer's selected page is shown, and controlsShown is then
    // called on the layer.
    switcher->layoutTabs();
    switcher->showTab (layer->getSelectedPageIndex(), false);
    layer->controlsShown();

    // When the sub-tool bar is not to be placed, only the tool tab bar is rebuilt, and only if it
    // is in use.
    if (! placeSubToolBar)
    {
        if (usesToolTabBar())
        {
            layer->getTopBarComponent();
            if (toolTabBar != nullptr)
                toolTabBar->rebuild (true, true);
        }
        return;
    }

    showEffectInPresetDrawer (layer->getEffectName());

    if (usesToolTabBar())
    {
        layer->getTopBarComponent();
        if (subToolBar != nullptr)
        {
            // The bar is placed under the top bar using its actual height, falling back to 33 when
            // no top bar exists.
            setBoundsExpression (*subToolBar, formatBounds ("0, %d, effectControlComponent.left, top+30",
                                                            topBar != nullptr ? topBar->getHeight() : kTopBarHeight));
            subToolBar->setVisible (true);
            subToolHolder->setVisible (true);
        }
        if (toolTabBar != nullptr)
            toolTabBar->rebuild (true, true);
        return;
    }

    if (subToolHolder == nullptr)
        return;

    // The holder's children from the previous layer are deleted before the new layer's component
    // is added.
    subToolHolder->deleteAllChildren();
    if (auto* own = layer->getTopBarComponent())
    {
        setBoundsExpression (*subToolBar, formatBounds ("0, %d, effectControlComponent.left, top+30",
                                                        topBar != nullptr ? topBar->getHeight() : kTopBarHeight));
        subToolHolder->addAndMakeVisible (own);
        // The layer's component is centred in the holder; a 200-wide component in a 768-wide
        // holder gets x 384 - 100 = 284.
        setBoundsExpression (*own, formatBounds ("((parent.width / 2) - %d), 0, left + %d, top+parent.height",
                                                 own->getWidth() / 2, own->getWidth()));
        subToolBar->setVisible (true);
        subToolHolder->setVisible (true);
    }
    else
    {
        // With no component of its own, the bar goes to topBar.bottom - 30, which is y 3 under a
        // 33-tall top bar, and both the bar and the holder are hidden.
        setBoundsExpression (*subToolBar, "0, topBar.bottom - 30, effectControlComponent.left, top+30");
        subToolBar->setVisible (false);
        subToolHolder->setVisible (false);
    }
}
