#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** A modal component of the kit that wants to hear about a mouse button released over a
    component it blocks (a click outside it). */
class SxModalReleaseReceiver
{
public:
    virtual ~SxModalReleaseReceiver() = default;

    /** Called once for each release of a press that the modal component blocked. The
        blocked component gets neither the release nor a double click. Empty by default. */
    virtual void mouseUpOutsideModal() {}
};

/** The framework swallows the release of a press that a modal component blocked before
    any listener sees it, so the kit follows such presses itself: a modal kit component calls
    this from its inputAttemptWhenModal (which the framework calls for exactly those presses,
    right before it shows the blocked press to the desktop's mouse listeners). The hook then
    watches that press's pointer and, once its buttons are up, calls mouseUpOutsideModal on
    the top-most modal component when it is a receiver and the pressed component is still
    blocked. Message thread only. */
void armModalReleaseHook (juce::Component& modalComponent);
