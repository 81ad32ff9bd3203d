/*
 * Runs the one-time help overlay. showPage checks and records the per-key setting, adds an overlay
 * over the main component and blocks in its modal loop. A click calls dismiss, which tells the
 * main component and ends the loop. A file-level SafePointer holds the overlay while the loop
 * runs, so getShowing reports it and reads null once it is deleted.
 */
#include "canvas/SxWizardController.h"

#include "app/GenericAppComponent.h"
#include "widgets/SxBounds.h"

namespace
{
    juce::Component::SafePointer<SxWizardController> showing;

    // The stored key is the fixed prefix followed by the caller's key.
    juce::String settingName (const juce::String& key)
    {
        return juce::String (SxWizardController::settingsKeyPrefix) + key;
    }
}

SxWizardController::SxWizardController (const juce::Image& page)
    : SxComponent (juce::String()),
      pageImage (page)
{
}

SxWizardController::~SxWizardController() = default;

SxWizardController* SxWizardController::getShowing() noexcept
{
    return showing.getComponent();
}

bool SxWizardController::shouldOpen (const juce::String& key)
{
    auto* app = getAppComponent();
    auto* settings = app != nullptr ? app->getSettings() : nullptr;
    // Without a main component or settings file, the page counts as due.
    return settings == nullptr || settings->getBoolValue (settingName (key), true);
}

bool SxWizardController::showPage (const juce::Image& page, const juce::String& key, bool force)
{
    auto* app = getAppComponent();
    // A forced page skips the check but still writes the key below.
    if (app == nullptr || (! force && ! shouldOpen (key)))
        return false;

    // The overlay is owned here, not by itself: it is deleted once the modal loop is
    // over (or already gone, should the main component have deleted its children).
    juce::Component::SafePointer<SxWizardController> overlay (new SxWizardController (page));
    app->addAndMakeVisible (overlay.getComponent());
    overlay->toFront (false);
    setBoundsExpression (*overlay, "0, 0, left + parent.width, top + parent.height");
    overlay->repaint();

    if (auto* settings = app->getSettings())
        settings->setValue (settingName (key), juce::String());

    app->modalShown (overlay.getComponent(), true);
    // Set only around the modal loop, so getShowing is null before and after it.
    showing = overlay.getComponent();
    overlay->runModalLoop();
    showing = nullptr;

    // The SafePointer reads null if the overlay was already deleted, and deleting null does
    // nothing.
    delete overlay.getComponent();
    return true;
}

void SxWizardController::dismiss()
{
    // The guard keeps a second click from calling modalDismissed twice.
    if (dismissed)
        return;

    dismissed = true;
    if (auto* app = getAppComponent())
        app->modalDismissed (this);
    exitModalState (0);
}

void SxWizardController::mouseDown (const juce::MouseEvent&)
{
    dismiss();
}

juce::Rectangle<int> SxWizardController::pageArea (int pageWidth, int pageHeight, int width, int height) noexcept
{
    // For a 800x600 page in a 1000x800 overlay: a = 400, b = 300, giving (300, 250, 400, 300).
    const int a = pageWidth / 2, b = pageHeight / 2;
    return { width / 2 - a / 2, height / 2 - b / 2, a, b };
}

void SxWizardController::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour ((uint8_t) 0, (uint8_t) 0, (uint8_t) 0, (uint8_t) 195));

    if (! pageImage.isValid())
        return;

    const auto area = pageArea (pageImage.getWidth(), pageImage.getHeight(), getWidth(), getHeight());
    g.setOpacity (1.0f);
    g.drawImage (pageImage, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                 0, 0, pageImage.getWidth(), pageImage.getHeight());
    g.setColour (juce::Colour (150, 150, 150));
    g.drawRoundedRectangle (area.toFloat(), 7.0f, 5.0f);
}
