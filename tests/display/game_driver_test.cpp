// The driver's race replayed through a real game's own frames: the race progress and the
// controls, with the driver's arrows in place of the keyboard's.

#include "game.hpp"

#include "circuit.hpp"
#include "driver.hpp"
#include "driving.hpp"
#include "ghost.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace tolvenkix::testing;

// The circuit is in the folder before the game reads its circuits.
class WithSmallLoop {
public:
    WithSmallLoop()
    {
        std::filesystem::create_directory(folder.path() / tolvenkix::circuitFolder);
        // With an author's time, so that the game does not search one in the background meanwhile.
        writeFile(folder.path() / tolvenkix::circuitFolder / "small_loop.txt", smallLoopCircuit("Small Loop", "3.63"));
    }

    TestFolder folder;
};

class GameDriver : public ::testing::Test {
protected:
    WithSmallLoop withSmallLoop;
    Game game;
};

TEST_F(GameDriver, ItsRaceDrivenByTheGamesFramesScoresTheSameLapsAndRecordsTheSameGhost)
{
    game.prepareRun();
    ASSERT_EQ(game.circuits.all().size(), 2u);
    game.useCircuit(1);
    const tolvenkix::Circuit& circuit = game.circuits.current();
    // The driver lays a circuit file out in the cells the game measures from its font.
    EXPECT_EQ(circuit.cellWidth, tolvenkix::gameFontCellWidth);
    EXPECT_EQ(circuit.cellHeight, tolvenkix::gameFontCellHeight);

    const tolvenkix::DriverLap lap = tolvenkix::findDriverLap(circuit, tolvenkix::DriverSearch{600});
    ASSERT_TRUE(lap.found) << lap.problem;
    std::size_t frame = 0;
    for (; game.isRacing(); ++frame) {
        ASSERT_LE(frame, lap.inputs.size()) << "the arrows ran out before the race's end";
        game.updateRaceProgress(sf::milliseconds(static_cast<std::int32_t>(frame * tolvenkix::driverFrameStepMs)));
        if (!game.isRacing())
            break;
        game.driveCar(tolvenkix::controlsStep(tolvenkix::driverFrameStep), lap.inputs[frame]);
        ASSERT_FALSE(game.isTrackCollision(game.racecar.getX(), game.racecar.getY())) << "in a wall at frame " << frame;
        ASSERT_EQ(game.trackText.getOutlineThickness(), tolvenkix::clearOutlineThickness);
    }
    EXPECT_EQ(frame + 1, lap.race.frames);
    EXPECT_EQ(game.lapScores, lap.race.lapScores);
    const std::optional<tolvenkix::Ghost> best = tolvenkix::bestRecordedLap(game.ghost.run().recordedLaps);
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(tolvenkix::ghostText(*best), tolvenkix::ghostText(lap.bestLap));
}

} // namespace
