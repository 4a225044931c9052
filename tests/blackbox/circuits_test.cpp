// Circuits from the circuits/ folder through the built game: C switches to them and back, a broken
// file is passed over with one line, and --check tells an author what is wrong without a display.

#include "running_game.hpp"
#include "screen_reading.hpp"

#include "circuit.hpp"
#include "circuit_list.hpp"
#include "medals.hpp"
#include "driving.hpp"
#include "overlays.hpp"
#include "circuit_choice.hpp"
#include "screen_layout.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace tolvenkix::testing;

const sf::Vector2i clockOrigin = carOnScreen + sf::Vector2i(static_cast<int>(tolvenkix::clockReadoutOffsetX),
                                                            static_cast<int>(tolvenkix::clockReadoutOffsetY));
const sf::Vector2i nameOrigin = clockOrigin + sf::Vector2i(0, static_cast<int>(tolvenkix::circuitNameGapY));
const sf::Vector2i medalTimesOrigin = nameOrigin + sf::Vector2i(0, static_cast<int>(tolvenkix::medalTimesGapY));
// The clock, the name beneath it, as wide as the longest name, and the medals' times beneath that.
const sf::IntRect clockAndNameArea(clockOrigin.x - 5, clockOrigin.y - 5, 580, 120);
// Far from the built-in circuit, so that text is read against nothing but black.
const sf::Vector2i nowhere(-100000, -100000);

const sf::Vector2i listTitleAt(static_cast<int>(tolvenkix::circuitListMarginX),
                               static_cast<int>(tolvenkix::circuitListTitleY));
const sf::Vector2i clockTextAt = clockOrigin;

class Circuits : public RunningGame {
protected:
    void press(KeySymbol key)
    {
        x11.keyDown(key);
        x11.keyUp(key);
    }

    [[nodiscard]] bool shows(const Screenshot& shot, const std::string& text, unsigned size, sf::Vector2i at) const
    {
        return View(look, shot, nowhere).shows(text, size, at);
    }

    // The first picture that shows the text there, saved under the name; a fatal failure when none comes.
    Screenshot waitUntilShown(const std::string& text, unsigned size, sf::Vector2i at, const std::string& name)
    {
        const auto deadline = std::chrono::steady_clock::now() + frameTimeout;
        std::optional<Screenshot> shot;
        do {
            shot = x11.capture(window);
            if (shot && shows(*shot, text, size, at)) {
                saveScreenshot(*shot, name);
                return *shot;
            }
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
        if (shot)
            saveScreenshot(*shot, name);
        throw std::runtime_error("the game did not show \"" + text + "\": " + name);
    }

    [[nodiscard]] std::optional<long> clockSeconds(const Screenshot& shot) const
    {
        return View(look, shot, nowhere).numberAfter("00:", tolvenkix::readoutCharacterSize, clockTextAt);
    }

    GameLook look;
};

TEST_F(Circuits, CSwitchesToACircuitOfTheFolderAndBackPassingOverABrokenOne)
{
    const std::filesystem::path circuits = folder.path() / tolvenkix::circuitFolder;
    std::filesystem::create_directory(circuits);
    writeFile(circuits / "a_broken.txt", "tolvenkix-circuit: 1\nname: Broken\n---\n|  |\n");
    // With an author's time, so that the game does not search one while the test runs.
    writeFile(circuits / "b_square.txt", smallLoopCircuit("Square Loop", "3.63"));
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot startPicture = freshFrame("start");
    EXPECT_EQ(game->stderrText(), "circuits/a_broken.txt:3:1: the key start is missing; add it above this line\n");

    // Past the first second, so that a clock started again shows.
    waitForFrame("before-switch", [&](const Screenshot& shot) {
        return !shows(shot, "00:00:", tolvenkix::readoutCharacterSize, clockOrigin);
    });

    // The frame the game was drawing as C came may still show the circuit left: wait for the name.
    press(XK_c);
    const Screenshot onSquare =
        waitUntilShown("Square Loop", tolvenkix::circuitNameCharacterSize, nameOrigin, "square-loop");
    EXPECT_GT(differingPixels(startPicture, onSquare) - differingPixels(startPicture, onSquare, clockAndNameArea),
              2000u)
        << "the picture did not change";
    EXPECT_TRUE(shows(onSquare, "00:00:", tolvenkix::readoutCharacterSize, clockOrigin)) << "the clock did not restart";

    // The only usable circuit of the folder: the next C is the built-in start again.
    press(XK_c);
    const Screenshot back = waitUntilShown(tolvenkix::builtInCircuitName, tolvenkix::circuitNameCharacterSize,
                                           nameOrigin, "back-on-the-built-in");
    EXPECT_EQ(differingPixels(startPicture, back) - differingPixels(startPicture, back, clockAndNameArea), 0u);
    // The built-in circuit has an author's time: its medals show with its name, never on the first frame.
    const std::string medalTimes = tolvenkix::medalTimesText(tolvenkix::medalTimes(tolvenkix::builtInAuthorMs));
    EXPECT_TRUE(shows(back, medalTimes, tolvenkix::medalTimesCharacterSize, medalTimesOrigin));
    EXPECT_FALSE(shows(startPicture, medalTimes, tolvenkix::medalTimesCharacterSize, medalTimesOrigin));
    EXPECT_EQ(game->stderrText(), "circuits/a_broken.txt:3:1: the key start is missing; add it above this line\n");
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

// Run as a circuit's author would, from a terminal without X: the report on stdout, the status.
TEST(CircuitCheck, TellsEachFilesProblemsOrThatItIsUsableWithoutADisplay)
{
    const TestFolder folder(false);
    writeFile(folder.path() / "square.txt", smallLoopCircuit());
    writeFile(folder.path() / "broken.txt",
              "tolvenkix-circuit: 1\nname: Broken\nstart: 1 0\nfacing: Sideways\nroute: 1 2 1\n---\n|  |\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* report;
        const char* errors;
    };
    const Case cases[] = {
        {"usable", {"--check", "square.txt"}, 0, "square.txt: ok: Square Loop, 24x13, route 1 2 3 4 1\n", ""},
        {"one not usable",
         {"--check", "square.txt", "broken.txt"},
         1,
         "square.txt: ok: Square Loop, 24x13, route 1 2 3 4 1\n"
         "broken.txt:4:9: the facing must be left, right, up or down\n"
         "broken.txt:6:1: the key split is missing; add it above this line\n",
         ""},
        {"no file named", {"--check"}, 2, "", "Usage: tolvenkix --check FILE...\n"},
        {"a file that cannot be read",
         {"--check", "missing.txt", "square.txt"},
         2,
         "square.txt: ok: Square Loop, 24x13, route 1 2 3 4 1\n",
         "tolvenkix: missing.txt: there is no such file\n"},
        {"a folder", {"--check", "."}, 2, "", "tolvenkix: .: not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeadlessRun run = runWithoutDisplay(folder.path(), c.arguments);
        ASSERT_TRUE(run.status.has_value()) << "still running";
        EXPECT_EQ(*run.status, ExitStatus::exitedWith(c.status));
        EXPECT_EQ(run.out, c.report);
        EXPECT_EQ(run.err, c.errors);
    }
}

TEST_F(Circuits, TabListsTheShippedCircuitsHoldsTheRaceAndEnterRacesTheChosenOne)
{
    linkShippedCircuits(folder.path());
    ASSERT_NO_FATAL_FAILURE(start());
    // The clock past its first second: the race is running, so that the list has a race to hold.
    const Screenshot racing =
        waitForFrame("racing", [&](const Screenshot& shot) { return clockSeconds(shot).value_or(0) >= 1; });
    const long secondsBefore = clockSeconds(racing).value_or(0);

    press(XK_Tab);
    const auto openedAt = std::chrono::steady_clock::now();
    const Screenshot list =
        waitUntilShown("CIRCUITS  1 of 3", tolvenkix::circuitListTitleCharacterSize, listTitleAt, "list");
    // Up held while the list shows drives nothing; the clock stands still for five seconds.
    x11.keyDown(XK_Up);
    std::this_thread::sleep_until(openedAt + 5s);
    x11.keyUp(XK_Up);
    const std::optional<Screenshot> later = x11.capture(window);
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(differingPixels(list, *later), 0u) << "the list changed";

    press(XK_Escape);
    const std::optional<Screenshot> back = x11.waitForChange(window, list, clockArea, 1, frameTimeout);
    ASSERT_TRUE(back.has_value()) << "Esc did not go back to the race";
    saveScreenshot(*back, "back");
    const std::optional<long> secondsAfter = clockSeconds(*back);
    ASSERT_TRUE(secondsAfter.has_value());
    EXPECT_LE(*secondsAfter, secondsBefore + 1) << "the five seconds of the list were counted";
    // Where it was: the same picture but for the running clock.
    EXPECT_EQ(differingPixels(racing, *back) - differingPixels(racing, *back, clockArea), 0u);

    // Down twice, each press once the last one shows: the last of the three in C's order. Enter races it.
    press(XK_Tab);
    ASSERT_NO_FATAL_FAILURE(
        waitUntilShown("CIRCUITS  1 of 3", tolvenkix::circuitListTitleCharacterSize, listTitleAt, "list-again"));
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(waitUntilListMarks(row, "row-" + std::to_string(row))) << "the list did not mark row " << row;
        if (row < 2)
            press(XK_Down);
    }
    press(XK_Return);
    const Screenshot onOval = waitUntilShown("Long Oval", tolvenkix::circuitNameCharacterSize, nameOrigin, "long-oval");
    EXPECT_TRUE(shows(onOval, "00:00:", tolvenkix::readoutCharacterSize, clockOrigin)) << "no new race";
    EXPECT_FALSE(shows(onOval, "CIRCUITS  1 of 3", tolvenkix::circuitListTitleCharacterSize, listTitleAt));
    EXPECT_EQ(game->stderrText(), "");
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

} // namespace
