#pragma once

#include <SFML/System/Time.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tolvenkix {

// The world is split into four quadrants here; a point on a boundary belongs to the smaller side.
inline constexpr float quadrantSplitX = 1150.0f;
inline constexpr float quadrantSplitY = 460.0f;

// One lap passes the quadrants in this order, starting and ending in the top-left.
inline constexpr std::array<std::int32_t, 7> lapRoute = {1, 2, 1, 2, 3, 4, 1};

inline constexpr std::uint32_t maxLapPoints = 100000;
inline constexpr const char* raceStartStamp = "00:00:000";

// A quadrant number and the time stamp of the moment the car entered it.
using QuadrantMark = std::pair<std::int32_t, std::string>;

// minutes:seconds:milliseconds, each number zero-filled to at least two digits.
[[nodiscard]] std::string timeStamp(sf::Time raceTime);

// 1 top-left, 2 bottom-left, 3 bottom-right, 4 top-right; 0 only for a point that is not a number.
[[nodiscard]] std::int32_t quadrantOf(float x, float y);
// The same quadrants around another split point.
[[nodiscard]] std::int32_t quadrantOf(float x, float y, float splitX, float splitY);

// True when the first seven marks follow the lap route; later marks are not looked at.
[[nodiscard]] bool followsLapRoute(const std::vector<QuadrantMark>& quadrantLog);
// True when the first marks follow the given route, as many as it has.
[[nodiscard]] bool followsLapRoute(const std::vector<QuadrantMark>& quadrantLog,
                                   const std::vector<std::int32_t>& route);

// 100000 less the lap time weighted by the penalty factor, never below 0.
[[nodiscard]] std::uint32_t lapPoints(std::uint32_t lapMs, float penaltyFactor);

// The penalty factor after one more frame against a wall.
[[nodiscard]] float raisedPenalty(float penaltyFactor);

// The race's best lap: the last of its lap points once they are sorted ascending, as a signed
// number; 0 for a race without laps.
[[nodiscard]] std::int32_t bestLapOf(const std::vector<std::uint32_t>& sortedLapScores);

} // namespace tolvenkix
