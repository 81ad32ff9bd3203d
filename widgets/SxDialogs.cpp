/*
 * Builds the kit's dialogs from tiled interface images. SxPanelComponent assembles a framed panel,
 * and it needs setTitle and its flags set before buildPanel. SxNamingDialog slides down from above
 * the app, reports the typed name, slides away and deletes itself. SxPreferenceComponent reads the
 * app's settings file into checkboxes and a colour chip, and writes each change back.
 * SxSlideInComponent slides a titled panel in from the right inside the effect control area; the
 * naming and slide-in dialogs both register with the app through modalShown and modalDismissed.
 */
#include "widgets/SxDialogs.h"

#include "app/GenericAppComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxButtons.h"
#include "widgets/SxColorPickerCompounds.h"
#include "widgets/SxColorPickers.h"
#include "widgets/SxLabel.h"
#include "widgets/SxPanels.h"

namespace
{
    // A three-piece horizontal tile made from left, middle and right interface images.
    std::unique_ptr<HorizontalTileComponent> makeBar (const char* left, const char* middle, const char* right)
    {
        return std::make_unique<HorizontalTileComponent> (getInterfaceImage (left), getInterfaceImage (middle),
                                                          getInterfaceImage (right));
    }

    std::unique_ptr<SxImageComponent> makeStretchedImage (const juce::String& name, const char* image)
    {
        auto c = std::make_unique<SxImageComponent> (name);
        c->setImage (getInterfaceImage (image), juce::RectanglePlacement::stretchToFit);
        return c;
    }

    // Null when no app component exists, so callers must fall back to defaults.
    juce::PropertiesFile* settingsFile()
    {
        auto* app = getAppComponent();
        return app != nullptr ? app->getSettings() : nullptr;
    }

    /** Puts a kit caption on a button, centred at (0.5, y); the owner deletes it. */
    juce::Label* captionButton (juce::Component& button, const juce::String& name, const juce::String& text, float y)
    {
        auto* label = makeKitCaption (name, text, juce::Justification::centred);
        button.addAndMakeVisible (label);
        label->setCentreRelative (0.5f, y);
        return label;
    }

    /** A container whose destructor deletes every child still attached. */
    struct OwningContainer : public juce::Component
    {
        explicit OwningContainer (const juce::String& name) : juce::Component (name) {}
        ~OwningContainer() override { deleteAllChildren(); }
    };
}

// Searches depth first, in child order, for the first component with that name or component ID.
// Returns null when there is no app or no match.
juce::Component* findEffectControlComponent()
{
    auto* app = getAppComponent();
    if (app == nullptr)
        return nullptr;
    // Held in a std::function so the lambda can call itself; it is captured by reference and used
    // only within this call.
    std::function<juce::Component* (juce::Component*)> search = [&search] (juce::Component* c) -> juce::Component*
    {
        for (auto* child : c->getChildren())
        {
            if (child->getName() == "effectControlComponent" || child->getComponentID() == "effectControlComponent")
                return child;
            if (auto* found = search (child))
                return found;
        }
        return nullptr;
    };
    return search (app);
}

//==============================================================================
SxPanelComponent::SxPanelComponent (bool noTitle, bool extraMargin)
    : SxComponent ({}), noTitleBar (noTitle), extraBottomMargin (extraMargin)
{
}

// May be called before buildPanel, which reads the stored title; after the build it also updates
// the label.
void SxPanelComponent::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    if (titleLabel != nullptr)
        titleLabel->setText (title, juce::sendNotification);
}

// Builds a 27-pixel bar across the container and a 190 x 23 centred title label.
void SxPanelComponent::buildTitleBar (juce::Component* container)
{
    auto bar = makeBar ("ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right");
    auto label = std::make_unique<juce::Label> ("SxPanelComponentTitleLabel", title);
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setSize (190, 23);

    // Without a title bar, the bar and label stay unattached in members, yet titleLabel still
    // points at the label so setTitle keeps working.
    if (noTitleBar)
    {
        unshownTitleBar = std::move (bar);
        unshownTitleLabel = std::move (label);
        titleLabel = unshownTitleLabel.get();
        return;
    }

    setBoundsExpression (*addOwned (*container, std::move (bar)), "0, 0, left+parent.width, top+27");
    // The label goes on the panel itself rather than the container, so it sits over the
    // container's pieces.
    titleLabel = addOwned (*this, std::move (label));
    // Centred horizontally: at width 400 the label's x is 200 - 95 = 105.
    setBoundsExpression (*titleLabel, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
}

// The container fills the panel. The layers are a title strip, the body, an optional 27-pixel
// bottom bar, and insets with a dark fill inside them. hasBottomBar, noTitleBar and
// extraBottomMargin must be final before this call.
void SxPanelComponent::buildPanel()
{
    auto* container = addOwned (*this, std::make_unique<OwningContainer> ("mainContainer"));
    setBoundsExpression (*container, "0,0, left + parent.width, top + parent.height");

    buildTitleBar (container);

    auto* body = addOwned (*container, makeBar ("ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right"));
    body->setOpaque (true);
    // The bounds are right and bottom edges. For a 150-pixel-high panel with a title and a bottom
    // bar, the body runs from 27 to 27 + 150 - 54 = 123, which leaves 123 to 150 for the bottom
    // bar.
    if (! hasBottomBar)
        setBoundsExpression (*body, noTitleBar ? "0, 0, left + parent.width, top + parent.height"
                                               : "0, 27, left + parent.width, top + parent.height - 27");
    else
        setBoundsExpression (*body, noTitleBar ? "0, 0, left + parent.width, top + parent.height - 27"
                                               : "0, 27, left + parent.width, top + parent.height - 27 - 27");

    if (hasBottomBar)
    {
        auto* bottom = addOwned (*container,
                                 makeBar ("ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right"));
        bottom->setOpaque (true);
        setBoundsExpression (*bottom, "0, parent.height - 27, left + parent.width, top+27");
    }

    auto* topInset = addOwned (*container, makeStretchedImage ("topInsetImgComp", "ui_inset-rpanel-top"));
    // The top inset starts at 23 without a title bar and at 30 with one.
    setBoundsExpression (*topInset, noTitleBar ? "3, 23, left+parent.width - 6, top+27" : "3, 30, left+parent.width - 6, top+27");

    auto* centreInset = addOwned (*container,
                                  makeStretchedImage ("centerInsetImgComp", "ui_inset-rpanel-center"));
    // An opaque dark grey fill, inset 2 pixels further than the centre inset on each side.
    auto* fill = addOwned (*container, std::make_unique<ColorComponent>());
    fill->colour = juce::Colour (32, 32, 32);
    fill->setOpaque (true);

    if (! hasBottomBar)
    {
        // The inset's rounded lower corners and its outline close the frame below the fill.
        const juce::String top = noTitleBar ? "23" : "27";
        // Here the bottom edge is an absolute parent.height - 3, not top plus a height.
        setBoundsExpression (*centreInset, "3, " + top + ", left+parent.width - 6, parent.height - 3");
        setBoundsExpression (*fill, "5, " + top + ", left+parent.width - 10, parent.height - 8");
    }
    else if (extraBottomMargin)
    {
        // Extra bottom margin lifts both pieces 10 pixels clear of the bottom bar.
        setBoundsExpression (*centreInset, "3, 27, left+parent.width - 6, top+parent.height - 27 - 27 - 10");
        setBoundsExpression (*fill, "5, 27, left+parent.width - 10, top+parent.height - 27 - 27 - 10");
    }
    else if (noTitleBar)
    {
        setBoundsExpression (*centreInset, "3, 23, left+parent.width - 6, top+parent.height - 27");
        setBoundsExpression (*fill, "5, 23, left+parent.width - 10, top+parent.height - 27");
    }
    else
    {
        setBoundsExpression (*centreInset, "3, 27, left+parent.width - 6, top+parent.height - 27 - 27");
        setBoundsExpression (*fill, "5, 27, left+parent.width - 10, top+parent.height - 27 - 27");
    }

    // The inset's rounded foot joins the inner fill to the bottom bar; without it the bar
    // stands apart below the panel as a strip of its own.
    if (hasBottomBar && ! noTitleBar && ! extraBottomMargin)
    {
        auto* bottomInset = addOwned (*container,
                                      makeStretchedImage ("bottomInsetImgComp", "ui_inset-rpanel-bottom"));
        setBoundsExpression (*bottomInset, "3, parent.height - 27 - 13, left+parent.width - 6, top+27");
    }

    // Brought in front without taking keyboard focus.
    if (titleLabel != nullptr && ! noTitleBar)
        titleLabel->toFront (false);
}

void SxDialogPanelComponent::buildTitleStrip()
{
    // A 27-pixel strip that tiles the centre inset image across the whole width.
    auto* strip = addOwned (*this,
                            makeBar ("ui_inset-rpanel-center", "ui_inset-rpanel-center", "ui_inset-rpanel-center"));
    setBoundsExpression (*strip, "0, 0, left+parent.width, top+27");
}

//==============================================================================
SxNamingDialog::SxNamingDialog (const juce::String& name, SxNamingDialogCallback* cb, const juce::String& prompt)
    : callback (cb)
{
    setName (name);
    // Without an app component the dialog has no parent.
    if (auto* app = getAppComponent())
        app->addAndMakeVisible (this);
    // Placed at y -151, one pixel above its own 150-pixel height, so it starts fully out of sight.
    setBoundsExpression (*this, "(parent.width / 2) - (width / 2), -151, left+400, top+150");
    // Falls back to explicit bounds when the expression did not produce the 400-pixel width.
    if (getWidth() != 400)
        setBounds (getX(), -151, 400, 150);

    // The buttons reach below where the bottom bar and its inset would start: they would
    // cross the inset's outline, with the bar standing out as a ledge below them.
    setTitle ({});
    // buildPanel reads this flag, so it has to be set first.
    hasBottomBar = false;
    buildPanel();

    auto* promptLabel = makeKitCaption ("savePresetLabel", prompt, juce::Justification::centred);
    addAndMakeVisible (promptLabel);
    promptLabel->setCentreRelative (0.5f, 0.3f);

    // Password character 0 means the typed text is shown as it is.
    nameBox = new juce::TextEditor ("presetNameBox", 0);
    nameBox->setMultiLine (false);
    addAndMakeVisible (nameBox);
    setBoundsExpression (*nameBox, "parent.width / 2 - (width / 2), 60, left+150, top+25");
    nameBox->setPopupMenuEnabled (false);
    // At most 20 characters, and only those in allowedCharacters.
    nameBox->setInputRestrictions (20, allowedCharacters);
    // Escape and return are left for the dialog's keyPressed, which maps them to Cancel and OK.
    nameBox->setEscapeAndReturnKeysConsumed (false);

    const auto blue = getInterfaceImage ("butn_blu-dialog-r");
    const auto blueDown = getInterfaceImage ("butn_blu-dialog-r-down");
    const auto black = getInterfaceImage ("butn_blk-dialog-r");
    // Buttons take half the image's pixel size.
    const int bw = blue.getWidth() / 2, bh = blue.getHeight() / 2;
    const int buttonsY = nameBox->getBottom() + 12;

    doneButton = new SxImageButton ("savePresetDoneButton");
    doneButton->setImages (false, true, true, blue, 0.9f, {}, blue, 1.0f, {}, blueDown, 1.0f, {});
    addAndMakeVisible (doneButton);
    // For width 400, OK sits at x 205 and Cancel at x 98, either side of the centre.
    doneButton->setBounds (getWidth() / 2 + 5, buttonsY, bw, bh);
    doneButton->addListener (this);
    // The captions become children of the buttons; the destructor deletes them.
    captionButton (*doneButton, "doneLabel", "OK", 0.47f);

    cancelButton = new SxImageButton ("cancelPresetDoneButton");
    cancelButton->setImages (false, true, true, black, 0.9f, {}, black, 1.0f, {}, blueDown, 1.0f, {});
    addAndMakeVisible (cancelButton);
    cancelButton->setBounds (getWidth() / 2 - 102, buttonsY, bw, bh);
    cancelButton->addListener (this);
    captionButton (*cancelButton, "doneLabel", "Cancel", 0.47f);

    setWantsKeyboardFocus (true);
    // Focus is only taken when the editor is on screen.
    if (nameBox->isShowing())
        nameBox->grabKeyboardFocus();

    // The bounds expression is dropped so it cannot override the animator's moves.
    setPositioner (nullptr);
    // Slides down by height - 24: y goes from -151 to -151 + 150 - 24 = -25.
    animator.animateComponent (this, getBounds().withY (getY() + getHeight() - 24), 1.0f, slideInMs, false, 0.0, 0.0, 10);

    if (auto* app = getAppComponent())
        app->modalShown (this, true);
}

SxNamingDialog::~SxNamingDialog()
{
    // The listener is removed in case the dialog is destroyed while it is still sliding out.
    animator.removeChangeListener (this);
    doneButton->deleteAllChildren();
    cancelButton->deleteAllChildren();
}

// Any other key is left unhandled.
bool SxNamingDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        buttonClicked (cancelButton);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        buttonClicked (doneButton);
        return true;
    }
    return false;
}

void SxNamingDialog::buttonClicked (juce::Button* button)
{
    // Ignores presses while leaving, while the slide-in is still running, and from any other
    // button, so the callback fires at most once.
    if (leaving || animator.isAnimating (this) || (button != doneButton && button != cancelButton))
        return;

    leaving = true;
    setPositioner (nullptr);
    // Slides up by height + 47: from -25 to -25 - 150 - 47 = -222.
    animator.animateComponent (this, getBounds().withY (getY() - getHeight() - 47), 1.0f, slideOutMs, false, 0.0, 0.0, 9);
    // The listener is registered only now, so the finished slide-in never starts the cleanup.
    animator.addChangeListener (this);

    juce::Component::unfocusAllComponents();
    // Only OK reports the name, and it does so before the slide-out ends; Cancel reports nothing.
    if (button == doneButton && callback != nullptr)
        callback->namingDialogFinished (nameBox->getText(), this);
}

void SxNamingDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator signals on every change; cleanup waits until this dialog is leaving and its own
    // animation has stopped.
    if (! leaving || animator.isAnimating (this))
        return;

    animator.removeChangeListener (this);
    if (auto* app = getAppComponent())
        app->modalDismissed (this);
    setVisible (false);
    deleteComponentLater (this);   // never inside the animator's own message
}

//==============================================================================
SxPreferenceComponent::SxPreferenceComponent() : SxComponent ({})
{
    // A darker layer fills the panel. The lighter one over it is 4 pixels narrower on each side
    // and 4 pixels short at the bottom, which leaves a dark border.
    auto* back = new SxColorComponent();
    back->setColor (packColour (255, 45, 45, 45));
    addAndMakeVisible (back);
    setBoundsExpression (*back, "0, 0, left + parent.width, top + parent.height");
    auto* front = new SxColorComponent();
    front->setColor (packColour (255, 65, 65, 65));
    addAndMakeVisible (front);
    setBoundsExpression (*front, "4, 0, left + parent.width - 8, top + parent.height - 4");

    auto* saveInfo = makeKitCaption ("SxPreferenceComponentLabel", "Save Info:", juce::Justification::left);
    addAndMakeVisible (saveInfo);
    setBoundsExpression (*saveInfo, "5, 30, left + 190, top + 23");

    auto* settings = settingsFile();
    // With no settings file, every read returns its fallback.
    auto readBool = [settings] (const char* key, bool fallback) { return settings != nullptr ? settings->getBoolValue (key, fallback) : fallback; };
    auto readInt = [settings] (const char* key, int fallback) { return settings != nullptr ? settings->getIntValue (key, fallback) : fallback; };

    useImageLocationCheckbox = new SxCheckbox ("useImageLocationCheckbox", "Use Image Location", this);
    addAndMakeVisible (useImageLocationCheckbox);
    useImageLocationCheckbox->setBounds (25, 55, 180, 15);
    useSaveLocationCheckbox = new SxCheckbox ("useSaveLocationCheckbox", "Last Saved Location", this);
    addAndMakeVisible (useSaveLocationCheckbox);
    useSaveLocationCheckbox->setBounds (25, 73, 180, 15);
    // The two location boxes act as a pair: the stored flag, true by default, checks one and
    // unchecks the other.
    const bool useImage = readBool ("useImageLocation", true);
    useImageLocationCheckbox->setChecked (useImage);
    useSaveLocationCheckbox->setChecked (! useImage);

    showTooltipsCheckbox = new SxCheckbox ("showTooltips", "Show Tooltips", this);
    addAndMakeVisible (showTooltipsCheckbox);
    showTooltipsCheckbox->setBounds (25, 100, 180, 15);
    showTooltipsCheckbox->setChecked (readBool ("showToolTips", true));

    // Each stored channel is clamped to 0..255, so 300 reads as 255. Missing keys give transparent
    // white: alpha 0 with red, green and blue 255.
    auto channel = [&readInt] (const char* key, int fallback) { return (uint8_t) juce::jlimit (0, 255, readInt (key, fallback)); };
    backgroundColour = packColour (channel ("backgroundColor.alpha", 0), channel ("backgroundColor.red", 255),
                                   channel ("backgroundColor.green", 255), channel ("backgroundColor.blue", 255));

    // The chip edits backgroundColour through the pointer, and its callback leads to colorChanged.
    colourChip = new SxLabelColorPicker ("backgroundColorChip", "Background Color", &backgroundColour, false, false);
    colourChip->getPicker()->setUseAlpha (true);
    addAndMakeVisible (colourChip);
    colourChip->setPositioner (nullptr);
    // Wide enough for its label to be drawn whole, the chip square where it was.
    colourChip->setBounds (150, 52, 140, 35);
    colourChip->callback = this;
    colourChip->update();

    const auto longImage = getInterfaceImage ("butn_blk-dialog-long");
    auto* rebuild = makeDialogImageButton ("rebuildButton", "butn_blk-dialog-long", "butn_blk-dialog-long-down",
                                           "Rebuild Default Presets", 0.45f);
    // The first child of the made button is renamed as its caption.
    if (auto* label = rebuild->getChildComponent (0))
        label->setName ("rebuildLabel");
    addAndMakeVisible (rebuild);
    // Sized at half the long image's pixel size, with its top 72 pixels above the bottom edge.
    setBoundsExpression (*rebuild, "(parent.width / 2) - (width / 2), parent.height - 72, left + " + juce::String (longImage.getWidth() / 2)
                                       + ", top + " + juce::String (longImage.getHeight() / 2));
    rebuild->setTooltip ("Click to rebuild the default presets, will not overwrite custom ones.");
    rebuild->addListener (this);

    auto* done = new SxThreeImageButton ("savePreferenceDoneButton", "Done", false);
    addAndMakeVisible (done);
    setBoundsExpression (*done, "(parent.width / 2) - (width / 2), parent.height - 33, left + 92, top + 23");
    done->addListener (this);
}

void SxPreferenceComponent::buttonClicked (juce::Button* button)
{
    // Buttons are dispatched by name: the done button goes to the app's controlChanged, and
    // rebuild goes to rebuildPresets.
    const auto name = button->getName();
    if (name == "cancelPreferenceButton" || name == "savePreferenceDoneButton")
    {
        if (auto* app = getAppComponent())
            app->controlChanged (button);
    }
    else if (name == "rebuildButton")
    {
        if (auto* app = getAppComponent())
            app->rebuildPresets();
    }
}

void SxPreferenceComponent::colorChanged (juce::Component* source, uint32_t)
{
    // The chip is the source, and its name "backgroundColorChip" selects the colour branch.
    controlChanged (source);
}

void SxPreferenceComponent::controlChanged (juce::Component* control)
{
    auto* settings = settingsFile();
    auto* app = getAppComponent();
    // Nothing is stored without a control or a settings file.
    if (control == nullptr || settings == nullptr)
        return;

    const auto name = control->getName();
    if (name == "showTooltips")
    {
        settings->setValue ("showToolTips", showTooltipsCheckbox->isChecked());
        if (app != nullptr)
        {
            // The value just written is read back to decide between showing and hiding the
            // tooltips.
            if (settings->getBoolValue ("showToolTips", true))
                app->showToolTipsIfEnabled();
            else
                app->hideToolTips();
        }
    }
    else if (name == "useDirectXCheckbox")
    {
        // Any checkbox with this name stores its checked state under the same key.
        if (auto* box = dynamic_cast<SxCheckbox*> (control))
            settings->setValue ("useDirectXCheckbox", box->isChecked());
    }
    else if (control == useImageLocationCheckbox)
    {
        // The clicked box selects its option and unchecks the other; its own checked state is not
        // read.
        useSaveLocationCheckbox->setChecked (false);
        if (app != nullptr)
            app->setUseImageLocation (true);
        settings->setValue ("useImageLocation", true);
    }
    else if (control == useSaveLocationCheckbox)
    {
        useImageLocationCheckbox->setChecked (false);
        if (app != nullptr)
            app->setUseImageLocation (false);
        // Stored as false rather than removed: a removed key reads as its default (true)
        // at the next start, which would undo the choice.
        settings->setValue ("useImageLocation", false);
    }
    else if (name == "backgroundColorChip")
    {
        // The packed colour is split into four channel values, each stored as an int.
        const auto c = colourFromPacked (backgroundColour);
        settings->setValue ("backgroundColor.red", (int) c.getRed());
        settings->setValue ("backgroundColor.blue", (int) c.getBlue());
        settings->setValue ("backgroundColor.green", (int) c.getGreen());
        settings->setValue ("backgroundColor.alpha", (int) c.getAlpha());
    }

    // Saved and repainted after every branch, including names that match none of them.
    settings->save();
    if (app != nullptr)
        app->repaint();
}

//==============================================================================
SxSlideInComponent::SxSlideInComponent (const juce::String& name, SxSlideInOwner* o) : SxComponent (name), owner (o) {}

SxSlideInComponent::~SxSlideInComponent()
{
    // Both timer ids are stopped so that neither fires on a deleted component.
    stopTimer (50);
    stopTimer (200);
    if (auto* app = getAppComponent())
        app->modalDismissed (this);
}

void SxSlideInComponent::show (const juce::String& panelTitle, juce::Component* content)
{
    // The effect control area is preferred as parent; the app component is used when that area is
    // not found.
    juce::Component* area = findEffectControlComponent();
    if (area == nullptr)
        area = getAppComponent();
    if (area != nullptr)
        area->addAndMakeVisible (this);
    // Starts one parent-width to the right, off screen, at full height.
    setBoundsExpression (*this, "parent.width, 0, left + parent.width, top+parent.height");

    // The frame has a title bar and an extra bottom margin.
    frame = new SxPanelComponent (false, true);
    addAndMakeVisible (frame);
    setBoundsExpression (*frame, "0, 0, left + parent.width, top + parent.height");
    frame->setTitle (panelTitle);
    frame->buildPanel();

    inside = new SxComponent ("PanelInsideComponent");
    addAndMakeVisible (inside);
    setBoundsExpression (*inside, "5, 33, parent.width - 10, parent.height - 33");
    if (content != nullptr)
    {
        // The content becomes a child of inside, which deletes it under the kit's ownership rule.
        inside->addAndMakeVisible (content);
        // Its own positioner is removed so it stays at inside's top-left corner.
        content->setPositioner (nullptr);
        content->setTopLeftPosition (0, 0);
    }

    auto* closeButton = new SxThreeImageButton ("closeButton", "Close", false);
    addAndMakeVisible (closeButton);
    setBoundsExpression (*closeButton, "(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23");
    closeButton->addListener (this);

    // Timer 50 fires after 100 ms and starts the slide in.
    startTimer (50, 100);
    // The panel goes modal only when it is on screen; false means it does not take focus.
    if (isShowing())
        enterModalState (false);
    if (auto* app = getAppComponent())
        app->modalShown (this, false);
}

void SxSlideInComponent::timerCallback (int timerId)
{
    // Each timer is one-shot because it stops itself first.
    stopTimer (timerId);
    if (timerId == 50)
        animator.animateComponent (this, { 0, 0, getWidth(), getHeight() }, 1.0f, 300, false, 0.5, 0.5, 10);
    else if (timerId == 200)
    {
        // Timer 200 hides the panel and deletes it later, outside this callback.
        setVisible (false);
        deleteComponentLater (this);
    }
}

void SxSlideInComponent::close()
{
    // Re-entry is ignored, so the owner is told only once.
    if (closing)
        return;
    closing = true;
    // Cancels a slide-in that has not yet started.
    stopTimer (50);
    if (isCurrentlyModal (false))
        exitModalState (0);
    if (owner != nullptr)
        owner->slideInClosed (this);
    // Slides to x width + 1, fully off the right edge, over 500 ms; deletion is scheduled 400 ms
    // ahead by timer 200.
    animator.animateComponent (this, { getWidth() + 1, 0, getWidth(), getHeight() }, 1.0f, 500, false, 0.5, 0.5, 10);
    startTimer (200, 400);
    if (auto* app = getAppComponent())
        app->modalDismissed (this);
}

void SxSlideInComponent::mouseUpOutsideModal()
{
    // A release outside the panel while it is modal closes it.
    close();
}

void SxSlideInComponent::buttonClicked (juce::Button* button)
{
    // The button is matched by name, so any button named "closeButton" closes the panel.
    if (button != nullptr && button->getName() == "closeButton")
        close();
}
