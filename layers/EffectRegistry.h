#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Layer;

//==============================================================================
/* The process-wide effect registries: one prototype layer per effect class, in
   registration order. The registries never own their prototypes (the product's effect
   belongs to the main component's effect group, which unregisters it before deleting
   it); they are filled on the message thread during start-up, before any stack is
   loaded. Only the message thread reads them. */

/** Prototypes of the effects that can be created as layers (made on first use, so no
    initialiser of another file can reach it before it exists). */
std::vector<Layer*>& getEffectRegistry();

/** Prototypes of the effects that can be added as sub-layers (made on first use). */
std::vector<Layer*>& getSubLayerEffectRegistry();

/** Appends a prototype (no check for one registered already). */
void registerEffect (Layer* prototype);
void registerSubLayerEffect (Layer* prototype);

/** Removes every entry of prototype from both registries: its owner is about to delete
    it, and a registry must never hand out a deleted prototype. */
void unregisterEffect (Layer* prototype);

/** A new layer of the named class with default settings (Layer::createInstance of the
    first prototype whose class name equals className exactly), searched in
    gEffectRegistry and then in gSubLayerEffectRegistry; null when none matches. The
    caller owns the new layer. */
Layer* createLayerByClassName (const juce::String& className);

/** The same over gSubLayerEffectRegistry only. */
Layer* createSubLayerByClassName (const juce::String& className);
