#include "x11_session.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvenkix::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds pollInterval(20);

std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Windows can vanish between listing and asking about them; such errors must not end the test.
int lastXError = 0;
int rememberXError(Display*, XErrorEvent* error)
{
    lastXError = error->error_code;
    return 0;
}

// Xlib's types and ours are the same integers; the casts only silence -Wconversion's view of `long`.
Window asWindow(WindowId window)
{
    return static_cast<Window>(window);
}

// One colour channel of an X pixel, scaled to 0..255 whatever the visual's mask width.
sf::Uint8 channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    unsigned shift = 0;
    while (((mask >> shift) & 1UL) == 0)
        ++shift;
    const unsigned long maximum = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<sf::Uint8>(value * 255UL / maximum);
}

sf::IntRect clipped(const sf::IntRect& area, unsigned width, unsigned height)
{
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.left + area.width, static_cast<int>(width));
    const int bottom = std::min(area.top + area.height, static_cast<int>(height));
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

template <typename Visit> void forEachPixel(const sf::IntRect& area, Visit visit)
{
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            visit(x, y);
}

sf::Color pixelAt(const Screenshot& shot, int x, int y)
{
    return shot.pixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

bool contains(const Screenshot& shot, int x, int y)
{
    return x >= 0 && y >= 0 && x < static_cast<int>(shot.width()) && y < static_cast<int>(shot.height());
}

std::vector<int> litColumnProfile(const Screenshot& shot, const sf::IntRect& area)
{
    std::vector<int> profile(static_cast<std::size_t>(area.width), 0);
    forEachPixel(area, [&](int x, int y) {
        if (isLit(pixelAt(shot, x, y)))
            ++profile[static_cast<std::size_t>(x - area.left)];
    });
    return profile;
}

} // namespace

ExitStatus ExitStatus::exitedWith(int code)
{
    return {true, code};
}

ExitStatus ExitStatus::killedBy(int signalNumber)
{
    return {false, signalNumber};
}

ExitStatus ExitStatus::fromWaitStatus(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return exitedWith(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus))
        return killedBy(WTERMSIG(waitStatus));
    throw std::logic_error("a stopped child has not ended");
}

std::string ExitStatus::describe() const
{
    if (normalExit)
        return "exited with status " + std::to_string(value);
    return "killed by signal " + std::to_string(value) + " (" + ::strsignal(value) + ")";
}

void PrintTo(const ExitStatus& status, std::ostream* out)
{
    *out << status.describe();
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status)
{
    return out << status.describe();
}

GameProcess::GameProcess(const std::filesystem::path& workingFolder, const std::vector<std::string>& arguments,
                         const std::filesystem::path& executable)
    : stdoutFile(workingFolder / "tolvenkix-stdout.log"), stderrFile(workingFolder / "tolvenkix-stderr.log")
{
    // Everything the child needs is built before fork: after it, only async-signal-safe calls.
    const std::string program = executable.string();
    const std::string folder = workingFolder.string();
    const std::string outPath = stdoutFile.string();
    const std::string errPath = stderrFile.string();
    std::vector<std::string> argumentStorage{program};
    argumentStorage.insert(argumentStorage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentStorage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    childPid = ::fork();
    if (childPid < 0)
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    if (childPid == 0) {
        const int input = ::open("/dev/null", O_RDONLY);
        const int output = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errors = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input < 0 || output < 0 || errors < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 ||
            ::dup2(errors, 2) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
}

GameProcess::~GameProcess()
{
    if (childPid > 0 && !finalStatus) {
        ::kill(childPid, SIGKILL);
        int status = 0;
        while (::waitpid(childPid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

std::optional<ExitStatus> GameProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!finalStatus) {
        int status = 0;
        const pid_t reaped = ::waitpid(childPid, &status, WNOHANG);
        if (reaped == childPid) {
            finalStatus = ExitStatus::fromWaitStatus(status);
            break;
        }
        if (reaped < 0 && errno != EINTR)
            throw std::runtime_error(std::string("waitpid failed: ") + std::strerror(errno));
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return finalStatus;
}

bool GameProcess::isRunning()
{
    return !waitForExit(std::chrono::milliseconds(0)).has_value();
}

std::string GameProcess::stdoutText() const
{
    return readWholeFile(stdoutFile);
}

std::string GameProcess::stderrText() const
{
    return readWholeFile(stderrFile);
}

bool isBlack(sf::Color c)
{
    return c.r < 8 && c.g < 8 && c.b < 8;
}

bool isLit(sf::Color c)
{
    return std::max({c.r, c.g, c.b}) >= 64;
}

bool isBrightWhite(sf::Color c)
{
    return c.r >= 200 && c.g >= 200 && c.b >= 200;
}

bool isGreen(sf::Color c)
{
    return c.g >= 96 && c.r < 64 && c.b < 64;
}

bool isRed(sf::Color c)
{
    return c.r >= 96 && c.g < 64 && c.b < 64;
}

bool isYellow(sf::Color c)
{
    return c.r >= 96 && c.g >= 96 && c.b < 64;
}

bool isBlue(sf::Color c)
{
    return c.b >= 96 && c.r < 64 && c.g < 64;
}

Screenshot::Screenshot(sf::Image picture) : image(std::move(picture)) {}

sf::IntRect Screenshot::whole() const
{
    return {0, 0, static_cast<int>(width()), static_cast<int>(height())};
}

std::size_t Screenshot::countPixels(const sf::IntRect& area, const PixelTest& test) const
{
    std::size_t count = 0;
    forEachPixel(clipped(area, width(), height()), [&](int x, int y) {
        if (test(pixelAt(*this, x, y)))
            ++count;
    });
    return count;
}

std::optional<sf::IntRect> Screenshot::boundsOf(const sf::IntRect& area, const PixelTest& test) const
{
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = -1;
    int bottom = -1;
    forEachPixel(clipped(area, width(), height()), [&](int x, int y) {
        if (!test(pixelAt(*this, x, y)))
            return;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    });
    if (right < 0)
        return std::nullopt;
    return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

bool Screenshot::isAllBlack() const
{
    return countPixels(whole(), [](sf::Color c) { return !isBlack(c); }) == 0;
}

Screenshot Screenshot::cropped(const sf::IntRect& area) const
{
    const sf::IntRect inside = clipped(area, width(), height());
    sf::Image part;
    part.create(static_cast<unsigned>(inside.width), static_cast<unsigned>(inside.height));
    part.copy(image, 0, 0, inside);
    return Screenshot(std::move(part));
}

bool Screenshot::savePng(const std::filesystem::path& path) const
{
    return image.saveToFile(path.string());
}

std::size_t differingPixels(const Screenshot& a, const Screenshot& b, const sf::IntRect& area)
{
    return differingPixelsShifted(a, b, area, {0, 0});
}

std::size_t differingPixels(const Screenshot& a, const Screenshot& b)
{
    const sf::IntRect both(0, 0, static_cast<int>(std::max(a.width(), b.width())),
                           static_cast<int>(std::max(a.height(), b.height())));
    return differingPixels(a, b, both);
}

std::size_t differingPixelsShifted(const Screenshot& original, const Screenshot& moved, const sf::IntRect& area,
                                   sf::Vector2i offset)
{
    std::size_t count = 0;
    forEachPixel(area, [&](int x, int y) {
        const int movedX = x + offset.x;
        const int movedY = y + offset.y;
        if (!contains(original, x, y) || !contains(moved, movedX, movedY) ||
            pixelAt(original, x, y) != pixelAt(moved, movedX, movedY))
            ++count;
    });
    return count;
}

int horizontalShift(const Screenshot& original, const Screenshot& moved, const sf::IntRect& area, int maxShift)
{
    const sf::IntRect inside =
        clipped(area, std::min(original.width(), moved.width()), std::min(original.height(), moved.height()));
    const std::vector<int> before = litColumnProfile(original, inside);
    const std::vector<int> after = litColumnProfile(moved, inside);
    const int columns = inside.width;
    // At least half the area must overlap, or a shift could match on a sliver of empty columns.
    maxShift = std::min(maxShift, columns / 2);

    int bestShift = 0;
    double bestCost = std::numeric_limits<double>::infinity();
    for (int magnitude = 0; magnitude <= maxShift; ++magnitude) {
        for (const int shift : {magnitude, -magnitude}) {
            long long total = 0;
            int overlap = 0;
            for (int x = std::max(0, -shift); x < std::min(columns, columns - shift); ++x) {
                total += std::abs(before[static_cast<std::size_t>(x)] - after[static_cast<std::size_t>(x + shift)]);
                ++overlap;
            }
            const double cost = static_cast<double>(total) / static_cast<double>(overlap);
            // Strictly better only, so ties go to the smaller shift.
            if (cost < bestCost) {
                bestCost = cost;
                bestShift = shift;
            }
        }
    }
    return bestShift;
}

std::filesystem::path screenshotDirectory()
{
#ifdef TOLVENKIX_SCREENSHOT_DIR
    const std::filesystem::path folder = TOLVENKIX_SCREENSHOT_DIR;
#else
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tolvenkix-test-screenshots";
#endif
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path saveScreenshot(const Screenshot& shot, const std::string& name)
{
    std::string prefix;
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        prefix = std::string(test->test_suite_name()) + "." + test->name() + "-";
        std::replace(prefix.begin(), prefix.end(), '/', '_');
    }
    const std::filesystem::path path = screenshotDirectory() / (prefix + name + ".png");
    if (!shot.savePng(path))
        throw std::runtime_error("cannot save " + path.string());
    return path;
}

X11Session::X11Session()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        throw std::runtime_error("DISPLAY is not set: run display tests through with_display.sh");
    display = XOpenDisplay(name);
    if (display == nullptr)
        throw std::runtime_error(std::string("cannot open display ") + name);
    XSetErrorHandler(rememberXError);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        throw std::runtime_error("the display has no XTEST extension");
    }
}

X11Session::~X11Session()
{
    try {
        releaseAllArrowKeys();
        for (const KeySymbol key : std::vector<KeySymbol>(heldKeys))
            keyUp(key);
    } catch (const std::exception&) {
        // A key without a keycode was never pressed either.
    }
    XCloseDisplay(display);
}

std::vector<WindowId> X11Session::topLevelWindows()
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<WindowId> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        windows.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
    }
    return windows;
}

std::optional<std::string> X11Session::windowTitle(WindowId window)
{
    XTextProperty property{};
    lastXError = 0;
    if (XGetWMName(display, asWindow(window), &property) == 0 || lastXError != 0)
        return std::nullopt;
    // The title is ASCII, whose bytes are the same in every encoding X uses for WM_NAME.
    std::string title(reinterpret_cast<const char*>(property.value), property.nitems);
    if (property.value != nullptr)
        XFree(property.value);
    return title;
}

std::optional<sf::Vector2u> X11Session::windowSize(WindowId window)
{
    XWindowAttributes attributes{};
    lastXError = 0;
    if (XGetWindowAttributes(display, asWindow(window), &attributes) == 0 || lastXError != 0)
        return std::nullopt;
    return sf::Vector2u(static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height));
}

bool X11Session::isViewable(WindowId window)
{
    XWindowAttributes attributes{};
    lastXError = 0;
    return XGetWindowAttributes(display, asWindow(window), &attributes) != 0 && lastXError == 0 &&
           attributes.map_state == IsViewable;
}

bool X11Session::isWhollyOnScreen(WindowId window)
{
    XWindowAttributes attributes{};
    lastXError = 0;
    if (XGetWindowAttributes(display, asWindow(window), &attributes) == 0 || lastXError != 0)
        return false;
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    return attributes.x >= 0 && attributes.y >= 0 && attributes.x + attributes.width <= screenWidth &&
           attributes.y + attributes.height <= screenHeight;
}

void X11Session::moveWindow(WindowId window, int x, int y)
{
    XMoveWindow(display, asWindow(window), x, y);
    XSync(display, False);
}

std::optional<WindowId> X11Session::waitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    do {
        for (const WindowId window : topLevelWindows()) {
            if (windowTitle(window) != title || !isViewable(window))
                continue;
            if (!isWhollyOnScreen(window)) {
                moveWindow(window, 0, 0);
                continue;
            }
            // After a move, only a frame drawn since then is sure to fill the whole window.
            const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            const std::optional<Screenshot> shot = waitForFreshFrame(window, remaining);
            if (shot && !shot->isAllBlack())
                return window;
        }
        std::this_thread::sleep_for(pollInterval);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

std::optional<Screenshot> X11Session::capture(WindowId window)
{
    const std::optional<sf::Vector2u> size = windowSize(window);
    if (!size || !isViewable(window) || !isWhollyOnScreen(window))
        return std::nullopt;
    lastXError = 0;
    XImage* raw = XGetImage(display, asWindow(window), 0, 0, size->x, size->y, AllPlanes, ZPixmap);
    if (raw == nullptr || lastXError != 0) {
        if (raw != nullptr)
            XDestroyImage(raw);
        return std::nullopt;
    }
    sf::Image picture;
    picture.create(size->x, size->y);
    for (unsigned y = 0; y < size->y; ++y)
        for (unsigned x = 0; x < size->x; ++x) {
            const unsigned long pixel = XGetPixel(raw, static_cast<int>(x), static_cast<int>(y));
            picture.setPixel(x, y,
                             sf::Color(channel(pixel, raw->red_mask), channel(pixel, raw->green_mask),
                                       channel(pixel, raw->blue_mask)));
        }
    XDestroyImage(raw);
    return Screenshot(std::move(picture));
}

std::optional<Screenshot> X11Session::waitForChange(WindowId window, const Screenshot& previous,
                                                    const sf::IntRect& area, std::size_t minimumDifference,
                                                    std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    do {
        std::optional<Screenshot> shot = capture(window);
        if (shot && differingPixels(previous, *shot, area) >= minimumDifference)
            return shot;
        std::this_thread::sleep_for(pollInterval);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

std::optional<Screenshot> X11Session::waitForFreshFrame(WindowId window, std::chrono::milliseconds timeout, int frames)
{
    const auto deadline = Clock::now() + timeout;
    std::optional<Screenshot> latest = capture(window);
    for (int seen = 0; latest && seen < frames; ++seen) {
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        latest = waitForChange(window, *latest, latest->whole(), 1, std::max(remaining, std::chrono::milliseconds(0)));
    }
    return latest;
}

unsigned char X11Session::keycodeOf(KeySymbol key)
{
    const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(key));
    if (code == 0)
        throw std::runtime_error("the display's keyboard has no key for keysym " + std::to_string(key));
    return code;
}

void X11Session::keyDown(KeySymbol key)
{
    XTestFakeKeyEvent(display, keycodeOf(key), True, CurrentTime);
    XSync(display, False);
    if (std::find(heldKeys.begin(), heldKeys.end(), key) == heldKeys.end())
        heldKeys.push_back(key);
}

void X11Session::keyUp(KeySymbol key)
{
    XTestFakeKeyEvent(display, keycodeOf(key), False, CurrentTime);
    XSync(display, False);
    heldKeys.erase(std::remove(heldKeys.begin(), heldKeys.end(), key), heldKeys.end());
}

void X11Session::releaseAllArrowKeys()
{
    for (const KeySymbol key : std::initializer_list<KeySymbol>{XK_Up, XK_Down, XK_Left, XK_Right})
        keyUp(key);
}

void X11Session::requestClose(WindowId window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = asWindow(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, asWindow(window), False, NoEventMask, &event);
    XSync(display, False);
}

} // namespace tolvenkix::testing
