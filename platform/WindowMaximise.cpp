#include "platform/WindowMaximise.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace sx
{

namespace
{
    struct DisplayCloser
    {
        void operator() (Display* display) const { XCloseDisplay (display); }
    };

    // A connection of our own, opened on first use and kept for the process: JUCE's is not reachable from here.
    Display* display()
    {
        static const std::unique_ptr<Display, DisplayCloser> connection (XOpenDisplay (nullptr));
        return connection.get();
    }

    struct XFreer
    {
        void operator() (unsigned char* data) const { XFree (data); }
    };

    Atom atom (Display* d, const char* name)
    {
        return XInternAtom (d, name, False);
    }
} // namespace

bool isWindowMaximised (void* nativeWindow)
{
    auto* d = display();
    if (d == nullptr || nativeWindow == nullptr)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* raw = nullptr;
    const auto status = XGetWindowProperty (d, (Window)nativeWindow, atom (d, "_NET_WM_STATE"), 0, 64, False, XA_ATOM,
                                            &type, &format, &count, &remaining, &raw);
    const std::unique_ptr<unsigned char, XFreer> data (raw);
    if (status != Success || data == nullptr || type != XA_ATOM || format != 32)
        return false;

    // Format 32 properties arrive as longs, whatever the size of long.
    const auto* states = reinterpret_cast<const long*> (data.get());
    const auto vertical = (long)atom (d, "_NET_WM_STATE_MAXIMIZED_VERT");
    const auto horizontal = (long)atom (d, "_NET_WM_STATE_MAXIMIZED_HORZ");
    bool isVertical = false, isHorizontal = false;
    for (unsigned long i = 0; i < count; ++i)
    {
        isVertical = isVertical || states[i] == vertical;
        isHorizontal = isHorizontal || states[i] == horizontal;
    }
    return isVertical && isHorizontal;
}

void requestWindowMaximised (void* nativeWindow, bool maximised)
{
    auto* d = display();
    if (d == nullptr || nativeWindow == nullptr)
        return;

    // The window manager's protocol: a state message to the root window, sent as a normal application.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window)nativeWindow;
    event.xclient.message_type = atom (d, "_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximised ? 1 : 0; // add or remove
    event.xclient.data.l[1] = (long)atom (d, "_NET_WM_STATE_MAXIMIZED_HORZ");
    event.xclient.data.l[2] = (long)atom (d, "_NET_WM_STATE_MAXIMIZED_VERT");
    event.xclient.data.l[3] = 1;
    XSendEvent (d, DefaultRootWindow (d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush (d);
}

} // namespace sx
