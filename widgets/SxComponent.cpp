/*
 * Builds the kit's container: it sets the name after construction, deletes attached children on
 * destruction, and forwards releases outside it while it is modal.
 */
#include "widgets/SxComponent.h"

SxComponent::SxComponent (const juce::String& name)
{
    setName (name);
}

SxComponent::~SxComponent()
{
    deleteAllChildren();
}

void SxComponent::mouseUpOutsideModal()
{
    if (modalInputCallback != nullptr)
        modalInputCallback->modalInputAttempted (this);
}

void SxComponent::inputAttemptWhenModal()
{
    armModalReleaseHook (*this);
    juce::Component::inputAttemptWhenModal();
}
