// A whole race through the built game: three laps driven with nothing but key presses through XTEST,
// steered by what the window shows (see race_driver.hpp), then the end screen, the saved table and the
// close are checked.

#include "race_driver.hpp"
#include "running_game.hpp"
#include "screen_reading.hpp"

#include "fingerprint.hpp"
#include "ghost.hpp"
#include "high_scores.hpp"
#include "overlays.hpp"
#include "race_rules.hpp"
#include "track_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tolvenkix::testing;

class RaceEndToEnd : public RunningGame {
protected:
    void startRace()
    {
        ASSERT_NO_FATAL_FAILURE(start());
        look.emplace();
        driver.emplace(x11, window, *look);
    }

    // Drives the whole race and returns the best lap as the list showed the laps' points.
    View driveRace()
    {
        const auto started = std::chrono::steady_clock::now();
        View finish = driver->driveRace();
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
        std::cout << "race driven in " << seconds.count() << " s, lap points";
        for (const long points : driver->lapPoints())
            std::cout << " " << points;
        std::cout << std::endl;
        saveScreenshot(finish.screenshot(), "end-screen");
        return finish;
    }

    // Lap points never exceed maxLapPoints, so they fit the table's entries.
    [[nodiscard]] std::int32_t bestLapOfTheList() const
    {
        const std::vector<long>& laps = driver->lapPoints();
        return static_cast<std::int32_t>(*std::max_element(laps.begin(), laps.end()));
    }

    // The end screen in place of the clock: the best lap, then exactly the given table, highest first.
    void expectEndScreen(const View& finish, const ScoreTable& table)
    {
        EXPECT_GE(driver->clockPixelsDuringRace(), 100u) << "no race clock was seen during the race";
        EXPECT_LE(finish.overlayPixels(clockArea), 3u) << "the race clock is still drawn";

        const std::int32_t best = bestLapOfTheList();
        EXPECT_EQ(finish.numberAfter("Best Lap: ", tolvenkix::endGameCharacterSize, endScreenOrigin), best);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const int line = static_cast<int>(i) + 1;
            const std::string prefix = "High Score #" + std::to_string(line) + ": ";
            EXPECT_EQ(finish.numberAfter(prefix, tolvenkix::endGameCharacterSize,
                                         endScreenOrigin + sf::Vector2i(0, line * lineSpacing)),
                      table[i])
                << "on line " << line + 1 << " of the end screen";
        }
        EXPECT_TRUE(finish.isBlankLine(endScreenOrigin, static_cast<int>(table.size()) + 1, endScreenLineWidth,
                                       endScreenLineHeight))
            << "the end screen has more lines than the table";
        EXPECT_TRUE(finish.shows(tolvenkix::endGameHint(tolvenkix::defaultKeyBindings()),
                                 tolvenkix::endGameHintCharacterSize,
                                 endScreenOrigin + sf::Vector2i(0, tolvenkix::endGameHintLineIndex * lineSpacing)))
            << "the end screen does not show its keys";
    }

    // Nothing on screen changes any more, whichever arrow key is held.
    void expectArrowKeysToChangeNothing(const View& finish)
    {
        x11.keyDown(XK_Up);
        std::this_thread::sleep_for(300ms);
        const std::optional<Screenshot> first = x11.capture(window);
        std::this_thread::sleep_for(1s);
        const std::optional<Screenshot> second = x11.capture(window);
        x11.keyUp(XK_Up);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(differingPixels(*first, *second), 0u) << "Up held changed the picture";
        EXPECT_EQ(differingPixels(finish.screenshot(), *second), 0u) << "Up held changed the end screen";
        for (const KeySymbol key : std::initializer_list<KeySymbol>{XK_Down, XK_Left, XK_Right}) {
            x11.keyDown(key);
            std::this_thread::sleep_for(1s);
            const std::optional<Screenshot> held = x11.capture(window);
            x11.keyUp(key);
            ASSERT_TRUE(held);
            EXPECT_EQ(differingPixels(finish.screenshot(), *held), 0u)
                << "holding key " << key << " changed the end screen";
        }
    }

    [[nodiscard]] fs::path scoresPath() const { return folder.path() / tolvenkix::highScoreFileName; }
    [[nodiscard]] fs::path ghostPath() const { return folder.path() / tolvenkix::ghostFileName; }

    // The violet ghost's pixels in a picture, and where they are, the car's own place left out.
    struct GhostSighting {
        std::size_t pixels = 0;
        std::optional<sf::IntRect> bounds;
    };
    [[nodiscard]] static GhostSighting ghostIn(const Screenshot& shot)
    {
        return {shot.countPixels(shot.whole(), isGhostViolet), shot.boundsOf(shot.whole(), isGhostViolet)};
    }

    std::optional<GameLook> look;
    std::optional<RaceDriver> driver;
};

TEST_F(RaceEndToEnd, ThreeLapsEndWithTheBestLapShownAndSavedAsTheOnlyEntry)
{
    ASSERT_NO_FATAL_FAILURE(startRace());
    const View finish = driveRace();
    const std::int32_t best = bestLapOfTheList();
    expectEndScreen(finish, {best});

    const std::string saved = readFile(scoresPath());
    const std::optional<ScoreTable> table = tableFromText(saved);
    ASSERT_TRUE(table.has_value()) << "not one whole number per line: \"" << saved << "\"";
    ASSERT_EQ(table->size(), 1u) << saved;
    EXPECT_GE(table->front(), 1);
    EXPECT_LE(table->front(), static_cast<std::int32_t>(tolvenkix::maxLapPoints));
    EXPECT_EQ(table->front(), best);

    expectArrowKeysToChangeNothing(finish);

    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
    EXPECT_EQ(readFile(scoresPath()), saved) << "closing the window changed the table";
}

TEST_F(RaceEndToEnd, AFullTableLosesItsLowestEntryToTheNewBestLap)
{
    const ScoreTable previous = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    writeFile(scoresPath(), tableText(previous));
    ASSERT_NO_FATAL_FAILURE(startRace());
    const View finish = driveRace();
    const std::int32_t best = bestLapOfTheList();
    ASSERT_GT(best, previous.front()) << "the best lap does not rank first";
    const ScoreTable expected = {best, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    expectEndScreen(finish, expected);

    const std::string saved = readFile(scoresPath());
    EXPECT_EQ(tableFromText(saved), expected) << "saved: \"" << saved << "\"";

    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
    EXPECT_EQ(readFile(scoresPath()), saved) << "closing the window changed the table";
}

TEST_F(RaceEndToEnd, AFolderInPlaceOfTheTableStillLetsTheRaceEnd)
{
    fs::create_directory(scoresPath());
    writeFile(scoresPath() / "inside.txt", "kept\n");
    ASSERT_NO_FATAL_FAILURE(startRace());
    const View finish = driveRace();
    // The race's best lap is still offered to the table the game keeps while it runs.
    expectEndScreen(finish, {bestLapOfTheList()});

    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
    EXPECT_TRUE(fs::is_directory(scoresPath()));
    EXPECT_EQ(readFile(scoresPath() / "inside.txt"), "kept\n");
}

// A FIFO with no writer would hold an open for reading for ever, and one with a reader would take
// a write; the race ends all the same, and the FIFO stays as it was.
TEST_F(RaceEndToEnd, AFifoInPlaceOfTheTableIsNeitherWaitedOnNorReplaced)
{
    ASSERT_EQ(::mkfifo(scoresPath().c_str(), 0644), 0);
    ASSERT_NO_FATAL_FAILURE(startRace());
    const View finish = driveRace();
    expectEndScreen(finish, {bestLapOfTheList()});

    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
    struct stat info {};
    ASSERT_EQ(::lstat(scoresPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
    EXPECT_EQ(game->stderrText(),
              "tolvenkix: high scores not read from or saved to high_scores.txt: not a regular file\n");
}

TEST_F(RaceEndToEnd, EnterOnTheEndScreenStartsASecondRaceWhoseBestLapJoinsTheFirstInTheFile)
{
    ASSERT_NO_FATAL_FAILURE(startRace());
    const View firstFinish = driveRace();
    const std::int32_t firstBest = bestLapOfTheList();
    expectEndScreen(firstFinish, {firstBest});
    EXPECT_EQ(tableFromText(readFile(scoresPath())), ScoreTable{firstBest});
    expectArrowKeysToChangeNothing(firstFinish);

    // The race's best lap is the ghost now.
    const tolvenkix::GhostReading ghost =
        tolvenkix::readGhostFile(ghostPath().string(), tolvenkix::fingerprint(tolvenkix::trackPicture()));
    ASSERT_TRUE(ghost.ghost) << "no usable ghost file after the race: " << ghost.problem;
    EXPECT_EQ(ghost.ghost->points, static_cast<std::uint32_t>(firstBest));
    EXPECT_EQ(ghost.ghost->marks.size(), tolvenkix::lapRoute.size());
    EXPECT_GT(ghost.ghost->path.size(), 100u);

    x11.keyDown(XK_Return);
    x11.keyUp(XK_Return);
    const Screenshot& endScreen = firstFinish.screenshot();
    ASSERT_TRUE(x11.waitForChange(window, endScreen, endScreen.whole(), 1000, frameTimeout).has_value())
        << "Enter left the end screen as it was";

    // The next race shows the ghost driving off while the car rests on the start line. The ghost's
    // lap begins with the car coming to rest and waiting on its driver, as long as the driver then
    // took to see it still; by the time the lap reached its next quadrant it had surely driven off.
    ASSERT_GE(ghost.ghost->marks.size(), 2u);
    const auto drivenOff = std::chrono::milliseconds(ghost.ghost->marks[1].lapMs) + 700ms;
    const auto newRaceSeen = std::chrono::steady_clock::now();
    const Screenshot early = freshFrame("ghost-early");
    const GhostSighting first = ghostIn(early);
    EXPECT_GE(first.pixels, 10u) << "no ghost at the start of the new race";
    ASSERT_TRUE(first.bounds);
    std::optional<Screenshot> later;
    GhostSighting second;
    do {
        std::this_thread::sleep_for(700ms);
        later = freshFrame("ghost-later");
        second = ghostIn(*later);
    } while ((!second.bounds || *second.bounds == *first.bounds) &&
             std::chrono::steady_clock::now() - newRaceSeen < drivenOff);
    EXPECT_GE(second.pixels, 10u) << "no ghost after a moment";
    ASSERT_TRUE(second.bounds);
    EXPECT_NE(*first.bounds, *second.bounds) << "the ghost does not move";
    const Screenshot& last = *later;
    for (const Screenshot* shot : {&early, &last}) {
        const std::optional<CarFix> fix = locateCar(*look, *shot, {1000, 80}, 20);
        ASSERT_TRUE(fix);
        EXPECT_EQ(fix->car, sf::Vector2i(1000, 80)) << "the car did not rest on the start line";
    }
    // G turns to the driver's ghost, of which this folder has none, so no ghost car is drawn; the
    // driver reads the circuit without it. The frame the game was drawing as G came may still show the ghost.
    x11.keyDown(XK_g);
    x11.keyUp(XK_g);
    waitForFrame("ghost-hidden", [](const Screenshot& shot) { return ghostIn(shot).pixels <= 3u; });
    driver.emplace(x11, window, *look);
    const View secondFinish = driveRace();
    const std::int32_t secondBest = bestLapOfTheList();
    ScoreTable expected = {firstBest, secondBest};
    std::sort(expected.rbegin(), expected.rend());
    expectEndScreen(secondFinish, expected);
    const std::string saved = readFile(scoresPath());
    EXPECT_EQ(tableFromText(saved), expected) << "saved: \"" << saved << "\"";

    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
    EXPECT_EQ(readFile(scoresPath()), saved) << "closing the window changed the table";
}

} // namespace
