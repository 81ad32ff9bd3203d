/*
 * Keeps two lists of non-owned prototype layers and makes new layers by class name from the first
 * matching prototype, looking in the effect list before the sub-layer list.
 */
#include "layers/EffectRegistry.h"

#include "layers/Layer.h"

#include <algorithm>

std::vector<Layer*>& getEffectRegistry()
{
    static std::vector<Layer*> registry;
    return registry;
}

std::vector<Layer*>& getSubLayerEffectRegistry()
{
    static std::vector<Layer*> registry;
    return registry;
}

void registerEffect (Layer* prototype)         { getEffectRegistry().push_back (prototype); }
void registerSubLayerEffect (Layer* prototype) { getSubLayerEffectRegistry().push_back (prototype); }

void unregisterEffect (Layer* prototype)
{
    // Erase-remove drops every copy of the prototype, so duplicate registrations are all removed.
    for (auto* registry : { &getEffectRegistry(), &getSubLayerEffectRegistry() })
        registry->erase (std::remove (registry->begin(), registry->end(), prototype), registry->end());
}

namespace
{
    Layer* createFrom (const std::vector<Layer*>& registry, const juce::String& className)
    {
        // Null entries are skipped and the first match wins, so a later prototype with the same
        // class name is never used.
        for (auto* prototype : registry)
            if (prototype != nullptr && prototype->getClassName() == className)
                return prototype->createInstance();

        return nullptr;
    }
}

Layer* createLayerByClassName (const juce::String& className)
{
    if (auto* layer = createFrom (getEffectRegistry(), className))
        return layer;

    return createFrom (getSubLayerEffectRegistry(), className);
}

Layer* createSubLayerByClassName (const juce::String& className)
{
    return createFrom (getSubLayerEffectRegistry(), className);
}
