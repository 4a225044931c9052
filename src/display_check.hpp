#pragma once

// Xlib's own header is kept out of here: its macros (None, Bool, Status...) clash with SFML.
struct _XDisplay;

namespace tolvenkix {

// The one line the game prints when it has no display to open its window on.
inline constexpr const char* noDisplayMessage = "tolvenkix: cannot open the display; is DISPLAY set?";

// A connection to the X display named by the environment, opened before the window library would
// abort the process on a missing display. It is held while the game runs: an X server that resets
// when its last client leaves (Xvfb's default) would otherwise be resetting just as the window
// connects, and the window library aborts then too.
class DisplayConnection {
public:
    DisplayConnection();
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    [[nodiscard]] bool isOpen() const { return display != nullptr; }

private:
    _XDisplay* display;
};

} // namespace tolvenkix
