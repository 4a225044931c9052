/*
 * Starts the built game as a child process and judges it by what its window shows, so every check
 * works on captured pictures and key presses, not on the game's own state. The fixture's start()
 * has to come first, because the other fixture methods use the window it finds. Waiting for a
 * condition goes through waitForFrame(), which settledHeading() builds on and turnAtRestTo() in
 * turn repeats after each key press. Timeouts there end in exceptions, while waitUntilListMarks()
 * answers false.
 */
#include "running_game.hpp"

#include "car_tuning.hpp"
#include "circuit_list.hpp"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace tolvenkix::testing {

std::filesystem::path gameExecutable()
{
    return TOLVENKIX_EXECUTABLE;
}

HeadlessRun runWithoutDisplay(const std::filesystem::path& workingFolder, const std::vector<std::string>& arguments,
                              std::chrono::milliseconds timeout)
{
    const TemporaryFolder logs;
    const char* const testDisplay = std::getenv("DISPLAY");
    // Copied before the variable is removed, since the pointer from getenv may no longer be valid
    // after unsetenv or setenv.
    const std::string kept = testDisplay != nullptr ? testDisplay : "";
    // The child takes its environment when it starts, so DISPLAY must be gone before the
    // constructor below and can be put back right after it, leaving later tests their display.
    unsetenv("DISPLAY");
    ChildProcess game(workingFolder, gameExecutable(), arguments, logs.path());
    if (testDisplay != nullptr)
        setenv("DISPLAY", kept.c_str(), 1);
    HeadlessRun run;
    run.status = game.waitForExit(timeout);
    run.out = game.stdoutText();
    run.err = game.stderrText();
    return run;
}

void RunningGame::start(const std::vector<std::string>& arguments)
{
    game.emplace(folder.path(), arguments);
    const std::optional<WindowId> found = x11.waitForWindow(gameWindowTitle, windowTimeout);
    // A fatal assertion only returns from this function, so on failure window keeps its earlier
    // value and the caller goes on unless it checks for the failure.
    ASSERT_TRUE(found.has_value()) << "no drawn " << gameWindowTitle << " window; stderr: " << game->stderrText();
    window = *found;
}

Screenshot RunningGame::freshFrame(const std::string& name)
{
    std::optional<Screenshot> shot = x11.waitForFreshFrame(window, frameTimeout);
    if (!shot)
        throw std::runtime_error("the game drew no new frame");
    saveScreenshot(*shot, name);
    return *shot;
}

// Takes a strip one row spacing high for each index and counts its yellow pixels. The neighbours
// must have none, so a picture caught with two rows marked does not pass; for row 0 the strip just
// above the list is checked as well.
bool RunningGame::waitUntilListMarks(int row, const std::string& name)
{
    const auto yellowIn = [](const Screenshot& shot, int index) {
        const int top = static_cast<int>(tolvenkix::circuitListFirstRowY +
                                         static_cast<float>(index) * tolvenkix::circuitListRowSpacing);
        return shot.countPixels({0, top, 1000, static_cast<int>(tolvenkix::circuitListRowSpacing)}, isYellow);
    };
    const auto deadline = std::chrono::steady_clock::now() + frameTimeout;
    std::optional<Screenshot> shot;
    do {
        shot = x11.capture(window);
        if (shot && yellowIn(*shot, row) >= 100 && yellowIn(*shot, row - 1) == 0 && yellowIn(*shot, row + 1) == 0) {
            saveScreenshot(*shot, name);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    if (shot)
        saveScreenshot(*shot, name);
    return false;
}

Screenshot RunningGame::waitForFrame(const std::string& name, const std::function<bool(const Screenshot&)>& shows,
                                     std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::optional<Screenshot> shot = x11.waitForFreshFrame(window, frameTimeout, 1);
        if (!shot)
            throw std::runtime_error("the game drew no new frame while waiting for " + name);
        if (shows(*shot)) {
            saveScreenshot(*shot, name);
            return *shot;
        }
        // Looked at only after a frame has failed the test, so a matching frame that arrives late
        // still counts, and the wait can overrun the limit by the time one frame takes.
        if (std::chrono::steady_clock::now() > deadline) {
            saveScreenshot(*shot, name + "-never");
            throw std::runtime_error("no frame showed " + name + " within " + std::to_string(limit.count()) + " s");
        }
    }
}

double RunningGame::settledHeading(const GameLook& look, sf::Vector2i car)
{
    std::optional<double> previous;
    std::optional<double> heading;
    waitForFrame("a settled heading", [&](const Screenshot& shot) {
        previous = heading;
        heading = carHeading(look, shot, car);
        // The first frame has no previous reading and cannot match. An unreadable heading also
        // starts the comparison anew, so two readable frames in a row must agree.
        return heading && heading == previous;
    });
    return *heading;
}

double RunningGame::turnAtRestTo(const GameLook& look, sf::Vector2i car, double target, double tolerance)
{
    constexpr double degreesPerSecond = static_cast<double>(tolvenkix::carTurnRate) * 180.0 / 3.141592653589793;
    const auto deadline = std::chrono::steady_clock::now() + steerTimeout;
    for (;;) {
        // With the car at 10 and the target at 350 the difference of 340 becomes -20, so the left
        // key is held for 20 degrees' worth of time.
        const double heading = settledHeading(look, car);
        // The other way round when that is shorter: from -180 to 180.
        const double turn = std::remainder(target - heading, 360.0);
        if (std::abs(turn) <= tolerance)
            return heading;
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the car was not turned to " + std::to_string(target) + " degrees; it stands at " +
                                     std::to_string(heading));
        const KeySymbol key = turn > 0.0 ? XK_Right : XK_Left;
        x11.keyDown(key);
        // Degrees over degrees per second, in microseconds: at a rate of 180, a turn of 90 would
        // be held for 500000.
        std::this_thread::sleep_for(std::chrono::microseconds(std::lround(std::abs(turn) / degreesPerSecond * 1e6)));
        x11.keyUp(key);
    }
}

void RunningGame::closeAndExpectExit(ExitStatus expected)
{
    x11.requestClose(window);
    const std::optional<ExitStatus> status = game->waitForExit(exitTimeout);
    // Stops here without a status, as the next line reads it. The window is checked last, once the
    // process has ended.
    ASSERT_TRUE(status.has_value()) << "still running after the close request";
    EXPECT_EQ(*status, expected) << "stderr: " << game->stderrText();
    EXPECT_FALSE(x11.windowTitle(window).has_value()) << "the window outlived the process";
}

} // namespace tolvenkix::testing
