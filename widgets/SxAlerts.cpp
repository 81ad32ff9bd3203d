/*
 * Three short-lived panels that live inside the main application component and remove themselves.
 * The two alerts add themselves to that component and put a dialog panel behind their content.
 * They slide down from above the top edge with an EaseComponentAnimator, and when the 300 ms slide
 * ends they take a bounds expression again that keeps them centred. A button click slides them
 * back up, and MultiTimer ids then schedule the owner's callback and the deletion. The fade
 * message covers its parent, fades in, waits, fades out and deletes itself on the same timer
 * pattern. Each self-deletion goes through deleteLater, a posted message, so no component is
 * destroyed inside one of its own callbacks.
 */
#include "widgets/SxAlerts.h"

#include "app/GenericAppComponent.h"
#include "resources/ImageNameRegistry.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxColorPickers.h"
#include "widgets/SxDialogs.h"
#include "widgets/SxLabel.h"

namespace
{
    const juce::Colour textColour (250, 250, 250);
    constexpr int slideMs = 300;
    // The resting place after the slide-in is centred horizontally at y −25 and 600 × 200, so the
    // top 25 px stay hidden above the parent's edge. Because it names parent.width, it installs a
    // positioner that centres the alert again when the parent is resized.
    const char* const restingBounds = "(parent.width / 2) - (width / 2), -25, left + 600, top + 200";

    /** A dialog button at half its image size with a centred caption at (0.5, 0.45). */
    juce::Button* makeAlertButton (const juce::String& name, const juce::String& normalImage, const juce::String& labelName,
                                   const juce::String& text)
    {
        // The pressed image is the blue one for every button made here, whatever normal image is
        // passed.
        auto* button = makeDialogImageButton (name, normalImage, "butn_blu-dialog-r-down", text, 0.45f);
        // The caption label, which is the button's first child, is renamed so it can be found by
        // name; a button with no children is left as it is.
        if (auto* label = button->getChildComponent (0))
            label->setName (labelName);
        return button;
    }

    juce::Label* makeTitleLabel (const juce::String& text, juce::Justification justification)
    {
        auto* label = new juce::Label ("SxAlertLabel", text);
        label->setColour (juce::Label::textColourId, textColour);
        label->setSize (190, 23);
        label->setJustificationType (justification);
        return label;
    }

    SxImageComponent* makeIcon()
    {
        auto* icon = new SxImageComponent ({});
        // The application icon is one of the named resources, not an interface image.
        int size = 0;
        // When no data comes back, the icon stays empty but still takes up its bounds.
        if (const auto* data = findEmbeddedResource ("icon_png", size))
            icon->setImage (juce::ImageCache::getFromMemory (data, size), juce::RectanglePlacement::stretchToFit);
        return icon;
    }

    /** Deletes the component on a later turn of the message loop (never inside its own
        callback); hidden at once. */
    void deleteLater (juce::Component* component)
    {
        // The component is hidden at once, so it disappears from view even though the deletion
        // waits for the message loop.
        component->setVisible (false);
        juce::Component::SafePointer<juce::Component> safe (component);
        // The SafePointer becomes null if something else deletes the component first, and deleting
        // null does nothing.
        juce::MessageManager::callAsync ([safe] { delete safe.getComponent(); });
    }

    void slideIn (EaseComponentAnimator& animator, juce::Component& alert)
    {
        // A positioner left by a relative bounds expression would snap the component back on the
        // next parent change, so it is dropped before the animator moves it.
        alert.setPositioner (nullptr);
        // Moves down by height − 24 over 300 ms. Placed at y −201 with height 200, the alert lands
        // at −25, the same top as restingBounds.
        animator.animateComponent (&alert, alert.getBounds().withY (alert.getY() + alert.getHeight() - 24), 1.0f, slideMs,
                                   false, 0.0, 0.0, 10);
    }

    void slideOut (EaseComponentAnimator& animator, juce::Component& alert)
    {
        alert.setPositioner (nullptr);
        // Moves up by height + 47. From the resting y −25 with height 200, the alert ends at −272,
        // wholly above the edge.
        animator.animateComponent (&alert, alert.getBounds().withY (alert.getY() - alert.getHeight() - 47), 1.0f, slideMs,
                                   false, 0.0, 0.0, 9);
    }

    void placeAlert (juce::Component& alert)
    {
        // Without a main component the alert gets no parent, so the expression below has no
        // parent.width to use.
        if (auto* app = getAppComponent())
            app->addAndMakeVisible (alert);
        setBoundsExpression (alert, "(parent.width / 2) - (width / 2), -201, left + 600, top + 200");
        // When the expression did not give width 600, for example with no parent, fixed bounds of
        // 600 × 200 at y −201 are set directly so the slide offsets still hold.
        if (alert.getWidth() != 600)
            alert.setBounds (alert.getX(), -201, 600, 200);
        // Added first, so this panel sits behind every child the alert adds later.
        auto* background = new SxDialogPanelComponent();
        alert.addAndMakeVisible (background);
        setBoundsExpression (*background, "0, 0, left + parent.width, top + parent.height");
        background->buildPanel();
    }
}

//==============================================================================
void SxAlertPaintComponent::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (17.0f, juce::Font::plain));
    g.setOpacity (1.0f);
    g.setColour (textColour);
    juce::GlyphArrangement glyphs;
    // Allows up to 8 lines, and a minimum horizontal scale of 1.0 means text is never squeezed
    // narrower to fit.
    glyphs.addFittedText (g.getCurrentFont(), message, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(),
                          juce::Justification::left, 8, 1.0f);
    glyphs.draw (g);
}

//==============================================================================
SxAlertComponent::SxAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                                    SxControlChangedCallback* cb)
    : SxComponent ({}), callback (cb)
{
    setName (name);
    // Must come first, because the alert needs its parent and size before the child expressions
    // below use parent.width and parent.height.
    placeAlert (*this);

    auto* icon = makeIcon();
    addAndMakeVisible (icon);
    setBoundsExpression (*icon, "20, 55, left + 120, top + 120");

    auto* titleLabel = makeTitleLabel (title, juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    setBoundsExpression (*titleLabel, "(parent.width / 2) - (190 / 2), 35, left + 190, top + 23");

    auto* text = new SxAlertPaintComponent();
    text->message = message;
    addAndMakeVisible (text);
    // A 150 px left margin leaves room for the icon, and the right edge stays 15 px in from the
    // alert's right.
    setBoundsExpression (*text, "150, 55, left + parent.width - 150 - 15, top + 90");

    doneButton = makeAlertButton ("sxAlertDoneButton", "butn_blu-dialog-r", "doneLabel", "OK");
    addAndMakeVisible (doneButton);
    // 97 × 31, centred horizontally, with its bottom 20 px above the alert's bottom.
    setBoundsExpression (*doneButton, "(parent.width / 2) - (97 / 2), parent.height - 31 - 20, left + 97, top + 31");
    doneButton->addListener (this);

    // The rest timer fires just as the 300 ms slide ends.
    slideIn (animator, *this);
    startTimer (restTimer, slideMs);
    // The main component is told a modal is showing; modalDismissed later balances this call.
    if (auto* app = getAppComponent())
        app->modalShown (this, true);
}

SxAlertComponent::~SxAlertComponent()
{
    // All timers and any running slide are stopped so that none of them calls back into a
    // destroyed alert.
    stopTimer (restTimer);
    stopTimer (tellTimer);
    stopTimer (deleteTimer);
    animator.cancelAnimation (this, false);
    doneButton->removeListener (this);
}

void SxAlertComponent::buttonClicked (juce::Button*)
{
    // Clicks during any slide, the slide-in included, are ignored, so a double click starts only
    // one slide-out and one set of timers.
    if (animator.isAnimating (this))
        return;
    slideOut (animator, *this);
    // The owner is told at 300 ms, when the slide-out ends, and the deletion comes at 600 ms, so
    // the owner's callback runs while the alert still exists.
    startTimer (tellTimer, slideMs);
    startTimer (deleteTimer, 2 * slideMs);
}

void SxAlertComponent::timerCallback (int id)
{
    // MultiTimer timers repeat, so each one is stopped on its first tick to act once.
    stopTimer (id);
    if (id == restTimer)
    {
        // Applying the expression again restores the positioner that slideIn removed, so the alert
        // stays centred if the parent is resized.
        setBoundsExpression (*this, restingBounds);
    }
    else if (id == tellTimer)
    {
        if (auto* app = getAppComponent())
            app->modalDismissed (this);
        if (callback != nullptr)
            callback->controlChanged (this);
    }
    else if (id == deleteTimer)
    {
        deleteLater (this);
    }
}

//==============================================================================
SxPluginAlertComponent::SxPluginAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                                                SxControlChangedCallback* cb)
    : SxComponent ({}), callback (cb)
{
    setName (name);
    placeAlert (*this);

    auto* icon = makeIcon();
    addAndMakeVisible (icon);
    // These terms have no "left +" or "top +", so the right and bottom edges are absolute: a 130
    // px square from 40 to 170.
    setBoundsExpression (*icon, "40, 40, 170, 170");

    auto* titleLabel = makeTitleLabel (title, juce::Justification::left);
    addAndMakeVisible (titleLabel);
    setBoundsExpression (*titleLabel, "220, 35, left + 190, top + 23");

    auto* messageLabel = makeTitleLabel (message, juce::Justification::left);
    addAndMakeVisible (messageLabel);
    // The right edge is fixed at x 600 and the bottom at top + 70, so the label covers 220..600 by
    // 55..125. The expression names no other component, so it is applied at once.
    setBoundsExpression (*messageLabel, "220, 55, 600, top + 70");

    const auto image = getInterfaceImage ("butn_blu-dialog-r");
    const juce::String halfW (image.getWidth() / 2), halfH (image.getHeight() / 2), fullW (image.getWidth());
    // Read just after that static expression, so the bottom is 125 and the button row starts at y
    // 135.
    const juce::String row (messageLabel->getBottom() + 10);
    // Each button takes half its image's size; for example, a 194 × 62 image gives 97 × 31.
    const juce::String size = ", left + " + halfW + ", top + " + halfH;

    applyButton = makeAlertButton ("pluginQuitAlertApplyButton", "butn_blu-dialog-r", "doneLabel", "Apply");
    quitButton = makeAlertButton ("pluginQuitAlertQuitButton", "butn_blk-dialog-r", "quitLabel", "Quit");
    cancelButton = makeAlertButton ("pluginQuitAlertCancelButton", "butn_blk-dialog-r", "cancelLabel", "Cancel");
    // Apply sits 30 px in from the right edge, Quit sits a full image width plus 40 px in from it,
    // and Cancel's left edge is one image width. With a 194 px image and a parent 600 wide, Apply
    // starts at 473, Quit at 366 and Cancel at 194.
    const juce::String bounds[] = { "parent.width - " + halfW + " - 30, " + row + size,
                                    "parent.width - " + fullW + " - 40, " + row + size,
                                    "0 + " + fullW + ", " + row + size };
    // Same order as bounds[], index for index.
    juce::Button* buttons[] = { applyButton, quitButton, cancelButton };
    for (int i = 0; i < 3; ++i)
    {
        addAndMakeVisible (buttons[i]);
        setBoundsExpression (*buttons[i], bounds[i]);
        buttons[i]->addListener (this);
    }

    slideIn (animator, *this);
    startTimer (restTimer, slideMs);
    if (auto* app = getAppComponent())
        app->modalShown (this, true);
}

SxPluginAlertComponent::~SxPluginAlertComponent()
{
    // The quit timer (id 20) is stopped along with the three ids shared with the plain alert.
    for (int id : { restTimer, tellTimer, deleteTimer, quitTimer })
        stopTimer (id);
    animator.cancelAnimation (this, false);
    for (auto* b : { applyButton, quitButton, cancelButton })
        b->removeListener (this);
}

void SxPluginAlertComponent::buttonClicked (juce::Button* button)
{
    if (animator.isAnimating (this))
        return;
    slideOut (animator, *this);
    // Every button ends the modal state at click time, before any owner callback.
    if (auto* app = getAppComponent())
        app->modalDismissed (this);

    // Apply tells the owner at once, with the button as source, and starts no timer, so the alert
    // stays above the edge after sliding out.
    if (button == applyButton)
    {
        if (callback != nullptr)
            callback->controlChanged (applyButton);
    }
    else if (button == cancelButton)
    {
        // Cancel follows the plain alert: the owner is told at 300 ms with the alert as source,
        // and the deletion comes at 600 ms.
        startTimer (tellTimer, slideMs);
        startTimer (deleteTimer, 2 * slideMs);
    }
    else if (button == quitButton)
    {
        // Quit reports the quit button once the slide-out has finished, and the alert is not
        // deleted.
        startTimer (quitTimer, slideMs);
    }
}

void SxPluginAlertComponent::timerCallback (int id)
{
    stopTimer (id);
    // The rest timer restores the positioner. A tell or quit tick with a null callback does
    // nothing.
    if (id == restTimer)
        setBoundsExpression (*this, restingBounds);
    else if (id == tellTimer && callback != nullptr)
        callback->controlChanged (this);
    else if (id == deleteTimer)
        deleteLater (this);
    else if (id == quitTimer && callback != nullptr)
        callback->controlChanged (quitButton);
}

//==============================================================================
SxAlertFadeMessage::SxAlertFadeMessage (const juce::String& name, const juce::String& text, void* keptPointer,
                                        int fadeMs, juce::Component* parent)
    : SxComponent ({}), fadeMilliseconds (fadeMs), kept (keptPointer)
{
    setName (name);
    // A null parent falls back to the main component. If that is missing too, the message has no
    // parent and is never shown.
    if (parent == nullptr)
        parent = getAppComponent();
    if (parent != nullptr)
        parent->addAndMakeVisible (this);
    // Covers the whole parent, so a press anywhere over it reaches mouseDown.
    setBoundsExpression (*this, "0, 0, left + parent.width, top + parent.height");
    // Starts fully transparent so nothing flashes before the fade-in.
    setAlpha (0.0f);

    auto* image = new SxImageComponent ({});
    const auto window = getInterfaceImage ("activity-window2");
    image->setImage (window, juce::RectanglePlacement::stretchToFit);
    image->setSize (window.getWidth() / 2, window.getHeight() / 2);
    addAndMakeVisible (image);
    // Placed a little above the centre.
    image->setCentreRelative (0.5f, 0.45f);

    auto* label = new juce::Label ("SxAlertFadeMessageLabel", text);
    label->setFont (juce::Font (26.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, textColour);
    label->setSize (190, 40);
    image->addAndMakeVisible (label);
    label->setCentreRelative (0.5f, 0.5f);
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    // The picture and its label pass clicks through, so presses on them reach this component.
    image->setInterceptsMouseClicks (false, false);

    // The fade-in starts on the first timer tick after construction, not inside the constructor.
    startTimer (fadeInTimer, 1);
}

SxAlertFadeMessage::~SxAlertFadeMessage()
{
    for (int id : { fadeInTimer, fadeOutTimer, deleteTimer })
        stopTimer (id);
    // Cancelling stops the animator from touching this component after it is gone.
    animator.cancelAnimation (this, false);
    // The label is the image's child: the image deletes it.
    for (auto* child : getChildren())
        if (auto* image = dynamic_cast<SxImageComponent*> (child))
            image->deleteAllChildren();
}

void SxAlertFadeMessage::timerCallback (int id)
{
    stopTimer (id);
    if (id == fadeInTimer)
    {
        animator.fadeIn (this, fadeMilliseconds);
        // The fade-out timer counts from the start of the fade-in, so the message stays fully
        // shown for 1500 ms. With fadeMs 400, the fade-out begins at about 1900 ms.
        startTimer (fadeOutTimer, fadeMilliseconds + 1500);
    }
    else if (id == fadeOutTimer)
    {
        animator.fadeOut (this, fadeMilliseconds);
        // jmax keeps the interval at least 1 ms, so a fade time of 0 still leads to the deletion.
        startTimer (deleteTimer, juce::jmax (1, fadeMilliseconds));
    }
    else if (id == deleteTimer)
    {
        deleteLater (this);
    }
}

void SxAlertFadeMessage::mouseDown (const juce::MouseEvent&)
{
    // The timers are stopped first so a pending fade or delete cannot act after the deletion is
    // queued.
    for (int id : { fadeInTimer, fadeOutTimer, deleteTimer })
        stopTimer (id);
    deleteLater (this);
}
