// Asks the top-level windows with a given title to close, as a window manager does when the user
// closes one (WM_PROTOCOLS / WM_DELETE_WINDOW). SFML sets no _NET_WM_PID, hence the title.
// Usage: close_window TITLE
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

namespace {

// The whole title must match, case included. A window without a name is simply no match.
bool hasTitle(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return false;
    const bool same = std::strcmp(name, title) == 0;
    // Xlib allocated the name, so it is freed here, after the comparison has used it.
    XFree(name);
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: close_window TITLE\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("close_window: no display\n", stderr);
        return 2;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int closed = 0;
    // Looks only at direct children of the root window, and asks every one that bears the title.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            if (!hasTitle(display, children[i], argv[1]))
                continue;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = protocols;
            // Marks the data as 32-bit items, which Xlib takes from the long array data.l.
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the server delivers the event to the client that created
            // the window.
            XSendEvent(display, children[i], False, NoEventMask, &event);
            ++closed;
        }
        XFree(children);
    }
    XSync(display, False);
    XCloseDisplay(display);
    // Success means that a request was sent, not that a window has closed; 1 also covers a failed
    // window query.
    return closed > 0 ? 0 : 1;
}
