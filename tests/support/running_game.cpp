#include "running_game.hpp"

#include <stdexcept>

namespace tolvenkix::testing {

std::filesystem::path gameExecutable()
{
    return TOLVENKIX_EXECUTABLE;
}

void RunningGame::start(const std::vector<std::string>& arguments)
{
    game.emplace(folder.path(), arguments);
    const std::optional<WindowId> found = x11.waitForWindow(gameWindowTitle, windowTimeout);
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
        if (std::chrono::steady_clock::now() > deadline) {
            saveScreenshot(*shot, name + "-never");
            throw std::runtime_error("no frame showed " + name + " within " + std::to_string(limit.count()) + " s");
        }
    }
}

void RunningGame::closeAndExpectExit(ExitStatus expected)
{
    x11.requestClose(window);
    const std::optional<ExitStatus> status = game->waitForExit(exitTimeout);
    ASSERT_TRUE(status.has_value()) << "still running after the close request";
    EXPECT_EQ(*status, expected) << "stderr: " << game->stderrText();
    EXPECT_FALSE(x11.windowTitle(window).has_value()) << "the window outlived the process";
}

} // namespace tolvenkix::testing
