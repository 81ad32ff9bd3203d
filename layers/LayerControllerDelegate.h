#pragma once

namespace juce { class Component; }
class Layer;
class SxPopoverComboBox;

/** What the layer panel asks of its host (the main component). */
class LayerControllerDelegate
{
public:
    virtual ~LayerControllerDelegate() = default;

    /** Null; the panel never calls it. */
    virtual juce::Component* reservedQuery() { return nullptr; }

    /** A new layer of the prototype's class, ready for the stack (wired to the host and
        its stack, told the working image, dirty); the caller owns it. */
    virtual Layer* createLayerFromPrototype (Layer* prototype) { return nullptr; }

    /** Shows that layer's controls in the host's control area, or none for null. */
    virtual void showAdjustPanel (Layer* layer) {}

    /** Adds one entry per effect that can be added, in a fixed order. */
    virtual void listEffects (SxPopoverComboBox* list) {}

    /** Creates the effect of that entry as a new layer and adds it with its row. */
    virtual void addEffectFromList (SxPopoverComboBox* list, int index) {}
};
