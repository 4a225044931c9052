// Runs a fixed number of frames of the real game, or of the minimal program, with a fixed frame
// time and no pause, so that callgrind counts the same work every time. The first WARMUP frames
// (default 30) are not collected: they rasterise glyphs and have the renderer compile its shaders.
// Only this thread is collected, so the renderer's worker threads are left out.
//   valgrind --tool=callgrind --collect-atstart=no tolvenkix_bench_frames MODE FRAMES [WARMUP]
// MODE: game (the start of a race, idle), drive (Up held through XTEST all along, as a player
// would), lap (idle in the third lap: two lap scores and six quadrant marks listed), end (the end
// screen with a full high-score table, three lap scores and one mark listed), minimal (the
// minimal program's frame), whole (the same with the whole opening picture).
#include "game.hpp"
#include "minimal_scene.hpp"

#include <SFML/System/Err.hpp>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

namespace {

constexpr float frameSeconds = 0.034f;

// Holds a key down on the display for as long as it lives.
class HeldKey {
public:
    explicit HeldKey(KeySym key) : display(XOpenDisplay(nullptr))
    {
        if (display == nullptr)
            return;
        code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XSync(display, False);
    }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;
    ~HeldKey()
    {
        if (display == nullptr)
            return;
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }

private:
    Display* display;
    KeyCode code = 0;
};

long warmupFrames = 30;

void runFrames(long frames, const std::function<void()>& frame)
{
    for (long i = 0; i < warmupFrames; ++i)
        frame();
    CALLGRIND_TOGGLE_COLLECT;
    for (long i = 0; i < frames; ++i)
        frame();
    CALLGRIND_TOGGLE_COLLECT;
}

} // namespace

int main(int argc, char** argv)
{
    const long frames = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (argc >= 4)
        warmupFrames = std::strtol(argv[3], nullptr, 10);
    if (argc > 4 || frames < 1 || warmupFrames < 0) {
        std::fputs("usage: frame_profile game|drive|lap|end|minimal|whole FRAMES [WARMUP]\n", stderr);
        return 2;
    }
    sf::err().rdbuf(nullptr);
    if (std::strcmp(argv[1], "minimal") == 0 || std::strcmp(argv[1], "whole") == 0) {
        sf::RenderWindow window;
        tolvenkix::bench::openGameWindow(window, "TOLVENKIX minimal frame");
        tolvenkix::bench::MinimalScene scene(std::strcmp(argv[1], "whole") == 0);
        if (!scene.load())
            return 1;
        runFrames(frames, [&] { scene.frame(window); });
        return 0;
    }
    const bool drive = std::strcmp(argv[1], "drive") == 0;
    Game game;
    game.prepareRun();
    if (std::strcmp(argv[1], "lap") == 0 || std::strcmp(argv[1], "end") == 0) {
        // On the top straight, in the quadrant of the last mark, so that no lap is completed.
        game.racecar.setPosition(2000.0f, 100.0f);
        game.lapScores = {61234, 58765};
        game.quadrantLog = {{1, "01:10:250"}, {2, "01:16:500"}, {1, "01:25:125"},
                            {2, "01:31:875"}, {3, "01:40:000"}, {4, "01:52:375"}};
    }
    if (std::strcmp(argv[1], "end") == 0) {
        // As the third lap leaves them; the table is taken as saved already, so no file is written.
        game.lapScores.push_back(60001);
        game.quadrantLog = {{1, "03:21:125"}};
        game.highScores = {64000, 63000, 62000, 61000, 60001, 59000, 58000, 57000, 56000, 55000};
        game.raceEnd.markRecorded();
    }
    std::optional<HeldKey> up;
    if (drive)
        up.emplace(XK_Up);
    runFrames(frames, [&] { game.runFrame(frameSeconds); });
    return 0;
}
