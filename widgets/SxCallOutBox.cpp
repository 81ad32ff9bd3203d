#include "widgets/SxCallOutBox.h"

#include "app/GenericAppComponent.h"

/** Draws the box's outline path in the kit's style (the framework hands the path only to the
    look-and-feel). */
struct SxCallOutBox::Look : public juce::LookAndFeel_V2
{
    void drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& outline, juce::Image&) override
    {
        const auto* kitBox = dynamic_cast<SxCallOutBox*> (&box);
        g.setOpacity (kitBox != nullptr ? kitBox->backgroundAlpha : 1.0f);
        g.setColour (juce::Colour::greyLevel (0.23f).withMultipliedAlpha (kitBox != nullptr ? kitBox->backgroundAlpha : 1.0f));
        g.fillPath (outline);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
};

SxCallOutBox::SxCallOutBox (juce::Component& content, juce::Rectangle<int> area, juce::Component* parent, bool verticalOnly)
    : juce::CallOutBox (content, area, parent),
      juce::ComponentMovementWatcher (this),
      look (std::make_unique<Look>())
{
    setLookAndFeel (look.get());

    if (verticalOnly)
    {
        // The framework picks the side nearest the area; an area stretched far to both sides
        // (same centre, top and bottom) leaves it no room beside, so it goes below or above.
        const auto available = parent != nullptr ? parent->getLocalBounds()
                                                 : juce::Desktop::getInstance().getDisplays().getDisplayForRect (area)->userArea;
        updatePosition (area.withSizeKeepingCentre (juce::jmax (area.getWidth(), available.getWidth() * 4 + 4000), area.getHeight()),
                        available);
    }
}

SxCallOutBox::~SxCallOutBox()
{
    setLookAndFeel (nullptr);
}

void SxCallOutBox::paint (juce::Graphics& g)
{
    juce::CallOutBox::paint (g);
}

bool SxCallOutBox::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    mouseUpOutsideModal();   // the box may be gone now
    return true;
}

void SxCallOutBox::inputAttemptWhenModal()
{
    armModalReleaseHook (*this);
}

void SxCallOutBox::mouseUpOutsideModal()
{
    if (dismissed)
        return;

    dismissed = true;
    if (auto* app = getAppComponent())
        app->modalDismissed (this);
    if (isCurrentlyModal (false))
        exitModalState (0);
    setVisible (false);

    auto* toTell = owner;
    owner = nullptr;
    if (toTell != nullptr)
        toTell->controlChanged (this);   // the very last step: the owner may delete the box
}

void SxCallOutBox::componentVisibilityChanged()
{
    if (! dismissed && ! isShowing())
        mouseUpOutsideModal();
}
