#include "layers/EffectRegistry.h"

#include "layers/Layer.h"

std::vector<Layer*> gEffectRegistry;
std::vector<Layer*> gSubLayerEffectRegistry;

void registerEffect (Layer* prototype)         { gEffectRegistry.push_back (prototype); }
void registerSubLayerEffect (Layer* prototype) { gSubLayerEffectRegistry.push_back (prototype); }

namespace
{
    Layer* createFrom (const std::vector<Layer*>& registry, const juce::String& className)
    {
        for (auto* prototype : registry)
            if (prototype != nullptr && prototype->getClassName() == className)
                return prototype->createInstance();

        return nullptr;
    }
}

Layer* createLayerByClassName (const juce::String& className)
{
    if (auto* layer = createFrom (gEffectRegistry, className))
        return layer;

    return createFrom (gSubLayerEffectRegistry, className);
}

Layer* createSubLayerByClassName (const juce::String& className)
{
    return createFrom (gSubLayerEffectRegistry, className);
}
