#pragma once

// Black-box harness: runs the game as a child process and watches and drives it through X11.
// Xlib's own header is kept out of here: its macros (None, Bool, Status...) clash with SFML.

#include "test_folder.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <X11/keysym.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

struct _XDisplay;

namespace tolvenkix::testing {

// How a child process ended: a normal exit with its code, or death by a signal.
class ExitStatus {
public:
    [[nodiscard]] static ExitStatus exitedWith(int code);
    [[nodiscard]] static ExitStatus killedBy(int signal);
    // Decodes a status as waitpid reports it.
    [[nodiscard]] static ExitStatus fromWaitStatus(int waitStatus);

    [[nodiscard]] bool exitedNormally() const { return normalExit; }
    [[nodiscard]] int exitCode() const { return normalExit ? value : -1; }
    [[nodiscard]] int signal() const { return normalExit ? 0 : value; }
    [[nodiscard]] std::string describe() const;

    friend bool operator==(const ExitStatus& a, const ExitStatus& b)
    {
        return a.normalExit == b.normalExit && a.value == b.value;
    }
    friend bool operator!=(const ExitStatus& a, const ExitStatus& b) { return !(a == b); }

private:
    ExitStatus(bool exited, int codeOrSignal) : normalExit(exited), value(codeOrSignal) {}
    bool normalExit;
    int value;
};

// GoogleTest prints statuses through this, so failures read "killed by signal 11 (Segmentation fault)".
void PrintTo(const ExitStatus& status, std::ostream* out);
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// A started executable. Its stdout and stderr go to files beside it, so they survive its death.
class GameProcess {
public:
    // Starts at once in the given folder, inheriting the environment (DISPLAY, ALSOFT_DRIVERS).
    explicit GameProcess(const std::filesystem::path& workingFolder, const std::vector<std::string>& arguments = {},
                         const std::filesystem::path& executable = gameExecutable());
    // Kills a child that is still running and reaps it.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Empty when the child is still running after the timeout.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    [[nodiscard]] bool isRunning();
    [[nodiscard]] pid_t pid() const { return childPid; }

    [[nodiscard]] std::string stdoutText() const;
    [[nodiscard]] std::string stderrText() const;
    // Where the captured streams are written; these files are in the working folder.
    [[nodiscard]] const std::filesystem::path& stdoutPath() const { return stdoutFile; }
    [[nodiscard]] const std::filesystem::path& stderrPath() const { return stderrFile; }

private:
    pid_t childPid = -1;
    std::optional<ExitStatus> finalStatus;
    std::filesystem::path stdoutFile;
    std::filesystem::path stderrFile;
};

using PixelTest = std::function<bool(sf::Color)>;

// Colour classes as the game draws them, tolerant of antialiased glyph edges.
[[nodiscard]] bool isBlack(sf::Color c);
[[nodiscard]] bool isLit(sf::Color c);
[[nodiscard]] bool isBrightWhite(sf::Color c);
[[nodiscard]] bool isGreen(sf::Color c);
[[nodiscard]] bool isRed(sf::Color c);
[[nodiscard]] bool isYellow(sf::Color c);
[[nodiscard]] bool isBlue(sf::Color c);

// An RGB picture of a window, as captured.
class Screenshot {
public:
    explicit Screenshot(sf::Image picture);

    [[nodiscard]] unsigned width() const { return image.getSize().x; }
    [[nodiscard]] unsigned height() const { return image.getSize().y; }
    [[nodiscard]] sf::IntRect whole() const;
    [[nodiscard]] sf::Color pixel(unsigned x, unsigned y) const { return image.getPixel(x, y); }
    [[nodiscard]] const sf::Image& picture() const { return image; }

    // The area is clipped to the picture.
    [[nodiscard]] std::size_t countPixels(const sf::IntRect& area, const PixelTest& test) const;
    // The smallest rectangle holding every matching pixel of the area; empty when none match.
    [[nodiscard]] std::optional<sf::IntRect> boundsOf(const sf::IntRect& area, const PixelTest& test) const;
    [[nodiscard]] bool isAllBlack() const;
    [[nodiscard]] Screenshot cropped(const sf::IntRect& area) const;

    bool savePng(const std::filesystem::path& path) const;

private:
    sf::Image image;
};

// Pixels that differ between the same area of two pictures; a pixel outside either one counts as differing.
[[nodiscard]] std::size_t differingPixels(const Screenshot& a, const Screenshot& b, const sf::IntRect& area);
[[nodiscard]] std::size_t differingPixels(const Screenshot& a, const Screenshot& b);
// The same area of `moved`, shifted by `offset`, against `original`: zero when the picture moved exactly so.
[[nodiscard]] std::size_t differingPixelsShifted(const Screenshot& original, const Screenshot& moved,
                                                 const sf::IntRect& area, sf::Vector2i offset);

// How far `moved` shows the area's content to the right of where `original` shows it, found by matching
// the per-column count of lit pixels over shifts from -maxShift to maxShift; small vertical drift is tolerated.
[[nodiscard]] int horizontalShift(const Screenshot& original, const Screenshot& moved, const sf::IntRect& area,
                                  int maxShift);

// The folder in the build tree where tests leave their screenshots; created on first use.
[[nodiscard]] std::filesystem::path screenshotDirectory();
// Saves under the screenshot folder as "<Suite>.<Test>-<name>.png" and returns the path.
std::filesystem::path saveScreenshot(const Screenshot& shot, const std::string& name);

using WindowId = unsigned long;
using KeySymbol = unsigned long;

// A client connection to the display named by $DISPLAY.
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

    // Empty when the window is gone, not viewable or not wholly on the screen.
    std::optional<Screenshot> capture(WindowId window);
    // A capture of a frame the game began drawing after this call: it waits for `frames` new pictures,
    // as the first may have been under way already. Relies on the race clock changing every frame.
    std::optional<Screenshot> waitForFreshFrame(WindowId window, std::chrono::milliseconds timeout, int frames = 2);
    // Captures until the picture differs from `previous` in at least `minimumDifference` pixels of the area.
    std::optional<Screenshot> waitForChange(WindowId window, const Screenshot& previous, const sf::IntRect& area,
                                            std::size_t minimumDifference, std::chrono::milliseconds timeout);

    // Fake hardware key events through XTEST, so the game's live keyboard reading sees them.
    void keyDown(KeySymbol key);
    void keyUp(KeySymbol key);
    void releaseAllArrowKeys();

    // Sends WM_PROTOCOLS / WM_DELETE_WINDOW, as a window manager does when the user closes a window.
    void requestClose(WindowId window);

private:
    [[nodiscard]] unsigned char keycodeOf(KeySymbol key);

    _XDisplay* display = nullptr;
    std::vector<KeySymbol> heldKeys;
};

} // namespace tolvenkix::testing
