#pragma once

#include "car_motion.hpp"
#include "circuit.hpp"
#include "driving.hpp"
#include "ghost.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvenkix {

// The driver races as a player would, one step a frame of the game: the game sleeps 30 ms after
// each frame, and a frame with its drawing takes some 31 to 32 ms in all.
inline constexpr float driverFrameStep = 0.031f;
inline constexpr std::uint32_t driverFrameStepMs = 31;
inline constexpr std::size_t driverRaceLaps = 3;

// The cell of the game's font (Go Mono at the readout size), in which a circuit file is laid out;
// the game measures it from the font, and the game's driver test holds the two equal.
inline constexpr float gameFontCellWidth = 14.0f;
inline constexpr float gameFontCellHeight = 28.0f;

// Whether a car moving in one frame from one place to the next ends in a wall by the game's wall
// test, or passes a wall cell on the way: a frame's way is shorter than a cell, so it crosses at
// most one cell's corner, and both cells beside that corner must be road.
[[nodiscard]] bool crossesWall(const Circuit& circuit, const CarMotion& from, const CarMotion& to);

// The car at rest on the circuit's start, as a new race places it.
[[nodiscard]] CarMotion startMotion(const Circuit& circuit);

// A race driven with these arrows, one entry a frame, by the game's rules in the frame's order: the
// race progress with the car where the previous frame left it, then the controls. It ends with
// the last lap, or when the arrows run out.
struct RaceRun {
    std::vector<std::uint32_t> lapScores;
    std::vector<Ghost> laps;
    std::uint32_t raceMs = 0;
    std::size_t frames = 0;
    // Whether the car ever stood in a wall by the game's wall test or passed a wall cell between two
    // frames, and the highest penalty factor.
    bool touchedWall = false;
    float highestPenalty = 1.0f;
    // Every place the car stood in, one a frame, from the start.
    std::vector<CarMotion> path;
};
[[nodiscard]] RaceRun driveRace(const Circuit& circuit, const std::vector<DrivingHeld>& inputs);

inline constexpr const char* noLapText = "no lap without a wall was found";
inline constexpr const char* cancelledText = "the search was called off";

// The driver's fastest race of three laps found on a circuit, with the arrows it held; `problem`
// says why there is none. Deterministic: bounded by its own steps, never by the clock.
struct DriverLap {
    bool found = false;
    std::string problem;
    std::vector<DrivingHeld> inputs;
    RaceRun race;
    // The race's best lap, as the game records it for a ghost, and its points.
    Ghost bestLap;
    // The length of the shortest way round the route on the road.
    double shortestLapLength = 0.0;
    // The search was called off before its end (DriverSearch::cancel).
    bool cancelled = false;
};
// How wide the search is: how many states it keeps at each step. A narrower one is quicker and
// finds slower laps.
struct DriverSearch {
    std::size_t beamWidth = 9600;
    // Set by another thread to call the search off: it looks between its steps and then gives up.
    const std::atomic<bool>* cancel = nullptr;
};
[[nodiscard]] DriverLap findDriverLap(const Circuit& circuit, const DriverSearch& search = DriverSearch());

// The fastest the game's car could drive this line of points from its first, entered at the speed
// the first has: no faster anywhere than its top speed or its turn rate times the line's radius
// there allow, gaining speed at its acceleration and losing it at its braking. Milliseconds,
// rounded down.
[[nodiscard]] std::uint32_t fastestTimeOnLine(const std::vector<CarMotion>& line);
// The same for the best lap's line in the race: the places from its first frame to its last. A
// measure of how near the driver comes to the car's limit, which the search itself never needs.
[[nodiscard]] std::uint32_t bestLapLineBound(const RaceRun& race, const Ghost& best);

} // namespace tolvenkix
