// Asks windows to close as a window manager does when the user closes one: a WM_PROTOCOLS /
// WM_DELETE_WINDOW client message. Destroying the window instead (xdotool windowclose) would pull
// it away from under the game. SFML sets no _NET_WM_PID, so windows are found by their title.
// Usage: tolvenkix_close_window TITLE      every top-level window with that title
//        tolvenkix_close_window --id ID    one window, by its id in decimal or 0x hex
// Exit status: 0 when a request was sent, 1 when no such window was found, 2 on a usage error.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int closedStatus = 0;
constexpr int notFoundStatus = 1;
constexpr int usageStatus = 2;

bool hasTitle(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return false;
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    return same;
}

std::vector<Window> windowsTitled(Display* display, const char* title)
{
    std::vector<Window> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return found;
    for (unsigned i = 0; i < count; ++i)
        if (hasTitle(display, children[i], title))
            found.push_back(children[i]);
    XFree(children);
    return found;
}

bool parseWindowId(const char* text, Window& window)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (end == text || *end != '\0' || value == 0)
        return false;
    window = static_cast<Window>(value);
    return true;
}

// A window that does not exist raises an X error instead of a result; count it as not found.
bool sawBadWindow = false;
int noteBadWindow(Display*, XErrorEvent* error)
{
    if (error->error_code == BadWindow)
        sawBadWindow = true;
    return 0;
}

bool sendCloseRequest(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    sawBadWindow = false;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return !sawBadWindow;
}

} // namespace

int main(int argc, char** argv)
{
    const bool byId = argc == 3 && std::strcmp(argv[1], "--id") == 0;
    Window target = 0;
    if (!(argc == 2 && argv[1][0] != '-') && !(byId && parseWindowId(argv[2], target))) {
        std::fputs("usage: tolvenkix_close_window TITLE | --id WINDOW_ID\n", stderr);
        return usageStatus;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("tolvenkix_close_window: cannot open the display\n", stderr);
        return usageStatus;
    }
    XSetErrorHandler(noteBadWindow);
    const std::vector<Window> windows = byId ? std::vector<Window>{target} : windowsTitled(display, argv[1]);
    int closed = 0;
    for (const Window window : windows)
        closed += sendCloseRequest(display, window) ? 1 : 0;
    XCloseDisplay(display);
    return closed > 0 ? closedStatus : notFoundStatus;
}
