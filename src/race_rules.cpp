/*
 * Holds the rules for timing and scoring a lap. quadrantOf turns a position into the number that
 * quadrant marks carry, and followsRoute compares those numbers with a route in order. lapPoints
 * weighs the lap time by a penalty factor, which raisedPenalty increases step by step.
 */
#include "race_rules.hpp"

#include "numeric.hpp"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <limits>

namespace tolvenkix {
namespace {

constexpr std::int32_t secondsPerMinute = 60;
constexpr std::int32_t millisecondsPerSecond = 1000;
constexpr double penaltyStep = 0.01;

bool followsRoute(const std::vector<QuadrantMark>& quadrantLog, const std::int32_t* route, std::size_t marks)
{
    // An empty route counts as not followed instead of matching every log. The size check keeps
    // the loop inside the log.
    if (marks == 0 || quadrantLog.size() < marks)
        return false;
    for (std::size_t i = 0; i < marks; ++i)
        if (quadrantLog[i].first != route[i])
            return false;
    return true;
}

} // namespace

std::string timeStamp(sf::Time raceTime)
{
    const std::int32_t totalMs = raceTime.asMilliseconds();
    const std::int32_t seconds = saturatingInt32(raceTime.asSeconds());
    char text[40];
    // The last field is the milliseconds within the second, padded to two digits only: 65250 ms
    // gives "01:05:250" and 5007 ms gives "00:05:07".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / secondsPerMinute, seconds % secondsPerMinute,
                  totalMs % millisecondsPerSecond);
    return text;
}

std::int32_t quadrantOf(float x, float y)
{
    return quadrantOf(x, y, quadrantSplitX, quadrantSplitY);
}

std::int32_t quadrantOf(float x, float y, float splitX, float splitY)
{
    // Comparisons with a value that is not a number are false, so such a point is on neither side
    // and falls through to 0.
    const bool top = y <= splitY;
    const bool bottom = y > splitY;
    const bool left = x <= splitX;
    const bool right = x > splitX;
    if (top && left)
        return 1;
    if (bottom && left)
        return 2;
    if (bottom && right)
        return 3;
    if (top && right)
        return 4;
    return 0;
}

bool followsLapRoute(const std::vector<QuadrantMark>& quadrantLog)
{
    return followsRoute(quadrantLog, lapRoute.data(), lapRoute.size());
}

bool followsLapRoute(const std::vector<QuadrantMark>& quadrantLog, const std::vector<std::int32_t>& route)
{
    return followsRoute(quadrantLog, route.data(), route.size());
}

std::uint32_t lapPoints(std::uint32_t lapMs, float penaltyFactor)
{
    const float weighted = static_cast<float>(lapMs) * penaltyFactor;
    // Not a number, or too large for a signed 32-bit integer, counts as past the limit.
    if (!(weighted < static_cast<float>(maxLapPoints)))
        return 0;
    // A negative factor cannot earn more than a perfect lap.
    if (!(weighted > 0.0f))
        return maxLapPoints;
    // Here weighted lies strictly between 0 and 100000, so neither the cast nor the subtraction
    // can leave its range. 40000 ms at a factor of 1.5 weighs 60000 and earns 40000 points.
    return maxLapPoints - static_cast<std::uint32_t>(weighted);
}

float raisedPenalty(float penaltyFactor)
{
    // Adds in double and rounds to float once; a float step could change the last bit and, over
    // many frames, the points.
    return static_cast<float>(static_cast<double>(penaltyFactor) + penaltyStep);
}

std::int32_t bestLapOf(const std::vector<std::uint32_t>& sortedLapScores)
{
    // back() on an empty vector is undefined, so this test must come first.
    if (sortedLapScores.empty())
        return 0;
    // Lap points never exceed 100000; the bound only keeps the conversion defined for any value.
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(sortedLapScores.back(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace tolvenkix
