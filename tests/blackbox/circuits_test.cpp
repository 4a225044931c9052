// Circuits from the circuits/ folder through the built game: C switches to them and back, a broken
// file is passed over with one line, and --check tells an author what is wrong without a display.

#include "running_game.hpp"
#include "screen_reading.hpp"

#include "circuit.hpp"
#include "driving.hpp"
#include "overlays.hpp"
#include "screen_layout.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace tolvenkix::testing;

const sf::Vector2i clockOrigin = carOnScreen + sf::Vector2i(static_cast<int>(tolvenkix::clockReadoutOffsetX),
                                                            static_cast<int>(tolvenkix::clockReadoutOffsetY));
const sf::Vector2i nameOrigin = clockOrigin + sf::Vector2i(0, static_cast<int>(tolvenkix::circuitNameGapY));
// The clock and the name beneath it, as wide as the longest name.
const sf::IntRect clockAndNameArea(clockOrigin.x - 5, clockOrigin.y - 5, 580, 75);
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
    EXPECT_EQ(game->stderrText(), "circuits/a_broken.txt:3:1: the key start is missing; add it above this line\n");

    // Past the first second, so that a clock started again shows.
    waitForFrame("before-switch", [&](const Screenshot& shot) {
        return !shows(shot, "00:00:", tolvenkix::readoutCharacterSize, clockOrigin);
    });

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
    EXPECT_EQ(game->stderrText(), "circuits/a_broken.txt:3:1: the key start is missing; add it above this line\n");
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

// Run as a circuit's author would, from a terminal without X: the report on stdout, the status.
TEST(CircuitCheck, TellsEachFilesProblemsOrThatItIsUsableWithoutADisplay)
{
    const TestFolder folder(false);
    writeFile(folder.path() / "square.txt", smallLoop);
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
    const char* const testDisplay = std::getenv("DISPLAY");
    const std::string kept = testDisplay != nullptr ? testDisplay : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder logs;
        unsetenv("DISPLAY");
        ChildProcess game(folder.path(), gameExecutable(), c.arguments, logs.path());
        setenv("DISPLAY", kept.c_str(), 1);
        const std::optional<ExitStatus> status = game.waitForExit(exitTimeout);
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, ExitStatus::exitedWith(c.status));
        EXPECT_EQ(game.stdoutText(), c.report);
        EXPECT_EQ(game.stderrText(), c.errors);
    }
}

} // namespace
