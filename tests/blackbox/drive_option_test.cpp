// `tolvenkix --drive` through the built game, with no display: its line, its status and the ghost
// it writes, which the game's own reader takes as a lap of that circuit.

#include "running_game.hpp"

#include "circuit.hpp"
#include "driver.hpp"
#include "ghost.hpp"
#include "medals.hpp"

#include "files.hpp"
#include "processes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tolvenkix::testing;

// The search takes seconds, far more in the sanitized tree; this only ends a hung run.
constexpr std::chrono::seconds driveTimeout{300};

// What one run left behind, with the status already taken out of its optional so that tests can
// compare it directly.
struct DriveRun {
    ExitStatus status;
    std::string out;
    std::string err;
};

// A run still going at the timeout fails the test here, but without ending it: the fatal ASSERT
// forms cannot be used in a function that returns a value.
DriveRun drive(const TemporaryFolder& folder, const std::vector<std::string>& arguments)
{
    HeadlessRun run = runWithoutDisplay(folder.path(), arguments, driveTimeout);
    EXPECT_TRUE(run.status.has_value()) << "still running";
    return {run.status.value_or(ExitStatus::exitedWith(-1)), std::move(run.out), std::move(run.err)};
}

TEST(DriveOption, DrivesALapWritesItsGhostAndTellsWhyThereIsNone)
{
    // Every run below shares this folder, and the files are named relative to it, both on the
    // command line and in the messages expected back.
    const TemporaryFolder folder;
    writeFile(folder.path() / "small_loop.txt", smallLoopCircuit("Small Loop"));
    writeFile(folder.path() / "dead_end.txt", deadEndCircuit());
    // The separator is the third line and only the name comes before it, so each of the four
    // absent keys is reported at 3:1.
    writeFile(folder.path() / "broken.txt", "tolvenkix-circuit: 1\nname: Broken\n---\n|  |\n");

    const DriveRun lap = drive(folder, {"--drive", "small_loop.txt", "--ghost", "ghost-small_loop.txt"});
    EXPECT_EQ(lap.status, ExitStatus::exitedWith(0)) << lap.err;
    std::smatch line;
    // The match covers the whole output, so an extra line would fail it. Group 1 keeps the lap
    // time with its unit, as in "12.345 s", and points into lap.out, which must outlive it.
    ASSERT_TRUE(std::regex_match(lap.out, line,
                                 std::regex("Small Loop: lap ([0-9]+\\.[0-9]{3} s), penalty x1\\.00, race "
                                            "[0-9]+\\.[0-9]{3} s, searched in [0-9]+\\.[0-9] s\n")))
        << lap.out;
    // Parsed from the same text as the file that was driven, so the tag handed to the ghost reader
    // belongs to that circuit.
    const tolvenkix::CircuitReading reading = tolvenkix::readCircuit(smallLoopCircuit("Small Loop"));
    ASSERT_TRUE(reading.circuit.has_value());
    const tolvenkix::GhostReading ghost = tolvenkix::readGhostFile((folder.path() / "ghost-small_loop.txt").string(),
                                                                   tolvenkix::circuitTag(*reading.circuit));
    ASSERT_TRUE(ghost.ghost.has_value()) << ghost.problem;
    // The time worked out from the ghost's points must agree with the printed one to the
    // thousandth.
    EXPECT_EQ(tolvenkix::secondsText(tolvenkix::lapTimeOfPoints(ghost.ghost->points)), line[1].str());
    EXPECT_EQ(ghost.ghost->marks.size(), reading.circuit->route.size());

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;
    };
    // A circuit that gives no lap ends with 1 and its reason on stdout; wrong arguments, here a
    // second file, a --ghost without its name and an unknown option, end with 2 and leave stdout
    // empty.
    const Case cases[] = {
        {{"--drive", "dead_end.txt"},
         1,
         std::string("dead_end.txt: ") + tolvenkix::noLapText +
             ": no way along the road follows the route from the start\n"},
        {{"--drive", "broken.txt"},
         1,
         "broken.txt:3:1: the key start is missing; add it above this line\n"
         "broken.txt:3:1: the key facing is missing; add it above this line\n"
         "broken.txt:3:1: the key split is missing; add it above this line\n"
         "broken.txt:3:1: the key route is missing; add it above this line\n"},
        {{"--drive", "missing.txt"}, 1, "missing.txt: there is no such file\n"},
        {{"--drive", "small_loop.txt", "dead_end.txt"}, 2, ""},
        {{"--drive", "--ghost"}, 2, ""},
        {{"--drive", "--fast"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const DriveRun run = drive(folder, c.arguments);
        EXPECT_EQ(run.status, ExitStatus::exitedWith(c.status));
        EXPECT_EQ(run.out, c.out);
        // Only wrong arguments have their stderr compared, and it must be the usage line alone.
        if (c.status == 2) {
            EXPECT_EQ(run.err, "Usage: tolvenkix --drive [FILE] [--ghost GHOST]\n");
        }
    }
}

} // namespace
