#pragma once

#include "widgets/SxModalRelease.h"
#include "widgets/SxModelInputCallback.h"
#include "widgets/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The kit's container component: a framework component that is also updatable and
    can hear about clicks outside it while it is modal.

    Ownership rule of the kit: a kit component owns every child it adds. The destructor
    deletes every child still attached, last added first; a child removed before is not
    touched. */
class SxComponent : public juce::Component,
                    public SxUpdateComponent,
                    public SxModelInputCallback,
                    public SxModalReleaseReceiver
{
public:
    /** Builds the component with an empty name, then sets the name through the virtual
        setName so name listeners see it. */
    explicit SxComponent (const juce::String& name);

    /** Deletes all attached children (last first), then the bases. */
    ~SxComponent() override;

    /** Called when a mouse button is released over a component that this modal
        component blocks. Forwards to modalInputCallback with this component as the
        source; nothing happens when it is null. */
    void mouseUpOutsideModal() override;

    /** The framework's handling of a blocked press (modal components to the front, the
        alert sound), after arming the kit's release hook so that the press's release
        reaches mouseUpOutsideModal. */
    void inputAttemptWhenModal() override;

    /** Told about releases outside this component while it is modal; not owned, null
        after construction. The owner that wants the notice assigns it. */
    SxModelInputCallback* modalInputCallback = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxComponent)
};

/** Makes child one of parent's, which deletes it from then on (the kit's ownership rule).
    Until then it belongs to the caller, so that building that runs out of memory between
    making a child and adding it leaves nothing behind. */
template <typename ComponentType>
ComponentType* addOwned (juce::Component& parent, std::unique_ptr<ComponentType> child)
{
    parent.addAndMakeVisible (child.get());
    return child.release();
}
