#pragma once

// A client of the test's own X display ($DISPLAY, set by with_display.sh):
//   waitForWindow         the game's top-level window once it has drawn, moved onto the screen if need be,
//                         given the keyboard focus as a player's click gives it
//   focusWindow           the keyboard focus to a window; openOtherWindow a plain window of the test's own
//   windowClass           the class a window names for docks and desktop entries (WM_CLASS)
//   capture...            the window's picture now, after fresh frames, or once it has changed
//   keyDown / keyUp       hardware key events through XTEST, seen by sf::Keyboard::isKeyPressed
//   requestClose          WM_DELETE_WINDOW sent by tolvenkix_close_window, as a user closes the window
// Xlib's own header is kept out of here: its macros (None, Bool, Status...) clash with SFML.

#include "screenshots.hpp"

#include <SFML/System/Vector2.hpp>

#include <X11/keysym.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace tolvenkix::testing {

using WindowId = unsigned long;
using KeySymbol = unsigned long;

// The one sender of close requests, built beside the game.
[[nodiscard]] std::filesystem::path closeWindowProgram();

// A shared-memory picture of one window size, kept from one capture to the next.
struct SharedCapture;

class X11Session {
public:
    X11Session();
    // Releases any key this session still holds down.
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // A top-level window with that title that is viewable and has drawn something other than black.
    // A window that sticks out of the screen is moved to its top-left corner first, as X can only
    // read back pixels that are on the screen.
    std::optional<WindowId> waitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    [[nodiscard]] std::vector<WindowId> topLevelWindows();
    [[nodiscard]] std::optional<std::string> windowTitle(WindowId window);
    [[nodiscard]] std::optional<sf::Vector2u> windowSize(WindowId window);
    [[nodiscard]] bool isViewable(WindowId window);
    [[nodiscard]] bool isWhollyOnScreen(WindowId window);
    void moveWindow(WindowId window, int x, int y);
    // Waits for the window to be viewable, which the focus needs, then gives it the focus.
    void focusWindow(WindowId window);
    [[nodiscard]] bool hasFocus(WindowId window);
    // A small window of this session's, on the screen beside the game's, given the keyboard focus;
    // it goes with the session.
    WindowId openOtherWindow();
    [[nodiscard]] std::optional<std::string> windowClass(WindowId window);
    [[nodiscard]] sf::Vector2u screenSize();

    // Empty when the window is gone, not viewable or not wholly on the screen.
    std::optional<Screenshot> capture(WindowId window);
    // A capture of a frame the game began drawing after this call: it waits for `frames` new pictures,
    // as the first may have been under way already. Relies on the race clock changing every frame.
    std::optional<Screenshot> waitForFreshFrame(WindowId window, std::chrono::milliseconds timeout, int frames = 2);
    // Captures until the picture differs from `previous` in at least `minimumDifference` pixels of the area.
    std::optional<Screenshot> waitForChange(WindowId window, const Screenshot& previous, const sf::IntRect& area,
                                            std::size_t minimumDifference, std::chrono::milliseconds timeout);

    void keyDown(KeySymbol key);
    void keyUp(KeySymbol key);
    void releaseAllArrowKeys();

    // A failure of the test, not an exception, when it cannot be sent: the game's exit status then
    // tells more of what went wrong.
    void requestClose(WindowId window);

private:
    [[nodiscard]] unsigned char keycodeOf(KeySymbol key);
    // The window's pixels into grabbedPixels; its size, or empty as capture() is.
    std::optional<sf::Vector2u> grab(WindowId window);
    [[nodiscard]] Screenshot grabbedPicture(sf::Vector2u size) const;

    // Through shared memory (MIT-SHM) where the server offers it: no copy of the window through the
    // socket, and no new image for each capture.
    [[nodiscard]] SharedCapture* sharedCaptureFor(WindowId window, sf::Vector2u size);
    void dropSharedCapture();

    _XDisplay* display = nullptr;
    bool hasSharedMemory = false;
    std::unique_ptr<SharedCapture> shared;
    std::vector<sf::Uint8> grabbedPixels;
    std::vector<KeySymbol> heldKeys;
    std::vector<WindowId> ownWindows;
};

} // namespace tolvenkix::testing
