#include "driver.hpp"

#include "circuit.hpp"
#include "files.hpp"
#include "race_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace tolvenkix;
using tolvenkix::testing::deadEndCircuit;
using tolvenkix::testing::smallLoopCircuit;

// Quick to find; the game's own search is wider.
const DriverSearch narrowSearch{600};

Circuit circuitOf(const std::string& text)
{
    const CircuitReading reading = readCircuit(text);
    EXPECT_TRUE(reading.circuit.has_value());
    return circuitFromFile(*reading.circuit, "test", text, gameFontCellWidth, gameFontCellHeight);
}

TEST(Driver, DrivesThreeLapsOffTheWallsTheSameEachTimeAndItsLapIsTheRacesBest)
{
    const Circuit circuit = circuitOf(smallLoopCircuit("Small Loop"));
    const DriverLap lap = findDriverLap(circuit, narrowSearch);
    ASSERT_TRUE(lap.found) << lap.problem;
    const RaceRun& race = lap.race;
    ASSERT_EQ(race.lapScores.size(), driverRaceLaps);
    EXPECT_FALSE(race.touchedWall);
    EXPECT_EQ(race.highestPenalty, 1.0f);
    EXPECT_EQ(race.raceMs, (race.frames - 1) * driverFrameStepMs);
    EXPECT_EQ(lap.bestLap.points, *std::max_element(race.lapScores.begin(), race.lapScores.end()));
    EXPECT_EQ(lap.bestLap.points, maxLapPoints - lap.bestLap.lapMs);
    EXPECT_EQ(lap.bestLap.circuit, circuit.tag);
    EXPECT_EQ(lap.bestLap.marks.size(), circuit.route.size());
    // No lap is faster than the shortest way round at top speed, nor is the fastest on its line.
    EXPECT_GT(static_cast<double>(lap.bestLap.lapMs), lap.shortestLapLength / 400.0 * 1000.0);
    EXPECT_GT(static_cast<double>(bestLapLineBound(race, lap.bestLap)), lap.shortestLapLength / 400.0 * 1000.0);

    const RaceRun again = driveRace(circuit, lap.inputs);
    EXPECT_EQ(again.lapScores, race.lapScores);
    const DriverLap second = findDriverLap(circuit, narrowSearch);
    ASSERT_TRUE(second.found);
    EXPECT_EQ(second.race.lapScores, race.lapScores);
    EXPECT_EQ(second.inputs.size(), lap.inputs.size());
    EXPECT_TRUE(std::equal(second.inputs.begin(), second.inputs.end(), lap.inputs.begin(),
                           [](const DrivingHeld& a, const DrivingHeld& b) { return a == b; }));
}

TEST(Driver, FindsNoLapWhereNoRoadFollowsTheRoute)
{
    const DriverLap lap = findDriverLap(circuitOf(deadEndCircuit()), narrowSearch);
    EXPECT_FALSE(lap.found);
    EXPECT_EQ(lap.problem, std::string(noLapText) + ": no way along the road follows the route from the start");
}

// A race that stops where its arrows run out, and a car that stands in a wall is told.
TEST(Driver, ARaceOfTooFewArrowsScoresNothingAndAWallIsNoticed)
{
    const Circuit circuit = circuitOf(smallLoopCircuit("Small Loop"));
    const RaceRun standing = driveRace(circuit, std::vector<DrivingHeld>(10));
    EXPECT_TRUE(standing.lapScores.empty());
    EXPECT_EQ(standing.frames, 11u);
    EXPECT_FALSE(standing.touchedWall);
    // Up, facing left from column 8 of row 1: the wall at column 0 is 112 px ahead.
    DrivingHeld up;
    up.accelerate = true;
    const RaceRun intoTheWall = driveRace(circuit, std::vector<DrivingHeld>(200, up));
    EXPECT_GT(intoTheWall.highestPenalty, 1.0f);
}

TEST(FastestTimeOnLine, TopSpeedTurnRateAndAccelerationLimitIt)
{
    struct Case {
        const char* name;
        double radius;
        double expectedSeconds;
    };
    const double pi = std::acos(-1.0);
    // A circle of radius 100 allows 170 px/s; one of 1000 the top speed of 400 px/s.
    const Case cases[] = {
        {"tight circle", 100.0, 2.0 * pi * 100.0 / 170.0},
        {"wide circle", 1000.0, 2.0 * pi * 1000.0 / 400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CarMotion> line;
        const int points = static_cast<int>(2.0 * pi * c.radius / 12.0);
        for (int i = 0; i <= points; ++i) {
            CarMotion at;
            at.x = static_cast<float>(c.radius * std::cos(2.0 * pi * i / points));
            at.y = static_cast<float>(c.radius * std::sin(2.0 * pi * i / points));
            at.speed = 400.0f;
            line.push_back(at);
        }
        EXPECT_NEAR(fastestTimeOnLine(line) / 1000.0, c.expectedSeconds, 0.01);
    }
    // From rest along 1500 px: 30 px/s² reaches 300 px/s there, in 10 s.
    std::vector<CarMotion> straight(151);
    for (std::size_t i = 0; i < straight.size(); ++i)
        straight[i].x = static_cast<float>(i) * 10.0f;
    EXPECT_NEAR(fastestTimeOnLine(straight) / 1000.0, 10.0, 0.01);
}

} // namespace
