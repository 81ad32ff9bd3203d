/*
 * Implements colour swatch buttons and the pop-ups that edit them. SxColorPicker is a button
 * owning a ColourSelector: a click starts listening to the selector and shows it in a call-out box
 * or in a dialog panel with a Done button, and the selector's change messages update the swatch.
 * Colours leave a picker only through report, which packs them with alpha forced to 255 unless
 * useAlpha is set and tells callback, on each change, on Done or on close depending on
 * notifyWhileChanging and notifyOnClose. closePopUps flushes pending changes, stops listening and
 * hands box and panel to deleteComponentLater. SxColorButton and the checkerboard button only
 * paint.
 */
#include "widgets/SxColorPickers.h"

#include "app/GenericAppComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxDialogs.h"
#include "widgets/SxSliderLookAndFeel.h"

uint32_t packedFromColour (juce::Colour c) noexcept
{
    // Packs the four channels through packColour in alpha, red, green, blue order.
    return packColour (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
}

void fillCheckerboard (juce::Graphics& g, juce::Rectangle<int> area, int checkWidth, int checkHeight)
{
    // Cell sizes below 1 are raised to 1, so tiny buttons passing w / 2 = 0 still draw cells.
    g.fillCheckerBoard (area.toFloat(), (float) juce::jmax (1, checkWidth), (float) juce::jmax (1, checkHeight),
                        juce::Colours::white, juce::Colours::black);
}

juce::Label* makeKitCaption (const juce::String& name, const juce::String& text, juce::Justification justification)
{
    auto* label = new juce::Label (name, text);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (190, 23);
    label->setJustificationType (justification);
    // Captions let clicks through, so a dialog button's label does not take the press from the
    // button beneath it.
    label->setInterceptsMouseClicks (false, false);
    return label;
}

CaptionedImageButton::~CaptionedImageButton()
{
    // The caption label is a raw child, so the button deletes its children itself.
    deleteAllChildren();
}

juce::ImageButton* makeDialogImageButton (const juce::String& name, const juce::String& normalImage,
                                          const juce::String& downImage, const juce::String& text, float labelCentreY)
{
    auto* button = new CaptionedImageButton (name);
    const auto normal = getInterfaceImage (normalImage);
    const auto down = getInterfaceImage (downImage);
    // Images are drawn at half their pixel size: a 200 x 80 image gives a 100 x 40 button.
    button->setSize (normal.getWidth() / 2, normal.getHeight() / 2);
    // Normal image at 0.9 opacity, full opacity on hover, the down image when pressed; images
    // rescale with the button and keep their proportions.
    button->setImages (false, true, true, normal, 0.9f, {}, normal, 1.0f, {}, down, 1.0f, {});

    auto* label = makeKitCaption ("doneLabel", text, juce::Justification::centred);
    button->addAndMakeVisible (label);
    // labelCentreY is a fraction of the button height, 0.47 for Done and 0.45 for OK in this code.
    label->setCentreRelative (0.5f, labelCentreY);
    return button;
}


//==============================================================================
SxColorSelector::SxColorSelector (int sectionFlags) : juce::ColourSelector (sectionFlags, 4, 7)
{
    // Names go to the Slider children in child order; with fewer sliders the later names are
    // skipped.
    static const char* const names[] = { "Red", "Green", "Blue", "Alpha" };
    for (int i = 0; i < 4; ++i)
        if (auto* s = getChannelSlider (i))
        {
            s->setName (names[i]);
            s->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
        }

    // The look and feel is removed again in the destructor so the selector does not refer to it
    // afterwards.
    setLookAndFeel (getSxSliderLookAndFeel());
}

SxColorSelector::~SxColorSelector()
{
    setLookAndFeel (nullptr);
}

juce::Slider* SxColorSelector::getChannelSlider (int index) const
{
    // Counts only Slider children, so other children do not shift the index; past the last slider
    // it returns null.
    int found = 0;
    for (auto* child : getChildren())
        if (auto* s = dynamic_cast<juce::Slider*> (child))
            if (found++ == index)
                return s;
    return nullptr;
}

//==============================================================================
SxColorPicker::SxColorPicker (const juce::String& name, juce::Colour c, juce::Colour border, bool unusedFlag, bool dialog)
    : juce::Button (name), useDialogPanel (dialog), colour (c), borderColour (border), storedFlag (unusedFlag)
{
    selector = std::make_unique<SxColorSelector> (baseSections);
    // SxTransparentColorPicker replaces this selector with one that shows alpha.
    selector->setCurrentColour (colour, juce::dontSendNotification);   // shows the swatch's colour when first opened
    addListener (this);
}

SxColorPicker::~SxColorPicker()
{
    // The selector is owned here, so it is unhooked from listening and from the panel before box
    // and panel are destroyed.
    removeListener (this);
    if (selector != nullptr)
        selector->removeChangeListener (this);
    if (panel != nullptr && selector != nullptr)
        panel->removeChildComponent (selector.get());
    if (panel != nullptr)
        panel->removeKeyListener (this);
    callOutBox.reset();
    panel.reset();
}

void SxColorPicker::replaceSelector (int sectionFlags)
{
    // Keeps parent, bounds, bounds expression and colour across the swap; the new selector listens
    // only when the old one had a parent, that is, was in a pop-up.
    auto* parent = selector->getParentComponent();
    const auto bounds = selector->getBounds();
    const auto expression = getBoundsExpression (*selector);
    const auto current = selector->getCurrentColour();
    selector->removeChangeListener (this);
    if (parent != nullptr)
        parent->removeChildComponent (selector.get());

    selector = std::make_unique<SxColorSelector> (sectionFlags);
    selector->setCurrentColour (current, juce::dontSendNotification);
    selector->setBounds (bounds);
    if (parent != nullptr)
    {
        parent->addAndMakeVisible (selector.get());
        if (expression.isNotEmpty())
            setBoundsExpression (*selector, expression);
        selector->addChangeListener (this);
    }
}

void SxColorPicker::setUseAlpha (bool shouldUseAlpha)
{
    useAlpha = shouldUseAlpha;
    const int wanted = baseSections | (useAlpha ? (int) juce::ColourSelector::showAlphaChannel : 0);
    // Alpha counts as present only if a fourth slider exists and is visible, so the selector is
    // rebuilt only when that state differs from the wanted one.
    const bool hasAlpha = selector->getChannelSlider (3) != nullptr && selector->getChannelSlider (3)->isVisible();
    if (hasAlpha != useAlpha)
        replaceSelector (wanted);
}

void SxColorPicker::setColor (uint32_t packed)
{
    // A disabled picker also ignores model colours and keeps its last colour while drawn grey.
    if (! pickerEnabled)
        return;
    colour = colourFromPacked (packed);
    // dontSendNotification keeps this from returning through changeListenerCallback as a report.
    selector->setCurrentColour (colour, juce::dontSendNotification);
    repaint();
}

void SxColorPicker::setPickerEnabled (bool enabled)
{
    pickerEnabled = enabled;
    repaint();
}

uint32_t SxColorPicker::packForReport (juce::Colour c) const noexcept
{
    // Without useAlpha the report is opaque: a half-transparent red from the selector reports
    // alpha 255.
    return packColour (useAlpha ? c.getAlpha() : (uint8_t) 255, c.getRed(), c.getGreen(), c.getBlue());
}

void SxColorPicker::report (juce::Colour c)
{
    if (callback != nullptr)
        callback->colorChanged (this, packForReport (c));
}

void SxColorPicker::paintSwatch (juce::Graphics& g, bool isMouseOver, bool isButtonDown, bool alphaFill, bool alwaysInnerFrame)
{
    const int w = getWidth(), h = getHeight();
    const auto fill = alphaFill ? colour : colour.withAlpha ((uint8_t) 255);

    // Only in alpha mode does a fully transparent colour show the checkerboard instead of a fill.
    if (colour.getAlpha() == 0 && alphaFill)
        fillCheckerboard (g, { -1, -1, w + 1, h + 1 }, 2, 2);
    else
    {
        // Disabled pickers paint solid grey whatever their colour.
        g.setColour (pickerEnabled ? fill : juce::Colour (105, 105, 105));
        g.fillAll();
    }

    if (isButtonDown)
        g.fillAll (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.35f));
    else if (isMouseOver)
        g.fillAll (juce::Colours::white.withAlpha (0.35f));

    // The inner black frame appears when asked for or when the outer border is not black.
    if (alwaysInnerFrame || borderColour != juce::Colours::black)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (1, 1, w - 2, h - 2, 1);
    }
    g.setColour (borderColour);
    g.drawRect (0, 0, w, h, 1);
}

void SxColorPicker::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    paintSwatch (g, isMouseOver, isButtonDown, useAlpha, false);
}

void SxColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! pickerEnabled)
        return;
    colour = selector->getCurrentColour();
    repaint();
    // Otherwise the colour waits for Done or for the box to close.
    if (notifyWhileChanging)
        report (colour);
}

void SxColorPicker::closePopUps()
{
    // A change made just before the pop-up closed may still wait in the message queue.
    selector->dispatchPendingMessages();
    // Stops listening so later changes in the selector no longer reach this picker.
    selector->removeChangeListener (this);
    discardPopUps();
}

void SxColorPicker::discardPopUps()
{
    auto* app = getAppComponent();

    // The box goes first: it keeps a reference to its content until it is deleted.
    if (callOutBox != nullptr)
    {
        callOutBox->owner = nullptr;
        callOutBox->dismissed = true;
        if (app != nullptr)
            app->modalDismissed (callOutBox.get());
        // Exits only a box that is still modal, so a box whose loop has already ended is not
        // exited twice.
        if (callOutBox->isCurrentlyModal (false))
            callOutBox->exitModalState (0);
        callOutBox->setVisible (false);
        // Deleted later because this can run from the box's own callback through controlChanged.
        deleteComponentLater (callOutBox.release());
    }

    if (panel != nullptr)
    {
        panel->removeKeyListener (this);
        // The selector is detached first so deleting the panel leaves the picker's selector alive.
        panel->removeChildComponent (selector.get());
        panel->setVisible (false);
        if (app != nullptr)
            app->modalDismissed (panel.get());
        deleteComponentLater (panel.release());
    }
    else if (selector->getParentComponent() != nullptr)
        selector->getParentComponent()->removeChildComponent (selector.get());

    // doneButton is a child of the panel and goes with it.
    doneButton = nullptr;
}

void SxColorPicker::openPlainCallOut()
{
    auto* app = getAppComponent();
    if (app == nullptr)
        return;
    auto* window = app->getTopLevelComponent();

    // A fixed 300 x 300 selector sets the box's size.
    selector->setBounds (0, 0, 300, 300);
    discardPopUps();   // a box left from an earlier opening; the selector stays listened to
    // The box points at the swatch, converted into the top-level window's coordinates.
    const auto area = window->getLocalArea (getParentComponent(), getBounds());
    callOutBox = std::make_unique<SxCallOutBox> (*selector, area, window);
    auto* box = callOutBox.get();
    app->modalShown (box, false);

    // The selector's changes arrive through the message loop, so they reach the picker while
    // the box's modal loop runs.
    juce::Component::SafePointer<SxColorPicker> self (this);
    // Blocks until the box closes; the picker may be deleted meanwhile, hence the SafePointer
    // check after it.
    box->runModalLoop();
    if (self == nullptr)
        return;   // the picker went while its box was up

    // Runs only if callOutBox is still this box and marked dismissed; after controlChanged or
    // discardPopUps callOutBox is null and this is skipped.
    if (callOutBox.get() == box && box->dismissed)
        closePopUps();
    // With notifyOnClose the colour is reported after every plain call-out, even unchanged; the
    // host's equality check then drops it.
    if (notifyOnClose)
        report (colour);
}

void SxColorPicker::openDialogPanel()
{
    auto* app = getAppComponent();
    if (app == nullptr)
        return;
    const int W = app->getWidth(), H = app->getHeight();

    selector->setBounds (15, 15, W - 30, H - 30);
    panel = std::make_unique<SxDialogPanelComponent>();
    // Apps 320 wide or less get a full-window panel added straight to the app; wider ones get a
    // 320 x 480 panel inside a call-out box.
    const bool narrow = W <= 320;
    if (narrow)
    {
        app->addAndMakeVisible (panel.get());
        panel->setBounds (0, 0, W, H);
    }
    else
        panel->setSize (320, 480);

    panel->setTitle ("Select Color");
    panel->buildPanel();
    panel->addAndMakeVisible (selector.get());
    // The selector starts at y 45 and ends 95 pixels above the panel's bottom.
    setBoundsExpression (*selector, "15, 45, left + parent.width - 30, top + parent.height - 140");

    const auto image = getInterfaceImage ("butn_blu-dialog-r");
    doneButton = makeDialogImageButton ("sxAlertDoneButton", "butn_blu-dialog-r", "butn_blu-dialog-r-down", "Done", 0.47f);
    panel->addAndMakeVisible (doneButton);
    // Centred horizontally with its bottom 24 pixels above the panel's, sized to half the image as
    // makeDialogImageButton does.
    setBoundsExpression (*doneButton, "(parent.width / 2) - (width / 2), parent.height - " + juce::String (image.getHeight() / 2)
                                          + " - 24, left + " + juce::String (image.getWidth() / 2) + ", top + "
                                          + juce::String (image.getHeight() / 2));
    doneButton->addListener (this);

    if (narrow)
    {
        // Only the full-window panel takes Escape through keyPressed, and it returns without a
        // modal loop; Done or Escape closes it later.
        panel->addKeyListener (this);
        panel->setWantsKeyboardFocus (true);
        if (panel->isShowing())
            panel->grabKeyboardFocus();
        app->modalShown (panel.get(), false);
        return;
    }

    auto* window = app->getTopLevelComponent();
    const auto area = window->getLocalArea (getParentComponent(), getBounds());
    callOutBox = std::make_unique<SxCallOutBox> (*panel, area, app);
    auto* box = callOutBox.get();
    // owner is set only on this path, not for the plain call-out.
    box->owner = this;
    app->modalShown (box, false);

    juce::Component::SafePointer<SxColorPicker> self (this);
    // Nothing runs after the loop; cleanup comes from Done or controlChanged.
    box->runModalLoop();
    juce::ignoreUnused (self);
}

void SxColorPicker::buttonClicked (juce::Button* button)
{
    if (doneButton != nullptr && button == doneButton)
    {
        // The colour is read before closePopUps and reported even when notifyOnClose is off.
        const auto current = selector->getCurrentColour();
        closePopUps();
        report (current);
        return;
    }

    // Clicks from other buttons, a click while a panel is open, or a disabled picker open nothing.
    if (button != this || panel != nullptr || ! pickerEnabled)
        return;

    // Listening starts at each opening and stops in closePopUps.
    selector->addChangeListener (this);
    if (useDialogPanel)
        openDialogPanel();
    else
        openPlainCallOut();
}

void SxColorPicker::controlChanged (juce::Component* source)
{
    // Only the current call-out box closes the picker this way; null or other sources are ignored.
    if (source == nullptr || source != callOutBox.get())
        return;
    const auto current = selector->getCurrentColour();
    closePopUps();
    if (notifyOnClose)
        report (current);
}

bool SxColorPicker::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Escape acts as Done only while a dialog's Done button exists.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || doneButton == nullptr)
        return false;
    buttonClicked (doneButton);
    return true;
}

//==============================================================================
SxTransparentColorPicker::SxTransparentColorPicker (const juce::String& name, juce::Colour c, juce::Colour border,
                                                    bool unusedFlag, bool dialog)
    : SxColorPicker (name, c, border, unusedFlag, dialog)
{
    // Replaces the base constructor's selector with one showing alpha and sets useAlpha directly,
    // bypassing setUseAlpha's rebuild check.
    selector = std::make_unique<SxColorSelector> (baseSections | juce::ColourSelector::showAlphaChannel);
    selector->setCurrentColour (colour, juce::dontSendNotification);
    useAlpha = true;
}

void SxTransparentColorPicker::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    paintSwatch (g, isMouseOver, isButtonDown, true, true);
}

void SxTransparentColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! pickerEnabled)
        return;
    colour = selector->getCurrentColour();
    repaint();
    // Reports every change, whatever notifyWhileChanging says.
    report (colour);
}

void SxTransparentColorPicker::buttonClicked (juce::Button* button)
{
    SxColorPicker::buttonClicked (button);
}

// When the button itself has focus, Escape acts as Done; other keys go to Button's own handling.
bool SxTransparentColorPicker::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && doneButton != nullptr)
    {
        buttonClicked (doneButton);
        return true;
    }
    return juce::Button::keyPressed (key);
}

void SxTransparentColorPicker::openPlainCallOut()
{
    auto* app = getAppComponent();
    if (app == nullptr)
        return;
    auto* window = app->getTopLevelComponent();
    selector->setBounds (0, 0, 300, 300);
    const auto area = window->getLocalArea (getParentComponent(), getBounds());

    juce::Component::SafePointer<SxColorPicker> self (this);
    {
        // The box lives on the stack for the modal loop only and is never stored in callOutBox, so
        // discardPopUps does not touch it.
        SxCallOutBox box (*selector, area, window);
        app->modalShown (&box, false);
        box.runModalLoop();
        // The selector is taken out of the box before the box is destroyed, but only while the
        // picker still exists.
        if (self != nullptr)
            box.removeChildComponent (selector.get());
        if (auto* a = getAppComponent())
            a->modalDismissed (&box);
    }
}

void SxTransparentColorPicker::openDialogPanel()
{
    auto* app = getAppComponent();
    if (app == nullptr)
        return;
    // Always full-window, whatever the app's width, with no call-out box.
    selector->setBounds (0, 0, app->getWidth(), app->getHeight());
    panel = std::make_unique<SxDialogPanelComponent>();
    app->addAndMakeVisible (panel.get());
    setBoundsExpression (*panel, "0, 0, left + parent.width, top + parent.height");
    panel->setTitle ("Select Color");
    panel->buildPanel();
    panel->addAndMakeVisible (selector.get());
    // The selector fills all of the panel but its bottom 100 pixels, where the OK button sits.
    setBoundsExpression (*selector, "0, 0, left + parent.width, top + parent.height - 100");

    doneButton = makeDialogImageButton ("sxAlertDoneButton", "butn_blu-dialog-r", "butn_blu-dialog-r-down", "OK", 0.45f);
    panel->addAndMakeVisible (doneButton);
    // The OK button is centred at 90% of the panel's height.
    doneButton->setCentreRelative (0.5f, 0.9f);
    doneButton->addListener (this);
    // No modal loop: the panel stays up until OK or Escape closes it.
    app->modalShown (panel.get(), false);
}

//==============================================================================
SxColorButton::SxColorButton (const juce::String& name, juce::Colour c, juce::Colour second, bool f)
    : juce::Button (name), colour (c), secondColour (second), frame (f)
{
}

void SxColorButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    // Pressed: channels above 90 lose 90; hovered: above 40 lose 40; then below 90 gain 90.
    auto shifted = [this] (int threshold)
    {
        auto channel = [threshold] (int v)
        {
            // Pressed, a channel of 200 becomes 110; hovered, 60 drops to 20 and is then raised to
            // 110.
            if (v > threshold) v -= threshold;
            if (v < 90) v += 90;
            return (uint8_t) juce::jlimit (0, 255, v);
        };
        return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()));
    };

    // A transparent second colour makes hover and press paint nothing, so the swatch shows no face
    // while hovered or pressed.
    const bool second = secondColour.getAlpha() != 0;
    const bool overlayState = isButtonDown || isMouseOver;
    if (overlayState)
    {
        if (! second)
            return;
        g.fillAll (shifted (isButtonDown ? 90 : 40));
    }
    else
        g.fillAll (colour);

    if (! frame)
        return;
    // A framed swatch gets a black-and-white double frame when hovered, pressed or given a
    // non-black second colour, a single black outline for a black second colour, and none for a
    // transparent one.
    if (overlayState || (second && secondColour != juce::Colours::black))
    {
        g.setColour (juce::Colours::black);
        g.drawRect (1, 1, w - 2, h - 2, 1);
        g.setColour (juce::Colours::white);
        g.drawRect (0, 0, w, h, 1);
    }
    else if (second)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (0, 0, w, h, 1);
    }
}

SxTransparencyColorButton::SxTransparencyColorButton (const juce::String& name) : juce::Button (name) {}

void SxTransparencyColorButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    // Checks are half the button's size, so the face shows a 2 x 2 checkerboard.
    fillCheckerboard (g, { 0, 0, w, h }, w / 2, h / 2);
    if (isButtonDown)
        g.fillAll (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.35f));
    else if (isMouseOver)
        g.fillAll (juce::Colours::white.withAlpha (0.35f));
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, w - 2, h - 2, 1);
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, w, h, 1);
}
