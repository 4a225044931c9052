/*
 * Finds, moves, watches and sends keys to windows on an X display. Captures go through one pixel
 * buffer kept by the session: it is filled through shared memory where that works and by an
 * ordinary image request otherwise, and copied into a Screenshot only when a caller needs the
 * picture. The waits poll that buffer against an earlier picture. X errors do not end the process
 * but land in one variable, which has to be cleared before a request and read once the server has
 * answered. Held keys, the shared segment and the session's own windows are all given back before
 * the connection closes.
 */
#include "x11_session.hpp"

#include "processes.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace tolvenkix::testing {

// A shared memory segment and the image laid over it, good for one window at one size. Destroying
// this struct frees neither of them; dropSharedCapture does that.
struct SharedCapture {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    sf::Vector2u size;
    WindowId window = 0;
};

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds pollInterval(20);
constexpr std::chrono::seconds closeRequestTimeout(10);
constexpr std::chrono::seconds viewableTimeout(10);

// Windows can vanish between listing and asking about them; such errors must not end the test.
int lastXError = 0;
// Xlib's default handler would exit the process. Errors of requests that have no reply arrive
// later, so callers must XSync before they read the code.
int rememberXError(Display*, XErrorEvent* error)
{
    lastXError = error->error_code;
    return 0;
}

// Our names are Xlib's types, spelled so that Xlib's header stays out of ours.
static_assert(std::is_same_v<WindowId, Window>);
static_assert(std::is_same_v<KeySymbol, KeySym>);

// Empty for a window that is gone.
std::optional<XWindowAttributes> attributesOf(Display* display, Window window)
{
    XWindowAttributes attributes{};
    // No XSync is needed: the call waits for the server's reply, so an error about this window has
    // arrived by the time it returns.
    lastXError = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || lastXError != 0)
        return std::nullopt;
    return attributes;
}

// One colour channel of an X pixel, scaled to 0..255 whatever the visual's mask width; the shift is
// found once per picture, as a capture reads every pixel of the window while a race is driven.
class Channel {
public:
    // The mask 0xf800 gives shift 11 and maximum 31, so a channel value of 31 becomes 255 and 16
    // becomes 16 * 255 / 31 = 131.
    explicit Channel(unsigned long channelMask) : mask(channelMask)
    {
        // Without a set bit the loop below would never find its end. The channel then reads as 0
        // everywhere.
        if (mask == 0)
            return;
        while (((mask >> shift) & 1UL) == 0)
            ++shift;
        maximum = mask >> shift;
    }

    [[nodiscard]] sf::Uint8 of(unsigned long pixel) const
    {
        if (mask == 0)
            return 0;
        return static_cast<sf::Uint8>(((pixel & mask) >> shift) * 255UL / maximum);
    }

private:
    unsigned long mask;
    unsigned shift = 0;
    unsigned long maximum = 1;
};

// The window's pixels as RGBA rows, which is what sf::Image is made from.
void rgbaPixels(XImage* raw, unsigned width, unsigned height, std::vector<sf::Uint8>& rgba)
{
    // A buffer that already has this size is reused without allocating. The write pointer is taken
    // afterwards because resizing may move the data.
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    sf::Uint8* out = rgba.data();
    // Xvfb's 24-bit screen: each pixel a little-endian word 0x00RRGGBB, read straight from the rows.
    if (raw->bits_per_pixel == 32 && raw->byte_order == LSBFirst && raw->red_mask == 0xff0000UL &&
        raw->green_mask == 0xff00UL && raw->blue_mask == 0xffUL) {
        // In memory such a word lies as blue, green, red, unused, hence the indices 2, 1, 0. Each
        // row's start is computed from bytes_per_line, as rows may end in padding.
        for (unsigned y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const unsigned char*>(raw->data) +
                              static_cast<std::size_t>(y) * static_cast<std::size_t>(raw->bytes_per_line);
            for (unsigned x = 0; x < width; ++x, row += 4) {
                *out++ = row[2];
                *out++ = row[1];
                *out++ = row[0];
                *out++ = 255;
            }
        }
        return;
    }
    // Any other layout goes the slow way, where XGetPixel deals with byte order and pixel size.
    const Channel red(raw->red_mask);
    const Channel green(raw->green_mask);
    const Channel blue(raw->blue_mask);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(raw, static_cast<int>(x), static_cast<int>(y));
            *out++ = red.of(pixel);
            *out++ = green.of(pixel);
            *out++ = blue.of(pixel);
            *out++ = 255;
        }
}

} // namespace

std::filesystem::path closeWindowProgram()
{
    return TOLVENKIX_CLOSE_WINDOW;
}

X11Session::X11Session()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        throw std::runtime_error("DISPLAY is not set: run display tests through with_display.sh");
    display = XOpenDisplay(name);
    if (display == nullptr)
        throw std::runtime_error(std::string("cannot open display ") + name);
    // The handler belongs to the process, not to this connection.
    XSetErrorHandler(rememberXError);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Key presses are sent through XTEST, so a session is no use without it. The display is closed
    // by hand because the destructor does not run when the constructor throws.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        throw std::runtime_error("the display has no XTEST extension");
    }
    // Optional, unlike XTEST. The server having the extension does not prove that it can reach our
    // memory; sharedCaptureFor finds that out when it attaches.
    hasSharedMemory = XShmQueryExtension(display) == True;
}

X11Session::~X11Session()
{
    try {
        releaseAllArrowKeys();
        // A copy, because keyUp erases from heldKeys while this loop runs.
        const std::vector<KeySymbol> stillHeld = heldKeys;
        for (const KeySymbol key : stillHeld)
            keyUp(key);
    } catch (const std::exception&) {
        // A key without a keycode was never pressed either.
    }
    // Detaching and destroying are requests to the server, so both must come before the display is
    // closed.
    dropSharedCapture();
    for (const WindowId window : ownWindows)
        XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// Lists the root's direct children. A window manager that puts windows into frames would have the
// frames listed here instead. A failed query gives an empty list.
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
    if (XGetWMName(display, window, &property) == 0 || lastXError != 0)
        return std::nullopt;
    // The title is ASCII, whose bytes are the same in every encoding X uses for WM_NAME.
    std::string title(reinterpret_cast<const char*>(property.value), property.nitems);
    if (property.value != nullptr)
        XFree(property.value);
    return title;
}

std::optional<sf::Vector2u> X11Session::windowSize(WindowId window)
{
    const std::optional<XWindowAttributes> attributes = attributesOf(display, window);
    if (!attributes)
        return std::nullopt;
    return sf::Vector2u(static_cast<unsigned>(attributes->width), static_cast<unsigned>(attributes->height));
}

bool X11Session::isViewable(WindowId window)
{
    const std::optional<XWindowAttributes> attributes = attributesOf(display, window);
    return attributes && attributes->map_state == IsViewable;
}

// For a top-level window x and y count from the root's corner, so they are screen coordinates.
// Edges may touch: a window 1000 wide at x 280 fits a screen 1280 wide.
bool X11Session::isWhollyOnScreen(WindowId window)
{
    const std::optional<XWindowAttributes> attributes = attributesOf(display, window);
    if (!attributes)
        return false;
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    return attributes->x >= 0 && attributes->y >= 0 && attributes->x + attributes->width <= screenWidth &&
           attributes->y + attributes->height <= screenHeight;
}

void X11Session::moveWindow(WindowId window, int x, int y)
{
    XMoveWindow(display, window, x, y);
    XSync(display, False);
}

// The server refuses the focus to a window that is not viewable, hence the wait. After the
// deadline the request is made anyway, and a refusal is recorded as a test failure without an
// exception.
void X11Session::focusWindow(WindowId window)
{
    const auto deadline = Clock::now() + viewableTimeout;
    while (!isViewable(window) && Clock::now() < deadline)
        std::this_thread::sleep_for(pollInterval);
    lastXError = 0;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // Setting the focus has no reply, so without this the error would arrive after the check
    // below.
    XSync(display, False);
    if (lastXError != 0)
        ADD_FAILURE() << "window " << window << " could not be given the focus (X error " << lastXError << ")";
}

bool X11Session::hasFocus(WindowId window)
{
    Window focused = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focused, &revertTo);
    return focused == window;
}

WindowId X11Session::openOtherWindow()
{
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 1040, 0, 200, 100, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "other window");
    XMapWindow(display, window);
    XSync(display, False);
    // Remembered so that the destructor destroys it. The new window then takes the focus from
    // whichever window had it.
    ownWindows.push_back(window);
    focusWindow(window);
    return window;
}

std::optional<std::string> X11Session::windowClass(WindowId window)
{
    XClassHint hint{};
    lastXError = 0;
    if (XGetClassHint(display, window, &hint) == 0 || lastXError != 0)
        return std::nullopt;
    // Copied before the frees below; Xlib allocated both strings, and each is the caller's to
    // free.
    std::string name = hint.res_class != nullptr ? hint.res_class : "";
    if (hint.res_name != nullptr)
        XFree(hint.res_name);
    if (hint.res_class != nullptr)
        XFree(hint.res_class);
    return name;
}

sf::Vector2u X11Session::screenSize()
{
    const int screen = DefaultScreen(display);
    return {static_cast<unsigned>(DisplayWidth(display, screen)),
            static_cast<unsigned>(DisplayHeight(display, screen))};
}

// A window is ready once it has the title, is viewable, lies wholly on the screen and has drawn
// something other than black. At least one look is taken, even with no time to wait, and the
// window returned has been given the focus.
std::optional<WindowId> X11Session::waitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    do {
        for (const WindowId window : topLevelWindows()) {
            // A window that vanished has no title, and an empty optional equals no string, so it
            // is passed over.
            if (windowTitle(window) != title || !isViewable(window))
                continue;
            if (!isWhollyOnScreen(window)) {
                // Not judged in this round: the next one checks whether the move took effect.
                moveWindow(window, 0, 0);
                continue;
            }
            // After a move, only a frame drawn since then is sure to fill the whole window.
            const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // This can use up all the time left, since a window whose picture does not change
            // gives no fresh frame.
            const std::optional<Screenshot> shot = waitForFreshFrame(window, remaining);
            if (shot && !shot->isAllBlack()) {
                focusWindow(window);
                return window;
            }
        }
        std::this_thread::sleep_for(pollInterval);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

// Into grabbedPixels, kept from one capture to the next: a race's driver captures dozens of times a
// second, mostly to see whether a new frame came, and a fresh buffer each time cost more than the rest.
std::optional<sf::Vector2u> X11Session::grab(WindowId window)
{
    const std::optional<sf::Vector2u> size = windowSize(window);
    // The server refuses to read a window that is unmapped or partly off the screen, so this is
    // checked first. Callers get an empty result and may try again.
    if (!size || !isViewable(window) || !isWhollyOnScreen(window))
        return std::nullopt;
    // Null means that shared memory is not to be had, and the ordinary request below takes over.
    if (SharedCapture* capture = sharedCaptureFor(window, *size)) {
        lastXError = 0;
        // The window may have gone since it was checked, so a failure here is an empty result too.
        if (XShmGetImage(display, window, capture->image, 0, 0, AllPlanes) == 0 || lastXError != 0)
            return std::nullopt;
        rgbaPixels(capture->image, size->x, size->y, grabbedPixels);
        return size;
    }
    lastXError = 0;
    XImage* raw = XGetImage(display, window, 0, 0, size->x, size->y, AllPlanes, ZPixmap);
    if (raw == nullptr || lastXError != 0) {
        if (raw != nullptr)
            XDestroyImage(raw);
        return std::nullopt;
    }
    rgbaPixels(raw, size->x, size->y, grabbedPixels);
    XDestroyImage(raw);
    return size;
}

// Reuses the segment while window and size stay the same, and otherwise builds a new one: first
// the image, whose row length decides how many bytes are needed, then the segment, then its
// mapping here, and last the server's attachment. On any failure it returns null.
SharedCapture* X11Session::sharedCaptureFor(WindowId window, sf::Vector2u size)
{
    if (shared && shared->window == window && shared->size == size)
        return shared.get();
    dropSharedCapture();
    const std::optional<XWindowAttributes> attributes = attributesOf(display, window);
    if (!hasSharedMemory || !attributes)
        return nullptr;
    auto capture = std::make_unique<SharedCapture>();
    capture->image = XShmCreateImage(display, attributes->visual, static_cast<unsigned>(attributes->depth), ZPixmap,
                                     nullptr, &capture->segment, size.x, size.y);
    if (capture->image == nullptr)
        return nullptr;
    const auto bytes = static_cast<std::size_t>(capture->image->bytes_per_line) * size.y;
    capture->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* address = capture->segment.shmid < 0 ? nullptr : shmat(capture->segment.shmid, nullptr, 0);
    // shmat reports failure as the address -1; null here means that shmget had already failed.
    if (address == nullptr || address == reinterpret_cast<void*>(-1)) {
        if (capture->segment.shmid >= 0)
            shmctl(capture->segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(capture->image);
        return nullptr;
    }
    capture->segment.shmaddr = capture->image->data = static_cast<char*>(address);
    // The server writes the pixels into the segment, so it must not be attached read-only.
    capture->segment.readOnly = False;
    lastXError = 0;
    const bool attached = XShmAttach(display, &capture->segment) != 0;
    // XShmAttach only queues its request. Waiting here brings any error and lets the server attach
    // before the segment is marked for removal, after which a new attachment might fail.
    XSync(display, False);
    // Gone once both sides let go, however the test ends.
    shmctl(capture->segment.shmid, IPC_RMID, nullptr);
    capture->window = window;
    capture->size = size;
    // Stored before the outcome is checked, so that dropSharedCapture can clean up after a failed
    // attachment as well.
    shared = std::move(capture);
    if (!attached || lastXError != 0) {
        // A server that cannot attach once is not asked again; later captures go straight to the
        // ordinary request.
        hasSharedMemory = false;
        dropSharedCapture();
        return nullptr;
    }
    return shared.get();
}

void X11Session::dropSharedCapture()
{
    if (!shared)
        return;
    XShmDetach(display, &shared->segment);
    // Lets the server finish detaching before our own mapping goes.
    XSync(display, False);
    shmdt(shared->segment.shmaddr);
    // The pixels are the segment's, not Xlib's to free.
    shared->image->data = nullptr;
    XDestroyImage(shared->image);
    shared.reset();
}

// Creating the image copies the pixels, so the Screenshot stays valid when the next grab
// overwrites the buffer. The size must be the one that grab has just returned.
Screenshot X11Session::grabbedPicture(sf::Vector2u size) const
{
    sf::Image picture;
    picture.create(size.x, size.y, grabbedPixels.data());
    return Screenshot(std::move(picture));
}

std::optional<Screenshot> X11Session::capture(WindowId window)
{
    const std::optional<sf::Vector2u> size = grab(window);
    if (!size)
        return std::nullopt;
    return grabbedPicture(*size);
}

// Compares the raw buffer and makes a picture only once it differs enough. A grab that fails
// counts as no change yet, and one look is taken even with a timeout of zero.
std::optional<Screenshot> X11Session::waitForChange(WindowId window, const Screenshot& previous,
                                                    const sf::IntRect& area, std::size_t minimumDifference,
                                                    std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    do {
        const std::optional<sf::Vector2u> size = grab(window);
        if (size && differsEnough(previous, grabbedPixels.data(), *size, area, minimumDifference))
            return grabbedPicture(*size);
        std::this_thread::sleep_for(pollInterval);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

// Each wait compares with the newest picture, so `frames` counts visible changes: a redraw that
// looks the same goes unnoticed. All the waits share one deadline, and the result is empty if the
// first capture fails or a change does not come in time.
std::optional<Screenshot> X11Session::waitForFreshFrame(WindowId window, std::chrono::milliseconds timeout, int frames)
{
    const auto deadline = Clock::now() + timeout;
    std::optional<Screenshot> latest = capture(window);
    for (int seen = 0; latest && seen < frames; ++seen) {
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Time may have run out already, so a negative remainder is raised to zero, which still
        // allows one look.
        latest = waitForChange(window, *latest, latest->whole(), 1, std::max(remaining, std::chrono::milliseconds(0)));
    }
    return latest;
}

unsigned char X11Session::keycodeOf(KeySymbol key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    // Keycode 0 is Xlib's answer for a symbol that no key produces.
    if (code == 0)
        throw std::runtime_error("the display's keyboard has no key for keysym " + std::to_string(key));
    return code;
}

void X11Session::keyDown(KeySymbol key)
{
    XTestFakeKeyEvent(display, keycodeOf(key), True, CurrentTime);
    XSync(display, False);
    // Recorded once however often it is pressed, and only after the press was sent, so a key
    // without a keycode throws before it gets here.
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
    // Releases are sent whether or not heldKeys lists the key.
    for (const KeySymbol key : std::initializer_list<KeySymbol>{XK_Up, XK_Down, XK_Left, XK_Right})
        keyUp(key);
}

// A separate program sends the request. If it fails, or is still running when the time is up, the
// test is marked as failed but goes on; nothing here waits for the window to close.
void X11Session::requestClose(WindowId window)
{
    const CommandResult sent = runCommand(closeWindowProgram(), {"--id", std::to_string(window)}, closeRequestTimeout);
    if (sent.status != ExitStatus::exitedWith(0))
        ADD_FAILURE() << "no close request was sent to window " << window << ": "
                      << (sent.status ? sent.status->describe() : "still running") << "; " << sent.output;
}

} // namespace tolvenkix::testing
