/*
 * Gives the product its names, its info page address and its fixed working box, and adds its one
 * scene effect to the default group.
 */
#include "app/QuillmereAppComponent.h"

#include "layers/EffectRegistry.h"
#include "layers/Quillmere.h"

QuillmereAppComponent::QuillmereAppComponent() = default;

void QuillmereAppComponent::createEffectLayers()
{
    // The base class runs first so that the default group exists before the effect is appended to
    // it.
    GenericAppComponent::createEffectLayers();

    auto effect = std::make_unique<Quillmere>();
    // Registered through the raw pointer before ownership moves into the group.
    registerEffect (effect.get());
    addEffectToGroup (std::move (effect));
}

juce::String QuillmereAppComponent::getApplicationDisplayName() const { return "Quillmere"; }
juce::String QuillmereAppComponent::getProductTag() const             { return "#Quillmere"; }
juce::String QuillmereAppComponent::getBundleIdentifier() const       { return "com.korvane.quillmere"; }
bool QuillmereAppComponent::usesToolTabBar() const                    { return true; }
bool QuillmereAppComponent::takeFirstRunFlag() noexcept               { return false; }
FloatRect QuillmereAppComponent::getWorkingImageBounds() const        { return { 0.0f, 0.0f, 1100.0f, 1100.0f }; }

juce::String QuillmereAppComponent::getInfoPageUrl() const
{
    const auto server = getMakerWebServer();
    // Without a server the result stays empty rather than becoming a bare path.
    return server.isEmpty() ? juce::String() : server + "/quillmere/info-Desktop.html";
}
