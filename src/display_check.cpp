#include "display_check.hpp"

#include <X11/Xlib.h>

namespace tolvenkix {

bool displayCanBeOpened()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace tolvenkix
