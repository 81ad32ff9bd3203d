#pragma once

namespace juce { class Component; }

//==============================================================================
/** Hears about a mouse button released outside a modal component. */
class SxModelInputCallback
{
public:
    virtual ~SxModelInputCallback() = default;

    /** source: the modal component over which nothing was clicked. Empty by default. */
    virtual void modalInputAttempted (juce::Component* source) {}
};
