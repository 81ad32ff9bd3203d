#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** What the preset drawer and its grid ask of the main component. */
class PresetManagerCallback
{
public:
    virtual ~PresetManagerCallback() = default;

    /** Applies a ".pre" file to the current effect. */
    virtual void loadPreset (const juce::File& file) = 0;

    /** Randomises the current effect's settings. */
    virtual void randomizeEffectSettings() = 0;

    /** Makes that effect of the current group current, with a render, and pushes an undo
        snapshot. */
    virtual void selectEffectWithUndo (int effectIndex) = 0;

    /** The icon of every effect group, in group order. */
    virtual std::vector<juce::Image> getCategoryIcons() = 0;

    /** The name of every effect group, in group order. */
    virtual std::vector<juce::String> getCategoryNames() = 0;

    /** Makes that group current (nothing when it is current already). */
    virtual void selectCategory (int group, int effectIndex, bool notify) = 0;

    /** The same, found by name; group 0 when no group has that name. */
    virtual void selectCategoryByName (const juce::String& name, int effectIndex, bool notify) = 0;
};
