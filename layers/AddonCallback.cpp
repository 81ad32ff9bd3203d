/*
 * Registers an add-on with its layer when built and unregisters it when destroyed.
 */
#include "layers/AddonCallback.h"

#include "layers/Layer.h"

AddonCallback::AddonCallback (Layer* layer)
    : owner (layer)
{
    if (owner != nullptr)
        owner->addAddon (this);
}

AddonCallback::~AddonCallback()
{
    if (owner != nullptr)
        owner->removeAddon (this);
}
