// Circuits from the circuits/ folder through the built game: C switches to them and back, and a
// broken file is passed over with one line.

#include "running_game.hpp"
#include "screen_reading.hpp"

#include "circuit.hpp"
#include "driving.hpp"
#include "overlays.hpp"
#include "readouts.hpp"
#include "screen_layout.hpp"

#include <gtest/gtest.h>

#include <chrono>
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

// A small loop the car starts on, facing left; drawn for this test.
const std::string smallLoop = "tolvenkix-circuit: 1\n"
                              "name: Square Loop\n"
                              "start: 10 2\n"
                              "facing: left\n"
                              "split: 12 7\n"
                              "route: 1 2 3 4 1\n"
                              "---\n"
                              "  --------------------  \n"
                              " /                    \\ \n"
                              "|                      |\n"
                              "|                      |\n"
                              "|     ------------     |\n"
                              "|     |          |     |\n"
                              "|     |          |     |\n"
                              "|     |          |     |\n"
                              "|     ------------     |\n"
                              "|                      |\n"
                              "|                      |\n"
                              " \\                    / \n"
                              "  --------------------  \n";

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

    GameLook look;
};

TEST_F(Circuits, CSwitchesToACircuitOfTheFolderAndBackPassingOverABrokenOne)
{
    const std::filesystem::path circuits = folder.path() / tolvenkix::circuitFolder;
    std::filesystem::create_directory(circuits);
    writeFile(circuits / "a_broken.txt", "tolvenkix-circuit: 1\nname: Broken\n---\n|  |\n");
    writeFile(circuits / "b_square.txt", smallLoop);
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot startPicture = freshFrame("start");
    EXPECT_EQ(game->stderrText(), "tolvenkix: circuits/a_broken.txt skipped: the key start is missing\n");

    std::this_thread::sleep_for(1200ms);
    const Screenshot beforeSwitch = freshFrame("before-switch");
    ASSERT_FALSE(shows(beforeSwitch, "00:00:", tolvenkix::readoutCharacterSize, clockOrigin));

    press(XK_c);
    const Screenshot onSquare = freshFrame("square-loop");
    EXPECT_GT(differingPixels(startPicture, onSquare) - differingPixels(startPicture, onSquare, clockAndNameArea),
              2000u)
        << "the picture did not change";
    EXPECT_TRUE(shows(onSquare, "00:00:", tolvenkix::readoutCharacterSize, clockOrigin)) << "the clock did not restart";
    EXPECT_TRUE(shows(onSquare, "Square Loop", tolvenkix::circuitNameCharacterSize, nameOrigin));

    // The only usable circuit of the folder: the next C is the built-in start again.
    press(XK_c);
    const Screenshot back = freshFrame("back-on-the-built-in");
    EXPECT_EQ(differingPixels(startPicture, back) - differingPixels(startPicture, back, clockAndNameArea), 0u);
    EXPECT_TRUE(shows(back, tolvenkix::builtInCircuitName, tolvenkix::circuitNameCharacterSize, nameOrigin));
    // The built-in circuit has an author's time: its medals show with its name, never on the first frame.
    const std::string medalTimes = "author 69.490 s  gold 74.000 s\nsilver 84.000 s  bronze 105.000 s";
    EXPECT_TRUE(shows(back, medalTimes, tolvenkix::medalTimesCharacterSize, medalTimesOrigin));
    EXPECT_FALSE(shows(startPicture, medalTimes, tolvenkix::medalTimesCharacterSize, medalTimesOrigin));
    EXPECT_EQ(game->stderrText(), "tolvenkix: circuits/a_broken.txt skipped: the key start is missing\n");
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

} // namespace
