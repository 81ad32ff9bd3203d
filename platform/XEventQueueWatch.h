#pragma once

/**
    Keeps X input flowing on Linux.

    The framework's message loop reads the X connection only when its socket turns readable.
    Any Xlib call that waits for the server's answer outside that read (a repaint's shared-
    memory round trip, a query of the pointer after a modifier key) also moves whatever
    events have arrived meanwhile from the socket into Xlib's own queue. The socket then
    stays quiet, and those events wait for the next unrelated one: a button press that came
    with a Shift key waits for the next motion, the completion of a repaint holds back every
    later repaint until the mouse moves.

    The watch looks at Xlib's queue every few milliseconds on the message thread and, when
    events wait there, lets the framework read them as if the socket had turned readable.

    Call on the message thread; starting it again does nothing. It does nothing while no
    window has opened the X display, and is deleted with the framework's other singletons
    at shutdown.
*/
void startXEventQueueWatch();
