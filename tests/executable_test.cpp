// Black-box tests of the built game: a real process on a private Xvfb display, real keys through XTEST,
// and what it shows read back from the window.

#include "x11_session.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tolvenkix::testing::ExitStatus;
using tolvenkix::testing::GameProcess;
using tolvenkix::testing::Screenshot;
using tolvenkix::testing::TestFolder;
using tolvenkix::testing::WindowId;
using tolvenkix::testing::X11Session;

constexpr auto startTimeout = 30s;
constexpr auto exitTimeout = 15s;
constexpr auto frameTimeout = 10s;

// Window areas of the start picture; the camera keeps the car at the window point (500,400).
const sf::IntRect topWallRow(0, 320, 1000, 30);
// Between the wall rows above and below the car.
const sf::IntRect carBox(440, 360, 120, 85);
const sf::IntRect carGlyphStart(455, 375, 50, 30);
const sf::IntRect speedReadoutArea(15, 740, 220, 55);
const sf::IntRect clockArea(400, 40, 200, 50);
const sf::IntRect savedTimesFirstLine(15, 100, 320, 35);
// Track and title lettering below the car, clear of every readout.
const sf::IntRect lowerTrackBand(0, 560, 1000, 180);

void writeTextFile(const std::filesystem::path& path)
{
    std::ofstream(path) << "this is plain text, not media\n";
}

bool highScoresExist(const TestFolder& folder)
{
    return std::filesystem::exists(folder.path() / "high_scores.txt");
}

struct StartFailure {
    const char* name;
    std::function<void(const std::filesystem::path&)> prepareFolder;
    const char* expectedStderr;
};

void PrintTo(const StartFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class MissingOrBrokenAssets : public ::testing::TestWithParam<StartFailure> {};

// The game must print exactly one line and end with status 1; the window it opened goes with it.
TEST_P(MissingOrBrokenAssets, PrintOneLineAndExitWithStatusOne)
{
    const TestFolder folder(false);
    GetParam().prepareFolder(folder.path());
    GameProcess game(folder.path());
    const std::optional<ExitStatus> status = game.waitForExit(exitTimeout);

    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_EQ(*status, ExitStatus::exitedWith(1));
    EXPECT_EQ(game.stderrText(), GetParam().expectedStderr);
    EXPECT_EQ(game.stdoutText(), "");
    EXPECT_FALSE(highScoresExist(folder));
}

const char* const fontFailure = "Failed to load font\n";
const char* const musicFailure = "Failed to load background music\n";
const auto assetPath = [](const char* name) { return tolvenkix::testing::assetsDirectory() / name; };

INSTANTIATE_TEST_SUITE_P(
    Executable, MissingOrBrokenAssets,
    ::testing::Values(
        // With neither file, the music is never tried.
        StartFailure{"NoAssets", [](const std::filesystem::path&) {}, fontFailure},
        StartFailure{"FontButNoMusic",
                     [](const std::filesystem::path& folder) {
                         std::filesystem::create_symlink(assetPath("cascaydia.otf"), folder / "cascaydia.otf");
                     },
                     musicFailure},
        StartFailure{"TextFileAsFont",
                     [](const std::filesystem::path& folder) {
                         writeTextFile(folder / "cascaydia.otf");
                         std::filesystem::create_symlink(assetPath("background_music.wav"),
                                                         folder / "background_music.wav");
                     },
                     fontFailure},
        StartFailure{"TextFileAsMusic",
                     [](const std::filesystem::path& folder) {
                         std::filesystem::create_symlink(assetPath("cascaydia.otf"), folder / "cascaydia.otf");
                         writeTextFile(folder / "background_music.wav");
                     },
                     musicFailure}),
    [](const ::testing::TestParamInfo<StartFailure>& failure) { return std::string(failure.param.name); });

// A started game with its window found and on screen.
class RunningExecutable : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& arguments = {})
    {
        game.emplace(folder.path(), arguments);
        const std::optional<WindowId> found = x11.waitForWindow("TOLVENKIX", startTimeout);
        ASSERT_TRUE(found.has_value()) << "no drawn TOLVENKIX window; stderr: " << game->stderrText();
        window = *found;
    }

    Screenshot freshFrame(const std::string& name)
    {
        std::optional<Screenshot> shot = x11.waitForFreshFrame(window, frameTimeout);
        if (!shot)
            throw std::runtime_error("the game drew no new frame");
        tolvenkix::testing::saveScreenshot(*shot, name);
        return *shot;
    }

    void holdKey(tolvenkix::testing::KeySymbol key, std::chrono::milliseconds duration)
    {
        x11.keyDown(key);
        std::this_thread::sleep_for(duration);
    }

    // Closes the window as a user does: a clean exit, and an unfinished race saves nothing.
    void closeAndExpectCleanExit()
    {
        x11.requestClose(window);
        const std::optional<ExitStatus> status = game->waitForExit(exitTimeout);
        ASSERT_TRUE(status.has_value()) << "still running after the close request";
        EXPECT_EQ(*status, ExitStatus::exitedWith(0)) << "stderr: " << game->stderrText();
        EXPECT_FALSE(highScoresExist(folder));
        EXPECT_FALSE(x11.windowTitle(window).has_value()) << "the window outlived the process";
    }

    TestFolder folder;
    X11Session x11;
    std::optional<GameProcess> game;
    WindowId window = 0;
};

TEST_F(RunningExecutable, StartsWithTrackCarAndReadoutsAndIgnoresArguments)
{
    ASSERT_NO_FATAL_FAILURE(start({"--fullscreen", "-x", "nonsense", "42"}));
    EXPECT_EQ(x11.windowSize(window), sf::Vector2u(1000, 800));
    const Screenshot shot = freshFrame("start");
    using tolvenkix::testing::isBrightWhite;
    using tolvenkix::testing::isGreen;
    using tolvenkix::testing::isLit;

    // The top straight's outer wall crosses the whole window above the car.
    const std::optional<sf::IntRect> wall = shot.boundsOf(topWallRow, isBrightWhite);
    ASSERT_TRUE(wall.has_value());
    EXPECT_GE(wall->width, 950);
    EXPECT_GE(shot.countPixels(topWallRow, isBrightWhite), 500u);

    // The glyph is drawn from the car's point turned 180 degrees, so it lies just left of and above the centre.
    const std::optional<sf::IntRect> car = shot.boundsOf(carBox, isLit);
    ASSERT_TRUE(car.has_value()) << "no car near the window centre";
    EXPECT_LE(car->left + car->width, 503);
    EXPECT_LE(car->top + car->height, 403);
    EXPECT_GE(car->left, 450);
    EXPECT_GE(car->top, 370);

    const std::optional<sf::IntRect> speed = shot.boundsOf(speedReadoutArea, isGreen);
    ASSERT_TRUE(speed.has_value()) << "no green speed readout";
    EXPECT_NEAR(speed->left, 27, 5);
    EXPECT_GT(shot.countPixels(clockArea, isBrightWhite), 50u) << "no white race clock";
    const std::optional<sf::IntRect> savedTimes = shot.boundsOf(savedTimesFirstLine, isBrightWhite);
    ASSERT_TRUE(savedTimes.has_value()) << "no saved-times line";
    EXPECT_NEAR(savedTimes->left, 27, 5);
    // "Quadrant 1: 00:00:000" is 21 characters, about 11 pixels each.
    EXPECT_GE(savedTimes->width, 180);

    closeAndExpectCleanExit();
}

TEST_F(RunningExecutable, HoldingUpDrivesLeftAlongTheTopStraightAndRaisesTheSpeedReadout)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot atRest = freshFrame("at-rest");
    holdKey(XK_Up, 3000ms);
    const Screenshot driving = freshFrame("after-3s-of-up");
    x11.keyUp(XK_Up);

    // The car drives left, so the world below it slides right while the car stays centred.
    EXPECT_GE(tolvenkix::testing::horizontalShift(atRest, driving, lowerTrackBand, 400), 30);
    EXPECT_GT(driving.countPixels(carGlyphStart, tolvenkix::testing::isLit), 0u);
    EXPECT_GT(driving.countPixels(topWallRow, tolvenkix::testing::isLit), 500u) << "the car left the straight";

    // A number with more digits: the readout grows by at least one character, and is still green.
    const std::optional<sf::IntRect> before = atRest.boundsOf(speedReadoutArea, tolvenkix::testing::isGreen);
    const std::optional<sf::IntRect> after = driving.boundsOf(speedReadoutArea, tolvenkix::testing::isGreen);
    ASSERT_TRUE(before.has_value() && after.has_value());
    EXPECT_GE(after->width, before->width + 8);

    closeAndExpectCleanExit();
}

TEST_F(RunningExecutable, HoldingLeftAtRestTurnsOnlyTheCar)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot atRest = freshFrame("at-rest");
    holdKey(XK_Left, 1000ms);
    // Released before the capture, so a slow frame cannot stretch the turn.
    x11.keyUp(XK_Left);
    const Screenshot turned = freshFrame("after-1s-of-left");

    EXPECT_GT(tolvenkix::testing::differingPixels(atRest, turned, carBox), 20u);
    // Facing left, a left turn points the nose down the screen.
    const std::optional<sf::IntRect> car = turned.boundsOf(carBox, tolvenkix::testing::isLit);
    ASSERT_TRUE(car.has_value());
    EXPECT_GE(car->top + car->height, 420);

    // A car at rest does not move: everything but the car and the clock is as it was.
    EXPECT_EQ(tolvenkix::testing::differingPixels(atRest, turned, {0, 100, 1000, 240}), 0u);
    EXPECT_EQ(tolvenkix::testing::differingPixels(atRest, turned, {0, 460, 1000, 340}), 0u);

    closeAndExpectCleanExit();
}

TEST_F(RunningExecutable, ClosingWhileDrivingEndsCleanlyAndSavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot atRest = freshFrame("at-rest");
    holdKey(XK_Up, 1000ms);
    const Screenshot driving = freshFrame("driving-at-close");
    ASSERT_GE(tolvenkix::testing::horizontalShift(atRest, driving, lowerTrackBand, 400), 1) << "not moving";

    closeAndExpectCleanExit();
}

} // namespace
