/*
 * Holds an X connection for the object's lifetime; a failed open leaves null, which is not closed.
 */
#include "display_check.hpp"

#include <X11/Xlib.h>

namespace tolvenkix {

DisplayConnection::DisplayConnection() : display(XOpenDisplay(nullptr)) {}

DisplayConnection::~DisplayConnection()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

} // namespace tolvenkix
