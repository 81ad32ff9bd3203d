#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Layer;

//==============================================================================
/* The process-wide effect registries: one prototype layer per effect class, in
   registration order. The registries never own their prototypes (the product's effect
   belongs to the main component's effect group); they are filled on the message thread
   during start-up, before any stack is loaded, and never emptied while the program
   runs. Only the message thread reads them. */

/** Prototypes of the effects that can be created as layers. */
extern std::vector<Layer*> gEffectRegistry;

/** Prototypes of the effects that can be added as sub-layers. */
extern std::vector<Layer*> gSubLayerEffectRegistry;

/** Appends a prototype (no check for one registered already). */
void registerEffect (Layer* prototype);
void registerSubLayerEffect (Layer* prototype);

/** A new layer of the named class with default settings (Layer::createInstance of the
    first prototype whose class name equals className exactly), searched in
    gEffectRegistry and then in gSubLayerEffectRegistry; null when none matches. The
    caller owns the new layer. */
Layer* createLayerByClassName (const juce::String& className);

/** The same over gSubLayerEffectRegistry only. */
Layer* createSubLayerByClassName (const juce::String& className);
