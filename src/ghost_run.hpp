#pragma once

#include "ghost.hpp"
#include "race_rules.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvenkix {

// One race against the stored ghost: the ghost as its file held it when the race began, the lap
// being recorded, the race's scored laps with their paths, this frame's times, and the split on
// show. A new race starts a fresh one, reading the ghost afresh.
struct GhostRun {
    std::optional<Ghost> stored;
    Ghost lap;
    std::vector<Ghost> recordedLaps;
    // This frame's race time and time into the lap, as the race progress was given them.
    std::uint32_t raceTimeMs = 0;
    std::uint32_t lapTimeMs = 0;
    // The newest split against the ghost, and the race time it was made at.
    std::optional<std::int64_t> split;
    std::uint32_t splitShownAtMs = 0;

    // The frame's place on the lap's path, at its time into the lap.
    void recordSample(const GhostSample& sample);
    // A mark just logged at a time into the lap, the newest of the log; its split against the ghost
    // when there is one, which then shows from this frame on.
    std::optional<std::int64_t> recordMark(const std::vector<std::int32_t>& route,
                                           const std::vector<QuadrantMark>& quadrantLog, std::uint32_t lapMs);
    // The lap just scored keeps its path, driven on this circuit; the next lap starts at `start`
    // with the mark of its first quadrant.
    void finishLap(const std::string& circuit, std::uint32_t lapMs, std::uint32_t points, std::int32_t firstQuadrant,
                   const GhostSample& start);
    // Whether the split still shows at this frame's race time.
    [[nodiscard]] bool showsSplit() const;

    // The same ghost, laps, times and split.
    [[nodiscard]] bool operator==(const GhostRun& other) const;
};

// A race's run against this ghost, its first lap starting at the car's place at time 0.
[[nodiscard]] GhostRun startGhostRun(std::optional<Ghost> stored, std::int32_t firstQuadrant, const GhostSample& start);

} // namespace tolvenkix
