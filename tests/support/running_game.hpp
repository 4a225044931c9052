#pragma once

// The built game, run as a player runs it:
//   gameExecutable(), GameProcess   the game as a child process, by default the one this tree built
//   runWithoutDisplay()             the game run to its end with DISPLAY unset, for the options that need none
//   gameWindowTitle, the timeouts   named here once, for every test that starts the game
//   RunningGame                     a fixture: a test folder with the assets, a display session, and
//                                   start() / freshFrame() / closeAndExpectExit() around the checks, and
//                                   waitForFrame(): fresh frames until one shows what the test steers for,
//                                   waitUntilListMarks(): the circuit list's chosen row as the screen marks it,
//                                   turnAtRestTo(): the car turned until its glyph shows the heading
// A new black-box test derives from RunningGame (or uses GameProcess for a game that must not start)
// and holds only its checks.

#include "files.hpp"
#include "processes.hpp"
#include "screen_reading.hpp"
#include "screenshots.hpp"
#include "x11_session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvenkix::testing {

// The title the game's window carries.
inline constexpr const char* gameWindowTitle = "TOLVENKIX";

// Generous, as the first start of Mesa on a loaded machine takes seconds; a test never waits
// the full time unless it fails.
inline constexpr std::chrono::seconds windowTimeout{30};
inline constexpr std::chrono::seconds exitTimeout{15};
inline constexpr std::chrono::seconds frameTimeout{10};
// For a car driven or turned until the window shows it where a test needs it: many times what it takes.
inline constexpr std::chrono::seconds steerTimeout{30};

[[nodiscard]] std::filesystem::path gameExecutable();

class GameProcess : public ChildProcess {
public:
    explicit GameProcess(const std::filesystem::path& workingFolder, const std::vector<std::string>& arguments = {},
                         const std::filesystem::path& executable = gameExecutable())
        : ChildProcess(workingFolder, executable, arguments)
    {
    }
};

// How a run of the game without a display ended and what it printed.
struct HeadlessRun {
    // Empty when the game was still running at the timeout; it is killed then.
    std::optional<ExitStatus> status;
    std::string out;
    std::string err;
};

// Runs the game in the working folder with these arguments and DISPLAY unset, as on a machine with
// no display, until it ends or the timeout passes; its streams are kept in a folder of their own.
[[nodiscard]] HeadlessRun runWithoutDisplay(const std::filesystem::path& workingFolder,
                                            const std::vector<std::string>& arguments,
                                            std::chrono::milliseconds timeout = exitTimeout);

class RunningGame : public ::testing::Test {
protected:
    // Starts the game in the test folder and waits for its drawn window; a fatal failure when none comes.
    void start(const std::vector<std::string>& arguments = {});
    // A frame drawn after this call, saved under the name; throws when the game draws none.
    Screenshot freshFrame(const std::string& name);
    // The first fresh frame that shows what the test waits for, saved under the name; throws, with the
    // last frame saved, when none does within the limit.
    Screenshot waitForFrame(const std::string& name, const std::function<bool(const Screenshot&)>& shows,
                            std::chrono::seconds limit = steerTimeout);
    // Whether a capture showed the list of the circuits marking this row alone in the chosen row's
    // colour, within frameTimeout; the last capture is saved under the name. Captures, not fresh
    // frames, as the list holds the race.
    [[nodiscard]] bool waitUntilListMarks(int row, const std::string& name);
    // The car's heading in degrees, as carHeading reads it, once two fresh frames show the same.
    double settledHeading(const GameLook& look, sf::Vector2i car);
    // Turns the car at rest at that place until its heading is within the tolerance of the target, in
    // degrees: each turn is held for as long as the game's turn rate needs, then the heading is read
    // again, so a starved game that turned less is turned on. Returns the heading reached.
    double turnAtRestTo(const GameLook& look, sf::Vector2i car, double target, double tolerance);
    // Closes the window as a user does; the process must end with that status and take its window along.
    void closeAndExpectExit(ExitStatus expected = ExitStatus::exitedWith(0));

    TestFolder folder;
    X11Session x11;
    std::optional<GameProcess> game;
    WindowId window = 0;
};

} // namespace tolvenkix::testing
