/* Asks a window, given by its id (as xwininfo prints it), to close the way a window
   manager does: a WM_DELETE_WINDOW client message. Exits 0 when the message was sent.

   With --intern it only creates the atoms involved, and those of a window's state. A
   window manager normally does that
   long before any application starts; on a bare Xvfb server they do not exist yet, and
   an application that looks them up at start-up would never recognise the message.
   The server must run with -noreset, or it forgets them when this client leaves. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf (stderr, "usage: %s WINDOW-ID | --intern\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay (NULL);
    if (d == NULL)
        return 3;
    if (strcmp (argv[1], "--intern") == 0)
    {
        XInternAtom (d, "WM_PROTOCOLS", False);
        XInternAtom (d, "WM_DELETE_WINDOW", False);
        XInternAtom (d, "WM_TAKE_FOCUS", False);
        XInternAtom (d, "_NET_WM_PING", False);
        /* Window state, which a toolkit may read before any window manager has set it. */
        XInternAtom (d, "WM_STATE", False);
        XInternAtom (d, "WM_CHANGE_STATE", False);
        XInternAtom (d, "_NET_WM_STATE", False);
        XInternAtom (d, "_NET_WM_STATE_HIDDEN", False);
        XInternAtom (d, "_NET_WM_WINDOW_TYPE", False);
        XInternAtom (d, "_NET_FRAME_EXTENTS", False);
        XInternAtom (d, "_MOTIF_WM_HINTS", False);
        XCloseDisplay (d);
        return 0;
    }
    Window w = (Window) strtoul (argv[1], NULL, 0);
    if (w == 0)
        return 1;

    XEvent e;
    memset (&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long) XInternAtom (d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent (d, w, False, NoEventMask, &e);
    XFlush (d);
    XCloseDisplay (d);
    return 0;
}
