/* Drops files on the window under a screen point the way a file manager does: a drag
   source speaking the XDND protocol that offers the files as "text/uri-list".

       xdnd_drop X Y FILE...

   It finds the top-level window under (X, Y) that announces XdndAware, sends XdndEnter and
   XdndPosition, hands the list over when the target asks for the XdndSelection, and sends
   XdndDrop once the target has answered the position with an accepting XdndStatus. Prints
   "finished" and exits 0 when the target sends XdndFinished; prints why and exits 1 when
   there is no target, the target refuses, or nothing comes back within ten seconds. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/time.h>

enum { ourVersion = 5 };

static Atom xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndDrop, xdndLeave, xdndFinished,
            xdndSelection, xdndActionCopy, uriList;

static double now (void)
{
    struct timeval t;
    gettimeofday (&t, NULL);
    return (double) t.tv_sec + (double) t.tv_usec / 1e6;
}

/* The server's current time: the time stamp of a property change on our own window. */
static Time serverTime (Display* d, Window w)
{
    XEvent e;
    unsigned char none = 0;
    XSelectInput (d, w, PropertyChangeMask);
    XChangeProperty (d, w, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &none, 0);
    XWindowEvent (d, w, PropertyChangeMask, &e);
    XSelectInput (d, w, NoEventMask);
    return e.xproperty.time;
}

/* The XDND version a window announces, or 0 when it is no drop target. */
static long awareVersion (Display* d, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long version = 0;
    if (XGetWindowProperty (d, w, xdndAware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) == Success
        && type == XA_ATOM && format == 32 && count == 1)
        version = (long) ((unsigned long*) data)[0];
    if (data != NULL)
        XFree (data);
    return version;
}

/* The outermost XdndAware window on the way from the root down to the point. */
static Window findTarget (Display* d, int x, int y, long* version)
{
    Window root = DefaultRootWindow (d), w = root, child = None;
    int cx, cy;
    for (;;)
    {
        if (! XTranslateCoordinates (d, root, w, x, y, &cx, &cy, &child))
            return None;
        if (w != root && (*version = awareVersion (d, w)) >= 3)
            return w;
        if (child == None)
            return None;
        w = child;
    }
}

static void sendMessage (Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent e;
    memset (&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent (d, target, False, NoEventMask, &e);
    XFlush (d);
}

/* "file://" URIs, one a line ending in CR LF, with every byte outside the unreserved set
   and '/' escaped as %XX. */
static char* makeUriList (int count, char** paths)
{
    size_t size = 1;
    for (int i = 0; i < count; ++i)
        size += 7 + 3 * strlen (paths[i]) + 2;
    char* list = malloc (size);
    if (list == NULL)
        return NULL;
    char* out = list;
    for (int i = 0; i < count; ++i)
    {
        out += sprintf (out, "file://");
        for (const unsigned char* p = (const unsigned char*) paths[i]; *p != 0; ++p)
        {
            if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')
                || strchr ("-._~/", *p) != NULL)
                *out++ = (char) *p;
            else
                out += sprintf (out, "%%%02X", *p);
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    *out = 0;
    return list;
}

/* Hands the list to a requestor asking for it as "text/uri-list"; refuses anything else. */
static void answerRequest (Display* d, const XSelectionRequestEvent* r, const char* list)
{
    XEvent reply;
    memset (&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r->requestor;
    reply.xselection.selection = r->selection;
    reply.xselection.target = r->target;
    reply.xselection.time = r->time;
    reply.xselection.property = None;
    if (r->selection == xdndSelection && r->target == uriList)
    {
        const Atom property = r->property != None ? r->property : r->target;
        XChangeProperty (d, r->requestor, property, uriList, 8, PropModeReplace,
                         (const unsigned char*) list, (int) strlen (list));
        reply.xselection.property = property;
    }
    XSendEvent (d, r->requestor, False, NoEventMask, &reply);
    XFlush (d);
}

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf (stderr, "usage: %s X Y FILE...\n", argv[0]);
        return 2;
    }
    const int x = atoi (argv[1]), y = atoi (argv[2]);
    char* list = makeUriList (argc - 3, argv + 3);
    Display* d = XOpenDisplay (NULL);
    if (d == NULL || list == NULL)
        return 3;

    xdndAware = XInternAtom (d, "XdndAware", False);
    xdndEnter = XInternAtom (d, "XdndEnter", False);
    xdndPosition = XInternAtom (d, "XdndPosition", False);
    xdndStatus = XInternAtom (d, "XdndStatus", False);
    xdndDrop = XInternAtom (d, "XdndDrop", False);
    xdndLeave = XInternAtom (d, "XdndLeave", False);
    xdndFinished = XInternAtom (d, "XdndFinished", False);
    xdndSelection = XInternAtom (d, "XdndSelection", False);
    xdndActionCopy = XInternAtom (d, "XdndActionCopy", False);
    uriList = XInternAtom (d, "text/uri-list", False);

    long targetVersion = 0;
    const Window target = findTarget (d, x, y, &targetVersion);
    if (target == None)
    {
        printf ("no target\n");
        return 1;
    }

    const Window source = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, 1, 1, 0, 0, 0);
    const Time time = serverTime (d, source);
    XSetSelectionOwner (d, xdndSelection, source, time);
    if (XGetSelectionOwner (d, xdndSelection) != source)
    {
        printf ("no selection\n");
        return 1;
    }

    const long version = targetVersion < ourVersion ? targetVersion : ourVersion;
    sendMessage (d, target, xdndEnter, (long) source, version << 24, (long) uriList, None, None);
    sendMessage (d, target, xdndPosition, (long) source, 0, (x << 16) | (y & 0xffff), (long) time,
                 (long) xdndActionCopy);

    /* The drop goes once the position was accepted and the list was handed over (or the
       target did not ask for it within a moment: some targets only ask after the drop). */
    int accepted = 0, served = 0, dropped = 0;
    double acceptedAt = 0.0;
    const double deadline = now() + 10.0;
    const int fd = ConnectionNumber (d);

    while (now() < deadline)
    {
        if (accepted && ! dropped && (served || now() - acceptedAt > 0.5))
        {
            sendMessage (d, target, xdndDrop, (long) source, 0, (long) time, 0, 0);
            dropped = 1;
        }

        if (XPending (d) == 0)
        {
            fd_set readable;
            FD_ZERO (&readable);
            FD_SET (fd, &readable);
            struct timeval wait = { 0, 50000 };
            select (fd + 1, &readable, NULL, NULL, &wait);
            continue;
        }

        XEvent e;
        XNextEvent (d, &e);
        if (e.type == SelectionRequest)
        {
            answerRequest (d, &e.xselectionrequest, list);
            served = 1;
        }
        else if (e.type == ClientMessage && e.xclient.message_type == xdndStatus && ! dropped)
        {
            if ((e.xclient.data.l[1] & 1) == 0)
            {
                sendMessage (d, target, xdndLeave, (long) source, 0, 0, 0, 0);
                printf ("refused\n");
                return 1;
            }
            if (! accepted)
                acceptedAt = now();
            accepted = 1;
        }
        else if (e.type == ClientMessage && e.xclient.message_type == xdndFinished)
        {
            printf ("finished\n");
            XCloseDisplay (d);
            free (list);
            return 0;
        }
    }

    if (! dropped)
        sendMessage (d, target, xdndLeave, (long) source, 0, 0, 0, 0);
    printf ("timeout\n");
    return 1;
}
