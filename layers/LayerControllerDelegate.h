#pragma once

namespace juce { class Component; }
class Layer;
class SxPopoverComboBox;

//==============================================================================
/** What the layer panel asks of its host: what only the host can do (making layers from
    the effect prototypes, showing a layer's controls, listing the effects that can be
    added). The main component implements it; the panel holds a pointer it does not own.

    The defaults here make nothing and show nothing. */
class LayerControllerDelegate
{
public:
    virtual ~LayerControllerDelegate() = default;

    /** Kept for the panel's interface; answers null and the panel never calls it. */
    virtual juce::Component* reservedQuery() { return nullptr; }

    /** A new layer of the prototype's class, ready for the stack (randomised, wired to the
        host and its layer manager, told the working image, dirty); the caller owns it
        until it is added to the stack. Null here. */
    virtual Layer* createLayerFromPrototype (Layer*) { return nullptr; }

    /** Shows layer's controls in the host's control area, or none for null. */
    virtual void showAdjustPanel (Layer*) {}

    /** Adds one entry per effect that can be added to list, in a fixed order. */
    virtual void listEffects (SxPopoverComboBox*) {}

    /** Creates the effect of entry index of list as a new layer and hands it to the panel,
        which adds it at the end of the stack with its row. */
    virtual void addEffectFromList (SxPopoverComboBox*, int) {}
};
