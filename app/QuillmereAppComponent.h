#pragma once

#include "app/GenericAppComponent.h"

/** The product's main component: the scene effect in one group named "Quillmere", the
    tool tab bar, the 1100 x 1100 working box and the product's names. */
class QuillmereAppComponent : public GenericAppComponent
{
public:
    QuillmereAppComponent();

    /** Makes the scene effect, registers it and appends it to the (new) default group. */
    void createEffectLayers() override;

    juce::String getApplicationDisplayName() const override; ///< "Quillmere"
    juce::String getProductTag() const override;             ///< "#Quillmere"
    juce::String getBundleIdentifier() const override;
    bool usesToolTabBar() const override;                    ///< true
    bool takeFirstRunFlag() noexcept override;               ///< always false
    FloatRect getWorkingImageBounds() const override;        ///< (0, 0, 1100, 1100)

    /** "/quillmere/info-Desktop.html" on the maker's web server; empty without a server. */
    juce::String getInfoPageUrl() const override;
};
