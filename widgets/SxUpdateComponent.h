#pragma once

//==============================================================================
/** A control that can re-read the model variables it is bound to.

    update() sets the control's displayed state from its bound variables without
    writing anything back and without telling any listener or callback. Containers
    that keep a list of updatable children forward update() to each of them in the
    order they were registered. */
class SxUpdateComponent
{
public:
    virtual ~SxUpdateComponent() = default;

    /** Re-reads the bound model values into the control; never notifies. */
    virtual void update() {}
};
