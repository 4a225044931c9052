// Black-box tests of the built game: a real process on a private Xvfb display, real keys through XTEST,
// and what it shows read back from the window.

#include "running_game.hpp"
#include "screen_reading.hpp"

#include "ghost.hpp"
#include "high_scores.hpp"
#include "media.hpp"
#include "screen_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tolvenkix::testing;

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
const sf::Vector2i carStart(1000, 80);

void writeTextFile(const std::filesystem::path& path)
{
    writeFile(path, "this is plain text, not media\n");
}

bool highScoresExist(const TestFolder& folder)
{
    return std::filesystem::exists(folder.path() / tolvenkix::highScoreFileName);
}

void linkAsset(const std::filesystem::path& folder, const char* name)
{
    std::filesystem::create_symlink(assetsDirectory() / name, folder / name);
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

INSTANTIATE_TEST_SUITE_P(
    Executable, MissingOrBrokenAssets,
    ::testing::Values(
        // With neither file, the music is never tried.
        StartFailure{"NoAssets", [](const std::filesystem::path&) {}, fontFailure},
        StartFailure{"FontButNoMusic",
                     [](const std::filesystem::path& folder) { linkAsset(folder, tolvenkix::fontFile); }, musicFailure},
        StartFailure{"TextFileAsFont",
                     [](const std::filesystem::path& folder) {
                         writeTextFile(folder / tolvenkix::fontFile);
                         linkAsset(folder, tolvenkix::musicFile);
                     },
                     fontFailure},
        StartFailure{"TextFileAsMusic",
                     [](const std::filesystem::path& folder) {
                         linkAsset(folder, tolvenkix::fontFile);
                         writeTextFile(folder / tolvenkix::musicFile);
                     },
                     musicFailure}),
    [](const ::testing::TestParamInfo<StartFailure>& failure) { return std::string(failure.param.name); });

// Started with no display to open, as from a terminal without X or over ssh: one line, status 1, no file.
TEST(NoDisplay, PrintsOneLineAndExitsWithStatusOne)
{
    const char* const testDisplay = std::getenv("DISPLAY");
    const std::string kept = testDisplay != nullptr ? testDisplay : "";
    struct Case {
        const char* name;
        const char* display;
    };
    // No display named, and one named that no server answers.
    for (const Case& c : {Case{"unset", nullptr}, Case{"unreachable", ":4095"}}) {
        SCOPED_TRACE(c.name);
        const TestFolder folder;
        const TemporaryFolder logs;
        if (c.display == nullptr)
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", c.display, 1);
        ChildProcess game(folder.path(), gameExecutable(), {}, logs.path());
        setenv("DISPLAY", kept.c_str(), 1);
        const std::optional<ExitStatus> status = game.waitForExit(exitTimeout);
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, ExitStatus::exitedWith(1));
        EXPECT_EQ(game.stderrText(), "tolvenkix: cannot open the display; is DISPLAY set?\n");
        EXPECT_EQ(game.stdoutText(), "");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{tolvenkix::musicFile, tolvenkix::fontFile}))
            << "the game made a file";
    }
}

class RunningExecutable : public RunningGame {
protected:
    // With Up held, the first frame whose world below the car has slid right by the distance.
    Screenshot driveUntilShifted(const Screenshot& atRest, int distance, const std::string& name)
    {
        x11.keyDown(XK_Up);
        return waitForFrame(name, [&](const Screenshot& shot) {
            return horizontalShift(atRest, shot, lowerTrackBand, 400) >= distance;
        });
    }

    // Closes the window as a user does: a clean exit, and an unfinished race saves nothing.
    void closeAndExpectCleanExit()
    {
        ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
        EXPECT_FALSE(highScoresExist(folder));
    }
};

TEST_F(RunningExecutable, StartsWithTrackCarAndReadouts)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(x11.windowSize(window),
              sf::Vector2u(static_cast<unsigned>(tolvenkix::viewWidth), static_cast<unsigned>(tolvenkix::viewHeight)));
    const Screenshot shot = freshFrame("start");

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
    // The car drives left, so the world below it slides right while the car stays centred.
    const Screenshot driving = driveUntilShifted(atRest, 40, "driven-40px");
    x11.keyUp(XK_Up);

    EXPECT_GT(driving.countPixels(carGlyphStart, isLit), 0u);
    EXPECT_GT(driving.countPixels(topWallRow, isLit), 500u) << "the car left the straight";

    // A number with more digits: the readout grows by at least one character, and is still green.
    const std::optional<sf::IntRect> before = atRest.boundsOf(speedReadoutArea, isGreen);
    const std::optional<sf::IntRect> after = driving.boundsOf(speedReadoutArea, isGreen);
    ASSERT_TRUE(before.has_value() && after.has_value());
    EXPECT_GE(after->width, before->width + 8);

    closeAndExpectCleanExit();
}

TEST_F(RunningExecutable, HoldingLeftAtRestTurnsOnlyTheCar)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot atRest = freshFrame("at-rest");
    const GameLook look;
    // Left from facing left turns the nose down the window, never up; then on until it points down.
    std::optional<double> firstTurn;
    x11.keyDown(XK_Left);
    waitForFrame("turning", [&](const Screenshot& shot) {
        firstTurn = carHeading(look, shot, carStart);
        return firstTurn && std::abs(*firstTurn - 180.0) >= 5.0;
    });
    x11.keyUp(XK_Left);
    EXPECT_LT(*firstTurn, 180.0) << "Left turned the car's nose up";
    turnAtRestTo(look, carStart, 90.0, 10.0);
    const Screenshot turned = freshFrame("turned");

    EXPECT_GT(differingPixels(atRest, turned, carBox), 20u);
    // Facing left, a left turn points the nose down the screen.
    const std::optional<sf::IntRect> car = turned.boundsOf(carBox, isLit);
    ASSERT_TRUE(car.has_value());
    EXPECT_GE(car->top + car->height, 420);

    // A car at rest does not move: everything but the car and the clock is as it was.
    EXPECT_EQ(differingPixels(atRest, turned, {0, 100, 1000, 240}), 0u);
    EXPECT_EQ(differingPixels(atRest, turned, {0, 460, 1000, 340}), 0u);

    closeAndExpectCleanExit();
}

TEST_F(RunningExecutable, ClosingWhileDrivingEndsCleanlyAndSavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot atRest = freshFrame("at-rest");
    // Up stays held through the close.
    driveUntilShifted(atRest, 5, "driving-at-close");

    closeAndExpectCleanExit();
}

// A ghost file cut short is told in one line and left as it is; the game runs without a ghost.
TEST_F(RunningExecutable, ADamagedGhostFileIsToldAndLeftUntouched)
{
    const std::string damaged = "tolvenkix-ghost 1\ncircuit 0123456789abcdef\npoints 70000\ntime 300";
    const fs::path ghostFile = folder.path() / tolvenkix::ghostFileName;
    writeFile(ghostFile, damaged);
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot shot = freshFrame("damaged-ghost");
    EXPECT_EQ(shot.countPixels(shot.whole(), isGhostViolet), 0u) << "a ghost was drawn";
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());

    EXPECT_EQ(readFile(ghostFile), damaged);
    EXPECT_EQ(namesIn(folder.path()).count(std::string(tolvenkix::ghostFileName) + ".corrupt"), 0u);
    const std::string told = game->stderrText();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find(tolvenkix::ghostFileName), std::string::npos) << told;
}

} // namespace
