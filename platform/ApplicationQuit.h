#pragma once

/**
    Ends the application as juce::JUCEApplicationBase::quit does, and makes sure its message
    loop notices at once.

    On Linux the framework's run loop keeps the callbacks of one pass over its descriptors in
    a single list that every pass, nested ones included, clears and refills. A modal loop run
    inside a callback (a file chooser, an activity window) leaves that list as its own last
    pass found it, mostly empty, so the outer pass that ran the callback reports that it
    dispatched nothing, even when the quit message was handled in that very callback. The
    outer loop then sleeps in poll() without looking at its quit flag again, and since the
    message queue accepts no message once quitting has begun (no timer, no repaint), only the
    next X event from outside wakes it: the editor stayed open after "Save" until the pointer
    moved.

    Here a descriptor of the application's own turns readable when quitting and stays so, so
    every later pass of the loop has dispatched something and checks the quit flag.

    Call on the message thread; calling it again only asks the framework to quit again. The
    descriptor is closed with the framework's other singletons at shutdown.
*/
void quitApplication();
